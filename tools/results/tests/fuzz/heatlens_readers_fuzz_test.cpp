// Mutation tests of the readers of outside files: block files, EnergyPlus
// tables and model files, cut short and with changed bytes, are read or
// refused with a message, never crash, hang or read outside the file, and
// what was read stays inside the buffer's limits.
#include <gtest/gtest.h>

#include <cmath>

#include "testing/mutations.h"
#include "tools/results/block_file.h"
#include "tools/results/energyplus_table.h"
#include "tools/results/model_files.h"
#include "tools/results/tests/support/sample_results.h"

using namespace heatlens;
using olx::testing::Bytes;

namespace {

// Zero bytes in a mutant stay in the string, since it is built from a range and not from a C
// string.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every stored value is a finite number (NaN and infinities are dropped).
bool AllFinite(const ResultBuffer& b) {
  for (float v : b.values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

TEST(BlockFileMutations, BlockFilesAreReadOrRefusedSafely) {
  // Three days of the sample: the header, then 72 hour blocks.
  Bytes original = heatlens::testing::SampleBlockFile(2);
  std::string error;
  const BlockLayout layout = LayoutOf(heatlens::testing::SampleHeader(2), error);
  // Cuts the year behind hour 72, at a block's end, so that the unchanged bytes are a whole file.
  original.resize(580 + std::size_t(layout.blockFloats) * 4 * 72);
  std::vector<size_t> interesting;
  for (size_t i = 476; i < 548; ++i) interesting.push_back(i);  // flags and counts
  for (size_t block = 0; block < 3; ++block)
    for (size_t i = 0; i < 200; ++i) interesting.push_back(580 + block * std::size_t(layout.blockFloats) * 4 + i);
  // Must name the file that WriteSample writes below, as the reader takes the path and the writer
  // the short name.
  const std::string path = heatlens::testing::SampleFolder("fuzz") + "/mutant.blk";
  int calculated = 0;
  const olx::testing::MutationCounts counts =
      olx::testing::ForEachMutation(original, interesting, 0x4b1, 120, 400, [&](const Bytes& mutant) {
        heatlens::testing::WriteSample("fuzz/mutant.blk", mutant);
        const BlockFileLoad load = ReadBlockFile(path);
        if (!load.ok) {
          EXPECT_FALSE(load.message.empty());
          EXPECT_EQ(load.buffer.columns, 0);
          // The answer tells the counting whether the mutant was read or refused.
          return false;
        }
        EXPECT_GE(load.buffer.columns, 1);
        EXPECT_LE(load.buffer.columns, kMaxColumns);
        // The buffer's size must follow from its columns alone, whatever counts the changed header
        // gives.
        EXPECT_EQ(load.buffer.values.size(), std::size_t(load.buffer.columns) * kColumnFloats);
        EXPECT_LE(load.blocks, 72);
        EXPECT_TRUE(AllFinite(load.buffer));
        for (const std::string& t : load.header.texts) EXPECT_LE(t.size(), 79u);
        // The calculations take whatever values were read.
        if (++calculated % 8 == 0) {
          // Only every eighth accepted mutant is calculated, on a new object, so nothing carries
          // over from the one before.
          ThermalResultsClass r;
          r.Adopt(ResultBuffer(load.buffer));
          r.comfortMode = kAdaptiveAverage;
          r.CalcDiscomfort();
          r.CalcMonthlyLoads();
          r.CalcTemperatureDistribution();
          r.CalcMonthlyHourlyGains(kHvacLoadMap, 1);
          r.CalcHourlyGains();
          // Each of the nine kinds must give a day from 0 to 364, even when the values are odd or
          // all zero.
          for (int kind = 0; kind < 9; ++kind) {
            const int day = r.FindDay(kind);
            EXPECT_GE(day, 0);
            EXPECT_LT(day, kDays);
          }
        }
        return true;
      });
  // Both outcomes must occur: with no mutant accepted, the checks of the buffer above would never
  // have run.
  EXPECT_GT(counts.accepted, 0);
  EXPECT_GT(counts.refused, 0);
}

TEST(ThermalResultsTableMutations, TablesAreReadOrRefusedSafely) {
  std::string table = heatlens::testing::SampleEnergyPlusTable(3, true);
  // The header, the design days and four days of the year.
  std::size_t end = 0;
  // Steps over 145 line ends and leaves end just behind the last, so the table stays in whole
  // lines. It must have that many lines: a search that fails gives npos, and npos + 1 is 0.
  for (int line = 0; line < 1 + 48 + 96; ++line) end = table.find('\n', end) + 1;
  table.resize(end);
  std::vector<size_t> interesting;
  // Commas, line ends and the marks in dates decide where a field starts and which hour a row
  // belongs to.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == ',' || table[i] == '\n' || table[i] == '/' || table[i] == ':') interesting.push_back(i);
  const olx::testing::MutationCounts counts = olx::testing::ForEachMutation(
      Bytes(table.begin(), table.end()), interesting, 0x7ab, 150, 500, [](const Bytes& mutant) {
        const TableLoad load = ReadEnergyPlusText(Text(mutant));
        if (!load.ok) {
          EXPECT_FALSE(load.message.empty());
          EXPECT_EQ(load.buffer.columns, 0);
          return false;
        }
        EXPECT_GE(load.buffer.columns, 1);
        EXPECT_LE(load.hoursStored, 8760);
        EXPECT_TRUE(AllFinite(load.buffer));
        return true;
      });
  EXPECT_GT(counts.accepted, 0);
  EXPECT_GT(counts.refused, 0);
}

TEST(HeatlensModelFileMutations, ModelFilesGiveANameOrAMessage) {
  const std::string top =
      "! Topology of the sample house\nBUILDING FILE 'house.bld' ! main block\nSERVICES FILE 'house.srv'\n"
      "METEOR FILE 'tmy_45_8.met'\nDIARY FILE 'year.dyl'\n";
  std::vector<size_t> interesting;
  for (size_t i = 0; i < top.size(); ++i)
    if (top[i] == '\'' || top[i] == '\n' || top[i] == ' ') interesting.push_back(i);
  olx::testing::ForEachMutation(Bytes(top.begin(), top.end()), interesting, 0x70f, 80, 300, [&](const Bytes& mutant) {
    bool any = false;
    // Each keyword is looked up on its own, so one spoiled line does not end the checks of the
    // others.
    for (const char* keyword : {kBuildingFileKeyword, kServicesFileKeyword, "METEOR FILE", "DIARY FILE"}) {
      const ModelEntry e = FindModelEntryInText(Text(mutant), keyword, "house.top");
      if (!e.found) {
        EXPECT_FALSE(e.message.empty());
        continue;
      }
      any = true;
      EXPECT_EQ(e.name.find('\''), std::string::npos);
      // Read as unsigned, bytes above 127 do not turn negative and fail the test for control
      // characters.
      for (unsigned char c : e.name) EXPECT_GE(c, 32);
      EXPECT_EQ(ModelFilePath("/m/house.top", e.name).find('\\'), std::string::npos);
    }
    // One entry found is enough for the mutant to count as accepted.
    return any;
  });
}
