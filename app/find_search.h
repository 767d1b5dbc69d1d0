#pragma once
// The searches of the find dialog: the next zone whose name holds a text,
// and every library element whose name holds it (letter case ignored).
#include <string>
#include <vector>

class LibraryClass;
class Model3DClass;

namespace olx::app {

// The next zone from `position` whose name holds the text, or -1. Found:
// the position moves past it; not found: it goes back to 0, so that the
// next search starts again at the first zone.
int FindNextZone(const Model3DClass& model, const std::string& text, int& position);

// Every element of the library whose name holds the text, in library
// order. Each search covers the whole library, so a search never comes up
// empty merely because the one before stopped short of the end.
std::vector<int> FindElements(const LibraryClass& library, const std::string& text);

}  // namespace olx::app
