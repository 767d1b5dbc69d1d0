#pragma once
// The POV-Ray export as File > Export runs it: the scene (after the options
// dialog), then, when asked, POV-Ray started by argument list to render it
// (`povray +W<w> +H<h> +I<scene>`), or the scene opened in the desktop's
// text editor ("Edit Scene": POV-Ray on Linux has no editor of its own).
#include <functional>
#include <string>
#include <vector>

#include "exchange/povray_export.h"

namespace olx::app {
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::exchange {

struct PovRayRunHooks {
  std::function<PovRayExportInputs()> inputs;
  std::function<bool(const std::string& program, const std::vector<std::string>& args, const std::string& folder)>
      start;
  std::function<bool(const std::string& file)> edit;
  std::function<void(const std::string&)> report;
  std::function<void(const std::string&)> status;  // an empty text clears it
  // Whether povray can show the rendered picture in a window of its own (a
  // screen is there).
  bool showPicture = false;
};

// 1 when the scene was written (whatever became of POV-Ray), 0 otherwise.
int RunPovRayExport(ImportExportClass& io, Model3DClass& model, PovRayExportSettings& settings,
                    const PovRayRunHooks& hooks, const std::string& path, WorkFeedback& feedback);

PovRayRunHooks ProgramPovRayHooks(olx::app::ProgramInterface& program, olx::app::WindowInterface& window);

}  // namespace olx::exchange
