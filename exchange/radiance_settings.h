#pragma once
// The options of the Radiance export: the flag bits of its check boxes and
// image kind, its lists and the image size, kept in the settings value
// "RAD_Data" as eleven integers.
#include <cstdint>
#include <string>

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

struct RadianceExportSettings {
  int32_t flags = 120;
  int32_t sky = 1;
  int32_t lights = 1;
  int32_t view = 0;
  int32_t imageWidth = 640;
  int32_t imageHeight = 480;
  int32_t variability = 1;
  int32_t detail = 1;
  int32_t quality = 1;
  int32_t indirect = 2;
  int32_t action = 1;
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
// Reads the eleven integers when the text is longer than 2 characters and
// holds them all with every list item in its range; false and `s`
// unchanged otherwise.
bool ParseRadianceData(const std::string& text, RadianceExportSettings& s);

}  // namespace olx::app
