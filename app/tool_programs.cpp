#include "app/tool_programs.h"

#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "common/locate_file.h"
#include "common/program_paths.h"

namespace olx::app {
namespace {

namespace fs = std::filesystem;

const ToolProgram kTools[] = {
    {"MenuToolsEditScript", "&Edit Internal Script...", 10101, "Quillet",
     "Opens the model's internal script in the script editor.", false},
    {"MenuToolsScriptManager", "&Script Manager...", 0, "Quillet",
     "Starts the script editor, connected to this program so that its scripts can drive the model.", true},
    {"MenuToolsWeather", "&Weather Analysis...", 20, "Skyvane",
     "Starts Skyvane, the weather program, on the model's weather file (or empty when the model has none).", true},
    {"MenuToolsRadiance", "&Radiance Control Panel...", 13, "Lumora",
     "Starts Lumora, which runs Radiance on the scenes this program exports.", true},
    {"MenuToolsLocations", "&World Locations...", 0, "Geodex",
     "Starts Geodex, the place search: a place chosen there becomes the model's site.", true},
    {"MenuToolsResults", "HTB2 &Results Viewer...", 0, "Heatlens",
     "Starts Heatlens, the viewer of thermal simulation results.", true},
};

std::string Quoted(const std::string& text) {
  // The parameters are split as a command line is: quotes group, and a
  // quote inside is written as three.
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"\"") : std::string(1, c);
  return out + "\"";
}

bool IsProgramFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::string DropExe(std::string name) {
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace

std::span<const ToolProgram> ToolPrograms() { return kTools; }

const ToolProgram* FindToolProgram(const char* name) {
  for (const ToolProgram& t : kTools)
    if (std::string_view(t.name) == name) return &t;
  return nullptr;
}

std::string ToolParameters(int tag, const std::string& weatherFile) {
  if (tag == 20 && weatherFile.size() > 2) return Quoted(weatherFile);
  std::string parameters = tag == 10101 ? "-olxscript " : "";
  return parameters + "-dde " + kToolServiceName;
}

std::string ScriptEditorParameters(const std::string& scriptPath) {
  std::string parameters = std::string("-dde ") + kToolServiceName;
  if (!scriptPath.empty()) parameters += " -run " + Quoted(scriptPath);
  return parameters;
}

std::string FindSuiteProgram(const std::string& program, const std::string& programFolder) {
  if (program.empty() || program.find('/') != std::string::npos || programFolder.empty()) return {};
  const std::string name = DropExe(program);
  const fs::path folder(programFolder);
  if (IsProgramFile(folder / name)) return (folder / name).string();
  // A build tree keeps each program in its own folder: <build>/app/window
  // for this one, <build>/tools/<tool>/ui for the companions.
  const fs::path tools = folder.parent_path().parent_path() / "tools";
  std::error_code ec;
  for (const fs::directory_entry& tool : fs::directory_iterator(tools, ec)) {
    const fs::path candidate = tool.path() / "ui" / name;
    if (IsProgramFile(candidate)) return candidate.string();
  }
  return {};
}

int StartTool(const std::string& program, const std::string& parameters, Qt::KeyboardModifiers modifiers,
              const std::function<void(const std::string&)>& report) {
  auto say = [&](const std::string& text) {
    if (report) report(text);
  };
  if (program.empty() || program == ".") {
    say("No program is set for this tool.");
    return 0;
  }
  if (program.find('/') != std::string::npos) {
    if (!IsProgramFile(program)) {
      say("The tool cannot be started: the program\n" + program + "\ndoes not exist or cannot be run.");
      return 0;
    }
    if (StartProgram(program, parameters)) return 1;
    say("The program\n" + program + "\ncould not be started.");
    return 0;
  }
  if (!(modifiers & Qt::ControlModifier)) {
    const std::string found = FindSuiteProgram(program, ProgramFolder());
    if (!found.empty() && StartProgram(found, parameters)) return 1;
  }
  if (RunHelperProgram(program, parameters, 1, modifiers)) return 1;
  say("The program \"" + DropExe(program) +
      "\" is not installed: it was not found beside ORIELUX or on the search path.");
  return 0;
}

}  // namespace olx::app

namespace olx::app {
std::string& PendingScriptPath() {
  static std::string path;
  return path;
}
}  // namespace olx::app
