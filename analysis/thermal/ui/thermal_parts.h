#pragma once
// The thermal engine in the main program: "Inter-Zonal Adjacencies..."
// (the adjacency settings dialog, then the adjacency calculation with its
// warnings in the error log and "Continue anyway?"), and the engine linked
// to the program's model, libraries, climate, messages and error log for
// the thermal pages, reports and exports that ask it first
// (CheckAdjacencies).
#include <QPointer>
#include <QWidget>

#include <memory>

#include "commands/widgets/installed_part.h"

class ThermalAnalysisClass;
class WorkFeedback;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class ThermalParts : public InstalledPart {
 public:
  ThermalParts(ProgramInterface& program, QWidget* frame);
  ~ThermalParts() override;
  ThermalParts(const ThermalParts&) = delete;
  ThermalParts& operator=(const ThermalParts&) = delete;

  // The engine, its model path brought up to date.
  ThermalAnalysisClass& Engine();
  // The adjacency command: its settings, then the calculation; 1 when done.
  int InterZonalAdjacencies();
  // The zones' temperatures of a day (0..364) for grid comfort: with `ask`
  // (the comfort command) the adjacency and climate checks may ask; a
  // redraw recalculates only a changed day whose adjacency data is current.
  // 0 when a check was refused or the day could not be calculated.
  int ComfortDay(int day, bool ask);

 private:
  ProgramInterface& program_;
  QWidget* frame_;
  ThermalAnalysisClass& engine_;
  std::unique_ptr<WorkFeedback> feedback_;  // the engine's: its bar shown for remote commands too
  // The window in front when the engine last asked (the results window
  // whose Recalculate started the run): its boxes and the dialogs they
  // open are the main window's, which the window manager raises with
  // them, so this one is brought back in front after each.
  QPointer<QWidget> askedOver_;
};

// Links the program's thermal engine to the program and binds its command.
std::unique_ptr<ThermalParts> InstallThermalParts(ProgramInterface& program, WindowInterface& window,
                                                  CommandSet& commands);

}  // namespace olx::app

// The results window installs beside the engine's parts (the window and its
// pages over the engine): see results_parts.h.
#include "analysis/thermal/ui/results_parts.h"  // IWYU pragma: export
