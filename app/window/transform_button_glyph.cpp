#include "app/window/transform_button_glyph.h"

#include "app/window/child_button_glyph.h"

#include <QPainter>
#include <QPolygon>

namespace olx::app {

namespace {

// A filled arrow head at `tip`, pointing along (dx, dy) (one of the axes).
void ArrowHead(QPainter& p, QPoint tip, int dx, int dy) {
  const QPoint back(tip.x() - 3 * dx, tip.y() - 3 * dy);
  const QPoint side(dy * 2, dx * 2);
  p.drawPolygon(QPolygon({tip, back + side, back - side}));
}

}  // namespace

QImage TransformButtonPicture(int kind) {
  switch (kind) {
    case -1: case 0: case 1: case 3: case 4: case 5: case 7: break;
    default: return {};
  }
  QImage picture(24, 24, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  const QColor ink(40, 40, 40);
  const QColor accent(30, 90, 200);
  p.setPen(ink);
  p.setBrush(ink);
  switch (kind) {
    case -1:  // origin: a cross hair on a ring
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPoint(10, 10), 5, 5);
      p.drawLine(10, 1, 10, 19);
      p.drawLine(1, 10, 19, 10);
      break;
    case 0:  // move: arrows to the four sides
      p.drawLine(10, 3, 10, 17);
      p.drawLine(3, 10, 17, 10);
      ArrowHead(p, QPoint(10, 1), 0, -1);
      ArrowHead(p, QPoint(10, 19), 0, 1);
      ArrowHead(p, QPoint(1, 10), -1, 0);
      ArrowHead(p, QPoint(19, 10), 1, 0);
      break;
    case 1: {  // rotate: three quarters of a circle ending in an arrow
      p.setBrush(Qt::NoBrush);
      QPen pen(accent, 2);
      p.setPen(pen);
      p.drawArc(QRect(3, 3, 14, 14), 90 * 16, 270 * 16);
      p.setPen(accent);
      p.setBrush(accent);
      ArrowHead(p, QPoint(14, 3), 1, 0);
      break;
    }
    case 3:  // scale: a small square grown into a large one
      p.setBrush(Qt::NoBrush);
      p.drawRect(1, 7, 10, 10);
      p.setPen(QPen(ink, 1, Qt::DashLine));
      p.drawRect(1, 1, 17, 17);
      p.setPen(accent);
      p.setBrush(accent);
      p.drawLine(11, 7, 16, 2);
      ArrowHead(p, QPoint(17, 1), 1, 0);
      break;
    case 4:  // mirror: a shape and its image across a dashed line
      p.setBrush(QColor(150, 150, 150));
      p.drawPolygon(QPolygon({QPoint(1, 17), QPoint(8, 17), QPoint(8, 4)}));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygon({QPoint(19, 17), QPoint(12, 17), QPoint(12, 4)}));
      p.setPen(QPen(accent, 1, Qt::DashLine));
      p.drawLine(10, 1, 10, 19);
      break;
    case 5:  // extrude: a face pushed up into a box
      p.setBrush(QColor(150, 150, 150));
      p.drawPolygon(QPolygon({QPoint(1, 17), QPoint(12, 17), QPoint(17, 13), QPoint(6, 13)}));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 1, Qt::DashLine));
      p.drawPolygon(QPolygon({QPoint(1, 8), QPoint(12, 8), QPoint(17, 4), QPoint(6, 4)}));
      p.drawLine(1, 8, 1, 17);
      p.drawLine(12, 8, 12, 17);
      p.drawLine(17, 4, 17, 13);
      p.setPen(accent);
      p.setBrush(accent);
      p.drawLine(8, 14, 8, 4);
      ArrowHead(p, QPoint(8, 1), 0, -1);
      break;
    default:  // revolve: a profile swept round an axis
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 1, Qt::DashDotLine));
      p.drawLine(10, 1, 10, 19);
      p.setPen(ink);
      p.drawEllipse(QRect(2, 2, 16, 5));
      p.drawEllipse(QRect(2, 13, 16, 5));
      p.drawLine(2, 4, 2, 15);
      p.drawLine(18, 4, 18, 15);
      break;
  }
  // The triangle: the button opens the menu of the other transforms too.
  DrawMenuTriangle(p, 19);
  return picture;
}

QIcon TransformButtonGlyph(int kind) { return GlyphIcon(TransformButtonPicture(kind)); }

}  // namespace olx::app
