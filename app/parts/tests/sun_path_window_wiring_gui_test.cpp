// The sun-path diagram and the model view's sun paths in the real main window
// over the sample house: zones without their own colours give shadows the
// default shadow colour and reflections the sun patch colour (zones with
// them their own), in the overshadowing window and in the model view's
// shadow display; the File menu's "&Print Graph..." and the copy menu's
// "Send to &Printer..." name their print jobs; the model view's annual
// figure draws its day paths only while the diagram's annual flag is on.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/solar/shadow_display.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/sun_path_view.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/shadow_view_parts.h"
#include "analysis/solar/ui/solar_parts.h"
#include "common/widgets/drawing_panel.h"
#include "app/window/preferences_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Channel by channel from `a` towards `b` by `f`, truncated (worked out here
// apart from the program's own blend).
uint32_t HandBlendColour(uint32_t a, uint32_t b, double f) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= uint32_t(int(ca + (cb - ca) * f)) << shift;
  }
  return out;
}

QAction* SunPathMenuItem(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* inner = SunPathMenuItem(a->menu(), text)) return inner;
  }
  return nullptr;
}

struct SunPathWiringTest : MainWindowTest {
  SunPathDiagram keptDiagram = TheSunPathDiagram();
  ShadowSettings keptShadows = TheShadowSettings();
  SunPositionClass keptSun = SunPosition;
  int southWindow = -1;
  int wall = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    southWindow = SelectSouthWindow();
    ASSERT_GE(southWindow, 0);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheSunPathDiagram() = keptDiagram;
    TheShadowSettings() = keptShadows;
    SunPosition = keptSun;
  }
  OvershadowingWindow* ShowDiagram() {
    EXPECT_EQ(Do(cmd::kSunPathDiagram), 1);
    auto* w = window->findChild<OvershadowingWindow*>("StereoForm");
    EXPECT_NE(w, nullptr);
    return w;
  }
  // An opaque wall 3 m south of the south window, in the window's zone.
  int AddWallInFront() {
    const Model3DClass& m = M();
    const Vector3D c = m.GetObjectCentre(southWindow);
    const int o = AddObject(kWall, kObjSurface | kObjClosed,
                            {{c.x - 4000, c.y - 3000, 0}, {c.x + 4000, c.y - 3000, 0},
                             {c.x + 4000, c.y - 3000, c.z + 3000}, {c.x - 4000, c.y - 3000, c.z + 3000}});
    M().objects[o].zone = M().objects[southWindow].zone;
    return o;
  }
};

}  // namespace

// A table: the zone's own-colours flag and its own colours against the
// colours the diagram's obstruction, its mirror image and the model view's
// shadow and sun patch take.
TEST_F(SunPathWiringTest, ZonesWithoutTheirOwnColoursTakeTheShadowAndSunPatchColours) {
  OvershadowingWindow* w = ShowDiagram();
  ASSERT_NE(w, nullptr);
  wall = AddWallInFront();
  SelectOnly(southWindow);  // the diagram is the window's, the wall before it
  Model3DClass& m = M();
  const int zone = m.objects[wall].zone;
  ASSERT_TRUE(m.IsValidZone(zone));
  ASSERT_NE(m.sunPatchColour, 0x80FFFF);
  const uint32_t canvas = uint32_t(program.Settings().canvasColour);
  const double specularity = program.Library().GetElementProperty(m.objects[wall].material, kPropSpecularity);
  const double transparency = program.Library().GetElementProperty(m.objects[wall].material, kPropTransparency);
  ASSERT_EQ(transparency, 0.0) << "the sample wall is opaque";
  const double mirror = std::min(1.0, 0.8 * specularity + 0.2);  // the mirror image's share, Fresnel none
  const double patch = std::min(1.0, specularity * 0.8 + 0.2);   // the model view's sun patch share

  const struct {
    const char* what;
    bool own;
    uint32_t shadow, reflection;          // the zone's own colours
    uint32_t wantShadow, wantReflection;  // what the displays use
  } cases[] = {
      {"no own colours", false, 0x0000C0, 0x00C000, uint32_t(m.shadowColour), uint32_t(m.sunPatchColour)},
      {"own colours", true, 0x0000C0, 0x00C000, 0x0000C0, 0x00C000},
      // An own colour equal to the canvas would vanish: the default shadow
      // colour and white stand in (and stay in the zone).
      {"own colours as the canvas", true, uint32_t(m.backgroundColour), uint32_t(m.backgroundColour),
       uint32_t(m.shadowColour), 0xFFFFFF},
  };
  for (const auto& c : cases) {
    m.zones[zone].flags = c.own ? (m.zones[zone].flags | kZoneHighlighted) : (m.zones[zone].flags & ~kZoneHighlighted);
    m.zones[zone].shadowColor = int32_t(c.shadow);
    m.zones[zone].reflectColor = int32_t(c.reflection);
    w->RedrawDiagram();
    ASSERT_EQ(w->Pass().shownObject, southWindow);
    // The diagram: the opaque wall in the zone's shadow colour; its mirror
    // image from the canvas towards the reflection colour.
    EXPECT_EQ(w->Pass().ObstructionColour(wall, false), c.wantShadow) << c.what;
    EXPECT_EQ(w->Pass().ObstructionColour(wall, true), HandBlendColour(canvas, c.wantReflection, mirror)) << c.what;
    // The drawn diagram shows the wall in that colour.
    const QImage* image = w->Image()->Canvas().Image();
    ASSERT_NE(image, nullptr);
    int painted = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) painted += (image->pixel(x, y) & 0xFFFFFF) == (ToQRgb(c.wantShadow) & 0xFFFFFF);
    EXPECT_GT(painted, 200) << c.what;
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      image->save(QString::fromLocal8Bit(dir) + "/sun-path-zone-" + QString::number(&c - cases) + ".png");
    // The model view: the shadow of the wall and the sun patch it throws.
    ShadowDisplay& view = window->Part<SolarParts>()->Shadows().Display();
    EXPECT_EQ(view.ShadowColour(wall, 0), c.wantShadow) << c.what;
    EXPECT_EQ(view.ShadowColour(wall, 1), HandBlendColour(uint32_t(m.backgroundColour), c.wantReflection, patch)) << c.what;
    if (c.own) {
      EXPECT_NE(m.zones[zone].shadowColor, m.backgroundColour) << c.what;
    }
  }
}

// "&Print Graph..." names the job "Sun Path Diagram", "Send to &Printer..."
// "Sun-Path Diagram", each after the program's name; both print the page.
TEST_F(SunPathWiringTest, ThePrintItemsNameTheirPrintJobs) {
  OvershadowingWindow* w = ShowDiagram();
  ASSERT_NE(w, nullptr);
  QMenu* copy = nullptr;
  for (QMenu* menu : w->findChildren<QMenu*>())
    if (SunPathMenuItem(menu, "Send to &Printer...")) copy = menu;
  ASSERT_NE(copy, nullptr);
  const struct {
    QMenu* menu;
    const char* item;
    const char* title;
  } cases[] = {{w->FileMenu(), "&Print Graph...", "Sun Path Diagram"},
               {copy, "Send to &Printer...", "Sun-Path Diagram"}};
  int n = 0;
  for (const auto& c : cases) {
    const QString pdf = QString::fromStdString(olx::testing::TestFolder()) + QString("/diagram-%1.pdf").arg(++n);
    w->Printer().setOutputFormat(QPrinter::PdfFormat);
    w->Printer().setOutputFileName(pdf);
    bool asked = false;
    WhenShown<QPrintDialog>([&asked](QPrintDialog* d) {
      asked = true;
      d->accept();
    });
    QAction* item = SunPathMenuItem(c.menu, c.item);
    ASSERT_NE(item, nullptr) << c.item;
    item->trigger();
    EXPECT_TRUE(asked) << c.item;
    EXPECT_TRUE(w->Printer().docName().endsWith(QString(": ") + c.title)) << w->Printer().docName().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000) << c.item;
  }
}

// The model view's annual figure over the house: with the diagram's
// "Display &Annual Sun Path" off only the ground circle, its scale and the
// cross are drawn; switched on again in the diagram's menu the day paths
// come back at once.
TEST_F(SunPathWiringTest, TheModelViewsDayPathsFollowTheDiagramsAnnualFlag) {
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  TheShadowSettings().displayFlags = 0;
  TheShadowSettings().displayFlags2 = kShade2AnnualSunPath;
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  SunPathView& paths = window->Part<SolarParts>()->Shadows().SunPaths();
  QApplication::processEvents();
  const int withDayPaths = paths.segments;
  EXPECT_GT(withDayPaths, 300);

  OvershadowingWindow* w = ShowDiagram();
  ASSERT_NE(w, nullptr);
  QAction* annual = SunPathMenuItem(w->DisplayMenu(), "Display &Annual Sun Path");
  ASSERT_NE(annual, nullptr);
  ASSERT_TRUE(TheSunPathDiagram().flags & kSunPathAnnual);
  annual->trigger();
  EXPECT_FALSE(TheSunPathDiagram().flags & kSunPathAnnual);
  QApplication::processEvents();
  // 72 scale ticks, the cross's two lines: nothing of the year's paths.
  EXPECT_EQ(paths.segments, 74);
  annual->trigger();
  QApplication::processEvents();
  EXPECT_EQ(paths.segments, withDayPaths);
}

// The sun dragged in the diagram moves the shadows in the model view at
// once, while the diagram (not the main window) is the active window.
TEST_F(SunPathWiringTest, ShadowsFollowTheSunDraggedInTheDiagram) {
  TheShadowSettings().displayFlags = 0;
  TheShadowSettings().displayFlags2 = 0;
  SunPosition.SetDayAndHour(172, 9.0f);
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  OvershadowingWindow* w = ShowDiagram();
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w, 2000)) GTEST_SKIP() << "this display does not activate windows";
  QApplication::processEvents();
  const QImage before = window->View()->grab().toImage();
  const float hour = SunPosition.hour;
  // A click a little off the diagram's centre: the sun goes to the nearest
  // point of its paths there.
  const QPoint centre = w->Image()->rect().center();
  w->MouseDown(Qt::LeftButton, Qt::NoModifier, centre.x() + 40, centre.y() - 40);
  w->MouseUp(Qt::LeftButton, Qt::NoModifier, centre.x() + 40, centre.y() - 40);
  ASSERT_NE(SunPosition.hour, hour);
  QApplication::processEvents();
  EXPECT_NE(window->View()->grab().toImage(), before);
}

// The preferences' "Randomly generate daylight/sky factor positions in
// sun-path diagrams" reaches the diagram's points at once (flag 512), both
// ways.
TEST_F(SunPathWiringTest, ThePointsSettingOfThePreferencesReachesTheDiagram) {
  OvershadowingWindow* w = ShowDiagram();
  ASSERT_NE(w, nullptr);
  for (bool on : {true, false, true}) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, on] {
      auto* d = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      for (QCheckBox* box : d->findChildren<QCheckBox*>())
        if (box->text() == "Randomly generate daylight/sky factor positions in sun-path diagrams") box->setChecked(on);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "&OK") {
          b->click();
          break;
        }
      if (d->isVisible()) d->reject();
    });
    window->ActionFor(cmd::kPreferences)->trigger();
    ASSERT_TRUE(seen);
    w->RedrawDiagram();
    EXPECT_EQ((TheSunPathDiagram().flags & kSunPathExactPoints) != 0, on) << on;
  }
}

// The user's canvas colour, changed while the window is open (as the
// preferences' OK stores it), is the diagram's background at the next
// redraw.
TEST_F(SunPathWiringTest, TheCanvasColourOfTheSettingsReachesTheDiagram) {
  OvershadowingWindow* w = ShowDiagram();
  ASSERT_NE(w, nullptr);
  const int32_t kept = program.Settings().canvasColour;
  program.Settings().canvasColour = 0x203040;
  w->RedrawDiagram();
  const QImage* image = w->Image()->Canvas().Image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixel(2, image->height() - 2) & 0xFFFFFF, ToQRgb(0x203040) & 0xFFFFFF);
  program.Settings().canvasColour = kept;
}
