#pragma once
// The widget that shows the model canvas. It blits the canvas's image,
// forwards the left button and unused keys to the editing cursor, moves the
// view with the right and middle buttons, the wheel and the navigation keys,
// and keeps large models responsive: while the view moves it asks for quick
// redraws, and one full redraw follows 100 ms after the last wheel step.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/drawing.h"

class Canvas3DClass;

// The editing cursor as the canvas widget drives it.
class CanvasEditor {
 public:
  virtual ~CanvasEditor() = default;
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) = 0;
  virtual void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, int x, int y) = 0;
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) = 0;
  // A double click with the left button.
  virtual void DoubleClick() {}
  // A key the view navigation did not take; true when used.
  virtual bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) {
    (void)qtKey;
    (void)mods;
    return false;
  }
};

class ModelCanvasWidget : public QWidget, public ImageControl {
  Q_OBJECT
 public:
  static constexpr int kFinalRedrawDelayMs = 100;
  // A quick redraw that has run this long while the view is moving has
  // input waiting behind it (the mouse reports far more often than that).
  static constexpr int kInputWaitingAfterMs = 25;

  explicit ModelCanvasWidget(Canvas3DClass& canvas, QWidget* parent = nullptr);
  ~ModelCanvasWidget() override;

  void SetEditor(CanvasEditor* editor) { editor_ = editor; }
  // Called once per mouse or wheel gesture that moves the view, while the
  // canvas still holds the view from before it (the view history stores it).
  std::function<void()> beforeViewMoves;
  // Called first when a drag starts moving the view, with the view from
  // before it; true when it changed the view (the drag goes on from there).
  std::function<bool(Qt::MouseButton button, Qt::KeyboardModifiers mods)> viewDragStarts;
  Canvas3DClass& Canvas() { return canvas_; }

  // Whether mouse input waits while a quick redraw runs (the sketch's
  // input-pending predicate).
  bool InputPending() const;
  // The timer of the final redraw after the last wheel step.
  const QTimer& FinalRedrawTimer() const { return redrawTimer_; }
  int QuickRedraws() const { return quickRedraws_; }
  int FullRedraws() const { return fullRedraws_; }

  // ImageControl.
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  int CursorShape() const override { return int(cursor().shape()); }
  void SetCursorShape(int shape) override { setCursor(Qt::CursorShape(shape)); }
  void Repaint() override { repaint(); }

 signals:
  // The right button was released without moving the view.
  void contextMenuRequested(int x, int y);
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void QuickRedraw();
  // `statusTexts` false: the sketch leaves the status bar alone (a redraw
  // for a new size must not wipe the running tool's caption).
  void FullRedraw(bool statusTexts = true);

  Canvas3DClass& canvas_;
  CanvasEditor* editor_ = nullptr;
  QTimer redrawTimer_;
  QElapsedTimer redrawClock_;
  bool moving_ = false;  // a drag or wheel gesture is under way
  bool gestureStored_ = false;  // beforeViewMoves ran for this gesture
  Qt::MouseButton navButton_ = Qt::NoButton;
  int quickRedraws_ = 0;
  int fullRedraws_ = 0;
};
