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

// The script editor the Script Manager starts: an outside program, not part
// of this suite.
inline constexpr const char* kScriptEditorProgram = "Quillet";
inline constexpr const char* kNoScriptEditorMessage =
    "No script editor is configured.\n\n"
    "The Script Manager starts an outside script editor (Quillet), which is not part of ORIELUX. It was not "
    "found beside ORIELUX or on the search path, and none has been chosen. Hold Ctrl while choosing Tools > "
    "Script Manager... to choose its program.\n\n"
    "To run a script file without it, choose Tools > Run Script File... or drop the file on the main window.";
inline constexpr const char* kScriptFileFilter = "Script Files (*.scr)|*.scr|All Files (*.*)|*.*|";
// Whether the script editor can be started: its program was chosen before
// (the value named after it), lies beside this program or on the search
// path.
bool IsScriptEditorConfigured(const std::string& programFolder);

// Starts a tool as the suite starts its programs (StartSuiteProgram, from
// this program's folder). 1 when started; else `report` gets a message
// saying why. The script editor, when none is configured, is not looked
// for: `report` gets kNoScriptEditorMessage (with Ctrl the user may choose
// it).
int StartTool(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
              const std::function<void(const std::string&)>& report);

// Tools > "Run Script File...": asks for a script file and runs it as a
// dropped one (output window, Esc stops it, one undo step). The script's
// result; 0 when cancelled (or, after `report`, when no script host runs
// scripts).
int RunScriptFileCommand(const std::function<void(const std::string&)>& report);

}  // namespace olx::app

namespace olx::app {
// The script the next script-editor command (argument nonzero) runs: the
// import of a script file sets it just before asking for that command.
std::string& PendingScriptPath();
}  // namespace olx::app
