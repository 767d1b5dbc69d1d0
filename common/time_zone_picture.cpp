/*
 * Looks up a standard time by reading the red channel of a world picture at a latitude and
 * longitude. TenthsAt wraps the longitude, maps the point through WorldPixel and clamps it to the
 * picture. MinutesAt adds the 120 offset back to recover the grey level, which MinutesOfGrey
 * rounds to quarter hours.
 */
#include "common/time_zone_picture.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include "common/file_helpers.h"

bool TimeZonePicture::Load(const QString& path) {
  // Only a regular file: a pipe in its place would hold the program.
  if (!FileExists(QFile::encodeName(path).toStdString())) return false;
  QImage image(path);
  if (image.isNull() || image.width() < 2 || image.height() < 2) return false;
  SetImage(image);
  return true;
}

QPoint WorldPixel(double latitude, double longitude, int width, int height) {
  const double x = (longitude + 180.0) / 360.0 * width;
  const double y = (latitude - 90.0) / -180.0 * height;
  return QPoint(int(x), int(y));
}

int TimeZonePicture::MinutesOfGrey(int grey) {
  // By the formula below, 255 would come out as 13 h 30 min.
  if (grey >= 255) return 14 * 60;
  // Tenths to the nearest quarter hour (2.5 tenths): 58 -> 5:45, 95 -> 9:30.
  const double quarters = std::round((grey - 120) / 2.5);
  return int(quarters) * 15;
}

int TimeZonePicture::MinutesAt(double latitude, double longitude) const {
  if (image_.isNull() || !std::isfinite(latitude) || !std::isfinite(longitude)) return 0;
  return MinutesOfGrey(TenthsAt(latitude, longitude) + 120);
}

int TimeZonePicture::TenthsAt(double latitude, double longitude) const {
  if (image_.isNull() || !std::isfinite(latitude) || !std::isfinite(longitude)) return 0;
  // fmod keeps the sign of its dividend: -190 becomes -10, then 350, and ends as 170.
  longitude = std::fmod(longitude + 180.0, 360.0);
  if (longitude < 0) longitude += 360.0;
  longitude -= 180.0;
  QPoint p = WorldPixel(latitude, longitude, image_.width(), image_.height());
  p.setX(std::clamp(p.x(), 0, image_.width() - 1));
  // Latitude -90 maps to y == height, one past the last row, so even a valid point needs the
  // clamp.
  p.setY(std::clamp(p.y(), 0, image_.height() - 1));
  return qRed(image_.pixel(p)) - 120;
}
