/*
 * Holds the recent names in memory and carries them between the settings store and the menu
 * captions. LoadRecentFiles fills the list, PushRecentFile reorders it in memory only, and
 * SaveRecentFiles must follow for a change to outlive the program. The menu is a separate step
 * too: captions stay stale until UpdateRecentFilesMenu runs on the changed list.
 */
#include "common/recent_files.h"

#include "common/settings.h"
#include "common/settings_keys.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>
#include <string>

namespace {
std::string ValueName(int i) { return settings_keys::RecentFileName(i); }

std::string EscapeMnemonics(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}
}  // namespace

void LoadRecentFiles(RecentFileList& list, Qt::KeyboardModifiers modifiers) {
  for (int i = 0; i < kRecentFileCount; ++i) {
    if (modifiers & Qt::ControlModifier) {
      list.entries[i] = ".";
      continue;
    }
    char buffer[kRecentFileMaxLength + 1];
    ReadSettingString(ValueName(i).c_str(), buffer, settings_keys::kRecentFileDefault, sizeof(buffer));
    list.entries[i] = buffer;
  }
}

int SaveRecentFiles(const RecentFileList& list) {
  int ok = 1;
  for (int i = 0; i < kRecentFileCount; ++i)
    if (!WriteSettingString(ValueName(i).c_str(), list.entries[i].c_str())) ok = 0;
  return ok;
}

void PushRecentFile(RecentFileList& list, const std::string& name) {
  // One entry per file: names are compared (and kept) as absolute paths,
  // so "./a.olx", "a.olx" and "/m/a.olx" opened from /m are one entry.
  const std::string key = RecentFileKey(name).substr(0, kRecentFileMaxLength);
  // The new key goes in first, so older entries are tested against it too: pushing /m/a onto /m/b,
  // /m/a leaves /m/a, /m/b.
  std::vector<std::string> kept{key};
  for (const std::string& e : list.entries) {
    if (e.size() < 4) continue;  // empty
    const std::string k = RecentFileKey(e).substr(0, kRecentFileMaxLength);
    if (std::find(kept.begin(), kept.end(), k) == kept.end()) kept.push_back(e);
  }
  // Ten distinct old entries plus the key make eleven; the last is not copied. Unused places get
  // ".".
  for (int i = 0; i < kRecentFileCount; ++i) list.entries[i] = size_t(i) < kept.size() ? kept[size_t(i)] : ".";
}

std::string RecentFileKey(const std::string& name) {
  // Without this test the empty marker "." would turn into the current folder's path.
  if (name.size() < 4) return name;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  // Normalising works on the text alone, so a symbolic link and its target remain two entries.
  return ec ? name : absolute.lexically_normal().string();
}

void UpdateRecentFilesMenu(const RecentFileList& list, std::vector<RecentMenuItem>& items) {
  if (items.empty()) return;
  if (list.entries[0].size() <= 2) {
    items[0].caption = "No Files Loaded";
    items[0].enabled = false;
    return;
  }
  int shown = 0;
  const size_t count = std::min<size_t>(items.size(), kRecentFileCount);
  for (size_t i = 0; i < count; ++i) {
    const std::string& entry = list.entries[i];
    if (entry.size() >= 4) {
      items[i].caption = "&" + std::to_string(++shown) + ". " + EscapeMnemonics(entry);
      items[i].enabled = true;
      items[i].visible = true;
    } else {
      items[i].visible = false;
    }
  }
}
