#pragma once
// The analysis grid in the main window: the grid drawn on the model canvas
// after the model, its side-panel page (Analysis Grid), the grid's model-file
// chunks, the grid's commands (show, colour scale, save and import, fitting
// to the selection, the editing tools and their spacing and properties) and
// the canvas's grid tool, through which the mouse selects nodes and moves
// grid lines and extents. The analyses over the grid (lighting,
// insolation) install their own parts on top of these.
#include <functional>
#include <memory>
#include <string>

#include "commands/interface_events.h"
#include "common/escape.h"
#include "commands/widgets/installed_part.h"

class GridPanel;
class GridModelChunks;
class QScrollArea;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class GridParts : public InstalledPart, public InterfaceListener {
 public:
  GridParts(ProgramInterface& program, WindowInterface& window);
  ~GridParts() override;
  GridParts(const GridParts&) = delete;
  GridParts& operator=(const GridParts&) = delete;

  // The grid's page of the side panel.
  static constexpr int kGridPage = 4;

  GridPanel& Panel() { return *panel_; }
  // Whether the Analysis Grid page is on screen (the side panel shown with
  // the page current); ShowPage brings it up.
  bool PageShown() const;
  void ShowPage();

  // The commands; each returns the command's result.
  int ShowGrid(int argument);  // 1 show, -1 hide, any other value (0: the menu) switches
  int ColourScale();
  // "Save Grid": the grid file (filter 1; argument 999 with all its data)
  // or the shown channel as a text table.
  int SaveGrid(int argument = 999);
  // "Import Grid Data": a grid or model file, a text table or Radiance
  // points, combined by the load mode.
  int ImportGrid(int mode = 0);
  int FitGrid(int mode);
  // The editing tools: node selection (2040) and the extents (2043) or line
  // spacing (2044) tool; a second start of the same tool ends it.
  int SelectGridNodes();
  int HideShowNodes(bool hide);
  int AdjustExtents(bool spacing);
  int SpaceGridLines(int kind);  // -1 elastic drag, 0 evenly, 1 a given spacing, 2 smoothly
  int GridProperties();

  void RefreshPages() override;
  // The panel's fit button names what it fits to.
  void FollowSelection(int selected) override;
  // A new model frees the grid; every loaded model brings its scale lock.
  void ModelLoaded(bool newModel) override;

  // Draws the grid on the canvas when it is shown (the canvas's layer hook).
  void DrawLayer();
  // The key of the object values: "OBJECT ATTRIBUTES" and the shown value's name.
  void DrawValueLegend();
  // Runs before each drawing of the grid (analyses that follow the clock).
  std::function<void()> beforeDraw;
  // Refreshes the panel from the grid and redraws.
  void Refresh();
  // While an analysis over the grid runs, its redraws between batches leave
  // a pressed Esc for the analysis to see instead of taking it themselves.
  void SetCalculating(bool on) { calculating_ = on; }

 private:
  class Hooks;
  class ToolHooks;
  // The first modifier held as the editing cursor sees it (18 Alt, 17 Ctrl,
  // 16 Shift, 0 none).
  int Modifier();
  void StartGridTool(int editMode);
  void ShowToolButtons();
  ProgramInterface& program_;
  WindowInterface& window_;
  std::unique_ptr<Hooks> hooks_;
  std::unique_ptr<ToolHooks> toolHooks_;
  std::unique_ptr<GridModelChunks> chunks_;
  GridPanel* panel_ = nullptr;
  QScrollArea* page_ = nullptr;  // the page (owned by the side panel)
  bool calculating_ = false;  // an analysis over the grid is under way
  bool drawing_ = false;      // the grid is being drawn on the canvas
  EscapeKeyPoll* drawingKeys_ = nullptr;  // hears Esc while the grid is drawn
};

// Installs the grid's parts in the window and binds the grid's commands.
std::unique_ptr<GridParts> InstallGridParts(ProgramInterface& program, WindowInterface& window, CommandSet& commands);

}  // namespace olx::app
