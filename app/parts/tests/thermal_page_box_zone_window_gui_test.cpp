// The Thermal Analysis page in the real main window on a box zone whose
// figures are worked out by hand: a 6 x 5 x 3 m box lifted 1 m off the
// ground, all 126 m2 of one construction of U 0.5 (decrement 1, no lag, no
// sun absorbed) and a 3.0 x 1.5 m window of U 2.8 in its south wall, so
// U x A = 0.5 x 121.5 + 2.8 x 4.5 = 73.35 W/K, with no people, no
// infiltration and the sun and other zones left out. Heated all day to
// 18 degC by a plant of efficiency 1, its hourly load is U x A x (18 - the
// outdoor temperature) whenever it is colder outside, which the monthly
// table and its peak are checked against, hour by hour of the sample
// weather file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "libraries/element_record.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr double kUA = 0.5 * (126.0 - 4.5) + 2.8 * 4.5;  // W/K
constexpr float kSetPoint = 18.0f;

struct ThermalPageBoxZone : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;      // "Recalculate now?"
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    LibraryClass& library = program.Library();
    const int fabric = library.AddElementSlot(), glass = library.AddElementSlot();
    ASSERT_GE(fabric, 0);
    ASSERT_GE(glass, 0);
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.5f);
    library.SetElementProperty(fabric, ElementProp::kAdmittance, 3.0f);
    library.SetElementProperty(fabric, ElementProp::kDecrementFactor, 1.0f);
    library.SetElementProperty(fabric, ElementProp::kThermalLag, 0.0f);
    library.SetElementProperty(fabric, ElementProp::kSolarAbsorption, 0.0f);
    library.GetElement(glass)->type = kElementWindow;
    library.SetElementProperty(glass, ElementProp::kUValue, 2.8f);
    library.SetElementProperty(glass, ElementProp::kAdmittance, 2.8f);
    library.SetElementProperty(glass, ElementProp::kShadingCoefficient, 0.7f);
    std::string name = "Box";
    zone = M().AddZone(name);
    M().currentZone = zone;
    const float L = 6000, W = 5000, z0 = 1000, z1 = 4000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, z0}, {0, W, z0}, {L, W, z0}, {L, 0, z0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, z1}, {L, 0, z1}, {L, W, z1}, {0, W, z1}});
    const int south = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, z0}, {L, 0, z0}, {L, 0, z1}, {0, 0, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, W, z0}, {0, W, z0}, {0, W, z1}, {L, W, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{0, W, z0}, {0, 0, z0}, {0, 0, z1}, {0, W, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, 0, z0}, {L, W, z0}, {L, W, z1}, {L, 0, z1}});
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == zone) M().objects[k].material = M().objects[k].alternate = fabric;
    const int w = AddObject(kWindow, kObjSurface | kObjClosed,
                            {{1500, 0, 1900}, {4500, 0, 1900}, {4500, 0, 3400}, {1500, 0, 3400}});
    ObjectData& c = M().objects[w];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = south;
    c.zone = zone;
    c.material = c.alternate = glass;
    M().objects[south].flags |= kObjHasChildren;
    M().UpdateObjectGeometry(w);
    M().UpdateObjectGeometry(south);
    ZoneData& z = M().zones[zone];
    z.flags |= kZoneThermal;
    z.systemType = 4;  // heating only
    z.systemWeekdayStart = z.systemWeekendStart = 0;
    z.systemWeekdayStop = z.systemWeekendStop = 24;
    z.occupants = 0;
    z.values[kValueInfiltration] = 0.0f;
    z.values[7] = 0.0f;   // ventilation
    z.values[12] = 0.0f;  // sensible gains (lights and equipment)
    z.values[kValueComfortLower] = kSetPoint;
    z.values[kValueComfortUpper] = 26.0f;
    z.values[3] = 1.0f;  // HVAC efficiency
    M().options2 &= ~(kOpt2SolarRadiation | kOpt2InterZonalGains);
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
    Page().CheckBoxSolar->setChecked(false);
    Page().CheckBoxInterZonal->setChecked(false);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  ThermalPage& Page() { return Results().Thermal(); }
  std::string Memo() { return Results().Window().Memo(kPageThermal)->toPlainText().toStdString(); }
  void Run(int type, int zoneOrAll) {
    ThermalPage& page = Page();
    page.ComboBoxType->setCurrentIndex(type);
    const int item = page.ComboBoxZone->findData(zoneOrAll);
    ASSERT_GE(item, 0) << zoneOrAll;
    page.ComboBoxZone->setCurrentIndex(item);
    page.Recalculate();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    std::istringstream in(Memo());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  bool Has(const std::string& line) {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
  int zone = 0;
};

// "Hourly Temperature Profile" for the box: the zone summary's areas and
// conductance by hand (126 m2 on a floor of 30 m2, 4.5 m2 of south
// window, 73.35 W/K) and the table's outside column and difference from
// the weather file; with "All Visible Thermal Zones" the table asks for a
// zone.
TEST_F(ThermalPageBoxZone, TheHourlyTableSummarisesTheBoxAsWorkedOutByHand) {
  Page().DateMoved(14);
  Run(0, zone);
  const std::string memo = Memo();
  ASSERT_EQ(memo.rfind("HOURLY TEMPERATURES - ", 0), 0u) << memo;
  EXPECT_NE(memo.find(" (15)\n"), std::string::npos) << memo;
  EXPECT_TRUE(Has("Zone: Box")) << memo;
  EXPECT_TRUE(Has("Total Surface Area:\t126.000 m\u00b2\t(420.0% flr area).")) << memo;
  EXPECT_TRUE(Has("Total South Window:\t4.500 m\u00b2\t(15.0% flr area).")) << memo;
  EXPECT_TRUE(Has("Total Window Area:\t4.500 m\u00b2\t(15.0% flr area).")) << memo;
  char conductance[64];
  std::snprintf(conductance, sizeof conductance, "Total Conductance:\t%0.1f W/K", kUA);
  EXPECT_TRUE(Has(conductance)) << memo;
  EXPECT_TRUE(Has("HOUR   \t INSIDE\tOUTSIDE\tTEMP.DIF")) << memo;
  const LocationData& climate = Engine().ClimateData();
  int rows = 0;
  for (const std::string& line : Lines()) {
    int h = -1;
    double inside = 0, outside = 0, difference = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf [%lf]", &h, &inside, &outside, &difference) != 4) continue;
    ASSERT_EQ(h, rows);
    EXPECT_NEAR(outside, climate.GetTemperature(14, h), 0.051) << line;
    EXPECT_NEAR(difference, inside - outside, 0.11) << line;
    EXPECT_GE(inside, kSetPoint - 0.05) << line;  // heated all day
    ++rows;
  }
  EXPECT_EQ(rows, 24) << memo;
  Run(0, 0);
  EXPECT_TRUE(Has("Select a zone to display internal temperatures.")) << Memo();
}

// "Monthly Loads/Discomfort": January's heating is U x A x (18 - outdoor)
// summed over its colder hours, and the peak is U x A x (18 - the year's
// coldest hour), at that hour.
TEST_F(ThermalPageBoxZone, TheMonthlyHeatingIsUTimesAreaTimesTheDifferenceFromTheSetPoint) {
  Run(2, zone);
  const std::string memo = Memo();
  ASSERT_EQ(memo.rfind("MONTHLY HEATING/COOLING LOADS", 0), 0u) << memo;
  const LocationData& climate = Engine().ClimateData();
  double january = 0.0, coldest = 99.0;
  int coldDay = 0, coldHour = 0;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      const double t = climate.GetTemperature(d, h);
      if (d < 31 && t < kSetPoint) january += kUA * (kSetPoint - t);
      if (t < coldest) coldest = t, coldDay = d, coldHour = h;
    }
  double jan = -1, cooling = -1;
  for (const std::string& line : Lines())
    if (line.rfind("Jan\t", 0) == 0) std::sscanf(line.c_str() + 4, "%lf %lf", &jan, &cooling);
  EXPECT_NEAR(jan, january * 0.001, 0.02 * january * 0.001) << memo;
  EXPECT_EQ(cooling, 0.0) << memo;
  double peak = 0;
  int hour = -1;
  for (const std::string& line : Lines())
    if (line.rfind("Max Heating: ", 0) == 0) std::sscanf(line.c_str(), "Max Heating: %lf kW  at %d", &peak, &hour);
  EXPECT_NEAR(peak, kUA * (kSetPoint - coldest) * 0.001, 0.02 * kUA * (kSetPoint - coldest) * 0.001) << memo;
  EXPECT_EQ(hour, coldHour) << memo;
  // The sample year's coldest hour is on its last day: the line names that
  // day, not the one after it.
  ASSERT_EQ(coldDay, 364);
  char line[96];
  std::snprintf(line, sizeof line, "Max Heating: %0.2f kW  at %02d:00 on 31st December", peak, coldHour);
  EXPECT_TRUE(Has(line)) << line << "\n" << memo;
  EXPECT_TRUE(Has("Max Cooling: 0.00kW - No Cooling.")) << memo;
  EXPECT_TRUE(Has("Floor Area: 30.00 m\u00b2")) << memo;
}

// Display > Zone Temperatures after the hourly temperatures of a day of
// the box left to float (no plant): in plan, at 12:30, its floor is filled
// in the colour of the temperature half way between its 12:00 and 13:00
// values, worked out by the key's rule: v = trunc((T - 10) x 0.05 x 255 x
// 2.1), red v (green v - 255 above 255), blue 255 - red.
TEST_F(ThermalPageBoxZone, TheFloorTakesTheColourOfTheTemperatureBetweenTheHours) {
  M().zones[zone].systemType = 0;
  Page().DateMoved(140);
  Run(0, zone);
  const float* t = M().zones[zone].temperature;
  ASSERT_NE(t[12], t[13]) << "the zone floats";
  const double T = t[12] + (t[13] - t[12]) * 0.5;
  ASSERT_GT(T, 11.0);  // within the key's shades, not at its ends
  ASSERT_LT(T, 28.0);
  const int v = int((T - 10.0) * 0.05 * 255.0 * 2.1);
  const int red = std::clamp(v > 255 ? 255 : v, 0, 255), green = std::clamp(v > 255 ? v - 255 : 0, 0, 255);
  const QRgb expected = qRgb(red, green, 255 - red);
  SunPosition.SetHour(12.5f);
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  ASSERT_EQ(Do(cmd::kDisplayMode, 9), 1);
  window->RedrawCanvas();
  QApplication::processEvents();
  const QImage image = window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/zone-temperatures-box.png");
  int filled = 0, near = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      filled += p == expected;
      near += std::abs(qRed(p) - red) <= 3 && std::abs(qGreen(p) - green) <= 3 && std::abs(qBlue(p) - (255 - red)) <= 3;
    }
  EXPECT_GT(filled, 2000) << "T " << T << " rgb " << red << "," << green << " near " << near;
}

}  // namespace

namespace {

// A cooling-only box on a site south of the equator: the hourly table's
// summary names the north windows (the equator-facing ones there, of which
// the box has none: its only window faces south) and gives the response
// factor; the monthly table says there is no heating and gives the
// operating hours and thermostat band; an efficiency of 0 found when the
// table is shown becomes 1 %.
TEST_F(ThermalPageBoxZone, ACoolingOnlyBoxSouthOfTheEquator) {
  SunPosition.latitude = -34.0f;
  ZoneData& z = M().zones[zone];
  z.systemType = 5;  // cooling only
  z.systemWeekdayStart = 8, z.systemWeekdayStop = 18, z.systemWeekendStart = 10, z.systemWeekendStop = 16;
  Run(0, zone);
  EXPECT_TRUE(Has("Total North Window:\t0.000 m\u00b2\t(0.0% flr area).")) << Memo();
  EXPECT_TRUE(Has("Total Window Area:\t4.500 m\u00b2\t(15.0% flr area).")) << Memo();
  bool response = false;
  for (const std::string& l : Lines()) response |= l.rfind("Response Factor:\t", 0) == 0;
  EXPECT_TRUE(response) << Memo();
  Run(2, zone);
  EXPECT_TRUE(Has("Max Heating: 0.00 kW - No Heating.")) << Memo();
  EXPECT_TRUE(Has("Operation: Weekdays 08-18, Weekends 10-16.")) << Memo();
  EXPECT_TRUE(Has("Thermostat Settings: 18.0 - 26.0 \u00b0C")) << Memo();
  M().zones[zone].values[3] = 0.0f;
  Page().ZoneChanged(false);
  EXPECT_FLOAT_EQ(M().zones[zone].values[3], 0.01f);
}

// "Zone Settings..." opens Zone Management on the zone the page shows, or
// on every shown thermal zone when it shows them all.
TEST_F(ThermalPageBoxZone, ZoneSettingsOpensOnThePagesZone) {
  std::string other = "Second";
  const int second = M().AddZone(other);
  M().zones[second].flags |= kZoneThermal;
  Page().ListZones();
  for (int shown : {zone, 0}) {
    const int item = Page().ComboBoxZone->findData(shown);
    ASSERT_GE(item, 0);
    Page().ComboBoxZone->setCurrentIndex(item);
    Page().ZoneChanged(true);
    std::vector<int> chosen;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      auto* list = d->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected()) chosen.push_back(r);
      d->reject();
    });
    Page().ButtonThermalZone->click();
    ASSERT_TRUE(seen);
    if (shown > 0) {
      EXPECT_EQ(chosen, std::vector<int>{zone});
    } else {
      std::vector<int> thermal;
      for (int k = 1; k < M().GetZoneCount(); ++k)
        if (M().IsActiveThermalZone(k)) thermal.push_back(k);
      EXPECT_EQ(chosen, thermal);
    }
  }
}

}  // namespace

namespace {

// The type chosen again while its results are current shows them at once:
// the monthly table comes back with a scale rounded up from the largest
// month (j = the whole part of log10 of it; the top is 10^j + that month,
// rounded to a multiple of 10^j); moving the date with the track bar
// drops the hourly results, with Ctrl it recalculates for that day.
TEST_F(ThermalPageBoxZone, CurrentResultsComeBackWithTheTypeAndTheDateDropsOrRedoesThem) {
  Run(2, zone);
  double largest = 0.0;  // Wh, from the table's kWh
  for (const std::string& line : Lines()) {
    double heat = -1, cool = -1;
    char month[8] = {};
    if (std::sscanf(line.c_str(), "%3s %lf %lf", month, &heat, &cool) == 3 && std::string(month) != "TOT" &&
        std::string(month) != "PER")
      largest = std::max({largest, heat * 1000.0, cool * 1000.0});
  }
  ASSERT_GT(largest, 1000.0) << Memo();
  const double step = std::pow(10.0, std::floor(std::log10(largest)));
  const double top = std::round((step + largest) / step) * step;
  Page().ComboBoxType->setCurrentIndex(3);
  Engine().graphMaximum = 1.0f;
  Engine().resultState = 0;
  Page().ComboBoxType->setCurrentIndex(2);
  EXPECT_EQ(Memo().rfind("MONTHLY HEATING/COOLING LOADS", 0), 0u) << Memo();
  EXPECT_NE(Engine().resultState, 0);
  EXPECT_NEAR(Engine().graphMaximum, top, 0.5) << largest;
  // For all the zones the summary names the comfort model chosen.
  Page().ComboBoxComfort->setCurrentText("Adaptive: Average");
  Run(2, 0);
  EXPECT_TRUE(Has("Comfort: Adaptive - Average (\u00b1 1.75)")) << Memo();

  ASSERT_EQ(Results().Window().ActivePage(), kPageThermal);
  Run(0, zone);
  ASSERT_NE(Engine().resultState, 0);
  Results().modifiers = [] { return Qt::KeyboardModifiers(); };
  Page().DateMoved(40);
  EXPECT_EQ(Engine().resultState, 0);
  Results().modifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
  Page().DateMoved(41);
  Results().modifiers = nullptr;
  EXPECT_NE(Engine().resultState, 0);
  EXPECT_NE(Memo().find(" (42)\n"), std::string::npos) << Memo();
}

}  // namespace

namespace {

// A zone whose plant never runs (on and off at the same hour every day)
// has no hours counted in its temperature distribution: the table divides
// by 1, so every share is 0.0 %.
TEST_F(ThermalPageBoxZone, ADistributionWithNoCountedHoursShowsNoShares) {
  ZoneData& z = M().zones[zone];
  z.systemWeekdayStart = z.systemWeekdayStop = z.systemWeekendStart = z.systemWeekendStop = 9;
  Run(3, zone);
  ASSERT_EQ(Memo().rfind("ANNUAL TEMPERATURE DISTRIBUTION", 0), 0u) << Memo();
  EXPECT_TRUE(Has("Operation: Weekdays 09-09, Weekends 09-09.")) << Memo();
  EXPECT_TRUE(Has("In Comfort: 0hrs (0.0%)")) << Memo();
  EXPECT_TRUE(Has("COMFORT\t      0\t    0.0%")) << Memo();
  int rows = 0;
  for (int i = 0; i < 24; ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "%2d\u00b0C\t      0\t    0.0%%", 2 * i);
    rows += Has(line);
  }
  EXPECT_EQ(rows, 24) << Memo();
}

}  // namespace

namespace {

// What each type shows: the date controls for the two hourly types, the
// comfort lists and the file box for the monthly one, the loads/factors
// list for the gain profiles; the date group's caption by type.
TEST_F(ThermalPageBoxZone, EachTypeShowsItsOwnControls) {
  ThermalPage& p = Page();
  struct Case {
    int type;
    bool date, monthly, gains;
    const char* caption;
  } cases[] = {{0, true, false, false, " Select Date "},  {1, true, false, false, " Select Date "},
               {2, false, true, false, " Comfort Data "}, {3, false, false, false, " Entire Year "},
               {4, false, false, true, " Entire Year "},  {9, false, false, true, " Entire Year "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    p.ComboBoxType->setCurrentIndex(c.type);
    EXPECT_EQ(p.TrackBarDate->isVisibleTo(&p), c.date);
    EXPECT_EQ(p.ButtonSearch->isVisibleTo(&p), c.date);
    EXPECT_EQ(p.ComboBoxComfort->isVisibleTo(&p), c.monthly);
    EXPECT_EQ(p.ComboBoxComfortValue->isVisibleTo(&p), c.monthly);
    EXPECT_EQ(p.CheckBoxSaveLoads->isVisibleTo(&p), c.monthly);
    EXPECT_EQ(p.ComboBoxGains->isVisibleTo(&p), c.gains);
    auto* group = p.findChild<QGroupBox*>("GroupBoxDate");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title().toStdString(), c.caption);
    EXPECT_EQ(p.LabelDate->isVisibleTo(&p), c.date);
  }
}

}  // namespace
