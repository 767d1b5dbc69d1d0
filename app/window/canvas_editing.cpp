/*
 * Answers the window's questions about the editing state and passes its requests on to the editing
 * cursor. It holds nothing but a reference, so the cursor must outlive it, and each answer is read
 * afresh.
 */
#include "app/window/canvas_editing.h"

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"

namespace olx::app {

int CanvasEditingKeys::ToolMode() const { return cursor_.GetToolMode(); }
int CanvasEditingKeys::DragState() const { return cursor_.GetDragState(); }
bool CanvasEditingKeys::Zooming() const { return cursor_.zooming != 0; }
void CanvasEditingKeys::CancelZoom() { cursor_.CompleteAction(1); }
bool CanvasEditingKeys::NodeEditing() const { return cursor_.model.nodeEditing != 0; }
int CanvasEditingKeys::SelectedNodes() const { return cursor_.model.selectedNodeCount; }
int CanvasEditingKeys::SelectedObjects() const { return cursor_.model.selectedCount; }
void CanvasEditingKeys::DeselectNodes() { cursor_.SelectNodes(-1); }
// The node display goes off before the event is sent, so whatever the event refreshes reads the
// model after the change.
void CanvasEditingKeys::LeaveNodeMode() {
  cursor_.model.SetNodeDisplay(0);
  cursor_.model.UpdateInterface(kEvEditSelection);
}
void CanvasEditingKeys::DeselectObjects() { cursor_.UpdateSelection(-1, 0); }
void CanvasEditingKeys::EndTool() { cursor_.StartTool(kToolSelect, 0, 0); }
void CanvasEditingKeys::CancelAction() { cursor_.CompleteAction(1); }
// Repeats the hover at the mouse position the canvas last stored; the result is false whatever was
// under it.
bool CanvasEditingKeys::Hover() {
  cursor_.MouseHover(cursor_.canvas.lastMouseX, cursor_.canvas.lastMouseY);
  return false;
}

}  // namespace olx::app
