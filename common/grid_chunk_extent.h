#pragma once
// The analysis grid's chunk "GRDv402" in grid and model files stores a length
// six bytes longer than the body it holds (the header, plane position, nodes,
// three line counts and the lines): every walker of those files takes the
// body by its contents and goes on right after it.
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr const char* kGridChunkTag = "GRDv402";
// What the stored length adds to the body.
inline constexpr std::size_t kGridLengthSurplus = 6;

// The bytes of a grid chunk body at the start of `payload`, by its header's
// columns and rows and its three line counts; 0 when the payload does not
// hold a whole body.
std::size_t GridChunkBodySize(std::span<const std::uint8_t> payload);
