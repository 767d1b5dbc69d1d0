#pragma once
// The POV-Ray export: one scene file with the cameras (still ones, camera
// paths switched on the animation clock, the current view), the textures
// and light colours of the elements in use, the geometry of every shown
// zone, the ground and one of four skies; its options record ("POV_Data",
// the model file's chunk "POVv400") and the argument list that renders or
// edits the scene. Element names go into the file as cleaned copies, made
// distinct when two clean alike; a black light is declared white in the
// file only.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/sun_position.h"
#include "common/vector3d.h"

class ImportExportClass;
class LibraryClass;
class Model3DClass;
class WorkFeedback;

namespace olx::exchange {

enum PovRayFlag : int32_t {
  kPovGround = 1,
  kPovCurrentView = 2,
  kPovSky = 4,
  kPovRun = 8,
  kPovMaterials = 16,
  kPovCameraViews = 32,
};

struct PovRayExportSettings {
  int32_t viewCount = 0;
  int32_t imageWidth = 640;
  int32_t imageHeight = 480;
  int32_t action = 0;   // 0 render the image, 1 edit the scene
  int32_t skyType = 0;  // 0 simple blue, 1 graduated, 2 light cloudy, 3 sunset
  int32_t flags = 27;
  float gamma = 1.0f;
  float scale = 1.0f;
  uint8_t spare[20] = {};
  bool operator==(const PovRayExportSettings&) const = default;
};

// This run's settings.
PovRayExportSettings& ThePovRaySettings();

// "POV_Data": "%d %d %d %d %d %f %f" (flags, sky, action, width, height,
// scale, gamma).
std::string FormatPovRayData(const PovRayExportSettings& s);
// Reads such a text (longer than 2 characters) with every value in range;
// false with `s` unchanged otherwise.
bool ParsePovRayData(const std::string& text, PovRayExportSettings& s);

inline constexpr const char* kPovRayChunkTag = "POVv400";
inline constexpr std::size_t kPovRayChunkSize = 48;
std::vector<uint8_t> PovRaySettingsChunk(const PovRayExportSettings& s);
// min(stored length, 48) bytes over `s`; a value out of range keeps the
// field's value and is named in `why`.
void ReadPovRaySettingsChunk(std::span<const uint8_t> payload, PovRayExportSettings& s, std::string* why = nullptr);

struct PovRayExportInputs {
  const LibraryClass* library = nullptr;
  SunPositionClass sun;
  // The program's site: the scene's default light is then the sun (when it
  // is up), else a light at the eye.
  bool siteKnown = false;
  // The current model view (povray_view.h takes it from the model canvas).
  // A perspective: the eye, the model point at the window's centre, the
  // window's up as a model direction and the whole fields of the window
  // across and up (degrees; an up field of 0 leaves it to the picture's
  // shape). The camera's field is the one of these that keeps the whole
  // window in a picture of the options' size.
  Vector3D viewEye, viewTarget;
  Vector3D viewUp{0.0f, 0.0f, 1.0f};
  float viewAngle = 45.0f;
  float viewUpAngle = 0.0f;
  // A parallel view (plan, elevations, axonometric): an orthographic camera
  // projecting along viewDirection, its picture centred on viewTarget with
  // the window's right and up (model directions; not square to the
  // direction in an axonometric view) and the window's size in model units.
  bool viewParallel = false;
  Vector3D viewDirection{0.0f, 1.0f, 0.0f}, viewRight{1.0f, 0.0f, 0.0f};
  float viewWidth = 0.0f, viewHeight = 0.0f;
  // The window's width over its height in pixels, when its two scales
  // differ (a plan of unequal scales); 0: that of the sizes above.
  float viewAspect = 0.0f;
  float viewDepth = 0.0f;  // how far in front of the model the camera stands
};

// Writes the scene (the path made ".pov"): 1, or 0 after the message.
// Without the sky, one default light lights it: the sun when the site is
// known and the sun is up, else a light at the eye.
// `written` gets the path.
int WritePovRayFile(ImportExportClass& io, Model3DClass& model, PovRayExportSettings& settings,
                    const PovRayExportInputs& inputs, const std::string& path, WorkFeedback& feedback,
                    std::string* written = nullptr);

// How povray is to treat the picture it renders (it is always written
// beside the scene).
enum class PovRayDisplay {
  kAsConfigured,  // povray's own settings say (no screen: nothing to show)
  kShowAndWait,   // "+D +P": shown in povray's window, which stays until a key or a click
  kWriteAndEnd,   // "-D -P": neither shown nor waited on, whatever povray's settings
                  // say: povray ends once the picture is written
};

// A path as the value of a povray option ("+I<value>"): as it is when it
// holds only letters, digits and "/._-+,~", else in double quotes (povray
// would cut it at a blank, ";", "=", "#" ...). povray cannot be given a
// path that holds a double quote.
std::string PovRayPathValue(const std::string& path);

// The povray arguments that render the scene at the settings' size.
// kShowAndWait only with a screen: without one povray would wait for that
// key for ever.
std::vector<std::string> PovRayRenderArguments(const PovRayExportSettings& s, const std::string& scene,
                                               PovRayDisplay display = PovRayDisplay::kAsConfigured);

}  // namespace olx::exchange
