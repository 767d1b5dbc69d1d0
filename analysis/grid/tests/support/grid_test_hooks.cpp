/*
 * Puts the hooks and legend into a test grid before sizing it, names files in the test folder and
 * caps the process's address space.
 */
#include "analysis/grid/tests/support/grid_test_hooks.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/grid/legend.h"
#include "testing/test_folder.h"

TestGrid::TestGrid(int nx, int ny, int nz) {
  grid.hooks = &hooks;
  grid.legend = &legend;
  grid.Resize(nx, ny, nz);
}

std::string TempPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }


bool LimitAddressSpaceTo(long long spare) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  long long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmSize:", 7) == 0) kb = std::atoll(line + 7);
  std::fclose(f);
  if (kb <= 0) return false;
  struct rlimit limit {};
  // VmSize is in kB. The hard limit drops too, and an unprivileged process cannot raise it again.
  limit.rlim_cur = limit.rlim_max = rlim_t(kb * 1024 + spare);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}
