/*
 * Moves a model's site and time between the live sun object and a fixed 68-byte little-endian
 * record. SitePayload stands in the middle: writing fills one from the sun object and encodes it,
 * reading decodes one and stores it back. Each number passes through the byte helpers at the
 * offset of its struct field, so the struct layout is also the file layout. Reading restores the
 * stored fields alone, so SetDay must follow before the sun's angles or its sunrise and sunset
 * match the new site.
 */
#include "common/site_chunk.h"

#include <bit>
#include <cstring>

#include "common/sun_position.h"

namespace {

// Shifts fix the byte order whatever the host's is: 0x01020304 is stored as 04 03 02 01.
void PutU32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
uint32_t GetU32(const unsigned char* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would shift
  // into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutFloat(unsigned char* p, float v) { PutU32(p, std::bit_cast<uint32_t>(v)); }
void PutInt(unsigned char* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
float GetFloat(const unsigned char* p) { return std::bit_cast<float>(GetU32(p)); }
int32_t GetInt(const unsigned char* p) { return static_cast<int32_t>(GetU32(p)); }

}  // namespace

SitePayload MakeSitePayload(const SunPositionClass& sun) {
  SitePayload p{};
  // At most 31 bytes are copied into the zeroed field, so a NUL follows even a name that fills it.
  std::memcpy(p.placeName, sun.placeName, strnlen(sun.placeName, sizeof p.placeName - 1));
  p.latitude = sun.latitude;
  p.longitude = sun.longitude;
  p.meridian = sun.meridian;
  p.hour = sun.hour;
  p.northAngle = sun.northAngle;
  p.daylightSaving = sun.daylightSaving;
  p.dayOfYear = sun.dayOfYear;
  p.month = sun.month;
  p.dayOfMonth = sun.dayOfMonth;
  return p;
}

void ApplySitePayload(const SitePayload& p, SunPositionClass& sun) {
  std::memcpy(sun.placeName, p.placeName, sizeof sun.placeName);
  sun.placeName[sizeof sun.placeName - 1] = '\0';
  sun.latitude = p.latitude;
  sun.longitude = p.longitude;
  sun.meridian = p.meridian;
  sun.hour = p.hour;
  sun.northAngle = p.northAngle;
  sun.daylightSaving = p.daylightSaving;
  sun.dayOfYear = p.dayOfYear;
  sun.month = p.month;
  sun.dayOfMonth = p.dayOfMonth;
}

void EncodeSitePayload(const SitePayload& p, unsigned char out[kSitePayloadSize]) {
  std::memcpy(out + offsetof(SitePayload, placeName), p.placeName, sizeof p.placeName);
  PutFloat(out + offsetof(SitePayload, latitude), p.latitude);
  PutFloat(out + offsetof(SitePayload, longitude), p.longitude);
  PutFloat(out + offsetof(SitePayload, meridian), p.meridian);
  PutFloat(out + offsetof(SitePayload, hour), p.hour);
  PutFloat(out + offsetof(SitePayload, northAngle), p.northAngle);
  PutInt(out + offsetof(SitePayload, daylightSaving), p.daylightSaving);
  PutInt(out + offsetof(SitePayload, dayOfYear), p.dayOfYear);
  PutInt(out + offsetof(SitePayload, month), p.month);
  PutInt(out + offsetof(SitePayload, dayOfMonth), p.dayOfMonth);
}

bool DecodeSitePayload(const unsigned char* data, std::size_t length, SitePayload* p) {
  // The length is checked before any byte is read; bytes after the first 68 are ignored.
  if (data == nullptr || length < kSitePayloadSize) return false;
  SitePayload r{};
  std::memcpy(r.placeName, data + offsetof(SitePayload, placeName), sizeof r.placeName);
  r.placeName[sizeof r.placeName - 1] = '\0';
  r.latitude = GetFloat(data + offsetof(SitePayload, latitude));
  r.longitude = GetFloat(data + offsetof(SitePayload, longitude));
  r.meridian = GetFloat(data + offsetof(SitePayload, meridian));
  r.hour = GetFloat(data + offsetof(SitePayload, hour));
  r.northAngle = GetFloat(data + offsetof(SitePayload, northAngle));
  r.daylightSaving = GetInt(data + offsetof(SitePayload, daylightSaving));
  r.dayOfYear = GetInt(data + offsetof(SitePayload, dayOfYear));
  r.month = GetInt(data + offsetof(SitePayload, month));
  r.dayOfMonth = GetInt(data + offsetof(SitePayload, dayOfMonth));
  *p = r;
  // The fields were gathered in a local, so the caller's payload changes in one assignment, after
  // the last check.
  return true;
}

int SunPositionClass::ReadLocationChunk(const void* payload, std::size_t length) {
  SitePayload p;
  if (!DecodeSitePayload(static_cast<const unsigned char*>(payload), length, &p)) return 0;
  ApplySitePayload(p, *this);
  return 1;
}

std::size_t SunPositionClass::WriteLocationChunk(void* out, std::size_t capacity) const {
  // Nothing is written unless the whole record fits; the result is 0 or 68.
  if (out == nullptr || capacity < kSitePayloadSize) return 0;
  EncodeSitePayload(MakeSitePayload(*this), static_cast<unsigned char*>(out));
  return kSitePayloadSize;
}
