/*
 * Switches the model canvas between its mouse tools, finishes or abandons gestures, and writes the
 * matching status text. StartTool cancels a running gesture through CompleteAction, leaves the old
 * tool and then sets up the new one; CompleteAction in turn calls StartTool when a gesture was the
 * last of its tool. Both steer by toolMode and dragState, which the mouse handlers also read and
 * change: a positive drag state is a running gesture, zero is none, and the negative armed state
 * waits for a press. Overlays are drawn in XOR, so drawing one again removes it, and the order of
 * drawing and state changes matters.
 */
#include "canvas/edit_cursor.h"

#include "canvas/canvas3d.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace {

// Kinds without a case of their own, 0 among them, count as a plain move.
const char* TransformCaption(int kind) {
  switch (kind) {
    case -1: return "Move Origin";
    case 1: return "Rotate Selection";
    case 3: return "Scale Selection";
    case 4: return "Mirror Selection";
    case 5: return "Extrude Selection";
    case 7: return "Revolve Selection";
    default: return "Move Selection";
  }
}

}  // namespace

int IsLockedNode(const NodeData& node) {
  if (node.type == kNodeLocked || node.type == kNodeBound) return 1;
  // A constrained node without the flag is free to move, like a node of any type not named here.
  return node.type == kNodeConstrained && (node.flags & kNodeFollowsVector) ? 1 : 0;
}

EditCursorClass::EditCursorClass(Model3DClass& m, Canvas3DClass& c, EditHost& h) : model(m), canvas(c), host(h) {}

void EditCursorClass::SetAnchor(const Vector3D& p) { canvas.SetAnchorPoint(p); }

// The plain mean of the selected objects' centres, not weighted by size: centres at x 0 and x 6
// give 3. It works on whole objects even while nodes are edited. With nothing selected the
// division is skipped and the starting vector comes back.
Vector3D EditCursorClass::SelectionCentre() const {
  Vector3D sum;
  int count = 0;
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (o.state != kSelected) continue;
    sum = sum + o.center;
    ++count;
  }
  return count ? sum * (1.0f / float(count)) : sum;
}

// The cancel has to come before zooming is set, because CompleteAction looks at that flag first
// and would end the zoom instead of the gesture. An armed tool is negative, so it is not cancelled
// and is still armed after the zoom. The saved scale factor is put back by MouseUp.
void EditCursorClass::StartZoomRectangle() {
  if (dragState > 0) CompleteAction(1);
  zooming = 1;
  savedZoom = canvas.scaleFactor;
  host.SetMouseCursor(kCursorZoom);
  ShowModeStatus(toolMode, nullptr);
}

int EditCursorClass::StartTool(int tool, int option, int argument) {
  // What the XOR layer showed of the old tool leaves the screen at once,
  // not at the next paint of the view.
  const bool marksShown = canvas.guideShown || canvas.cursorShown;
  canvas.HideGuide();
  // Cancelling can itself change toolMode: an unfinished node of the add-object tool ends that
  // tool through a nested StartTool. The switch below then finds the select tool and has nothing
  // left to clean up.
  if (dragState > 0) CompleteAction(1);

  // Leave the old tool.
  switch (toolMode) {
    case kToolTransform:
      // The second XOR draw takes the indicator away. It runs while transform.kind still holds the
      // old kind, which the setup of the new tool overwrites.
      DrawToolOverlay(kToolTransform);
      canvas.HideCursor();
      host.Repaint();  // the erased indicator leaves the screen now
      break;
    case kToolAddObject:
      if (model.nodeEditing) model.SetNodeMode(0, 1);
      canvas.HideCursor();
      if (marksShown) host.Repaint();
      // The add tool is already gone from toolMode while the object is being finished, so a call
      // back into the cursor does not find it active.
      toolMode = kToolSelect;
      if (model.IsValidObject(model.currentObject)) model.FinishObject(1, argument);
      break;
    case kToolMeasure: host.Redraw(); break;
    case kToolRectangle:
      DrawToolOverlay(kToolRectangle);
      rectangleHandle = 0;
      host.Repaint();
      break;
    case kToolAddNode:
      // Starting the same tool again keeps the nodes on show and the flag set, so the later real
      // exit still knows that it has to hide them.
      if (tool == kToolAddNode) break;
      // The nodes stay visible if some are selected, since the next tool may be meant to work on
      // them.
      if (addNodeShowedNodes_ && model.nodeEditing && model.selectedNodeCount <= 0) {
        model.SetNodeDisplay(0);
        model.UpdateInterface(kEvEditSelection);
      }
      addNodeShowedNodes_ = false;
      break;
    case kToolGridNodes:
      if (host.EndGridNodeSelection()) host.Redraw();
      break;
    default: break;
  }

  // Enter the new one.
  switch (tool) {
    case kToolTransform: {
      transform.kind = option;
      overlayStart = 1;
      // With bit 2 set and bit 1 clear, the origin marker is placed at the centre of the selection
      // each time a transform starts.
      if ((transform.flags & 2) && !(transform.flags & 1)) {
        const Vector3D c = SelectionCentre();
        SetOriginMarker(c.x, c.y, c.z);
      }
      // Moving the origin works without a selection and starts as a running drag, so the marker
      // follows the mouse before any press. This branch returns early because the common ending
      // would reset transform.kind, and -1 is what tells CompleteAction and MouseDown that this is
      // the stand-alone origin tool.
      if (option == -1) {
        toolMode = kToolTransform;
        toolArgument = argument;
        dragState = kDragOrigin;
        canvas.SetCursorMode(2);
        cursorPoint = {};
        model.UpdateInterface(kEvArmed);
        canvas.SetWorkPlaneThrough(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
        SetAnchor({});
        host.ShowStatus("Move Origin",
                        "Drag origin into position or enter coordinates directly in the Cursor Input toolbar");
        DrawToolOverlay(kToolTransform);
        return 1;
      }
      // While nodes are edited both counts must be above zero: a selected object without a
      // selected node is refused as well. The refusal falls back to the select tool and returns 0.
      if (model.selectedCount <= 0 || (model.nodeEditing && model.selectedNodeCount <= 0)) {
        model.ShowMessage(
            "No objects/nodes selected.\nPlease select the element(s) you wish to transform and try again.",
            MessageSink::kButtonsOk, MessageSink::kIconWarning);
        toolMode = kToolSelect;
        dragState = kDragNone;
        transform.kind = 0;
        host.PressSelectButton();
        ShowModeStatus(0, nullptr);
        return 0;
      }
      toolMode = kToolTransform;
      toolArgument = argument;
      // Armed is below zero, so the tests for dragState > 0 do not take a waiting tool for a
      // gesture to finish. The return below again skips the common ending, which would clear the
      // kind.
      dragState = kDragArmed;
      model.UpdateInterface(kEvArmed);
      cursorPoint = {};
      ShowModeStatus(kToolTransform, "Click to initiate transform or enter values directly in Cursor Input toolbar");
      DrawToolOverlay(kToolTransform);
      return 1;
    }
    case kToolAddObject: {
      // Option bit 0x1000 skips the zone check. Otherwise a locked or hidden zone needs the user's
      // consent, and a refusal ends in the select tool with 0.
      if (!(option & 0x1000) && !model.IsZoneEditable(model.currentZone)) {
        const int answer = model.ShowMessage("ERROR: Current zone is locked or hidden.\n\nEnable this zone and continue ?",
                                             MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion,
                                             MessageSink::kResultCancel);
        if (answer != MessageSink::kResultOk && answer != MessageSink::kResultYes) {
          toolMode = kToolSelect;
          dragState = kDragNone;
          host.ShowStatus(nullptr, "");
          return 0;
        }
        model.ClearZoneFlag(model.currentZone, kZoneOff | kZoneLocked | kZoneHidden);
        host.Redraw();
      }
      addFlags = option;
      model.currentNode = -1;
      model.drawNodeType = 0;
      // Kept before the selection is cleared, because CompleteAction makes this object current
      // again when a gesture is cancelled under option bit 2048.
      savedObject = model.currentObject;
      // With bit 2048 the new nodes start from the current object, so the selection is left alone
      // and that object goes to StartNodeEdit as the anchor.
      if (!(option & 2048)) {
        model.SelectObject(-1, 0);
        CommitSelection(0);
      }
      model.selectedNodeCount = 0;
      cursorPoint = {};
      overlayStart = 1;
      model.nodeEditing = 1;
      host.StartNodeEdit(-1, -1, (option & 2048) ? model.currentObject : -1);
      if (!model.IsOptionSet(kOptNoCursorShapes)) host.SetMouseCursor(kCursorAdd);
      dragState = kDragArmed;
      model.UpdateInterface(kEvArmed);
      break;
    }
    case kToolAddNode:
      if (!model.nodeEditing) {
        model.SetNodeMode(1, 1);
        // Set only when this tool switched the nodes on; nodes that were already on show are not
        // hidden when it ends.
        addNodeShowedNodes_ = true;
      }
      SelectNodes(-1);
      dragState = kDragNone;
      break;
    case kToolMeasure:
      cursorPoint = {};
      canvas.SetCursorMode(2);
      canvas.SetWorkPlaneThrough(0.0f, 0.0f, 0.0f, 0);
      // The first point is tracked from here on without a press; the next press fixes it through
      // CompleteAction.
      dragState = kDragMeasureFirst;
      measuredDistance = measureSpare = 0.0f;
      break;
    case kToolRectangle:
      rectangleHandle = 0;
      overlayStart = 1;
      toolMode = kToolRectangle;  // the overlay is the rectangle's
      toolArgument = argument;
      DrawToolOverlay(kToolRectangle);
      dragState = kDragNone;
      // Argument 302 begins its drag at once, while the other arguments wait for a press on a
      // handle of the rectangle.
      if (argument == 302) {
        cursorPoint = {};
        canvas.SetCursorMode(2);
        canvas.SetWorkPlaneThrough(0.0f, 0.0f, 0.0f, 0);
        dragState = kDragRectangle;
      }
      break;
    // Tool -1 announces an object change and then becomes the select tool, without touching the
    // tool buttons.
    case -1:
      model.UpdateInterface(kEvEditObjects);
      dragState = kDragNone;
      tool = kToolSelect;
      break;
    default:
      host.PressSelectButton();
      dragState = kDragNone;
      break;
  }

  toolArgument = argument;
  if (tool != kToolGridNodes) model.UpdateInterface(kEvGridState);
  // The transform tool returned earlier, so clearing the kind here touches only the other tools,
  // which must not inherit a transform: CompleteAction tests for kind 5 when a node gesture ends.
  transform.kind = 0;
  toolMode = tool;
  ShowModeStatus(tool, nullptr);
  return 1;
}

// Returns 1 when the gesture was dealt with here and 0 when the caller should carry on. A zoom is
// ended first, whatever cancel says, and the state of the tool below it stays as it is.
int EditCursorClass::CompleteAction(int cancel) {
  if (zooming) {
    canvas.HideCursor();
    host.SetMouseCursor(kCursorArrow);
    zooming = 0;
    ShowModeStatus(toolMode, nullptr);
    return 1;
  }
  // MouseDown may have locked the work plane to a parent's surface for the drag. The plane is put
  // through the last cursor position and unlocked, so the next gesture is not held in that
  // surface.
  auto releasePlane = [this] {
    canvas.HideCursor();
    canvas.SetWorkPlaneThrough(canvas.cursorPoint.x, canvas.cursorPoint.y, canvas.cursorPoint.z, 0);
    canvas.workPlaneLocked = 0;
  };
  switch (dragState) {
    case kDragTransform:
      releasePlane();
      if (!cancel) {
        // The undo is stored before the model changes. Its number follows the kind, so kind 3
        // gives 5013 and a kind of 0 or less gives 5010; with flag 4 the transform makes copies
        // and is recorded as added objects.
        model.StoreUndo((transform.flags & 4) ? kUndoAddObjects : 5010 + (transform.kind > 0 ? transform.kind : 0),
                        transform.kind);
        host.TransformSelection(transform, (transform.flags & 4) ? 1 : 0);
        model.UpdateInterface(kDragTransform);
      }
      dragState = kDragArmed;
      model.UpdateInterface(kEvArmed);
      host.Redraw();
      // After the redraw, which clears the status: the tool is armed for the
      // next transform and names itself rather than "Idle".
      ShowModeStatus(toolMode, nullptr);
      if (!cancel) model.UpdateInterface(kEvSunPathRefresh);
      return 1;
    // Three uses share this state: appending a node to a new object, inserting one into an
    // existing object, and moving or extruding the selected nodes. toolMode tells them apart, and
    // transform.kind separates the last two.
    case kDragNode: {
      releasePlane();
      host.DrawNodeRubberBand(1);
      if (!cancel) {
        if (toolMode == kToolAddObject) {
          host.AddNodeAtCursor();
          model.StoreUndo(kUndoAppendNode, model.currentObject);
          if (NodeData* n = model.GetNode(model.currentNode)) n->state = kNotSelected;
        } else if (toolMode == kToolAddNode) {
          model.StoreUndo(kUndoAddNode, model.currentObject);
          // A corner added to an extruded outline takes the sides with it
          // (the added node is the current one).
          constexpr int32_t kExtruded = kObjExtrudeDefault | kObjExtrusionParent;
          // A failed insert leaves the pointer null, so nothing is passed on to the extruded
          // sides. Both extrusion flags must be set, not just one of them.
          const ObjectData* o = host.AddNodeAtCursor() > 0 ? model.GetObject(model.currentObject) : nullptr;
          if (o && (o->flags & kExtruded) == kExtruded && model.IsValidNode(model.currentNode)) {
            const int before = model.GetObjectCount();
            PropagateInsertedNode(model, model.currentObject, model.currentNode);
            // A new side is a new object: the counts on the status bar follow.
            if (model.GetObjectCount() != before) model.UpdateInterface(kEvEditObjects);
          }
        } else if (transform.kind == 5) {
          model.StoreUndo(kUndoAddObjects, 0);
          host.TransformSelection(transform, 0);
        } else {
          model.StoreUndo(kUndoTransformNodes, transform.kind);
          host.MoveSelectedNodes(transform);
        }
        if (toolMode == kToolAddObject) {
          const ObjectData* o = model.GetObject(model.currentObject);
          // Add flag 1 ends the tool after the first node, and a line ends with its second. The
          // drag state is cleared before StartTool, which would otherwise cancel the gesture that
          // has just been completed.
          if ((addFlags & 1) || (o && (o->flags & kObjLine) && o->NodeCount() > 1)) {
            dragState = kDragNone;
            StartTool(kToolSelect, 0, 0);
            return 1;
          }
        } else {
          model.UpdateLinks(1);
          model.UpdateInterface(kDragNode);
        }
      }
      if (toolMode != kToolAddObject) {
        if (dragState) host.Redraw();
        model.UpdateInterface(kEvSunPathRefresh);
        // Insert Node stays on for the next node: the redraw cleared the
        // status, so the tool names itself again rather than "Idle".
        if (toolMode == kToolAddNode) ShowModeStatus(kToolAddNode, nullptr);
      } else if (cancel) {
        dragState = kDragNone;
        StartTool(kToolSelect, 0, 0);
      } else {
        host.Redraw();
        model.UpdateInterface(kEvNodeData);
        // The redraw clears the status: drawing goes on, so the tool says so
        // ("Adding Nodes") rather than "Idle".
        ShowModeStatus(kToolAddObject, nullptr);
      }
      dragState = kDragNone;
      if (cancel && (addFlags & 2048)) model.currentObject = savedObject;
      return 1;
    }
    case kDragRectangle:
      canvas.HideCursor();
      // For argument 302 the drag state stays as it is, and 0 says that no gesture ended here.
      if (toolArgument == 302) return 0;
      DrawToolOverlay(kToolRectangle);
      rectangleHandle = 0;
      if (cancel) toolMode = kToolSelect;
      else model.UpdateInterface(kEvRectangleDone);
      dragState = kDragNone;
      return 1;
    case kDragNudge:
      if (toolMode == kToolGridNodes) return 0;
      dragState = kDragNone;
      toolMode = kToolSelect;
      return 0;
    case kDragOrigin:
      canvas.HideCursor();
      // Stored while transform.origin still holds the old place.
      model.StoreUndo(5009, 0);
      if (cancel) {
        // Drawn again at the dragged place and at the origin: the dragged
        // marker goes, the old one comes back.
        DrawOriginIndicator(startPoint, transform.kind);
        DrawOriginIndicator(transform.origin, transform.kind);
        host.Repaint();
      } else {
        transform.origin = startPoint;
      }
      // The stand-alone origin tool ends here. An origin dragged in the middle of another
      // transform returns to the armed state, so that transform can still be carried out.
      if (transform.kind == -1) {
        host.OriginMoveEnded();
        dragState = kDragNone;
        StartTool(kToolSelect, 0, 0);
      } else {
        dragState = kDragArmed;
        model.UpdateInterface(kEvArmed);
      }
      ShowModeStatus(toolMode, nullptr);
      return 1;
    case kDragGrid:
      if (host.GridSelectionState() > 1) {
        canvas.HideCursor();
        dragState = kDragNone;
      }
      return 1;
    case kDragMeasure:
      if (cancel) DrawToolOverlay(kToolMeasure);
      else model.UpdateInterface(kEvMeasured);
      // The next line starts with nothing on screen, so MouseMove must not try to erase an earlier
      // one. Falling through makes the point just measured the start of the next measurement,
      // which lets distances be chained click by click.
      overlayStart = 1;
      [[fallthrough]];
    case kDragMeasureFirst:
      dragState = kDragMeasure;
      canvas.SetWorkPlaneThrough(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
      SetAnchor(cursorPoint);
      startPoint = cursorPoint;
      if (!cancel) {
        canvas.SetPen(canvas.cursorColour, psSolid, 1);
        canvas.SetPenMode(pmXor);
        canvas.DrawSquareMarker(cursorPoint.x, cursorPoint.y, cursorPoint.z, 255, 0.0f);
        canvas.SetPenMode(pmCopy);
        host.Repaint();
        return 1;
      }
      canvas.HideCursor();
      host.Redraw();  // the first point's marker goes with the tool
      break;
    case kDragArmed:
      dragState = kDragNode;
      return 0;
    default: break;
  }
  // Reached by a cancelled measurement and by states without a case, such as a rubber band or no
  // gesture. They all end in the select tool, and 0 lets the caller go on.
  dragState = kDragNone;
  toolMode = kToolSelect;
  return 0;
}

// The mode may be a tool mode, a drag state or -1; their values do not overlap, so one switch
// serves them. A given detail replaces the built-in hint, and a zoom hides whatever the mode would
// show.
int EditCursorClass::ShowModeStatus(int mode, const char* detail) {
  if (zooming) {
    host.ShowStatus("Zooming", " Click and drag the zoom area...");
    return 1;
  }
  const char* caption = nullptr;
  const char* hint = "";
  switch (mode) {
    // Just the detail panel changes, so the caption set when the tool was armed stays while the
    // coordinates run.
    case kDragArmed: host.ShowStatusDetail(detail ? detail : ""); return 1;
    case -1: host.ShowStatus("", detail ? detail : ""); return 1;
    case kToolSelect: host.ShowStatus(nullptr, detail ? detail : ""); return 1;
    case kToolTransform: caption = TransformCaption(transform.kind); break;
    case kToolAddObject:
      // The object counts as new until it has a node and a current node is set.
      if (model.GetObjectNodeCount(model.currentObject) <= 0 || model.currentNode < 0) {
        caption = "Adding Object";
        hint = " Click and drag to create new object - use CTRL to move up/down in Z axis...";
      } else {
        caption = "Adding Nodes";
        hint = " Click and drag to add new node - use CTRL to move up/down in Z axis...";
      }
      break;
    case kToolAddNode:
      caption = "Add Node";
      hint = " Click and drag an object to add new node...";
      break;
    case kToolMeasure:
    case kDragMeasureFirst:
    case kDragMeasure:
      caption = "Measure Tool";
      if (mode == kToolMeasure) hint = " Click to measure distance and angles...";
      break;
    case kToolSun:
      caption = "Dragging Sun";
      hint = " Use CTRL to update display, SHIFT to change the date...";
      break;
    case kToolRectangle:
      if (toolArgument == 302 || toolArgument == 303) {
        caption = "Add Roof";
        hint = " Click and drag to create a pitched roof...";
      } else {
        caption = "Resize Grid";
        hint = " Click and drag new grid area...";
      }
      break;
    case kToolGridNodes:
      caption = "Select Grid Nodes";
      hint = " Click to select grid nodes - SHIFT to add, CTRL to remove...";
      break;
    case kDragNode: caption = toolMode == kToolAddObject ? "Adding Node" : "Moving Node"; break;
    case kDragRectangle:
      // The same drag sizes a new roof's footprint and the grid's area.
      caption = toolArgument == 302 || toolArgument == 303 ? "Add Roof" : "Resize Grid";
      break;
    case kDragNudge: caption = "Nudge Selection"; break;
    case kDragOrigin: caption = "Moving Origin"; break;
    default: host.ShowStatus("", ""); return 1;
  }
  host.ShowStatus(caption, detail ? detail : hint);
  return 1;
}
