/*
 * Builds the step lists of the panorama and of the sky illuminance test, and finds the gensky
 * arguments in scene files. The plans run nothing themselves: they fix programs, file names and
 * order, and each step reads files that earlier ones wrote. SceneGenskyArguments yields arguments
 * in the form SkyTestPlan splits into words, and SkyIlluminanceFromTrace turns rtrace's answer
 * into lux. The .rif files and the test's .rad and .pts files must exist before a run, as no step
 * made here writes them.
 */
#include "tools/radiance/sky_runs.h"

#include <cmath>
#include <cstdlib>

#include "common/file_helpers.h"
#include "common/numeric_edit.h"
#include "common/text_compare.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/rif_file.h"

namespace lumora {

namespace {


// Zero-padded to three digits, so 2 gives panslice_002. The delete patterns in PanoramaPlan rely
// on this prefix; callers add the suffix.
std::string Slice(int angle) { return FormatInCLocale("panslice_%03d", angle); }

}  // namespace

SliceView PanoramaSlice(const PanoramaSettings& p, int angle) {
  const double r = LeadingNumber(p.radius);
  const double t = LeadingNumber(p.tilt) * (1.0 / 180.0) * 3.141592653589793;
  const double X = LeadingNumber(p.x), Y = LeadingNumber(p.y), Z = LeadingNumber(p.z);
  const double a = angle * 3.141592654 * (1.0 / 180.0);
  SliceView v{};
  // Types below 1 stay at the centre and look outwards; others move round a circle and look back
  // inwards. Centre 0 0 1.5, radius 5, tilt 0 and angle 90 then give a viewpoint near 0 5 1.5 and
  // a direction near 0 -1 0.
  if (p.type < 1) {
    v = {{X, Y, Z}, {std::cos(a), std::sin(a), std::sin(t)}};
  } else {
    v = {{X + r * std::cos(a), Y + r * std::sin(a), Z + r * std::sin(t)}, {-std::cos(a), -std::sin(a), -std::sin(t)}};
  }
  return v;
}

RunPlan PanoramaPlan(const ToolState& state) {
  const std::string& R = state.runName;
  const std::string& S = state.pictureSuffix;
  RunPlan plan = NewPlan(state, R + ".sh");
  AddCleanup(plan, state);
  // Showing a picture depends on the file existing, so an old result must go first or it could
  // pass for this run's.
  plan.steps.push_back(Delete(R + "_pan" + S));
  plan.steps.push_back(Delete("panoramic" + S));
  plan.steps.push_back(Delete("panslice_*" + S));
  plan.steps.push_back(Section("GENERATING RPICT OPTIONS..."));
  Step options = Run(Command{"rad", {"-n", R + ".rif"}}, R + ".tmp");
  // rad writes this file itself, not through standard output, so it has to be named here to be
  // removed after a failure.
  options.makes = {R + ".opt"};
  plan.steps.push_back(options);
  plan.steps.push_back(Section("CREATING OCTREE FILE..."));
  plan.steps.push_back(Run(Command{"oconv", state.scenes}, R + ".oct"));
  // One join of every slice instead of 179 joins of the growing picture:
  // the same picture, newest slice leftmost.
  Command join{"pcompos", {"-a", std::to_string(kPanoramaSlices)}};
  for (int angle = 0; angle < 360; angle += kPanoramaStep) {
    plan.steps.push_back(Section(FormatInCLocale("RENDERING ANGLE: %d'...", angle)));
    const SliceView v = PanoramaSlice(state.panorama, angle);
    Command rpict{"rpict", {"-vh", std::to_string(kPanoramaStep), "-vp"}};
    for (double c : v.vp) rpict.arguments.push_back(FormatInCLocale("%g", c));
    rpict.arguments.push_back("-vd");
    for (double c : v.vd) rpict.arguments.push_back(FormatInCLocale("%g", c));
    rpict.arguments.push_back("@" + R + ".opt");
    rpict.arguments.push_back(R + ".oct");
    plan.steps.push_back(Run(rpict, Slice(angle) + S));
  }
  // Files fill the single row from the left, so 358 comes first and 0 last. For an outward view,
  // larger angles lie further left, which makes neighbouring edges meet.
  for (int angle = 360 - kPanoramaStep; angle >= 0; angle -= kPanoramaStep) join.arguments.push_back(Slice(angle) + S);
  plan.steps.push_back(Section("COMPOSITING FINAL IMAGE..."));
  plan.steps.push_back(Run(join, "panoramic" + S));
  plan.steps.push_back(Run(Command{"pfilt", {"panoramic" + S}}, R + "_pan" + S));
  plan.steps.push_back(Section("LAUNCHING IMAGE FILE VIEWER..."));
  plan.steps.push_back(ShowPicture(R + "_pan" + S));
  plan.steps.push_back(Section("CLEANING UP..."));
  plan.steps.push_back(Delete("panoramic" + S));
  plan.steps.push_back(Delete("panslice_*" + S));
  AddEnding(plan, state);
  return plan;
}

std::string ReadGenskyLine(const std::string& sceneFile) {
  std::string bytes;
  if (!ReadUserFile(sceneFile, kMaxSceneBytes, bytes)) return {};
  std::string found;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + pos, end - pos);
    // Without a final newline, end is the size and pos passes it, which ends the loop.
    pos = end + 1;
    // Every word that begins "!gensky" or "#gensky" takes the rest of its line.
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(static_cast<unsigned char>(line[i]))) ++i;
      const std::string_view word = line.substr(start, i - start);
      if (StartsWithIgnoringCase(word, "!gensky") || StartsWithIgnoringCase(word, "#gensky")) {
        // The matched word has at least 7 characters, so the first substr stays in range. A later
        // match overwrites this one, even with an empty rest.
        found = SqueezeBlanks(line.substr(start + 7).substr(0, 256));
        break;
      }
    }
  }
  return found;
}

std::string ReadGenskyArguments(const std::string& sceneFile) {
  const std::string line = ReadGenskyLine(sceneFile);
  // "3 21 12 +s | xform -rz 10" becomes "3 21 12 +s"; the second squeeze drops the blank before
  // the bar. Without a bar, find gives npos and the whole line stays.
  return SqueezeBlanks(line.substr(0, line.find('|')));
}

std::string SceneGenskyArguments(const std::vector<std::string>& scenes, const std::string& folder) {
  std::string found;
  for (const std::string& scene : scenes) {
    const std::string path = !scene.empty() && scene[0] == '/' ? scene : folder + "/" + scene;
    std::string arguments = ReadGenskyArguments(path);
    // A scene without arguments must not erase those of an earlier one.
    if (!arguments.empty()) found = arguments;
  }
  return found;
}

std::string SkyTestName(const ToolState& state) { return state.runName + "_skytest"; }

// The glows modify skyfunc, which is not defined here but by gensky's output, so the .sky file
// must precede this one wherever both are listed.
std::string SkyTestScene() {
  return "#\n# Created by: Lumora 2.0, the sky illuminance test: a white plane under the scene's sky.\n#\n"
         "\nvoid plastic diffuse_surface\n0\n0\n5 \t1 1 1 0 0\n"
         "\ndiffuse_surface polygon flat_surf001\n0\n0\n12\n \t-1  -1  0\n \t-1   1  0\n \t 1   1  0\n \t 1  -1  0\n"
         "\n# Sky definition: the sky file before this one.\n"
         "\nskyfunc glow sky_mat\n0\n0\n4\n     1 1 1 0\n"
         "\nsky_mat source sky\n0\n0\n4\n     0 0 1 180\n"
         "\nskyfunc glow ground_glow\n0\n0\n4\n     1 .8 .5 0\n"
         "\nground_glow source ground\n0\n0\n4\n     0 0 -1 180\n\n";
}

std::string SkyTestRif(const ToolState& state) {
  const std::string T = SkyTestName(state);
  return "scene= " + T + ".sky " + T + ".rad\nZONE= exterior -1 1 -1 1 -1 1\nAMBFILE= " + T + ".amb\nOCTREE= " + T +
         ".oct\nRESOLUTION= 640 480\nVARIABILITY= medium\nQUALITY= medium\nDETAIL= medium\nINDIRECT= 2\n"
         "render= -i\nview= c1 -vtv -vp 1 1 1 -vd -1 -1 -1.5 -vu 0 0 1 -vh 90 -vv 60\n";
}

RunPlan SkyTestPlan(const ToolState& state, const std::string& genskyArguments, bool withRvu) {
  const std::string T = SkyTestName(state);
  RunPlan plan = NewPlan(state, T + ".sh");
  plan.steps.push_back(Section("DELETING STALE AMBIENT AND OCTREE FILES..."));
  plan.steps.push_back(Delete(T + ".oct"));
  // Radiance reuses values in an existing ambient file, so those of an earlier sky would colour
  // the rad view.
  plan.steps.push_back(Delete(T + ".amb"));
  plan.steps.push_back(Section("CALCULATING SKY ILLUMINANCE..."));
  plan.steps.push_back(Run(Command{"gensky", SplitWords(genskyArguments)}, T + ".sky"));
  plan.steps.push_back(Run(Command{"oconv", {T + ".sky", T + ".rad"}}, T + ".oct"));
  // The glow sources have radius 0 and are left out of the direct calculation, so -ab 1 is needed
  // to collect their light. With -h there is no header, and the first output line is the result.
  plan.steps.push_back(Run(Command{"rtrace", {"-h", "-I+", "-ab", "1", "-ad", "2048", "-as", "512", "-aa", "0",
                                              T + ".oct"}},
                           T + ".dat", T + ".pts"));
  plan.steps.push_back(ReportSkyIlluminance(T + ".dat"));
  if (withRvu) plan.steps.push_back(Run(Command{"rad", {"-o", "x11", T + ".rif"}}));
  AddEnding(plan, state);
  return plan;
}

bool SkyIlluminanceFromTrace(const std::string& traceOutput, double& lux) {
  const std::vector<std::string> words = SplitWords(traceOutput.substr(0, traceOutput.find('\n')));
  if (words.size() < 3) return false;
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    rgb[i] = std::strtod(words[std::size_t(i)].c_str(), &end);
    // Refuses words that do not start with a number, and also nan and inf. lux stays untouched
    // unless all three pass.
    if (end == words[std::size_t(i)].c_str() || !std::isfinite(rgb[i])) return false;
  }
  // The weights add up to 1, so a grey result of 100 100 100 gives 17900 lux.
  lux = 179.0 * (0.265 * rgb[0] + 0.670 * rgb[1] + 0.065 * rgb[2]);
  return true;
}

}  // namespace lumora
