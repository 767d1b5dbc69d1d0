/*
 * Drives the analysis display of the OpenGL view from a popup menu shared by the grid and rays
 * buttons, one slider that moves between their two groups, a menu of CFD cells and a menu for the
 * section plane's axis. Requests go out through the callbacks in host_, nearly all of them tested
 * before use, and through option bits of the view. menuTag_ says which button opened the menu,
 * sliderTag_ which group the slider serves. A sliderTag_ of -1 marks a slider move made by the
 * program, so that SliderChanged ignores it; code that sets it must put the group back afterwards.
 */
#include "opengl/widgets/gl_analysis_animation.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/grid/base_grid.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"

namespace {

// The slider works in thousandths: its value over its maximum is the fraction of the way through
// the grid's range or the rays' longest path.
constexpr int kSliderMaximum = 1000;
// Not a bit: CfdItem and PrepareCfdMenu must compare it before any mask test, because -1 has all
// bits set and would match every cell type.
constexpr int kHideGeometryTag = -1;
// A single bit above the cell types' 1 to 256, kept in cfdFlags_ and not in highlightMask_.
constexpr int kTransparentTag = 2048;

// The row of a group that holds its animate button (the slider joins it).
QBoxLayout* ButtonRow(QPushButton* button) {
  // The row is found by its object name, so a group whose layout is not called AnimateRow gives
  // null and ToggleSlider then leaves it alone.
  return button && button->parentWidget() ? button->parentWidget()->findChild<QBoxLayout*>("AnimateRow") : nullptr;
}

struct CfdItemText {
  const char* caption;
  int tag;
};
// The tags are bits that CfdItem combines in highlightMask_; 0 stands for the empty mask.
const CfdItemText kCfdItems[] = {{"&Active Cell Types", 0},
                                 {"Only &BLOCKED Cells ", 1},
                                 {"Only &SURFACE Cells", 2},
                                 {"Only &PRESSURE Boundaries", 4},
                                 {"Only &HEATGAIN Cells", 8},
                                 {"Only &OUTFLOW Cells", 16},
                                 {"Only &INFLOW Cells", 32},
                                 {"Only &CONTAMINANT Cells", 64},
                                 {"Only &WINDOW Cells", 128},
                                 {"Only &VOID Cells", 256}};

// The tag is the value stored as the view's sectionAxis: the size names the axis and the sign the
// direction, with the (+ve) captions on the negative numbers. 0 is left out because it means the
// plane is off.
const CfdItemText kClipItems[] = {{"&1. X Axis (+ve)", -2}, {"&2. X Axis (-ve)", 2}, {"&3. Y Axis (+ve)", -3},
                                  {"&4. Y Axis (-ve)", 3},  {"&5. Z Axis (+ve)", -1}, {"&6. Z Axis (-ve)", 1}};

}  // namespace

// The buttons, box and bar belong to the caller and must not be null, as they are used here at
// once. The slider and menus made here get Qt parents among the caller's widgets, which delete
// them. The connections name this object as context, so they end with it.
GLAnalysisAnimation::GLAnalysisAnimation(DrawGLClass& gl, GLAnimationHost host, QPushButton* gridButton,
                                         QPushButton* raysButton, QCheckBox* sectionBox, QSlider* sectionBar,
                                         QWidget* clipButtonParent)
    : QObject(nullptr),
      gl_(gl),
      host_(std::move(host)),
      gridButton_(gridButton),
      raysButton_(raysButton),
      sectionBox_(sectionBox),
      sectionBar_(sectionBar) {
  gridButton_->setProperty("tag", kGrid);
  gridButton_->setText("     &3D Analysis Data     ");
  // The tool tip also keeps the caption: ToggleSlider blanks the button's text and RestoreButton
  // reads it back from here. A different tool tip would become the caption.
  gridButton_->setToolTip(gridButton_->text());
  raysButton_->setProperty("tag", kRays);
  raysButton_->setText("Animate &Rays/Particles");
  raysButton_->setToolTip(raysButton_->text());
  connect(gridButton_, &QPushButton::clicked, this, [this] { OpenAnimateMenu(kGrid); });
  connect(raysButton_, &QPushButton::clicked, this, [this] { OpenAnimateMenu(kRays); });

  slider_ = new QSlider(Qt::Horizontal, gridButton_->parentWidget());
  slider_->setObjectName("TrackBarSlider");
  slider_->setToolTip("Drag slider to animate display.");
  slider_->setRange(0, kSliderMaximum);
  slider_->setSingleStep(10);
  slider_->setPageStep(100);
  slider_->setTickInterval(100);
  slider_->setVisible(false);
  connect(slider_, &QSlider::valueChanged, this, [this](int) { SliderChanged(); });

  animateMenu_ = new QMenu(gridButton_);
  animateMenu_->setObjectName("PopupMenuAnimate");
  for (auto [caption, tag] : {std::pair<const char*, int>{"Animate &Forwards", 0}, {"Animate &Backwards", 1},
                              {"Cycle Bac&k and Forth", -1}}) {
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20. The
    // value goes to Animate as the direction.
    const int t = tag;
    animateMenu_->addAction(caption, this, [this, t] { Animate(t); })->setData(t);
  }
  animateMenu_->addSeparator();
  sliderItem_ = animateMenu_->addAction("&Use Interactive Slider", this, [this] { ToggleSlider(); });
  sliderItem_->setCheckable(true);
  volumeSeparator_ = animateMenu_->addSeparator();
  volumeMenu_ = animateMenu_->addMenu("3D &Volumetric Render");
  volumeItem_ = volumeMenu_->menuAction();
  volumeItem_->setCheckable(true);
  // Makes an item that flips one option bit of the view. The bit is the truth, not the item's
  // tick: the Prepare methods set the ticks from the bits when a menu opens, and their setChecked
  // calls do not emit triggered, so they flip nothing.
  auto option = [this](QMenu* menu, const char* caption, int32_t bit) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setData(bit);
    connect(a, &QAction::triggered, this, [this, bit] {
      // The option items as the view menu's option items act on them.
      gl_.SetOption(bit, !gl_.HasOption(bit));
      // The variant bit is set only when this click has just hidden the legend with Ctrl held; any
      // other click on the item clears it.
      if (bit == kGLOptHideLegend) gl_.SetOption(kGLOptLegendVariant, gl_.HasOption(kGLOptHideLegend) && host_.ctrlHeld && host_.ctrlHeld());
      // Slices need the cubes bit too, so both go on and off together: from neither, one click
      // sets both and a second clears both.
      if (bit == kGLOptGridSlices) gl_.SetOption(kGLOptGridCubes, gl_.HasOption(kGLOptGridSlices));
      if (bit == kGLOptGridCubes) gl_.SetOption(kGLOptGridSlices, false);
      BaseGridClass* grid = host_.grid ? host_.grid() : nullptr;
      if (!grid || !gl_.HasOption(kGLOptShowGrid)) return;
      // The cubes and slices items redraw only a grid that has a volume; the other options redraw
      // whatever grid is shown.
      const bool volumeItem = bit == kGLOptGridCubes || bit == kGLOptGridSlices;
      if (!volumeItem || grid->volumeMode != 0)
        if (host_.redraw) host_.redraw();
    });
    return a;
  };
  cubesItem_ = option(volumeMenu_, "As &3D Cubes", kGLOptGridCubes);
  slicesItem_ = option(volumeMenu_, "As &2D Slices", kGLOptGridSlices);
  connect(volumeMenu_, &QMenu::aboutToShow, this, [this] { PrepareVolumeMenu(); });
  clipItem_ = option(animateMenu_, "&Clip to 2D Grid Plane", kGLOptClipToGrid);
  animateMenu_->addSeparator();
  // The bit hides the legend while the caption speaks of displaying it, so PrepareAnimateMenu
  // ticks the item when the bit is clear.
  legendItem_ = option(animateMenu_, "Display Data &Legend", kGLOptHideLegend);
  fontItem_ = option(animateMenu_, "&Always Use 3D Font", kGLOptAlways3DFont);
  animateMenu_->addSeparator();
  animateMenu_->addAction("&Save to Disk...", this, [this] { Animate(kSaveFrames); })->setData(kSaveFrames);
  connect(animateMenu_, &QMenu::aboutToShow, this, [this] { PrepareAnimateMenu(); });

  cfdMenu_ = new QMenu("&Highlight CFD Cells", gridButton_);
  cfdMenu_->setObjectName("MenuMainCFDCells");
  for (const CfdItemText& item : kCfdItems) {
    if (item.tag == 1) cfdMenu_->addSeparator();
    const int t = item.tag;
    QAction* a = cfdMenu_->addAction(item.caption, this, [this, t] { CfdItem(t); });
    a->setData(t);
    // The item with tag 0 empties the mask, so it has no state of its own to tick.
    a->setCheckable(t != 0);
  }
  cfdMenu_->addSeparator();
  geometryItem_ = cfdMenu_->addAction("Hide &Model Geometry", this, [this] { CfdItem(kHideGeometryTag); });
  geometryItem_->setCheckable(true);
  geometryItem_->setData(kHideGeometryTag);
  QAction* transparent = cfdMenu_->addAction("&Transparent Cells", this, [this] { CfdItem(kTransparentTag); });
  transparent->setCheckable(true);
  transparent->setData(kTransparentTag);
  connect(cfdMenu_, &QMenu::aboutToShow, this, [this] { PrepareCfdMenu(); });

  // The section plane's axis waits in the box's tag while the plane is off.
  if (!sectionBox_->property("tag").isValid()) sectionBox_->setProperty("tag", -2);
  sectionBar_->setToolTip("Section plane offset...");
  clipButton_ = new QToolButton(clipButtonParent);
  clipButton_->setObjectName("SpeedButtonClip");
  clipButton_->setText("Axis");
  clipButton_->setToolTip("Display clip axis menu.");
  clipMenu_ = new QMenu(clipButton_);
  clipMenu_->setObjectName("PopupMenuClip");
  for (const CfdItemText& item : kClipItems) {
    const int t = item.tag;
    QAction* a = clipMenu_->addAction(item.caption, this, [this, t] { ClipAxis(t); });
    a->setCheckable(true);
    a->setData(t);
  }
  connect(clipMenu_, &QMenu::aboutToShow, this, [this] { PrepareClipMenu(); });
  connect(clipButton_, &QToolButton::clicked, this, [this] {
    clipMenu_->popup(clipButton_->mapToGlobal(QPoint(clipButton_->width(), clipButton_->height())));
  });
}

GLAnalysisAnimation::~GLAnalysisAnimation() = default;

// --- The animation menu.

void GLAnalysisAnimation::OpenAnimateMenu(int tag) {
  // Set before the popup, since aboutToShow runs PrepareAnimateMenu, which picks the items by this
  // tag; Animate and ToggleSlider read it later. The window flags are passed on when the parent
  // changes because setParent without them would clear them and the menu would stop being a popup
  // window.
  menuTag_ = tag;
  QPushButton* b = GroupButton(tag);
  // The menu belongs to the button that opens it: under the other group's
  // button it was disabled with it (rays shown, analysis grid not), and a
  // popup keeps that state when moved, so it is enabled again here.
  if (animateMenu_->parentWidget() != b) animateMenu_->setParent(b, animateMenu_->windowFlags());
  animateMenu_->setEnabled(true);
  animateMenu_->popup(b->mapToGlobal(QPoint(b->width(), b->height())));
}

void GLAnalysisAnimation::PrepareAnimateMenu() {
  BaseGridClass* grid = host_.grid ? host_.grid() : nullptr;
  // isVisibleTo the parent asks whether the slider itself was hidden, so it still counts as shown
  // while the panel around it is not on screen.
  sliderItem_->setChecked(slider_->isVisibleTo(slider_->parentWidget()));
  clipItem_->setChecked(gl_.HasOption(kGLOptClipToGrid));
  clipItem_->setEnabled(gl_.HasOption(kGLOptShowGrid));
  volumeItem_->setChecked(gl_.HasOption(kGLOptGridCubes));
  volumeItem_->setEnabled(grid && grid->volumeMode != 0);
  legendItem_->setChecked(!gl_.HasOption(kGLOptHideLegend));
  fontItem_->setChecked(gl_.HasOption(kGLOptAlways3DFont));
  const bool gridMenu = menuTag_ == kGrid;
  // The volume and clip items concern the grid alone and disappear when the rays button opened the
  // menu.
  volumeSeparator_->setVisible(gridMenu);
  volumeItem_->setVisible(gridMenu);
  clipItem_->setVisible(gridMenu);
}

// Slice mode has both bits set, so cubes are ticked only when the slices bit is clear.
void GLAnalysisAnimation::PrepareVolumeMenu() {
  const bool volume = gl_.HasOption(kGLOptGridCubes);
  slicesItem_->setChecked(volume && gl_.HasOption(kGLOptGridSlices));
  cubesItem_->setChecked(volume && !gl_.HasOption(kGLOptGridSlices));
}

// Runs or saves an animation for the group in menuTag_. The host's call is expected to return when
// the run is over, so animating_ is 1 just for its duration. The slider is disabled against the
// user meanwhile, but SetSliderPosition can still move it. For rays that are already running, the
// same items ask for a stop instead.
void GLAnalysisAnimation::Animate(int itemTag) {
  const bool shown = slider_->isVisibleTo(slider_->parentWidget());
  if (shown) slider_->setEnabled(false);
  const bool save = itemTag == kSaveFrames;
  const int direction = save ? 0 : itemTag;
  std::string saved;
  if (menuTag_ == kGrid) {
    BaseGridClass* grid = host_.grid ? host_.grid() : nullptr;
    if (gl_.HasOption(kGLOptShowGrid) && grid) {
      if (host_.status)
        host_.status(-1, save ? "Saving frames - press ESC to cancel..." : "Animating grid - press ESC to cancel...");
      animating_ = 1;
      // The run starts from the base height given by the host, or from the grid's present plane if
      // there is none.
      const float start = host_.gridBase ? host_.gridBase() : grid->planePosition;
      if (host_.animateGrid) host_.animateGrid(start, save, direction);
      animating_ = 0;
      if (save) saved = grid->FramesSavedText();
      if (host_.redraw) host_.redraw();
      // The run may have left the grid elsewhere, so the slider is set to where it now stands.
      SyncAnimationSlider();
    }
  } else if (menuTag_ == kRays) {
    if (host_.raysRunning && host_.raysRunning()) {
      if (host_.stopRays) host_.stopRays();  // the running pass ends after its frame
    } else if (gl_.HasOption(kGLOptShowRays) && host_.rayDisplayMode && host_.rayDisplayMode() > 2) {
      if (host_.status)
        host_.status(-1, save ? "Saving frames - press ESC to cancel..." : "Animating rays - press ESC to cancel...");
      animating_ = 1;
      if (host_.animateRays) host_.animateRays(save, direction);
      animating_ = 0;
      SyncAnimationSlider();
    }
  }
  // Where a series of frames went, once it is done.
  if (host_.status) host_.status(0, saved.empty() ? "" : (" " + saved).c_str());
  if (shown) slider_->setEnabled(true);
}

// --- The slider.

void GLAnalysisAnimation::RestoreButton(QPushButton* button) {
  // Lifts both limits that setFixedWidth put on the button; clearing only one would still hold it
  // narrow or stop it from shrinking.
  button->setMinimumWidth(0);
  button->setMaximumWidth(QWIDGETSIZE_MAX);
  button->setText(button->toolTip());
}

// Shows the slider beside the button whose menu is open, or hides it if it is already there. If it
// is in the other group it moves: chosen from the rays menu while it serves the grid, it goes to
// the rays row and the grid button gets its caption and width back.
void GLAnalysisAnimation::ToggleSlider() {
  const int t = menuTag_ == kRays ? kRays : kGrid;
  QPushButton* button = GroupButton(t);
  QBoxLayout* row = ButtonRow(button);
  const bool shownHere = slider_->isVisibleTo(slider_->parentWidget()) && std::abs(sliderTag_) > 0 &&
                         slider_->parentWidget() == button->parentWidget();
  if (shownHere) {
    slider_->setVisible(false);
    RestoreButton(button);
    return;
  }
  // Leave before anything is changed, so a group without a row keeps its full button.
  if (!row) return;
  // Changing the parent hides a widget, hence the setVisible(true) further down, which must come
  // before the sync because that skips a hidden slider.
  slider_->setParent(button->parentWidget());
  row->insertWidget(0, slider_, 1);
  button->setText("");
  button->setFixedWidth(20);
  sliderTag_ = t;
  // The rays may have changed the maximum and tick interval in SyncAnimationSlider, so the
  // defaults are set again for the new group.
  slider_->setRange(0, kSliderMaximum);
  slider_->setTickInterval(100);
  slider_->setPageStep(100);
  slider_->setSingleStep(10);
  slider_->setVisible(true);
  RestoreButton(GroupButton(t == kGrid ? kRays : kGrid));
  SyncAnimationSlider();
}

namespace {

// Where the shown grid line of a volume in slice mode lies among its lines,
// 0 .. 1 (a slice of -1 is the last line, as the grid shows it).
float SliceFraction(const BaseGridClass& grid) {
  const int count = grid.LineCount(grid.NormalAxis());
  if (count < 2) return 0.0f;
  int slice = grid.currentSlice;
  if (slice < 0 || slice >= count) slice = slice < 0 ? count - 1 : 0;
  return float(slice) / float(count - 1);
}

}  // namespace

// Moves the slider to match the grid or rays, the reverse of SliderChanged. For a plane range of 0
// to 4000 and a plane at 1000, the fraction 0.25 gives position 250 of 1000. An empty range or a
// value that is not finite gives 0.
void GLAnalysisAnimation::SyncAnimationSlider() {
  if (!slider_->isVisibleTo(slider_->parentWidget())) return;
  const int tag = sliderTag_;
  int position = -1;
  if (tag == kGrid) {
    BaseGridClass* grid = host_.grid ? host_.grid() : nullptr;
    if (!grid) return;
    float f = 0.0f;
    if (grid->volumeMode == kVolumeSlice) {
      f = SliceFraction(*grid);
    } else {
      float lo = 0.0f, hi = 0.0f;
      grid->GetPlaneRange(&lo, &hi);
      f = hi > lo ? (grid->planePosition - lo) / (hi - lo) : 0.0f;
    }
    position = std::isfinite(f) ? int(std::lround(f * float(slider_->maximum()))) : 0;
  } else if (tag == kRays) {
    int maximum = slider_->maximum(), frequency = slider_->tickInterval();
    if (host_.rayTrackBar) host_.rayTrackBar(maximum, frequency);
    // Lowering the maximum below the present value makes Qt clamp it and emit valueChanged; the -1
    // keeps that from being taken for a drag. The position is worked out afterwards, from the new
    // maximum.
    sliderTag_ = -1;
    slider_->setMaximum(std::max(1, maximum));
    slider_->setTickInterval(std::max(1, frequency));
    sliderTag_ = tag;
    const float longest = host_.longestPath ? host_.longestPath() : 0.0f;
    const float distance = host_.rayDistance ? host_.rayDistance() : 0.0f;
    const float f = longest > 0.0f ? distance / longest : 0.0f;
    position = std::isfinite(f) ? int(std::lround(f * float(slider_->maximum()))) : 0;
  } else {
    return;
  }
  // setValue emits valueChanged before it returns, so the mark must surround the call.
  sliderTag_ = -1;
  slider_->setValue(position);
  sliderTag_ = tag;
}

void GLAnalysisAnimation::SliderChanged() {
  // Two cases to ignore: a move by the program, and a move while the question about losing results
  // is still open.
  if (sliderTag_ < 0 || animating_ == -1) return;
  if (host_.commandState && host_.commandState() > kRemoteCommand) return;
  const float fraction = float(slider_->value()) / float(std::max(1, slider_->maximum()));
  if (sliderTag_ == kGrid) {
    BaseGridClass* grid = host_.grid ? host_.grid() : nullptr;
    if (!grid) return;
    // While the callbacks below run, -1 makes SyncAnimationSlider and SetSliderPosition do
    // nothing, so they cannot move the slider under the user's hand. Each way out from here must
    // set kGrid again, or the slider would stop responding.
    sliderTag_ = -1;
    if (grid->volumeMode == kVolumeSlice) {
      // A volume stored slice by slice (a 3-D calculation) shows one grid
      // line at a time: the slider picks the line, as the animation steps
      // through them, and the plane goes to that line, where its values were
      // calculated; the base edit shows that line.
      const int count = grid->LineCount(grid->NormalAxis());
      if (count > 0) {
        // Holding Alt keeps the old values on display.
        if (!(host_.altHeld && host_.altHeld())) grid->ClearValues();
        grid->currentSlice = int(std::lround(fraction * float(count - 1)));
        grid->SetPlaneToGridLine(grid->currentSlice);
        if (host_.showGridBase) host_.showGridBase(grid->planePosition);
        grid->Update3DSlice(0, 0);
        if (host_.redraw) host_.redraw();
        if (host_.redrawModelView) host_.redrawModelView();
      }
      sliderTag_ = kGrid;
      return;
    }
    float lo = 0.0f, hi = 0.0f;
    grid->GetPlaneRange(&lo, &hi);
    // The reverse of the sync: 250 of 1000 over a range of 0 to 4000 puts the plane at 1000. An
    // empty range stays at its lower end.
    const float position = hi > lo ? lo + fraction * (hi - lo) : lo;
    // Calculated results without a volume belong to one plane, so the user is asked before it
    // moves. animating_ is -1 during the question, since a dialog can let further slider events
    // through. With no callback the answer counts as yes.
    if (grid->resultsPresent && grid->volumeMode == 0) {
      animating_ = -1;
      const bool ok = !host_.confirmGridChange || host_.confirmGridChange();
      animating_ = 0;
      if (!ok) {
        sliderTag_ = kGrid;
        return;
      }
    }
    if (!(host_.altHeld && host_.altHeld())) grid->ClearValues();
    grid->SetPlanePosition(position);
    if (host_.showGridBase) host_.showGridBase(position);
    if (grid->volumeMode != 0) grid->Update3DSlice(0, 0);
    if (host_.redraw) host_.redraw();
    // The model view shows the same grid: without this it would go on
    // showing the values just cleared.
    if (host_.redrawModelView) host_.redrawModelView();
    sliderTag_ = kGrid;
  } else if (sliderTag_ == kRays) {
    // Stricter than the test above: rays move only when no command is under way at all. It returns
    // before sliderTag_ is touched, so nothing needs restoring.
    if (host_.commandState && host_.commandState() != 0) return;
    sliderTag_ = -1;
    if (host_.setRayPosition) host_.setRayPosition(fraction);
    // The distance is read after the move, so the time shown belongs to the new position.
    if (host_.showRayTime) host_.showRayTime(RayTravelTimeText(host_.rayDistance ? host_.rayDistance() : 0.0f));
    sliderTag_ = kRays;
  }
}

// Lets a running animation carry the slider along without setting off SliderChanged. Returns 1 if
// it was set, 0 if the slider is hidden, serves another group, is in the middle of a change, or
// the fraction is not finite. Fractions outside 0 to 1 go to the nearer end.
int GLAnalysisAnimation::SetSliderPosition(float fraction, int tag) {
  if (!slider_->isVisibleTo(slider_->parentWidget()) || sliderTag_ != tag || !std::isfinite(fraction)) return 0;
  sliderTag_ = -1;
  slider_->setValue(int(std::lround(std::clamp(fraction, 0.0f, 1.0f) * float(slider_->maximum()))));
  sliderTag_ = tag;
  return 1;
}

// Returns true when the wheel is used up, which includes a shown slider whose grid or rays are not
// on display. A positive delta moves back. setValue is called with sliderTag_ left in place on
// purpose: SliderChanged then does the actual work.
bool GLAnalysisAnimation::Wheel(int delta, bool shift, bool ctrl) {
  if (delta == 0 || !slider_->isVisibleTo(slider_->parentWidget()) || !slider_->isEnabled()) return false;
  const int sign = delta > 0 ? -1 : 1;
  if (sliderTag_ == kRays) {
    if (!gl_.HasOption(kGLOptShowRays) || !host_.rayDisplayMode || host_.rayDisplayMode() <= 2) return true;
    if (host_.focusView) host_.focusView();
    if (ctrl && slider_->maximum() > 0) {
      // The particles move by a tenth of a slider step; the slider stays.
      const float longest = host_.longestPath ? host_.longestPath() : 0.0f;
      // Starts from the distance reached, not from the slider, whose whole steps cannot hold such
      // small moves. With a maximum of 1000 one notch is 0.0001 of the longest path.
      const float reached = longest > 0.0f && host_.rayDistance ? host_.rayDistance() / longest : 0.0f;
      const float fraction = reached + float(sign) * 0.1f / float(slider_->maximum());
      if (host_.setRayPosition && std::isfinite(fraction)) host_.setRayPosition(std::clamp(fraction, 0.0f, 1.0f));
      return true;
    }
    slider_->setValue(slider_->value() + sign * (shift ? slider_->singleStep() : 1));
  } else if (sliderTag_ == kGrid) {
    if (!gl_.HasOption(kGLOptShowGrid) || !host_.grid || !host_.grid()) return true;
    if (host_.focusView) host_.focusView();
    // With the usual settings Shift moves 50, Ctrl 1 and neither 10; Shift wins if both are held.
    const int step = shift ? slider_->pageStep() / 2 : ctrl ? 1 : slider_->singleStep();
    slider_->setValue(slider_->value() + sign * step);
  }
  return true;
}

// --- CFD cells.

void GLAnalysisAnimation::CfdItem(int tag) {
  if (tag == kHideGeometryTag) {
    hideGeometry_ = !hideGeometry_;
    geometryItem_->setChecked(hideGeometry_);
  } else if (tag == kTransparentTag) {
    cfdFlags_ = (cfdFlags_ & tag) ? (cfdFlags_ & ~tag) : (cfdFlags_ | tag);
  } else if (host_.ctrlHeld && host_.ctrlHeld()) {
    // With BLOCKED (1) highlighted, Ctrl and SURFACE (2) give 3, and the same again returns to 1.
    // Without Ctrl the mask is replaced, giving 2, and tag 0 clears it.
    highlightMask_ = (highlightMask_ & tag) ? (highlightMask_ & ~tag) : (highlightMask_ | tag);
  } else {
    highlightMask_ = tag;
  }
  if (host_.redraw) host_.redraw();
}

// A click flips only the clicked item's tick, while it may have replaced the whole mask, so all
// ticks are read again from the state.
void GLAnalysisAnimation::PrepareCfdMenu() {
  for (QAction* a : cfdMenu_->actions()) {
    if (a->isSeparator()) continue;
    const int tag = a->data().toInt();
    if (tag == kTransparentTag) a->setChecked((cfdFlags_ & kTransparentTag) != 0);
    else if (tag == kHideGeometryTag) a->setChecked(hideGeometry_);
    else if (tag > 0) a->setChecked((highlightMask_ & tag) != 0);
  }
}

// --- The section plane's axis.

int GLAnalysisAnimation::RememberedAxis() const { return sectionBox_->property("tag").toInt(); }

// The bar's tag is -1 just while the value is set, so code run by valueChanged can tell this move
// from the user's.
void GLAnalysisAnimation::MoveSectionBar(int value) {
  sectionBar_->setProperty("tag", -1);
  sectionBar_->setValue(value);
  sectionBar_->setProperty("tag", 0);
}

// The axis is stored in the section box even while the plane is off; the view's record is changed
// only when a plane is already shown, so choosing an axis does not switch it on.
void GLAnalysisAnimation::ClipAxis(int tag) {
  sectionBox_->setProperty("tag", tag);
  GLViewRecord& v = gl_.view;
  if (v.sectionAxis == 0) return;  // remembered for when the plane is ticked
  if (tag != std::abs(v.sectionAxis)) {
    v.sectionOffset = 0.5f;
    MoveSectionBar(500);
  }
  v.sectionAxis = tag;
  if (host_.redraw) host_.redraw();
}

// Ticks the remembered axis, not the view's, so the choice shows while the plane is off too.
void GLAnalysisAnimation::PrepareClipMenu() {
  const int tag = RememberedAxis();
  for (QAction* a : clipMenu_->actions()) a->setChecked(a->data().toInt() == tag);
}
