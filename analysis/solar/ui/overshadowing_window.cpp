/*
 * Runs the non-modal sun-path window: menus, keys and mouse gestures change the shared diagram
 * record, and RedrawDiagram then brings the picture up to date. It checks the chart's range, has
 * DrawBody fetch the host's settings, run the overshadowing pass and paint the chart over it, and
 * then shows the image. The model, diagram, sun, tables and legend are used through the host's
 * pointers and must outlive the window. Host functions are optional; without one, an action falls
 * back to a local dialog or leaves that step out. Redraws return at once until the image's first
 * resize attaches a canvas.
 */
#include "analysis/solar/ui/overshadowing_window.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <iterator>

#include "analysis/grid/legend.h"
#include "analysis/solar/htb2_shading_mask.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/surface_shading_file.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "common/app_title.h"
#include "common/drawing_output.h"
#include "common/sun_position.h"
#include "common/time_text.h"
#include "common/widgets/drawing_panel.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "common/widgets/name_typed_file_dialogs.h"

namespace {

// Turns radians into degrees: pi / 2 becomes 90.
constexpr float kDeg = 180.0f / 3.14159265358979323846f;
// The command LoadTables runs when the user agrees to calculate the inter-zonal adjacencies.
constexpr int kAdjacencyCommand = 9001;

struct KindItem {
  const char* text;
  int kind;
};
// The order is the menu's; the number is what goes into the record's kind. Kinds below 6 are
// charts and 6 is the table, which the tests for kind < 6 rely on.
const KindItem kKindItems[] = {{"Sp&herical Projection", 2},   {"&Equidistant Projection", 1},
                               {"&Stereographic Diagram", 0},  {"&BRE Sunpath Indicator", 3},
                               {"&Orthographic Projection", 4}, {"&Waldram Diagram", 5},
                               {"&Tabulated Data", 6}};
// The number goes into the record's highlight, where 0 stands for none. Value 1 also lets the left
// button drag the sun.
const KindItem kHighlightItems[] = {{" &Current Sun Position", 1}, {" &Azimuth Angles", 2}, {" A&ltitude Lines", 3},
                                    {" &Date Lines", 4},           {" &Hour Lines", 5}};

std::string Lower(std::string s) {
  // The cast matters for bytes above 127, as in UTF-8 names: std::tolower is undefined for
  // negative values other than EOF.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the end of the name is lowered, so the tail must be given in lower case: "Plan.SVG" matches
// ".svg". The length is tested first, because the subtraction would wrap for a name shorter than
// the tail.
bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && Lower(s.substr(s.size() - t.size())) == t;
}

}  // namespace

// The painter is made before the pass, which takes a reference to it. Both keep working on the
// host's objects and on this window's drawing.
OvershadowingWindow::OvershadowingWindow(OvershadowingHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
  setObjectName("StereoForm");
  setWindowTitle("ORIELUX: Overshadowing");
  painter_ = std::make_unique<SunPathPainter>(*host_.diagram, drawing_, *host_.sun, *host_.legend);
  painter_->model = host_.model;
  painter_->tables = host_.tables;
  painter_->colours = host_.colours;
  host_.legend->backgroundColour = host_.colours.canvas;
  host_.legend->textColour = host_.colours.deflt;
  pass_ = std::make_unique<OvershadowingPass>(*host_.model, *host_.diagram, drawing_, *host_.sun, *painter_);
  pass_->tables = host_.tables;
  pass_->options.skyModel = SkyModel();
  // The drawing calls back here when it needs its contents drawn again; DrawBody finds out for
  // itself whether that is for the printer.
  drawing_.redrawHandler = [this](int full) { DrawBody(full); };
  BuildControls();
  resize(640, 600);
  // The record is shared and may hold another kind; this brings it in line with the menu item that
  // BuildControls checks at the start.
  host_.diagram->kind = 0;
}

// The handler holds this window's address, so it is dropped before the members are destroyed.
OvershadowingWindow::~OvershadowingWindow() { drawing_.redrawHandler = nullptr; }

// Builds the tool bar, the menus, the image and the status line once. Buttons only pop the menus
// up; the File and Display menus set their enabled and checked states just before they show,
// because the record can change outside this window.
void OvershadowingWindow::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
  };
  QToolButton* file = button("SpeedButtonFile", "&File", "File options");
  QToolButton* display = button("SpeedButtonDisplay", "&Display", "Display options");
  QToolButton* shading = button("SpeedButtonShading", "&Calculate Shading...", "Calculate shading table");
  lock_ = button("SpeedButtonLock", "Lock", "Lock to selected object");
  lock_->setCheckable(true);
  QToolButton* zoomIn = button("SpeedButtonZoomIn", "+", "Zoom in");
  QToolButton* fit = button("SpeedButtonFit", "Fit", "Zoom to fit");
  QToolButton* zoomOut = button("SpeedButtonZoomOut", "-", "Zoom out");
  QToolButton* copy = button("SpeedButtonCopyClip", "Copy", "Copy diagram to clipboard.");
  bar->addStretch(1);

  fileMenu_ = new QMenu(this);
  QAction* load = fileMenu_->addAction("&Load Shading Tables", this, [this] { LoadTables(); });
  load->setObjectName("MenuLoadTables");
  QAction* exportData = fileMenu_->addAction("&Export Shading Data...", this, [this] { ExportShadingData(); });
  exportData->setObjectName("MenuExportData");
  fileMenu_->addAction("&Print Graph...", this, [this] { PrintOnChosenPrinter(kPrintGraphTitle); });
  fileMenu_->addAction("&Save to Disk...", this, [this] { SavePicture(""); });
  fileMenu_->addAction("Show &Help...", this, [this] { ShowHelp(); });
  fileMenu_->addSeparator();
  fileMenu_->addAction("&Close", this, [this] { close(); });
  // Loading is offered only while no tables are held. Export needs a valid table for the shown
  // object or a calculated grid, and ExportShadingData tests that again for calls that do not come
  // from the menu.
  connect(fileMenu_, &QMenu::aboutToShow, this, [this, load, exportData] {
    const int shown = host_.diagram->GetShownObject(*host_.model);
    const bool table = shown >= 0 && host_.tables->IsValidTable(host_.model->GetObjectShadingMask(shown));
    exportData->setEnabled(table || (host_.diagram->flags & kSunPathCalculated));
    load->setEnabled(host_.tables->Count() == 0);
  });
  connect(file, &QToolButton::clicked, this, [this, file] { fileMenu_->popup(file->mapToGlobal(QPoint(0, file->height()))); });

  displayMenu_ = new QMenu(this);
  kinds_ = new QActionGroup(this);
  for (const KindItem& k : kKindItems) {
    QAction* a = displayMenu_->addAction(k.text);
    a->setCheckable(true);
    // UpdateMenus compares this number with the record's kind.
    a->setData(k.kind);
    a->setChecked(k.kind == 0);
    kinds_->addAction(a);
    connect(a, &QAction::triggered, this, [this, kind = k.kind] {
      SetKind(kind);
      // SetKind returns early when the table is already shown and then leaves the coefficients
      // flag alone. Clearing it here is what leads from the coefficients back to the tabulated
      // data.
      if (kind == 6) host_.diagram->flags &= ~kSunPathCoefficients, RedrawDiagram();
    });
  }
  displayMenu_->addSeparator();
  auto flagItem = [&](const char* text, int flag) {
    QAction* a = displayMenu_->addAction(text);
    a->setCheckable(true);
    // The flag bit is kept as the action's data. UpdateMenus treats a positive number outside the
    // kind group as such a bit, so a checkable item without data is left alone there.
    a->setData(flag);
    connect(a, &QAction::triggered, this, [this, flag] { ToggleFlag(flag); });
    return a;
  };
  flagItem("Pts of Equal &Daylight Factor", kSunPathPointsB);
  flagItem("Pts of Equal Vertical Sky Component", kSunPathPointsA);
  flagItem("Pts of Equal S&ky Factor", kSunPathPointsC);
  displayMenu_->addSeparator();
  QAction* clearShading = displayMenu_->addAction("&Clear Calculated Shading", this, [this] {
    // Only the grid's object number and the flag are reset; the cell values stay in the record.
    host_.diagram->gridObject = -1;
    host_.diagram->flags &= ~kSunPathCalculated;
    RedrawDiagram();
  });
  QAction* coefficients = displayMenu_->addAction("Display Shading &Coefficients", this, [this] {
    // SetKind clears the coefficients flag when the kind changes, so the flag has to be set after
    // it.
    SetKind(6);
    host_.diagram->flags |= kSunPathCoefficients;
    RedrawDiagram();
  });
  QAction* percentages = displayMenu_->addAction("Display P&ercentages", this, [this] {
    host_.diagram->flags ^= kSunPathPercentages;
    // Kind 6 is not redrawn here; the toggled flag still counts at the next change to a chart.
    if (host_.diagram->kind < 6) RedrawDiagram();
  });
  percentages->setCheckable(true);
  displayMenu_->addSeparator();
  flagItem("Display &Annual Sun Path", kSunPathAnnual);
  flagItem("Display Vertical Shadow Angles", kSunPathShadowAngles);
  QMenu* highlight = displayMenu_->addMenu("&Highlight in Display");
  highlights_ = new QActionGroup(this);
  // The optional form of exclusion lets the checked item be unchecked again, so the highlight can
  // be switched off altogether.
  highlights_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const KindItem& h : kHighlightItems) {
    QAction* a = highlight->addAction(h.text);
    a->setCheckable(true);
    a->setData(h.kind);
    highlights_->addAction(a);
    connect(a, &QAction::triggered, this, [this, value = h.kind] { SetHighlight(value); });
  }
  displayMenu_->addSeparator();
  displayMenu_->addAction("C&ustomise Scale...", this, [this] { CustomiseScale(); });
  connect(displayMenu_, &QMenu::aboutToShow, this, [this, clearShading, coefficients, percentages] {
    const SunPathDiagram& d = *host_.diagram;
    const bool calculated = (d.flags & kSunPathCalculated) != 0;
    // Percentages can come from a calculated grid or from a valid table, whereas coefficients and
    // clearing need the calculated grid.
    percentages->setEnabled(calculated || d.tableValid);
    percentages->setChecked(d.flags & kSunPathPercentages);
    coefficients->setEnabled(calculated);
    clearShading->setEnabled(calculated);
    UpdateMenus();
  });
  connect(display, &QToolButton::clicked, this,
          [this, display] { displayMenu_->popup(display->mapToGlobal(QPoint(0, display->height()))); });

  copyMenu_ = new QMenu(this);
  copyMenu_->addAction("Copy as &Metafile", this, [this] { CopyPicture(kCopyVector); });
  copyMenu_->addAction("Copy as &Bitmap", this, [this] { CopyPicture(kCopyPicture); });
  copyMenu_->addAction("Send to &Printer...", this, [this] { PrintOnChosenPrinter(kSendToPrinterTitle); });
  copyMenu_->addAction("&Save to Disk...", this, [this] { SavePicture(""); });
  connect(copy, &QToolButton::clicked, this, [this, copy] { copyMenu_->popup(copy->mapToGlobal(QPoint(copy->width(), 0))); });

  connect(shading, &QToolButton::clicked, this, [this] { CalculateShading(true); });
  connect(lock_, &QToolButton::clicked, this, [this] { ToggleLock(); });
  connect(zoomIn, &QToolButton::clicked, this, [this] { ZoomIn(); });
  connect(zoomOut, &QToolButton::clicked, this, [this] { ZoomOut(); });
  connect(fit, &QToolButton::clicked, this, [this] { ZoomToFit(); });

  image_ = new DrawingImage(this);
  image_->setObjectName("GraphCanvas");
  image_->setMinimumSize(100, 100);
  image_->setFocusPolicy(Qt::StrongFocus);
  // Wheel turns and key presses that reach the image are handled in eventFilter.
  image_->installEventFilter(this);
  column->addWidget(image_, 1);
  // The diagram's own status line: its approximation warning.
  status_ = new QLabel(this);
  status_->setObjectName("LabelDiagramStatus");
  status_->setWordWrap(true);
  // Room for two lines whether or not it holds text: the diagram keeps its
  // size when the warning comes and goes.
  status_->setFixedHeight(2 * status_->fontMetrics().lineSpacing() + 2);
  column->addWidget(status_);
  // The canvas is attached first, because the view setup and the redraw both work on the drawing
  // it belongs to.
  image_->onResize = [this](DrawingImage* img) {
    drawing_.AttachImage(&img->Canvas(), img);
    SetupDrawing();
    RedrawDiagram();
  };
  image_->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) { MouseDown(b, m, x, y); };
  image_->onMouseMove = [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, int x, int y) { MouseMove(b, m, x, y); };
  image_->onMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) { MouseUp(b, m, x, y); };
}

// Brings the check marks in line with the record. An action's data is a kind for members of the
// kind group and a flag bit elsewhere. Setting a check mark does not emit triggered, so no handler
// runs and changes the record in return.
void OvershadowingWindow::UpdateMenus() {
  const SunPathDiagram& d = *host_.diagram;
  for (QAction* a : displayMenu_->actions()) {
    const int flag = a->data().toInt();
    if (a->actionGroup() == kinds_) a->setChecked(flag == d.kind);
    else if (a->isCheckable() && flag > 0 && !a->menu()) a->setChecked((d.flags & flag) != 0);
  }
  // Highlight numbers start at 1, so a highlight of 0 leaves every item unchecked.
  for (QAction* a : highlights_->actions()) a->setChecked(a->data().toInt() == d.highlight);
}

void OvershadowingWindow::SetupDrawing() {
  // A window not yet laid out may have no width; the view is never set up with less than one
  // pixel.
  if (drawing_.width < 1) drawing_.width = 1;
  host_.diagram->SetupView(drawing_, host_.sun->latitude);
}

void OvershadowingWindow::Status(const std::string& text) {
  // The text is remembered even when no host function is there to show it.
  lastStatus_ = text;
  if (host_.status) host_.status(text);
}

// Draws the whole picture into the drawing without bringing it to the screen, for RedrawDiagram
// and for the drawing's own redraw handler. Settings are fetched from the host at each call, so a
// changed colour, sky model or shadow option takes effect at the next redraw without a notice.
void OvershadowingWindow::DrawBody(int) {
  if (!drawing_.Canvas()) return;
  const bool printing = drawing_.IsPrinting() != 0;
  SunPathDiagram& d = *host_.diagram;
  Model3DClass& m = *host_.model;
  // The flag mirrors the program's setting and is overwritten at each draw, so changing it in the
  // record alone does not last.
  if (host_.exactPoints)
    d.flags = host_.exactPoints() ? (d.flags | kSunPathExactPoints) : (d.flags & ~kSunPathExactPoints);
  // Painter and legend hold their own copies of the colours, so both are given the new ones.
  if (host_.currentColours) {
    host_.colours = host_.currentColours();
    painter_->colours = host_.colours;
    host_.legend->backgroundColour = host_.colours.canvas;
    host_.legend->textColour = host_.colours.deflt;
  }
  // Printed output gets a white ground whatever the canvas colour is.
  drawing_.ClearBackground(printing ? clWhite : host_.colours.canvas);
  OvershadowingOptions& o = pass_->options;
  // The Alt key is asked for directly, since a draw is not always started by an event that carries
  // the modifiers.
  o.alt = (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
  o.skyModel = SkyModel();
  if (host_.shadowFlags) {
    const std::int32_t flags = host_.shadowFlags();
    o.displayFlags = flags;
    o.outlinesOnly = (flags & kShadeOutlines) != 0;
    o.hiddenZonesCastShadows = (flags & kShadeHiddenCast) != 0;
  }
  // The pass runs before the painter so that the chart's lines lie over the shading. It must also
  // come before the warning is read.
  pass_->Run();
  // The diagram's approximation is told in its own window.
  status_->setText(pass_->warning ? QString::fromLatin1(kGeometricCentreWarning) : QString());
  const int shown = d.GetShownObject(m);
  painter_->shownObject = shown;
  if (shown >= 0) {
    // The painter takes degrees while the model's angles are turned from radians here. With no
    // object shown the old angles stay, and the negative shownObject marks them as unused.
    painter_->shownAzimuth = m.GetObjectSunAngle(shown, *host_.sun, 3) * kDeg;
    painter_->shownAltitude = m.GetObjectOrientation(shown, 1) * kDeg;
  }
  painter_->DrawBody(0);
}

void OvershadowingWindow::RedrawDiagram() {
  if (!drawing_.Canvas()) return;
  // A site moved across the equator (another model opened, the location
  // changed) needs the chart's other azimuth range, else half of each sun
  // path falls outside the chart.
  if (!host_.diagram->ChartRangeFits(drawing_, host_.sun->latitude)) SetupDrawing();
  // Drawing comes first and UpdateControl then puts the finished picture on the screen.
  DrawBody(1);
  drawing_.UpdateControl();
  Model3DClass& m = *host_.model;
  // The button follows the record at each redraw, so a lock changed elsewhere shows up here. A
  // number that no longer names a valid object counts as unlocked. The button is enabled when
  // there is a lock to release or a current object to take.
  const bool locked = m.IsValidObject(host_.diagram->lockedObject) != 0;
  lock_->setEnabled(locked || m.IsValidObject(m.currentObject));
  lock_->setChecked(locked);
}

// The host's live value wins; the fixed one serves a host that gives no function.
int OvershadowingWindow::SkyModel() const { return host_.currentSkyModel ? host_.currentSkyModel() : host_.skyModel; }

void OvershadowingWindow::SunMoved() {
  // A hidden window skips the work, as showEvent redraws it when it appears.
  if (isVisible()) RedrawDiagram();
}

// Kind and axis lock are set before SetupDrawing, which builds the view from them. An unchanged
// kind returns early and so keeps the user's zoom and the coefficients flag.
void OvershadowingWindow::SetKind(int kind) {
  SunPathDiagram& d = *host_.diagram;
  if (d.kind == kind) return;
  d.kind = kind;
  drawing_.SetAxisLock(kind == 6 ? 2 : 0);
  // Without this, coming back to the table later would show coefficients instead of tabulated
  // data.
  d.flags &= ~kSunPathCoefficients;
  UpdateMenus();
  SetupDrawing();
  RedrawDiagram();
}

void OvershadowingWindow::SetHighlight(int highlight) {
  SunPathDiagram& d = *host_.diagram;
  // Choosing the active highlight again switches it off: 4 while 4 is set gives 0, and 2 while 4
  // is set gives 2.
  d.highlight = d.highlight == highlight ? 0 : highlight;
  UpdateMenus();
  RedrawDiagram();
}

// Flips one display flag, while the three point sets exclude each other. With set B on, choosing C
// clears all three bits and then sets C; choosing C again leaves none on.
void OvershadowingWindow::ToggleFlag(int flag) {
  SunPathDiagram& d = *host_.diagram;
  const int points = kSunPathPointsA | kSunPathPointsB | kSunPathPointsC;
  const bool on = !(d.flags & flag);
  if (on && (flag & points)) d.flags &= ~points;
  if (on) d.flags |= flag;
  else d.flags &= ~flag;
  UpdateMenus();
  RedrawDiagram();
  // The model view can show the annual figure too, so the host is told once the flag has its new
  // value.
  if (flag == kSunPathAnnual && host_.annualChanged) host_.annualChanged();
}

void OvershadowingWindow::ToggleLock() {
  SunPathDiagram& d = *host_.diagram;
  Model3DClass& m = *host_.model;
  // A valid lock is released; otherwise the current object is locked, replacing any stale number.
  // If neither is valid only the redraw happens, and it also corrects the check mark that the
  // click itself flipped.
  if (m.IsValidObject(d.lockedObject)) d.lockedObject = -1;
  else if (m.IsValidObject(m.currentObject)) d.lockedObject = m.currentObject;
  RedrawDiagram();
}

void OvershadowingWindow::ZoomIn() {
  drawing_.ViewKey(10, 0);
  RedrawDiagram();
}

void OvershadowingWindow::ZoomOut() {
  drawing_.ViewKey(11, 0);
  RedrawDiagram();
}

// Sets the view up afresh from the diagram instead of undoing zoom steps, and has the legend set
// anew as well.
void OvershadowingWindow::ZoomToFit() {
  SetupDrawing();
  host_.legend->Invalidate();
  drawing_.ViewKey(-99, 0);
  RedrawDiagram();
}

// Checks for a single surface, asks for the settings if wanted, fills the sky grid, lets solar
// stress take it over when that mode is on, and redraws. With ask false the present settings are
// used. The result is 0 when the run is refused, cancelled or interrupted.
int OvershadowingWindow::CalculateShading(bool ask) {
  Model3DClass& m = *host_.model;
  SunPathDiagram& d = *host_.diagram;
  const int object = d.GetShownObject(m);
  if (object < 0 || !(m.objects[object].flags & kObjSurface)) {
    // Several objects selected: the grid of the one shown before is no
    // result for them.
    if (object < 0 && m.selectedCount > 1) {
      // Cells are zeroed as well as the flag, so the record keeps nothing of the former object's
      // result.
      for (auto& row : d.skyGrid)
        for (auto& cell : row) cell = 0;
      d.gridObject = -1;
      d.flags &= ~kSunPathCalculated;
      host_.legend->Invalidate();
      RedrawDiagram();
      if (host_.status) host_.status("ERROR: Can only generate shading for single objects.");
    }
    if (host_.message) host_.message("Select a single surface to calculate its shading.");
    else QMessageBox::information(this, windowTitle(), "Select a single surface to calculate its shading.");
    return 0;
  }
  if (ask) {
    // The dialog works on a copy of the values from the model, the diagram and the shared
    // accuracy; they are written back only after OK.
    SurfaceShadingDialog dialog(ReadSurfaceShadingValues(m, d, ShadingMaskAccuracy()), this);
    if (host_.showHelp) dialog.SetHelp(host_.showHelp);
    if (dialog.exec() != QDialog::Accepted) return 0;
    ApplySurfaceShadingValues(dialog.Values(), m, d, ShadingMaskAccuracy());
  }
  // New results may need another range, so the legend is set anew. This waits until after the
  // dialog, so that Cancel leaves the picture as it was.
  host_.legend->Invalidate();
  if (!host_.analysis) return 0;
  ObjectShading shading(m, *host_.analysis);
  const std::int64_t started = GetTimeSeconds();
  if (host_.status) host_.status("Calculating Shading...");
  const int done = shading.CalcObjectSkyShading(object, d, *host_.tables, ShadingMaskAccuracy(), true);
  // Said after the redraw, whose overshadowing pass clears the status line.
  const std::string outcome = done ? GetElapsedText(started) : " Calculation Interrupted.";
  // Stress is worked out second, on top of a finished overshadowing grid, so setting the mode back
  // to 0 is enough to fall back to that grid.
  if (done && d.stressMode != 0) {
    // A stress run that could not finish (no climate, Esc) has said why: the
    // grid shows the overshadowing.
    if (!host_.solarStress) {
      if (host_.message) host_.message("Solar stress needs the insolation analysis; the grid shows overshadowing.");
      d.stressMode = 0;
    } else if (!host_.solarStress(d, object)) {
      d.stressMode = 0;
    }
  }
  RedrawDiagram();
  if (host_.status) host_.status(outcome);
  return done;
}

// Returns 1 only when tables were read from the file beside the model. A damaged file is reported,
// and other failures lead to the offer to calculate.
int OvershadowingWindow::LoadTables() {
  const std::string path = host_.modelPath ? host_.modelPath() : std::string();
  const ShadingFileResult r = LoadShadingSideFile(*host_.model, path, *host_.tables);
  if (r.Ok()) {
    RedrawDiagram();
    return 1;
  }
  // A side file that is there but damaged is named as such: recalculating
  // would overwrite it, and the user may want to know why it failed.
  if (r.status == ShadingFileStatus::Corrupt || r.status == ShadingFileStatus::WrongMagic) {
    const std::string text = r.reason + "  No shading tables were loaded from it.";
    if (host_.message) host_.message(text);
    else QMessageBox::warning(this, windowTitle(), QString::fromStdString(text));
    return 0;
  }
  const std::string question = "No shading tables found.  Would you like to calculate inter-zonal adjacencies now?";
  const bool yes = host_.ask ? host_.ask(question)
                             : QMessageBox::question(this, windowTitle(), QString::fromLatin1(question.c_str())) ==
                                   QMessageBox::Yes;
  // The result stays 0 even if the command runs, because no tables came from the file.
  if (yes && host_.runCommand) host_.runCommand(kAdjacencyCommand);
  return 0;
}

// Writes the mask (kind 0) or the grid table (kind 1) and returns 1 once the file is written. With
// a path given, a negative kind picks the grid table when shading is calculated and the mask
// otherwise. With no path the user is asked, and the filter chosen there replaces the kind passed
// in.
int OvershadowingWindow::ExportShadingData(const std::string& given, int kind, bool openAfter) {
  SunPathDiagram& d = *host_.diagram;
  Model3DClass& m = *host_.model;
  const int shown = d.GetShownObject(m);
  const bool calculated = (d.flags & kSunPathCalculated) != 0;
  const bool table = shown >= 0 && host_.tables->IsValidTable(m.GetObjectShadingMask(shown));
  // The ASCII table is the calculated sky grid: a surface with only its
  // 9 x 36 table has none to write.
  if (!calculated && (!table || kind == 1)) {
    const std::string text = "Calculate the shading of the surface first (Calculate Shading...).";
    if (host_.message) host_.message(text);
    else QMessageBox::information(this, windowTitle(), QString::fromStdString(text));
    return 0;
  }
  std::string path = given;
  if (path.empty()) {
    // The ASCII table is offered only with calculated shading.
    const std::string filters =
        std::string("HTB2 Shading Mask (*.txt)") + (calculated ? ";;ASCII Table (*.txt)" : "");
    // The index follows the order of the filters above: 0 is the mask and 1 the ASCII table.
    int filter = 0;
    if (host_.saveFileName) {
      path = host_.saveFileName("Export Shading Data", filters, &filter);
    } else {
      QString chosen;
      path = GetSaveFileName(this, "Export Shading Data", QString(), QString::fromStdString(filters), &chosen)
                 .toStdString();
      // Both types end in .txt, so only the chosen filter can tell them apart.
      filter = chosen.startsWith("ASCII") ? 1 : 0;
    }
    if (path.empty()) return 0;
    // A host may return filter 1 although it was not offered; without a calculated grid that
    // becomes the mask.
    kind = filter == 1 && calculated ? 1 : 0;
  } else if (kind < 0) {
    kind = calculated ? 1 : 0;
  }
  if (kind == 1 && !calculated) return 0;
  if (kind == 0) {
    if (!WriteHTB2ShadingMask(path, m, *host_.tables, d, shown, host_.sun->northAngle)) return 0;
  } else {
    SurfaceShadingSource source;
    source.applicationTitle = "ORIELUX";
    source.modelPath = host_.modelPath ? host_.modelPath() : std::string();
    // The sky model decides how the visible-sky percentage in the file is weighted.
    source.skyModel = SkyModel();
    if (!WriteSurfaceShadingData(d, path, m, source)) return 0;
  }
  // The path is opened only after writing, because the table writer may have added .txt to it.
  if (openAfter && host_.openFile) host_.openFile(path);
  return 1;
}

// The range goes to the host and comes back through the same two variables. A negative kind means
// cancelled, and nothing is then changed.
int OvershadowingWindow::CustomiseScale() {
  if (!host_.customScale) return 0;
  SimpleLegendClass& legend = *host_.legend;
  float maximum = legend.maximum, minimum = legend.minimum;
  const int kind = host_.customScale(SimpleLegendClass::GetColourScale(), &maximum, &minimum);
  if (kind < 0) return 0;
  // The colour scale is static, so it applies to the legend class as a whole; the range below
  // belongs to this legend only.
  SimpleLegendClass::SetColourScale(kind);
  legend.SetRange(minimum, maximum, 10.0f, 10);
  RedrawDiagram();
  return 1;
}

void OvershadowingWindow::ShowHelp() {
  if (host_.showHelp) host_.showHelp(kSunPathHelpTopic);
}

int OvershadowingWindow::CopyPicture(int kind) {
  return drawing_.SaveImage("ORIELUX - SunPath", kind);
}

// Saves the diagram in the format that the path's extension names. A given path is used as it
// stands, and only an empty one opens the dialog and may gain an extension.
int OvershadowingWindow::SavePicture(const std::string& given) {
  std::string path = given;
  const char* filters = "SVG Picture (*.svg);;PNG Picture (*.png);;Bitmap (*.bmp);;JPEG Picture (*.jpg);;PDF Document (*.pdf)";
  if (path.empty()) {
    int filter = 0;
    if (host_.saveFileName) {
      path = host_.saveFileName("Save Sunpath Image", filters, &filter);
    } else {
      QString chosen;
      path = GetSaveFileName(this, "Save Sunpath Image", QString(), filters, &chosen).toStdString();
      // The index is -1 when the chosen filter is not in the list; the range test below then adds
      // no extension.
      filter = int(QString(filters).split(";;").indexOf(chosen));
    }
    if (path.empty()) return 0;
    // The type goes by the extension: a name typed without one takes the
    // type chosen in the dialog.
    static const char* const kExtensions[] = {".svg", ".png", ".bmp", ".jpg", ".pdf"};
    bool typed = EndsWith(path, ".jpeg");
    for (const char* e : kExtensions) typed = typed || EndsWith(path, e);
    if (!typed && filter >= 0 && filter < int(std::size(kExtensions))) path += kExtensions[filter];
  }
  const QString name = QString::fromStdString(path);
  int ok = 0;
  const char* done = "";
  if (EndsWith(path, ".svg")) {
    ok = drawing_.SaveImage(name, kVectorFile) > 0;
    done = "Sunpath saved as metafile.";
  } else if (EndsWith(path, ".pdf")) {
    // PDF takes the printing path, so it gets the white ground of a print.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    ok = PrintDiagram(&printer);
    done = "Sunpath saved as PDF.";
  } else if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg")) {
    ok = drawing_.SaveImage(name, kJpegFile) > 0;
    done = "Sunpath saved as JPEG.";
  } else {
    // PNG and BMP come here, and so does any extension not recognised above.
    ok = drawing_.SaveImage(name, kPictureFile) > 0;
    done = "Sunpath saved as bitmap.";
  }
  RedrawDiagram();
  // Said after the redraw, whose overshadowing pass clears the status line.
  if (ok) Status(done);
  return ok;
}

// Printing draws through the same drawing, so the screen picture is made again afterwards, even
// when printing failed.
int OvershadowingWindow::PrintDiagram(QPrinter* printer, const char* title) {
  const int ok = drawing_.Print(QString::fromStdString(GetTitledText(title)), printer);
  RedrawDiagram();
  return ok;
}

void OvershadowingWindow::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
  // A second button pressed during a view drag ends the drag and does nothing else.
  if (draggingView_) {
    draggingView_ = false;
    RedrawDiagram();
    return;
  }
  const SunPathDiagram& d = *host_.diagram;
  if (button == Qt::LeftButton) {
    // The sun can be taken hold of only on a chart, and only while the current sun position is
    // highlighted.
    if (d.kind < 6 && d.highlight == 1) {
      draggingSun_ = true;
      // No mouse position equals this value, so the call below is not skipped as unmoved and the
      // sun goes to the clicked point at once.
      lastX_ = lastY_ = -100000;
      MouseMove(Qt::LeftButton, mods, x, y);
    }
  } else {
    KeyModifiers k;
    k.shift = (mods & Qt::ShiftModifier) != 0;
    // Mode 0 starts a view drag and mode 1, in MouseMove, continues it. Nothing is dragged if the
    // drawing declines.
    if (drawing_.DragView(x, y, 0, k)) {
      draggingView_ = true;
      viewMoved_ = false;
    }
  }
  image_->setFocus();
}

void OvershadowingWindow::MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers mods, int x, int y) {
  if (draggingView_) {
    KeyModifiers k;
    k.shift = (mods & Qt::ShiftModifier) != 0;
    if (drawing_.DragView(x, y, 1, k)) {
      viewMoved_ = true;
      // While the view is dragged only the frame is drawn, which leaves out the overshadowing
      // pass; MouseUp brings the full picture back.
      drawing_.ClearBackground(host_.colours.canvas);
      painter_->DrawFrame();
      drawing_.UpdateControl();
    }
    return;
  }
  // Repeated events at the same point are dropped, so the marker is not drawn again for nothing.
  if (!draggingSun_ || host_.diagram->kind >= 6 || (x == lastX_ && y == lastY_)) return;
  lastX_ = x, lastY_ = y;
  // The first marker call runs with the old sun position and the second with the new one, so the
  // move has to stay between them.
  painter_->DrawSunMarker();
  const int moved = painter_->MoveSunToPoint(x, y, (mods & Qt::ShiftModifier) != 0, (mods & Qt::AltModifier) != 0);
  painter_->DrawSunMarker();
  if (moved) {
    painter_->DrawInfoBlock(1);
    // With Ctrl held the rest of the program follows during the drag; otherwise it is told at the
    // release.
    if ((mods & Qt::ControlModifier) && host_.sunChanged) host_.sunChanged();
  }
  drawing_.UpdateControl();
}

void OvershadowingWindow::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button != Qt::LeftButton && draggingView_) {
    draggingView_ = false;
    // A right click that moved nothing opens the Display menu. A real drag, or the middle button
    // in either case, needs the full picture again.
    if (viewMoved_ || button == Qt::MiddleButton) RedrawDiagram();
    else if (button == Qt::RightButton) displayMenu_->popup(image_->mapToGlobal(QPoint(x, y)));
  } else if (button == Qt::LeftButton) {
    // A sun drag made without Ctrl reaches the rest of the program here.
    if (host_.sunChanged) host_.sunChanged();
  }
  draggingSun_ = false;
  viewMoved_ = false;
  drawing_.dragged = 0;
}

QPrinter& OvershadowingWindow::Printer() {
  // Made on first use, so a window that never prints creates no printer.
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  return *printer_;
}

// The host's printer choice, or else the print dialog over one printer kept
// for the run (so the File menu and the copy menu share the choice).
void OvershadowingWindow::PrintOnChosenPrinter(const char* title) {
  QPrinter* p = host_.choosePrinter ? host_.choosePrinter() : nullptr;
  // When the host supplies the choice, a null printer means that nothing is printed, and no second
  // dialog follows.
  if (!host_.choosePrinter) {
    QPrintDialog dialog(&Printer(), this);
    if (dialog.exec() == QDialog::Accepted) p = &Printer();
  }
  if (p) PrintDiagram(p, title);
}

void OvershadowingWindow::closeEvent(QCloseEvent* event) {
  // The host is told before the base class handles the event, while the window's placement can
  // still be stored.
  if (host_.closing) host_.closing();
  QWidget::closeEvent(event);
}

void OvershadowingWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Sun movements are skipped while the window is hidden, so the picture may be out of date.
  RedrawDiagram();
}

void OvershadowingWindow::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab: the results graph to the front when it is up, else the main
  // window.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      (event->modifiers() & Qt::ControlModifier)) {
    // The main window is the default target, and a visible results graph replaces it.
    QWidget* next = parentWidget();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != this && w->objectName() == "FormGraph" && w->isVisible()) next = w;
    if (next) {
      next->raise();
      next->activateWindow();
    }
    event->accept();
    return;
  }
  SunPositionClass& sun = *host_.sun;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  // PgUp/PgDn step the time, with Shift the date; without Shift, Left and
  // Right step the time forwards and back, Up and Down the date.
  int timeStep = 0, dateStep = 0;
  switch (event->key()) {
    // The conditional picks which of the two variables receives the step.
    case Qt::Key_PageUp: (shift ? dateStep : timeStep) = -1; break;
    case Qt::Key_PageDown: (shift ? dateStep : timeStep) = 1; break;
    // With Shift held the arrows leave both steps at 0 and go on to the drawing's own key
    // navigation below.
    case Qt::Key_Left: if (!shift) timeStep = 1; break;
    case Qt::Key_Right: if (!shift) timeStep = -1; break;
    case Qt::Key_Up: if (!shift) dateStep = 1; break;
    case Qt::Key_Down: if (!shift) dateStep = -1; break;
    default: break;
  }
  const bool stepped = timeStep != 0 || dateStep != 0;
  if (timeStep) {
    // The host's command does the stepping when there is one. Without it the sun is changed
    // directly: hour 12 with a step of 1 becomes 13.
    if (host_.stepTime) host_.stepTime(timeStep);
    else sun.SetHour(sun.hour + float(timeStep));
  }
  if (dateStep) {
    if (host_.stepDate) host_.stepDate(dateStep);
    else sun.SetDay(sun.dayOfYear + dateStep);
  }
  if (stepped) {
    RedrawDiagram();
    if (host_.sunChanged) host_.sunChanged();
    return;
  }
  // The keypad state is passed on so that keypad keys can be told from the main ones. A result of
  // 0 means the drawing has no use for the key, which then goes to the base class.
  const int key = Draw2DKeyFromQt(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
  if (key && drawing_.KeyNavigation(key, shift ? 1 : 0)) {
    RedrawDiagram();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The image takes the focus when clicked, so its key presses are handed to the window's handler
// and stopped there.
bool OvershadowingWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_ && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // A purely sideways turn has no vertical part: it zooms neither way but still counts as
    // handled.
    if (wheel->angleDelta().y() > 0) ZoomIn();
    else if (wheel->angleDelta().y() < 0) ZoomOut();
    return true;
  }
  if (watched == image_ && event->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
