/*
 * Holds the table of the Tools menu's programs, builds the command line each one gets, and starts
 * them. A menu item is looked up by its object name, its tag selects the parameters, and StartTool
 * hands program and parameters to the suite's starter. The script editor is checked for first, so
 * that a missing one gives a message instead of a search. Script files can also be run without an
 * editor, through the script host. Two strings live as long as the process: the last script chosen
 * in the dialog and the pending script path.
 */
#include "app/tool_programs.h"

#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "common/file_dialog.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/suite_programs.h"
#include "scripting/script_host.h"

namespace olx::app {
namespace {

// The rows follow the field order of ToolProgram, and their order is the menu's. ToolParameters
// treats only tags 20 and 10101 specially, so the weather row and the internal script row depend
// on keeping theirs.
const ToolProgram kTools[] = {
    {"MenuToolsUpdate", "Check for &Updates...", 0, "Patchwell",
     "Starts Patchwell, an outside update program (not part of ORIELUX), connected to this program.", false},
    {"MenuToolsEditScript", "&Edit Internal Script...", 10101, kScriptEditorProgram,
     "Opens the model's internal script in the script editor.", false},
    {"MenuToolsScriptManager", "&Script Manager...", 0, kScriptEditorProgram,
     "Starts an outside script editor (Quillet, not part of ORIELUX), connected to this program so that its "
     "scripts can drive the model; without one it says so. Run Script File... runs a script without it.",
     true},
    {"MenuToolsWeather", "&Weather Analysis...", 20, "Skyvane",
     "Starts Skyvane, the weather program, on the model's weather file (or empty when the model has none).", true},
    {"MenuToolsRadiance", "&Radiance Control Panel...", 13, "Lumora",
     "Starts Lumora, which runs Radiance on the scenes this program exports.", true},
    {"MenuToolsMap", "Clickable World &Map...", 0, "Cartova",
     "Starts Cartova, an outside world-map program (not part of ORIELUX), connected to this program so that a "
     "place clicked on its map becomes the model's site. It is found where you located it before or on the search "
     "path; otherwise you are asked where it is (hold Ctrl to choose it again).",
     true},
    {"MenuToolsLocations", "&World Locations...", 0, "Geodex",
     "Starts Geodex, the place search: a place chosen there becomes the model's site.", true},
    {"MenuToolsResults", "&HTB2 Results Viewer...", 0, "Heatlens",
     "Starts Heatlens, the viewer of the hourly results of HTB2 and EnergyPlus simulations (of the files this "
     "program exports for them). This program's own thermal results are shown in its results window: "
     "Calculate > Thermal Analysis...",
     true},
    {"MenuToolsLifemet", "Lifemet...", kLifemetTag, "Lifemet",
     "Hands the model to Lifemet, the life-cycle assessment tool, as an ASCII model file that is removed five "
     "seconds after the start.",
     true},
};

std::string Quoted(const std::string& text) {
  // The parameters are split as a command line is: quotes group, and a
  // quote inside is written as three.
  std::string out = "\"";
  // For example, a"b becomes "a"""b", with the outer quotes added around the whole text.
  for (char c : text) out += c == '"' ? std::string("\"\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::span<const ToolProgram> ToolPrograms() { return kTools; }

// Compares the text, not the pointers, so name must be a non-null string. The result points into
// the static table and stays valid; an unknown name gives null.
const ToolProgram* FindToolProgram(const char* name) {
  for (const ToolProgram& t : kTools)
    if (std::string_view(t.name) == name) return &t;
  return nullptr;
}

std::string ToolParameters(int tag, const std::string& weatherFile) {
  // A weather file name of two characters or fewer counts as none, and the program then gets the
  // plain "-dde ORIELUX_v5" like the others.
  if (tag == 20 && weatherFile.size() > 2) return Quoted(weatherFile);
  std::string parameters = tag == 10101 ? "-olxscript " : "";
  return parameters + "-dde " + kToolServiceName;
}

std::string LifemetParameters(const std::string& modelFile) { return Quoted(modelFile); }

std::string ScriptEditorParameters(const std::string& scriptPath) {
  std::string parameters = std::string("-dde ") + kToolServiceName;
  // For /a b.scr this adds -run "/a b.scr"; the quotes keep a path with spaces in one argument.
  if (!scriptPath.empty()) parameters += " -run " + Quoted(scriptPath);
  return parameters;
}

bool IsScriptEditorConfigured(const std::string& programFolder) {
  // Where the user pointed to it (the value named after the program).
  const std::string stored = ReadSettingText(kScriptEditorProgram, "");
  // An empty value or "@" is not taken as a path. The regular file test is needed as well, since a
  // folder can also pass the X_OK check.
  if (!stored.empty() && stored != "@" && ::access(stored.c_str(), X_OK) == 0 &&
      std::filesystem::is_regular_file(stored))
    return true;
  if (!FindSuiteProgram(kScriptEditorProgram, programFolder).empty()) return true;
  return !QStandardPaths::findExecutable(QString::fromLatin1(kScriptEditorProgram)).isEmpty();
}

int StartTool(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
              const std::function<void(const std::string&)>& report) {
  // The script editor is an outside program: without one the user is told
  // so (and how a script runs here) instead of being asked to find it. Ctrl
  // still lets the user point to one.
  if (program == kScriptEditorProgram && !(modifiers & Qt::ControlModifier) &&
      !IsScriptEditorConfigured(ProgramFolder())) {
    // The callback may be empty, and calling an empty std::function would throw.
    if (report) report(kNoScriptEditorMessage);
    return 0;
  }
  return StartSuiteProgram(program, parameters, modifiers, report, "ORIELUX");
}

int RunScriptFileCommand(const std::function<void(const std::string&)>& report) {
  // The dialog works on a copy, so cancelling keeps the earlier path. The new path is kept before
  // the script host is checked, so it is remembered even when the script cannot run.
  static std::string last;  // the dialog starts where the last script was
  std::string path = last;
  if (!ShowFileDialog(path, kFileDialogOpen, kScriptFileFilter, 1, "Run Script File")) return 0;
  last = path;
  if (!olx::scripting::DroppedScriptRunner()) {
    if (report) report("Scripts cannot run: the script host is not there.");
    return 0;
  }
  return olx::scripting::RunDroppedScript(path);
}

}  // namespace olx::app

namespace olx::app {
// Returns the one shared string by reference: whoever asks for the command writes it here, and it
// is empty until then.
std::string& PendingScriptPath() {
  static std::string path;
  return path;
}
}  // namespace olx::app
