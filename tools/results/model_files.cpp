/*
 * Looks up the file names an HTB2 model keeps in its text files and works out how the outside
 * programs are started on that model. A lookup reads the naming file, stops at the first line with
 * the keyword and hands back the quoted name; ModelFilePath resolves such a name against the
 * naming file's folder. Both program starts go through StartOf, which checks the disk before it
 * fills in a command. Failures come back as text inside the returned struct, so callers test found
 * or problem before using the rest.
 */
#include "tools/results/model_files.h"

#include <filesystem>

#include "common/file_helpers.h"

namespace heatlens {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A leading '!' is part of the searched text: a line with HEATING FILE but no '!'
// does not match.
const std::vector<ModelFileButton>& ModelFileButtons() {
  static const std::vector<ModelFileButton> buttons = {
      {"TOP", "Edit TOP file...", ModelSource::kTopItself, ""},
      {"MET", "Edit METEROLOGICAL file...", ModelSource::kTopFile, "METEOR FILE"},
      {"BLD", "Edit BUILDING file...", ModelSource::kTopFile, kBuildingFileKeyword},
      {"SRV", "Edit SERVICES file...", ModelSource::kTopFile, kServicesFileKeyword},
      {"HTR", "Edit HEATING file...", ModelSource::kServicesFile, "!HEATING FILE"},
      {"LGT", "Edit LIGHTING file...", ModelSource::kServicesFile, "!LIGHTING FILE"},
      {"DYL", "Edit ANNUAL DIARY file...", ModelSource::kTopFile, "DIARY FILE"},
      {"LBY", "Edit LIBRARY file...", ModelSource::kBuildingFile, "!MATERIALS USER"},
      {"CON", "Edit CONSTRUCTION file...", ModelSource::kBuildingFile, "!CONSTRUCTION FILE"},
      {"LAY", "Edit LAYOUT file...", ModelSource::kBuildingFile, "!LAYOUT FILE"},
      {"SPW", "Edit SMALL POWER file...", ModelSource::kServicesFile, "!SMALL POWER FILE"},
      {"OCC", "Edit OCCUPANCY file...", ModelSource::kServicesFile, "!OCCUPANCY FILE"},
      {"VNT", "Edit VENTILATION file...", ModelSource::kServicesFile, "!VENTILATION FILE"},
      {"DRY", "Edit DIARY file...", ModelSource::kAsk, ""},
  };
  return buttons;
}

ModelEntry FindModelEntryInText(const std::string& text, const std::string& keyword, const std::string& file) {
  ModelEntry entry;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Drops the carriage return of Windows line ends. With no closing quote it would become part
    // of the name, and the control character test below would refuse it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // find() with an empty keyword would match at the start of any line, so an empty keyword is
    // turned into no match.
    const std::size_t at = keyword.empty() ? std::string::npos : line.find(keyword);
    if (at == std::string::npos) continue;
    entry.found = true;
    const std::size_t open = line.find('\'', at);
    if (open != std::string::npos) {
      const std::size_t close = line.find('\'', open + 1);
      // For BUILDING FILE 'house.bld' the quotes are at 14 and 24, giving 24 - 14 - 1 = 9
      // characters. Without a closing quote the name runs to the end of the line.
      entry.name = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    // unsigned char keeps bytes of 128 and above from turning negative, so accented letters are
    // not taken for control characters.
    for (unsigned char c : entry.name)
      if (c < 32 || c == 127) {
        entry.found = false;
        entry.name.clear();
        entry.caption = "Heatlens: File Error";
        entry.message = "ERROR: The name after '" + keyword + "' in file:\n" + file + "\nis not a readable file name.";
        return entry;
      }
    return entry;
  }
  entry.caption = "Heatlens: Nothing Found";
  entry.message = "ERROR: Could not find '" + keyword + "' in file:\n" + file;
  return entry;
}

ModelEntry FindModelFileEntry(const std::string& file, const std::string& keyword) {
  std::string text;
  if (!ReadUserFile(file, kMaxModelFileBytes, text)) {
    ModelEntry entry;
    entry.caption = "Heatlens: File Error";
    entry.message = "ERROR: Could not find '" + keyword +
                    "' in TOP, BLD or SRV files.\nUse the 'Load Model Files...' button to select a valid TOP file.";
    return entry;
  }
  return FindModelEntryInText(text, keyword, file);
}

std::string ModelFilePath(const std::string& namingFile, const std::string& name) {
  std::string path = name;
  // Must come before the test for a leading '/', which would miss a name still written with '\'.
  NormaliseStoredPath(path);
  if (path.empty() || path.front() == '/') return path;
  std::string folder = namingFile;
  GetFileDirectory(folder, 0);
  return folder.empty() ? path : folder + "/" + path;
}

std::string InvalidModelFileName(const std::string& path) {
  if (path.size() < 3 || path.front() == '[') return kInvalidModelFileMessage;
  return "";
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return FileExists(name) ? name : "";
  const char* pathVariable = std::getenv("PATH");
  std::string paths = pathVariable ? pathVariable : "";
  std::size_t start = 0;
  // With <= an empty last entry is visited too: for "/bin:" start reaches 5, the size, and
  // "./name" is tried. An unset PATH is handled the same way.
  while (start <= paths.size()) {
    std::size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const std::string folder = paths.substr(start, end - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    std::error_code ec;
    if (FileExists(candidate) &&
        (std::filesystem::status(candidate, ec).permissions() & std::filesystem::perms::owner_exec) !=
            std::filesystem::perms::none)
      return candidate;
    start = end + 1;
  }
  return "";
}

namespace {

// On a problem, program stays empty while workingFolder is already set. The HTB2 program is
// checked before the launcher, so its message wins when both are absent.
ProgramStart StartOf(const std::string& htb2Home, const std::string& launcher, const std::string& exe,
                     const std::vector<std::string>& arguments, const std::string& topFile) {
  ProgramStart start;
  std::string home = htb2Home;
  NormaliseStoredPath(home);
  TrimTrailingBackslashes(home);
  const std::string program = home + "/" + exe;
  std::string folder = topFile;
  GetFileDirectory(folder, 0);
  start.workingFolder = folder;
  if (!FileExists(program)) {
    start.problem = "ERROR: The HTB2 program was not found:\n" + program +
                    "\nUse 'Locate HTB2 Directory...' to choose the folder of the HTB2 programs.";
    return start;
  }
  if (launcher.empty()) {
    start.program = program;
    start.arguments = arguments;
  } else {
    start.program = FindProgram(launcher);
    if (start.program.empty()) {
      start.problem = "ERROR: The program that starts the HTB2 programs was not found:\n" + launcher +
                      "\nInstall it (for example wine), or set HTB2Launcher in the settings.";
      return start;
    }
    // The launcher takes the program's place and the HTB2 program becomes its first argument:
    // wine, then home/htbwin.exe, -frq and the top file.
    start.arguments.push_back(program);
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
  }
  return start;
}

}  // namespace

ProgramStart ProcessorStart(const std::string& htb2Home, const std::string& launcher, const std::string& topFile) {
  if (!InvalidModelFileName(topFile).empty()) {
    ProgramStart start;
    start.problem = kInvalidModelFileMessage;
    return start;
  }
  return StartOf(htb2Home, launcher, kProcessorProgram, {"-frq", topFile}, topFile);
}

ProgramStart SchemeStart(const std::string& htb2Home, const std::string& launcher, const std::string& topFile,
                         const std::string& buildingFile) {
  // The working folder comes from the top file, although the program is given the building file.
  return StartOf(htb2Home, launcher, kSchemeProgram, {buildingFile}, topFile);
}

}  // namespace heatlens
