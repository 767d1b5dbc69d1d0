// The results window under a window manager (openbox on the tests' own X
// server): a page's Recalculate asks "Look for some now?", opens the weather
// file dialog and asks "Update global position to match climate file?". The
// boxes and the dialog are the main window's, so the window manager brings
// the main window forward with each; once the run goes on, the results
// window the user pressed Recalculate in is the active window again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/real_boxes_window_manager.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/widgets/file_dialog_widget.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct ResultsWindowFrontTest : test_support::RealBoxesUnderWindowManager {
  ResultsWindowFrontTest() : RealBoxesUnderWindowManager("front.olx") {}
  // With no climate and the results window active, a page's Recalculate:
  // its questions are answered, the climate loads, and the results window
  // is the active one again.
  void RecalculateFromTheResultsWindow(const std::function<void()>& recalculate) {
    ASSERT_FALSE(Engine().Climate().IsLoaded());
    TFormGraph& form = Results().Window();
    form.raise();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
    answered.clear();
    recalculate();
    EXPECT_GE(answered.size(), 2u) << "the climate question and the place question";
    EXPECT_TRUE(Engine().Climate().IsLoaded());
    EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
  }
};

TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterTheClimateQuestionsOfARecalculate) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // its adjacency question is answered OK
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  RecalculateFromTheResultsWindow([&page] { page.Recalculate(); });
}

// The same sequence from the Solar Exposure page: the exposed-area warning,
// the climate question, the weather file dialog and the place question.
TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterTheQuestionsOfASolarRecalculate) {
  int wall = -1;
  for (int k = 0; k < M().GetObjectCount() && wall < 0; ++k)
    if (M().objects[k].type == kWall) wall = k;
  ASSERT_GE(wall, 0);
  SelectOnly(wall);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  RecalculateFromTheResultsWindow([&page] { page.Recalculate(); });
}

// "Sv" on the results window: the program's own save dialog, answered with
// a file name, and then the box saying there is nothing to save yet. Both
// stand over the results window, and once they are gone it is the active
// one again. They stood over the main window, which the window manager
// raised over the results window while they were up.
TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterItsSaveDialogAndTheBoxThatFollows) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  TFormGraph& form = Results().Window();
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  InstallFileDialog(window->Frame());
  const QString path = QString::fromStdString(olx::testing::TestFolder() + "/results.csv");
  std::vector<std::string> titles;
  std::vector<QWidget*> over;  // the window each dialog stands over
  QTimer answer;
  answer.setInterval(150);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
        titles.push_back(dialog->windowTitle().toStdString());
        over.push_back(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
  });
  answer.start();
  answered.clear();
  form.SpeedButtonSave->click();
  answer.stop();
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "Save Results");
  // While it is answered the dialog stands over the results window, which
  // stays in sight (over the main window the results window went behind it).
  EXPECT_EQ(over[0], &form);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].substr(0, 20), "No results to save.\n");
  EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000))
      << "active: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

}  // namespace
}  // namespace olx::app
