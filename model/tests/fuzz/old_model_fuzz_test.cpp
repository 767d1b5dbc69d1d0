// Mutations of a version-3 model (".zon") with zones, objects, nodes, a
// library, a view and a place: truncations and byte changes from the suite's
// 15-bit generator with a fixed seed. Every import ends without a crash or
// a hang (and, under the sanitizers, without touching a record at an address
// it may not be read from); a refused file leaves the open project as it
// was; an accepted one gives tables whose indices all name something and a
// model that saves and opens again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/old_model_import.h"
#include "model/tests/support/model_doubles.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::Bytes;

// Little-endian fields at the offsets of the old layouts (written here
// independently of the reader's structs).
class Record {
 public:
  explicit Record(size_t size) : bytes_(size, 0) {}
  Record& I32(size_t at, int32_t v) { return Put(at, &v, 4); }
  Record& F32(size_t at, float v) { return Put(at, &v, 4); }
  Record& V3(size_t at, float x, float y, float z) { return F32(at, x).F32(at + 4, y).F32(at + 8, z); }
  Record& Text(size_t at, const char* text) { return Put(at, text, std::strlen(text)); }
  void AppendTo(Bytes& out) const { out.insert(out.end(), bytes_.begin(), bytes_.end()); }

 private:
  Record& Put(size_t at, const void* v, size_t n) {
    std::memcpy(bytes_.data() + at, v, n);
    return *this;
  }
  Bytes bytes_;
};

void Chunk(Bytes& out, const char* tag, const Bytes& payload) {
  Record header(12);
  header.Text(0, tag);  // the length field of the old chunks is not used
  header.AppendTo(out);
  out.insert(out.end(), payload.begin(), payload.end());
}

// Two zones, a floor and two walls (every object starts its nodes at an odd
// offset of the file), three elements.
Bytes OldHouse() {
  Bytes file(16, 0);
  std::memcpy(file.data(), "ORIELUX_ver3.00", 15);

  Bytes location;
  Record(332).F32(0, 0.9f).F32(4, -0.1f).F32(12, 10.5f).I32(28, 172).I32(32, 5).Text(36, "London").AppendTo(location);
  Chunk(file, "LOCv300", location);
  Bytes view;
  Record(88).V3(4, 9000, 8000, 7000).V3(16, -1000, -2000, -3000).V3(28, 500, 600, 700).I32(56, 3).AppendTo(view);
  Chunk(file, "C3Dv300", view);

  Bytes library;
  Record(4).I32(0, 3).AppendTo(library);
  const std::pair<int32_t, const char*> elements[] = {{4, "Brick Wall"}, {2, "Timber Floor"}, {6, "Glass"}};
  for (const auto& [type, name] : elements) {
    Record e(280);
    e.I32(0, type).Text(4, name);
    for (int off = 172; off <= 276; off += 4) e.F32(size_t(off), 0.5f);
    e.AppendTo(library);
  }
  Chunk(file, "LIBv300", library);

  const int zones = 2, objects = 3, nodes = 12;
  Bytes tables;
  Record(252).I32(0, zones + 1).I32(4, zones).I32(8, objects + 1).I32(12, objects).I32(16, nodes + 1).I32(20, nodes)
      .F32(56, 0.25f).F32(60, 6).F32(64, 18).I32(204, 1).I32(208, 0).I32(216, -1).AppendTo(tables);
  for (const char* name : {"Outside", "Office", "spare"}) Record(491).Text(0, name).F32(357, 60).AppendTo(tables);
  const struct {
    int32_t type, first, last, material;
  } objectList[] = {{2, 0, 4, 1}, {4, 4, 8, 0}, {4, 8, 12, 2}, {4, 0, 0, -1}};
  for (const auto& o : objectList) {
    Record r(150);
    r.I32(0, o.type).I32(4, 12).I32(14, 1).I32(18, o.first).I32(22, o.last).I32(26, -1).I32(30, -1);
    r.I32(34, 0).F32(50, 1).V3(54, 0, 0, 1).V3(66, 500, 500, 0).F32(78, 4).I32(82, o.material).I32(86, -1);
    r.AppendTo(tables);
  }
  const float corners[12][3] = {{0, 0, 0},    {4000, 0, 0},    {4000, 3000, 0}, {0, 3000, 0},
                                {0, 0, 0},    {4000, 0, 0},    {4000, 0, 2700}, {0, 0, 2700},
                                {0, 3000, 0}, {4000, 3000, 0}, {4000, 3000, 2700}, {0, 3000, 2700}};
  for (const auto& c : corners) Record(30).I32(10, -1).F32(14, 1).V3(18, c[0], c[1], c[2]).AppendTo(tables);
  Record(30).I32(10, -1).AppendTo(tables);  // the spare node
  Chunk(file, "ZONv30x", tables);
  return file;
}

// The chunk headers, the table header and the index fields of every object
// and node: where a changed byte matters most.
std::vector<size_t> Interesting(const Bytes& file) {
  std::vector<size_t> at;
  for (size_t i = 16; i + 8 <= file.size(); ++i)
    if (std::memcmp(&file[i], "ZONv30x", 8) == 0 || std::memcmp(&file[i], "LIBv300", 8) == 0) {
      for (size_t k = 0; k < 40; ++k) at.push_back(i + k);
      if (file[i] == 'Z') {
        const size_t objects = i + 12 + 252 + 3 * 491;
        for (size_t o = 0; o < 4; ++o)
          for (size_t f = 0; f < 34; ++f) at.push_back(objects + o * 150 + f);
        for (size_t o = 0; o < 4; ++o)
          for (size_t f = 82; f < 90; ++f) at.push_back(objects + o * 150 + f);
        const size_t nodes = objects + 4 * 150;
        for (size_t n = 0; n < 13; ++n)
          for (size_t f = 10; f < 30; ++f) at.push_back(nodes + n * 30 + f);
      }
    }
  return at;
}

class OldModelFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
    project.elements = &elements;
    project.sun = &sun;
    path = olx::testing::TestFolder() + "/mutant.zon";
    savedPath = olx::testing::TestFolder() + "/imported.olx";
  }

  // Every index of the tables names a record; every element index one of
  // the library when it has elements.
  void ExpectConsistentTables() {
    const int zones = model.GetZoneCount(), objects = model.GetObjectCount(), nodes = model.GetNodeCount();
    int previousEnd = 0;
    for (int i = 0; i < objects; ++i) {
      const ObjectData& o = model.objects[i];
      ASSERT_LT(o.zone, zones);
      ASSERT_LE(previousEnd, o.firstNode);
      ASSERT_LE(o.firstNode, o.lastNode);
      ASSERT_LE(o.lastNode, nodes);
      previousEnd = o.lastNode;
      if (elements.GetCount() > 0) {
        ASSERT_LT(o.material, elements.GetCount());
        ASSERT_LT(o.alternate, elements.GetCount());
      }
    }
    for (int i = 0; i < objects; ++i) model.UpdateObjectGeometry(i);
  }

  bool Check(const Bytes& mutant) {
    olx::testing::WriteBytes(path, mutant);
    const Bytes before = ModelFileBytes(project);
    model.modified = 0;
    if (ImportOldModelFile(project, path, &schedules) != OldImportResult::kRead) {
      EXPECT_TRUE(ModelFileBytes(project) == before) << "a refused file changed the open project";
      return false;
    }
    ExpectConsistentTables();
    // What was imported saves, and the saved model opens again.
    messages.shown.clear();
    EXPECT_EQ(WriteModelFile(project, savedPath), 1)
        << (messages.shown.empty() ? std::string() : messages.shown.back().text);
    model.modified = 0;
    EXPECT_EQ(ReadModelFile(project, savedPath), 1)
        << (messages.shown.empty() ? std::string() : messages.shown.back().text);
    return true;
  }

  RecordingInterface ui;
  RecordingMessages messages;
  Model3DClass model;
  LibraryClass elements;
  ScheduleClass schedules;
  SunPositionClass sun;
  ModelProject project;
  std::string path, savedPath;
};

TEST_F(OldModelFuzz, TruncationsAndByteChangesNeverHarmTheOpenProject) {
  const Bytes original = OldHouse();
  ASSERT_TRUE(Check(original));
  EXPECT_EQ(model.GetObjectCount(), 3);
  EXPECT_EQ(model.GetNodeCount(), 12);
  // No table larger than its chunk could hold.
  RecordTableAllocationLimit() = 4096;
  struct Unlimit {
    ~Unlimit() { RecordTableAllocationLimit() = 0; }
  } unlimit;
  const auto counts = olx::testing::ForEachMutation(original, Interesting(original), 20260517u, 150, 700,
                                                    [&](const Bytes& mutant) { return Check(mutant); });
  // Both outcomes must have been exercised for the test to mean anything.
  EXPECT_GT(counts.refused, 50);
  EXPECT_GT(counts.accepted, 50);
}

}  // namespace
