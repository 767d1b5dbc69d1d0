#pragma once
// The records of version-3 model files ("ORIELUX_ver3.00"). They are packed
// without padding, so the structs below are byte-packed with their layout
// pinned by static_asserts. A record is read by copying its bytes from a
// bounded cursor, and its fields are only ever read or written by value:
// most of them stand at addresses no float or int may be referred to at
// (a reference or a pointer to one would be misaligned), which is why the
// points are OldVector, packed too, rather than the aligned Vector3D.
#include <cstddef>
#include <cstdint>

#include "common/chunk_file.h"
#include "common/vector3d.h"

inline constexpr const char* kOldModelSignature = "ORIELUX_ver3.00";
inline constexpr const char* kOldZonesTag = "ZONv30x";
inline constexpr const char* kOldLibraryTag = "LIBv300";
inline constexpr const char* kOldViewTag = "C3Dv300";
inline constexpr const char* kOldLocationTag = "LOCv300";

#pragma pack(push, 1)

// A point or direction as stored: three floats at any address. Converted
// with ToVector3D.
struct OldVector {
  float x;
  float y;
  float z;
};

// "LOCv300": 332 bytes.
struct OldLocationRecord {
  float latitude;   // radians
  float longitude;
  float meridian;   // time-zone meridian
  float hour;
  float northAngle;
  std::uint8_t unused20[4];
  std::int32_t daylightSaving;
  std::int32_t dayOfYear;
  std::int32_t month;
  char placeName[32];
  std::uint8_t unused68[264];
};

// "C3Dv300": 88 bytes.
struct OldViewRecord {
  std::uint8_t unused0[4];
  OldVector modelMax;
  OldVector modelMin;
  OldVector gridStep;
  float snapStep;
  std::uint8_t unused44[12];
  std::int32_t kind;
  float tilt;
  float azimuth;
  std::uint8_t unused68[20];
};

// One element of "LIBv300": 280 bytes.
struct OldElementRecord {
  std::int32_t type;
  char name[64];
  float acoustic[24];
  std::uint8_t unused164[8];
  float values172[14];  // old[172] to old[224], 4 bytes apart
  std::int32_t internalColour;
  std::int32_t externalColour;
  float old236;
  float old240;
  float old244;
  float old248;
  std::int32_t costMeasure;
  float old256;
  std::int32_t defaultMark;
  std::uint8_t unused264[4];
  float old268;
  float old272;
  float old276;

  // The float stored at a byte offset of the record (172 to 224, 236 to
  // 248, 256, 268 to 276); 0 for any other offset.
  float At(int offset) const;
};

// The "ZONv30x" header: 252 bytes.
struct OldZonesHeader {
  std::int32_t zoneCapacity;
  std::int32_t zoneCount;
  std::int32_t objectCapacity;
  std::int32_t objectCount;
  std::int32_t nodeCapacity;
  std::int32_t nodeCount;
  std::uint8_t unused24[32];
  float profileStep;   // solar profile time step, hours
  float profileStart;
  float profileStop;
  std::uint8_t unused68[24];
  std::int32_t terrainClass;
  std::uint8_t unused96[108];
  std::int32_t currentZone;
  std::int32_t currentObject;
  std::int32_t selectedCount;
  std::int32_t cuttingPlane;
  std::uint8_t unused220[32];
};

// One zone: 491 bytes.
struct OldZoneRecord {
  char name[40];
  std::int32_t flags;
  std::uint8_t unused44;
  float systemEfficiency;
  float comfortUpper;
  float comfortLower;
  std::int8_t systemWeekdayStop;
  std::int8_t systemWeekendStop;
  std::int8_t systemWeekdayStart;
  std::int8_t systemWeekendStart;
  float latentGains;
  float sensibleGains;
  float infiltration;
  float ventilation;
  std::uint8_t unused77[4];
  float surfaceArea;
  float floorArea;
  std::uint8_t unused89[212];
  float totalAdmittance;
  float totalUValue;
  std::uint8_t unused309[48];
  float volume;
  std::int32_t volumePrecision;
  std::int32_t volumeAxis;
  std::uint8_t unused369[100];
  std::int16_t occupants;
  std::int16_t percentageFull;
  std::int16_t seatingType;
  std::uint8_t unused475[16];
};

// One object: 150 bytes. The plane is stored as axis, a, b, d, c.
struct OldObjectRecord {
  std::int32_t type;
  std::int32_t flags;
  std::uint8_t unused8[6];
  std::int32_t zone;
  std::int32_t firstNode;
  std::int32_t lastNode;
  std::int32_t group;
  std::int32_t link;
  std::int32_t planeAxis;
  float planeA;
  float planeB;
  float planeD;
  float planeC;
  OldVector vector;
  OldVector center;
  float area;
  std::int32_t material;
  std::int32_t alternate;
  std::uint8_t unused90[8];
  float exposed;
  std::uint8_t unused102[4];
  float startTime;
  float stopTime;
  std::uint8_t unused114[36];
};

// One node: 30 bytes.
struct OldNodeRecord {
  std::int32_t type;
  std::int32_t flags;
  std::uint8_t unused8[2];
  std::int32_t link;
  float modifier;
  OldVector position;
};

#pragma pack(pop)

static_assert(sizeof(OldVector) == 12 && alignof(OldVector) == 1);
static_assert(sizeof(OldLocationRecord) == 332);
static_assert(offsetof(OldLocationRecord, northAngle) == 16);
static_assert(offsetof(OldLocationRecord, daylightSaving) == 24);
static_assert(offsetof(OldLocationRecord, month) == 32);
static_assert(offsetof(OldLocationRecord, placeName) == 36);

static_assert(sizeof(OldViewRecord) == 88);
static_assert(offsetof(OldViewRecord, modelMax) == 4);
static_assert(offsetof(OldViewRecord, modelMin) == 16);
static_assert(offsetof(OldViewRecord, gridStep) == 28);
static_assert(offsetof(OldViewRecord, snapStep) == 40);
static_assert(offsetof(OldViewRecord, kind) == 56);
static_assert(offsetof(OldViewRecord, tilt) == 60);
static_assert(offsetof(OldViewRecord, azimuth) == 64);

static_assert(sizeof(OldElementRecord) == 280);
static_assert(offsetof(OldElementRecord, name) == 4);
static_assert(offsetof(OldElementRecord, acoustic) == 68);
static_assert(offsetof(OldElementRecord, values172) == 172);
static_assert(offsetof(OldElementRecord, internalColour) == 228);
static_assert(offsetof(OldElementRecord, externalColour) == 232);
static_assert(offsetof(OldElementRecord, old236) == 236);
static_assert(offsetof(OldElementRecord, costMeasure) == 252);
static_assert(offsetof(OldElementRecord, old256) == 256);
static_assert(offsetof(OldElementRecord, defaultMark) == 260);
static_assert(offsetof(OldElementRecord, old268) == 268);
static_assert(offsetof(OldElementRecord, old276) == 276);

static_assert(sizeof(OldZonesHeader) == 252);
static_assert(offsetof(OldZonesHeader, nodeCount) == 20);
static_assert(offsetof(OldZonesHeader, profileStep) == 56);
static_assert(offsetof(OldZonesHeader, terrainClass) == 92);
static_assert(offsetof(OldZonesHeader, currentZone) == 204);
static_assert(offsetof(OldZonesHeader, cuttingPlane) == 216);

static_assert(sizeof(OldZoneRecord) == 491);
static_assert(offsetof(OldZoneRecord, flags) == 40);
static_assert(offsetof(OldZoneRecord, systemEfficiency) == 45);
static_assert(offsetof(OldZoneRecord, systemWeekdayStop) == 57);
static_assert(offsetof(OldZoneRecord, systemWeekendStart) == 60);
static_assert(offsetof(OldZoneRecord, latentGains) == 61);
static_assert(offsetof(OldZoneRecord, ventilation) == 73);
static_assert(offsetof(OldZoneRecord, surfaceArea) == 81);
static_assert(offsetof(OldZoneRecord, floorArea) == 85);
static_assert(offsetof(OldZoneRecord, totalAdmittance) == 301);
static_assert(offsetof(OldZoneRecord, totalUValue) == 305);
static_assert(offsetof(OldZoneRecord, volume) == 357);
static_assert(offsetof(OldZoneRecord, volumeAxis) == 365);
static_assert(offsetof(OldZoneRecord, occupants) == 469);
static_assert(offsetof(OldZoneRecord, seatingType) == 473);

static_assert(sizeof(OldObjectRecord) == 150);
static_assert(offsetof(OldObjectRecord, zone) == 14);
static_assert(offsetof(OldObjectRecord, link) == 30);
static_assert(offsetof(OldObjectRecord, planeAxis) == 34);
static_assert(offsetof(OldObjectRecord, planeD) == 46);
static_assert(offsetof(OldObjectRecord, planeC) == 50);
static_assert(offsetof(OldObjectRecord, vector) == 54);
static_assert(offsetof(OldObjectRecord, center) == 66);
static_assert(offsetof(OldObjectRecord, area) == 78);
static_assert(offsetof(OldObjectRecord, material) == 82);
static_assert(offsetof(OldObjectRecord, exposed) == 98);
static_assert(offsetof(OldObjectRecord, startTime) == 106);
static_assert(offsetof(OldObjectRecord, stopTime) == 110);

static_assert(sizeof(OldNodeRecord) == 30);
static_assert(offsetof(OldNodeRecord, link) == 10);
static_assert(offsetof(OldNodeRecord, modifier) == 14);
static_assert(offsetof(OldNodeRecord, position) == 18);

inline Vector3D ToVector3D(const OldVector& v) { return {v.x, v.y, v.z}; }

// Record readers: each copies exactly the record's bytes (text fields then
// made NUL-terminated) and returns false (the cursor failed, the record
// zeroed) when the bytes run out.
bool ReadOldRecord(ByteCursor& in, OldLocationRecord& out);
bool ReadOldRecord(ByteCursor& in, OldViewRecord& out);
bool ReadOldRecord(ByteCursor& in, OldElementRecord& out);
bool ReadOldRecord(ByteCursor& in, OldZonesHeader& out);
bool ReadOldRecord(ByteCursor& in, OldZoneRecord& out);
bool ReadOldRecord(ByteCursor& in, OldObjectRecord& out);
bool ReadOldRecord(ByteCursor& in, OldNodeRecord& out);
