#pragma once
// The weather program's LOCATION DATA panel: the site's name, region, time
// zone, latitude, longitude, altitude and design sky. Enter in a box takes
// the whole panel over into the weather record and the sun's site; Page Up
// and Page Down step the number boxes (Ctrl a tenth, Shift ten steps).
#include <QWidget>

#include <functional>

#include "common/sun_position.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class WeatherDataClass;

class LocationPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LocationPanel(WeatherDataClass& weather, QWidget* parent = nullptr);

  // Rewrites the boxes from the record (after an open or a message).
  void Load();
  // Takes the boxes over into the record, as Enter does.
  void TakeOver();
  SunPositionClass& Sun() { return sun_; }
  // The LOCATION DATA header, which folds the boxes away.
  QToolButton* Header() const { return header_; }
  bool IsOpen() const;
  void SetOpen(bool open);
  // The "&?" button: the world time-zone map; a click on it takes that
  // point's standard time as the site's zone. False when nothing was taken.
  bool ShowTimeZoneMap();

  // After a take-over (redraw everything) and after a time-zone choice
  // (rewrite the site text only).
  std::function<void()> siteChanged;
  std::function<void()> zoneChosen;
  // The Find... and Map... buttons.
  std::function<void()> findPlace;
  std::function<void()> showMap;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WeatherDataClass& weather_;
  SunPositionClass sun_;
  QWidget* details_ = nullptr;
  QToolButton* header_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* where_ = nullptr;
  QComboBox* zone_ = nullptr;
  QLineEdit* lat_ = nullptr;
  QLineEdit* long_ = nullptr;
  QLineEdit* alt_ = nullptr;
  QLineEdit* sky_ = nullptr;
  bool loading_ = false;
};
