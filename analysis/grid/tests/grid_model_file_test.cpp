// The grid's chunks in the model file: read into the grid, written back
// byte for byte, and a corrupt grid chunk refusing the whole file.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "analysis/grid/grid_model_chunks.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/chunk_file.h"
#include "model/model3d.h"
#include "model/model_chunks.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

namespace {

class GridModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
  }
  std::string Sample() const { return olx::testing::SourceDir() + "/data/samples/box_room.olx"; }

  RecordingInterface ui;
  RecordingMessages messages;
  Model3DClass model;
  ModelProject project;
};

}  // namespace

TEST_F(GridModelFile, GridChunksAreReadIntoTheGridAndWrittenBack) {
  TestGrid source(4, 3, 2);
  for (int i = 0; i < 12; ++i) source.grid.SetValue(i % 4, i / 4, float(i) + 0.5f, 1);
  source.grid.SetTitle("Insolation");
  source.grid.Init3DData(4, 3, 2);
  source.grid.cells[5].vector[1] = 2.0f;
  source.grid.AllocOffsets();
  source.grid.offsetsOn = 1;
  GridModelChunks sourceOwner(source.grid);
  ASSERT_EQ(ReadModelFile(project, Sample()), 1);
  project.grid = &sourceOwner;
  const std::string path = olx::testing::TestFolder() + "/with_grid.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  const std::vector<uint8_t> written = ReadBytes(path);

  TestGrid target(2, 2, 2);
  GridModelChunks owner(target.grid);
  project.grid = &owner;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_EQ(target.grid.Title(), "Insolation");
  EXPECT_FLOAT_EQ(target.grid.GetValue(3, 2, 1), 11.5f);
  EXPECT_FLOAT_EQ(target.grid.cells[5].vector[1], 2.0f);
  EXPECT_EQ(target.grid.offsetsOn, 1);
  EXPECT_EQ(ModelFileBytes(project), written);

  // Without an owner the chunks travel as bytes.
  project.grid = nullptr;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_EQ(ModelFileBytes(project), written);
}

TEST_F(GridModelFile, FileWithoutGridGivesADefaultGrid) {
  TestGrid target(3, 3, 3);
  target.grid.SetValue(0, 0, 9, 0);
  GridModelChunks owner(target.grid);
  project.grid = &owner;
  ASSERT_EQ(ReadModelFile(project, Sample()), 1);
  EXPECT_EQ(target.grid.header.cols, 20);
  EXPECT_FLOAT_EQ(target.grid.GetValue(0, 0, 0), 0.0f);
}

TEST_F(GridModelFile, CorruptGridChunkLeavesGridAndModelAsTheyWere) {
  TestGrid source(3, 3, 2);
  GridModelChunks sourceOwner(source.grid);
  ASSERT_EQ(ReadModelFile(project, Sample()), 1);
  project.grid = &sourceOwner;
  const std::string path = olx::testing::TestFolder() + "/bad_grid.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  // The grid chunk's cols field: 3 becomes a size its lines do not have.
  size_t at = kSignatureSize;
  while (at + 12 <= bytes.size() && std::strcmp(reinterpret_cast<const char*>(&bytes[at]), "GRDv402") != 0) {
    int32_t length;
    std::memcpy(&length, &bytes[at + 8], 4);
    at += 12 + size_t(length);
  }
  ASSERT_LT(at + 12 + 468, bytes.size());
  const int32_t cols = 7;
  std::memcpy(&bytes[at + 12 + 464], &cols, 4);
  WriteBytes(path, bytes);

  TestGrid target(2, 2, 2);
  target.grid.SetValue(1, 1, 4.0f, 0);
  GridModelChunks owner(target.grid);
  project.grid = &owner;
  const int objects = model.GetObjectCount();
  EXPECT_EQ(ReadModelFile(project, path), 0);
  EXPECT_EQ(target.grid.NodeCount(), 4);
  EXPECT_FLOAT_EQ(target.grid.GetValue(1, 1, 0), 4.0f);
  EXPECT_EQ(model.GetObjectCount(), objects);
}

namespace {

// Offset of the first chunk with the tag, or 0.
size_t FindChunk(const std::vector<uint8_t>& bytes, const char* tag) {
  size_t at = kSignatureSize;
  while (at + 12 <= bytes.size()) {
    if (std::strcmp(reinterpret_cast<const char*>(&bytes[at]), tag) == 0) return at;
    int32_t length;
    std::memcpy(&length, &bytes[at + 8], 4);
    at += 12 + size_t(length);
  }
  return 0;
}

std::string OldFixture() { return olx::testing::SourceDir() + "/analysis/grid/tests/data/old_grid_length.olx"; }

}  // namespace

// The fixture is a model file with a grid, its volume and offsets whose grid
// chunk stores its length 6 bytes longer than its body, as every writer of
// the format does; the chunks after it (here the volume and the offsets) must
// still be found, and the file is written back with the same length.
TEST_F(GridModelFile, FilesWithTheLongerGridLengthReadAndWriteBack) {
  const std::vector<uint8_t> old = ReadBytes(OldFixture());
  const size_t at = FindChunk(old, "GRDv402");
  ASSERT_NE(at, 0u);
  TestGrid target(2, 2, 2);
  GridModelChunks owner(target.grid);
  project.grid = &owner;
  ASSERT_EQ(ReadModelFile(project, OldFixture()), 1);
  EXPECT_EQ(target.grid.Title(), "Old Grid");
  EXPECT_FLOAT_EQ(target.grid.GetValue(3, 2, 1), 11.5f);
  ASSERT_FALSE(target.grid.cells.empty());
  EXPECT_FLOAT_EQ(target.grid.cells[5].vector[1], 2.0f);
  EXPECT_EQ(target.grid.offsetsOn, 1);
  EXPECT_GT(model.GetObjectCount(), 0);

  // Written back with the same stored length and every other byte the same.
  std::vector<uint8_t> now = ModelFileBytes(project);
  ASSERT_EQ(now.size(), old.size());
  int32_t oldLength, newLength;
  std::memcpy(&oldLength, &old[at + 8], 4);
  std::memcpy(&newLength, &now[at + 8], 4);
  EXPECT_EQ(newLength, oldLength);
  // The analysis period is written counted from 1, with its mark (the old
  // writer counted from 0 and left the mark 0).
  const size_t anl = FindChunk(now, "ANLv52b") + 12;
  ASSERT_EQ(FindChunk(old, "ANLv52b") + 12, anl);
  for (size_t word : {size_t(60), size_t(64)}) {
    int32_t before, after;
    std::memcpy(&before, &old[anl + word], 4);
    std::memcpy(&after, &now[anl + word], 4);
    EXPECT_EQ(after, before + 1) << word;
    std::memcpy(&now[anl + word], &before, 4);
  }
  EXPECT_EQ(now[anl + 124], 1);
  EXPECT_EQ(old[anl + 124], 0);
  now[anl + 124] = 0;
  // The fixture's writer left its walls' areas with their windows in them:
  // they are read as the walls' own geometry gives them, never larger.
  const size_t mod = FindChunk(now, "MODv401") + 12;
  int32_t zones, objects;
  std::memcpy(&zones, &now[mod], 4);
  std::memcpy(&objects, &now[mod + 8], 4);
  for (int32_t k = 0; k < objects; ++k) {
    const size_t area = mod + sizeof(ModelChunkHeader) + size_t(zones) * sizeof(ZoneData) +
                        size_t(k) * sizeof(ObjectData) + offsetof(ObjectData, area);
    float before, after;
    std::memcpy(&before, &old[area], 4);
    std::memcpy(&after, &now[area], 4);
    EXPECT_LE(after, before + 1e-4f) << k;
    std::memcpy(&now[area], &before, 4);
  }
  EXPECT_EQ(now, old);
}

// A model whose grid (with its volume and offsets) is followed by other
// chunks: the grid chunk stores its length six bytes above its body, and
// every reader of the file takes the body by its contents and finds each
// later chunk whole: the model reader with and without a grid owner, and a
// reader that skips the grid as a chunk it does not know.
TEST_F(GridModelFile, ChunksAfterTheGridSaveAndReopenWhole) {
  TestGrid source(4, 3, 2);
  for (int i = 0; i < 12; ++i) source.grid.SetValue(i % 4, i / 4, float(i) + 0.25f, 0);
  source.grid.Init3DData(4, 3, 2);
  source.grid.cells[7].value[2] = 3.5f;
  source.grid.AllocOffsets();
  source.grid.offsetsOn = 1;
  source.grid.SetOffset(2, 1, 125.0f);
  GridModelChunks sourceOwner(source.grid);
  ASSERT_EQ(ReadModelFile(project, Sample()), 1);
  const std::vector<KeptChunk> others = {{"RAYv501", std::vector<uint8_t>(40, 0x11)},
                                         {"CFDv521", std::vector<uint8_t>(24, 0x22)},
                                         {"ZZZv123", std::vector<uint8_t>(10, 0x33)}};
  project.contents.keptChunks = others;
  project.grid = &sourceOwner;
  const std::string path = olx::testing::TestFolder() + "/grid_then_others.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  const std::vector<uint8_t> written = ReadBytes(path);

  // The layout: body 528 + 4 + 12 x 36 + 6 + (4 + 3 + 2) x 8 = 1042 bytes,
  // stored length 1048, the volume chunk straight after the body.
  const size_t at = FindChunk(written, "GRDv402");
  ASSERT_NE(at, 0u);
  int32_t stored = 0;
  std::memcpy(&stored, &written[at + 8], 4);
  EXPECT_EQ(stored, 12 * 36 + 9 * 8 + 544);
  const size_t next = at + 12 + 1042;
  ASSERT_LT(next + 12, written.size());
  EXPECT_STREQ(reinterpret_cast<const char*>(&written[next]), "G3Dv520");

  // Reopened with the grid's owner: grid, volume, offsets and the others.
  TestGrid target(2, 2, 2);
  GridModelChunks owner(target.grid);
  project.grid = &owner;
  project.contents.keptChunks.clear();
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_FLOAT_EQ(target.grid.GetValue(3, 2, 0), 11.25f);
  ASSERT_EQ(target.grid.cells.size(), 24u);
  EXPECT_FLOAT_EQ(target.grid.cells[7].value[2], 3.5f);
  EXPECT_EQ(target.grid.offsetsOn, 1);
  ASSERT_EQ(target.grid.offsets.size(), 12u);
  EXPECT_FLOAT_EQ(target.grid.offsets[1 * 4 + 2], 125.0f);
  ASSERT_EQ(project.contents.keptChunks.size(), others.size());
  for (size_t i = 0; i < others.size(); ++i) {
    EXPECT_EQ(project.contents.keptChunks[i].tag, others[i].tag);
    EXPECT_EQ(project.contents.keptChunks[i].payload, others[i].payload) << others[i].tag;
  }
  EXPECT_EQ(ModelFileBytes(project), written);

  // Without an owner the grid's chunks travel as bytes, and come back the same.
  project.grid = nullptr;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  ASSERT_EQ(project.contents.keptChunks.size(), 3u + others.size());
  EXPECT_EQ(project.contents.keptChunks[0].payload.size(), 1042u);
  EXPECT_EQ(ModelFileBytes(project), written);

  // A reader that knows only the last chunk skips everything before it.
  ChunkFileReader file;
  ASSERT_EQ(file.Open(path), ChunkReadStatus::Ok);
  std::vector<uint8_t> last;
  const ChunkReadStatus status = file.ReadAll(
      [&](const ChunkView& chunk) {
        last.assign(chunk.payload.begin(), chunk.payload.end());
        return ChunkAction::Consumed;
      },
      [](std::string_view tag) { return tag == "ZZZv123"; });
  EXPECT_EQ(status, ChunkReadStatus::Ok);
  EXPECT_EQ(last, others.back().payload);

  // And the grid file reader finds the grid in the model file.
  TestGrid loaded(2, 2, 2);
  ASSERT_EQ(loaded.grid.LoadFile(path, kLoadReplace), 1);
  EXPECT_FLOAT_EQ(loaded.grid.GetValue(3, 2, 0), 11.25f);
  EXPECT_EQ(loaded.grid.offsets.size(), 12u);
}

// A grid without volume or offsets is the model file's last chunk: its
// stored length reaches six bytes past the end of the file, and the file
// still reads, with and without the grid's owner.
TEST_F(GridModelFile, AGridChunkLastInTheFileReads) {
  TestGrid source(3, 2, 2);
  source.grid.SetValue(2, 1, 7.5f, 0);
  GridModelChunks sourceOwner(source.grid);
  ASSERT_EQ(ReadModelFile(project, Sample()), 1);
  project.grid = &sourceOwner;
  const std::string path = olx::testing::TestFolder() + "/grid_last.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  const std::vector<uint8_t> written = ReadBytes(path);
  const size_t at = FindChunk(written, "GRDv402");
  ASSERT_NE(at, 0u);
  int32_t stored = 0;
  std::memcpy(&stored, &written[at + 8], 4);
  EXPECT_EQ(size_t(stored), written.size() - at - 12 + 6);

  TestGrid target(2, 2, 2);
  GridModelChunks owner(target.grid);
  project.grid = &owner;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_FLOAT_EQ(target.grid.GetValue(2, 1, 0), 7.5f);
  EXPECT_EQ(ModelFileBytes(project), written);
  project.grid = nullptr;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_EQ(ModelFileBytes(project), written);
  TestGrid loaded(2, 2, 2);
  ASSERT_EQ(loaded.grid.LoadFile(path, kLoadReplace), 1);
  EXPECT_FLOAT_EQ(loaded.grid.GetValue(2, 1, 0), 7.5f);
}

// The grid's block of an undo step: settings, lines, volume and the node
// values come back; a block cut short changes nothing; an empty
// block (no grid when the step was taken) frees the grid.
using GridModelFileDeathTest = GridModelFile;

// A model whose grid is larger than the memory the program has left, for
// several amounts left: the user is told the memory ran out (not that the
// file is corrupt), nothing is thrown past the program, and the open model
// and grid stay as they were. Each in a process of its own whose address
// space is held that far above what it uses.
TEST_F(GridModelFileDeathTest, AModelWhoseGridDoesNotFitTheMemoryLeftIsRefusedAndNothingChanges) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const long long spare : {40LL << 20, 80LL << 20, 120LL << 20}) {
    EXPECT_EXIT(
        {
          const std::string path = olx::testing::TestFolder() + "/large_grid.olx";
          {
            TestGrid source(1000, 1000, 2);  // 36 MB of nodes
            GridModelChunks sourceOwner(source.grid);
            if (ReadModelFile(project, Sample()) != 1) std::exit(2);
            project.grid = &sourceOwner;
            if (WriteModelFile(project, path) != 1) std::exit(2);
            project.grid = nullptr;
          }
          TestGrid target(3, 3, 2);
          target.grid.SetValue(1, 1, 7.0f, 0);
          GridModelChunks owner(target.grid);
          project.grid = &owner;
          const int objects = model.GetObjectCount();
          messages.shown.clear();
          if (!LimitAddressSpaceTo(spare)) std::exit(3);
          if (ReadModelFile(project, path) == 1) std::exit(5);
          bool told = false;
          bool calledCorrupt = false;
          for (const auto& m : messages.shown) {
            told |= m.text.find("Could not allocate") != std::string::npos;
            calledCorrupt |= m.text.find("corrupt") != std::string::npos;
          }
          for (const std::string& m : target.hooks.messages)
            told |= m == "ERROR: Out of memory!\n\nCould not allocate memory for analysis grid.";
          const bool kept = target.grid.NodeCount() == 9 && target.grid.GetValue(1, 1, 0) == 7.0f &&
                            model.GetObjectCount() == objects;
          std::exit(told && !calledCorrupt && kept ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "")
        << (spare >> 20) << " MB left";
  }
#endif
}

TEST(GridUndoBlock, SettingsLinesVolumeAndValuesComeBack) {
  TestGrid source(4, 3, 2);
  source.grid.SetValue(1, 1, 5.0f, 1);
  source.grid.Init3DData(4, 3, 2);
  source.grid.cells[5].vector[1] = 2.0f;
  const float lastX = source.grid.Lines(0).back().position;
  std::vector<uint8_t> block;
  ASSERT_TRUE(WriteGridUndoBlock(source.grid, block));
  ASSERT_FALSE(block.empty());

  source.grid.Lines(0).back().position = lastX + 500.0f;
  source.grid.cells[5].vector[1] = 0.0f;
  source.grid.SetValue(1, 1, 7.0f, 1);
  // Cut short: the grid stays as it is.
  const std::vector<uint8_t> cut(block.begin(), block.end() - 3);
  EXPECT_FALSE(ReadGridUndoBlock(source.grid, cut));
  EXPECT_FLOAT_EQ(source.grid.Lines(0).back().position, lastX + 500.0f);
  EXPECT_FLOAT_EQ(source.grid.GetValue(1, 1, 1), 7.0f);

  ASSERT_TRUE(ReadGridUndoBlock(source.grid, block));
  EXPECT_FLOAT_EQ(source.grid.Lines(0).back().position, lastX);
  EXPECT_FLOAT_EQ(source.grid.cells[5].vector[1], 2.0f);
  EXPECT_EQ(source.grid.header.cols, 4);
  EXPECT_FLOAT_EQ(source.grid.GetValue(1, 1, 1), 5.0f);

  ASSERT_TRUE(ReadGridUndoBlock(source.grid, {}));
  EXPECT_FALSE(source.grid.HasNodes());
}
