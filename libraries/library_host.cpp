#include "libraries/library_host.h"

#include <filesystem>
#include <system_error>

int LibraryHost::LocateFile(std::string& path, const char* extension) {
  (void)extension;
  // Without a user to ask: the main program's host answers with LocateFile
  // (file helpers), which asks where a missing file went.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? 1 : 0;
}

LibraryHost& SilentLibraryHost() {
  static LibraryHost host;
  return host;
}

int MemoryMessageRelay::ShowErrorMessage(const std::string& text, int kind) {
  if (kind != kErrorMemory) return kResultOk;
  shown_ = true;
  return to_.ShowErrorMessage(text, kind);
}
