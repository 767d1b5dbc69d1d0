#pragma once
// The POV-Ray export as File > Export runs it: the scene (after the options
// dialog), then, when asked, POV-Ray started by argument list to render it
// (`povray +W<w> +H<h> +I<scene>`, showing the picture when a user is there
// to see it), or the scene opened in the desktop's text editor ("Edit
// Scene": POV-Ray on Linux has no editor of its own).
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
  // Whether nobody is there to look at a window now (a command of another
  // program or a script runs): povray then renders without showing the
  // picture or waiting, and ends when it is written, so that unattended
  // exports leave no renderer behind.
  std::function<bool()> unattended;
};

// 1 when the scene was written (whatever became of POV-Ray), 0 otherwise.
int RunPovRayExport(ImportExportClass& io, Model3DClass& model, PovRayExportSettings& settings,
                    const PovRayRunHooks& hooks, const std::string& path, WorkFeedback& feedback);

PovRayRunHooks ProgramPovRayHooks(olx::app::ProgramInterface& program, olx::app::WindowInterface& window);

}  // namespace olx::exchange
