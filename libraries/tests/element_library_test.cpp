/*
 * Exercises the element library: a growing table of ElementRecord with a current element and one
 * default per type, the layer operations on a single record, and the binary chunk that stores the
 * table. The library tests build their own LibraryClass, fill it through AddElement or
 * AddElementSlot and read the result back by index. Where notifications or questions matter, a
 * RecordingHost counts the changes, keeps the messages and supplies the answer. The chunk tests go
 * through ChunkBytes and PayloadOf, so a library is written to memory and read into another one
 * without a file.
 */
#include "libraries/element_library.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <numbers>
#include <string>

#include "libraries/tests/support/library_bytes.h"
#include "libraries/tests/support/recording_host.h"

namespace {

std::string Name(const LibraryClass& library, int i) { return library.GetName(i); }

// The LIBv401 chunk of a library, as bytes.
QByteArray ChunkBytes(const LibraryClass& library) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  library.WriteElementChunk(writer);
  EXPECT_FALSE(writer.WriteError());
  return buffer.data();
}

// The span does not own the bytes, so the array has to outlive the read; a temporary passed within
// the same call does. The chunk must hold at least the header, or the unsigned size wraps round to
// a huge one.
ByteCursor PayloadOf(const QByteArray& chunk) {
  return ByteCursor(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(chunk.constData()) + kChunkHeaderSize,
      static_cast<std::size_t>(chunk.size()) - kChunkHeaderSize));
}

}  // namespace

TEST(ElementRecordDefaults, NewElementAndLayer) {
  ElementRecord e;
  // The pattern plays the part of stale memory: a field checked below that InitElementRecord left
  // out would still hold 0x5A bytes.
  std::memset(&e, 0x5A, sizeof(e));
  InitElementRecord(e);
  EXPECT_EQ(e.type, kElementCeiling);
  EXPECT_STREQ(e.name, "[New Element]");
  EXPECT_STREQ(e.description, "[No Description]");
  EXPECT_EQ(e.internalColour, 0xFFFFFF);
  EXPECT_EQ(e.externalColour, 0xFFFFFF);
  EXPECT_EQ(e.layerCount, 0);
  EXPECT_EQ(e.defaultMark, 0);
  EXPECT_EQ(e.costMeasure, 0);
  for (float p : e.properties) EXPECT_EQ(p, 0.0f);
  for (float p : e.profile) EXPECT_EQ(p, 0.0f);
  for (const LayerMaterialRecord& l : e.layers) {
    EXPECT_EQ(l.width, 110.0f);
    EXPECT_EQ(l.density, 1940.0f);
    EXPECT_EQ(l.specificHeat, 920.0f);
    EXPECT_EQ(l.conductivity, 1.15f);
    EXPECT_STREQ(l.name, "[New Material]");
    EXPECT_EQ(l.hatch, 25);
    EXPECT_EQ(l.group, 0);
  }
  // Unused bytes of the text fields are zero, so files repeat byte for byte.
  EXPECT_EQ(e.name[63], 0);
  EXPECT_EQ(e.description[255], 0);
}

TEST(ElementLibrary, StartsEmptyWithTheDefaultLibraryPath) {
  LibraryClass library;
  EXPECT_EQ(library.GetCount(), 0);
  EXPECT_EQ(library.GetCapacity(), 0);
  EXPECT_EQ(library.CurrentIndex(), -1);
  EXPECT_EQ(library.LibraryPath(), "ORIELUX z520.lib");
}

TEST(ElementLibrary, GrowsWhenFewerThanTwoSlotsAreFreeAndShrinksBySixteen) {
  RecordingHost host;
  LibraryClass library(&host);
  for (int i = 0; i < 15; ++i) ASSERT_EQ(library.AddElementSlot(), i);
  EXPECT_EQ(library.GetCapacity(), 16);
  // Free slots are counted before the addition. The fifteenth element found 14 in 16 slots, two
  // free; this sixteenth one finds a single free slot, and the block grows to 32.
  EXPECT_EQ(library.AddElementSlot(), 15);
  EXPECT_EQ(library.GetCapacity(), 32);
  EXPECT_EQ(library.CurrentIndex(), 15);
  EXPECT_EQ(host.modifiedCalls, 16);
  while (library.GetCount() < 33) library.AddElementSlot();
  EXPECT_EQ(library.GetCapacity(), 48);

  // From 33 elements in 48 slots the block shrinks when the count drops
  // below 48 - 17.
  library.DeleteElement(0);
  library.DeleteElement(0);
  EXPECT_EQ(library.GetCount(), 31);
  EXPECT_EQ(library.GetCapacity(), 48);
  // At 30 the count is below 31 for the first time. The 32 slots that remain still leave two free,
  // so the next addition does not have to grow the block again.
  library.DeleteElement(0);
  EXPECT_EQ(library.GetCount(), 30);
  EXPECT_EQ(library.GetCapacity(), 32);
  EXPECT_EQ(library.CurrentIndex(), 29);  // clamped to the last element
  EXPECT_EQ(library.DeleteElement(30), 0);
}

TEST(ElementLibrary, DeleteMovesLaterElementsDownAndClampsTheCurrentOne) {
  LibraryClass library;
  for (const char* name : {"A", "B", "C"}) library.AddElement(MakeElement(kElementWall, name), 0);
  library.SetCurrentIndex(2);
  EXPECT_EQ(library.DeleteElement(0), 1);
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_EQ(Name(library, 0), "B");
  EXPECT_EQ(Name(library, 1), "C");
  EXPECT_EQ(library.CurrentIndex(), 1);
}

TEST(ElementLibrary, InvalidIndicesGetNeutralAnswers) {
  LibraryClass library;
  library.AddElement(MakeElement(kElementWall, "Wall"), 0);
  // With one element, 1 is the first index past the end and -1 the one before the start. Type and
  // cost measure answer -1 because 0 is a value they can really have.
  for (int bad : {-1, 1, 1000}) {
    EXPECT_EQ(library.GetElement(bad), nullptr);
    EXPECT_STREQ(library.GetName(bad), "<<No_Material>>");
    EXPECT_EQ(library.GetElementType(bad), -1);
    EXPECT_EQ(library.GetElementProperty(bad, 0), 0.0f);
    EXPECT_EQ(library.SetElementProperty(bad, 0, 1.0f), 0);
    EXPECT_EQ(library.GetElementColour(bad, 0), 0xFFFFFF);
    EXPECT_EQ(library.GetElementCostMeasure(bad), -1);
    EXPECT_EQ(library.GetProfileValue(bad, 0), 0.5f);
    EXPECT_EQ(library.GetAbsorption(bad, 0), 0.5f);
    EXPECT_EQ(library.CopyElement(bad, 0), 0);
    EXPECT_EQ(library.SetDefaultElement(bad), 0);
    EXPECT_EQ(library.IsElementMarked(bad), 0);
  }
  EXPECT_EQ(library.GetElementProperty(0, 32), 0.0f);
  EXPECT_EQ(library.SetElementProperty(0, -1, 1.0f), 0);
  EXPECT_EQ(library.GetElementColour(0, 2), 0xFFFFFF);
  EXPECT_EQ(library.GetProfileValue(0, 38), 0.5f);
  EXPECT_STREQ(LibraryClass::GetTypeName(14), "Solar Collector");
  EXPECT_STREQ(LibraryClass::GetTypeName(16), "<<Varies>>");
  EXPECT_STREQ(LibraryClass::GetTypeName(-1), "<<Varies>>");
}

TEST(ElementLibrary, AbsorptionHasAFloorAndNineBands) {
  LibraryClass library;
  ElementRecord e = MakeElement(kElementWall, "Wall");
  e.profile[3] = 0.4f;
  // Value 9 exists in the profile but belongs to no octave band, so GetAbsorption has to answer
  // 0.5 and not the 0.9 stored here.
  e.profile[9] = 0.9f;
  library.AddElement(e, 0);
  EXPECT_EQ(library.GetAbsorption(0, 0), 0.0001f);
  EXPECT_EQ(library.GetAbsorption(0, 3), 0.4f);
  EXPECT_EQ(library.GetAbsorption(0, 9), 0.5f);
  EXPECT_EQ(library.GetAbsorption(0, -1), 0.5f);
}

TEST(ElementLibrary, DistributionIsInterpolatedInTenDegreeStepsTimesTheCandela) {
  LibraryClass library;
  ElementRecord e = MakeElement(kElementLight, "Lamp");
  // The 19 values lie 10 degrees apart from 0 to 180 and fall by 0.05 each. At 15 degrees the
  // result is half way between 0.95 and 0.9, so 0.925 x 200 = 185.
  for (int i = 0; i < 19; ++i) e.profile[i] = 1.0f - i / 20.0f;
  e.properties[ElementProp::kCandela] = 200.0f;
  library.AddElement(e, 0);
  const double deg = std::numbers::pi / 180.0;
  struct Case {
    double angle;
    float expected;
  } cases[] = {
      {0.0, 200.0f},                    // value 0
      {std::numbers::pi, 200.0f * 0.1f},  // value 18
      {90 * deg, 200.0f * 0.55f},       // value 9
      {-90 * deg, 200.0f * 0.55f},      // the sign does not matter
      {15 * deg, 200.0f * 0.925f},      // half way between values 1 and 2
  };
  for (const Case& c : cases)
    EXPECT_NEAR(library.GetDistributionValue(0, static_cast<float>(c.angle)), c.expected, 1e-3)
        << c.angle;
  // An element that does not exist gives the neutral profile value times 0.
  EXPECT_EQ(library.GetDistributionValue(5, 0.0f), 0.0f);
  // Absurd angles read outside the profile and never outside the record.
  EXPECT_TRUE(std::isfinite(library.GetDistributionValue(0, 1e30f)));
}

TEST(ElementLibrary, DefaultElementOfAType) {
  LibraryClass library;
  EXPECT_EQ(library.GetDefaultElement(kElementWall), -1);  // empty library
  library.AddElement(MakeElement(kElementFloor, "Floor"), 0);
  library.AddElement(MakeElement(kElementWall, "WallA"), 0);
  library.AddElement(MakeElement(kElementWall, "WallB"), 0);
  EXPECT_EQ(library.GetDefaultElement(kElementWall), 1);    // no mark: the first
  EXPECT_EQ(library.GetDefaultElement(kElementRoof), 0);    // no element of the type
  EXPECT_EQ(library.GetDefaultElement(99), 1);              // taken as Wall
  EXPECT_EQ(library.SetDefaultElement(2), 1);
  EXPECT_EQ(library.GetDefaultElement(kElementWall), 2);
  // Marking WallA has to clear the mark just given to WallB, or two walls would claim to be the
  // default.
  EXPECT_EQ(library.SetDefaultElement(1), 1);
  EXPECT_EQ(library.GetElement(2)->defaultMark, 0);  // one default per type
  EXPECT_EQ(library.GetElement(1)->defaultMark, 1);
  // The name is tried first, ignoring case, so the floor is found although the fallback type is a
  // wall. The missing name falls back to the marked wall, index 1.
  EXPECT_EQ(library.FindElementOrDefault("floor", kElementWall), 0);
  EXPECT_EQ(library.FindElementOrDefault("Missing", kElementWall), 1);
}

TEST(ElementLibrary, NamesAreCleanedOnEveryWayIn) {
  LibraryClass library;
  // Added from an editor or a text block.
  int i = library.AddElement(MakeElement(kElementWall, "Brick Wall (110mm)"), 0);
  EXPECT_EQ(Name(library, i), "Brick_Wall__110mm_");
  // Read from a chunk written by another program.
  LibraryClass source;
  int j = source.AddElementSlot();
  InitElementRecord(*source.GetElement(j));
  // Writing through the pointer bypasses the cleaning in AddElement, so the chunk holds the raw
  // name and the read itself has to clean it. Each unwanted byte becomes one underscore: 0xB0 and
  // the spaces on both sides give three.
  CopyTextField(source.GetElement(j)->name, kElementNameSize, "Glass/Alu \xB0 frame");
  LibraryClass target;
  ASSERT_EQ(target.ReadElementChunk(PayloadOf(ChunkBytes(source)), -1), 1);
  EXPECT_EQ(Name(target, 0), "Glass_Alu___frame");
  // Set from an editor.
  ElementRecord edited = MakeElement(kElementWall, "a-b");
  library.SetCurrentIndex(0);
  library.SetCurrentElement(edited);
  EXPECT_EQ(Name(library, 0), "a_b");
}

TEST(ElementLibrary, AddComparesCaseSensitivelyButFindIgnoresCase) {
  RecordingHost host;
  LibraryClass library(&host);
  // A second argument of 1 asks before an element of the same name is replaced; 0 replaces it
  // without a question.
  EXPECT_EQ(library.AddElement(MakeElement(kElementWall, "Brick"), 1), 0);
  EXPECT_EQ(library.AddElement(MakeElement(kElementWall, "BRICK"), 1), 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(library.FindElement("brick"), 0);
  EXPECT_EQ(library.FindElement("Bric"), -1);

  // An equal name asks, then replaces the whole record in place.
  ElementRecord replacement = MakeElement(kElementFloor, "Brick");
  // Cancel returns -1 and leaves the wall as it was, while OK returns the index of the replaced
  // element. The new record takes over the old slot, so the count stays at 2.
  host.answer = LibraryHost::kResultCancel;
  EXPECT_EQ(library.AddElement(replacement, 1), -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The element 'Brick' already exists in this model.\n\nReplace it?");
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kButtonsOkCancel);
  EXPECT_EQ(library.GetElementType(0), kElementWall);
  host.answer = LibraryHost::kResultOk;
  EXPECT_EQ(library.AddElement(replacement, 1), 0);
  EXPECT_EQ(library.GetElementType(0), kElementFloor);
  EXPECT_EQ(library.AddElement(MakeElement(kElementRoof, "Brick"), 0), 0);  // no question
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(library.GetCount(), 2);
}

TEST(ElementLibrary, SearchByTextAndByType) {
  LibraryClass library;
  for (auto [type, name] : {std::pair{kElementWall, "Brick_Wall"}, {kElementWindow, "Glass"},
                            {kElementWall, "Stone_Wall"}})
    library.AddElement(MakeElement(type, name), 0);
  std::string text = "wall";
  EXPECT_EQ(library.FindElementByText(text, 0), 0);
  EXPECT_EQ(text, "WALL");  // the caller's text is upper-cased
  EXPECT_EQ(library.FindElementByText(text, 1), 2);
  EXPECT_EQ(library.FindElementByText(text, 3), 0);   // beyond the end: from 0
  EXPECT_EQ(library.FindElementByText(text, -4), 0);
  std::string none = "tile";
  EXPECT_EQ(library.FindElementByText(none, 0), -1);

  // Unlike the text search, which includes its start index, this one begins after the given index.
  // So -1 starts at the first element, and passing each result back in walks through the type
  // until -1 comes back. A type of -1 matches any element.
  EXPECT_EQ(library.FindNextOfType(-1, kElementWall), 0);
  EXPECT_EQ(library.FindNextOfType(0, kElementWall), 2);
  EXPECT_EQ(library.FindNextOfType(2, kElementWall), -1);
  EXPECT_EQ(library.FindNextOfType(0, -1), 1);
  EXPECT_EQ(library.FindNextOfType(3, -1), -1);
}

TEST(ElementLibrary, CurrentElementRoundTrip) {
  RecordingHost host;
  LibraryClass library(&host);
  ElementRecord out;
  EXPECT_EQ(library.GetCurrentElement(out), 0);
  EXPECT_EQ(library.SetCurrentElement(out), 0);
  library.AddElement(MakeElement(kElementWall, "WallA"), 0);
  library.AddElement(MakeElement(kElementWall, "WallB"), 0);
  library.SetDefaultElement(0);
  library.SetCurrentIndex(1);

  ASSERT_EQ(library.GetCurrentElement(out), 1);
  EXPECT_STREQ(out.name, "WallB");
  out.properties[0] = 1.5f;
  EXPECT_EQ(library.SetCurrentElement(out), 1);  // same type
  EXPECT_EQ(library.GetElementProperty(1, 0), 1.5f);
  out.type = kElementPartition;
  out.defaultMark = 0;
  EXPECT_EQ(library.SetCurrentElement(out), 2);  // type changed
  // A mark above 0 makes the element the default of its type; the mark
  // itself is not copied.
  out.type = kElementWall;
  // The stored mark becomes 1 and not 7, and element 0 loses its mark, since both are walls again
  // and a type has one default.
  out.defaultMark = 7;
  library.SetCurrentElement(out);
  EXPECT_EQ(library.GetElement(1)->defaultMark, 1);
  EXPECT_EQ(library.GetElement(0)->defaultMark, 0);
}

TEST(ElementLibrary, PendingRemovalIsUndoneOrCarriedOut) {
  LibraryClass library;
  for (const char* name : {"A", "B", "C", "D"}) library.AddElement(MakeElement(kElementWall, name), 0);
  // A mark below -998 means that the element is waiting to be removed, so -999 is the first value
  // that counts.
  library.GetElement(1)->defaultMark = -999;
  library.GetElement(3)->defaultMark = -998;  // not below -998: stays
  EXPECT_EQ(library.IsElementMarked(1), 1);
  EXPECT_EQ(library.IsElementMarked(3), 0);
  // With 0 the purge takes the marks back and deletes nothing; with 1 it deletes the marked
  // elements and returns their number.
  EXPECT_EQ(library.PurgeMarkedElements(0), 0);
  EXPECT_EQ(library.GetElement(1)->defaultMark, 0);
  library.GetElement(0)->defaultMark = -1000;
  library.GetElement(2)->defaultMark = -1999;
  // A and C go. Once A is deleted C has moved from index 2 to 1, so a purge has to allow for
  // elements sliding down while it runs.
  EXPECT_EQ(library.PurgeMarkedElements(1), 2);
  ASSERT_EQ(library.GetCount(), 2);
  EXPECT_EQ(Name(library, 0), "B");
  EXPECT_EQ(Name(library, 1), "D");
}

TEST(ElementLayers, InsertDeleteAndMove) {
  ElementRecord e = MakeElement(kElementWall, "W");
  for (int i = 0; i < 8; ++i) {
    e.layers[i].width = static_cast<float>(i);
    e.layers[i].group = 10 + i;
  }
  e.layerCount = 3;
  // Old layer 2 moves up to slot 3 and slot 2 becomes a copy of layer 1, so widths 0, 1, 2 turn
  // into 0, 1, 1, 2. Slot 3 now has the width of old layer 2 but keeps its own group 13, not 12.
  EXPECT_EQ(InsertElementLayer(e, 2), 1);
  EXPECT_EQ(e.layerCount, 4);
  float widths[4] = {e.layers[0].width, e.layers[1].width, e.layers[2].width, e.layers[3].width};
  EXPECT_EQ(std::vector<float>(widths, widths + 4), (std::vector<float>{0, 1, 1, 2}));
  EXPECT_EQ(e.layers[3].group, 13);  // the group stays with its slot
  EXPECT_EQ(InsertElementLayer(e, 8), 0);
  EXPECT_EQ(InsertElementLayer(e, -1), 0);

  EXPECT_EQ(DeleteElementLayer(e, 1), 1);  // 0, 1, 2
  EXPECT_EQ(e.layerCount, 3);
  EXPECT_EQ(e.layers[1].width, 1.0f);
  EXPECT_EQ(e.layers[2].width, 2.0f);

  EXPECT_EQ(MoveElementLayer(e, 0, 2), 1);  // 1, 2, 0
  EXPECT_EQ(e.layers[0].width, 1.0f);
  EXPECT_EQ(e.layers[2].width, 0.0f);
  EXPECT_EQ(e.layers[2].group, 10);  // a move takes the whole layer
  EXPECT_EQ(MoveElementLayer(e, 2, 2), 0);
  EXPECT_EQ(MoveElementLayer(e, 0, 8), 0);
  EXPECT_EQ(e.layerCount, 3);

  // A full element has no room for a ninth layer and an empty one has nothing to delete; both
  // calls refuse with 0.
  e.layerCount = 8;
  EXPECT_EQ(InsertElementLayer(e, 0), 0);
  e.layerCount = 0;
  EXPECT_EQ(DeleteElementLayer(e, 0), 0);
}

TEST(ElementChunk, LayoutAndRoundTrip) {
  LibraryClass library;
  ElementRecord e = MakeElement(kElementWindow, "Glass");
  e.properties[0] = 5.1f;
  e.profile[37] = 0.25f;
  e.layerCount = 2;
  library.AddElement(e, 0);
  library.AddElement(MakeElement(kElementWall, "Wall"), 0);
  QByteArray bytes = ChunkBytes(library);
  // The header is 8 bytes of identifier and 4 of length. After it come 4 bytes of count and two
  // records of 1072, 2160 bytes in all; the length field leaves the header out and says 2148.
  ASSERT_EQ(bytes.size(), 12 + 4 + 2 * 1072);
  EXPECT_EQ(QByteArray(bytes.constData(), 8), QByteArray("LIBv401\0", 8));
  std::int32_t length, count, type;
  std::memcpy(&length, bytes.constData() + 8, 4);
  std::memcpy(&count, bytes.constData() + 12, 4);
  std::memcpy(&type, bytes.constData() + 16, 4);
  EXPECT_EQ(length, 2 * 1072 + 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(type, kElementWindow);
  EXPECT_EQ(QByteArray(bytes.constData() + 16 + 4, 6), QByteArray("Glass\0", 6));

  LibraryClass copy;
  ASSERT_EQ(copy.ReadElementChunk(PayloadOf(bytes), -1), 1);
  EXPECT_EQ(ChunkBytes(copy), bytes);

  LibraryClass one;
  // An index instead of -1 takes just that record from the chunk and appends it, so the second
  // record lands at index 0 here.
  ASSERT_EQ(one.ReadElementChunk(PayloadOf(bytes), 1), 1);
  ASSERT_EQ(one.GetCount(), 1);
  EXPECT_EQ(Name(one, 0), "Wall");
}

TEST(ElementChunk, APayloadShorterThanItsCountIsRefusedWithNothingAdded) {
  LibraryClass library;
  library.AddElement(MakeElement(kElementWall, "A"), 0);
  library.AddElement(MakeElement(kElementWall, "B"), 0);
  QByteArray bytes = ChunkBytes(library);

  LibraryClass target;
  target.AddElement(MakeElement(kElementRoof, "Kept"), 0);
  // One byte less leaves 2147 of the 2148 payload bytes. The first record is still complete, yet
  // it must not be added either, so the size has to be checked against the count before the table
  // changes.
  QByteArray cut = bytes.left(bytes.size() - 1);
  EXPECT_EQ(target.ReadElementChunk(PayloadOf(cut), -1), 0);
  EXPECT_EQ(target.GetCount(), 1);

  QByteArray negative = bytes;
  std::int32_t minusOne = -1;
  std::memcpy(negative.data() + 12, &minusOne, 4);
  EXPECT_EQ(target.ReadElementChunk(PayloadOf(negative), -1), 0);
  QByteArray huge = bytes;
  // 2147483647 x 1072 does not fit in 32 bits, so a size check in 32-bit arithmetic could wrap to
  // a small number and accept this count.
  std::int32_t many = 0x7FFFFFFF;
  std::memcpy(huge.data() + 12, &many, 4);
  EXPECT_EQ(target.ReadElementChunk(PayloadOf(huge), -1), 0);
  EXPECT_EQ(target.GetCount(), 1);

  // Texts and counts that would lead readers out of the record are bounded.
  LibraryClass odd;
  ElementRecord e = MakeElement(kElementWall, "Odd");
  // Filling the field to its last byte leaves no terminator. The read has to put one in the last
  // byte, which gives lengths of 255 and 31 below.
  std::memset(e.description, 'x', sizeof(e.description));
  std::memset(e.layers[7].name, 'y', sizeof(e.layers[7].name));
  e.layerCount = 1000;
  odd.AddElement(e, 0);
  LibraryClass read;
  ASSERT_EQ(read.ReadElementChunk(PayloadOf(ChunkBytes(odd)), -1), 1);
  EXPECT_EQ(read.GetElement(0)->layerCount, 8);
  EXPECT_EQ(std::strlen(read.GetElement(0)->description), 255u);
  EXPECT_EQ(std::strlen(read.GetElement(0)->layers[7].name), 31u);

  // A longer payload than the records need is read as far as they go.
  QByteArray longer = bytes + QByteArray(10, '\x7F');
  EXPECT_EQ(target.ReadElementChunk(PayloadOf(longer), -1), 1);
  EXPECT_EQ(target.GetCount(), 3);
}

namespace {

// A chunk read into a library, empty or holding records already, ends with
// the records and the capacity that adding them one at a time gives.
TEST(ElementLibrary, AReadChunkHasTheCapacityOfRecordsAddedOneByOne) {
  // The counts 14, 15 and 16 lie around the growth from 16 to 32 slots, and three records already
  // in the table shift that point.
  for (int count : {1, 14, 15, 16, 300}) {
    for (int already : {0, 3}) {
      LibraryClass source;
      // The number keeps the names apart, as AddElement would replace a record of equal name
      // instead of adding one.
      for (int i = 0; i < count; ++i) source.AddElement(MakeElement(kElementWall, ("Wall_" + std::to_string(i)).c_str()), 0);
      LibraryClass read, added;
      for (int i = 0; i < already; ++i) {
        read.AddElement(MakeElement(kElementRoof, ("Roof_" + std::to_string(i)).c_str()), 0);
        added.AddElement(MakeElement(kElementRoof, ("Roof_" + std::to_string(i)).c_str()), 0);
      }
      ASSERT_EQ(read.ReadElementChunk(PayloadOf(ChunkBytes(source)), -1), 1);
      // The comma operator makes sure that the slot exists before its pointer is taken; a pointer
      // fetched earlier could be stale once the block has grown. The record is copied as it is,
      // without going through AddElement.
      for (int i = 0; i < count; ++i) added.AddElementSlot(), *added.GetElement(added.GetCount() - 1) = *source.GetElement(i);
      EXPECT_EQ(read.GetCount(), count + already);
      EXPECT_EQ(read.GetCapacity(), added.GetCapacity()) << count << " " << already;
      EXPECT_EQ(Name(read, read.GetCount() - 1), Name(added, added.GetCount() - 1));
    }
  }
}

}  // namespace
