// The engine's files: the "adj" reader against damaged and foreign files,
// the loads file and every section of the results file byte for byte (also
// under a decimal-comma locale), and what happens when there is nothing to
// save or the file cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/adjacency_file.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "common/app_title.h"
#include "common/private_folder.h"
#include "common/time_text.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"

using namespace thermaltest;

namespace {

// A stamp and four records of kind, object, zone and area: surface 0 of zone 1, its contact with
// object 3 of zone 2, its contact with the ground (object and zone -1), then surface 1. A contact
// follows its surface, so a file cannot begin with one. That makes 4 + 4 x 16 = 68 bytes.
std::vector<std::uint8_t> SoundFile() {
  return EncodeAdjacencyFile(4242, {{1, 0, 1, 12.0f}, {0, 3, 2, 6.0f}, {0, -1, -1, 2.5f}, {1, 1, 1, 20.0f}});
}

// The limits {4, 3} are the object and zone counts, so objects 0 to 3 and zones 0 to 2 are
// accepted. Writing the decoded records again must give the same bytes, which shows that nothing
// was lost or altered on the way.
TEST(ThermalFilesAdjacency, ASoundFileReadsBackWhole) {
  std::int32_t stamp = 0;
  std::vector<AdjacencyRecord> records;
  const std::int32_t expected = 4242;
  ASSERT_TRUE(DecodeAdjacencyFile(SoundFile(), stamp, records, {4, 3}, &expected).Ok());
  EXPECT_EQ(stamp, 4242);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].object, 3);
  EXPECT_FLOAT_EQ(records[2].area, 2.5f);
  const std::string path = TempPath("sound.adj");
  ASSERT_TRUE(WriteAdjacencyFile(path, 4242, records).Ok());
  EXPECT_EQ(olx::testing::ReadBytes(path), SoundFile());
}

struct DamagedCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  AdjacencyFileStatus status;
};

// Replaces one record by a raw copy: the stamp takes 4 bytes and each record 16, so record 1
// starts at byte 20. This holds as long as AdjacencyRecord has the file's layout in memory.
std::vector<std::uint8_t> WithRecord(AdjacencyRecord r, int at) {
  std::vector<std::uint8_t> bytes = SoundFile();
  std::memcpy(bytes.data() + 4 + 16 * at, &r, 16);
  return bytes;
}

// Each WithRecord case spoils one record of the sound file, so the refusal can be put down to that
// record. Object 4 and zone 3 are each one past the limits {4, 3}. Not-a-number has a case of its
// own because a plain test for area < 0 would let it through.
std::vector<DamagedCase> DamagedFiles() {
  std::vector<std::uint8_t> ragged = SoundFile();
  // 68 - 5 = 63 bytes leave 11 of the last record's 16.
  ragged.resize(ragged.size() - 5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"Empty", {}, AdjacencyFileStatus::Corrupt},
      {"StampCut", {1, 2, 3}, AdjacencyFileStatus::Corrupt},
      {"RecordCut", ragged, AdjacencyFileStatus::Corrupt},
      {"StartsWithAContact", WithRecord({0, 1, 1, 1.0f}, 0), AdjacencyFileStatus::Corrupt},
      {"UnknownKind", WithRecord({7, 1, 1, 1.0f}, 1), AdjacencyFileStatus::Corrupt},
      {"ObjectBeyondTheModel", WithRecord({0, 4, 1, 1.0f}, 1), AdjacencyFileStatus::Corrupt},
      {"ZoneBeyondTheModel", WithRecord({1, 1, 3, 1.0f}, 3), AdjacencyFileStatus::Corrupt},
      {"GroundWithAZone", WithRecord({0, -1, 2, 1.0f}, 2), AdjacencyFileStatus::Corrupt},
      {"SurfaceOfTheGround", WithRecord({1, -1, -1, 1.0f}, 3), AdjacencyFileStatus::Corrupt},
      {"NegativeArea", WithRecord({0, 3, 2, -6.0f}, 1), AdjacencyFileStatus::Corrupt},
      {"AreaNotANumber", WithRecord({0, 3, 2, nan}, 1), AdjacencyFileStatus::Corrupt},
      {"Stale", EncodeAdjacencyFile(4243, {{1, 0, 1, 12.0f}}), AdjacencyFileStatus::StampMismatch},
  };
}

TEST(ThermalFilesAdjacency, DamagedForeignAndStaleFilesAreRefusedWithNothingTaken) {
  for (const DamagedCase& c : DamagedFiles()) {
    SCOPED_TRACE(c.name);
    // Values that do not occur in these files, so that a write to the outputs before the refusal
    // would be seen.
    std::int32_t stamp = -5;
    std::vector<AdjacencyRecord> records(1, AdjacencyRecord{1, 9, 9, 9.0f});
    const std::int32_t expected = 4242;
    const AdjacencyFileResult r = DecodeAdjacencyFile(c.bytes, stamp, records, {4, 3}, &expected);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(stamp, -5);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].object, 9);
    // The same through a file.
    const std::string path = TempPath(std::string(c.name) + ".adj");
    olx::testing::WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadAdjacencyFile(path, stamp, records, {4, 3}, &expected).status, c.status);
  }
  std::int32_t stamp = 0;
  std::vector<AdjacencyRecord> records;
  EXPECT_EQ(ReadAdjacencyFile(TempPath("missing.adj"), stamp, records).status, AdjacencyFileStatus::Missing);
  EXPECT_EQ(ReadAdjacencyFile(TempPath(""), stamp, records).status, AdjacencyFileStatus::Missing);  // a folder
}

// The calculation still succeeds when the adjacency file does not match or cannot be read; the
// flow between the zones drops to nought. The first run has to show a flow above nought, or the
// two later checks would prove nothing.
TEST(ThermalFilesAdjacency, AStaleFileOnlyRemovesTheInterZonalTerms) {
  ThermalScene s;
  const int a = s.AddThermalZone("A"), b = s.AddThermalZone("B");
  s.AddBoxRoom(a, 0, 0, 1000);
  s.AddBoxRoom(b, 5000, 0, 1000);
  for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].alternate = kAltFabric;
  s.model.zones[a].systemType = kSystemHeatingOnly;
  s.SetConstantClimate(0.0f);
  ASSERT_EQ(s.Adjacencies(), 1);
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  EXPECT_GT(s.engine.results[std::size_t(b)].interZonal[0], 0.0f);
  s.model.adjacencyStamp += 1;  // the model moved on
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  EXPECT_EQ(s.engine.results[std::size_t(b)].interZonal[0], 0.0f);
  olx::testing::WriteText(s.engine.SidePath("adj"), "ab");  // cut short
  // The stamp is put right again, so that this time the cause is the two-byte file, too short even
  // for its stamp.
  s.model.adjacencyStamp -= 1;
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  EXPECT_EQ(s.engine.results[std::size_t(b)].interZonal[0], 0.0f);
}

// The heated box at 0 degC with "Save Data to File".
class ThermalFilesLoads : public ::testing::Test {
 protected:
  // The title and the model path end up in the loads file's header along with the scene's clock,
  // so they are fixed here; kOpt2SaveLoads asks for the file.
  void SetUp() override {
    SetApplicationTitle("Orielux 5.00");
    zone = s.AddThermalZone("Box");
    s.AddBoxRoom(zone, 0, 0, 1000);
    s.SetConstantClimate(0.0f);
    s.model.zones[zone].systemType = kSystemHeatingOnly;
    s.model.options2 |= kOpt2SaveLoads;
    s.engine.links.modelPath = TempPath("box.olx");
    ASSERT_EQ(s.Adjacencies(), 1);
  }
  std::string Header() const {
    return "\n//\n// ORIELUX THERMAL LOADS FILE\n// Created by: Orielux 5.00\n// On: " + GetDateTimeText(s.clock, 0) +
           "\n//\nModel: " + TempPath("box.olx") +
           "\nZone: All Visible Thermal Zones\n\nHour, Day, Temp, Fabric, Direct, Internal, Ventilation, Interzonal, "
           "SpaceCooling, SpaceHeating\n";
  }
  // The eight values are the same in each hour: outdoors 0.0, a fabric loss of 47 W/K x 18 K = 846
  // W, and the same 846 in the heating column, also with a minus sign. Hours count from 0, days
  // from 1.
  static std::string Line(int hour, int day) {
    char text[200];
    std::snprintf(text, sizeof text, "%d, %d, %s\n", hour, day,
                  "      0.0,    -846.0,       0.0,       0.0,       0.0,       0.0,       0.0,    -846.0");
    return text;
  }
  ThermalScene s;
  int zone = 0;
};

TEST_F(ThermalFilesLoads, HourByHourForTheWholeYear) {
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  EXPECT_EQ(s.engine.LoadsFilePath(), TempPath("box.csv"));
  const std::string text = olx::testing::ReadText(TempPath("box.csv"));
  std::string expected = Header();
  // 365 x 24 = 8760 lines, compared with the file as one text so that a missing or extra line
  // fails as well.
  for (int d = 1; d <= 365; ++d)
    for (int h = 0; h < 24; ++h) expected += Line(h, d);
  EXPECT_EQ(text, expected);
}

TEST_F(ThermalFilesLoads, ADecimalCommaLocaleWritesTheSameBytes) {
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  // Read before the locale changes, since the second run writes to the same path.
  const std::vector<std::uint8_t> plain = olx::testing::ReadBytes(TempPath("box.csv"));
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  char probe[16];
  // Makes sure that printf really writes a comma now; otherwise equal bytes would prove nothing.
  std::snprintf(probe, sizeof probe, "%0.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  EXPECT_EQ(olx::testing::ReadBytes(TempPath("box.csv")), plain);
  s.engine.graphCode = kGraphMonthlyLoads;
  const std::string results = s.engine.ResultsText(0);
  // 846 W x 744 h = 629,424 Wh for January, written without a separator for thousands.
  EXPECT_NE(results.find("Box, 629424, "), std::string::npos);
  // The locale holds for the whole process, so it goes back before other tests format numbers.
  setlocale(LC_NUMERIC, "C");
}

// The loads of a model without a file go to "Orielux.csv" in the current
// folder, where the user finds them after the program has ended (the run's
// own folder goes with the program).
TEST_F(ThermalFilesLoads, AnUnsavedModelWritesIntoTheCurrentFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath("working-folder");
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  s.engine.links.modelPath.clear();
  const std::string path = s.engine.LoadsFilePath();
  const int done = s.engine.CalcMonthlyLoads(1);
  // The folder is put back before the first check that can end the test, or later tests would run
  // in the wrong one.
  fs::current_path(before);
  ASSERT_EQ(done, 1);
  EXPECT_EQ(fs::path(path), folder / "Orielux.csv");
  // The first 30 characters stop within the heading, before the model line, which differs here
  // because the path is empty.
  EXPECT_EQ(olx::testing::ReadText((folder / "Orielux.csv").string()).substr(0, 30), Header().substr(0, 30));
  EXPECT_FALSE(fs::exists(CurrentRunFolder() + "/Orielux.csv"));
}

// The run covers 8760 hours, yet the list must hold one message and no more. The loads are still
// worked out, 846 x 744 Wh for January.
TEST_F(ThermalFilesLoads, AFileThatCannotBeMadeIsReportedOnceAndTheRunGoesOn) {
  s.engine.links.modelPath = TempPath("missing-folder/box.olx");
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  EXPECT_EQ(s.messages, std::vector<std::string>{"Could not create thermal data file."});
  EXPECT_NEAR(s.model.zones[zone].heating[0], 846.0f * 744.0f, 1.0f);
  EXPECT_TRUE(s.model.options2 & kOpt2SaveLoads);  // the user's choice stays
}

// Two thermal zones, one not, with results set by hand.
class ThermalFilesResults : public ::testing::Test {
 protected:
  // Puts results straight into the zones and marks them as present, so the text can be checked
  // without a calculation. The buffer is made after the zones because it is sized by their count.
  // The Garage is no thermal zone and is there to show that it is left out.
  void SetUp() override {
    SetApplicationTitle("Orielux 5.00");
    a = s.AddThermalZone("North");
    b = s.AddThermalZone("South");
    raytest::AddZone(s.model, "Garage");
    s.AddBoxRoom(a, 0, 0, 1000);
    s.engine.links.modelPath = "/projects/house.olx";
    s.engine.CreateResultBuffer(s.model.GetZoneCount());
    s.engine.resultState = 1;
    for (int h = 0; h < 24; ++h) {
      s.model.zones[a].temperature[h] = 18.0f + 0.25f * float(h);
      s.model.zones[b].temperature[h] = 20.05f;
    }
  }
  // The format carries its own comma and blank, so a row has them after its last value too, as the
  // engine's rows do.
  std::string Row(const char* name, const char* format, const float* values, int n) {
    std::string out = std::string(name) + ", ";
    char text[64];
    for (int i = 0; i < n; ++i) {
      std::snprintf(text, sizeof text, format, double(values[i]));
      out += text;
    }
    return out + "\n";
  }
  ThermalScene s;
  int a = 0, b = 0;
};

TEST_F(ThermalFilesResults, TemperaturesWithTheirHeader) {
  s.engine.graphCode = kGraphTemperatures;
  // Graph days count from 0: day 40 is the 41st of the year, and the 31 days of January leave the
  // 10th of February.
  s.climate->SetGraphDay(40);
  // The degree sign is the UTF-8 pair C2 B0. The literal is split before the C, which would
  // otherwise be read as a further hex digit of the escape.
  const std::string expected =
      "// ORIELUX RESULTS FILE\n// MODEL, /projects/house.olx\n// CREATED, " + GetDateTimeText(s.clock, 0) +
      "\n// \n// DATA, TEMPERATURES HOURLY (\xC2\xB0" "C)\n// DATE, 10th February (41/365)\n//\n" +
      Row("North", "%0.1f, ", s.model.zones[a].temperature, 24) + Row("South", "%0.1f, ", s.model.zones[b].temperature, 24);
  EXPECT_EQ(s.engine.ResultsText(1), expected);
  ASSERT_EQ(s.engine.SaveResultsFile(TempPath("results.csv"), 1), 1);
  EXPECT_EQ(olx::testing::ReadText(TempPath("results.csv")), expected);
  // Without the heading the text starts at the DATA line. The 48 counts bytes, of which the degree
  // sign takes two.
  EXPECT_EQ(s.engine.ResultsText(0).substr(0, 48), "// DATA, TEMPERATURES HOURLY (\xC2\xB0" "C)\nNorth, 18.0, ");
}

// Glazing and fabric conduction are printed as one sum, 10 - 30.4 = -20.4, while the indirect
// solar gain goes into the SolAir row and the direct gain into Solar. South was left at nought and
// still gets a full block; the Garage gets none.
TEST_F(ThermalFilesResults, HourlyGains) {
  s.engine.graphCode = kGraphHourlyGains;
  ZoneResultBlock& g = s.engine.results[std::size_t(a)];
  for (int h = 0; h < 24; ++h) {
    g.glazingConduction[h] = 10.0f;
    g.fabricConduction[h] = -30.4f;
    g.indirectSolar[h] = float(h);
    g.directSolar[h] = 2.5f;
    g.ventilation[h] = -1.0f;
    g.internal[h] = 100.0f;
    g.interZonal[h] = 0.4f;
  }
  auto series = [](const char* label, float v) {
    std::string out = label;
    char text[32];
    std::snprintf(text, sizeof text, "%0.0f, ", double(v));
    for (int h = 0; h < 24; ++h) out += text;
    return out;
  };
  std::string solAir = "\nSolAir, ";
  std::string total = "\nTOTAL, ";
  for (int h = 0; h < 24; ++h) {
    char text[32];
    std::snprintf(text, sizeof text, "%d, ", h);
    solAir += text;
    // Adds the terms as floats in a fixed order: the sum is 81.5 at hour 0 and ends in .5 at each
    // later hour, where a tiny difference can change the rounded figure.
    std::snprintf(text, sizeof text, "%0.0f, ", double(10.0f - 30.4f + float(h) + 2.5f - 1.0f + 100.0f + 0.4f));
    total += text;
  }
  const std::string north = "\nZONE, North\n" + series("Conduction, ", -20.4f) + solAir + series("\nSolar, ", 2.5f) +
                            series("\nVentilation, ", -1.0f) + series("\nInternal, ", 100.0f) +
                            series("\nInter-Zonal, ", 0.4f) + total + "\n";
  const std::string south = "\nZONE, South\n" + series("Conduction, ", 0) + series("\nSolAir, ", 0) +
                            series("\nSolar, ", 0) + series("\nVentilation, ", 0) + series("\nInternal, ", 0) +
                            series("\nInter-Zonal, ", 0) + series("\nTOTAL, ", 0) + "\n";
  EXPECT_EQ(s.engine.ResultsText(0), "// DATA, GAINS HOURLY (W)\n" + north + south);
}

// The same two arrays are read differently by zone. With kZoneDiscomfort set, heating is listed as
// discomfort from heat and cooling as discomfort from cold, in hours instead of Wh, so South
// leaves the loads sections and appears in the other two.
TEST_F(ThermalFilesResults, MonthlyLoadsAndDiscomfort) {
  s.engine.graphCode = kGraphMonthlyLoads;
  for (int m = 0; m < 12; ++m) {
    s.model.zones[a].heating[m] = 1000.0f * float(m) + 0.5f;
    s.model.zones[a].cooling[m] = 7.0f;
    s.model.zones[b].heating[m] = 3.0f;
    s.model.zones[b].cooling[m] = 4.0f;
  }
  s.model.zones[b].flags |= kZoneDiscomfort;
  const std::string expected = "// DATA, LOADS HEATING MONTHLY (Wh)\n//\n" + Row("North", "%0.0f, ", s.model.zones[a].heating, 12) +
                               "\n// DATA, LOADS COOLING MONTHLY (Wh)\n//\n" + Row("North", "%0.0f, ", s.model.zones[a].cooling, 12) +
                               "\n// DATA, DISCOMFORT HEAT MONTHLY (Hrs)\n//\n" + Row("South", "%0.0f, ", s.model.zones[b].heating, 12) +
                               "\n// DATA, DISCOMFORT COLD MONTHLY (Hrs)\n//\n" + Row("South", "%0.0f, ", s.model.zones[b].cooling, 12);
  EXPECT_EQ(s.engine.ResultsText(0), expected);
  EXPECT_NE(expected.find("North, 0, 1000, 2000, "), std::string::npos);  // 0.5 rounds to even: 0
}

// Twenty-four bands of 2 degrees cover 0 to 48 degC.
TEST_F(ThermalFilesResults, DistributionRangesFromNoughtToFortyEight) {
  s.engine.graphCode = kGraphDistribution;
  const std::string text = s.engine.ResultsText(1);
  const std::string ranges = "// TEMP (\xC2\xB0" "C), 00-02, 02-04, 04-06, 06-08, 08-10, 10-12, 12-14, 14-16, 16-18, "
                             "18-20, 20-22, 22-24, 24-26, 26-28, 28-30, 30-32, 32-34, 34-36, 36-38, 38-40, 40-42, "
                             "42-44, 44-46, 46-48, \n";
  EXPECT_NE(text.find("// DATA, TEMPERATURE ANNUAL DISTRIBUTION (Hrs)\n//\n" + ranges + "North, 0, "), std::string::npos);
}

TEST_F(ThermalFilesResults, GainProfilesByMonth) {
  s.engine.graphCode = 9;
  // Each figure tells its place, month x 100 + hour: February starts at 100 and December at 1100.
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h) s.engine.graph->rows[m][h] = float(m * 100 + h);
  const std::string text = s.engine.ResultsText(0);
  EXPECT_EQ(text.substr(0, 45), "// DATA, GAINS MONTHLY INTERNAL sQi (Wh)\n//\nJ");
  EXPECT_NE(text.find("\nFeb, 100, 101, 102, "), std::string::npos);
  EXPECT_NE(text.find("\nDec, 1100, "), std::string::npos);
  s.engine.graphCode = 11;  // a kind without a title: the rows alone
  EXPECT_EQ(s.engine.ResultsText(0).substr(0, 12), "Jan, 0, 1, 2");
}

// Shading is held as a fraction and printed as a percentage; the angle is held in radians and
// printed in degrees, 0.5 x 57.296 = 28.6. The hours other than 12 get shading 1, which prints as
// 100%.
TEST_F(ThermalFilesResults, SolarExposureOfADay) {
  s.engine.graphCode = kGraphSolarDay;
  s.engine.solar.Clear();
  s.engine.solar.received[12] = 512.4f;
  s.engine.solar.available[12] = 800.0f;
  s.engine.solar.reflected[12] = 3.0f;
  s.engine.solar.shading[12] = 0.25f;
  s.engine.solar.angle[12] = 0.5f;
  for (int h = 0; h < 24; ++h)
    if (h != 12) s.engine.solar.shading[h] = 1.0f;
  const std::string text = s.engine.ResultsText(1);
  EXPECT_NE(text.find("// DATA, RADIATION HOURLY SOLAR (W/m\xC2\xB2)\n//\n// Hr, Received, Available, Reflected, Shading, "
                      "Angle\n00, 0, 0, 0, 100%, 0.0\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n12, 512, 800, 3, 25%, 28.6\n13, 0, 0, 0, 100%, 0.0\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 24), "23, 0, 0, 0, 100%, 0.0\n\n");
}

// resultState chooses how the graph rows are read: 3 gives a line for each day, 2 monthly values
// and 1 the daily average by month. Day lines are numbered from 001, so rows[364] is printed as
// 365.
TEST_F(ThermalFilesResults, SolarExposureOfTheYearByDayOrMonth) {
  s.engine.graphCode = kGraphSolarYear;
  s.engine.graph->rows[364][5] = 9.0f;
  s.engine.resultState = 3;
  std::string text = s.engine.ResultsText(0);
  EXPECT_EQ(text.substr(0, 46), "// DATA, RADIATION ANNUAL SOLAR (W/m\xC2\xB2)\n//\n001");
  EXPECT_NE(text.find("\n365, 0, 0, 0, 0, 0, 9, 0, "), std::string::npos);
  s.engine.resultState = 2;
  text = s.engine.ResultsText(0);
  EXPECT_EQ(text.substr(0, 53), "// DATA, RADIATION MONTHLY SOLAR (Wh/m\xC2\xB2)\n//\nJan, 0, ");
  s.engine.resultState = 1;
  text = s.engine.ResultsText(0);
  EXPECT_EQ(text.substr(0, 53), "// DATA, RADIATION DAILY AVERAGE (Wh/m\xC2\xB2)\n//\nJan, 0, ");
}

// The graph holds a measure in each row and an element type in each column, and the text turns
// this round: types become lines, measures become columns. Roof is type 1 and Camera type 15, so
// Roof's cost is 1.25 and its next measure 101.250. The cost has two decimals, the others three.
TEST_F(ThermalFilesResults, MaterialCosts) {
  s.engine.graphCode = kGraphCosts;
  s.engine.currency = "GBP";
  for (int r = 0; r < 6; ++r)
    for (int t = 0; t < 17; ++t) s.engine.graph->rows[r][t] = float(r * 100 + t) + 0.25f;
  const std::string text = s.engine.ResultsText(1);
  EXPECT_NE(text.find("// DATA, COSTS FABRIC ENVIRONMENTAL\n// , COST, GREENHOUSE, EMBODIED, MAINTEN., MAINTEN., "
                      "AREA\n//\n// ELEMENT, (GBP), GAS(kg), ENERGY(MJ), ENERGY(MJ), COST(GBP), (M\xC2\xB2)\nRoof, "
                      "GBP1.25, 101.250, 201.250, 301.250, 401.250, 501.250\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nCamera, GBP15.25, 115.250, "), std::string::npos);
  // The area total is the sum of the types' areas: 16 x 500.25 + (0 + 1 + ... + 15).
  const std::string total = "\nTOTAL, GBP16.25, 116.250, 216.250, 316.250, 416.250, 8124.000\n";
  ASSERT_GE(text.size(), total.size());
  EXPECT_EQ(text.substr(text.size() - total.size()), total) << text;
  EXPECT_EQ(text.find('%'), std::string::npos) << "no value of the section is a percentage";
}

TEST_F(ThermalFilesResults, ReverberationTimes) {
  s.engine.graphCode = kGraphReverberation;
  // Times are held in seconds and printed in milliseconds, one for each of nine frequency bands:
  // 1.0 gives 1000 and 0.95 gives 950. South has no times but is listed, being a thermal zone.
  for (int i = 0; i < 9; ++i) s.model.zones[a].spare[i] = 1.0f - 0.05f * float(i);  // seconds
  const std::string text = s.engine.ResultsText(1);
  EXPECT_NE(text.find("// DATA, REVERBERATION TIMES, (ms)\n//\n// FREQ (Hz), 63, 125, 250, 500, 1000, 2000, 4000, "
                      "8000, 16000, \nNorth, 1000, 950, 900, 850, 800, 750, 700, 650, 600, \nSouth, 0, "),
            std::string::npos);
}

// A zone that is no thermal zone is listed once its times were worked out
// (an auditorium); one without times is not.
TEST_F(ThermalFilesResults, ReverberationTimesOfAZoneThatIsNoThermalZone) {
  s.engine.graphCode = kGraphReverberation;
  const int hall = raytest::AddZone(s.model, "Hall");
  for (int i = 0; i < 9; ++i) s.model.zones[hall].spare[i] = 1.25f;
  const std::string text = s.engine.ResultsText(1);
  EXPECT_NE(text.find("\nHall, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250, \n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Garage"), std::string::npos) << text;
}

// The period runs from day 364 over the year's end into day 0. The printed number keeps counting,
// so day 0 appears as 365 and the lines stay in rising order.
TEST_F(ThermalFilesResults, ResourceUseOverAPeriodOverTheYearsEnd) {
  s.engine.graphCode = kGraphResources;
  s.engine.resourceLabel = "Hourly Nat. Gas Use";
  s.engine.resourceIndex = 4;
  s.engine.startDay = 364;
  s.engine.endDay = 0;
  s.engine.graph->rows[364][23] = 12.0f;
  s.engine.graph->rows[0][0] = 34.0f;
  std::string text = s.engine.ResultsText(1);
  EXPECT_NE(text.find("// \n// DATA, RESOURCE USE - Hourly Nat. Gas Use\n//\n// DAY, HOUR, WATT HOURS (W)\n364, 0, 0\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("364, 23, 12\n365, 0, 34\n365, 1, 0\n"), std::string::npos);
  // For electricity each day is one line, with the day's column 0 as the amount used, so the 34 is
  // seen and the 12 in column 23 is not.
  s.engine.resourceIsElectricity = true;
  text = s.engine.ResultsText(1);
  EXPECT_NE(text.find("// JULIAN DATE, ELECTRICITY USED (Wh), ELECTRICITY COLLECTED (Wh)\n364, 0, 0\n365, 34, 0\n"),
            std::string::npos);
}

// Each hourly kind's section names the unit its values are in: the page's
// table gives electricity and gas in kWh, coal in tonnes, oils and water in
// kilolitres, summed from watt hours, kilograms and litres.
TEST_F(ThermalFilesResults, EachHourlyResourceNamesItsUnit) {
  s.engine.graphCode = kGraphResources;
  const struct {
    int kind;
    const char* unit;
  } cases[] = {{2, "WATT HOURS (W)"}, {3, "WATT HOURS (W)"}, {4, "WATT HOURS (W)"}, {5, "WATT HOURS (W)"},
               {6, "KILOGRAMS (kg)"}, {7, "LITRES (lt)"},    {8, "LITRES (lt)"},    {9, "LITRES (lt)"},
               {10, "LITRES (lt)"}};
  for (const auto& c : cases) {
    s.engine.resourceIndex = c.kind;
    const std::string text = s.engine.ResultsText(1);
    EXPECT_NE(text.find(std::string("\n// DAY, HOUR, ") + c.unit + "\n0, 0, "), std::string::npos) << c.kind << text.substr(0, 300);
  }
}

// The buffer and the zones' temperatures are still there; resultState 0 alone counts as having
// nothing to save.
TEST_F(ThermalFilesResults, NothingToSaveWritesNoFile) {
  s.engine.resultState = 0;
  s.engine.graphCode = kGraphTemperatures;
  EXPECT_EQ(s.engine.SaveResultsFile(TempPath("none.csv"), 1), 0);
  EXPECT_EQ(s.messages, std::vector<std::string>{
                            "No results to save.\nTo generate some results, select the 'Recalculate' button below "
                            "the main graph."});
  EXPECT_FALSE(std::filesystem::exists(TempPath("none.csv")));
}

TEST_F(ThermalFilesResults, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  s.engine.graphCode = kGraphTemperatures;
  EXPECT_EQ(s.engine.SaveResultsFile(TempPath("no-folder/results.csv"), 1), 0);
  // Checked before the second attempt, which may add a message of its own to the list.
  EXPECT_EQ(s.messages, std::vector<std::string>{"Write failed!  Could not create data file."});
  olx::testing::WriteText(TempPath("kept.csv"), "kept");
  // Takes away write permission to force a failure on a file that already exists; its old contents
  // must survive the attempt.
  std::filesystem::permissions(TempPath("kept.csv"), std::filesystem::perms::owner_read);
  EXPECT_EQ(s.engine.SaveResultsFile(TempPath("kept.csv"), 1), 0);
  EXPECT_EQ(olx::testing::ReadText(TempPath("kept.csv")), "kept");
}

TEST(ThermalFiles, EveryZoneIsWrittenHoweverMany) {
  ThermalScene s;
  for (int i = 0; i < 400; ++i) s.AddThermalZone(("Z" + std::to_string(i)).c_str());
  s.AddBoxRoom(1, 0, 0, 1000);
  s.engine.resultState = 1;
  s.engine.graphCode = kGraphTemperatures;
  const std::string text = s.engine.ResultsText(0);
  EXPECT_NE(text.find("\nZ399, "), std::string::npos);
  // One DATA line and 400 zone rows make 401, so a limit on the zones or on the length of the text
  // would show.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 401);
}

}  // namespace
