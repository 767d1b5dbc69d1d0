#pragma once
// The world time-zone picture (data/location/timezones.png) that the place
// search and the weather program read: an equirectangular picture of
// the world (180 W to 180 E, 90 N to 90 S) whose grey level g at a point
// stands for a standard time of (g - 120) tenths of an hour. Whole and half
// hours are exact; a quarter-hour zone (Nepal +5:45, Eucla +8:45, Chatham
// +12:45) is held at its nearest tenth and read back as the nearest quarter
// hour, and g = 255 stands for +14 h (the Line Islands), which 120 + 140
// tenths cannot hold.
#include <QImage>
#include <QString>

class TimeZonePicture {
 public:
  // Reads the picture; false (and the picture left as it was) when it
  // cannot be read or is empty.
  bool Load(const QString& path);
  void SetImage(const QImage& image) { image_ = image.convertToFormat(QImage::Format_RGB32); }
  bool IsLoaded() const { return !image_.isNull(); }

  // The standard time at the point in tenths of an hour (0 without a
  // picture). Points beyond the picture's edges take the nearest edge
  // pixel; longitudes are first brought into -180..180.
  int TenthsAt(double latitude, double longitude) const;
  // The standard time at the point in minutes, quarter-hour zones and +14 h
  // included (0 without a picture).
  int MinutesAt(double latitude, double longitude) const;

  // The standard time in minutes that grey level `grey` stands for.
  static int MinutesOfGrey(int grey);

 private:
  QImage image_;
};

// The pixel of a point on a picture of `width` x `height` covering the world
// (each coordinate cut toward zero).
QPoint WorldPixel(double latitude, double longitude, int width, int height);
