#pragma once
// The editing cursor as the window's Esc cascade and key handling see it.
#include "app/window/key_routing.h"

class EditCursorClass;

namespace olx::app {

class CanvasEditingKeys : public EditingCursor {
 public:
  explicit CanvasEditingKeys(EditCursorClass& cursor) : cursor_(cursor) {}

  int ToolMode() const override;
  int DragState() const override;
  bool Zooming() const override;
  void CancelZoom() override;
  bool NodeEditing() const override;
  int SelectedNodes() const override;
  int SelectedObjects() const override;
  void DeselectNodes() override;
  void LeaveNodeMode() override;
  void DeselectObjects() override;
  void EndTool() override;
  void CancelAction() override;
  bool Hover() override;

 private:
  EditCursorClass& cursor_;
};

}  // namespace olx::app
