/*
 * Runs the psychrometric chart and the passive design display, with their control panel, overlay
 * menu and settings dialog. The controls write straight into one chart object, which holds the
 * state for both displays, and then ask the host to redraw if the chart is the current display.
 * Menu choices go through one overlay routine that sets up the panel's sliders, brings the chart
 * forward and then selects the overlay. The passive analysis fills a table in the weather data
 * that new data clears again. The panel has to be built before its widgets and popup menu exist,
 * so code reachable earlier checks for null.
 */
#include "tools/weather/ui/psychrometry_part.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <string>

#include "common/draw3d.h"
#include "common/escape.h"
#include "tools/weather/climate_class.h"
#include "tools/weather/passive_display.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/ui/display_items.h"
#include "tools/weather/ui/settings_dialog.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/weather_data.h"

namespace {

// The tag travels as the menu action's data, and is both the number given to ChooseOverlay and the
// key by which CheckComfortMenu finds the item to tick.
struct OverlayItem {
  int tag;
  const char* caption;
};
const OverlayItem kHighlights[] = {{1, "&Dry Bulb Temperature"}, {2, "&Wet Bulb Temperature"},
                                   {3, "&Absolute Humidity"},    {4, "&Relative Humidity"},
                                   {5, "&Vapour Pressure"},      {6, "&Specific Volume"},
                                   {7, "&Enthalpy"}};
const OverlayItem kProcesses[] = {{8, "&Heating and Cooling"},
                                  {9, "&Dew Point and Condensation"},
                                  {10, "&Adiabatic Processes"},
                                  {11, "&Mixing Airstreams"}};
// Tags 14 to 19 lie above 13, so the activity slider redraws the chart while one of these overlays
// is shown.
const OverlayItem kTechniques[] = {{14, "&Passive Solar Heating"},       {15, "&Thermal Mass Effects"},
                                   {16, "Exposed Mass + &Night-Purge"},   {17, "&Natural Ventilation"},
                                   {18, "&Direct Evaporative Cooling"},   {19, "&Indirect Evaporative Cooling"}};

// The range goes in before the value because setValue clamps to the current range, 0 to 99 by
// default, which would turn 100 into 99. Callers connect valueChanged afterwards, so the starting
// value triggers no handler. The parent widget owns the slider.
QSlider* Slider(QWidget* parent, const char* name, int low, int high, int value) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(low, high);
  s->setValue(value);
  return s;
}

}  // namespace

// The callbacks given to the chart capture this part, and the part holds the host by reference, so
// the host must outlive it.
PsychrometryPart::PsychrometryPart(DisplayHost& host) : host_(host), chart_(host.Weather()) {
  chart_.drawing = &host.Drawing();
  chart_.status = [this](const std::string& text) { host_.ShowStatus(QString::fromLatin1(text.c_str())); };
  chart_.warn = [this](const std::string& caption, const std::string& text) {
    QMessageBox::warning(host_.Window(), QString::fromStdString(caption), QString::fromStdString(text));
  };
  // The chart may ask for a redraw while another display is current; such a request is dropped.
  chart_.requestRedraw = [this] {
    if (host_.CurrentCode() == kDisplayPsychrometric) host_.Redraw();
  };
  chart_.ReadSettings();
  // Set after ReadSettings so that it wins over any mode read there. The number is also the data
  // combo's index, which BuildPanel relies on.
  chart_.dataMode = kDataFrequency;  // the data combo starts on "Culm. Frequency"
}

// Defined here, where SettingsDialog is a complete type, because the unique_ptr member needs that
// to delete it.
PsychrometryPart::~PsychrometryPart() = default;

bool PsychrometryPart::Draws(int code) const { return code == kDisplayPsychrometric || code == kDisplayPassive; }

// The periods are suggested from the record loaded when the dialog is first made; later records
// reach an existing dialog through DataReplaced.
SettingsDialog& PsychrometryPart::Settings() {
  if (!settings_) {
    settings_ = std::make_unique<SettingsDialog>(chart_, host_.Window());
    settings_->SuggestPeriods(host_.Weather().record);
  }
  return *settings_;
}

// With another display current, the changed setting simply stays in the chart object until the
// chart is next drawn.
void PsychrometryPart::RedrawHere() {
  if (host_.CurrentCode() == kDisplayPsychrometric) host_.Redraw();
}

void PsychrometryPart::MakeChartCurrent() {
  if (host_.CurrentCode() != kDisplayPsychrometric) host_.MakeCurrent(kDisplayPsychrometric);
}

// Item 0 is the whole year, 1 to 4 are seasons and 5 to 16 are months. A start greater than the
// end means the range runs over the new year, so users of the range must allow for that. Any other
// item leaves start and end as they were.
void PsychrometryPart::DayRange(int item, bool northern, int& start, int& end) {
  // Days counted from 0, as the month items below: whole months, so winter in
  // the north runs from 1 December (334) to 28 February (58).
  static const int kNorth[5][2] = {{0, 364}, {151, 242}, {243, 333}, {334, 58}, {59, 150}};
  // The northern seasons moved by half a year, so an item keeps its season in both hemispheres:
  // item 1, summer, is 151 to 242 in the north and 334 to 58 in the south.
  static const int kSouth[5][2] = {{0, 364}, {334, 58}, {59, 150}, {151, 242}, {243, 333}};
  // February has 28 days, giving a 365-day year that agrees with the last day, 364, in the season
  // tables.
  static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (item >= 0 && item < 5) {
    start = northern ? kNorth[item][0] : kSouth[item][0];
    end = northern ? kNorth[item][1] : kSouth[item][1];
  } else if (item >= 5 && item < 17) {
    // For item 7, March, the loop adds 31 and 28, so the range starts at day 59 and ends at 59 +
    // 31 - 1 = 89.
    int first = 0;
    for (int m = 0; m < item - 5; ++m) first += kLength[m];
    start = first;
    end = first + kLength[item - 5] - 1;
  }
}

// Each control gets its starting value before its signal is connected, so building the panel
// changes no chart setting. The widgets belong to the panel's body; the members are plain pointers
// to them.
void PsychrometryPart::BuildPanel(SidePanel& panel) {
  QWidget* body = panel.Body();
  auto* form = new QFormLayout(body);
  data_ = new QComboBox(body);
  data_->setObjectName("ComboBoxPsychro");
  data_->addItems({"[Clear Display]", "Culm. Frequency", "Hourly Data Pnts", "Monthly Ranges", "Av.Monthly Max"});
  data_->setCurrentIndex(chart_.dataMode);
  // The activated signal comes from a user's choice and not from setCurrentIndex. The handler uses
  // date_, which is made further down but exists by the time a user can choose.
  QObject::connect(data_, &QComboBox::activated, body, [this](int item) {
    chart_.dataMode = item;
    if (item == 0) {
      // Leaving the multiple-techniques overlay lifts the hours' filter from the grid.
      if (chart_.currentOverlay == kOverlayMultiple) chart_.frequencyColumns = 0;
      chart_.selectedOverlay = chart_.currentOverlay = 0;
    }
    // The day range can be chosen for the first three items; the two monthly ones switch the date
    // combo off.
    date_->setEnabled(item < 3);
    RedrawHere();
  });
  form->addRow("Data:", data_);
  date_ = new QComboBox(body);
  date_->setObjectName("ComboPsychroDate");
  date_->addItems(SeasonItems());
  // A latitude of exactly 0 counts as southern. The new range must be in the chart before
  // AnalyseClimate runs, and the redraw then shows its result.
  QObject::connect(date_, &QComboBox::activated, body, [this](int item) {
    DayRange(item, host_.Weather().record.latitude > 0.0f, chart_.startDay, chart_.endDay);
    chart_.AnalyseClimate(host_.Feedback());
    RedrawHere();
  });
  form->addRow("Date:", date_);
  auto* overlay = new QPushButton("&Chart Overlay", body);
  overlay->setObjectName("ButtonComfort");
  form->addRow(overlay);

  activity_ = Slider(body, "TrackBarActivity", 0, 40, 10);
  activityLabel_ = new QLabel(chart_.ActivityText(), body);
  activityLabel_->setObjectName("LabelActivity");
  form->addRow("Thermal Comfort:", activity_);
  form->addRow("Activity:", activityLabel_);
  // Position 10 is the zero point: 0 gives about -2.33, 10 gives 0 and 40 gives 7. Overlays 1 to
  // 13 are not redrawn for a change of activity.
  QObject::connect(activity_, &QSlider::valueChanged, body, [this](int position) {
    chart_.activity = float(position - 10) * 7.0f / 30.0f;
    activityLabel_->setText(chart_.ActivityText());
    if (chart_.currentOverlay == 0 || chart_.currentOverlay > 13) RedrawHere();
  });

  // These sliders share one container so that ChooseOverlay can show or hide them together. The
  // first serves two quantities, glazing ratio and air speed, and is renamed to suit.
  variableRow_ = new QWidget(body);
  auto* variables = new QFormLayout(variableRow_);
  variables->setContentsMargins(0, 0, 0, 0);
  variableName_ = new QLabel("Glazing Ratio", variableRow_);
  variableName_->setObjectName("LabelVariable1");
  variable1_ = Slider(variableRow_, "TrackBarVariable1", 0, 100, int(chart_.glazing));
  variableLabel_ = new QLabel(variableRow_);
  variableLabel_->setObjectName("LabelVariable1Value");
  variables->addRow(variableName_, variable1_);
  variables->addRow("", variableLabel_);
  QObject::connect(variable1_, &QSlider::valueChanged, body, [this](int position) { VariableChanged(position); });
  variable2_ = Slider(variableRow_, "TrackBarVariable2", 0, 100, 80);
  insulationLabel_ = new QLabel(chart_.InsulationText(), variableRow_);
  insulationLabel_->setObjectName("LabelInsulation");
  variables->addRow("Insulation:", variable2_);
  variables->addRow("", insulationLabel_);
  // More insulation means less loss: position 0 gives 275, 80 gives 115 and 100 gives 75.
  QObject::connect(variable2_, &QSlider::valueChanged, body, [this](int position) {
    chart_.fabricLoss = float(100 - position) * 2.0f + 75.0f;
    insulationLabel_->setText(chart_.InsulationText());
    RedrawHere();
  });
  variable3_ = Slider(variableRow_, "TrackBarVariable3", 0, 100, 50);
  efficiencyLabel_ = new QLabel(chart_.EfficiencyText(), variableRow_);
  efficiencyLabel_->setObjectName("LabelEfficiency");
  variables->addRow("Efficiency:", variable3_);
  variables->addRow("", efficiencyLabel_);
  // Maps the slider to 0.3 to 0.7; the middle position, 50, gives 0.5.
  QObject::connect(variable3_, &QSlider::valueChanged, body, [this](int position) {
    chart_.efficiency = float(position) * 0.01f * 0.4f + 0.3f;
    efficiencyLabel_->setText(chart_.EfficiencyText());
    RedrawHere();
  });
  form->addRow(variableRow_);
  variableRow_->setVisible(false);

  auto* settings = new QPushButton("Chart &Settings...", body);
  settings->setObjectName("ButtonChartSettings");
  QObject::connect(settings, &QPushButton::clicked, body, [this] { ChartSettings(); });
  form->addRow(settings);

  popup_ = new QMenu(body);
  popup_->setObjectName("PopupMenuComfort");
  AddOverlayItems(*popup_);
  // Ticks are worked out afresh at each opening, which also undoes the toggling Qt does when a
  // checkable item is clicked.
  QObject::connect(popup_, &QMenu::aboutToShow, body, [this] { CheckComfortMenu(); });
  QObject::connect(overlay, &QPushButton::clicked, body,
                   [this, overlay] { popup_->popup(overlay->mapToGlobal(QPoint(overlay->width(), 0))); });
}

// Items with a tag in their data are ticked by number. Passive Design Analysis has none and is
// found by its object name, so that name must match the one in CheckComfortMenu.
void PsychrometryPart::AddOverlayItems(QMenu& menu) {
  auto add = [this](QMenu& into, const OverlayItem& item) {
    // The tag is captured by value because some items are temporaries that are gone once the call
    // returns.
    QAction* a = into.addAction(item.caption, [this, tag = item.tag] { ChooseOverlay(tag); });
    a->setData(item.tag);
    a->setCheckable(true);
  };
  add(menu, {0, "&Psychrometric Chart"});
  QMenu* highlight = menu.addMenu("&Highlight");
  for (const OverlayItem& item : kHighlights) add(*highlight, item);
  QMenu* processes = menu.addMenu("P&rocesses");
  for (const OverlayItem& item : kProcesses) add(*processes, item);
  add(menu, {12, "&Climate Classification"});
  add(menu, {13, "&Active Cooling Strategies"});
  QMenu* techniques = menu.addMenu("Passive &Techniques");
  for (const OverlayItem& item : kTechniques) add(*techniques, item);
  // Opens the settings page instead of calling ChooseOverlay directly, but still carries its tag
  // so that it can be ticked like the other overlays.
  QAction* multiple = techniques->addAction("&Multiple Techniques...", [this] { MultipleTechniques(); });
  multiple->setData(kOverlayMultiple);
  multiple->setCheckable(true);
  menu.addSeparator();
  QAction* analysis = menu.addAction("Passive Design &Analysis...", [this] { PassiveAnalysis(); });
  analysis->setObjectName("PassiveDesignAnalysis");
  analysis->setCheckable(true);
  menu.addAction("Chart &Settings...", [this] { ChartSettings(); });
  // The chart and the passive display share the menu: the current one's bits.
  AddDisplayItems(menu, host_, -1, {kHideTitles, kHideLabels}, 100)->setObjectName("MenuComfortDisplay");
}

void PsychrometryPart::CheckComfortMenu() {
  const int code = host_.CurrentCode();
  // The search is recursive, so it reaches the actions in the submenus too. Submenu titles,
  // separators and the settings command carry no data and are passed over.
  for (QAction* a : popup_->findChildren<QAction*>()) {
    if (!a->data().isValid()) {
      if (a->objectName() == "PassiveDesignAnalysis") a->setChecked(code == kDisplayPassive);
      continue;
    }
    const int tag = a->data().toInt();
    // From 100 up, the tag is 100 plus a hide flag of the current display, and the item is ticked
    // while that flag is off. Below that, overlays from 12 up can be ticked; the plain chart,
    // highlights and processes, 0 to 11, stay unticked.
    if (tag >= 100)
      a->setChecked(!(host_.Weather().displayFlags[code] & (tag - 100)));
    else
      a->setChecked(code == kDisplayPsychrometric && tag >= 12 && tag == chart_.currentOverlay);
  }
}

void PsychrometryPart::AddMenuItems(QMenu& menu) {
  QMenu* comfort = menu.addMenu("&Comfort && Psychrometry");
  comfort->setObjectName("MenuComfortPsychrometry");
  for (const OverlayItem& item : {OverlayItem{0, "&Psychrometric Chart"}, OverlayItem{13, "&Active Cooling Strategies"},
                                  OverlayItem{12, "&Climate Classification"}}) {
    comfort->addAction(item.caption, [this, tag = item.tag] {
      ChooseOverlay(tag);
      host_.OpenPanel("PanelPsychrometry");
    })->setData(item.tag);
  }
  menu.addAction("Passive Design &Analysis...", [this] { PassiveAnalysis(); });
}

// The slider setup compares the new tag with chart_.currentOverlay, which must still name the
// overlay being left, so SelectOverlay comes last. Before the panel is built variableRow_ is null
// and the sliders are skipped.
void PsychrometryPart::ChooseOverlay(int tag) {
  if (variableRow_) {
    if (tag == kOverlayPassiveSolar) {
      variableName_->setText("Glazing Ratio");
      variable1_->setToolTip("Percentage glazing in equator-facing facade.");
      // Without the blocker, setValue would run VariableChanged while ventilation may still be the
      // current overlay, and a glazing of 50 would be stored as an air speed of 1.0.
      const QSignalBlocker quiet(variable1_);
      variable1_->setValue(int(chart_.glazing));
      variableLabel_->setText(QString("%1%").arg(int(chart_.glazing)));
      variableRow_->setVisible(true);
      // Shown one by one because choosing natural ventilation hides them individually inside the
      // row.
      for (QWidget* w : {static_cast<QWidget*>(variable2_), static_cast<QWidget*>(variable3_),
                         static_cast<QWidget*>(insulationLabel_), static_cast<QWidget*>(efficiencyLabel_)})
        w->setVisible(true);
    } else if (tag == kOverlayNaturalVentilation) {
      variableName_->setText("Air Speed");
      variable1_->setToolTip("Select ventilation air speed (0-2m/s)");
      const QSignalBlocker quiet(variable1_);
      // The inverse of the 0.02 per step in VariableChanged. Adding 0.5 rounds to the nearest
      // step, so a product that falls just under a whole number does not lose one.
      variable1_->setValue(int(chart_.airSpeed * 50.0f + 0.5f));
      variableLabel_->setText(chart_.AirSpeedText());
      variableRow_->setVisible(true);
      for (QWidget* w : {static_cast<QWidget*>(variable2_), static_cast<QWidget*>(variable3_),
                         static_cast<QWidget*>(insulationLabel_), static_cast<QWidget*>(efficiencyLabel_)})
        w->setVisible(false);
    } else if (chart_.currentOverlay == kOverlayPassiveSolar || chart_.currentOverlay == kOverlayNaturalVentilation) {
      // Reached when the new overlay needs no slider but the one being left did.
      variableRow_->setVisible(false);
    }
  }
  MakeChartCurrent();
  // The multiple-techniques filter on the hours must not carry over to the next overlay.
  if (chart_.currentOverlay == kOverlayMultiple) chart_.frequencyColumns = 0;
  chart_.SelectOverlay(tag);
}

// The label's text decides as well as the overlay, so the wording "Air Speed" must stay the same
// as in ChooseOverlay. Position 25 means 0.5 m/s there, and 25% glazing otherwise.
void PsychrometryPart::VariableChanged(int position) {
  if (chart_.currentOverlay == kOverlayNaturalVentilation || variableName_->text() == "Air Speed") {
    chart_.airSpeed = float(position) * 0.02f;
    variableLabel_->setText(chart_.AirSpeedText());
  } else {
    chart_.glazing = float(position);
    variableLabel_->setText(QString("%1%").arg(position));
  }
  RedrawHere();
}

// Combining is switched on before the dialog opens, and the earlier value is put back if the user
// cancels.
void PsychrometryPart::MultipleTechniques() {
  const int kept = chart_.combineTechniques;
  chart_.combineTechniques = 1;
  SettingsDialog& dialog = Settings();
  dialog.ShowSettingsPage(SettingsDialog::kPassivePage, true);
  if (dialog.exec() == QDialog::Accepted) {
    MakeChartCurrent();
    // Cleared first so that SelectOverlay starts from no overlay even when multiple techniques was
    // already showing.
    chart_.currentOverlay = 0;
    chart_.SelectOverlay(kOverlayMultiple);
  } else {
    chart_.combineTechniques = kept;
  }
}

void PsychrometryPart::ChartSettings() {
  SettingsDialog& dialog = Settings();
  dialog.ShowSettingsPage(SettingsDialog::kChartPage);
  if (dialog.exec() == QDialog::Accepted) {
    // The view is set up on the drawing object shared with the other displays, so it is left alone
    // unless the chart is current.
    if (host_.CurrentCode() == kDisplayPsychrometric) chart_.SetupView();
    RedrawHere();
  }
}

// Returns false if the user cancels the page or stops the calculation. A cancelled page changes no
// results, but a stopped calculation has already cleared the old table and replaced the climate
// class.
bool PsychrometryPart::PassiveAnalysis(bool ask) {
  if (ask) {
    SettingsDialog& dialog = Settings();
    dialog.ShowSettingsPage(SettingsDialog::kPassivePage, false);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  WeatherDataClass& weather = host_.Weather();
  host_.ShowStatus("Analysing Climate...");
  for (auto& row : weather.passiveTable)
    for (float& v : row) v = 0.0f;
  // The climate class from the monthly table.
  int rainfall[12], temperature[12];
  for (int m = 0; m < 12; ++m) {
    rainfall[m] = weather.record.Monthly(kRowRainfall, m);
    temperature[m] = weather.record.Monthly(kRowAverageTemperature, m);
  }
  std::string warning;
  weather.climateClass = ClassifyClimate(rainfall, temperature, weather.record.latitude, &warning);
  // The warning does not end the run; the analysis goes on once it is dismissed.
  if (!warning.empty()) QMessageBox::warning(host_.Window(), kZeroRainfallCaption, QString::fromUtf8(warning.c_str()));
  // The monthly display is refreshed at once, before the longer analysis, unless the class came
  // back negative.
  if (host_.CurrentCode() == kDisplayMonthly && weather.climateClass >= 0) host_.Redraw();
  int done = 0;
  {
    // The braces end the guard's life as soon as the analysis returns, before the status text or
    // the change of display.
    CalculationGuard guard;
    done = chart_.AnalysePassiveStrategies(host_.Feedback());
  }
  if (!done) {
    host_.ShowStatus("Calculation aborted by user.");
    return false;
  }
  host_.MakeCurrent(kDisplayPassive);
  host_.ShowStatus("Idle");
  return true;
}

// Both displays use the same drawing object, so each sets its own grid and extents here. The
// passive display spans 13 by 180 for the single combined chart and 28 by 520 for the six, with
// coarser grid steps to match.
void PsychrometryPart::SetupView(int code) {
  Draw3DClass& d = host_.Drawing();
  if (code == kDisplayPsychrometric) {
    chart_.SetupView();
    return;
  }
  // The passive display: one chart of the combined techniques or six.
  const bool combined = chart_.combineTechniques != 0;
  if (combined)
    d.SetGridSteps(1.0f, 5.0f, 1.0f);
  else
    d.SetGridSteps(2.0f, 20.0f, 1.0f);
  d.SetUniformScale(0);
  d.SetMinExtents(0.0f, 0.0f, 0.0f);
  d.SetMaxExtents(combined ? 13.0f : 28.0f, combined ? 180.0f : 520.0f, 10.0f);
  d.SetMargins(2.0f, 1.0f, 1.0f, 1.0f);
  d.ViewKey(0, 0, KeyModifiers{});
}

// The psychrometric chart draws through the drawing pointer it was given in the constructor, so d
// serves the passive display alone.
void PsychrometryPart::Draw(int code, Draw3DClass& d) {
  if (code == kDisplayPassive)
    DrawPassiveDisplay(host_.Weather(), chart_, d);
  else
    chart_.Draw();
}

void PsychrometryPart::DrawOutline(int code, Draw3DClass& d) {
  if (code == kDisplayPsychrometric)
    chart_.DrawChartOutline();
  else
    d.DrawGridDots();
}

// The press itself gives a readout, without waiting for the mouse to move. Returning 0 for the
// passive display means no picking starts there.
int PsychrometryPart::LeftPress(int code, int x, int y) {
  if (code != kDisplayPsychrometric) return 0;
  PickMove(code, x, y);
  return kMousePicking;
}

void PsychrometryPart::PickMove(int code, int x, int y) {
  if (code == kDisplayPsychrometric) host_.ShowStatus(QString::fromUtf8(chart_.CursorReadout(x, y).c_str()));
}

void PsychrometryPart::PickEnd(int code) {
  if (code == kDisplayPsychrometric) host_.ShowStatus("Idle");
}

// One menu serves both displays; the result is null until BuildPanel has run.
QMenu* PsychrometryPart::ContextMenu(int) { return popup_; }

// Drops what was worked out from the old data: the filter on the hours and the passive results. A
// dialog not yet made needs no update, since Settings suggests the periods when it creates one.
void PsychrometryPart::DataReplaced() {
  chart_.frequencyColumns = 0;
  for (auto& row : host_.Weather().passiveTable)
    for (float& v : row) v = 0.0f;
  if (settings_) settings_->SuggestPeriods(host_.Weather().record);
}

std::unique_ptr<SkyvaneDisplayPart> MakePsychrometryPart(DisplayHost& host) {
  return std::make_unique<PsychrometryPart>(host);
}
