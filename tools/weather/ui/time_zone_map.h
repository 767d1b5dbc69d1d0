#pragma once
// The location panel's world time-zone map: the world shaded by standard
// time, the zone under the pointer read out, and a click picking the zone
// of that point (quarter-hour zones and +14 h included).
#include <QDialog>
#include <QImage>

#include "common/time_zone_picture.h"

class QLabel;

class TimeZoneMapView : public QWidget {
  Q_OBJECT

 public:
  TimeZoneMapView(const QImage& map, const TimeZonePicture& zones, QWidget* parent);
  // The widget position of a point, and the point of a widget position.
  QPoint PointOf(double latitude, double longitude) const;
  void PositionAt(const QPoint& at, double* latitude, double* longitude) const;

 signals:
  void hovered(double latitude, double longitude, int minutes);
  void picked(double latitude, double longitude, int minutes);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage map_;
  const TimeZonePicture& zones_;
};

class TimeZoneMapDialog : public QDialog {
  Q_OBJECT

 public:
  // Reads the map and the zone picture from `dataFolder`; IsUsable() is
  // false when the zone picture is missing.
  explicit TimeZoneMapDialog(const QString& dataFolder, QWidget* parent = nullptr);
  bool IsUsable() const { return zones_.IsLoaded(); }
  TimeZoneMapView* View() const { return view_; }
  // The zone of the point clicked, in minutes east of Greenwich.
  int PickedMinutes() const { return minutes_; }

 private:
  TimeZonePicture zones_;
  TimeZoneMapView* view_ = nullptr;
  QLabel* readout_ = nullptr;
  int minutes_ = 0;
};

// "+5:45", "-5:00", "+14:00".
QString ZoneText(int minutes);
