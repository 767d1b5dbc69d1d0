/*
 * Keeps the run's CFD settings and converts settings to and from their 52-byte chunk. Writer and
 * reader share one fixed layout of four-byte fields, so an offset changed in one must change in
 * the other.
 */
#include "analysis/grid/cfd_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "common/checked_fields.h"

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian as in memory");

CFDSettings& TheCfdSettings() {
  static CFDSettings settings;
  return settings;
}

std::vector<uint8_t> CfdSettingsChunk(const CFDSettings& s) {
  std::vector<uint8_t> out(kCfdChunkSize, 0);
  // The copy length is fixed at 4, so a field of another size would not fit; the last one ends at
  // 48 + 4 = 52.
  auto put = [&](std::size_t at, const auto& v) { std::memcpy(out.data() + at, &v, 4); };
  put(0, s.monitorX);
  put(4, s.monitorY);
  put(8, s.monitorZ);
  put(12, s.extTemp);
  put(16, s.extContaminant);
  put(20, s.airDensity);
  put(24, s.airViscosity);
  put(28, s.intTemp);
  put(32, s.windSpeed);
  put(36, s.windDir);
  put(40, s.iterations);
  put(44, s.saveInterval);
  put(48, s.options);
  return out;
}

void ReadCfdSettingsChunk(std::span<const uint8_t> payload, CFDSettings& s, std::string* why) {
  CheckedFields f(payload, kCfdChunkSize);
  f.Int(0, s.monitorX, 0, 65535, "monitor x");
  f.Int(4, s.monitorY, 0, 65535, "monitor y");
  f.Int(8, s.monitorZ, 0, 65535, "monitor z");
  f.Float(12, s.extTemp, -273.0f, 1e4f, "external temperature");
  f.Float(16, s.extContaminant, -1e9f, 1e9f, "external contaminant");
  f.Float(20, s.airDensity, 0.0f, 1e4f, "air density");
  f.Float(24, s.airViscosity, 0.0f, 1e4f, "air viscosity");
  f.Float(28, s.intTemp, -273.0f, 1e4f, "internal temperature");
  f.Float(32, s.windSpeed, 0.0f, 1e4f, "wind speed");
  // This bound keeps the wrapping of the direction in WriteCFDInputFiles below 2,800 steps of 360.
  f.Float(36, s.windDir, -1e6f, 1e6f, "wind direction");
  f.Int(40, s.iterations, 0, 100000000, "iterations");
  f.Int(44, s.saveInterval, 0, 100000000, "save interval");
  f.Int(48, s.options, 0, 0x3FFF, "options");
  // Set even when values were refused.
  s.valid = 1;
  if (why) *why = f.Refused();
}
