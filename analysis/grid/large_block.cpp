/*
 * Serves small blocks from operator new and blocks of 4 MiB or more from aligned_alloc, with a
 * hint for huge pages. The size alone tells how a block was made, so it must be freed with the
 * byte count it was requested with.
 */
#include "analysis/grid/large_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLargeBlock = std::size_t(4) << 20;

bool IsLarge(std::size_t bytes) { return bytes >= kLargeBlock; }

}  // namespace

void* AllocateGridBlock(std::size_t bytes) {
  if (!IsLarge(bytes)) return ::operator new(bytes);
  // aligned_alloc wants a multiple of the alignment: 5 MiB becomes 6 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (!block) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeGridBlock(void* block, std::size_t bytes) noexcept {
  if (!IsLarge(bytes)) ::operator delete(block);
  else std::free(block);
}

void PrefetchMappedRange(const void* start, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_READ
  const std::uintptr_t page = 4096;
  // madvise needs a start on a page boundary.
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(start) / page * page;
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(start) + bytes;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_READ);
#else
  (void)start;
  (void)bytes;
#endif
}
