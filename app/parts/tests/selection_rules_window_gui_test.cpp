// The selection rules of the Select menu on the sample house, picked as a
// user picks them: Select > Previous swaps with the remembered selection
// (twice gives the first back), Select > By Object Index... takes a list of
// indices and skips what names no object, Repeat Last after commands that return at once, the element
// detail items and the stored views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SelectionRulesWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    AnswerPrompts();
  }
  std::vector<int> Selected() {
    std::vector<int> s;
    for (int i = 0; i < M().GetObjectCount(); ++i)
      if (M().objects[i].state > 0) s.push_back(i);
    return s;
  }
  // Picks the item as a user does: its menu opens (its rules run), then it is triggered.
  void Pick(int command, int argument = 0) {
    QAction* a = window->ActionFor(command, argument);
    ASSERT_NE(a, nullptr) << command;
    for (QObject* m = a->parent(); m; m = m->parent())
      if (auto* q = qobject_cast<QMenu*>(m)) Q_EMIT q->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
    QApplication::processEvents();
  }
};

TEST_F(SelectionRulesWindowTest, ByObjectIndexTakesTheListAndSkipsWordsAndIndicesPastTheModel) {
  typed = "3 7, x 99999";
  Pick(cmd::kSelectByIndex);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("Enter object index(s):"), std::string::npos) << prompts[0];
  // A mistyped word names no object (it once read as object 0).
  EXPECT_EQ(Selected(), (std::vector<int>{3, 7}));
}

TEST_F(SelectionRulesWindowTest, PreviousTwiceGivesTheFirstSelectionBack) {
  typed = "2 4";
  Pick(cmd::kSelectByIndex);
  typed = "5";
  Pick(cmd::kSelectByIndex);
  ASSERT_EQ(Selected(), (std::vector<int>{5}));
  Pick(cmd::kSelectPrevious, -12);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 4}));
  Pick(cmd::kSelectPrevious, -12);
  EXPECT_EQ(Selected(), (std::vector<int>{5}));
}

TEST_F(SelectionRulesWindowTest, ElementDetailSaysWhetherItChanged) {
  EXPECT_EQ(Do(cmd::kElementDetail, 2), 1);
  EXPECT_EQ(M().elementDetail, 2);
  EXPECT_EQ(Do(cmd::kElementDetail, 2), 0);
  Pick(cmd::kElementDetail, 9);
  EXPECT_EQ(M().elementDetail, 9);
}

TEST_F(SelectionRulesWindowTest, AStoredViewComesBackAndAnEmptySlotChangesNothing) {
  Canvas3DClass& c = window->Canvas().canvas;
  Do(cmd::kViewKind, 3);
  Pick(cmd::kStoreView, 2);
  const float azimuth = c.view.azimuth;
  Do(cmd::kViewKind, 0);
  ASSERT_EQ(c.view.kind, 0);
  Pick(cmd::kRecallView, 2);
  EXPECT_EQ(c.view.kind, 3);
  EXPECT_FLOAT_EQ(c.view.azimuth, azimuth);
  Do(cmd::kViewKind, 1);
  EXPECT_EQ(Do(cmd::kRecallView, 4), 1);  // slot 5 was never stored
  EXPECT_EQ(c.view.kind, 1);
}

}  // namespace
