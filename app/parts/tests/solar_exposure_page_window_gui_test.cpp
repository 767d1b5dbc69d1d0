// The Solar Exposure page of the results window used on the community hall
// as a user does: the object chosen, the period and options set on the
// page, Recalculate pressed, the questions answered, the results saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QAbstractItemView>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/message_dialog.h"
#include "app/parts/tests/spencer_sun.h"
#include "app/parts/tests/weather_file_hours.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/dde_client.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "model/object_tags.h"
#include "panels/widgets/selection_page.h"
#include "testing/eventually.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SolarExposurePageTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "solar-page.olx");
    weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      titles.push_back(r.title);
      return FileDialogAnswer{1, r.title == "Save Results" ? saveAs : weather};
    });
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  SolarPage& Page() { return Results().Solar(); }
  std::string Memo() { return Results().Window().Memo(kPageSolar)->toPlainText().toStdString(); }
  // The hall's south wall, chosen alone as a click leaves it.
  int ChooseSouthWall() {
    int wall = -1;
    for (int k = 0; k < M().GetObjectCount() && wall < 0; ++k)
      if (M().objects[k].type == kWall && std::abs(M().GetObjectOrientation(k, 3) - 3.14159265f) < 0.01f) wall = k;
    if (wall >= 0) SelectOnly(wall);
    return wall;
  }
  // The adjacencies made current and the south wall chosen alone, with its
  // exposed share e of its area.
  void ChooseSouthWallWithItsShare(int& wall, double& e) {
    boxes.answer = kResultOk;
    ASSERT_TRUE(Engine().CheckAdjacencies(1));
    wall = ChooseSouthWall();
    ASSERT_GE(wall, 0);
    e = M().objects[wall].exposed / M().objects[wall].area;
    ASSERT_GT(e, 0.1);
  }
  // The hall's flat roof (its normal straight up); -1 when there is none.
  int FlatRoof() {
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].type == kRoof && std::abs(M().GetObjectOrientation(k, 1) - 1.5707963f) < 1e-3f) return k;
    return -1;
  }
  // The hall's flat roof chosen alone, the adjacencies made current, and the
  // page set for Full Hourly with the given "Radiation Data:" and
  // "Accuracy:" items; the run's questions answered.
  void FullHourlyOnTheRoof(int display, int accuracy) {
    const int roof = FlatRoof();
    ASSERT_GE(roof, 0);
    boxes.answer = kResultOk;
    ASSERT_TRUE(Engine().CheckAdjacencies(1));
    SelectOnly(roof);
    ASSERT_EQ(Do(cmd::kSolarExposure), 1);
    Page().ComboBoxSolarPeriod->setCurrentIndex(3);  // Full Hourly
    Page().ComboBoxDisplay->setCurrentIndex(display);
    Page().ComboBoxOvershadowing->setCurrentIndex(accuracy);
    boxes.answers = {kResultOk, kResultYes};
  }
  // One hour row of the table of a single day, with the weather file's
  // words and the sun of the hour's middle placed by hand at 45 N, 8 E.
  struct WinterHour {
    int hour;
    double angle, received, diffuse, direct, cosI, sinAlt;
    double shade;      // the table's shaded share of the beam, 0..1
    double reflected;  // the table's radiation reflected onto it, W/m2
  };
  // The chosen object calculated for 21 December without overshadowing;
  // `check` sees each hour row of the table, for a south-facing vertical
  // face (Duffie and Beckman, slope 90, azimuth 0: cos i = -sin d cos phi +
  // cos d sin phi cos w). `choose` sets the page's boxes before the run.
  // Returns the number of rows.
  int EachHourOf21December(const std::function<void(const WinterHour&)>& check,
                           const std::function<void()>& choose = {}) {
    int rows = 0;
    [&] {
      ASSERT_EQ(Do(cmd::kSolarExposure), 1);
      Page().ComboBoxSolarPeriod->setCurrentIndex(0);    // Single Day
      Page().ComboBoxOvershadowing->setCurrentIndex(4);  // None
      Page().TrackBarRadDate->setValue(354);             // 21 December
      if (choose) choose();
      if (HasFatalFailure()) return;
      boxes.answers = {kResultOk, kResultYes};
      ASSERT_TRUE(Page().Recalculate());
      const std::string memo = Memo();
      ASSERT_NE(memo.find("Date: 21st December"), std::string::npos) << memo;
      const WeatherFileHours file(weather);
      ASSERT_TRUE(file.Whole());
      const SpencerSun sun(355, 8.0, 15.0);
      const double kPi = 3.14159265358979, phi = 45.0 * kPi / 180.0, d = sun.declination;
      std::istringstream lines(memo);
      for (std::string line; std::getline(lines, line);) {
        WinterHour row{};
        double global = 0, shade = 0, reflected = 0;
        if (std::sscanf(line.c_str(), "%d:\t%lf\t%lf\t%lf%%\t%lf\t%lf", &row.hour, &global, &row.angle, &shade,
                        &reflected, &row.received) != 6)
          continue;
        SCOPED_TRACE(line);
        ++rows;
        row.shade = shade / 100.0;
        row.reflected = reflected;
        row.diffuse = file.Word(354, row.hour, 4);
        row.direct = file.Word(354, row.hour, 5);
        const double clock = row.hour + 0.5;
        const double w = (clock + sun.solarMinusClock - 12.0) * 15.0 * kPi / 180.0;
        row.cosI = -std::sin(d) * std::cos(phi) + std::cos(d) * std::sin(phi) * std::cos(w);
        row.sinAlt = std::max(0.0, sun.SinAltitude(clock, 45.0));
        check(row);
      }
    }();
    return rows;
  }
  // The chosen object on 21 December with a cover of refractive index n in
  // front of its beam: the beam loses the Fresnel reflection at the angle of
  // incidence i, refraction angle t = asin(sin i / n),
  // F = ((sin^2(i - t) / sin^2(i + t)) + (tan^2(i - t) / tan^2(i + t))) / 2,
  // while the sky and the ground it sees keep its exposed share e:
  // received = direct cos i (1 - F) + (diffuse / 2 + 0.2 G / 2) e. Checks
  // every hour row and that the cover's loss shows (over 20 W/m2 the day),
  // in at least seven rows.
  void ExpectTheBeamLessTheCoversReflection(double n, double e) {
    double lost = 0;  // W/m2 the cover reflects over the day
    const int rows = EachHourOf21December([&](const WinterHour& r) {
      const double i = std::acos(r.cosI), t = std::asin(std::sin(i) / n);
      const double F =
          0.5 * (std::pow(std::sin(i - t) / std::sin(i + t), 2) + std::pow(std::tan(i - t) / std::tan(i + t), 2));
      const double G = r.diffuse + r.direct * r.sinAlt;
      const double expected = r.direct * std::max(0.0, r.cosI) * (1.0 - F) + (r.diffuse * 0.5 + 0.2 * G * 0.5) * e;
      EXPECT_NEAR(r.received, expected, 0.5 + 0.01 * expected);
      lost += r.direct * std::max(0.0, r.cosI) * F;
    });
    EXPECT_GE(rows, 7);
    EXPECT_GT(lost, 20.0);  // the check holds hours where the reflection shows
  }
  // The south wall chosen as ChooseSouthWallWithItsShare leaves it, given
  // the library's first solar collector as its material; n the collector's
  // cover index. The wall stays a wall: each test makes it a collector its
  // own way.
  struct SouthCollector {
    int wall = -1, collector = -1;
    double e = 0, n = 0;
  };
  void SouthWallWithTheLibraryCollector(SouthCollector& c) {
    ChooseSouthWallWithItsShare(c.wall, c.e);
    if (HasFatalFailure()) return;
    LibraryClass& lib = program.Library();
    c.collector = lib.FindNextOfType(-1, kSolarCollector);
    ASSERT_GE(c.collector, 0) << "the shipped library has no solar collector";
    c.n = lib.GetElementProperty(c.collector, ElementProp::kCoverRefractiveIndex);
    ASSERT_GT(c.n, 1.0) << "the collector has no cover";
    M().objects[c.wall].material = c.collector;
  }
  std::string weather, saveAs;
  std::vector<std::string> titles;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Recalculate on the page loads the climate it lacks (the user answers the
// question with OK and picks the weather file): the table's place line is
// that climate's, not the "not yet loaded" text of before the run.
TEST_F(SolarExposurePageTest, TheTableNamesTheClimateTheRunLoaded) {
  ASSERT_FALSE(Engine().Climate().IsLoaded());
  ASSERT_GE(ChooseSouthWall(), 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  for (int period : {0, 1}) {
    SCOPED_TRACE(period);
    if (period == 1) {
      // A new model without a climate again, the average days of the year.
      Engine().Climate().path.clear();
      Engine().Climate().data.Reset();
      ASSERT_FALSE(Engine().Climate().IsLoaded());
    }
    Page().ComboBoxSolarPeriod->setCurrentIndex(period);
    Page().ComboBoxOvershadowing->setCurrentIndex(4);  // None
    // No exposed area yet: go on; no climate: look for some; the site moves.
    boxes.answers = {kResultOk, kResultOk, kResultYes};
    Page().Recalculate();
    ASSERT_TRUE(Engine().Climate().IsLoaded());
    const std::string memo = Memo();
    std::istringstream lines(memo);
    std::string title, place;
    std::getline(lines, title);
    std::getline(lines, place);
    EXPECT_EQ(title, period == 0 ? "HOURLY SOLAR EXPOSURE" : "AVERAGE DAILY SOLAR EXPOSURE") << memo;
    // The shipped weather file names neither its place nor its country.
    EXPECT_EQ(place, "unknown, unknown") << memo;
  }
}

// Solar results saved by the window's "Save full results to disk": a
// single day's hours are headed with their unit, W/m² (not hours); Average
// Daily results say they are the average day of each month; monthly totals
// say they are monthly.
TEST_F(SolarExposurePageTest, SavedSolarYearResultsNameTheirPeriod) {
  const int wall = ChooseSouthWall();
  ASSERT_GE(wall, 0);
  boxes.answers = {kResultOk, kResultOk, kResultYes};
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxOvershadowing->setCurrentIndex(4);
  struct Case {
    int period;
    const char* section;
  } cases[] = {{0, "// DATA, RADIATION HOURLY SOLAR (W/m\xC2\xB2)\n//\n// Hr, Received, Available, "},
               {1, "// DATA, RADIATION DAILY AVERAGE (Wh/m\xC2\xB2)\n//\nJan, "},
               {2, "// DATA, RADIATION MONTHLY SOLAR (Wh/m\xC2\xB2)\n//\nJan, "},
               {3, "// DATA, RADIATION ANNUAL SOLAR (W/m\xC2\xB2)\n//\n001, "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    Page().ComboBoxSolarPeriod->setCurrentIndex(c.period);
    boxes.answer = kResultOk;
    Page().Recalculate();
    saveAs = olx::testing::TestFolder() + "/solar" + std::to_string(c.period) + ".csv";
    ASSERT_EQ(Do(cmd::kSaveResults), 1);
    const std::string text = ReadAll(saveAs);
    EXPECT_NE(text.find(c.section), std::string::npos) << text.substr(0, 400);
    if (c.period == 1) {
      // Each month's row is one average day: its hours add up to the day's
      // Wh/m² of the table's COLLECTED column.
      const std::string memo = Memo();
      const std::size_t at = memo.find("\nJan:");
      ASSERT_NE(at, std::string::npos) << memo;
      std::istringstream cells(memo.substr(at + 6, memo.find('\n', at + 1) - at - 6));
      std::vector<double> v;
      std::string cell;
      while (std::getline(cells, cell, '\t'))
        if (cell.find_first_not_of(" %") != std::string::npos) v.push_back(std::atof(cell.c_str()));
      ASSERT_EQ(v.size(), 5u) << memo;
      const std::size_t row = text.find("\nJan, ");
      std::istringstream hours(text.substr(row + 6, text.find('\n', row + 1) - row - 6));
      double sum = 0.0;
      while (std::getline(hours, cell, ',')) sum += std::atof(cell.c_str());
      EXPECT_NEAR(sum, v[3], 24 * 0.5 + 1.0) << memo;
    }
  }
}

// The whole hall chosen (Ctrl+A) after its adjacencies, a single day: the
// speaker among the objects has no surface, so the table's exposed area is
// the surfaces' 332 m² (508 m² of surface less the 128 m² slab on the ground
// and the 24 m² wall shared by the two zones, from each side), and no hour
// of the objects' mean receives more than the sky and the ground give: the
// global radiation plus a fifth of it reflected off the ground.
TEST_F(SolarExposurePageTest, ASpeakerAmongTheChosenObjectsGetsNoExposedArea) {
  boxes.answer = kResultOk;
  ASSERT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 1);
  int speakers = 0;
  for (int k = 0; k < M().GetObjectCount(); ++k) {
    M().objects[k].state = kSelected;
    speakers += M().objects[k].type == kSpeaker;
  }
  M().selectedCount = M().GetObjectCount();
  ASSERT_EQ(speakers, 1);
  // The speaker has no exposed surface: go on; no climate: look for some;
  // the site moves.
  boxes.answers = {kResultOk, kResultOk, kResultYes};
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxSolarPeriod->setCurrentIndex(0);
  Page().ComboBoxOvershadowing->setCurrentIndex(4);
  Page().TrackBarRadDate->setValue(2);  // 3rd January: a sunny morning
  Page().Recalculate();
  const std::string memo = Memo();
  EXPECT_NE(memo.find("Objects: 18\t(Exposed Area: 332.0 m\xC2\xB2)"), std::string::npos) << memo;
  std::istringstream lines(memo);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    if (line.size() < 4 || line[2] != ':') continue;
    std::vector<double> v;
    std::istringstream cells(line.substr(3));
    std::string cell;
    while (std::getline(cells, cell, '\t'))
      if (cell.find_first_not_of(" %") != std::string::npos) v.push_back(std::atof(cell.c_str()));
    ASSERT_EQ(v.size(), 6u) << line;
    EXPECT_LE(v[4], 1.2 * v[0] + 1.0) << line;  // received per m² against the global
    ++rows;
  }
  EXPECT_GT(rows, 4) << memo;
}

// A peer chooses the south wall (no exposed area before the adjacencies) and
// starts the single day's calculation: the warning goes to the error log
// instead of a box, and the day is calculated all the same.
TEST_F(SolarExposurePageTest, APeersRunLogsTheExposureWarningAndGoesOn) {
  boxes.answers = {kResultYes};
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  const int wall = ChooseSouthWall();
  ASSERT_GE(wall, 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxOvershadowing->setCurrentIndex(4);
  ASSERT_TRUE(ConnectPeer(program));
  boxes.shown.clear();
  EXPECT_EQ(PeerExecute(program, "calc.solar.day"), olx::dde::kAcknowledged);
  EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
  EXPECT_TRUE(ErrorLogHolds(*window, "One or more selected objects has no exposed surface area."));
  const std::string memo = Memo();
  EXPECT_EQ(memo.rfind("HOURLY SOLAR EXPOSURE\nunknown, unknown\nObject: " + std::to_string(wall), 0), 0u) << memo;
}

// "Direct light only" ticked, the day calculated: the graph's date title
// ends in " (Direct Only)"; the box unticked and the date moved (no Ctrl):
// the title no longer says so, as the box now stands.
TEST_F(SolarExposurePageTest, TheGraphTitleFollowsTheDirectLightBox) {
  boxes.answers = {kResultYes};
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  ASSERT_GE(ChooseSouthWall(), 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxOvershadowing->setCurrentIndex(4);
  Page().CheckBoxDirect->setChecked(true);
  boxes.answer = kResultOk;  // the wall's exposure warning
  Page().Recalculate();
  ResultsGraph& graph = Results().Window().Graph();
  const std::string direct = GetDateLocationTitle(MakeGraphContext(graph));
  EXPECT_NE(direct.find(" (Direct Only)"), std::string::npos) << direct;
  Page().CheckBoxDirect->setChecked(false);
  Page().TrackBarRadDate->setValue(180);
  const std::string all = GetDateLocationTitle(MakeGraphContext(graph));
  EXPECT_EQ(all.find("Direct Only"), std::string::npos) << all;
  EXPECT_NE(all.find("30th June"), std::string::npos) << all;
}

}  // namespace

namespace {

// The hall's flat roof on 21 June at the shipped weather file's site (45 N,
// 8 E, clock of the 15 E meridian), no overshadowing, its whole area exposed
// once the adjacencies are worked out: each hour's row receives the file's
// beam times the sine of the sun's altitude plus the whole sky's diffuse
// (nothing of the ground is seen from a flat roof). The file's direct and
// diffuse are read from its hourly records as they lie on disk (a header of
// 80 bytes, then 16 bytes an hour, diffuse and direct in the fifth and sixth
// 16-bit words).
TEST_F(SolarExposurePageTest, AFlatRoofReceivesTheFilesBeamAtTheSunsAltitudeAndTheWholeSky) {
  const int roof = FlatRoof();
  ASSERT_GE(roof, 0);
  boxes.answer = kResultOk;  // "Recalculate now?"
  ASSERT_TRUE(Engine().CheckAdjacencies(1));
  ASSERT_NEAR(M().objects[roof].exposed, M().objects[roof].area, 0.01f);
  SelectOnly(roof);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxSolarPeriod->setCurrentIndex(0);    // Single Day
  Page().ComboBoxOvershadowing->setCurrentIndex(4);  // None
  Page().TrackBarRadDate->setValue(171);             // 21 June
  boxes.answers = {kResultOk, kResultYes};           // find a climate; the site moves to it
  ASSERT_TRUE(Page().Recalculate());
  const std::string memo = Memo();
  ASSERT_NE(memo.find("Date: 21st June"), std::string::npos) << memo;

  const WeatherFileHours file(weather);
  ASSERT_TRUE(file.Whole());
  auto word = [&](int day, int hour, int slot) { return file.Word(day, hour, slot); };
  const SpencerSun sun(172, 8.0, 15.0);
  // Hours from the one sunrise rounds to, up to the one sunset rounds to,
  // in which the file has any sun (its hour 19 has none).
  std::vector<int> hours, listed;
  for (int h = int(sun.Sunrise(45.0) + 0.5); h < int(sun.Sunset(45.0) + 0.5); ++h)
    if (word(171, h, 4) + word(171, h, 5) > 0) hours.push_back(h);
  std::istringstream lines(memo);
  double sum = 0;
  for (std::string line; std::getline(lines, line);) {
    int hour = -1;
    double global = 0, angle = 0, shade = 0, reflected = 0, received = 0;
    if (std::sscanf(line.c_str(), "%d:\t%lf\t%lf\t%lf%%\t%lf\t%lf", &hour, &global, &angle, &shade, &reflected,
                    &received) != 6)
      continue;
    SCOPED_TRACE(line);
    listed.push_back(hour);
    const double diffuse = word(171, hour, 4), direct = word(171, hour, 5);
    const double sinAltitude = sun.SinAltitude(hour + 0.5, 45.0);  // the middle of the file's hour
    EXPECT_NEAR(global, direct + diffuse, 0.5);
    EXPECT_NEAR(angle, 90.0 - std::asin(sinAltitude) * 180.0 / 3.14159265358979, 0.3);
    const double expected = direct * std::max(0.0, sinAltitude) + diffuse;
    EXPECT_NEAR(received, expected, 0.5 + 0.01 * expected);
    sum += received;
  }
  EXPECT_EQ(listed, hours) << memo;
  double total = -1;
  const std::size_t at = memo.find("\nTOTALS\t");
  ASSERT_NE(at, std::string::npos) << memo;
  double global = 0, reflected = 0;
  ASSERT_EQ(std::sscanf(memo.c_str() + at, "\nTOTALS\t%lf\t \t \t%lf\t%lf", &global, &reflected, &total), 3) << memo;
  EXPECT_NEAR(total, sum, 0.5 * double(listed.size()) + 1.0);

  // The same hours saved with "Save full results to disk": received,
  // available, reflected, shading and the sun's angle from the normal.
  saveAs = olx::testing::TestFolder() + "/roof-day.csv";
  ASSERT_EQ(Do(cmd::kSaveResults), 1);
  const std::string saved = ReadAll(saveAs);
  ASSERT_NE(
      saved.find(
          "// DATA, RADIATION HOURLY SOLAR (W/m\xC2\xB2)\n//\n// Hr, Received, Available, Reflected, Shading, Angle\n"),
      std::string::npos)
      << saved;
  int rows = 0;
  for (int h : hours) {
    SCOPED_TRACE(h);
    char key[8];
    std::snprintf(key, sizeof key, "\n%02d, ", h);
    const std::size_t line = saved.find(key);
    ASSERT_NE(line, std::string::npos) << saved;
    double received = 0, available = 0, reflected = 0, shading = 0, angle = 0;
    ASSERT_EQ(std::sscanf(saved.c_str() + line + 5, "%lf, %lf, %lf, %lf%%, %lf", &received, &available, &reflected,
                          &shading, &angle),
              5);
    const double diffuse = word(171, h, 4), direct = word(171, h, 5);
    const double sinAltitude = sun.SinAltitude(h + 0.5, 45.0);
    const double expected = direct * std::max(0.0, sinAltitude) + diffuse;
    EXPECT_NEAR(received, expected, 1.0 + 0.01 * expected);
    EXPECT_NEAR(available, direct + diffuse, 0.5);
    EXPECT_EQ(reflected, 0.0);
    EXPECT_EQ(shading, 0.0);  // nothing overshadows the sunlit hours
    EXPECT_NEAR(angle, 90.0 - std::asin(sinAltitude) * 180.0 / 3.14159265358979, 0.35);
    ++rows;
  }
  EXPECT_EQ(rows, int(hours.size()));
  // Before sunrise and after sunset the roof receives nothing and the beam
  // is wholly shaded: the exposure record's 100 %, not 0 % (which would
  // read as an unshaded sun at night).
  int dark = 0;
  for (int h = 0; h < 24; ++h) {
    if (h + 1 > sun.Sunrise(45.0) && h < sun.Sunset(45.0)) continue;
    SCOPED_TRACE(h);
    char key[8];
    std::snprintf(key, sizeof key, "\n%02d, ", h);
    const std::size_t line = saved.find(key);
    ASSERT_NE(line, std::string::npos) << saved;
    double received = -1, available = -1, reflected = -1, shading = -1;
    ASSERT_EQ(std::sscanf(saved.c_str() + line + 5, "%lf, %lf, %lf, %lf%%", &received, &available, &reflected,
                          &shading),
              4);
    EXPECT_EQ(received, 0.0);
    EXPECT_EQ(available, 0.0);
    EXPECT_EQ(shading, 100.0);
    ++dark;
  }
  EXPECT_GE(dark, 6);  // 21 June at 45 N: about 8.6 hours of night
}

}  // namespace

namespace {

// The date search menu of the results window, after the shipped weather
// file was loaded by a calculation: each entry moves the date to the day
// found in the file's own hourly records, read from disk (temperature in
// the first 16-bit word, wind speed in the third, direct in the sixth) and
// searched by hand: the hottest peak 34.3 degC and the warmest mean on day
// 180 (30 June), the coldest peak on day 364, the coldest mean on 352; the
// sunniest mean on 180; no direct sun at all first on day 6 (also on 25,
// 110, ... : ties keep the earliest); the strongest gust (27.0 km/h) and the
// windiest mean on day 7; the stillest mean on 347.
TEST_F(SolarExposurePageTest, TheDateSearchFindsTheWeatherFilesExtremeDays) {
  ASSERT_GE(ChooseSouthWall(), 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxOvershadowing->setCurrentIndex(4);  // None
  boxes.answers = {kResultOk, kResultOk, kResultYes};
  ASSERT_TRUE(Page().Recalculate());
  QMenu* search = Results().Window().MenuSearch;
  ASSERT_NE(search, nullptr);
  const std::vector<std::pair<std::string, int>> expected = {
      {"&Hottest Day (Peak)", 180},   {"Hottest Day (Average)", 180}, {"Coldest Day (Peak)", 364},
      {"Coldest Day (Average)", 352}, {"Brightest Sunny Day", 180},   {"Most Overcast Day", 6},
      {"Strongest Wind Gust", 7},     {"Most Windy Day", 7},          {"&Least Windy Day", 347}};
  std::vector<std::pair<std::string, int>> found;
  for (QAction* a : search->actions()) {
    if (a->isSeparator()) continue;
    Engine().SetGraphDay(100);
    a->trigger();
    found.emplace_back(a->text().toStdString(), Engine().GraphDay());
  }
  EXPECT_EQ(found, expected);
  search->actions().front()->trigger();
  EXPECT_EQ(Page().LabelRadDate->text().toStdString(), "30th June");
}

}  // namespace

namespace {

// Full Hourly with "Radiation Data: Available" on the hall's flat roof: the
// day-by-hour grid holds each day's sunlit hours of the weather file (its
// direct plus diffuse, read from disk), and the month rows their sums in
// kWh/m2, with the year's total.
TEST_F(SolarExposurePageTest, FullHourlyAvailableIsTheFilesSunlitHoursDayByDay) {
  ASSERT_NO_FATAL_FAILURE(FullHourlyOnTheRoof(1, 4));  // Available, no overshadowing
  ASSERT_TRUE(Page().Recalculate());
  const std::string memo = Memo();
  EXPECT_EQ(Engine().graphCode, 21);
  EXPECT_EQ(Engine().resultState, 3);

  const WeatherFileHours file(weather);
  ASSERT_TRUE(file.Whole());
  auto word = [&](int day, int hour, int slot) { return file.Word(day, hour, slot); };
  const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const char* names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  double year = 0.0;
  int day = 0, wrongCells = 0;
  // A sunrise or sunset within two minutes of the half hour may round
  // either way here (the sun's formulas differ by that much): such an hour
  // is taken as either and its share allowed in the month's sum.
  auto nearHalf = [](double t) { return std::fabs(t - std::floor(t) - 0.5) < 0.035; };
  double yearSlack = 0.0;
  for (int month = 0; month < 12; ++month) {
    double sum = 0.0, slack = 0.0;
    for (int i = 0; i < monthDays[month]; ++i, ++day) {
      const SpencerSun sun(day + 1, 8.0, 15.0);
      const double sunrise = sun.Sunrise(45.0), sunset = sun.Sunset(45.0);
      const int rise = int(sunrise + 0.5), set = int(sunset + 0.5);
      for (int h = 0; h < 24; ++h) {
        const double file = word(day, h, 4) + word(day, h, 5);
        const double available = h >= rise && h < set ? file : 0.0;
        const bool either = (nearHalf(sunrise) && std::abs(h - rise) <= 1 && h <= rise) ||
                            (nearHalf(sunset) && std::abs(h - set) <= 1 && h >= set - 1);
        sum += available;
        if (either) {
          slack += file;
          if (std::fabs(Engine().graph->rows[day][h]) < 0.5 || std::fabs(Engine().graph->rows[day][h] - file) < 0.5)
            continue;
        }
        if (std::fabs(Engine().graph->rows[day][h] - available) > 0.5 && wrongCells++ < 5)
          ADD_FAILURE() << "day " << day << " hour " << h << ": " << Engine().graph->rows[day][h] << " against "
                        << available;
      }
    }
    year += sum * 0.001;
    const std::size_t at = memo.find(std::string("\n") + names[month] + ":\t");
    ASSERT_NE(at, std::string::npos) << names[month] << "\n" << memo;
    double available = 0;
    ASSERT_EQ(std::sscanf(memo.c_str() + at + 6, "%lf", &available), 1) << memo;
    EXPECT_NEAR(available, sum * 0.001, 0.051 + slack * 0.001) << names[month] << "\n" << memo;
    yearSlack += slack * 0.001;
  }
  EXPECT_EQ(wrongCells, 0);
  const std::size_t at = memo.find("\nTOTALS\t");
  ASSERT_NE(at, std::string::npos) << memo;
  double total = 0;
  ASSERT_EQ(std::sscanf(memo.c_str() + at + 8, "%lf", &total), 1) << memo;
  EXPECT_NEAR(total, year, 0.051 * 12 + yearSlack) << memo;
}

}  // namespace

namespace {

// The hall's south wall on 21 December at the file's site (45 N, 8 E, clock
// of 15 E), no overshadowing, ground reflection on: the beam falls at the
// angle a vertical south face takes (Duffie and Beckman, slope 90, azimuth
// 0: cos i = -sin d cos phi + cos d sin phi cos w), the wall sees half the
// sky, and the ground in front reflects 0.2 of the global horizontal into
// the other half: received = direct cos i + (diffuse / 2 + 0.2 G / 2) e,
// with G = diffuse + direct sin(altitude) and e the wall's exposed share.
TEST_F(SolarExposurePageTest, ASouthWallInWinterTakesTheBeamAtItsIncidenceHalfTheSkyAndTheGround) {
  int wall = -1;
  double e = 0;
  ChooseSouthWallWithItsShare(wall, e);
  if (HasFatalFailure()) return;
  int sunny = 0;
  const int rows = EachHourOf21December([&](const WinterHour& r) {
    const double G = r.diffuse + r.direct * r.sinAlt;
    const double expected = r.direct * std::max(0.0, r.cosI) + (r.diffuse * 0.5 + 0.2 * G * 0.5) * e;
    EXPECT_NEAR(r.angle, std::acos(r.cosI) * 180.0 / 3.14159265358979, 0.3);
    EXPECT_NEAR(r.received, expected, 0.5 + 0.01 * expected);
    sunny += r.direct > 50;
  });
  EXPECT_GE(rows, 7);
  EXPECT_GE(sunny, 2);  // the file has beam hours that day: the check is not of the sky alone
}

}  // namespace

namespace {

// A south window of the hall on the same winter day: its beam is cut by the
// glass's Fresnel reflection at the angle of incidence i, refraction angle
// r = asin(sin i / n): F = ((sin^2(i - r) / sin^2(i + r)) + (tan^2(i - r) /
// tan^2(i + r))) / 2, with n the refractive index of its glass.
TEST_F(SolarExposurePageTest, ASouthWindowsBeamLosesTheGlasssFresnelReflection) {
  boxes.answer = kResultOk;
  ASSERT_TRUE(Engine().CheckAdjacencies(1));
  int window = -1;
  for (int k = 0; k < M().GetObjectCount() && window < 0; ++k)
    if (M().objects[k].type == kWindow && std::abs(M().GetObjectOrientation(k, 3) - 3.14159265f) < 0.01f) window = k;
  ASSERT_GE(window, 0);
  SelectOnly(window);
  double n = program.Library().GetElementProperty(M().objects[window].material, ElementProp::kRefractiveIndex);
  const double e = M().objects[window].area > 0 ? M().objects[window].exposed / M().objects[window].area : 0.0;
  ASSERT_GT(n, 1.0);
  ExpectTheBeamLessTheCoversReflection(n, e);
}

}  // namespace


namespace {

// Full Hourly with "Radiation Data: Reflected" on the hall's flat roof, Esc
// pressed in June: the months closed before it (January to May) keep their
// rows, June and the totals are not written, the status says the run was
// aborted, and the grid holds the reflected values of the days drawn (none
// on an open roof, which nothing reflects onto), not the received, each
// month's cells adding up to its row's reflected kWh/m2.
TEST_F(SolarExposurePageTest, EscInJuneOfAFullHourlyReflectedRunKeepsTheMonthsBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(FullHourlyOnTheRoof(2, 3));  // Reflected, Low (1pt)
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  int pressed = 0;
  // The bar runs 0..100 over the year: 42..49 are days of June.
  const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int v) {
    if (v < 42 || v > 49 || pressed++ > 0) return;
    AbortRequested = 1;  // what the Esc key sets
  });
  EXPECT_FALSE(Page().Recalculate());
  QObject::disconnect(watch);
  ASSERT_EQ(pressed, 1);
  const std::string memo = Memo();
  const char* names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day = 0;
  for (int month = 0; month < 5; ++month) {
    const std::size_t at = memo.find(std::string("\n") + names[month] + ":\t");
    ASSERT_NE(at, std::string::npos) << names[month] << "\n" << memo;
    double available = 0, shade = 0, reflected = 0, received = 0;
    ASSERT_EQ(std::sscanf(memo.c_str() + at + 6, "%lf %lf%% %lf %lf", &available, &shade, &reflected, &received), 4)
        << memo;
    double cells = 0;
    for (int i = 0; i < monthDays[month]; ++i, ++day)
      for (int h = 0; h < 24; ++h) cells += Engine().graph->rows[day][h];
    EXPECT_GT(received, 1.0) << names[month] << "\n" << memo;
    EXPECT_NEAR(reflected, cells * 0.001, 0.051) << names[month] << "\n" << memo;
  }
  for (int month = 5; month < 12; ++month)
    EXPECT_EQ(memo.find(std::string("\n") + names[month] + ":\t"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("TOTALS"), std::string::npos) << memo;
  auto* detail = window->findChild<QLabel*>("StatusPanel3");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->text().toStdString(), "Calculation aborted by user!");
  EXPECT_EQ(Results().Graph().form.hint, "REFLECTED SOLAR RADIATION - Full Hourly");
  for (int d = 181; d < 365; ++d)
    for (int h = 0; h < 24; ++h) ASSERT_EQ(Engine().graph->rows[d][h], 0.0f) << "day " << d << " was drawn";
}

}  // namespace

namespace {

// The hall's south wall made a solar collector with a glass cover: on the
// same winter day its beam loses the cover's Fresnel reflection (index n,
// the collector element's cover index), while the sky and the ground it
// sees keep the wall's share (worked out in
// ExpectTheBeamLessTheCoversReflection).
TEST_F(SolarExposurePageTest, ACollectorsBeamLosesItsCoversFresnelReflection) {
  SouthCollector c;
  ASSERT_NO_FATAL_FAILURE(SouthWallWithTheLibraryCollector(c));
  M().objects[c.wall].type = kSolarCollector;
  ExpectTheBeamLessTheCoversReflection(c.n, c.e);
}

}  // namespace

namespace {

// The same south wall given the library collector as its material, then made
// a "Solar Collector" as a user does it: the "Element:" row of the side
// panel's property list opened and the item picked with the keyboard. The
// cover's Fresnel reflection then takes its share of the beam on 21
// December, worked as above: received = direct cos i (1 - F) + (diffuse / 2
// + 0.2 G / 2) e.
TEST_F(SolarExposurePageTest, ACollectorChosenInTheElementListLosesItsCoversReflection) {
  SouthCollector c;
  ASSERT_NO_FATAL_FAILURE(SouthWallWithTheLibraryCollector(c));
  const int wall = c.wall;
  window->SidePanel().Refresh();
  QTableWidget* table = window->SidePanel().Selection().Table();
  ASSERT_NE(table, nullptr);
  int row = -1;
  for (int r = 0; r < table->rowCount() && row < 0; ++r)
    if (table->item(r, 0) && table->item(r, 0)->text() == "Element:") row = r;
  ASSERT_GT(row, 0);
  ASSERT_EQ(table->item(row, 1)->text().toStdString(), "Wall");
  table->setCurrentCell(row, 1);
  table->editItem(table->item(row, 1));
  QComboBox* list = nullptr;
  for (QComboBox* c : table->findChildren<QComboBox*>("ComboBoxSelection"))
    if (c->isVisible()) list = c;
  ASSERT_NE(list, nullptr);
  const int item = list->findText("Solar Collector");
  ASSERT_GE(item, 0);
  ASSERT_EVENTUALLY(list->view()->isVisible());
  list->view()->setCurrentIndex(list->model()->index(item, 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
  ASSERT_EVENTUALLY_EQ(M().objects[wall].type, int(kSolarCollector));
  EXPECT_EQ(M().objects[wall].material, c.collector);
  ExpectTheBeamLessTheCoversReflection(c.n, c.e);
}

}  // namespace

namespace {

// The collector of the south wall overshadowed: a screen 60 m high and
// 100 m wide stands 3 m in front of it, so that with overshadowing on
// ("Medium (5x5)") the winter sun never reaches it. Every sunlit hour of
// 21 December then shows 100 % shade and receives only the sky and the
// ground it sees, (diffuse / 2 + 0.2 G / 2) e: the screen casts no light.
TEST_F(SolarExposurePageTest, AnOvershadowedCollectorReceivesTheSkyAndTheGroundOnly) {
  SouthCollector c;
  ASSERT_NO_FATAL_FAILURE(SouthWallWithTheLibraryCollector(c));
  const int wall = c.wall;
  const double e = c.e;
  M().objects[wall].type = kSolarCollector;
  const Vector3D Q = M().GetObjectCentre(wall);
  Vector3D P = Q;
  M().GetObjectNormalPoint(wall, P, 1000.0f);
  const double nx = (P.x - Q.x) / 1000.0, ny = (P.y - Q.y) / 1000.0;
  ASSERT_NEAR(nx * nx + ny * ny, 1.0, 1e-3) << "a vertical wall";
  const float cx = float(Q.x + 3000.0 * nx), cy = float(Q.y + 3000.0 * ny);
  const float ax = float(-ny * 50000.0), ay = float(nx * 50000.0);
  const int screen = AddObject(kWall, kObjSurface | kObjClosed,
                               {{cx - ax, cy - ay, -1000.0f}, {cx + ax, cy + ay, -1000.0f},
                                {cx + ax, cy + ay, 60000.0f}, {cx - ax, cy - ay, 60000.0f}});
  ASSERT_GE(screen, 0);
  M().objects[screen].zone = 0;
  SelectOnly(wall);
  double sky = 0;
  const int rows = EachHourOf21December(
      [&](const WinterHour& r) {
        if (r.cosI <= 0.0) return;
        const double G = r.diffuse + r.direct * r.sinAlt;
        const double expected = (r.diffuse * 0.5 + 0.2 * G * 0.5) * e;
        EXPECT_NEAR(r.received, expected, 0.5 + 0.01 * expected);
        sky += r.direct * r.cosI;
      },
      [&] {
        Page().ComboBoxOvershadowing->setCurrentIndex(2);
        ASSERT_EQ(Page().ComboBoxOvershadowing->currentText().toStdString(), "Medium (5x5)");
      });
  EXPECT_GE(rows, 7);
  EXPECT_GT(sky, 100.0);  // the beam the screen takes away would show
  // Each hour row shows the sun fully shaded.
  const std::string memo = Memo();
  int shaded = 0;
  for (std::size_t at = memo.find("100%"); at != std::string::npos; at = memo.find("100%", at + 1)) ++shaded;
  EXPECT_EQ(shaded, rows) << memo;
}

}  // namespace

namespace {

// The collector of the south wall under an overhang 1.5 m deep along its
// top edge (100 m wide), "Medium (5x5)", 21 December: a point of the wall
// at depth y below the top sees the sun past the overhang's edge when y >
// D sin(altitude) / cos i, so the shaded share of the beam is by hand
// D sin(alt) / (H cos i) (H the wall's height), within the one row in five
// of the medium sampling; the received radiation is the beam left unshaded
// less the cover's reflection, beside the sky and the ground the wall sees:
// direct cos i (1 - F) (1 - s) + (diffuse / 2 + 0.2 G / 2) e, s the shade
// the table shows. Some hours are partly shaded, neither 0 % nor 100 %.
TEST_F(SolarExposurePageTest, ACollectorUnderAnOverhangLosesItsShadedShareOfTheBeam) {
  SouthCollector c;
  ASSERT_NO_FATAL_FAILURE(SouthWallWithTheLibraryCollector(c));
  const int wall = c.wall;
  M().objects[wall].type = kSolarCollector;
  float lo[3], hi[3];
  M().GetObjectExtents(wall, lo, hi, 0);
  const double H = (hi[2] - lo[2]) / 1000.0;  // m
  ASSERT_GT(H, 1.0);
  const Vector3D Q = M().GetObjectCentre(wall);
  Vector3D P = Q;
  M().GetObjectNormalPoint(wall, P, 1000.0f);
  const double nx = (P.x - Q.x) / 1000.0, ny = (P.y - Q.y) / 1000.0;
  ASSERT_NEAR(nx * nx + ny * ny, 1.0, 1e-3) << "a vertical wall";
  const double D = 1.5;
  const float top = hi[2], ox = float(Q.x + D * 1000.0 * nx), oy = float(Q.y + D * 1000.0 * ny);
  const float ax = float(-ny * 50000.0), ay = float(nx * 50000.0);
  const int overhang = AddObject(kRoof, kObjSurface | kObjClosed,
                                 {{float(Q.x) - ax, float(Q.y) - ay, top}, {ox - ax, oy - ay, top},
                                  {ox + ax, oy + ay, top}, {float(Q.x) + ax, float(Q.y) + ay, top}});
  ASSERT_GE(overhang, 0);
  M().objects[overhang].zone = 0;
  SelectOnly(wall);
  int partly = 0;
  const int rows = EachHourOf21December(
      [&](const WinterHour& r) {
        if (r.cosI <= 0.0 || r.sinAlt <= 0.0) return;
        const double byHand = std::min(1.0, D * r.sinAlt / (r.cosI * H));
        EXPECT_NEAR(r.shade, byHand, 0.2 + 0.02);
        const double i = std::acos(r.cosI), t = std::asin(std::sin(i) / c.n);
        const double F =
            0.5 * (std::pow(std::sin(i - t) / std::sin(i + t), 2) + std::pow(std::tan(i - t) / std::tan(i + t), 2));
        const double G = r.diffuse + r.direct * r.sinAlt;
        const double expected = r.direct * r.cosI * (1.0 - F) * (1.0 - r.shade) + (r.diffuse * 0.5 + 0.2 * G * 0.5) * c.e;
        EXPECT_NEAR(r.received, expected, 0.5 + 0.01 * expected);
        partly += r.shade > 0.01 && r.shade < 0.99 && r.direct > 50.0;
      },
      [&] {
        Page().ComboBoxOvershadowing->setCurrentIndex(2);
        ASSERT_EQ(Page().ComboBoxOvershadowing->currentText().toStdString(), "Medium (5x5)");
      });
  EXPECT_GE(rows, 7);
  EXPECT_GE(partly, 2) << "the check needs sunny hours partly shaded";
}

}  // namespace

namespace {

// "Average Daily" on the hall's flat roof without overshadowing: each
// month's row is the 15th's day worked with the month's mean direct and
// diffuse, taken over the day indexes from the number of the month's first
// day (counted from 1) up to the one before its last's (January 1..30,
// June 152..180): received = sum over the sunlit hours of mean direct x sin
// altitude (the roof faces straight up) + mean diffuse x e, with no ground
// in its view; the sun of each hour's middle placed by hand at 45 N, 8 E.
TEST_F(SolarExposurePageTest, TheAverageDayOfAMonthTakesTheMonthsMeanBeamAndSky) {
  const int roof = FlatRoof();
  ASSERT_GE(roof, 0);
  boxes.answer = kResultOk;
  ASSERT_TRUE(Engine().CheckAdjacencies(1));
  const double e = M().objects[roof].exposed / M().objects[roof].area;
  ASSERT_GT(e, 0.1);
  SelectOnly(roof);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  Page().ComboBoxSolarPeriod->setCurrentIndex(1);
  ASSERT_EQ(Page().ComboBoxSolarPeriod->currentText().toStdString(), "Average Daily");
  Page().ComboBoxOvershadowing->setCurrentIndex(4);  // None
  boxes.answers = {kResultOk, kResultYes};
  ASSERT_TRUE(Page().Recalculate());
  const std::string memo = Memo();
  const WeatherFileHours file(weather);
  ASSERT_TRUE(file.Whole());
  struct Month {
    const char* name;
    int first, length;  // day of year of its 1st, counted from 1
  };
  for (const Month& m : {Month{"Jan", 1, 31}, Month{"Jun", 152, 30}}) {
    SCOPED_TRACE(m.name);
    const int last = m.first + m.length - 1, days = last - m.first;
    const SpencerSun sun(m.first + 14, 8.0, 15.0);
    double expected = 0;
    for (int h = int(sun.Sunrise(45.0) + 0.5); h < int(sun.Sunset(45.0) + 0.5); ++h) {
      double direct = 0, diffuse = 0;
      for (int d = m.first; d < last; ++d) {
        direct += file.Word(d, h, 5) / days;
        diffuse += file.Word(d, h, 4) / days;
      }
      expected += direct * std::max(0.0, sun.SinAltitude(h + 0.5, 45.0)) + diffuse * e;
    }
    const std::size_t at = memo.find(std::string("\n") + m.name + ":\t");
    ASSERT_NE(at, std::string::npos) << memo;
    double available = 0, shade = 0, reflected = 0, received = 0;
    ASSERT_EQ(std::sscanf(memo.c_str() + at + 6, "%lf %lf%% %lf %lf", &available, &shade, &reflected, &received), 4)
        << memo;
    EXPECT_NEAR(received, expected, 2.0 + 0.01 * expected) << memo;
    EXPECT_GT(expected, 500.0);
  }
}

}  // namespace

namespace {

// A peer's "get.solardata" request over the program's socket for the hall's
// south wall and day 355 (21 December; the request counts days from 1):
// the 488-byte exposure record, with overshadowing off, holds the wall's
// area and for every hour the file's beam at the hour's incidence plus half
// the sky and the ground's 0.2 of the global, (direct cos i + (diffuse / 2
// + 0.2 G / 2) e), worked out by hand at 45 N, 8 E (clock of 15 E) as on
// the page; the incidence angle in radians is acos(cos i) while the sun is
// up, and nothing is received at night.
TEST_F(SolarExposurePageTest, APeersSolarDataRequestIsTheWallsWinterDayByHand) {
  int wall = -1;
  double e = 0;
  ChooseSouthWallWithItsShare(wall, e);
  if (HasFatalFailure()) return;
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  M().SetOption2(kOpt2Overshadowing, 0);
  ASSERT_FALSE(M().IsOption2Set(kOpt2NoGroundReflection));
  std::optional<QByteArray> answer;
  olx::testing::RunClientWhileServing(
      [&] {
        DDEClient c;
        if (!c.Connect("ORIELUX_v5", "request", 60000)) return;
        answer = c.Request("get.solardata " + QByteArray::number(wall) + " 355", 60000);
        c.Disconnect(10000);
      },
      180000);
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(answer->size(), 488);
  struct Record {
    float area, meanReflected, reflected[24], available[24], shading[24], received[24], angle[24];
  } r{};
  static_assert(sizeof(Record) == 488);
  std::memcpy(&r, answer->constData(), sizeof r);
  EXPECT_NEAR(r.area, M().objects[wall].area, 1e-3);  // m2
  const WeatherFileHours file(weather);
  ASSERT_TRUE(file.Whole());
  const SpencerSun sun(355, 8.0, 15.0);
  const double kPi = 3.14159265358979, phi = 45.0 * kPi / 180.0, d = sun.declination;
  int sunlit = 0;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    const double clock = h + 0.5;
    const double diffuse = file.Word(354, h, 4), direct = file.Word(354, h, 5);
    const double sinAlt = sun.SinAltitude(clock, 45.0);
    if (sinAlt <= 0.0) {
      EXPECT_EQ(r.received[h], 0.0f);
      continue;
    }
    ++sunlit;
    const double w = (clock + sun.solarMinusClock - 12.0) * 15.0 * kPi / 180.0;
    const double cosI = -std::sin(d) * std::cos(phi) + std::cos(d) * std::sin(phi) * std::cos(w);
    const double G = diffuse + direct * sinAlt;
    const double expected = direct * std::max(0.0, cosI) + (diffuse * 0.5 + 0.2 * G * 0.5) * e;
    EXPECT_NEAR(r.received[h], expected, 0.5 + 0.01 * expected);
    EXPECT_NEAR(r.angle[h], std::acos(cosI), 0.005);
  }
  EXPECT_GE(sunlit, 7);
}

}  // namespace

namespace {

// "Ground reflection" unticked on the page: the south wall on 21 December
// keeps the beam at its incidence and half the sky, and takes nothing from
// the ground: received = direct cos i + (diffuse / 2) e.
TEST_F(SolarExposurePageTest, WithoutGroundReflectionASouthWallTakesTheBeamAndHalfTheSkyOnly) {
  int wall = -1;
  double e = 0;
  ChooseSouthWallWithItsShare(wall, e);
  if (HasFatalFailure()) return;
  double ground = 0;  // W/m2 the ground would have given over the day
  const int rows = EachHourOf21December(
      [&](const WinterHour& r) {
        const double expected = r.direct * std::max(0.0, r.cosI) + r.diffuse * 0.5 * e;
        EXPECT_NEAR(r.received, expected, 0.5 + 0.01 * expected);
        ground += 0.2 * (r.diffuse + r.direct * r.sinAlt) * 0.5 * e;
      },
      [&] {
        ASSERT_EQ(Page().CheckBoxGround->text().toStdString(), "Ground reflection");
        ASSERT_TRUE(Page().CheckBoxGround->isChecked());
        Page().CheckBoxGround->click();
        ASSERT_FALSE(Page().CheckBoxGround->isChecked());
      });
  EXPECT_GE(rows, 7);
  EXPECT_GT(ground, 20.0);  // the ground's share would show
}

}  // namespace

namespace {

// The boxes that the results window's Recalculate buttons bring up (the
// solar page's warning about an object without exposed area, the thermal
// calculation's question about the adjacencies) stand over the results
// window, so that the main window is not brought over it while they are up;
// the results window is the active one again once each is answered.
TEST_F(SolarExposurePageTest, TheRecalculateQuestionsStandOverTheResultsWindow) {
  ASSERT_GE(ChooseSouthWall(), 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  TFormGraph& results = Results().Window();
  ASSERT_TRUE(results.isVisible());
  results.raise();
  results.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&results, 20000));
  MessageDialogPresenter real(window.get());
  program.Messages().SetPresenter(&real);
  struct Seen {
    std::string text;
    QWidget* owner;
  };
  std::vector<Seen> seen;
  std::function<void(QDialog*)> answer = [&](QDialog* d) {
    if (d->objectName() != "MessageForm") return WhenShown<QDialog>(answer, 20);
    auto* memo = d->findChild<QLabel*>("MemoMessage");
    seen.push_back({memo ? memo->text().toStdString() : std::string(), d->parentWidget()});
    d->reject();  // Esc: the safe answer
  };
  WhenShown<QDialog>(answer, 20);
  Page().Recalculate();
  // The user presses the next button in the results window, active again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &results; }, 20000));
  WhenShown<QDialog>(answer, 20);
  Results().Thermal().Recalculate();
  program.Messages().SetPresenter(&boxes);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].text.find("has no exposed surface area"), std::string::npos) << seen[0].text;
  EXPECT_NE(seen[1].text.find("Inter-zonal adjacencies and overshadowing"), std::string::npos) << seen[1].text;
  for (const Seen& s : seen) EXPECT_EQ(s.owner, &results) << s.text;
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &results; }, 20000));
}

}  // namespace

namespace {

// A white plate (luminance 1, opaque, specularity 0.5) that reflects the
// sun, laid level at the foot of the hall's south wall and reaching 200 m
// out and 200 m to each side: the sun's image in it is seen from every
// point of the wall in each sunny hour of 21 December, so the reflected
// fraction r is the plate's 0.9 x luminance x (0.6 + 0.4 x specularity) =
// 0.72. By hand, with s the shade the table shows and e the wall's exposed
// share: the beam on the wall is direct cos i (1 - s + r); the table's
// reflected column is r x (that beam + diffuse / 2), and the received
// column the beam + (diffuse / 2 + 0.2 G / 2) e.
TEST_F(SolarExposurePageTest, ALevelReflectorBeforeAWallAddsItsReflectedShareOfTheSun) {
  int wall = -1;
  double e = 0;
  ASSERT_NO_FATAL_FAILURE(ChooseSouthWallWithItsShare(wall, e));
  LibraryClass& lib = program.Library();
  const int white = lib.AddElementSlot();
  ASSERT_GE(white, 0);
  lib.GetElement(white)->type = kElementFloor;
  lib.GetElement(white)->externalColour = lib.GetElement(white)->internalColour = 0xFFFFFF;
  lib.SetElementProperty(white, ElementProp::kTransparency, 0.0f);
  lib.SetElementProperty(white, ElementProp::kSpecularityExternal, 0.5f);
  float lo[3], hi[3];
  M().GetObjectExtents(wall, lo, hi, 0);
  const Vector3D Q = M().GetObjectCentre(wall);
  Vector3D P = Q;
  M().GetObjectNormalPoint(wall, P, 1000.0f);
  const double nx = (P.x - Q.x) / 1000.0, ny = (P.y - Q.y) / 1000.0;
  ASSERT_NEAR(nx * nx + ny * ny, 1.0, 1e-3) << "a vertical wall";
  const float z = lo[2] - 50.0f, D = 200000.0f;
  const float ox = float(Q.x + D * nx), oy = float(Q.y + D * ny), ax = float(-ny * D), ay = float(nx * D);
  const int plate = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{float(Q.x) - ax, float(Q.y) - ay, z}, {ox - ax, oy - ay, z},
                               {ox + ax, oy + ay, z}, {float(Q.x) + ax, float(Q.y) + ay, z}});
  ASSERT_GE(plate, 0);
  M().objects[plate].zone = 0;
  M().objects[plate].material = M().objects[plate].alternate = white;
  M().objects[plate].tags |= 256;  // it reflects the sun onto others
  SelectOnly(wall);
  const double r = 0.9 * 1.0 * (0.6 + 0.4 * 0.5);
  int sunny = 0;
  const int rows = EachHourOf21December(
      [&](const WinterHour& h) {
        if (h.cosI <= 0.0 || h.sinAlt <= 0.0) return;
        const double beam = h.direct * h.cosI * (1.0 - h.shade + r);
        const double G = h.diffuse + h.direct * h.sinAlt;
        const double received = beam + (h.diffuse * 0.5 + 0.2 * G * 0.5) * e;
        EXPECT_NEAR(h.received, received, 0.5 + 0.01 * received);
        EXPECT_NEAR(h.reflected, r * (beam + h.diffuse * 0.5), 0.5 + 0.01 * r * beam);
        sunny += h.direct > 100.0;
      },
      [&] {
        Page().ComboBoxOvershadowing->setCurrentIndex(2);
        ASSERT_EQ(Page().ComboBoxOvershadowing->currentText().toStdString(), "Medium (5x5)");
      });
  EXPECT_GE(rows, 7);
  EXPECT_GE(sunny, 2) << "the check needs hours of bright sun";
}

// A wide level mirror on the ground south of the hall, made a solar
// reflector from the Modify menu's command: the south wall's centre (the
// one-point overshadowing) sees the winter sun in it at every sunlit hour.
// Nothing stands on the two legs of the mirrored path, so the share the
// mirror sends is its reflectance w = R (0.6 + 0.4 s), R = (1 - t) x 0.9 x
// (0.2125 r + 0.7154 g + 0.0721 b) / 255 of its outside colour, s its outside
// specularity; the REFLECT column is what reaches the wall times w: the
// beam on the wall, cos i (1 - shade + w), and half the sky.
TEST_F(SolarExposurePageTest, AMirrorOnTheGroundSendsTheWallItsReflectanceOfTheSun) {
  Vector3D lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
  for (int n = 0; n < M().GetNodeCount(); ++n) {
    const Vector3D& p = M().nodes[n].position;
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
  }
  M().currentZone = 0;
  const float x0 = lo.x - 300000.0f, x1 = hi.x + 300000.0f, y0 = lo.y - 300000.0f, y1 = lo.y - 10.0f;
  const int mirror = AddObject(kFloor, kObjSurface | kObjClosed, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  ASSERT_GE(mirror, 0);
  ASSERT_GT(M().objects[mirror].normal.z, 0.99f) << "the mirror faces up";
  SelectOnly(mirror);
  ASSERT_EQ(Do(cmd::kSolarReflector), 1);
  ASSERT_TRUE(M().IsObjectStateSet(mirror, kTagSolarReflector));
  const int material = M().objects[mirror].material;
  const std::int32_t colour = program.Library().GetElementColour(material, 1);
  const double t = program.Library().GetElementProperty(material, ElementProp::kTransparency);
  const double spec = program.Library().GetElementProperty(material, ElementProp::kSpecularityExternal);
  const double R = std::clamp((1.0 - t) * 0.9 *
                                  (0.2125 * (colour & 0xff) + 0.7154 * ((colour >> 8) & 0xff) +
                                   0.0721 * ((colour >> 16) & 0xff)) / 255.0,
                              0.0, 1.0);
  const double w = R * (0.6 + 0.4 * spec);
  ASSERT_GT(w, 0.05) << "a mirror that sends something";
  int wall = -1;
  double e = 0;
  ChooseSouthWallWithItsShare(wall, e);
  if (HasFatalFailure()) return;
  // Then a level glass pane between the mirror and the wall's centre, as
  // wide as the mirror: both legs of the reflected path pass through it, so
  // the mirror's share is cut by its transparency twice.
  double glass = 1.0;
  for (int pane = 0; pane < 2; ++pane) {
    SCOPED_TRACE(pane ? "under glass" : "open");
    if (pane) {
      int window = -1;
      for (int k = 0; k < M().GetObjectCount() && window < 0; ++k)
        if (M().objects[k].type == kWindow) window = k;
      ASSERT_GE(window, 0);
      const int glazing = M().objects[window].material;
      glass = program.Library().GetElementProperty(glazing, ElementProp::kTransparency);
      ASSERT_GT(glass, 0.05);
      ASSERT_LT(glass, 0.99);
      const float z = 0.5f * M().objects[wall].center.z;
      M().currentZone = 0;
      const int cover = AddObject(kPanel, kObjSurface | kObjClosed,
                                  {{x0, y0, z}, {x1, y0, z}, {x1, y1 - 10.0f, z}, {x0, y1 - 10.0f, z}});
      ASSERT_GE(cover, 0);
      M().objects[cover].material = glazing;
      SelectOnly(wall);
    }
    const double ws = w * glass * glass;
    int lit = 0;
    const int rows = EachHourOf21December(
        [&](const WinterHour& r) {
          if (!(r.cosI > 0.05) || !(r.sinAlt > 0.02)) return;
          const double beam = r.direct * r.cosI * (1.0 - r.shade + ws);
          const double expected = (beam + r.diffuse * 0.5) * ws;
          EXPECT_NEAR(r.reflected, expected, 0.6 + 0.01 * expected) << "w " << w << " glass " << glass;
          lit += r.reflected > 2.0;
        },
        [&] { Page().ComboBoxOvershadowing->setCurrentIndex(3); });  // Low (1pt)
    EXPECT_GE(rows, 7);
    EXPECT_GE(lit, 2);
  }
}

}  // namespace

namespace {

// The south wall made a solar collector and counted on the Resource
// Consumption page over 21st December alone: "Hourly Solar Collection" puts
// in each hour's slot the collector's electrical efficacy (%) x its area x
// the radiation it receives that hour, worked by hand from the weather file
// as above; "Daily Load Matching" puts the day's collection in slot 1, from
// the day's received total. The table names the collector's area.
TEST_F(SolarExposurePageTest, ASolarCollectorsElectricityIsItsEfficacyTimesItsAreaAndTheSunItReceives) {
  SouthCollector c;
  ASSERT_NO_FATAL_FAILURE(SouthWallWithTheLibraryCollector(c));
  M().objects[c.wall].type = kSolarCollector;
  double byHand[24] = {};
  const int rows = EachHourOf21December([&](const WinterHour& r) {
    const double i = std::acos(r.cosI), t = std::asin(std::sin(i) / c.n);
    const double F =
        0.5 * (std::pow(std::sin(i - t) / std::sin(i + t), 2) + std::pow(std::tan(i - t) / std::tan(i + t), 2));
    const double G = r.diffuse + r.direct * r.sinAlt;
    byHand[r.hour] = r.direct * std::max(0.0, r.cosI) * (1.0 - F) + (r.diffuse * 0.5 + 0.2 * G * 0.5) * c.e;
  });
  ASSERT_GE(rows, 7);
  const double efficacy = program.Library().GetElementProperty(c.collector, 0);
  ASSERT_GT(efficacy, 0.0);
  const double area = M().GetObjectArea(c.wall);
  ASSERT_GT(area, 1.0);

  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  for (QCheckBox* box : {res.CheckBoxHVAC, res.CheckBoxAppliances, res.CheckBoxSpeakers, res.CheckBoxLights,
                         res.CheckBoxCumulative, res.CheckBoxCO2})
    box->setChecked(false);
  auto runOn21December = [&](int kind) {
    res.ComboBoxResource->setCurrentIndex(kind);
    for (QComboBox* month : {res.ComboBoxFrom, res.ComboBoxTo}) month->setCurrentIndex(11);
    res.EditFrom->setText("21");
    res.FromChanged(0);
    res.EditTo->setText("21");
    res.ToChanged(0);
    ASSERT_EQ(Engine().startDay, 354);
    ASSERT_EQ(Engine().endDay, 354);
    ASSERT_TRUE(res.Recalculate());
  };
  ASSERT_NO_FATAL_FAILURE(runOn21December(2));  // "Hourly Solar Collection"
  const std::string memo = Results().Window().Memo(kPageResources)->toPlainText().toStdString();
  char line[96];
  std::snprintf(line, sizeof line, "Collector Area:\t%0.3f m\xc2\xb3 \t[1 0bject(s)]", area);
  EXPECT_NE(memo.find(line), std::string::npos) << line << "\n" << memo;
  double day = 0;
  for (int h = 0; h < 24; ++h) {
    const double expected = efficacy * 0.01 * area * byHand[h];
    EXPECT_NEAR(Engine().graph->rows[354][h], expected, 0.5 + 0.01 * expected) << h;
    day += byHand[h];
  }
  EXPECT_GT(day, 100.0);
  ASSERT_NO_FATAL_FAILURE(runOn21December(1));  // "Daily Load Matching"
  const double collected = efficacy * 0.01 * area * day;
  EXPECT_NEAR(Engine().graph->rows[354][1], collected, 0.01 * collected + efficacy * 0.01 * area);
  EXPECT_EQ(Engine().graph->rows[354][0], 0.0f);  // nothing used
}

}  // namespace
