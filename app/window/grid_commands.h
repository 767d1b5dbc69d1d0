#pragma once
// The analysis grid in the main window: the grid drawn on the model canvas
// after the model, its side-panel page in a dock, the grid's model-file
// chunks, and the grid's commands (show, colour scale, save and import,
// fitting to the selection, lighting and daylight autonomy). The window makes one GridParts and binds its commands
// through BindGridCommands.
#include <functional>
#include <memory>

class GridPanel;
class GridModelChunks;
class ModelCanvas;
class QDockWidget;
class QMainWindow;

namespace olx::app {

class CommandSet;
class OrieluxProgram;

class GridParts {
 public:
  // `redraw` redraws the model canvas and updates its widget.
  GridParts(OrieluxProgram& program, ModelCanvas& canvas, QMainWindow* window, std::function<void()> redraw);
  ~GridParts();
  GridParts(const GridParts&) = delete;
  GridParts& operator=(const GridParts&) = delete;

  GridPanel& Panel() { return *panel_; }
  QDockWidget* Dock() { return dock_; }

  // The commands; each returns the command's result.
  int ShowGrid(int argument);  // 1 show, 0 hide, any other value toggles
  int ColourScale();
  int SaveGrid();
  int ImportGrid(int mode = 0);  // a load mode of the grid file (0 overwrite)
  int FitGrid(int mode);
  // The lighting dialog and calculation (progress, Esc; aborted results
  // marked partial), and the daylight-autonomy dialog and calculation.
  int Lighting();
  int Autonomy();
  int SpatialAnalysis();  // the spatial analysis set-up: the period's days

  // Draws the grid on the canvas when it is shown (the canvas's layer hook).
  void DrawLayer();
  // Runs before each drawing of the grid (analyses that follow the clock).
  std::function<void()> beforeDraw;
  // Refreshes the panel from the grid and redraws.
  void Refresh();
  // While an analysis over the grid runs, its redraws between batches leave
  // a pressed Esc for the analysis to see instead of taking it themselves.
  void SetCalculating(bool on) { calculating_ = on; }

 private:
  class Hooks;
  OrieluxProgram& program_;
  ModelCanvas& canvas_;
  QMainWindow* window_;
  std::function<void()> redraw_;
  std::unique_ptr<Hooks> hooks_;
  std::unique_ptr<GridModelChunks> chunks_;
  GridPanel* panel_ = nullptr;
  QDockWidget* dock_ = nullptr;
  bool calculating_ = false;  // an analysis over the grid is under way
};

void BindGridCommands(CommandSet& set, GridParts& parts);

}  // namespace olx::app
