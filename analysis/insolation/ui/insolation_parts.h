#pragma once
// Cumulative insolation, shading potential and spatial comfort in the main
// window: the dialogs, then the calculation on the analysis grid when it is
// shown or on the thermal (or selected) surfaces, with progress and Esc; and
// the year's solar stress for the overshadowing window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/widgets/installed_part.h"

struct SunPathDiagram;
struct RadiantViews;

class QObject;

namespace olx::app {

class CommandSet;
class GridParts;
class ProgramInterface;
class SolarParts;
class WindowInterface;

class InsolationParts : public InstalledPart {
 public:
  InsolationParts(ProgramInterface& program, WindowInterface& window, GridParts& grid);
  ~InsolationParts() override;

  int Insolation();
  int ShadingPotential();
  // Thermal comfort on the grid with its radiant views rebuilt; afterwards
  // every drawing of a comfort grid recomputes it for the current hour.
  int SpatialComfort();
  // The comfort pass for the clock (before each drawing).
  void FollowClock();

  // Set by the window: the thermal engine's adjacency check, which loads the
  // shading tables from the "shd" side file, or asks to recalculate them
  // when the geometry changed since; 0 when refused. The surfaces' run
  // without detailed shading reads those tables.
  std::function<int()> checkAdjacencies;

 private:
  // Shows a dialog's help topic in the program's help.
  std::function<void(const std::string&)> HelpShower();
  ProgramInterface& program_;
  WindowInterface& window_;
  GridParts& grid_;
  std::unique_ptr<RadiantViews> views_;
  std::int32_t viewsStamp_ = 0;
  // Runs the rebuild of views lost with their side file after the drawing
  // that found them missing; dropped with the parts.
  std::unique_ptr<QObject> later_;
  std::int32_t rebuildTried_ = 0;  // the kept stamp whose views were rebuilt once
};

// Binds the insolation commands over the grid's parts and gives the
// overshadowing window of the solar parts its solar stress.
std::unique_ptr<InsolationParts> InstallInsolationParts(ProgramInterface& program, WindowInterface& window,
                                                        CommandSet& commands, GridParts& grid, SolarParts& solar);

// The year's solar stress on the sun-path diagram's grid for an object,
// from the program's climate, with progress and Esc (the overshadowing
// window's stress modes). 0 without a climate (said so) or when stopped.
int RunSolarStress(ProgramInterface& program, SunPathDiagram& diagram, int object);

}  // namespace olx::app
