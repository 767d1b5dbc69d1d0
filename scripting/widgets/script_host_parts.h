#pragma once
// The script host in the main window, installed as one part: dropped
// ".scr" files run through it, Calculate's "&Summary..." opens the script
// output window in model-report mode and "&Script Output..." shows it
// again, the model script follows the loaded model, its notes and the
// program's events, and a model script from a file waits for the user's
// permission in a notice at the top of the window.
#include <cstdint>
#include <functional>
#include <memory>

#include "commands/interface_events.h"
#include "commands/widgets/installed_part.h"

class QToolBar;
class QLabel;

namespace olx::app {
class CommandSet;
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::scripting {

class ScriptHost;
class ScriptInterpreter;
class ScriptOutputDialog;

class ScriptHostParts : public olx::app::InstalledPart, public olx::app::InterfaceListener {
 public:
  ScriptHostParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window,
                  olx::app::CommandSet& commands, ScriptInterpreter& language);
  ~ScriptHostParts() override;
  ScriptHostParts(const ScriptHostParts&) = delete;
  ScriptHostParts& operator=(const ScriptHostParts&) = delete;

  ScriptHost& Host() { return *host_; }
  ScriptOutputDialog& OutputWindow() { return *dialog_; }
  // The permission notice (hidden while no model script waits).
  QToolBar* Notice() { return notice_; }
  std::int32_t reportOptions = 0;

  // InterfaceListener.
  void ModelLoaded(bool newModel) override;
  void FireScriptEvent(int kind) override;
  void ProjectNotesChanged() override;

 private:
  void CommandStarts();
  void CommandDone(int command, int argument);

  olx::app::ProgramInterface& program_;
  olx::app::WindowInterface& window_;
  std::unique_ptr<ScriptHost> host_;
  ScriptOutputDialog* dialog_ = nullptr;
  QToolBar* notice_ = nullptr;
  QLabel* noticeText_ = nullptr;
  // The command that runs now changed the model when the undo store moved.
  int slotBefore_ = -1;
  int kindBefore_ = 0;
  std::function<void(bool)> previousBusy_;
  std::function<void(int, int)> previousDone_;
};

std::unique_ptr<ScriptHostParts> InstallScriptHostParts(olx::app::ProgramInterface& program,
                                                        olx::app::WindowInterface& window,
                                                        olx::app::CommandSet& commands,
                                                        ScriptInterpreter& language);

}  // namespace olx::scripting
