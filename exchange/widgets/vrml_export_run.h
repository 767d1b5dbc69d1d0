#pragma once
// The VRML export as the program runs it: File > Export and the quick
// exports write the world (the viewer starts when the options say so or the
// quick export asked for it); Display > "As VRML Scene..." writes
// "Orielux.wrl" in the user's own data folder (never a shared temporary
// one) after the options (unless the user said not to ask and Ctrl is not
// held) and opens it in the viewer stored as "VRML_Browser", asking for the
// viewer once. Viewers start by argument list.
#include <functional>
#include <string>
#include <vector>

#include "exchange/vrml_writer.h"

class QWidget;

namespace olx::app {
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::exchange {

struct VrmlRunHooks {
  std::function<VrmlExportInputs()> inputs;
  // Starts the program with the arguments; false when it could not start.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> start;
  // The stored viewer ("" or "@" none) and storing one.
  std::function<std::string()> browser;
  std::function<void(const std::string&)> storeBrowser;
  // Asks for the viewer's program (offering `suggestion`); "" cancelled.
  // `help` true when the user chose Help instead.
  std::function<std::string(const std::string& suggestion, bool& help)> askBrowser;
  std::function<void(const std::string&)> report;
  std::function<void(const std::string& text, const std::string& detail)> status;
  // The options dialog (preview form when `preview`): false cancelled.
  std::function<bool(bool preview)> options;
  std::function<bool()> ctrlHeld;
  std::function<int32_t()> dontAsk;
  // The folder of the preview's world, private to the user.
  std::function<std::string()> previewFolder;
};

// Writes the world; 1 when written (whatever became of the viewer).
int RunVrmlExport(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& settings, const VrmlRunHooks& hooks,
                  const std::string& path, bool launch, WorkFeedback& feedback);

// Display > "As VRML Scene...": 1 when the world was written or the user
// chose Help, 0 when cancelled or failed.
int RunVrmlPreview(ImportExportClass& io, Model3DClass& model, VrmlExportSettings& settings,
                   const VrmlRunHooks& hooks, WorkFeedback& feedback);

// The viewer's program: the stored one, else asked for once (offering
// view3dscene when installed) and stored. "" when there is none.
std::string VrmlBrowser(const VrmlRunHooks& hooks, bool* help = nullptr);

VrmlRunHooks ProgramVrmlHooks(olx::app::ProgramInterface& program, olx::app::WindowInterface& window);

}  // namespace olx::exchange
