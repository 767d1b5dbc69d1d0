#include "libraries/library_host.h"

#include <filesystem>
#include <system_error>

int LibraryHost::LocateFile(std::string& path, const char* extension) {
  (void)extension;
  // integrate: the main program's host answers with LocateFile (file helpers),
  // which asks the user where a missing file went and remembers the answer.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? 1 : 0;
}

LibraryHost& SilentLibraryHost() {
  static LibraryHost host;
  return host;
}
