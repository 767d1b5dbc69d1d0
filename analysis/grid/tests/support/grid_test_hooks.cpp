#include "analysis/grid/tests/support/grid_test_hooks.h"

#include <fstream>
#include <iterator>

#include "analysis/grid/legend.h"
#include "testing/test_folder.h"

TestGrid::TestGrid(int nx, int ny, int nz) {
  grid.hooks = &hooks;
  grid.legend = &legend;
  grid.Resize(nx, ny, nz);
}

std::string TempPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}
