#include "common/file_dialog.h"

#include "common/file_helpers.h"

#include <string_view>

namespace {
FileDialogFunction& DialogFunction() {
  static FileDialogFunction function;
  return function;
}

std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  const size_t b = text.find_last_not_of(' ');
  return text.substr(a, b - a + 1);
}
}  // namespace

static std::function<bool(const FileDialogRequest&)>& DialogGate() {
  static std::function<bool(const FileDialogRequest&)> gate;
  return gate;
}

void SetFileDialogFunction(FileDialogFunction function) { DialogFunction() = std::move(function); }

void SetFileDialogGate(std::function<bool(const FileDialogRequest&)> gate) { DialogGate() = std::move(gate); }

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = Trimmed(parts[i]);
    if (!description.empty() && description.back() == ')') {
      const size_t open = description.rfind('(');
      if (open != std::string::npos) description = Trimmed(description.substr(0, open));
    }
    std::string patterns;
    std::string pattern;
    for (char c : parts[i + 1] + ";") {
      if (c == ';' || c == ' ') {
        if (!pattern.empty()) {
          if (!patterns.empty()) patterns += ' ';
          patterns += pattern == "*.*" ? std::string_view("*") : std::string_view(pattern);
        }
        pattern.clear();
      } else {
        pattern += c;
      }
    }
    out.emplace_back(description, patterns);
  }
  return out;
}

int ShowFileDialog(std::string& path, int mode, const std::string& filter, int filterIndex,
                   const std::string& title) {
  FileDialogRequest request;
  std::string folder = path;
  request.folder = GetFileDirectory(folder, 0);
  StripPath(path);
  if (mode != kFileDialogOpen && mode != kFileDialogSave) return 0;
  request.mode = mode;
  request.fileName = path;
  request.title = title;
  request.filters = ParseFileFilter(filter);
  request.filterIndex = filterIndex;
  if (!DialogFunction()) return 0;
  if (DialogGate() && !DialogGate()(request)) return 0;
  const FileDialogAnswer answer = DialogFunction()(request);
  if (answer.filterIndex <= 0 || answer.path.empty()) return 0;
  path = answer.path;
  return answer.filterIndex;
}
