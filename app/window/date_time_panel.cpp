/*
 * Builds the row of date, time and site controls and turns edits in it into changes of one shared
 * sun position. That object holds the values: typed text, keys and spin steps go to it or to the
 * host's dispatcher, and the Show methods write its state back into the boxes. A change made here
 * sets the sun first, then redraws, then calls notify, so the owner's handler finds both up to
 * date. Without a sun the Show methods and the key handlers do nothing.
 */
#include "app/window/date_time_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cstdlib>
#include <string>
#include <utility>

#include "commands/command_ids.h"
#include "app/frame_layout.h"
#include "app/interface_callbacks.h"
#include "common/calendar.h"
#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/spin_box.h"

namespace olx::app {

namespace {

QString Latin1(const char* text) { return QString::fromLatin1(text); }

}  // namespace

// Widgets made without a parent get this panel as parent when they join the layout. The date, time
// and site texts stay empty until a Show method runs; only the month list is filled here.
DateTimePanel::DateTimePanel(DateTimeHost host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
  setObjectName("PanelDateTime");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(2);
  month = new QComboBox;
  month->setObjectName("ComboBoxMonth");
  for (int m = 0; m < 12; ++m) month->addItem(Latin1(GetMonthName(m)));
  month->setToolTip("Current month");
  month->setMaximumWidth(90);
  date = new QLineEdit;
  date->setObjectName("EditDate");
  date->setMaximumWidth(40);
  date->setToolTip("Day of the month");
  dateSpin = MakeStepSpinBox("SpinBoxDate", this, [this](int d) { StepDate(d); });
  time = new QLineEdit;
  time->setObjectName("EditTime");
  time->setMaximumWidth(44);
  time->setToolTip("Time of day");
  timeSpin = MakeStepSpinBox("SpinBoxTime", this, [this](int d) { StepTime(d); });
  daylightSaving = new QCheckBox("DST");
  daylightSaving->setObjectName("CheckBoxDaylightSaving");
  daylightSaving->setToolTip("Daylight saving time");
  latitude = new QLabel;
  latitude->setObjectName("LabelLatitude");
  latitude->setToolTip("Current terrestrial latitude");
  longitude = new QLabel;
  longitude->setObjectName("LabelLongitude");
  longitude->setToolTip("Current terrestrial longitude");
  climate = new QLabel;
  climate->setObjectName("LabelClimate");
  // The location button: its owner pops the location menu up under it.
  location = new QToolButton;
  location->setObjectName("SpeedButtonLocation");
  location->setToolTip("Set current time and/or location");
  location->setText("...");
  location->setAutoRaise(true);
  for (QWidget* w : {static_cast<QWidget*>(month), static_cast<QWidget*>(date), static_cast<QWidget*>(dateSpin),
                     static_cast<QWidget*>(time), static_cast<QWidget*>(timeSpin),
                     static_cast<QWidget*>(daylightSaving)})
    layout->addWidget(w);
  // The site labels one above the other, in a smaller type, to keep the bar short.
  auto* site = new QVBoxLayout;
  site->setContentsMargins(0, 0, 0, 0);
  site->setSpacing(0);
  for (QLabel* label : {latitude, longitude, climate}) {
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    label->setFont(small);
    // Room for the whole ink of the type: a line's height alone cuts the
    // underscores, descenders and brackets of the names shown.
    label->setMinimumHeight(QFontMetrics(small).boundingRect(QStringLiteral("(Ty_g)")).height());
    site->addWidget(label);
  }
  layout->addWidget(location);
  // The site layout belongs to no widget until this call, which also makes the three labels
  // children of the panel.
  layout->addLayout(site);
  date->installEventFilter(this);
  time->installEventFilter(this);
  // Qt sends activated for a user's choice only, so the setCurrentIndex in ShowDate does not come
  // back here as an edit.
  connect(month, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    // Choosing the month shown changes nothing; another acts as Enter.
    if (filling_ || !host_.sun || index == host_.sun->month) return;
    // Enter's path reads the day box together with the new month, so a day typed but not yet
    // entered is taken too.
    DateKey(Qt::Key_Return, Qt::NoModifier);
  });
  connect(daylightSaving, &QCheckBox::clicked, this, [this](bool on) {
    if (filling_ || !host_.sun) return;
    host_.sun->SetDaylightSaving(on ? 1 : 0);
    ShowTime();
    if (host_.notify) host_.notify(kEvTime);
  });
}

// The modifiers of a Page key in the date box come first, then the host's answer, then the
// keyboard's own state.
SpinKeys DateTimePanel::Keys() const {
  if (keyModifiers_) return SpinKeysOf(*keyModifiers_);
  return host_.keys ? host_.keys() : CurrentSpinKeys();
}

// The flag is a plain bool, not a counter: Show methods may follow one another but must not nest,
// or the inner one would clear it too early. repaint draws at once instead of waiting for the
// event loop.
void DateTimePanel::ShowTime() {
  if (!host_.sun) return;
  filling_ = true;
  time->setText(Latin1(host_.sun->GetTimeText(host_.sun->hour, 0)));
  daylightSaving->setChecked(host_.sun->daylightSaving != 0);
  time->repaint();
  filling_ = false;
}

void DateTimePanel::ShowDate() {
  if (!host_.sun) return;
  filling_ = true;
  SunPositionClass& sun = *host_.sun;
  // A month outside 0 to 11 leaves the list on its old entry.
  if (sun.month >= 0 && sun.month < 12 && month->currentIndex() != sun.month) month->setCurrentIndex(sun.month);
  date->setText(Latin1(sun.GetDateText(sun.dayOfYear, -1, 0, 0)));
  date->repaint();
  month->repaint();
  filling_ = false;
}

void DateTimePanel::ShowSite() {
  if (!host_.sun) return;
  latitude->setText(QString::fromLatin1(LatitudeLabel(host_.sun->latitude).c_str()));
  longitude->setText(QString::fromLatin1(LongitudeLabel(host_.sun->longitude, host_.sun->meridian).c_str()));
  // The weather file by its name, or by its climate's when it was named;
  // the whole path as the hint.
  const std::string path = host_.climatePath ? host_.climatePath() : std::string();
  if (path.size() > 2) {
    const QString full = QString::fromLocal8Bit(path.c_str());
    // The climate's own name counts only while the path still equals the one given to NameClimate,
    // so another weather file falls back to its file name without a call to ForgetClimateName.
    const std::string name = path == namedClimate_ && host_.climateName ? host_.climateName() : std::string();
    if (!name.empty()) climate->setText(QString::fromLatin1(name.c_str()));
    else climate->setText(full.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1));
    climate->setToolTip(full);
  } else {
    climate->setText("[No Data File]");
    climate->setToolTip("Current climate data file");
  }
}

void DateTimePanel::ShowAll() {
  ShowDate();
  ShowTime();
  ShowSite();
}

// The step itself is the command's work. The flag is up only while dispatch runs, so Stepping()
// must be asked within that call. Focus and selection come last, so that typing replaces the new
// value.
void DateTimePanel::StepTime(int direction) {
  if (direction == 0) return;
  stepping_ = true;
  if (host_.dispatch) host_.dispatch(cmd::kTimeStep, direction);
  stepping_ = false;
  time->setFocus();
  time->selectAll();
}

void DateTimePanel::StepDate(int direction) {
  if (direction == 0) return;
  stepping_ = true;
  if (host_.dispatch) host_.dispatch(cmd::kDateStep, direction);
  stepping_ = false;
  date->setFocus();
  date->selectAll();
}

// Callers must have checked the sun. The text is selected last because setText drops a selection.
void DateTimePanel::TakeDay(int day) {
  host_.sun->SetDay(day);
  ShowDate();
  if (host_.notify) host_.notify(kEvDay);
  date->selectAll();
}

void DateTimePanel::TakeHour(float hour) {
  host_.sun->SetHour(hour);
  ShowTime();
  if (host_.notify) host_.notify(kEvTime);
  time->selectAll();
}

// True keeps the key from the box; false leaves it to the box's normal editing, as for digits or
// Home without Ctrl.
bool DateTimePanel::DateKey(int key, Qt::KeyboardModifiers mods) {
  if (!host_.sun) return false;
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // A step of the panel's own, with the modifiers of the key: Ctrl a
      // day, Shift a month, Alt the first or last day of the year.
      stepping_ = true;
      // Keys() answers from this key event during the dispatch. The reset afterwards keeps a later
      // spin button step from inheriting these modifiers.
      keyModifiers_ = mods;
      if (host_.dispatch) host_.dispatch(cmd::kDateStep, key == Qt::Key_PageUp ? 1 : -1);
      keyModifiers_.reset();
      stepping_ = false;
      date->selectAll();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // The leading number of "12th" is the day; both are clamped.
      const std::string text = date->text().toLatin1().toStdString();
      const double typed = std::strtod(text.c_str(), nullptr);
      // "12th" gives 12, "45" gives 31, and an empty box, "0" or plain words give 1. Testing the
      // range before the cast keeps a huge number from overflowing int.
      int day = typed > 0.0 && typed < 32.0 ? int(typed) : (typed >= 32.0 ? 31 : 1);
      int m = month->currentIndex();
      TakeDay(DateToDayOfYear(&day, &m));
      return true;
    }
    case Qt::Key_Home:
      if (!ctrl) return false;
      TakeDay(1);
      return true;
    case Qt::Key_End:
      if (!ctrl) return false;
      TakeDay(365);
      return true;
    default:
      return false;
  }
}

// Unlike the date box, Page keys here do not go through the dispatcher: Stepping() stays false,
// the modifiers are passed straight on, and notify is called directly.
bool DateTimePanel::TimeKey(int key, Qt::KeyboardModifiers mods) {
  if (!host_.sun) return false;
  SunPositionClass& sun = *host_.sun;
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      std::string text = time->text().toLatin1().toStdString();  // the step counts from the box
      SpinKeys keys;
      keys.ctrl = ctrl;
      keys.shift = mods & Qt::ShiftModifier;
      keys.alt = mods & Qt::AltModifier;
      SpinTimeEdit(text, sun, key == Qt::Key_PageUp ? 1 : -1, keys);
      // The box is rewritten from the sun's hour, not from the local text.
      ShowTime();
      if (host_.notify) host_.notify(kEvTime);
      time->selectAll();
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const std::string text = time->text().toLatin1().toStdString();
      TakeHour(float(SunPositionClass::ParseTimeText(text.c_str())));
      return true;
    }
    case Qt::Key_Home:
      if (!ctrl) return false;
      // The hour is passed by value, so it holds even if setting it alters the sun's own fields.
      TakeHour(sun.sunrise);
      return true;
    case Qt::Key_End:
      if (!ctrl) return false;
      TakeHour(sun.sunset);
      return true;
    default:
      return false;
  }
}

// Only key presses in the date and time boxes are taken, before the box sees them; other events go
// on as usual.
bool DateTimePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == date || watched == time)) {
    auto* key = static_cast<QKeyEvent*>(event);
    return watched == date ? DateKey(key->key(), key->modifiers()) : TimeKey(key->key(), key->modifiers());
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace olx::app
