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
  std::string path = argv[1];
  if (!SaveDefaultLibrary(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %zu elements, %zu layer materials\n", path.c_str(), DefaultElements().size(),
              DefaultLayerMaterials().size());
  return 0;
}
