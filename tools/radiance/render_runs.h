#pragma once
// The runs of the Render menu: the pieces every script shares (environment,
// banners, stale files, ending), the checks before a render, the full and
// interactive renders, post-processing of the pictures (false colour,
// contours, daylight factors, conversion, display) and the advanced render
// options.
#include <string>
#include <vector>

#include "tools/radiance/run_steps.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

// A plan of the state's folders and switches with the script name.
RunPlan NewPlan(const ToolState& state, const std::string& scriptName);
// Stale octree and ambient files go, and the pictures of the named views
// that the run renders again (rad leaves a picture newer than its octree as
// it is); no other picture, though its name start with the run's (a batch
// row's, the panorama).
void AddCleanup(RunPlan& plan, const ToolState& state, const std::vector<std::string>& renderedViews = {});
// The ending: the script removes itself (clean-up switch), waits for Enter
// (pause switch, or `forcePause`), "DONE!".
void AddEnding(RunPlan& plan, const ToolState& state, bool forcePause = false);

// A picture of the run: stem + the suffix rad gives pictures.
std::string PictureFile(const ToolState& state, const std::string& stem);
// The converter and extension of a final format (none for a Radiance picture).
const char* ConverterProgram(int format);
const char* FormatExtension(int format);
Command Converter(int format, const std::string& from, const std::string& to);
// The daylight-factor multiplier, 179 / sky lux x 100 in single precision.
float DaylightMultiplier(float skyLux);
// The divisions of a text (truncated); falsecolor gets "-n" only for other
// than 0 and 10.
int Divisions(const std::string& text);

// What stops a render before it starts. kNoRad asks whether to review the
// settings; the others are told.
enum class RenderCheck { kReady, kNoScenes, kNoViews, kNoRad, kUnsafeName, kBadScale };
struct RenderReadiness {
  RenderCheck check = RenderCheck::kReady;
  std::string message;
};
// Also repairs the run name (empty -> "LUM", cut to 3 characters).
RenderReadiness CheckRenderReady(ToolState& state, int viewCount);
// The names rad passes to a shell, checked: the scene files, the views and
// the render options; "" when every one is plain, else the message.
std::string UnsafeRunNames(const ToolState& state);

// Takes the number typed for the sky's illuminance: true when it was
// accepted; a value below 0.01 lux sets 7500 and gives false (nothing may
// start then).
bool AcceptSkyIlluminance(ToolState& state, const std::string& typed);
inline constexpr const char* kSkyTooLowMessage =
    "ERROR: Entered illuminance is far too low.\nValues are based on the amount of light available on an overcast "
    "day in winter.";

enum class RenderMode { kViewer, kInteractive, kFullRender, kPostProcess };
// The render script "<R>.sh" (post-processing alone: "lum.sh"). `views`:
// indices of the views post-processed, all when empty.
RunPlan RenderPlan(const ToolState& state, RenderMode mode, const std::vector<int>& views);
// "View Current Default Values...": rad -n writes the options file, which
// the desktop's editor then shows.
RunPlan DefaultsPlan(const ToolState& state);

// The post-processing of one picture stem (the run name or a batch row's
// directory) and view, as the render and the batch table write it.
void AddPostProcessing(RunPlan& plan, const ToolState& state, const std::string& stem, const std::string& view,
                       bool display);

// The advanced options as the dialog shows them: one option a line.
std::string OptionsMemoText(const std::string& options);
// The dialog's text back into options (at most 511 characters).
std::string OptionsFromMemo(const std::string& memo);

}  // namespace lumora
