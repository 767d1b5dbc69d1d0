#pragma once
// Cumulative insolation and shading potential in the main window: the
// dialogs, then the calculation on the analysis grid when it is shown or on
// the thermal (or selected) surfaces, with progress and Esc. The window makes one
// InsolationCommands and binds its commands through BindInsolationCommands.
#include <functional>

class QMainWindow;

namespace olx::app {

class CommandSet;
class GridParts;
class OrieluxProgram;

class InsolationCommands {
 public:
  // `redraw` redraws the model canvas.
  InsolationCommands(OrieluxProgram& program, GridParts& grid, QMainWindow* window, std::function<void()> redraw);

  int Insolation();
  int ShadingPotential();

 private:
  OrieluxProgram& program_;
  GridParts& grid_;
  QMainWindow* window_;
  std::function<void()> redraw_;
};

void BindInsolationCommands(CommandSet& set, InsolationCommands& commands);

}  // namespace olx::app
