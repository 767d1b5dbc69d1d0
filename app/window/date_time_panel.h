#pragma once
// The date and time panel of the main window (PanelDateTime): the month
// list, the date and time boxes with their spin boxes, the daylight-saving
// box and the two site labels. Page Up and Page Down step the box's value,
// Enter takes the typed date or time, Ctrl+Home and Ctrl+End go to the first
// and last day or to sunrise and sunset. What a change sets off (the views,
// the sun-path window, the script's events) is the owner's, through notify.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "common/spin_keys.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class SpinBox;
class SunPositionClass;

namespace olx::app {

struct DateTimeHost {
  SunPositionClass* sun = nullptr;
  // A command through the dispatcher (the date and time steps 5101, 5100).
  std::function<int(int command, int argument)> dispatch;
  // An interface event (295 time, 296 day changed).
  std::function<void(int event)> notify;
  // The modifier keys held at a step; the keyboard's when unset.
  std::function<SpinKeys()> keys;
  // The current weather file's path ("" or shorter than 3 characters: none).
  std::function<std::string()> climatePath;
  // The current climate's name as its file gives it (Latin-1; "" none).
  std::function<std::string()> climateName;
};

class DateTimePanel : public QWidget {
 public:
  explicit DateTimePanel(DateTimeHost host, QWidget* parent = nullptr);

  // The boxes from the sun position: the time text, the date text and month,
  // the daylight-saving box and the site labels.
  void ShowTime();
  void ShowDate();
  void ShowSite();
  void ShowAll();
  // The climate label: the climate read from `path` by its own name (after
  // it was chosen in its dialog or dropped), or by its file's name again (the
  // information display), until the next weather file.
  void NameClimate(const std::string& path) { namedClimate_ = path; }
  void ForgetClimateName() { namedClimate_.clear(); }

  // One step of each spin box (+1 up, -1 down).
  void StepTime(int direction);
  void StepDate(int direction);

  // The modifier keys held now (the host's when it gives them).
  SpinKeys Keys() const;
  // Whether the panel's own spin buttons or keys are stepping now: only
  // their steps take the keys held (the sun-path diagram's Shift+PgDn asks
  // for the date step, not a coarser one).
  bool Stepping() const { return stepping_; }

  // The keys of the date and time boxes; true when the key was used.
  bool DateKey(int key, Qt::KeyboardModifiers mods);
  bool TimeKey(int key, Qt::KeyboardModifiers mods);

  QComboBox* month = nullptr;
  QLineEdit* date = nullptr;
  QLineEdit* time = nullptr;
  SpinBox* dateSpin = nullptr;
  SpinBox* timeSpin = nullptr;
  QCheckBox* daylightSaving = nullptr;
  QLabel* latitude = nullptr;
  QLabel* longitude = nullptr;
  QLabel* climate = nullptr;
  // "Set current time and/or location": opens the location menu.
  QToolButton* location = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeDay(int day);
  void TakeHour(float hour);

  DateTimeHost host_;
  bool stepping_ = false;
  // The modifiers of the key that steps the date now (none: a spin button's).
  std::optional<Qt::KeyboardModifiers> keyModifiers_;
  std::string namedClimate_;  // the weather file shown by its climate's name
  bool filling_ = false;  // the boxes are being written: change handlers keep still
};

}  // namespace olx::app
