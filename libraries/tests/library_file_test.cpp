/*
 * Drives the element library's load and save through files on disk, with a recording host that
 * collects the messages, statuses and notices the library sends. Most tests begin with one element
 * named Kept in memory, give the loader a byte sequence put together in the test, then check the
 * return value, what the host was told and whether Kept survived. The save tests do the reverse
 * and look at the file: its bytes after a success, its old content after a failure. The recording
 * host keeps adding to its lists, so a test that loads several files clears the messages between
 * them.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

#include <string>

#include "libraries/element_library.h"
#include "libraries/tests/support/library_bytes.h"
#include "libraries/tests/support/recording_host.h"
#include "testing/test_folder.h"

namespace {

// The ASSERT returns from this helper only, so after a failed open the test is marked failed but
// its body goes on. The file is closed when it goes out of scope, which puts the bytes on disk
// before a loader reads them.
void WriteAll(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A library in memory that a failed load must leave as it was.
struct LoadedLibrary : ::testing::Test {
  // Declared before the library, which holds its address: members are destroyed in reverse order,
  // so the host outlives the library.
  RecordingHost host;
  LibraryClass library{&host};
  void SetUp() override {
    library.AddElement(MakeElement(kElementWall, "Kept"), 0);
  }
  void ExpectUnchanged() {
    // Stops here on a wrong count, so that GetName(0) is not compared for a list of another size.
    ASSERT_EQ(library.GetCount(), 1);
    EXPECT_STREQ(library.GetName(0), "Kept");
  }
};

}  // namespace

TEST_F(LoadedLibrary, SaveThenLoadIsByteIdentical) {
  library.AddElement(MakeElement(kElementWindow, "Glass"), 0);
  // A property set apart from the name and type shows that the rest of the record travels through
  // the file too.
  library.GetElement(1)->properties[ElementProp::kUValue] = 5.1f;
  std::string path = PathIn("user");
  // The path goes in by reference and comes back as the name really written, so the reads below
  // must use the changed string.
  ASSERT_EQ(library.SaveLibraryFile(path), 1);
  EXPECT_EQ(path, PathIn("user.lib"));  // the extension is forced
  EXPECT_TRUE(host.materialChunkWritten);
  QByteArray first = ReadAll(path);
  // Signature 16, chunk header 12 (8 for the tag, 4 for the length), count 4 and two records of
  // 1072. The last 12 + 4 fit the material chunk that the host reports as written, which makes
  // 2192 bytes in all.
  ASSERT_EQ(first.size(), 16 + 12 + 4 + 2 * 1072 + 12 + 4);
  EXPECT_EQ(first.left(16), Field("tev_LIB_ver4.00", 16));

  // A second host and library start empty, so nothing left from the first pair can satisfy the
  // checks.
  RecordingHost otherHost;
  LibraryClass other(&otherHost);
  ASSERT_EQ(other.LoadLibraryFile(path, 0), 1);
  ASSERT_EQ(other.GetCount(), 2);
  EXPECT_EQ(other.GetElementProperty(1, ElementProp::kUValue), 5.1f);
  // The order matters: the wait text comes first, then the bare bar that clears it.
  EXPECT_EQ(otherHost.statuses, (std::vector<std::string>{"Loading Materials|Please wait...", "|"}));
  EXPECT_EQ(otherHost.notices, std::vector<int>{LibraryHost::kModelLoaded});
  std::string again = PathIn("again.lib");
  ASSERT_EQ(other.SaveLibraryFile(again), 1);
  EXPECT_EQ(ReadAll(again), first);
}

TEST_F(LoadedLibrary, AcceptsAModelFileAndTakesItsLastElementChunk) {
  std::string path = PathIn("model.olx");
  // The signature is a model's, and chunks with other tags stand before and after the element
  // chunks, so the loader must step over them by their length. The two element chunks hold one and
  // two names. A count of 2 starting with Second shows that the later chunk replaces the earlier
  // one; appending would give 3 or more.
  WriteAll(path, Field("tev_OLX_ver4.01", 16) + Chunk("MODv401", QByteArray(40, '\1')) +
                     Chunk("LIBv401", ElementPayload({"First"})) +
                     Chunk("LIBv401", ElementPayload({"Second", "Third"})) +
                     Chunk("SOLv400", QByteArray(68, '\0')));
  ASSERT_EQ(library.LoadLibraryFile(path, 0), 1);
  ASSERT_EQ(library.GetCount(), 2);
  EXPECT_STREQ(library.GetName(0), "Second");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoadedLibrary, AFileWithoutElementsLeavesTheLibraryAsItWas) {
  std::string path = PathIn("materials.lib");
  WriteAll(path, Field("tev_LIB_ver4.00", 16) + Chunk("MATv401", Int32(0)));
  // Loading counts as a success and is announced to the host even though no element chunk was
  // found.
  EXPECT_EQ(library.LoadLibraryFile(path, 0), 1);
  ExpectUnchanged();
  EXPECT_EQ(host.notices, std::vector<int>{LibraryHost::kModelLoaded});
}

TEST_F(LoadedLibrary, AMissingFileIsSilentlyNotLoaded) {
  EXPECT_EQ(library.LoadLibraryFile(PathIn("none.lib"), 0), 0);
  EXPECT_EQ(library.LoadLibraryFile(PathIn("none.lib"), 1), 0);  // the host could not locate it
  EXPECT_TRUE(host.messages.empty());
  ExpectUnchanged();
}

TEST_F(LoadedLibrary, AFileOfAnotherKindIsRefusedWithTheHeaderMessage) {
  // Three ways to fail the signature: a sound element chunk under another signature, text longer
  // than 16 bytes, and 7 bytes that are too short to hold a signature.
  for (QByteArray bytes : {Field("tev_SCH_ver4.01", 16) + Chunk("LIBv401", ElementPayload({"X"})),
                           QByteArray("garbage, not a library at all"), QByteArray("tev_LIB")}) {
    host.messages.clear();
    std::string path = PathIn("other.lib");
    WriteAll(path, bytes);
    EXPECT_EQ(library.LoadLibraryFile(path, 0), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Invalid file header.\nThis file does not contain material data.");
    EXPECT_EQ(host.messages[0].icon, LibraryHost::kIconWarning);
    ExpectUnchanged();
  }
  // Notices are not cleared in the loop, so this covers all three files.
  EXPECT_TRUE(host.notices.empty());
}

// Damaged library files: each is refused as corrupt and the library in
// memory keeps its elements.
TEST_F(LoadedLibrary, ADamagedFileIsRefusedAndTheLibraryKept) {
  QByteArray good = Field("tev_LIB_ver4.00", 16) + Chunk("LIBv401", ElementPayload({"New", "Newer"}));
  QByteArray negativeCount = good;
  // Offset 28 is the record count, after the signature and the chunk header; four FF bytes read as
  // -1. Writing through data() detaches the copy, so the shared bytes of the good file stay as
  // they are.
  std::memcpy(negativeCount.data() + 16 + 12, "\xFF\xFF\xFF\xFF", 4);
  // mid(4) drops the true count of 2 and a count of 3 takes its place: 3216 bytes of records are
  // promised and 2144 are there.
  QByteArray countBeyondPayload = Field("tev_LIB_ver4.00", 16) +
                                  Chunk("LIBv401", Int32(3) + ElementPayload({"A", "B"}).mid(4));
  QByteArray oversizedLength = good;
  // Offset 24 is the chunk length. The bytes are little-endian and give 0x40000000, far beyond the
  // end of the file.
  std::memcpy(oversizedLength.data() + 16 + 8, "\x00\x00\x00\x40", 4);
  // Added to the end of its own header at offset 28, a length of -8 would lead back to 20, inside
  // that header. The sound chunk behind it must not save the file.
  QByteArray negativeLength = Field("tev_LIB_ver4.00", 16) + Field("XYZv100", 8) + Int32(-8) + good.mid(16);
  // In the third case the first chunk is whole and only the second is cut, so the loader may not
  // touch the list before the entire file has been checked.
  const QByteArray cases[] = {
      good.left(good.size() - 1),              // truncated inside the records
      good.left(16 + 10),                      // truncated inside the header
      good + Chunk("LIBv401", ElementPayload({"Z"})).left(30),  // a second chunk cut short
      negativeCount, countBeyondPayload, oversizedLength, negativeLength,
  };
  int n = 0;
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(n++);
    host.messages.clear();
    std::string path = PathIn("damaged.lib");
    WriteAll(path, bytes);
    EXPECT_EQ(library.LoadLibraryFile(path, 0), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, path);
    EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorCorrupt);
    ExpectUnchanged();
  }
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(host.statuses.back(), "|");  // the status is cleared
  // The good file itself loads.
  std::string path = PathIn("good.lib");
  WriteAll(path, good);
  EXPECT_EQ(library.LoadLibraryFile(path, 0), 1);
  // Two and not three: the loaded elements take the place of Kept.
  EXPECT_EQ(library.GetCount(), 2);
}

TEST_F(LoadedLibrary, AFileThatCannotBeOpenedIsReported) {
  struct FindsAnything : RecordingHost {
    // Claims success and leaves the path alone, so the loader goes on to open a path that exists
    // but is no file.
    int LocateFile(std::string&, const char*) override { return 1; }
  } finder;
  library.SetHost(&finder);
  std::string folder = olx::testing::TestFolder();  // a folder, not a file
  EXPECT_EQ(library.LoadLibraryFile(folder, 1), 0);
  ASSERT_EQ(finder.messages.size(), 1u);
  EXPECT_EQ(finder.messages[0].text, "Load failed! Could not open material library file.\n" + folder);
  EXPECT_EQ(finder.messages[0].icon, LibraryHost::kIconStop);
  ExpectUnchanged();
}

TEST_F(LoadedLibrary, AFailedSaveKeepsTheOldFileAndSaysSo) {
  std::string path = PathIn("saved.lib");
  WriteAll(path, "previous");
  // Makes the host's part of the save fail, after which the old bytes must still be under the
  // final name.
  host.failMaterialChunk = true;
  EXPECT_EQ(library.SaveLibraryFile(path), 0);
  EXPECT_EQ(host.writeError, 1);  // the model's flag was set by the writer
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Save aborted. An error occurred saving materials.");
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorDisk);
  EXPECT_EQ(ReadAll(path), QByteArray("previous"));

  host.messages.clear();
  host.failMaterialChunk = false;
  // The same library and path now succeed, so a failed save leaves no state behind that blocks the
  // next one.
  EXPECT_EQ(library.SaveLibraryFile(path), 1);
  EXPECT_EQ(host.writeError, 0);  // cleared before writing
  EXPECT_TRUE(host.messages.empty());

  std::string nowhere = PathIn("missing/folder/x.lib");
  EXPECT_EQ(library.SaveLibraryFile(nowhere), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Save failed! Could not create library file.\n" + nowhere);
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorDisk);
}

// "Save Elements..." given a name whose .lib is a folder: the file cannot
// be made there, so the save says so with the path (it said "Save aborted."
// with a hint about disk space) and leaves the folder as it was.
TEST_F(LoadedLibrary, SavingOverAFolderSaysTheFileCouldNotBeCreated) {
  std::string path = PathIn("taken");
  const std::string folder = path + ".lib";
  // The saver adds .lib to the name, which makes this folder its target; the inner folder shows
  // that the contents survive.
  std::filesystem::create_directories(folder + "/inside");
  EXPECT_EQ(library.SaveLibraryFile(path), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Save failed! Could not create library file.\n" + folder);
  EXPECT_EQ(host.messages[0].buttonsOrKind, LibraryHost::kErrorDisk);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
  ExpectUnchanged();
}

TEST(LibraryFileName, ExtensionIsForcedToLib) {
  // Built without a host, so saving must work without one.
  LibraryClass library;
  // An existing extension is replaced, whatever its case. A dot in a folder name is no extension:
  // my.folder/user gains .lib and does not become my.lib.
  struct Case {
    std::string given, saved;
  } cases[] = {
      {"lib/user.txt", "lib/user.lib"},
      {"my.folder/user", "my.folder/user.lib"},
      {"ORIELUX z520.LIB", "ORIELUX z520.lib"},
  };
  for (const Case& c : cases) {
    std::string path = PathIn(c.given);
    // The saver does not create missing folders, so the parent must exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(library.SaveLibraryFile(path), 1) << c.given;
    EXPECT_EQ(path, PathIn(c.saved));
  }
}
