// Edit > Delete and Edit > Duplicate from the main window in the cases the
// users meet: Delete while a line is being drawn only ends the drawing;
// in node mode with no node selected it asks "No nodes curently
// selected.\nDelete selected object(s) instead?" and OK deletes the
// objects; a zone name of 34 characters or more gets no "-copy".
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "model/model3d.h"
#include "panels/widgets/duplicate_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DeleteAndDuplicate : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ShowPlan({0, 0, 0}, {40000, 40000, 6000});
  }
  // Commits twice: once after the call with object -1, before the listed objects are added, and
  // once after them, so Delete and Duplicate act on a committed selection.
  void Select(std::initializer_list<int> objects) {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int o : objects) M().SelectObject(o, 16);
    window->Editing().CommitSelection(0);
  }
};

TEST_F(DeleteAndDuplicate, DeleteWhileDrawingOnlyEndsTheDrawing) {
  const int kept = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
  Select({kept});
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  ClickAt({10000, 10000, 0});
  ClickAt({20000, 10000, 0});
  // Precondition of the test: after two clicks the line is still being drawn, so Delete meets an
  // active drawing tool as well as the selected floor.
  ASSERT_EQ(window->Editing().GetToolMode(), kToolAddObject);
  // Counted after the clicks, so the unfinished line is included if it is already in the model; an
  // equal count after Delete means that neither it nor the floor was removed.
  const int objects = M().objects.Count();
  boxes.shown.clear();
  Do(cmd::kDelete, 0);
  EXPECT_TRUE(boxes.shown.empty()) << "no question about nodes while drawing";
  EXPECT_NE(window->Editing().GetToolMode(), kToolAddObject);
  EXPECT_TRUE(M().IsValidObject(kept));
  EXPECT_EQ(M().objects[kept].NodeCount(), 4);
  EXPECT_EQ(M().objects.Count(), objects) << "only the drawing ended";
}

TEST_F(DeleteAndDuplicate, NodeModeWithoutNodesAsksAndOkDeletesTheObjects) {
  const int a = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
  const int b = AddObject(kFloor, kObjSurface | kObjClosed,
                          {{5000, 0, 0}, {8000, 0, 0}, {8000, 3000, 0}, {5000, 3000, 0}});
  Select({a, b});
  M().nodeEditing = 1;
  // Node states and the selected count are written directly, so both have to be reset together to
  // agree that no node is selected while the two objects stay selected.
  for (int n = 0; n < M().nodes.Count(); ++n) M().nodes[n].state = kNotSelected;
  M().selectedNodeCount = 0;
  const int objects = M().objects.Count();
  // Cancel first: nothing goes.
  boxes.shown.clear();
  boxes.answers = {kResultCancel};
  Do(cmd::kDelete, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "No nodes curently selected.\nDelete selected object(s) instead?");
  EXPECT_EQ(M().objects.Count(), objects);
  boxes.answers = {kResultOk, kResultNo};  // then keep the zone if asked
  Do(cmd::kDelete, 0);
  // The count taken before the Cancel pass still holds here, since that pass removed nothing; two
  // fewer means that both a and b went.
  EXPECT_EQ(M().objects.Count(), objects - 2);
}

TEST_F(DeleteAndDuplicate, ALongZoneNameGetsNoCopySuffix) {
  keepOffered = true;
  AnswerPrompts();
  std::string name = "A very long zone name of 36 letters";  // 35 characters
  name += "s";
  // 35 characters plus the added "s" make 36, past the limit of 34 from which the suffix is
  // dropped.
  ASSERT_GE(name.size(), 34u);
  const int zone = M().AddZone(name);
  M().currentZone = zone;
  const int a = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
  M().objects[a].flags |= kObjOwnZone;
  // The wall stands on the floor's edge from (0, 0, 0) to (3000, 0, 0).
  const int b = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 0, 2400}, {0, 0, 2400}});
  Select({a, b});
  boxes.answers = {kResultYes};
  prompts.clear();
  // The empty callback changes none of the dialog's values, so the duplicate is made with what it
  // proposes.
  AnswerDialog<DuplicateDialog>([](DuplicateDialog&) {});
  ASSERT_EQ(Do(cmd::kDuplicate, 0), 1);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back(), "Rename Zone|Enter name of duplicate zone:|" + name);
  const int copyZone = M().GetZoneCount() - 1;
  // At 36 characters the name is shorter than the 39 kept by substr, so the whole name is
  // compared.
  EXPECT_EQ(std::string(M().GetZoneName(copyZone, 0)), name.substr(0, 39));
  // The copies are the last two objects, in the order floor then wall, which puts the floor's copy
  // at Count() - 2.
  EXPECT_TRUE(M().objects[M().objects.Count() - 2].flags & kObjOwnZone) << "the copy of the floor makes its zone";
}

}  // namespace
