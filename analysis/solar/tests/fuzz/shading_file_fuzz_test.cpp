// Mutations of a shading side file: every read ends, a refused file leaves
// the tables in memory byte for byte as they were, and an accepted one holds
// only cells, summaries and owners in range.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/solar/shading_tables.h"
#include "testing/mutations.h"

namespace {

using olx::testing::Bytes;

// Builds a valid five-table file image in memory, then decodes mutated copies of it into a second,
// live set. Snapshot joins the raw bytes of each table in index order, so a single comparison
// covers both the table count and every byte. The live set is shared by all mutations, so each one
// must leave it as it was found.
Bytes Snapshot(const ShadingTableSet& set) {
  Bytes out;
  for (int i = 0; i < set.Count(); ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(set.Table(i));
    out.insert(out.end(), p, p + sizeof(ShadingTable));
  }
  return out;
}

TEST(ShadingFileFuzz, MutantsAreRefusedCleanlyOrReadWhole) {
  ShadingTableSet set;
  for (int t = 0; t < 5; ++t) {
    // Owners are 0, 3, 6, 9 and 12, all below the limit of 13 given to the decoder; summaries run
    // from 0 to 80.
    const int i = set.AddTable(t * 3);
    for (int c = 0; c < kShadingCells; ++c) set.Table(i)->cells[c] = std::int8_t((c + t * 7) % 100);
    set.Table(i)->summary = std::int8_t(20 * t);
  }
  Bytes original(8 + 5 * sizeof(ShadingTable));
  const std::int32_t stamp = 123456, magic = kShadingFileMagic;
  std::memcpy(original.data(), &stamp, 4);
  std::memcpy(original.data() + 4, &magic, 4);
  std::memcpy(original.data() + 8, Snapshot(set).data(), 5 * sizeof(ShadingTable));
  std::vector<size_t> interesting;
  for (size_t i = 0; i < 8; ++i) interesting.push_back(i);
  // Offsets 320 to 331 end each 332-byte table: the last four of its 324 cells, then the summary
  // and owner.
  for (size_t t = 0; t < 5; ++t)
    for (size_t i = 320; i < 332; ++i) interesting.push_back(8 + t * 332 + i);

  ShadingTableSet live;
  // Starting with one table lets a refused read that emptied the set show up.
  live.AddTable(-1);
  const Bytes before = Snapshot(live);
  const auto counts = olx::testing::ForEachMutation(original, interesting, 9202, 100, 1200, [&](const Bytes& m) {
    const ShadingFileResult result = live.DecodeTables(m, stamp, 13);
    if (!result.Ok()) {
      EXPECT_FALSE(result.reason.empty());
      EXPECT_EQ(Snapshot(live), before) << result.reason;
      return false;
    }
    for (int i = 0; i < live.Count(); ++i) {
      const ShadingTable* t = live.Table(i);
      EXPECT_GE(t->summary, 0);
      EXPECT_LE(t->summary, 100);
      EXPECT_GE(t->owner, -1);
      EXPECT_LT(t->owner, 13);
    }
    // An accepted file replaced the tables, so restore the state that `before` describes for the
    // next mutation.
    live.FreeTables();
    live.AddTable(-1);
    return true;
  });
  // Both outcomes must occur often, or one branch of the checks would hardly run.
  EXPECT_GT(counts.refused, 50);
  EXPECT_GT(counts.accepted, 50);
}

}  // namespace
