#include "analysis/grid/ui/grid_parts.h"

#include <QDockWidget>
#include <QPushButton>
#include <QMainWindow>
#include <QScrollArea>

#include <algorithm>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_fit.h"
#include "analysis/grid/grid_model_chunks.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/grid/ui/grid_panel.h"
#include "canvas/model_canvas.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
constexpr const char* kGridFilter = "Analysis Grid Files (*.grd)|*.grd|All Files (*.*)|*.*";
}

// The grid's messages, status, progress, Esc and redraws go to the program.
class GridParts::Hooks : public GridHooks {
 public:
  explicit Hooks(GridParts& parts) : parts_(parts) {}
  int Message(const std::string& text, int buttons, int icon) override {
    return parts_.program_.Messages().Show(text, buttons, icon);
  }
  void Status(const std::string& text, const std::string& detail) override {
    parts_.program_.Status().ShowStatus(text.c_str(), detail.c_str());
  }
  void ClearStatus() override {
    parts_.program_.Status().ShowStatus(nullptr, "");
    parts_.program_.Status().ShowProgress(-1.0f);
  }
  void Progress(float fraction) override { parts_.program_.Status().ShowProgress(fraction); }
  // While a calculation over the grid runs, the grid's drawing between its
  // batches only reads the stop request: the calculation's own poll takes it.
  int CheckEscape() override { return parts_.calculating_ ? (AbortRequested.load() != 0) : CheckForEscape(); }
  void Redraw() override { parts_.window_.RedrawCanvas(); }
  void InfoChanged() override { parts_.panel_->UpdateFromGrid(); }
  void ModelModified() override { parts_.program_.Model().SetModified(1); }
  float SnapStep() override { return parts_.program_.Settings().snapGrid > 0 ? parts_.program_.Settings().snapGrid : 100.0f; }

 private:
  GridParts& parts_;
};

GridParts::GridParts(ProgramInterface& program, WindowInterface& window) : program_(program), window_(window) {
  hooks_ = std::make_unique<Hooks>(*this);
  TheGrid.hooks = hooks_.get();
  TheGrid.canvas = &window_.Canvas().canvas;
  TheGrid.legend = &TheModelLegend;
  // The model file reads and writes the grid's chunks through their owner.
  chunks_ = std::make_unique<GridModelChunks>(TheGrid);
  program_.AddModelChunkOwner(chunks_.get());

  panel_ = new GridPanel(TheGrid, TheModelLegend);
  panel_->setObjectName("GridPanel");
  panel_->redraw = [this] { window_.RedrawCanvas(); };
  panel_->runCommand = [this](int command, int argument) { program_.Dispatcher().DoCommand(command, argument); };
  panel_->chooseColourScale = [this](int kind) {
    return RunColourScaleDialog(window_.Frame(), kind, false, nullptr, nullptr);
  };
  panel_->chooseCfdFile = [] {
    std::string path;
    return ShowFileDialog(path, 0, "CFD Results (*.*)|*.*", 1, "Load CFD Output Mesh") ? path : std::string();
  };
  panel_->commands.showGrid = cmd::kAnalysisGrid;
  panel_->commands.colourScale = cmd::kColourScale;
  panel_->commands.fitGrid = cmd::kFitGridToSelection;
  panel_->commands.calculations[0] = cmd::kLightingLevels;
  panel_->commands.calculations[3] = cmd::kCfdGrid;
  auto* scroll = new QScrollArea;
  scroll->setWidget(panel_);
  scroll->setWidgetResizable(true);
  dock_ = new QDockWidget(QStringLiteral("Analysis Grid"), window_.Frame());
  dock_->setObjectName("GridDock");
  dock_->setWidget(scroll);
  dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  window_.AddDock(dock_, Qt::RightDockWidgetArea);
  dock_->hide();

  window_.Canvas().canvas.layers = [this](int) { DrawLayer(); };
}

GridParts::~GridParts() {
  window_.Canvas().canvas.layers = nullptr;
  program_.RemoveModelChunkOwner(chunks_.get());
  TheGrid.hooks = nullptr;
  TheGrid.canvas = nullptr;
}

void GridParts::DrawLayer() {
  if (beforeDraw) beforeDraw();
  if (TheGrid.header.shownInViews && TheGrid.HasNodes()) TheGrid.Draw();
}

void GridParts::RefreshPages() { panel_->UpdateFromGrid(); }

void GridParts::FollowSelection(int selected) {
  if (panel_->fitButton)
    panel_->fitButton->setText(selected > 0 ? QStringLiteral("  &Fit to Selected Objects ")
                                            : QStringLiteral("     &Fit to Model Extents   "));
}

void GridParts::Refresh() {
  TheModelLegend.Invalidate();
  panel_->UpdateFromGrid();
  window_.RedrawCanvas();
}

int GridParts::ShowGrid(int argument) {
  const bool show = argument == 0 || argument == 1 ? argument == 1 : !TheGrid.header.shownInViews;
  const GridHeader defaults = DefaultGridHeader();
  const bool untouched = !TheGrid.resultsPresent &&
                         std::equal(std::begin(defaults.minExtent), std::end(defaults.minExtent), std::begin(TheGrid.header.minExtent)) &&
                         std::equal(std::begin(defaults.maxExtent), std::end(defaults.maxExtent), std::begin(TheGrid.header.maxExtent));
  if (show && (!TheGrid.HasNodes() || untouched)) {
    // A new grid spans the model's objects.
    Model3DClass& m = program_.Model();
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int o = 0; o < m.GetObjectCount(); ++o) {
      float a[3], b[3];
      if (!m.GetObjectExtents(o, a, b, 0)) continue;
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], a[k]), hi[k] = std::max(hi[k], b[k]);
    }
    if (hi[0] > lo[0] && hi[1] > lo[1]) TheGrid.SetExtents(lo[0], lo[1], lo[2], hi[0], hi[1], std::max(hi[2], lo[2] + 1.0f));
    if (!TheGrid.HasNodes() && TheGrid.Resize(-1, -1, -1) != 1) return 0;
  }
  TheGrid.header.shownInViews = show ? 1 : 0;
  TheModelLegend.Invalidate();
  if (show) dock_->show();
  Refresh();
  return 1;
}

int GridParts::ColourScale() {
  float max = TheGrid.header.displayMax, min = TheGrid.header.displayMin;
  const int kind = RunColourScaleDialog(window_.Frame(), SimpleLegendClass::GetColourScale(), TheGrid.HasNodes(), &max, &min);
  if (kind < 0) return 0;
  if (TheGrid.HasNodes() && max > min) {
    TheGrid.header.displayMax = max;
    TheGrid.header.displayMin = min;
    TheGrid.StoreChannelRange();
  }
  TheModelLegend.Invalidate();
  Refresh();
  return 1;
}

int GridParts::SaveGrid() {
  if (!TheGrid.HasNodes()) {
    program_.Messages().Show("There is no analysis grid to save.", kSetOk, kKindWarning);
    return 0;
  }
  std::string path = "grid.grd";
  if (!ShowFileDialog(path, 1, kGridFilter, 1, "Save Analysis Grid")) return 0;
  return TheGrid.SaveToFile(path);
}

int GridParts::ImportGrid(int mode) {
  std::string path;
  if (!ShowFileDialog(path, 0, kGridFilter, 1, "Load Analysis Grid")) return 0;
  const bool known = (mode >= kLoadReplace && mode <= kLoadPercentage) || mode == kLoadIntoSlice;
  const int done = TheGrid.LoadFile(path, known ? mode : kLoadReplace);
  if (done) {
    TheGrid.header.shownInViews = 1;
    dock_->show();
  }
  Refresh();
  return done;
}

int GridParts::FitGrid(int mode) {
  GridFitCanvas c;
  c.modelMin = window_.Canvas().canvas.view.modelMin;
  c.modelMax = window_.Canvas().canvas.view.modelMax;
  const float step = program_.Settings().snapGrid;
  if (step > 0) c.gridStep = {step, step, step};
  const int done = FitGridToSelection(TheGrid, program_.Model(), c, mode);
  if (done) {
    TheGrid.header.shownInViews = 1;
    dock_->show();
  }
  Refresh();
  return done;
}

std::unique_ptr<GridParts> InstallGridParts(ProgramInterface& program, WindowInterface& window, CommandSet& set) {
  auto parts = std::make_unique<GridParts>(program, window);
  GridParts* p = parts.get();
  set.Bind(cmd::kAnalysisGrid, [p](int a) { return Recorded(p->ShowGrid(a)); });
  set.Bind(cmd::kColourScale, [p](int) { return Recorded(p->ColourScale()); });
  set.Bind(cmd::kSaveGrid, [p](int) { return Direct(p->SaveGrid()); });
  set.Bind(cmd::kImportGrid, [p](int a) { return Direct(p->ImportGrid(a)); });
  set.Bind(cmd::kFitGridToSelection, [p](int a) { return Recorded(p->FitGrid(a)); });
  return parts;
}

}  // namespace olx::app
