// The grid's files under attack: special files are refused at once and
// named; a damaged grid file is called corrupt, not missing; a file far
// longer than its grid (a sparse file of gigabytes) costs only the grid's
// own bytes; a save onto a full disk, or whose write fails, keeps the old
// file and says so.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/atomic_file.h"
#include "testing/special_files.h"

namespace {

TEST(GridFileSafety, SpecialFilesAreRefusedAtOnceAndNamed) {
  for (const auto& f : olx::testing::SpecialFiles("grid")) {
    const struct {
      const char* reader;
      std::function<int(BaseGridClass&)> read;
    } readers[] = {
        {"grid file", [&](BaseGridClass& g) { return g.LoadFile(f.path, kLoadReplace); }},
        {"grid text", [&](BaseGridClass& g) { return g.ImportText(f.path, "", 0); }},
        {"CFD results", [&](BaseGridClass& g) { return g.LoadCFDResults(f.path); }},
    };
    for (const auto& r : readers) {
      TestGrid t(3, 3, 3);
      QElapsedTimer clock;
      clock.start();
      EXPECT_EQ(r.read(t.grid), 0) << r.reader << ", " << f.what;
      EXPECT_LT(clock.elapsed(), 2000) << r.reader << ", " << f.what;
      ASSERT_FALSE(t.hooks.messages.empty()) << r.reader;
      EXPECT_NE(t.hooks.messages.back().find(f.words), std::string::npos)
          << r.reader << ": " << t.hooks.messages.back();
      EXPECT_EQ(t.grid.NodeCount(), 9);
    }
  }
}

TEST(GridFileSafety, ADamagedGridFileIsCalledCorrupt) {
  TestGrid t(3, 2, 2);
  const std::string path = TempPath("damaged.grd");
  ASSERT_EQ(t.grid.WriteGridFile(path), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  bytes.resize(bytes.size() - 40);
  WriteBytes(path, bytes);
  TestGrid u(4, 4, 4);
  EXPECT_EQ(u.grid.LoadFile(path, kLoadReplace), 0);
  ASSERT_FALSE(u.hooks.messages.empty());
  EXPECT_NE(u.hooks.messages.back().find(path + "\n\nThis file is most likely invalid or corrupt."), std::string::npos)
      << u.hooks.messages.back();
  EXPECT_EQ(u.hooks.messages.back().find("Could not open"), std::string::npos);
}

// A grid at the head of a file of 2 GB of nothing: only the grid's bytes are
// read, not the whole file.
TEST(GridFileSafety, AFileFarLongerThanItsGridCostsOnlyTheGrid) {
  TestGrid t(20, 16, 4);
  const std::string path = TempPath("sparse.grd");
  ASSERT_EQ(t.grid.WriteGridFile(path), 1);
  const off_t large = off_t(2) << 30;
  ASSERT_EQ(::truncate(path.c_str(), large), 0);
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  TestGrid u(2, 2, 2);
  EXPECT_EQ(u.grid.LoadFile(path, kLoadReplace), 1);
  EXPECT_EQ(u.grid.NodeCount(), 20 * 16);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024) << "kB more at the peak";
  std::remove(path.c_str());
}

// A grid file larger than the memory the program has left: the user is
// told so (and the file is not called corrupt), nothing is thrown past the
// program, and the grid stays as it was.
// Run in a process of its own whose address space is held just above what
// the file's mapping needs.
TEST(GridFileSafetyDeathTest, AGridTooLargeForTheMemoryLeftIsRefusedAndTheGridKept) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string path = TempPath("large.grd");
        {
          TestGrid large(1000, 1000, 2);  // 36 MB of nodes
          if (large.grid.WriteGridFile(path) != 1) std::exit(2);
        }
        TestGrid t(3, 3, 2);
        t.grid.SetValue(1, 1, 7.0f, 0);
        // Room to map the file and 8 MB more: not the nodes' 36 MB.
        if (!LimitAddressSpaceTo((36 << 20) + (8 << 20))) std::exit(3);
        const int loaded = t.grid.LoadFile(path, kLoadReplace);
        bool told = false;
        bool calledCorrupt = false;
        for (const std::string& m : t.hooks.messages) {
          told |= m == "ERROR: Out of memory!\n\nCould not allocate memory for analysis grid.";
          calledCorrupt |= m.find("corrupt") != std::string::npos;
        }
        const bool kept = t.grid.header.cols == 3 && t.grid.GetValue(1, 1, 0) == 7.0f;
        std::exit(loaded == 0 && told && !calledCorrupt && kept ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

TEST(GridFileSafety, SavesThatFailKeepTheOldFileAndSaySo) {
  const struct {
    const char* what;
    std::function<int(BaseGridClass&, const std::string&)> save;
  } savers[] = {
      {"grid file", [](BaseGridClass& g, const std::string& p) { return g.WriteGridFile(p); }},
      {"grid results", [](BaseGridClass& g, const std::string& p) { return g.SaveToFile(p); }},
      {"grid text", [](BaseGridClass& g, const std::string& p) { return g.ExportText(p, "Lux"); }},
  };
  for (const auto& s : savers) {
    for (const SaveFault fault : {SaveFault::kWrite, SaveFault::kSync, SaveFault::kRename}) {
      TestGrid t(3, 3, 3);
      const std::string path = TempPath("kept.grd");
      WriteText(path, "the old file");
      InjectSaveFault(fault);
      EXPECT_EQ(s.save(t.grid, path), 0) << s.what;
      InjectSaveFault(SaveFault::kNone);
      EXPECT_EQ(olx::testing::ReadText(path), "the old file") << s.what;
      EXPECT_FALSE(t.hooks.messages.empty()) << s.what << ": the failure was silent";
    }
  }
  olx::testing::FullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  disk.PlaceThenFill("kept.grd", "the old file");
  for (const auto& s : savers) {
    TestGrid t(3, 3, 3);
    EXPECT_EQ(s.save(t.grid, disk.Path("kept.grd")), 0) << s.what;
    EXPECT_EQ(olx::testing::ReadText(disk.Path("kept.grd")), "the old file") << s.what;
    EXPECT_FALSE(t.hooks.messages.empty()) << s.what;
  }
}

}  // namespace
