#include "app/window/child_button_glyph.h"

#include <QPainter>
#include <QPixmap>

namespace olx::app {

QImage ChildButtonPicture(int index) {
  if (index < 0 || index > 3) return {};
  QImage picture(24, 24, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  const QColor frame(40, 40, 40);
  switch (index) {
    case 0:  // window: glazed frame with a mullion and a transom
      p.fillRect(QRect(3, 3, 15, 17), QColor(170, 210, 240));
      p.setPen(frame);
      p.drawRect(3, 3, 15, 17);
      p.drawLine(10, 3, 10, 20);
      p.drawLine(3, 11, 18, 11);
      break;
    case 1: {  // void: an outline with nothing in it
      QPen dashed(frame);
      dashed.setStyle(Qt::DashLine);
      p.setPen(dashed);
      p.drawRect(3, 3, 15, 17);
      break;
    }
    case 2:  // panel: a solid sheet
      p.fillRect(QRect(3, 3, 15, 17), QColor(150, 150, 150));
      p.setPen(frame);
      p.drawRect(3, 3, 15, 17);
      break;
    default:  // door: a tall leaf with its handle
      p.fillRect(QRect(5, 1, 11, 21), QColor(190, 140, 90));
      p.setPen(frame);
      p.drawRect(5, 1, 11, 21);
      p.fillRect(QRect(13, 11, 2, 2), frame);
      break;
  }
  // The triangle: the button opens the menu of the other kinds too.
  DrawMenuTriangle(p, 15);
  return picture;
}

QIcon ChildButtonGlyph(int index) { return GlyphIcon(ChildButtonPicture(index)); }

void DrawMenuTriangle(QPainter& p, int top) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::black);
  p.drawLine(21, top, 23, top + 2);
  p.drawLine(23, top + 2, 21, top + 4);
  p.drawLine(21, top + 4, 21, top);
  p.drawLine(21, top + 2, 23, top + 2);
}

QIcon GlyphIcon(const QImage& picture) {
  return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

}  // namespace olx::app
