// The sun-path window in the real main window while the user moves on: the
// sky factors of a calculated surface (BRE VSC, Daylight Factor, Sky
// Factor) leave the information block when no surface is shown, whether the
// selection went or another model was opened; and a chart whose site moves
// across the equator (another model opened, the location changed by a peer
// with its redraw flag) takes the other hemisphere's azimuth range, so that
// whole sun paths stay on it.
#include <gtest/gtest.h>

#include <memory>

#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "common/sun_position.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr int kShowSunPathDiagram = 9028;

struct SunPathSiteChangeTest : MainWindowTest {
  // The diagram, the accuracy and the site are the program's own: put back
  // for the tests that follow in this process.
  float keptAccuracy = ShadingMaskAccuracy();
  std::unique_ptr<SunPathDiagram> keptDiagram = std::make_unique<SunPathDiagram>(TheSunPathDiagram());
  SunPositionClass keptSun = SunPosition;
  OvershadowingWindow* diagram = nullptr;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ShadingMaskAccuracy() = keptAccuracy;
    TheSunPathDiagram() = *keptDiagram;
    SunPosition = keptSun;
  }
  void ShowDiagram() {
    ASSERT_EQ(program.Dispatcher().DoCommand(kShowSunPathDiagram, 0), 1);
    diagram = window->findChild<OvershadowingWindow*>("StereoForm");
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(diagram->isVisible());
  }
  // The sky grid of the sample house's south window, with its sky factors.
  void CalculateSouthWindow() {
    const int south = SelectSouthWindow();
    ASSERT_GE(south, 0);
    ShadingMaskAccuracy() = -1.0f;
    ASSERT_EQ(diagram->CalculateShading(false), 1);
    const SunPathDiagram& d = TheSunPathDiagram();
    ASSERT_GE(d.weightedVisible, 0.0f);
    ASSERT_GE(d.unweightedVisible, 0.0f);
    ASSERT_GE(d.verticalSkyComponent, 0.0f);
  }
  void ExpectNoSkyFactors() {
    const SunPathDiagram& d = TheSunPathDiagram();
    EXPECT_EQ(d.weightedVisible, -1.0f);
    EXPECT_EQ(d.unweightedVisible, -1.0f);
    EXPECT_EQ(d.verticalSkyComponent, -1.0f);
  }
};

}  // namespace

TEST_F(SunPathSiteChangeTest, TheSkyFactorsGoWithTheSelection) {
  OpenSample("small_house");
  ShowDiagram();
  CalculateSouthWindow();
  ASSERT_TRUE(ConnectPeer(program));
  ASSERT_EQ(PeerExecute(program, "select.none"), olx::dde::kAcknowledged);
  diagram->RedrawDiagram();
  EXPECT_EQ(diagram->Pass().shownObject, -1);
  ExpectNoSkyFactors();
}

TEST_F(SunPathSiteChangeTest, TheSkyFactorsGoWhenAnotherModelIsOpened) {
  OpenSample("small_house");
  ShowDiagram();
  CalculateSouthWindow();
  OpenSample("box_room");
  diagram->RedrawDiagram();
  EXPECT_EQ(diagram->Pass().shownObject, -1);
  ExpectNoSkyFactors();
}

// The Waldram diagram of a northern site runs from 0 to 360 degrees; a
// southern one from -180 to 180, whatever the chart showed before.
TEST_F(SunPathSiteChangeTest, AChartFollowsItsSiteAcrossTheEquator) {
  OpenSample("site_with_neighbours");
  ASSERT_GT(SunPosition.latitude, 0.0f);
  ShowDiagram();
  diagram->SetKind(5);
  const Draw2DClass& g = diagram->Drawing();
  EXPECT_EQ(g.dataMin.x, 0.0f);
  EXPECT_EQ(g.dataMax.x, 360.0f);

  OpenSample("small_house");  // Sydney
  ASSERT_LT(SunPosition.latitude, 0.0f);
  EXPECT_EQ(g.dataMin.x, -180.0f);
  EXPECT_EQ(g.dataMax.x, 180.0f);

  ASSERT_TRUE(ConnectPeer(program));
  ASSERT_EQ(PeerExecute(program, "set.loca 51.5 -0.1 0 1"), olx::dde::kAcknowledged);
  EXPECT_EQ(g.dataMin.x, 0.0f);
  EXPECT_EQ(g.dataMax.x, 360.0f);

  // Zoomed in, the chart keeps its view while the site stays north.
  diagram->ZoomIn();
  const float zoomed = g.scale.x;
  ASSERT_EQ(PeerExecute(program, "set.loca 45 8 15 1"), olx::dde::kAcknowledged);
  EXPECT_EQ(g.scale.x, zoomed);
}
