#pragma once
// The lighting analyses over the analysis grid in the main window: the
// lighting dialog and calculation (progress, Esc; aborted results marked
// partial), daylight autonomy, and the spatial analysis set-up.
#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "commands/widgets/installed_part.h"

class SpatialAnalysisWizard;

namespace olx::app {

class CommandSet;
class GridParts;
class ProgramInterface;
class WindowInterface;

class LightingParts : public InstalledPart {
 public:
  LightingParts(ProgramInterface& program, WindowInterface& window, GridParts& grid)
      : program_(program), window_(window), grid_(grid) {}

  int Lighting();
  int Autonomy();
  int SpatialAnalysis();  // the period's days only

 private:
  // Shows a dialog's help topic in the program's help.
  std::function<void(const std::string&)> HelpShower();
  ProgramInterface& program_;
  WindowInterface& window_;
  GridParts& grid_;
  // Made at the first opening and kept, so its choices stay for the next;
  // the window owns it.
  QPointer<SpatialAnalysisWizard> wizard_;
};

// A design sky illuminance typed for the outside zone (above 0): kept as
// the analysis's, and the shown daylight levels (on the grid or the point
// objects) follow it from their daylight factors.
void ApplyDesignSky(ProgramInterface& program, float lux);

// Binds the lighting commands over the grid's parts.
std::unique_ptr<LightingParts> InstallLightingParts(ProgramInterface& program, WindowInterface& window,
                                                    CommandSet& commands, GridParts& grid);

}  // namespace olx::app
