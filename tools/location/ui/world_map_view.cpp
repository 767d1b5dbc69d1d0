/*
 * Keeps a finished drawing of map, crosses and mark in image_ and paints the widget from it. A new
 * picture or new rows empty that drawing, and Image() builds it again whenever its size differs
 * from the widget's, so a resize needs no handler of its own. Mouse events turn pixels into
 * degrees, look for the nearest row within pickRadius_ and report it by signals.
 */
#include "tools/location/ui/world_map_view.h"

#include <QMouseEvent>
#include <QPainter>

WorldMapView::WorldMapView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumSize(200, 100);
}

void WorldMapView::SetMapPicture(const QImage& map) {
  map_ = map;
  image_ = QImage();
  update();
}

// The vector is kept by pointer, so it must outlive its use here, and a change to its contents
// needs another call to drop the old drawing. The highlight is cleared because its index belonged
// to the former list.
void WorldMapView::SetRows(const std::vector<PlaceRow>* rows) {
  rows_ = rows;
  highlight_ = -1;
  image_ = QImage();
  update();
}

void WorldMapView::SetHighlight(int row) {
  if (row == highlight_) return;
  if (!image_.isNull()) {
    DrawMark(image_, highlight_);  // off again
    DrawMark(image_, row);
  }
  highlight_ = row;
  update();
}

QPointF WorldMapView::PointAt(const QPointF& pixel) const {
  return QPointF(-180.0 + pixel.x() / width() * 360.0, 90.0 - pixel.y() / height() * 180.0);
}

// On a widget of 720 by 360 pixels, latitude 45 and longitude 90 fall on (540, 90).
QPointF WorldMapView::PixelOf(double latitude, double longitude) const {
  return QPointF((longitude + 180.0) / 360.0 * width(), (latitude - 90.0) / -180.0 * height());
}

const QImage& WorldMapView::Image() {
  if (image_.size() != size()) Redraw();
  return image_;
}

void WorldMapView::Redraw() {
  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(QColor(22, 46, 84));
  QPainter painter(&image_);
  if (!map_.isNull()) painter.drawImage(image_.rect(), map_);
  if (rows_) {
    painter.setPen(QPen(Qt::red, 1));
    for (const PlaceRow& row : *rows_) {
      const QPointF p = PixelOf(row.latitude, row.longitude);
      painter.drawLine(QPoint(int(p.x() - 2), int(p.y())), QPoint(int(p.x() + 3), int(p.y())));
      painter.drawLine(QPoint(int(p.x()), int(p.y() - 2)), QPoint(int(p.x()), int(p.y() + 3)));
    }
  }
  // The painter must let go of image_ first, because DrawMark opens its own on the same image.
  painter.end();
  DrawMark(image_, highlight_);
}

void WorldMapView::DrawMark(QImage& image, int row) const {
  if (!rows_ || row < 0 || row >= int(rows_->size())) return;
  const QPointF p = PixelOf((*rows_)[row].latitude, (*rows_)[row].longitude);
  const int x = int(p.x()), y = int(p.y());
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(QColor(255, 255, 0), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(x - 15, y, x + 15, y);
  painter.drawLine(x, y - 15, x, y + 15);
  painter.drawEllipse(QRect(QPoint(x - 4, y - 4), QPoint(x + 5, y + 5)));
}

void WorldMapView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Image());
  if (!painted_) {
    // Set before the signal, so that a repaint started by a slot does not send it again.
    painted_ = true;
    Q_EMIT firstPainted();
  }
}

namespace {
int NearestRow(const std::vector<PlaceRow>* rows, const QPointF& point, double radius) {
  return rows ? FindNearestRow(*rows, point.y(), point.x(), radius) : -1;
}
}  // namespace

void WorldMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) held_ = true;
}

void WorldMapView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF point = PointAt(event->position());
  Q_EMIT hovered(NearestRow(rows_, point, pickRadius_), point.y(), point.x(), held_);
}

void WorldMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF point = PointAt(event->position());
  held_ = false;
  Q_EMIT clicked(NearestRow(rows_, point, pickRadius_), point.y(), point.x());
}

// QWidget's own handler would call mousePressEvent; here the second press leaves held_ false, and
// the release after it still sends clicked.
void WorldMapView::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT doubleClicked(); }
