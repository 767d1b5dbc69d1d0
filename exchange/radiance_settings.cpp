#include "exchange/radiance_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/numeric_edit.h"

namespace olx::app {

RadianceExportSettings& TheRadianceSettings() {
  static RadianceExportSettings settings;
  return settings;
}

int RadianceImageItem(int32_t flags) {
  if (flags & kRadImageDaylight) return 2;
  if (flags & kRadImageIlluminance) return 1;
  return 0;
}

int32_t WithRadianceImageItem(int32_t flags, int item) {
  flags &= ~(kRadImageIlluminance | kRadImageDaylight);
  if (item > 0) flags |= kRadImageIlluminance;
  if (item > 1) flags |= kRadImageDaylight;
  return flags;
}

std::string FormatRadianceData(const RadianceExportSettings& s) {
  return FormatInCLocale("%d %d %d %d %d %d %d %d %d %d %d", s.flags, s.skyType, s.lightMode, s.viewType, s.imageWidth,
                         s.imageHeight, s.variability, s.detail, s.quality, s.indirect, s.action);
}

bool ParseRadianceData(const std::string& text, RadianceExportSettings& s) {
  if (text.size() <= 2) return false;
  long v[11];
  const char* p = text.c_str();
  for (long& x : v) {
    char* end = nullptr;
    x = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
  }
  auto in = [](long x, long lo, long hi) { return x >= lo && x <= hi; };
  if (!in(v[0], 0, 4095) || !in(v[1], 0, 99) || !in(v[2], 0, 3) || !in(v[3], 0, 1) || !in(v[4], 1, 100000) ||
      !in(v[5], 1, 100000) || !in(v[6], 0, 2) || !in(v[7], 0, 2) || !in(v[8], 0, 2) || !in(v[9], 0, 9) ||
      !in(v[10], 0, 4))
    return false;
  int32_t* fields[11] = {&s.flags,       &s.skyType,     &s.lightMode, &s.viewType, &s.imageWidth, &s.imageHeight,
                         &s.variability, &s.detail,      &s.quality,   &s.indirect, &s.action};
  for (int i = 0; i < 11; ++i) *fields[i] = int32_t(v[i]);
  return true;
}

namespace {

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian as in memory");

template <class T>
void Put(std::vector<uint8_t>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof(T));
}

}  // namespace

std::vector<uint8_t> RadianceSettingsChunk(const RadianceExportSettings& s) {
  std::vector<uint8_t> out(kRadianceChunkSize, 0);
  const int32_t ints[10] = {s.flags,  s.variability, s.imageWidth, s.imageHeight, s.indirect,
                            s.quality, s.detail,      s.lightMode,  s.viewType,    s.skyType};
  for (int i = 0; i < 10; ++i) Put(out, std::size_t(4 * i), ints[i]);
  Put(out, 40, s.scale);
  Put(out, 44, s.northAngle);
  Put(out, 48, s.factor);
  Put(out, 52, s.action);
  std::memcpy(out.data() + 56, s.spare, 8);
  Put(out, 64, s.viewCount);
  return out;
}

void ReadRadianceSettingsChunk(std::span<const uint8_t> payload, RadianceExportSettings& s, std::string* why) {
  // A shorter chunk fills what it holds; the rest of a longer one is not ours.
  uint8_t bytes[kRadianceChunkSize];
  const std::size_t n = std::min(payload.size(), kRadianceChunkSize);
  if (n > 0) std::memcpy(bytes, payload.data(), n);
  auto has = [&](std::size_t at, std::size_t width) { return at + width <= n; };
  std::string bad;
  auto takeInt = [&](std::size_t at, int32_t& field, int32_t lo, int32_t hi, const char* name) {
    if (!has(at, 4)) return;
    int32_t v;
    std::memcpy(&v, bytes + at, 4);
    if (v >= lo && v <= hi) field = v;
    else bad += std::string(bad.empty() ? "" : ", ") + name;
  };
  auto takeFloat = [&](std::size_t at, float& field, bool positive, const char* name) {
    if (!has(at, 4)) return;
    float v;
    std::memcpy(&v, bytes + at, 4);
    if (std::isfinite(v) && (!positive || v > 0.0f) && std::fabs(v) < 1e6f) field = v;
    else bad += std::string(bad.empty() ? "" : ", ") + name;
  };
  takeInt(0, s.flags, 0, 4095, "flags");
  takeInt(4, s.variability, 0, 2, "variability");
  takeInt(8, s.imageWidth, 1, 100000, "image width");
  takeInt(12, s.imageHeight, 1, 100000, "image height");
  takeInt(16, s.indirect, 0, 9, "indirect");
  takeInt(20, s.quality, 0, 2, "quality");
  takeInt(24, s.detail, 0, 2, "detail");
  takeInt(28, s.lightMode, 0, 3, "light mode");
  takeInt(32, s.viewType, 0, 1, "view type");
  takeInt(36, s.skyType, 0, kRadSkyCount - 1, "sky type");
  takeFloat(40, s.scale, true, "scale");
  takeFloat(44, s.northAngle, false, "north angle");
  takeFloat(48, s.factor, false, "factor");
  takeInt(52, s.action, 0, 5, "action");
  if (has(56, 8)) std::memcpy(s.spare, bytes + 56, 8);
  takeInt(64, s.viewCount, 0, 1 << 20, "view count");
  if (why) *why = bad;
}

}  // namespace olx::app
