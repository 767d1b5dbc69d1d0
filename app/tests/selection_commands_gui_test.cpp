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
      return preferencesAnswer;
    };
    h.shadowFlags = [this] { return shadowFlags; };
    h.dontAsk = [this] { return dontAsk; };
    h.raySourceChanged = [this](int object) { raySources.push_back(object); };
    h.selectGridNodes = [this](int rule) { gridRules.push_back(rule); };
    commands = std::make_unique<SelectionCommands>(h);
    BindSelectionCommands(bound, *commands);
  }
  int Run(int command, int argument = 0) { return dispatcher.DoCommand(command, argument); }
  void SelectOnly(int object) { cursor.UpdateSelection(-10, object); }
  // Exactly these objects, through the index list.
  void SelectThese(int a, int b) {
    cursor.text = std::to_string(a) + " " + std::to_string(b);
    cursor.UpdateSelection(-9, a);
  }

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
  int preferencesAnswer = 1;
  int32_t shadowFlags = 0;
  int32_t dontAsk = 0;
  std::vector<int> raySources;
  std::vector<int> gridRules;
};

TEST_F(SelectionCommandsTest, CuttingPlaneAssignRefuseAndClear) {
  // Two selected: the user is asked to select one (not told that nothing is
  // selected).
  cursor.UpdateSelection(-2, 0);
  EXPECT_EQ(Run(4030), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0],
            "Cutting plane not assigned.\nSelect only one object (a plane or a single-segment line) to assign it as "
            "the cutting plane.");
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

TEST_F(SelectionCommandsTest, WithTheGridNodeToolTheRulesSelectGridNodesNotObjects) {
  SelectOnly(plane);
  cursor.StartTool(kToolGridNodes, 0, 0);
  ASSERT_EQ(cursor.GetToolMode(), kToolGridNodes);
  for (int rule : {-2, -3, -1}) EXPECT_EQ(Run(4010, rule), 1);
  EXPECT_EQ(gridRules, (std::vector<int>{-2, -3, -1}));
  EXPECT_EQ(model.GetObjectSelection(plane), 1) << "the objects' selection is left alone";
  EXPECT_EQ(model.GetObjectSelection(other), 0);
}

std::vector<int> TaggedWith(const Model3DClass& m, int32_t bits) {
  std::vector<int> tagged;
  for (int i = 0; i < m.objects.Count(); ++i)
    if (m.objects[i].tags & bits) tagged.push_back(i);
  return tagged;
}

TEST_F(SelectionCommandsTest, TagCommandsFilterAddRemoveSelectAndClear) {
  // Shaded surfaces are surfaces only: the open polyline is left out.
  SelectThese(plane, polyline);
  EXPECT_EQ(Run(4031), 1);
  EXPECT_EQ(TaggedWith(model, 32), std::vector<int>{plane});
  EXPECT_EQ(model.displayMode, 0) << "tagging never switches the display";
  EXPECT_EQ(ui.undo.back(), (std::pair<int, int>{4031, -1}));
  // Tagging the other square alone moves the tag there (mode 0, no key).
  SelectOnly(other);
  Run(4035, 32);
  EXPECT_EQ(TaggedWith(model, 32), std::vector<int>{other});
  // Add keeps the tags already given; remove takes them from the selection.
  SelectOnly(plane);
  Run(4036, 32);
  EXPECT_EQ(TaggedWith(model, 32), (std::vector<int>{plane, other}));
  cursor.UpdateSelection(-1, -1);
  Run(4038, 32);
  EXPECT_EQ(Selected(), (std::vector<int>{plane, other}));
  SelectOnly(other);
  Run(4037, 32);
  EXPECT_EQ(TaggedWith(model, 32), std::vector<int>{plane});
  // Solar reflectors may be lines; acoustic reflectors leave the display as
  // it is.
  SelectOnly(polyline);
  Run(4032);
  EXPECT_EQ(TaggedWith(model, 256), std::vector<int>{polyline});
  SelectOnly(plane);
  Run(4033);
  EXPECT_EQ(TaggedWith(model, 512), std::vector<int>{plane});
  EXPECT_EQ(model.displayMode, 0);
  // Clear takes the bits from every object, selected or not.
  cursor.UpdateSelection(-1, -1);
  Run(4039, 256);
  EXPECT_TRUE(TaggedWith(model, 256).empty());
  EXPECT_EQ(TaggedWith(model, 512), std::vector<int>{plane});
  // Without the tag menu's bits nothing happens and nothing is recorded.
  const size_t steps = ui.undo.size();
  EXPECT_EQ(Run(4035, 0), 0);
  EXPECT_EQ(Run(4036, 64), 0);
  EXPECT_EQ(ui.undo.size(), steps);
}

TEST_F(SelectionCommandsTest, ShadedSurfacesWithTheirShadowsShownClearTheSelection) {
  shadowFlags = 8192;
  SelectOnly(plane);
  Run(4031);
  EXPECT_EQ(TaggedWith(model, 32), std::vector<int>{plane});
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionCommandsTest, SoundSourceIsTheCurrentObjectWhileSomethingIsSelected) {
  SelectOnly(other);
  Run(4034);
  EXPECT_EQ(commands->RaySource(), other);
  cursor.UpdateSelection(-1, -1);
  Run(4034);
  EXPECT_EQ(commands->RaySource(), -1);
  EXPECT_EQ(raySources, (std::vector<int>{other, -1}));
}

TEST_F(SelectionCommandsTest, GroupAndUngroupNeedASelection) {
  struct Case {
    int command;
    const char* verb;
  };
  for (const Case& c : {Case{4051, "group"}, Case{4050, "ungroup"}, Case{4041, "unlink"}}) {
    SCOPED_TRACE(c.command);
    cursor.UpdateSelection(-1, -1);
    const size_t steps = ui.undo.size();
    EXPECT_EQ(Run(c.command), 0);
    EXPECT_EQ(ui.messages.back(), std::string("Nothing currently selected.\nPlease select the object(s) you wish to ") +
                                      c.verb + " and try again.");
    EXPECT_EQ(ui.undo.size(), steps) << "no undo step without a selection";
  }
  SelectThese(plane, polyline);
  ui.events.clear();
  EXPECT_EQ(Run(4051), 1);
  EXPECT_EQ(ui.undo.back(), (std::pair<int, int>{4051, -1}));
  EXPECT_EQ(model.objects[plane].group, plane);
  EXPECT_EQ(model.objects[polyline].group, plane);
  EXPECT_EQ(model.objects[other].group, -1);
  EXPECT_TRUE(ui.Sent(288));
  // A click on one member now selects the group.
  cursor.UpdateSelection(-1, -1);
  Click(PX(1500), PY(1000));
  EXPECT_EQ(Selected(), (std::vector<int>{plane, polyline}));
  EXPECT_EQ(Run(4050), 1);
  EXPECT_EQ(ui.undo.back(), (std::pair<int, int>{4050, -1}));
  EXPECT_EQ(model.objects[plane].group, -1);
  EXPECT_EQ(model.objects[polyline].group, -1);
}

TEST_F(SelectionCommandsTest, LinkUnlinkAndFixLinks) {
  const int window = Square(1200, 1200, 1500, 1500, 0.0f, kWindow);
  SelectThese(plane, window);
  EXPECT_EQ(Run(4040), 1);
  EXPECT_EQ(ui.undo.back(), (std::pair<int, int>{4040, -1}));
  EXPECT_EQ(model.objects[window].link, plane);
  EXPECT_TRUE(model.objects[plane].flags & kObjHasChildren);
  // One object alone cannot be linked: the message, no link.
  SelectOnly(other);
  EXPECT_EQ(Run(4040), 0);
  EXPECT_EQ(ui.messages.back(), "You must have at least two objects selected to establish a link.");
  SelectOnly(window);
  EXPECT_EQ(Run(4041), 1);
  EXPECT_EQ(ui.undo.back(), (std::pair<int, int>{4041, -1}));
  EXPECT_EQ(model.objects[window].link, -1);
  // Fixing links asks through the preferences page unless told not to.
  preferencesAnswer = 2;
  const size_t steps = ui.undo.size();
  EXPECT_EQ(Run(4042), 0);
  EXPECT_EQ(pages, std::vector<int>{3});
  EXPECT_EQ(ui.undo.size(), steps) << "cancelled: nothing done";
  preferencesAnswer = 1;
  EXPECT_EQ(Run(4042), 1);
  EXPECT_EQ(ui.undo.back(), (std::pair<int, int>{4042, -1}));
  dontAsk = 1;
  EXPECT_EQ(Run(4042), 1);
  EXPECT_EQ(pages, (std::vector<int>{3, 3})) << "not asked again";
}

}  // namespace
}  // namespace olx::app
