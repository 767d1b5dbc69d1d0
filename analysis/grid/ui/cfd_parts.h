#pragma once
// The CFD grid analysis in the main window: command 9055 ("CFD grid", also
// the grid panel's CFD button) opens the dialog (0: the blocking choice
// only, else the full form) and, after OK, computes the blockages with
// progress and Esc; the solver files as the export of file types 50 and 51,
// the flow check in the status bar and the solver started by argument list
// when asked; the settings' model-file chunk.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/grid/cfd_model_chunks.h"
#include "analysis/grid/cfd_settings.h"
#include "commands/widgets/installed_part.h"

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class CfdParts : public InstalledPart {
 public:
  CfdParts(ProgramInterface& program, WindowInterface& window);
  ~CfdParts() override;
  CfdParts(const CfdParts&) = delete;
  CfdParts& operator=(const CfdParts&) = delete;

  // Command 9055: 1 when the dialog was confirmed (and the cells are ready).
  int CfdGrid(int argument);
  // The solver files for `path`: 1 written.
  int WriteSolverFiles(const std::string& path);
  // Starts a program by argument list (replaced by tests); false: not started.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> start;
  // The dialog shown modally (replaced by tests): 1 OK.
  std::function<int(CFDSettings& settings, bool full)> dialog;
  // The crosses the last blockage run drew on the model view.
  int markersDrawn = 0;

 private:
  ProgramInterface& program_;
  WindowInterface& window_;
  CfdModelChunks chunks_{TheCfdSettings()};
  int handlers_ = 0;
};

std::unique_ptr<CfdParts> InstallCfdParts(ProgramInterface& program, WindowInterface& window, CommandSet& set);

}  // namespace olx::app
