#include "common/recent_files.h"

#include "common/settings.h"

#include <algorithm>
#include <string>

namespace {
std::string ValueName(int i) { return "RecentFile" + std::to_string(i); }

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
    ReadSettingString(ValueName(i).c_str(), buffer, ".", sizeof(buffer));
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
  auto& e = list.entries;
  int from = kRecentFileCount - 1;  // not found: the last entry is lost
  for (int i = 0; i < kRecentFileCount; ++i) {
    if (e[i] == name) {
      from = i;
      break;
    }
  }
  for (int k = from; k > 0; --k) e[k] = e[k - 1];
  e[0] = name.substr(0, kRecentFileMaxLength);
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
