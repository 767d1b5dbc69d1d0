#pragma once
// The surfaces drawings sit on. TTEVPanel paints nothing itself and never
// erases its background, so a drawing on it does not flicker; the owner
// paints in onPaint. DrawingImage is the control a drawing is shown in: it
// keeps the drawing's picture (the canvas the drawing draws on at any time)
// and only copies it to the screen when asked to paint.
#include <QWidget>

#include <functional>

#include "common/drawing.h"

class TTEVPanel : public QWidget {
 public:
  explicit TTEVPanel(QWidget* parent = nullptr);

  // Called from the paint event, so the owner may paint on the panel there.
  std::function<void(TTEVPanel*)> onPaint;
  // Called after the panel's size changed.
  std::function<void(TTEVPanel*)> onResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

class DrawingImage : public QWidget, public ImageControl {
 public:
  explicit DrawingImage(QWidget* parent = nullptr);

  DrawCanvas& Canvas() { return canvas_; }

  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  int CursorShape() const override { return int(cursor().shape()); }
  void SetCursorShape(int shape) override { setCursor(Qt::CursorShape(shape)); }
  void Repaint() override { repaint(); }

  // Mouse events for the owner (button, modifiers and the position in the picture).
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> onMouseDown;
  std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)> onMouseMove;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> onMouseUp;
  std::function<void(DrawingImage*)> onResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DrawCanvas canvas_{1, 1};
};

// Shows the messages of saving, copying and printing drawings in warning
// boxes over the given window (the caption is the operation's text).
void ShowDrawingOutputMessagesIn(QWidget* parent);
