/*
 * Builds the window's two settings pages and carries values both ways between their controls and
 * the renderer's view record. UpdateSettingsControls fills the controls from the record;
 * ApplyChanges reads them all back, compares each with the record, stores it and asks the host for
 * a fit or a redraw when something visible differs. The host's busy guard must be up while the
 * controls are filled, or half-filled controls would be written into the record. Track bars,
 * colours and presets change the record directly, whatever the auto-apply box says, and presets
 * then refill the controls.
 */
#include "opengl/widgets/gl_settings_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/colour_blend.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/spin_box.h"

namespace {

// Whether a value read back from its edit differs from the stored one by
// more than the text's rounding.
bool Changed(float now, float before) {
  // The tolerance grows with the stored value: 0.0001 up to a size of 1, but 0.2 for a length of
  // 2000. A NaN on either side counts as unchanged, since its comparison is false.
  return std::fabs(now - before) > 1e-4f * std::max(1.0f, std::fabs(before));
}

// The record packs colours with red in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure
// blue.
QColor ToQColor(int32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }
int32_t FromQColor(const QColor& c) { return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// The settings pages scroll under the wheel: a bar that passes under the
// pointer while the page scrolls keeps its value and lets the page go on
// scrolling; once clicked (focused) it takes the wheel as before.
class PanelTrackBar : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    if (!hasFocus()) {
      // An ignored wheel event goes on to the parent widget, which lets the page scroll.
      e->ignore();
      return;
    }
    QSlider::wheelEvent(e);
  }
};

QSlider* TrackBar(QWidget* parent, const char* name, int low, int high, int page, const char* hint) {
  auto* bar = new PanelTrackBar(Qt::Horizontal, parent);
  // StrongFocus takes focus by click or Tab but not by the wheel. With WheelFocus the first turn
  // would focus the bar and defeat the test in wheelEvent.
  bar->setFocusPolicy(Qt::StrongFocus);
  bar->setObjectName(name);
  bar->setRange(low, high);
  bar->setPageStep(page);
  if (hint) bar->setToolTip(hint);
  return bar;
}

QCheckBox* Box(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QGroupBox* Group(QWidget* page, const char* title) {
  auto* group = new QGroupBox(title, page);
  // The cast is unchecked: a page must have a QVBoxLayout, which the constructor creates when the
  // page has no layout yet.
  static_cast<QVBoxLayout*>(page->layout())->addWidget(group);
  return group;
}

}  // namespace

GLSettingsPanel::GLSettingsPanel(DrawGLClass& renderer, GLSettingsHost host, QWidget* displayPage,
                                 QWidget* analysisPage, QCheckBox* autoApply, QPushButton* apply)
    : QObject(nullptr),
      gl_(renderer),
      host_(std::move(host)),
      displayPage_(displayPage),
      analysisPage_(analysisPage),
      autoApply_(autoApply),
      apply_(apply) {
  if (!displayPage_->layout()) new QVBoxLayout(displayPage_);
  if (!analysisPage_->layout()) new QVBoxLayout(analysisPage_);
  BuildDisplayPage();
  BuildAnalysisPage();
  // The stretches come after all groups, so that spare height gathers below them instead of
  // spreading between them.
  static_cast<QVBoxLayout*>(displayPage_->layout())->addStretch(1);
  static_cast<QVBoxLayout*>(analysisPage_->layout())->addStretch(1);
  connect(apply_, &QPushButton::clicked, this, [this] { ApplyChanges(apply_); });
}

GLSettingsPanel::~GLSettingsPanel() = default;

// The host's units win; without them the program's global ones apply, for reading and writing
// alike.
const LengthUnits& GLSettingsPanel::Units() const { return host_.units ? *host_.units : GlobalLengthUnits; }

bool GLSettingsPanel::AutoApply() const { return autoApply_->isChecked(); }

// Searches the display page first, then the analysis page, by the object names given while
// building. The result is null when neither page has the name.
QWidget* GLSettingsPanel::Control(const char* name) const {
  if (QWidget* w = displayPage_->findChild<QWidget*>(name)) return w;
  return analysisPage_->findChild<QWidget*>(name);
}

// --- Building the pages.

QLineEdit* GLSettingsPanel::LengthEdit(QWidget* parent, const char* name, const char* spinName, const char* label,
                                       const char* hint, QGridLayout* grid, int row) {
  // Fills one grid row with caption, edit and spin box. The edit gets this object's event filter
  // for its keys, and the spin box steps the same edit through StepEdit, which also applies the
  // value.
  auto* caption = new QLabel(label, parent);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  if (hint) edit->setToolTip(hint);
  caption->setBuddy(edit);
  edit->installEventFilter(this);
  SpinBox* spin = MakeStepSpinBox(spinName, parent, [this, edit](int direction) { StepEdit(edit, direction); });
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(spin, row, 2);
  return edit;
}

QToolButton* GLSettingsPanel::Toggle(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setCheckable(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The button hands itself to ApplyChanges as the sender, which some branches there test for.
  connect(b, &QToolButton::clicked, this, [this, b] { ApplyChanges(b); });
  return b;
}

void GLSettingsPanel::BuildDisplayPage() {
  QWidget* page = displayPage_;
  // Uses clicked and not toggled: setChecked from code does not emit clicked, so filling the boxes
  // starts no ApplyChanges.
  auto click = [this](QAbstractButton* b) { connect(b, &QAbstractButton::clicked, this, [this, b] { ApplyChanges(b); }); };

  // Colours.
  {
    QGroupBox* g = Group(page, " Colours ");
    auto* row = new QHBoxLayout(g);
    foreground_ = new QPushButton("&Foreground", g);
    foreground_->setObjectName("PanelForeground");
    foreground_->setToolTip("Line/Surface colour");
    background_ = new QPushButton("&Background", g);
    background_->setObjectName("PanelBackground");
    background_->setToolTip("Canvas colour");
    row->addWidget(foreground_);
    row->addWidget(background_);
    // The colour buttons skip ApplyChanges, so a chosen colour takes effect with auto-apply off as
    // well.
    connect(foreground_, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    connect(background_, &QPushButton::clicked, this, [this] { ChooseColour(false); });
  }
  // Surfaces and outlines, each with its colour mode.
  const char* const modeCaptions[4] = {"Background Colour", "Foreground Colour", "Material Colour", "Zone Colour"};
  const char* const surfaceNames[4] = {"RadioButtonSbg", "RadioButtonSfg", "RadioButtonSmc", "RadioButtonSzc"};
  const char* const outlineNames[4] = {"RadioButtonObg", "RadioButtonOfg", "RadioButtonOmc", "RadioButtonOzc"};
  // Two passes build like groups: kind 0 the surfaces, kind 1 the outlines, which also get the
  // line width and anti-aliasing.
  for (int kind = 0; kind < 2; ++kind) {
    QGroupBox* g = Group(page, kind == 0 ? " Surfaces " : " Outlines ");
    auto* grid = new QGridLayout(g);
    QCheckBox* box = Box(g, kind == 0 ? "CheckBoxSurface" : "CheckBoxOutline",
                         kind == 0 ? "&Surface Display" : "&Outline Display");
    click(box);
    grid->addWidget(box, 0, 0, 1, 3);
    auto* group = new QButtonGroup(g);
    for (int i = 0; i < 4; ++i) {
      auto* r = new QRadioButton(modeCaptions[i], g);
      r->setObjectName(kind == 0 ? surfaceNames[i] : outlineNames[i]);
      group->addButton(r);
      click(r);
      // Sets the four modes out two by two: i = 0 and 1 go to row 1, i = 2 and 3 to row 2. The
      // right one spans two columns to line up with the edit and spin box below.
      grid->addWidget(r, 1 + i / 2, i % 2 == 0 ? 0 : 1, 1, i % 2 == 0 ? 1 : 2);
      (kind == 0 ? surfaceModes_ : outlineModes_)[i] = r;
    }
    if (kind == 0) {
      surface_ = box;
    } else {
      outline_ = box;
      auto* caption = new QLabel("Outline &Width:", g);
      lineWidth_ = new QLineEdit(g);
      lineWidth_->setObjectName("EditLineWidth");
      lineWidth_->installEventFilter(this);
      caption->setBuddy(lineWidth_);
      grid->addWidget(caption, 3, 0);
      grid->addWidget(lineWidth_, 3, 1);
      grid->addWidget(MakeStepSpinBox("SpinBoxWidth", g, [this](int d) { StepEdit(lineWidth_, d); }), 3, 2);
      aliasing_ = Box(g, "CheckBoxAliasing", "&Anti-Alias Lines");
      click(aliasing_);
      grid->addWidget(aliasing_, 4, 0, 1, 3);
    }
  }
  // The sketch look of lines.
  {
    QGroupBox* g = Group(page, " Sketch Lines ");
    auto* grid = new QGridLayout(g);
    int row = 0;
    zoomScale_ = Box(g, "CheckBoxZoomScale", "Scale Lines to &View");
    click(zoomScale_);
    grid->addWidget(zoomScale_, row++, 0, 1, 3);
    jitterBox_ = Box(g, "CheckBoxJitter", "S&ketch Outlines");
    click(jitterBox_);
    grid->addWidget(jitterBox_, row++, 0, 1, 3);
    {
      auto* caption = new QLabel("Line &Multiplier:", g);
      lines_ = new QLineEdit(g);
      lines_->setObjectName("EditLines");
      lines_->setToolTip("Number of lines to draw");
      lines_->installEventFilter(this);
      caption->setBuddy(lines_);
      grid->addWidget(caption, row, 0);
      grid->addWidget(lines_, row, 1);
      // row moves on just here, after caption, edit and spin box have shared it.
      grid->addWidget(MakeStepSpinBox("SpinBoxMultiplier", g, [this](int d) { StepEdit(lines_, d); }), row++, 2);
    }
    jitter_ = LengthEdit(g, "EditJitter", "SpinBoxQuiver", "&Jitter:", "Maximum displacment value", grid, row++);
    segmentsBox_ = Box(g, "CheckBoxSegments", "Se&gment Lines");
    click(segmentsBox_);
    grid->addWidget(segmentsBox_, row++, 0, 1, 3);
    segment_ = LengthEdit(g, "EditSegment", "SpinBoxSegment", "Length:", "Broken line segment length", grid, row++);
    extendBox_ = Box(g, "CheckBoxExtend", "&Extend Outlines");
    click(extendBox_);
    grid->addWidget(extendBox_, row++, 0, 1, 3);
    extension_ = LengthEdit(g, "EditExtension", "SpinBoxExtend", "&Length:", "Line overshoot distance", grid, row++);
    auto* seed = new QPushButton("Re-Seed Jitter F&unction", g);
    seed->setObjectName("ButtonNewSeed");
    seed->setToolTip("Use a slightly different jitter setting.");
    grid->addWidget(seed, row++, 0, 1, 3);
    connect(seed, &QPushButton::clicked, this, [this] {
      // The new seed is made in any case and the camera counts as changed; auto-apply decides just
      // whether the view is redrawn now.
      gl_.NewJitterSeed();
      if (AutoApply() && host_.redraw) host_.redraw();
      if (host_.cameraModified) host_.cameraModified();
    });
    auto* presets = new QToolButton(g);
    presets->setObjectName("SpeedButtonSettings");
    presets->setText("Default &OpenGL Settings");
    presetMenu_ = new QMenu(presets);
    presetMenu_->setObjectName("PopupMenuSettings");
    const std::pair<const char*, int> items[] = {{"&1. Technical", 1},
                                                 {"&2. Pencil Sketch", 2},
                                                 {"&3. Fuzzy Sketch", 3},
                                                 {"&4. Dark Background", 4},
                                                 {"&5. Light Background", 5},
                                                 {"&Increase Sketchiness", 101},
                                                 {"&Decrease Sketchiness", 102},
                                                 {"&Remove Sketchiness", 103}};
    for (auto [caption, tag] : items) {
      if (tag == 101) presetMenu_->addSeparator();
      // A plain copy for the lambda, because capturing a structured binding is not allowed before
      // C++20.
      const int t = tag;
      presetMenu_->addAction(caption, this, [this, t] { ApplyPreset(t); })->setData(t);
    }
    presetMenu_->addSeparator();
    presetMenu_->addAction("Store as Global Default...", this, [this] {
      if (host_.storeDefaults) host_.storeDefaults();
    });
    presetMenu_->addAction("&Reset OpenGL Canvas", this, [this] {
      if (host_.resetCanvas) host_.resetCanvas();
    });
    connect(presets, &QToolButton::clicked, this,
            [this, presets] { presetMenu_->popup(presets->mapToGlobal(QPoint(0, presets->height()))); });
    grid->addWidget(presets, row++, 0, 1, 3);
  }
  // Fog and the section plane.
  {
    QGroupBox* g = Group(page, " Depth Effects ");
    auto* grid = new QGridLayout(g);
    fog_ = Box(g, "CheckButtonFog", "&Fog Display");
    click(fog_);
    fogBar_ = TrackBar(g, "TrackBarFog", 0, 100, 10, "Distance to start of fog effect");
    section_ = Box(g, "CheckSectionPlane", "&Section Plane");
    section_->setProperty("tag", -2);  // the axis the plane takes when ticked
    click(section_);
    sectionBar_ = TrackBar(g, "TrackBarSection", 0, 1000, 100, nullptr);
    sectionBar_->setProperty("tag", 0);  // negative while the window moves the bar itself
    // Set before valueChanged is connected below, so this start value does not reach
    // TrackBarChanged. 500 of 1000 puts the plane at an offset of 0.5.
    sectionBar_->setValue(500);
    grid->addWidget(fog_, 0, 0);
    grid->addWidget(fogBar_, 0, 1);
    grid->addWidget(section_, 1, 0);
    auto* sectionRow = new QHBoxLayout;
    sectionRow->setObjectName("SectionRow");
    sectionRow->addWidget(sectionBar_, 1);
    grid->addLayout(sectionRow, 1, 1);
    for (QSlider* bar : {fogBar_, sectionBar_})
      connect(bar, &QSlider::valueChanged, this, [this, bar](int) { TrackBarChanged(bar); });
  }
  // The camera's sizes and clipping distances.
  {
    QGroupBox* g = Group(page, " Camera Views ");
    g->setObjectName("GroupBoxCameraViews");
    auto* grid = new QGridLayout(g);
    pointSize_ = LengthEdit(g, "EditPtSize", "SpinBoxPntSize", "P&nt Size:",
                            "Use this to refine your movement increments", grid, 0);
    nearClip_ = LengthEdit(g, "EditNearClip", "SpinBoxNearClip", "&Near Clip:", "Distance from viewpoint", grid, 1);
    farClip_ = LengthEdit(g, "EditFarClip", "SpinBoxFarClip", "Far C&lip:", "Distance from viewpoint", grid, 2);
    // Takes a pointer to a member of the host and looks the hook up at each click, so the button
    // uses whatever host_ holds then; an empty hook makes the click do nothing.
    auto button = [this, g](const char* name, const char* caption, const char* hint,
                            std::function<void()> GLSettingsHost::*hook) {
      auto* b = new QPushButton(caption, g);
      b->setObjectName(name);
      if (hint) b->setToolTip(hint);
      connect(b, &QPushButton::clicked, this, [this, hook] {
        if (host_.*hook) (host_.*hook)();
      });
      return b;
    };
    QPushButton* depth = button("ButtonDepthBuffer", "&Optimise Depth Buffer", nullptr, &GLSettingsHost::optimiseDepth);
    updateCamera_ = button("ButtonUpdate", "Sa&ve Changes", "Apply view changes to model camera",
                           &GLSettingsHost::updateCamera);
    updateCamera_->setEnabled(false);
    QPushButton* create = button("ButtonNew", "&New...", "Create a new camera from current view",
                                 &GLSettingsHost::newCamera);
    grid->addWidget(depth, 3, 0, 1, 3);
    auto* row = new QHBoxLayout;
    row->addWidget(updateCamera_, 1);
    row->addWidget(create, 1);
    grid->addLayout(row, 4, 0, 1, 3);
  }
  // The interactive options: they apply at once and never redraw.
  {
    QGroupBox* g = Group(page, " Interactive Display ");
    auto* column = new QVBoxLayout(g);
    // An inverted entry shows the opposite of its option: the rescale box is ticked while
    // kGLOptNoRescaleOnFit is clear. Reading and writing both compare with this field, so a new
    // option needs just a row here.
    const struct {
      const char* name;
      const char* caption;
      int32_t option;
      bool inverted;
    } boxes[] = {{"CheckBoxRedraw", "&Full Interactive Redraw", kGLOptFullInteractive, false},
                 {"CheckBoxOptDepth", "&Auto-Optimise Depth", kGLOptAutoDepth, false},
                 {"CheckBoxSmooth", "Animated &Transitions", kGLOptAnimated, false},
                 {"CheckBoxPrompt", "&Prompt Save Changes", kGLOptPromptSave, false},
                 {"CheckBoxWalkMode", "&Continuous Drag Mode", kGLOptContinuousDrag, false},
                 {"CheckBoxRescale", "&Rescale on Fit View", kGLOptNoRescaleOnFit, true}};
    for (const auto& b : boxes) {
      QCheckBox* box = Box(g, b.name, b.caption);
      click(box);
      column->addWidget(box);
      // Filling and applying both walk this list, so a box missing from it would neither show nor
      // set its option.
      interactive_.push_back({box, b.option, b.inverted});
    }
  }
}

// Builds the groups that follow the sun and the analysis data. Except for the animation buttons,
// the track bars and the two buttons at the foot, the controls report to ApplyChanges like those
// of the display page.
void GLSettingsPanel::BuildAnalysisPage() {
  QWidget* page = analysisPage_;
  auto click = [this](QAbstractButton* b) { connect(b, &QAbstractButton::clicked, this, [this, b] { ApplyChanges(b); }); };
  {
    QGroupBox* g = Group(page, " Sun Position ");
    auto* column = new QVBoxLayout(g);
    sunPath_ = Box(g, "CheckBoxSunPath", "Daily Sun Path");
    annualPath_ = Box(g, "CheckBoxShadowAnnual", "Annual Sun Path");
    sunPathData_ = Box(g, "CheckBoxSunPathData", "Show Sun-Path Data");
    for (QCheckBox* b : {sunPath_, annualPath_, sunPathData_}) {
      click(b);
      column->addWidget(b);
    }
  }
  {
    QGroupBox* g = Group(page, " Sun Shading ");
    auto* grid = new QGridLayout(g);
    sunLight_ = Toggle(g, "ButtonSunLight", "Shade Surfaces");
    contrastBar_ = TrackBar(g, "TrackBarContrast", 0, 100, 10, "Contrast between unshaded and shaded");
    // Track bars go to TrackBarChanged and not to ApplyChanges, so that a drag stores one value
    // instead of reading the whole panel at each step.
    connect(contrastBar_, &QSlider::valueChanged, this, [this](int) { TrackBarChanged(contrastBar_); });
    shadeLines_ = Box(g, "CheckBoxShadeLines", "Apply to Object Outlines");
    click(shadeLines_);
    grid->addWidget(sunLight_, 0, 0);
    grid->addWidget(contrastBar_, 0, 1);
    grid->addWidget(shadeLines_, 1, 0, 1, 2);
  }
  {
    QGroupBox* g = Group(page, " Shadows ");
    auto* grid = new QGridLayout(g);
    shadows_ = Toggle(g, "ButtonShadows", "Display Shadows");
    sunView_ = Toggle(g, "ButtonSunView", "View From Sun Pos");
    silhouette_ = Box(g, "CheckBoxSilhouette", "Project onto Windows");
    shadowSame_ = Box(g, "CheckBoxShadowSame", "Apply Shadow Settings");
    shadowFull_ = Box(g, "CheckBoxShadowFull", "Windows Cast Shadow");
    grid->addWidget(shadows_, 0, 0);
    grid->addWidget(sunView_, 0, 1);
    int row = 1;
    for (QCheckBox* b : {silhouette_, shadowSame_, shadowFull_}) {
      click(b);
      grid->addWidget(b, row++, 0, 1, 2);
    }
  }
  {
    QGroupBox* g = Group(page, " Shadow Animation ");
    auto* grid = new QGridLayout(g);
    auto* fast = new QLabel("Fast", g);
    auto* slow = new QLabel("Slow", g);
    // Larger values are slower: 1 is the fast end on the left, 12 the slow end on the right.
    animationBar_ = TrackBar(g, "TrackBarAnimation", 1, 12, 4, nullptr);
    connect(animationBar_, &QSlider::valueChanged, this, [this](int) { TrackBarChanged(animationBar_); });
    auto* speed = new QHBoxLayout;
    speed->addWidget(fast);
    speed->addWidget(animationBar_, 1);
    speed->addWidget(slow);
    grid->addLayout(speed, 0, 0, 1, 2);
    auto* hourly = new QPushButton("&Hourly", g);
    hourly->setObjectName("Button1");
    hourly->setToolTip("Display changing sun position.");
    auto* annual = new QPushButton("&Annual", g);
    annual->setObjectName("Button2");
    annual->setToolTip("Display changing sun position.");
    grid->addWidget(hourly, 1, 0);
    grid->addWidget(annual, 1, 1);
    connect(hourly, &QPushButton::clicked, this, [this] {
      if (host_.animateHourly) host_.animateHourly();
    });
    connect(annual, &QPushButton::clicked, this, [this] {
      if (host_.animateAnnual) host_.animateAnnual();
    });
  }
  // The grid and the rays, each with its animate button; the animation
  // slider joins the button's row of one of them.
  for (int kind = 0; kind < 2; ++kind) {
    QGroupBox* g = Group(page, kind == 0 ? " Analysis Grid " : " Rays and Particles ");
    g->setObjectName(kind == 0 ? "GroupBoxGrid" : "GroupBoxRays");
    auto* column = new QVBoxLayout(g);
    QCheckBox* box = kind == 0 ? Box(g, "CheckBoxGrid", "Show Analysis Grid") : Box(g, "CheckBoxParticles", "Show Rays/Particles");
    click(box);
    auto* button = new QPushButton("Animate", g);
    button->setObjectName(kind == 0 ? "ButtonAnimateGrid" : "ButtonAnimateRays");
    auto* row = new QHBoxLayout;
    // The row is named so that it can be found among the group's children by findChild.
    row->setObjectName("AnimateRow");
    row->addWidget(button, 1);
    column->addWidget(box);
    column->addLayout(row);
    (kind == 0 ? grid_ : particles_) = box;
    (kind == 0 ? animateGrid_ : animateRays_) = button;
  }
  // The start-up values and a new context, under the page's groups.
  {
    auto* row = new QHBoxLayout;
    auto* store = new QPushButton("&Store Default Settings...", page);
    store->setObjectName("ButtonPreferences");
    auto* reset = new QPushButton("&Reset OpenGL Display", page);
    reset->setObjectName("ButtonReset");
    row->addWidget(store, 1);
    row->addWidget(reset, 1);
    // Added while the page is built, hence above the stretch that the constructor appends
    // afterwards.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
    connect(store, &QPushButton::clicked, this, [this] {
      if (host_.storeDefaults) host_.storeDefaults();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
      if (host_.resetCanvas) host_.resetCanvas();
    });
  }
}

void GLSettingsPanel::ShowInteractiveOptions() {
  // The old guard is put back at the end instead of 0, so that a call from inside a longer fill
  // does not lift the outer guard early.
  const int guard = host_.busyGuard ? host_.busyGuard() : 0;
  if (host_.setBusyGuard) host_.setBusyGuard(1);
  // With an option clear and inverted set, false differs from true and the box is ticked.
  for (const Interactive& i : interactive_) i.box->setChecked(gl_.HasOption(i.option) != i.inverted);
  if (host_.setBusyGuard) host_.setBusyGuard(guard);
}

void GLSettingsPanel::ShowDepthRange() {
  // Writing the texts applies nothing, since the edits act on keys and spin boxes and not on a
  // change of text.
  SetLength(nearClip_, gl_.view.nearDistance);
  SetLength(farClip_, gl_.view.farDistance);
}

// Refreshes just the controls that depend on whether rays, a grid or sun-path data exist, leaving
// the rest of the panel as the user has it. A missing host hook counts as no data.
void GLSettingsPanel::ShowAnalysisAvailability() {
  const int guard = host_.busyGuard ? host_.busyGuard() : 0;
  if (host_.setBusyGuard) host_.setBusyGuard(1);
  shadowFull_->setChecked(gl_.HasDisplayFlag(kGLWindowsCastShadows) != 0);
  const bool rays = host_.raysExist && host_.raysExist();
  particles_->setEnabled(rays);
  particles_->setChecked(gl_.HasOption(kGLOptShowRays) != 0);
  // The animate button follows the tick and not the existence of the data; the grid's button below
  // does the same.
  animateRays_->setEnabled(particles_->isChecked());
  const bool data = host_.sunPathDataAvailable && host_.sunPathDataAvailable();
  sunPathData_->setEnabled(data);
  // Without data the tick is removed too, because ApplyChanges reads this box even while it is
  // disabled.
  if (!data) sunPathData_->setChecked(false);
  grid_->setEnabled(host_.gridExists && host_.gridExists());
  grid_->setChecked(gl_.HasOption(kGLOptShowGrid) != 0);
  animateGrid_->setEnabled(grid_->isChecked());
  if (host_.setBusyGuard) host_.setBusyGuard(guard);
}

// --- Reading and writing the controls.

float GLSettingsPanel::Length(const QLineEdit* edit) const { return ReadControlLength(Units(), edit); }

void GLSettingsPanel::SetLength(QLineEdit* edit, float millimetres) { SetControlLength(Units(), edit, millimetres); }

// Holds a length between 0.0002 and 0.1 of the model's diagonal and rewrites the edit when it had
// to correct it. For a diagonal of 10000 that is 2 to 1000, so 5000 comes back as 1000.
float GLSettingsPanel::LimitToDiagonal(QLineEdit* edit, float value) {
  const float diagonal = gl_.Diagonal();
  // Without a usable diagonal there is no scale to limit by, so the value passes unchanged.
  if (!(std::isfinite(diagonal) && diagonal > 0.0f)) return value;
  const float low = 0.0002f * diagonal, high = 0.1f * diagonal;
  // Written as a negation so that a NaN takes the lower limit too.
  if (!(value >= low)) {
    value = low;
    SetLength(edit, value);
  } else if (value > high) {
    value = high;
    SetLength(edit, value);
  }
  return value;
}

void GLSettingsPanel::ShowColour(QPushButton* panel, int32_t colour) {
  // The caption takes a colour that contrasts with the new background, to stay readable on dark
  // and light alike.
  const int32_t text = int32_t(GetContrastColour(ColourValue(colour), 0));
  panel->setStyleSheet(QString("background-color: %1; color: %2;").arg(ToQColor(colour).name(), ToQColor(text).name()));
}

void GLSettingsPanel::ChooseColour(bool foreground) {
  int32_t colour = foreground ? gl_.view.foreground : gl_.view.background;
  bool chosen = false;
  if (host_.chooseColour) {
    chosen = host_.chooseColour(colour);
  } else {
    const QColor c = QColorDialog::getColor(ToQColor(colour), displayPage_->window());
    // A cancelled dialog returns an invalid colour, which leaves record, button and camera
    // untouched.
    chosen = c.isValid();
    if (chosen) colour = FromQColor(c);
  }
  if (!chosen) return;
  if (foreground) {
    gl_.SetForegroundColour(colour);
    ShowColour(foreground_, colour);
  } else {
    gl_.SetBackgroundColour(colour, 1.0f);
    ShowColour(background_, colour);
  }
  if (host_.cameraModified) host_.cameraModified();
  if (host_.redraw) host_.redraw();
}

// --- Applying.

void GLSettingsPanel::ApplyChanges(QObject* sender) {
  // Controls changed by a fill are no wish of the user. Going on here would write controls not yet
  // filled over the record.
  if (host_.busyGuard && host_.busyGuard()) return;
  // The six interactive options take effect at once and never redraw.
  for (const Interactive& i : interactive_) gl_.SetOption(i.option, i.box->isChecked() != i.inverted);
  for (const Interactive& i : interactive_)
    if (sender == i.box) return;
  // With auto-apply off, a changed control waits in the panel until the Apply button comes through
  // here and reads them all.
  if (sender != apply_ && !AutoApply()) return;

  GLViewRecord& v = gl_.view;
  bool redraw = false;
  // 0 asks for no fit, 1 for fitting the view, -1 (Ctrl held) for a new depth range before the
  // redraw, with the camera left where it is.
  int fit = 0;
  const bool ctrl = host_.ctrlHeld && host_.ctrlHeld();

  // Surfaces and outlines.
  auto mode = [](QCheckBox* box, QRadioButton* const* radios) {
    // An unticked box means off, whichever radio is set. Otherwise the mode is the radio's index
    // plus one: the third radio, i = 2, gives 3. With no radio set it is the material colour.
    if (!box->isChecked()) return int32_t(kGLColourOff);
    for (int i = 0; i < 4; ++i)
      if (radios[i]->isChecked()) return int32_t(i + 1);
    return int32_t(kGLColourMaterial);
  };
  const int32_t surfaceMode = mode(surface_, surfaceModes_);
  const int32_t outlineMode = mode(outline_, outlineModes_);
  // The width is held to 0.1 to 10: 12 becomes 10, and 0 or a NaN becomes 0.1. The text is
  // rewritten just when it was corrected.
  float width = ReadControlNumber(lineWidth_);
  if (!(width <= 10.0f)) {
    width = std::isnan(width) ? 0.1f : 10.0f;
    SetControlNumber(lineWidth_, "%0.1f", width);
  } else if (width < 0.1f) {
    width = 0.1f;
    SetControlNumber(lineWidth_, "%0.1f", width);
  }
  const bool outlines = outlineMode != kGLColourOff;
  // Compared before the record is overwritten below, as afterwards nothing would differ. A new
  // width calls for a redraw only while outlines are drawn.
  if (surfaceMode != v.surfaceMode || outlineMode != v.outlineMode || (Changed(width, v.lineWidth) && outlines))
    redraw = true;
  v.surfaceMode = surfaceMode;
  v.outlineMode = outlineMode;
  v.lineWidth = width;

  // Reads the record at each call, so it gives the old state before the matching setFlag and the
  // new state after it. The tests below depend on that order; moving a setFlag above its
  // comparison would hide the change.
  auto flag = [&](int32_t bit) { return (v.displayFlags & bit) != 0; };
  auto setFlag = [&](int32_t bit, bool on) { gl_.SetDisplayFlag(bit, on); };

  // Anti-aliasing; lines scaled with the view.
  if (aliasing_->isChecked() != flag(kGLAntiAlias) && outlines) redraw = true;
  setFlag(kGLAntiAlias, aliasing_->isChecked());
  // The box and the flag have opposite senses, so equal values mean a change: ticking the box
  // while kGLFixedSketchSize is still set is such a case.
  if (zoomScale_->isChecked() == flag(kGLFixedSketchSize) && gl_.IsSketchStyle() && outlines) redraw = true;
  setFlag(kGLFixedSketchSize, !zoomScale_->isChecked());

  // Sketch strokes.
  const bool sketchBefore = flag(kGLSketchLines);
  // The old state was saved above, so the flag can be set first. From here on flag(kGLSketchLines)
  // gives the new state, which the jitter, stroke and segment tests need.
  setFlag(kGLSketchLines, jitterBox_->isChecked());
  const float jitter = Length(jitter_);
  if (sketchBefore != jitterBox_->isChecked() || (Changed(jitter, v.jitter) && flag(kGLSketchLines))) redraw = true;
  v.jitter = jitter;
  // Rounded first and then held to 1 to 10: 2.6 gives 3, 0.4 gives 0 and then 1, and a NaN also
  // ends at 1. This comes before the conversion to an integer, which has no defined result for a
  // NaN.
  float strokes = std::round(ReadControlNumber(lines_));
  if (!(strokes >= 1.0f) || strokes > 10.0f) {
    strokes = strokes > 10.0f ? 10.0f : 1.0f;
    SetControlNumber(lines_, "%0.0f", strokes);
  }
  if (int32_t(strokes) != v.strokeCount && flag(kGLSketchLines)) redraw = true;
  v.strokeCount = int32_t(strokes);

  // Segments.
  if (segmentsBox_->isChecked() != flag(kGLSegmentLines) && flag(kGLSketchLines) && outlines) redraw = true;
  setFlag(kGLSegmentLines, segmentsBox_->isChecked());
  // Read and limited even while segments are off, so the record holds a usable length when they
  // are switched on.
  const float segment = LimitToDiagonal(segment_, Length(segment_));
  // A new length matters just when sketch lines, segments and outlines are all on. Otherwise it is
  // stored without a redraw.
  if (Changed(segment, v.segmentLength) && flag(kGLSketchLines) && flag(kGLSegmentLines) && outlines) redraw = true;
  v.segmentLength = segment;

  // Extended line ends (no limits on the overshoot).
  if (extendBox_->isChecked() != flag(kGLExtendLines) && outlines) redraw = true;
  setFlag(kGLExtendLines, extendBox_->isChecked());
  // Not passed through LimitToDiagonal, so an overshoot below 0, which the keys allow, is kept.
  const float extension = Length(extension_);
  if (Changed(extension, v.extension) && flag(kGLExtendLines) && outlines) redraw = true;
  v.extension = extension;

  // Fog.
  const bool fogBefore = flag(kGLFog);
  setFlag(kGLFog, fog_->isChecked());
  // The bar's 0 to 100 becomes 0 to 1: a position of 35 is 0.35.
  const float fogStart = float(fogBar_->value()) * 0.01f;
  if (fogBefore != fog_->isChecked() || (Changed(fogStart, v.fogStart) && flag(kGLFog))) redraw = true;
  // Stored just beyond the tolerance, so that float noise from the bar's conversion does not
  // replace the record's own value.
  if (Changed(fogStart, v.fogStart)) v.fogStart = fogStart;

  // The section plane keeps its axis while it is off.
  if (v.sectionAxis == 0 && section_->isChecked()) {
    // The box's tag remembers the axis while the plane is off. Axis 3 unticked leaves 3 in the tag
    // and 0 in the record; ticking again brings 3 back.
    v.sectionAxis = section_->property("tag").toInt();
    // A tag of 0 or beyond 3 either way names no axis, and 0 would leave the plane off despite the
    // tick. Such tags become -2.
    if (v.sectionAxis == 0 || std::abs(v.sectionAxis) > 3) v.sectionAxis = -2;
    redraw = true;
  } else if (v.sectionAxis != 0 && !section_->isChecked()) {
    // The axis must be saved before the next line clears it.
    section_->setProperty("tag", v.sectionAxis);
    v.sectionAxis = 0;
    redraw = true;
  }

  // Text and marker size.
  const float textSize = LimitToDiagonal(pointSize_, Length(pointSize_));
  if (Changed(textSize, v.textSize)) redraw = true;
  v.textSize = textSize;

  // The clipping distances only from their own edits.
  if (sender == nearClip_) {
    float nearDistance = Length(nearClip_);
    // Anything below 1 mm, or a NaN, becomes 0 in the record and in the edit.
    if (!(nearDistance >= 1.0f)) {
      nearDistance = 0.0f;
      SetLength(nearClip_, 0.0f);
    }
    if (Changed(nearDistance, v.nearDistance)) redraw = true;
    v.nearDistance = nearDistance;
  }
  if (sender == farClip_) {
    float farDistance = Length(farClip_);
    // The far distance stops at 1 mm and not at 0, unlike the near one.
    if (!(farDistance >= 1.0f)) {
      farDistance = 1.0f;
      SetLength(farClip_, 1.0f);
    }
    if (Changed(farDistance, v.farDistance)) redraw = true;
    v.farDistance = farDistance;
  }

  // The analysis overlays.
  gl_.SetOption(kGLOptShowGrid, grid_->isChecked());
  gl_.SetOption(kGLOptShowRays, particles_->isChecked());
  // The options were overwritten just above, so an old state is no longer there to compare with;
  // the sender tells of the change instead.
  if (sender == grid_ || sender == particles_ || sender == sunPathData_) redraw = true;
  animateGrid_->setEnabled(gl_.HasOption(kGLOptShowGrid));
  animateRays_->setEnabled(gl_.HasOption(kGLOptShowRays));

  // Sun paths: the first one shown (without the data) fits the view to it.
  if (sunPath_->isChecked() != flag(kGLDailySunPath)) {
    // Fits just when neither the annual path nor the data are shown. The annual flag still has its
    // old state here, as it is set further down. The test sees a change in either direction, so
    // hiding the last path fits the view as well.
    if (!flag(kGLAnnualSunPath) && !sunPathData_->isChecked()) fit = ctrl ? -1 : 1;
    redraw = true;
  }
  setFlag(kGLDailySunPath, sunPath_->isChecked());
  // The program's sun-path mode follows the daily box alone; the annual path does not enter it.
  if (host_.setSunPathMode) host_.setSunPathMode(sunPath_->isChecked() ? 1 : 0);
  if (annualPath_->isChecked() != flag(kGLAnnualSunPath)) {
    // The daily flag already has its new state here, unlike the annual flag in the test above.
    if (!flag(kGLDailySunPath) && !sunPathData_->isChecked()) fit = ctrl ? -1 : 1;
    redraw = true;
  }
  setFlag(kGLAnnualSunPath, annualPath_->isChecked());
  // The data box fits the view just when no path is shown, since a shown path has already given
  // the view its extent.
  if (sender == sunPathData_ && !flag(kGLDailySunPath) && !flag(kGLAnnualSunPath)) {
    fit = ctrl ? -1 : 1;
    redraw = true;
  }

  // Sun shading.
  const bool shadeBefore = flag(kGLShade);
  setFlag(kGLShade, sunLight_->isChecked());
  // The bar runs against the record: a position of 30 is stored as 0.7, and the right end as 0.
  const float contrast = 1.0f - float(contrastBar_->value()) * 0.01f;
  if (shadeBefore != flag(kGLShade)) redraw = true;
  // The contrast shows in shading and in shadows. kGLShadows still has its old state here, which
  // does no harm: switching shadows asks for a redraw itself further down.
  if (Changed(contrast, v.shadowContrast) && (flag(kGLShade) || flag(kGLShadows))) redraw = true;
  if (Changed(contrast, v.shadowContrast)) v.shadowContrast = contrast;
  if (shadeLines_->isChecked() != flag(kGLShadeOutlines) && flag(kGLShade) && outlines) redraw = true;
  setFlag(kGLShadeOutlines, shadeLines_->isChecked());

  // Shadows.
  if (flag(kGLShadows) || flag(kGLSunView)) {
    // The three shadow options matter just while shadows or the sun's view were already shown.
    // They are compared with the old flags, which the lines below overwrite.
    if (shadowSame_->isChecked() != flag(kGLCanvasShadowSettings) ||
        shadowFull_->isChecked() != flag(kGLWindowsCastShadows) || silhouette_->isChecked() != flag(kGLShadowsOnWindows))
      redraw = true;
  }
  setFlag(kGLCanvasShadowSettings, shadowSame_->isChecked());
  setFlag(kGLWindowsCastShadows, shadowFull_->isChecked());
  setFlag(kGLShadowsOnWindows, silhouette_->isChecked());
  if (shadows_->isChecked() != flag(kGLShadows)) redraw = true;
  setFlag(kGLShadows, shadows_->isChecked());
  // Entering or leaving the sun's view fits the view in full, even when Ctrl had set fit to -1
  // above.
  if (sunView_->isChecked() != flag(kGLSunView)) fit = 1;
  setFlag(kGLSunView, sunView_->isChecked());

  // Called whenever an apply gets this far, also when no value differed.
  if (host_.cameraModified) host_.cameraModified();
  if (fit == 1) {
    // The fit takes the place of the plain redraw. The argument tells the host whether the
    // sun-view button asked for it.
    if (host_.fit) host_.fit(sender == sunView_);
  } else if (redraw) {
    // The depth range must be renewed before the redraw, or the new overlay would be drawn with
    // the old near and far distances.
    if (fit == -1) gl_.UpdateDepthRange();
    if (host_.redraw) host_.redraw();
  }
}

// --- Filling.

void GLSettingsPanel::UpdateSettingsControls() {
  // The reverse of ApplyChanges: it fills each control from the record with the guard up. The
  // guard matters above all for the track bars, whose setValue emits valueChanged and would
  // otherwise send rounded values back into the record.
  const int guard = host_.busyGuard ? host_.busyGuard() : 0;
  if (host_.setBusyGuard) host_.setBusyGuard(1);
  const GLViewRecord& v = gl_.view;
  auto flag = [&](int32_t bit) { return (v.displayFlags & bit) != 0; };
  sunPath_->setChecked(flag(kGLDailySunPath));
  annualPath_->setChecked(flag(kGLAnnualSunPath));
  if (host_.setSunPathMode) host_.setSunPathMode(sunPath_->isChecked() ? 1 : 0);
  ShowColour(foreground_, v.foreground);
  ShowColour(background_, v.background);
  surface_->setChecked(v.surfaceMode > 0);
  // Mode 1 to 4 picks radio 0 to 3. With mode 0 the radios keep their last choice, so ticking the
  // box again brings that colour mode back.
  if (v.surfaceMode >= 1 && v.surfaceMode <= 4) surfaceModes_[v.surfaceMode - 1]->setChecked(true);
  outline_->setChecked(v.outlineMode > 0);
  if (v.outlineMode >= 1 && v.outlineMode <= 4) outlineModes_[v.outlineMode - 1]->setChecked(true);
  SetControlNumber(lineWidth_, "%0.1f", v.lineWidth);
  aliasing_->setChecked(flag(kGLAntiAlias));
  zoomScale_->setChecked(!flag(kGLFixedSketchSize));
  SetControlNumber(lines_, "%0.0f", float(v.strokeCount));
  jitterBox_->setChecked(flag(kGLSketchLines));
  SetLength(jitter_, v.jitter);
  segmentsBox_->setChecked(flag(kGLSegmentLines));
  SetLength(segment_, v.segmentLength);
  extendBox_->setChecked(flag(kGLExtendLines));
  SetLength(extension_, v.extension);
  SetLength(pointSize_, v.textSize);
  SetLength(nearClip_, v.nearDistance);
  SetLength(farClip_, v.farDistance);
  sunLight_->setChecked(flag(kGLShade));
  // Inverts the conversion in ApplyChanges: 0.7 shows as 30. Rounding keeps a product such as
  // 29.9999 from landing one step low.
  contrastBar_->setValue(int(std::lround((1.0f - v.shadowContrast) * 100.0f)));
  fog_->setChecked(flag(kGLFog));
  fogBar_->setValue(int(std::lround(v.fogStart * 100.0f)));
  if (host_.animationSpeed) animationBar_->setValue(host_.animationSpeed());
  // The fill corrects the record itself here: an axis beyond 3 either way counts as no plane.
  if (std::abs(gl_.view.sectionAxis) > 3) gl_.view.sectionAxis = 0;
  sectionBar_->setValue(int(std::lround(v.sectionOffset * 1000.0f)));
  section_->setChecked(v.sectionAxis != 0);
  for (const Interactive& i : interactive_) i.box->setChecked(gl_.HasOption(i.option) != i.inverted);
  shadeLines_->setChecked(flag(kGLShadeOutlines));
  silhouette_->setChecked(flag(kGLShadowsOnWindows));
  shadowSame_->setChecked(flag(kGLCanvasShadowSettings));
  shadowFull_->setChecked(flag(kGLWindowsCastShadows));
  shadows_->setChecked(flag(kGLShadows));
  sunView_->setChecked(flag(kGLSunView));
  // An overlay without its data is switched off in the renderer too, before the box and the
  // animate button are set from that option. The rays below are treated the same way.
  if (!(host_.gridExists && host_.gridExists())) gl_.SetOption(kGLOptShowGrid, false);
  grid_->setEnabled(host_.gridExists && host_.gridExists());
  animateGrid_->setEnabled(gl_.HasOption(kGLOptShowGrid));
  grid_->setChecked(gl_.HasOption(kGLOptShowGrid));
  if (!(host_.raysExist && host_.raysExist())) gl_.SetOption(kGLOptShowRays, false);
  particles_->setEnabled(host_.raysExist && host_.raysExist());
  particles_->setChecked(gl_.HasOption(kGLOptShowRays));
  animateRays_->setEnabled(particles_->isChecked());
  const bool data = host_.sunPathDataAvailable && host_.sunPathDataAvailable();
  sunPathData_->setEnabled(data);
  if (!data) sunPathData_->setChecked(false);
  // Called before the guard is put back, so controls that the window fills in this hook are
  // covered by it as well.
  if (host_.filled) host_.filled();
  if (host_.setBusyGuard) host_.setBusyGuard(guard);
  displayPage_->window()->update();
}

// --- Track bars.

void GLSettingsPanel::TrackBarChanged(QSlider* bar) {
  // Filling the panel moves the bars to the record's values: no change of
  // the record (not even by the bars' rounding) and none of the camera.
  if (host_.busyGuard && host_.busyGuard()) return;
  GLViewRecord& v = gl_.view;
  // The animation speed is no part of the view record, so its bar does not mark the camera as
  // changed; the other bars do.
  if (bar != animationBar_ && host_.cameraModified) host_.cameraModified();
  if (bar == fogBar_) {
    v.fogStart = float(bar->value()) * 0.01f;
    // The value is stored in any case, but with fog off the picture would stay the same, so no
    // redraw is asked for.
    if (gl_.HasDisplayFlag(kGLFog) && host_.redrawSoon) host_.redrawSoon();
  } else if (bar == contrastBar_) {
    v.shadowContrast = 1.0f - float(bar->value()) * 0.01f;
    if (gl_.HasDisplayFlag(kGLShade | kGLShadows) && host_.redrawSoon) host_.redrawSoon();
  } else if (bar == sectionBar_) {
    // 0 to 1000 becomes 0 to 1: a position of 250 puts the plane at 0.25.
    v.sectionOffset = float(bar->value()) * 0.001f;
    // A negative tag means that the window moves the bar itself: the offset is stored, but the
    // redraw is left to the mover.
    if (v.sectionAxis != 0 && sectionBar_->property("tag").toInt() >= 0 && host_.redrawSoon) host_.redrawSoon();
  } else if (bar == animationBar_) {
    if (host_.setAnimationSpeed) host_.setAnimationSpeed(bar->value());
  }
}

// --- Edits and spin boxes.

void GLSettingsPanel::StepEdit(QLineEdit* edit, int direction) {
  // A click on a spin box changes the text and applies it at once, whereas Page Up and Page Down
  // change just the text. The width stays in 0.1 to 10, the strokes in 1 to 10, and lengths move
  // by half steps and stop at 0.
  if (edit == lineWidth_) SpinEditValue(edit, float(direction), "%0.1f", 0.1f, 10.0f);
  else if (edit == lines_) SpinEditValue(edit, float(direction), "%0.0f", 1.0f, 10.0f);
  else SpinLengthEdit(Units(), edit, float(direction) * 0.5f, 0.0f);
  ApplyChanges(edit);
}

bool GLSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return false;
  const auto* press = static_cast<QKeyEvent*>(event);
  const int key = press->key();
  const bool up = key == Qt::Key_PageUp, down = key == Qt::Key_PageDown;
  // Ctrl and Shift as they were with this key, not as the keyboard is now.
  const SpinKeys keys{press->modifiers().testFlag(Qt::ControlModifier), press->modifiers().testFlag(Qt::ShiftModifier)};
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Other keys return false and reach the edit as ordinary typing.
  if (!up && !down && !enter) return false;
  const float sign = up ? 1.0f : -1.0f;
  if (edit == lineWidth_ || edit == lines_) {
    const char* format = edit == lineWidth_ ? "%0.1f" : "%0.0f";
    const float low = edit == lineWidth_ ? 0.1f : 1.0f;
    if (!enter) {
      SpinEditValue(edit, sign, format, low, 10.0f, keys);  // the text only; Enter applies it
      return true;
    }
    // Reads the text and writes it back in its fixed form: 2.34 in the width edit becomes 2.3. The
    // limits follow in ApplyChanges.
    SetControlNumber(edit, format, ReadControlNumber(edit));
    edit->selectAll();
    ApplyChanges(edit);
    return true;
  }
  if (!enter) {
    // The overshoot may be keyed below 0; the other lengths stop at 0.
    const float minimum = edit == extension_ ? std::numeric_limits<float>::lowest() : 0.0f;
    SpinLengthEdit(Units(), edit, sign * 0.5f, minimum, keys);
    return true;
  }
  // Rewrites the length in the current units before applying it, so the edit shows the value as it
  // was understood.
  SetLength(edit, Length(edit));
  ApplyChanges(edit);
  edit->selectAll();
  return true;
}

// --- Presets.

void GLSettingsPanel::ApplyPreset(int tag) {
  GLViewRecord& v = gl_.view;
  // The sketch lengths scale with the text size: a is a quarter of it, rounded to steps of 10. A
  // text size of 200 gives 50. Small sizes that round to 0, and a NaN, become 1.
  float a = RoundToStep(v.textSize * 0.25f, 10.0f);
  if (!(a >= 1.0f)) a = 1.0f;
  auto on = [&](int32_t bit, bool set) { gl_.SetDisplayFlag(bit, set); };
  auto has = [&](int32_t bit) { return gl_.HasDisplayFlag(bit) != 0; };
  switch (tag) {
    case 1:  // Technical
      v.lineWidth = 1.0f;
      v.strokeCount = 1;
      // Just the flag goes; the stored jitter stays in the record.
      on(kGLSketchLines, false);
      on(kGLExtendLines, true);
      v.extension = a;
      break;
    // With a = 50 this gives a jitter of 62.5, segments of 250 and an overshoot of 100, each line
    // drawn twice.
    case 2:  // Pencil sketch
      v.lineWidth = 1.0f;
      v.strokeCount = 2;
      on(kGLSketchLines, true);
      v.jitter = 1.25f * a;
      on(kGLSegmentLines, true);
      v.segmentLength = 5.0f * a;
      on(kGLExtendLines, true);
      v.extension = 2.0f * a;
      break;
    // With a = 50 the jitter is 75, the overshoot 150 and the segments a mere 12.5, so lines break
    // into many short pieces.
    case 3:  // Fuzzy sketch
      v.strokeCount = 1;
      on(kGLSketchLines, true);
      v.jitter = 1.5f * a;
      on(kGLSegmentLines, true);
      v.segmentLength = 0.25f * a;
      on(kGLExtendLines, true);
      v.extension = 3.0f * a;
      v.lineWidth = 2.0f;
      break;
    case 4:  // Dark background: outlines stay dark
      gl_.SetBackgroundColour(0x151515, 1.0f);
      gl_.SetForegroundColour(0xFFFFFF);
      // Outlines drawn in the foreground colour would turn white with it; background mode keeps
      // them dark. Other outline modes stay.
      if (v.outlineMode == kGLColourForeground) v.outlineMode = kGLColourBackground;
      break;
    case 5:  // Light background
      gl_.SetBackgroundColour(0xFFFFFF, 1.0f);
      gl_.SetForegroundColour(0x151515);
      // The mirror of preset 4: outlines in the background colour would vanish into white, so they
      // take the dark foreground.
      if (v.outlineMode == kGLColourBackground) v.outlineMode = kGLColourForeground;
      break;
    case 101: {  // more sketchy
      // An effect already on grows by half; one that is off starts from its own first value. With
      // a = 50 the jitter runs 25, 37.5, 56.25 over three calls.
      auto grow = [&](int32_t bit, float& value, float start) {
        if (has(bit)) {
          value *= 1.5f;
        } else {
          value = start < 0.001f ? 10.0f : start;
          on(bit, true);
        }
      };
      grow(kGLSketchLines, v.jitter, 0.5f * a);
      grow(kGLSegmentLines, v.segmentLength, 2.0f * a);
      grow(kGLExtendLines, v.extension, a);
      break;
    }
    case 102: {  // less sketchy
      // Halves an effect that is on and switches it off once it falls below 10: a jitter of 25
      // goes to 12.5, then to 6.25 and off. A later increase starts from the first value again and
      // not from this remainder.
      auto shrink = [&](int32_t bit, float& value) {
        if (!has(bit)) return;
        value *= 0.5f;
        if (value < 10.0f) on(bit, false);
      };
      shrink(kGLSketchLines, v.jitter);
      shrink(kGLSegmentLines, v.segmentLength);
      shrink(kGLExtendLines, v.extension);
      break;
    }
    case 103:
      // Clears the three flags in one call and leaves the lengths in the record.
      on(kGLSketchLines | kGLSegmentLines | kGLExtendLines, false);
      break;
    default:
      // An unknown tag changes nothing, so it skips the redraw and the refill.
      return;
  }
  if (host_.redraw) host_.redraw();
  // The controls must follow the preset. Otherwise the next ApplyChanges would read their old
  // values and undo it.
  UpdateSettingsControls();
}
