// The Solar Exposure page under a window manager (openbox on the tests' own
// X server), with the program's real message boxes: the warning about a
// chosen object without exposed area is asked once while the user stays in
// the results window, though each box hands the keyboard back to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "model/model3d.h"
#include "app/parts/tests/real_boxes_window_manager.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

namespace olx::app {
namespace {

struct SolarWarningOnceTest : test_support::RealBoxesUnderWindowManager {
  SolarWarningOnceTest() : RealBoxesUnderWindowManager("solar-warning.olx") {}
};

TEST_F(SolarWarningOnceTest, TheExposureWarningIsAskedOnceWhileTheUserStaysInTheWindow) {
  // The slab on the ground has no exposed area.
  int floor = -1;
  for (int k = 0; k < M().GetObjectCount() && floor < 0; ++k)
    if (M().objects[k].type == kFloor) floor = k;
  ASSERT_GE(floor, 0);
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  TFormGraph& form = Results().Window();
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  page.ComboBoxOvershadowing->setCurrentIndex(4);
  const std::string warning = "One or more selected objects has no exposed surface area.";
  auto warnings = [&] {
    int n = 0;
    for (const std::string& text : answered) n += text.find(warning) != std::string::npos;
    return n;
  };
  answered.clear();
  page.Recalculate();  // the warning, the climate and the place questions
  ASSERT_EQ(warnings(), 1);
  ASSERT_TRUE(Engine().Climate().IsLoaded());
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  QTest::qWait(300);
  page.Recalculate();
  EXPECT_EQ(warnings(), 1) << "asked again within the same stay in the window";
  // The user goes to the main window and back: the warning is asked again.
  window->Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->Frame(), 5000));
  QTest::qWait(1500);  // a look at the model
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  QTest::qWait(300);
  page.Recalculate();
  EXPECT_EQ(warnings(), 2);
}

}  // namespace
}  // namespace olx::app
