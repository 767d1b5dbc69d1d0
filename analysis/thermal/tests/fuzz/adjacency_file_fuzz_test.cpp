// Mutants of a sound "adj" file: cut at every record boundary and at random
// lengths, and with bytes changed where they matter. The reader takes a
// mutant whole or refuses it with a reason; whatever it takes names only
// objects and zones of the model and never starts with a contact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/thermal/adjacency_file.h"
#include "testing/mutations.h"

namespace {

olx::testing::Bytes SoundFile() {
  std::vector<AdjacencyRecord> records;
  for (int s = 0; s < 12; ++s) {
    records.push_back({kAdjacencySurface, s, 1 + s % 3, 12.0f + float(s)});
    if (s % 2) records.push_back({kAdjacencyContact, (s + 5) % 12, 1 + (s + 1) % 3, 6.0f});
    if (s % 3 == 0) records.push_back({kAdjacencyContact, -1, -1, 2.5f});
  }
  return EncodeAdjacencyFile(1700000000, records);
}

TEST(ThermalFilesFuzz, MutantsAreTakenWholeOrRefused) {
  const olx::testing::Bytes original = SoundFile();
  std::vector<size_t> interesting;
  for (size_t i = 0; i < original.size(); ++i) interesting.push_back(i);
  const AdjacencyLimits limits{12, 4};
  const auto counts = olx::testing::ForEachMutation(original, interesting, 5501, 200, 2000, [&](const auto& mutant) {
    std::int32_t stamp = 0;
    std::vector<AdjacencyRecord> records;
    const AdjacencyFileResult r = DecodeAdjacencyFile(mutant, stamp, records, limits);
    if (!r.Ok()) {
      EXPECT_FALSE(r.reason.empty());
      EXPECT_TRUE(records.empty());
      return false;
    }
    EXPECT_EQ(records.size() * 16 + 4, mutant.size());
    if (!records.empty()) {
      EXPECT_EQ(records[0].kind, kAdjacencySurface);
    }
    for (const AdjacencyRecord& rec : records) {
      EXPECT_TRUE(rec.kind == 0 || rec.kind == 1);
      EXPECT_LT(rec.object, 12);
      EXPECT_LT(rec.zone, 4);
      EXPECT_GE(rec.object, -1);
      EXPECT_TRUE(std::isfinite(rec.area) && rec.area >= 0.0f);
    }
    return true;
  });
  EXPECT_GT(counts.refused, 0);
  EXPECT_GT(counts.accepted, 0);
}

}  // namespace
