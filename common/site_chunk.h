#pragma once
// The site and time of a model as stored in the model file: the 68-byte
// little-endian payload of the "SOLv400" chunk. The chunk frame (tag and
// length) is written and read by the model file's chunk layer.
#include <cstddef>
#include <cstdint>

class SunPositionClass;

inline constexpr char kSiteChunkTag[8] = "SOLv400";
inline constexpr std::size_t kSitePayloadSize = 68;

struct SitePayload {
  char placeName[32];  // NUL-terminated; the bytes after the NUL are undefined
  float latitude;      // radians
  float longitude;     // radians
  float meridian;      // radians
  float hour;          // clock hours
  float northAngle;    // radians
  int32_t daylightSaving;
  int32_t dayOfYear;
  int32_t month;
  int32_t dayOfMonth;
};
static_assert(sizeof(SitePayload) == kSitePayloadSize);
static_assert(offsetof(SitePayload, placeName) == 0);
static_assert(offsetof(SitePayload, latitude) == 32);
static_assert(offsetof(SitePayload, longitude) == 36);
static_assert(offsetof(SitePayload, meridian) == 40);
static_assert(offsetof(SitePayload, hour) == 44);
static_assert(offsetof(SitePayload, northAngle) == 48);
static_assert(offsetof(SitePayload, daylightSaving) == 52);
static_assert(offsetof(SitePayload, dayOfYear) == 56);
static_assert(offsetof(SitePayload, month) == 60);
static_assert(offsetof(SitePayload, dayOfMonth) == 64);

// The payload of a sun object (the name's unused bytes are zero).
SitePayload MakeSitePayload(const SunPositionClass& sun);
// Stores the payload's fields into the sun object; derives nothing.
void ApplySitePayload(const SitePayload& payload, SunPositionClass& sun);

// Little-endian bytes of a payload, and back. Decoding refuses fewer than 68
// bytes (returns false, payload untouched) and always ends the name with a
// NUL, even when all 32 stored bytes are text.
void EncodeSitePayload(const SitePayload& payload, unsigned char out[kSitePayloadSize]);
bool DecodeSitePayload(const unsigned char* data, std::size_t length, SitePayload* payload);
