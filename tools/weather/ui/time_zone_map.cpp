/*
 * Shows a world map in a widget and turns pointer positions into latitude, longitude and a zone
 * offset in minutes. The view scales linearly between its current size and the whole globe, and
 * sends one signal for a pointer move and another for a left release. The dialog holds the zone
 * picture, which the view only refers to; it writes moves to its readout and closes on a pick,
 * keeping the minutes.
 */
#include "tools/weather/ui/time_zone_map.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Without the shaded map the zone picture itself is shown, each hour its
// own grey.
QImage ShadedZones(const QString& path) {
  QImage image(path);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QString ZoneText(int minutes) {
  // The sign is taken from the minutes themselves, because -30 / 60 is 0 and would lose it: -30
  // gives "-0:30", 345 gives "+5:45".
  const int whole = std::abs(minutes);
  return QString("%1%2:%3").arg(minutes < 0 ? "-" : "+").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

TimeZoneMapView::TimeZoneMapView(const QImage& map, const TimeZonePicture& zones, QWidget* parent)
    : QWidget(parent), map_(map), zones_(zones) {
  setObjectName("ImageTimeZones");
  // Without tracking, Qt sends move events only while a button is held, and the readout would not
  // follow a free pointer.
  setMouseTracking(true);
  setMinimumSize(720, 359);
  setCursor(Qt::CrossCursor);
}

QPoint TimeZoneMapView::PointOf(double latitude, double longitude) const {
  // At 720 pixels wide, longitude 7.5 gives 187.5 / 360 * 720 = 375, and PositionAt reads that
  // column back as 7.75, half a pixel further on.
  return QPoint(int((longitude + 180.0) / 360.0 * width()), int((90.0 - latitude) / 180.0 * height()));
}

void TimeZoneMapView::PositionAt(const QPoint& at, double* latitude, double* longitude) const {
  // The centre of the pixel, so that a point found by PointOf reads back.
  *longitude = -180.0 + (at.x() + 0.5) / width() * 360.0;
  *latitude = 90.0 - (at.y() + 0.5) / height() * 180.0;
}

void TimeZoneMapView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The map is stretched over the whole widget to match the conversions, which use width() and
  // height(). A null map leaves it black, while the zones still answer from zones_.
  if (map_.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(rect(), map_);
}

void TimeZoneMapView::mouseMoveEvent(QMouseEvent* event) {
  double latitude = 0, longitude = 0;
  PositionAt(event->position().toPoint(), &latitude, &longitude);
  Q_EMIT hovered(latitude, longitude, zones_.MinutesAt(latitude, longitude));
}

void TimeZoneMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  double latitude = 0, longitude = 0;
  PositionAt(event->position().toPoint(), &latitude, &longitude);
  Q_EMIT picked(latitude, longitude, zones_.MinutesAt(latitude, longitude));
}

TimeZoneMapDialog::TimeZoneMapDialog(const QString& dataFolder, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Skyvane: World Time Zones");
  zones_.Load(dataFolder + "/timezones.png");
  QImage map(dataFolder + "/worldmap.png");
  // If this picture cannot be read either, the map stays null and the view paints black.
  if (map.isNull()) map = ShadedZones(dataFolder + "/timezones.png");
  auto* layout = new QVBoxLayout(this);
  view_ = new TimeZoneMapView(map.convertToFormat(QImage::Format_RGB32), zones_, this);
  layout->addWidget(view_, 1);
  readout_ = new QLabel("Click a place to take its standard time.", this);
  readout_->setObjectName("LabelZone");
  layout->addWidget(readout_);
  connect(view_, &TimeZoneMapView::hovered, this, [this](double latitude, double longitude, int minutes) {
    readout_->setText(QString("Lat: %1\u00b0, Lng: %2\u00b0, Time zone: %3")
                          .arg(latitude, 0, 'f', 1)
                          .arg(longitude, 0, 'f', 1)
                          .arg(ZoneText(minutes)));
  });
  connect(view_, &TimeZoneMapView::picked, this, [this](double, double, int minutes) {
    // Set before accept(), so the caller finds it once the dialog closes. Without a pick it stays
    // 0, the same as a picked +0:00, so only the dialog's result tells them apart.
    minutes_ = minutes;
    accept();
  });
}
