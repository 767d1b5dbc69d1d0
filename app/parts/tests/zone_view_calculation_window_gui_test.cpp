// A calculation leaves the object selection as it was whichever side panel
// page shows the zones (the Zones page's list, or the Selection page's zone
// rows that show while nothing is selected): a surface chosen by another
// program gets its shading calculated twice in a row, Calculate > Zone
// Volumes between, without being chosen again. Afterwards the status line
// tells how the calculation ended, as the overshadowing window's own run
// does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <regex>
#include <string>

#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZoneViewCalculationWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
    StartWithSampleCopy("small_house");
    ASSERT_TRUE(ConnectPeer(program));
  }
  int32_t Send(const std::string& text) { return PeerExecute(program, text.c_str()); }
};

}  // namespace

TEST_F(ZoneViewCalculationWindowTest, TheSelectionOutlivesCalculationsWhileTheZonesShow) {
  int surface = -1;
  for (int i = 0; i < M().GetObjectCount() && surface < 0; ++i)
    if ((M().objects[i].flags & kObjSurface) && M().objects[i].type == kWall) surface = i;
  ASSERT_GE(surface, 0);
  for (const int page : {1, 0}) {  // the Zones page; the Selection page's zone rows
    SCOPED_TRACE(page);
    ASSERT_EQ(Send("select.none"), olx::dde::kAcknowledged);
    window->SidePanel().ShowPanelPage(page);
    QApplication::processEvents();
    ASSERT_EQ(Send("set.object.select " + std::to_string(surface) + " true"), olx::dde::kAcknowledged);
    QApplication::processEvents();
    EXPECT_EQ(Send("calc.shading.tot"), olx::dde::kAcknowledged);
    QApplication::processEvents();
    Do(cmd::kZoneVolumes);
    QApplication::processEvents();
    EXPECT_EQ(Send("calc.shading.tot"), olx::dde::kAcknowledged) << "the surface is still the selection";
    EXPECT_EQ(M().objects[surface].state, kSelected);
    EXPECT_EQ(M().selectedCount, 1);
  }
}

// "Calculation complete (%d sec)." below a minute, "Calculation complete
// (%d min, %d sec)." above: the status line no longer says the shading is
// being calculated once the peer's calculation has ended.
TEST_F(ZoneViewCalculationWindowTest, TheStatusLineSaysThePeersShadingCalculationIsComplete) {
  int surface = -1;
  for (int i = 0; i < M().GetObjectCount() && surface < 0; ++i)
    if ((M().objects[i].flags & kObjSurface) && M().objects[i].type == kWall) surface = i;
  ASSERT_GE(surface, 0);
  ASSERT_EQ(Send("select.none"), olx::dde::kAcknowledged);
  ASSERT_EQ(Send("set.object.select " + std::to_string(surface) + " true"), olx::dde::kAcknowledged);
  ASSERT_EQ(Send("calc.shading.tot"), olx::dde::kAcknowledged);
  QApplication::processEvents();
  auto panel = [this](int i) {
    auto* label = window->findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    return label ? label->text().toStdString() : std::string("<no panel>");
  };
  const std::regex complete(R"(Calculation complete \((\d+ min, )?\d+ sec\)\.)");
  EXPECT_TRUE(std::regex_match(panel(2), complete)) << panel(2);
  EXPECT_EQ(panel(3), "");
}
