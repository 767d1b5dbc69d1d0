// Mutations of ray files and ray chunks: the reader refuses or reads them
// without a crash, an out-of-range access or an allocation the file cannot
// back; a refused file leaves the store as it was, an accepted one is whole
// (every ray's nodes inside the node count) and its levels and particles
// can be worked on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/acoustics/ray_file.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

using olx::testing::Bytes;
using olx::testing::ChunkOffsets;
using olx::testing::ForEachMutation;

namespace {

RayManagementClass SeedStore() {
  RayManagementClass s;
  s.AllocateBuffers();
  for (int r = 0; r < 5; ++r) {
    std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}};
    for (int k = 0; k <= r; ++k) hits.push_back({k, {1000.0f * float(r + 1), 300.0f * float(k), 50.0f}});
    s.AddRay(hits, r + 1, 64);
  }
  s.Compact();
  return s;
}

void ExpectWhole(RayManagementClass& s) {
  ASSERT_LE(s.GetCount(), s.RayCapacity());
  ASSERT_LE(s.GetNodeCount(), s.NodeCapacity());
  for (const RayRecord& r : s.Rays()) {
    ASSERT_GE(r.firstNode, 0);
    ASSERT_LE(r.endNode, s.GetNodeCount());
    ASSERT_EQ(r.lastNode, r.endNode - r.firstNode - 1);
  }
  // Work on it as the program would.
  CalcRayLevels(s, ObjectAbsorption::Uniform(8, 0.3f));
  s.SortNodeList(1);
}

}  // namespace

TEST(RayFileFuzz, RayFileMutations) {
  const RayManagementClass seed = SeedStore();
  const Bytes original = RayFileBytes(seed);
  const std::string path = olx::testing::TestFolder() + "/mutant.ray";
  std::vector<size_t> interesting = ChunkOffsets(original);
  for (size_t at = 16 + 12 + 180; at < original.size(); at += 4) interesting.push_back(at);  // ray and node fields
  const auto counts = ForEachMutation(original, interesting, 5150, 100, 600, [&](const Bytes& mutant) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(mutant.data()), std::streamsize(mutant.size()));
    }
    RayManagementClass live = SeedStore();
    live.randomRays = 4321;
    const Bytes before = RayFileBytes(live);
    std::string message;
    if (LoadRayFile(live, path, message) == 0) {
      EXPECT_FALSE(message.empty());
      EXPECT_EQ(RayFileBytes(live), before);
      return false;
    }
    ExpectWhole(live);
    return true;
  });
  EXPECT_GT(counts.accepted, 0);
  EXPECT_GT(counts.refused, 0);
}

TEST(RayFileFuzz, ChunkPayloadMutations) {
  const Bytes payload = SeedStore().WriteChunkPayload();
  std::vector<size_t> interesting;
  for (size_t at = 0; at < 200 && at < payload.size(); at += 4) interesting.push_back(at);
  ForEachMutation(payload, interesting, 77, 100, 600, [&](const Bytes& mutant) {
    RayManagementClass live = SeedStore();
    const Bytes before = live.WriteChunkPayload();
    if (!live.ReadChunkPayload(mutant)) {
      EXPECT_EQ(live.WriteChunkPayload(), before);
      return false;
    }
    ExpectWhole(live);
    return true;
  });
}
