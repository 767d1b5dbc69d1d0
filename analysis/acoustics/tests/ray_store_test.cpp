// The ray store: growth, rays and nodes, the point list's sort, and the
// "RAYv501" chunk and ray file byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/acoustics/ray_file.h"
#include "analysis/acoustics/ray_model_chunks.h"
#include "analysis/acoustics/ray_store.h"
#include "model/model_file.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using acoustictest::StoreWithRays;

namespace {

// Exercises the ray store in memory first (growth, adding rays, clearing, level rounding, sorting)
// and then its chunk and file form. Stores are compared through WriteChunkPayload or RayFileBytes,
// which cover settings, records and capacities at once, so a store is compacted first where its
// capacities could differ. Files go to the test folder, and the load tests check both the return
// code and what the target store holds afterwards.
std::string Path(const char* name) { return olx::testing::TestFolder() + "/" + name; }

// The string is built from a byte range, so zero bytes inside the file data survive.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  olx::testing::WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// Copies with memcpy, so the offset need not be aligned. Nothing checks the range: the caller must
// keep at + sizeof(T) within the buffer.
template <class T>
void PutAt(std::vector<uint8_t>& bytes, size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof(T));
}

TEST(RayStore, NodesGrowInStepsAndKeepTheirRecords) {
  RayManagementClass s;
  EXPECT_EQ(s.NodeCapacity(), 0);
  // AddNode returns the index of the new node, so indices must run without gaps across each growth
  // of the array.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(s.AddNode(float(i), 0, 0, float(i) * 0.5f, i % 7), i);
  EXPECT_EQ(s.NodeCapacity(), 8192);
  EXPECT_EQ(s.RayCapacity(), 128);
  // Halves are exact in float, so 4094 * 0.5 can be compared with ==. A record lost or shifted
  // while the array grew would show here.
  EXPECT_EQ(s.Node(4094).time, 2047.0f);
  EXPECT_EQ(s.Node(4094).object, 4094 % 7);
  EXPECT_EQ(s.Node(17).incidentLevel, 0);
}

TEST(RayStore, AddRayLimitsItsHitsAndFloorsItsPath) {
  RayManagementClass s;
  s.results.sourcePoint = {5, 5, 5};
  // The first entry, with object -1, is the start point and makes no node. The two hits kept give
  // 3000 + 4000 = 7000 mm; the third would have added another 5000.
  std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}, {3, {3000, 0, 0}}, {4, {3000, 4000, 0}}, {5, {0, 0, 0}}};
  EXPECT_EQ(s.AddRay(hits, 3, 2), 0);  // the tracer's maximum: two hits
  EXPECT_EQ(s.GetNodeCount(), 2);
  // lastNode counts from the ray's own first node, while firstNode and endNode index the whole
  // node array and endNode is one past the last.
  EXPECT_EQ(s.Ray(0).lastNode, 1);
  EXPECT_EQ(s.Ray(0).endNode - s.Ray(0).firstNode, 2);
  EXPECT_FLOAT_EQ(s.Ray(0).pathLength, 7000.0f);
  // The particle starts at the results' source point, not at the first entry of the hit list,
  // which is the origin here.
  EXPECT_EQ(s.Ray(0).Particle(), Vector3D(5, 5, 5));
  EXPECT_FLOAT_EQ(s.results.longestPath, 7000.0f);
  // Start and hit coincide, so the length is 0 and is stored as the floor of 1e-6.
  std::vector<RayManagementClass::Hit> still{{-1, {1, 1, 1}}, {2, {1, 1, 1}}};
  EXPECT_EQ(s.AddRay(still, 1, 8), 1);
  EXPECT_FLOAT_EQ(s.Ray(1).pathLength, 1e-6f);
  EXPECT_EQ(s.Ray(1).firstNode, 2);
  EXPECT_EQ(s.currentRay, 1);
}

TEST(RayStore, AddRaysStoresWhatAddRayDoesOneByOne) {
  // Paths of 0..5 hits behind a few stored rays; the store limits them to
  // four hits. Enough paths that the records are filled on several threads.
  std::vector<std::vector<RayManagementClass::Hit>> paths;
  for (int i = 0; i < 1500; ++i) {
    std::vector<RayManagementClass::Hit> p{{-1, {0, 0, 0}}};
    for (int k = 0; k < i % 6; ++k) p.push_back({k + i % 3, {float(i), float(100 * k), float(k * k)}});
    paths.push_back(p);
  }
  RayManagementClass one, all, serial;
  for (RayManagementClass* s : {&one, &all, &serial}) {
    s->results.sourcePoint = {7, 8, 9};
    // A ray stored beforehand makes the batch append behind existing rays and nodes, so wrong base
    // indices would show in the payload.
    s->AddRay(paths[5], 5, 4);
  }
  for (const auto& p : paths) one.AddRay(p, int(p.size()) - 1, 4);
  // The spans only refer to the paths, which must stay alive and unchanged until both AddRays
  // calls are done.
  std::vector<std::span<const RayManagementClass::Hit>> spans(paths.begin(), paths.end());
  ASSERT_TRUE(all.AddRays(spans, 4));
  ASSERT_TRUE(serial.AddRays(spans, 4, false));
  ASSERT_EQ(all.GetCount(), 1501);
  EXPECT_EQ(all.currentRay, 1500);
  EXPECT_EQ(all.Ray(1500).lastNode, 3);  // five hits limited to four
  EXPECT_EQ(all.Ray(1).lastNode, -1);    // a path of no hit
  EXPECT_FLOAT_EQ(all.Ray(1).pathLength, 1e-6f);
  // Capacities are part of the payload, and adding one by one may grow the arrays differently from
  // adding a batch. Compacting leaves only the contents to compare.
  for (RayManagementClass* s : {&one, &all, &serial}) s->Compact();
  EXPECT_EQ(all.WriteChunkPayload(), one.WriteChunkPayload());
  EXPECT_EQ(serial.WriteChunkPayload(), one.WriteChunkPayload());
}

TEST(RayStore, ClearFreesTheArraysButKeepsTheSettings) {
  RayManagementClass s = StoreWithRays({2, 3});
  s.randomRays = 77;
  s.source = 4;
  s.animationDistance = 12.0f;
  s.Clear(false);
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.NodeCapacity(), 0);
  EXPECT_EQ(s.randomRays, 77);
  // The source is reset to -1 along with the rays, unlike randomRays, which stays.
  EXPECT_EQ(s.source, -1);
  EXPECT_EQ(s.animationDistance, 0.0f);
  EXPECT_EQ(s.results.longestPath, 0.0f);
}

TEST(RayStore, LevelsAreTenthsTruncatedTowardZeroWithin16Bits) {
  struct Case {
    double level;
    int16_t stored;
  } cases[] = {{-12.37, -123}, {12.37, 123}, {-0.05, 0}, {-5000.0, -32768}, {5000.0, 32767},
               {std::numeric_limits<double>::quiet_NaN(), -32768}, {-std::numeric_limits<double>::infinity(), -32768}};
  for (const Case& c : cases) {
    RayNode n;
    // The level is multiplied by ten and cut: -12.37 gives -123.7 and so -123, where rounding down
    // would give -124. -5000 gives -50000, which is held at -32768, and NaN takes that lowest
    // value too.
    n.SetReflectedLevel(c.level);
    EXPECT_EQ(n.reflectedLevel, c.stored) << c.level;
  }
}

TEST(RayStore, SortNodeListOrdersByValueAndKeepsEqualValuesInOrder) {
  RayManagementClass s;
  for (float v : {3.0f, 1.0f, 2.0f}) s.AddNode(0, 0, 0, v, int(v));
  // An argument of 1 sorts by rising time and 0 by falling time.
  s.SortNodeList(1);
  EXPECT_EQ(s.Node(0).time, 1.0f);
  EXPECT_EQ(s.Node(2).time, 3.0f);
  s.SortNodeList(0);
  EXPECT_EQ(s.Node(0).time, 3.0f);
  EXPECT_EQ(s.Node(2).time, 1.0f);
  // Many equal values (and a NaN) under a strict weak ordering: nothing is
  // read outside the list and equal values keep their order.
  RayManagementClass many;
  // The NaN replaces a value of 2, since 5 % 3 = 2, so all 1000 zeros remain and fill the front of
  // the sorted list.
  for (int i = 0; i < 3000; ++i) many.AddNode(0, 0, 0, i == 5 ? std::nanf("") : float(i % 3), i);
  many.SortNodeList(1);
  EXPECT_EQ(many.GetNodeCount(), 3000);
  int last = -1;
  for (int i = 0; i < 999; ++i) {
    EXPECT_EQ(many.Node(i).time, 0.0f);
    // Objects were numbered in the order of adding, so strictly rising numbers among equal times
    // show that the sort is stable.
    EXPECT_GT(many.Node(i).object, last);
    last = many.Node(i).object;
  }
  // In rising order the NaN belongs behind every number.
  EXPECT_TRUE(std::isnan(many.Node(2999).time));
}

TEST(RayFile, AClearedStoreWritesLength100AndReadsBackItsTwelveSettings) {
  RayManagementClass s;
  s.flags = 256 | 2;
  s.displayMode = 4;
  s.numericDisplay = 2;
  s.source = 3;
  s.maxReflections = 24;
  s.randomRays = 5000;
  s.generationMode = 2;
  s.angularStep = 2.5f;
  s.azimuthRange = 30.0f;
  s.altitudeRange = 15.0f;
  s.meshSpacing = 120.0f;
  s.animationStep = 100.0f;
  s.animationDistance = 50.0f;
  const std::vector<uint8_t> bytes = RayFileBytes(s);
  // The sizes are the 16-byte file signature, the 12-byte chunk header (an 8-byte tag and a 4-byte
  // length) and the payload. The length at offset 24 counts the payload only.
  ASSERT_EQ(bytes.size(), 16u + 12u + 100u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "tev_RAY_ver5.00");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[16])), "RAYv501");
  int32_t length;
  std::memcpy(&length, &bytes[24], 4);
  EXPECT_EQ(length, 100);
  const std::string path = Path("settings.ray");
  WriteBytes(path, bytes);
  // The target starts with a ray, so the load has to remove it and free the arrays, not just copy
  // the settings.
  RayManagementClass back = StoreWithRays({3});
  std::string message;
  ASSERT_EQ(LoadRayFile(back, path, message), 1) << message;
  EXPECT_EQ(back.GetCount(), 0);
  EXPECT_EQ(back.NodeCapacity(), 0);
  EXPECT_EQ(back.flags, s.flags);
  EXPECT_EQ(back.displayMode, 4);
  EXPECT_EQ(back.numericDisplay, 2);
  EXPECT_EQ(back.source, 3);
  EXPECT_EQ(back.maxReflections, 24);
  EXPECT_EQ(back.randomRays, 5000);
  EXPECT_EQ(back.generationMode, 2);
  EXPECT_EQ(back.angularStep, 2.5f);
  EXPECT_EQ(back.azimuthRange, 30.0f);
  EXPECT_EQ(back.altitudeRange, 15.0f);
  EXPECT_EQ(back.meshSpacing, 120.0f);
  EXPECT_EQ(back.animationStep, 100.0f);
  EXPECT_EQ(back.animationDistance, 50.0f);
  // Writing the loaded store again also covers bytes that have no comparison of their own above.
  EXPECT_EQ(RayFileBytes(back), bytes);
}

TEST(RayFile, SaveLoadSaveGivesTheSameBytesWithCompactedCapacities) {
  RayManagementClass s = StoreWithRays({1, 4, 2});
  s.results.meanFreePath = 1234.5f;
  s.Node(3).SetIncidentLevel(-7.5);
  s.Compact();
  EXPECT_EQ(s.RayCapacity(), 4);
  EXPECT_EQ(s.NodeCapacity(), 8);
  std::string path = Path("round"), message;
  ASSERT_EQ(SaveRayFile(s, path, message), 1) << message;
  // SaveRayFile takes the path by reference and adds the missing extension, so the caller learns
  // the real file name.
  EXPECT_EQ(path, Path("round.ray"));
  const std::vector<uint8_t> first = olx::testing::ReadBytes(path);
  // The size follows the capacities, not the counts: 4 ray slots of 40 bytes and 8 node slots of
  // 24, although only three rays are stored.
  ASSERT_EQ(first.size(), size_t(16 + 12 + 212 + 40 * 4 + 24 * 8));
  RayManagementClass back;
  ASSERT_EQ(LoadRayFile(back, path, message), 1) << message;
  EXPECT_EQ(back.RayCapacity(), 4);
  EXPECT_EQ(back.NodeCapacity(), 8);
  EXPECT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.Node(3).incidentLevel, -75);
  std::string again = Path("again.ray");
  ASSERT_EQ(SaveRayFile(back, again, message), 1);
  EXPECT_EQ(olx::testing::ReadBytes(again), first);
}

TEST(RayFile, AModelFileThroughTheRayLoaderYieldsOnlyItsRayChunk) {
  acoustictest::BoxRoom room({4000, 3000, 2500}, {2000, 1500, 1200});
  RayManagementClass rays = StoreWithRays({2, 1});
  rays.Compact();
  RayModelChunks owner(rays);
  ModelProject project;
  project.model = &room.model;
  // The ray chunk reaches the model file through this pointer to its owner, and the owner works on
  // the store it was built with.
  project.grid = &owner;
  const std::string path = Path("with_rays.olx");
  ASSERT_EQ(WriteModelFile(project, path), 1);
  RayManagementClass loaded;
  std::string message;
  ASSERT_EQ(LoadRayFile(loaded, path, message), 1) << message;
  EXPECT_EQ(loaded.WriteChunkPayload(), rays.WriteChunkPayload());
  // The model reader hands the chunk to its owner; a model without one
  // leaves no rays (the settings stay).
  RayManagementClass other = StoreWithRays({5});
  other.randomRays = 9;
  RayModelChunks otherOwner(other);
  ModelProject reread;
  Model3DClass model;
  reread.model = &model;
  reread.grid = &otherOwner;
  ASSERT_EQ(ReadModelFile(reread, path), 1);
  EXPECT_EQ(other.WriteChunkPayload(), rays.WriteChunkPayload());
  ModelProject bare;
  bare.model = &room.model;
  const std::string plain = Path("plain.olx");
  ASSERT_EQ(WriteModelFile(bare, plain), 1);
  // Without a ray chunk the ray loader reports failure and keeps its store. The model reader below
  // succeeds on the same file and empties the rays instead.
  EXPECT_EQ(LoadRayFile(loaded, plain, message), 0);
  EXPECT_EQ(loaded.GetCount(), 2);  // unchanged
  ASSERT_EQ(ReadModelFile(reread, plain), 1);
  EXPECT_EQ(other.GetCount(), 0);
}

// Bad files: a message, the store as it was.
TEST(RayFile, DamagedFilesLeaveTheStoreAsItWas) {
  RayManagementClass good = StoreWithRays({2, 3});
  good.Compact();
  const std::vector<uint8_t> file = RayFileBytes(good);
  // Four 32-bit values start here, 52 bytes into the payload, so + 8 reaches the ray capacity and
  // + 12 the node capacity.
  constexpr size_t kCounts = 16 + 12 + 52;  // rayCount, nodeCount, rayCapacity, nodeCapacity
  // Ray records start 180 bytes into the payload and take 40 bytes each. Within a record the
  // changes below hit the particle segment at 24, the first node at 28, the end of the node range
  // at 32 and the last node at 36.
  const size_t firstRay = 16 + 12 + 180;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  } cases[] = {
      {"cut in the rays", [](auto& b) { b.resize(b.size() - 100); }},
      {"cut in the header", [](auto& b) { b.resize(20); }},
      {"foreign signature", [](auto& b) { std::memcpy(b.data(), "tev_XYZ_ver1.00", 16); }},
      {"negative ray count", [&](auto& b) { PutAt<int32_t>(b, kCounts, -1); }},
      {"huge node capacity", [&](auto& b) { PutAt<int32_t>(b, kCounts + 12, 0x7FFFFFFF); }},
      {"capacity beyond the length", [&](auto& b) { PutAt<int32_t>(b, kCounts + 8, 50); }},
      {"negative length", [&](auto& b) { PutAt<int32_t>(b, 24, -5); }},
      {"node range past the count", [&](auto& b) { PutAt<int32_t>(b, firstRay + 40 + 32, 99); }},
      {"negative first node", [&](auto& b) { PutAt<int32_t>(b, firstRay + 28, -4); }},
      {"last node beyond its range", [&](auto& b) { PutAt<int32_t>(b, firstRay + 36, 7); }},
      {"particle segment past the end", [&](auto& b) { PutAt<int32_t>(b, firstRay + 24, 9); }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so a failure points to that one change.
    std::vector<uint8_t> bytes = file;
    c.change(bytes);
    const std::string path = Path("bad.ray");
    WriteBytes(path, bytes);
    // The live store differs from the file in both rays and settings, so even a partly applied
    // load would alter the bytes compared below.
    RayManagementClass live = StoreWithRays({4});
    live.randomRays = 321;
    const std::vector<uint8_t> before = RayFileBytes(live);
    std::string message;
    EXPECT_EQ(LoadRayFile(live, path, message), 0) << c.what;
    EXPECT_FALSE(message.empty()) << c.what;
    EXPECT_EQ(RayFileBytes(live), before) << c.what;
  }
  std::string message;
  RayManagementClass live;
  EXPECT_EQ(LoadRayFile(live, Path("missing.ray"), message), 0);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(message.rfind("Load failed! Could not open specified file.\n", 0), 0u);
}

TEST(RayFile, ASaveThatCannotBeMadeSaysSo) {
  RayManagementClass s = StoreWithRays({1});
  std::string path = Path("no/such/folder/x"), message;
  EXPECT_EQ(SaveRayFile(s, path, message), 0);
  EXPECT_EQ(message.rfind("Save failed! Could not create ray file.\n", 0), 0u);
}

}  // namespace
