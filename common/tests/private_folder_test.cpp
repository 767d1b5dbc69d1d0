/*
 * Tests the per-user private folder and the separate folder each run keeps inside it. The base
 * folder must be open to its owner only and must not be a link or a plain file. Run folders vanish
 * with their owning object, and a sweep removes those left by runs that have ended. To get such a
 * leftover, one test forks a child that exits without cleaning up and sends its folder's path back
 * through a pipe.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/private_folder.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Uses lstat so that a link reports its own mode, not its target's. If the call fails, the zeroed
// struct gives 0, which never matches 0700.
int Mode(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// Gives an empty string when the file can't be opened, so a lost file shows up as a mismatch.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrivateFolderTest, BaseIsAPrivateFolderOfTheUser) {
  std::string error;
  const std::string base = PrivateBaseFolder(&error);
  // XDG_RUNTIME_DIR must be set in the environment the test runs in.
  EXPECT_EQ(base, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/orielux") << error;
  EXPECT_EQ(Mode(base), 0700);

  // Without a runtime folder: <tmp>/orielux-<uid>.
  const std::string tmp = olx::testing::TestFolder() + "/tmp";
  const std::string fallback = PrivateBaseFolderFor("", tmp, &error);
  EXPECT_EQ(fallback, tmp + "/orielux-" + std::to_string(::getuid()));
  EXPECT_EQ(Mode(fallback), 0700);
  // A folder someone left open is closed again.
  ::chmod(fallback.c_str(), 0755);
  // A runtime folder that isn't an absolute path is passed over, and the same fallback is used
  // again.
  EXPECT_EQ(PrivateBaseFolderFor("relative/ignored", tmp, &error), fallback);
  EXPECT_EQ(Mode(fallback), 0700);
}

TEST(PrivateFolderTest, ALinkOrFilePlantedAsTheBaseIsRefused) {
  const std::string tmp = olx::testing::TestFolder() + "/planted";
  fs::remove_all(tmp);
  fs::create_directories(tmp + "/elsewhere");
  // Must match the fallback name PrivateBaseFolderFor builds, or the planted link would not be in
  // its way.
  const std::string base = tmp + "/orielux-" + std::to_string(::getuid());
  fs::create_directory_symlink(tmp + "/elsewhere", base);
  std::string error;
  EXPECT_EQ(PrivateBaseFolderFor("", tmp, &error), "");
  EXPECT_FALSE(error.empty());
  // Removes only the link, not the folder it points to, which frees the name for a plain file.
  fs::remove(base);
  std::ofstream(base) << "x";
  EXPECT_EQ(PrivateBaseFolderFor("", tmp, &error), "");
}

TEST(PrivateFolderTest, RunsKeepToTheirOwnFolders) {
  const std::string base = PrivateBaseFolder();
  // Held by pointer so that this run can end midway while b is still alive.
  auto a = std::make_unique<RunFolder>(base);
  RunFolder b(base);
  ASSERT_TRUE(a->ok()) << a->error();
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_NE(a->path(), b.path());
  EXPECT_EQ(Mode(a->path()), 0700);
  std::ofstream(a->path() + "/undo.A") << "a";
  std::ofstream(b.path() + "/undo.A") << "b";
  EXPECT_EQ(SweepStaleRunFolders(base), 0);  // both alive
  EXPECT_EQ(Slurp(a->path() + "/undo.A"), "a");
  EXPECT_EQ(Slurp(b.path() + "/undo.A"), "b");
  const std::string aPath = a->path();
  // Destroying the object removes its folder along with the file in it.
  a.reset();
  EXPECT_FALSE(fs::exists(aPath));
  EXPECT_EQ(Slurp(b.path() + "/undo.A"), "b");
  EXPECT_EQ(CurrentRunFolder(), CurrentRunFolder());
  EXPECT_TRUE(fs::is_directory(CurrentRunFolder()));
}

TEST(PrivateFolderTest, SweepRemovesOnlyTheFoldersOfRunsThatAreGone) {
  const std::string base = PrivateBaseFolder();
  RunFolder live(base);
  ASSERT_TRUE(live.ok());
  std::ofstream(live.path() + "/level.B") << "keep";
  // Sits in the base folder but is no run folder, so the sweep must leave it alone.
  std::ofstream(base + "/ORIELUX_V5") << "a socket's place";
  fs::create_directory(base + "/run-junk-without-lock");

  // Another run that ends without cleaning up (as after a crash).
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* run = new RunFolder(base);  // never destroyed
    // The temporary stream closes here, which matters because _exit does not flush open streams.
    std::ofstream(run->path() + "/level.A") << "dead";
    const std::string path = run->path();
    (void)!::write(pipeFds[1], path.c_str(), path.size());
    ::_exit(run->ok() ? 0 : 1);
  }
  ::close(pipeFds[1]);
  char buffer[512] = {};
  // The parent's write end is already closed, so if the child dies before writing, this read
  // returns 0 instead of blocking.
  const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer) - 1);
  ::close(pipeFds[0]);
  // The child must have ended before the sweep, or its folder would still count as in use.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string deadPath(buffer, n > 0 ? n : 0);
  ASSERT_TRUE(fs::exists(deadPath + "/level.A"));

  EXPECT_EQ(SweepStaleRunFolders(base), 2);  // the dead run and the lockless one
  EXPECT_FALSE(fs::exists(deadPath));
  EXPECT_FALSE(fs::exists(base + "/run-junk-without-lock"));
  EXPECT_EQ(Slurp(live.path() + "/level.B"), "keep");
  EXPECT_TRUE(fs::exists(base + "/ORIELUX_V5"));
  // The live run is still there, so a second sweep finds nothing to remove.
  EXPECT_EQ(SweepStaleRunFolders(base), 0);
}

}  // namespace
