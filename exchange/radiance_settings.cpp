/*
 * Converts the Radiance export options between one shared record and two stored forms: a line of
 * eleven integers and a fixed 68-byte binary chunk. The text is read all or nothing, while the
 * chunk is checked field by field. The two forms list the fields in different orders, so each
 * writer must stay in step with its own reader. The floats, the spare bytes and the view count
 * travel only in the chunk.
 */
#include "exchange/radiance_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>

#include "common/numeric_edit.h"
#include "common/checked_fields.h"

namespace olx::app {

RadianceExportSettings& TheRadianceSettings() {
  static RadianceExportSettings settings;
  return settings;
}

int RadianceImageItem(int32_t flags) {
  // Daylight is tested first because item 2 sets both image bits; the other order would report it
  // as 1.
  if (flags & kRadImageDaylight) return 2;
  if (flags & kRadImageIlluminance) return 1;
  return 0;
}

int32_t WithRadianceImageItem(int32_t flags, int item) {
  // Both bits are cleared first so that a lower item can replace a higher one. Flags 120 with item
  // 2 give 120 + 512 + 2048 = 2680, and item 0 then brings back 120.
  flags &= ~(kRadImageIlluminance | kRadImageDaylight);
  if (item > 0) flags |= kRadImageIlluminance;
  if (item > 1) flags |= kRadImageDaylight;
  return flags;
}

std::string FormatRadianceData(const RadianceExportSettings& s) {
  // The default record gives "120 1 1 0 640 480 1 1 1 2 1".
  return FormatInCLocale("%d %d %d %d %d %d %d %d %d %d %d", s.flags, s.skyType, s.lightMode, s.viewType, s.imageWidth,
                         s.imageHeight, s.variability, s.detail, s.quality, s.indirect, s.action);
}

bool ParseRadianceData(const std::string& text, RadianceExportSettings& s) {
  if (text.size() <= 2) return false;
  // The integers as far as they go: a shorter text sets the leading values
  // and leaves the others as they were.
  long v[11];
  int read = 0;
  const char* p = text.c_str();
  for (; read < 11; ++read) {
    char* end = nullptr;
    v[read] = std::strtol(p, &end, 10);
    // No digits were consumed, so the numbers end here: "120 1 x" leaves read at 2 and the rest of
    // the text is ignored.
    if (end == p) break;
    p = end;
  }
  if (read == 0) return false;
  auto in = [](long x, long lo, long hi) { return x >= lo && x <= hi; };
  // Same order as the fields table below and the format string. A number too big for long is
  // clamped by strtol and so fails its range.
  const long ranges[11][2] = {{0, 4095}, {0, 99}, {0, 3}, {0, 1}, {1, 100000}, {1, 100000},
                              {0, 2},    {0, 2},  {0, 2}, {0, 9}, {0, 4}};
  // Every value is checked before the first is stored, which keeps the record untouched on
  // failure.
  for (int i = 0; i < read; ++i)
    if (!in(v[i], ranges[i][0], ranges[i][1])) return false;
  int32_t* fields[11] = {&s.flags,       &s.skyType,     &s.lightMode, &s.viewType, &s.imageWidth, &s.imageHeight,
                         &s.variability, &s.detail,      &s.quality,   &s.indirect, &s.action};
  for (int i = 0; i < read; ++i) *fields[i] = int32_t(v[i]);
  return true;
}

namespace {

static_assert(std::endian::native == std::endian::little, "the chunk is stored little-endian as in memory");

// Copies as many bytes as T has, with no bounds check: the offset plus that size must stay within
// the buffer.
template <class T>
void Put(std::vector<uint8_t>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof(T));
}

}  // namespace

std::vector<uint8_t> RadianceSettingsChunk(const RadianceExportSettings& s) {
  std::vector<uint8_t> out(kRadianceChunkSize, 0);
  // Ten 4-byte values fill bytes 0 to 39; this order fixes the offsets the reader uses.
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
  CheckedFields f(payload, kRadianceChunkSize);
  // Scales and factors: finite and under a million; the scale above 0.
  const float kBelowMillion = std::nextafter(1e6f, 0.0f);
  f.Int(0, s.flags, 0, 4095, "flags");
  f.Int(4, s.variability, 0, 2, "variability");
  f.Int(8, s.imageWidth, 1, 100000, "image width");
  f.Int(12, s.imageHeight, 1, 100000, "image height");
  f.Int(16, s.indirect, 0, 9, "indirect");
  f.Int(20, s.quality, 0, 2, "quality");
  f.Int(24, s.detail, 0, 2, "detail");
  f.Int(28, s.lightMode, 0, 3, "light mode");
  f.Int(32, s.viewType, 0, 1, "view type");
  f.Int(36, s.skyType, 0, kRadSkyCount - 1, "sky type");
  // The smallest positive float as lower limit shuts out a scale of zero.
  f.Float(40, s.scale, std::numeric_limits<float>::denorm_min(), kBelowMillion, "scale");
  f.Float(44, s.northAngle, -kBelowMillion, kBelowMillion, "north angle");
  f.Float(48, s.factor, -kBelowMillion, kBelowMillion, "factor");
  f.Int(52, s.action, 0, 5, "action");
  f.Bytes(56, s.spare, 8);
  f.Int(64, s.viewCount, 0, 1 << 20, "view count");
  if (why) *why = f.Refused();
}

}  // namespace olx::app
