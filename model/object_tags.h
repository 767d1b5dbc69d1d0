#pragma once
// Tag bits of the model's objects that the analyses and the editor share.
#include <cstdint>

// A surface that receives shadows.
inline constexpr std::int32_t kTagShaded = 32;
inline constexpr std::int32_t kTagSolarReflector = 256;
// A surface that reflects sound first (the reflector mode and "Only Test
// Reflectors").
inline constexpr std::int32_t kTagAcousticReflector = 512;
