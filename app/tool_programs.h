#pragma once
// The Tools menu's programs: the companion programs and the script editor,
// the parameters each gets, and how a tool is found and started (by
// argument list, never through a shell).
#include <functional>
#include <span>
#include <string>

#include <Qt>

namespace olx::app {

struct ToolProgram {
  const char* name;     // the menu item's object name
  const char* caption;  // with its '&' accelerator
  int tag;              // 20 weather program, 10101 internal script, kLifemetTag, else 0
  const char* program;  // the program's file name
  const char* purpose;  // for the help pages
  bool visible;
};
// The life-cycle tool's tag: it gets the model in a temporary file.
inline constexpr int kLifemetTag = -1;
// In menu order.
std::span<const ToolProgram> ToolPrograms();
const ToolProgram* FindToolProgram(const char* name);

// The main program's message service name.
inline constexpr const char* kToolServiceName = "ORIELUX_v5";

// The parameters of a Tools menu program: "-dde <service>" ("-olxscript
// -dde <service>" for the internal script editor); the weather program gets
// the current weather file alone (quoted) when there is one.
std::string ToolParameters(int tag, const std::string& weatherFile);
// The life-cycle tool's: the model file's path alone (quoted).
std::string LifemetParameters(const std::string& modelFile);
// The script editor's: "-dde <service>", plus -run "<script>" when a script
// is to run.
std::string ScriptEditorParameters(const std::string& scriptPath);

// Starts a tool as the suite starts its programs (StartSuiteProgram, from
// this program's folder). 1 when started; else `report` gets a message
// saying why.
int StartTool(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
              const std::function<void(const std::string&)>& report);

}  // namespace olx::app

namespace olx::app {
// The script the next script-editor command (argument nonzero) runs: the
// import of a script file sets it just before asking for that command.
std::string& PendingScriptPath();
}  // namespace olx::app
