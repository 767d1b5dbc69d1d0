// The calc. words from a peer against the real main window: "calc.thermal"
// with no kind recalculates the first graph type; the shading
// table of the one selected surface is calculated (the sun-path diagram
// then holds it) whatever kind is asked, one run after another, and the
// selection stays as it was.
#include <gtest/gtest.h>

#include <QComboBox>

#include <string>

#include "analysis/solar/sun_path_drawing.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CalcWordsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
    StartWithSampleCopy("small_house");
    ASSERT_TRUE(ConnectPeer(program));
  }
};

}  // namespace

TEST_F(CalcWordsWindowTest, TheShadingOfTheSelectedSurfaceIsCalculatedForEveryKind) {
  int surface = -1;
  for (int i = 0; i < M().GetObjectCount() && surface < 0; ++i)
    if (M().objects[i].flags & kObjSurface) surface = i;
  ASSERT_GE(surface, 0);
  for (const char* before : {"menu.select.set", "calc.vol", "calc.adj"}) PeerExecute(program, before);
  ASSERT_EQ(PeerExecute(program, "select.none"), olx::dde::kAcknowledged);
  ASSERT_EQ(PeerExecute(program, ("set.object.select " + std::to_string(surface) + " true").c_str()),
            olx::dde::kAcknowledged);
  for (const char* word : {"calc.shading.per", "calc.shading.tot", "calc.shading.dif", "calc.shading.dir"}) {
    SCOPED_TRACE(word);
    TheSunPathDiagram().gridObject = -1;
    EXPECT_EQ(PeerExecute(program, word), olx::dde::kAcknowledged);
    EXPECT_EQ(TheSunPathDiagram().gridObject, surface);
    EXPECT_EQ(M().objects[surface].state, kSelected);
  }
}

TEST_F(CalcWordsWindowTest, ThermalWithoutAKindRecalculatesTheFirstGraphType) {
  Do(cmd::kThermalAnalysis);  // the results window with its pages
  ThermalPage& page = window->Part<ResultsParts>()->Thermal();
  page.ComboBoxType->setCurrentIndex(2);
  // No climate is loaded: the type is chosen and Recalculate pressed, which
  // calculates nothing, and the answer says so.
  EXPECT_EQ(PeerExecute(program, "calc.thermal"), olx::dde::kNotProcessed);
  EXPECT_EQ(page.ComboBoxType->currentIndex(), 0);
  page.ComboBoxType->setCurrentIndex(2);
  EXPECT_EQ(PeerExecute(program, "calc.thermalx"), olx::dde::kNotProcessed) << "not a subject";
  EXPECT_EQ(page.ComboBoxType->currentIndex(), 2);
}
