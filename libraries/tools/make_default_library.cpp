// Writes the default element library that the program ships:
//   make_default_library <path of "ORIELUX z520.lib">
// The file in data/libraries/ is made with it; a test checks that it still
// matches what the current code writes.
#include <cstdio>
#include <string>

#include "libraries/element_library.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <library file>\n", argv[0]);
    return 2;
  }
  LibraryClass library;
  for (const ElementRecord& element : DefaultElements()) library.AddElement(element, 0);
  std::string path = argv[1];
  if (!library.SaveLibraryFile(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %d elements\n", path.c_str(), library.GetCount());
  return 0;
}
