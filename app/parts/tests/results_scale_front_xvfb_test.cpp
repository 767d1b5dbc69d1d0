// The results window's own boxes under a window manager (openbox on the
// tests' own X server): "Configure graph scale" > "&Set Graph Scale..." asks
// "Enter extents of graph:" over the results window, and once it is answered
// the results window is still in front of the main window, active, with the
// new scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/window_manager_ready.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/widgets/text_prompt.h"

namespace olx::app {
namespace {

struct ResultsScaleFrontTest : test_support::MainWindowTest {
  QProcess manager;

  void SetUp() override {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    MainWindowTest::SetUp();
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    if (!test_support::WindowManagerFrames()) GTEST_SKIP() << "no window manager framed a window";
    ShowWindow(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Frame(), 5000));
    StartWithSampleCopy("community_hall", "scale.olx");
  }
  void TearDown() override {
    if (window) MainWindowTest::TearDown();
    test_support::StopWindowManager(manager);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
};

TEST_F(ResultsScaleFrontTest, TheScaleBoxLeavesTheResultsWindowInFront) {
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  TFormGraph& form = Results().Window();
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  // The box, once it is up: where it stands and who owns it, then the answer.
  std::string prompt;
  QWidget* boxWindow = nullptr;
  QTimer answering;
  answering.setInterval(100);
  QObject::connect(&answering, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != kTextPromptName || !box->isVisible()) return;
    prompt = box->labelText().toStdString();
    boxWindow = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    box->setTextValue("2*PI*1000");
    box->accept();
  });
  answering.start();
  // "Configure graph scale" pops up its menu; "&Set Graph Scale..." in it.
  QTest::mouseClick(form.SpeedButtonGraph, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.PopupMenuScale->isVisible(); }, 3000));
  ASSERT_TRUE(form.MenuScaleSet->isVisible());
  form.PopupMenuScale->setActiveAction(form.MenuScaleSet);
  QTest::keyClick(form.PopupMenuScale, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.empty(); }, 5000)) << "no scale box";
  answering.stop();
  EXPECT_EQ(prompt, "Enter extents of graph:");
  EXPECT_EQ(boxWindow, &form) << "the box stands over another window";
  EXPECT_NEAR(Engine().graphMaximum, 6283.19f, 0.05f);
  EXPECT_EQ(Engine().scaleLock, 1);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000))
      << "active: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

}  // namespace
}  // namespace olx::app
