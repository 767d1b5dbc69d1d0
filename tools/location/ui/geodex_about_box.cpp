#include "tools/location/ui/geodex_about_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The program's picture: the world map seen as a globe.
QImage MakeGlobePicture(const QImage& map) {
  constexpr int side = ScrollingAboutBox::kSide;
  QImage out(side, side, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF disc(6, 6, side - 12, side - 12);
  QPainterPath clip;
  clip.addEllipse(disc);
  p.setClipPath(clip);
  p.fillRect(disc, QColor(0x1E, 0x4A, 0x8C));
  if (!map.isNull()) {
    // The middle half of the map's longitudes across the disc.
    const QRect source(map.width() / 4, 0, map.width() / 2, map.height());
    p.drawImage(disc, map, source);
  }
  p.setClipping(false);
  p.setPen(QPen(QColor(0x1E, 0x4A, 0x8C), 2));
  p.drawEllipse(disc);
  return out;
}

}  // namespace

GeodexAboutBox::GeodexAboutBox(const QStringList& credits, const QImage& mapPicture, QWidget* parent)
    : ScrollingAboutBox("About Geodex", MakeGlobePicture(mapPicture), credits, "OK", parent) {
  CloseButton()->setObjectName("OKButton");
}
