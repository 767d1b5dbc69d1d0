#include "analysis/grid/cfd_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>

#include "common/numeric_edit.h"

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian as in memory");

CFDSettings& TheCfdSettings() {
  static CFDSettings settings;
  return settings;
}

std::vector<uint8_t> CfdSettingsChunk(const CFDSettings& s) {
  std::vector<uint8_t> out(kCfdChunkSize, 0);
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
  uint8_t bytes[kCfdChunkSize];
  const std::size_t n = std::min(payload.size(), kCfdChunkSize);
  if (n > 0) std::memcpy(bytes, payload.data(), n);
  std::string bad;
  auto note = [&](const char* name) { bad += std::string(bad.empty() ? "" : ", ") + name; };
  auto takeInt = [&](std::size_t at, int32_t& field, int32_t lo, int32_t hi, const char* name) {
    if (at + 4 > n) return;
    int32_t v;
    std::memcpy(&v, bytes + at, 4);
    if (v >= lo && v <= hi) field = v;
    else note(name);
  };
  auto takeFloat = [&](std::size_t at, float& field, float lo, float hi, const char* name) {
    if (at + 4 > n) return;
    float v;
    std::memcpy(&v, bytes + at, 4);
    if (std::isfinite(v) && v >= lo && v <= hi) field = v;
    else note(name);
  };
  takeInt(0, s.monitorX, 0, 65535, "monitor x");
  takeInt(4, s.monitorY, 0, 65535, "monitor y");
  takeInt(8, s.monitorZ, 0, 65535, "monitor z");
  takeFloat(12, s.extTemp, -273.0f, 1e4f, "external temperature");
  takeFloat(16, s.extContaminant, -1e9f, 1e9f, "external contaminant");
  takeFloat(20, s.airDensity, 0.0f, 1e4f, "air density");
  takeFloat(24, s.airViscosity, 0.0f, 1e4f, "air viscosity");
  takeFloat(28, s.intTemp, -273.0f, 1e4f, "internal temperature");
  takeFloat(32, s.windSpeed, 0.0f, 1e4f, "wind speed");
  takeFloat(36, s.windDir, -1e6f, 1e6f, "wind direction");
  takeInt(40, s.iterations, 0, 100000000, "iterations");
  takeInt(44, s.saveInterval, 0, 100000000, "save interval");
  takeInt(48, s.options, 0, 0x3FFF, "options");
  s.valid = 1;
  if (why) *why = bad;
}

std::string FormatCfdData(const CFDSettings& s) {
  return FormatInCLocale("%d %d %d %g %g %g %g %g %g %g %d %d %d", s.monitorX, s.monitorY, s.monitorZ,
                         double(s.extTemp), double(s.extContaminant), double(s.airDensity), double(s.airViscosity),
                         double(s.intTemp), double(s.windSpeed), double(s.windDir), s.iterations, s.saveInterval,
                         s.options);
}

bool ParseCfdData(const std::string& text, CFDSettings& s) {
  if (text.size() <= 2) return false;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  CFDSettings r = s;
  in >> r.monitorX >> r.monitorY >> r.monitorZ >> r.extTemp >> r.extContaminant >> r.airDensity >> r.airViscosity >>
      r.intTemp >> r.windSpeed >> r.windDir >> r.iterations >> r.saveInterval >> r.options;
  if (!in) return false;
  // The same ranges as the chunk's.
  std::vector<uint8_t> bytes = CfdSettingsChunk(r);
  std::string why;
  CFDSettings checked = s;
  ReadCfdSettingsChunk(bytes, checked, &why);
  if (!why.empty()) return false;
  checked.valid = s.valid;
  s = checked;
  return true;
}
