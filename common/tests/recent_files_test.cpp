/*
 * Covers the recent-file list in three roles: an ordered list of ten slots, a source of menu
 * captions, and a set of values in the settings store. The order tests mostly start from a full
 * list, push a name and compare the slots. The save and load test depends on the settings key in
 * force at each call, and it ends on another program's key to show that nothing carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/recent_files.h"
#include "common/settings.h"

namespace {

// Fills every slot, so that a push has to move or drop something. The number in each name is its
// starting slot, which makes a wrong order easy to read in a failure.
RecentFileList Numbered() {
  RecentFileList list;
  for (int i = 0; i < kRecentFileCount; ++i) list.entries[i] = "/m/file" + std::to_string(i) + ".olx";
  return list;
}

TEST(RecentFilesTest, PushMovesAnExistingEntryToTheTop) {
  RecentFileList list = Numbered();
  PushRecentFile(list, "/m/file3.olx");
  // Only slots 0 to 2 move down, closing the gap left at 3; slots 4 to 9 stay, because the list
  // has not grown.
  const char* want[] = {"/m/file3.olx", "/m/file0.olx", "/m/file1.olx", "/m/file2.olx", "/m/file4.olx",
                        "/m/file5.olx", "/m/file6.olx", "/m/file7.olx", "/m/file8.olx", "/m/file9.olx"};
  for (int i = 0; i < kRecentFileCount; ++i) EXPECT_EQ(list.entries[i], want[i]) << i;
}

TEST(RecentFilesTest, PushOfANewNameDropsTheOldest) {
  RecentFileList list = Numbered();
  PushRecentFile(list, "/m/FILE0.olx");  // letter case counts: a new entry
  EXPECT_EQ(list.entries[0], "/m/FILE0.olx");
  EXPECT_EQ(list.entries[1], "/m/file0.olx");
  EXPECT_EQ(list.entries[9], "/m/file8.olx");
  PushRecentFile(list, std::string(300, 'x'));
  EXPECT_EQ(list.entries[0].size(), 255u);
}

TEST(RecentFilesTest, MenuShowsNumberedEntriesAndHidesEmptyOnes) {
  RecentFileList list;
  list.entries[0] = "/m/house.olx";
  list.entries[1] = "a.ol";  // 4 characters: shown
  list.entries[2] = "ab";    // too short: hidden
  list.entries[3] = "/m/R&D.olx";
  std::vector<RecentMenuItem> items(kRecentFileCount);
  UpdateRecentFilesMenu(list, items);
  EXPECT_EQ(items[0].caption, "&1. /m/house.olx");
  EXPECT_EQ(items[1].caption, "&2. a.ol");
  EXPECT_FALSE(items[2].visible);
  // Captions count the shown entries, not the slots: slot 2 is hidden, so slot 3 gets number 3.
  // The ampersand in the name is doubled because a single one marks a shortcut letter in a menu.
  EXPECT_EQ(items[3].caption, "&3. /m/R&&D.olx");
  EXPECT_TRUE(items[3].enabled && items[3].visible);
  for (int i = 4; i < kRecentFileCount; ++i) EXPECT_FALSE(items[i].visible);
}

TEST(RecentFilesTest, EmptyListShowsOneDisabledItem) {
  std::vector<RecentMenuItem> items(3);
  // An old caption makes an untouched item distinguishable from a cleared one.
  items[1].caption = "&2. kept";
  UpdateRecentFilesMenu(RecentFileList(), items);
  EXPECT_EQ(items[0].caption, "No Files Loaded");
  EXPECT_FALSE(items[0].enabled);
  EXPECT_EQ(items[1].caption, "&2. kept");  // the rest as they were
}

TEST(RecentFilesTest, SavedListLoadsBackAndCtrlSkipsIt) {
  SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00");
  RecentFileList list = Numbered();
  list.entries[9] = ".";
  ASSERT_EQ(SaveRecentFiles(list), 1);
  char text[64];
  ASSERT_EQ(ReadSettingString("RecentFile9", text, "", sizeof(text)), 1);
  EXPECT_STREQ(text, ".");  // empty entries are written too
  RecentFileList loaded;
  LoadRecentFiles(loaded, Qt::NoModifier);
  EXPECT_EQ(loaded.entries, list.entries);
  // The list still holds the names of the load above, so dots here show that loading with Ctrl
  // blanks it and does not merely return early.
  LoadRecentFiles(loaded, Qt::ControlModifier);
  for (const auto& e : loaded.entries) EXPECT_EQ(e, ".");
  SetSettingsKey("SOFTWARE\\Vantrel\\Tools");
  LoadRecentFiles(loaded, Qt::NoModifier);  // another program's key: nothing stored
  for (const auto& e : loaded.entries) EXPECT_EQ(e, ".");
}

}  // namespace

TEST(RecentFilesTest, OneEntryPerFileComparedAsAbsolutePaths) {
  RecentFileList list;
  const std::string cwd = std::filesystem::current_path().string();
  PushRecentFile(list, "a.olx");
  PushRecentFile(list, "/m/b.olx");
  PushRecentFile(list, "./a.olx");
  // The x and .. cancel out, making this a third spelling of a.olx. Four pushes leave two entries
  // and slot 2 blank.
  PushRecentFile(list, cwd + "/x/../a.olx");
  EXPECT_EQ(list.entries[0], cwd + "/a.olx");
  EXPECT_EQ(list.entries[1], "/m/b.olx");
  EXPECT_EQ(list.entries[2], ".");
  // Two entries of one file from old settings become one.
  list.entries[2] = "/m/c.olx";
  // With b.olx in slots 1 and 3, the push keeps the first and drops the second, so slot 4 ends up
  // blank.
  list.entries[3] = "/m/b.olx";
  PushRecentFile(list, "/m/d.olx");
  const char* want[] = {"/m/d.olx", nullptr, "/m/b.olx", "/m/c.olx", "."};
  want[1] = list.entries[1].c_str();
  EXPECT_EQ(list.entries[1], cwd + "/a.olx");
  for (int i = 2; i < 5; ++i) EXPECT_EQ(list.entries[i], want[i]) << i;
}
