#include "analysis/grid/ui/grid_parts.h"

#include <QAction>
#include <QPushButton>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QComboBox>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_blockages.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/grid_fit.h"
#include "analysis/grid/grid_model_chunks.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/grid/ui/grid_data_dialog.h"
#include "analysis/grid/ui/grid_panel.h"
#include "canvas/edit_cursor.h"
#include "common/chunk_file.h"
#include "common/drawing_output.h"
#include "common/file_helpers.h"
#include "common/text_compare.h"
#include "canvas/model_canvas.h"
#include "canvas/model_sketch.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/length_units.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/undo_store.h"

namespace olx::app {

namespace {
constexpr int kModifierAlt = 18, kModifierCtrl = 17;
constexpr int kNotifyGridChannels = 292;
constexpr int kToolSelectObjects = 0;

// The page scrolls rather than widen the side panel: it asks for no more
// width than its controls need at their smallest.
class GridPageArea : public QScrollArea {
 public:
  QSize sizeHint() const override {
    QSize s = QScrollArea::sizeHint();
    if (widget())
      s.setWidth(std::min(s.width(), widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width()));
    return s;
  }
};

// Whether a file begins with the signature of a grid file or of a model
// file, both of which the grid import reads as grid files.
bool HoldsGridChunks(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  char head[kSignatureSize] = {};
  if (!in.read(head, sizeof head)) return false;
  const std::string signature(head, strnlen(head, sizeof head));
  return signature == kGridFileSignature || signature == kModelFileSignature;
}
}  // namespace

// The grid's messages, status, progress, Esc and redraws go to the program.
class GridParts::Hooks : public GridHooks {
 public:
  explicit Hooks(GridParts& parts) : parts_(parts) {}
  int Message(const std::string& text, int buttons, int icon) override {
    return parts_.program_.Messages().Show(text, buttons, icon);
  }
  int ConfirmAskedFor(const std::string& text, int buttons, int icon) override {
    return parts_.program_.Messages().Show(text, buttons, icon, GridHooks::kAnswerOk);
  }
  void Status(const std::string& text, const std::string& detail) override {
    parts_.program_.Status().ShowStatus(text.c_str(), detail.c_str());
  }
  std::string CursorPositionText() override { return parts_.window_.Cursor().GetCursorPositionText(); }
  void ClearStatus() override {
    parts_.program_.Status().ShowStatus(nullptr, "");
    parts_.program_.Status().SetProgress(-1.0f);
  }
  void Detail(const std::string& detail) override { parts_.program_.Status().ShowStatus(nullptr, detail.c_str()); }
  void Progress(float fraction) override { parts_.program_.Status().ShowProgress(fraction); }
  // The grid's drawing never processes events: what they would run (a
  // timer, an animation of the window's docks, another redraw) could free
  // what the drawing is using. It reads the stop request, which a
  // calculation's own poll sets, and hears Esc by asking the window system
  // whether the key is down; a calculation between its batches reads the
  // request only.
  int CheckEscape() override {
    if (parts_.drawing_ && parts_.drawingKeys_ && parts_.drawingKeys_->Pressed()) return 1;
    return parts_.calculating_ || parts_.drawing_ ? (AbortRequested.load() != 0) : CheckForEscape();
  }
  // The grid's own redraws (the steps of its plane animation, nudges) are
  // drawn in full without status texts: the status bar stays with the work
  // that asked for them ("Animating 3D Grid" while the plane steps).
  void Redraw() override {
    // The position box follows the plane through the animation's steps.
    if (parts_.panel_ && parts_.panel_->Animating()) parts_.panel_->ShowPlanePosition();
    Canvas3DClass& view = parts_.window_.Canvas().canvas;
    const QImage* image = view.canvas ? view.canvas->Image() : nullptr;
    if (image == nullptr || image->isNull()) return;  // no view drawn yet
    view.Redraw(-999);
  }
  void InfoChanged() override { parts_.panel_->UpdateFromGrid(); }
  void ModelModified() override { parts_.program_.Model().SetModified(1); }
  float SnapStep() override { return parts_.program_.Settings().snapGrid > 0 ? parts_.program_.Settings().snapGrid : 100.0f; }
  // The base name of the animation's frames, offered from the last one.
  bool ChooseFramesName(std::string& base) override { return ChooseBitmapFramesFile(base); }
  // A frame: the model view as drawn, as a bitmap; 1 when written. A frame
  // that cannot be written is reported as the view's own picture save does.
  int SaveFrame(const std::string& path) override {
    return SaveImage(parts_.window_.Canvas().canvas, QString::fromLocal8Bit(path.c_str()), kPictureFile) > 0 ? 1 : 0;
  }
  // The CFD results file's layout, asked as "&New", "&Old" or "&Cancel".
  int AskCfdLayout() override {
    const int answer = parts_.program_.Messages().Show(
        "Grid files come in two formats.  The new format\nuses cx,cy,cz instead on (cx-1),(cy-1),(cz-1).\n\n"
        "Select type of file?",
        kSetNewOldCancel, kKindQuestion);
    return answer == 6 ? kCfdNew : answer == 7 ? kCfdOld : kCfdCancel;
  }

 private:
  GridParts& parts_;
};

// The canvas's grid tool: presses, hovers and rubber bands pick nodes or
// line handles, drags move the picked lines with the editing cursor.
class GridParts::ToolHooks : public EditGridHooks {
 public:
  explicit ToolHooks(GridParts& parts) : parts_(parts) {}
  int SelectionState() override { return TheGrid.editMode; }

  int NodeSelection(int x, int y, int mode) override {
    ModelCanvas& mc = parts_.window_.Canvas();
    Canvas3DClass& c = mc.canvas;
    const float radius = parts_.program_.Model().GetSnapRadius();
    const int modifier = parts_.Modifier();
    if (mode == 0) return TheGrid.DragNodeSelection(x, y, 0, modifier, radius);
    int result = 0;
    bool picked = false;
    if (mode == -11) {
      result = TheGrid.DragNodeSelection(c.rubberX2, c.rubberY2, -11, modifier, radius, c.rubberX1, c.rubberY1);
    } else {
      result = TheGrid.DragNodeSelection(x, y, -999, modifier, radius);
      picked = result > 0 && TheGrid.editMode >= 2 && TheGrid.dragAxis >= 0;
      if (picked) StartDrag(result);
    }
    parts_.window_.RedrawCanvas();
    // The redraw clears the status bar: the picked line's mode is shown
    // after it.
    if (picked) ShowDragStatus(TheGrid.editMode == 3 ? "Grid Spacing" : "Grid Extents");
    return result;
  }

  void DragLines(int, int, int) override {
    if (TheGrid.editMode < 2) return;
    const Vector3D p = parts_.window_.Cursor().cursorPoint;
    const int elastic = parts_.Modifier() == kModifierCtrl || TheGrid.IsDisplayFlagSet(kGridElasticDrag);
    if (!TheGrid.DragGridLines(p, elastic)) return;
    parts_.window_.RedrawCanvas();
    // The canvas's own cursor is hidden while a line is dragged and keeps
    // the press point: the position shown is where the line went.
    parts_.window_.Canvas().canvas.SetPickPoint(p);
    // After the redraw, which clears the status bar.
    ShowDragStatus("Resize Grid");
  }

  void Nudge(int direction, const Vector3D& offset) override {
    if (TheGrid.offsetsOn) {
      TheGrid.NudgeSelectedOffsets(direction);
      return;
    }
    if (TheGrid.editMode < 2 || TheGrid.dragAxis < 0) return;
    parts_.window_.Cursor().cursorPoint += offset;
    DragLines(0, 0, 1);
  }

  int EndNodeSelection() override {
    const bool was = TheGrid.editMode != 0;
    TheGrid.editMode = 0;
    TheGrid.dragAxis = -1;
    parts_.ShowToolButtons();
    return was ? 1 : 0;
  }

 private:
  // The picked line's handle becomes the cursor and the drag's anchor, on
  // a work plane through it across the line's direction.
  void StartDrag(int result) {
    EditCursorClass& cursor = parts_.window_.Cursor();
    Canvas3DClass& c = parts_.window_.Canvas().canvas;
    const Vector3D h = TheGrid.LineHandle(TheGrid.dragAxis, TheGrid.dragLine);
    if (TheGrid.dragAxis != 2) c.SetWorkPlane(0, h.z);
    else if (std::fabs(std::cos(c.view.azimuth)) >= 0.5f) c.SetWorkPlane(1, h.x);
    else c.SetWorkPlane(2, h.y);
    cursor.cursorPoint = h;
    c.SetPickPoint(h);
    c.SetAnchorPoint(h);
    TheGrid.StartLineDrag(h);
    if (result == 1) c.HideCursor();
    else cursor.host.SetMouseCursor(kCursorMove);
  }
  // The status bar during a line drag: what is done and where the cursor is.
  void ShowDragStatus(const char* caption) {
    parts_.program_.Status().ShowStatus(caption, parts_.window_.Cursor().GetCursorPositionText().c_str());
  }
  GridParts& parts_;
};

GridParts::GridParts(ProgramInterface& program, WindowInterface& window) : program_(program), window_(window) {
  hooks_ = std::make_unique<Hooks>(*this);
  TheGrid.hooks = hooks_.get();
  TheGrid.canvas = &window_.Canvas().canvas;
  TheGrid.legend = &TheModelLegend;
  // The colour scale the user saved as the default.
  ParseColourScaleSetting(ReadSetting(orielux_settings::kColourScale), TheColourScale);
  // The model file reads and writes the grid's chunks through their owner.
  chunks_ = std::make_unique<GridModelChunks>(TheGrid);
  program_.AddModelChunkOwner(chunks_.get());
  // An undone grid edit puts the grid's settings and lines back.
  program_.Undo().PartHooks().writeGridSettings = [](std::vector<uint8_t>& out) { return WriteGridUndoBlock(TheGrid, out); };
  program_.Undo().PartHooks().readGridSettings = [this](const std::vector<uint8_t>& in) {
    if (!ReadGridUndoBlock(TheGrid, in)) return false;
    // The legend's titles and range are filled again at the next draw from
    // the grid put back, as after a load.
    TheModelLegend.Invalidate();
    panel_->UpdateFromGrid();
    return true;
  };

  // The object values (display mode 8) take their colours and key from the
  // model legend too.
  ModelCanvas& canvas = window_.Canvas();
  canvas.hooks.valueColour = [](float fraction) { return int32_t(TheModelLegend.GetColour(fraction)); };
  canvas.hooks.hideValueLegend = [] { TheModelLegend.Invalidate(); };
  canvas.sketch.layers.valueLegend = [this] { DrawValueLegend(); };

  panel_ = new GridPanel(TheGrid, TheModelLegend);
  panel_->setObjectName("GridPanel");
  panel_->redraw = [this] { window_.RedrawCanvas(); };
  panel_->runCommand = [this](int command, int argument) { program_.Dispatcher().DoCommand(command, argument); };
  panel_->chooseColourScale = [this](int kind) {
    return RunColourScaleDialog(window_.Frame(), kind, false, nullptr, nullptr, HelpTopicShower(program_));
  };
  // Opened in the folder of the last CFD file, which it then keeps.
  panel_->chooseCfdFile = [] {
    std::string folder = ReadSetting(orielux_settings::kLastCfdFolder);
    std::string path = folder.empty() ? std::string() : (std::filesystem::path(folder) / "").string();
    if (!ShowFileDialog(path, 0, GetFileFilter(50) + GetFileFilter(99), 1, "Load CFD Output Mesh")) return std::string();
    WriteSetting(orielux_settings::kLastCfdFolder, std::filesystem::path(path).parent_path().string());
    return path;
  };
  // The lock is kept with the model (its analysis chunk).
  panel_->scaleLockChanged = [this] { program_.Analysis().gridScaleLock = TheModelLegend.scaleLocked; };
  panel_->cfdLoaded = [this] {
    // The view takes the volume's extents (those read with its grid lines)
    // and fits them, target and eye distance anew.
    Canvas3DClass& view = window_.Canvas().canvas;
    const GridHeader& h = TheGrid.header;
    view.view.modelMin = {h.minExtent[0], h.minExtent[1], h.minExtent[2]};
    view.view.modelMax = {h.maxExtent[0], h.maxExtent[1], h.maxExtent[2]};
    view.ViewKey(-99, 0);
    if (TheGrid.header.shownInViews) ShowPage();
    Refresh();
  };
  panel_->reapplyCfdCells = [this] {
    ApplyCFDObjectsToCells(TheGrid, program_.Model(), TheCfdSettings());
    TheModelLegend.Invalidate();
  };
  panel_->helpInstead = [this](int command) {
    if (!program_.Dispatcher().ContextHelpMode()) return false;
    program_.Dispatcher().DoCommand(command, 0);  // the dispatcher gives the number's help
    return true;
  };
  // A new shown channel: every page of the side panel is written anew.
  panel_->infoDisplay = [this] { window_.UpdateInfoDisplay(); };
  // The Display menu's "&Animate Section" is the page's item of that name.
  if (QMainWindow* frame = window_.Frame())
    if (auto* animate = frame->findChild<QAction*>(QStringLiteral("MenuAnalysisAnimate")))
      QObject::connect(animate, &QAction::triggered, panel_, [this] { panel_->Animate(false); });
  panel_->commands.showGrid = cmd::kAnalysisGrid;
  panel_->commands.gridSettings = cmd::kAnalysisGridSettings;
  panel_->commands.colourScale = cmd::kColourScale;
  panel_->commands.adjustExtents = cmd::kAdjustGridExtents;
  panel_->commands.selectNodes = cmd::kSelectGridNodes;
  panel_->commands.hideNodes = cmd::kHideGridNodes;
  panel_->commands.showNodes = cmd::kShowGridNodes;
  panel_->commands.gridProperties = cmd::kGridProperties;
  panel_->commands.fitGrid = cmd::kFitGridToSelection;
  panel_->commands.calculations[0] = cmd::kLightingLevels;
  panel_->commands.calculations[3] = cmd::kCfdGrid;
  // The panel is the side panel's Analysis Grid page (page 4), between the
  // Shadow Settings and the Rays and Particles pages.
  page_ = new GridPageArea;
  page_->setObjectName("TabSheetGrid");
  page_->setFrameShape(QFrame::NoFrame);
  page_->setWidget(panel_);
  page_->setWidgetResizable(true);
  window_.InstallPanelPage(kGridPage, page_, QStringLiteral("Grid"), QStringLiteral("Analysis Grid"));

  window_.Canvas().canvas.layers = [this](int) { DrawLayer(); };
  toolHooks_ = std::make_unique<ToolHooks>(*this);
  window_.Cursor().host.grid = toolHooks_.get();
  program_.AddListener(this);
}

GridParts::~GridParts() {
  program_.RemoveListener(this);
  if (window_.Cursor().host.grid == toolHooks_.get()) window_.Cursor().host.grid = nullptr;
  TheGrid.editMode = 0;
  window_.Canvas().canvas.layers = nullptr;
  window_.Canvas().hooks.valueColour = nullptr;
  window_.Canvas().hooks.hideValueLegend = nullptr;
  window_.Canvas().sketch.layers.valueLegend = nullptr;
  program_.RemoveModelChunkOwner(chunks_.get());
  program_.Undo().PartHooks().writeGridSettings = nullptr;
  program_.Undo().PartHooks().readGridSettings = nullptr;
  TheGrid.hooks = nullptr;
  TheGrid.canvas = nullptr;
}

void GridParts::DrawValueLegend() {
  Model3DClass& m = program_.Model();
  LegendClass& legend = TheModelLegend;
  // Set up again after each new value range (the view hooks' hideValueLegend)
  // and when the grid keyed it last, unless the user locked the scale.
  if (legend.keyOf != LegendClass::kObjectValuesKey && !legend.scaleLocked) legend.Invalidate();
  if (!legend.isSet) {
    legend.keyOf = LegendClass::kObjectValuesKey;
    legend.SetTitleLine(0, "OBJECT ATTRIBUTES", 16);
    legend.SetTitleLine(1, m.GetValueChannelName(m.valueChannel), 10);
    legend.SetRange(m.valueRangeMin, m.valueRangeMax, 1.0f, 10);
    legend.SetUnits("Units");
  }
  legend.textColour = LegibleTextColour(TColor(m.baseColour), TColor(m.backgroundColour));
  legend.backgroundColour = TColor(m.backgroundColour);
  DrawingClass& d = window_.Canvas().canvas;
  legend.DrawLegend(d, 0);
  legend.DrawLabels(d, 0);
}

int GridParts::Modifier() { return window_.Cursor().host.ModifierKey(); }

void GridParts::DrawLayer() {
  EscapeKeyPoll keys;
  struct Drawing {
    bool& on;
    EscapeKeyPoll*& poll;
    const bool was = on;
    EscapeKeyPoll* const wasPoll = poll;
    Drawing(bool& flag, EscapeKeyPoll*& p, EscapeKeyPoll& mine) : on(flag), poll(p) {
      on = true;
      if (!wasPoll) poll = &mine;  // an inner drawing hears the outer one's keys
    }
    ~Drawing() { on = was, poll = wasPoll; }
  } drawing(drawing_, drawingKeys_, keys);
  if (beforeDraw) beforeDraw();
  // The grid draws its texts, legend and scale lines in the view's colours
  // (black on the black canvas hid the legend's titles and units).
  const Model3DClass& m = program_.Model();
  TheGrid.foregroundColour = uint32_t(m.baseColour);
  TheGrid.backgroundColour = uint32_t(m.backgroundColour);
  // Arrows are measured in the view's markers (its extents' share), as the
  // VRML writer's are; the grid's own default of 4 mm left them as dots.
  if (window_.Canvas().canvas.view.markerSize > 0.0f) TheGrid.markerSize = window_.Canvas().canvas.view.markerSize;
  // The wind rose, the object values and the zone temperatures write their
  // own title block or colour key in the same corners of the view: the
  // grid's would print over them. (With comfort results the grid stands in
  // for the zone temperatures and keeps its own.)
  const int mode = m.displayMode;
  const bool cornersTaken = mode == kDisplayWindRose || mode == kDisplayValues ||
                            (mode == kDisplayZoneTemperatures && TheGrid.Title() != "Thermal Comfort");
  const int32_t keptLabels = TheGrid.hideLegendLabels, keptLegend = TheGrid.hideLegend;
  if (cornersTaken) TheGrid.hideLegendLabels = TheGrid.hideLegend = 1;
  if (TheGrid.header.shownInViews && TheGrid.HasNodes()) TheGrid.Draw();
  TheGrid.hideLegendLabels = keptLabels;
  TheGrid.hideLegend = keptLegend;
}

void GridParts::RefreshPages() { panel_->UpdateFromGrid(); }

bool GridParts::PageShown() const { return page_ && page_->isVisible(); }

void GridParts::ShowPage() {
  if (!page_) return;
  // Without a side panel (a window that has none) the page stands alone.
  if (!window_.ShowPanelPage(kGridPage) && !page_->parentWidget()) page_->show();
}

void GridParts::FollowSelection(int selected) {
  if (panel_->fitButton)
    panel_->fitButton->setText(selected > 0 ? QStringLiteral("  &Fit to Selected Objects ")
                                            : QStringLiteral("     &Fit to Model Extents   "));
}

void GridParts::ModelLoaded(bool newModel) {
  const bool empty = newModel && program_.CurrentFile().empty();
  // A new model starts unlocked; a read one brings its own lock.
  if (empty) program_.Analysis().gridScaleLock = 0;
  TheModelLegend.scaleLocked = program_.Analysis().gridScaleLock;
  if (!empty) return;
  // A new model starts without the last model's grid and results.
  if (TheGrid.editMode != 0) window_.Cursor().StartTool(kToolSelectObjects, 0, 0);
  TheGrid.Free(1);
  TheGrid.resultsPresent = 0;
  TheGrid.volumeMode = 0;
  Refresh();
}

void GridParts::Refresh() {
  TheModelLegend.Invalidate();
  panel_->UpdateFromGrid();
  window_.RedrawCanvas();
}

int GridParts::ShowGrid(int argument) {
  // The menu item and the panel's button switch the grid (argument 0, as
  // the command language's "show" word does); 1 and -1 show and hide it.
  const bool show = argument == 1 || (argument != -1 && !TheGrid.header.shownInViews);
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
  if (!show && TheGrid.editMode != 0) window_.Cursor().StartTool(kToolSelectObjects, 0, 0);
  TheGrid.header.shownInViews = show ? 1 : 0;
  TheModelLegend.Invalidate();
  if (show) ShowPage();
  Refresh();
  return 1;
}

int GridParts::ColourScale() {
  // Display > Object Attribute Values > "Set Scale...": the scale kind of
  // every legend and the range of the object values (the grid keeps its own
  // range in its panel), after which the object values are shown.
  Model3DClass& m = program_.Model();
  const bool wasValues = m.displayMode == 8;
  float max = m.valueRangeMax, min = m.valueRangeMin;
  const int kind = RunColourScaleDialog(window_.Frame(), SimpleLegendClass::GetColourScale(), true, &max, &min,
                                        HelpTopicShower(program_));
  if (kind >= 0) {
    if (max < min + 0.000001f) max = min + 1.0f;  // never an empty range
    m.valueRangeMax = max;
    m.valueRangeMin = min;
    SimpleLegendClass::SetColourScale(kind);
  }
  TheModelLegend.Invalidate();
  program_.Dispatcher().DoCommand(cmd::kDisplayMode, 8);
  if (wasValues) Refresh();
  return kind >= 0 ? 1 : 0;
}

int GridParts::SaveGrid(int argument) {
  if (!TheGrid.HasNodes()) {
    program_.Messages().Show("There is no analysis grid to save.", kSetOk, kKindWarning);
    return 0;
  }
  std::string path = "grid.grd";
  const int index = ShowFileDialog(path, 1, GetFileFilter(6) + GetFileFilter(60) + GetFileFilter(99), 1, "Save Grid");
  if (index < 1) return 0;  // cancelled, or nobody could be asked: nothing written
  // Under "All Files" a name ending in ".grd" asks for a grid file.
  if (index == 1 || (index == 3 && EqualsIgnoringCase(GetFileExtension(path), ".grd"))) {
    // A name typed without an extension gets the grid file's, so that the
    // grid import, which looks for "name.grd", finds the file again.
    SetFileExtension(path, "grd", 0);
    return argument == 999 ? TheGrid.SaveToFile(path) : TheGrid.WriteGridFile(path);
  }
  // The shown channel as a text table, named as the panel shows it.
  const std::string name = panel_->dataCombo->currentText().toLatin1().toStdString();
  return TheGrid.ExportText(path, name.c_str());
}

int GridParts::ImportGrid(int mode) {
  std::string path;
  const int index = ShowFileDialog(path, 0,
                                   GetFileFilter(6) + GetFileFilter(1) + GetFileFilter(60) + GetFileFilter(61) +
                                       GetFileFilter(99),
                                   1, "Import Grid Data");
  if (index < 1) return 0;  // cancelled, or nobody could be asked: nothing read
  const bool known = (mode >= kLoadReplace && mode <= kLoadPercentage) || mode == kLoadIntoSlice;
  if (!known) mode = kLoadReplace;
  program_.Model().StoreUndo(2044, 0);
  int done = 0;
  // Under "All Files" (5) a grid or model file is read as one; any other
  // file as a text table.
  if (index >= 3 && !(index == 5 && HoldsGridChunks(path))) {
    // Text tables (3, and other files under "All Files"), or Radiance
    // points (4) with the complement of the mode.
    const std::string name = panel_->dataCombo->currentText().toLatin1().toStdString();
    // (Radiance points go to the shown channel, never into a slice.)
    done = TheGrid.ImportText(path, name.c_str(), index == 4 ? ~(mode == kLoadIntoSlice ? kLoadReplace : mode) : mode);
  } else {
    done = TheGrid.LoadFile(path, mode);
  }
  if (done) {
    TheGrid.header.shownInViews = 1;
    ShowPage();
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
  // New extents leave the old values meaningless: they are cleared (the
  // titles too, except for the 3-D fit).
  auto clearValues = [this](int fitMode) {
    olx::app::CommandDispatcher& d = program_.Dispatcher();
    if (d.IsBound(cmd::kResetGridValues)) {
      d.DoCommand(cmd::kResetGridValues, fitMode);
    } else {
      TheGrid.ClearValues();
      if (fitMode >= 0) TheGrid.ResetTitles();
    }
  };
  const int done = FitGridToSelection(TheGrid, program_.Model(), c, mode, clearValues);
  if (done) {
    TheGrid.header.shownInViews = 1;
    // The CFD cells were found for the grid as it was.
    TheCfdSettings().options |= kCfdFillChanged;
    ShowPage();
  }
  Refresh();
  return done;
}

void GridParts::ShowToolButtons() {
  const int mode = TheGrid.editMode;
  panel_->nodesButton->setChecked(mode == 1);
  panel_->extentsButton->setChecked(mode >= 2);
  panel_->hideButton->setEnabled(mode == 1);
  panel_->showNodesButton->setEnabled(mode == 1);
}

void GridParts::StartGridTool(int editMode) {
  // The grid tool works on the grid as it is shown.
  if (!TheGrid.header.shownInViews || !TheGrid.HasNodes()) ShowGrid(1);
  EditCursorClass& cursor = window_.Cursor();
  cursor.StartTool(kToolGridNodes, 0, 0);  // ends the tool before (and its edit mode)
  TheGrid.editMode = editMode;
  TheGrid.dragAxis = -1;
  ShowToolButtons();
  window_.RedrawCanvas();
}

int GridParts::SelectGridNodes() {
  if (window_.Cursor().GetToolMode() == kToolGridNodes && TheGrid.editMode == 1) {
    window_.Cursor().StartTool(kToolSelectObjects, 0, 0);
    return 1;
  }
  StartGridTool(1);
  return 1;
}

int GridParts::HideShowNodes(bool hide) {
  TheGrid.UpdateNodeSelection(hide ? -100 : 99);
  if (TheGrid.header.shownInViews) window_.RedrawCanvas();
  return 1;
}

int GridParts::AdjustExtents(bool spacing) {
  EditCursorClass& cursor = window_.Cursor();
  if (cursor.GetToolMode() == kToolGridNodes && TheGrid.editMode >= 2) {
    cursor.StartTool(kToolSelectObjects, 0, 0);
    return 1;
  }
  const int modifier = Modifier();
  if (TheGrid.resultsPresent && modifier != kModifierAlt) {
    const int answer = ConfirmGridChange(TheGrid, cmd::kAdjustGridExtents);
    if (answer == GridHooks::kAnswerCancel) {
      ShowToolButtons();
      return -1;
    }
    if (answer == GridHooks::kAnswerYes) {
      TheGrid.ClearValues();
      TheGrid.ResetTitles();
      TheGrid.resultsPresent = 0;
      TheModelLegend.Invalidate();  // its titles and units were the results.
      panel_->UpdateFromGrid();
    }
  }
  StartGridTool(spacing || modifier == kModifierCtrl ? 3 : 2);
  return 1;
}

int GridParts::SpaceGridLines(int kind) {
  if (kind == -1) {
    if (TheGrid.IsDisplayFlagSet(kGridElasticDrag)) TheGrid.ClearDisplayFlag(kGridElasticDrag);
    else TheGrid.SetDisplayFlag(kGridElasticDrag);
    if (TheGrid.header.shownInViews && TheGrid.editMode == 3) window_.RedrawCanvas();
    return 1;
  }
  float spacing = 0.0f;
  if (kind == 1) {
    std::string text;
    if (!program_.Messages().InputText("Node Spacing", "Enter distance between nodes:", text)) return -1;
    LengthUnits units;
    units.SetUnitMode(program_.Settings().units);
    spacing = ParseLengthText(units, text);
    // Words that are no number read as 0: a spacing must be a length above 0.
    if (!std::isfinite(spacing) || !IsUsableLength(spacing) || !(spacing > 0.0f)) {
      program_.Messages().Show("The node spacing \"" + text + "\" is not a length.", kSetOk, kKindWarning);
      return -1;
    }
    spacing = std::max(spacing, TheGrid.minLineGap);
  } else if (kind != 0 && kind != 2) {
    return 0;
  }
  program_.Model().StoreUndo(2044, TheGrid.editMode);
  TheGrid.RespaceGridLines(kind, spacing, Modifier() == kModifierCtrl ? 1 : 0);
  window_.RedrawCanvas();
  return 1;
}

int GridParts::GridProperties() {
  GridDataDialog dialog(TheGrid, window_.Frame());
  dialog.currentName = panel_->dataCombo->currentText().toLatin1().toStdString();
  dialog.redraw = [this] { window_.RedrawCanvas(); };
  dialog.exportCommand = [this] { program_.Dispatcher().DoCommand(cmd::kSaveGrid, 999); };
  if (dialog.exec() != QDialog::Accepted) return 1;
  program_.Model().UpdateInterface(kNotifyGridChannels);
  TheModelLegend.Invalidate();
  panel_->UpdateFromGrid();
  if (TheGrid.HasNodes()) window_.RedrawCanvas();
  return 1;
}

std::unique_ptr<GridParts> InstallGridParts(ProgramInterface& program, WindowInterface& window, CommandSet& set) {
  auto parts = std::make_unique<GridParts>(program, window);
  GridParts* p = parts.get();
  set.Bind(cmd::kAnalysisGrid, [p](int a) { return Recorded(p->ShowGrid(a)); });
  set.Bind(cmd::kColourScale, [p](int) { return Recorded(p->ColourScale()); });
  set.Bind(cmd::kSaveGrid, [p](int a) { return Direct(p->SaveGrid(a)); });
  set.Bind(cmd::kImportGrid, [p](int a) { return Direct(p->ImportGrid(a)); });
  set.Bind(cmd::kFitGridToSelection, [p](int a) { return Recorded(p->FitGrid(a)); });
  set.Bind(cmd::kSelectGridNodes, [p](int) { return Direct(p->SelectGridNodes()); });
  set.Bind(cmd::kHideGridNodes, [p](int) { return Recorded(p->HideShowNodes(true)); });
  set.Bind(cmd::kShowGridNodes, [p](int) { return Recorded(p->HideShowNodes(false)); });
  // Cancelled: a direct 0.
  auto ended = [](int r) { return r < 0 ? Direct(0) : Recorded(r); };
  set.Bind(cmd::kAdjustGridExtents, [p, ended](int) { return ended(p->AdjustExtents(false)); });
  set.Bind(cmd::kGridLineSpacingTool, [p, ended](int) { return ended(p->AdjustExtents(true)); });
  set.Bind(cmd::kSpaceGridLines, [p, ended](int a) { return ended(p->SpaceGridLines(a)); });
  set.Bind(cmd::kGridProperties, [p](int) { return Recorded(p->GridProperties()); });
  return parts;
}

}  // namespace olx::app
