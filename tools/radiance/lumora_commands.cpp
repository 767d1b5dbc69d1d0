/*
 * Turns each command of the program into a run that is ready to start. A Prepare function first
 * checks the programs, names or table rows its command depends on, then writes the input files,
 * and last has WithScript write the script and wrap the plan. The first failure ends the
 * preparation with a message in Prepared, and files written before it stay in the working folder.
 * The run file is shared: each command that needs one writes the same "<run name>.rif" again with
 * its own options, so it reflects the command prepared last.
 */
#include "tools/radiance/lumora_commands.h"

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "tools/radiance/light_markers.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/rif_file.h"
#include "tools/radiance/sky_runs.h"

namespace lumora {

namespace {

// Leaves ok false and the plan empty, so a caller must test ok before it uses the plan.
Prepared Failed(const std::string& message) {
  Prepared p;
  p.error = message;
  return p;
}

std::string CouldNotWrite(const std::string& path, const std::string& why) {
  return "ERROR: Could not write '" + path + "'" + (why.empty() ? "." : ":\n" + why);
}

// The plan with its script written.
Prepared WithScript(RunPlan plan) {
  // The script is written while the plan is still whole; the move into the result comes after,
  // because the error message needs the plan's folder and name.
  std::string why;
  if (!WriteScript(plan, &why)) return Failed(CouldNotWrite(plan.folder + "/" + plan.name, why));
  Prepared p;
  p.ok = true;
  p.plan = std::move(plan);
  return p;
}

// Every caller overwrites the same path, so the options passed here must be complete for the
// command; nothing carries over from an earlier run file.
bool WriteRunFile(const ToolState& state, const RifWriteOptions& options, std::string* error) {
  const std::string path = WorkingFile(state, state.runName + ".rif");
  std::string why;
  if (WriteRifFile(state, path, options, &why)) return true;
  *error = CouldNotWrite(path, why);
  return false;
}

}  // namespace

// An empty working folder means the current one: "a.rif" becomes "./a.rif".
std::string WorkingFile(const ToolState& state, const std::string& name) {
  return (state.workingFolder.empty() ? std::string(".") : state.workingFolder) + "/" + name;
}

// Uses the same fallback to "." as WorkingFile, so the script of a plan without a folder lands in
// the current directory.
bool WriteScript(const RunPlan& plan, std::string* error) {
  return WriteFileAtomically((plan.folder.empty() ? std::string(".") : plan.folder) + "/" + plan.name,
                             ScriptText(plan), error);
}

Prepared PrepareRender(const ToolState& state, RenderMode mode, const std::vector<int>& selectedViews) {
  // Both rvu checks come before any writing, so a refused command leaves an existing run file as
  // it was.
  if (mode == RenderMode::kInteractive && !HasRadianceProgram(state.radianceFolder, "rvu"))
    return Failed("Interactive rendering needs Radiance's rvu, which the Radiance folder '" + state.radianceFolder +
                  "' does not have (it was built without X11).\nUse \"Fully Render Selected Views\" instead.");
  if (mode == RenderMode::kViewer && !HasRadianceProgram(state.radianceFolder, "rvu"))
    return Failed("The interactive viewer needs Radiance's rvu, which the Radiance folder '" + state.radianceFolder +
                  "' does not have (it was built without X11).");
  std::vector<int> views;
  // Post-processing and the viewer leave the run file alone, and their plan gets an empty view
  // list even when views are selected.
  if (mode != RenderMode::kPostProcess && mode != RenderMode::kViewer) {
    RifWriteOptions options;
    // Only a full render without a selection leaves the run file unrestricted. With views {0, 2}
    // selected, a full render is narrowed to those two; the other modes that get here are
    // restricted even when the list is empty.
    if (mode != RenderMode::kFullRender || !selectedViews.empty()) {
      options.selectedViewsOnly = true;
      options.selectedViews = selectedViews;
    }
    std::string error;
    if (!WriteRunFile(state, options, &error)) return Failed(error);
    views = selectedViews;
  }
  return WithScript(RenderPlan(state, mode, views));
}

Prepared PrepareDefaults(const ToolState& state) {
  RifWriteOptions options;
  options.optionsFile = true;
  std::string error;
  if (!WriteRunFile(state, options, &error)) return Failed(error);
  return WithScript(DefaultsPlan(state));
}

Prepared PreparePanorama(const ToolState& state) {
  RifWriteOptions options;
  options.optionsFile = true;
  std::string error;
  if (!WriteRunFile(state, options, &error)) return Failed(error);
  return WithScript(PanoramaPlan(state));
}

Prepared PrepareSkyTest(const ToolState& state) {
  // The sky comes from the scenes themselves, so this is settled before any test file is written.
  const std::string arguments = SceneGenskyArguments(state.scenes, state.workingFolder);
  if (arguments.empty())
    return Failed("ERROR: None of the scene files holds a gensky sky line (\"!gensky ...\"), so there is no sky "
                  "to test.");
  const std::string T = SkyTestName(state);
  const struct {
    std::string name, text;
  } files[] = {{T + ".rad", SkyTestScene()}, {T + ".rif", SkyTestRif(state)}, {T + ".pts", kSkyTestPoint}};
  // The files are written in turn and the first failure stops the loop, with the message naming
  // the file that failed.
  for (const auto& f : files) {
    std::string why;
    if (!WriteFileAtomically(WorkingFile(state, f.name), f.text, &why))
      return Failed(CouldNotWrite(WorkingFile(state, f.name), why));
  }
  // A missing rvu is no error here, unlike in PrepareRender; the plan is told whether the program
  // is there.
  return WithScript(SkyTestPlan(state, arguments, HasRadianceProgram(state.radianceFolder, "rvu")));
}

Prepared PrepareBatchRun(const ToolState& state, const BatchTable& table) {
  // number counts every row, while runnable counts those with a directory. If row 1 has no
  // directory and row 2 is faulty, the message is about row 2, matching the table the user sees.
  int number = 0, runnable = 0;
  for (const BatchRow& row : table.rows) {
    ++number;
    if (row.cells[kDirectory].empty()) continue;
    ++runnable;
    const std::string problem = CheckBatchRow(row, number);
    if (!problem.empty()) return Failed("ERROR: " + problem);
  }
  // Every runnable row has passed its check by now, so a faulty table never replaces the run file.
  if (runnable == 0) return Failed("ERROR: No row of the table has a directory, so there is nothing to render.");
  RifWriteOptions options;
  options.withSky = true;
  std::string error;
  if (!WriteRunFile(state, options, &error)) return Failed(error);
  return WithScript(BatchRunPlan(state, table));
}

Prepared PrepareConversion(const ToolState& state, const ConversionSettings& settings,
                           const std::vector<std::string>& pictures, const std::vector<int>& selected) {
  // Filled in by ConversionPlan while the argument of WithScript is evaluated, and stored
  // afterwards whether or not the script could be written.
  int failures = 0;
  Prepared p = WithScript(ConversionPlan(state, settings, pictures, selected, &failures));
  p.failures = failures;
  return p;
}

Prepared PrepareDisplay(const ToolState& state, const std::vector<std::string>& pictures,
                        const std::vector<int>& selected) {
  return WithScript(DisplayPlan(state, pictures, selected));
}

Prepared PrepareReplmarks(const ToolState& state, const std::string& marker, const std::string& lightFile,
                          const std::vector<std::string>& scenes) {
  if (!HasRadianceProgram(state.radianceFolder, "replmarks")) {
    Prepared missing = Failed("Cannot find replmarks in the Radiance folder '" +
                              RadianceBinFolder(state.radianceFolder) + "'.\nCommand aborted.");
    missing.notice = true;
    return missing;
  }
  // The run works on the copy in the working folder, so the bare name is what goes into the
  // command and what has to pass the check; the folder the light comes from may have any name.
  std::string name = lightFile;
  StripPath(name);
  if (!IsShellSafeName(name)) return Failed(UnsafeNameMessage("The light file", name));
  // Scenes are not copied, so each is checked as given, path included. All names are checked
  // before the first copy, so a refusal leaves the working folder unchanged.
  for (const std::string& scene : scenes)
    if (!IsShellSafeName(scene)) return Failed(UnsafeNameMessage("The scene file", scene));
  std::string error;
  if (!CopyIntoFolder(lightFile, state.workingFolder, &error))
    return Failed("ERROR: Could not copy the light file into the working folder:\n" + error);
  // ies2rad writes a data file beside each light description; a light
  // without one is copied alone.
  std::string data = lightFile;
  SetFileExtension(data, "dat", 1);
  // The copy is tried only when the data file exists, so a missing one is no error, but one that
  // exists and cannot be copied stops the command.
  if (FileExists(data) && !CopyIntoFolder(data, state.workingFolder, &error))
    return Failed("ERROR: Could not copy the light's data file into the working folder:\n" + error);
  return WithScript(ReplmarksPlan(state, marker, name, scenes));
}

Prepared PrepareIes2rad(const ToolState& state, const std::string& iesFile) {
  if (!HasRadianceProgram(state.radianceFolder, "ies2rad"))
    return Failed("Cannot find ies2rad in the Radiance folder '" + RadianceBinFolder(state.radianceFolder) +
                  "'.\nCommand aborted.");
  // As for a light file, only the bare name is checked and passed on, because ies2rad is given the
  // copy.
  std::string name = iesFile;
  StripPath(name);
  if (!IsShellSafeName(name)) return Failed(UnsafeNameMessage("The IES file", name));
  std::string error;
  if (!CopyIntoFolder(iesFile, state.workingFolder, &error))
    return Failed("ERROR: Could not copy the IES file into the working folder:\n" + error);
  return WithScript(Ies2radPlan(state, name));
}

}  // namespace lumora
