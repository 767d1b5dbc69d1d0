#pragma once
// The run file (.rif): the input of Radiance's rad program, one assignment
// a line ("scene= room.rad", "ZONE = Interior 0 5 0 4 0 3"), comments after
// '#'. The program keeps its post-processing and panorama settings in two
// comment lines of its own, which rad ignores:
//   #EmbeddedLumoraData: <type> <scale> <format> <sky lux> <run> <lum> <ill> <df> <divisions>
//   #EmbeddedPanorama: <type> <x> <y> <z> <radius> <tilt>
// A text field that is empty or holds blanks is written as "-" (its blanks
// dropped), so the fields after it never shift.
#include <string>
#include <string_view>
#include <vector>

#include "tools/radiance/tool_state.h"

namespace lumora {

// The largest run file read (a run file is a page of text).
inline constexpr std::size_t kMaxRifBytes = 1 << 20;

struct RifReadResult {
  bool ok = false;
  std::string error;                  // why the file was refused (ok false)
  std::vector<std::string> warnings;  // what was left out or cut (ok true)
  bool imageTypeChanged = false;      // the render line changed the image type
};

// Reads run-file text into the state. Settings the text does not name keep
// their values; the scene list and the views are replaced. Text that holds
// binary data or no run-file setting at all is refused and the state is left
// as it was.
RifReadResult ReadRifText(ToolState& state, std::string_view text);
// Reads a file: on success currentFile becomes the path and the working
// folder its folder; on failure (error says why) nothing changes.
RifReadResult ReadRifFile(ToolState& state, const std::string& path);

struct RifWriteOptions {
  bool selectedViewsOnly = false;
  std::vector<int> selectedViews;  // indices into the view table
  bool optionsFile = false;        // "OPTFILE= <R>.opt" instead of the render line
  bool withSky = false;            // "<R>.sky" first on the scene line
};

std::string RifText(const ToolState& state, const RifWriteOptions& options);
// Writes through a temporary file and rename; false (error says why) when
// the file could not be written, the old file then kept.
bool WriteRifFile(const ToolState& state, const std::string& path, const RifWriteOptions& options,
                  std::string* error);

// The panorama's centre from a view's "-vp x y z" (shown with "%0.3f"); a
// definition shorter than 2 characters or an index outside the table
// changes nothing.
void SetPanoramaCentreFromView(PanoramaSettings& panorama, const std::vector<std::string>& views, int index);

// The settings comment line's fields, for tests: the line as written.
std::string SettingsLine(const ToolState& state);
std::string PanoramaLine(const PanoramaSettings& panorama);

// Words of a text separated by white space.
std::vector<std::string> SplitWords(std::string_view text);
// The options with every run of white space made one blank, trimmed.
std::string SqueezeBlanks(std::string_view text);

}  // namespace lumora
