/*
 * Runs one dialog with three pages, of which ShowSettingsPage leaves a single one visible and
 * records it in page_. That field then decides what OK, Apply and the help button do. Each show
 * calls Load, which copies the chart's state into the chart and passive controls, and Apply copies
 * the shown page back, so edits that were cancelled vanish at the next show. The orientation page
 * works differently: its day boxes are never written to the chart but are read through OverStart
 * and its siblings by whoever runs the analysis.
 */
#include "tools/weather/ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/evaluator.h"
#include "common/numeric_edit.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/period_choice.h"
#include "tools/weather/psych_chart.h"

namespace {

const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QLineEdit* Edit(QWidget* parent, const char* name, const char* text, const char* tip = nullptr) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  if (tip) e->setToolTip(tip);
  return e;
}

// The upper limit is 24, not 23, so that 0 to 24 can stand for a whole day.
QSpinBox* Hours(QWidget* parent, const char* name, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(0, 24);
  s->setValue(value);
  return s;
}

void SetNumber(QLineEdit* box, const char* format, double value) { box->setText(QString::fromStdString(FormatInCLocale(format, value))); }

// The steps of the Page Up and Page Down keys in the boxes.
struct BoxStep {
  // Only the day boxes bring a range of their own, 1 to 365; the other boxes pass 0 for both
  // limits.
  float step;
  const char* format;
  float minimum, maximum;
};

}  // namespace

// The chart is held by reference and must outlive the dialog. The texts given to the chart page's
// boxes are only starting values that Load replaces at each show, while the four day boxes keep
// theirs until the user, a month button or SuggestPeriods changes them.
SettingsDialog::SettingsDialog(PsychChartClass& chart, QWidget* parent) : QDialog(parent), chart_(chart) {
  setObjectName("TSettingsForm");
  setWindowTitle("Skyvane: Settings...");
  auto* outer = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  outer->addWidget(tabs_);

  // The chart page.
  auto* chartPage = new QWidget(tabs_);
  auto* chartForm = new QVBoxLayout(chartPage);
  auto* top = new QFormLayout;
  bar_ = Edit(chartPage, "BarEdit", "101.365", "Barometric pressure for which chart is calculated");
  top->addRow("&Barometric Pressure (kPa) [101.365]:", bar_);
  chartForm->addLayout(top);
  auto* temperature = new QGroupBox(QString::fromUtf8(" Temperature (\u00b0C) "), chartPage);
  auto* tForm = new QFormLayout(temperature);
  maxDb_ = Edit(temperature, "MaxDBEdit", "50.0");
  minDb_ = Edit(temperature, "MinDBEdit", "0.0");
  snapDb_ = Edit(temperature, "SnapDBEdit", "0.100");
  tForm->addRow("Ma&ximum:", maxDb_);
  tForm->addRow("Mi&nimum:", minDb_);
  tForm->addRow("&Snap:", snapDb_);
  auto* humidity = new QGroupBox(" Abs.Humidity (g/kg) ", chartPage);
  auto* hForm = new QFormLayout(humidity);
  maxAh_ = Edit(humidity, "MaxAHEdit", "35.0");
  minAh_ = Edit(humidity, "MinAHEdit", "0.0");
  snapAh_ = Edit(humidity, "SnapAHEdit", "0.100");
  hForm->addRow("M&aximum:", maxAh_);
  hForm->addRow("M&inimum:", minAh_);
  hForm->addRow("Sna&p:", snapAh_);
  auto* groups = new QHBoxLayout;
  groups->addWidget(temperature);
  groups->addWidget(humidity);
  chartForm->addLayout(groups);
  units_ = new QComboBox(chartPage);
  units_->setObjectName("UnitsCombo");
  units_->addItems({"Relative Humidity (%)", "Absolute Humidity (g/kg)", "Vapour Pressure (kPa)"});
  auto* unitsForm = new QFormLayout;
  unitsForm->addRow("&Vertical Axis Units:", units_);
  chartForm->addLayout(unitsForm);
  auto* position = new QGroupBox(" Default Position ", chartPage);
  auto* pForm = new QFormLayout(position);
  startX_ = Edit(position, "StartXEdit", "25.0");
  startY_ = Edit(position, "StartYEdit", "50.0");
  axisLabel_ = new QLabel("&Relative Humidity (%):", position);
  axisLabel_->setObjectName("AxisLabel");
  // The row is added with a ready-made label instead of a string, so the form layout sets no
  // buddy; without this line the label's Alt key would not reach the box.
  axisLabel_->setBuddy(startY_);
  pForm->addRow(QString::fromUtf8("&Dry Bulb Temperature (\u00b0C):"), startX_);
  pForm->addRow(axisLabel_, startY_);
  chartForm->addWidget(position);
  tabs_->addTab(chartPage, "&Psychrometric Chart");

  // The orientation page.
  auto* orientation = new QWidget(tabs_);
  auto* oLayout = new QVBoxLayout(orientation);
  for (const char* text :
       {"To calculate the optimum orientation, select the three hottest and coldest months of the year using the "
        "controls below.  These will usually correspond to the summer and winter seasons.",
        "The best orientation for a vertical surface is when there is the most solar radiation during the "
        "underheated period and least during the overheated period."}) {
    auto* label = new QLabel(text, orientation);
    label->setWordWrap(true);
    oLayout->addWidget(label);
  }
  auto* periods = new QGroupBox(" Select Under and Overheated Periods ", orientation);
  auto* grid = new QGridLayout(periods);
  // Row 0 holds the hottest months and row 1 the coldest. The same row number indexes months_ and
  // tells MonthButtonClicked which pair of day boxes to fill.
  for (int row = 0; row < 2; ++row)
    for (int m = 0; m < 12; ++m) {
      auto* b = new QToolButton(periods);
      // Months count from 0 in the names: January in the hot row is "SpeedButtonH0", December in
      // the cold row "SpeedButtonC11".
      b->setObjectName(QString("SpeedButton%1%2").arg(row == 0 ? "H" : "C").arg(m));
      b->setText(kShortMonths[m]);
      b->setCheckable(true);
      grid->addWidget(b, row, m);
      // Connected to clicked, not toggled: setChecked emits only toggled, so the code that sets
      // these buttons itself does not come back into MonthButtonClicked.
      connect(b, &QToolButton::clicked, this, [this, row] { MonthButtonClicked(row); });
      months_[row][m] = b;
    }
  // Days of a 365-day year: 152 to 243 is 1 June to 31 August, and 335 to 59 is 1 December to 28
  // February. A start above its stop is therefore a normal period that runs over the new year.
  overStart_ = Edit(periods, "EditOverStart", "152");
  overStop_ = Edit(periods, "EditOverStop", "243");
  underStart_ = Edit(periods, "EditUnderStart", "335");
  underStop_ = Edit(periods, "EditUnderStop", "59");
  auto* over = new QHBoxLayout;
  over->addWidget(new QLabel("Overheated Period (Hottest time):", periods));
  over->addWidget(overStart_);
  over->addWidget(new QLabel("To", periods));
  over->addWidget(overStop_);
  auto* under = new QHBoxLayout;
  under->addWidget(new QLabel("Underheated Period (Coldest time):", periods));
  under->addWidget(underStart_);
  under->addWidget(new QLabel("To", periods));
  under->addWidget(underStop_);
  grid->addLayout(over, 2, 0, 1, 12);
  grid->addLayout(under, 3, 0, 1, 12);
  oLayout->addWidget(periods);
  tabs_->addTab(orientation, "Op&timum Orientation");

  // The passive analysis page.
  auto* passive = new QWidget(tabs_);
  auto* aLayout = new QVBoxLayout(passive);
  labelAnalysis_ = new QLabel(
      "The analysis of passive design techniques is based on simple psychrometrics.  Graphical results show the "
      "ratio of hourly data points that fall within the base and extended comfort zones due to the effects of each "
      "technique.",
      passive);
  labelAnalysis_->setObjectName("LabelAnalysis");
  labelMultiple_ = new QLabel(
      "Use the controls below to select the passive design techniques you want to be displayed in the chart.  In "
      "this modes, you can also limit the time range over which points will be displayed.",
      passive);
  labelMultiple_->setObjectName("LabelMultiple");
  for (QLabel* label : {labelAnalysis_, labelMultiple_}) {
    label->setWordWrap(true);
    aLayout->addWidget(label);
  }
  multiple_ = new QCheckBox("Combine Multiple Passive Techniques", passive);
  multiple_->setObjectName("CheckBoxMultiple");
  aLayout->addWidget(multiple_);
  static const char* const kTechniqueBoxes[6] = {"Passive Solar Heating", "Lots of Thermal Mass",
                                                 "Night-Purge Ventilation", "Natural Ventilation",
                                                 "Direct Evap. Cooling", "Indirect Evap. Cooling"};
  auto* boxes = new QGridLayout;
  for (int t = 0; t < 6; ++t) {
    techniques_[t] = new QCheckBox(kTechniqueBoxes[t], passive);
    techniques_[t]->setObjectName(QString("CheckBoxTechnique%1").arg(t + 1));
    // Two boxes to a row: t = 3 lands in row 1, column 1.
    boxes->addWidget(techniques_[t], t / 2, t % 2);
  }
  aLayout->addLayout(boxes);
  connect(multiple_, &QCheckBox::clicked, this, &SettingsDialog::MultipleClicked);
  auto* hours = new QGroupBox(" Hours of Operation ", passive);
  auto* hGrid = new QGridLayout(hours);
  weekdayStart_ = Hours(hours, "CSpinEditWeekdayStart", 0);
  weekdayStop_ = Hours(hours, "CSpinEditWeekdayStop", 24);
  weekendStart_ = Hours(hours, "CSpinEditWeekendStart", 0);
  weekendStop_ = Hours(hours, "CSpinEditWeekendStop", 24);
  hGrid->addWidget(new QLabel("Weekdays:", hours), 0, 0);
  hGrid->addWidget(weekdayStart_, 0, 1);
  hGrid->addWidget(new QLabel("To", hours), 0, 2);
  hGrid->addWidget(weekdayStop_, 0, 3);
  hGrid->addWidget(new QLabel("Weekends:", hours), 1, 0);
  hGrid->addWidget(weekendStart_, 1, 1);
  hGrid->addWidget(new QLabel("To", hours), 1, 2);
  hGrid->addWidget(weekendStop_, 1, 3);
  auto* note = new QLabel(
      "Use these controls to limit the hours over which the analysis is performed.  To exclude an entire day, enter "
      "zero's in both the start and stop edit boxes.",
      hours);
  note->setWordWrap(true);
  hGrid->addWidget(note, 2, 0, 1, 4);
  aLayout->addWidget(hours);
  tabs_->addTab(passive, "Passive Design &Analysis");

  // Buttons.
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("CancelButton");
  default_ = buttons->addButton("Se&t as Default", QDialogButtonBox::ActionRole);
  default_->setObjectName("ButtonDefault");
  default_->setToolTip("Always use current settings at startup.");
  auto* helpButton = buttons->addButton("&Help", QDialogButtonBox::HelpRole);
  outer->addWidget(buttons);
  // The orientation page skips Apply, since it has nothing to store in the chart, and starts its
  // analysis only after the dialog has been hidden and accepted. The other pages close only when
  // Apply succeeds, so a refused entry leaves the dialog open for correction.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (page_ == kOrientationPage) {
      hide();
      accept();
      if (analyseOrientations) analyseOrientations();
      return;
    }
    if (Apply()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(default_, &QPushButton::clicked, this, &SettingsDialog::SetAsDefault);
  connect(helpButton, &QPushButton::clicked, this, [this] {
    if (help) help(page_ == kChartPage ? 3300 : page_ == kOrientationPage ? 3500 : 3400);
  });
  // The activated signal comes from the user's choice only, so the setCurrentIndex in Load does
  // not run UnitsChanged.
  connect(units_, &QComboBox::activated, this, &SettingsDialog::UnitsChanged);
  // The dialog filters these boxes' events to give Page Up and Page Down a meaning in them. A new
  // number box must join this list, and eventFilter too if the default step of 1 does not suit it.
  for (QLineEdit* box : {bar_, maxDb_, minDb_, snapDb_, maxAh_, minAh_, snapAh_, startX_, startY_, overStart_,
                         overStop_, underStart_, underStop_})
    box->installEventFilter(this);
  // The handler can be replaced or emptied from outside, which is why each call tests it first.
  refuse = [this](const QString& text) { QMessageBox::warning(this, "Skyvane: Settings", text); };
  ShowSettingsPage(kChartPage);
}

void SettingsDialog::ShowSettingsPage(int page, bool combinedExplanation) {
  // A number outside 0 to 2 falls back to the chart page: 3 gives page 0.
  page_ = page < kChartPage || page > kPassivePage ? kChartPage : page;
  for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabVisible(i, i == page_);
  // Set after the loop, because hiding the current tab makes Qt pick another one by itself.
  tabs_->setCurrentIndex(page_);
  default_->setVisible(page_ == kChartPage);
  labelAnalysis_->setVisible(!combinedExplanation);
  labelMultiple_->setVisible(combinedExplanation);
}

// Load comes first so the window appears with the chart's present values. The fitting comes last,
// because it measures only labels that are visible and need their real width.
void SettingsDialog::showEvent(QShowEvent* event) {
  Load();
  QDialog::showEvent(event);
  FitWrappedLines();
}

void SettingsDialog::FitWrappedLines() {
  // The dialog is shown again for another page at the size an earlier page
  // gave it, and the tab pages pass no height-for-width on: a wrapped text
  // lost its last line's lower part.
  const QList<QLabel*> labels = findChildren<QLabel*>();
  // Heights left from an earlier page are dropped first, or they would take part in the layout
  // that determines the new widths.
  for (QLabel* label : labels)
    if (label->wordWrap()) label->setMinimumHeight(0);
  // Lays the dialog out now, not at the next event, so that width() below is current.
  layout()->activate();
  // Labels on hidden tabs are passed over, as their width says nothing yet; they get their turn
  // when their own page is shown.
  for (QLabel* label : labels)
    if (label->wordWrap() && label->isVisible()) label->setMinimumHeight(label->heightForWidth(label->width()));
  layout()->activate();
}

void SettingsDialog::Load() {
  SetNumber(bar_, "%0.3f", chart_.GetPressure());
  // The range comes as two corners: lowest temperature, lowest humidity, highest temperature,
  // highest humidity. Apply hands it to SetRange in the same order.
  float a, b, c, d;
  chart_.GetRange(a, b, c, d);
  SetNumber(minDb_, "%0.1f", a);
  SetNumber(minAh_, "%0.1f", b);
  SetNumber(maxDb_, "%0.1f", c);
  SetNumber(maxAh_, "%0.1f", d);
  SetNumber(snapDb_, "%0.3f", chart_.snapSteps[0]);
  SetNumber(snapAh_, "%0.3f", chart_.snapSteps[1]);
  float x, y;
  chart_.GetCursorPoint(0, x, y);
  SetNumber(startX_, "%0.2f", x);
  SetNumber(startY_, "%0.2f", y);
  // The list position is the unit's code itself: 0 relative humidity, 1 absolute humidity, 2
  // vapour pressure. Reordering the items would change what is stored.
  units_->setCurrentIndex(chart_.humidityUnit);
  axisLabel_->setText(chart_.humidityUnit == 1   ? "Absolute Humidity (g/kg):"
                      : chart_.humidityUnit == 2 ? "Vapour Pressure (kPa):"
                                                 : "Relative Humidity (%):");
  multiple_->setChecked(chart_.combineTechniques != 0);
  for (int t = 0; t < 6; ++t) {
    // Techniques are numbered from 1 for TechniqueBit and from 0 in the array, so box 0 shows
    // TechniqueBit(1).
    techniques_[t]->setChecked(chart_.techniques & TechniqueBit(t + 1));
    techniques_[t]->setEnabled(multiple_->isChecked());
  }
  // Both starts come before both stops in operatingHours: weekday start, weekend start, weekday
  // stop, weekend stop. Apply builds its array in the same order.
  weekdayStart_->setValue(chart_.operatingHours[0]);
  weekendStart_->setValue(chart_.operatingHours[1]);
  weekdayStop_->setValue(chart_.operatingHours[2]);
  weekendStop_->setValue(chart_.operatingHours[3]);
}

// Evaluates the box as an expression and refuses it on an evaluator error, an infinite or
// undefined result, or blank text. The blank test stands apart so the outcome does not depend on
// what the evaluator makes of an empty string. A refused box gets the focus with its text
// selected, ready to be typed over. The value is written even on refusal, so callers must look at
// the result first.
bool SettingsDialog::ReadBox(QLineEdit* box, double& value) {
  ExpressionEvaluator evaluator;
  const std::string text = box->text().toLatin1().toStdString();
  value = evaluator.EvaluateText(text);
  if (evaluator.GetError() != 0 || !std::isfinite(value) || box->text().trimmed().isEmpty()) {
    if (refuse) refuse(QString("ERROR: \"%1\" is not a number.").arg(box->text()));
    box->setFocus();
    box->selectAll();
    return false;
  }
  return true;
}

// Stores the shown page only, chosen by page_. The chart page reads all nine boxes and compares
// them before its first call on the chart.
bool SettingsDialog::Apply() {
  switch (page_) {
    case kChartPage: {
      double pressure, maxDb, minDb, snapDb, maxAh, minAh, snapAh, x, y;
      // The chain stops at the first box that fails, so the user sees one message and not one for
      // each bad box.
      if (!ReadBox(bar_, pressure) || !ReadBox(maxDb_, maxDb) || !ReadBox(minDb_, minDb) || !ReadBox(snapDb_, snapDb) ||
          !ReadBox(maxAh_, maxAh) || !ReadBox(minAh_, minAh) || !ReadBox(snapAh_, snapAh) || !ReadBox(startX_, x) ||
          !ReadBox(startY_, y))
        return false;
      // Equal limits are refused as well: a minimum and maximum of 35 would leave the axis no
      // length.
      if (!(maxDb > minDb) || !(maxAh > minAh)) {
        if (refuse) refuse("ERROR: Each maximum of the chart must be above its minimum.");
        return false;
      }
      if (!(snapDb > 0.0) || !(snapAh > 0.0)) {
        if (refuse) refuse("ERROR: The snap steps must be above 0.");
        return false;
      }
      chart_.SetPressure(float(pressure));
      if (!chart_.SetRange(float(minDb), float(minAh), float(maxDb), float(maxAh))) {
        if (refuse) refuse("ERROR: The chart cannot be drawn over that range.");
        return false;
      }
      chart_.snapSteps[0] = float(snapDb);
      chart_.snapSteps[1] = float(snapAh);
      // The unit goes in before the cursor point, because the humidity in startY_ is given in the
      // unit now selected, not in the one the chart had until here.
      chart_.humidityUnit = units_->currentIndex();
      chart_.SetCursorPoint(float(x), float(y), 0.0f, 0);
      chart_.frequencyColumns = 0;  // the grid and the combined result are stale
      // Shows the values as the chart holds them, in the boxes' own formats: a typed 101.3654
      // becomes 101.365. This is visible after "Set as Default", which leaves the dialog open.
      Load();
      return true;
    }
    case kPassivePage: {
      hide();
      chart_.combineTechniques = multiple_->isChecked() ? 1 : 0;
      // Built up from 0, so a technique that is no longer ticked loses its bit. Ticks in disabled
      // boxes still count, since disabling a box does not clear it.
      int bits = 0;
      for (int t = 0; t < 6; ++t)
        if (techniques_[t]->isChecked()) bits |= TechniqueBit(t + 1);
      chart_.techniques = bits;
      const int hours[4] = {weekdayStart_->value(), weekendStart_->value(), weekdayStop_->value(),
                            weekendStop_->value()};
      // The frequency result is dropped only when one of the four hours differs, such as a stop
      // moved from 24 to 18. A change of techniques alone keeps it.
      bool changed = false;
      for (int i = 0; i < 4; ++i) {
        changed |= chart_.operatingHours[i] != hours[i];
        chart_.operatingHours[i] = hours[i];
      }
      if (changed) chart_.frequencyColumns = 0;
      return true;
    }
    default: return true;
  }
}

// Applies first so that the settings written are the ones on screen; after a refused entry nothing
// is written.
bool SettingsDialog::SetAsDefault() {
  if (!Apply()) return false;
  chart_.WriteSettings();
  return true;
}

// Previews the cursor's humidity in another unit. GetCursorPoint answers in the chart's current
// unit, so that unit is switched for one call and then put back; the choice itself reaches the
// chart only through Apply, and Cancel leaves it alone. The number shown comes from the chart's
// stored point, not from the text in the box.
void SettingsDialog::UnitsChanged(int item) {
  axisLabel_->setText(item == 1 ? "Absolute Humidity (g/kg):" : item == 2 ? "Vapour Pressure (kPa):" : "Relative Humidity (%):");
  const int kept = chart_.humidityUnit;
  chart_.humidityUnit = item;
  float x, y;
  chart_.GetCursorPoint(0, x, y);
  chart_.humidityUnit = kept;
  SetNumber(startY_, "%0.2f", y);
}

void SettingsDialog::MultipleClicked(bool on) {
  for (QCheckBox* box : techniques_) box->setEnabled(on);
}

// Turns one row's pressed months into a day period. When JoinMonthRun finds none, the buttons and
// boxes stay as they are. Otherwise the array is copied back to the buttons, so that they agree
// with the run whose first and last day go into the boxes.
void SettingsDialog::MonthButtonClicked(int row) {
  bool pressed[12];
  for (int m = 0; m < 12; ++m) pressed[m] = months_[row][m]->isChecked();
  DayPeriod period;
  if (!JoinMonthRun(pressed, period)) return;
  for (int m = 0; m < 12; ++m) months_[row][m]->setChecked(pressed[m]);
  SetNumber(row == 0 ? overStart_ : underStart_, "%0.0f", period.start);
  SetNumber(row == 0 ? overStop_ : underStop_, "%0.0f", period.stop);
}

void SettingsDialog::SuggestPeriods(const LocationData& record) {
  // The leading :: is needed: inside the class the plain name finds this method, which hides the
  // free function that works out the periods.
  const PeriodSuggestion s = ::SuggestPeriods(record);
  for (int m = 0; m < 12; ++m) {
    // Setting the buttons emits no clicked, so the boxes receive exactly the suggested days below
    // and not a period worked out again from the months.
    months_[0][m]->setChecked(s.hot[m]);
    months_[1][m]->setChecked(s.cold[m]);
  }
  SetNumber(overStart_, "%0.0f", s.over.start);
  SetNumber(overStop_, "%0.0f", s.over.stop);
  SetNumber(underStart_, "%0.0f", s.under.start);
  SetNumber(underStop_, "%0.0f", s.under.stop);
}

// The day boxes are not checked when the page is accepted, so each of these readers limits its own
// result: 0 becomes 1 and 400 becomes 365. The text in the box stays as typed.
int SettingsDialog::OverStart() const { return std::clamp(int(LeadingInteger(overStart_->text().toStdString())), 1, 365); }
int SettingsDialog::OverStop() const { return std::clamp(int(LeadingInteger(overStop_->text().toStdString())), 1, 365); }
int SettingsDialog::UnderStart() const {
  return std::clamp(int(LeadingInteger(underStart_->text().toStdString())), 1, 365);
}
int SettingsDialog::UnderStop() const { return std::clamp(int(LeadingInteger(underStop_->text().toStdString())), 1, 365); }

// Steps a number box on Page Up or Page Down and returns true, so the key goes no further. Other
// events, and keys in objects that are not line edits, follow the normal path.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      auto* box = qobject_cast<QLineEdit*>(watched);
      // The general step is 1 with one decimal, used for temperatures and humidities. Snap steps
      // and pressure replace it with 0.01 and three decimals, day boxes with whole days: Page Down
      // in a snap box passes -0.01, in a day box -1 with the limits 1 and 365.
      BoxStep step{1.0f, "%0.1f", 0.0f, 0.0f};
      if (box == snapDb_ || box == snapAh_ || box == bar_) step = {0.01f, "%0.3f", 0.0f, 0.0f};
      if (box == overStart_ || box == overStop_ || box == underStart_ || box == underStop_)
        step = {1.0f, "%0.0f", 1.0f, 365.0f};
      if (box) {
        SpinEditValue(box, key == Qt::Key_PageUp ? step.step : -step.step, step.format, step.minimum, step.maximum);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
