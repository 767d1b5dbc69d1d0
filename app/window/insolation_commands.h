#pragma once
// Cumulative insolation and shading potential in the main window: the
// dialogs, then the calculation on the analysis grid when it is shown or on
// the thermal (or selected) surfaces, with progress and Esc. The window makes one
// InsolationCommands and binds its commands through BindInsolationCommands.
#include <cstdint>
#include <functional>
#include <memory>

class QMainWindow;
struct SunPathDiagram;
struct RadiantViews;

namespace olx::app {

class CommandSet;
class GridParts;
class OrieluxProgram;

class InsolationCommands {
 public:
  // `redraw` redraws the model canvas.
  InsolationCommands(OrieluxProgram& program, GridParts& grid, QMainWindow* window, std::function<void()> redraw);
  ~InsolationCommands();

  int Insolation();
  int ShadingPotential();
  // Thermal comfort on the grid with its radiant views rebuilt; afterwards
  // every drawing of a comfort grid recomputes it for the current hour.
  int SpatialComfort();
  // The comfort pass for the clock (before each drawing).
  void FollowClock();

 private:
  OrieluxProgram& program_;
  GridParts& grid_;
  QMainWindow* window_;
  std::function<void()> redraw_;
  std::unique_ptr<RadiantViews> views_;
  std::int32_t viewsStamp_ = 0;
};

void BindInsolationCommands(CommandSet& set, InsolationCommands& commands);

// The year's solar stress on the sun-path diagram's grid for an object,
// from the program's climate, with progress and Esc (the overshadowing
// window's stress modes). 0 without a climate (said so) or when stopped.
int RunSolarStress(OrieluxProgram& program, SunPathDiagram& diagram, int object);

}  // namespace olx::app
