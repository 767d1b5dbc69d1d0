// The OpenGL window's Display and Analysis pages without a context: each
// control's change lands in the renderer's view record, display flags or
// options, and redraws (or fits) only when the picture changes; auto-apply
// and "&Apply Changes"; the edits' keys and spin steps with their limits;
// the presets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "opengl/widgets/gl_settings_panel.h"

namespace {

// The panel runs here against a bare renderer and a host made of lambdas, so no window or GL
// context is needed. A control changes gl directly, and what the panel asks of its host lands in
// the counters and values below. Each test sets a start in gl, refills the controls with
// UpdateSettingsControls, acts on a control by name, then reads gl and the counters.
class GLSettingsPanelTest : public ::testing::Test {
 public:
  // Also called by the table tests for every row, so it has to give a complete fresh start for the
  // view, the options and the panel.
  void SetUp() override {
    gl.view = GLViewRecord{};
    gl.view.extentsMin = {0.0f, 0.0f, 0.0f};
    // A 3-4-5 triangle: 30,000 and 40,000 give a diagonal of exactly 50,000, which keeps the
    // limits that depend on the model's size round numbers.
    gl.view.extentsMax = {30000.0f, 40000.0f, 0.0f};  // diagonal 50,000 mm
    gl.view.surfaceMode = kGLColourMaterial;
    gl.view.outlineMode = kGLColourBackground;
    gl.view.displayFlags = 0;
    gl.view.textSize = 100.0f;
    gl.options = kGLDefaultOptions;
    // Takes the place of the window's drawing pass: it counts the request, keeps its reason and
    // returns 1 without drawing.
    gl.renderScene = [this](int reason) {
      ++redraws;
      lastReason = reason;
      return 1;
    };
    Make();
  }
  // The widgets must exist before the panel, which is handed pointers to them. They all belong to
  // the frame, so a new frame replaces the whole set, and the auto-apply box starts checked again.
  void Make() {
    frame = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(frame.get());
    display = new QWidget(frame.get());
    analysis = new QWidget(frame.get());
    autoApply = new QCheckBox("&Automatically Apply Changes", frame.get());
    autoApply->setChecked(true);
    apply = new QPushButton("&Apply Changes", frame.get());
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w : {display, analysis, static_cast<QWidget*>(autoApply), static_cast<QWidget*>(apply)})
      column->addWidget(w);
    GLSettingsHost h;
    h.busyGuard = [this] { return guard; };
    h.setBusyGuard = [this](int v) { guard = v; };
    // Both redraw requests go straight to the renderer with reason 1, with no timer between, so
    // the count is right as soon as a control has been handled. The tests therefore cannot tell
    // which of the two the panel chose.
    h.redraw = [this] { gl.Redraw(1); };
    h.redrawSoon = [this] { gl.Redraw(1); };
    // A fit is only counted and draws nothing, so a redraw counted beside it comes from the
    // panel's own request.
    h.fit = [this](bool fromSun) {
      ++fits;
      fitFromSun = fromSun;
    };
    h.cameraModified = [this] { ++modified; };
    h.ctrlHeld = [this] { return ctrl; };
    h.animationSpeed = [this] { return speed; };
    h.setAnimationSpeed = [this](int s) { speed = s; };
    h.setSunPathMode = [this](int m) { sunPathMode = m; };
    h.gridExists = [] { return true; };
    h.raysExist = [] { return false; };
    h.sunPathDataAvailable = [] { return true; };
    // Acts as a colour dialog that was accepted: the colour in chosenColour is handed back and
    // true returned, with no dialog opened.
    h.chooseColour = [this](int32_t& c) {
      c = chosenColour;
      return true;
    };
    panel = std::make_unique<GLSettingsPanel>(gl, std::move(h), display, analysis, autoApply, apply);
    panel->UpdateSettingsControls();
    // Building and filling the panel may use the host, so the counts start from zero only after
    // both.
    redraws = 0;
    fits = 0;
  }
  // The panel goes first, while the widgets it was given still exist. Both resets do nothing on an
  // empty pointer, so the framework's own call after a table test that has already torn down its
  // last row does no harm.
  void TearDown() override {
    panel.reset();
    frame.reset();
  }
  // Finds a control by name and checks its type: a control of another type gives null. The failure
  // names the control, but the null is still returned, because the fatal assertions cannot be used
  // in a function that returns a value.
  template <class T>
  T* C(const char* name) {
    T* w = qobject_cast<T*>(panel->Control(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Acts like a user's press: a check box toggles from its present state, and a disabled button
  // ignores it. The result thus depends on the panel having been filled from gl first.
  void Click(const char* name) { C<QAbstractButton>(name)->click(); }
  // Replaces the whole text, then presses Return, the step that makes the panel take the value.
  void Type(const char* name, const char* text) {
    QLineEdit* e = C<QLineEdit>(name);
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
  }

  // Declared ahead of the panel that works on it, so it is also destroyed after it.
  DrawGLClass gl;
  std::unique_ptr<QWidget> frame;
  QWidget* display = nullptr;
  QWidget* analysis = nullptr;
  QCheckBox* autoApply = nullptr;
  QPushButton* apply = nullptr;
  std::unique_ptr<GLSettingsPanel> panel;
  int guard = 0;
  int redraws = 0;
  // Stays -1 until the first redraw.
  int lastReason = -1;
  int fits = 0;
  bool fitFromSun = false;
  int modified = 0;
  bool ctrl = false;
  int speed = 4;
  int sunPathMode = 0;
  int32_t chosenColour = 0x336699;
};

// One control at a time: what it sets and whether the view is drawn again.
TEST_F(GLSettingsPanelTest, EachControlSetsItsValueAndRedrawsOnlyWhenThePictureChanges) {
  // The redraw column only says whether any redraw came, while fits is an exact count. An empty
  // before keeps the fixture's start.
  struct Row {
    const char* what;
    std::function<void(GLSettingsPanelTest&)> before;  // the start, then the panel is filled
    std::function<void(GLSettingsPanelTest&)> act;
    std::function<bool(const DrawGLClass&)> expected;
    bool redraw;
    int fits;
  };
  // Values outside a limit are held, not refused: width 25 becomes 10 and 0 becomes 0.1, 14
  // strokes become 10, near clip 0.5 becomes 0 and far clip 0 becomes 1. The segment length 10 and
  // text size 5,000 are 1/5,000 and 1/10 of the 50,000 diagonal. Settings with nothing to act on,
  // such as the fog start with fog off, are stored without a redraw, so several controls appear
  // twice, once for each case.
  const Row rows[] = {
      {"sketch outlines", {}, [](auto& t) { t.Click("CheckBoxJitter"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLSketchLines) != 0; }, true, 0},
      {"anti-alias without outlines", [](auto& t) { t.gl.view.outlineMode = kGLColourOff; },
       [](auto& t) { t.Click("CheckBoxAliasing"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLAntiAlias) != 0; }, false, 0},
      {"anti-alias with outlines", {}, [](auto& t) { t.Click("CheckBoxAliasing"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLAntiAlias) != 0; }, true, 0},
      {"animated transitions off", {}, [](auto& t) { t.Click("CheckBoxSmooth"); },
       [](const DrawGLClass& g) { return !g.HasOption(kGLOptAnimated); }, false, 0},
      {"rescale on fit off", {}, [](auto& t) { t.Click("CheckBoxRescale"); },
       [](const DrawGLClass& g) { return g.HasOption(kGLOptNoRescaleOnFit) != 0; }, false, 0},
      {"line width 25", {}, [](auto& t) { t.Type("EditLineWidth", "25"); },
       [](const DrawGLClass& g) { return g.view.lineWidth == 10.0f; }, true, 0},
      {"line width 0", {}, [](auto& t) { t.Type("EditLineWidth", "0"); },
       [](const DrawGLClass& g) { return g.view.lineWidth == 0.1f; }, true, 0},
      {"line width without outlines", [](auto& t) { t.gl.view.outlineMode = kGLColourOff; },
       [](auto& t) { t.Type("EditLineWidth", "3"); }, [](const DrawGLClass& g) { return g.view.lineWidth == 3.0f; },
       false, 0},
      {"strokes 14", [](auto& t) { t.gl.view.displayFlags = kGLSketchLines; },
       [](auto& t) { t.Type("EditLines", "14"); }, [](const DrawGLClass& g) { return g.view.strokeCount == 10; },
       true, 0},
      {"strokes without sketching", {}, [](auto& t) { t.Type("EditLines", "3"); },
       [](const DrawGLClass& g) { return g.view.strokeCount == 3; }, false, 0},
      {"near clip 0.5", {}, [](auto& t) { t.Type("EditNearClip", "0.5"); },
       [](const DrawGLClass& g) { return g.view.nearDistance == 0.0f; }, true, 0},
      {"far clip 0", {}, [](auto& t) { t.Type("EditFarClip", "0"); },
       [](const DrawGLClass& g) { return g.view.farDistance == 1.0f; }, true, 0},
      {"segment length held to the model", [](auto& t) { t.gl.view.displayFlags = kGLSketchLines | kGLSegmentLines; },
       [](auto& t) { t.Type("EditSegment", "1"); },
       [](const DrawGLClass& g) { return std::abs(g.view.segmentLength - 10.0f) < 1e-3f; }, true, 0},
      {"text size held to the model", {}, [](auto& t) { t.Type("EditPtSize", "99999"); },
       [](const DrawGLClass& g) { return std::abs(g.view.textSize - 5000.0f) < 1e-2f; }, true, 0},
      {"fog on", {}, [](auto& t) { t.Click("CheckButtonFog"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLFog) != 0; }, true, 0},
      {"fog start while fog is off", {}, [](auto& t) { t.template C<QSlider>("TrackBarFog")->setValue(20); },
       [](const DrawGLClass& g) { return std::abs(g.view.fogStart - 0.2f) < 1e-6f; }, false, 0},
      {"fog start while fog is on", [](auto& t) { t.gl.view.displayFlags = kGLFog; },
       [](auto& t) { t.template C<QSlider>("TrackBarFog")->setValue(20); },
       [](const DrawGLClass& g) { return std::abs(g.view.fogStart - 0.2f) < 1e-6f; }, true, 0},
      {"contrast without shading", {}, [](auto& t) { t.template C<QSlider>("TrackBarContrast")->setValue(80); },
       [](const DrawGLClass& g) { return std::abs(g.view.shadowContrast - 0.2f) < 1e-6f; }, false, 0},
      {"contrast with shadows", [](auto& t) { t.gl.view.displayFlags = kGLShadows; },
       [](auto& t) { t.template C<QSlider>("TrackBarContrast")->setValue(80); },
       [](const DrawGLClass& g) { return std::abs(g.view.shadowContrast - 0.2f) < 1e-6f; }, true, 0},
      {"section plane on", [](auto& t) { t.gl.view.sectionAxis = 0; }, [](auto& t) { t.Click("CheckSectionPlane"); },
       [](const DrawGLClass& g) { return g.view.sectionAxis == -2; }, true, 0},
      {"section moved while off", {}, [](auto& t) { t.template C<QSlider>("TrackBarSection")->setValue(250); },
       [](const DrawGLClass& g) { return std::abs(g.view.sectionOffset - 0.25f) < 1e-6f; }, false, 0},
      {"daily sun path fits", {}, [](auto& t) { t.Click("CheckBoxSunPath"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLDailySunPath) != 0; }, false, 1},
      {"daily sun path with Ctrl", [](auto& t) { t.ctrl = true; }, [](auto& t) { t.Click("CheckBoxSunPath"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLDailySunPath) != 0; }, true, 0},
      {"annual path beside the daily one", [](auto& t) { t.gl.view.displayFlags = kGLDailySunPath; },
       [](auto& t) { t.Click("CheckBoxShadowAnnual"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLAnnualSunPath | kGLDailySunPath) != 0; }, true, 0},
      {"shade surfaces", {}, [](auto& t) { t.Click("ButtonSunLight"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLShade) != 0; }, true, 0},
      {"shadows", {}, [](auto& t) { t.Click("ButtonShadows"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLShadows) != 0; }, true, 0},
      {"windows cast without shadows", {}, [](auto& t) { t.Click("CheckBoxShadowFull"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLWindowsCastShadows) != 0; }, false, 0},
      {"windows cast with shadows", [](auto& t) { t.gl.view.displayFlags = kGLShadows; },
       [](auto& t) { t.Click("CheckBoxShadowFull"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLWindowsCastShadows) != 0; }, true, 0},
      {"view from the sun fits", {}, [](auto& t) { t.Click("ButtonSunView"); },
       [](const DrawGLClass& g) { return g.HasDisplayFlag(kGLSunView) != 0; }, false, 1},
      {"analysis grid", {}, [](auto& t) { t.Click("CheckBoxGrid"); },
       [](const DrawGLClass& g) { return g.HasOption(kGLOptShowGrid) != 0; }, true, 0},
  };
  for (const Row& r : rows) {
    SetUp();
    if (r.before) r.before(*this);
    // The before step writes to gl behind the panel's back. Without this refill the controls would
    // still show the old state, and a click could toggle the wrong way.
    panel->UpdateSettingsControls();
    redraws = 0;
    fits = 0;
    r.act(*this);
    EXPECT_TRUE(r.expected(gl)) << r.what;
    EXPECT_EQ(redraws > 0, r.redraw) << r.what;
    EXPECT_EQ(fits, r.fits) << r.what;
    // The reason is looked at only when a redraw came, since otherwise it still holds the value of
    // an earlier row.
    if (r.redraw) {
      EXPECT_EQ(lastReason, 1) << r.what;
    }
    TearDown();
  }
}

// Three kinds of pending change are made, a check box, a typed value and a spin step, so that
// Apply has to gather each of them from its control.
TEST_F(GLSettingsPanelTest, WithoutAutoApplyOnlyTheInteractiveOptionsTakeEffectUntilApply) {
  autoApply->setChecked(false);
  Click("CheckBoxJitter");
  Type("EditLineWidth", "4");
  panel->StepEdit(C<QLineEdit>("EditLines"), +1);
  EXPECT_FALSE(gl.HasDisplayFlag(kGLSketchLines));
  // Still the value the view record starts with, although the edit shows 4.
  EXPECT_EQ(gl.view.lineWidth, 1.0f);
  EXPECT_EQ(gl.view.strokeCount, 1);
  EXPECT_EQ(redraws, 0);
  Click("CheckBoxSmooth");
  EXPECT_FALSE(gl.HasOption(kGLOptAnimated));  // at once
  apply->click();
  EXPECT_TRUE(gl.HasDisplayFlag(kGLSketchLines));
  EXPECT_EQ(gl.view.lineWidth, 4.0f);
  EXPECT_EQ(gl.view.strokeCount, 2);
  // The three pending changes share one redraw.
  EXPECT_EQ(redraws, 1);
}

TEST_F(GLSettingsPanelTest, PageKeysStepTheTextAndEnterAppliesIt) {
  gl.view.lineWidth = 3.0f;
  panel->UpdateSettingsControls();
  QLineEdit* width = C<QLineEdit>("EditLineWidth");
  QTest::keyClick(width, Qt::Key_PageDown);
  EXPECT_EQ(width->text().toStdString(), "2.0");
  // One step took 3.0 to 2.0, so three more of that size would pass zero; the text stops at the
  // lower limit instead.
  for (int i = 0; i < 3; ++i) QTest::keyClick(width, Qt::Key_PageDown);
  EXPECT_EQ(width->text().toStdString(), "0.1");  // not below 0.1
  EXPECT_EQ(gl.view.lineWidth, 3.0f);            // the text only
  QTest::keyClick(width, Qt::Key_PageUp);
  // The test takes whatever value the step up shows and asks only that it is clearly above the
  // limit, then that Return stores that same value.
  const float shown = width->text().toFloat();
  EXPECT_GT(shown, 0.5f);
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_FLOAT_EQ(gl.view.lineWidth, shown);
  // The overshoot may be keyed below 0; the spin box stops at 0.
  gl.view.extension = 0.0f;
  panel->UpdateSettingsControls();
  QLineEdit* extension = C<QLineEdit>("EditExtension");
  QTest::keyClick(extension, Qt::Key_PageDown);
  QTest::keyClick(extension, Qt::Key_Return);
  EXPECT_LT(gl.view.extension, 0.0f);
  panel->UpdateSettingsControls();
  // The extension in the view is negative at this point and no Return follows, so reaching 0 or
  // more shows that a spin step applies its value itself, unlike the page keys, as long as
  // auto-apply is on.
  panel->StepEdit(extension, -1);
  panel->StepEdit(extension, -1);
  EXPECT_GE(gl.view.extension, 0.0f);
}

TEST_F(GLSettingsPanelTest, FillingThePanelAppliesNothingAndMarksNoCamera) {
  // Many settings are moved off their defaults at once, so that a control whose change signal
  // leaked through during filling would have something to overwrite or redraw.
  gl.view.displayFlags = kGLSketchLines | kGLFog | kGLShadows | kGLDailySunPath;
  gl.view.fogStart = 0.3f;
  gl.view.shadowContrast = 0.25f;
  gl.view.sectionAxis = -2;
  gl.view.sectionOffset = 0.75f;
  gl.options = kGLOptFullInteractive | kGLOptNoRescaleOnFit;
  const GLViewRecord before = gl.view;
  const int32_t options = gl.options;
  // Make does not clear this counter, so it is cleared here.
  modified = 0;
  panel->UpdateSettingsControls();
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(fits, 0);
  EXPECT_EQ(modified, 0);
  // The whole record is compared byte by byte, which also covers fields that no check here names.
  EXPECT_EQ(0, std::memcmp(&before, &gl.view, sizeof before));
  EXPECT_EQ(gl.options, options);
  EXPECT_TRUE(C<QCheckBox>("CheckBoxRedraw")->isChecked());
  // The option is stored the other way round: no rescaling set means the box is unchecked.
  EXPECT_FALSE(C<QCheckBox>("CheckBoxRescale")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("CheckSectionPlane")->isChecked());
  // The section slider has 1,000 steps to the whole, so an offset of 0.75 shows as 750.
  EXPECT_EQ(C<QSlider>("TrackBarSection")->value(), 750);
  // The contrast slider runs against the stored value: 0.25 shows as (1 - 0.25) x 100 = 75, just
  // as 80 on the slider stores 0.2 in the table above.
  EXPECT_EQ(C<QSlider>("TrackBarContrast")->value(), 75);
  // Filling does tell the host the sun path mode, which goes from 0 to 1 with the daily path
  // shown.
  EXPECT_EQ(sunPathMode, 1);
  // Applying the filled panel as it stands changes nothing and draws nothing.
  apply->click();
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(gl.view.displayFlags, before.displayFlags);
  EXPECT_EQ(gl.view.sectionAxis, -2);
  // A garbage section axis is dropped.
  gl.view.sectionAxis = 7;
  panel->UpdateSettingsControls();
  // The exception to filling leaving the view alone: an axis of 7 is replaced by 0 in the record
  // itself, not just shown as off.
  EXPECT_EQ(gl.view.sectionAxis, 0);
  EXPECT_FALSE(C<QCheckBox>("CheckSectionPlane")->isChecked());
}

TEST_F(GLSettingsPanelTest, ThePresets) {
  // The start step changes the renderer before the panel is filled; left empty, the preset works
  // on the fixture's view.
  struct Row {
    int tag;
    std::function<void(DrawGLClass&)> start;
    std::function<bool(const DrawGLClass&)> expected;
  };
  // a = text size 100 x 0.25 rounded to tens = 30 (25 rounds up).
  const Row rows[] = {
      {1, {}, [](const DrawGLClass& g) {
         // The plain preset extends lines by a = 30. The lengths in this table can be compared
         // exactly because each has an exact float value.
         return g.HasDisplayFlag(kGLExtendLines) && !g.HasDisplayFlag(kGLSketchLines) && g.view.strokeCount == 1 &&
                g.view.extension == 30.0f;
       }},
      {2, {}, [](const DrawGLClass& g) {
         // In terms of a = 30: jitter 1.25a = 37.5, segments 5a = 150, extension 2a = 60.
         return g.HasDisplayFlag(kGLSketchLines) && g.HasDisplayFlag(kGLSegmentLines) && g.view.strokeCount == 2 &&
                g.view.jitter == 37.5f && g.view.segmentLength == 150.0f && g.view.extension == 60.0f;
       }},
      {3, {}, [](const DrawGLClass& g) {
         // Here jitter is 1.5a = 45, segments a/4 = 7.5 and the extension 3a = 90. The segment
         // length is below the 10 that the edit holds typed values to, so a preset is not bound by
         // that limit.
         return g.view.lineWidth == 2.0f && g.view.jitter == 45.0f && g.view.segmentLength == 7.5f &&
                g.view.extension == 90.0f;
       }},
      {4, [](DrawGLClass& g) { g.view.outlineMode = kGLColourForeground; },
       [](const DrawGLClass& g) {
         // Presets 4 and 5 mirror each other: dark ground with light lines, and the reverse. Each
         // row starts with the opposite outline mode, so the check proves that the preset switched
         // it.
         return g.view.background == 0x151515 && g.view.foreground == 0xFFFFFF &&
                g.view.outlineMode == kGLColourBackground;
       }},
      {5, {}, [](const DrawGLClass& g) {
         return g.view.background == 0xFFFFFF && g.view.foreground == 0x151515 &&
                g.view.outlineMode == kGLColourForeground;
       }},
      {101, [](DrawGLClass& g) { g.view.displayFlags = kGLSketchLines; g.view.jitter = 20.0f; },
       [](const DrawGLClass& g) {
         // This one builds on the present view: jitter goes from 20 to 30, and segments are
         // switched on at 2a = 60.
         return g.view.jitter == 30.0f && g.HasDisplayFlag(kGLSegmentLines) && g.view.segmentLength == 60.0f &&
                g.view.extension == 30.0f;
       }},
      {102, [](DrawGLClass& g) {
         g.view.displayFlags = kGLSketchLines | kGLSegmentLines;
         g.view.segmentLength = 15.0f;
         g.view.jitter = 40.0f;
       },
       [](const DrawGLClass& g) {
         // Segment length and jitter both halve, 15 to 7.5 and 40 to 20. The segment flag goes,
         // while sketching stays on.
         return g.view.segmentLength == 7.5f && !g.HasDisplayFlag(kGLSegmentLines) && g.view.jitter == 20.0f &&
                g.HasDisplayFlag(kGLSketchLines);
       }},
      {103, [](DrawGLClass& g) { g.view.displayFlags = kGLSketchLines | kGLSegmentLines | kGLExtendLines | kGLFog; },
       [](const DrawGLClass& g) { return g.view.displayFlags == kGLFog; }},
  };
  for (const Row& r : rows) {
    SetUp();
    // Has to be repeated in each row, because SetUp makes a new box that is checked.
    autoApply->setChecked(false);  // presets apply whatever it says
    if (r.start) r.start(gl);
    panel->UpdateSettingsControls();
    redraws = 0;
    panel->ApplyPreset(r.tag);
    EXPECT_TRUE(r.expected(gl)) << r.tag;
    // Exactly one redraw, however many settings the preset changes.
    EXPECT_EQ(redraws, 1) << r.tag;
    // The panel shows the preset.
    EXPECT_EQ(C<QCheckBox>("CheckBoxJitter")->isChecked(), gl.HasDisplayFlag(kGLSketchLines) != 0) << r.tag;
    TearDown();
  }
}

TEST_F(GLSettingsPanelTest, ColoursApplyAtOnceWhateverAutoApplySays) {
  autoApply->setChecked(false);
  chosenColour = 0x102030;
  Click("PanelBackground");
  EXPECT_EQ(gl.view.background, 0x102030);
  EXPECT_EQ(redraws, 1);
  chosenColour = 0x00FF00;
  Click("PanelForeground");
  EXPECT_EQ(gl.view.foreground, 0x00FF00);
  EXPECT_EQ(redraws, 2);
  // A new jitter seed redraws only with auto-apply.
  const int32_t seed = gl.view.sketchSeed;
  // With auto-apply off, this press must leave the count at the 2 reached by the colours.
  Click("ButtonNewSeed");
  EXPECT_EQ(redraws, 2);
  autoApply->setChecked(true);
  Click("ButtonNewSeed");
  EXPECT_EQ(redraws, 3);
  // Compared after both presses, so the test does not settle whether the press without auto-apply
  // already changed the seed.
  EXPECT_NE(gl.view.sketchSeed, seed);
}

}  // namespace
