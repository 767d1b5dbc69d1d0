/*
 * Turns the tool's state into a RunPlan, an ordered list of steps that makes up one script; the
 * plan functions themselves start no program. CheckRenderReady belongs before them, because it
 * repairs the run name from which they build their file names. RenderPlan then queues clean-up,
 * the Radiance commands, post-processing for each view and the ending, while DefaultsPlan is a
 * short plan of its own. The steps depend on each other only through files named after the run, so
 * their order in the plan is what makes them work.
 */
#include "tools/radiance/render_runs.h"

#include <cmath>

#include "common/numeric_edit.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/rif_file.h"

namespace lumora {

RunPlan NewPlan(const ToolState& state, const std::string& scriptName) {
  RunPlan plan;
  plan.name = scriptName;
  plan.folder = state.workingFolder;
  plan.radianceFolder = state.radianceFolder;
  plan.quiet = state.quietBatch != 0;
  plan.viewerProgram = state.programPath;
  return plan;
}

// The octree and ambient file go on each call, but pictures only for the views passed in. The
// viewer and interactive runs pass none, so finished pictures survive them.
void AddCleanup(RunPlan& plan, const ToolState& state, const std::vector<std::string>& renderedViews) {
  const std::string& R = state.runName;
  plan.steps.push_back(Section("DELETING STALE AMBIENT AND OCTREE FILES..."));
  plan.steps.push_back(Delete(R + ".oct"));
  // Ambient values stored for an earlier state of the scene would otherwise be reused by the new
  // render.
  plan.steps.push_back(Delete(R + ".amb"));
  for (const std::string& view : renderedViews) {
    plan.steps.push_back(Delete(R + "_" + view + ".unf"));
    plan.steps.push_back(Delete(PictureFile(state, R + "_" + view)));
  }
}

void AddEnding(RunPlan& plan, const ToolState& state, bool forcePause) {
  // Removal is queued before the pause, so the script file is already gone while the user is asked
  // for Enter.
  if (state.cleanUpBatch == 1) {
    Step remove;
    remove.kind = StepKind::kRemoveScript;
    remove.file = plan.name;
    plan.steps.push_back(remove);
  }
  if (state.pauseOnCompletion == 1 || forcePause) plan.steps.push_back(Pause());
  plan.steps.push_back(Echo("LUMORA: DONE!"));
}

std::string PictureFile(const ToolState& state, const std::string& stem) { return stem + state.pictureSuffix; }

// Gives an empty name for a Radiance picture or an unknown format, so callers must rule those out
// before building a command. The cases must stay in step with FormatExtension.
const char* ConverterProgram(int format) {
  switch (format) {
    case kBmpFile: return "ra_bmp";
    case kTgaFile: return "ra_t16";
    case kTifFile: return "ra_tiff";
    case kGifFile: return "ra_gif";
    default: return "";
  }
}

const char* FormatExtension(int format) {
  switch (format) {
    case kBmpFile: return "bmp";
    case kTgaFile: return "tga";
    case kTifFile: return "tif";
    case kGifFile: return "gif";
    default: return "";
  }
}

Command Converter(int format, const std::string& from, const std::string& to) {
  return Command{ConverterProgram(format), {from, to}};
}

// At 7500 lux the result is about 2.387, so an irradiance of 4.19 (750 lux) becomes a daylight
// factor of 10 per cent. The sky value must not be zero.
float DaylightMultiplier(float skyLux) { return 179.0f / skyLux * 100.0f; }

int Divisions(const std::string& text) {
  const float value = EvaluateNumber(text);
  // The range is tested before the cast, since converting a float that int cannot hold is
  // undefined. A value of 7.9 gives 7, and one of 2000 gives 0, which leaves "-n" out.
  if (!std::isfinite(value) || std::fabs(value) > 1000.0f) return 0;
  return int(value);
}

// Stops at the first name that fails, in the order scenes, views, options, exposure.
std::string UnsafeRunNames(const ToolState& state) {
  for (const std::string& scene : state.scenes)
    if (!IsShellSafeName(scene)) return UnsafeNameMessage("The scene file", scene);
  for (const std::string& view : state.views)
    if (!IsShellSafeText(view)) return UnsafeNameMessage("The view", view);
  // Options and exposure are checked under the conditions RifText uses to write them: options only
  // in advanced mode, exposure only when it is not empty and holds no '-'.
  if (state.advanced && !IsShellSafeText(state.renderOptions))
    return UnsafeNameMessage("The render options", state.renderOptions);
  if (!state.exposure.empty() && state.exposure.find('-') == std::string::npos && !IsShellSafeText(state.exposure))
    return UnsafeNameMessage("The exposure", state.exposure);
  return {};
}

// The first failed check decides the result. The run name is rewritten once scenes and views are
// known to exist, and it stays rewritten even if a later check fails.
RenderReadiness CheckRenderReady(ToolState& state, int viewCount) {
  RenderReadiness r;
  if (state.scenes.empty()) {
    r.check = RenderCheck::kNoScenes;
    r.message = "No scene files to render.";
    return r;
  }
  if (viewCount < 1) {
    r.check = RenderCheck::kNoViews;
    r.message = "No views to render.";
    return r;
  }
  state.runName = RenderRunName(CleanRunName(state.runName));
  if (!HasRadianceProgram(state.radianceFolder, "rad")) {
    r.check = RenderCheck::kNoRad;
    r.message = "ERROR: Could not find the program 'rad' in '" + RadianceBinFolder(state.radianceFolder) +
                "'.  Would you like to review\nyour program settings and locate the Radiance folder ?";
    return r;
  }
  r.message = UnsafeRunNames(state);
  if (!r.message.empty()) {
    r.check = RenderCheck::kUnsafeName;
    return r;
  }
  if (state.postType != kNormalImage) {
    const double scale = LeadingNumber(state.scaleText);
    // Written as "not greater than zero" so that a NaN fails too. A blank inside the text is
    // refused because only its leading number was tested, while the whole text goes to falsecolor:
    // "100 200" would pass the first test alone.
    if (!(scale > 0.0) || SqueezeBlanks(state.scaleText).find(' ') != std::string::npos) {
      r.check = RenderCheck::kBadScale;
      r.message = "ERROR: The scale '" + state.scaleText + "' is not a positive number.";
      return r;
    }
  }
  return r;
}

bool AcceptSkyIlluminance(ToolState& state, const std::string& typed) {
  const double lux = LeadingNumber(typed);
  // The negated comparison also catches NaN. The refused case still stores 7500, so the state
  // keeps a usable sky value.
  if (!(lux >= 0.01) || !std::isfinite(lux)) {
    state.skyIlluminance = 7500.0f;
    return false;
  }
  state.skyIlluminance = float(lux);
  return true;
}

void AddPostProcessing(RunPlan& plan, const ToolState& state, const std::string& stem, const std::string& view,
                       bool display) {
  const std::string base = stem + "_" + view;
  const std::string E = FormatExtension(state.finalFormat);
  const bool picture = state.finalFormat == kRadiancePicture;
  const auto show = [&](const std::string& P, const std::string& Q) {
    if (!display) return;
    // A viewer name under three characters counts as none; the Radiance picture P is then shown in
    // place of the converted file Q.
    if (picture || state.imageViewer.size() < 3)
      plan.steps.push_back(ShowPicture(P));
    else
      plan.steps.push_back(ShowConverted(state.imageViewer, Q));
  };
  if (state.postType == kNormalImage) {
    const std::string P = PictureFile(state, base), Q = base + "." + E;
    if (!picture) plan.steps.push_back(Run(Converter(state.finalFormat, P, Q)));
    show(P, Q);
    return;
  }
  // Indexed by postType, so the order must follow that of the post types. The tag keeps the
  // false-colour picture apart from the rendered one it is made from.
  static const char* const tags[] = {"", "cl", "cb", "fc", "df"};
  const std::string tag = tags[state.postType];
  const std::string P = PictureFile(state, base + tag), Q = base + tag + "." + E;
  // The input is the untagged picture, which must already exist: post-processing alone relies on
  // an earlier render.
  Command fc{"falsecolor", {"-ip", PictureFile(state, base), "-s", SqueezeBlanks(state.scaleText)}};
  const int divisions = Divisions(state.divisionsText);
  // Zero and negative counts are left out along with 10.
  if (divisions > 0 && divisions != 10) {
    fc.arguments.push_back("-n");
    fc.arguments.push_back(std::to_string(divisions));
  }
  fc.arguments.push_back("-l");
  fc.arguments.push_back(state.postType == kDaylightFactor ? "DF"
                         : state.imageType == kIlluminance ? "Lux"
                                                           : "cd/m2");
  switch (state.postType) {
    case kContourLines: fc.arguments.push_back("-cl"); break;
    case kContourBands: fc.arguments.push_back("-cb"); break;
    case kDaylightFactor:
      // Daylight factors are drawn as contour lines too, with the multiplier turning irradiance
      // into per cent of the sky's illuminance.
      fc.arguments.push_back("-cl");
      fc.arguments.push_back("-m");
      fc.arguments.push_back(FormatInCLocale("%f", double(DaylightMultiplier(state.skyIlluminance))));
      break;
    default: break;
  }
  plan.steps.push_back(Run(fc, P));
  if (!picture) {
    if (display) plan.steps.push_back(Section("CONVERTING IMAGES FORMAT..."));
    plan.steps.push_back(Run(Converter(state.finalFormat, P, Q)));
  }
  if (display) plan.steps.push_back(Section("DISPLAYING IMAGE..."));
  show(P, Q);
}

RunPlan RenderPlan(const ToolState& state, RenderMode mode, const std::vector<int>& views) {
  const std::string& R = state.runName;
  // Post-processing has a script name of its own, so it does not replace the script of the last
  // render.
  RunPlan plan = NewPlan(state, mode == RenderMode::kPostProcess ? "lum.sh" : R + ".sh");
  if (mode == RenderMode::kViewer) {
    AddCleanup(plan, state);
    plan.steps.push_back(Section("RUNNING RVIEW PROCESSOR..."));
    Command oconv{"oconv", state.scenes};
    // oconv writes the octree to standard output, which this step sends to the file that rvu opens
    // next.
    Step s = Run(oconv, R + ".oct");
    plan.steps.push_back(s);
    plan.steps.push_back(Run(Command{"rvu", {"-o", "x11", R + ".oct"}}));
    plan.steps.push_back(Echo("LUMORA: DONE."));
    return plan;
  }
  if (mode == RenderMode::kInteractive) {
    AddCleanup(plan, state);
    plan.steps.push_back(Section("RUNNING RADIANCE TO GENERATE VIEWS..."));
    plan.steps.push_back(Run(Command{"rad", {"-o", "x11", R + ".rif"}}));
    plan.steps.push_back(Echo("LUMORA: DONE."));
    return plan;
  }
  std::vector<std::string> names;
  if (views.empty()) {
    names = ViewNames(state.views);
  } else {
    // Indices outside the view list are skipped. If none is valid, no picture is processed, unlike
    // an empty list, which means all views.
    for (int i : views)
      if (i >= 0 && i < int(state.views.size())) names.push_back(ViewName(state.views[std::size_t(i)]));
  }
  if (mode == RenderMode::kFullRender) {
    // Must precede rad, and takes the same names that are post-processed below.
    AddCleanup(plan, state, names);
    plan.steps.push_back(Section("RUNNING RADIANCE TO GENERATE VIEWS..."));
    Step rad = Run(Command{"rad", {R + ".rif"}});
    rad.makes = {R + ".oct", R + "_*.unf", R + "_*" + state.pictureSuffix};
    plan.steps.push_back(rad);
  }
  plan.steps.push_back(Section(state.postType == kNormalImage ? "LAUNCHING IMAGE FILE VIEWER..."
                                                              : "GENERATING FALSECOLOR IMAGES..."));
  for (const std::string& view : names) AddPostProcessing(plan, state, R, view, true);
  AddEnding(plan, state);
  return plan;
}

RunPlan DefaultsPlan(const ToolState& state) {
  const std::string& R = state.runName;
  // A script of its own: the run's R.sh stays the render the user last ran.
  RunPlan plan = NewPlan(state, R + "_defaults.sh");
  plan.steps.push_back(Section("GENERATING RPICT OPTIONS..."));
  // With "-n" rad renders nothing. Its standard output goes to R.tmp, while R.opt comes from the
  // OPTFILE setting, so the run file must have been written with optionsFile set.
  Step rad = Run(Command{"rad", {"-n", R + ".rif"}}, R + ".tmp");
  rad.makes = {R + ".opt"};
  plan.steps.push_back(rad);
  plan.steps.push_back(OpenText(R + ".opt"));
  plan.steps.push_back(Echo("LUMORA: DONE!"));
  return plan;
}

std::string OptionsMemoText(const std::string& options) {
  const std::string squeezed = SqueezeBlanks(options);
  std::string memo;
  for (std::size_t i = 0; i < squeezed.size(); ++i) {
    // A line break before every option that stands at the third character or later.
    if (squeezed[i] == '-' && i >= 2 && squeezed[i - 1] == ' ') {
      // The blank before the option is replaced by the line break: "-ab 2 -ad 512" becomes "-ab 2"
      // and "-ad 512" on two lines. A negative number after a blank starts a line as well.
      memo.pop_back();
      memo += '\n';
    }
    memo += squeezed[i];
  }
  return memo;
}

// Blanks are squeezed before the cut, so padding does not use up the length allowed.
std::string OptionsFromMemo(const std::string& memo) { return SqueezeBlanks(memo).substr(0, kMaxRenderOptions); }

}  // namespace lumora
