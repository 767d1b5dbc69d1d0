// The spatial analysis set-up's expert page, opened by its command in the
// real main window: the sky list shows, with its label, only for daylight.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "analysis/grid/base_grid.h"
#include "analysis/lighting/ui/spatial_analysis_wizard.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SpatialSummaryTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    // A fatal assertion inside a helper returns only from that helper, so failures are checked
    // again here; failing here keeps the test body from running.
    ASSERT_FALSE(HasFailure());
  }
};

}  // namespace

TEST_F(SpatialSummaryTest, TheSkyRowAndItsLabelShowOnlyForDaylight) {
  bool seen = false;
  // Queued before the command because the wizard is modal: the timer fires inside the dialog's own
  // event loop, while Do() below is still waiting.
  QTimer::singleShot(0, [&seen] {
    auto* w = dynamic_cast<SpatialAnalysisWizard*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    seen = true;
    if (!w->ExpertMode()) QTest::mouseClick(w->modeButton, Qt::LeftButton);
    ASSERT_TRUE(w->ExpertMode());
    auto* form = qobject_cast<QFormLayout*>(w->summaryPage->layout());
    ASSERT_NE(form, nullptr);
    QWidget* label = form->labelForField(w->summarySky);
    ASSERT_NE(label, nullptr);
    // Index 3 is daylight. It is reached from 0 and again from 2, so the row must also come back
    // after being hidden.
    const struct {
      int analysis;
      bool shown;
    } cases[] = {{0, false}, {3, true}, {1, false}, {2, false}, {3, true}};
    for (const auto& c : cases) {
      // Chosen by keys, as a user steps through the list.
      QTest::keyClick(w->summaryAnalysis, Qt::Key_Home);
      // Home goes to index 0, so the number of Down presses equals the index: 3 presses select
      // daylight.
      for (int k = 0; k < c.analysis; ++k) QTest::keyClick(w->summaryAnalysis, Qt::Key_Down);
      ASSERT_EQ(w->summaryAnalysis->currentIndex(), c.analysis);
      QApplication::processEvents();
      EXPECT_EQ(w->summarySky->isVisible(), c.shown) << c.analysis;
      EXPECT_EQ(label->isVisible(), c.shown) << c.analysis;
    }
    // Closing the dialog ends its modal loop and lets Do() return.
    w->reject();
  });
  Do(cmd::kSpatialAnalysis, 0);
  // Fails if the callback found no wizard, when none of its checks ran.
  EXPECT_TRUE(seen);
}
