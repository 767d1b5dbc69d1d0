/*
 * Keeps the three input boxes and the editing cursor in step while a tool takes typed values.
 * Cursor events arrive through OnEvent, which lets the boxes follow the mouse or hold typed axes;
 * edits arrive through Typed, which moves the cursor point and the preview; Enter arrives through
 * Apply, which carries the action out. The panel's flags link them: typedValue marks an edit to be
 * taken over, and followMouse says whether the mouse may drive the boxes. After typing, following
 * stays off until the mouse has moved far enough from where it was.
 */
#include "app/window/cursor_input_control.h"
#include "common/angles.h"

#include <QLineEdit>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "app/window/cursor_input_panel.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/node_editing.h"
#include "canvas/selection_editing.h"
#include "common/geometry.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace olx::app {

namespace {
// The transform kind that Apply leaves alone when no drag is under way.
constexpr int kOriginMove = -1;
constexpr int kDragBasePoint = 200;  // a transform's base point is pending

// The kinds a drag previews from the boxes.
bool DragShowsKind(int kind) {
  return kind == kTransformMove || kind == kTransformRotate || kind == kTransformScale ||
         kind == kTransformMirror || kind == kTransformExtrude;
}
}  // namespace

// The panel's callbacks hold this object's address, so they must not be called after it is gone.
CursorInputControl::CursorInputControl(EditCursorClass& cursor, CursorInputPanel& panel,
                                       std::function<LengthUnits()> units)
    : c_(cursor), panel_(panel), units_(std::move(units)) {
  panel_.typed = [this](int axis) { Typed(axis); };
  panel_.apply = [this] { Apply(); };
  panel_.pageStep = [this](int axis, int direction) { PageStep(axis, direction); };
}

// One step is 1 degree for a rotation, 0.1 for a scale factor, 1 degree for the second and third
// box in polar display, and otherwise a length step in the current units. The tool is tested
// first, so a rotation's boxes stay angles whatever the coordinate display.
void CursorInputControl::PageStep(int axis, int direction) {
  if (axis < 0 || axis > 2) return;
  QLineEdit* edit = panel_.edits[axis];
  const float d = float(direction);
  const bool transform = c_.toolMode == kToolTransform;
  if (transform && c_.transform.kind == kTransformRotate) {
    SpinEditValue(edit, d, "%0.1f\xB0", -FLT_MAX, FLT_MAX);
  } else if (transform && c_.transform.kind == kTransformScale) {
    SpinEditValue(edit, 0.1f * d, "%0.3f", -FLT_MAX, FLT_MAX, SpinKeys{});
  } else if (c_.coordinateDisplay && axis > 0) {
    SpinEditValue(edit, d, "%0.1f\xB0", -FLT_MAX, FLT_MAX);
  } else {
    SpinLengthEdit(units_(), edit, d, -FLT_MAX);
  }
  // A programmatic change is no edit signal: the preview follows here.
  panel_.flags.typedValue = 1;
  Typed(axis);
}

void CursorInputControl::UpdateCaptions() {
  std::string captions[3];
  CursorInputCaptions(c_, captions);
  panel_.SetCaptions(captions);
}

// Compares the larger of the two mouse distances with twice the snap radius. With a radius of 5, a
// move of 10 still keeps the typed values and 11 lets the mouse take over.
void CursorInputControl::FollowAgainWhenMovedOn() {
  if (panel_.flags.followMouse) return;
  const float radius = c_.model.GetSnapRadius();
  const int dx = std::abs(c_.canvas.lastMouseX - typedAtX_), dy = std::abs(c_.canvas.lastMouseY - typedAtY_);
  if (float(std::max(dx, dy)) > 2.0f * radius) panel_.flags.followMouse = 1;
}

int CursorInputControl::OnEvent(int event) {
  // Only the tools that take typed values: transforms, adding objects and
  // nodes, the origin marker's drag and a node carried in node mode (whose
  // typed offsets the press applies).
  const int tool = c_.toolMode;
  const bool served = tool == kToolTransform || tool == kToolAddObject || tool == kToolAddNode ||
                      tool == kToolRectangle || c_.dragState == kDragOrigin || c_.dragState == kDragNode;
  if (!served) return 1;
  CursorInputFlags& flags = panel_.flags;
  if (event == kEvArmed || event == kEvRectangleStarted) {
    ResetCursorInput(c_, panel_, event);
    // A tool starts in the first box, but only while the boxes follow the mouse, so a value being
    // typed does not lose the focus.
    if (event == kEvArmed && flags.followMouse) panel_.FocusBox(0);
    UpdateCaptions();
    return 1;
  }
  if (event != kEvCursorMoved && event != kEvCursorTracked) return 1;
  FollowAgainWhenMovedOn();
  // With no box to focus, a tracked event is passed over before the boxes are read, and typedAxes
  // keeps its last value.
  if (event == kEvCursorTracked && CursorInputFocus(c_, panel_, event) < 0) return 1;
  const int mask = ReadCursorInput(c_, panel_, flags, units_(), 1);
  c_.typedAxes = mask & (kInputX | kInputY | kInputZ);
  if (flags.followMouse) panel_.FocusBox(CursorInputFocus(c_, panel_, event));
  // Only a tracked event hands the mask back; a plain move reports 1 whatever was read.
  return event == kEvCursorMoved ? 1 : mask;
}

// Reads the boxes as an offset from the canvas anchor, with a length that cannot be used counting
// as 0. In polar display the first box is a distance laid along X and then turned about the anchor
// by the other two: 5000 mm with both angles 0 ends 5000 mm along X from the anchor.
Vector3D CursorInputControl::PointFromBoxes() const {
  const Vector3D& a = c_.canvas.anchor;
  const LengthUnits units = units_();
  auto length = [&](int k) {
    const float mm = ParseLengthText(units, panel_.Text(k));
    return std::isfinite(mm) && IsUsableLength(mm) ? mm : 0.0f;
  };
  if (c_.coordinateDisplay) {
    RotationClass turn(ReadBoxNumber(panel_.Text(1)) * kRadiansPerDegreeF,
                       ReadBoxNumber(panel_.Text(2)) * kRadiansPerDegreeF);
    return turn.RotatePoint(a + Vector3D(length(0), 0.0f, 0.0f), a);
  }
  return a + Vector3D(length(0), length(1), length(2));
}

// The axis is not used, because every case reads the boxes as a set. Without typedValue the change
// did not come from typing and is ignored. The mouse position is noted here for
// FollowAgainWhenMovedOn to measure from.
void CursorInputControl::Typed(int) {
  CursorInputFlags& flags = panel_.flags;
  if (!flags.typedValue) return;
  typedAtX_ = c_.canvas.lastMouseX;
  typedAtY_ = c_.canvas.lastMouseY;
  const LengthUnits units = units_();
  bool moveCursor = true;
  switch (c_.dragState) {
    case kDragBasePoint:
      ReadCursorInput(c_, panel_, flags, units, 0);
      break;
    case kDragTransform:
      c_.typedAxes = ReadCursorInput(c_, panel_, flags, units, 0) & (kInputX | kInputY | kInputZ);
      c_.host.PreviewTransform();
      break;
    case kDragNode:
      ReadCursorInput(c_, panel_, flags, units, 0);
      c_.host.DrawNodeRubberBand(0);
      break;
    case kDragOrigin:
      ReadCursorInput(c_, panel_, flags, units, 0);
      c_.MoveOriginMarker(c_.cursorPoint);
      break;
    case kDragRectangle:
      ReadCursorInput(c_, panel_, flags, units, 0);
      MoveRectangleHandle(c_, c_.cursorPoint, c_.host.ModifierKey() == 17);
      // The handle has been moved already, so the cursor is not shown at cursorPoint as well.
      moveCursor = false;
      break;
    case kDragArmed:
      moveCursor = false;
      if (c_.toolMode == kToolTransform) {
        const int kind = c_.transform.kind;
        // A revolve has no drag to preview: its boxes wait for Enter, which
        // applies them at once.
        if (!DragShowsKind(kind)) break;
        // From here on the drag counts as running, so the next typed character takes the
        // kDragTransform case above.
        c_.dragState = kDragTransform;
        if (kind == kTransformRotate) {
          for (int k = 0; k < 3; ++k) c_.pendingValues[k] = ReadBoxNumber(panel_.Text(k)) * kRadiansPerDegreeF;
        } else if (kind == kTransformScale) {
          c_.typedAxes = kInputX | kInputY | kInputZ;  // every factor comes from its box
          const Vector3D& o = c_.transform.origin;
          // The two points stand 1000 and factor times 1000 from the origin on each axis, so their
          // ratio is the factor: 1.5 in a box puts the cursor at 1500 against a start at 1000.
          c_.startPoint = o + Vector3D(1000.0f, 1000.0f, 1000.0f);
          c_.cursorPoint = o + Vector3D(ReadBoxNumber(panel_.Text(0)), ReadBoxNumber(panel_.Text(1)),
                                        ReadBoxNumber(panel_.Text(2))) * 1000.0f;
        } else {
          c_.cursorPoint = PointFromBoxes();
        }
        c_.host.PreviewTransform();
      } else if (c_.toolMode == kToolAddObject) {
        c_.startPoint = PointFromBoxes();
        c_.canvas.ShowCursorAt(c_.startPoint.x, c_.startPoint.y, c_.startPoint.z, 0);
      }
      break;
    default:
      // Leaves both flags as they were, since nothing was taken over.
      return;
  }
  if (moveCursor) c_.canvas.ShowCursorAt(c_.cursorPoint.x, c_.cursorPoint.y, c_.cursorPoint.z, 0);
  c_.host.Repaint();
  flags.followMouse = 0;
  flags.typedValue = 0;
}

// Carries on with the current object after a node was placed, so a chain of nodes can be entered
// from the keyboard. The boxes go back to zero because the next values are new offsets. An invalid
// or empty object ends it without any change.
void CursorInputControl::ContinueObject() {
  Model3DClass& m = c_.model;
  const ObjectData* o = m.IsValidObject(m.currentObject) ? &m.objects[m.currentObject] : nullptr;
  if (!o || o->NodeCount() <= 0) return;
  c_.host.StartNodeEdit(m.currentObject, o->lastNode - 1, -1);
  c_.host.DrawNodeRubberBand(0);
  c_.dragState = kDragNode;
  for (int k = 0; k < 3; ++k) panel_.SetText(k, "0.0");
  panel_.FocusBox(0);
}

// With no drag under way it builds the transform or the first node from the boxes alone; otherwise
// it completes the running action as it stands.
void CursorInputControl::Apply() {
  CursorInputFlags& flags = panel_.flags;
  flags.followMouse = 0;
  // Read before anything is completed, because the action may move the focus and the same box is
  // to have it again afterwards.
  const int noted = panel_.FocusedBox();
  Model3DClass& m = c_.model;
  if (c_.dragState <= 0) {
    if (c_.toolMode == kToolTransform && c_.transform.kind != kOriginMove) {
      // The typed transform applied at once, one undo step.
      TransformData t = c_.transform;
      const int kind = t.kind;
      if (kind == kTransformRotate) {
        for (int k = 0; k < 3; ++k) t.values[k] = ReadBoxNumber(panel_.Text(k)) * kRadiansPerDegreeF;
      } else if (kind == kTransformRevolve) {
        // The axis (1 X, 2 Y, 3 Z), the angle in degrees, the segments.
        t.values[0] = ReadBoxNumber(panel_.Text(0));
        t.values[1] = ReadBoxNumber(panel_.Text(1)) * kRadiansPerDegreeF;
        t.values[2] = ReadBoxNumber(panel_.Text(2));
      } else if (kind == kTransformScale) {
        for (int k = 0; k < 3; ++k) t.values[k] = ReadBoxNumber(panel_.Text(k));
      } else {
        // Taking the anchor off again leaves the bare offset, so polar entries reach the transform
        // as plain X, Y and Z distances.
        const Vector3D d = PointFromBoxes() - c_.canvas.anchor;
        t.values[0] = d.x;
        t.values[1] = d.y;
        t.values[2] = d.z;
      }
      const bool copy = t.flags & kTransformCopy;
      if (m.selectedCount > 0) {
        // Stored before the transform so that it holds the earlier state. A copy is recorded as
        // added objects; otherwise the code is 5010 plus a positive kind, so kind 3 gives 5013,
        // and kinds of 0 or less give 5010.
        m.StoreUndo(copy ? kUndoAddObjects : 5010 + (kind > 0 ? kind : 0), kind);
        // The step above covers the whole transform: a routine that records
        // its own (a revolve) would make one Undo restore only half of it.
        UndoSink* undo = m.Undo();
        m.SetUndoSink(nullptr);
        TransformSelection(c_, t, copy ? 1 : 0, undo);
        // The sink must be back before later edits, or they would leave no undo step.
        m.SetUndoSink(undo);
      }
      c_.ShowModeStatus(c_.toolMode, nullptr);
      m.UpdateInterface(kEvArmed);
      c_.host.Redraw();
    } else if (c_.toolMode == kToolAddObject) {
      // The first node at the typed model coordinates.
      const LengthUnits units = units_();
      Vector3D p;
      for (int k = 0; k < 3; ++k) {
        // Unlike PointFromBoxes this adds no anchor: the values are the coordinates themselves,
        // and an unusable one counts as 0.
        const float mm = ParseLengthText(units, panel_.Text(k));
        const float v = std::isfinite(mm) && IsUsableLength(mm) ? mm : 0.0f;
        (k == 0 ? p.x : k == 1 ? p.y : p.z) = v;
      }
      c_.startPoint = c_.cursorPoint = p;
      // Puts the cursor into the state of a node being placed, so that CompleteAction finishes it
      // through the same path as a running drag.
      c_.dragState = kDragNode;
      c_.CompleteAction(0);
      ContinueObject();
    }
  } else {
    c_.CompleteAction(0);
    if (c_.toolMode == kToolAddObject) ContinueObject();
    else panel_.FocusBox(noted);
  }
  panel_.ReleaseGreyLocks();
  flags.followMouse = 0;
  // Set last, after the calls above may have changed the flags, so that the next change in a box
  // gets past the test in Typed.
  flags.typedValue = 1;
}

}  // namespace olx::app
