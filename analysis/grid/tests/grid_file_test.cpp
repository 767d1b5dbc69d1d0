// The grid file and its chunks: byte-exact round trips, the load modes, and
// files whose counts or sizes do not match their data.
#include <gtest/gtest.h>

#include <QBuffer>

#include <cstring>
#include <filesystem>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/chunk_file.h"

namespace {

// Writes grids to files, blocks or chunk lists, often alters the bytes by hand, and reads them
// into another grid to see what survives. A file is a 16-byte signature followed by chunks, each
// with an 8-byte tag, a 4-byte length and its body: first the grid, then the volume if there is
// one, then the offsets. The byte positions in the tests follow from that layout, so a change to
// any record's size shifts them. A read that fails must leave the receiving grid's nodes as they
// were.
void FillValues(BaseGridClass& g, float base) {
  for (int r = 0; r < g.header.rows; ++r)
    for (int c = 0; c < g.header.cols; ++c) {
      // Each node and channel gets a value that names its place: with base 0, column 2 of row 1
      // holds 12 in channel 0 and 112 in channel 1. A value read into the wrong place therefore
      // shows up.
      for (int ch = 0; ch < 5; ++ch) g.SetValue(c, r, base + float(c + 10 * r + 100 * ch), ch);
      g.SetNodeVector(c, r, float(c), float(r), base);
    }
}

int32_t LengthAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  // Copied rather than read through a cast pointer, as the position need not be aligned for an
  // int32_t.
  std::memcpy(&v, &b[at], 4);
  return v;
}

}  // namespace

// The grid chunk's length field cannot be used to find the next chunk: a reader that skipped by it
// would land six bytes inside the next tag.
TEST(GridFile, DefaultGridChunkStoresItsLengthSixBytesAboveItsBody) {
  TestGrid t;  // 20 x 16 nodes, 20 + 16 + 16 lines
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  const std::string path = TempPath("default.grd");
  ASSERT_EQ(t.grid.WriteGridFile(path), 1);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // Stops the test before the reads below, which reach byte 27, could run past a short file.
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "tev_GRD_ver5.20");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[16])), "GRDv402");
  // The stored length is 320 x 36 + 52 x 8 + 544; the body written is
  // 528 + 4 + 320 x 36 + 6 + 52 x 8 = 12474 bytes, and the offsets chunk
  // follows it straight away.
  EXPECT_EQ(LengthAt(bytes, 24), 12480);
  const size_t next = 16 + 12 + 12474;
  ASSERT_GE(bytes.size(), next + 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[next])), "GHTv520");
  // The offsets chunk, unlike the grid chunk, stores exactly the length of its body: the file ends
  // 1292 bytes after the chunk's header.
  EXPECT_EQ(LengthAt(bytes, next + 8), 320 * 4 + 12);
  EXPECT_EQ(bytes.size(), next + 12 + 320 * 4 + 12);
  // And it reads back whole, offsets included.
  TestGrid u(3, 3, 3);
  // The receiving grid has another size, so its nodes, lines and offsets must all be replaced by
  // those in the file.
  ASSERT_EQ(u.grid.LoadFile(path, kLoadReplace), 1);
  EXPECT_EQ(u.grid.header.cols, 20);
  EXPECT_EQ(u.grid.offsetsOn, 1);
  EXPECT_EQ(u.grid.offsets.size(), 320u);
}

TEST(GridFile, WholeGridRoundTripsByteForByte) {
  TestGrid t(4, 3, 5);
  FillValues(t.grid, 1.5f);
  t.grid.SetTitle("Daylight");
  t.grid.SetChannelName(1, "Lux", "lx", 0);
  t.grid.SetNodeFlag(2, 1, kNodeHidden);
  t.grid.nodes[3].spare[1] = 0xAB;  // bytes the grid does not use travel unchanged
  t.grid.header.padding[0] = 0x5A;
  // The volume is set up with the grid's own line counts, which a stored volume is checked against
  // on reading.
  ASSERT_EQ(t.grid.Init3DData(4, 3, 5), 1);
  // Each cell holds its own index, so cells[7] reading 7 shows that the order was kept.
  for (size_t i = 0; i < t.grid.cells.size(); ++i) t.grid.cells[i].value[0] = float(i);
  t.grid.volumeMode = kVolumeCells;
  t.grid.header.shownInViews = 1;
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  t.grid.SetOffset(1, 1, 250.0f);
  const std::string a = TempPath("a.grd"), b = TempPath("b.grd");
  ASSERT_EQ(t.grid.WriteGridFile(a), 1);

  TestGrid u(2, 2, 2);
  ASSERT_EQ(u.grid.LoadFile(a, kLoadReplace), 1);
  EXPECT_EQ(u.grid.Title(), "Daylight");
  EXPECT_EQ(u.grid.volumeMode, kVolumeCells);
  EXPECT_EQ(u.grid.header.shownInViews, 1);  // the volume mode is decoded out of the stored word
  EXPECT_EQ(u.grid.offsetsOn, 1);
  EXPECT_FLOAT_EQ(u.grid.cells[7].value[0], 7.0f);
  EXPECT_EQ(u.grid.resultsPresent, 1);
  ASSERT_EQ(u.grid.WriteGridFile(b), 1);
  // Comparing the two files also covers fields not checked above, such as the spare and padding
  // bytes.
  EXPECT_EQ(ReadBytes(a), ReadBytes(b));
}

// The volume mode shares one stored word with shownInViews: cells add 16384 and a slice adds 4096,
// so cells shown in the views give 16385. kVolumePresent adds nothing.
TEST(GridFile, StoredWordCarriesTheVolumeMode) {
  struct Case { int mode, shown, stored; };
  for (const Case c : {Case{kVolumeCells, 1, 16385}, Case{kVolumeCells, 0, 16384}, Case{kVolumeSlice, 1, 4097},
                       Case{kVolumePresent, 1, 1}}) {
    TestGrid t(2, 2, 2);
    t.grid.Init3DData(2, 2, 2);
    t.grid.volumeMode = c.mode;
    t.grid.header.shownInViews = c.shown;
    const std::string path = TempPath("word.grd");
    ASSERT_EQ(t.grid.WriteGridFile(path), 1);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The body starts at 28, after the 16-byte signature and the 12-byte chunk header; the word
    // lies 488 bytes into it.
    EXPECT_EQ(LengthAt(bytes, 28 + 488), c.stored) << c.mode;
    // The mode is merged into the written word only; the header in memory must come out of the
    // save unchanged.
    EXPECT_EQ(t.grid.header.shownInViews, c.shown);
  }
}

TEST(GridFile, SaveToFileHasNoVolumeAndThePlainWord) {
  TestGrid t(3, 3, 3);
  t.grid.Init3DData(3, 3, 3);
  t.grid.volumeMode = kVolumeCells;
  t.grid.header.shownInViews = 1;
  const std::string path = TempPath("plain.grd");
  // Unlike WriteGridFile, this save leaves out the volume and does not mix its mode into the
  // stored word, though both are set here.
  ASSERT_EQ(t.grid.SaveToFile(path), 1);
  TestGrid u(2, 2, 2);
  ASSERT_EQ(u.grid.LoadFile(path, kLoadReplace), 1);
  EXPECT_TRUE(u.grid.cells.empty());
  EXPECT_EQ(u.grid.header.shownInViews, 1);
  BaseGridClass empty;
  // A grid without nodes has nothing to save and is refused.
  EXPECT_EQ(empty.SaveToFile(TempPath("none.grd")), 0);
}

TEST(GridFile, ReadsAStoredLengthSixBytesLong) {
  TestGrid t(3, 2, 2);
  FillValues(t.grid, 0);
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  t.grid.SetOffset(2, 1, 42.0f);
  const std::string path = TempPath("long.grd");
  ASSERT_EQ(t.grid.WriteGridFile(path), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  // The length was already six above the body; now it is twelve above, and the offsets chunk must
  // still be found.
  const int32_t longer = LengthAt(bytes, 24) + 6;
  std::memcpy(&bytes[24], &longer, 4);
  WriteBytes(path, bytes);
  TestGrid u(2, 2, 2);
  ASSERT_EQ(u.grid.LoadFile(path, kLoadReplace), 1);
  // Node (2, 1) of a grid three columns wide is index 2 + 1 x 3 = 5.
  EXPECT_FLOAT_EQ(u.grid.offsets[5], 42.0f);
  EXPECT_FLOAT_EQ(u.grid.GetValue(2, 1, 0), 12.0f);
}

TEST(GridFile, LoadModesCombineNodeByNode) {
  // One load mode and what combining a grid with its own file must give: node (0, 0) holds 7, so
  // subtracting gives 0, adding 14, dividing 1 and the percentage 100. The two ratio modes also
  // replace the units with a percent sign.
  struct Case { int mode; float value; const char* suffix; const char* units; };
  const Case cases[] = {{kLoadSubtract, 0.0f, " [-]", "lx"}, {kLoadAdd, 2 * 7.0f, " [+]", "lx"},
                        {kLoadDivide, 1.0f, " [/]", "%"}, {kLoadPercentage, 100.0f, " [%]", "%"}};
  for (const Case& c : cases) {
    TestGrid t(3, 3, 2);
    FillValues(t.grid, 7.0f);
    t.grid.SetChannelName(0, "Light", "lx", 0);
    const std::string path = TempPath("same.grd");
    ASSERT_EQ(t.grid.WriteGridFile(path), 1);
    ASSERT_EQ(t.grid.LoadFile(path, c.mode), 1) << c.mode;
    EXPECT_FLOAT_EQ(t.grid.GetValue(0, 0, 0), c.value) << c.mode;
    EXPECT_EQ(t.grid.ChannelName(0), std::string("Light") + c.suffix);
    EXPECT_EQ(t.grid.ChannelUnits(0), c.units);
    EXPECT_EQ(t.grid.Title(), "Analysis Grid");
  }
  TestGrid t(2, 2, 2);
  FillValues(t.grid, 1.0f);
  const std::string path = TempPath("twice.grd");
  t.grid.WriteGridFile(path);
  // Vectors are combined as well as values: (1, 1, 1) less itself is zero.
  t.grid.LoadFile(path, kLoadSubtract);
  float v[3];
  t.grid.GetNodeVector(1, 1, v);
  EXPECT_FLOAT_EQ(v[0], 0.0f);
  EXPECT_FLOAT_EQ(v[2], 0.0f);
  // Each combining load adds its suffix again, so the name records how often the results were
  // combined.
  t.grid.LoadFile(path, kLoadSubtract);
  EXPECT_EQ(t.grid.ChannelName(0), "[No Data Available] [-] [-]");
}

TEST(GridFile, DivideByStoredZeroKeepsTheValue) {
  TestGrid t(2, 2, 2);
  const std::string path = TempPath("zero.grd");
  t.grid.WriteGridFile(path);  // all zeros
  t.grid.SetValue(1, 0, 9.0f, 0);
  // Every stored value is 0, so dividing would give infinity or not-a-number; a node whose divisor
  // is 0 keeps what it had.
  ASSERT_EQ(t.grid.LoadFile(path, kLoadDivide), 1);
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 0, 0), 9.0f);
}

TEST(GridFile, DifferentNodeCountAsksAndCombinesInNodeOrder) {
  TestGrid small(2, 2, 2);
  FillValues(small.grid, 1.0f);  // node 2 = (0,1) holds 11
  const std::string path = TempPath("small.grd");
  small.grid.WriteGridFile(path);
  TestGrid t(3, 3, 2);
  // Differing node counts put a question to the user. Cancel must end the load before a single
  // node has been changed.
  t.hooks.answers = {GridHooks::kAnswerCancel};
  EXPECT_EQ(t.grid.LoadFile(path, kLoadAdd), 0);
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 0, 0), 0.0f);
  t.hooks.answers = {GridHooks::kAnswerOk};
  ASSERT_EQ(t.grid.LoadFile(path, kLoadAdd), 1);
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 0, 0), 11.0f);  // node index 2, not position (0, 1)
  // Node (1, 1) has index 4, past the file's four nodes, so nothing is added to it.
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 0.0f);
}

TEST(GridFile, BadFilesLeaveTheGridAsItWas) {
  TestGrid t(3, 3, 3);
  FillValues(t.grid, 5.0f);
  t.grid.SetTitle("Kept");
  // The wrong signature.
  WriteText(TempPath("bad.grd"), "not a grid file at all, really");
  EXPECT_EQ(t.grid.LoadFile(TempPath("bad.grd"), 0), 0);
  ASSERT_EQ(t.hooks.messages.size(), 1u);
  EXPECT_EQ(t.hooks.messages[0].rfind("ERROR: Invalid file header.", 0), 0u);
  // A missing file.
  EXPECT_EQ(t.grid.LoadFile(TempPath("missing"), 0), 0);
  // The name was given without an extension; the message shows the one the load added.
  EXPECT_EQ(t.hooks.messages.back(), "ERROR: Load failed! Could not open specified file.\n\n" + TempPath("missing.grd"));
  // A model file without a grid chunk: nothing is loaded.
  {
    std::vector<uint8_t> b(16, 0);
    // Fifteen characters and the zero byte after them fill the 16-byte signature. It is a valid
    // one with no chunk behind it, so the load gets past the signature and fails on the absent
    // grid.
    std::memcpy(b.data(), "tev_OLX_ver4.01", 15);
    WriteBytes(TempPath("nogrid.olx"), b);
  }
  EXPECT_EQ(t.grid.LoadFile(TempPath("nogrid.olx"), 0), 0);
  EXPECT_EQ(t.hooks.messages.back(), "ERROR: Load failed!  " + TempPath("nogrid.olx") +
                                         "\n\nThe file holds no analysis grid; the grid was left as it was.");
  EXPECT_EQ(t.grid.Title(), "Kept");
  // 5 + 2 + 10 x 2 = 27, the value FillValues gave this node.
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 2, 0), 27.0f);
}

TEST(GridFile, CorruptCountsAreRefused) {
  TestGrid t(3, 2, 2);
  const std::string path = TempPath("good.grd");
  ASSERT_EQ(t.grid.WriteGridFile(path), 1);
  const std::vector<uint8_t> good = ReadBytes(path);
  struct Case { const char* what; size_t at; int32_t value; };
  const size_t body = 28;
  // Columns and rows lie 464 and 468 bytes into the body. The huge row count would overflow 32
  // bits once multiplied by the three columns. Two columns are plausible alone but disagree with
  // the three x lines stored, so counts must be checked against each other too.
  const Case cases[] = {
      {"negative cols", body + 464, -3},
      {"huge rows", body + 468, 0x7FFFFFFF},
      {"cols not the line count", body + 464, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(&bytes[c.at], &c.value, 4);
    WriteBytes(TempPath("bad.grd"), bytes);
    TestGrid u(4, 4, 4);
    u.grid.SetValue(3, 3, 8.0f, 0);
    // The receiving grid has a size and a value of its own, so nodes replaced before the counts
    // were checked would show.
    EXPECT_EQ(u.grid.LoadFile(TempPath("bad.grd"), 0), 0) << c.what;
    EXPECT_EQ(u.grid.NodeCount(), 16) << c.what;
    EXPECT_FLOAT_EQ(u.grid.GetValue(3, 3, 0), 8.0f) << c.what;
  }
  // Cut short anywhere inside the grid chunk.
  for (size_t cut : {size_t(20), size_t(100), size_t(600), good.size() - 3}) {
    WriteBytes(TempPath("cut.grd"), std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
    TestGrid u(4, 4, 4);
    EXPECT_EQ(u.grid.LoadFile(TempPath("cut.grd"), 0), 0) << cut;
    EXPECT_EQ(u.grid.NodeCount(), 16);
  }
}

TEST(GridFile, VolumeChunkCountsAreChecked) {
  TestGrid t(2, 2, 2);
  ASSERT_EQ(t.grid.Init3DData(2, 2, 2), 1);
  // Marks the cells so that a cell left over from before the read can be told from one that was
  // zeroed.
  for (auto& c : t.grid.cells) c.value[1] = 3.0f;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter w(buffer);
  // All eight cells follow in the chunk, but only the five announced may be taken; the rest of the
  // volume is zeroed and does not keep its old contents.
  w.WriteInt32(5);  // fewer cells stored than the volume holds
  for (int i = 0; i < 8; ++i) w.WriteRecord(t.grid.cells[size_t(i)]);
  {
    ByteCursor in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    EXPECT_EQ(t.grid.Read3DChunk(in, 0), 1);
    EXPECT_EQ(t.grid.cellCount, 5);
    EXPECT_FLOAT_EQ(t.grid.cells[4].value[1], 3.0f);
    EXPECT_FLOAT_EQ(t.grid.cells[5].value[1], 0.0f);
  }
  const int32_t tooMany = 9;
  // Nine is one more than the 2 x 2 x 2 cells of the grid. The read is refused and the volume is
  // released, so callers cannot count on the old cells after a failure.
  std::memcpy(bytes.data(), &tooMany, 4);
  {
    ByteCursor in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    EXPECT_EQ(t.grid.Read3DChunk(in, 0), 0);
    EXPECT_TRUE(t.grid.cells.empty());
    EXPECT_EQ(t.hooks.messages.back(), "ERROR: Out of memory!\n\nSize of 3D data does not match 2D grid.");
  }
}

TEST(GridFile, OldVolumeLayoutIsConverted) {
  TestGrid t(1, 1, 2);
  uint8_t body[4 + 2 * 28] = {};
  const int32_t count = 2;
  std::memcpy(body, &count, 4);
  const float v0 = 1.5f, v12 = 2.5f, vec[3] = {1, 2, 3};
  std::memcpy(body + 4, &v0, 4);
  std::memcpy(body + 4 + 8, &v12, 4);
  std::memcpy(body + 4 + 12, vec, 12);
  // The flag is one signed byte, so 0xFE has to widen to -2 and not to 254.
  body[4 + 24] = 0xFE;  // -2
  ByteCursor in(std::span<const uint8_t>(body, sizeof body));
  // The second argument chooses the older 28-byte layout. The one float at byte 8 fills both value
  // 1 and value 2, and the volume is set up by the read itself, as Init3DData was not called.
  ASSERT_EQ(t.grid.Read3DChunk(in, 1), 1);
  EXPECT_FLOAT_EQ(t.grid.cells[0].value[0], 1.5f);
  EXPECT_FLOAT_EQ(t.grid.cells[0].value[1], 2.5f);
  EXPECT_FLOAT_EQ(t.grid.cells[0].value[2], 2.5f);
  EXPECT_FLOAT_EQ(t.grid.cells[0].vector[2], 3.0f);
  EXPECT_EQ(t.grid.cells[0].cellFlags, -2);
}

TEST(GridFile, OffsetsOfAnotherSizeAreDropped) {
  TestGrid t(3, 3, 2);
  TestGrid other(2, 2, 2);
  other.grid.AllocOffsets();
  other.grid.offsetsOn = 1;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter w(buffer);
  other.grid.WriteOffsetChunk(w, 1);
  ByteCursor in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
  // Four stored offsets do not fit nine nodes. Offsets belong to nodes by index, so a partial fit
  // would lift the wrong ones; they are dropped and switched off.
  EXPECT_EQ(t.grid.ReadOffsetChunk(in), 0);
  EXPECT_TRUE(t.grid.offsets.empty());
  EXPECT_EQ(t.grid.offsetsOn, 0);
}

TEST(GridFile, UndoBlockKeepsTheResults) {
  TestGrid t(3, 2, 4);
  FillValues(t.grid, 2.0f);
  t.grid.Init3DData(3, 2, 4);
  t.grid.cells[3].value[2] = 6.0f;
  // The block is a full copy that stays valid while the grid is resized and renamed; volume cells
  // are in it as well as node values.
  const std::vector<uint8_t> block = t.grid.SettingsBlock();
  t.grid.Resize(5, 5, 5);
  t.grid.SetTitle("changed");
  ASSERT_EQ(t.grid.RestoreSettingsBlock(block), 1);
  EXPECT_EQ(t.grid.header.cols, 3);
  EXPECT_EQ(t.grid.Title(), "Analysis Grid");
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 1, 0), 14.0f);
  EXPECT_FLOAT_EQ(t.grid.cells[3].value[2], 6.0f);
  // A block cut to 30 bytes is refused instead of being read past its end.
  EXPECT_EQ(t.grid.RestoreSettingsBlock(std::span<const uint8_t>(block.data(), 30)), 0);
}

TEST(GridFile, ModelChunksRoundTrip) {
  TestGrid t(3, 4, 2);
  FillValues(t.grid, 3.0f);
  t.grid.Init3DData(3, 4, 2);
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  // The order is fixed as grid, volume, offsets: the later two are checked against the sizes that
  // the grid chunk sets.
  const auto chunks = t.grid.ModelChunks();
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].tag, "GRDv402");
  EXPECT_EQ(chunks[1].tag, "G3Dv520");
  EXPECT_EQ(chunks[2].tag, "GHTv520");
  TestGrid u(2, 2, 2);
  ASSERT_EQ(u.grid.ReadModelChunks(chunks), 1);
  const auto again = u.grid.ModelChunks();
  ASSERT_EQ(again.size(), 3u);
  // Equal payloads after a second pass show that reading lost nothing.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i].payload, chunks[i].payload) << i;
  // No grid chunk: a fresh default grid.
  ASSERT_EQ(u.grid.ReadModelChunks({}), 1);
  EXPECT_EQ(u.grid.header.cols, 20);
  EXPECT_TRUE(u.grid.cells.empty());
}

// A large volume (5.2 million cells, 147 MB) is set up and written a block
// at a time with Esc heard between blocks: Esc while it is set up leaves no
// volume; Esc while the grid file is written leaves no file. Without Esc
// the volume is set up zeroed.
TEST(GridFile, EscStopsSettingUpOrWritingALargeVolume) {
  TestGrid t(256, 256, 80);
  // 0 makes the hook report Esc at its first question, and -1 never.
  t.hooks.escapeAfter = 0;
  EXPECT_EQ(t.grid.Init3DData(256, 256, 80), 0);
  EXPECT_TRUE(t.grid.cells.empty());
  EXPECT_EQ(t.grid.cellCount, 0);

  t.hooks.escapeAfter = -1;
  // Setting up again on the same grid shows that the stopped attempt left nothing behind that gets
  // in the way.
  ASSERT_EQ(t.grid.Init3DData(256, 256, 80), 1);
  ASSERT_EQ(t.grid.cells.size(), size_t(256) * 256 * 80);
  EXPECT_EQ(t.grid.cells.back().value[0], 0.0f);
  EXPECT_EQ(t.grid.cells.back().cellFlags, 0);

  const std::string path = TempPath("large.grd");
  t.hooks.escapeAfter = 0;
  // Reset so that the count checked below comes from writing the file alone.
  t.hooks.escapeCalls = 0;
  EXPECT_EQ(t.grid.WriteGridFile(path), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_GT(t.hooks.escapeCalls, 0);
}

// A grid file as an older release wrote it: the grid chunk, then its volume
// under "G3Dv402" with the older 28-byte cells (value 0; four unused bytes;
// one float for values 1 and 2; the vector; a one-byte flag). Loaded by the
// file route, the volume takes the cells converted.
TEST(GridFile, AFileWithTheOlderVolumeChunkLoadsItsCells) {
  TestGrid t(3, 2, 2);
  FillValues(t.grid, 0);
  ASSERT_EQ(t.grid.Init3DData(3, 2, 2), 1);
  const std::string path = TempPath("older-volume.grd");
  ASSERT_EQ(t.grid.WriteGridFile(path), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  // The volume chunk follows the grid chunk: rewrite it as the older one.
  const size_t grid = 16 + 12 + size_t(LengthAt(bytes, 24)) - 6;
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&bytes[grid])), "G3Dv520");
  // Eight bytes, so the terminating zero is written along with the seven characters.
  std::memcpy(&bytes[grid], "G3Dv402", 8);
  // Old and new cells are both 28 bytes, so the stored length stays right and the tag alone tells
  // the layouts apart.
  ASSERT_EQ(LengthAt(bytes, grid + 8), 12 * 28 + 4);
  // Skips the volume chunk's 12-byte header and the 4-byte cell count.
  const size_t cells = grid + 12 + 4;
  for (int i = 0; i < 12; ++i) {
    uint8_t* cell = &bytes[cells + size_t(i) * 28];
    std::memset(cell, 0xAB, 28);  // the unused bytes hold whatever was there
    const float v0 = 10.0f + float(i), v12 = 0.5f * float(i), vec[3] = {1.0f, -2.0f, float(i)};
    std::memcpy(cell, &v0, 4);
    std::memcpy(cell + 8, &v12, 4);
    std::memcpy(cell + 12, vec, 12);
    // Cell 7 carries the one negative flag; the others hold their own index.
    cell[24] = i == 7 ? 0xFF : uint8_t(i);  // 0xFF is the flag -1
  }
  WriteBytes(path, bytes);

  TestGrid u(2, 2, 2);
  ASSERT_EQ(u.grid.LoadFile(path, kLoadReplace), 1);
  ASSERT_EQ(u.grid.cells.size(), 12u);
  EXPECT_EQ(u.grid.cellCount, 12);
  for (int i = 0; i < 12; ++i) {
    const auto& c = u.grid.cells[size_t(i)];
    EXPECT_FLOAT_EQ(c.value[0], 10.0f + float(i)) << i;
    EXPECT_FLOAT_EQ(c.value[1], 0.5f * float(i)) << i;
    EXPECT_FLOAT_EQ(c.value[2], 0.5f * float(i)) << i;
    EXPECT_FLOAT_EQ(c.vector[1], -2.0f) << i;
    EXPECT_FLOAT_EQ(c.vector[2], float(i)) << i;
    // The flag must come from its single byte: the 0xAB filler beside it would spoil a wider read.
    EXPECT_EQ(c.cellFlags, i == 7 ? -1 : i) << i;
  }
  EXPECT_FLOAT_EQ(u.grid.GetValue(2, 1, 0), 12.0f);  // the grid chunk as written
}
