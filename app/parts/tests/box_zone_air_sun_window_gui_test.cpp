// A box zone's air change, hourly temperature swing and the sun on its roof,
// each worked out by hand and read off the results window's tables in the
// real main window with the shipped weather file.
//
// The box is 6 x 5 x 3 m (90 m3) lifted 1 m off the ground: 126 m2 of one
// construction of U 0.5, admittance 3, decrement 1, no lag and no solar
// absorption, so U x A = 63 W/K and admittance x A = 378 W/K. With N air
// changes an hour the ventilation conductance is 0.33 x N x 90 W/K.
//  - "Hourly Heat Gains/Losses" (steady state against the comfort band
//    18..26 degC): VENT. = 0.33 N V x the hour's difference from the band.
//  - "Hourly Temperature Profile" (admittance method, no gains, no system):
//    T(h) = Tm + (UA + Cv) (t(h) - R) / (AY + Cv), R the mean outdoor
//    temperature of the day and the two before it, Tm = R + 150 W of
//    internal gain (5 W/m2 of floor, all day) / (UA + Cv).
//  - Solar Exposure of the horizontal roof, single day, no overshadowing:
//    received = beam x cos(zenith) + diffuse, the sun placed by hand
//    (Cooper's declination, Spencer's equation of time) at the middle of
//    each climate hour.
//  - "Hourly Heat Gains/Losses" with a south window and the sun on: its
//    SOLAR column is the window's area x (mean factor x the day's mean +
//    alternating factor x the hour's deviation) of the radiation the window
//    receives by hand.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "libraries/element_record.h"
#include "model/zone_operation.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace box_air_sun {

constexpr double kBoxVolume = 90.0, kBoxUA = 63.0, kBoxAY = 378.0;
constexpr float kBandLow = 18.0f, kBandHigh = 26.0f;
constexpr double kPi = std::numbers::pi;

double OutsideBand(double t) { return t < kBandLow ? t - kBandLow : t > kBandHigh ? t - kBandHigh : 0.0; }

struct BoxAirSunTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;      // "Recalculate now?"
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    LibraryClass& library = program.Library();
    const int fabric = library.AddElementSlot();
    ASSERT_GE(fabric, 0);
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.5f);
    library.SetElementProperty(fabric, ElementProp::kAdmittance, 3.0f);
    library.SetElementProperty(fabric, ElementProp::kDecrementFactor, 1.0f);
    library.SetElementProperty(fabric, ElementProp::kThermalLag, 0.0f);
    library.SetElementProperty(fabric, ElementProp::kSolarAbsorption, 0.0f);
    std::string name = "Box";
    zone = M().AddZone(name);
    M().currentZone = zone;
    const float L = 6000, W = 5000, z0 = 1000, z1 = 4000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, z0}, {0, W, z0}, {L, W, z0}, {L, 0, z0}});
    roof = AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, z1}, {L, 0, z1}, {L, W, z1}, {0, W, z1}});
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
    z.values[kValueInfiltration] = 2.0f;
    z.values[kZoneVentilation] = 0.0f;     // no wind-driven air: the air change stays N
    z.values[kZoneSensibleGains] = 5.0f;   // W/m2 of the 30 m2 floor: 150 W all day
    z.values[kValueComfortLower] = kBandLow;
    z.values[kValueComfortUpper] = kBandHigh;
    M().options2 &= ~(kOpt2SolarRadiation | kOpt2InterZonalGains | kOpt2Overshadowing);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  // Runs one kind of the Thermal Analysis page for the box on the given day
  // and returns its table.
  std::string RunThermal(int type, int day) {
    EXPECT_EQ(Do(cmd::kThermalAnalysis), 1);
    ThermalPage& page = Results().Thermal();
    page.ComboBoxType->setCurrentIndex(type);
    const int item = page.ComboBoxZone->findData(zone);
    EXPECT_GE(item, 0);
    page.ComboBoxZone->setCurrentIndex(item);
    page.DateMoved(day);
    page.Recalculate();
    EXPECT_EQ(Engine().GraphDay(), day);
    return Results().Window().Memo(kPageThermal)->toPlainText().toStdString();
  }
  int zone = 0, roof = -1;
};

TEST_F(BoxAirSunTest, TheVentColumnIsPointThreeThreeTimesAirChangesTimesVolumeTimesTheBandDifference) {
  constexpr int kDay = 14;
  const std::string text = RunThermal(1, kDay);
  ASSERT_EQ(text.rfind("HOURLY GAINS", 0), 0u) << text;
  ASSERT_NEAR(M().zones[zone].values[kValueVolume], kBoxVolume, 0.01);
  const double cv = 0.33 * 2.0 * kBoxVolume;  // 59.4 W/K
  const LocationData& climate = Engine().ClimateData();
  std::istringstream lines(text);
  std::string line;
  int rows = 0, outside = 0;
  while (std::getline(lines, line)) {
    int h = -1;
    double hvac = 0, fabric = 0, solar = 0, vent = 0, intern = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf", &h, &hvac, &fabric, &solar, &vent, &intern) != 6 || h < 0 ||
        h > 23)
      continue;
    const double dt = OutsideBand(climate.GetTemperature(kDay, h));
    EXPECT_NEAR(vent, cv * dt, 0.6) << "hour " << h << "\n" << text;
    EXPECT_NEAR(intern, 150.0, 0.6) << "hour " << h;
    EXPECT_NEAR(fabric, kBoxUA * dt, 0.6) << "hour " << h;
    outside += dt != 0.0;
    ++rows;
  }
  EXPECT_EQ(rows, 24) << text;
  EXPECT_GT(outside, 0);
}

TEST_F(BoxAirSunTest, TheHourlyTemperaturesSwingByTheConductanceOverTheAdmittance) {
  constexpr int kDay = 200;
  const std::string text = RunThermal(0, kDay);
  ASSERT_EQ(text.rfind("HOURLY TEMPERATURES", 0), 0u) << text;
  const LocationData& climate = Engine().ClimateData();
  auto dailyMean = [&](int d) {
    double s = 0;
    for (int h = 0; h < 24; ++h) s += climate.GetTemperature((d + 365) % 365, h);
    return s / 24.0;
  };
  const double R = (dailyMean(kDay - 2) + dailyMean(kDay - 1) + dailyMean(kDay)) / 3.0;
  const double cv = 0.33 * 2.0 * kBoxVolume;
  const double ratio = (kBoxUA + cv) / (kBoxAY + cv);
  const double Tm = R + 150.0 / (kBoxUA + cv);
  std::istringstream lines(text);
  std::string line;
  int rows = 0;
  double lowest = 1e9, highest = -1e9;
  while (std::getline(lines, line)) {
    int h = -1;
    double inside = 0, outdoor = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf", &h, &inside, &outdoor) != 3 || h < 0 || h > 23 || line.find('[') == std::string::npos)
      continue;
    const double t = climate.GetTemperature(kDay, h);
    EXPECT_NEAR(outdoor, t, 0.051) << h;
    EXPECT_NEAR(inside, Tm + ratio * (t - R), 0.06) << "hour " << h << ", R " << R << "\n" << text;
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
    ++rows;
  }
  EXPECT_EQ(rows, 24) << text;
  EXPECT_GT(highest - lowest, 4.0);  // a day with a swing worth measuring
}

// The thermostat in January: with full air conditioning running all day
// the box is held at the band's 18 degC every hour; cooling only leaves it
// floating below the band, as the admittance swing gives it.
TEST_F(BoxAirSunTest, TheThermostatHoldsTheBandOnlyWhereTheSystemCanHeat) {
  constexpr int kDay = 14;
  ZoneData& z = M().zones[zone];
  z.systemWeekdayStart = z.systemWeekendStart = 0;
  z.systemWeekdayStop = z.systemWeekendStop = 24;
  const LocationData& climate = Engine().ClimateData();
  auto inside = [&](int system) {
    M().zones[zone].systemType = system;
    const std::string text = RunThermal(0, kDay);
    std::vector<double> t;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      int h = -1;
      double in = 0;
      if (line.find('[') != std::string::npos && std::sscanf(line.c_str(), "%d %lf", &h, &in) == 2) t.push_back(in);
    }
    EXPECT_EQ(t.size(), 24u) << text;
    return t;
  };
  for (double t : inside(3)) EXPECT_NEAR(t, kBandLow, 0.051);  // Full Air Conditioning
  const std::vector<double> cooling = inside(5);                // Cooling Only
  ASSERT_EQ(cooling.size(), 24u);
  // Unclamped: the admittance swing of the free-running box, by hand.
  auto dailyMean = [&](int d) {
    double sum = 0;
    for (int h = 0; h < 24; ++h) sum += climate.GetTemperature((d + 365) % 365, h);
    return sum / 24.0;
  };
  const double R = (dailyMean(kDay - 2) + dailyMean(kDay - 1) + dailyMean(kDay)) / 3.0;
  const double cv = 0.33 * 2.0 * kBoxVolume;
  for (int h = 0; h < 24; ++h) {
    const double free = R + 150.0 / (kBoxUA + cv) + (kBoxUA + cv) / (kBoxAY + cv) * (climate.GetTemperature(kDay, h) - R);
    EXPECT_LT(cooling[std::size_t(h)], kBandLow) << h;
    EXPECT_NEAR(cooling[std::size_t(h)], free, 0.06) << h;
  }
}

// Monthly loads of the box with full air conditioning all day and every
// system hour counted: the hour's load is F = (UA + Cv) x the difference
// from the band + the 150 W internal gain; heating sums -F where F < 0,
// cooling F where F > 0, over the month's days.
TEST_F(BoxAirSunTest, MonthlyLoadsSumTheHoursSteadyLossesAndGainsOverEachMonth) {
  ZoneData& z = M().zones[zone];
  z.systemType = 3;  // Full Air Conditioning
  z.systemWeekdayStart = z.systemWeekendStart = 0;
  z.systemWeekdayStop = z.systemWeekendStop = 24;
  M().options2 |= kOpt2EverySystemHour;
  const std::string text = RunThermal(2, 0);
  ASSERT_EQ(text.rfind("MONTHLY HEATING/COOLING LOADS", 0), 0u) << text;
  const LocationData& climate = Engine().ClimateData();
  const double conductance = kBoxUA + 0.33 * 2.0 * kBoxVolume;
  const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double heating[12] = {}, cooling[12] = {}, peakHeat = 0, peakCool = 0;
  int day = 0;
  for (int m = 0; m < 12; ++m)
    for (int k = 0; k < monthDays[m]; ++k, ++day)
      for (int h = 0; h < 24; ++h) {
        const double F = conductance * OutsideBand(climate.GetTemperature(day, h)) + 150.0;
        if (F < 0) heating[m] -= F, peakHeat = std::max(peakHeat, -F);
        else cooling[m] += F, peakCool = std::max(peakCool, F);
      }
  std::istringstream lines(text);
  std::string line;
  int month = 0;
  while (std::getline(lines, line)) {
    char name[8] = {};
    double heat = 0, cool = 0;
    if (line.size() < 4 || std::sscanf(line.c_str(), "%3[A-Za-z] %lf %lf", name, &heat, &cool) != 3) continue;
    if (std::string(name) == "TOT" || month >= 12) continue;
    EXPECT_NEAR(heat, heating[month] * 0.001, 0.002 * heating[month] * 0.001 + 0.011) << name << "\n" << text;
    EXPECT_NEAR(cool, cooling[month] * 0.001, 0.002 * cooling[month] * 0.001 + 0.011) << name;
    ++month;
  }
  EXPECT_EQ(month, 12) << text;
  char peak[64];
  std::snprintf(peak, sizeof peak, "Max Heating: %0.2f kW", peakHeat * 0.001);
  EXPECT_NE(text.find(peak), std::string::npos) << peak << "\n" << text;
  std::snprintf(peak, sizeof peak, "Max Cooling: %0.2f kW", peakCool * 0.001);
  EXPECT_NE(text.find(peak), std::string::npos) << peak << "\n" << text;
}

// The annual profile of the ventilation gains shown as loads: each month's
// row is the mean day of 0.33 N V x the band difference over the month's
// own days (the first day of a month is not counted with the month before).
TEST_F(BoxAirSunTest, TheVentilationProfileIsTheMonthsMeanDayOfTheAirChangesLoss) {
  const std::string text = RunThermal(7, 0);
  ASSERT_EQ(text.rfind("ANNUAL LOADS TABLE", 0), 0u) << text;
  ASSERT_NE(text.find("Ventilation Gains - sQv"), std::string::npos) << text;
  const LocationData& climate = Engine().ClimateData();
  const double cv = 0.33 * 2.0 * kBoxVolume;
  const int firsts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  double expected[12][24] = {};
  for (int m = 0; m < 12; ++m) {
    const int from = firsts[m], to = firsts[m + 1] - 1;
    for (int d = from; d <= to; ++d)
      for (int h = 0; h < 24; ++h) expected[m][h] += cv * OutsideBand(climate.GetTemperature(d, h)) / (to - from + 1);
  }
  std::istringstream lines(text);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    int h = -1;
    double v[12];
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &h, &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]) != 13 ||
        h < 0 || h > 23)
      continue;
    for (int m = 0; m < 12; ++m) EXPECT_NEAR(v[m], expected[m][h], 0.51) << "month " << m << " hour " << h;
    ++rows;
  }
  EXPECT_EQ(rows, 24) << text;
}

// The sun's zenith angle by hand for a clock hour of day n (1..365).
double HandZenith(int n, double clock, double latitude, double longitude, double meridian) {
  const double rad = kPi / 180.0;
  const double declination = 23.45 * std::sin(2.0 * kPi * (284.0 + n) / 365.0) * rad;
  const double B = 2.0 * kPi * (n - 1) / 365.0;
  const double eot = 229.2 * (0.000075 + 0.001868 * std::cos(B) - 0.032077 * std::sin(B) - 0.014615 * std::cos(2 * B) -
                              0.04089 * std::sin(2 * B));  // minutes
  const double solar = clock + (4.0 * (longitude - meridian) + eot) / 60.0;
  const double w = 15.0 * (solar - 12.0) * rad;
  const double phi = latitude * rad;
  const double cz = std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(w);
  return std::acos(std::clamp(cz, -1.0, 1.0));
}

TEST_F(BoxAirSunTest, TheRoofReceivesTheBeamAtTheHandSunsZenithAndTheWholeDiffuse) {
  // A site of our own: 45 N 10 E in the time zone of 15 E, no summer time.
  constexpr double kLat = 45.0, kLon = 10.0, kMeridian = 15.0;
  const float r = float(kPi / 180.0);
  SunPosition.SetLocation(float(kLat) * r, float(kLon) * r, float(kMeridian) * r);
  SunPosition.SetDaylightSaving(0);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // the adjacencies give the roof its exposed area
  ASSERT_NEAR(M().objects[roof].exposed, M().objects[roof].area, 0.01f * M().objects[roof].area);
  for (int k = 0; k < M().GetObjectCount(); ++k) M().objects[k].state = kNotSelected;
  M().objects[roof].state = kSelected;
  M().selectedCount = 1;
  M().currentObject = roof;
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(0);
  solar.ComboBoxOvershadowing->setCurrentIndex(4);  // None
  solar.TrackBarRadDate->setValue(172);
  solar.Recalculate();
  const std::string memo = Results().Window().Memo(kPageSolar)->toPlainText().toStdString();
  ASSERT_EQ(memo.rfind("HOURLY SOLAR EXPOSURE", 0), 0u) << memo;
  const int day = Engine().GraphDay();
  ASSERT_EQ(day, 172);
  const LocationData& climate = Engine().ClimateData();
  std::istringstream lines(memo);
  std::string line;
  int rows = 0;
  double total = 0, expectedTotal = 0;
  while (std::getline(lines, line)) {
    int h = -1;
    double global = 0, angle = 0, shade = 0, reflect = 0, received = 0;
    if (std::sscanf(line.c_str(), "%d: %lf %lf %lf%% %lf %lf", &h, &global, &angle, &shade, &reflect, &received) != 6)
      continue;
    const double beam = climate.GetDirectRadiation(day, h), diffuse = climate.GetDiffuseRadiation(day, h);
    const double zenith = HandZenith(day + 1, h + 0.5, kLat, kLon, kMeridian);
    EXPECT_NEAR(global, beam + diffuse, 0.6) << h;
    EXPECT_NEAR(angle, zenith * 180.0 / kPi, 1.0) << "hour " << h << "\n" << memo;
    const double expected = beam * std::max(0.0, std::cos(zenith)) + diffuse;
    EXPECT_NEAR(received, expected, 0.02 * beam + 0.6) << "hour " << h << "\n" << memo;
    total += received;
    expectedTotal += expected;
    ++rows;
  }
  EXPECT_GE(rows, 14) << memo;  // a midsummer day at 45 N
  EXPECT_GT(expectedTotal, 3000.0);
  EXPECT_NEAR(total, expectedTotal, 0.01 * expectedTotal) << memo;
}

// The sun's direction by hand (east, north, up) for a clock hour of day n.
void HandSun(int n, double clock, double latitude, double longitude, double meridian, double v[3]) {
  const double rad = kPi / 180.0;
  const double declination = 23.45 * std::sin(2.0 * kPi * (284.0 + n) / 365.0) * rad;
  const double B = 2.0 * kPi * (n - 1) / 365.0;
  const double eot = 229.2 * (0.000075 + 0.001868 * std::cos(B) - 0.032077 * std::sin(B) - 0.014615 * std::cos(2 * B) -
                              0.04089 * std::sin(2 * B));
  const double w = 15.0 * (clock + (4.0 * (longitude - meridian) + eot) / 60.0 - 12.0) * rad;
  const double phi = latitude * rad;
  v[0] = -std::cos(declination) * std::sin(w);
  v[1] = std::cos(phi) * std::sin(declination) - std::sin(phi) * std::cos(declination) * std::cos(w);
  v[2] = std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(w);
}

// The box's south and north walls on 15 January at 45 N, no overshadowing:
// a wall receives the beam at the hand sun's incidence, half the sky's
// diffuse and 0.2 of the global horizontal from half the ground; the north
// wall, with the sun behind it, is fully shaded and gets only the diffuse
// parts. "Direct light only" leaves the beam alone.
TEST_F(BoxAirSunTest, WallsReceiveTheBeamAtTheHandIncidenceHalfTheSkyAndTheGroundsShare) {
  constexpr double kLat = 45.0, kLon = 10.0, kMeridian = 15.0;
  const float r = float(kPi / 180.0);
  SunPosition.SetLocation(float(kLat) * r, float(kLon) * r, float(kMeridian) * r);
  SunPosition.SetDaylightSaving(0);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // the walls' exposed areas
  int south = -1, north = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].zone == zone && M().objects[k].type == kWall) {
      if (south < 0) south = k;
      else if (north < 0) north = k;
    }
  ASSERT_GE(north, 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  page.ComboBoxOvershadowing->setCurrentIndex(4);  // None
  page.TrackBarRadDate->setValue(14);
  struct Case {
    int object;
    double normalNorth;  // the wall's normal: -1 south, +1 north
    bool directOnly;
  };
  for (const Case c : {Case{south, -1.0, false}, Case{north, 1.0, false}, Case{south, -1.0, true}}) {
    SCOPED_TRACE(std::to_string(c.object) + (c.directOnly ? " direct only" : ""));
    page.CheckBoxDirect->setChecked(c.directOnly);
    for (int k = 0; k < M().GetObjectCount(); ++k) M().objects[k].state = kNotSelected;
    M().objects[c.object].state = kSelected;
    M().selectedCount = 1;
    M().currentObject = c.object;
    page.Recalculate();
    const std::string memo = Results().Window().Memo(kPageSolar)->toPlainText().toStdString();
    ASSERT_NE(memo.find(c.normalNorth < 0 ? "Azi: 180.0" : "Azi: 0.0"), std::string::npos) << memo;
    const int day = Engine().GraphDay();
    const LocationData& climate = Engine().ClimateData();
    std::istringstream lines(memo);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
      int h = -1;
      double global = 0, angle = 0, shade = 0, reflect = 0, received = 0;
      if (std::sscanf(line.c_str(), "%d: %lf %lf %lf%% %lf %lf", &h, &global, &angle, &shade, &reflect, &received) !=
          6)
        continue;
      double sun[3];
      HandSun(day + 1, h + 0.5, kLat, kLon, kMeridian, sun);
      const double beam = climate.GetDirectRadiation(day, h), diffuse = climate.GetDiffuseRadiation(day, h);
      const double cosine = c.normalNorth * sun[1];
      const double direct = beam * std::max(0.0, cosine);
      const double ground = 0.2 * (diffuse + beam * std::max(0.0, sun[2])) * 0.5;
      const double expected = c.directOnly ? direct : direct + diffuse * 0.5 + ground;
      EXPECT_NEAR(received, expected, 0.03 * beam + 0.6) << "hour " << h << "\n" << memo;
      if (cosine < 0) {
        EXPECT_EQ(shade, 100.0) << "hour " << h;
      }
      ++rows;
    }
    EXPECT_GE(rows, 8) << memo;
  }
}

// The reflectance of a pane of refractive index n for unpolarised light
// arriving at angle i from its normal (Fresnel), by hand.
double HandFresnel(double i, double n) {
  const double t = std::asin(std::sin(i) / n);
  const double rs = std::pow((std::cos(i) - n * std::cos(t)) / (std::cos(i) + n * std::cos(t)), 2);
  const double rp = std::pow((std::cos(t) - n * std::cos(i)) / (std::cos(t) + n * std::cos(i)), 2);
  return (rs + rp) / 2.0;
}

// A 3.0 x 1.5 m window held in the south wall, of shading coefficient (its
// mean solar gain factor) 0.7, alternating solar gain factor 0.9 and
// refractive index 1.5, on 15 January at 45 N with solar gains on and no
// overshadowing. The window receives the beam at the hand sun's incidence
// less the pane's Fresnel reflectance, half the sky's diffuse and 0.2 of the
// global horizontal from half the ground: I(h), and over the day a mean
// Im (the day's whole watt-hours / 24). Each hour's SOLAR gain (steady
// state) is 4.5 x (0.7 x Im + 0.9 x (I(h) - Im)), never below 0: the mean
// through the mean factor, the swing through the alternating one. The walls
// absorb no sun, so the window is the only solar path.
TEST_F(BoxAirSunTest, AWindowsSolarGainIsItsAreaTimesTheMeanAndTheSwingOfTheSunItReceives) {
  constexpr double kLat = 45.0, kLon = 10.0, kMeridian = 15.0;
  constexpr int kDay = 14;
  const float r = float(kPi / 180.0);
  SunPosition.SetLocation(float(kLat) * r, float(kLon) * r, float(kMeridian) * r);
  SunPosition.SetDaylightSaving(0);
  LibraryClass& library = program.Library();
  const int glass = library.AddElementSlot();
  ASSERT_GE(glass, 0);
  library.GetElement(glass)->type = kElementWindow;
  library.SetElementProperty(glass, ElementProp::kUValue, 2.8f);
  library.SetElementProperty(glass, ElementProp::kShadingCoefficient, 0.7f);
  library.SetElementProperty(glass, ElementProp::kRefractiveIndex, 1.5f);
  library.SetElementProperty(glass, ElementProp::kAltSolarGainHeavy, 0.9f);
  library.SetElementProperty(glass, ElementProp::kAltSolarGainLight, 0.9f);
  int south = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].zone == zone && M().objects[k].type == kWall && south < 0) south = k;
  ASSERT_GE(south, 0);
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
  M().options2 |= kOpt2SolarRadiation;
  const std::string text = RunThermal(1, kDay);
  ASSERT_EQ(text.rfind("HOURLY GAINS", 0), 0u) << text;
  ASSERT_NEAR(M().objects[w].exposed, 4.5f, 0.05f);
  const LocationData& climate = Engine().ClimateData();
  double received[24] = {}, day = 0;
  for (int h = 0; h < 24; ++h) {
    double sun[3];
    HandSun(kDay + 1, h + 0.5, kLat, kLon, kMeridian, sun);
    if (sun[2] <= 0.0) continue;  // the sun is down
    const double beam = climate.GetDirectRadiation(kDay, h), diffuse = climate.GetDiffuseRadiation(kDay, h);
    const double cosine = -sun[1];  // the window faces south
    const double direct = cosine > 0.0 ? beam * cosine * (1.0 - HandFresnel(std::acos(cosine), 1.5)) : 0.0;
    received[h] = direct + diffuse * 0.5 + 0.2 * (diffuse + beam * sun[2]) * 0.5;
    day += received[h];
  }
  const double mean = std::floor(day) / 24.0;
  std::istringstream lines(text);
  std::string line;
  int rows = 0, sunny = 0;
  while (std::getline(lines, line)) {
    int h = -1;
    double hvac = 0, fabric = 0, solar = 0;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &h, &hvac, &fabric, &solar) != 4 || h < 0 || h > 23) continue;
    const double expected = std::max(0.0, 4.5 * (0.7 * mean + 0.9 * (received[h] - mean)));
    EXPECT_NEAR(solar, expected, 0.02 * expected + 1.0) << "hour " << h << "\n" << text;
    sunny += expected > 100.0;
    ++rows;
  }
  EXPECT_EQ(rows, 24) << text;
  EXPECT_GE(sunny, 3) << text;
}

}  // namespace box_air_sun
