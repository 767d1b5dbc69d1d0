// Mutations of the sample model files: truncations and byte changes, drawn
// from the suite's 15-bit generator with fixed seeds. Every read must end
// (no crash, no hang); a refused file leaves the open project byte for byte
// as it was; an accepted file gives a project whose tables hold no index
// that names nothing, and whose written file reads back to the same bytes,
// in the same program and in one that has just started.
#include <gtest/gtest.h>


#include <cstring>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "common/random15.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ReadBytes;
using olx::testing::WriteBytes;

using Bytes = std::vector<uint8_t>;

// Offsets worth hitting more often than at random: chunk headers, the model
// header and the index fields of the object and node records.
std::vector<size_t> InterestingOffsets(const Bytes& file) {
  std::vector<size_t> at;
  size_t chunk = kSignatureSize;
  while (chunk + kChunkHeaderSize <= file.size()) {
    int32_t length;
    std::memcpy(&length, &file[chunk + 8], 4);
    for (size_t i = 0; i < kChunkHeaderSize; ++i) at.push_back(chunk + i);
    const size_t payload = chunk + kChunkHeaderSize;
    if (std::memcmp(&file[chunk], "MODv401", 8) == 0) {
      int32_t h[6];
      std::memcpy(h, &file[payload], sizeof h);
      for (size_t i = 0; i < 56; ++i) at.push_back(payload + i);
      const size_t objects = payload + 72 + size_t(h[0]) * 488;
      for (int o = 0; o < h[3]; ++o)
        for (size_t f = 16; f < 52; ++f) at.push_back(objects + size_t(o) * 148 + f);
      const size_t nodes = objects + size_t(h[2]) * 148;
      for (int n = 0; n < h[5]; ++n)
        for (size_t f = 0; f < 8; ++f) at.push_back(nodes + size_t(n) * 32 + f);
    } else if (std::memcmp(&file[chunk], "JOBv401", 8) == 0 || std::memcmp(&file[chunk], "LIBv401", 8) == 0) {
      for (size_t i = 0; i < 4; ++i) at.push_back(payload + i);
    }
    chunk = payload + size_t(length);
  }
  return at;
}

// Where two files first differ, and in which chunk.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  std::string where = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
                      ", first difference at " + std::to_string(i);
  size_t chunk = kSignatureSize;
  while (chunk + kChunkHeaderSize <= a.size()) {
    int32_t length;
    std::memcpy(&length, &a[chunk + 8], 4);
    if (i < chunk + kChunkHeaderSize + size_t(length)) {
      return where + " in " + std::string(reinterpret_cast<const char*>(&a[chunk])) + " at payload offset " +
             std::to_string(long(i) - long(chunk + kChunkHeaderSize));
    }
    chunk += kChunkHeaderSize + size_t(length);
  }
  return where;
}

// No table may be larger than its chunk can hold: a few thousand records in
// the samples' mutants. A larger allocation fails and shows up as an
// out-of-memory message.
struct SampleTableLimit {
  SampleTableLimit() { RecordTableAllocationLimit() = 4096; }
  ~SampleTableLimit() { RecordTableAllocationLimit() = 0; }
};

// A program that has just started: its own model, library, sun, model view
// and stored views, none of them touched by an earlier file.
struct StartedProgram {
  StartedProgram() {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
    project.elements = &elements;
    project.sun = &sun;
    // The view chunk goes into a model view, as in the program.
    project.view = &view;
    project.storedViews = storedViews;
  }
  // Reads the file and gives what a save writes then; empty when refused.
  Bytes OpenAndSave(const std::string& path) {
    if (ReadModelFile(project, path) == 0) return {};
    return ModelFileBytes(project);
  }

  RecordingInterface ui;
  RecordingMessages messages;
  Model3DClass model;
  LibraryClass elements;
  SunPositionClass sun;
  Draw3DClass view;
  ViewRecord storedViews[5];
  ModelProject project;
};

class ModelFileFuzz : public ::testing::TestWithParam<const char*>, protected StartedProgram {
 protected:
  void SetUp() override {
    path = olx::testing::TestFolder() + "/mutant.olx";
    writtenPath = olx::testing::TestFolder() + "/written.olx";
  }

  // Every index the tables hold names a record.
  void ExpectConsistentTables() {
    const int zones = model.GetZoneCount(), objects = model.GetObjectCount(), nodes = model.GetNodeCount();
    ASSERT_LE(zones, model.GetZoneCapacity());
    ASSERT_LE(objects, model.GetObjectCapacity());
    ASSERT_LE(nodes, model.GetNodeCapacity());
    int previousEnd = 0;
    for (int i = 0; i < objects; ++i) {
      const ObjectData& o = model.objects[i];
      ASSERT_TRUE(model.IsValidZone(o.zone));
      ASSERT_LE(previousEnd, o.firstNode);
      previousEnd = o.lastNode;
      ASSERT_LE(o.firstNode, o.lastNode);
      ASSERT_LE(o.lastNode, nodes);
      ASSERT_TRUE(o.link == -1 || model.IsValidObject(o.link));
      ASSERT_TRUE(o.group == -1 || model.IsValidObject(o.group));
      ASSERT_LT(o.material, elements.GetCount() > 0 ? elements.GetCount() : INT32_MAX);
    }
    for (int i = 0; i < objects; ++i) model.UpdateObjectGeometry(i);
  }

  // Reads one mutant and checks the outcome. Returns whether it was read.
  bool Check(const Bytes& mutant, Bytes& baseline) {
    WriteBytes(path, mutant);
    messages.shown.clear();
    if (ReadModelFile(project, path) == 0) {
      for (const auto& shown : messages.shown)
        EXPECT_EQ(shown.text.find("Out of memory"), std::string::npos) << "a table was sized beyond its chunk";
      const Bytes now = ModelFileBytes(project);
      EXPECT_TRUE(now == baseline) << "a refused file changed the open project: " << FirstDifference(now, baseline);
      return false;
    }
    ExpectConsistentTables();
    baseline = ModelFileBytes(project);
    // What the writer writes, the reader reads back to the same bytes.
    WriteBytes(writtenPath, baseline);
    EXPECT_EQ(ReadModelFile(project, writtenPath), 1)
        << (messages.shown.empty() ? std::string() : messages.shown.back().text);
    const Bytes again = ModelFileBytes(project);
    EXPECT_TRUE(again == baseline) << FirstDifference(again, baseline);
    return true;
  }

  std::string path, writtenPath;
};

TEST_P(ModelFileFuzz, TruncationsAndByteChangesNeverHarmTheOpenProject) {
  const Bytes original = ReadBytes(olx::testing::SourceDir() + "/data/samples/" + GetParam());
  ASSERT_GT(original.size(), 1000u);
  const SampleTableLimit limit;
  Bytes baseline;
  ASSERT_TRUE(Check(original, baseline));
  const std::vector<size_t> interesting = InterestingOffsets(original);
  Random15 random(20261213u);
  auto below = [&](size_t n) { return size_t((uint32_t(random.Next()) << 15 | uint32_t(random.Next())) % n); };

  int refused = 0, accepted = 0;
  // Truncations: at every chunk header and at random lengths.
  for (size_t cut : interesting) {
    if (cut >= original.size() || cut % 4 != 0) continue;
    Check(Bytes(original.begin(), original.begin() + long(cut)), baseline) ? ++accepted : ++refused;
  }
  for (int i = 0; i < 600; ++i) {
    const size_t cut = below(original.size());
    Check(Bytes(original.begin(), original.begin() + long(cut)), baseline) ? ++accepted : ++refused;
  }
  // Byte changes: one to four bytes, half of them at the offsets that matter.
  for (int i = 0; i < 3000; ++i) {
    Bytes mutant = original;
    const int changes = 1 + (random.Next() % 4);
    for (int c = 0; c < changes; ++c) {
      const size_t at = (i % 2) ? interesting[below(interesting.size())] : below(mutant.size());
      switch (random.Next() % 4) {
        case 0: mutant[at] = uint8_t(random.Next()); break;
        case 1: mutant[at] ^= uint8_t(1u << (random.Next() % 8)); break;
        case 2: mutant[at] = 0xFF; break;
        default: mutant[at] = 0x7F; break;
      }
    }
    Check(mutant, baseline) ? ++accepted : ++refused;
  }
  // Both outcomes must have been exercised for the test to mean anything.
  EXPECT_GT(refused, 100);
  EXPECT_GT(accepted, 100);
  RecordProperty("refused", refused);
  RecordProperty("accepted", accepted);
}

INSTANTIATE_TEST_SUITE_P(Samples, ModelFileFuzz,
                         ::testing::Values("box_room.olx", "small_house.olx", "site_with_neighbours.olx"));

class ModelFileResave : public ::testing::TestWithParam<const char*> {};

// Every mutant a program opens, it saves as a file that the next start
// opens and saves to the same bytes: nothing of a file is filled in or
// worked out anew at the second reading (a view the file lacked, or held
// damaged, is the program's own complete view; areas of openings linked in
// a circle stay as stored).
TEST_P(ModelFileResave, AnOpenedMutantSavedOpensAndSavesToTheSameBytes) {
  const Bytes original = ReadBytes(olx::testing::SourceDir() + "/data/samples/" + GetParam());
  ASSERT_GT(original.size(), 1000u);
  const SampleTableLimit limit;
  const std::string mutantPath = olx::testing::TestFolder() + "/resave-mutant.olx";
  const std::string firstPath = olx::testing::TestFolder() + "/resave-first.olx";
  int differing = 0;
  const auto counts = olx::testing::ForEachMutation(
      original, InterestingOffsets(original), 20260611u, 150, 600, [&](const Bytes& mutant) {
        WriteBytes(mutantPath, mutant);
        const Bytes first = StartedProgram().OpenAndSave(mutantPath);
        if (first.empty()) return false;
        WriteBytes(firstPath, first);
        const Bytes second = StartedProgram().OpenAndSave(firstPath);
        EXPECT_FALSE(second.empty()) << "a saved file was refused";
        if (second != first && ++differing <= 5) ADD_FAILURE() << "saved again: " << FirstDifference(second, first);
        return true;
      });
  EXPECT_EQ(differing, 0) << "of " << counts.accepted << " opened mutants";
  EXPECT_GT(counts.accepted, 100);
  EXPECT_GT(counts.refused, 100);
}

INSTANTIATE_TEST_SUITE_P(Samples, ModelFileResave,
                         ::testing::Values("box_room.olx", "small_house.olx", "site_with_neighbours.olx"));

}  // namespace
