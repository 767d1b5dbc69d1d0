/*
 * Works out where the program, its shared data, its libraries and the user's documents are. Most
 * lookups start from the running executable's own path and fall back step by step when a folder or
 * file is not there. An install folder stored in the settings takes precedence over the program's
 * own.
 */
#include "common/program_paths.h"

#include "common/settings.h"

#include <QDir>
#include <QStandardPaths>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ProgramPath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // A program directly under the root keeps the slash, as cutting there would leave an empty text.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SharedDataFolderFor(const std::string& programFolder, const std::string& fallback) {
  std::error_code ec;
  // A program in /opt/x/bin looks for its data in /opt/x/share/orielux.
  const fs::path installed = fs::path(programFolder).parent_path() / "share" / "orielux";
  if (!programFolder.empty() && fs::is_directory(installed, ec)) return installed.lexically_normal().string();
  return fallback;
}

std::string SharedDataFolder() {
#ifdef ORIELUX_SOURCE_DATA_DIR
  const std::string fallback = ORIELUX_SOURCE_DATA_DIR;
#else
  const std::string fallback = ProgramFolder() + "/data";
#endif
  return SharedDataFolderFor(ProgramFolder(), fallback);
}

std::string UserDocumentsFolder() {
  std::error_code ec;
  const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  if (!documents.empty() && fs::is_directory(documents, ec)) return documents;
  return QDir::homePath().toStdString();
}

int GetAppInstallPath(const char* name, char* buffer, int bufferSize) {
  if (!buffer || bufferSize < 1) return 0;
  char stored[1024];
  // A stored text of one or two characters, such as ".", counts as not set. The result tells the
  // caller which case applied: 1 for a stored folder, 0 for the program's own.
  if (ReadSettingString(name, stored, "", sizeof(stored)) && std::strlen(stored) > 2) {
    std::strncpy(buffer, stored, bufferSize - 1);
    // strncpy writes no null when it has to cut the text, so the end is set by hand.
    buffer[bufferSize - 1] = '\0';
    return 1;
  }
  const std::string folder = ProgramFolder();
  std::strncpy(buffer, folder.c_str(), bufferSize - 1);
  buffer[bufferSize - 1] = '\0';
  return 0;
}

int SetAppInstallPath(const char* name, const char* path) {
  return WriteSettingString(name, path);
}

std::string LocateLibraryFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  // Only the file name is kept, so a path from another machine still finds the shipped file of
  // that name. If that fails too, the path comes back unchanged.
  const std::string shipped =
      SharedDataFolder() + "/libraries/" + std::filesystem::path(path).filename().string();
  if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
  return path;
}
