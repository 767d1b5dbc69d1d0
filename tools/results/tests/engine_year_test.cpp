// The thermal engine's own year read back: the engine runs the reference
// house over the repository's weather year and its hours are written as a
// block file by a program of the engine's tests (the viewer never links the
// engine); the reader places every hour of every space where the engine
// had it, and the viewer's monthly loads equal the engine's.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/results/block_file.h"
#include "tools/results/thermal_results.h"
#include "testing/test_folder.h"

using namespace heatlens;

namespace {

struct EngineYear {
  int spaces = 0;
  std::vector<std::string> names;
  std::vector<std::array<double, 12>> heating, cooling;
  std::vector<float> temperatures;  // day, hour, space
};

bool ReadEngineYear(const std::string& path, EngineYear& y) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word >> y.spaces) || word != "spaces" || y.spaces < 1) return false;
  for (int s = 0; s < y.spaces; ++s) {
    std::string line;
    in >> word;
    std::getline(in, line);
    y.names.push_back(line.size() > 1 ? line.substr(1) : "");
    std::array<double, 12> h{}, c{};
    for (int m = 0; m < 12; ++m) in >> h[std::size_t(m)] >> c[std::size_t(m)];
    y.heating.push_back(h);
    y.cooling.push_back(c);
  }
  in >> word;
  float t = 0.0f;
  while (in >> t) y.temperatures.push_back(t);
  return word == "temperatures";
}

TEST(ThermalResultsFromTheEngine, TheEnginesYearOpensHourByHourWithItsMonthlyLoads) {
#ifndef ENGINE_RESULTS_WRITER
  GTEST_SKIP() << "the engine is not built here";
#else
  const std::string blk = olx::testing::TestFolder() + "/engine-year.blk";
  const std::string txt = olx::testing::TestFolder() + "/engine-year.txt";
  QProcess writer;
  writer.start(ENGINE_RESULTS_WRITER, {"year", QString::fromStdString(blk), QString::fromStdString(txt)});
  ASSERT_TRUE(writer.waitForFinished(240000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  EngineYear engine;
  ASSERT_TRUE(ReadEngineYear(txt, engine));
  ASSERT_EQ(engine.temperatures.size(), std::size_t(kDays * kHours * engine.spaces));

  BlockFileLoad load = ReadBlockFile(blk);
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_EQ(load.blocks, kDays * kHours);
  EXPECT_EQ(load.droppedRecords, 0);
  ThermalResultsClass results;
  results.Adopt(std::move(load.buffer));
  ASSERT_EQ(results.spaceCount, engine.spaces + 1);

  // Every hour of every space where the engine had it.
  int differing = 0;
  for (int d = 0; d < kDays; ++d)
    for (int h = 0; h < kHours; ++h)
      for (int s = 0; s < engine.spaces; ++s) {
        const float want = engine.temperatures[std::size_t((d * kHours + h) * engine.spaces + s)];
        if (results.GetValue(s + 1, d, h, kAirTemperature) != want && ++differing < 5)
          ADD_FAILURE() << "day " << d << " hour " << h << " space " << s + 1 << ": "
                        << results.GetValue(s + 1, d, h, kAirTemperature) << " against the engine's " << want;
      }
  EXPECT_EQ(differing, 0);

  // The monthly loads: heating in rows 0..11, cooling in 12..23, within
  // 0.1 % of the engine's (a year with both).
  results.CalcMonthlyLoads();
  double heatingYear = 0.0, coolingYear = 0.0;
  for (int s = 0; s < engine.spaces; ++s)
    for (int m = 0; m < 12; ++m) {
      const double heat = engine.heating[std::size_t(s)][std::size_t(m)];
      const double cool = engine.cooling[std::size_t(s)][std::size_t(m)];
      heatingYear += heat, coolingYear += cool;
      const double shownHeat = results.series[std::size_t(s + 1)][std::size_t(m)];
      const double shownCool = results.series[std::size_t(s + 1)][std::size_t(12 + m)];
      EXPECT_NEAR(shownHeat, heat, 0.001 * std::fabs(heat) + 1e-3) << engine.names[std::size_t(s)] << " month " << m + 1;
      EXPECT_NEAR(shownCool, cool, 0.001 * std::fabs(cool) + 1e-3) << engine.names[std::size_t(s)] << " month " << m + 1;
    }
  EXPECT_GT(heatingYear, 0.0);
  EXPECT_GT(coolingYear, 0.0);
  double shownHeatingYear = 0.0, shownCoolingYear = 0.0;
  for (int m = 0; m < 12; ++m)
    shownHeatingYear += results.series[0][std::size_t(m)], shownCoolingYear += results.series[0][std::size_t(12 + m)];
  EXPECT_NEAR(shownHeatingYear, heatingYear, 0.001 * heatingYear);
  EXPECT_NEAR(shownCoolingYear, coolingYear, 0.001 * coolingYear);
#endif
}

}  // namespace
