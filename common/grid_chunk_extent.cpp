#include "common/grid_chunk_extent.h"

#include <cstring>

namespace {

// The grid header: columns and rows at 464 and 468 of its 528 bytes; then the
// plane position, 36-byte nodes, three uint16 counts and 8-byte lines.
constexpr std::size_t kHeaderBytes = 528;
constexpr std::size_t kColsAt = 464;
constexpr std::size_t kRowsAt = 468;
constexpr std::size_t kNodeBytes = 36;
constexpr std::size_t kLineBytes = 8;

}  // namespace

std::size_t GridChunkBodySize(std::span<const std::uint8_t> payload) {
  if (payload.size() < kHeaderBytes + 4) return 0;
  std::int32_t cols = 0, rows = 0;
  std::memcpy(&cols, payload.data() + kColsAt, 4);
  std::memcpy(&rows, payload.data() + kRowsAt, 4);
  if (cols < 1 || rows < 1) return 0;
  const std::uint64_t nodes = std::uint64_t(cols) * std::uint64_t(rows) * kNodeBytes;
  const std::uint64_t countsAt = kHeaderBytes + 4 + nodes;
  if (countsAt + 6 > payload.size()) return 0;
  std::uint16_t counts[3];
  std::memcpy(counts, payload.data() + countsAt, 6);
  const std::uint64_t body = countsAt + 6 + (std::uint64_t(counts[0]) + counts[1] + counts[2]) * kLineBytes;
  return body <= payload.size() ? std::size_t(body) : 0;
}
