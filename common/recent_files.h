#pragma once
// The last ten files a program opened or saved, entry 0 the most recent,
// kept in the settings values "RecentFile0" to "RecentFile9". An entry of
// fewer than 4 characters counts as empty. The menu logic here gives the
// captions and states of the sub-items; common/widgets applies them to a menu.
#include <Qt>
#include <array>
#include <string>
#include <vector>

constexpr int kRecentFileCount = 10;
constexpr int kRecentFileMaxLength = 255;

struct RecentFileList {
  std::array<std::string, kRecentFileCount> entries;
  RecentFileList() { entries.fill("."); }
};

// Reads every entry (default "." when missing or longer than 255
// characters); while Ctrl is held nothing is read and every entry is ".".
void LoadRecentFiles(RecentFileList& list, Qt::KeyboardModifiers modifiers);
// Writes every entry, empty ones included: 1 when all were written.
int SaveRecentFiles(const RecentFileList& list);
// Makes the name (made absolute) entry 0: every entry naming the same file
// (compared as absolute paths, letter case counting) is taken out, empty
// entries close up, and the oldest falls off a full list. At most 255
// characters are kept.
void PushRecentFile(RecentFileList& list, const std::string& name);
// The absolute, normalised form of a name the list compares by (names of
// fewer than 4 characters stay as they are).
std::string RecentFileKey(const std::string& name);

// The state of one sub-item of the recent-files menu.
struct RecentMenuItem {
  std::string caption;
  bool enabled = true;
  bool visible = true;
};

// Rebuilds the sub-items (at most ten are touched). With no first entry
// (2 characters or fewer) only the first becomes "No Files Loaded",
// disabled, and the others are left as they were. Otherwise sub-item i
// shows entry i as "&<n>. <path>" with n counting the entries shown, or is
// hidden when the entry is empty. A '&' in a path is doubled so that it is
// shown and not taken as a menu mnemonic.
void UpdateRecentFilesMenu(const RecentFileList& list, std::vector<RecentMenuItem>& items);
