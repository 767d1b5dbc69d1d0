/*
 * Connects the shared analysis grid to the program: its drawing, side panel, messages, model file
 * chunks and commands. GridParts hands TheGrid a Hooks object and the canvas, builds the docked
 * panel and draws the grid as a canvas layer. The commands change TheGrid or run a calculation
 * over it, and those that alter what is shown end in Refresh, which brings legend, panel and view
 * back in step. TheGrid and TheModelLegend outlast GridParts, so the destructor must take back the
 * pointers lent to the grid.
 */
#include "app/window/grid_commands.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QScrollArea>

#include <algorithm>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_fit.h"
#include "analysis/grid/grid_model_chunks.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/lighting/lighting.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "app/calculate_commands.h"
#include "app/command_dispatcher.h"
#include "app/command_ids.h"
#include "app/program.h"
#include "app/project_files.h"
#include "analysis/lighting/ui/spatial_analysis_wizard.h"
#include "canvas/model_canvas.h"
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
  // Keeps only a reference; GridParts owns this object and detaches it from TheGrid before it
  // goes.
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
  void Redraw() override { parts_.redraw_(); }
  void InfoChanged() override { parts_.panel_->UpdateFromGrid(); }
  void ModelModified() override { parts_.program_.Model().SetModified(1); }
  // A snap setting of zero or less gives 100, so the grid always gets a positive step: 250 stays
  // 250, 0 becomes 100.
  float SnapStep() override { return parts_.program_.Settings().snapGrid > 0 ? parts_.program_.Settings().snapGrid : 100.0f; }

 private:
  GridParts& parts_;
};

// Needs a window, since the dock is added to it at once. The redraw callback is stored before the
// hooks are attached, because Hooks::Redraw calls it.
GridParts::GridParts(OrieluxProgram& program, ModelCanvas& canvas, QMainWindow* window, std::function<void()> redraw)
    : program_(program), canvas_(canvas), window_(window), redraw_(std::move(redraw)) {
  hooks_ = std::make_unique<Hooks>(*this);
  TheGrid.hooks = hooks_.get();
  TheGrid.canvas = &canvas_.canvas;
  TheGrid.legend = &TheModelLegend;
  // The model file reads and writes the grid's chunks through their owner.
  chunks_ = std::make_unique<GridModelChunks>(TheGrid);
  // If the program's model files are not a ProjectFiles, the chunks are not registered there and
  // the grid is simply not linked to the project.
  if (auto* project = dynamic_cast<ProjectFiles*>(program_.ModelFiles())) project->Project().grid = chunks_.get();

  panel_ = new GridPanel(TheGrid, TheModelLegend);
  panel_->setObjectName("GridPanel");
  panel_->redraw = [this] { redraw_(); };
  panel_->runCommand = [this](int command, int argument) { program_.Dispatcher().DoCommand(command, argument); };
  // Null range pointers let the panel choose only a scale; the ColourScale command passes the
  // display range as well.
  panel_->chooseColourScale = [this](int kind) { return RunColourScaleDialog(window_, kind, false, nullptr, nullptr); };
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
  // Ownership passes along the Qt chain: the scroll area takes the panel, the dock takes the
  // scroll area and the window owns the dock. The destructor therefore deletes none of them.
  scroll->setWidget(panel_);
  scroll->setWidgetResizable(true);
  dock_ = new QDockWidget(QStringLiteral("Analysis Grid"), window_);
  dock_->setObjectName("GridDock");
  dock_->setWidget(scroll);
  dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  window_->addDockWidget(Qt::RightDockWidgetArea, dock_);
  dock_->hide();

  canvas_.canvas.layers = [this](int) { DrawLayer(); };
}

GridParts::~GridParts() {
  // The layer callback captures this object, so it is removed first; a later repaint would
  // otherwise call into a destroyed GridParts.
  canvas_.canvas.layers = nullptr;
  // The project's grid pointer is cleared only while it still points to these chunks, so chunks
  // registered by someone else stay in place.
  if (auto* project = dynamic_cast<ProjectFiles*>(program_.ModelFiles()))
    if (project->Project().grid == chunks_.get()) project->Project().grid = nullptr;
  TheGrid.hooks = nullptr;
  TheGrid.canvas = nullptr;
}

void GridParts::DrawLayer() {
  // Runs on every draw of the layer, even when the grid is hidden or has no nodes.
  if (beforeDraw) beforeDraw();
  if (TheGrid.header.shownInViews && TheGrid.HasNodes()) TheGrid.Draw();
}

void GridParts::Refresh() {
  TheModelLegend.Invalidate();
  panel_->UpdateFromGrid();
  redraw_();
}

// Argument 0 hides the grid, 1 shows it and any other value toggles it. Hiding leaves the dock as
// it is.
int GridParts::ShowGrid(int argument) {
  const bool show = argument == 0 || argument == 1 ? argument == 1 : !TheGrid.header.shownInViews;
  const GridHeader defaults = DefaultGridHeader();
  // The grid counts as untouched while it has no results and its extents equal the defaults
  // exactly. Only such a grid, or one without nodes, is fitted to the model, so extents that were
  // set or loaded survive.
  const bool untouched = !TheGrid.resultsPresent &&
                         std::equal(std::begin(defaults.minExtent), std::end(defaults.minExtent), std::begin(TheGrid.header.minExtent)) &&
                         std::equal(std::begin(defaults.maxExtent), std::end(defaults.maxExtent), std::begin(TheGrid.header.maxExtent));
  if (show && (!TheGrid.HasNodes() || untouched)) {
    // A new grid spans the model's objects.
    Model3DClass& m = program_.Model();
    // The limits start inside out, so the first object replaces them. If no object has extents, lo
    // stays above hi and the test below leaves the grid's extents alone.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int o = 0; o < m.GetObjectCount(); ++o) {
      float a[3], b[3];
      if (!m.GetObjectExtents(o, a, b, 0)) continue;
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], a[k]), hi[k] = std::max(hi[k], b[k]);
    }
    // Both plan directions need a real width, while a flat model is given height: with z from 0 to
    // 0 the top becomes 1.
    if (hi[0] > lo[0] && hi[1] > lo[1]) TheGrid.SetExtents(lo[0], lo[1], lo[2], hi[0], hi[1], std::max(hi[2], lo[2] + 1.0f));
    // A failed resize returns before the shown flag and the dock are changed.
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
  const int kind = RunColourScaleDialog(window_, SimpleLegendClass::GetColourScale(), TheGrid.HasNodes(), &max, &min);
  if (kind < 0) return 0;
  // The edited range is taken only if it is not empty or reversed. It goes into the header first,
  // as StoreChannelRange takes no values of its own.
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
  // The range test relies on the order of the load mode constants. An argument that is no known
  // mode loads as a plain replacement.
  const bool known = (mode >= kLoadReplace && mode <= kLoadPercentage) || mode == kLoadIntoSlice;
  const int done = TheGrid.LoadFile(path, known ? mode : kLoadReplace);
  if (done) {
    TheGrid.header.shownInViews = 1;
    dock_->show();
  }
  // Runs after a failed load too, so panel and view show whatever the grid holds by then.
  Refresh();
  return done;
}

int GridParts::FitGrid(int mode) {
  GridFitCanvas c;
  c.modelMin = canvas_.canvas.view.modelMin;
  c.modelMax = canvas_.canvas.view.modelMax;
  const float step = program_.Settings().snapGrid;
  // Without a positive snap step the fit keeps the default step of GridFitCanvas.
  if (step > 0) c.gridStep = {step, step, step};
  const int done = FitGridToSelection(TheGrid, program_.Model(), c, mode);
  if (done) {
    TheGrid.header.shownInViews = 1;
    dock_->show();
  }
  Refresh();
  return done;
}

namespace {
constexpr std::int32_t kOptionShowTestPoints = 2048;
constexpr int kNotifyAutonomy = 292;
}  // namespace

// Cancelling the dialog returns before the model's option and zone property are written. After
// acceptance the order is settings, calculation, status, refresh, and saving last.
int GridParts::Lighting() {
  Model3DClass& m = program_.Model();
  AnalysisClass& engine = program_.Analysis();
  LightingDialog dialog(engine.settings, &SunPosition, window_);
  dialog.showTestPoints = m.IsOptionSet(kOptionShowTestPoints);
  dialog.FillFromSettings();
  if (dialog.exec() != QDialog::Accepted) return 0;
  m.SetOption(kOptionShowTestPoints, dialog.showTestPoints ? 1 : 0);
  m.SetZoneProperty(0, 11, float(engine.settings.designSky));
  // repaint draws at once instead of queuing, so the place the dialog covered is redrawn before
  // the long calculation starts.
  window_->repaint();
  LightingContext c;
  c.model = &m;
  c.engine = &engine;
  c.grid = &TheGrid;
  c.legend = &TheModelLegend;
  c.library = &program_.Library();
  c.redraw = [this] {
    panel_->UpdateFromGrid();
    redraw_();
  };
  c.inform = [this](const std::string& text) { program_.Messages().Show(text, kSetOk, kKindMessage); };
  // "Display Test Points": a small cross where each ray stopped.
  c.markPoint = [this](const Vector3D& p) { canvas_.canvas.DrawAxisCross(p.x, p.y, p.z, -2.0f); };
  c.showCanvas = [this] { canvas_.canvas.UpdateControl(); };
  CalculationGuard guard;
  // While this is set, Hooks::CheckEscape only reads AbortRequested, leaving the stop request for
  // the calculation to take. It must be cleared afterwards, or later grid drawing would not poll
  // Esc itself.
  calculating_ = true;
  const int done = CalcLightLevels(c, dialog.Full3D(), dialog.LightType());
  calculating_ = false;
  program_.Status().ShowStatus(c.lastMessage.c_str(), "");
  program_.Status().ShowProgress(-1.0f);
  Refresh();
  CalculationEnded();
  if (done && dialog.AutoSave()) program_.Dispatcher().DoCommand(cmd::kSaveAfterCalculation, 0);
  return done;
}

// Works like Lighting but fills a smaller context, without library or callbacks. The interface
// notice and the refresh follow whether or not the calculation succeeded.
int GridParts::Autonomy() {
  Model3DClass& m = program_.Model();
  AnalysisClass& engine = program_.Analysis();
  AutonomyDialog dialog(engine.settings, window_);
  if (dialog.exec() != QDialog::Accepted) return 0;
  LightingContext c;
  c.model = &m;
  c.engine = &engine;
  c.grid = &TheGrid;
  c.legend = &TheModelLegend;
  const int done = CalcDaylightAutonomy(c, dialog.Request(), SunPosition);
  m.UpdateInterface(kNotifyAutonomy);
  Refresh();
  CalculationEnded();
  return done;
}

int GridParts::SpatialAnalysis() {
  // Only the period's days are handed on (to the analysis settings).
  SpatialAnalysisWizard wizard(program_.Analysis().settings, TheGrid.HasNodes(), SunPosition.latitude, window_);
  return wizard.exec() == QDialog::Accepted ? 1 : 0;
}

// The bound commands keep a plain pointer to parts, so it must live as long as they can be run.
// Commands whose lambda leaves its parameter unnamed ignore the argument.
void BindGridCommands(CommandSet& set, GridParts& parts) {
  GridParts* p = &parts;
  set.Bind(cmd::kAnalysisGrid, [p](int a) { return Recorded(p->ShowGrid(a)); });
  set.Bind(cmd::kColourScale, [p](int) { return Recorded(p->ColourScale()); });
  set.Bind(cmd::kSaveGrid, [p](int) { return Direct(p->SaveGrid()); });
  set.Bind(cmd::kImportGrid, [p](int a) { return Direct(p->ImportGrid(a)); });
  set.Bind(cmd::kFitGridToSelection, [p](int a) { return Recorded(p->FitGrid(a)); });
  set.Bind(cmd::kLightingLevels, [p](int) { return Recorded(p->Lighting()); });
  set.Bind(cmd::kDaylightAutonomy, [p](int) { return Recorded(p->Autonomy()); });
  set.Bind(cmd::kSpatialAnalysis, [p](int) { return Recorded(p->SpatialAnalysis()); });
}

}  // namespace olx::app
