// Mutations of the element library, layer-material library and schedule
// library files: every read ends, a refused file leaves the library in
// memory byte for byte as it was, and an accepted one can be written again.
#include <gtest/gtest.h>

#include <QBuffer>

#include <cstring>
#include <functional>
#include <string>

#include "common/chunk_file.h"
#include "libraries/element_library.h"
#include "libraries/material_library.h"
#include "libraries/schedule_library.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ReadBytes;
using olx::testing::WriteBytes;

using olx::testing::Bytes;

// What a library holds, as the bytes of its own chunk.
template <class Write>
Bytes ChunkBytes(Write write) {
  // Going through the library's own writer means two states count as equal when they would be
  // saved alike; anything the chunk does not store is not compared.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  write(writer);
  return {buffer.data().begin(), buffer.data().end()};
}

// Runs the mutations of `original` through `load`; `state` gives what the
// library holds. A refused file must leave that unchanged.
void Fuzz(const Bytes& original, uint32_t seed, const std::function<int(const std::string&)>& load,
          const std::function<Bytes()>& state, const std::function<void()>& reset) {
  const std::string path = olx::testing::TestFolder() + "/mutant.bin";
  // The baseline is taken after a reload, so it is the state that every later reset returns to.
  reset();
  const Bytes before = state();
  const auto counts = olx::testing::ForEachMutation(
      original, olx::testing::ChunkOffsets(original), seed, 300, 1500, [&](const Bytes& mutant) {
        WriteBytes(path, mutant);
        // A result of 0 means refused; any other value counts as accepted. The callback's own
        // result tells the two apart for the counts checked below.
        if (load(path) == 0) {
          EXPECT_EQ(state(), before) << "a refused file changed the library";
          return false;
        }
        // An accepted mutant has replaced the contents, so the original is loaded again; otherwise
        // the next refusal would be compared with a baseline the library no longer holds.
        reset();
        return true;
      });
  // A loader that refused everything, or accepted everything, would pass the checks above, so both
  // outcomes must occur often enough.
  EXPECT_GT(counts.refused, 50);
  EXPECT_GT(counts.accepted, 20);
}

TEST(LibraryFilesFuzz, ElementLibrary) {
  const std::string shipped = olx::testing::SourceDir() + "/data/libraries/ORIELUX z520.lib";
  const Bytes original = ReadBytes(shipped);
  ASSERT_GT(original.size(), 1000u);
  LibraryClass library;
  // The three lambdas share one library by reference: what load changes, state sees and reset
  // undoes. A failed ASSERT in the reset lambda leaves only that lambda, so the run goes on.
  Fuzz(
      original, 7001, [&](const std::string& path) { return library.LoadLibraryFile(path, 0); },
      [&] { return ChunkBytes([&](ChunkWriter& w) { library.WriteElementChunk(w); }); },
      [&] { ASSERT_EQ(library.LoadLibraryFile(shipped, 0), 1); });
}

TEST(LibraryFilesFuzz, ScheduleLibrary) {
  ScheduleClass schedules;
  for (int s = 0; s < 3; ++s) {
    ScheduleRecord record;
    InitScheduleRecord(record, s);
    std::snprintf(record.name, sizeof record.name, "Schedule %d", s);
    // Each schedule's day pattern is shifted by one: day 0 maps to 0, 1 and 2 in turn, so the
    // records differ in more than their names.
    for (int d = 0; d < 365; ++d) record.dayMap[d] = int8_t((d + s) % 3);
    for (int h = 0; h < 24; ++h) record.dayTypes[1].values[h] = uint16_t(h * 400);
    ASSERT_GE(schedules.AddSchedule(record), 0);
  }
  std::string saved = olx::testing::TestFolder() + "/schedules.slf";
  // The file to mutate comes from the library's own save, so the unchanged original must load
  // again, as reset requires.
  ASSERT_EQ(schedules.SaveLibraryFile(saved), 1);
  const Bytes original = ReadBytes(saved);
  ASSERT_GT(original.size(), 3 * sizeof(ScheduleRecord));
  Fuzz(
      original, 7002, [&](const std::string& path) { return schedules.LoadLibraryFile(path); },
      [&] { return ChunkBytes([&](ChunkWriter& w) { schedules.WriteScheduleChunk(w); }); },
      [&] { ASSERT_EQ(schedules.LoadLibraryFile(saved), 1); });
}

TEST(LibraryFilesFuzz, MaterialLibrary) {
  MaterialClass materials;
  for (int m = 0; m < 6; ++m) {
    LayerMaterialRecord record{};
    std::snprintf(record.name, sizeof record.name, "Material_%d", m);
    // Density runs from 500 to 1000 and conductivity from 0.1 to 0.6, so no two records are alike
    // and a mixed-up order would show in the compared bytes.
    record.density = 500.0f + 100.0f * float(m);
    record.specificHeat = 840.0f;
    record.conductivity = 0.1f * float(m + 1);
    record.width = 100.0f;
    ASSERT_GE(materials.AddMaterial(record), 0);
  }
  std::string saved = olx::testing::TestFolder() + "/materials.lib";
  ASSERT_EQ(materials.SaveLibraryFile(saved), 1);
  const Bytes original = ReadBytes(saved);
  // The file must be larger than six whole records, which shows that the materials were really
  // written before any mutation starts.
  ASSERT_GT(original.size(), 6 * sizeof(LayerMaterialRecord));
  Fuzz(
      original, 7003, [&](const std::string& path) { return materials.LoadLibraryFile(path); },
      [&] { return ChunkBytes([&](ChunkWriter& w) { materials.WriteMaterialChunk(w); }); },
      [&] { ASSERT_EQ(materials.LoadLibraryFile(saved), 1); });
}

}  // namespace
