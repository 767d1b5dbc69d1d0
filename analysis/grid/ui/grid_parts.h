#pragma once
// The analysis grid in the main window: the grid drawn on the model canvas
// after the model, its side-panel page in a dock, the grid's model-file
// chunks, and the grid's commands (show, colour scale, save and import,
// fitting to the selection). The analyses over the grid (lighting,
// insolation) install their own parts on top of these.
#include <functional>
#include <memory>

#include "commands/widgets/installed_part.h"

class GridPanel;
class GridModelChunks;
class QDockWidget;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class GridParts : public InstalledPart {
 public:
  GridParts(ProgramInterface& program, WindowInterface& window);
  ~GridParts() override;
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

  void RefreshPages() override;
  // The panel's fit button names what it fits to.
  void FollowSelection(int selected) override;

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
  ProgramInterface& program_;
  WindowInterface& window_;
  std::unique_ptr<Hooks> hooks_;
  std::unique_ptr<GridModelChunks> chunks_;
  GridPanel* panel_ = nullptr;
  QDockWidget* dock_ = nullptr;
  bool calculating_ = false;  // an analysis over the grid is under way
};

// Installs the grid's parts in the window and binds the grid's commands.
std::unique_ptr<GridParts> InstallGridParts(ProgramInterface& program, WindowInterface& window, CommandSet& commands);

}  // namespace olx::app
