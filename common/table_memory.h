#pragma once
// Memory for the record tables. Blocks of kLargeTableBytes or more get their
// own mapping, starting on a 2 MiB boundary and marked for transparent huge
// pages, so that walking a table of many megabytes faults in and misses the
// TLB 512 times less often. A freed large block is kept for the next table
// that fits it (a model reopened or copied for undo gets memory whose pages
// are already there); the kept blocks are limited in number and size.
// Smaller blocks are plain malloc. Whether a block is large follows from its
// size alone, so the caller passes the size it asked for back on every call.
#include <cstddef>

// Under AddressSanitizer every block is plain malloc, so that the
// sanitizer still sees a read past a table's end.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kTableBlocksMapped = false;
#else
inline constexpr bool kTableBlocksMapped = true;
#endif

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
inline constexpr std::size_t kLargeTableBytes = kHugePageBytes;
// What the kept blocks may hold together, and how many they may be.
inline constexpr std::size_t kKeptTableBytes = std::size_t(128) << 20;
inline constexpr int kKeptTableBlocks = 8;

// A block of `bytes` (> 0), zero-filled when `zeroed`; null when the memory
// cannot be had.
void* AllocateTableBlock(std::size_t bytes, bool zeroed);
// The block resized from `oldBytes` to `newBytes` (both > 0), contents kept
// up to the smaller size and the rest undefined; null when the memory cannot
// be had, and then `block` is unchanged and still the caller's. When
// `zeroFrom` is given it receives the offset from which the new block is
// known to be zero (pages the system has just given), `newBytes` when
// nothing is known, so that a caller that zero-fills the new records need
// not clear them a second time.
void* ResizeTableBlock(void* block, std::size_t oldBytes, std::size_t newBytes, std::size_t* zeroFrom = nullptr);
// Gives back a block of `bytes` (null is ignored).
void FreeTableBlock(void* block, std::size_t bytes);

// The blocks kept for reuse: their total size, and giving them all back to
// the system (tests, or a program about to run short of memory).
std::size_t KeptTableBytes();
void ReleaseKeptTableBlocks();
