/*
 * Checks the material library from its lists in memory to its binary and text files. One object
 * holds two lists, layer materials and library elements, each with a current index, and a single
 * changed flag, so many tests watch how work on one list affects the other list or the flag. The
 * file tests build bytes by hand or save them, load them back and compare; after a refusal
 * ExpectUnchanged confirms that both lists and the flag stayed put. Questions to the user are
 * answered through host.answer, which has to be set before the call that asks.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <clocale>
#include <cstring>
#include <string>

#include "libraries/material_library.h"
#include "libraries/tests/support/library_bytes.h"
#include "libraries/tests/support/recording_host.h"
#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"

namespace {

// Returns the path even if the file could not be opened; the load that follows then fails the
// test. WriteOnly truncates, so a loop can reuse one name and a short case keeps no tail of a
// longer one.
std::string WriteNamed(const std::string& name, const QByteArray& bytes) {
  std::string path = PathIn(name);
  QFile file(QString::fromStdString(path));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

LayerMaterialRecord Material(const char* name, float width = 100, std::int32_t group = MaterialGroup::kMasonry) {
  LayerMaterialRecord m;
  // Fills the whole record first, so the fields not set below have known values when records are
  // compared byte by byte.
  InitLayerMaterial(m);
  CopyTextField(m.name, sizeof(m.name), name);
  m.width = width;
  m.group = group;
  // The hatch is derived from the group and not chosen by the caller: masonry gives 25.
  m.hatch = HatchForMaterialGroup(group);
  return m;
}

ElementRecord Element(const char* name, int type = kElementWall) { return MakeElement(type, name); }

// Builds what follows a material chunk's header: the count, then each record as its raw 56 bytes.
// Two names give 4 + 112 = 116 bytes.
QByteArray MaterialPayload(std::initializer_list<const char*> names) {
  QByteArray payload = Int32(static_cast<std::int32_t>(names.size()));
  for (const char* name : names) {
    LayerMaterialRecord m = Material(name);
    payload += QByteArray(reinterpret_cast<const char*>(&m), sizeof m);
  }
  return payload;
}
// The two signatures are not treated alike: the library loader takes both, while the material
// loader takes only this one as binary and tries other files as text.
const QByteArray kLibSignature = Field("tev_LIB_ver4.00", 16);
const QByteArray kModelSignature = Field("tev_OLX_ver4.01", 16);

// A global library with two materials and one element, which a refused file
// must leave exactly as it was.
struct Library : ::testing::Test {
  // Must stay above the library, which keeps its address and is destroyed first.
  RecordingHost host;
  MaterialClass library{&host};
  void SetUp() override {
    library.AddMaterial(Material("Brick"));
    library.AddMaterial(Material("Render", 15, MaterialGroup::kFinishes));
    library.AddLibraryElement(Element("Kept_Wall"));
    // Adding the element raised the flag. It is lowered here so that a flag of 1 in
    // ExpectUnchanged can only come from the call under test.
    library.SetChanged(0);
    host.messages.clear();
    host.statuses.clear();
  }
  // The text names the case in a loop. The ASSERTs leave only this method, so the caller's own
  // checks still run after a failure.
  void ExpectUnchanged(const std::string& what) {
    ASSERT_EQ(library.GetMaterialCount(), 2) << what;
    EXPECT_STREQ(library.GetMaterialName(0), "Brick") << what;
    EXPECT_STREQ(library.GetMaterialName(1), "Render") << what;
    ASSERT_EQ(library.GetLibraryElementCount(), 1) << what;
    EXPECT_STREQ(library.GetLibraryElementName(0), "Kept_Wall") << what;
    EXPECT_EQ(library.IsChanged(), 0) << what;
  }
};

}  // namespace

// ------------------------------------------------------------------ lists

TEST(MaterialList, GrowsAndShrinksBySixteen) {
  RecordingHost host;
  MaterialClass list(&host);
  EXPECT_EQ(list.GetCapacity(), 0);
  // The returned index is the old count. All 15 slots fit the first block of 16.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(list.AddMaterialSlot(), i);
  EXPECT_EQ(list.GetCapacity(), 16);  // the 15th slot was taken with two free
  EXPECT_EQ(list.AddMaterialSlot(), 15);
  EXPECT_EQ(list.GetCapacity(), 32);  // grown with only one free
  EXPECT_EQ(list.CurrentMaterial(), 15);
  EXPECT_EQ(list.IsChanged(), 0);  // no library elements: nothing to save
  while (list.GetMaterialCount() > 14) list.DeleteMaterial(0);
  // Shrinking waits until the count is below the capacity less 17. At 15 the test 15 < 15 fails
  // and 32 stays; the next deletion gives 14 and one block is dropped. The gap to the growth point
  // keeps an add and a delete in turn from resizing each time.
  EXPECT_EQ(list.GetCapacity(), 16);  // 14 < 32 - 17
  // The current index was on the last material, 15, and is again on the last after the deletions.
  EXPECT_EQ(list.CurrentMaterial(), 13);
  // The host hears of modifications even while the library's own changed flag stays at 0.
  EXPECT_GT(host.modifiedCalls, 0);
  EXPECT_EQ(list.IsChanged(), 0);
}

TEST(MaterialList, AccessorsAnswerInvalidIndices) {
  MaterialClass list;
  list.AddMaterial(Material("Slate", 12, MaterialGroup::kMasonry));
  LayerMaterialRecord out{};
  // The list holds one material, so 1 is the first index past the end.
  for (int bad : {-1, 1, 1000}) {
    EXPECT_STREQ(list.GetMaterialName(bad), "[Oops]");
    EXPECT_EQ(list.GetMaterialGroup(bad), -1);
    EXPECT_EQ(list.GetMaterial(bad, out), 0);
    EXPECT_EQ(list.SetMaterial(bad, out), 0);
    EXPECT_EQ(list.CopyMaterial(bad, 0), 0);
    EXPECT_EQ(list.DeleteMaterial(bad), 0);
    // There are no library elements here, so these indices are invalid for that list as well, and
    // 0 stands for no type.
    EXPECT_STREQ(list.GetLibraryElementName(bad), "[Oops]");
    EXPECT_EQ(list.GetLibraryElementType(bad), 0);
  }
  ASSERT_EQ(list.GetMaterial(0, out), 1);
  EXPECT_STREQ(out.name, "Slate");
  EXPECT_EQ(out.hatch, 25);
  // None of the refused calls added or removed anything.
  EXPECT_EQ(list.GetMaterialCount(), 1);
}

// Adding compares names with their case; searching ignores it. An equal
// name asks: Yes replaces, No gives -1, Cancel -2.
TEST(MaterialList, AddReplaceAndFind) {
  RecordingHost host;
  MaterialClass list(&host);
  EXPECT_EQ(list.AddMaterial(Material("Brick", 100)), 0);
  // The case differs, so this is a new material at index 1 and no question is asked.
  EXPECT_EQ(list.AddMaterial(Material("brick", 200)), 1);
  EXPECT_TRUE(host.messages.empty());
  // With case ignored both entries match, and the first one is returned.
  EXPECT_EQ(list.FindMaterial("BRICK"), 0);
  EXPECT_EQ(list.FindMaterial("Stone"), -1);

  host.answer = LibraryHost::kResultNo;
  EXPECT_EQ(list.AddMaterial(Material("Brick", 300)), -1);
  host.answer = LibraryHost::kResultCancel;
  EXPECT_EQ(list.AddMaterial(Material("Brick", 300)), -2);
  LayerMaterialRecord out{};
  list.GetMaterial(0, out);
  // Both refusals left the stored width at 100.
  EXPECT_EQ(out.width, 100);
  EXPECT_EQ(list.IsChanged(), 0);

  host.answer = LibraryHost::kResultYes;
  // Moves the current index away from 0, so that finding it at 0 below proves the replacement made
  // its material current.
  list.SetCurrentMaterial(1);
  EXPECT_EQ(list.AddMaterial(Material("Brick", 300)), 0);
  list.GetMaterial(0, out);
  EXPECT_EQ(out.width, 300);
  EXPECT_EQ(list.CurrentMaterial(), 0);
  // Replacing raises the flag even with no library elements in the list, unlike taking a new slot.
  EXPECT_EQ(list.IsChanged(), 1);
  // One question for each of No, Cancel and Yes; the first two adds, with names that differ in
  // case, asked nothing.
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].text, "The material 'Brick' already exists\nin your library.  Replace it?");
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kButtonsYesNoCancel);
  EXPECT_EQ(list.GetMaterialCount(), 2);
}

TEST(MaterialList, ChangedFlagFollowsTheLibraryElements) {
  MaterialClass list;
  list.AddMaterialSlot();
  EXPECT_EQ(list.IsChanged(), 0);
  list.AddLibraryElement(Element("W"));
  // Adding the element raised the flag itself, so it is lowered to see what the slot alone does.
  list.SetChanged(0);
  list.AddMaterialSlot();
  EXPECT_EQ(list.IsChanged(), 1);
  list.SetChanged(0);
  list.DeleteMaterial(0);
  // Deleting a material leaves the flag alone even though an element exists, while adding a slot
  // or setting a material raises it.
  EXPECT_EQ(list.IsChanged(), 0);
  EXPECT_EQ(list.SetMaterial(0, Material("X")), 1);
  EXPECT_EQ(list.IsChanged(), 1);
  // Source and target may be the same index.
  EXPECT_EQ(list.CopyMaterial(0, 0), 1);
}

TEST(MaterialList, HatchOfEachGroup) {
  // The codes outside 0 to 8, here 9, 12 and -1, share the hatch 95, so an unknown group from a
  // file still gets a value.
  const std::pair<int, int> table[] = {{0, 0},   {1, 0},   {2, 35},  {3, 75}, {4, 45},  {5, 25},
                                       {6, 65},  {7, 85},  {8, 115}, {9, 95}, {12, 95}, {-1, 95}};
  for (auto [group, hatch] : table) EXPECT_EQ(HatchForMaterialGroup(group), hatch) << group;
}

// --------------------------------------------------------------- elements

// An empty list takes elements: at first and after its last was deleted.
TEST(LibraryElements, AddDeleteAndCurrent) {
  RecordingHost host;
  MaterialClass list(&host);
  // Returns 1 for success and not an index, unlike AddMaterial; the place of the new element is
  // read from the current index.
  ASSERT_EQ(list.AddLibraryElement(Element("First")), 1);
  EXPECT_EQ(list.CurrentLibraryElement(), 0);
  EXPECT_EQ(list.IsChanged(), 1);
  ASSERT_EQ(list.AddLibraryElement(Element("Second", kElementWindow)), 1);
  EXPECT_EQ(list.CurrentLibraryElement(), 1);
  EXPECT_EQ(list.GetLibraryElementType(1), kElementWindow);

  list.SetChanged(0);
  ASSERT_EQ(list.DeleteLibraryElement(1), 1);
  // The deleted element was both current and last, so the current index steps back to the one
  // before it.
  EXPECT_EQ(list.CurrentLibraryElement(), 0);
  EXPECT_EQ(list.IsChanged(), 1);
  ASSERT_EQ(list.DeleteLibraryElement(0), 1);
  EXPECT_EQ(list.GetLibraryElementCount(), 0);
  // -1 marks an empty list, and a further deletion is refused with 0.
  EXPECT_EQ(list.CurrentLibraryElement(), -1);
  EXPECT_EQ(list.DeleteLibraryElement(0), 0);

  ASSERT_EQ(list.AddLibraryElement(Element("Again")), 1);
  EXPECT_EQ(list.GetLibraryElementCount(), 1);
  EXPECT_EQ(list.CurrentLibraryElement(), 0);
  EXPECT_TRUE(host.messages.empty());

  list.ClearLibraryElements();
  EXPECT_EQ(list.GetLibraryElementCount(), 0);
  EXPECT_EQ(list.CurrentLibraryElement(), -1);
  // Deleting single elements raised the flag above, but clearing the whole list ends with it at 0.
  EXPECT_EQ(list.IsChanged(), 0);
}

TEST(LibraryElements, SameNameAsksBeforeOverwriting) {
  RecordingHost host;
  MaterialClass list(&host);
  list.AddLibraryElement(Element("Wall"));
  list.AddLibraryElement(Element("wall"));  // another name: case counts
  ASSERT_EQ(list.GetLibraryElementCount(), 2);
  EXPECT_TRUE(host.messages.empty());

  list.SetChanged(0);
  host.answer = LibraryHost::kResultCancel;
  // The new record has another type, which shows whether the stored one was really replaced.
  // Cancel gives 0 and leaves both the type and the flag.
  EXPECT_EQ(list.AddLibraryElement(Element("Wall", kElementRoof)), 0);
  EXPECT_EQ(list.GetLibraryElementType(0), kElementWall);
  EXPECT_EQ(list.IsChanged(), 0);
  host.answer = LibraryHost::kResultOk;
  EXPECT_EQ(list.AddLibraryElement(Element("Wall", kElementRoof)), 1);
  EXPECT_EQ(list.GetLibraryElementType(0), kElementRoof);
  // The second element was current before; overwriting makes the replaced one current.
  EXPECT_EQ(list.CurrentLibraryElement(), 0);
  EXPECT_EQ(list.IsChanged(), 1);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text,
            "An element called 'Wall' already exists in your library.\n\nOverwrite it with this one?");
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kButtonsOkCancel);
}

TEST(LibraryElements, CurrentElementInAndOut) {
  MaterialClass list;
  ElementRecord e = Element("Plain");
  // With no current element both calls give 0.
  EXPECT_EQ(list.GetCurrentLibraryElement(e), 0);
  EXPECT_EQ(list.SetCurrentLibraryElement(e), 0);
  ElementRecord marked = Element("Marked");
  // The stored mark of 5 differs from the 1 in the edited record, so the checks below can tell
  // which one survives.
  marked.defaultMark = 5;
  list.AddLibraryElement(marked);
  list.SetChanged(0);

  ElementRecord edit = Element("Edited Name", kElementDoor);
  edit.defaultMark = 1;
  ASSERT_EQ(list.SetCurrentLibraryElement(edit), 1);
  // The argument is taken by reference and comes back with its mark cleared, while the stored
  // element keeps its own mark of 5. A caller must not count on its record being untouched.
  EXPECT_EQ(edit.defaultMark, 0);
  ElementRecord out;
  ASSERT_EQ(list.GetCurrentLibraryElement(out), 1);
  EXPECT_STREQ(out.name, "Edited Name");  // not cleaned
  EXPECT_EQ(out.type, kElementDoor);
  EXPECT_EQ(out.defaultMark, 5);
  // Replacing the current element does not raise the flag, so a caller who wants it raised has to
  // use SetChanged.
  EXPECT_EQ(list.IsChanged(), 0);
}

// ------------------------------------------------------------------ chunk

TEST(MaterialChunk, LayoutAndSelectiveRead) {
  MaterialClass list;
  list.AddMaterial(Material("A", 1));
  list.AddMaterial(Material("B", 2));
  // The chunk is written straight to memory without a file signature, so its header starts at
  // offset 0.
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  ChunkWriter writer(buffer);
  EXPECT_EQ(list.WriteMaterialChunk(writer), 1);
  EXPECT_FALSE(writer.WriteError());
  QByteArray bytes = buffer.data();
  ASSERT_EQ(bytes.size(), 12 + 4 + 2 * 56);
  EXPECT_EQ(bytes.left(8), Field("MATv401", 8));
  // The length covers the count and the records but not the 12-byte header: 2 * 56 + 4 = 116.
  EXPECT_EQ(bytes.mid(8, 4), Int32(2 * 56 + 4));
  EXPECT_EQ(bytes.mid(12, 4), Int32(2));
  LayerMaterialRecord b = Material("B", 2);
  // The records start at 16, so the second one lies at 72.
  EXPECT_EQ(bytes.mid(16 + 56, 56), QByteArray(reinterpret_cast<const char*>(&b), 56));

  // Steps over the header, because the reader expects only the payload. The span points into
  // bytes, which must stay alive and unchanged while it is used.
  auto payload = std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 12, bytes.size() - 12);
  MaterialClass one;
  // The second argument picks one record by its index, here 1 for B; -1 takes them all.
  ASSERT_EQ(one.ReadMaterialChunk(ByteCursor(payload), 1), 1);
  ASSERT_EQ(one.GetMaterialCount(), 1);
  EXPECT_STREQ(one.GetMaterialName(0), "B");
  MaterialClass all;
  ASSERT_EQ(all.ReadMaterialChunk(ByteCursor(payload), -1), 1);
  EXPECT_EQ(all.GetMaterialCount(), 2);
  // A count beyond the payload or below zero adds nothing.
  MaterialClass none;
  // One byte short: the count still promises two records, which need 116 bytes, and 115 are there.
  // The first record is whole but is not taken either.
  EXPECT_EQ(none.ReadMaterialChunk(ByteCursor(payload.first(payload.size() - 1)), -1), 0);
  QByteArray negative = Int32(-1);
  EXPECT_EQ(none.ReadMaterialChunk(
                ByteCursor(std::span(reinterpret_cast<const std::uint8_t*>(negative.constData()), 4)), -1),
            0);
  EXPECT_EQ(none.GetMaterialCount(), 0);
}

// ------------------------------------------------------------------ files

TEST_F(Library, LibraryFileRoundTripIsByteIdentical) {
  std::string path = PathIn("global");
  // Rewrites the path to the name it saved under, which the next lines rely on.
  ASSERT_EQ(library.SaveLibraryFile(path), 1);
  EXPECT_EQ(path, PathIn("global.lib"));
  QByteArray first = ReadAll(path);
  // Elements come first, then materials: 16 for the signature, 12 + 4 + 1072 for one element, 12 +
  // 4 + 112 for two materials, 1232 bytes in all. The material chunk therefore starts at 1104.
  ASSERT_EQ(first.size(), 16 + 12 + 4 + 1072 + 12 + 4 + 2 * 56);
  EXPECT_EQ(first.left(16), kLibSignature);
  EXPECT_EQ(first.mid(16, 8), Field("LIBv401", 8));
  EXPECT_EQ(first.mid(24, 4), Int32(1072 + 4));
  EXPECT_EQ(first.mid(16 + 12 + 4 + 1072, 8), Field("MATv401", 8));
  EXPECT_EQ(host.statuses.front(), "Saving Library|Please wait...");

  RecordingHost otherHost;
  MaterialClass other(&otherHost);
  // The old element and the raised flag are there to be undone: loading must replace the list, not
  // add to it, and lower the flag.
  other.AddLibraryElement(Element("Old"));
  other.SetChanged(1);
  ASSERT_EQ(other.LoadLibraryFile(path), 1);
  EXPECT_EQ(other.GetLibraryElementCount(), 1);
  EXPECT_STREQ(other.GetLibraryElementName(0), "Kept_Wall");
  EXPECT_EQ(other.GetMaterialCount(), 2);
  EXPECT_EQ(other.CurrentLibraryElement(), 0);
  EXPECT_EQ(other.IsChanged(), 0);
  std::string again = PathIn("again.lib");
  ASSERT_EQ(other.SaveLibraryFile(again), 1);
  EXPECT_EQ(ReadAll(again), first);
}

TEST_F(Library, MaterialFileRoundTripIsByteIdentical) {
  std::string path = PathIn("layers.txt");
  ASSERT_EQ(library.SaveMaterialFile(path), 1);
  EXPECT_EQ(path, PathIn("layers.elf"));
  QByteArray first = ReadAll(path);
  // Only the material chunk is written, so the element in the library adds nothing and the file
  // has 144 bytes.
  ASSERT_EQ(first.size(), 16 + 12 + 4 + 2 * 56);
  EXPECT_EQ(first.left(16), kLibSignature);
  EXPECT_EQ(first.mid(16, 8), Field("MATv401", 8));

  MaterialClass other;
  other.AddMaterial(Material("Replaced"));
  // This element must survive, since a material file replaces only the materials.
  other.AddLibraryElement(Element("Stays"));
  other.SetChanged(0);
  ASSERT_EQ(other.LoadMaterialFile(path), 1);
  EXPECT_EQ(other.GetMaterialCount(), 2);
  EXPECT_STREQ(other.GetMaterialName(1), "Render");
  EXPECT_EQ(other.GetLibraryElementCount(), 1);
  // The element list now goes with materials that were not saved with it, so the flag is raised
  // here, whereas loading a whole library lowers it.
  EXPECT_EQ(other.IsChanged(), 1);
  std::string again = PathIn("again.elf");
  ASSERT_EQ(other.SaveMaterialFile(again), 1);
  EXPECT_EQ(ReadAll(again), first);
}

// A material file taken from a library file reads only its layer materials;
// a library file whose element chunk is empty keeps the elements in use.
TEST_F(Library, WhatEachLoaderTakesFromALibraryFile) {
  // The chunk with an unknown tag lies between the two known ones, so the materials are found only
  // if it is skipped by its length.
  QByteArray bytes = kLibSignature + Chunk("LIBv401", ElementPayload({"From_File"})) +
                     Chunk("XTRv100", QByteArray(20, 'x')) + Chunk("MATv401", MaterialPayload({"Slate"}));
  std::string path = WriteNamed("both.lib", bytes);
  ASSERT_EQ(library.LoadMaterialFile(path), 1);
  EXPECT_EQ(library.GetMaterialCount(), 1);
  EXPECT_STREQ(library.GetLibraryElementName(0), "Kept_Wall");

  // The library loader accepts a model's signature, and a count of 0 is valid; only the materials
  // are replaced.
  std::string empty = WriteNamed("empty.lib", kModelSignature + Chunk("LIBv401", Int32(0)) +
                                                Chunk("MATv401", MaterialPayload({"Tile", "Felt"})));
  ASSERT_EQ(library.LoadLibraryFile(empty), 1);
  EXPECT_EQ(library.GetLibraryElementCount(), 1);
  EXPECT_STREQ(library.GetLibraryElementName(0), "Kept_Wall");
  EXPECT_EQ(library.GetMaterialCount(), 2);
  EXPECT_STREQ(library.GetMaterialName(1), "Felt");

  // The first file again, now through the library loader, replaces both lists, because its element
  // chunk is not empty.
  ASSERT_EQ(library.LoadLibraryFile(path), 1);
  EXPECT_STREQ(library.GetLibraryElementName(0), "From_File");
  EXPECT_STREQ(library.GetMaterialName(0), "Slate");
}

// Damaged and foreign binary files are refused, and both lists stay.
TEST_F(Library, DamagedLibraryFilesAreRefused) {
  // Holds no signature, so that each case can put its own in front.
  const QByteArray good = Chunk("LIBv401", ElementPayload({"A"})) + Chunk("MATv401", MaterialPayload({"M"}));
  // A null message means the file is to be reported as corrupt; a text means the signature itself
  // failed. Cutting 30 bytes ends inside the last 56-byte record, and the cut length has 2 of its
  // 4 bytes. The count of 3 stands before bytes for one record only. The huge count times the
  // record size no longer fits 32 bits, so it must be checked without overflow.
  const struct {
    const char* what;
    QByteArray bytes;
    const char* message;
    bool materialLoaderRefuses = true;
  } cases[] = {
      {"empty", QByteArray(), "Invalid file header.\nThis file does not contain material data."},
      {"short signature", kLibSignature.left(10), "Invalid file header.\nThis file does not contain material data."},
      {"foreign signature", Field("tev_SCH_ver4.01", 16) + good,
       "Invalid file header.\nThis file does not contain material data."},
      {"cut in a chunk", kLibSignature + good.left(good.size() - 30), nullptr},
      {"cut in a length", kLibSignature + good + Field("MATv401", 8) + Int32(4).left(2), nullptr},
      {"length beyond the file", kLibSignature + Field("MATv401", 8) + Int32(100000) + Int32(1), nullptr},
      {"negative length", kLibSignature + Field("MATv401", 8) + Int32(-4) + Int32(0), nullptr},
      {"count beyond the chunk", kLibSignature + Chunk("MATv401", Int32(3) + QByteArray(56, '\0')), nullptr},
      // Damage in the element chunk, which the material loader passes over.
      {"huge count", kLibSignature + Chunk("LIBv401", Int32(0x7FFFFFFF)), nullptr, false},
      {"negative count", kLibSignature + Chunk("LIBv401", Int32(-2)) + Chunk("MATv401", MaterialPayload({"M"})),
       nullptr, false},
      {"bad second chunk", kLibSignature + good + Chunk("MATv401", Int32(9)), nullptr},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file.
    std::string path = WriteNamed("bad.lib", c.bytes);
    host.messages.clear();
    EXPECT_EQ(library.LoadLibraryFile(path), 0) << c.what;
    ExpectUnchanged(c.what);
    ASSERT_EQ(host.messages.size(), 1u) << c.what;
    if (c.message) {
      EXPECT_EQ(host.messages[0].text, c.message) << c.what;
      EXPECT_EQ(host.messages[0].icon, LibraryHost::kIconWarning) << c.what;
    } else {
      EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorCorrupt) << c.what;
    }
    // The material loader refuses the same files (a foreign one is tried
    // as text and holds no "elm:" line).
    if (!c.materialLoaderRefuses) continue;
    // The refused load left the library as it was, so the second loader starts from the same state
    // and its message is counted alone.
    host.messages.clear();
    EXPECT_EQ(library.LoadMaterialFile(path), 0) << c.what;
    ExpectUnchanged(c.what);
    EXPECT_EQ(host.messages.size(), 1u) << c.what;
  }
}

// A model file is no material file: tried as text, it holds no "elm:" line,
// and the layer materials stay.
TEST_F(Library, ModelFileIsNotAMaterialFile) {
  // The material chunk itself is sound, so only the signature can be the reason for the refusal.
  std::string path = WriteNamed("model.olx", kModelSignature + Chunk("MATv401", MaterialPayload({"M"})));
  EXPECT_EQ(library.LoadMaterialFile(path), 0);
  ExpectUnchanged("model file");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Invalid file header.\nThis file does not contain material data.");
}

TEST_F(Library, MissingFilesAndFailedSaves) {
  EXPECT_EQ(library.LoadLibraryFile(PathIn("none.lib")), 0);
  EXPECT_EQ(library.LoadMaterialFile(PathIn("none.elf")), 0);
  EXPECT_EQ(library.ImportMaterialText(PathIn("none.txt"), 1), 0);
  // Messages are kept in call order, so index 0 belongs to the library file, 1 to the material
  // file and 2 to the text import, which shows a warning icon where the others show a stop.
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].text, "Load failed! Could not open specified library file.\n" + PathIn("none.lib"));
  EXPECT_EQ(host.messages[0].icon, LibraryHost::kIconStop);
  EXPECT_EQ(host.messages[1].text, "Load failed! Could not open specified file.\n" + PathIn("none.elf"));
  EXPECT_EQ(host.messages[1].icon, LibraryHost::kIconStop);
  EXPECT_EQ(host.messages[2].icon, LibraryHost::kIconWarning);
  ExpectUnchanged("missing");

  host.messages.clear();
  // Both names already have their forced extension, so the path in the message equals the one
  // given.
  std::string lib = PathIn("no/folder/x.lib");
  std::string elf = PathIn("no/folder/x.elf");
  EXPECT_EQ(library.SaveLibraryFile(lib), 0);
  EXPECT_EQ(library.SaveMaterialFile(elf), 0);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, "Save failed! Could not create library file.\n" + lib);
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorDisk);
  EXPECT_EQ(host.messages[1].text, "Save failed! Could not create element library file.\n" + elf);
}

// A failed write of the chunk raises the model's write-error flag, which
// makes a save give up (and the saver keep the old file).
TEST_F(Library, FailedChunkWriteRaisesTheWriteErrorFlag) {
  // A device that takes no bytes, like a full disk.
  struct FullDevice : QIODevice {
    // -1 is how a QIODevice reports an error. Both functions are pure virtual there, so the
    // reading one has to exist although nothing reads.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
  } full;
  // Without this, QIODevice would turn the write away before it reached writeData.
  full.open(QIODevice::WriteOnly);
  ChunkWriter writer(full, &host.writeError);
  // The chunk writer returns 1 even though no byte was taken. The failure shows only in the writer
  // and in the flag it was given, so a caller must look there.
  EXPECT_EQ(library.WriteMaterialChunk(writer), 1);
  EXPECT_TRUE(writer.WriteError());
  EXPECT_EQ(host.writeError, 1);
  // The savers clear the flag before they write.
  std::string path = PathIn("fresh.elf");
  // The flag is still 1 from the failed write above; if the saver did not clear it first, this
  // sound save would give up as well.
  EXPECT_EQ(library.SaveMaterialFile(path), 1);
  EXPECT_EQ(host.writeError, 0);
}

// ------------------------------------------------------------- text import

TEST_F(Library, TextLinesBecomeMaterials) {
  // Longer than the name field, to show where the name is cut.
  std::string name40(40, 'L');
  // The numbers stand for density, specific heat, conductivity, width and group, in that order,
  // and the rest of the line is the name. The marker may follow other words on its line, blanks
  // before the name are dropped, either line ending works and the last line needs none.
  std::string path = WriteNamed("layers.txt",
                              QByteArray("Layer list\r\n elm: 1940 920 1.15 110 5 Brick Inner\r\n"
                                         "other words elm: 30 1400 0.035 50 4   Mineral wool\n"
                                         "elm: 1 2 3 4 1 Cavity\nelm: 1 2 3 4 12 Odd\nelm: 1 2 3 4 258 Low byte\n"
                                         "elm: 1 2 3 4 -1 Negative\nelm: 5 6 7 8 7 ") +
                                  QByteArray::fromStdString(name40));
  ASSERT_EQ(library.ImportMaterialText(path, 0), 1);
  // Two from the fixture and seven imported; the heading line has no marker and adds nothing.
  ASSERT_EQ(library.GetMaterialCount(), 2 + 7);
  LayerMaterialRecord m{};
  // The fixture's materials hold 0 and 1, so the first imported one is at 2.
  library.GetMaterial(2, m);
  EXPECT_STREQ(m.name, "Brick Inner");
  EXPECT_EQ(m.width, 110);
  EXPECT_EQ(m.density, 1940);
  EXPECT_EQ(m.specificHeat, 920);
  EXPECT_FLOAT_EQ(m.conductivity, 1.15f);
  EXPECT_EQ(m.group, 5);
  EXPECT_EQ(m.hatch, 25);
  library.GetMaterial(3, m);
  EXPECT_STREQ(m.name, "Mineral wool");
  EXPECT_EQ(m.hatch, 45);
  // Only the low byte of the group is kept, with its sign: 258 is 256 + 2 and becomes 2 with hatch
  // 35, while 12 and -1 stay and both get 95.
  const std::pair<int, int> groups[] = {{1, 0}, {12, 95}, {2, 35}, {-1, 95}};
  for (int i = 0; i < 4; ++i) {
    library.GetMaterial(4 + i, m);
    EXPECT_EQ(m.group, groups[i].first) << m.name;
    EXPECT_EQ(m.hatch, groups[i].second) << m.name;
  }
  library.GetMaterial(8, m);
  // The first 31 characters are kept, and the record still ends in a terminator.
  EXPECT_EQ(std::string(m.name), name40.substr(0, 31));
  EXPECT_EQ(host.statuses.front(), "Reading elements| Please wait...");
}

TEST_F(Library, ReplacingImportRenewsTheList) {
  // Brick is in the old list too, so a question would appear if the old materials were still there
  // when the new ones are added.
  std::string path = WriteNamed("new.txt", "elm: 1 2 3 4 5 Brick\nelm: 1 2 3 4 5 Stone\n");
  ASSERT_EQ(library.ImportMaterialText(path, 1), 1);
  ASSERT_EQ(library.GetMaterialCount(), 2);
  EXPECT_STREQ(library.GetMaterialName(0), "Brick");
  EXPECT_STREQ(library.GetMaterialName(1), "Stone");
  EXPECT_TRUE(host.messages.empty());  // no question: the old list is gone
  EXPECT_EQ(library.IsChanged(), 1);   // library elements exist
  EXPECT_EQ(library.GetLibraryElementCount(), 1);
  // Loaded as a material file, a text file replaces the list too.
  std::string other = WriteNamed("other.txt", "elm: 1 2 3 4 8 Oak\n");
  // The file has no binary signature, so the material loader reads it as text.
  ASSERT_EQ(library.LoadMaterialFile(other), 1);
  ASSERT_EQ(library.GetMaterialCount(), 1);
  EXPECT_STREQ(library.GetMaterialName(0), "Oak");
}

// No to a duplicate stops the import after the materials read so far.
TEST_F(Library, DecliningADuplicateStopsTheImport) {
  // The duplicate stands in the middle: Stone before it is kept and Slate after it is not reached,
  // which gives 2 + 1 materials. The import still returns 1.
  std::string path = WriteNamed("dup.txt", "elm: 1 2 3 4 5 Stone\nelm: 1 2 3 4 5 Brick\nelm: 1 2 3 4 5 Slate\n");
  host.answer = LibraryHost::kResultNo;
  ASSERT_EQ(library.ImportMaterialText(path, 0), 1);
  ASSERT_EQ(library.GetMaterialCount(), 3);
  EXPECT_STREQ(library.GetMaterialName(2), "Stone");
  EXPECT_EQ(host.messages.size(), 1u);
}

// A text with a damaged "elm:" line, or (when it is to replace the list)
// none at all, changes nothing.
TEST_F(Library, DamagedOrEmptyTextsChangeNothing) {
  // A sound line stands before the damaged one in the first two cases, so the text must be checked
  // to its end before a material is added or the old list is dropped. The second text stops after
  // three numbers, and 1e50 is a valid number that does not fit a float.
  const struct {
    const char* text;
    int replace;
  } cases[] = {
      {"elm: 1 2 3 4 5 Good\nelm: 1 2 three 4 5 Bad\n", 0},
      {"elm: 1 2 3 4 5 Good\nelm: 1 2 3", 1},
      {"elm: 1e50 2 3 4 5 Too big\n", 1},
      {"no materials here\n", 1},
      {"", 1},
  };
  for (const auto& c : cases) {
    host.messages.clear();
    std::string path = WriteNamed("bad.txt", c.text);
    EXPECT_EQ(library.ImportMaterialText(path, c.replace), 0) << c.text;
    ExpectUnchanged(c.text);
    ASSERT_EQ(host.messages.size(), 1u) << c.text;
    // An unusable text gets the same message as a binary file with a wrong signature.
    EXPECT_EQ(host.messages[0].text, "Invalid file header.\nThis file does not contain material data.");
  }
  // Appending nothing is no fault.
  EXPECT_EQ(library.ImportMaterialText(WriteNamed("none.txt", "nothing\n"), 0), 1);
  ExpectUnchanged("append nothing");
}

TEST_F(Library, TextNumbersIgnoreADecimalCommaLocale) {
  // The values have fractions, because a locale-bound reader would stop at the point and take 2400
  // for 2400.5.
  std::string path = WriteNamed("comma.txt", "elm: 2400.5 1000 1.75 12.5 2 Screed\n");
  ASSERT_TRUE(olx::testing::SetDecimalCommaLocale()) << "no decimal-comma locale could be made";
  int result = library.ImportMaterialText(path, 0);
  // The locale belongs to the whole process, so it is put back before the first ASSERT that could
  // leave the test and pass the comma on to later ones.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(result, 1);
  LayerMaterialRecord m{};
  ASSERT_EQ(library.GetMaterial(2, m), 1);
  EXPECT_FLOAT_EQ(m.density, 2400.5f);
  EXPECT_FLOAT_EQ(m.conductivity, 1.75f);
  EXPECT_FLOAT_EQ(m.width, 12.5f);
}

TEST(GlobalLibrary, PathsFromSettings) {
  // An empty setting falls back to the default name in the program folder, and so does one of two
  // characters. A longer setting is used as it stands, with backslashes turned into slashes.
  EXPECT_EQ(GlobalLibraryPath("", "/opt/olx"), "/opt/olx/ORIELUX z520.lib");
  EXPECT_EQ(GlobalLibraryPath("ab", "/opt/olx"), "/opt/olx/ORIELUX z520.lib");
  EXPECT_EQ(GlobalLibraryPath("C:\\Lib\\User.lib", "/opt/olx"), "C:/Lib/User.lib");
  EXPECT_EQ(ExportMaterialsFolder("", "/opt/olx"), "/opt/olx/Materials");
  EXPECT_EQ(ExportMaterialsFolder("/home/u/mats", "/opt/olx"), "/home/u/mats");
  // Both calls must give the same object, since the global library is shared state.
  EXPECT_EQ(&GlobalMaterials(), &GlobalMaterials());
}
