// The error log in the real main window over the sample house: a batch of
// warnings shows the window with its count, a click on a line selects the
// objects or the zone it names, Help opens the line's code as the anchor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <fstream>
#include <memory>

#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/solar_parts.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "scripting/script_host.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct Topics : HelpService {
  std::vector<std::string> topics;
  int ShowHelpTopic(const std::string& topic) override {
    topics.push_back(topic);
    return 1;
  }
  int ShowHelpContext(int) override { return 1; }
};

struct ErrorLogWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
  }
  int SelectedCount() {
    int n = 0;
    for (int i = 0; i < program.Model().GetObjectCount(); ++i) n += program.Model().GetObjectSelection(i) != 0;
    return n;
  }
};

}  // namespace

TEST_F(ErrorLogWindowTest, ALineSelectsWhatItNamesAndHelpOpensItsCode) {
  ErrorLog* log = program.Messages().Log();
  ASSERT_NE(log, nullptr);
  Model3DClass& m = program.Model();
  ASSERT_GE(m.GetObjectCount(), 3);
  ASSERT_GE(m.GetZoneCount(), 2);
  m.SetOption(kOptionFixAlternates, 0);
  log->AddWarning(kWarningBatchStart, 0, 0);
  log->AddWarning(1030, 1, 2);
  log->AddWarning(1051, 1, 0);
  log->AddWarning(2050, 20, 0);
  EXPECT_EQ(log->WarningCount(), 3);
  ErrorLogWindow* view = window->ErrorLogView();
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->windowTitle().toStdString(), kDiscrepancyCaption);
  ASSERT_EQ(view->List()->count(), 3);
  EXPECT_EQ(view->List()->item(1)->text().toStdString(),
            "1051: WARNING: Thermal zone 2 [" + std::string(m.GetZoneName(1, 0)) + "] has a zero volume.");

  view->ClickLine(0);
  EXPECT_NE(m.GetObjectSelection(1), 0);
  EXPECT_NE(m.GetObjectSelection(2), 0);
  EXPECT_EQ(SelectedCount(), 2);

  view->ClickLine(1);
  EXPECT_EQ(m.currentZone, 1);

  Topics help;
  view->SetHelpService(&help);
  view->ClickLine(0);
  view->ShowHelp();
  view->ClickLine(2);  // names nothing: the selection stays
  EXPECT_EQ(SelectedCount(), 2);
  view->ShowHelp();
  EXPECT_EQ(help.topics, (std::vector<std::string>{"technical/dialog-boxes/error-msg-dlg.htm#1030",
                                                   "technical/dialog-boxes/error-msg-dlg.htm#2050"}));
  view->SetHelpService(nullptr);

  // An empty batch closes the window.
  log->AddWarning(kWarningBatchStart, 0, 0);
  log->AddWarning(kWarningBatchEnd, 0, 0);
  EXPECT_FALSE(view->isVisible());
}

// Ctrl+Tab in the error log brings the sun-path window forward when it is
// shown, else the results window, else the main window.
TEST_F(ErrorLogWindowTest, CtrlTabBringsTheSunPathThenTheResultsThenTheMainWindowForward) {
  ShowWindow(1000, 700);
  Do(cmd::kErrorLog);
  ErrorLogWindow* log = window->ErrorLogView();
  Do(cmd::kSunPathDiagram);
  QWidget* sunPath = window->Part<SolarParts>()->Overshadowing().Window();
  ASSERT_NE(sunPath, nullptr);
  window->Part<ResultsParts>()->ShowResults(2);
  QWidget* results = &window->Part<ResultsParts>()->Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sunPath));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(results));
  struct Case {
    const char* name;
    QWidget* hide;   // hidden before the key
    QWidget* front;  // comes forward
  };
  const Case cases[] = {{"sun path and results shown", nullptr, sunPath},
                        {"results shown", sunPath, results},
                        {"neither shown", results, window.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hide) c.hide->hide();
    log->show();
    log->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(log));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : log, Qt::Key_Tab,
                    Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(c.front));
  }
}

// A script that asks for commands needing a selection with none gets no
// boxes: each refusal goes to the log as a row of its own that reads the
// whole message on one line, so that the user sees which command refused.
TEST_F(ErrorLogWindowTest, AScriptsRefusalsShowTheirWholeMessageOnOneRow) {
  const std::string script = olx::testing::TestFolder() + "/refusals.scr";
  std::ofstream(script) << "cmd(\"menu.5030\")\ncmd(\"menu.4050\")\n";
  boxes.asked.clear();
  ASSERT_EQ(olx::scripting::RunDroppedScript(script), 1);
  EXPECT_TRUE(boxes.asked.empty());
  ErrorLogWindow* view = window->ErrorLogView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->List()->count() == 2; }, 20000));
  const std::pair<int, const char*> rows[] = {{0, "reverse"}, {1, "ungroup"}};
  for (const auto& [row, verb] : rows)
    EXPECT_EQ(view->List()->item(row)->text().toStdString(),
              std::string("script error: Nothing currently selected. Please select the object(s) you wish to ") + verb +
                  " and try again.");
  // The log's own text keeps the message as it came.
  EXPECT_NE(view->Text().toStdString().find("selected.\nPlease select the object(s) you wish to reverse"),
            std::string::npos);
}
