// Presses, drags, releases and hovering on the model canvas.
#include <cmath>
#include <cstdlib>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/geometry.h"
#include "model/model3d.h"

namespace {
// Vertical travel in pixels that must be exceeded before the next stacked object is selected.
constexpr int kCyclePixels = 20;
// A rubber band of this size or less is taken as a click and does not zoom.
constexpr int kSmallestZoomRectangle = 5;
}  // namespace

// The tests run in a fixed order: ignored press, zoom, pending gesture, the tools with their own
// press handling, nodes, the sun, the transform tool, and last the picking of objects. A press
// that no earlier step uses falls through to the later ones, so moving a block changes what a
// click means.
int EditCursorClass::MouseDown(int x, int y) {
  if (skipNextPress) {
    skipNextPress = 0;
    return 0;
  }
  // The old view is stored now, while it is still unchanged; the zoom itself waits for MouseUp.
  if (zooming) {
    canvas.PickPointAt(x, y);
    canvas.SetCursorMode(1);
    canvas.MoveCursorTo(x, y);
    host.StoreView();
    return 1;
  }
  // Gestures can run from click to click, so a press first finishes the pending one. For the
  // gestures listed the press is then used up. While objects are added it goes on and starts the
  // next node from the one just placed, and in the measure tool the finishing call has already
  // fixed the point.
  if (dragState > 0) {
    const int was = dragState;
    // Asked before CompleteAction, which may end the grid drag.
    const int wasGridDrag = was == kDragGrid && host.GridSelectionState() >= 2;
    if (CompleteAction(0) == 1 &&
        ((was == kDragNode && toolMode != kToolAddObject) || was == kDragTransform || wasGridDrag ||
         was == kDragRectangle || was == kDragOrigin))
      return 0;
  }
  const int modifier = host.ModifierKey();

  if (toolMode == kToolGridNodes) {
    const int result = host.GridNodeSelection(x, y, -999);
    const int state = host.GridSelectionState();
    // Nothing was hit, so the press opens a rubber band over the grid nodes instead.
    if (result == 0) {
      canvas.SetMousePosition(x, y);
      canvas.SetCursorMode(1);
      dragState = kDragRubberBand;
    } else if (state < 2) {
      dragState = kDragGrid;
    } else {
      // A line just picked (1) or one already selected (2): the drag
      // moves it from this press on.
      model.StoreUndo(2044, state);
      dragState = kDragGrid;
    }
    return 1;
  }
  if (toolMode == kToolRectangle) {
    const int handle = host.PickRectangleHandle(x, y, 1);
    if (handle) {
      rectangleHandle = handle;
      startPoint = canvas.PickPointAt(x, y);
      // Both points begin at the press, so a move of the whole rectangle starts with a zero step.
      cursorPoint = startPoint;
      dragState = kDragRectangle;
    } else {
      // A press beside the handles leaves the rectangle tool.
      StartTool(kToolSelect, 0, 0);
    }
    model.UpdateInterface(kEvRectangleStarted);
    return 1;
  }
  if (toolMode == kToolTransform && transform.kind == -1 && dragState != kDragOrigin) {
    dragState = kDragOrigin;
    canvas.SetCursorMode(2);
    canvas.SetWorkPlaneThrough(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
    SetAnchor({});
    // MoveOriginMarker takes the marker away from startPoint, so that has to be the present origin
    // before the first move. The MouseMove call then brings the marker to the press at once.
    startPoint = transform.origin;
    MouseMove(x, y);
    return 1;
  }
  if (toolMode == kToolMeasure) return 1;
  if (toolMode == kToolAddObject) {
    if (dragState == kDragArmed) {
      // The first node goes down at once; the drag then runs from it.
      dragState = kDragNode;
      startPoint = cursorPoint;
      CompleteAction(0);
      // The first node may already have ended the tool, as it does with add flag 1; no second node
      // is started then.
      if (toolMode != kToolAddObject) return 0;
    }
    if (model.IsValidNode(model.currentNode)) {
      // A current node without a valid object cannot be continued, so the tool ends.
      if (!model.IsValidObject(model.currentObject)) {
        StartTool(kToolSelect, 0, 0);
        return 0;
      }
      dragState = kDragNode;
      host.StartNodeEdit(model.currentObject, model.GetObjectNode(model.currentObject, -1), -1);
    } else {
      // No node to continue from: the gesture starts a new object, anchored to the current one
      // under add flag 2048.
      model.nodeEditing = 1;
      dragState = kDragNode;
      host.StartNodeEdit(-1, -1, (addFlags & 2048) ? model.currentObject : -1);
    }
    MouseMove(x, y);
    return 1;
  }

  // Select, transform and add-node tools.
  if (model.nodeEditing) {
    if (toolMode == kToolAddNode) {
      const int32_t saved = snapFlags;
      // Edges must be found here even if the user has line snapping off. The user's flags are
      // restored straight after the search.
      snapFlags |= kSnapLines;
      const int result = SnapToObjects(1, x, y, 0);
      snapFlags = saved;
      if (objectUnderCursor < 0 || !model.IsValidObject(objectUnderCursor)) {
        StartTool(kToolSelect, 0, 0);
        model.StoreUndo(kUndoSelection, -1);
        model.UpdateInterface(kEvEditSelection);
        return 0;
      }
      int after;
      // A node hit directly wins over an edge; on an edge its first node is used. With neither,
      // the press does nothing and the tool stays on.
      if (result == kSnapToNode) after = hitNode;
      else if (edgeNode1 >= 0) after = edgeNode1;
      else return 0;
      dragState = kDragNode;
      model.currentObject = objectUnderCursor;
      host.StartNodeEdit(objectUnderCursor, after, -1);
      model.UpdateInterface(kEvArmed);
      MouseMove(x, y);
      return 1;
    }
    if (toolMode != kToolTransform) {
      const int node = PickNearestNode(-1, 1, x, y);
      if (node >= 0 && model.IsValidObject(objectUnderCursor)) {
        // A press on an unselected node, or with a modifier held, only changes the selection. A
        // drag needs a plain press on a node that is already selected, so moving a fresh node
        // takes two presses.
        if (modifier != 0 || model.nodes[node].state != kSelected) {
          model.PickNode(node, modifier);
          // Alt (18) picks the single node and leaves out those lying on the same spot.
          if (modifier != 18) model.SelectCoincidentNodes(node);
          model.currentObject = objectUnderCursor;
          CommitNodeSelection(0);
          return 0;
        }
        host.StartNodeEdit(objectUnderCursor, node, -1);
        model.UpdateInterface(kEvArmed);
        // The gesture starts at the node's exact position, not at the mouse, so the few pixels by
        // which the press missed it do not become part of the move.
        cursorPoint = model.nodes[node].position;
        canvas.SetCursorMode(2);
        canvas.ShowCursorAt(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
        dragState = kDragNode;
        startPoint = cursorPoint;
        SetAnchor(canvas.cursorPoint);
        overlayStart = 1;
        return 1;
      }
    }
  }

  // The sun of the shadow display.
  if (model.displayMode == 1 && host.DragSunToPoint(x, y, -2)) {
    toolMode = kToolSun;
    ShowModeStatus(kToolSun, nullptr);
    dragState = kDragSun;
    return 1;
  }

  // With Shift held the press passes on to the object picking below, so the selection can be
  // extended without leaving the transform tool.
  if (toolMode == kToolTransform && modifier != 16) {
    const int snapped = SnapToObjects(0, x, y, 0);
    // The origin marker can be grabbed in the middle of another transform. The kind is kept, and
    // CompleteAction arms the tool again afterwards.
    if ((transform.kind == -1 || TransformNeedsOrigin()) && IsOverOriginMarker(x, y)) {
      dragState = kDragOrigin;
      canvas.SetCursorMode(2);
      canvas.SetWorkPlaneThrough(transform.origin.x, transform.origin.y, transform.origin.z, 0);
      SetAnchor({});
      startPoint = transform.origin;
      MouseMove(x, y);
      return 1;
    }
    // With nothing selected, the object under the mouse is selected and dragged in the same press;
    // over empty space nothing happens.
    if (model.selectedCount <= 0) {
      if (objectUnderCursor < 0) return 0;
      model.SelectObject(objectUnderCursor, 0);
      model.currentObject = objectUnderCursor;
      CommitSelection(0);
    }
    canvas.SetCursorMode(2);
    canvas.SetWorkPlaneThrough(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
    // The point was picked on the plane left by the last tool, which need not
    // lie across this view (a fresh model seen from the side): taken again on
    // the plane just set, it is on the grid in both of the view's axes, as
    // every later point of the drag is.
    if (snapped == kSnapToNothing) cursorPoint = PlainPoint(x, y);
    // Mirroring is measured from the origin, the other kinds from the point pressed.
    SetAnchor(transform.kind == 4 ? transform.origin : cursorPoint);
    canvas.ShowCursorAt(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
    startPoint = cursorPoint;
    const ObjectData* o = model.GetObject(objectUnderCursor);
    // A linked child held in its plane must not leave its parent's surface, so the drag is
    // confined to the parent's plane until CompleteAction unlocks it.
    if (o && (o->flags & kObjLinkedChild) && (o->flags & kObjHeldInPlane)) {
      const ObjectData* parent = model.GetObject(o->link);
      if (parent && (parent->flags & kObjSurface)) {
        const PlaneEquation& p = parent->plane;
        canvas.LockWorkPlane(p.axis, p.a, p.b, p.c, p.d);
      }
    }
    // Values left from the last drag would otherwise carry over into this one.
    pendingValues[0] = pendingValues[1] = pendingValues[2] = 0.0f;
    transform.values[0] = transform.values[1] = transform.values[2] = 0.0f;
    dragState = model.nodeEditing ? kDragNode : kDragTransform;
    overlayStart = 1;
    return 1;
  }

  PickAtCursor(x, y, 1);
  if (objectUnderCursor >= 0) {
    const int object = objectUnderCursor;
    // A plain press on a selected object keeps the selection and waits: moving the mouse up or
    // down then cycles to other objects.
    if (modifier == 0 && model.objects[object].state == kSelected) {
      dragState = kDragCycle;
      savedObject = 0;
      lastMouseY = y;
      return 0;
    }
    // An object was picked and no node took the press, so node editing ends and the object becomes
    // what is worked on.
    if (model.nodeEditing) {
      model.SetNodeMode(0, 0);
      SelectNodes(-1);
    }
    model.SelectObject(object, modifier);
    // Ctrl (17) takes objects out of the selection, so the object does not become the current one.
    if (modifier != 17) model.currentObject = object;
    dragState = kDragNone;
    ShowModeStatus(kToolSelect, nullptr);
    dragState = kDragCycle;
    CommitSelection(0);
    savedObject = 0;
    lastMouseY = y;
    return 1;
  }
  canvas.PickPointAt(x, y);
  canvas.SetCursorMode(1);
  if (!model.IsOptionSet(kOptNoCursorShapes)) host.SetMouseCursor(kCursorSelect);
  // Over empty space the press opens a rubber band, which MouseUp turns into a selection.
  dragState = kDragRubberBand;
  canvas.MoveCursorTo(x, y);
  return 1;
}

// Cases that break with statusAfter set show the coordinates under the caption of their drag
// state; the others return at once because they write their own status or none.
int EditCursorClass::MouseMove(int x, int y) {
  if (zooming) {
    // Before the first press the cursor mode is not yet 1, so there is no rectangle to stretch.
    if (canvas.cursorMode == 1) canvas.MoveCursorTo(x, y);
    host.Repaint();
    return 1;
  }
  int statusAfter = 0;
  switch (dragState) {
    case kDragRubberBand:
      canvas.MoveCursorTo(x, y);
      host.Repaint();
      return 1;
    case kDragTransform:
      TrackCursor(kEvCursorTracked, x, y);
      host.PreviewTransform();
      return 1;
    case kDragNode:
      TrackCursor(kEvCursorTracked, x, y);
      host.DrawNodeRubberBand(0);
      return 1;
    case kDragRectangle: {
      if (toolArgument == 302) {
        TrackCursor(kEvCursorTracked, x, y);
        ShowModeStatus(-1, GetCursorPositionText().c_str());
        return 1;
      }
      const Vector3D before = cursorPoint;
      TrackCursor(kEvCursorMoved, x, y);
      // A snapped point often stays put while the mouse moves; leaving here spares two XOR draws
      // and a repaint.
      if (before == cursorPoint) return 1;
      // Erases the rectangle, so it must run before the corners change; the same call after the
      // switch draws it at the new place.
      DrawToolOverlay(kToolRectangle);
      overlayStart = 0;
      const Vector3D p = canvas.cursorPoint;
      Vector3D& a = rectangle[0];
      Vector3D& b = rectangle[1];
      // Ctrl lifts or lowers both corners together, so the rectangle stays level.
      if (host.ModifierKey() == 17) {
        a.z = b.z = p.z;
      } else {
        // Each corner handle sets one x and one y, so the opposite corner stays fixed. With a at
        // (0,0) and b at (4,3), handle 2 dragged to (6,1) gives a (0,1) and b (6,3). The corners
        // are not sorted, so a may pass b.
        switch (rectangleHandle) {
          case 1: a.x = p.x; a.y = p.y; break;
          case 2: b.x = p.x; a.y = p.y; break;
          case 3: b.x = p.x; b.y = p.y; break;
          case 4: a.x = p.x; b.y = p.y; break;
          case 5: {
            const float dx = p.x - startPoint.x, dy = p.y - startPoint.y;
            a.x += dx; a.y += dy; b.x += dx; b.y += dy;
            // The start point follows, so that just the latest step is added: from 10 to 12 adds
            // 2, then on to 15 adds 3, which makes 5 in all.
            startPoint = p;
            break;
          }
          default: break;
        }
      }
      DrawToolOverlay(kToolRectangle);
      host.Repaint();
      statusAfter = 1;
      break;
    }
    case kDragOrigin:
      TrackCursor(kEvCursorMoved, x, y);
      MoveOriginMarker(canvas.cursorPoint);
      host.Repaint();
      statusAfter = 1;
      break;
    case kDragSun:
      if (host.DragSunToPoint(x, y, 1)) {
        model.UpdateInterface(kEvSunDragged);
        // Ctrl asks for a full redraw at every step; without it the canvas's picture is just
        // repainted until the button comes up.
        if (host.ModifierKey() == 17) host.Redraw();
        else host.Repaint();
      }
      return 1;
    case kDragGrid:
      if (host.GridSelectionState() >= 2) TrackCursor(kEvCursorTracked, x, y);
      host.GridDragLines(x, y, 1);
      return 1;
    case kDragMeasureFirst:
      TrackCursor(kEvCursorMoved, x, y);
      statusAfter = 1;
      break;
    case kDragMeasure: {
      const Vector3D before = cursorPoint;
      TrackCursor(kEvCursorMoved, x, y);
      if (before == cursorPoint) return 1;
      // The rubber line is erased where it was drawn (to the point before
      // the move), unless none is drawn yet since the last point was fixed.
      const Vector3D now = canvas.cursorPoint;
      if (!overlayStart) {
        cursorPoint = before;
        DrawToolOverlay(kToolMeasure);
      }
      // Puts back the new point after the old one was lent to the erasing draw.
      cursorPoint = now;
      measuredDistance = Distance3D(startPoint, cursorPoint);
      overlayStart = 0;
      DrawToolOverlay(kToolMeasure);
      host.Repaint();
      statusAfter = 1;
      break;
    }
    case kDragCycle:
      // Adds up the signed movement, so going back cancels going forward. Steps of 12 and 9 make
      // 21, which passes the limit of 20, selects the next object and starts again from 0; exactly
      // 20 does not.
      savedObject += y - lastMouseY;
      if (std::abs(savedObject) > kCyclePixels) {
        SelectNextObject(savedObject < 0 ? -1 : 1);
        savedObject = 0;
      }
      lastMouseY = y;
      return 0;
    case kDragArmed:
      TrackCursor(kEvCursorTracked, x, y);
      ShowModeStatus(kDragArmed, GetCursorPositionText().c_str());
      // An armed tool is also hovered over: it shows its own mouse cursor.
      if (!model.IsOptionSet(kOptNoCursorShapes)) {
        if (toolMode == kToolTransform) host.SetMouseCursor(kCursorMove);
        else if (toolMode == kToolAddObject) host.SetMouseCursor(kCursorAdd);
      }
      return 1;
    default:
      // Kept up to date without a gesture as well.
      lastMouseY = y;
      return 0;
  }
  if (statusAfter) ShowModeStatus(dragState, GetCursorPositionText().c_str());
  return 1;
}

int EditCursorClass::MouseUp() {
  if (zooming) {
    zooming = 0;
    canvas.HideCursor();
    host.SetMouseCursor(kCursorArrow);
    if (canvas.GetRubberBandSize() > kSmallestZoomRectangle)
      canvas.ZoomToRect(canvas.rubberX1, canvas.rubberY1, canvas.rubberX2, canvas.rubberY2);
    // The scale factor saved when the zoom was started is put back whether or not the view was
    // zoomed. The drag state is not touched, so an armed tool carries on.
    canvas.scaleFactor = savedZoom;
    canvas.SetCursorMode(0);
    ShowModeStatus(toolMode, nullptr);
    host.Redraw();
    return 1;
  }
  switch (dragState) {
    case kDragRubberBand:
      canvas.HideCursor();
      host.SetMouseCursor(kCursorArrow);
      if (toolMode == kToolGridNodes) {
        host.GridNodeSelection(0, 0, -11);
      } else {
        // While nodes are edited the rectangle selects nodes, otherwise objects.
        if (model.nodeEditing) SelectNodes(-11);
        else UpdateSelection(-11, 0);
        ShowModeStatus(toolMode, nullptr);
        if (!model.nodeEditing) model.UpdateInterface(kEvSunPathRefresh);
      }
      canvas.SetCursorMode(0);
      dragState = kDragNone;
      host.Repaint();
      return 0;
    case kDragSun:
      toolMode = kToolSelect;
      ShowModeStatus(kToolSelect, nullptr);
      model.UpdateInterface(kEvSunPathRefresh);
      dragState = kDragNone;
      // During the drag only the XOR sun path moved: the shadows (and the
      // filled sun) are drawn again for the time the drag ended at.
      host.Redraw();
      return 1;
    case kDragGrid:
      // The picked line stays picked (the nudge keys move it); the next
      // press starts afresh.
      if (host.GridSelectionState() >= 2) {
        dragState = kDragNone;
        return 0;
      }
      canvas.HideCursor();
      canvas.workPlaneLocked = 0;
      host.SetMouseCursor(kCursorArrow);
      dragState = kDragNone;
      return 0;
    // The selection was already committed on the press or while cycling, so the release just ends
    // the state.
    case kDragCycle: dragState = kDragNone; return 0;
    case kDragRectangle:
      // A roof's footprint dragged out with the button held is taken when
      // the button comes up: the corner would otherwise go on following the
      // mouse to wherever it leaves the view. A click without a drag still
      // leaves the corner to follow the mouse to the next click.
      if (toolArgument == 303 && Distance3D(rectangle[0], rectangle[1]) >= 1.0f) return CompleteAction(0);
      return 0;
    // Transforms, node moves, origin moves and measurements outlive the release: they follow the
    // mouse until the next press completes them.
    default: return 0;
  }
}

// Shows what a press would do here: plus to add, minus to remove, the select shape to pick, the
// move shape to drag. Combinations without an effect keep the arrow, such as Ctrl over something
// unselected.
void EditCursorClass::HoverShape(int modifier) {
  int shape = kCursorArrow;
  if (toolMode == kToolTransform) {
    shape = kCursorMove;
  } else if (model.nodeEditing && hitNode >= 0) {
    const NodeData& n = model.nodes[hitNode];
    if (n.state == kSelected) {
      if (modifier == 17) shape = kCursorMinus;
      else if (modifier != 16 && !IsLockedNode(n)) shape = kCursorMove;
    } else if (modifier == 16) {
      shape = kCursorPlus;
    } else if (modifier != 17) {
      shape = kCursorSelect;
    }
  } else if (!model.nodeEditing && objectUnderCursor >= 0) {
    const ObjectData& o = model.objects[objectUnderCursor];
    if (o.state != kSelected) {
      if (modifier == 16) shape = kCursorPlus;
      else if (modifier != 17) shape = kCursorSelect;
    } else if (modifier == 17) {
      shape = kCursorMinus;
    }
  }
  host.SetMouseCursor(shape);
}

int EditCursorClass::MouseHover(int x, int y) {
  const bool noShapes = model.IsOptionSet(kOptNoCursorShapes) != 0;
  // In the select tool hovering serves just the mouse shape, so with shapes switched off the
  // search is skipped altogether.
  if (zooming || dragState == kDragRubberBand || (toolMode == kToolSelect && noShapes)) return 0;
  // A picked grid line claims the hover even when another tool is active.
  if (toolMode == kToolGridNodes || host.GridSelectionState() > 1) {
    const int r = host.GridNodeSelection(x, y, 0);
    host.SetMouseCursor(r >= 2 ? kCursorMove : r == 1 ? kCursorSelect : kCursorArrow);
    return 1;
  }
  if (toolMode == kToolRectangle) {
    const int handle = host.PickRectangleHandle(x, y, 0);
    if (noShapes) return 1;
    host.SetMouseCursor(handle ? kCursorMove : kCursorArrow);
    return 1;
  }
  if (toolMode == kToolAddNode) {
    SnapToObjects(1, x, y, 0);
    host.SetMouseCursor(objectUnderCursor >= 0 ? kCursorAdd : kCursorArrow);
    return 1;
  }
  int result = 0;
  if (model.nodeEditing) {
    // Cleared first, so HoverShape does not act on a node left from an earlier hover if nothing is
    // found now.
    hitNode = -1;
    PickNearestNode(-1, 1, x, y);
  } else if (toolMode == kToolAddObject) {
    result = SnapToObjects(-1, x, y, 0);
  } else {
    PickAtCursor(x, y, 0);
  }
  canvas.SetMousePosition(x, y);
  if (noShapes) return 1;
  // With all snaps off the guide is drawn as for an unsnapped point.
  if (snapFlags == 0) result = 0;
  const int modifier = host.ModifierKey();
  if (toolMode == kToolAddObject) {
    host.SetMouseCursor(kCursorAdd);
  } else if (model.displayMode == 1 && objectUnderCursor < 0 && host.DragSunToPoint(x, y, -2)) {
    host.SetMouseCursor(kCursorMove);
  } else {
    HoverShape(modifier);
  }
  // True for the tools numbered from 100 up, not for select. The snap kind is passed on just while
  // adding objects; the other tools get a plain guide.
  if (toolMode >= kToolTransform) {
    canvas.ShowGuideAt(cursorPoint.x, cursorPoint.y, cursorPoint.z, toolMode == kToolAddObject ? result : 0);
    host.Repaint();
  }
  return 1;
}
