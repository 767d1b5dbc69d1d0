// The selection and snap commands through the dispatcher: the cutting plane
// rules, the snap switches, the index prompt, node mode and the rules by
// element type.
#include <gtest/gtest.h>

#include "app/selection_commands.h"
#include "canvas/tests/support/edit_fixture.h"

namespace olx::app {
namespace {

class SelectionCommandsTest : public ::testing::Test, public EditBench {
 protected:
  void SetUp() override {
    plane = Square(1000, 1000, 2000, 2000);
    other = Square(2500, 1000, 3500, 2000);
    polyline = Add(kLineType, 0, {{0, 0, 0}, {500, 0, 0}, {500, 500, 0}});
    SelectionCommandHost h;
    h.model = &model;
    h.cursor = &cursor;
    h.redraw = [this] { ++redraws; };
    h.inputText = [this](const std::string& title, const std::string& prompt, std::string& text) {
      prompts.push_back(title + "|" + prompt);
      text = typed;
      return !cancel;
    };
    h.pickList = [this](int kind) { return picks[kind]; };
    h.snapsChanged = [this](int32_t flags) { snaps.push_back(flags); };
    h.showPreferences = [this](int page) {
      pages.push_back(page);
      return 1;
    };
    commands = std::make_unique<SelectionCommands>(h);
    BindSelectionCommands(bound, *commands);
  }
  int Run(int command, int argument = 0) { return dispatcher.DoCommand(command, argument); }
  void SelectOnly(int object) { cursor.UpdateSelection(-10, object); }

  CommandDispatcher dispatcher;
  std::unique_ptr<SelectionCommands> commands;
  CommandSet bound{dispatcher};
  int plane = -1, other = -1, polyline = -1;
  int redraws = 0;
  std::string typed;
  bool cancel = false;
  std::vector<std::string> prompts;
  int picks[3] = {-1, -1, -1};
  std::vector<int32_t> snaps;
  std::vector<int> pages;
};

TEST_F(SelectionCommandsTest, CuttingPlaneAssignRefuseAndClear) {
  // Two selected: the guard message with the verb "assign".
  cursor.UpdateSelection(-2, 0);
  EXPECT_EQ(Run(4030), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Nothing currently selected.\nPlease select the object(s) you wish to assign and try again.");
  // An open polyline of three nodes is refused.
  SelectOnly(polyline);
  EXPECT_EQ(Run(4030), 1);
  EXPECT_EQ(model.cuttingPlane, -1);
  EXPECT_EQ(ui.messages.back(),
            "Cutting plane not assigned.\nOnly planes and single-segment lines can be assigned as a cutting plane.");
  // A closed plane of four nodes is assigned.
  SelectOnly(plane);
  EXPECT_EQ(Run(4030), 1);
  EXPECT_EQ(model.cuttingPlane, plane);
  // Nothing selected with a plane assigned: cleared.
  cursor.UpdateSelection(-1, 0);
  EXPECT_EQ(Run(4030), 1);
  EXPECT_EQ(model.cuttingPlane, -1);
  EXPECT_EQ(model.objects[plane].state, kNotSelected);
  // Nothing selected and none assigned: the guard again.
  const size_t before = ui.messages.size();
  EXPECT_EQ(Run(4030), 0);
  EXPECT_EQ(ui.messages.size(), before + 1);
}

TEST_F(SelectionCommandsTest, SnapsOffAndBackOn) {
  cursor.snapFlags = kDefaultSnapFlags;
  Run(4061);
  EXPECT_EQ(cursor.snapFlags, 0);
  EXPECT_EQ(canvas.snapToGrid, 0);
  Run(4061);
  EXPECT_EQ(cursor.snapFlags, kDefaultSnapFlags);
  EXPECT_EQ(canvas.snapToGrid, 1);
  // A switch while off changes the empty word; the next 4061 brings the
  // saved word back over it.
  Run(4061);
  Run(4060, kSnapCentre);
  EXPECT_EQ(cursor.snapFlags, kSnapCentre);
  Run(4061);
  EXPECT_EQ(cursor.snapFlags, kDefaultSnapFlags);
  Run(4060, kSnapGrid);
  EXPECT_EQ(canvas.snapToGrid, 0);
  EXPECT_EQ(snaps.back(), kDefaultSnapFlags & ~kSnapGrid);
  // The settings page puts a saved word back first.
  Run(4061);
  Run(4062);
  EXPECT_EQ(cursor.snapFlags, kDefaultSnapFlags & ~kSnapGrid);
  EXPECT_EQ(pages, std::vector<int>{2});
}

TEST_F(SelectionCommandsTest, IndexPrompt) {
  typed = " 2, 0 junk 40";
  Run(4021);
  EXPECT_EQ(prompts.back(), "Select Object|Enter object index(s):");
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  typed = "x 1";
  EXPECT_EQ(Run(4021), 0) << "no leading index";
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  cancel = true;
  typed = "1";
  EXPECT_EQ(Run(4021), 0);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
}

TEST_F(SelectionCommandsTest, RulesByTypePickAndOrientation) {
  Run(4023, kLineType);
  EXPECT_EQ(Selected(), std::vector<int>{polyline});
  Run(4010, -2);
  EXPECT_EQ(Selected().size(), 3u);
  Run(4010, -1);
  EXPECT_TRUE(Selected().empty());
  // A negative argument is the rule itself: -17, the zero-area planes.
  const int flat = Add(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
  Run(4023, -17);
  EXPECT_EQ(Selected(), std::vector<int>{flat});
  picks[1] = 9;
  model.objects[other].material = 9;
  Run(4022);
  EXPECT_EQ(Selected(), std::vector<int>{other});
  Run(4013, -12);  // back to the previous selection
  EXPECT_EQ(Selected(), std::vector<int>{flat});
  picks[0] = -1;
  EXPECT_EQ(Run(4020), 0) << "cancelled pick list";
  Run(4025, 0);  // facing up: the two squares (not the vertical polyline)
  EXPECT_EQ(model.objects[plane].state, kSelected);
  EXPECT_EQ(model.objects[other].state, kSelected);
  EXPECT_EQ(model.objects[polyline].state, kNotSelected);
}

TEST_F(SelectionCommandsTest, NodeModeMeasureAndCoordinates) {
  SelectOnly(plane);
  Run(4000);
  EXPECT_EQ(model.nodeEditing, 1);
  Run(4010, -2);
  EXPECT_EQ(model.selectedNodeCount, 4);
  Run(4010, -1);
  EXPECT_EQ(model.selectedNodeCount, 0);
  Run(4000);
  EXPECT_EQ(model.nodeEditing, 0);
  cursor.StartTool(kToolTransform, 0, 0);
  Run(4000);
  EXPECT_EQ(model.nodeEditing, 0) << "not entered from the transform tool";
  Run(4001);
  EXPECT_EQ(cursor.GetToolMode(), kToolMeasure);
  Run(4002);
  EXPECT_EQ(cursor.coordinateDisplay, 1);
  Run(4002);
  EXPECT_EQ(cursor.coordinateDisplay, 0);
}

}  // namespace
}  // namespace olx::app
