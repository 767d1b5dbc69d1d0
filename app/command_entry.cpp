/*
 * Turns what is typed in the command entry box into shortcut matches, key actions and separate
 * commands, and finds or creates the shortcut file. Load fills the private list of lines, and each
 * Find rebuilds the public entries, command texts, selection and hint from it, so Load or SetLines
 * has to come first for anything to match. The list runner and the key table are plain functions
 * without state.
 */
#include "app/command_entry.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "common/text_compare.h"

namespace olx::app {

namespace {

// This limits the shortcuts kept, not the lines read: comments and skipped lines do not count
// towards it.
constexpr size_t kMaxLines = 10000;
constexpr size_t kMaxLineLength = 4096;
constexpr size_t kMaxShortcutLength = 63;

}  // namespace

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size() && IsBlank(static_cast<unsigned char>(text[at]))) ++at;
  // A run of blanks is only remembered here and written once the next character or the end is
  // reached, so "a  b  " gives "a b ". A text of blanks alone gives an empty string, as the
  // leading loop has used it up.
  bool blank = false;
  for (; at < text.size(); ++at) {
    if (IsBlank(static_cast<unsigned char>(text[at]))) {
      blank = true;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += text[at];
  }
  if (blank) out += ' ';
  return out;
}

bool CommandShortcuts::Load(const std::string& path) {
  lines_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (lines_.size() < kMaxLines && std::getline(in, line)) {
    // An overlong line is dropped whole, as a cut one would leave a truncated command.
    if (line.size() > kMaxLineLength) continue;
    // The line's end counts as a blank of the command text (it leaves one
    // trailing space), a CR before it too.
    if (!in.eof()) line += '\n';
    if (line.empty() || line[0] == '#') continue;
    size_t begin = 0;
    while (begin < line.size() && IsBlank(static_cast<unsigned char>(line[begin]))) ++begin;
    size_t end = begin;
    while (end < line.size() && !IsBlank(static_cast<unsigned char>(line[end]))) ++end;
    if (end == begin) continue;  // no shortcut on the line
    // Only the stored word is cut; the command text still starts after the full word. Of a
    // 70-letter word the first 63 are kept and the other 7 dropped.
    std::string shortcut = line.substr(begin, std::min(end - begin, kMaxShortcutLength));
    lines_.push_back({std::move(shortcut), CollapseBlanks(std::string_view(line).substr(end))});
  }
  return true;
}

std::string FirstExistingFile(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

bool PrepareUserCopy(const std::string& userCopy, const std::string& shipped, std::string* error) {
  std::error_code ec;
  // An existing copy is left as it is, so the user's edits survive.
  if (std::filesystem::is_regular_file(userCopy, ec)) return true;
  QByteArray contents = "# ORIELUX command shortcuts: a shortcut word, then the command text it stands for.\n";
  if (!shipped.empty()) {
    QFile in(QString::fromStdString(shipped));
    if (in.open(QIODevice::ReadOnly)) contents = in.readAll();
  }
  std::filesystem::create_directories(std::filesystem::path(userCopy).parent_path(), ec);
  // QSaveFile puts the file in place only on commit, so a failed write leaves no half-written
  // copy.
  QSaveFile out(QString::fromStdString(userCopy));
  const bool written = out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size() && out.commit();
  if (!written && error) *error = "Cannot write " + userCopy + ": " + out.errorString().toStdString();
  return written;
}

std::string NoTextEditorText(const std::string& userCopy) {
  return "No text editor was found to open the command shortcut file:\n\n" + userCopy +
         "\n\nOpen it in a text editor, or set a default text editor in the desktop's settings.";
}

int CommandShortcuts::Find(const std::string& typed) {
  entries.clear();
  commands.clear();
  selected = -1;
  hint = kNoMatch;
  if (typed.empty()) return -1;
  for (const CommandShortcut& l : lines_) {
    if (!StartsWithIgnoringCase(l.shortcut, typed)) continue;
    // Every line that gets here begins with the typed text, so equal length means an exact match.
    // With "l", "LA" and "L" in the file, typing "l" lists all three and selects index 2.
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
      // A zero does not wipe an earlier result: parts giving 2 and 0 return 2, while 2, 0 and 1
      // return 1.
      if (r != 0) result = r;
    }
    at = end + 1;
  }
  return result;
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
    // Axes count from 1 because 0 could not carry the sign that Shift adds.
    case 'X': return {SingleKeyAction::kNudge, shift ? -1 : 1};
    case 'Y': return {SingleKeyAction::kNudge, shift ? -2 : 2};
    case 'Z': return {SingleKeyAction::kNudge, shift ? -3 : 3};
    default: return {};
  }
}

}  // namespace olx::app
