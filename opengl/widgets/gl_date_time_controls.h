#pragma once
// The date, time and place of the OpenGL window's Analysis page: they
// mirror the main window's date and time panel (the same sun, the same
// texts) and step the sun through the same routines. A change tells the
// program (295 time, 296 date), which moves the other views; the view
// redraws only when what it shows depends on the sun. In this window Page
// Up makes the time earlier and Page Down later.
#include <QObject>

#include <functional>
#include <string>

#include "common/spin_keys.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class SunPositionClass;

struct GLDateTimeHost {
  SunPositionClass* sun = nullptr;
  // The program told of a change: 295 the time, 296 the date.
  std::function<void(int event)> notify;
  std::function<SpinKeys()> keys;
  // Whether the view shows something that follows the sun, and a redraw.
  std::function<bool()> sunDependent;
  std::function<void()> redraw;
  // The site dialog (the program's command 9010 with 0).
  std::function<void()> siteDialog;
  // The main window's latitude and longitude texts.
  std::function<void(std::string& latitude, std::string& longitude)> siteLabels;
};

class GLDateTimeControls : public QObject {
 public:
  // Builds the controls into `parent` (a group of the Analysis page).
  GLDateTimeControls(GLDateTimeHost host, QWidget* parent);
  ~GLDateTimeControls() override;

  // The texts of the sun (as the main window shows them).
  void ShowTime();
  void ShowDate();
  void ShowSite();
  void ShowAll();

  // The keys of the edits (Page Up, Page Down, Enter); true when taken.
  bool TimeKey(int key);
  bool DateKey(int key);
  void MonthChanged(int month);
  // One step of a spin box (+1 upper half, -1 lower half).
  void StepTime(int direction);
  void StepDate(int direction);
  void Location();

  QLineEdit* TimeEdit() const { return time_; }
  QLineEdit* DateEdit() const { return date_; }
  QComboBox* MonthBox() const { return month_; }
  QLabel* LatitudeLabel() const { return latitude_; }
  QLabel* LongitudeLabel() const { return longitude_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Changed(int event);
  SpinKeys Keys() const;

  GLDateTimeHost host_;
  const Qt::KeyboardModifiers* keyModifiers_ = nullptr;  // while a key press is handled
  QLineEdit* time_ = nullptr;
  QLineEdit* date_ = nullptr;
  QComboBox* month_ = nullptr;
  QLabel* latitude_ = nullptr;
  QLabel* longitude_ = nullptr;
  QToolButton* location_ = nullptr;
  bool filling_ = false;
};
