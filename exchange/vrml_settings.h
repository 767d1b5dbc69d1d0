#pragma once
// The VRML export's options for the whole run: origin and scale of the
// written coordinates, the option word, the transparency floor, the step of
// the sketched circles and the sky. "WRL_Data" keeps the option word and
// the sky between runs ("%d %d"); the model file's chunk "WRLv400" carries
// scale, options and sky (and, in its spare bytes, the transparency and
// segment angle) with the model.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/vector3d.h"
#include "model/model_file.h"

namespace olx::exchange {

enum VrmlOption : int32_t {
  kVrmlSeparateFiles = 1,
  kVrmlCurrentView = 2,
  kVrmlUserFiles = 4,        // material and "#zone" definitions from the user's files
  kVrmlMaterialDefs = 8,     // kept, shown and saved only
  kVrmlCameraViews = 16,
  kVrmlLights = 32,
  kVrmlShortNames = 64,      // part files "Part%03d.wrl"
  kVrmlSplitByMaterial = 128,
  kVrmlRunBrowser = 256,
  kVrmlVersion1 = 512,
  kVrmlNoCollision = 1024,
  kVrmlSimulateOpenGL = 2048,
};
inline constexpr int32_t kVrmlAllOptions = 4095;
inline constexpr int32_t kVrmlDefaultOptions = 122;

// Bit 8 of the user's "User_DontAsk" word: the preview skips the dialog.
inline constexpr int32_t kDontAskVrmlPreview = 8;

// The sky word: 0 none, 1 the sun only, 2 light blue, 3 deep blue, 4 sunset.
inline constexpr int32_t kVrmlSkyCount = 5;

struct VrmlExportSettings {
  Vector3D origin{0.0f, 0.0f, 0.0f};  // model point written as (0, 0, 0)
  float scale = 0.001f;               // model millimetres to metres
  int32_t options = kVrmlDefaultOptions;
  float unused[2] = {0.0f, 0.0f};
  float transparency = 0.0f;          // floor under every material's
  float segmentAngle = 0.7853982f;    // radians per step of a sketched circle
  int32_t sky = 1;
  void SetOrigin(float x, float y, float z) { origin = Vector3D(x, y, z); }
  bool Has(int32_t bit) const { return (options & bit) != 0; }
  bool operator==(const VrmlExportSettings&) const = default;
};

// This run's settings.
VrmlExportSettings& TheVrmlSettings();

// "WRL_Data": the option word and the sky.
std::string FormatVrmlData(int32_t options, int32_t sky);
// Reads such a text (longer than 2 characters) when both numbers are in
// range; false with `s` unchanged otherwise.
bool ParseVrmlData(const std::string& text, VrmlExportSettings& s);

inline constexpr const char* kVrmlChunkTag = "WRLv400";
inline constexpr std::size_t kVrmlChunkSize = 28;
std::vector<uint8_t> VrmlSettingsChunk(const VrmlExportSettings& s);
// Scale, options and sky from the payload (a value out of range keeps the
// field's and is named in `why`); the rest of the settings keep theirs.
void ReadVrmlSettingsChunk(std::span<const uint8_t> payload, VrmlExportSettings& s, std::string* why = nullptr);

// The settings' chunk in every model file written; a file read sets them.
class VrmlModelChunks : public ModelChunkOwner {
 public:
  explicit VrmlModelChunks(VrmlExportSettings& settings) : settings_(settings) {}
  bool OwnsChunk(std::string_view tag) const override { return tag == kVrmlChunkTag; }
  bool PrepareChunks(const std::vector<KeptChunk>& chunks, std::string& why) override;
  void CommitChunks() override;
  std::vector<KeptChunk> ChunksToWrite() override;
  const std::string& Problems() const { return problems_; }

 private:
  VrmlExportSettings& settings_;
  std::optional<VrmlExportSettings> pending_;
  std::string problems_;
};

}  // namespace olx::exchange
