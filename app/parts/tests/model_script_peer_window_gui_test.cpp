// The model script a peer plants in the project notes, as the user meets
// it in the real main window: it waits in the notice, runs once allowed,
// and what it prints (when it starts and when the date changes) shows in
// the script output window, captioned "OUTPUT: Internal Script".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>

#include <string>

#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "scripting/script_host.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;
using olx::scripting::ScriptHostParts;

namespace {

struct ModelScriptPeerTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
    OpenSample("small_house");
    parts = window->Part<ScriptHostParts>();
    ASSERT_NE(parts, nullptr);
    ASSERT_TRUE(ConnectPeer(program));
  }
  std::string LastLine() {
    const std::string memo = parts->OutputWindow().OutputMemo->toPlainText().toStdString();
    return memo.substr(memo.rfind('\n') + 1);
  }
  bool OutputShown() {
    QApplication::processEvents();
    return parts->OutputWindow().isVisible();
  }
  ScriptHostParts* parts = nullptr;
};

}  // namespace

TEST_F(ModelScriptPeerTest, APlantedScriptRunsWhenAllowedAndShowsWhatItPrints) {
  ASSERT_EQ(PeerExecute(program, "set.internal.script print(\"loaded\") "
                                 "function OnDate(d, m, mo) print(\"date\", d, m, mo) end"),
            olx::dde::kAcknowledged);
  QToolBar* notice = parts->Notice();
  ASSERT_TRUE(notice->isVisibleTo(window.get()));
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  EXPECT_FALSE(OutputShown());
  notice->findChild<QAction*>("ActionAllowModelScript")->trigger();
  ASSERT_TRUE(parts->Host().ModelScriptStarted());
  EXPECT_TRUE(OutputShown());
  EXPECT_EQ(LastLine(), "loaded");
  EXPECT_EQ(parts->OutputWindow().LabelScript->text().toStdString(), "OUTPUT: Internal Script");

  // Closed by the user, it comes back with the next line the script prints.
  parts->OutputWindow().activateWindow();
  QTest::keyClick(&parts->OutputWindow(), Qt::Key_Escape);
  ASSERT_FALSE(OutputShown());
  ASSERT_EQ(PeerExecute(program, "set.date 21 6 12"), olx::dde::kAcknowledged);
  EXPECT_TRUE(OutputShown());
  // 21st June: day 172 of the year, month index 5.
  EXPECT_EQ(LastLine(), "date, 172, 21, 5");
}

TEST_F(ModelScriptPeerTest, TheNoticesAnswersAndTextStayInSightInANarrowWindow) {
  for (int width : {900, 640}) {
    SCOPED_TRACE(width);
    window->resize(width, 600);
    QApplication::processEvents();
    ASSERT_EQ(PeerExecute(program, "set.internal.script print(\"narrow\")"), olx::dde::kAcknowledged);
    QToolBar* notice = parts->Notice();
    ASSERT_TRUE(notice->isVisibleTo(window.get()));
    QApplication::processEvents();
    for (const char* name : {"ActionAllowModelScript", "ActionKeepModelScriptDisabled"}) {
      QAction* action = notice->findChild<QAction*>(name);
      ASSERT_NE(action, nullptr);
      QWidget* button = notice->widgetForAction(action);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_TRUE(button->isVisible()) << name;
      // Wholly inside the window, not folded into the tool bar's overflow.
      const QRect inWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
      EXPECT_TRUE(window->rect().contains(inWindow)) << name;
    }
    // The sentence stays in the bar, its start in sight, whole in the tip.
    QLabel* text = nullptr;
    for (QLabel* l : notice->findChildren<QLabel*>())
      if (l->text().contains("This model holds a script.")) text = l;
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_GE(text->width(), 300) << "the width the answers leave";
    EXPECT_TRUE(text->toolTip().endsWith("where the model came from."));
    notice->findChild<QAction*>("ActionKeepModelScriptDisabled")->trigger();
  }
}
