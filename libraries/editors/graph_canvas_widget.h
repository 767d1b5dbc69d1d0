#pragma once
// A panel that shows a drawing: it owns the drawing's canvas (an image the
// size of the panel), blits it when painted and hands mouse events on.
#include <QWidget>
#include <functional>

#include "common/drawing.h"

class GraphCanvasWidget : public QWidget, public ImageControl {
 public:
  explicit GraphCanvasWidget(QWidget* parent = nullptr);
  DrawCanvas& Canvas() { return canvas_; }
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  int CursorShape() const override { return cursor_; }
  void SetCursorShape(int cursor) override { cursor_ = cursor; }
  void Repaint() override { update(); }

  std::function<void()> onResize;
  std::function<void(QMouseEvent*)> onPress, onMove, onRelease;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override { if (onPress) onPress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { if (onMove) onMove(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { if (onRelease) onRelease(e); }

 private:
  DrawCanvas canvas_{200, 150};
  int cursor_ = 0;
};
