#include "canvas/widgets/canvas_edit_bridge.h"

#include "canvas/canvas3d.h"
#include "canvas/selection_editing.h"
#include "model/model3d.h"
#include "common/escape.h"
#include "common/key_state.h"

CanvasEditBridge::CanvasEditBridge(Model3DClass& model, ModelCanvasWidget& widget)
    : widget_(widget), cursor_(model, widget.Canvas(), *this) {
  widget.SetEditor(this);
  widget.Canvas().overlays = [this](int full) { cursor_.RedrawOverlays(full); };
  // A preview pass stops when more mouse movement waits.
  nodes_.inputPending = [this] { return widget_.InputPending(); };
}

CanvasEditBridge::~CanvasEditBridge() {
  widget_.SetEditor(nullptr);
  widget_.Canvas().overlays = nullptr;
}

int CanvasEditBridge::ModifierKey() {
  // Inside a mouse event its own modifiers; otherwise the keyboard now.
  return GetModifierKey(eventMods_ ? mods_ : CurrentModifiers());
}

void CanvasEditBridge::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers mods, int x, int y) {
  if (pressed) pressed();
  mods_ = mods;
  eventMods_ = true;
  cursor_.MouseDown(x, y);
  eventMods_ = false;
  widget_.update();
}

void CanvasEditBridge::DoubleClick() {
  // The second press of the double click is skipped (while drawing it
  // would put a second node on the first).
  cursor_.DoubleClicked();
  // Outside node mode the first press chose the object: its nodes are shown
  // for editing. With nothing chosen node mode stays off.
  Model3DClass& m = cursor_.model;
  if (m.nodeEditing || cursor_.GetToolMode() == kToolTransform || m.selectedCount <= 0) return;
  m.SetNodeDisplay(1);
  m.UpdateInterface(kEvEditSelection);
  Redraw();
}

void CanvasEditBridge::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x, int y) {
  mods_ = mods;
  eventMods_ = true;
  // A gesture that runs from press to press (a transform, a node, the
  // measure line) follows the mouse with no button held too.
  if ((buttons & Qt::LeftButton) || cursor_.GetDragState() != kDragNone) cursor_.MouseMove(x, y);
  else cursor_.MouseHover(x, y);
  eventMods_ = false;
}

void CanvasEditBridge::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers mods, int, int) {
  mods_ = mods;
  eventMods_ = true;
  cursor_.MouseUp();
  eventMods_ = false;
  widget_.update();
}

bool CanvasEditBridge::CheckForEscape() { return escape ? escape() : ::CheckForEscape() != 0; }

void CanvasEditBridge::SetMouseCursor(int shape) {
  Qt::CursorShape q = Qt::ArrowCursor;
  switch (shape) {
    case kCursorZoom: q = Qt::CrossCursor; break;
    case kCursorSelect: q = Qt::PointingHandCursor; break;
    case kCursorPlus: q = Qt::DragCopyCursor; break;
    case kCursorMinus: q = Qt::ForbiddenCursor; break;
    case kCursorMove: q = Qt::SizeAllCursor; break;
    case kCursorAdd: q = Qt::CrossCursor; break;
    default: break;
  }
  if (widget_.cursor().shape() != q) widget_.setCursor(q);
}

void CanvasEditBridge::Redraw() {
  widget_.Canvas().Redraw(1);
  widget_.update();
}

void CanvasEditBridge::Repaint() { widget_.update(); }

void CanvasEditBridge::TransformSelection(const TransformData& t, int copies) {
  ::TransformSelection(cursor_, t, copies);
}

void CanvasEditBridge::PreviewTransform() {
  nodes_.PreviewTransform();
  widget_.update();
}

void CanvasEditBridge::MoveSelectedNodes(const TransformData& t) { ::MoveSelectedNodes(cursor_, t); }

void CanvasEditBridge::StartNodeEdit(int object, int node, int anchorObject) {
  nodes_.StartNodeEdit(object, node, anchorObject);
}

int CanvasEditBridge::AddNodeAtCursor() { return nodes_.AddNodeAtCursor() >= 0 ? 1 : 0; }

void CanvasEditBridge::DrawNodeRubberBand(int erase) {
  nodes_.DrawNodeRubberBand(erase);
  widget_.update();
}
