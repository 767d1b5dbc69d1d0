// set. subjects of the site's clock, the transform origin, the single ray,
// the model script in the project notes, the model view, the OpenGL view,
// the acoustic rays and the shadow display: their effects, test mode, and
// bad arguments that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_projection.h"
#include "common/drawing.h"
#include "opengl/draw_gl.h"
#include "opengl/opengl_commands.h"
#include "common/sun_position.h"
#include "support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

// The OpenGL view as the set.opengl. keys reach it: its renderer, and the
// window's camera tabs when it exists.
class SettingsOnlyGLView : public OpenGLCommandTarget {
 public:
  // The three window queries answer from one field, so a test takes the whole window away by
  // clearing exists.
  bool WindowExists() const override { return exists; }
  bool WindowShown() const override { return exists; }
  bool WindowReady() const override { return exists; }
  // Opening changes the same field that the queries read, so a command that opened the window
  // would be noticed by later queries.
  void OpenWindow() override { exists = true; }
  void CloseWindow() override {}
  void SetWindowState(bool, bool) override {}
  int RenderScene(int) override { return 1; }
  void ViewKey(int) override {}
  int SendMouseAction(int, int, int) override { return 0; }
  // With three tabs the valid indices are 0 to 2, which is why camera 2 is accepted below and
  // camera 3 is refused.
  int CameraTabCount() const override { return 3; }
  int SelectedCameraTab() const override { return tab; }
  void SelectCameraTab(int index) override { tab = index; }
  // Repaints are counted apart from the selection, so a test can tell that a tab was both selected
  // and redrawn, and redrawn just once.
  void RepaintCameraTabs() override { ++tabRepaints; }
  int SaveImage(const std::string&, int) override { return 0; }
  // Returns the member itself, so settings made through the interface can be read directly from
  // gl.
  DrawGLClass& Renderer() override { return gl; }
  void Wait(int) override {}
  bool AbortRequested() const override { return false; }
  DrawGLClass gl;
  bool exists = true;
  int tab = 0, tabRepaints = 0;
};

// One command, what it answers and what it must have done (checked after it).
struct SettingRow {
  const char* command;
  // The value that ExecuteScriptCommand must return for the command.
  int answer;
  // May be empty, in which case only the answer is checked. The lambdas capture the test's locals
  // by reference and are called while the test is still running, so they see the state just after
  // their command.
  std::function<bool()> effect;
};

struct SetViewTest : ScriptFixture {
  // The base constructor has already given the interpreter a window without these members. They
  // are filled in first and the window is then handed over again, as the tests below also do when
  // they change it.
  void SetUp() override {
    canvas.canvas.SetCanvasSize(320, 200);
    window.openGL = &glView;
    window.openGLControlsChanged = [this] { ++controlRefreshes; };
    window.openGLFontChanged = [this] { ++fontChanges; };
    // The size is only recorded. It starts at 0 by 0, so the -1 by -1 that a bare size command
    // sends can be told from a callback that never ran.
    window.resizeModelView = [this](int w, int h) { modelViewSize = {w, h}; };
    window.resizeOpenGL = [this](int w, int h) { openGLSize = {w, h}; };
    language.SetWindow(window);
    // The ray store and the shadow settings outlive a test, so both go back to their defaults
    // here. The altitude range of 45 and the exact shadow flags expected below depend on this.
    TheRayStore() = RayManagementClass();
    TheShadowSettings() = ShadowSettings();
  }
  // Rows share one state and run in order. A refused row therefore usually checks that the value
  // set by an earlier row is still there, so moving or removing a row can break those after it.
  void RunRows(const std::vector<SettingRow>& rows) {
    for (const SettingRow& r : rows) {
      EXPECT_EQ(Run(r.command), r.answer) << r.command;
      // Calling an empty std::function throws, so rows with nullptr must skip the effect.
      if (r.effect) {
        EXPECT_TRUE(r.effect()) << r.command;
      }
    }
  }
  SettingsOnlyGLView glView;
  // Refers into glView, which must therefore be declared before it.
  DrawGLClass& gl = glView.gl;
  int controlRefreshes = 0, fontChanges = 0;
  std::pair<int, int> modelViewSize{0, 0}, openGLSize{0, 0};
};

TEST_F(SetViewTest, TheSitesClock) {
  EXPECT_EQ(Run("set.date 21 6 12"), 1);
  // The bases differ: 21 June is day 172 of the year counted from 1 (151 days up to the end of
  // May, plus 21), the month is stored from 0 as 5, and the climate graph counts days from 0 and
  // so shows 171.
  EXPECT_EQ(SunPosition.dayOfYear, 172);
  EXPECT_EQ(SunPosition.dayOfMonth, 21);
  EXPECT_EQ(SunPosition.month, 5);
  EXPECT_FLOAT_EQ(SunPosition.hour, 12.0f);
  EXPECT_EQ(TheCurrentClimate().GetGraphDay(), 171);
  EXPECT_EQ(Run("set.tim 9.5"), 1);
  EXPECT_FLOAT_EQ(SunPosition.hour, 9.5f);
  EXPECT_EQ(Run("set.julian 100 10"), 1);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  // Without a day the command is refused and the day stays.
  EXPECT_EQ(Run("set.julian"), 0);
  // Trailing blanks do not count as a day, so this is refused like a command with no argument.
  EXPECT_EQ(Run("set.day  "), 0);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  EXPECT_EQ(Run("set.north 90"), 1);
  // The command takes degrees and the stored angle is in radians: 90 becomes half of pi.
  EXPECT_NEAR(SunPosition.northAngle, 1.5707963f, 1e-5f);
  EXPECT_EQ(Run("set.daylight"), 1);
  EXPECT_EQ(SunPosition.daylightSaving, 1);
  // Test mode answers and changes nothing.
  language.testMode = 1;
  // Outside test mode these two would move the day to 1 and the angle to 0, so the old 100 and
  // 1.5708 prove that nothing was carried out.
  EXPECT_EQ(Run("set.date 1 1"), 1);
  EXPECT_EQ(Run("set.north 0"), 1);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
  EXPECT_NEAR(SunPosition.northAngle, 1.5707963f, 1e-5f);
}

TEST_F(SetViewTest, OriginAndSingleRay) {
  EXPECT_EQ(Run("set.origin 1 2 3"), 1);
  // The editing cursor's origin, which the object and selection transforms take.
  EXPECT_FLOAT_EQ(cursor.transform.origin.z, 3.0f);
  EXPECT_EQ(Run("set.ray.maxd 5"), 1);
  EXPECT_EQ(p.analysis.GetMaxReflections(), 5);
  EXPECT_EQ(Run("set.ray.pos 2 10 20 30 4"), 1);
  // The numbers are the entry, three coordinates and then the object hit, so entry 2 now names
  // object 4.
  EXPECT_EQ(p.analysis.GetHitObject(2), 4);
  EXPECT_EQ(Run("set.ray.pos 999999 1 1 1"), 1);  // out of the buffer: nothing written
  // A negative entry is refused with 0 here, whereas the position key above answers 1 for an entry
  // past the end.
  EXPECT_EQ(Run("set.ray.obj -1 2"), 0);
  EXPECT_EQ(Run("set.ray.nothing"), 0);
}

TEST_F(SetViewTest, TheModelScriptReplacesEveryBlockInThePlaceOfTheFirst) {
  std::string loaded;
  int changes = 0;
  // Replaces the callback for this test only. It keeps the text it is given and counts the calls.
  window.modelScriptChanged = [&](const std::string& notes) {
    loaded = notes;
    ++changes;
  };
  language.SetWindow(window);
  // Two blocks with text before, between and after them. The new script takes the first block's
  // place, the second block goes with its markers, and the other lines stay in order. The last
  // line gains a line end.
  p.project.notes = "intro\r\n!#SCRIPT-Start\r\nold()\r\n!#SCRIPT-Stop\r\nmiddle\r\n!#SCRIPT-Start\r\nolder()\r\n"
                    "!#SCRIPT-Stop\r\nend";
  EXPECT_EQ(Run("set.internal.script print('new')"), 1);
  EXPECT_EQ(p.project.notes,
            "intro\r\n!#SCRIPT-Start\r\nprint('new')\r\n!#SCRIPT-Stop\r\nmiddle\r\nend\r\n");
  // The callback receives the complete notes, not just the script, and is called once although two
  // blocks were touched.
  EXPECT_EQ(loaded, p.project.notes);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(model.modified, 1);
  // A peer's the same way (its script, like every other, waits until the
  // user allows it).
  p.project.notes = "plain";
  // With no block to replace, one is appended. The notes did not end in a line break, so one is
  // put in before the start marker.
  EXPECT_EQ(Remote("set.internal.script x = 1"), 1);
  EXPECT_EQ(p.project.notes, "plain\r\n!#SCRIPT-Start\r\nx = 1\r\n!#SCRIPT-Stop\r\n");
  EXPECT_EQ(loaded, p.project.notes);
  EXPECT_EQ(changes, 2);
}

TEST_F(SetViewTest, ModelViewKeys) {
  Canvas3DClass& view = canvas.canvas;
  DrawCanvas& c = *view.Canvas();
  // The refused rows check that the earlier value survives, for example the green pen after a
  // negative width. The font name is the rest of the line, blanks included. A bare size command is
  // not refused: it answers 1 and passes -1 by -1 to the window.
  RunRows({
      {"set.view.align 6", 1, [&] { return language.viewTextAlignment == 6; }},
      {"set.view.align", 0, [&] { return language.viewTextAlignment == 6; }},
      {"set.view.grid.min -1000 -2000 0", 1, [&] { return view.view.modelMin == Vector3D(-1000, -2000, 0); }},
      {"set.view.grid.max 5000 6000 3000", 1, [&] { return view.view.modelMax == Vector3D(5000, 6000, 3000); }},
      // Two coordinates are not a corner: nothing moves.
      {"set.view.grid.max 1 2", 0, [&] { return view.view.modelMax == Vector3D(5000, 6000, 3000); }},
      {"set.view.pen FF0000 3", 1, [&] { return c.pen.colour == TColor(0xFF0000) && c.pen.width == 3; }},
      // Colour alone: width 1, solid.
      {"set.view.pen 00FF00", 1, [&] { return c.pen.colour == TColor(0x00FF00) && c.pen.width == 1 && c.pen.style == psSolid; }},
      {"set.view.pen 0000FF -4", 0, [&] { return c.pen.colour == TColor(0x00FF00); }},
      {"set.view.pen nothing", 0, [&] { return c.pen.colour == TColor(0x00FF00); }},
      {"set.view.font 14 Liberation Serif", 1,
       [&] { return c.font.pointSize == 14 && c.font.family == QStringLiteral("Liberation Serif"); }},
      // A one-letter name keeps the font's.
      {"set.view.font 9 x", 1, [&] { return c.font.pointSize == 9 && c.font.family == QStringLiteral("Liberation Serif"); }},
      {"set.view.font", 0, [&] { return c.font.pointSize == 9; }},
      {"set.view.font -3", 0, [&] { return c.font.pointSize == 9; }},
      {"set.view.siz 640 480", 1, [&] { return modelViewSize == std::pair{640, 480}; }},
      {"set.view.siz", 1, [&] { return modelViewSize == std::pair{-1, -1}; }},
      {"set.view.nothing 1", 0, nullptr},
  });
}

TEST_F(SetViewTest, OpenGLViewKeys) {
  GLViewRecord& v = gl.view;
  // The extents must be known before the clip rows, which turn a model coordinate into a fraction
  // of them. The rows that change the extents come after the clips for the same reason.
  gl.SetExtentsMin(0, 0, 0);
  gl.SetExtentsMax(2000, 4000, 3000);
  // A clip offset of 0.5 is kept as a fraction, while 1500 is taken as a coordinate. Eleven
  // accepted rows refresh the controls: four flags, two options, four clips and one point size.
  // Refused rows must not, so a new row of these kinds changes the count below. The first colour
  // goes to sketchColour2 and the second to sketchColour.
  RunRows({
      {"set.opengl.eye 100 -5000 1500", 1, [&] { return v.eye == Vector3D(100, -5000, 1500); }},
      {"set.opengl.targ 100 0 1500", 1, [&] {
         // The angles follow the camera: looking along +y, level.
         return v.target == Vector3D(100, 0, 1500) && std::abs(v.altitude) < 1e-4f;
       }},
      {"set.opengl.eye 1 2", 0, [&] { return v.eye == Vector3D(100, -5000, 1500); }},
      {"set.opengl.angl 60", 1, [&] { return v.fieldOfView == 60.0f; }},
      {"set.opengl.angl 500", 0, [&] { return v.fieldOfView == 60.0f; }},
      {"set.opengl.near 25", 1, [&] { return v.nearDistance == 25.0f; }},
      {"set.opengl.far 90000", 1, [&] { return v.farDistance == 90000.0f; }},
      {"set.opengl.far -1", 0, [&] { return v.farDistance == 90000.0f; }},
      {"set.opengl.ptsi 250", 1, [&] { return v.textSize == 250.0f; }},
      {"set.opengl.clip 1 0.5", 1, [&] { return v.sectionAxis == 1 && v.sectionOffset == 0.5f; }},
      // x = 1500 of the extents 0..2000.
      {"set.opengl.clip 2 1500", 1, [&] { return v.sectionAxis == 2 && std::abs(v.sectionOffset - 0.75f) < 1e-6f; }},
      // y = 1000 of 0..4000; the axis sign is ignored for the fraction.
      {"set.opengl.clip -3 1000", 1, [&] { return v.sectionAxis == -3 && std::abs(v.sectionOffset - 0.25f) < 1e-6f; }},
      {"set.opengl.clip 0", 1, [&] { return v.sectionAxis == 0 && std::abs(v.sectionOffset - 0.25f) < 1e-6f; }},
      {"set.opengl.clip 7 0.5", 0, [&] { return v.sectionAxis == 0; }},
      {"set.opengl.flag sha", 1, [&] { return (v.displayFlags & kGLShadows) != 0; }},
      {"set.opengl.flag fog 1", 1, [&] { return (v.displayFlags & kGLFog) != 0; }},
      {"set.opengl.flag sha false", 1, [&] { return (v.displayFlags & (kGLShadows | kGLFog)) == kGLFog; }},
      {"set.opengl.flag 2 1", 1, [&] { return (v.displayFlags & kGLAntiAlias) != 0; }},
      {"set.opengl.flag nonsense 1", 0, nullptr},
      {"set.opengl.opti gri 1", 1, [&] { return gl.HasOption(kGLOptShowGrid) == 1; }},
      {"set.opengl.opti tra 0", 1, [&] { return gl.HasOption(kGLOptAnimated) == 0; }},
      {"set.opengl.align 4", 1, [&] { return gl.textAlignment == 4; }},
      {"set.opengl.grid.min -10 -20 -30", 1, [&] { return v.extentsMin == Vector3D(-10, -20, -30); }},
      {"set.opengl.grid.max 10 20 30", 1, [&] { return v.extentsMax == Vector3D(10, 20, 30); }},
      {"set.opengl.colo FF0000 00FF00", 1, [&] { return gl.sketchColour2 == 0xFF0000 && gl.sketchColour == 0x00FF00; }},
      {"set.opengl.colo", 0, [&] { return gl.sketchColour == 0x00FF00; }},
      {"set.opengl.pen 00FFFF 2 0.5", 1, nullptr},
      {"set.opengl.pen 00FFFF 2 7", 0, nullptr},
      {"set.opengl.pen red", 0, nullptr},
      {"set.opengl.font 16 Liberation Mono", 1, [&] { return gl.fontHeight == 16 && gl.fontFace == "Liberation Mono"; }},
      {"set.opengl.font -12", 1, [&] { return gl.fontHeight == -12 && gl.fontFace == "Liberation Mono"; }},
      {"set.opengl.font", 0, [&] { return gl.fontHeight == -12; }},
      {"set.opengl.camer 2", 1, [&] { return glView.tab == 2 && glView.tabRepaints == 1; }},
      {"set.opengl.camer 3", 0, [&] { return glView.tab == 2; }},
      {"set.opengl.siz 800 600", 1, [&] { return openGLSize == std::pair{800, 600}; }},
      {"set.opengl.nothing", 0, nullptr},
  });
  // The window's pages followed each flag, option, clip and point size; its
  // font the two font keys.
  EXPECT_EQ(controlRefreshes, 11);
  // Only the two accepted font rows count. The bare one was refused, and the long name below is
  // sent after this check.
  EXPECT_EQ(fontChanges, 2);
  // A font name is cut to 31 characters.
  EXPECT_EQ(Run("set.opengl.font 10 " + std::string(60, 'F')), 1);
  // The command answered 1 for 60 letters, so a long name is shortened and not refused.
  EXPECT_EQ(gl.fontFace, std::string(31, 'F'));
}

TEST_F(SetViewTest, OpenGLWithoutItsWindow) {
  // The renderer's settings still change; the window's tabs and size need it.
  glView.exists = false;
  // The flag is stored in the renderer, yet the count of control refreshes must stay 0 because no
  // window is there to show it.
  EXPECT_EQ(Run("set.opengl.flag sha 1"), 1);
  EXPECT_EQ(gl.HasDisplayFlag(kGLShadows), 1);
  EXPECT_EQ(controlRefreshes, 0);
  // Tab 1 is within the three tabs, so the refusal can only come from the missing window.
  EXPECT_EQ(Run("set.opengl.camer 1"), 0);
  EXPECT_EQ(Run("set.opengl.siz 100 100"), 0);
  EXPECT_EQ(glView.tab, 0);
  // Without any OpenGL view every key answers 0.
  window.openGL = nullptr;
  // Hands the window over again now that its OpenGL pointer is null.
  language.SetWindow(window);
  EXPECT_EQ(Run("set.opengl.eye 1 2 3"), 0);
}

TEST_F(SetViewTest, AcousticRayKeys) {
  RayManagementClass& r = TheRayStore();
  // Most numbers out of range answer 1 and leave the old value, so the effect and not the answer
  // shows the refusal. Source 99 instead becomes -1. A 32-bit float rounds 999999999 up to
  // 1000000000, so that row checks bounds and not the exact count. The num and rel flags each
  // change a bit and a separate field, which must agree.
  RunRows({
      {"set.rays.incr 500", 1, [&] { return r.animationStep == 500.0f; }},
      {"set.rays.incr 0.0001", 1, [&] { return r.animationStep == 500.0f; }},
      {"set.rays.refl 64", 1, [&] { return r.maxReflections == 64; }},
      // Out of range: ignored, still answered 1.
      {"set.rays.refl 2000", 1, [&] { return r.maxReflections == 64; }},
      {"set.rays.refl 0", 1, [&] { return r.maxReflections == 64; }},
      {"set.rays.rand 5000", 1, [&] { return r.randomRays == 5000; }},
      {"set.rays.rand 1e10", 1, [&] { return r.randomRays == 5000; }},
      {"set.rays.rand 999999999", 1, [&] { return r.randomRays > 0 && r.randomRays <= 999999999; }},
      {"set.rays.prec 125", 1, [&] { return r.meshSpacing == 125.0f; }},
      {"set.rays.angl 5", 1, [&] { return r.angularStep == 5.0f; }},
      {"set.rays.azi 120", 1, [&] { return r.azimuthRange == 120.0f; }},
      {"set.rays.alt 181", 1, [&] { return r.altitudeRange == 45.0f; }},
      {"set.rays.alt 30", 1, [&] { return r.altitudeRange == 30.0f; }},
      {"set.rays.sour 2", 1, [&] { return r.source == 2; }},
      {"set.rays.sour 99", 1, [&] { return r.source == -1; }},
      {"set.rays.dist 0", 1, [&] { return r.animationDistance == 0.0f; }},
      // No number: nothing to set.
      {"set.rays.refl", 0, [&] { return r.maxReflections == 64; }},
      {"set.rays.flag tes", 1, [&] { return (r.flags & kRayOnlyTestReflectors) != 0; }},
      {"set.rays.flag num 1", 1, [&] { return (r.flags & 8) != 0 && r.numericDisplay == 1; }},
      {"set.rays.flag num 0", 1, [&] { return (r.flags & 8) == 0 && r.numericDisplay == 0; }},
      {"set.rays.flag rel 0", 1, [&] { return r.results.levelReference == 0; }},
      {"set.rays.flag rel", 1, [&] { return (r.flags & 16) != 0 && r.results.levelReference == 1; }},
      {"set.rays.flag 0", 0, nullptr},
      {"set.rays.flag what", 0, nullptr},
      {"set.rays.nothing 1", 0, nullptr},
  });
  // The ray page shows each change.
  EXPECT_GE(infoUpdates, 15);
}

TEST_F(SetViewTest, ShadowDisplayFlags) {
  // A live reference to the flags, which the reset in SetUp has put back to their defaults.
  int32_t& flags = TheShadowSettings().displayFlags;
  // The rows compare the whole flag word, so a command that disturbed another bit would fail. The
  // full word "outlines" and the short "out" reach the same bit, and a flag without a value is
  // switched on.
  RunRows({
      {"set.shadow.outlines", 1, [&] { return flags == kShadeOutlines; }},
      {"set.shadow.footprints 1", 1, [&] { return flags == (kShadeOutlines | kShadeFootprints); }},
      {"set.shadow.out 0", 1, [&] { return flags == kShadeFootprints; }},
      {"set.shadow.vie true", 1, [&] { return flags == (kShadeFootprints | kShadeSunView); }},
      {"set.shadow.nothing 1", 0, [&] { return flags == (kShadeFootprints | kShadeSunView); }},
      {"set.shadow.", 0, nullptr},
  });
  // One redraw for each of the four accepted rows. The two refused ones must not redraw the view.
  EXPECT_EQ(viewRedraws, 4);
}

}  // namespace
}  // namespace olx::scripting::testing
