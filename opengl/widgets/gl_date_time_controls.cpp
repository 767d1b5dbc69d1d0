/*
 * Keeps a small group of time, date and site controls in step with one shared sun object. Keys and
 * spin boxes read the text of an edit, change the sun through the common spin and parse routines,
 * and end in Changed, which writes the sun's value back into the edit, tells the program and asks
 * for a redraw when the view depends on the sun. Picking a month runs the same path as Enter in
 * the date edit. Without a sun the time and date handlers do nothing, and filling_ keeps the month
 * box from answering its own refresh.
 */
#include "opengl/widgets/gl_date_time_controls.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/spin_box.h"

namespace {

// Changed passes these codes to the host and also picks by them which text it refreshes.
constexpr int kEventTime = 295;
constexpr int kEventDate = 296;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// The widgets belong to `parent`, but this object has no QObject parent, so its creator must
// delete it.
GLDateTimeControls::GLDateTimeControls(GLDateTimeHost host, QWidget* parent) : QObject(nullptr), host_(std::move(host)) {
  auto* grid = new QGridLayout(parent);
  grid->setObjectName("PanelDateTime");
  time_ = new QLineEdit("12:00", parent);
  time_->setObjectName("EditTime");
  time_->setToolTip("Time of day (24 hr clock)");
  date_ = new QLineEdit("1st", parent);
  date_->setObjectName("EditDate");
  date_->setToolTip("Day of the month");
  month_ = new QComboBox(parent);
  month_->setObjectName("ComboBoxMonth");
  month_->setToolTip("Month of the year");
  for (const char* m : kMonthNames) month_->addItem(m);
  auto* latCaption = new QLabel("Lat:", parent);
  latCaption->setObjectName("Label34");
  latitude_ = new QLabel(parent);
  latitude_->setObjectName("LabelLatitude");
  latitude_->setToolTip("Current terrestrial latitude");
  auto* lonCaption = new QLabel("Long:", parent);
  lonCaption->setObjectName("Label35");
  longitude_ = new QLabel(parent);
  longitude_->setObjectName("LabelLongitude");
  longitude_->setToolTip("Current terrestrial longitude");
  location_ = new QToolButton(parent);
  location_->setObjectName("SpeedButtonLocation");
  location_->setText("Site...");
  location_->setToolTip("Set global position and orientation");
  grid->addWidget(time_, 0, 0);
  grid->addWidget(MakeStepSpinBox("SpinBoxTime", parent, [this](int d) { StepTime(d); }), 0, 1);
  grid->addWidget(date_, 0, 2);
  grid->addWidget(month_, 0, 3);
  grid->addWidget(MakeStepSpinBox("SpinBoxDate", parent, [this](int d) { StepDate(d); }), 0, 4);
  grid->addWidget(latCaption, 1, 0);
  grid->addWidget(latitude_, 1, 1, 1, 2);
  grid->addWidget(lonCaption, 2, 0);
  grid->addWidget(longitude_, 2, 1, 1, 2);
  grid->addWidget(location_, 1, 3, 2, 2);
  // The filter gives Page Up, Page Down and Enter to TimeKey and DateKey before the edits see
  // them.
  time_->installEventFilter(this);
  date_->installEventFilter(this);
  connect(month_, &QComboBox::currentIndexChanged, this, [this](int m) {
    if (!filling_) MonthChanged(m);
  });
  connect(location_, &QToolButton::clicked, this, [this] { Location(); });
}

GLDateTimeControls::~GLDateTimeControls() = default;

// Looks for the modifiers in order: the host's answer, those of the key press being handled, then
// the keyboard's present state, which serves clicks on the spin boxes.
SpinKeys GLDateTimeControls::Keys() const {
  if (host_.keys) return host_.keys();
  // Alt too: it takes the time to sunrise or sunset and the date to the
  // first or last day of the year.
  const Qt::KeyboardModifiers m = keyModifiers_ ? *keyModifiers_ : QGuiApplication::queryKeyboardModifiers();
  return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)};
}

void GLDateTimeControls::ShowTime() {
  if (!host_.sun) return;
  time_->setText(QString::fromLatin1(host_.sun->GetTimeText(host_.sun->hour, 0)));
  time_->repaint();
}

void GLDateTimeControls::ShowDate() {
  if (!host_.sun) return;
  SunPositionClass& sun = *host_.sun;
  // setCurrentIndex emits currentIndexChanged, which would otherwise run MonthChanged in the
  // middle of the refresh.
  filling_ = true;
  if (sun.month >= 0 && sun.month < 12) month_->setCurrentIndex(sun.month);
  filling_ = false;
  // The day with its ordinal suffix, as the main window's date box shows it.
  date_->setText(QString::fromLatin1(sun.GetDateText(sun.dayOfYear, -1, 0, 0)));
  date_->repaint();
}

void GLDateTimeControls::ShowSite() {
  std::string lat, lon;
  if (host_.siteLabels) host_.siteLabels(lat, lon);
  latitude_->setText(QString::fromLatin1(lat.c_str()));  // the degree sign is Latin-1
  longitude_->setText(QString::fromLatin1(lon.c_str()));
}

void GLDateTimeControls::ShowAll() {
  ShowDate();
  ShowTime();
  ShowSite();
}

// The edit is rewritten from the sun before the program hears of the change, so it shows the value
// really taken and not the typed one.
void GLDateTimeControls::Changed(int event) {
  if (event == kEventTime) ShowTime();
  else ShowDate();
  if (host_.notify) host_.notify(event);
  if (host_.sunDependent && host_.sunDependent() && host_.redraw) host_.redraw();
}

// True means the key is used up, even when the time did not move; false, as without a sun, leaves
// it to the edit.
bool GLDateTimeControls::TimeKey(int key) {
  if (!host_.sun) return false;
  SunPositionClass& sun = *host_.sun;
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
    // Up goes earlier, down later; nothing beyond sunrise or sunset.
    const bool up = key == Qt::Key_PageUp;
    // At a sunrise of 6.5 and an hour of 6.5, Page Up is taken but changes nothing. The negated
    // comparisons also stop on a NaN.
    if (up ? !(sun.hour > sun.sunrise) : !(sun.hour < sun.sunset)) return true;
    std::string text = time_->text().toLatin1().toStdString();
    SpinTimeEdit(text, sun, up ? -1 : 1, Keys());
    Changed(kEventTime);
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const std::string text = time_->text().toLatin1().toStdString();
    const double hour = SunPositionClass::ParseTimeText(text.c_str());
    // Hours are held to 0 to 24, so 25.5 becomes 24. A result that is not finite leaves the sun
    // alone, and Changed then puts the old time back into the edit.
    if (std::isfinite(hour)) sun.SetHour(float(std::clamp(hour, 0.0, 24.0)));
    Changed(kEventTime);
    time_->selectAll();
    return true;
  }
  return false;
}

bool GLDateTimeControls::DateKey(int key) {
  if (!host_.sun) return false;
  SunPositionClass& sun = *host_.sun;
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
    std::string text = date_->text().toLatin1().toStdString();
    // Here Page Up goes forwards, the opposite of its sense in TimeKey.
    SpinDateEdit(text, sun, key == Qt::Key_PageUp ? 1 : -1, Keys());
    Changed(kEventDate);
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The leading number of "12th"; the day is held to the month.
    const std::string text = date_->text().toLatin1().toStdString();
    int day = std::atoi(text.c_str());
    int month = std::clamp(month_->currentIndex(), 0, 11);
    // Text without a leading number gives 0 from atoi and so becomes the first of the month.
    if (day < 1) day = 1;
    sun.SetDay(SunPositionClass::DateToDayOfYear(&day, &month));
    Changed(kEventDate);
    date_->selectAll();
    return true;
  }
  return false;
}

// Runs the Enter path, which joins the day in the edit with the month now in the box. The sun's
// own month is no change and ends here.
void GLDateTimeControls::MonthChanged(int month) {
  if (!host_.sun || month < 0 || month > 11 || month == host_.sun->month) return;
  DateKey(Qt::Key_Return);
}

// Steps by the sign as given; the sunrise and sunset test of TimeKey is not made here.
void GLDateTimeControls::StepTime(int direction) {
  if (!host_.sun || direction == 0) return;
  std::string text = time_->text().toLatin1().toStdString();
  SpinTimeEdit(text, *host_.sun, direction, Keys());
  Changed(kEventTime);
}

void GLDateTimeControls::StepDate(int direction) {
  if (!host_.sun || direction == 0) return;
  std::string text = date_->text().toLatin1().toStdString();
  SpinDateEdit(text, *host_.sun, direction, Keys());
  Changed(kEventDate);
}

void GLDateTimeControls::Location() {
  if (host_.siteDialog) host_.siteDialog();
  // The dialog reports no result, so the labels are read again and the redraw asked for in either
  // case.
  ShowSite();
  if (host_.sunDependent && host_.sunDependent() && host_.redraw) host_.redraw();
}

bool GLDateTimeControls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != time_ && watched != date_))
    return QObject::eventFilter(watched, event);
  const auto* press = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = press->modifiers();
  keyModifiers_ = &modifiers;  // the keys held with this press, not the pointer's
  const bool taken = watched == time_ ? TimeKey(press->key()) : DateKey(press->key());
  // The pointer refers to a local of this call and must be cleared before it returns.
  keyModifiers_ = nullptr;
  return taken;
}
