#pragma once
// Mutations of a valid file for the fuzz tests: cuts at every 4th byte of the
// interesting offsets and at random lengths, and one to four changed bytes,
// drawn from the suite's 15-bit generator so every run tries the same files.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/grid_chunk_extent.h"
#include "common/random15.h"

namespace olx::testing {

using Bytes = std::vector<uint8_t>;

struct MutationCounts {
  int refused = 0;
  int accepted = 0;
};

// Calls `check` for every mutant of `original`; `check` returns true when
// the file was accepted. Half of the byte changes fall on `interesting`.
inline MutationCounts ForEachMutation(const Bytes& original, const std::vector<size_t>& interesting,
                                      uint32_t seed, int cuts, int changes,
                                      const std::function<bool(const Bytes&)>& check) {
  MutationCounts counts;
  Random15 random(seed);
  auto below = [&](size_t n) {
    return size_t((uint32_t(random.Next()) << 15 | uint32_t(random.Next())) % n);
  };
  auto run = [&](const Bytes& mutant) { check(mutant) ? ++counts.accepted : ++counts.refused; };
  for (size_t cut : interesting)
    if (cut < original.size() && cut % 4 == 0) run(Bytes(original.begin(), original.begin() + long(cut)));
  for (int i = 0; i < cuts; ++i) run(Bytes(original.begin(), original.begin() + long(below(original.size()))));
  for (int i = 0; i < changes; ++i) {
    Bytes mutant = original;
    const int n = 1 + random.Next() % 4;
    for (int c = 0; c < n; ++c) {
      const size_t at =
          (i % 2 && !interesting.empty()) ? interesting[below(interesting.size())] % mutant.size() : below(mutant.size());
      switch (random.Next() % 4) {
        case 0: mutant[at] = uint8_t(random.Next()); break;
        case 1: mutant[at] ^= uint8_t(1u << (random.Next() % 8)); break;
        case 2: mutant[at] = 0xFF; break;
        default: mutant[at] = 0x7F; break;
      }
    }
    run(mutant);
  }
  return counts;
}

// The chunk headers and the first words of every payload of a signed chunk
// file: where a changed byte matters most.
inline std::vector<size_t> ChunkOffsets(const Bytes& file) {
  std::vector<size_t> at;
  size_t chunk = 16;
  while (chunk + 12 <= file.size()) {
    int32_t length;
    __builtin_memcpy(&length, &file[chunk + 8], 4);
    for (size_t i = 0; i < 20 && chunk + i < file.size(); ++i) at.push_back(chunk + i);
    if (length <= 0) break;
    // The grid chunk's body is taken by its contents (its stored length is
    // longer), as the readers take it.
    size_t step = size_t(length);
    if (__builtin_memcmp(&file[chunk], kGridChunkTag, 8) == 0) {
      const size_t left = file.size() - chunk - 12;
      const std::span<const uint8_t> payload(file.data() + chunk + 12, step < left ? step : left);
      if (const size_t body = GridChunkBodySize(payload)) step = body;
    }
    chunk += 12 + step;
  }
  return at;
}

}  // namespace olx::testing
