// Orielux, the main program.
#include <malloc.h>

#include "app/window/program_main.h"

int main(int argc, char** argv) {
  // Models of tens of thousands of objects allocate megabytes on every open,
  // undo step and calculation. The record tables have their own allocator
  // (common/table_memory.h); the rest, kept in the heap (below 32 MiB) and
  // not handed back at once, is reused without the page faults of fresh
  // mappings, which cost more than the copying itself.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  return olx::app::RunOrielux(argc, argv);
}
