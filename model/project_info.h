#pragma once
// The project records a model file carries beside the building model: the
// project information ("JOBv401"), the general settings ("GENv402") and the
// background image ("BMPv500"). The general record is kept whole: its model
// fields are mirrored into Model3DClass, the settings of the analyses,
// exchange and results programs stay here until their owners read them.
#include <cstddef>
#include <cstdint>
#include <string>

// Project information: the four texts of the project dialog and the notes.
struct ProjectInfo {
  std::string jobName;      // at most 63 characters in the file
  std::string reference;    // 31
  std::string description;  // 127
  std::string client;       // 31
  std::string notes;        // any length
  bool operator==(const ProjectInfo&) const = default;
};

// The fixed part of the "JOBv401" payload; the notes (n bytes) follow.
struct JobPayloadHeader {
  int32_t notesLength;
  char jobName[64];
  char reference[32];
  char description[128];
  char client[32];
};
static_assert(sizeof(JobPayloadHeader) == 260);
static_assert(offsetof(JobPayloadHeader, jobName) == 4);
static_assert(offsetof(JobPayloadHeader, reference) == 68);
static_assert(offsetof(JobPayloadHeader, description) == 100);
static_assert(offsetof(JobPayloadHeader, client) == 228);

// The "GENv402" payload, 440 bytes.
struct GeneralPayload {
  int32_t valueChannel;          // model; outside 0..2 read as 0
  int32_t adjacencyStamp;        // model
  int32_t morphSteps;            // model
  int32_t terrainClass;          // model
  float sampleSpacing;           // model
  float defaultExtrusion;        // model
  float offsetDistance;          // model
  int32_t shadowDisplayFlags;
  float solarTimeStep;           // hours
  float solarStartTime;
  float solarStopTime;
  float solarRaySpacing;
  int32_t solarRayBounces;
  float sprayAngleStep;
  float sprayStartAngle;
  float sprayStopAngle;
  float sprayRotation;
  float sprayReflections;
  int32_t sprayBand;             // 0 "500Hz" .. 5 "16000Hz"
  int32_t sprayDisplay;          // 0 "[None]", 1 "Delay (ms)", 2 "Level (dB)"
  int32_t openGLView;
  float fuelPrices[4];           // fuel oil, kerosene, natural gas, LP gas
  float electricityBaseRate;
  float electricityBuyBackRate;
  int32_t buyBackSchedule;
  int32_t baseRateSchedule;
  float overshadowingAccuracy;
  char weatherFile[260];
  char currencyMarker[4];        // "Cur:" when the next four bytes hold the currency
  char currency[4];
  int32_t thermalResults;
  int32_t comfortStamp;
  float transformValues[3];
  int32_t valueChannelCodes[3];  // model
  int32_t calcOptions;           // model
  int32_t buildingType;          // model
  float adjacencyTolerance;      // model; below 1 read as 1
  int32_t graphOptions;
  int32_t sunPathFlags;          // the sun-path diagram's display flags, marked (0 from older writers)
};
// The energy prices a model starts with, as the costs dialog first shows
// them: fuel oil, kerosene (a litre), natural gas, LP gas (a Wh); electricity
// bought and sold (a kWh); no price schedules (-1).
inline constexpr float kDefaultFuelPrices[4] = {0.763f, 0.012f, 0.014f, 0.014f};
inline constexpr float kDefaultElectricityBaseRate = 0.071f;
inline constexpr float kDefaultElectricityBuyBackRate = 0.065f;
static_assert(sizeof(GeneralPayload) == 440);
static_assert(offsetof(GeneralPayload, shadowDisplayFlags) == 28);
static_assert(offsetof(GeneralPayload, solarRayBounces) == 48);
static_assert(offsetof(GeneralPayload, sprayBand) == 72);
static_assert(offsetof(GeneralPayload, openGLView) == 80);
static_assert(offsetof(GeneralPayload, fuelPrices) == 84);
static_assert(offsetof(GeneralPayload, electricityBaseRate) == 100);
static_assert(offsetof(GeneralPayload, baseRateSchedule) == 112);
static_assert(offsetof(GeneralPayload, overshadowingAccuracy) == 116);
static_assert(offsetof(GeneralPayload, weatherFile) == 120);
static_assert(offsetof(GeneralPayload, currencyMarker) == 380);
static_assert(offsetof(GeneralPayload, currency) == 384);
static_assert(offsetof(GeneralPayload, thermalResults) == 388);
static_assert(offsetof(GeneralPayload, comfortStamp) == 392);
static_assert(offsetof(GeneralPayload, transformValues) == 396);
static_assert(offsetof(GeneralPayload, valueChannelCodes) == 408);
static_assert(offsetof(GeneralPayload, calcOptions) == 420);
static_assert(offsetof(GeneralPayload, buildingType) == 424);
static_assert(offsetof(GeneralPayload, adjacencyTolerance) == 428);
static_assert(offsetof(GeneralPayload, graphOptions) == 432);
static_assert(offsetof(GeneralPayload, sunPathFlags) == 436);

// The "BMPv500" payload, 288 bytes.
struct BackgroundPayload {
  float size[2];
  float position[2];
  int32_t shown;
  int32_t mode;
  char path[260];
  int32_t loadImage;  // non-zero: the image is loaded from the path
};
static_assert(sizeof(BackgroundPayload) == 288);
static_assert(offsetof(BackgroundPayload, shown) == 16);
static_assert(offsetof(BackgroundPayload, mode) == 20);
static_assert(offsetof(BackgroundPayload, path) == 24);
static_assert(offsetof(BackgroundPayload, loadImage) == 284);
