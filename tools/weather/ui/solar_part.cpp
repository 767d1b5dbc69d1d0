/*
 * Connects the panel's controls to one shared diagram state: the sun, the kind, the mode, the wall
 * orientation and the analysis results. The menu, button and edit handlers change that state,
 * bring the widgets into line, set up the view again where the kind or mode changed, and ask the
 * host to redraw if the solar display is showing. The host then calls back into Draw and
 * DrawOutline. The setters test for null widgets, so they can run before BuildPanel. The
 * best-orientation mode needs valid results, which come from RunAnalysis and are dropped when the
 * data or site changes.
 */
#include "tools/weather/ui/solar_part.h"
#include "common/angles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/escape.h"
#include "common/geometry.h"
#include "common/numeric_edit.h"
#include "common/work_feedback.h"
#include "tools/weather/ui/display_items.h"
#include "tools/weather/ui/psychrometry_part.h"
#include "tools/weather/ui/settings_dialog.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/weather_data.h"

namespace {


// Enter in an edit box, and Page Down (a step up) and Page Up (down).
class EnterFilter : public QObject {
 public:
  // The filter is a child of the object passed in, which therefore owns it. Leaving out the step
  // function leaves the Page keys to the edit box.
  EnterFilter(QObject* parent, std::function<void()> enter, std::function<void(int, Qt::KeyboardModifiers)> step = {})
      : QObject(parent), enter_(std::move(enter)), step_(std::move(step)) {}

 protected:
  // Returning true swallows the key, so neither the edit box nor a default button sees it as well.
  // Other events take the normal path.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        enter_();
        return true;
      }
      if (step_ && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
        // The modifiers go along because Shift and Ctrl choose the step size in StepTime and
        // StepDate.
        step_(key->key() == Qt::Key_PageDown ? 1 : -1, key->modifiers());
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> enter_;
  std::function<void(int, Qt::KeyboardModifiers)> step_;
};

// A pair of small arrow buttons.
QWidget* SpinButtons(QWidget* parent, const char* name, std::function<void(int)> step) {
  auto* spin = new QWidget(parent);
  spin->setObjectName(name);
  auto* arrows = new QVBoxLayout(spin);
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  // Up is added first, so it sits on top. The object names get a suffix, for example
  // "TimeSpinButtonUp".
  for (int direction : {1, -1}) {
    auto* b = new QToolButton(spin);
    b->setObjectName(QString(name) + (direction > 0 ? "Up" : "Down"));
    b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(16, 10);
    QObject::connect(b, &QToolButton::clicked, spin, [step, direction] { step(direction); });
    arrows->addWidget(b);
  }
  return spin;
}

// Adding the widgets to the layout makes them children of the new row, whatever parent they were
// created with.
QWidget* Row(QWidget* parent, QWidget* a, QWidget* b) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(a);
  line->addWidget(b);
  return row;
}

}  // namespace

// The diagram keeps pointers to the host's weather data and to this object's own grid, and its
// callbacks capture this, so the part must stay at one address and the host must outlive it. The
// widgets do not exist yet; BuildPanel creates them.
SolarPart::SolarPart(DisplayHost& host) : host_(host) {
  diagram_.weather = &host.Weather();
  diagram_.grid = &grid_;
  SetSunFromRecord(diagram_.sun, host.Weather());
  diagram_.progress = [this](float f) { host_.Feedback().Progress(f); };
  diagram_.status = [this](const char* text) { host_.ShowStatus(QString::fromLatin1(text)); };
}

void SolarPart::BuildPanel(SidePanel& panel) {
  QWidget* body = panel.Body();
  auto* form = new QFormLayout(body);
  auto* type = new QPushButton("&Display Type", body);
  type->setObjectName("ButtonHilite");
  menu_ = new QMenu(type);
  menu_->setObjectName("PopupMenuSolar");
  const char* kinds[3] = {"&Stereographic Projection", "&Orthographic Projection", "&Tabulated Data"};
  for (int k = 0; k < 3; ++k) {
    // Passing the panel body as context ends the connection when the body is destroyed. The item
    // data is the kind itself, which the check marks are later compared with.
    QAction* a = menu_->addAction(kinds[k], body, [this, k] { SetKind(k); });
    a->setCheckable(true);
    a->setData(k);
  }
  menu_->addSeparator();
  QMenu* highlight = menu_->addMenu("&Chart Highlights");
  highlight->setObjectName("MenuHighlight");
  const char* hl[5] = {"Current &Sun Position", "&Azimuth Scale", "A&ltitude Lines", "&Date Lines", "&Hour Lines"};
  for (int h = 1; h <= 5; ++h) {
    QAction* a = highlight->addAction(hl[h - 1], body, [this, h] { SetHighlight(h); });
    a->setCheckable(true);
    a->setData(kHighlightItems + h);
  }
  QMenu* overlay = menu_->addMenu("&Overlay Hourly Data");
  overlay->setObjectName("MenuOverlay");
  const char* halves[3] = {"&Clear Display", "&January to June", "J&uly to December"};
  for (int h = 0; h < 3; ++h) {
    QAction* a = overlay->addAction(halves[h], body, [this, h] { SetOverlay(h); });
    a->setCheckable(true);
    a->setData(kOverlayItems + h);
  }
  overlay->addSeparator();
  // The data types, as the weekly display's statistics.
  static const char* const kOverlayTypes[kWeeklyStatistics] = {
      "&Avg. Temperature", "Ma&x. Temperature", "Mi&n. Temperature", "Rel. &Humidity", "&Direct Radiation",
      "Di&ffuse Radiation", "&Wind Speed", "C&loud Cover", "Rain&fall"};
  for (int s = 0; s < kWeeklyStatistics; ++s) {
    QAction* a = overlay->addAction(kOverlayTypes[s], body, [this, s] { SetOverlayStatistic(s); });
    a->setCheckable(true);
    a->setData(kStatisticItems + s);
  }
  menu_->addSeparator();
  // The push button holds the on/off state, so the item inverts the button's state and not its own
  // check mark. The button is created further down, which is fine because the handler runs only
  // when the item is chosen.
  QAction* annual = menu_->addAction("A&nnual Solar Radiation", body, [this] { SetRadiation(!radiation_->isChecked()); });
  annual->setCheckable(true);
  QAction* best = menu_->addAction("&Best Orientation...", body, [this] { SetBestOrientation(!best_->isChecked()); });
  best->setCheckable(true);
  QMenu* display = AddDisplayItems(*menu_, host_, kDisplaySolar, {kHideTitles, kHideLegend, kHideLabels}, kDisplayItems);
  display->setObjectName("MenuSolarDisplay");
  // Check marks and enabling are worked out from the diagram each time the menu opens, so the
  // setters never have to touch the menu items. This also corrects the mark that a checkable item
  // flips by itself when it is chosen.
  QObject::connect(menu_, &QMenu::aboutToShow, body, [this, highlight, overlay, annual, best] {
    const bool diagram = diagram_.kind != kSolarTable;
    annual->setChecked(diagram_.mode == kSolarRadiation);
    best->setChecked(diagram_.mode == kSolarOrientation);
    highlight->setEnabled(diagram);
    overlay->setEnabled(diagram && diagram_.mode == kSolarPath);
    // Only the three kinds match here: separators and the two mode items carry no data, and
    // submenus are skipped. The kinds cannot be changed while the radiation graph is shown.
    for (QAction* a : menu_->actions())
      if (a->data().isValid() && !a->menu()) {
        a->setChecked(a->data().toInt() == diagram_.kind);
        a->setEnabled(diagram_.mode != kSolarRadiation);
      }
    for (QAction* a : highlight->actions()) a->setChecked(a->data().toInt() - kHighlightItems == diagram_.highlight);
    // The data types only while a half is chosen.
    for (QAction* a : overlay->actions())
      if (a->data().isValid() && a->data().toInt() >= kStatisticItems) a->setEnabled(diagram_.overlayHalf != 0);
    // The item data tells the two groups apart. With half 2 and statistic 4, the items holding 12
    // and 104 are checked. With half 0, "Clear Display" (10) is checked and no data type is.
    for (QAction* a : overlay->actions())
      if (a->data().isValid())
        a->setChecked(a->data().toInt() < kStatisticItems ? a->data().toInt() - kOverlayItems == diagram_.overlayHalf
                                                          : a->data().toInt() - kStatisticItems == grid_.statistic &&
                                                                diagram_.overlayHalf);
  });
  QObject::connect(overlay, &QMenu::aboutToShow, body, [this, overlay] {
    for (QAction* a : overlay->actions())
      if (a->data().isValid() && a->data().toInt() >= kStatisticItems) a->setEnabled(diagram_.overlayHalf != 0);
  });
  QObject::connect(type, &QPushButton::clicked, body, [this, type] { menu_->popup(type->mapToGlobal(QPoint(type->width(), 0))); });
  form->addRow(type);

  radiation_ = new QPushButton("Solar Radiation", body);
  radiation_->setObjectName("SpeedButtonRadiation");
  radiation_->setCheckable(true);
  QObject::connect(radiation_, &QPushButton::clicked, body, [this](bool down) { SetRadiation(down); });
  best_ = new QPushButton("Best Orientation...", body);
  best_->setObjectName("SpeedButtonOrientation");
  best_->setCheckable(true);
  QObject::connect(best_, &QPushButton::clicked, body, [this](bool down) { SetBestOrientation(down); });
  form->addRow(radiation_);
  form->addRow(best_);

  orientation_ = new QSlider(Qt::Horizontal, body);
  orientation_->setObjectName("TrackBarOrientation");
  orientation_->setRange(-180, 180);
  orientation_->setValue(0);
  // The degree sign is a single Latin-1 byte, so the text must go through fromLatin1; a plain char
  // string would be read as UTF-8.
  orientationLabel_ = new QLabel(QString::fromLatin1("0\xB0"), body);
  orientationLabel_->setObjectName("LabelOrientation");
  // This runs for changes made by code as well as by the user, which is why the other methods
  // block the slider's signals before setting it.
  QObject::connect(orientation_, &QSlider::valueChanged, body, [this](int v) {
    SetOrientation(v, QApplication::keyboardModifiers() & Qt::ControlModifier);
  });
  form->addRow("Orientation:", orientation_);
  form->addRow(orientationLabel_);
  animate_ = new QPushButton(">>", body);
  animate_->setObjectName("SpeedButtonAnimate");
  animate_->setCheckable(true);
  animate_->setEnabled(false);
  QObject::connect(animate_, &QPushButton::clicked, body, [this](bool down) {
    if (down) Animate();
  });
  form->addRow(animate_);

  time_ = new QLineEdit(body);
  time_->setObjectName("TimeEdit");
  time_->installEventFilter(new EnterFilter(time_, [this] { TimeEntered(); },
                                            [this](int d, Qt::KeyboardModifiers m) { StepTime(d, m); }));
  date_ = new QLineEdit(body);
  date_->setObjectName("DateEdit");
  date_->installEventFilter(new EnterFilter(date_, [this] { DateEntered(); },
                                            [this](int d, Qt::KeyboardModifiers m) { StepDate(d, m); }));
  month_ = new QComboBox(body);
  month_->setObjectName("MonthCombo");
  for (int m = 0; m < 12; ++m) month_->addItem(QString::fromLatin1(GetMonthName(m)));
  // The activated signal comes only from the user's choice, so ShowSunTime can set the month
  // without coming back into DateEntered.
  QObject::connect(month_, &QComboBox::activated, body, [this](int) { DateEntered(); });
  daylight_ = new QCheckBox("Da&ylight Savings", body);
  daylight_->setObjectName("CheckBoxDaylightSaving");
  QObject::connect(daylight_, &QCheckBox::clicked, body, [this](bool on) {
    diagram_.sun.SetDaylightSaving(on ? 1 : 0);
    ShowSunTime();
    RedrawHere();
  });
  // A button click carries no modifiers, so they are read from the keyboard state at that moment.
  form->addRow("Time:", Row(body, time_, SpinButtons(body, "TimeSpinButton", [this](int d) {
                  StepTime(d, QApplication::keyboardModifiers());
                })));
  form->addRow("Date:", Row(body, date_, SpinButtons(body, "DateSpinButton", [this](int d) {
                  StepDate(d, QApplication::keyboardModifiers());
                })));
  form->addRow("Month:", month_);
  form->addRow(daylight_);
  ShowSunTime();
}

// BuildPanel creates the time box before the date and month controls and calls this only at its
// end, so testing the time box covers all three.
void SolarPart::ShowSunTime() {
  if (!time_) return;
  SunPositionClass& sun = diagram_.sun;
  time_->setText(QString::fromLatin1(sun.GetTimeText(sun.hour, 0)));
  date_->setText(QString::fromLatin1(sun.GetDateText(sun.dayOfYear, -1, 0, 0)));
  month_->setCurrentIndex(std::clamp(sun.month, 0, 11));
}

// Ctrl wins when Shift is held too. At 10.25 hours a plain step up gives 10.5, that is 10:30.
// Rounding to the step keeps repeated float additions from drifting. A new hour does not redraw
// the table, while a new date does.
void SolarPart::StepTime(int direction, Qt::KeyboardModifiers mods) {
  const float step = (mods & Qt::ControlModifier) ? 1.0f : (mods & Qt::ShiftModifier) ? 1.0f / 60.0f : 0.25f;
  SunPositionClass& sun = diagram_.sun;
  sun.SetHour(RoundToStep(sun.hour + float(direction) * step, step));
  ShowSunTime();
  if (diagram_.kind != kSolarTable) RedrawHere();
}

// Here Shift wins over Ctrl. Ctrl keeps the day of the month where the target month has it: from
// 15 March down, February's length is taken off, giving 15 February. The sum may fall outside the
// year and is passed to SetDay like that.
void SolarPart::StepDate(int direction, Qt::KeyboardModifiers mods) {
  SunPositionClass& sun = diagram_.sun;
  int step = 7;
  if (mods & Qt::ShiftModifier)
    step = 1;
  else if (mods & Qt::ControlModifier)
    step = direction > 0 ? GetMonthLength(sun.month) : (sun.month > 0 ? GetMonthLength(sun.month - 1) : 7);
  sun.SetDay(sun.dayOfYear + direction * step);
  ShowSunTime();
  RedrawHere();
}

// An hour outside 0 to 24 is ignored, and ShowSunTime then puts the current time back in the box.
void SolarPart::TimeEntered() {
  const double hour = ParseTimeText(time_->text().toLatin1().constData());
  if (hour >= 0.0 && hour <= 24.0) diagram_.sun.SetHour(float(hour));
  ShowSunTime();
  RedrawHere();
}

// Only the number at the start of the text counts, and the month comes from the combo box, so a
// month name typed into the date box has no effect. A day of 45 is taken as 31, and 0 as 1.
void SolarPart::DateEntered() {
  int dom = std::clamp(int(LeadingInteger(date_->text().toStdString())), 1, 31);
  int month = month_->currentIndex();
  const int day = DateToDayOfYear(&dom, &month);
  diagram_.sun.SetDay(day);
  ShowSunTime();
  RedrawHere();
}

// The controls can change the sun or the diagram while another display is showing. The state is
// then kept without redrawing that display.
void SolarPart::RedrawHere() {
  if (host_.CurrentCode() == kDisplaySolar) host_.Redraw();
}

void SolarPart::SetupView(int) {
  diagram_.SetupView(host_.Drawing());
}

void SolarPart::Draw(int, Draw3DClass& d) {
  // The annual graph shades and sums the periods the dialog shows now, not
  // those of the last orientation analysis.
  if (diagram_.mode == kSolarRadiation) TakePeriods();
  diagram_.Draw(d);
}

// Without a psychrometry part the periods stay as they were.
void SolarPart::TakePeriods() {
  PsychrometryPart* psychrometry = host_.Part<PsychrometryPart>();
  if (!psychrometry) return;
  const SettingsDialog& dialog = psychrometry->Settings();
  diagram_.under = {dialog.UnderStart(), dialog.UnderStop()};
  diagram_.over = {dialog.OverStart(), dialog.OverStop()};
}

void SolarPart::DrawOutline(int, Draw3DClass& d) {
  diagram_.hideFlags = host_.Weather().displayFlags[kDisplaySolar];
  diagram_.DrawOutline(d);
}

// Picking works only on the two projections and in sun path mode; otherwise 0 is returned and
// nothing changes. The press itself already picks, so a click without a drag moves the sun too.
int SolarPart::LeftPress(int code, int x, int y) {
  if (code != kDisplaySolar || diagram_.kind > kSolarOrthographic || diagram_.mode != kSolarPath) return 0;
  PickMove(code, x, y);
  return kMousePicking;
}

// A point the diagram does not accept leaves the sun where it is and costs no redraw.
void SolarPart::PickMove(int, int x, int y) {
  if (diagram_.PickSunPosition(host_.Drawing(), x, y)) {
    ShowSunTime();
    host_.Redraw();
  }
}

// Results computed from the old record must not be shown with the new one, so they are invalidated
// and the mode returns to the sun path. The overlay grid is rebuilt only while a half is shown,
// since SetOverlay builds it anyway when one is chosen. No redraw is requested here.
void SolarPart::DataReplaced() {
  SetSunFromRecord(diagram_.sun, host_.Weather());
  diagram_.results.valid = 0;
  diagram_.mode = kSolarPath;
  if (radiation_) radiation_->setChecked(false), best_->setChecked(false), animate_->setEnabled(false);
  if (diagram_.overlayHalf) BuildWeeklyGrid(grid_, host_.Weather().record, grid_.statistic, host_.Weather().weeklySmoothing);
  if (host_.CurrentCode() == kDisplaySolar) SetupView(kDisplaySolar);
  ShowSunTime();
}

void SolarPart::SiteMoved() {
  const ImportSite site = host_.Weather().Site();
  SunPositionClass& sun = diagram_.sun;
  sun.SetLocation(site.latitude * kRadiansPerDegreeF, site.longitude * kRadiansPerDegreeF,
                  site.meridian * kRadiansPerDegreeF);
  // Setting the hour to its own value brings the sun up to date for the new location without
  // changing the time shown.
  sun.SetHour(sun.hour);
  // The orientation results belong to the old place.
  diagram_.results.valid = 0;
  diagram_.mode = kSolarPath;
  if (radiation_) radiation_->setChecked(false), best_->setChecked(false), animate_->setEnabled(false);
  if (host_.CurrentCode() == kDisplaySolar) SetupView(kDisplaySolar);
  ShowSunTime();
}

void SolarPart::SetKind(int kind) {
  if (kind == diagram_.kind) return;
  diagram_.kind = std::clamp(kind, 0, 2);
  // The view is set up for the new kind before the redraw uses it.
  if (host_.CurrentCode() == kDisplaySolar) SetupView(kDisplaySolar);
  RedrawHere();
}

// Choosing the highlight that is already on turns it off.
void SolarPart::SetHighlight(int highlight) {
  diagram_.highlight = diagram_.highlight == highlight ? kHighlightNone : highlight;
  RedrawHere();
}

// Half 0 clears the overlay and leaves the grid alone. Otherwise the grid is built again for the
// current statistic, since the record, the smoothing or the statistic may differ from the last
// build.
void SolarPart::SetOverlay(int half) {
  diagram_.overlayHalf = std::clamp(half, 0, 2);
  if (half) {
    host_.ShowStatus("Creating 3D data grid...");
    BuildWeeklyGrid(grid_, host_.Weather().record, grid_.statistic, host_.Weather().weeklySmoothing);
    host_.ShowStatus("Idle");
  }
  RedrawHere();
}

void SolarPart::SetOverlayStatistic(int statistic) {
  grid_.statistic = std::clamp(statistic, 0, kWeeklyStatistics - 1);
  // With no half chosen this turns on January to June, so a data type never changes without being
  // seen.
  SetOverlay(std::max(diagram_.overlayHalf, 1));
}

// The two mode buttons exclude each other. Setting them from code sends no clicked signal, so this
// does not call itself. Leaving the mode also ends a running animation, which checks it before
// every frame.
void SolarPart::SetRadiation(bool down) {
  if (best_) best_->setChecked(false);
  if (radiation_) radiation_->setChecked(down);
  diagram_.mode = down ? kSolarRadiation : kSolarPath;
  if (animate_) animate_->setEnabled(down);
  if (host_.CurrentCode() == kDisplaySolar) SetupView(kDisplaySolar);
  RedrawHere();
}

// The dialog opens only when there are no valid results or Ctrl is held. Its exec call blocks, and
// the analysis runs through the callback meanwhile, so the validity test below sees the outcome.
// Closing the dialog without results makes the button spring back; with older results still valid,
// those are shown.
void SolarPart::SetBestOrientation(bool down) {
  if (radiation_) radiation_->setChecked(false);
  if (animate_) animate_->setEnabled(false);
  const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
  if (down && (!diagram_.results.valid || ctrl)) {
    PsychrometryPart* psychrometry = host_.Part<PsychrometryPart>();
    if (psychrometry) {
      SettingsDialog& dialog = psychrometry->Settings();
      // The periods are taken first because RunAnalysis reads them from the diagram.
      dialog.analyseOrientations = [this] {
        TakePeriods();
        RunAnalysis();
      };
      dialog.ShowSettingsPage(SettingsDialog::kOrientationPage);
      dialog.exec();
    }
  }
  down = down && diagram_.results.valid;
  if (best_) best_->setChecked(down);
  diagram_.mode = down ? kSolarOrientation : kSolarPath;
  if (down && orientation_) {
    const QSignalBlocker block(orientation_);
    // The angle is stored in radians and may lie outside the track bar's range, so it is folded
    // into -180 to 180; 270 degrees becomes -90.
    int degrees = int(std::lround(diagram_.orientation / kRadiansPerDegreeF));
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    orientation_->setValue(degrees);
    orientationLabel_->setText(QString::fromLatin1("%1\xB0").arg(degrees));
  }
  if (host_.CurrentCode() == kDisplaySolar) SetupView(kDisplaySolar);
  RedrawHere();
}

// The analysis fills a local result that is copied to the diagram only on success, so an abort
// leaves the old results, wall and mode untouched. An earlier stop request is cleared first so
// that it cannot end this run.
bool SolarPart::RunAnalysis(int threads) {
  WorkFeedback& feedback = host_.Feedback();
  feedback.ClearStop();
  OrientationResults results;
  const bool done = AnalyseOrientations(host_.Weather().record, diagram_.sun, diagram_.under, diagram_.over,
                                        feedback, results, threads);
  host_.ShowStatus(done ? "Idle" : "Calculation aborted by user.");
  if (!done) return false;
  diagram_.results = results;
  diagram_.orientation = results.CompromiseDegrees() * kRadiansPerDegreeF;
  diagram_.mode = kSolarOrientation;
  if (best_) best_->setChecked(true);
  if (orientation_) {
    // Without the blocker the track bar would call SetOrientation, which draws the marker and asks
    // for another redraw.
    const QSignalBlocker block(orientation_);
    orientation_->setValue(int(std::lround(results.CompromiseDegrees())));
    orientationLabel_->setText(QString::fromLatin1("%1\xB0").arg(orientation_->value()));
  }
  if (host_.CurrentCode() == kDisplaySolar) SetupView(kDisplaySolar);
  return true;
}

// The marker is drawn in exclusive-or, so drawing it twice at the same angle removes it. The first
// call must therefore come before the orientation changes. The radiation graph has no marker to
// move and just gets the redraw.
void SolarPart::SetOrientation(int degrees, bool now) {
  Draw3DClass& d = host_.Drawing();
  const bool shown = host_.CurrentCode() == kDisplaySolar && diagram_.mode != kSolarRadiation;
  if (shown) diagram_.DrawOrientationMarker(d);  // erases the old marker
  diagram_.orientation = float(degrees) * kRadiansPerDegreeF;
  if (orientationLabel_) orientationLabel_->setText(QString::fromLatin1("%1\xB0").arg(degrees));
  if (shown) {
    diagram_.DrawOrientationMarker(d);
    host_.Repaint();
  }
  if (host_.CurrentCode() != kDisplaySolar) return;
  if (now)
    host_.Redraw();
  else
    host_.RequestDeferredRedraw();
}

void SolarPart::Animate(int frames) {
  // The loop handles events between frames, so the button can be clicked again while it runs; the
  // flag stops a second loop from starting inside the first.
  if (animating_ || !animate_) return;
  animating_ = true;
  WorkFeedback& feedback = host_.Feedback();
  feedback.ClearStop();
  for (int frame = 0; frames == 0 || frame < frames; ++frame) {
    // Tested before every frame because the events handled after the last one may have changed any
    // of these. The button must be checked for even the first frame to run.
    if (!animate_->isChecked() || host_.CurrentCode() != kDisplaySolar || diagram_.mode != kSolarRadiation) break;
    if (feedback.Cancelled()) break;
    int degrees = int(std::lround(diagram_.orientation / kRadiansPerDegreeF)) - 5;
    // Past the lower end the angle jumps to the top of the track bar's range: -178 would give -183
    // and becomes 180.
    if (degrees < -180) degrees = 180;
    {
      const QSignalBlocker block(orientation_);
      orientation_->setValue(degrees);
    }
    diagram_.orientation = float(degrees) * kRadiansPerDegreeF;
    orientationLabel_->setText(QString::fromLatin1("%1\xB0").arg(degrees));
    host_.Redraw();
    // Every pending event runs (the button can be released, the display
    // changed), but an Esc key press stops the animation wherever the
    // keyboard focus is, rather than reaching a shortcut.
    if (PumpMessagesCheckEscape()) {
      // The key press has done its work by ending the loop, so the shared abort flag is not left
      // set for later work.
      AbortRequested = 0;
      break;
    }
  }
  // However the loop ended, the button is released; this sends no clicked signal.
  animate_->setChecked(false);
  animating_ = false;
}

// The caller owns the part, which keeps a reference to the host.
std::unique_ptr<SkyvaneDisplayPart> MakeSolarPart(DisplayHost& host) { return std::make_unique<SolarPart>(host); }
