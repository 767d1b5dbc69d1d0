#pragma once
// The Radiance exports as File > Export runs them: the files (after the
// options dialog), then what the settings' action asks for: the run file
// handed to Lumora (a running Lumora takes it through its single-instance
// hand-off, else Lumora is started on it, once however many exports follow
// while it starts; the path is also left on the clipboard), or an sh script
// of Radiance's steps written beside the files and started as `sh <script>`.
// The octree export writes one scene and the script that compiles it; for
// another program or a script it runs the script to its end, so that its
// answer says whether the octree was made.
#include <functional>
#include <string>
#include <vector>

#include "exchange/radiance_export.h"

class QWidget;

namespace olx::app {
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::exchange {

// The program's side of a run; each hook may be replaced by a test.
struct RadianceRunHooks {
  // The export's inputs from the program (site, views, grid, library).
  std::function<RadianceExportInputs()> inputs;
  // Hands the run file to a running Lumora: true when it took it.
  std::function<bool(const std::string& runFile)> handToLumora;
  // Starts Lumora on the run file (1, or 0 after its message).
  std::function<int(const std::string& runFile)> startLumora;
  // Asks for the Radiance program `rad`: its path, "" when cancelled.
  std::function<std::string()> locateRad;
  // Starts a program by argument list in a folder; false when it did not start.
  std::function<bool(const std::string& program, const std::vector<std::string>& args, const std::string& folder)>
      start;
  // Runs a program by argument list in a folder and waits for it (Esc stops
  // it): its exit code, -1 when it did not start, ran out or was stopped;
  // `errors` gets what it wrote on its error output.
  std::function<int(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                    std::string& errors)>
      run;
  // Whether nobody can be asked or wait for a result shown later (another
  // program's or a script's command runs): the octree is then made before
  // the export answers, and what stops it is reported.
  std::function<bool()> unattended;
  // The warning on a path with blanks: true to go on (the user may have
  // asked not to be warned again).
  std::function<bool()> blankPathAccepted;
  // The keyboard's Ctrl (asks for the Radiance folder again).
  std::function<bool()> ctrlHeld;
  // Messages.
  std::function<void(const std::string&)> report;
  std::function<void(const std::string&)> status;
};

// The Radiance folder in force: the stored "RAYPATH" when its bin/ holds
// `rad` and Ctrl is not held, else the one the user locates (stored then).
// "" when the user cancelled or the location holds no Radiance.
std::string RadianceFolderForRun(const RadianceRunHooks& hooks, const std::string& stored, std::string* why);

// File > Export Radiance (code 13) to `path`: 1 when the files were written.
int RunRadianceExport(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                      const RadianceRunHooks& hooks, const std::string& path, WorkFeedback& feedback);
// The octree export (code 18): 1 when the octree was made (unattended) or
// its script started; 0 when no Radiance folder is known or the octree was
// not made (reported), or the user cancelled looking for Radiance.
int RunRadianceOctreeExport(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                            const RadianceRunHooks& hooks, const std::string& path, WorkFeedback& feedback);

// The hooks of the running program.
RadianceRunHooks ProgramRadianceHooks(olx::app::ProgramInterface& program, olx::app::WindowInterface& window);

// The options dialog over the program's settings: 1 OK, 0 cancelled.
int RunRadianceOptionsDialog(Model3DClass& model, QWidget* parent,
                             std::function<void(const std::string&)> help = {}, std::function<void()> skyDate = {},
                             const std::function<void(const std::string&)>& confirm = {});

}  // namespace olx::exchange
