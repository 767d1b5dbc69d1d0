#pragma once
// The options of the Radiance export: the flag bits of its check boxes and
// image kind, its lists, the image size, the scale and what the last export
// left (north angle, view count). One record serves the export dialog, the
// settings value "RAD_Data" (eleven integers) and the model file's chunk
// "RADv400" (the record's first 68 bytes).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace olx::app {

enum RadianceFlag : int32_t {
  kRadZoneFiles = 1,
  kRadCurrentView = 2,
  kRadMaterialFiles = 4,
  kRadRunFile = 8,
  kRadMaterials = 16,
  kRadCameraViews = 32,
  kRadShortNames = 64,
  kRadSunAngles = 128,
  kRadZoneRadFiles = 256,
  kRadImageIlluminance = 512,  // the image is illuminance or daylight factor
  kRadDesignSky = 1024,
  kRadImageDaylight = 2048,    // the image is daylight factor
};

inline constexpr int kRadSkyCount = 7;  // "[No Sky]" .. "Uniform sky"

// What follows the export.
enum RadianceAction : int32_t {
  kRadSaveOnly = 0,
  kRadRunLumora = 1,
  kRadInteractive = 2,
  kRadFinalRender = 3,
  kRadGridPoints = 4,
  kRadSubstituteZones = 5,
};

struct RadianceExportSettings {
  int32_t flags = 120;
  int32_t skyType = 1;      // 0 none .. 6 uniform
  int32_t lightMode = 1;    // 0 off, 1 automatic, 2 spheres, 3 markers
  int32_t viewType = 0;     // 0 interior, 1 exterior
  int32_t imageWidth = 640;
  int32_t imageHeight = 480;
  int32_t variability = 1;  // 0 "LOW", 1 "MEDIUM", 2 "HIGH"
  int32_t detail = 1;
  int32_t quality = 1;
  int32_t indirect = 2;     // 0..9
  int32_t action = 1;       // RadianceAction
  float scale = 0.001f;     // model millimetres to Radiance metres
  float northAngle = 0.0f;  // degrees, taken from the site by every export
  float factor = 100.0f;    // kept only
  uint8_t spare[8] = {};    // kept only
  int32_t viewCount = 0;    // views the last export wrote into its run file
  bool operator==(const RadianceExportSettings&) const = default;
};

// This run's settings.
RadianceExportSettings& TheRadianceSettings();

// The image item (0 luminance, 1 illuminance, 2 daylight factor) of the
// flags, and the flags with an image item put in.
int RadianceImageItem(int32_t flags);
int32_t WithRadianceImageItem(int32_t flags, int item);
// The enabling rules: the design sky needs a sky and an image other than
// the daylight factor; the program's sun angles need a sky.
inline bool DesignSkyEnabled(int sky, int imageItem) { return sky > 0 && imageItem != 2; }
inline bool SunAnglesEnabled(int sky) { return sky > 0; }

std::string FormatRadianceData(const RadianceExportSettings& s);
// Reads the integers the text begins with, up to eleven, over the leading
// values of `s` when the text is longer than 2 characters, holds at least
// one and every one read is in its range (a shorter text leaves the later
// values as they were); false and `s` unchanged otherwise.
bool ParseRadianceData(const std::string& text, RadianceExportSettings& s);

// The model file's chunk.
inline constexpr const char* kRadianceChunkTag = "RADv400";
inline constexpr std::size_t kRadianceChunkSize = 68;
std::vector<uint8_t> RadianceSettingsChunk(const RadianceExportSettings& s);
// Reads min(stored length, 68) bytes over `s` (a shorter chunk leaves the
// later fields as they are); a field out of its range keeps the value it
// had, and `why` names it. Never fails: the settings are advisory.
void ReadRadianceSettingsChunk(std::span<const uint8_t> payload, RadianceExportSettings& s, std::string* why = nullptr);

}  // namespace olx::app
