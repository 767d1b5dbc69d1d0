/*
 * Runs a top-level Qt window that shows a building model through an OpenGL renderer, with tabs for
 * stored cameras below the picture and settings pages at its right. The constructor joins the
 * parts with callbacks: panel events go to the window's handlers, these change the renderer's view
 * and ask it to redraw, and the renderer calls back for the scene, whose layers (sun paths,
 * legends, grid data, rays, shadows) are functions set here. Animations and camera transitions are
 * loops that draw frame after frame and poll for Esc, so handlers can run in the middle of them.
 * The busy guard, the shown tab and the drawing state keep such nested calls apart. The window
 * works on the program's shared model, grid, ray store and sun, and it hides rather than ends when
 * closed.
 */
#include "opengl/widgets/opengl_window.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtDebug>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "opengl/gl_rays.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/sun_position.h"
#include "common/widgets/window_place_widget.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_interface.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "opengl/gl_image.h"
#include "opengl/gl_ray_animation.h"
#include "opengl/widgets/gl_analysis_animation.h"
#include "common/widgets/dialog_owner.h"
#include "opengl/widgets/gl_date_time_controls.h"
#include "analysis/grid/grid_hooks.h"
#include "opengl/gl_grid_data.h"
#include "opengl/gl_legends.h"
#include "opengl/gl_stencil_shadows.h"
#include "opengl/gl_sun_animation.h"
#include "opengl/gl_sun_paths.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"

namespace {

// The settings pages' tab bar: every tab as wide as the window asks for, so
// that the two page tabs share the bar between them.
class EvenTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  // A width of zero or less leaves the style's own sizes in force, since both size hints below
  // replace the width only when it is positive. The event is sent, not posted, so the bar has
  // handled it before this returns.
  void SetTabWidth(int width) {
    tabWidth_ = width;
    QEvent relayout(QEvent::FontChange);  // makes the bar measure its tabs again
    QCoreApplication::sendEvent(this, &relayout);
  }

 protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    if (tabWidth_ > 0) size.setWidth(tabWidth_);
    return size;
  }
  // Kept equal to tabSizeHint; with a smaller minimum a crowded bar could squeeze the tabs below
  // the width asked for.
  QSize minimumTabSizeHint(int index) const override {
    QSize size = QTabBar::minimumTabSizeHint(index);
    if (tabWidth_ > 0) size.setWidth(tabWidth_);
    return size;
  }

 private:
  int tabWidth_ = 0;
};

class EvenTabPages : public QTabWidget {
 public:
  // The bar goes in here because QTabWidget wants its tab bar set before the first tab is added.
  // The typed pointer is kept so that FirstShow can reach SetTabWidth, which a plain QTabBar does
  // not have.
  explicit EvenTabPages(QWidget* parent) : QTabWidget(parent), bar_(new EvenTabBar(this)) { setTabBar(bar_); }
  EvenTabBar* Bar() const { return bar_; }

 private:
  EvenTabBar* bar_;
};

// How long a save waits for the window manager to bring the view back.
constexpr int kBackInFrontMs = 1000;

// The view, shown, back in front of the main window after a dialog.
void BackToFront(QWidget& view) {
  if (!view.isVisible()) return;
  view.raise();
  // This is only a request to the window manager and may take effect later, which is why
  // SaveToDisk waits for the window to become active after calling this function.
  view.activateWindow();
}

// Passes messages on to the program's own sink, but makes the view the owner of its dialogs and
// brings the view forward when they close. It holds plain references, so the sink and the view
// must both outlive it. Log lines and the quit request open no dialog and go straight through.
class FrontAfterDialogs : public MessageSink {
 public:
  FrontAfterDialogs(MessageSink& program, QWidget& view) : program_(program), view_(view) {}
  int ShowMessageDialog(const std::string& text, int buttons, int icon) override {
    int answer = 0;
    {
      // The inner block ends the ownership before BackToFront runs, so the view is raised only
      // after the dialog and its owner setting are gone. InputText follows the same order.
      const ScopedDialogOwner owner(&view_);
      answer = program_.ShowMessageDialog(text, buttons, icon);
    }
    BackToFront(view_);
    return answer;
  }
  void LogMessage(const std::string& text) override { program_.LogMessage(text); }
  bool InputText(const std::string& title, const std::string& prompt, std::string& text) override {
    bool taken = false;
    {
      const ScopedDialogOwner owner(&view_);
      taken = program_.InputText(title, prompt, text);
    }
    BackToFront(view_);
    return taken;
  }
  void PostQuit() override { program_.PostQuit(); }

 private:
  MessageSink& program_;
  QWidget& view_;
};

const char* const kStoreQuestion =
    "This will store your current OpenGL interactive and display settings as the default start-up values.\n\n"
    "Are you sure ?";

// The view's interactive options in the context menu (tag = option bit).
struct OptionItem {
  const char* caption;
  int32_t bit;
};
// The last option is stored in the negative: its bit set means no rescaling, while the caption
// offers rescaling. PrepareViewMenu therefore turns the tick round for that bit alone; the click
// handler needs no such case because it only flips the bit.
const OptionItem kOptionItems[] = {{"&Full Interactive Redraw", kGLOptFullInteractive},
                                   {"&Auto-Optimise Depth", kGLOptAutoDepth},
                                   {"Animated &Transitions", kGLOptAnimated},
                                   {"&Prompt to Save Changes", kGLOptPromptSave},
                                   {"Co&ntinuous Drag Mode", kGLOptContinuousDrag},
                                   {"Rescale on Fit Vie&w", kGLOptNoRescaleOnFit}};

// Gives 0 for left, 1 for right and 2 for whatever else, so a side button counts as the middle
// one. Press and release must both use this mapping, or the renderer could not match them.
int ButtonIndex(Qt::MouseButton b) { return b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : 2; }

// While the view animates the grid plane, the grid draws and saves its
// frames through the view; everything else goes to the grid's own hooks.
class GLGridAnimationHooks : public GridHooks {
 public:
  // The hooks the grid had before the animation. Null is allowed: questions then get the GridHooks
  // defaults, the cursor text is empty and notices are dropped.
  GridHooks* base = nullptr;
  std::function<void()> redraw;
  std::function<int(const std::string&)> saveFrame;
  std::function<int()> escape;
  std::function<bool(std::string&)> framesName;
  int Message(const std::string& text, int buttons, int icon) override {
    return base ? base->Message(text, buttons, icon) : GridHooks::Message(text, buttons, icon);
  }
  void Status(const std::string& text, const std::string& detail) override {
    if (base) base->Status(text, detail);
  }
  void ClearStatus() override {
    if (base) base->ClearStatus();
  }
  // Asks only the function set for this animation, not the base hooks. Non-zero stops the slices;
  // with no function set the answer is 0 and the animation runs on.
  int CheckEscape() override { return escape ? escape() : 0; }
  void Redraw() override {
    if (redraw) redraw();
  }
  void InfoChanged() override {
    if (base) base->InfoChanged();
  }
  float SnapStep() override { return base ? base->SnapStep() : GridHooks::SnapStep(); }
  std::string CursorPositionText() override { return base ? base->CursorPositionText() : std::string(); }
  // Follows the result of SaveImage, 1 for a stored picture and 0 for a failure, so a missing
  // function counts as a frame that was not saved.
  int SaveFrame(const std::string& path) override { return saveFrame ? saveFrame(path) : 0; }
  // The view's own chooser comes first, so that its dialog belongs to the view; the base hooks are
  // asked only without one. With neither, the result is false and the name is left untouched.
  bool ChooseFramesName(std::string& name) override {
    if (framesName) return framesName(name);
    return base && base->ChooseFramesName(name);
  }
};

}  // namespace

// The order of the steps matters. The feedback must exist before the scene and shadow passes that
// take references to it, the settings pages before the menus, which borrow the CFD menu of the
// animation made with those pages, and the stored defaults are read last so that they win over the
// start values. The host's model is dereferenced at once and must not be null.
OpenGLWindow::OpenGLWindow(DrawGLClass& renderer, GLViewHost host, QWidget* parent)
    : QMainWindow(parent), gl_(renderer), host_(std::move(host)), source_(*host_.model) {
  if (host_.messages) {
    // The wrapper takes its reference to the program's sink before the host's pointer is turned to
    // the wrapper. From then on each message sent through host_.messages has the view as its
    // owner.
    frontMessages_ = std::make_unique<FrontAfterDialogs>(*host_.messages, *this);
    host_.messages = frontMessages_.get();
  }
  setWindowFlag(Qt::Window, true);
  setWindowTitle("ORIELUX: OpenGL Panel");
  setMinimumSize(100, 100);
  setAcceptDrops(true);
  // While the guard is non-zero, CameraTabChanged only notes the new tab and moves no camera. It
  // stays up until the whole window is built.
  busyGuard_ = kGLWindowSettingUp;
  animationSpeed_ = 4;
  sunPathMode_ = 0;

  // The renderer's start values.
  gl_.view.fieldOfView = 30.0f;
  // Angles are in radians: 1.0471976 is 60 degrees and the altitude 0.2617994 is 15 degrees. The
  // reference azimuth is the one the 3D tool button returns to, so it starts equal to the view's.
  gl_.view.azimuth = 1.0471976f;
  gl_.referenceAzimuth = 1.0471976f;
  gl_.view.altitude = 0.2617994f;
  gl_.SetExtentsMin(-5000.0f, -5000.0f, -5.0f);
  gl_.SetExtentsMax(5000.0f, 3000.0f, 2000.0f);
  gl_.SetAmbientLight(0.7f, 0.7f, 0.7f, 1.0f);
  gl_.SetBackgroundColour(0x151515, 1.0f);
  gl_.SetForegroundColour(0xFFFFFF);
  source_.gridBox = host_.gridBox;
  source_.sunPathShown = [this] { return SunPathsShown() || SunPathDataShown(); };
  gl_.scene = &source_;
  // The Esc poll inside a frame may paint other windows, which makes their
  // context current: the frame goes on in the view's own afterwards.
  WorkFeedback& outer = host_.feedback ? *host_.feedback : ownFeedback_;
  // Wraps the host's feedback, or the window's own if the host gives none. Steps, progress and
  // status pass through unchanged; only the Esc poll gets extra work. The functions hold the outer
  // feedback by reference, so it must live as long as frames are drawn.
  frameFeedback_ = std::make_unique<WorkFeedback>(outer.Flag());
  frameFeedback_->escape = [this, &outer] {
    bool escaped = outer.escape && outer.escape();
    if (gl_.DrawingState() != kGLIdle && gl_.Target()) gl_.Target()->MakeCurrent();
    // During the sun animation Esc means "stop the animation": the frame in
    // hand is finished whole (its shadows stay on) and the pass ends after it.
    if (escaped && sunAnimating_) {
      stopSunAnimation_ = true;
      escaped = false;
    }
    return escaped;
  };
  frameFeedback_->step = [&outer](int step) { outer.Step(step); };
  frameFeedback_->progress = [&outer](float fraction) { outer.Progress(fraction); };
  frameFeedback_->status = [&outer](const char* message, const char* detail) { outer.Status(message, detail); };
  // The scene takes the frame feedback by reference and the shadow pass takes the scene, so they
  // are made in this order and given up in the reverse one by the destructor.
  scene_ = std::make_unique<GLScene>(gl_, *host_.model, *this, *frameFeedback_);
  scene_->sun = host_.sun;
  shadows_ = std::make_unique<GLStencilShadows>(gl_, *scene_, *host_.model, *frameFeedback_);
  shadows_->sun = host_.sun;
  shadows_->canvasShadowFlags = [] { return TheShadowSettings().displayFlags; };
  // As the scene pass: an animation's status (its time or date) stays.
  shadows_->status = [this](int kind, const char* text) {
    if (!animating_) ShowStatus(kind, text);
  };
  shadows_->switchedOff = [this] { UpdateSettingsControls(); };
  sunPaths_ = std::make_unique<GLSunPaths>(gl_);
  sunPaths_->shiftHeld = [this] { return Modifiers().shift; };
  // The window owns the path mode. The sun-path drawer gets it before each drawing and its value
  // is read back afterwards, so a change made while drawing is not lost.
  scene_->layers.sunPaths = [this](DrawGLClass&) {
    if (!host_.sun) return;
    sunPaths_->pathMode = sunPathMode_;
    sunPaths_->Draw(*host_.sun, SunPathDataShown());
    sunPathMode_ = sunPaths_->pathMode;
  };
  // Tests the line from start to end against the sun paths and keeps the kind of hit in
  // lastSunPick_, where 0 is a miss. The mouse handlers read that kind afterwards to choose
  // between the notices 295 and 296, so the pick has to come before the notice.
  hooks_.pickSunPath = [this](const Vector3D& start, const Vector3D& end, int mode) {
    if (!host_.sun) return false;
    sunPaths_->pathMode = sunPathMode_;
    lastSunPick_ = sunPaths_->Pick(*host_.sun, start, end, mode);
    return lastSunPick_ != 0;
  };
  scene_->layers.skyPatches = [this](DrawGLClass&, int) {
    if (!host_.sun) return 1;
    // A reference, not a copy, so a changed flag stays in the program's diagram after the drawing.
    // If the host has no call for the choice, the flags keep whatever the diagram holds.
    SunPathDiagram& d = TheSunPathDiagram();
    // The choice holds from the moment the user makes it, not from the
    // sun-path window's next drawing.
    if (host_.randomSkyPoints)
      d.flags = host_.randomSkyPoints() ? (d.flags | kSunPathExactPoints) : (d.flags & ~kSunPathExactPoints);
    return sunPaths_->DrawSkyPatches(*host_.sun, d);
  };
  scene_->layers.skyDome = [this](DrawGLClass&) {
    if (host_.sun) sunPaths_->DrawSkyValueDome(*host_.sun, TheSunPathDiagram(), TheSunPathLegend());
  };
  // The box is looked up by its object name on each call, so renaming it would silently turn the
  // data off. Before the settings panel exists the answer is false, and a disabled box counts as
  // off even when it is still ticked.
  hooks_.sunPathDataShown = [this] {
    auto* box = settings_ ? qobject_cast<QCheckBox*>(settings_->Control("CheckBoxSunPathData")) : nullptr;
    return box && box->isEnabled() && box->isChecked();
  };
  scene_->layers.legends = [this](DrawGLClass& gl) { DrawLegends(gl); };
  scene_->layers.valueCones = [this](DrawGLClass& gl, int) { return DrawObjectValueCones(gl, *host_.model); };
  scene_->layers.analysisData = [this](DrawGLClass& gl, int) {
    GLCfdView cfd;
    if (animation_) {
      cfd.highlightMask = animation_->HighlightMask();
      cfd.transparent = (animation_->CfdDisplayFlags() & 2048) != 0;
    }
    // The legend's range as the grid holds it now, before any cell takes a
    // colour (the overlay after the scene shows the same range).
    if (TheGrid.HasNodes()) TheGrid.SetUpLegend();
    // A grid without a legend of its own takes its colours from the model's legend.
    return DrawGridDataGL(gl, TheGrid, TheGrid.legend ? *TheGrid.legend : TheModelLegend, *frameFeedback_, cfd);
  };
  // The acoustic rays as the model canvas shows them, unless a part hooks in
  // its own drawing.
  scene_->layers.rays = [this](DrawGLClass& gl, int reason) {
    if (hooks_.drawRays) return hooks_.drawRays(gl, reason);
    return DrawRaysGL(TheRayStore(), gl, host_.model, &TheRayPointLegend(),
                      [this] { return frameFeedback_->Cancelled(); });
  };
  scene_->layers.stencilShadows = [this](DrawGLClass&, bool) {
    return shadows_->Draw(gl_.HasDisplayFlag(kGLWindowsCastShadows) != 0);
  };
  // The renderer calls this to have a scene drawn, so a redraw asked for through gl_ passes the
  // window's RenderScene and its check for a frame already in hand.
  gl_.renderScene = [this](int reason) { return RenderScene(reason); };
  model = host_.model;

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  surround_ = new QWidget(central);
  auto* column = new QVBoxLayout(surround_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tabs_ = new QTabBar(surround_);
  tabs_->addTab("Default");
  tabs_->setToolTip("Right-click to manage camera views.");
  tabs_->setShape(QTabBar::RoundedSouth);
  // A negative mode marks that no model view has been kept yet. CameraTabChanged then has nothing
  // to return to, and ApplyCameraObject starts from the present view instead.
  storedModelView_.viewMode = -1;
  // Connected after the first tab was added, because that addition makes the tab current and would
  // otherwise call CameraTabChanged before the window is ready.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { CameraTabChanged(index); });
  column->addWidget(tabs_);
  row->addWidget(surround_, 1);
  // Needs the column layout made above, as it puts the panel in at position 0, over the tab bar
  // that is already there.
  BuildPanel();
  BuildRightPanel();
  row->addWidget(pages_->parentWidget());
  setCentralWidget(central);
  BuildMenus();
  BuildToolBar();
  statusState_ = new QLabel(" Idle", this);
  // Wide enough for the longest state word in the status line's font.
  int stateWidth = 0;
  for (const char* word : {" Rendering...", " Animating...", " Working...", " Idle"})
    stateWidth = std::max(stateWidth, statusState_->fontMetrics().horizontalAdvance(QString::fromLatin1(word)));
  // The fixed width keeps the text beside it from moving when the state word changes.
  statusState_->setFixedWidth(stateWidth + 8);
  statusText_ = new QLabel(this);
  statusBar()->addWidget(statusState_);
  statusBar()->addWidget(statusText_, 1);

  redrawTimer_.setInterval(kDragStepMs);
  connect(&redrawTimer_, &QTimer::timeout, this, [this] { TimerTick(); });

  // The stored defaults and font.
  if (HasSetting(orielux_settings::kOpenGLSettings)) {
    // These are the values StoreDefaultSettings writes. A setting added to one place must be added
    // to the other, or it would be lost between two runs.
    const GLStoredSettings s = ReadOpenGLSettings();
    animationSpeed_ = s.animationSpeed;
    gl_.options = s.options;
    gl_.view.displayFlags = s.displayFlags;
    gl_.view.surfaceMode = s.surfaceMode;
    gl_.view.outlineMode = s.outlineMode;
    gl_.view.lineWidth = s.lineWidth;
  }
  if (HasSetting(orielux_settings::kOpenGLFont)) {
    const GLStoredFont f = ReadOpenGLFont();
    gl_.SetFont(f.face, f.height);
  }
  // Runs whether or not a font was stored, because the legends measure their text with the font
  // prepared here.
  ApplyGLFont();
  // Activate repeats the first-show set-up only while this is negative. At zero the first set-up
  // is left to showEvent.
  needsFullShow_ = 0;
  contextTab_ = 0;
  animating_ = false;
  SetCameraModified(0);
  pages_->setCurrentIndex(0);
  resize(900, 640);
  // Comes after resize, so the placement is laid over the plain 900 by 640 size and not undone by
  // it.
  RestoreWindowPlacement(orielux_settings::kGLPanel.name, this, orielux_settings::kGLPanel.defaultText,
                         QGuiApplication::queryKeyboardModifiers());
  // Keys go to whichever child has the focus, so the filter sits on the application and
  // eventFilter picks out the events of this window. The destructor has to take it off again.
  qApp->installEventFilter(this);
  busyGuard_ = 0;
  ready_ = false;
}

// The filter goes first so that no key reaches a half-destroyed window, and the context is
// released while its panel still exists. The renderer is only borrowed and may live on: the
// functions that capture this window are cleared, and its scene pointer is reset only if it still
// points to this window's source.
OpenGLWindow::~OpenGLWindow() {
  qApp->removeEventFilter(this);
  gl_.ReleaseContext();
  shadows_.reset();
  sunPaths_.reset();
  scene_.reset();
  gl_.renderScene = nullptr;
  gl_.depthRangeChanged = nullptr;
  if (gl_.scene == &source_) gl_.scene = nullptr;
}

// --- Building.

void OpenGLWindow::BuildPanel() {
  // Also called by ResetOpenGL, so everything a new panel needs must be connected here. The panel
  // goes in at index 0 with stretch 1, which leaves the tab bar its natural height below it.
  panel_ = new GLPanel(surround_);
  static_cast<QVBoxLayout*>(surround_->layout())->insertWidget(0, panel_, 1);
  panel_->initialised = [this] { ContextInitialised(); };
  panel_->resized = [this] { gl_.UpdateAspect(); };
  panel_->painted = [this] { PanelPaint(); };
  panel_->mousePressed = [this](QMouseEvent* e) { PanelMousePress(e); };
  panel_->mouseMoved = [this](QMouseEvent* e) { PanelMouseMove(e); };
  panel_->mouseReleased = [this](QMouseEvent* e) { PanelMouseRelease(e); };
  panel_->wheelTurned = [this](QWheelEvent* e) { PanelWheel(e); };
}

void OpenGLWindow::BuildRightPanel() {
  auto* right = new QWidget(this);
  right->setObjectName("PanelRight");
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(2, 2, 2, 2);
  pages_ = new EvenTabPages(right);
  pages_->setObjectName("PageControlRender");
  // The order is fixed: page 0 is Display and page 1 is Analysis for BuildSettingsPages and
  // ShowPageHelp, which go by index.
  for (const char* title : {"&Display", "&Analysis"}) {
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new QWidget(scroll));
    new QVBoxLayout(scroll->widget());
    pages_->addTab(scroll, title);
  }
  column->addWidget(pages_, 1);
  auto* buttons = new QWidget(right);
  auto* grid = new QVBoxLayout(buttons);
  grid->setContentsMargins(0, 0, 0, 0);
  autoApply_ = new QCheckBox("&Automatically Apply Changes", buttons);
  autoApply_->setChecked(true);
  apply_ = new QPushButton("&Apply Changes", buttons);
  QFont bold = apply_->font();
  bold.setBold(true);
  apply_->setFont(bold);
  auto* tools = new QHBoxLayout;
  fitButton_ = new QToolButton(buttons);
  fitButton_->setText("Fit");
  fitButton_->setToolTip("Zoom to fit");
  clipboardButton_ = new QToolButton(buttons);
  clipboardButton_->setText("Copy");
  clipboardButton_->setToolTip("Copy view to clipboard.");
  tools->addWidget(fitButton_);
  tools->addWidget(clipboardButton_);
  tools->addStretch(1);
  grid->addWidget(autoApply_);
  grid->addWidget(apply_);
  grid->addLayout(tools);
  column->addWidget(buttons);
  // Placed after the two apply controls, which are handed to the settings panel, and before the
  // width is measured, as empty pages would give a far too small value.
  BuildSettingsPages();
  // Wide enough for the widest row of either page (the colour radio buttons
  // side by side), so nothing there is cut or needs a sideways scroll.
  int widest = 0;
  for (int i = 0; i < pages_->count(); ++i)
    if (auto* scroll = qobject_cast<QScrollArea*>(pages_->widget(i)))
      widest = std::max(widest, scroll->widget()->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() +
                                    2 * scroll->frameWidth());
  // The 16 pixels are room around the pages. A widest row of 310 gives a width of 326, while one
  // of 200 stays at the least width of 300.
  right->setFixedWidth(std::max(300, widest + 16));
  connect(fitButton_, &QToolButton::clicked, this, [this] { Fit(); });
  // The copy menu is made later, in BuildMenus. That works because the function reads the member
  // when the button is clicked, not when it is connected.
  connect(clipboardButton_, &QToolButton::clicked, this, [this] {
    copyMenu_->popup(clipboardButton_->mapToGlobal(QPoint(clipboardButton_->width(), 0)));
  });
}

// Hands the settings panel, the date and time controls and the analysis animation a set of
// functions each, so that they act on the window without knowing its class. The host structures
// are moved into these objects, so each function must be set before its object is made.
void OpenGLWindow::BuildSettingsPages() {
  GLSettingsHost h;
  h.busyGuard = [this] { return busyGuard_; };
  h.setBusyGuard = [this](int v) { busyGuard_ = v; };
  h.redraw = [this] { gl_.Redraw(1); };
  h.redrawSoon = [this] { RedrawSoon(); };
  h.fit = [this](bool fromSunView) { Fit(fromSunView); };
  h.cameraModified = [this] { SetCameraModified(1); };
  h.ctrlHeld = [this] { return Modifiers().ctrl; };
  h.animationSpeed = [this] { return animationSpeed_; };
  h.setAnimationSpeed = [this](int speed) { SetAnimationSpeed(speed); };
  h.setSunPathMode = [this](int mode) { sunPathMode_ = mode; };
  // The grid's box is asked for only to learn whether there is a grid; the two corners are thrown
  // away.
  h.gridExists = [this] {
    Vector3D a, b;
    return host_.gridBox && host_.gridBox(a, b);
  };
  h.raysExist = [this] { return host_.raysExist && host_.raysExist(); };
  h.sunPathDataAvailable = [this] { return host_.sunPathDataAvailable && host_.sunPathDataAvailable(); };
  h.storeDefaults = [this] { StoreDefaultSettings(); };
  h.animateHourly = [this] { AnimateSun(false); };
  h.animateAnnual = [this] { AnimateSun(true); };
  h.resetCanvas = [this] { ResetOpenGL(); };
  h.newCamera = [this] { StoreCameraView(-1, false); };
  h.updateCamera = [this] { UpdateCamera(); };
  h.optimiseDepth = [this] { OptimiseDepth(); };
  // The date controls and the animation are made further down in this method, so a fill that
  // happens before then must pass over them.
  h.filled = [this] {
    if (dateTime_) dateTime_->ShowAll();
    if (animation_) animation_->SyncAnimationSlider();
    if (hooks_.updateSettingsControls) hooks_.updateSettingsControls();
  };
  // The unchecked cast is right only as long as BuildRightPanel makes each page a scroll area with
  // a widget inside.
  auto page = [this](int i) { return static_cast<QScrollArea*>(pages_->widget(i))->widget(); };
  settings_ = std::make_unique<GLSettingsPanel>(gl_, std::move(h), page(0), page(1), autoApply_, apply_);
  // Lets the depth boxes follow when the renderer changes its range. It captures the window, so
  // the destructor clears it.
  gl_.depthRangeChanged = [this] {
    if (settings_) settings_->ShowDepthRange();
  };

  // The date, time and place head the Analysis page.
  {
    QWidget* analysis = page(1);
    auto* group = new QGroupBox(" Date and Time ", analysis);
    group->setObjectName("GroupBoxDateTime");
    static_cast<QVBoxLayout*>(analysis->layout())->insertWidget(0, group);
    GLDateTimeHost d;
    d.sun = host_.sun;
    d.notify = [this](int event) {
      // Held up during the model's notice so that a SunMoved arriving from it refreshes the
      // controls without asking for another redraw; the controls do their own.
      ownSunChange_ = true;
      host_.model->UpdateInterface(event);
      ownSunChange_ = false;
    };
    d.sunDependent = [this] { return IsSunDependent(); };
    d.redraw = [this] { gl_.Redraw(1); };
    d.siteDialog = host_.siteDialog;
    d.siteLabels = host_.siteLabels;
    dateTime_ = std::make_unique<GLDateTimeControls>(std::move(d), group);
  }
  // The animation slider, the animation and CFD menus and the clip axes.
  GLAnimationHost a;
  a.status = [this](int kind, const char* text) { ShowStatus(kind, text); };
  a.redraw = [this] { gl_.Redraw(1); };
  a.ctrlHeld = [this] { return Modifiers().ctrl; };
  a.altHeld = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0; };
  a.commandState = [this] { return host_.model->remoteCommand; };
  // Null tells the animation that there is no grid; otherwise it works on the program's one shared
  // grid.
  a.grid = [this]() -> BaseGridClass* {
    Vector3D lo, hi;
    return host_.gridBox && host_.gridBox(lo, hi) ? &TheGrid : nullptr;
  };
  a.animateGrid = [this](float start, bool save, int direction) {
    WorkFeedback& feedback = host_.feedback ? *host_.feedback : ownFeedback_;
    // The hooks live on the stack and the grid points to them only while AnimateSlices runs. The
    // former hooks must be put back before this returns, or the grid would be left with a pointer
    // to a dead object.
    GLGridAnimationHooks hooks;
    hooks.base = TheGrid.hooks;
    hooks.redraw = [this] {
      // The main window's grid base edit follows the plane (in slice
      // mode the shown slice's grid line).
      if (host_.showGridBase) host_.showGridBase(TheGrid.planePosition);
      gl_.Redraw(1);
      if (animation_) animation_->SyncAnimationSlider();
    };
    hooks.saveFrame = [this](const std::string& file) { return SaveImage(file, kGLImageBitmap); };
    hooks.escape = [&feedback] {
      // Lets waiting events run for up to 20 ms between slices, so that a key or a click can reach
      // the window and stop the loop.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      return feedback.Cancelled() ? 1 : 0;
    };
    if (host_.chooseFramesName)
      hooks.framesName = [this](std::string& base) {
        const ScopedDialogOwner owner(this);
        return host_.chooseFramesName(base);
      };
    GridHooks* before = TheGrid.hooks;
    TheGrid.hooks = &hooks;
    // A count above zero makes Shortcut turn Esc into a request to stop. It is a count and not a
    // flag because events handled inside one loop can start another.
    ++loopsRunning_;
    const int done = TheGrid.AnimateSlices(start, save ? 1 : 0, 1, direction);
    --loopsRunning_;
    TheGrid.hooks = before;
    // The request that ended this loop is used up here; left standing, it would cancel the next
    // drawing or animation as well.
    feedback.ClearStop();
    AbortRequested = 0;
    return done;
  };
  a.gridBase = host_.gridBase;
  a.showGridBase = host_.showGridBase;
  a.confirmGridChange = [] { return ConfirmGridChange(TheGrid, 293) == GridHooks::kAnswerOk; };
  a.redrawModelView = [this] {
    if (host_.modelChanged) host_.modelChanged(0);
  };
  a.raysRunning = [] { return TheRayStore().running != 0; };
  a.stopRays = [] { TheRayStore().running = 0; };
  a.animateRays = [this](bool save, int direction) { return AnimateRays(save, direction); };
  a.rayDisplayMode = [] { return int(TheRayStore().displayMode); };
  // The fraction is a share of the longest ray path: 0.25 with a longest path of 40 puts the
  // particles at distance 10. The main window's track bar is told the fraction, not the distance.
  a.setRayPosition = [this](float fraction) {
    RayManagementClass& store = TheRayStore();
    SetAnimationDistance(store, fraction * store.results.longestPath);
    if (host_.showRayPosition) host_.showRayPosition(fraction);
    gl_.Redraw(1);
  };
  a.rayDistance = [] { return TheRayStore().animationDistance; };
  a.longestPath = [] { return TheRayStore().results.longestPath; };
  a.showRayTime = host_.showRayTime;
  a.rayTrackBar = host_.rayTrackBar;
  a.focusView = [this] { FocusView(); };
  QSlider* sectionBar = settings_->SectionBar();
  animation_ = std::make_unique<GLAnalysisAnimation>(gl_, std::move(a), settings_->AnimateGridButton(),
                                                     settings_->AnimateRaysButton(), settings_->SectionBox(),
                                                     sectionBar, sectionBar->parentWidget());
  // The clip-axis button stands beside the section plane's bar, not over the group's title.
  if (auto* row = sectionBar->parentWidget()->findChild<QHBoxLayout*>("SectionRow"))
    row->addWidget(animation_->ClipButton());
  // These hooks use animation_ without a check, so they are set only now that it exists.
  hooks_.syncAnimationSlider = [this] { animation_->SyncAnimationSlider(); };
  hooks_.setSliderPosition = [this](float fraction, int tag) { return animation_->SetSliderPosition(fraction, tag); };
  hooks_.wheelOnSlider = [this](int delta, Qt::KeyboardModifiers mods) {
    return animation_->Wheel(delta, (mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0);
  };
}

// --- The date, time and place; the animations.

bool OpenGLWindow::IsSunDependent() const {
  // True if a sun-path mode is on or the view shows something that depends on the sun. The date
  // and time controls use it to decide whether a change needs a new picture.
  return sunPathMode_ != 0 || gl_.HasDisplayFlag(kGLDailySunPath | kGLShadows | kGLSunView | kGLShade);
}

void OpenGLWindow::SunMoved(int event) {
  if (dateTime_) {
    // Event 295, of either sign, refreshes the time alone; other events refresh all the date and
    // place controls.
    if (std::abs(event) == 295) dateTime_->ShowTime();
    else dateTime_->ShowAll();
  }
  // A change from elsewhere redraws; the window's own date and time
  // controls redraw themselves, and only when the view follows the sun.
  if (!ownSunChange_ && isVisible()) RedrawSoon();
}

bool OpenGLWindow::ModelGeometryHidden() const { return animation_ && animation_->ModelGeometryHidden(); }

bool OpenGLWindow::GridHoldsCfdCells() const {
  Vector3D lo, hi;
  // The volume mode is looked at only once the host confirms a grid, as a leftover mode without a
  // grid means nothing.
  return host_.gridBox && host_.gridBox(lo, hi) && TheGrid.volumeMode == kVolumeCells;
}

// Plays the ray particles in the view with hooks for drawing, slider, saving and stopping. Like
// the grid animation it counts itself as a running loop, and it clears the stop request when it
// ends, so that the request does not reach the next job.
int OpenGLWindow::AnimateRays(bool saveFrames, int direction) {
  WorkFeedback& feedback = host_.feedback ? *host_.feedback : ownFeedback_;
  const int state = host_.model->remoteCommand;
  GLRayAnimationHooks h;
  h.redraw = [this] {
    gl_.Redraw(1);
    // Paints at once; a mere update would wait for the event loop and could merge several frames
    // into one.
    RepaintNow();
  };
  h.slider = [this](float fraction) {
    if (animation_) animation_->SetSliderPosition(fraction, GLAnalysisAnimation::kRays);
    // The main window's ray track bar and time label follow the particles.
    if (host_.showRayPosition) host_.showRayPosition(fraction);
    if (host_.showRayTime) host_.showRayTime(RayTravelTimeText(TheRayStore().animationDistance));
  };
  if (host_.chooseFramesName)
    h.chooseFramesName = [this](std::string& base) {
      const ScopedDialogOwner owner(this);
      return host_.chooseFramesName(base);
    };
  h.saveFrame = [this](const std::string& file) { return SaveImage(file, kGLImageBitmap) != 0; };
  h.escape = [&feedback] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return feedback.Cancelled();
  };
  h.dragging = [this] { return gl_.mouseFlags > 1; };
  h.generate = host_.generateRays;
  h.ctrlHeld = [this] { return Modifiers().ctrl; };
  // Zero from the animation means back to the command state found at the start, not state zero.
  // Had a command been running with state 5, a zero here would set 5 again.
  h.interaction = [this, state](int value) { host_.model->remoteCommand = value ? value : state; };
  ++loopsRunning_;
  const int done = AnimateRaysInGLView(TheRayStore(), saveFrames, direction, h);
  --loopsRunning_;
  feedback.ClearStop();
  AbortRequested = 0;
  return done;
}

void OpenGLWindow::DrawLegends(DrawGLClass& gl) {
  GLLegendText t;
  // Font heights can be negative, so the size goes by the amount: a height of -12 gives 14.
  t.fontSize = float(std::abs(gl.fontHeight) + 2);
  const QFontMetricsF metrics(measureFont_);
  t.pad = float(metrics.horizontalAdvance('X'));
  t.textWidth = [metrics](const std::string& s) { return float(metrics.horizontalAdvance(QString::fromStdString(s))); };
  const Model3DClass& m = *host_.model;
  // The analysis legend appears for object values, if the model is in display mode 8 with bit 4 of
  // the value flags set, or for a shown grid. Its presence also moves the ray legend further down.
  const bool values = m.displayMode == 8 && (ValueDisplayFlags() & 4);
  const bool analysisLegend = values || gl.HasOption(kGLOptShowGrid);
  if (analysisLegend) {
    const bool contours = gl.HasOption(kGLOptShowGrid) && TheGrid.IsDisplayFlagSet(16);
    // The grid's scale, also when the model view has not drawn the grid since
    // it changed (set.grid.scal from a peer).
    if (gl.HasOption(kGLOptShowGrid) && TheGrid.HasNodes()) TheGrid.SetUpLegend();
    DrawLabelsGL(gl, TheModelLegend, contours, t);
    DrawLegendGL(gl, TheModelLegend, false, t);
  }
  if (gl.HasOption(kGLOptShowRays)) {
    if (hooks_.rayLegend) hooks_.rayLegend(gl);
    // At the bottom right while the analysis legend holds the top right.
    else if (!gl.HasOption(kGLOptHideLegend))
      DrawRayLegendGL(TheRayStore(), gl, t, &TheRayPointLegend(), analysisLegend, host_.model);
  }
}

// The same call starts and stops the animation. Events run between frames, so a second click
// enters here while the first call is still on the stack; it only raises the stop flag and leaves
// the clearing up to that first call.
void OpenGLWindow::AnimateSun(bool annual) {
  if (sunAnimating_) {
    stopSunAnimation_ = true;  // the running pass stops after its frame
    return;
  }
  if (!host_.sun) return;
  sunAnimating_ = true;
  stopSunAnimation_ = false;
  const int guard = busyGuard_;
  // With the guard up, a camera tab clicked during the animation is noted but does not start a
  // transition in the middle of a frame. The former value is restored afterwards, not simply zero.
  busyGuard_ = 1;
  WorkFeedback& feedback = host_.feedback ? *host_.feedback : ownFeedback_;
  GLSunAnimation a;
  a.redraw = [this] { gl_.Redraw(1); };
  // Between frames the window's other events run (a second click stops the pass).
  a.stop = [this, &feedback] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return feedback.Cancelled() || stopSunAnimation_;
  };
  a.status = [this](const char* text) { ShowStatus(-1, text); };
  // Waits in an event loop of its own instead of sleeping, so the window goes on handling input
  // during the pause.
  a.wait = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  ++loopsRunning_;
  if (annual) a.Annual(*host_.sun, animationSpeed_);
  else a.Hourly(*host_.sun, animationSpeed_);
  --loopsRunning_;
  feedback.ClearStop();
  FocusView();
  busyGuard_ = guard;
  // Lowered before the last redraw, so that Esc works on that frame in the usual way and no longer
  // means the end of the animation.
  sunAnimating_ = false;
  ShowStatus(0, "");
  gl_.Redraw(1);
}

void OpenGLWindow::UpdateSettingsControls() {
  if (settings_) settings_->UpdateSettingsControls();
}

void OpenGLWindow::BuildMenus() {
  viewMenu_ = new QMenu(this);
  viewMenu_->setObjectName("MenuDisplayOptions");
  viewMenu_->addAction("&Straighten View", this, [this] { Straighten(); });
  viewMenu_->addAction("&Look at Model Centre", this, [this] { LookAtCentre(); });
  viewMenu_->addAction("&Zoom to Fit", this, [this] { Fit(); });
  // The animation owns this menu and is made with the settings pages, which is why they come
  // before the menus. PrepareViewMenu shows the entry only for a grid with CFD cells.
  if (animation_) cfdItem_ = viewMenu_->addMenu(animation_->CfdMenu());
  mouseModeMenu_ = viewMenu_->addMenu("&Interactive Mouse Mode");
  mouseModeMenu_->menuAction()->setVisible(false);
  for (auto [caption, tag] : {std::pair<const char*, int>{"&Pan View", kGLPan}, {"&Zoom View", kGLZoom},
                              {"&Rotate Model", kGLOrbit}, {"Move Camera", kGLWalk},
                              {"&Persp. Distortion", kGLDollyZoom}}) {
    // A structured binding cannot be captured by a lambda before C++20, so the value is copied
    // into a plain constant. The loops over the projections do the same.
    const int mode = tag;
    mouseModeMenu_->addAction(caption, this, [this, mode] { SetMouseMode(mode); });
  }
  QMenu* projection = viewMenu_->addMenu("Set &View Projection");
  // The text after the tab character is only shown in the menu's key column and registers no
  // shortcut; the keys themselves are handled in Shortcut. Changing a key means changing both
  // places.
  const std::pair<const char*, int> views[] = {{"Pl&an [xy]\tF5", kGLPlan}, {"&Side [yz]\tF6", kGLSide},
                                               {"&Front [xz]\tF7", kGLFront}, {"&Perspective\tF8", kGLPerspective}};
  for (auto [caption, code] : views) {
    const int c = code;
    projection->addAction(caption, this, [this, c] { SetViewProjection(c, false); });
  }
  viewMenu_->addSeparator();
  viewMenu_->addAction("&Create New Camera...", this, [this] { StoreCameraView(-1, false); });

  updateCameraItem_ = viewMenu_->addAction("&Store Changes to this Camera", this, [this] { UpdateCamera(); });
  resetCameraItem_ = viewMenu_->addAction("&Reset To Model View", this, [this] { ResetCamera(); });
  // The camera of the shown tab: edit its element, delete it, select it.
  viewEditItem_ = viewMenu_->addAction("&Edit...", this, [this] {
    // The tab is read at the click, so the action applies to the camera shown then. Delete and
    // Select set it in the same way.
    menuTab_ = tabs_->currentIndex();
    EditCamera();
  });
  viewDeleteItem_ = viewMenu_->addAction("&Delete...", this, [this] {
    menuTab_ = tabs_->currentIndex();
    DeleteCamera();
  });
  viewSelectItem_ = viewMenu_->addAction("Select Camera in &Model", this, [this] {
    menuTab_ = tabs_->currentIndex();
    SelectCamera();
  });
  viewMenu_->addSeparator();
  for (const OptionItem& item : kOptionItems) {
    QAction* a = viewMenu_->addAction(item.caption);
    a->setCheckable(true);
    a->setData(item.bit);
    // The new tick state is ignored and the bit is flipped instead, since for the inverted option
    // the tick and the bit are opposites.
    connect(a, &QAction::triggered, this, [this, a](bool) {
      const int32_t bit = a->data().toInt();
      gl_.SetOption(bit, !gl_.HasOption(bit));
      // The Display page's boxes follow, or its next apply would undo this.
      if (settings_) settings_->ShowInteractiveOptions();
    });
    optionItems_.push_back(a);
  }
  viewMenu_->addSeparator();
  viewMenu_->addAction("St&ore Default Settings...", this, [this] { StoreDefaultSettings(); });
  viewMenu_->addAction("Reset OpenGL !!!", this, [this] { ResetOpenGL(); });
  // Ticks, texts and visible entries are set each time the menu opens, so other code need not keep
  // them up to date.
  connect(viewMenu_, &QMenu::aboutToShow, this, [this] { PrepareViewMenu(); });
  BuildTabMenu();

  escapeMenu_ = new QMenu(this);
  // The state is tested again at the click because the command may have ended while the menu stood
  // open; a request raised then would stop some later job.
  escapeMenu_->addAction("&Escape", this, [this] {
    if (host_.model->remoteCommand >= kRemoteCommand) AbortRequested = 1;
  });

  copyMenu_ = new QMenu(this);
  copyMenu_->addAction("Copy As &Bitmap", this, [this] { CopyAsBitmap(); });
  copyMenu_->addSeparator();
  copyMenu_->addAction("&Save to Disk...", this, [this] { SaveToDisk(); });
}

void OpenGLWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("View Toolbar");
  bar->setObjectName("ToolBarView");
  // Each button's hint names the key of the same projection.
  const std::pair<const char*, int> buttons[] = {{"Plan view [F5]", kGLPlan}, {"Side view [F6]", kGLSide},
                                                 {"Front view [F7]", kGLFront}, {"3D view [F8]", kGLPerspective}};
  // Matched to the buttons above by position, so both lists must keep the same order and length.
  const char* labels[] = {"Plan", "Side", "Front", "3D"};
  int i = 0;
  for (auto [hint, code] : buttons) {
    const int c = code;
    QAction* a = bar->addAction(labels[i++], this, [this, c] { SetViewProjection(c, true); });
    a->setToolTip(hint);
  }
  bar->addSeparator();
  toggle_ = bar->addAction("Persp", this, [this] { ToggleOrthoPerspective(); });
  toggle_->setToolTip("Ortho/Perspective toggle");
}

// --- The context.

void OpenGLWindow::ContextInitialised() {
  if (!panel_->ContextReady()) {
    gl_.CreateContext(panel_);  // binds the panel; draws nothing until a reset works
    // One message per failure: later attempts stay quiet until a context has worked, which lowers
    // the flag again below. Without this each new attempt would open another dialog.
    if (!contextReported_) {
      contextReported_ = true;
      ShowError("ERROR: The OpenGL view could not be started.\n\n" + panel_->ContextProblem() +
                "\n\nUse \"Reset OpenGL\" in the view's menu to try again.");
    }
    return;
  }
  contextReported_ = false;
  gl_.CreateContext(panel_);
  // What a stencil shadow pass may have left behind.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFF);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.0f, 0.0f);
}

// Also true without a panel, as during ResetOpenGL between dropping the old panel and building the
// new one.
bool OpenGLWindow::ContextFailed() const { return !panel_ || !panel_->ContextReady(); }

void OpenGLWindow::ResetOpenGL() {
  // The context goes while its panel still exists. The member is then cleared, so that code
  // running in between finds no panel instead of the old one.
  gl_.ReleaseContext();
  GLPanel* old = panel_;
  const QRect place = old->geometry();
  panel_ = nullptr;
  old->hide();
  // Deleted later, not at once, because events for the old panel may still be on their way.
  old->deleteLater();
  BuildPanel();
  // The new panel takes the old one's place before its first frame: a frame
  // drawn at the size a new widget starts with was left on screen instead of
  // the model.
  panel_->setGeometry(place);
  surround_->layout()->activate();
  panel_->show();
  panel_->RequestRender();
}

// --- Redraws.

int OpenGLWindow::RenderScene(int reason) {
  // A full redraw asked for inside a frame (the mouse release at the end of
  // a drag, dispatched by the frame's Esc poll) follows once that frame is
  // done, so that a quick drag does not leave the fast outline frame behind.
  if (scene_->Busy() && reason != 0 && !redrawTimer_.isActive()) redrawTimer_.start(kDeferredRedrawMs);
  return scene_->RenderScene(reason);
}

// With shadows on a frame is costly, so painting only restarts the timer: a burst of paints, as in
// resizing, ends in one redraw after the last of them. Without shadows the frame is drawn at once.
void OpenGLWindow::PanelPaint() {
  if (gl_.HasDisplayFlag(kGLShadows)) {
    redrawTimer_.start(kDeferredRedrawMs);
    return;
  }
  gl_.Redraw(1);
}

// Goes by the number of shown objects counted in Activate. Large models wait for the timer, and
// each further call restarts it, so quick changes in a row cost one frame; holding Shift forces
// the drawing at once.
void OpenGLWindow::RedrawSoon() {
  if (shownObjects_ < kManyObjects || Modifiers().shift) gl_.Redraw(1);
  else redrawTimer_.start(kDeferredRedrawMs);
}

// The timer serves two purposes: steps of a continuous drag, which repeat, and a single postponed
// redraw. The interval is set back first because a postponed redraw may have changed it.
void OpenGLWindow::TimerTick() {
  redrawTimer_.setInterval(kDragStepMs);
  if (gl_.HasOption(kGLOptContinuousDrag) && gl_.mouseFlags) {
    // Qt gives positions in logical pixels while the renderer counts device pixels: at a ratio of
    // 1.5, position 100 becomes 150. The cursor is read directly because a mouse that rests sends
    // no move events.
    const QPoint p = panel_->mapFromGlobal(QCursor::pos()) * panel_->devicePixelRatioF();
    if (gl_.DragStep(p.x(), p.y(), 1, Modifiers())) gl_.Redraw(gl_.HasOption(kGLOptFullInteractive) ? 1 : 0);
    return;
  }
  redrawTimer_.stop();
  gl_.Redraw(1);
}

void OpenGLWindow::RepaintNow() {
  // A pass drawn inside the panel's paint is shown by that paint: a repaint
  // from there would paint the whole window again within its own paint.
  if (panel_ && !panel_->InPaint()) panel_->repaint();
}

// --- Life cycle.

void OpenGLWindow::FirstShow() {
  // Remembered here and put back after the camera set-up, so the option comes out as the user left
  // it.
  const bool animated = gl_.HasOption(kGLOptAnimated);
  // Stops the tab rebuild and selection below from being taken for a user's change of camera.
  busyGuard_ = kGLWindowSettingUp;
  RebuildCameraTabs();
  tabs_->setCurrentIndex(0);
  shownTab_ = 0;
  SetCameraModified(0);
  // Sun paths reach beyond the model, so the view keeps a different fit factor while they are
  // shown.
  gl_.view.fitFactor = SunPathsShown() ? 1.0f : 0.65f;
  const GLStartCamera c = host_.startCamera ? host_.startCamera() : GLStartCamera{};
  gl_.SetCamera(kGLPerspective, c.azimuth, c.altitude, c.distance, 1.0f, c.target, c.extentsMin, c.extentsMax,
                c.gridStep);
  contextTab_ = 0;
  gl_.SetOverlayColourRef(c.gridColour, 1.0f);
  const Model3DClass& m = *host_.model;
  // A very dark model background, with a luminance under 0.08, becomes the dark grey 0x151515; a
  // lighter one is taken as it is.
  gl_.SetBackgroundColour(ColourLuminance(m.backgroundColour) < 0.08f ? 0x151515 : m.backgroundColour, 1.0f);
  gl_.SetForegroundColour(m.baseColour);
  gl_.SetOption(kGLOptAnimated, animated);
  // Each page's tab takes half the pages' width, less 2.
  static_cast<EvenTabPages*>(pages_)->Bar()->SetTabWidth(pages_->width() / 2 - 2);
  // A grid comes first: the rays are switched on only if there is no grid and the model is in
  // display mode 10.
  Vector3D a, b;
  if (host_.gridBox && host_.gridBox(a, b)) gl_.SetOption(kGLOptShowGrid, true);
  else if (m.displayMode == 10) gl_.SetOption(kGLOptShowRays, true);
  FocusView();
  busyGuard_ = 0;
  UpdateSettingsControls();
  // Keeps showEvent from running this set-up again, so hiding and showing the window leaves the
  // camera as it was.
  firstShown_ = true;
  ready_ = true;
}

// Runs when the window becomes active and takes in what changed in the model meanwhile: the camera
// tabs, whether rays and a grid still exist, and the marks for transparent objects.
void OpenGLWindow::Activate() {
  if (needsFullShow_ < 0) FirstShow();
  else RefreshCameraTabs();
  ShowStatus(1, " Processing model - please wait...");
  if (gl_.HasDisplayFlag(kGLShadows)) gl_.SetDisplayFlag(kGLWindowsCastShadows, false);
  // Only ever switched off here: a display without data is ended, but new rays or a new grid do
  // not turn themselves on. The grid is treated alike below.
  if (!(host_.raysExist && host_.raysExist())) gl_.SetOption(kGLOptShowRays, false);
  Vector3D a, b;
  if (!(host_.gridBox && host_.gridBox(a, b))) gl_.SetOption(kGLOptShowGrid, false);
  if (hooks_.syncAnimationSlider) hooks_.syncAnimationSlider();
  // The pages' boxes follow: a grid or rays made since, shadows switched on.
  if (settings_) settings_->ShowAnalysisAvailability();
  Model3DClass& m = *host_.model;
  // Works one way: a legend hidden in the model is hidden here too, but showing it there does not
  // bring it back in this view.
  if (m.IsOption2Set(1024) && !gl_.HasOption(kGLOptHideLegend)) gl_.SetOption(kGLOptHideLegend, true);
  // Transparent surfaces go to the transparent pass; marking them is not a change of the model.
  const int32_t modified = m.modified;
  shownObjects_ = 0;
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    ObjectData& d = m.objects[o];
    // Objects in hidden zones are neither counted nor marked again. The count decides in
    // RedrawSoon between drawing at once and waiting.
    if (!m.IsZoneShown(d.zone)) continue;
    ++shownObjects_;
    // An object must be a closed surface and transparent to get the mark. Otherwise the mark is
    // removed, so an object made opaque since the last time does not stay in the transparent pass.
    if ((d.flags & kObjSurface) && (d.flags & kObjClosed) && m.IsObjectTransparent(o)) d.flags |= kObjOpenGL;
    else d.flags &= ~kObjOpenGL;
  }
  m.modified = modified;
  ShowStatus(0, "");
  needsFullShow_ = 0;
  if (panel_) panel_->RequestRender();
}

void OpenGLWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The base class has handled the event first, so the pages have their real width when the tab
  // widths are worked out from it.
  if (!firstShown_) FirstShow();
  ready_ = true;
  if (panel_) panel_->RequestRender();
}

void OpenGLWindow::hideEvent(QHideEvent* e) {
  ready_ = false;
  QMainWindow::hideEvent(e);
}

void OpenGLWindow::closeEvent(QCloseEvent* e) {
  ready_ = false;
  if (gl_.DrawingState() != kGLIdle) gl_.FinishFrame(0);  // a sketch's held context goes
  // The place of a minimised or maximised window is not stored, as it would overwrite the normal
  // size and position to return to.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    SaveWindowPlacement(orielux_settings::kGLPanel.name, this);
  e->accept();  // closing only hides the window
}

void OpenGLWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Losing the activation sends the same event type, so the window also has to be the active one;
  // a hidden window does no work.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Activate();
}

void OpenGLWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void OpenGLWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> files;
  // The drag is accepted for any URL, but only local files are taken at the drop. With none among
  // them the drop is not accepted and nothing is redrawn.
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  if (files.empty()) return;
  e->acceptProposedAction();
  if (host_.dropFiles) host_.dropFiles(files);
  gl_.Redraw(1);
}

void OpenGLWindow::StoreDefaultSettings() {
  // Without a message sink there is nobody to ask, and the settings are stored straight away.
  if (host_.messages &&
      host_.messages->ShowMessageDialog(kStoreQuestion, MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion) !=
          MessageSink::kResultOk)
    return;
  GLStoredSettings s;
  s.animationSpeed = animationSpeed_;
  s.options = gl_.options;
  s.displayFlags = gl_.view.displayFlags;
  s.surfaceMode = gl_.view.surfaceMode;
  s.outlineMode = gl_.view.outlineMode;
  s.lineWidth = gl_.view.lineWidth;
  // If the settings cannot be written the font is not tried, and one message covers both cases.
  const bool stored = WriteOpenGLSettings(s) && WriteOpenGLFont({gl_.fontHeight, gl_.fontFace});
  if (!stored) ShowError("ERROR: The OpenGL settings could not be stored.");
}

void OpenGLWindow::ApplyGLFont() {
  QFont font(QString::fromStdString(gl_.fontFace));
  // The height may be negative, so its amount counts: -12 gives 13 pixels. The lower limit of 1 is
  // there because Qt refuses a pixel size of zero or less.
  font.setPixelSize(std::max(1, std::abs(gl_.fontHeight) + 1));
  measureFont_ = font;  // the status line keeps the window's font
}

// --- Status.

void OpenGLWindow::ShowStatus(int kind, const char* text) {
  // During a remote command the whole call is dropped, so the status line and the animating mark
  // both stay as they are. A null text changes the state word alone, and a kind without a word of
  // its own shows as idle.
  if (host_.model->remoteCommand >= kRemoteCommand) return;
  if (text) statusText_->setText(QString::fromLatin1(text));
  statusState_->setText(kind == 2 ? " Rendering..." : kind == -1 ? " Animating..." : kind == 1 ? " Working..." : " Idle");
  // Set only by a negative kind. The shadow pass and the mouse moves look at it so that they do
  // not overwrite the time or date an animation is showing.
  animating_ = kind < 0;
  // While a frame is drawn (the shadow pass tells its progress here) the bar
  // is only marked: a repaint now composes the window with a context of its
  // own, and the rest of the frame (the stencil volumes and their shade)
  // would go there instead of the view's.
  if (gl_.DrawingState() != kGLIdle) statusBar()->update();
  else statusBar()->repaint();
}

std::string OpenGLWindow::StatusState() const { return statusState_->text().toStdString(); }
std::string OpenGLWindow::StatusText() const { return statusText_->text().toStdString(); }

int OpenGLWindow::SetCameraModified(int flag) {
  // The mark takes hold only on a camera tab, index 1 or higher, because the model view has no
  // camera to store. Callers can therefore pass 1 after any movement, and the result tells whether
  // it counted.
  cameraModified_ = flag && tabs_ && tabs_->currentIndex() >= 1;
  if (settings_ && settings_->UpdateCameraButton()) settings_->UpdateCameraButton()->setEnabled(cameraModified_);
  return cameraModified_ ? 1 : 0;
}

void OpenGLWindow::ShowPageHelp() {
  const char* topic = pages_->currentIndex() == 1 ? kAnalysisHelpTopic : kDisplayHelpTopic;
  if (host_.showHelp) host_.showHelp(topic);
}

void OpenGLWindow::ShowError(const std::string& text) {
  if (host_.messages) host_.messages->ShowMessageDialog(text, MessageSink::kButtonsOk, MessageSink::kIconWarning);
  else qWarning().noquote() << QString::fromStdString(text);
}

KeyModifiers OpenGLWindow::Modifiers() const {
  // Asks the renderer's source and not the keyboard directly, so the window and the renderer agree
  // on the held keys. Without a source no key counts as held.
  return gl_.modifierSource ? gl_.modifierSource() : KeyModifiers{};
}

bool OpenGLWindow::SunPathsShown() const { return gl_.HasDisplayFlag(kGLDailySunPath | kGLAnnualSunPath); }

bool OpenGLWindow::ViewHasFocus() const { return panel_ && panel_->hasFocus(); }

void OpenGLWindow::FocusView() {
  if (panel_ && panel_->isVisible()) panel_->setFocus(Qt::OtherFocusReason);
}

// --- Mouse, wheel and keys.

void OpenGLWindow::PanelMousePress(QMouseEvent* e) {
  // Event positions are in logical pixels and the renderer works in device pixels, so both
  // coordinates are scaled before use.
  const double k = panel_->devicePixelRatioF();
  const int x = int(e->position().x() * k), y = int(e->position().y() * k);
  if (e->button() == Qt::LeftButton && sunPathMode_ != 0 && hooks_.pickSunPath) {
    Vector3D p;
    gl_.UnprojectMouse(p, x, y);
    // In sun-path mode a left press is first tried on the sun, along the line UnprojectMouse has
    // left in pickNear and pickFar. A miss falls through to the ordinary camera drag.
    sunPathHit_ = hooks_.pickSunPath(gl_.pickNear, gl_.pickFar, -2);
    if (sunPathHit_) {
      host_.model->UpdateInterface(lastSunPick_ == 2 ? 296 : 295);
      gl_.Redraw(1);
      // This press never reaches the renderer's MouseDown, so the button has to be marked by hand;
      // PanelMouseMove looks for the mark to go on dragging the sun.
      gl_.mouseFlags |= kGLMouseLeft;
      redrawTimer_.stop();
      FocusView();
      return;
    }
  }
  gl_.MouseDown(ButtonIndex(e->button()), x, y);
  const bool left = e->button() == Qt::LeftButton;
  if (gl_.view.viewMode != kGLPerspective) {
    ShowStatus(0, left ? " Zoom in/out..." : " Pan model - hold CTRL to rotate, SHIFT to zoom...");
  } else if (left) {
    ShowStatus(0, " Move view - hold CTRL to tilt, SHIFT to hurry, SHIFT+CTRL to zoom...");
  } else if (e->button() == Qt::RightButton) {
    ShowStatus(0, " Rotate model - hold CTRL to pan, SHIFT to zoom, SHIFT+CTRL to change perspective distance...");
  } else {
    ShowStatus(0, " Pan model - SHIFT+CTRL to change perspective distance...");
  }
  FocusView();
  // Remembered at the press because the drag switches smoothing off for speed, and the release
  // must know whether to switch it on again.
  antiAliasMemo_ = gl_.HasDisplayFlag(kGLAntiAlias);
  if (host_.model->remoteCommand < kRemoteCommand) ClickThroughAllowed = 1;
  // In this mode the view moves on while the mouse is held still, which needs a timer as no events
  // come.
  if (gl_.HasOption(kGLOptContinuousDrag)) redrawTimer_.start(kDragStepMs);
}

void OpenGLWindow::PanelMouseMove(QMouseEvent* e) {
  const double k = panel_->devicePixelRatioF();
  const int x = int(e->position().x() * k), y = int(e->position().y() * k);
  // Once the sun has been caught, moves go to it alone. The return below is taken even when the
  // pick misses, so that sliding off the path does not start turning the camera.
  if (sunPathMode_ != 0 && sunPathHit_ && (gl_.mouseFlags & kGLMouseLeft) && hooks_.pickSunPath) {
    Vector3D p;
    gl_.UnprojectMouse(p, x, y);
    if (hooks_.pickSunPath(gl_.pickNear, gl_.pickFar, sunPathMode_)) {
      host_.model->UpdateInterface(lastSunPick_ == 2 ? 296 : 295);
      gl_.Redraw(1);
    }
    return;
  }
  if (gl_.MouseMove(x, y, Modifiers())) {
    if (!animating_) ShowStatus(1, nullptr);
    if (antiAliasMemo_) gl_.SetLineSmoothing(false);
    // Unless full redraws are chosen, a drag draws quick frames; the release asks for the full
    // one.
    gl_.Redraw(gl_.HasOption(kGLOptFullInteractive) ? 1 : 0);
  }
}

void OpenGLWindow::PanelMouseRelease(QMouseEvent* e) {
  ShowStatus(0, "");
  redrawTimer_.stop();
  sunPathHit_ = false;
  // The renderer is told first and answers whether the release ended a drag. If not, and no other
  // button is down, a right release was a plain click and opens a menu: the view's own, or the one
  // with Escape alone while a remote command runs.
  if (gl_.MouseUp(ButtonIndex(e->button()))) {
    if (antiAliasMemo_) gl_.SetLineSmoothing(true);
    if (gl_.HasOption(kGLOptAutoDepth)) gl_.UpdateDepthRange();
    else UpdateSettingsControls();
    SetCameraModified(1);
    // Goes through the paint handler and not straight to Redraw, so that a view with shadows gets
    // its costly frame by the timer.
    PanelPaint();
  } else if (e->button() == Qt::RightButton && gl_.mouseFlags == 0) {
    const QPoint at = e->globalPosition().toPoint();
    if (host_.model->remoteCommand >= kRemoteCommand) {
      escapeMenu_->popup(at);
    } else {
      viewMenu_->popup(at);
    }
  }
  if (host_.model->remoteCommand < kRemoteCommand) ClickThroughAllowed = 1;
}

void OpenGLWindow::PanelWheel(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // Purely sideways wheel movement has no vertical part and is left alone.
  if (delta == 0) return;
  if (hooks_.wheelOnSlider && hooks_.wheelOnSlider(delta, e->modifiers())) return;
  const KeyModifiers mods = Modifiers();
  // The sign gives the direction and Ctrl the set of codes: a delta of 120 sends 10, or 20 with
  // Ctrl, and -120 sends 11 or 21.
  const int code = mods.ctrl ? (delta > 0 ? 20 : 21) : (delta > 0 ? 10 : 11);
  gl_.MoveCameraWith(code, mods);
  const bool full = gl_.HasOption(kGLOptFullInteractive);
  gl_.Redraw(full ? 1 : 0);
  // Each notch draws a quick frame and restarts the timer, so the full frame comes once the wheel
  // has come to rest.
  if (!full) redrawTimer_.start(kDeferredRedrawMs);
  SetCameraModified(1);
}

// Handles the keys that work wherever the focus is in the window, also in an edit box. True means
// the key is used up and goes no further.
bool OpenGLWindow::Shortcut(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Tab && (e->modifiers() & Qt::ControlModifier)) {
    if (host_.raiseMainWindow) host_.raiseMainWindow();
    return true;
  }
  if (key == Qt::Key_Escape) {
    FocusView();
    ClickThroughAllowed = 0;
    // A loop of this window pumps events between its frames, so its Esc
    // arrives here rather than at the Esc poll: stop the loop.
    AbortRequested = loopsRunning_ > 0 ? 1 : 0;
    if (sunAnimating_) stopSunAnimation_ = true;
    return true;
  }
  // Qt numbers these keys in a row, so the difference runs from 0 to 3 and is used directly as the
  // projection code: F7 gives 2. The codes must keep those values.
  if (key >= Qt::Key_F5 && key <= Qt::Key_F8) {
    SetViewProjection(key - Qt::Key_F5, false);  // F5 plan, F6 side, F7 front, F8 perspective
    return true;
  }
  if (key == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    ShowPageHelp();
    return true;
  }
  return false;
}

// A frame polls for Esc and holds back the keys queued meanwhile, so a frame
// drawn for the Shift of a letter typed into a box would lose the letter.
// There the figure-of-eight waits for the next frame (which draws it while
// Shift is held).
static bool TypingIntoABox() {
  QWidget* focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
}

bool OpenGLWindow::KeyDown(QKeyEvent* e) {
  const int key = e->key();
  // Done before the focus test, so Shift changes the path mode also while a control on the pages
  // has the focus. The key is not used up here and goes on to the tests below.
  if (key == Qt::Key_Shift && sunPathMode_ != 0 && gl_.HasDisplayFlag(kGLDailySunPath)) {
    sunPathMode_ = 2;
    if (!TypingIntoABox()) gl_.Redraw(1);
  }
  if (!ViewHasFocus()) return false;
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  if (ctrl && key == Qt::Key_F) {
    Fit();
    return true;
  }
  // Left to others, as neither key moves the camera unless Ctrl is held.
  if (!ctrl && (key == Qt::Key_Insert || key == Qt::Key_Delete)) return false;
  KeyModifiers mods;
  mods.shift = (e->modifiers() & Qt::ShiftModifier) != 0;
  mods.ctrl = ctrl;
  if (gl_.KeyNavigate(key, mods)) {
    SetCameraModified(1);
    gl_.Redraw(1);
    return true;
  }
  return false;
}

// Puts the path mode back from 2 to 1 when Shift is let go. A release is not used up, so the
// focused widget still gets it.
bool OpenGLWindow::KeyUp(QKeyEvent* e) {
  if (e->key() == Qt::Key_Shift && sunPathMode_ != 0 && gl_.HasDisplayFlag(kGLDailySunPath)) {
    sunPathMode_ = 1;
    if (!TypingIntoABox()) gl_.Redraw(1);
  }
  return false;
}

bool OpenGLWindow::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return QMainWindow::eventFilter(watched, e);
  auto* w = qobject_cast<QWidget*>(watched);
  // The filter sees the keys of the whole application. Only this window and the widgets inside it
  // pass; dialogs are windows of their own and keep their keys.
  if (!w || !isVisible() || (w != this && !isAncestorOf(w))) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  // Keys held down send releases between their repeats; they are skipped so that a held key counts
  // as one long press.
  if (key->isAutoRepeat() && type == QEvent::KeyRelease) return false;
  if (type == QEvent::ShortcutOverride) {
    // The view's own keys come before any shortcut.
    const int k = key->key();
    if ((k >= Qt::Key_F5 && k <= Qt::Key_F8) || k == Qt::Key_Escape || k == Qt::Key_F1) e->accept();
    // Accepting the override makes Qt send the key as an ordinary press, which then comes through
    // this filter again and is handled below.
    return false;
  }
  if (type == QEvent::KeyRelease) return KeyUp(key);
  // Tried before the test for edit boxes, so the function keys and Esc work while the user is
  // typing.
  if (Shortcut(key)) return true;
  // The pages' edits take their own keys (Page Up and Down step them).
  if (qobject_cast<QLineEdit*>(w)) return false;
  return KeyDown(key);
}

// --- Camera operations.

void OpenGLWindow::MoveToView(const GLViewRecord& goal) {
  // Moves from the present view to the goal in steps, each drawn through the redraw function,
  // until it arrives or Esc is pressed. Callers that build the goal in gl_.view must put the old
  // view back first, as that is the starting point.
  GLCamera::Transition how;
  how.redraw = [this] { gl_.Redraw(gl_.HasOption(kGLOptFullInteractive) ? 1 : 0); };
  WorkFeedback& feedback = host_.feedback ? *host_.feedback : ownFeedback_;
  how.escape = [&feedback] { return feedback.Cancelled(); };
  how.clock = hooks_.transitionClock;
  gl_.MoveToView(goal, 1.0f, how);
}

void OpenGLWindow::ViewKey(int code) {
  // The code -99 fits the view to the model, with room for sun paths when they are shown; other
  // codes are passed on as camera moves.
  if (code != -99) {
    gl_.MoveCamera(code, 0);
    return;
  }
  const GLStartCamera c = host_.startCamera ? host_.startCamera() : GLStartCamera{};
  FitViewToModel(gl_, source_, c.gridStep, SunPathsShown() || SunPathDataShown());
}

void OpenGLWindow::Fit(bool fromSunViewButton) {
  const GLViewRecord kept = gl_.view;
  ShowStatus(1, " Fitting current view...");
  if (fromSunViewButton && gl_.HasDisplayFlag(kGLSunView) && host_.sun) {
    gl_.view.viewMode = kGLPerspective;
    gl_.view.fitFactor = -0.75f;
    // The sun's angle runs from the y axis, the camera's from the x axis the other way round,
    // hence the subtraction: a sun at 1.5707964 gives the camera azimuth 0. An eye 100 diagonals
    // away makes the lines of sight nearly parallel, like the sun's rays.
    gl_.SetCamera(-1, 1.5707964f - host_.sun->azimuth, host_.sun->altitude, 100.0f * gl_.Diagonal(), 1.0f,
                  gl_.GetModelCentre(), gl_.view.extentsMin, gl_.view.extentsMax, gl_.view.gridStep);
    // The tight fit on the extents' corners cuts off a model seen from high
    // above: the field of view widens to hold all of it.
    gl_.KeepModelInView();
    gl_.UpdateDepthRange();
  } else {
    // The fit changes the view at once. For a smooth move the result is kept as the goal and the
    // old view is put back as the start; with the flag set, as SetViewProjection does, the view
    // simply jumps.
    ViewKey(-99);
    if (!fromSunViewButton) {
      gl_.forcedMouseMode = kGLDragByButtons;
      const GLViewRecord goal = gl_.view;
      gl_.view = kept;
      MoveToView(goal);
    }
    gl_.UpdateDepthRange();
  }
  ShowStatus(0, "");
  SetCameraModified(1);
  gl_.Redraw(1);
  UpdateSettingsControls();
}

void OpenGLWindow::Straighten() {
  ShowStatus(1, " Straightening view...");
  GLViewRecord goal = gl_.view;
  // Raising or lowering the target to the height of the eye makes the line of sight level, so
  // upright edges are seen without tilt.
  goal.target.z = goal.eye.z;
  MoveToView(goal);
  ShowStatus(0, "");
  SetCameraModified(1);
  gl_.Redraw(1);
}

void OpenGLWindow::LookAtCentre() {
  ShowStatus(1, " Centering view...");
  GLViewRecord goal = gl_.view;
  // The middle of the extents: y limits of -5000 and 3000 give a target at -1000. The eye stays
  // where it is, so only the direction changes.
  goal.target = (goal.extentsMin + goal.extentsMax) * 0.5f;
  MoveToView(goal);
  ShowStatus(0, "");
  SetCameraModified(1);
  gl_.Redraw(1);
}

void OpenGLWindow::ResetToModelView() {
  ShowStatus(1, " Resetting to model view...");
  const GLViewRecord kept = gl_.view;
  const GLStartCamera c = host_.startCamera ? host_.startCamera() : GLStartCamera{};
  // The renderer works out the full view from the start camera's values. The result is then read
  // back as the goal, so the transition can start from the old view.
  gl_.SetCamera(c.viewMode, c.azimuth, c.altitude, c.distance, 1.0f, c.target, c.extentsMin, c.extentsMax,
                c.gridStep);
  contextTab_ = 0;
  gl_.SetOverlayColourRef(c.gridColour, 1.0f);
  const Model3DClass& m = *host_.model;
  gl_.SetBackgroundColour(m.backgroundColour, 1.0f);
  gl_.SetForegroundColour(m.baseColour);
  const GLViewRecord goal = gl_.view;
  gl_.view = kept;
  MoveToView(goal);
  gl_.view = goal;  // an Esc during the transition still ends on the model view
  SetCameraModified(0);
  ShowStatus(0, "");
  gl_.Redraw(1);
  UpdateSettingsControls();
}

void OpenGLWindow::ResetCamera() {
  const int tab = tabs_->currentIndex();
  if (tab < 0) return;
  // A camera tab goes back to its stored camera and tab 0 to the model view. A camera tab without
  // an object does nothing.
  if (tab >= 1 && CameraTabObject(tab) >= 0) {
    const std::string status = " Resetting camera view '" + tabs_->tabText(tab).toStdString() + "'...";
    ShowStatus(1, status.c_str());
    ApplyCameraObject(CameraTabObject(tab), false);
    ShowStatus(0, "");
    gl_.Redraw(1);
    UpdateSettingsControls();
    return;
  }
  if (tab == 0) ResetToModelView();
}

void OpenGLWindow::SetViewProjection(int code, bool fromToolButton) {
  gl_.MoveCamera(code, 0);
  perspectiveIcon_ = code >= kGLPerspective;
  toggle_->setText(perspectiveIcon_ ? "Persp" : "Ortho");
  // Only the tool button turns the view back to the reference azimuth; the menu and F8 keep the
  // direction the user had.
  if (fromToolButton && code >= kGLPerspective) gl_.view.azimuth = gl_.referenceAzimuth;
  // Passing true leaves out the transition. The later steps build on this fit: the field of view
  // is set, then widened for the model and the sun paths, and the depth range comes last because
  // it depends on the finished camera.
  Fit(true);
  ViewKey(-99);
  gl_.FitFieldOfView(gl_.view.fitFactor);
  gl_.KeepModelInView();
  if (SunPathsShown() || SunPathDataShown()) gl_.KeepSunPathInView();
  gl_.UpdateDepthRange();
  SetCameraModified(1);
  gl_.Redraw(1);
}

void OpenGLWindow::ToggleOrthoPerspective() {
  perspectiveIcon_ = !perspectiveIcon_;
  toggle_->setText(perspectiveIcon_ ? "Persp" : "Ortho");
  // In perspective the ortho look is made by distance: an eye 100 times further off, with a field
  // of view fitted to match, sees almost parallel lines.
  const float factor = perspectiveIcon_ ? 1.0f : 100.0f;
  GLViewRecord& v = gl_.view;
  const float diagonal = gl_.Diagonal();
  v.target = gl_.GetModelCentre();
  if (v.viewMode == kGLPerspective) {
    v.viewDistance = diagonal;
    v.textSize = diagonal * 0.01f;
    gl_.PlaceEye(factor);
  } else {
    // The lower limit of 1 keeps the eye off its target when the model has next to no extent.
    v.viewDistance = std::max(1.0f, diagonal);
    const double d = double(v.viewDistance) * factor;
    // Places the eye level with the target along the present azimuth. With a diagonal of 50,
    // factor 100 and azimuth 0 it stands 5000 along x from the model's centre.
    v.eye = {float(v.target.x + d * std::cos(v.azimuth)), float(v.target.y + d * std::sin(v.azimuth)), v.target.z};
    v.textSize = v.viewDistance * 0.01f;
    gl_.UpdateCameraAngles();
  }
  gl_.FitFieldOfView(-v.fitFactor);
  if (SunPathsShown() || SunPathDataShown()) gl_.KeepSunPathInView();
  gl_.UpdateDepthRange();
  SetCameraModified(1);
  gl_.Redraw(1);
}

void OpenGLWindow::OptimiseDepth() {
  ShowStatus(1, " Calculating depth range - please wait...");
  gl_.UpdateDepthRange();
  ShowStatus(0, "");
  SetCameraModified(1);
  gl_.Redraw(1);
}

void OpenGLWindow::SetMouseMode(int mode) {
  if (gl_.HasOption(kGLOptContinuousDrag)) redrawTimer_.start(kDragStepMs);
  gl_.forcedMouseMode = mode;
}

void OpenGLWindow::PrepareViewMenu() {
  for (QAction* a : optionItems_) {
    const int32_t bit = a->data().toInt();
    // The rescale entry is the one whose tick means that its bit is clear.
    a->setChecked(bit == kGLOptNoRescaleOnFit ? !gl_.HasOption(bit) : gl_.HasOption(bit) != 0);
  }
  const int tab = tabs_->currentIndex();
  if (tab >= 1 && tab < tabs_->count()) {
    resetCameraItem_->setText("&Reset Camera View");
    // On a camera tab there is something to reset only after a change, whereas the model view can
    // be reset at any time.
    resetCameraItem_->setEnabled(cameraModified_);
  } else {
    resetCameraItem_->setText("&Reset To Model View");
    resetCameraItem_->setEnabled(true);
  }
  updateCameraItem_->setEnabled(tab >= 1 && cameraModified_);
  const bool cameraTab = tab >= 1 && tab < tabs_->count();
  updateCameraItem_->setVisible(cameraTab);
  for (QAction* a : {viewEditItem_, viewDeleteItem_, viewSelectItem_}) a->setVisible(cameraTab);
  if (cameraTab) {
    const std::string text = tabs_->tabText(tab).toStdString();
    viewDeleteItem_->setText(QString::fromStdString("&Delete Camera '" + text + "'..."));
    // The tab's text is cut at the first " [", so "View_1 [2]" gives "View_1". Without that mark
    // the search finds nothing and the whole text is kept.
    viewEditItem_->setText(QString::fromStdString("&Edit Element '" + text.substr(0, text.find(" [")) + "'..."));
  }
  // The CFD highlighting only for a shown grid that holds CFD cells.
  if (cfdItem_) cfdItem_->setVisible(gl_.HasOption(kGLOptShowGrid) && GridHoldsCfdCells());
}

// --- Camera views.

void OpenGLWindow::RebuildCameraTabs() {
  const LibraryClass* library = host_.library;
  // The list runs parallel to the tab bar, entry for entry, with the model view at index 0.
  // CameraTabObject relies on this, so the list and the bar are only rebuilt together.
  cameraTabs_ = BuildCameraTabs(*host_.model, [library](int element) {
    const ElementRecord* e = library ? library->GetElement(element) : nullptr;
    // The name is a fixed field that may be full to its last byte, so the length is limited to the
    // field's size.
    return e ? std::string(e->name, strnlen(e->name, sizeof e->name)) : std::string();
  });
  const int guard = busyGuard_;
  if (busyGuard_ != kGLWindowSettingUp) busyGuard_ = 1;
  // Removing and adding tabs changes the current index; with the signals let through, each step
  // would look like a switch of camera.
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > 0) tabs_->removeTab(0);
  for (const GLCameraTab& t : cameraTabs_) tabs_->addTab(QString::fromStdString(t.text));
  busyGuard_ = guard;
  if (hooks_.rebuildCameraTabs) hooks_.rebuildCameraTabs();
}

void OpenGLWindow::RefreshCameraTabs() {
  // The shown camera is remembered by its object, since its place in the bar can change when
  // cameras come or go. If the object has no tab any more, the model tab is shown.
  const int object = CameraTabObject(tabs_->currentIndex());
  RebuildCameraTabs();
  int found = 0;
  for (int i = 1; i < int(cameraTabs_.size()); ++i)
    if (object >= 0 && cameraTabs_[std::size_t(i)].object == object) found = i;
  const QSignalBlocker block(tabs_);
  tabs_->setCurrentIndex(found);
  // The signals are blocked, so CameraTabChanged does not run and the shown tab has to be noted
  // here.
  shownTab_ = found;
  if (found == 0) SetCameraModified(0);
}

int OpenGLWindow::CameraTabObject(int tab) const {
  // Gives -1 for an index outside the list, which includes the -1 an empty tab bar reports.
  return tab >= 0 && tab < int(cameraTabs_.size()) ? cameraTabs_[std::size_t(tab)].object : -1;
}

void OpenGLWindow::ApplyCameraObject(int object, bool coloursOnly) {
  Model3DClass& m = *host_.model;
  if (!m.IsValidObject(object)) return;
  const ObjectData& o = m.objects[object];
  const ElementRecord* e = host_.library ? host_.library->GetElement(o.material) : nullptr;
  // Property 0 rounding to 1 asks for a fixed field of view of 60, which overrides property 3.
  // Properties 5 and 6 are the near and far distances.
  const float fixed = e ? e->properties[0] : 0.0f;
  const float fov = e ? e->properties[3] : gl_.view.fieldOfView;
  const float nearClip = e ? e->properties[5] : 0.0f, farClip = e ? e->properties[6] : 0.0f;
  // Rejects values that are no number, infinite, or outside 0.01 to 160, so a damaged element
  // cannot give the view an impossible field of view; the goal then keeps its own.
  auto usable = [](float f) { return std::isfinite(f) && f > 0.01f && f < 160.0f; };
  // The short way changes the colours, field of view and depth limits of the present view and
  // leaves the eye and target where they are.
  if (coloursOnly) {
    if (e) {
      gl_.view.foreground = e->internalColour;
      gl_.SetBackgroundColour(e->externalColour, 1.0f);
    }
    if (std::lround(fixed) != 1 && usable(fov)) gl_.view.fieldOfView = fov;
    if (nearClip > 1.0f && std::isfinite(nearClip)) gl_.view.nearDistance = nearClip;
    if (farClip > 1.0f && std::isfinite(farClip)) gl_.view.farDistance = farClip;
    gl_.Redraw(1);
    return;
  }
  // Starts from the kept model view, so that values the camera does not set come from there and
  // not from the camera shown before.
  GLViewRecord goal = storedModelView_.viewMode < 0 ? gl_.view : storedModelView_;
  if (std::lround(fixed) == 1) goal.fieldOfView = 60.0f;
  else if (usable(fov)) goal.fieldOfView = fov;
  if (e) {
    goal.foreground = e->internalColour;
    goal.background = e->externalColour;
  }
  // The first node is the eye and the second the target, in the order StoreCameraView adds them.
  // With fewer than two the goal keeps its own position.
  if (o.lastNode - o.firstNode >= 2) {
    goal.eye = m.nodes[o.firstNode].position;
    goal.target = m.nodes[o.firstNode + 1].position;
  }
  if (!(e && ReadStoredView(*e, goal))) gl_.UpdateDepthRange();
  // Comes after ReadStoredView, so the distances set in the element win over those in the stored
  // view. Values of 1 or less count as not set.
  if (nearClip > 1.0f && std::isfinite(nearClip)) goal.nearDistance = nearClip;
  if (farClip > 1.0f && std::isfinite(farClip)) goal.farDistance = farClip;
  // An eye on its target would give no direction: keep the goal's distance along its angles.
  if (Distance3D(goal.eye, goal.target) < 1.0f) goal.eye = goal.target + Vector3D{0.0f, -1000.0f, 0.0f};
  MoveToView(goal);
  // Sets the goal outright in case Esc cut the transition short; the angles are then worked out
  // anew from its eye and target.
  gl_.view = goal;
  gl_.UpdateCameraAngles();
  gl_.SetBackgroundColour(goal.background, 1.0f);
  SetCameraModified(0);
}

// A negative object makes a new camera and asks for its name; otherwise the given one is updated.
// With settingsOnly an existing camera keeps its position and only its element takes the view's
// values. Without a library nothing happens, as the element has nowhere to go.
void OpenGLWindow::StoreCameraView(int object, bool settingsOnly) {
  Model3DClass& m = *host_.model;
  LibraryClass* library = host_.library;
  if (!library) return;
  int element = -1;
  const bool created = object < 0;
  if (created) {
    // The tab count includes the model tab, so the first camera is offered as "View 1".
    std::string name = "View " + std::to_string(tabs_->count());
    if (!host_.messages || !host_.messages->InputText("Create New Camera", "Enter camera material name:", name))
      return;
    int zone = m.FindZone(kGLViewsZone);
    if (zone < 0) {
      std::string zoneName = kGLViewsZone;
      zone = m.AddZone(zoneName);
      if (zone < 0) return;
      if (host_.modelChanged) host_.modelChanged(285);
    }
    ElementRecord record;
    InitElementRecord(record);
    record.type = kCamera;
    // At most 40 bytes of the name are taken, and snprintf also keeps within the field and ends
    // the text.
    std::snprintf(record.name, sizeof record.name, "%.40s", name.c_str());
    std::snprintf(record.description, sizeof record.description, "Created from rendered OpenGL view.");
    record.defaultMark = 0;
    {
      // The library may ask before replacing an element of that name: the
      // question is the view's, as its own prompts are.
      const ScopedDialogOwner owner(this);
      // The library cleans the name on the way in ("View 1" becomes
      // "View_1"), so the camera keeps one name through copy and paste,
      // saving and the element editor, which all take names without blanks.
      element = library->AddElement(record, 1);
    }
    BackToFront(*this);
    if (element < 0) return;  // the replacement of an element of that name was declined
    object = m.AddObject(kCamera, 2);
    if (object < 0) return;
    // Node 0 must be the eye and node 1 the target, as ApplyCameraObject reads them in that order.
    m.AddObjectNode(object, 0, gl_.view.eye.x, gl_.view.eye.y, gl_.view.eye.z);
    m.AddObjectNode(object, 1, gl_.view.target.x, gl_.view.target.y, gl_.view.target.z);
    m.objects[object].material = m.objects[object].alternate = element;
    m.objects[object].zone = zone;
    m.UpdateObjectGeometry(object);
  } else {
    if (!m.IsValidObject(object)) return;
    element = m.objects[object].material;
    const ObjectData& o = m.objects[object];
    if (!settingsOnly && o.lastNode - o.firstNode >= 2) {
      m.SetNodePosition(o.firstNode, object, gl_.view.eye.x, gl_.view.eye.y, gl_.view.eye.z);
      m.SetNodePosition(o.firstNode + 1, object, gl_.view.target.x, gl_.view.target.y, gl_.view.target.z);
    }
  }
  if (ElementRecord* e = library->GetElement(element)) {
    // Zero turns off the fixed field of view of 60, so the value stored in property 3 is used when
    // the camera is applied.
    e->properties[0] = 0.0f;
    // Property 4 holds the field of view divided by the aspect: 60 at an aspect of 1.5 gives 40.
    // An aspect of zero would divide by zero, so the undivided value stands in.
    e->properties[4] = gl_.view.aspect > 0.0f ? gl_.view.fieldOfView / gl_.view.aspect : gl_.view.fieldOfView;
    e->properties[3] = gl_.view.fieldOfView;
    WriteStoredView(*e, gl_.view);
  }
  m.modified = 1;
  if (host_.modelChanged) host_.modelChanged(0);
  // Only a new camera gets a tab of its own, shown at once: an existing one
  // is stored as its tab stands (also while the user leaves that tab).
  if (!created) {
    SetCameraModified(0);
    return;
  }
  // Its tab is selected without a switch: the model view it was made on is
  // kept for the way back to the model tab.
  if (tabs_->currentIndex() == 0) storedModelView_ = gl_.view;
  const int guard = busyGuard_;
  busyGuard_ = 1;
  RebuildCameraTabs();
  for (int i = 1; i < int(cameraTabs_.size()); ++i)
    if (cameraTabs_[std::size_t(i)].object == object) {
      // The picture already shows this camera, so the tab is chosen silently and noted by hand; a
      // signal would start a needless transition.
      const QSignalBlocker block(tabs_);
      tabs_->setCurrentIndex(i);
      shownTab_ = i;
    }
  busyGuard_ = guard;
  SetCameraModified(0);
}

void OpenGLWindow::UpdateCamera() {
  const int object = CameraTabObject(tabs_->currentIndex());
  if (tabs_->currentIndex() >= 1 && object >= 0) StoreCameraView(object, false);
}

void OpenGLWindow::CameraTabChanged(int index) {
  // The signal brings only the new index, so the tab being left has to come from shownTab_. While
  // the guard is up the index is just noted.
  const int left = shownTab_;
  if (index == left || busyGuard_) {
    shownTab_ = index;
    return;
  }
  // The question comes only for a changed camera, with the prompt option on and no remote command
  // running, so that a command is not held up by a dialog.
  if (cameraModified_ && host_.model->remoteCommand == 0 && gl_.HasOption(kGLOptPromptSave) && left >= 1 &&
      host_.messages) {
    const std::string question = "Update changes to camera '" + tabs_->tabText(left).toStdString() + "' ?";
    const int answer = host_.messages->ShowMessageDialog(question, MessageSink::kButtonsYesNoCancel,
                                                         MessageSink::kIconQuestion);
    if (answer == MessageSink::kResultCancel) {
      const QSignalBlocker block(tabs_);
      tabs_->setCurrentIndex(left);  // the change is refused
      return;
    }
    // Must happen before the view moves, because the values stored are those in gl_.view. With the
    // answer No the changes are simply left behind.
    if (answer == MessageSink::kResultYes) StoreCameraView(CameraTabObject(left), false);
  }
  shownTab_ = index;
  if (index == 0) {
    if (storedModelView_.viewMode < 0) return;
    ShowStatus(1, " Switching to default model view...");
    const GLViewRecord goal = storedModelView_;
    MoveToView(goal);
    gl_.view = goal;
    SetCameraModified(0);
  } else if (CameraTabObject(index) >= 0) {
    const std::string status = " Switching to camera view '" + tabs_->tabText(index).toStdString() + "'...";
    ShowStatus(1, status.c_str());
    // The model view is kept when it is left, and before the next call, which takes it as the base
    // for the camera and then replaces gl_.view.
    if (left == 0) storedModelView_ = gl_.view;
    ApplyCameraObject(CameraTabObject(index), false);
  }
  ShowStatus(0, "");
  FocusView();
  gl_.Redraw(1);
  UpdateSettingsControls();
}

// --- Pictures.

int OpenGLWindow::SaveImage(const std::string& file, int kind) {
  // Returns 1 for a stored picture and 0 after reporting an error. Both animations use it to save
  // their frames and learn from the result whether a frame failed.
  if (ContextFailed()) {
    ShowError("ERROR: The OpenGL view has no picture: its context could not be made.");
    return 0;
  }
  std::string error;
  if (!StoreViewImage(gl_.GrabImage(), file, kind, error)) {
    ShowError(error);
    return 0;
  }
  return 1;
}

void OpenGLWindow::CopyAsBitmap() {
  if (SaveImage("ORIELUX - Sketch", kGLImageClipboard)) ShowStatus(0, " Current view saved as bitmap.");
}

void OpenGLWindow::SaveToDisk() {
  std::string path;
  int index = 0;
  {
    const ScopedDialogOwner owner(this);
    // An index of 0 means the dialog was cancelled; otherwise it is the chosen file type, which
    // helps to decide the picture's format.
    index = ShowFileDialog(path, kFileDialogSave,
                           "Windows Bitmap (*.BMP)|*.bmp|JPEG Image (*.JPG)|*.jpg;*.jpeg|All Files (*.*)|*.*||", 1,
                           "Save Current View");
  }
  // Read before BackToFront, because only a view that has lost the activation needs the wait
  // below.
  const bool inFront = isActiveWindow();
  const QString shownText = statusText_->text();
  BackToFront(*this);
  if (!inFront) {
    // The window manager brings the view back in front a little later, and
    // the repaint that follows would wipe the status text: let that happen
    // first (no user input is taken meanwhile).
    QElapsedTimer wait;
    wait.start();
    // The time limit ends the wait if the window manager never activates the view, so a save
    // cannot hang here.
    while (!isActiveWindow() && wait.elapsed() < kBackInFrontMs)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // With shadows on, the repaint has started the timer through PanelPaint, and its late frame
    // would overwrite the status text set below.
    redrawTimer_.stop();
  }
  if (index == 0) {
    statusText_->setText(shownText);  // a cancel leaves the status line as it was
    return;
  }
  // Draws a fresh full frame and puts it on the screen before the picture is taken from the view.
  gl_.Redraw(1);
  RepaintNow();
  const int kind = ImageKindForSave(path, index);
  if (SaveImage(path, kind))
    ShowStatus(0, kind == kGLImageJpeg ? " Current view saved as jpeg." : " Current view saved as bitmap.");
}
