// Mutations of a mean radiant side file: every read ends, a refused file
// leaves the views in memory as they were, and an accepted one holds only
// sky percentages and objects in range.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/insolation/radiant_views.h"
#include "testing/mutations.h"

namespace {

using olx::testing::Bytes;

TEST(RadiantFileFuzz, MutantsAreRefusedCleanlyOrReadWhole) {
  RadiantViews views;
  views.stamp = 987654;
  views.nx = 4;
  views.ny = 3;
  views.nz = 2;
  views.records.resize(3);
  for (std::size_t n = 0; n < views.records.size(); ++n)
    for (int c = 0; c < kRadiantCells; ++c) {
      // Percentages cycle through 0 to 100, the full legal range, and the 11 per record keeps the
      // three records different.
      views.records[n].sky[c] = std::int8_t((c + int(n) * 11) % 101);
      // Object numbers cycle from -1 to 7: cell 0 of record 0 gives -1 and cell 8 gives 7, the
      // highest that a count of 8 objects admits.
      views.records[n].below[c] = (c + int(n)) % 9 - 1;
      views.records[n].aboveOpaque[c] = (c * 3 + int(n)) % 9 - 1;
    }
  const Bytes original = EncodeRadiantViews(views);
  std::vector<size_t> interesting;
  for (size_t i = 0; i < kRadiantHeaderBytes; ++i) interesting.push_back(i);
  // Offsets within a 2916-byte record: first and last sky byte, first and last byte of the first
  // below entry, start of aboveOpaque, and the record's final byte.
  for (size_t n = 0; n < 3; ++n)
    for (size_t i : {0u, 323u, 324u, 327u, 1620u, 2915u}) interesting.push_back(kRadiantHeaderBytes + n * 2916 + i);

  RadiantViews live;
  live.stamp = 5;
  live.records.resize(1);
  std::memset(live.records.data(), 0, sizeof(RadiantViewRecord));
  const Bytes before = EncodeRadiantViews(live);
  const auto counts = olx::testing::ForEachMutation(original, interesting, 4711, 100, 1200, [&](const Bytes& m) {
    const RadiantFileResult result = DecodeRadiantViews(m, views.stamp, 4, 3, 2, 3, 8, live);
    if (!result.Ok()) {
      EXPECT_FALSE(result.reason.empty());
      EXPECT_EQ(EncodeRadiantViews(live), before) << result.reason;
      return false;
    }
    EXPECT_EQ(live.records.size(), 3u);
    for (const RadiantViewRecord& r : live.records)
      for (int c = 0; c < kRadiantCells; ++c) {
        EXPECT_GE(r.sky[c], 0);
        EXPECT_LE(r.sky[c], 100);
        EXPECT_GE(r.below[c], -1);
        EXPECT_LT(r.below[c], 8);
        EXPECT_GE(r.aboveOpaque[c], -1);
        EXPECT_LT(r.aboveOpaque[c], 8);
      }
    // An accepted mutant has replaced live, so the starting state is rebuilt; otherwise the next
    // refusal would be compared with the wrong bytes.
    live = RadiantViews();
    live.stamp = 5;
    live.records.resize(1);
    std::memset(live.records.data(), 0, sizeof(RadiantViewRecord));
    return true;
  });
  // Both outcomes must occur often enough, or one branch of the checks above would pass without
  // having been exercised.
  EXPECT_GT(counts.refused, 50);
  EXPECT_GT(counts.accepted, 20);
}

}  // namespace
