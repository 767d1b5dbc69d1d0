/*
 * Keeps a drawing the size of its panel, at least 1 by 1, and flushes it before each paint copies
 * it to the screen.
 */
#include "libraries/editors/graph_canvas_widget.h"

#include <QPainter>

GraphCanvasWidget::GraphCanvasWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(60, 40);
}

void GraphCanvasWidget::paintEvent(QPaintEvent*) {
  canvas_.Flush();
  QPainter p(this);
  if (canvas_.Image()) p.drawImage(0, 0, *canvas_.Image());
}

void GraphCanvasWidget::resizeEvent(QResizeEvent*) {
  canvas_.Resize(std::max(1, width()), std::max(1, height()));
  if (onResize) onResize();
}
