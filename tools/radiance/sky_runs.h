#pragma once
// The panorama (180 narrow rpict slices joined side by side) and the test of
// the unobstructed sky's illuminance (a white plane under the scene's sky,
// whose horizontal illuminance rtrace traces at the plane's centre), and
// finding the gensky sky line of the scene files.
#include <string>
#include <vector>

#include "tools/radiance/run_steps.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

// The panorama's slices: 2 degrees each, angles 0, 2, ... 358.
inline constexpr int kPanoramaStep = 2;
inline constexpr int kPanoramaSlices = 360 / kPanoramaStep;

// The slice's viewpoint and direction at an angle in degrees.
struct SliceView {
  double vp[3];
  double vd[3];
};
SliceView PanoramaSlice(const PanoramaSettings& panorama, int angle);
// The panorama script "<R>.sh": rad -n writes the options file, oconv the
// octree, rpict renders the slices and pcompos joins them (each new slice
// to the left of those before), pfilt filters the result "<R>_pan<suffix>".
RunPlan PanoramaPlan(const ToolState& state);

// The rest of the last "!gensky" (or "#gensky") line of a scene file, its
// blanks squeezed ("" when none or when the file cannot be read).
std::string ReadGenskyLine(const std::string& sceneFile);
// The arguments of the last "!gensky" (or "#gensky") line of a scene file
// ("" when none), cut at the first '|' (so a piped xform goes), leading and
// trailing blanks removed. A file that cannot be read gives "".
std::string ReadGenskyArguments(const std::string& sceneFile);
// The last such line over the scene files in order (relative names in the folder).
std::string SceneGenskyArguments(const std::vector<std::string>& scenes, const std::string& folder);

// The sky test's files, apart from the user's run: "<R>_skytest.*".
std::string SkyTestName(const ToolState& state);
// The white 2 x 2 plane at height 0 with the sky's glow sources, as the
// test scene holds them (the sky itself comes from gensky, run by argument
// list into "<R>_skytest.sky").
std::string SkyTestScene();
std::string SkyTestRif(const ToolState& state);
// The point traced: the plane's centre, facing up.
inline constexpr const char* kSkyTestPoint = "0 0 0.0001 0 0 1\n";
// The script "<R>_skytest.sh": gensky, oconv, rtrace -I at the centre, the
// lux reported; with rvu in the Radiance folder rad then shows the scene.
// The gensky arguments are passed as words of an argument list.
RunPlan SkyTestPlan(const ToolState& state, const std::string& genskyArguments, bool withRvu);
// The lux of rtrace's first output line: 179 x (0.265 R + 0.670 G + 0.065 B);
// false when the text holds no three numbers.
bool SkyIlluminanceFromTrace(const std::string& traceOutput, double& lux);

}  // namespace lumora
