#pragma once
// Blocks for the large arrays of the grid (the volume): from a few
// megabytes on they are placed on 2 MiB boundaries and offered huge pages,
// so that filling a fresh 100³ volume takes tens of page faults instead of
// thousands. Smaller blocks come from the ordinary heap.
#include <cstddef>

void* AllocateGridBlock(std::size_t bytes);
void FreeGridBlock(void* block, std::size_t bytes) noexcept;
// Asks the system to read a mapped file range in at once rather than page
// by page on first touch (a hint; nothing happens where it is not offered).
void PrefetchMappedRange(const void* start, std::size_t bytes) noexcept;
