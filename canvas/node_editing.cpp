/*
 * Turns cursor movement into node edits, roof rectangles and transforms of the selection.
 * StartNodeEdit records the neighbouring nodes, anchor, start point and work plane.
 * DrawNodeRubberBand then follows the cursor, drawing a band for one node or handing over to
 * PreviewTransform, and AddNodeAtCursor puts a node at the start point the band last set. Overlays
 * are drawn in XOR, so each is erased by drawing it again from remembered data before anything it
 * depends on changes. The shared overlayStart flag says that the picture holds no overlay yet, so
 * the next draw must skip that erase.
 */
#include "canvas/node_editing.h"

#include <cmath>

#include "canvas/canvas3d.h"
#include "canvas/curves.h"
#include "canvas/edit_cursor.h"
#include "common/geometry.h"
#include "common/key_state.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace {

// Second option word: lengths written beside the rubber bands and previews.
constexpr int32_t kOpt2ShowDistances = 2048;

// Pen in XOR with the cursor colour for the duration of a draw.
class XorPen {
 public:
  // The whole pen is copied, not just the fields changed here, so the destructor can put it back
  // on every way out of a draw. With no canvas attached nothing is touched and Ready returns
  // false.
  explicit XorPen(Canvas3DClass& canvas) : canvas_(canvas) {
    if (!canvas_.canvas) return;
    kept_ = canvas_.canvas->pen;
    CanvasPen& p = canvas_.canvas->pen;
    p.mode = pmXor;
    p.colour = canvas_.cursorColour;
    p.width = 1;
  }
  ~XorPen() {
    if (canvas_.canvas) canvas_.canvas->pen = kept_;
  }
  bool Ready() const { return canvas_.canvas != nullptr; }

 private:
  Canvas3DClass& canvas_;
  CanvasPen kept_{};
};

}  // namespace

// Builds a fresh record from the edit's kind, flags and origin, with p as the dragged point. It
// has a side effect when a scale snaps: the cursor is moved too. An unhandled kind leaves the kind
// and values of the new record at their defaults.
TransformData BuildDragTransform(EditCursorClass& c, const Vector3D& p) {
  TransformData t;
  t.flags = c.transform.flags;
  t.origin = c.transform.origin;
  const Vector3D a = c.canvas.anchor;
  const Vector3D& o = t.origin;
  switch (c.transform.kind) {
    case kTransformMove:
    case kTransformExtrude:
      t.kind = c.transform.kind;
      // The displacement runs from the anchor, so the whole drag is one step and repeated previews
      // do not accumulate.
      t.values[0] = p.x - a.x;
      t.values[1] = p.y - a.y;
      t.values[2] = p.z - a.z;
      break;
    case kTransformRotate:
      t.kind = kTransformRotate;
      // The angles come from pendingValues and p plays no part, so they must be up to date before
      // the call.
      for (int k = 0; k < 3; ++k) t.values[k] = c.pendingValues[k];
      break;
    case kTransformScale: {
      t.kind = kTransformScale;
      const Vector3D& s = c.startPoint;
      const float num[3] = {p.x - o.x, p.y - o.y, p.z - o.z};
      const float den[3] = {s.x - o.x, s.y - o.y, s.z - o.z};
      // An active guide takes precedence over the grid: snapping the factor would pull the point
      // off the guide.
      const bool snap = c.canvas.guideKind == 0 && (c.snapFlags & kSnapGrid);
      // A factor typed into a locked box is applied as typed; with
      // proportional scaling one typed box gives all three.
      const bool proportional = t.flags & kTransformProportional;
      for (int k = 0; k < 3; ++k) {
        // Each factor compares distances from the origin. With the origin at 0, the start at 1000
        // and p at 1480 it is 1.48, before any rounding in steps of 0.05. An axis on which the
        // start lies level with the origin has no ratio and keeps the factor 1.
        t.values[k] = den[k] != 0.0f ? num[k] / den[k] : 1.0f;
        const bool typed = proportional ? c.typedAxes != 0 : (c.typedAxes & (1 << k)) != 0;
        if (snap && den[k] != 0.0f && !typed) t.values[k] = RoundToStep(t.values[k], 0.05f);
      }
      if (snap) {
        // The cursor follows the snapped scale, so that where it shows is
        // what the press will apply.
        const Vector3D q = TransformPoint(t, s);
        c.cursorPoint = q;
        c.canvas.ShowCursorAt(q.x, q.y, q.z, 0);
      }
      break;
    }
    case kTransformMirror: {
      t.kind = kTransformMirror;
      t.values[0] = p.x - a.x;
      t.values[1] = p.y - a.y;
      t.values[2] = p.z - a.z;
      Vector3D third = p;
      const int kind = c.canvas.view.kind;
      // The third point is shifted along the axis the view looks down, so the mirror plane is seen
      // edge-on as the line from origin to p. In plan, origin (0,0,0) and p (1000,0,0) give a
      // third point (1000,0,1000), hence the plane y = 0.
      if (kind == 1) third.x += 1000.0f;
      else if (kind == 2) third.y += 1000.0f;
      else third.z += 1000.0f;
      CalcPlaneFromPoints(t.plane, o, p, third);
      break;
    }
    default:
      break;
  }
  return t;
}

// Sets up all that the band and the preview read later. The order matters: the anchor comes from
// the shown cursor, and the fallback work plane goes through that anchor.
void NodeEditor::StartNodeEdit(int object, int node, int anchorObject) {
  Model3DClass& m = c_.model;
  Canvas3DClass& canvas = c_.canvas;
  bandShown_ = false;
  // While adding, the given node is the one the new node will follow; while editing, it is the
  // node that moves. With nodes 10, 11, 12 and node 11 given, the band runs to 11 and 12 when
  // adding but to 10 and 12 when editing.
  if (c_.toolMode == kToolAddObject || c_.toolMode == kToolAddNode) {
    c_.previousNode = node;
    c_.nextNode = m.IsValidObject(object) ? m.NextObjectNode(object, node) : -1;
    m.currentNode = node;
  } else {
    if (m.IsValidObject(object)) m.currentObject = object;
    c_.previousNode = m.IsValidObject(object) ? m.PreviousObjectNode(object, node) : -1;
    c_.nextNode = m.IsValidObject(object) ? m.NextObjectNode(object, node) : -1;
    m.currentNode = node;
  }
  canvas.SetCursorMode(2);
  if (c_.toolMode == kToolAddObject) {
    canvas.SetAnchorPoint(m.IsValidNode(c_.previousNode) ? m.nodes[c_.previousNode].position : Vector3D{});
  } else {
    // The cursor is shown first and the anchor then read back from the canvas, so both agree on
    // the same point.
    const Vector3D& p = c_.cursorPoint;
    canvas.ShowCursorAt(p.x, p.y, p.z, 0);
    canvas.SetAnchorPoint(canvas.cursorPoint);
  }
  c_.startPoint = c_.cursorPoint;
  c_.overlayStart = 1;
  // Values left by the previous drag would otherwise count as the last accepted transform when
  // PreviewTransform has one refused.
  for (int k = 0; k < 3; ++k) c_.transform.values[k] = c_.pendingValues[k] = 0.0f;

  // The work plane: an opening's nodes stay in its parent surface.
  int plane = object;
  auto isSurfaceWithPlane = [&m](int o) {
    const ObjectData* d = m.GetObject(o);
    return d && (d->flags & kObjSurface) && d->plane.axis >= 0;
  };
  // All three conditions are needed: a linked child that is not held in the plane keeps its own
  // plane, and a parent without a usable plane cannot lend one.
  if (const ObjectData* d = m.GetObject(object);
      d && (d->flags & kObjLinkedChild) && (d->flags & kObjHeldInPlane) && isSurfaceWithPlane(d->link))
    plane = d->link;
  // An object about to be drawn has no plane yet, so it borrows that of the surface it is started
  // on.
  if (!m.IsValidObject(object) && isSurfaceWithPlane(anchorObject)) plane = anchorObject;
  const ObjectData* p = m.GetObject(plane);
  // Fewer than three nodes cannot fix a plane. In that case the work plane is laid through the
  // anchor instead.
  if (p && (p->flags & kObjSurface) && p->NodeCount() > 2 && p->plane.axis >= 0) {
    canvas.LockWorkPlane(p->plane.axis, p->plane.a, p->plane.b, p->plane.c, p->plane.d);
  } else {
    const Vector3D& a = canvas.anchor;
    canvas.SetWorkPlaneThrough(a.x, a.y, a.z, 0);
  }
}

// Returns 1 to 4 for a corner, 5 for the inside and 0 for a miss. With start at 0 it is a hover
// test that moves cursorPoint to what was hit; otherwise it also begins the drag.
int NodeEditor::PickRectangleHandle(int x, int y, int start) {
  Model3DClass& m = c_.model;
  Canvas3DClass& canvas = c_.canvas;
  Vector3D& a = c_.rectangle[0];
  Vector3D& b = c_.rectangle[1];
  // This order defines the handle numbers, and MoveRectangleHandle relies on it: handle 1 is a,
  // handle 3 is b. All corners share the height a.z.
  const Vector3D corners[4] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}};
  const float radius = m.GetSnapRadius();
  // The overlay is drawn again whenever its handle or corners change, so
  // what XOR put on the picture is always what the next erase takes off.
  auto redrawOverlay = [&](int handle, auto&& change) {
    c_.DrawToolOverlay(kToolRectangle);
    change();
    c_.rectangleHandle = handle;
    c_.overlayStart = 1;
    c_.DrawToolOverlay(kToolRectangle);
  };
  // Corners are tried before the inside, since a point near a corner may also lie within the
  // rectangle and would otherwise drag all of it.
  for (int k = 0; k < 4; ++k) {
    float p[2];
    canvas.ModelToScreen(p, corners[k].x, corners[k].y, corners[k].z);
    if (std::hypot(float(x) - p[0], float(y) - p[1]) >= radius) continue;
    if (!start) {
      c_.cursorPoint = corners[k];
      return k + 1;
    }
    canvas.PickPointAt(x, y);
    canvas.SetCursorMode(2);
    canvas.SetWorkPlaneThrough(corners[k].x, corners[k].y, corners[k].z, 0);
    canvas.SetAnchorPoint(a);
    // Leaving 302 means a rectangle now exists, so a later press away from its corners no longer
    // starts a new one.
    if (c_.toolArgument == 302) c_.toolArgument = 303;
    redrawOverlay(k + 1, [] {});
    return k + 1;
  }
  if (start && c_.toolArgument == 302) {
    // A new roof: its rectangle is drawn from the press on, corner B following.
    const Vector3D p = canvas.cursorPoint;
    // Both corners collapse onto the press point and handle 3 is returned, so the drag stretches
    // the rectangle by moving b while a stays.
    redrawOverlay(3, [&] { a = b = p; });
    canvas.SetCursorMode(2);
    canvas.SetWorkPlaneThrough(a.x, a.y, a.z, 0);
    canvas.SetAnchorPoint(a);
    c_.toolArgument = 303;
    return 3;
  }
  // The work plane is set to the rectangle's height before the conversion, because a screen point
  // has no depth of its own and would otherwise be placed on whichever plane was last in use.
  canvas.SetWorkPlane(0, a.z);
  Vector3D p;
  canvas.ScreenToModel(p, x, y);
  if (!IsPointInBounds(p, a, b, 1.0f)) return 0;
  if (!start) {
    c_.cursorPoint = p;
    return 5;
  }
  if (c_.toolArgument == 302) c_.toolArgument = 303;
  canvas.SetCursorMode(2);
  canvas.SetWorkPlaneThrough(p.x, p.y, p.z, 0);
  canvas.SetAnchorPoint(p);
  redrawOverlay(5, [] {});
  return 5;
}

// The first overlay draw erases the rectangle with its old corners, so it must come before they
// change; the last one shows the new ones.
void MoveRectangleHandle(EditCursorClass& c, const Vector3D& p, bool heightOnly) {
  c.DrawToolOverlay(kToolRectangle);
  c.canvas.ShowCursorAt(p.x, p.y, p.z, 0);
  Vector3D& a = c.rectangle[0];
  Vector3D& b = c.rectangle[1];
  if (heightOnly) {
    a.z = b.z = p.z;
  } else {
    switch (c.rectangleHandle) {
      // Just a and b are stored, so moving a corner moves the two edges that meet there. Handle 2,
      // for instance, takes its x from b and its y from a.
      case 1: a.x = p.x; a.y = p.y; break;
      case 2: b.x = p.x; a.y = p.y; break;
      case 3: b.x = p.x; b.y = p.y; break;
      case 4: a.x = p.x; b.y = p.y; break;
      case 5:
        // The shift is counted from the previous move. With the start at 100 and p at 130 both
        // corners gain 30, and the start then becomes 130 so that the next move adds just its own
        // part.
        a.x += p.x - c.startPoint.x;
        b.x += p.x - c.startPoint.x;
        a.y += p.y - c.startPoint.y;
        b.y += p.y - c.startPoint.y;
        c.startPoint = p;
        break;
      default: break;
    }
    // Keeps b at least 1 beyond a, so the rectangle cannot turn inside out. If a.x is dragged to
    // 700 while b.x is 500, b.x is pushed to 701.
    if (!(b.x > a.x)) b.x = a.x + 1.0f;
    if (!(b.y > a.y)) b.y = a.y + 1.0f;
  }
  c.DrawToolOverlay(kToolRectangle);
  c.host.Repaint();
}

// Returns the new node, or -1 on failure. When the user declines a duplicate, or closes the object
// instead, it returns the previous node, so a valid result does not prove that a node was added.
int NodeEditor::AddNodeAtCursor() {
  Model3DClass& m = c_.model;
  const Vector3D s = c_.startPoint;
  if (c_.toolMode == kToolAddNode) {
    const int object = m.currentObject;
    if (!m.IsValidObject(object) || !m.IsValidNode(c_.previousNode)) return -1;
    // The position is counted within the object: with the first node 10 and the previous node 12,
    // the new node goes in at 3, right after it.
    const int k = c_.previousNode - m.objects[object].firstNode + 1;
    const int node = m.AddObjectNode(object, k, s.x, s.y, s.z);
    if (node < 0) return -1;
    m.currentNode = node;
    // The node is marked selected just while the interface updates, so that the event finds it as
    // the node being edited.
    m.nodes[node].state = kSelected;
    m.CalcObjectArea(object);
    m.UpdateInterface(kEvEditSelection);
    m.nodes[node].state = kNotSelected;
    m.UpdateObjectGeometry(object);
    return node;
  }
  if (c_.toolMode != kToolAddObject) return -1;

  // Without a pending object this press begins one, and its first node needs none of the duplicate
  // checks below.
  if (!m.IsValidNode(m.currentNode) || !m.IsValidObject(m.currentObject) ||
      !(m.objects[m.currentObject].tags & kTagPending)) {
    const int object = m.AddObject(m.drawType, c_.addFlags);
    if (object < 0) return -1;
    const int node = m.AddObjectNode(object, 0, s.x, s.y, s.z);
    if (node < 0) {
      // An object that could not get its first node is deleted, so no empty object stays in the
      // model.
      m.DeleteObject(object);
      return -1;
    }
    m.currentNode = node;
    m.nodes[node].state = kSelected;
    m.objects[object].tags |= kTagPending;
    m.SetObjectSelection(object, kSelected);
    m.selectedCount = 1;
    m.UpdateInterface(kEvEditSelection);
    m.nodeEditing = 1;
    c_.previousNode = node;
    return node;
  }
  const int object = m.currentObject;
  int previous = c_.previousNode;
  // The remembered node may lie outside the object's range, whose lastNode is one past the end.
  // New nodes then continue from the last one.
  if (!m.IsValidNode(previous) || previous < m.objects[object].firstNode || previous >= m.objects[object].lastNode)
    previous = m.objects[object].lastNode - 1;
  auto near = [](const Vector3D& a, const Vector3D& b) {
    return std::fabs(a.x - b.x) < 0.1f && std::fabs(a.y - b.y) < 0.1f && std::fabs(a.z - b.z) < 0.1f;
  };
  if (near(s, m.nodes[previous].position)) {
    const int answer = m.ShowMessage(
        "This node is in the same position as the previous node.  This will create a zero-length segment in "
        "the new object.\n\nAdd the node here anyway?",
        MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo);
    if (answer != MessageSink::kResultYes) return previous;
  }
  const int first = m.objects[object].firstNode;
  // With a single node, previous and first are the same and the question above has already covered
  // it.
  if (previous != first && near(s, m.nodes[first].position)) {
    if (m.objects[object].flags & kObjClosed) {
      const int answer = m.ShowMessage(
          "This object is already closed so you don't need to click back on its first node to close it.  This "
          "will create a zero-length segment in the new object.\n\nAdd the node here anyway?",
          MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo);
      if (answer != MessageSink::kResultYes) return previous;
    } else {
      const int answer = m.ShowMessage(
          "You have just joined this object up.\nWould you like to turn it into a closed,\nplanar object?",
          MessageSink::kButtonsYesNo, MessageSink::kIconQuestion, MessageSink::kResultNo);
      if (answer == MessageSink::kResultYes) {
        // Closing needs no extra node, as the closed flag supplies the segment back to the first.
        // The action is completed at once because the outline is finished.
        m.objects[object].flags |= kObjSurface | kObjClosed;
        c_.CompleteAction(1);
        return previous;
      }
    }
  }
  if (m.IsValidNode(m.currentNode)) m.nodes[m.currentNode].state = kNotSelected;
  const int k = previous - m.objects[object].firstNode + 1;
  const int node = m.AddObjectNode(object, k, s.x, s.y, s.z);
  if (node < 0) return -1;
  m.currentNode = node;
  m.nodes[node].state = kSelected;
  c_.previousNode = node;
  // Node after node at the end: the geometry grows by the new node alone.
  appended_.NodeAdded(m, object, node);
  return node;
}

void NodeEditor::DrawBand(const Vector3D& at) {
  Model3DClass& m = c_.model;
  XorPen pen(c_.canvas);
  if (!pen.Ready()) return;
  CanvasSurface& s = c_.canvas.surface;
  const int prev = c_.previousNode, next = c_.nextNode;
  const bool distances = m.IsOption2Set(kOpt2ShowDistances);
  const ObjectData* o = m.GetObject(m.currentObject);
  // The band is drawn the same way to show and to erase it (XOR), so every
  // element depends only on `at` and on what the drag does not change.
  if (o && (o->flags & kObjCurved) && c_.toolMode != kToolAddObject && m.IsValidNode(m.currentNode)) {
    // The curve as it would run through the node at `at`.
    NodeData& moved = m.nodes[m.currentNode];
    // The node is moved just for the preview and put back straight after, so the model's stored
    // position is unchanged when the band is done.
    const Vector3D kept = moved.position;
    moved.position = at;
    DrawCurvePreview(m, s, m.currentObject, 0);
    moved.position = kept;
  }
  auto line = [&](const Vector3D& to) {
    s.DrawLine3D(at, to);
    if (distances) c_.DrawDistanceLabel(at, to);
  };
  if (m.IsValidNode(prev)) line(m.nodes[prev].position);
  // In a two-node loop both neighbours can be the same node. Drawing that line twice in XOR would
  // cancel it.
  if (m.IsValidNode(next) && next != prev) line(m.nodes[next].position);
  if (o && (o->flags & kObjExtrudeDefault) && !(o->flags & kObjExtrusionParent)) {
    // The object will be raised to the default height: its raised edges
    // follow the node too.
    const Vector3D up(0.0f, 0.0f, m.defaultExtrusion);
    s.DrawLine3D(at, at + up);
    if (m.IsValidNode(prev)) s.DrawLine3D(m.nodes[prev].position + up, at + up);
    if (m.IsValidNode(next) && next != prev) s.DrawLine3D(at + up, m.nodes[next].position + up);
  }
  // With no neighbour there is no line to show, so a cross marks the place.
  if (!m.IsValidNode(prev) && !m.IsValidNode(next)) s.DrawCrossMarker(at.x, at.y, at.z);
}

// Erases the last band where it was drawn, then shows the new one unless eraseOnly is set. For a
// single moved node it also stores the displacement from the anchor as the current transform.
void NodeEditor::DrawNodeRubberBand(int eraseOnly) {
  Model3DClass& m = c_.model;
  if (bandShown_ && !c_.overlayStart) DrawBand(bandAt_);
  bandShown_ = false;
  if (eraseOnly) return;
  const int node = m.currentNode;
  if (c_.toolMode != kToolAddObject && c_.toolMode != kToolAddNode && m.IsValidNode(node)) {
    const NodeData& n = m.nodes[node];
    // A locked node gets no band. The flag is still cleared, since the old band has been dealt
    // with above.
    if (IsLockedNode(n)) {
      c_.overlayStart = 0;
      return;
    }
    if (m.selectedNodeCount > 1 || c_.toolMode == kToolTransform || c_.transform.kind > 0) {
      PreviewTransform();
      return;
    }
    Vector3D p = c_.cursorPoint;
    // The constraint works on a copy of the cursor point, and the start point follows just when it
    // reports success. The cursor itself is not moved.
    if (m.ConstrainNodePosition(node, m.currentObject, &p)) c_.startPoint = p;
    c_.transform.kind = kTransformMove;
    const Vector3D a = c_.canvas.anchor;
    c_.transform.values[0] = c_.startPoint.x - a.x;
    c_.transform.values[1] = c_.startPoint.y - a.y;
    c_.transform.values[2] = c_.startPoint.z - a.z;
  } else {
    c_.startPoint = c_.cursorPoint;
  }
  DrawBand(c_.startPoint);
  bandAt_ = c_.startPoint;
  bandShown_ = true;
  c_.overlayStart = 0;
}

// The index last is included. It matches the extent the preview reached, so a preview cut short is
// erased over exactly the objects it had covered.
void NodeEditor::DrawPreview(const TransformData& t, int last) {
  Model3DClass& m = c_.model;
  ViewHooks* view = m.View();
  if (!view) return;
  for (int i = 0; i <= last && i < m.objects.Count(); ++i)
    if (m.objects[i].state == kSelected) view->DrawTransformPreview(i, t);
}

// Changes nothing but the colour of the current pen, so inside a preview the XOR mode still
// applies and a second call with the same points erases the line.
void NodeEditor::DrawDimension(const Vector3D& from, const Vector3D& to) {
  if (!c_.canvas.canvas) return;
  CanvasPen& pen = c_.canvas.canvas->pen;
  const TColor kept = pen.colour;
  pen.colour = dimensionColour;
  c_.canvas.DrawDimensionLine(from.x, from.y, from.z, to.x, to.y, to.z, 1.0f);
  if (c_.model.IsOption2Set(kOpt2ShowDistances)) c_.DrawDistanceLabel(from, to);
  pen.colour = kept;
}

// Erases the old line and objects, draws the selection under the new transform and remembers what
// was drawn for the next erase. Returns the number of objects drawn, which may be below the number
// selected.
int NodeEditor::PreviewTransform() {
  Model3DClass& m = c_.model;
  XorPen pen(c_.canvas);
  if (c_.overlayStart) previewShown_ = lineShown_ = false;
  if (lineShown_) DrawDimension(lineFrom_, lineTo_);
  lineShown_ = false;
  if (previewShown_) DrawPreview(shown_, shownExtent_);
  previewShown_ = false;
  TransformData t = BuildDragTransform(c_, c_.cursorPoint);
  // Shift as it is now shapes the smooth handles of this preview; the
  // record keeps it, so the erase above and the next one draw the same.
  const int32_t equalHandles = c_.host.ModifierKey() == kKeyShift ? kTransformEqualHandles : 0;
  t.flags = (t.flags & ~kTransformEqualHandles) | equalHandles;
  int drawn = 0, last = -1;
  ViewHooks* view = m.View();
  for (int i = 0; i < m.objects.Count(); ++i) {
    if (m.objects[i].state != kSelected) continue;
    // A refused transform is replaced by the one stored from the last preview, which is then drawn
    // directly. Objects later in the loop go on with that replacement.
    if (!m.TryTransformObject(i, t)) {
      // The preview stays at the last accepted transform.
      t = c_.transform;
      t.flags = (t.flags & ~kTransformEqualHandles) | equalHandles;
      if (view) view->DrawTransformPreview(i, t);
    }
    last = i;
    ++drawn;
    // The test comes after an object is drawn, so at least one selected object shows progress even
    // while the mouse keeps moving.
    if (inputPending && inputPending()) break;
  }
  shown_ = t;
  shownExtent_ = last;
  previewShown_ = drawn > 0;
  if (drawn > 0) {
    // The reference: the anchor for moves and extrusions, else the origin.
    const int kind = c_.transform.kind;
    const bool fromAnchor = kind == kTransformMove || kind == kTransformExtrude;
    lineFrom_ = fromAnchor ? c_.canvas.anchor : c_.transform.origin;
    // The far end is the start point carried through the transform, so it shows the accepted
    // result, not the raw cursor. A mirror carries the cursor point across its plane instead.
    lineTo_ = TransformPoint(t, kind == kTransformMirror ? c_.cursorPoint : c_.startPoint);
    DrawDimension(lineFrom_, lineTo_);
    lineShown_ = true;
  }
  c_.previewExtent = last;
  // Storing the values and plane actually shown makes them the fallback for the next refused
  // transform.
  for (int k = 0; k < 3; ++k) c_.transform.values[k] = t.values[k];
  c_.transform.plane = t.plane;
  c_.overlayStart = 0;
  // The status bar follows the drag: where the cursor is and how far it went.
  if (c_.toolMode == kToolTransform) c_.ShowModeStatus(kToolTransform, c_.GetCursorPositionText().c_str());
  return drawn;
}
