/*
 * Prepares the open and save dialogs and hands them to an installed function that shows them.
 * ShowFileDialog splits the caller's path, picks a start folder, parses the filter text, asks the
 * gate and then calls the dialog function. The function, the gate and the places are kept for the
 * whole run, and each confirmed choice updates the last folder that later dialogs may start in.
 * ChooseBitmapFramesFile builds on this and remembers its file in the settings.
 */
#include "common/file_dialog.h"

#include "common/file_helpers.h"
#include "common/program_paths.h"
#include "common/orielux_settings_keys.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {
FileDialogFunction& DialogFunction() {
  // Created on first use, so it can be set even during the static initialisation of another source
  // file.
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

namespace {
struct Places {
  bool set = false;
  FileDialogPlaces places;
  std::string lastFolder;  // of the last file chosen in a dialog of this run
};
Places& CurrentPlaces() {
  static Places p;
  return p;
}
const FileDialogPlaces& PlacesInUse() {
  Places& p = CurrentPlaces();
  // The defaults are filled in once, and only if SetFileDialogPlaces has not run before.
  // startFolders stays empty, which FileDialogStartFolder checks for.
  if (!p.set) {
    p.places.programFolders = {ProgramFolder()};
    p.places.shippedData = {SharedDataFolder()};
    p.set = true;
  }
  return p.places;
}
bool IsFolder(const std::string& path) {
  // With an error code, a folder that cannot be examined counts as absent instead of raising an
  // exception.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}
}  // namespace

void SetFileDialogPlaces(FileDialogPlaces places) {
  Places& p = CurrentPlaces();
  p.places = std::move(places);
  p.set = true;
  p.lastFolder.clear();
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  if (a.empty() || b.empty()) return false;
  auto i = a.begin();
  // Whole path components are compared, not characters, so "/opt/app2" does not count as inside
  // "/opt/app".
  for (auto j = b.begin(); j != b.end(); ++j, ++i) {
    if (j->empty() && std::next(j) == b.end()) break;  // a trailing '/'
    if (i == a.end() || *i != *j) return false;
  }
  return true;
}

std::string FileDialogStartFolder(int mode, const std::string& proposed) {
  const FileDialogPlaces& places = PlacesInUse();
  auto usable = [&](const std::string& folder) {
    if (!IsFolder(folder)) return false;
    for (const std::string& own : places.programFolders)
      if (IsInsideFolder(folder, own)) return false;
    if (mode == kFileDialogSave)
      for (const std::string& shipped : places.shippedData)
        if (IsInsideFolder(folder, shipped)) return false;
    return true;
  };
  // An open dialog takes any non-empty proposal unchecked, even a folder that does not exist; a
  // save dialog takes it only if it passes usable.
  if (mode == kFileDialogOpen ? !proposed.empty() : usable(proposed)) return proposed;
  // The remembered folder is tested again, since it may have been removed or, after an open
  // dialog, may lie in shipped data, where saving must not start.
  if (usable(CurrentPlaces().lastFolder)) return CurrentPlaces().lastFolder;
  if (places.startFolders)
    for (const std::string& folder : places.startFolders())
      if (usable(folder)) return folder;
  return UserDocumentsFolder();
}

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
  // The last part counts even without a closing bar. "A (*.a)|*.a|All Files (*.*)|*.*||" gives
  // five parts, the last one empty.
  if (!part.empty()) parts.push_back(part);
  std::vector<std::pair<std::string, std::string>> out;
  // Only complete pairs are used, so an odd part at the end is dropped; the example above yields
  // ("A", "*.a") and ("All Files", "*").
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = Trimmed(parts[i]);
    if (!description.empty() && description.back() == ')') {
      const size_t open = description.rfind('(');
      if (open != std::string::npos) description = Trimmed(description.substr(0, open));
    }
    std::string patterns;
    std::string pattern;
    // The added ';' makes the loop store the last pattern as well.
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
  // The folder is taken from a copy before StripPath cuts the path to its name: "/home/a/x.bmp"
  // gives "/home/a" and "x.bmp". The cut comes before every early return, so the caller loses the
  // directory even when no dialog appears.
  std::string folder = path;
  GetFileDirectory(folder, 0);
  StripPath(path);
  if (mode != kFileDialogOpen && mode != kFileDialogSave) return 0;
  request.folder = FileDialogStartFolder(mode, folder);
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
  std::string chosenFolder = answer.path;
  // GetFileDirectory cuts its argument in place, hence the copy, which leaves the full path for
  // the caller.
  CurrentPlaces().lastFolder = GetFileDirectory(chosenFolder, 0);
  return answer.filterIndex;
}

bool ChooseBitmapFramesFile(std::string& base) {
  std::string path = ReadSetting(orielux_settings::kLastFramesFile);
  const int chosen =
      ShowFileDialog(path, 1, "Windows Bitmap (*.BMP)|*.bmp|All Files (*.*)|*.*||", 1, "Save BMP Frames As...");
  // On this return neither base nor the stored setting has changed.
  if (chosen < 1 || path.size() <= 1) return false;
  WriteSetting(orielux_settings::kLastFramesFile, path);
  // Only the last extension goes: "/tmp/run.1.bmp" becomes "/tmp/run.1". The setting keeps the
  // full path, so the next dialog proposes the complete name.
  base = std::filesystem::path(path).replace_extension().string();
  return true;
}
