// The grid analyses that need a weather year, run in the real main window
// without one, tell the user where to load it; the place they name is a real
// menu item whose dialog has the named button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/insolation/ui/insolation_dialog.h"
#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/solar/climate.h"
#include "app/window/main_window.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ClimateMessageTest : MainWindowTest {
  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
  }
  QAction* MenuItem(const QString& menu, const QString& item) {
    for (QAction* a : window->menuBar()->actions()) {
      if (a->text().remove('&') != menu || !a->menu()) continue;
      for (QAction* i : a->menu()->actions())
        if (i->text().remove('&') == item) return i;
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(ClimateMessageTest, TheMessageNamesTheMenuItemAndButtonThatLoadAWeatherFile) {
  AnswerDialog<InsolationDialog>([](InsolationDialog&) {});
  EXPECT_EQ(Do(cmd::kCumulativeInsolation), 0);
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  Do(cmd::kShadingPotential);
  int told = 0;
  for (const std::string& t : boxes.shown) {
    if (t.find("No climate data") == std::string::npos) continue;
    ++told;
    EXPECT_NE(t.find("Calculate > Date/Time/Location..."), std::string::npos) << t;
    EXPECT_NE(t.find("\"Load Climate Data...\""), std::string::npos) << t;
    EXPECT_EQ(t.find("File >"), std::string::npos) << t;
  }
  EXPECT_EQ(told, 2);
  // The item is there and its dialog holds the button.
  QAction* item = MenuItem("Calculate", "Date/Time/Location...");
  ASSERT_NE(item, nullptr);
  bool found = false;
  QTimer::singleShot(0, [&found] {
    auto* d = qobject_cast<ModelSettingsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    for (QPushButton* b : d->findChildren<QPushButton*>())
      found = found || b->text().remove('&') == "Load Climate Data...";
    d->reject();
  });
  item->trigger();
  EXPECT_TRUE(found);
}
