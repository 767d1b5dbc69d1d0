// Saving through a temporary file: a save that fails at any step (a write,
// the last buffered bytes, the sync, the close, the rename) leaves the old
// file byte for byte and no temporary file; one that succeeds replaces the
// file whole, keeps its permissions and saves through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/chunk_file.h"
#include "testing/file_contents.h"
#include "testing/read_only_folder.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

namespace {

namespace fs = std::filesystem;
using olx::testing::ReadText;
using olx::testing::TestFolder;
using olx::testing::WriteText;

// The files of a folder other than the named ones (left-over temporaries).
int OtherFiles(const std::string& folder, std::initializer_list<std::string> known) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) ++count;
  }
  return count;
}

std::string FreshFolder(const std::string& name) {
  const std::string folder = TestFolder() + "/" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(AtomicFile, ASaveThatFailsAtAnyStepKeepsTheOldFileAndLeavesNothing) {
  const struct {
    SaveFault fault;
    const char* words;
  } cases[] = {{SaveFault::kWrite, "write"}, {SaveFault::kSync, "sync"}, {SaveFault::kClose, "close"},
               {SaveFault::kRename, "replace"}};
  // A small file (its bytes stay buffered until the end) and a large one.
  for (const std::size_t size : {std::size_t(100), std::size_t(300000)}) {
    for (const auto& c : cases) {
      const std::string folder = FreshFolder("atomic-fault");
      const std::string path = folder + "/kept.txt";
      WriteText(path, "the old contents");
      InjectSaveFault(c.fault);
      std::string error;
      EXPECT_FALSE(WriteFileAtomically(path, std::string(size, 'n'), &error)) << c.words << " " << size;
      EXPECT_NE(error.find(c.words), std::string::npos) << error;
      EXPECT_EQ(ReadText(path), "the old contents") << c.words << " " << size;
      EXPECT_EQ(OtherFiles(folder, {"kept.txt"}), 0) << c.words << " " << size;
    }
  }
  InjectSaveFault(SaveFault::kNone);
}

TEST(AtomicFile, AChunkFileSaverReportsAFailedWriteAndKeepsTheOldFile) {
  const std::string folder = FreshFolder("atomic-chunks");
  const std::string path = folder + "/library.lib";
  WriteText(path, "old library");
  std::int32_t writeError = 0;
  ChunkFileSaver saver(path, &writeError);
  ASSERT_TRUE(saver.Open());
  saver.Writer().WriteSignature(kLibraryFileSignature);
  saver.Writer().WriteChunk("LIBv401", std::vector<std::uint8_t>(64, 1));
  InjectSaveFault(SaveFault::kWrite);  // the last buffered bytes meet a full disk
  EXPECT_FALSE(saver.Commit());
  EXPECT_NE(saver.Error().find("No space left"), std::string::npos) << saver.Error();
  EXPECT_EQ(ReadText(path), "old library");
  EXPECT_EQ(OtherFiles(folder, {"library.lib"}), 0);
}

TEST(AtomicFile, ASaveReplacesTheWholeFileKeepsItsModeAndFollowsALink) {
  const std::string folder = FreshFolder("atomic-ok");
  const std::string target = folder + "/target.txt";
  WriteText(target, "a much longer old text that the new one must not keep any of");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  fs::create_symlink(target, folder + "/link.txt");
  ASSERT_TRUE(WriteFileAtomically(folder + "/link.txt", "new"));
  EXPECT_EQ(ReadText(target), "new");
  EXPECT_TRUE(fs::is_symlink(folder + "/link.txt"));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(OtherFiles(folder, {"target.txt", "link.txt"}), 0);

  // Seeking back to fill in a length, as the chunk writer does.
  AtomicFile file(folder + "/seek.bin");
  ASSERT_TRUE(file.Open());
  file.write("....tail");
  file.seek(0);
  file.write("head");
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(ReadText(folder + "/seek.bin"), "headtail");
}

TEST(AtomicFile, OnAFullDiskTheOldFileStays) {
  olx::testing::FullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  disk.PlaceThenFill("kept.txt", "the old contents");
  for (const std::size_t size : {std::size_t(10), std::size_t(5000), std::size_t(2000000)}) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(disk.Path("kept.txt"), std::string(size, 'n'), &error)) << size;
    EXPECT_EQ(ReadText(disk.Path("kept.txt")), "the old contents") << size;
  }
}

// A file that must not be written through a link found under its name (one
// planted there by someone who may write in the folder) replaces the link
// and leaves the linked file alone; written out before its commit, a full
// disk shows before anything is put in place.
TEST(AtomicFile, ALinkAtTheTargetIsReplacedWhenAskedAndAFullDiskShowsBeforeTheCommit) {
  const std::string folder = FreshFolder("atomic-link");
  const std::string elsewhere = folder + "/elsewhere.txt";
  WriteText(elsewhere, "left alone");
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0600), 0);
  fs::create_symlink(elsewhere, folder + "/side.adj");
  AtomicFile file(folder + "/side.adj", AtomicFile::LinkAtTarget::kReplace);
  ASSERT_TRUE(file.Open());
  file.write("copied");
  ASSERT_TRUE(file.WriteOut()) << file.Error();
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(ReadText(elsewhere), "left alone");
  EXPECT_FALSE(fs::is_symlink(folder + "/side.adj"));
  EXPECT_EQ(ReadText(folder + "/side.adj"), "copied");
  EXPECT_EQ(OtherFiles(folder, {"elsewhere.txt", "side.adj"}), 0);

  olx::testing::FullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  disk.PlaceThenFill("kept.adj", "the old contents");
  AtomicFile full(disk.Path("kept.adj"), AtomicFile::LinkAtTarget::kReplace);
  if (full.Open()) {  // a full tmpfs may still make an empty file
    full.write("new");
    EXPECT_FALSE(full.WriteOut());
    EXPECT_NE(full.Error().find("No space left on device"), std::string::npos) << full.Error();
    EXPECT_FALSE(full.Commit());
  }
  EXPECT_EQ(ReadText(disk.Path("kept.adj")), "the old contents");
}

// A set saved together: all its files replaced, or after a failure at any
// step (also a refused rename half-way through the set) every file as it
// was, new ones absent, and no temporary or kept-aside file left.
TEST(AtomicFile, ASetIsSavedWholeOrLeavesEveryFileAsItWas) {
  const struct {
    SaveFault fault;
    const char* words;
  } cases[] = {{SaveFault::kWrite, "write"}, {SaveFault::kSync, "sync"}, {SaveFault::kClose, "close"},
               {SaveFault::kRename, "replace"}, {SaveFault::kNone, "replace"}};
  for (const auto& c : cases) {
    const std::string folder = FreshFolder("atomic-set");
    WriteText(folder + "/a.txt", "old a");
    WriteText(folder + "/b.txt", "old b");
    // Without an injected fault the last file fails: its target is a folder.
    if (c.fault == SaveFault::kNone) fs::create_directories(folder + "/d.txt/x");
    InjectSaveFault(c.fault);
    const std::string big(300000, 'n');
    std::string error;
    std::size_t failed = 99;
    EXPECT_FALSE(SaveFilesAtomically({{folder + "/a.txt", "new a"},
                                      {folder + "/b.txt", big},
                                      {folder + "/c.txt", "new c"},
                                      {folder + "/d.txt", "new d"}},
                                     &error, &failed))
        << c.words;
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    if (c.fault == SaveFault::kNone) {
      EXPECT_EQ(failed, 3u);
      EXPECT_NE(error.find("d.txt"), std::string::npos) << error;
    }
    EXPECT_EQ(ReadText(folder + "/a.txt"), "old a") << c.words;
    EXPECT_EQ(ReadText(folder + "/b.txt"), "old b") << c.words;
    EXPECT_FALSE(fs::exists(folder + "/c.txt")) << c.words;
    EXPECT_EQ(OtherFiles(folder, {"a.txt", "b.txt", "d.txt"}), 0) << c.words;
  }
  InjectSaveFault(SaveFault::kNone);

  const std::string folder = FreshFolder("atomic-set-ok");
  WriteText(folder + "/a.txt", "a much longer old text");
  ASSERT_EQ(::chmod((folder + "/a.txt").c_str(), 0640), 0);
  std::vector<std::string> texts;
  std::vector<FileToSave> set;
  for (int i = 0; i < 50; ++i) texts.push_back("file " + std::to_string(i));
  for (int i = 0; i < 50; ++i)
    set.push_back({folder + (i ? "/f" + std::to_string(i) + ".txt" : std::string("/a.txt")), texts[std::size_t(i)]});
  std::string error;
  ASSERT_TRUE(SaveFilesAtomically(set, &error)) << error;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ReadText(set[std::size_t(i)].path), texts[std::size_t(i)]);
  struct stat st {};
  ASSERT_EQ(::stat((folder + "/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 50);
}

TEST(AtomicFile, OnAFullDiskASetLeavesTheOldFile) {
  olx::testing::FullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  disk.PlaceThenFill("kept.txt", "the old contents");
  const std::string big(2000000, 'n');
  EXPECT_FALSE(SaveFilesAtomically({{disk.Path("kept.txt"), "new"}, {disk.Path("other.txt"), big}}));
  EXPECT_EQ(ReadText(disk.Path("kept.txt")), "the old contents");
  EXPECT_FALSE(fs::exists(disk.Path("other.txt")));
}

}  // namespace

// The temporary file beside the target has a short name of its own, so a
// target of the longest name a folder allows is saved (a temporary named
// "<target>.XXXXXX" passed the limit of 255 bytes a name).
TEST(AtomicFile, ATargetOfTheLongestLegalNameIsSaved) {
  const std::string folder = olx::testing::TestFolder() + "/longest";
  std::filesystem::create_directories(folder);
  for (std::size_t length : {200u, 250u, 255u}) {
    const std::string path = folder + "/" + std::string(length - 4, 'x') + ".dxf";
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(path, "0\nEOF\n", &error)) << length << ": " << error;
    EXPECT_EQ(olx::testing::ReadText(path), "0\nEOF\n") << length;
    std::string made;
    const int fd = CreateTemporaryBeside(path, "saving", made);
    ASSERT_GE(fd, 0) << length;
    ::close(fd);
    EXPECT_LE(std::filesystem::path(made).filename().string().size(), 30u) << made;
    EXPECT_EQ(std::filesystem::path(made).parent_path().string(), folder);
    // An ordinary new file's permissions, not a private one's.
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    std::filesystem::remove(made);
  }
  const std::vector<FileToSave> set = {{folder + "/" + std::string(246, 'a') + ".rad", "a"},
                                       {folder + "/" + std::string(246, 'b') + ".rad", "b"}};
  std::string error;
  EXPECT_TRUE(SaveFilesAtomically(set, &error)) << error;
  std::size_t left = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) left += e.path().filename().string().front() == '.';
  EXPECT_EQ(left, 0u);
}

// A folder that may not be written is named as such in the save's error.
TEST(AtomicFile, AReadOnlyFolderIsNamedInTheError) {
  olx::testing::ReadOnlyFolder folder("read-only");
  if (!folder.Ready()) GTEST_SKIP() << "no read-only folder can be made here";
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder.Path("plan.dxf"), "x", &error));
  EXPECT_NE(error.find(folder.Words()), std::string::npos) << error;
  EXPECT_NE(error.find(folder.Folder()), std::string::npos) << error;
  EXPECT_FALSE(SaveFilesAtomically({{folder.Path("a.rad"), "a"}}, &error));
  EXPECT_NE(error.find(folder.Words()), std::string::npos) << error;
  EXPECT_EQ(SaveFailureText("/x/y.dxf", ENOSPC), "the disk is full");
  EXPECT_EQ(SaveFailureText("/x/y.dxf", EROFS), "the folder /x is read-only");
  // ENOENT from a folder that is there (/proc) is not a missing folder.
  EXPECT_EQ(SaveFailureText("/no/such/y.dxf", ENOENT), "the folder /no/such does not exist");
  EXPECT_EQ(SaveFailureText("/proc/y.dxf", ENOENT), "no new file can be made in the folder /proc");
  EXPECT_FALSE(WriteFileAtomically("/proc/y.dxf", "x", &error));
  EXPECT_NE(error.find("no new file can be made in the folder /proc"), std::string::npos) << error;
}
