#include "common/table_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kPageBytes = 4096;

bool IsLarge(std::size_t bytes) { return kTableBlocksMapped && bytes >= kLargeTableBytes; }

std::size_t RoundUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

// A large block's mapping covers its size rounded up to whole pages; only
// the whole 2 MiB stretches inside it can become huge pages, so a table
// just over a huge page does not take a second one.
std::size_t MappedBytes(std::size_t bytes) { return RoundUp(bytes, kPageBytes); }

struct KeptBlock {
  void* start;
  std::size_t mapped;
};

struct Kept {
  std::mutex lock;
  std::vector<KeptBlock> blocks;  // oldest first
  std::size_t total = 0;
};

Kept& KeptBlocks() {
  static Kept* kept = new Kept;  // never destroyed: blocks may be freed during exit
  return *kept;
}

void Unmap(void* start, std::size_t mapped) {
  if (mapped > 0) munmap(start, mapped);
}

// A fresh mapping on a 2 MiB boundary, marked for huge pages; its pages are
// zero. Where the kernel refuses the advice the block works with ordinary
// pages.
void* MapFresh(std::size_t mapped) {
  if (mapped > SIZE_MAX - kHugePageBytes) return nullptr;
  const std::size_t reserved = mapped + kHugePageBytes;
  void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(base, kHugePageBytes);
  Unmap(raw, aligned - base);
  Unmap(reinterpret_cast<void*>(aligned + mapped), base + reserved - (aligned + mapped));
  void* start = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  (void)madvise(start, mapped, MADV_HUGEPAGE);
#endif
  return start;
}

// The smallest kept block that holds `mapped`, cut to it; null when none does.
void* TakeKept(std::size_t mapped) {
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> guard(kept.lock);
  int best = -1;
  for (int i = 0; i < int(kept.blocks.size()); ++i) {
    const KeptBlock& b = kept.blocks[size_t(i)];
    if (b.mapped >= mapped && (best < 0 || b.mapped < kept.blocks[size_t(best)].mapped)) best = i;
  }
  if (best < 0) return nullptr;
  const KeptBlock b = kept.blocks[size_t(best)];
  kept.blocks.erase(kept.blocks.begin() + best);
  kept.total -= b.mapped;
  Unmap(static_cast<char*>(b.start) + mapped, b.mapped - mapped);
  return b.start;
}

void Keep(void* start, std::size_t mapped) {
  Kept& kept = KeptBlocks();
  std::vector<KeptBlock> dropped;
  {
    std::lock_guard<std::mutex> guard(kept.lock);
    if (mapped > kKeptTableBytes) {
      dropped.push_back({start, mapped});
    } else {
      while (!kept.blocks.empty() &&
             (kept.total + mapped > kKeptTableBytes || int(kept.blocks.size()) >= kKeptTableBlocks)) {
        dropped.push_back(kept.blocks.front());
        kept.total -= kept.blocks.front().mapped;
        kept.blocks.erase(kept.blocks.begin());
      }
      kept.blocks.push_back({start, mapped});
      kept.total += mapped;
    }
  }
  for (const KeptBlock& b : dropped) Unmap(b.start, b.mapped);
}

void* AllocateLarge(std::size_t bytes, bool zeroed) {
  const std::size_t mapped = MappedBytes(bytes);
  if (void* reused = TakeKept(mapped)) {
    // A kept block holds an earlier table's records.
    if (zeroed) std::memset(reused, 0, bytes);
    return reused;
  }
  return MapFresh(mapped);  // zero already
}

}  // namespace

void* AllocateTableBlock(std::size_t bytes, bool zeroed) {
  if (bytes == 0) return nullptr;
  if (!IsLarge(bytes)) return zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
  return AllocateLarge(bytes, zeroed);
}

void* ResizeTableBlock(void* block, std::size_t oldBytes, std::size_t newBytes, std::size_t* zeroFrom) {
  if (zeroFrom) *zeroFrom = newBytes;
  if (!block) return AllocateTableBlock(newBytes, false);
  if (newBytes == 0) return nullptr;
  if (!IsLarge(oldBytes) && !IsLarge(newBytes)) return std::realloc(block, newBytes);
  if (IsLarge(oldBytes) && IsLarge(newBytes)) {
    const std::size_t oldMapped = MappedBytes(oldBytes), newMapped = MappedBytes(newBytes);
    if (oldMapped == newMapped) return block;
    // Moves pages rather than bytes, as realloc does for big blocks; a
    // moved block may lose its huge-page alignment but works the same.
    void* moved = mremap(block, oldMapped, newMapped, MREMAP_MAYMOVE);
    if (moved != MAP_FAILED) {
      // Pages past the old mapping are new anonymous pages, zero already.
      if (zeroFrom && newMapped > oldMapped) *zeroFrom = oldMapped;
      return moved;
    }
  }
  // Across the threshold, or where the mapping cannot be moved: a new block
  // and a copy.
  void* fresh = AllocateTableBlock(newBytes, false);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, oldBytes < newBytes ? oldBytes : newBytes);
  FreeTableBlock(block, oldBytes);
  return fresh;
}

void FreeTableBlock(void* block, std::size_t bytes) {
  if (!block) return;
  if (!IsLarge(bytes)) {
    std::free(block);
    return;
  }
  Keep(block, MappedBytes(bytes));
}

std::size_t KeptTableBytes() {
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> guard(kept.lock);
  return kept.total;
}

void ReleaseKeptTableBlocks() {
  Kept& kept = KeptBlocks();
  std::vector<KeptBlock> dropped;
  {
    std::lock_guard<std::mutex> guard(kept.lock);
    dropped.swap(kept.blocks);
    kept.total = 0;
  }
  for (const KeptBlock& b : dropped) Unmap(b.start, b.mapped);
}
