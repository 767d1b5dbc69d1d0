#include "app/find_search.h"

#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::app {

int FindNextZone(const Model3DClass& model, const std::string& text, int& position) {
  std::string upper = text;  // upper-cased in place by the search
  const int z = model.FindZoneByText(upper.data(), position);
  position = z >= 0 ? z + 1 : 0;
  return z;
}

std::vector<int> FindElements(const LibraryClass& library, const std::string& text) {
  std::vector<int> found;
  const int count = library.GetCount();
  for (int position = 0; position < count;) {
    std::string upper = text;
    const int m = library.FindElementByText(upper, position);
    if (m < position) break;  // none further (a search past the end starts again at 0)
    found.push_back(m);
    position = m + 1;
  }
  return found;
}

}  // namespace olx::app
