#pragma once
// The editing cursor on the canvas widget: mouse events become its presses,
// drags (a move with the left button held), hovers and releases; the first
// modifier of the event is the one it asks for; its mouse cursor shapes are
// set on the widget; its status texts, select button and redraws go to the
// program through the hooks.
#include <functional>

#include "canvas/edit_cursor.h"
#include "canvas/node_editing.h"
#include "canvas/widgets/model_canvas_widget.h"

class CanvasEditBridge : public EditHost, public CanvasEditor {
 public:
  CanvasEditBridge(Model3DClass& model, ModelCanvasWidget& widget);
  ~CanvasEditBridge() override;
  CanvasEditBridge(const CanvasEditBridge&) = delete;
  CanvasEditBridge& operator=(const CanvasEditBridge&) = delete;

  EditCursorClass& Cursor() { return cursor_; }

  // CanvasEditor.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) override;
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x, int y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) override;
  void DoubleClick() override;

  // EditHost.
  int ModifierKey() override;
  void ShowStatus(const char* caption, const char* detail) override {
    if (showStatus) showStatus(caption, detail);
  }
  void ShowStatusDetail(const char* detail) override {
    if (showDetail) showDetail(detail);
  }
  void PressSelectButton() override {
    if (selectButton) selectButton();
  }
  void SetMouseCursor(int shape) override;
  // The program's Esc test unless the owner gives its own.
  bool CheckForEscape() override;
  void Redraw() override;
  void Repaint() override;
  void StoreView() override {
    if (storeView) storeView();
  }
  void OriginMoveEnded() override {
    if (originMoveEnded) originMoveEnded();
  }
  // The transform and node tools.
  void TransformSelection(const TransformData& t, int copies) override;
  void PreviewTransform() override;
  void MoveSelectedNodes(const TransformData& t) override;
  void StartNodeEdit(int object, int node, int anchorObject) override;
  int AddNodeAtCursor() override;
  void DrawNodeRubberBand(int erase) override;
  int PickRectangleHandle(int x, int y, int start) override { return nodes_.PickRectangleHandle(x, y, start); }
  NodeEditor& Nodes() { return nodes_; }
  // The sun of the shadow display.
  int DragSunToPoint(int x, int y, int mode) override { return dragSun ? dragSun(x, y, mode) : 0; }

  std::function<void(const char*, const char*)> showStatus;
  std::function<void(const char*)> showDetail;
  std::function<void()> selectButton;
  std::function<bool()> escape;
  std::function<void()> storeView;
  std::function<int(int x, int y, int mode)> dragSun;
  // The move-origin tool ended with the origin set down: the panels go back
  // to where they were before it started.
  std::function<void()> originMoveEnded;
  // Called on every press on the canvas (the window gives the focus back
  // to its command entry box).
  std::function<void()> pressed;

 private:
  ModelCanvasWidget& widget_;
  EditCursorClass cursor_;
  NodeEditor nodes_{cursor_};
  Qt::KeyboardModifiers mods_ = Qt::NoModifier;
  bool eventMods_ = false;
};
