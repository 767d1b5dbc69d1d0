#include "app/command_entry.h"

#include "common/text_compare.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace olx::app {

namespace {

constexpr size_t kMaxLines = 10000;
constexpr size_t kMaxLineLength = 4096;

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

}  // namespace

bool CommandShortcuts::Load(const std::string& path) {
  lines_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (lines_.size() < kMaxLines && std::getline(in, line)) {
    if (line.size() > kMaxLineLength) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t end = 0;
    while (end < t.size() && !std::isspace(static_cast<unsigned char>(t[end]))) ++end;
    lines_.push_back({t.substr(0, end), Trim(t.substr(end))});
  }
  return true;
}

int CommandShortcuts::Find(const std::string& typed) {
  entries.clear();
  commands.clear();
  selected = -1;
  hint = kNoMatch;
  if (typed.empty()) return -1;
  for (const CommandShortcut& l : lines_) {
    if (!StartsWithIgnoringCase(l.shortcut, typed)) continue;
    if (l.shortcut.size() == typed.size()) selected = int(entries.size());  // the last exact match
    entries.push_back(l.shortcut + "\t" + l.command);
    commands.push_back(l.command);
  }
  if (entries.empty()) return 0;
  if (selected < 0) selected = 0;
  hint = commands[size_t(selected)];
  return 1;
}

int RunCommandList(const std::string& text, const std::function<int(const std::string&)>& run) {
  if (text.find_first_of(";\n\r") == std::string::npos) return run(text);
  int result = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of(";\n\r", at);
    if (end == std::string::npos) end = text.size();
    size_t start = at;
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    if (start < end) {
      const int r = run(text.substr(start, end - start));
      if (r != 0) result = r;
    }
    at = end + 1;
  }
  return result;
}

int RunMenuCommand(const std::string& text, const std::function<int(int, int)>& dispatch,
                   const std::function<void(const std::string&)>& report) {
  const std::string t = Trim(text);
  auto refuse = [&] {
    if (report) report("Command not recognised: " + t);
    return 0;
  };
  if (!StartsWithIgnoringCase(t, "menu.")) return refuse();
  const char* s = t.c_str() + 5;
  char* end = nullptr;
  const long command = std::strtol(s, &end, 10);
  if (end == s || command <= 0 || command > 99999) return refuse();
  while (*end == ' ' || *end == '\t') ++end;
  long argument = 0;
  if (*end) {
    char* stop = nullptr;
    argument = std::strtol(end, &stop, 10);
    if (stop == end) return refuse();
  }
  return dispatch ? dispatch(int(command), int(argument)) : 0;
}

SingleKeyAction SingleKey(char key, bool shift) {
  const char k = char(std::toupper(static_cast<unsigned char>(key)));
  switch (k) {
    case '\r':
    case '\n': return {SingleKeyAction::kEnter, 0};
    case '1': case '2': case '3': case '4': case '5': return {SingleKeyAction::kRecallView, k - '1'};
    case 'A': return {SingleKeyAction::kToggleSnap, 2};
    case 'C': return {SingleKeyAction::kToggleSnap, 8};
    case 'G': return {SingleKeyAction::kToggleSnap, 1};
    case 'I': return {SingleKeyAction::kToggleSnap, 128};
    case 'L': return {SingleKeyAction::kToggleSnap, 256};
    case 'M': return {SingleKeyAction::kToggleSnap, 64};
    case 'O': return {SingleKeyAction::kToggleSnap, 4};
    case 'P': return {SingleKeyAction::kToggleSnap, 32};
    case 'N': return {SingleKeyAction::kSnapsOff, 0};
    case 'X': return {SingleKeyAction::kNudge, shift ? -1 : 1};
    case 'Y': return {SingleKeyAction::kNudge, shift ? -2 : 2};
    case 'Z': return {SingleKeyAction::kNudge, shift ? -3 : 3};
    default: return {};
  }
}

}  // namespace olx::app
