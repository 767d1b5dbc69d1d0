#include "analysis/grid/tests/support/grid_test_hooks.h"

#include "analysis/grid/legend.h"
#include "testing/test_folder.h"

TestGrid::TestGrid(int nx, int ny, int nz) {
  grid.hooks = &hooks;
  grid.legend = &legend;
  grid.Resize(nx, ny, nz);
}

std::string TempPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

