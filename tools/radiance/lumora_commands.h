#pragma once
// The commands of the program as far as they touch files: each writes what
// its run needs into the working folder (the run file, test scenes, copies
// of light files and the script a user can rerun) and gives the plan for
// the run control. Questions to the user (the sky's illuminance, whether to
// comment out the scenes' skies) are the window's, before these run.
#include <string>
#include <vector>

#include "tools/radiance/batch_table.h"
#include "tools/radiance/conversion.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/run_steps.h"
#include "tools/radiance/tool_state.h"

namespace lumora {

struct Prepared {
  bool ok = false;
  std::string error;  // shown to the user when not ok
  bool notice = false;  // the error is a notice (a program not found), not a warning
  RunPlan plan;
  int failures = 0;   // pictures the conversion cannot convert
};

// A file of the working folder.
std::string WorkingFile(const ToolState& state, const std::string& name);
// Writes the plan's script into its folder (a plain file the user runs with sh).
bool WriteScript(const RunPlan& plan, std::string* error);

// The renders: the run file "<R>.rif" (the selected views for the selected
// and interactive renders) and the script. Interactive rendering needs rvu.
Prepared PrepareRender(const ToolState& state, RenderMode mode, const std::vector<int>& selectedViews);
Prepared PrepareDefaults(const ToolState& state);
Prepared PreparePanorama(const ToolState& state);
// The sky test: the scene's gensky line (an error when there is none), the
// test scene, run file and point of "<R>_skytest", and the script.
Prepared PrepareSkyTest(const ToolState& state);
// The batch run: every row with a directory checked, the run file with the
// sky file first, the script.
Prepared PrepareBatchRun(const ToolState& state, const BatchTable& table);
Prepared PrepareConversion(const ToolState& state, const ConversionSettings& settings,
                           const std::vector<std::string>& pictures, const std::vector<int>& selected);
Prepared PrepareDisplay(const ToolState& state, const std::vector<std::string>& pictures,
                        const std::vector<int>& selected);
// Replacing a marker: replmarks must be in the Radiance folder; the light
// file and its ".dat" companion (when there is one) are copied into the
// working folder.
Prepared PrepareReplmarks(const ToolState& state, const std::string& marker, const std::string& lightFile,
                          const std::vector<std::string>& scenes);
// Making a light: the IES file is copied into the working folder.
Prepared PrepareIes2rad(const ToolState& state, const std::string& iesFile);

}  // namespace lumora
