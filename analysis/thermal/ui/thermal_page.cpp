// The Thermal Analysis page: ten calculations, a zone to highlight, the
// date with its search, the comfort and gains choices, and the tables.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "analysis/thermal/thermal_axis.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_tables.h"
#include "analysis/thermal/ui/results_pages.h"
#include "commands/command_ids.h"
#include "commands/program_interface.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "common/widgets/dialog_owner.h"
#include "model/model3d.h"

namespace olx::app {

namespace {

// The monthly table of "All Visible Thermal Zones": the sums over the shown
// thermal zones (kept in zone 0), why they are nothing when no zone is occupied or conditioned,
// then each zone's own table; or, when the model has no such zone, why
// there is nothing to report.
std::vector<std::string> MonthlyTablesOfEveryZone(ThermalAnalysisClass& e, ThermalTableInput in) {
  // Zones are gathered from 1 because zone 0 holds the sums. The caller must have zone 0 selected
  // on entry, since the first table is built from whatever zone the engine has selected then. The
  // input struct is taken by value, so the names written into it below do not reach the caller.
  Model3DClass& m = e.Model();
  std::vector<int> zones;
  bool counted = false;
  for (int z = 1; z < m.GetZoneCount(); ++z)
    if (m.IsZoneShown(z) && (m.zones[z].flags & kZoneThermal)) {
      zones.push_back(z);
      // One zone with occupants, or with a system beyond natural ventilation, is enough to make
      // the months meaningful, so the explanation further down appears only when every listed zone
      // has neither.
      counted = counted || m.zones[z].occupants > 0 || m.zones[z].systemType > kSystemNaturalVentilation;
    }
  if (zones.empty())
    return {"MONTHLY LOADS/DISCOMFORT", "",
            "No zone of this model is a thermal zone, so there are no loads or discomfort to report.",
            "Mark the zones to analyse as thermal (T) in Zone Management (the \"Zone Settings...\" button),",
            "then press Recalculate."};
  std::vector<std::string> lines = ThermalTables(e, e.Sun(), in);
  // Inserting at begin() + 1 puts the explanation under the heading line and needs at least that
  // one line, hence the test for an empty table.
  if (!counted && !lines.empty())
    lines.insert(lines.begin() + 1,
                 {"", "No thermal zone is occupied or conditioned: discomfort is counted only in occupied hours and",
                  "loads only in conditioned zones, so every month is 0. Set occupants or a system in Zone Settings..."});
  // ThermalTables reports the engine's selected zone, so the loop changes the selection for each
  // table. The original is put back afterwards, otherwise the page and the graph would be left on
  // the last zone listed.
  const int selected = e.selectedZone;
  for (int z : zones) {
    e.selectedZone = z;
    in.zoneText = m.GetZoneName(z, 0);
    in.hint = in.zoneText;
    std::vector<std::string> table = ThermalTables(e, e.Sun(), in);
    lines.push_back("");
    lines.insert(lines.end(), table.begin(), table.end());
  }
  e.selectedZone = selected;
  return lines;
}

// The order is part of the logic. TypeChanged tests these positions (0 and 1 use a day, 2 is
// monthly, above 3 are gains), and Recalculate adds one to the position to get the graph code.
// Moving an entry means changing both.
const char* const kTypes[10] = {"Hourly Temperature Profile", "Hourly Heat Gains/Losses", "Monthly Loads/Discomfort",
                                "Temperature Distribution",   "Fabric Gains - sQc + sQs",  "Indirect Solar Gains - sQs",
                                "Direct Solar Gains - sQg",   "Ventilation Gains - sQv",   "Internal Gains - sQi",
                                "Inter-zonal Gains - sQz"};

// Takes a day counted from 1, while the slider and GraphDay() count from 0. Callers therefore add
// one: slider position 0 is passed as day 1, and 364 as day 365.
QString DateText(SunPositionClass& sun, int day) { return QString::fromLatin1(sun.GetDateText(day, 0, 0, 0)); }

}  // namespace

// Joins the lines with newlines between them and none at the end, so three lines get two newlines.
// A null memo is ignored. The bytes are read as Latin-1, the encoding the zone names are also
// converted with.
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  if (!memo) return;
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  memo->setPlainText(QString::fromLatin1(text.data(), int(text.size())));
  // The cursor goes to the start so that a long table is seen from its heading.
  QTextCursor c = memo->textCursor();
  c.movePosition(QTextCursor::Start);
  memo->setTextCursor(c);
}

// Builds the controls first and connects them last. Qt's parent links own the widgets, so nothing
// here is deleted by hand.
ThermalPage::ThermalPage(ResultsPageContext context) : ctx_(std::move(context)) {
  setObjectName("TabSheetThermal");
  // The controls stand in two columns beside the memo (the calculation and
  // the zone; the date and the buttons), so that the page stays low and the
  // graph above it keeps its room.
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* grid = new QVBoxLayout(left);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* middle = new QWidget(this);
  auto* second = new QVBoxLayout(middle);
  second->setContentsMargins(0, 0, 0, 0);
  auto* calc = new QGroupBox(" Thermal Calculation ", left);
  auto* calcLayout = new QVBoxLayout(calc);
  ComboBoxType = new QComboBox(calc);
  for (const char* t : kTypes) ComboBoxType->addItem(t);
  ComboBoxType->setMaxVisibleItems(11);
  CheckBoxInterZonal = new QCheckBox("Inter-Zonal Gains", calc);
  CheckBoxInterZonal->setToolTip("Include inter-zonal gains in calculation.");
  CheckBoxInterZonal->setChecked(true);
  CheckBoxSolar = new QCheckBox("Solar Radiation", calc);
  CheckBoxSolar->setToolTip("Include solar radiation in calculation.");
  CheckBoxSolar->setChecked(true);
  calcLayout->addWidget(ComboBoxType);
  auto* checks = new QHBoxLayout;
  checks->addWidget(CheckBoxInterZonal);
  checks->addWidget(CheckBoxSolar);
  calcLayout->addLayout(checks);
  grid->addWidget(calc);
  auto* zoneBox = new QGroupBox(" Highlight Zone ", left);
  auto* zoneLayout = new QGridLayout(zoneBox);
  ComboBoxZone = new QComboBox(zoneBox);
  ButtonThermalZone = new QPushButton("Zone Settings...", zoneBox);
  ButtonThermalZone->setToolTip("Edit zone details...");
  ButtonLocation = new QPushButton("&Location...", zoneBox);
  ButtonLocation->setToolTip("Change location or orientation...");
  zoneLayout->addWidget(ComboBoxZone, 0, 0, 1, 2);
  zoneLayout->addWidget(ButtonThermalZone, 1, 0);
  zoneLayout->addWidget(ButtonLocation, 1, 1);
  grid->addWidget(zoneBox);
  grid->addStretch(1);
  auto* dateBox = new QGroupBox(" Select Date ", middle);
  // TypeChanged looks the box up by this object name to change its title; renaming it here alone
  // would leave the title fixed.
  dateBox->setObjectName("GroupBoxDate");
  auto* dateLayout = new QGridLayout(dateBox);
  // Stays hidden and only carries text: TypeChanged sets it and then copies it to the title of the
  // group box.
  LabelThermalDate = new QLabel(" Select Date ", dateBox);
  LabelThermalDate->hide();
  LabelDate = new QLabel("1st January", dateBox);
  LabelDate->setAlignment(Qt::AlignCenter);
  TrackBarDate = new QSlider(Qt::Horizontal, dateBox);
  // Positions are days of the year counted from 0, matching the engine's graph day.
  TrackBarDate->setRange(0, 364);
  TrackBarDate->setPageStep(7);
  TrackBarDate->setTickInterval(30);
  TrackBarDate->setTickPosition(QSlider::TicksBelow);
  TrackBarDate->setToolTip("(Hold down Control key to update results)");
  ButtonSearch = new QPushButton("Search Data For", dateBox);
  ButtonClimate = new QPushButton("Weather Data File...", dateBox);
  ButtonClimate->setToolTip("Load new weather date...");
  ComboBoxGains = new QComboBox(dateBox);
  ComboBoxGains->addItems({"Show As Loads", "Show As Factors"});
  CheckBoxSaveLoads = new QCheckBox("Save Data to File", dateBox);
  CheckBoxSaveLoads->setToolTip("Dump hourly loads to disk.");
  ComboBoxComfort = new QComboBox(dateBox);
  ComboBoxComfort->addItems({"Flat Comfort  Bands", "Thermal Neutrality", "Adaptive: Free Run", "Adaptive: Average"});
  ComboBoxComfortValue = new QComboBox(dateBox);
  ComboBoxComfortValue->addItems({"Degree Hours", "Percentage of Time", "Total Hours"});
  dateLayout->addWidget(LabelDate, 0, 0, 1, 2);
  dateLayout->addWidget(TrackBarDate, 1, 0, 1, 2);
  dateLayout->addWidget(ComboBoxComfort, 2, 0);
  dateLayout->addWidget(ComboBoxComfortValue, 2, 1);
  dateLayout->addWidget(CheckBoxSaveLoads, 3, 0);
  dateLayout->addWidget(ComboBoxGains, 3, 1);
  dateLayout->addWidget(ButtonSearch, 4, 0);
  dateLayout->addWidget(ButtonClimate, 4, 1);
  second->addWidget(dateBox);
  auto* buttons = new QHBoxLayout;
  ButtonCalculate = new QPushButton("&Recalculate", middle);
  auto* help = new QPushButton("?", middle);
  help->setFixedWidth(28);
  buttons->addWidget(ButtonCalculate, 1);
  buttons->addWidget(help);
  second->addLayout(buttons);
  second->addStretch(1);
  MemoThermal = new QPlainTextEdit(this);
  MemoThermal->setObjectName("MemoThermal");
  MemoThermal->setReadOnly(true);
  MemoThermal->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoThermal->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(left);
  layout->addWidget(middle);
  layout->addWidget(MemoThermal, 1);

  // Connecting comes after the boxes are filled, because the first item added to an empty combo
  // box changes its current index and would run these handlers on a half-built page. Later refills
  // are kept quiet by filling_ instead.
  connect(ButtonCalculate, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(help, &QPushButton::clicked, this, [this] { ctx_.window->ShowHelp(); });
  connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) TypeChanged();
  });
  connect(ComboBoxZone, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ZoneChanged(true);
  });
  connect(TrackBarDate, &QSlider::valueChanged, this, [this](int v) {
    if (!filling_) DateMoved(v);
  });
  connect(ButtonThermalZone, &QPushButton::clicked, this, [this] { ZoneSettings(); });
  connect(ButtonLocation, &QPushButton::clicked, this, [this] {
    if (ctx_.window->Host().doCommand) ctx_.window->Host().doCommand(cmd::kDateTimeLocation, 0);
  });
  connect(ButtonClimate, &QPushButton::clicked, this, [this] {
    // The graph is redrawn only when the host reports that a file was loaded, so a cancelled
    // choice leaves it alone.
    if (ctx_.window->Host().loadClimate && ctx_.window->Host().loadClimate()) Graph().Redraw();
  });
  connect(ButtonSearch, &QPushButton::clicked, this, [this] {
    ctx_.window->MenuSearch->popup(ButtonSearch->mapToGlobal(ButtonSearch->rect().topRight() + QPoint(1, -1)));
  });
  // Unlike its neighbours this handler ignores filling_, so an index set by WindowShown is written
  // back to the engine as well.
  connect(ComboBoxGains, &QComboBox::currentIndexChanged, this, [this](int i) { ctx_.engine().gainsDisplay = i; });
  // Shared by both comfort boxes, but it stores only the comfort model. The choice of degree
  // hours, percentage or total hours reaches the engine in Recalculate. The lower limit of 0
  // covers the index -1 of a box without a selection.
  auto comfort = [this] {
    if (!filling_) ctx_.engine().comfortModel = std::max(0, ComboBoxComfort->currentIndex());
  };
  connect(ComboBoxComfort, &QComboBox::currentIndexChanged, this, comfort);
  connect(ComboBoxComfortValue, &QComboBox::currentIndexChanged, this, comfort);
}

// Copies the engine's settings into the boxes, with filling_ set so that the comfort handler does
// not write them back. Values outside a box's range are clamped to its nearest item.
void ThermalPage::WindowShown() {
  ThermalAnalysisClass& e = ctx_.engine();
  filling_ = true;
  ComboBoxComfort->setCurrentIndex(std::clamp(e.comfortModel, 0, 3));
  const int opt = e.thermalOptions;
  // The reverse of the packing in Recalculate: both low bits set select item 1 (percentage), bit 1
  // alone selects item 2 (total hours), and anything else selects item 0 (degree hours).
  ComboBoxComfortValue->setCurrentIndex((opt & 1) && (opt & 2) ? 1 : (opt & 1) ? 2 : 0);
  ComboBoxGains->setCurrentIndex(std::clamp(e.gainsDisplay, 0, 1));
  filling_ = false;
}

// Rebuilds the zone box from the model and makes the engine's selection agree with it. The
// previous filling_ is restored at the end instead of cleared, so a caller that is itself filling
// stays guarded.
void ThermalPage::ListZones() {
  ThermalAnalysisClass& e = ctx_.engine();
  Model3DClass& m = e.Model();
  const bool filling = filling_;
  filling_ = true;
  ComboBoxZone->clear();
  ComboBoxZone->addItem("All Visible Thermal Zones", 0);
  // Each item carries its zone number as data because rows and zones drift apart when a zone is
  // skipped. If only zones 1 and 3 qualify, they stand in rows 1 and 2 but carry 1 and 3.
  for (int z = 1; z < m.GetZoneCount(); ++z)
    if (m.IsZoneShown(z) && (m.zones[z].flags & kZoneThermal))
      ComboBoxZone->addItem(QString::fromLatin1(m.GetZoneName(z, 0)), z);
  // A selection that is no longer in the list (invalid, negative, hidden or not thermal) falls
  // back to 0, the item for all zones. The range is tested first so that the zone array is not
  // indexed with a bad number.
  if (!m.IsValidZone(e.selectedZone) || e.selectedZone < 0 ||
      (e.selectedZone > 0 && !(m.IsZoneShown(e.selectedZone) && (m.zones[e.selectedZone].flags & kZoneThermal))))
    e.selectedZone = 0;
  const int item = ComboBoxZone->findData(e.selectedZone);
  ComboBoxZone->setCurrentIndex(item < 0 ? 0 : item);
  // The graphs' titles name the zone the box shows: a zone of a model
  // closed since is no longer named.
  Graph().form.zoneText = ComboBoxZone->currentText().toLatin1().toStdString();
  filling_ = filling;
}

void ThermalPage::PageShown() {
  ThermalAnalysisClass& e = ctx_.engine();
  Model3DClass& m = e.Model();
  // The zone list must be current before TypeChanged runs below, because that may call
  // ZoneChanged, which reads the selected zone from the box.
  ListZones();
  // Without the guard, a changed slider value would run DateMoved, which drops the results or even
  // recalculates.
  filling_ = true;
  TrackBarDate->setValue(e.GraphDay());
  LabelDate->setText(DateText(e.Sun(), e.GraphDay() + 1));
  CheckBoxSolar->setChecked(m.IsOption2Set(kOpt2SolarRadiation));
  CheckBoxInterZonal->setChecked(m.IsOption2Set(kOpt2InterZonalGains));
  filling_ = false;
  // The code is cleared before TypeChanged, which sets it again when stored results exist for the
  // chosen calculation.
  if (e.graphCode >= kGraphSolarDay) e.graphCode = 0;
  TrackBarDate->setVisible(ComboBoxType->currentIndex() < 2);
  TypeChanged();
  Graph().SetGraphExtents();
}

// Brings the slider and label to a day set elsewhere in the engine. The guard keeps this from
// returning through DateMoved and discarding the results.
void ThermalPage::DateChanged() {
  ThermalAnalysisClass& e = ctx_.engine();
  filling_ = true;
  TrackBarDate->setValue(e.GraphDay());
  filling_ = false;
  LabelDate->setText(DateText(e.Sun(), e.GraphDay() + 1));
}

// Fits the controls to the chosen calculation, then shows its results if the model still holds
// them. Only the daily temperatures and the monthly loads are brought back this way; for the other
// types nothing is calculated or displayed until Recalculate.
void ThermalPage::TypeChanged() {
  ThermalAnalysisClass& e = ctx_.engine();
  Model3DClass& m = e.Model();
  const int index = std::max(0, ComboBoxType->currentIndex());
  ResultsGraph& g = Graph();
  g.form.typeIndex = index;
  g.form.typeText = ComboBoxType->currentText().toStdString();
  if (index == 2) {
    LabelThermalDate->setText(" Comfort Data ");
  } else if (index < 2) {
    LabelDate->setText(DateText(e.Sun(), TrackBarDate->value() + 1));
    LabelThermalDate->setText(" Select Date ");
  } else {
    LabelThermalDate->setText(" Entire Year ");
  }
  CheckBoxSaveLoads->setChecked(m.IsOption2Set(kOpt2SaveLoads));
  if (auto* box = findChild<QGroupBox*>("GroupBoxDate")) box->setTitle(LabelThermalDate->text());
  ComboBoxComfort->setVisible(index == 2);
  ComboBoxComfortValue->setVisible(index == 2);
  CheckBoxSaveLoads->setVisible(index == 2);
  ComboBoxGains->setVisible(index > 3);
  TrackBarDate->setVisible(index < 2);
  ButtonSearch->setVisible(index < 2);
  LabelDate->setVisible(index < 2);
  // The flags of zone 0 tell whether results are stored for the whole model. A model without zones
  // counts as having none.
  const int zone0 = m.GetZoneCount() > 0 ? m.zones[0].flags : 0;
  if (index == 0 && (zone0 & kZoneDaySolved)) {
    e.resultState = 1;
    e.graphCode = kGraphTemperatures;
    ZoneChanged(false);
    g.SetGraphExtents();
  } else if (index == 2 && (zone0 & kZoneMonthlyFilled)) {
    e.resultState = 1;
    e.graphCode = kGraphMonthlyLoads;
    // Unless the user's scale is locked, the axis is fitted to the largest heating or cooling load
    // of any month. Zone 0 is included, so the sums fit too, and picking another zone does not
    // change the scale.
    if (!e.scaleLock) {
      float most = 0.0f;
      for (int z = 0; z < m.GetZoneCount(); ++z)
        for (int mo = 0; mo < 12; ++mo)
          most = std::max({most, m.GetZoneHeatingLoad(z, mo), m.GetZoneCoolingLoad(z, mo)});
      e.graphMaximum = DecimalAxisMaximum(most);
    }
    ZoneChanged(false);
    g.SetGraphExtents();
  }
}

// Takes the selection from the box into the engine and the graph's title, then rewrites the memo.
// With fromControl false it does not redraw, because those callers follow it with SetGraphExtents.
void ThermalPage::ZoneChanged(bool fromControl) {
  ThermalAnalysisClass& e = ctx_.engine();
  ResultsGraph& g = Graph();
  if (ComboBoxZone->currentIndex() >= 0) e.selectedZone = ComboBoxZone->currentData().toInt();
  g.form.zoneText = ComboBoxZone->currentText().toLatin1().toStdString();
  if (fromControl) g.Redraw();
  ThermalTableInput in;
  in.zoneText = g.form.zoneText;
  in.typeText = ComboBoxType->currentText().toStdString();
  in.hint = g.form.hint;
  // The combined report needs monthly results that are valid and no single zone selected; every
  // other case gets the plain table.
  if (e.graphCode == kGraphMonthlyLoads && e.resultState && e.selectedZone == 0)
    SetMemoLines(MemoThermal, MonthlyTablesOfEveryZone(e, in));
  else
    SetMemoLines(MemoThermal, ThermalTables(e, e.Sun(), in));
}

void ThermalPage::DateMoved(int position) {
  ThermalAnalysisClass& e = ctx_.engine();
  e.SetGraphDay(position);
  // The label is read back from the engine instead of using the position, so it shows the day the
  // engine actually holds.
  LabelDate->setText(DateText(e.Sun(), e.GraphDay() + 1));
  // While another page is active only the day and its label change; that page's results are not
  // touched.
  if (ctx_.window->ActivePage() != kPageThermal) return;
  const Qt::KeyboardModifiers mods = ctx_.modifiers ? ctx_.modifiers() : QGuiApplication::queryKeyboardModifiers();
  if (mods & Qt::ControlModifier) {
    Recalculate();
  } else {
    // The results on show belong to the day before the move, so they are marked as not valid
    // before the redraw.
    e.resultState = 0;
    Graph().Redraw();
  }
}

// Runs the chosen calculation from the page's current settings and refreshes the table and graph.
// Returns false, with nothing calculated, when the adjacency or climate check fails; the three
// model options set before the checks keep their new values even then.
bool ThermalPage::Recalculate() {
  // Its questions (the adjacencies, the climate) stand over the results
  // window, not over the main window brought in front of it.
  const ScopedDialogOwner owner(window());
  ThermalAnalysisClass& e = ctx_.engine();
  Model3DClass& m = e.Model();
  ResultsGraph& g = Graph();
  const int type = std::max(0, ComboBoxType->currentIndex()) + 1;
  m.SetOption2(kOpt2SaveLoads, CheckBoxSaveLoads->isChecked() ? 1 : 0);
  m.SetOption2(kOpt2InterZonalGains, CheckBoxInterZonal->isChecked() ? 1 : 0);
  m.SetOption2(kOpt2SolarRadiation, CheckBoxSolar->isChecked() ? 1 : 0);
  if (!e.CheckAdjacencies(0) || !e.CheckClimateLoaded()) return false;
  const int value = ComboBoxComfortValue->currentIndex();
  // Clears the two low bits and leaves the other options alone. Item 0 sets neither flag, item 1
  // sets percentage and hours together, and item 2 sets hours only.
  e.thermalOptions = (e.thermalOptions & ~3) | (value == 1 ? kDiscomfortPercentage : 0) | (value > 0 ? kDiscomfortHours : 0);
  e.comfortModel = std::max(0, ComboBoxComfort->currentIndex());
  // A locked scale belongs to the graph it was set on, so changing the type releases it. This has
  // to be tested before the calculation, while graphCode still names the previous graph.
  if (e.graphCode != type) e.scaleLock = 0;
  g.form.hint = ComboBoxZone->currentText().toLatin1().toStdString();
  g.form.typeIndex = type - 1;
  g.form.typeText = ComboBoxType->currentText().toStdString();
  // Keys held as the run starts: Ctrl shows each day of a year run as it is
  // done (the hourly temperatures animate through the year); Ctrl and
  // Shift show the gains graph with the admittance gains. A script or peer
  // driving the page leaves the keyboard out.
  Qt::KeyboardModifiers held;
  if (!m.IsRemote()) held = ctx_.modifiers ? ctx_.modifiers() : QGuiApplication::queryKeyboardModifiers();
  const bool ctrl = (held & Qt::ControlModifier) != 0;
  const bool ctrlAndShift = ctrl && (held & Qt::ShiftModifier);
  // The host's own callback is kept, called first from the wrapper, and put back after the run.
  // The wrapper holds references to this page's engine and graph, so it must not stay installed.
  // The first day switches the graph to temperatures and sets its extents; later days only redraw
  // it.
  const std::function<void(bool)> keptShowDay = e.host.showDay;
  e.host.showDay = [&e, &g, keptShowDay](bool first) {
    if (keptShowDay) keptShowDay(first);
    if (first) {
      e.graphCode = kGraphTemperatures;
      g.SetGraphExtents();
    } else {
      g.Redraw();
    }
  };
  {
    // The braces end the guard's life before the table is filled and CalculationEnded is called.
    CalculationGuard guard;
    switch (type) {
      case kGraphTemperatures:
        e.CalcDailyTemperatures();
        // Temperatures get a fixed axis from -10 to 50 unless the scale is locked, so that
        // different days can be compared by eye. The comma keeps both assignments under the one
        // condition.
        if (!e.scaleLock) e.graphMinimum = -10.0f, e.graphMaximum = 50.0f;
        break;
      case kGraphHourlyGains: e.CalcDailyGains(kGraphHourlyGains, ctrlAndShift); break;
      case kGraphMonthlyLoads: e.CalcMonthlyLoads(1, ctrl); break;
      // The remaining types are numbered from 0 for the annual distribution: "Temperature
      // Distribution" is type 4 and passes 0, "Inter-zonal Gains" is type 10 and passes 6.
      default: e.CalcAnnualDistribution(1, type - 4, ctrl); break;
    }
  }
  e.host.showDay = keptShowDay;
  ZoneChanged(false);
  g.SetGraphExtents();
  if (ctx_.program) ctx_.program->CalculationEnded();
  // A script or peer driving the page leaves the keyboard where the user had it.
  if (m.remoteCommand < kRemoteCommand && TrackBarDate->isVisible() && TrackBarDate->isEnabled()) TrackBarDate->setFocus();
  return true;
}

void ThermalPage::ZoneSettings() {
  const int zone = ctx_.engine().selectedZone;
  // With all zones selected there is no single zone to open, so -9031 is passed in place of a zone
  // number.
  if (ctx_.zoneSettings) ctx_.zoneSettings(zone > 0 ? zone : -9031);
}

}  // namespace olx::app
