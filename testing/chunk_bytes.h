#pragma once
// Bytes of little-endian chunk files written by hand in tests (3D Studio
// meshes): a chunk is its 16-bit id, its 32-bit length with the header, and
// its payload.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace olx::testing {

inline std::string ChunkBytes(uint16_t id, const std::string& payload) {
  std::string c(6, '\0');
  const uint32_t length = uint32_t(payload.size() + 6);
  std::memcpy(&c[0], &id, 2);
  std::memcpy(&c[2], &length, 4);
  return c + payload;
}

// A value's bytes as they lie in memory (little-endian here).
template <typename T>
std::string RawBytes(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof(T));
}

// Floats' bytes one after another (a chunk's point or colour).
inline std::string FloatBytes(std::initializer_list<float> values) {
  std::string out;
  for (float f : values) out += RawBytes(f);
  return out;
}

}  // namespace olx::testing
