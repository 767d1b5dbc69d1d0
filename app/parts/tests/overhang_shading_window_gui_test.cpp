// The overshadowing window's "Calculate Shading..." on a south-facing pane
// under a long overhang, in the real main window, against the geometry
// worked out by hand: the overhang, 500 mm deep at the pane's head, shades
// the top min(1, 500 tan(v) / 1000) of the 1000 mm high pane, v being the
// sun's profile angle, tan(v) = tan(altitude) / cos(azimuth off the normal).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "model/model3d.h"

namespace olx::app::test_support::overhang_shading {

TEST_F(MainWindowTest, APaneUnderAnOverhangIsShadedAsItsProfileAngleGives) {
  // The pane: 2000 wide, 1000 high (z 1000..2000) in the plane y = 0,
  // facing south (-y). The overhang: 500 deep (y -500..0) at its head, far
  // wider than the pane, so that its ends shade nothing near the south.
  const int pane = AddObject(kWall, kObjSurface | kObjClosed,
                             {{0, 0, 1000}, {0, 0, 2000}, {2000, 0, 2000}, {2000, 0, 1000}});
  if (M().objects[pane].plane.Normal().y > 0.0f) {
    M().objects[pane].flags ^= kObjReversed;
    M().UpdateObjectGeometry(pane);
  }
  ASSERT_LT(FrontNormal(M().objects[pane]).y, -0.99f);
  AddObject(kRoof, kObjSurface | kObjClosed,
            {{-20000, -500, 2000}, {22000, -500, 2000}, {22000, 0, 2000}, {-20000, 0, 2000}});
  SelectOnly(pane);
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);  // Sun-Path Diagram...
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  // Cells of 5 x 5 degrees, "Full (25x25)".
  ShadingMaskAccuracy() = 1.0f;
  QTimer::singleShot(0, [] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(t); d && d->objectName() == "DlgShading" && d->isVisible()) {
        d->findChild<QLineEdit*>("EditAzimuth")->setText("5");
        d->findChild<QLineEdit*>("EditAltitude")->setText("5");
        ShadingMaskAccuracy() = 1.0f;
        d->accept();
      }
  });
  w->findChild<QToolButton*>("SpeedButtonShading")->click();
  const SunPathDiagram& d = TheSunPathDiagram();
  ASSERT_EQ(d.columns, 72);
  ASSERT_EQ(d.rows, 18);
  ASSERT_EQ(d.gridObject, pane);
  // Column 36: the table azimuth 182.5 degrees, the sun 2.5 degrees off the
  // pane's normal (south); row r: the altitude (r + 0.5) x 5 degrees.
  const double pi = 3.14159265358979323846, off = 2.5 * pi / 180.0;
  for (int r : {1, 3, 6, 9, 12, 15}) {
    const double altitude = (r + 0.5) * 5.0 * pi / 180.0;
    const double profile = std::tan(altitude) / std::cos(off);
    const double shaded = 100.0 * std::min(1.0, 500.0 * profile / 1000.0);
    EXPECT_NEAR(d.skyGrid[r][36], shaded, 5.0) << "altitude " << (r + 0.5) * 5.0;
    EXPECT_NEAR(d.skyGrid[r][35], shaded, 5.0) << "altitude " << (r + 0.5) * 5.0;
  }
  // The sun behind the pane (north): wholly shaded, as the pane sees it.
  EXPECT_EQ(d.skyGrid[6][0], 100);
}

}  // namespace olx::app::test_support::overhang_shading

namespace olx::app::test_support::overhang_shading {

// The flat roof of a closed box: nothing stands above it, so no sun
// position over the horizon finds it shaded; the walls that meet its edges
// below it shade none of its sample points.
TEST_F(MainWindowTest, TheFlatRoofOfABoxIsShadedFromNowhere) {
  AddBoxRoom(5000, 4000, 3000);
  int roof = -1;
  for (int o = 0; o < M().GetObjectCount(); ++o)
    if (M().objects[o].type == kRoof) roof = o;
  ASSERT_GE(roof, 0);
  SelectOnly(roof);
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);  // Sun-Path Diagram...
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  for (float accuracy : {1.0f, 0.5f, 0.25f}) {
    ShadingMaskAccuracy() = accuracy;
    TheSunPathDiagram().SetGridSteps(5.0f, 5.0f);
    ASSERT_EQ(w->CalculateShading(false), 1);
    const SunPathDiagram& d = TheSunPathDiagram();
    ASSERT_EQ(d.gridObject, roof);
    int shaded = 0, most = 0;
    for (int r = 0; r < d.rows; ++r)
      for (int c = 0; c < d.columns; ++c)
        if (d.skyGrid[r][c] != 0) ++shaded, most = std::max(most, int(d.skyGrid[r][c]));
    EXPECT_EQ(shaded, 0) << "accuracy " << accuracy << ": up to " << most << " %";
  }
}

}  // namespace olx::app::test_support::overhang_shading
