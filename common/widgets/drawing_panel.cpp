#include "common/widgets/drawing_panel.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "common/drawing_output.h"

TTEVPanel::TTEVPanel(QWidget* parent) : QWidget(parent) {
  // Nothing is erased before a paint: the panel paints itself whole.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TTEVPanel::paintEvent(QPaintEvent* event) {
  if (onPaint) {
    onPaint(this);
    return;
  }
  // With no owner painting, the frame about the drawing it holds would keep
  // whatever was on the screen there before (a row of an earlier, taller
  // graph when the panel shrinks).
  QPainter p(this);
  p.fillRect(event->rect(), palette().window());
}

void TTEVPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Painted whole once its drawing has its new size: a shrinking drawing
  // uncovers a row of the panel that is not otherwise marked for repainting
  // on a real screen, where it would keep a row of the earlier picture.
  update();
  if (onResize) onResize(this);
}

DrawingImage::DrawingImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
}

void DrawingImage::paintEvent(QPaintEvent* event) {
  canvas_.Flush();
  QPainter p(this);
  p.drawImage(event->rect().topLeft(), *canvas_.Image(), event->rect());
}

void DrawingImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  canvas_.Resize(width(), height());
  // Until its owner draws, the new picture shows the window's colour (an
  // unpainted image would show as a black strip).
  if (QImage* image = canvas_.Image(); image && !onResize) image->fill(palette().color(QPalette::Window));
  if (onResize) onResize(this);
}

void DrawingImage::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (onMouseDown) onMouseDown(e->button(), e->modifiers(), p.x(), p.y());
}

void DrawingImage::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (onMouseMove) onMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
}

void DrawingImage::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (onMouseUp) onMouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

void ShowDrawingOutputMessagesIn(QWidget* parent) {
  QPointer<QWidget> window(parent);
  SetOutputMessageHandler([window](const QString& caption, const QString& message) {
    QMessageBox::warning(window, caption, message);
  });
}
