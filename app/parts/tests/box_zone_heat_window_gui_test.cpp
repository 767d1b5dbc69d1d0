// A box zone's fabric loss worked out by hand and read off the results
// window's "Hourly Heat Gains/Losses" table, in the real main window with
// the shipped weather file.
//
// A 6 x 5 x 3 m box lifted 1 m off the ground: every face is in the open
// air, 2 x 18 + 2 x 15 + 2 x 30 = 126 m2 of one construction of U 0.5,
// decrement 1 and no lag, so U x A = 63 W/K. Without sun the table's
// fabric path of hour h is the steady loss against the comfort band of
// 18..26 degC: 63 x (outdoor(h) - 18) below it, 63 x (outdoor(h) - 26)
// above it, nothing inside it. With a 3.0 x 1.5 m window of U 2.8 in the
// south wall: 0.5 x (126 - 4.5) + 2.8 x 4.5 = 73.35 W/K.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/location_data.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/profile_table.h"
#include "app/parts/tests/spencer_sun.h"
#include "app/parts/tests/weather_file_hours.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "libraries/element_record.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr float kU = 0.5f;
constexpr float kArea = 126.0f;  // 2 x 6x3 + 2 x 5x3 + 2 x 6x5 m2
constexpr int kDay = 14;
constexpr float kLower = 18.0f, kUpper = 26.0f;

double BandDifference(double t) { return t < kLower ? t - kLower : t > kUpper ? t - kUpper : 0.0; }

struct BoxZoneHeatTest : MainWindowTest {
  // A library element of the box's fabric (U kU, admittance 3, no decrement
  // or lag) of this type and solar absorption; its index, -1 when full.
  int AddFabric(int type, float absorption) {
    LibraryClass& library = program.Library();
    const int e = library.AddElementSlot();
    if (e < 0) return e;
    library.GetElement(e)->type = type;
    library.SetElementProperty(e, ElementProp::kUValue, kU);
    library.SetElementProperty(e, ElementProp::kAdmittance, 3.0f);
    library.SetElementProperty(e, ElementProp::kDecrementFactor, 1.0f);
    library.SetElementProperty(e, ElementProp::kThermalLag, 0.0f);
    library.SetElementProperty(e, ElementProp::kSolarAbsorption, absorption);
    return e;
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;       // "Recalculate now?"
    boxes.answers = {kResultYes};   // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    const int fabric = AddFabric(kElementWall, 0.0f);
    ASSERT_GE(fabric, 0);
    std::string name = "Box";
    zone = M().AddZone(name);
    M().currentZone = zone;
    const float L = 6000, W = 5000, z0 = 1000, z1 = 4000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, z0}, {0, W, z0}, {L, W, z0}, {L, 0, z0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, z1}, {L, 0, z1}, {L, W, z1}, {0, W, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, z0}, {L, 0, z0}, {L, 0, z1}, {0, 0, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, W, z0}, {0, W, z0}, {0, W, z1}, {L, W, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{0, W, z0}, {0, 0, z0}, {0, 0, z1}, {0, W, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, 0, z0}, {L, W, z0}, {L, W, z1}, {L, 0, z1}});
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == zone) M().objects[k].material = M().objects[k].alternate = fabric;
    ZoneData& z = M().zones[zone];
    z.flags |= kZoneThermal;
    z.systemType = 0;
    z.occupants = 0;
    z.values[kValueInfiltration] = 0.0f;
    z.values[kValueComfortLower] = kLower;
    z.values[kValueComfortUpper] = kUpper;
    M().options2 &= ~(kOpt2SolarRadiation | kOpt2InterZonalGains);
  }
  // The thermal run, then the box's annual profile of `kind` as loads on
  // the results page: its table.
  std::string ProfileAsLoads(const std::string& kind) {
    std::string memo;
    [&] {
      ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
      ResultsParts& results = *window->Part<ResultsParts>();
      ThermalPage& page = results.Thermal();
      page.ComboBoxType->setCurrentIndex(page.ComboBoxType->findText(QString::fromStdString(kind)));
      ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), kind);
      page.ComboBoxZone->setCurrentIndex(page.ComboBoxZone->findData(zone));
      page.ComboBoxGains->setCurrentIndex(0);
      ASSERT_EQ(page.ComboBoxGains->currentText().toStdString(), "Show As Loads");
      page.Recalculate();
      memo = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
      ASSERT_EQ(memo.rfind("ANNUAL LOADS TABLE", 0), 0u) << memo;
    }();
    return memo;
  }
  // A 3.0 x 1.5 m window of U 2.8 in the south wall, held in it.
  void AddWindow() {
    LibraryClass& library = program.Library();
    const int glass = library.AddElementSlot();
    ASSERT_GE(glass, 0);
    library.GetElement(glass)->type = kElementWindow;
    library.SetElementProperty(glass, ElementProp::kUValue, 2.8f);
    library.SetElementProperty(glass, ElementProp::kAdmittance, 2.8f);
    library.SetElementProperty(glass, ElementProp::kShadingCoefficient, 0.7f);
    int south = -1;
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == zone && M().objects[k].type == kWall && south < 0) south = k;
    ASSERT_GE(south, 0);
    AddOpening(kWindow, south, glass, {{1500, 0, 1900}, {4500, 0, 1900}, {4500, 0, 3400}, {1500, 0, 3400}});
  }
  // An opening of the box held in its parent's plane, of one material.
  int AddOpening(int type, int parent, int material, std::initializer_list<Vector3D> points) {
    const int o = AddObject(type, kObjSurface | kObjClosed, points);
    ObjectData& c = M().objects[o];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = parent;
    c.zone = zone;
    c.material = c.alternate = material;
    M().objects[parent].flags |= kObjHasChildren;
    M().UpdateObjectGeometry(o);
    M().UpdateObjectGeometry(parent);
    return o;
  }
  // The box's one fabric element (every face's) given this decrement factor
  // and thermal lag.
  void LagTheFabric(float decrement, float lag) {
    int fabric = -1;
    for (int k = 0; k < M().GetObjectCount() && fabric < 0; ++k)
      if (M().objects[k].zone == zone && M().objects[k].type == kWall) fabric = M().objects[k].material;
    ASSERT_GE(fabric, 0);
    program.Library().SetElementProperty(fabric, ElementProp::kDecrementFactor, decrement);
    program.Library().SetElementProperty(fabric, ElementProp::kThermalLag, lag);
  }
  void ExpectFabricColumn(double ua, double decrement = 1.0, int lag = 0);
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  int zone = 0;
};

// With a decrement `decrement` below 1 and a lag of `lag` hours, hour h
// sees the outdoor temperature of hour h - lag (of the day before for the
// first hours) damped about the mean R of the day and the two before it:
// R + decrement x (outdoor(h - lag) - R), against the band with the full U.
void BoxZoneHeatTest::ExpectFabricColumn(double ua, double decrement, int lag) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(1);
  ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Hourly Heat Gains/Losses");
  const int item = page.ComboBoxZone->findData(zone);
  ASSERT_GE(item, 0);
  page.ComboBoxZone->setCurrentIndex(item);
  page.DateMoved(kDay);
  page.Recalculate();
  ASSERT_EQ(Engine().GraphDay(), kDay);
  const std::string text = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
  ASSERT_EQ(text.rfind("HOURLY GAINS", 0), 0u) << text;
  ASSERT_NE(text.find("Zone: Box"), std::string::npos) << text;

  const LocationData& climate = Engine().ClimateData();
  double mean = 0;
  for (int d = kDay - 2; d <= kDay; ++d)
    for (int h = 0; h < 24; ++h) mean += climate.GetTemperature(d, h) / 72.0;
  std::istringstream lines(text);
  std::string line;
  int rows = 0, outside = 0;
  double total = 0, expectedTotal = 0;
  while (std::getline(lines, line)) {
    int h = -1;
    double hvac = 0, fabricGain = 0, solar = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &h, &hvac, &fabricGain, &solar) != 4 || h < 0 || h > 23) continue;
    const double lagged = h >= lag ? climate.GetTemperature(kDay, h - lag) : climate.GetTemperature(kDay - 1, h - lag + 24);
    const double t = mean + decrement * (lagged - mean);
    const double expected = ua * BandDifference(t);
    EXPECT_NEAR(fabricGain, expected, 0.6) << "hour " << h << ", outdoor " << t << "\n" << text;
    EXPECT_NEAR(solar, 0.0, 0.6) << "hour " << h;
    outside += BandDifference(t) != 0.0;
    total += fabricGain;
    expectedTotal += expected;
    ++rows;
  }
  EXPECT_EQ(rows, 24) << text;
  EXPECT_GT(outside, 0);  // the day is not all inside the band
  EXPECT_NEAR(total, expectedTotal, 12.0);
}

TEST_F(BoxZoneHeatTest, TheFabricColumnIsUTimesAreaTimesTheHoursDifferenceFromTheComfortBand) {
  ExpectFabricColumn(kU * kArea);
}

TEST_F(BoxZoneHeatTest, AWindowAddsItsOwnUTimesAreaAndTakesItsAreaFromTheWall) {
  AddWindow();
  ExpectFabricColumn(kU * (kArea - 4.5) + 2.8 * 4.5);
}

// Every face given a decrement of 0.4 and a lag of 5.6 h (taken as 5 whole
// hours): hour h loses U x A against the band at the temperature the inner
// face sees, the three days' mean plus 0.4 of the swing of hour h - 5, hours
// 0..4 reading hours 19..23 of the day before.
TEST_F(BoxZoneHeatTest, ALaggedWallPassesTheMeanAndTheDampedSwingOfTheLaggedHour) {
  LagTheFabric(0.4f, 5.6f);
  if (HasFatalFailure()) return;
  ExpectFabricColumn(kU * kArea, 0.4, 5);
}

}  // namespace

namespace {

// The box left to float (no plant, no people, no air change, no sun), every
// face of decrement 0.4 and a lag of 5 h, with a steady 4 W/m2 of sensible
// gains on its 30 m2 floor: the admittance method by hand. The mean
// temperature is the mean R of the day and the two before it raised by the
// mean gain over the conductance, 120 / 63; hour h swings about it by the
// fabric's gain over the zone's admittance, U x A x 0.4 x (outdoor(h - 5) -
// R) / (Y x A), with U 0.5 and Y 3.0 over the same 126 m2.
TEST_F(BoxZoneHeatTest, AFreeFloatingBoxSwingsByTheLaggedFabricGainOverItsAdmittance) {
  LagTheFabric(0.4f, 5.0f);
  if (HasFatalFailure()) return;
  M().zones[zone].values[kValueSensibleGains] = 4.0f;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Hourly Temperature Profile");
  const int item = page.ComboBoxZone->findData(zone);
  ASSERT_GE(item, 0);
  page.ComboBoxZone->setCurrentIndex(item);
  page.DateMoved(kDay);
  page.Recalculate();
  ASSERT_EQ(Engine().GraphDay(), kDay);
  const std::string text = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
  const LocationData& climate = Engine().ClimateData();
  double mean = 0;
  for (int d = kDay - 2; d <= kDay; ++d)
    for (int h = 0; h < 24; ++h) mean += climate.GetTemperature(d, h) / 72.0;
  const double swing = kU * kArea * 0.4 / (3.0 * kArea);
  double spread = 0;
  for (int h = 0; h < 24; ++h) {
    const double lagged = h >= 5 ? climate.GetTemperature(kDay, h - 5) : climate.GetTemperature(kDay - 1, h + 19);
    const double expected = mean + 120.0 / (kU * kArea) + swing * (lagged - mean);
    EXPECT_NEAR(M().zones[zone].temperature[h], expected, 0.01) << "hour " << h << "\n" << text;
    spread = std::max(spread, std::fabs(expected - mean));
  }
  EXPECT_GT(spread, 0.1);  // the check sees the swing
}

}  // namespace

namespace {

// "Fabric Gains - sQc + sQs" shown "Show As Factors" for the box, every face
// of decrement 0.4 and a lag of 5 h, no sun: each month-by-hour cell is the
// admittance method's fabric gain U x A x 0.4 x (outdoor(d, h - 5) - R(d))
// (R the mean of day d and the two before it, hours 0..4 reading the day
// before) averaged over the days of the calendar month: January days 0..30,
// February days 31..58.
TEST_F(BoxZoneHeatTest, TheFabricFactorsAreTheLaggedDampedSwingAveragedOverEachMonth) {
  LagTheFabric(0.4f, 5.0f);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(4);
  ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Fabric Gains - sQc + sQs");
  page.ComboBoxGains->setCurrentIndex(1);
  ASSERT_EQ(page.ComboBoxGains->currentText().toStdString(), "Show As Factors");
  page.Recalculate();
  const std::string memo = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
  ASSERT_EQ(memo.rfind("ADMITTANCE FACTOR TABLE", 0), 0u) << memo;
  const LocationData& climate = Engine().ClimateData();
  auto temperature = [&](int d, int h) { return double(climate.GetTemperature((d + 365) % 365, h)); };
  auto dailyMean = [&](int d) {
    double s = 0;
    for (int h = 0; h < 24; ++h) s += temperature(d, h) / 24.0;
    return s;
  };
  struct Month {
    int first, last;
  };
  const Month months[] = {{0, 30}, {31, 58}};
  double largest = 0;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    char head[8];
    std::snprintf(head, sizeof head, "\n%02d\t", h);
    const std::size_t at = memo.find(head);
    ASSERT_NE(at, std::string::npos) << memo;
    std::istringstream cells(memo.substr(at + 4, memo.find('\n', at + 1) - at - 4));
    for (int m = 0; m < 2; ++m) {
      double sum = 0;
      for (int d = months[m].first; d <= months[m].last; ++d) {
        const double r = (dailyMean(d - 2) + dailyMean(d - 1) + dailyMean(d)) / 3.0;
        const double lagged = h >= 5 ? temperature(d, h - 5) : temperature(d - 1, h + 19);
        sum += kU * kArea * 0.4 * (lagged - r);
      }
      const double expected = sum / (months[m].last - months[m].first + 1);
      double shown = 0;
      ASSERT_TRUE(cells >> shown) << memo;
      EXPECT_NEAR(shown, expected, 0.6) << "month " << m + 1 << "\n" << memo;
      largest = std::max(largest, std::fabs(expected));
    }
  }
  EXPECT_GT(largest, 10.0);  // the check sees the swing
}

}  // namespace

namespace {

// Discomfort in "Degree Hours" of the box left to float with one occupant
// (70 W, activity 0) present all day and 5 W/m2 of sensible gains on its
// 30 m2 floor: its temperature by hand is R + 220 / 63 + (outdoor(h) - R) x
// 63 / 378 (R the mean of the day and the two before it), and with "Flat
// Comfort  Bands" of 18..26 degC each hour below 18 adds 18 - T to the
// month's cooling value, each above 26 adds T - 26 to its heating value.
// With "Adaptive: Average" the band is n - 1.75 .. n + 1.75 about the
// neutral temperature n = 24.2 + 0.43 (Tm - 22) exp(-((Tm - 22) x
// 0.03535567812)^2) of the running mean Tm, the mean outdoor temperature of
// the 60 days Y - 29 .. Y + 30 about the day Y (wrapped over the year).
TEST_F(BoxZoneHeatTest, TheDegreeHoursOfAFloatingBoxAreItsHoursDistanceFromTheBand) {
  ZoneData& z = M().zones[zone];
  z.occupants = 1;
  z.occupantActivity = 0;
  z.occupantSchedule = -1;
  z.sensibleSchedule = -1;
  z.values[kValueSensibleGains] = 5.0f;
  z.systemWeekdayStart = z.systemWeekendStart = 0;
  z.systemWeekdayStop = z.systemWeekendStop = 24;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  const LocationData& climate = Engine().ClimateData();
  auto temperature = [&](int d, int h) { return double(climate.GetTemperature((d + 365) % 365, h)); };
  auto dailyMean = [&](int d) {
    double s = 0;
    for (int h = 0; h < 24; ++h) s += temperature(d, h) / 24.0;
    return s;
  };
  for (const char* model : {"Flat Comfort  Bands", "Adaptive: Average"}) {
    SCOPED_TRACE(model);
    const bool flat = std::string(model) == "Flat Comfort  Bands";
    page.ComboBoxComfort->setCurrentIndex(page.ComboBoxComfort->findText(model));
    ASSERT_EQ(page.ComboBoxComfort->currentText().toStdString(), model);
    page.ComboBoxComfortValue->setCurrentIndex(0);
    ASSERT_EQ(page.ComboBoxComfortValue->currentText().toStdString(), "Degree Hours");
    page.ComboBoxType->setCurrentIndex(2);
    ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Monthly Loads/Discomfort");
    page.Recalculate();
    ASSERT_EQ(Engine().resultState, 1);
    ASSERT_NE(z.flags & kZoneDiscomfort, 0);
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int first = 0;
    double any = 0;
    for (int m = 0; m < 12; ++m) {
      double above = 0, below = 0;
      for (int d = first; d < first + kMonthDays[m]; ++d) {
        const double r = (dailyMean(d - 2) + dailyMean(d - 1) + dailyMean(d)) / 3.0;
        double lower = kLower, upper = kUpper;
        if (!flat) {
          double tm = 0;
          for (int k = d - 29; k <= d + 30; ++k) tm += dailyMean(k) / 60.0;
          const double x = (tm - 22.0) * 0.03535567812;
          const double n = 24.2 + 0.43 * (tm - 22.0) * std::exp(-x * x);
          lower = n - 1.75;
          upper = n + 1.75;
        }
        for (int h = 0; h < 24; ++h) {
          const double t = r + 220.0 / 63.0 + (temperature(d, h) - r) * 63.0 / 378.0;
          if (t > upper) above += t - upper;
          if (t < lower) below += lower - t;
        }
      }
      first += kMonthDays[m];
      EXPECT_NEAR(z.heating[m], above, 0.5 + 1e-4 * above) << "month " << m + 1;
      EXPECT_NEAR(z.cooling[m], below, 0.5 + 1e-4 * below) << "month " << m + 1;
      any += above + below;
    }
    EXPECT_GT(any, 100.0);
  }
}

}  // namespace

namespace {

// "Indirect Solar Gains - sQs" shown as loads for the box in the sun, its
// roof alone absorbing (0.6; the other faces 0): each hour cell of a month
// is the month's mean of U x A x decrement x absorption x Rso x I, the
// roof's U x A = 0.5 x 30, decrement 1, Rso 0.04 for a roof, and I the
// radiation on the level roof, direct x sin(altitude) + diffuse (the file's
// words of the hour, the sun of the hour's middle placed by hand at 45 N,
// 8 E, clock of 15 E), nothing by night; overshadowing off.
TEST_F(BoxZoneHeatTest, TheIndirectSolarProfileIsTheRoofsSolAirGainByHand) {
  const int roofing = AddFabric(kElementRoof, 0.6f);
  ASSERT_GE(roofing, 0);
  int roofs = 0;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].zone == zone && M().objects[k].type == kRoof) {
      M().objects[k].material = M().objects[k].alternate = roofing;
      ++roofs;
    }
  ASSERT_EQ(roofs, 1);
  M().options2 |= kOpt2SolarRadiation;
  M().options2 &= ~kOpt2Overshadowing;
  std::string memo;
  ASSERT_NO_FATAL_FAILURE(memo = ProfileAsLoads("Indirect Solar Gains - sQs"));
  ASSERT_TRUE(M().IsOption2Set(kOpt2SolarRadiation));
  const WeatherFileHours file(olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea");
  ASSERT_TRUE(file.Whole());
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double largest = 0;
  for (int h : {6, 9, 12, 15, 18}) {
    SCOPED_TRACE(h);
    const std::vector<double> row = ProfileRow(memo, h);
    ASSERT_EQ(row.size(), 12u) << memo;
    int first = 0;
    for (int m = 0; m < 12; ++m) {
      double sum = 0;
      for (int d = first; d < first + kMonthDays[m]; ++d) {
        const SpencerSun sun(d + 1, 8.0, 15.0);
        const double sinAlt = sun.SinAltitude(h + 0.5, 45.0);
        if (sinAlt <= 0.0) continue;
        sum += kU * 30.0 * 0.6 * 0.04 * (file.Word(d, h, 5) * sinAlt + file.Word(d, h, 4));
      }
      const double expected = sum / kMonthDays[m];
      EXPECT_NEAR(row[std::size_t(m)], expected, 0.6 + 0.01 * expected) << "month " << m + 1 << "\n" << memo;
      largest = std::max(largest, expected);
      first += kMonthDays[m];
    }
  }
  EXPECT_GT(largest, 20.0);  // the check sees the sun
}

}  // namespace

namespace {

// "Direct Solar Gains - sQg" shown as loads for the box with a 2 x 2 m void
// held in its level roof (no glazing: 0.8 of the radiation falling on an
// open hole enters): each hour cell of a month is the month's mean of
// 0.8 x 4 x I, I the radiation on the level opening, direct x sin(altitude)
// + diffuse (the file's words of the hour, the sun of the hour's middle
// placed by hand at 45 N, 8 E, clock of 15 E; a level face sees the whole
// sky and no ground), over the hours from sunrise to sunset each rounded
// to its hour; overshadowing off.
TEST_F(BoxZoneHeatTest, TheDirectSolarProfileIsAVoidsShareOfTheLevelRadiationByHand) {
  int roof = -1, fabric = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].zone == zone && M().objects[k].type == kRoof) roof = k;
  ASSERT_GE(roof, 0);
  fabric = M().objects[roof].material;
  AddOpening(kVoid, roof, fabric, {{2000, 1500, 4000}, {4000, 1500, 4000}, {4000, 3500, 4000}, {2000, 3500, 4000}});
  M().options2 |= kOpt2SolarRadiation;
  M().options2 &= ~kOpt2Overshadowing;
  std::string memo;
  ASSERT_NO_FATAL_FAILURE(memo = ProfileAsLoads("Direct Solar Gains - sQg"));
  const WeatherFileHours file(olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea");
  ASSERT_TRUE(file.Whole());
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double largest = 0;
  int cells = 0;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    const std::vector<double> row = ProfileRow(memo, h);
    ASSERT_EQ(row.size(), 12u) << memo;
    int first = 0;
    for (int m = 0; m < 12; ++m) {
      double sum = 0;
      bool edge = false;
      for (int d = first; d < first + kMonthDays[m]; ++d) {
        const SpencerSun sun(d + 1, 8.0, 15.0);
        // A sunrise or sunset within 15 minutes of the hour's middle: the
        // program's sun and this one may put that hour on either side.
        edge = edge || std::fabs(sun.Sunrise(45.0) - (h + 0.5)) < 0.25 ||
               std::fabs(sun.Sunset(45.0) - (h + 0.5)) < 0.25;
        // The day's sunlit hours run from the sunrise rounded to its hour
        // up to the sunset's; the beam counts only while the sun is up.
        if (h < int(sun.Sunrise(45.0) + 0.5) || h >= int(sun.Sunset(45.0) + 0.5)) continue;
        const double sinAlt = std::max(0.0, sun.SinAltitude(h + 0.5, 45.0));
        sum += 0.8 * 4.0 * (file.Word(d, h, 5) * sinAlt + file.Word(d, h, 4));
      }
      const double expected = sum / kMonthDays[m];
      first += kMonthDays[m];
      if (edge) continue;
      // 2 %: a few minutes between the two suns move a low sun's beam.
      EXPECT_NEAR(row[std::size_t(m)], expected, 0.6 + 0.02 * expected) << "month " << m + 1 << "\n" << memo;
      largest = std::max(largest, expected);
      ++cells;
    }
  }
  EXPECT_GT(largest, 500.0);  // the check sees the sun
  EXPECT_GT(cells, 260);       // of the 288, all but a few sunrise and sunset cells
}

}  // namespace
