// The Modify menu's modelling rows on the real main window: from the menu,
// their keys and DoCommand, each one undo step, with the guards' messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "analysis/solar/shading_settings.h"
#include "commands/command_ids.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
#include "panels/widgets/transform_page.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

// Each test builds a small model in millimetres, marks a selection by writing object states
// directly, runs a command and checks object counts, nodes, areas or the last message box. The
// fixture supplies the window, and the helpers reach the same model through M(). A command returns
// 1 when it ran and 0 when it refused. Text prompts are answered from typed and logged in prompts,
// message boxes take their replies from boxes.answers, so both must be set before the command
// runs.
struct ModifyWindow : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    AnswerPrompts();
    ShowWindow(1000, 700);
  }
  int Floor(float x0, float y0, float x1, float y1, float z = 0) {
    return AddObject(kFloor, kObjSurface | kObjClosed, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  }
  // Writes the states and the count side by side, so selectedCount is right only if the indices
  // exist and none is repeated.
  void Select(std::initializer_list<int> objects) {
    for (int i = 0; i < M().objects.Count(); ++i) M().objects[i].state = kNotSelected;
    for (int o : objects) M().objects[o].state = kSelected;
    M().selectedCount = int(objects.size());
  }
  void Clear() {
    M().NewModel();
    std::string name = "Room";
    M().AddZone(name);
    M().currentZone = 1;
  }
};

TEST_F(ModifyWindow, MorphFromTheMenuTruncatesTheStepsAndUndoesInOneStep) {
  Clear();
  // Braced arguments are evaluated left to right, so both floors exist as objects 0 and 1 before
  // Select resets the states.
  Select({Floor(0, 0, 1000, 1000), Floor(0, 0, 1000, 1000, 3000)});
  // 2.6 tells truncation from rounding: 2 steps give 2 + 2 = 4 objects, while 3 would give 5.
  typed = "2.6";
  QAction* morph = window->ActionFor(cmd::kMorphBetween);
  ASSERT_NE(morph, nullptr);
  // Refreshes the enabled state first, since trigger() does nothing on a disabled action.
  window->UpdateMenu(window->MenuNamed("MenuModify"));
  ASSERT_TRUE(morph->isEnabled());
  morph->trigger();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "Morph Between...|Enter number of interim steps:|10");
  EXPECT_EQ(M().objects.Count(), 4);
  EXPECT_EQ(M().morphSteps, 2);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects.Count(), 2);

  // One selected object: the user is told, nothing is asked.
  Select({0});
  // Drops the prompt logged by the morph above, or the empty check would fail on it.
  prompts.clear();
  EXPECT_EQ(Do(cmd::kMorphFacets), 0);
  EXPECT_TRUE(prompts.empty());
  EXPECT_NE(boxes.shown.back().find("exactly two objects"), std::string::npos);
}

TEST_F(ModifyWindow, TrimAsksTrimOrProfileAndCtrlWRunsIt) {
  Clear();
  const int floor = Floor(0, 0, 4000, 2000);
  // Crosses the floor at x = 1000 and overhangs it by 500 at both ends, dividing its 8 m² into 2
  // and 6.
  const int cutter = AddObject(kLineType, kObjLine, {{1000, -500, 0}, {1000, 2500, 0}});
  // Without a cutting plane the guard speaks first.
  Select({floor});
  EXPECT_EQ(Do(cmd::kTrimSelection), 0);
  EXPECT_NE(boxes.shown.back().find("No cutting plane defined."), std::string::npos);

  M().cuttingPlane = cutter;
  boxes.answers = {MessageService::kResultNo};  // "&Profile"
  ASSERT_EQ(Do(cmd::kTrimSelection), 1);
  EXPECT_EQ(boxes.captions.back(), "&Trim");
  // Floor, cutter and the new profile line make three; the floor itself stays uncut.
  ASSERT_EQ(M().objects.Count(), 3);
  EXPECT_EQ(M().objects[2].type, kLineType);
  EXPECT_EQ(M().objects[floor].NodeCount(), 4);

  Select({floor});
  boxes.answers = {MessageService::kResultYes};  // "&Trim"
  QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
  // A cut parallel to the sides leaves a rectangle, so the node count cannot show the trim; the
  // area does.
  EXPECT_EQ(M().objects[floor].NodeCount(), 4);
  const float area = M().objects[floor].area;
  // Either side of the cut may be the one kept: 1 x 2 m or 3 x 2 m.
  EXPECT_TRUE(std::fabs(area - 2.0f) < 1e-3f || std::fabs(area - 6.0f) < 1e-3f) << area;
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_NEAR(M().objects[floor].area, 8.0f, 1e-3f);
}

TEST_F(ModifyWindow, BreakJoinAndIntersectRefuseWithoutTheirSelection) {
  Clear();
  const int a = AddObject(kLineType, kObjLine, {{0, 0, 0}, {1000, 0, 0}});
  const int b = AddObject(kLineType, kObjLine, {{1000, 0, 0}, {1000, 1000, 0}});
  Select({});
  EXPECT_EQ(Do(cmd::kBreakLines), 0);
  EXPECT_NE(boxes.shown.back().find("you wish to break"), std::string::npos);
  Select({a});
  EXPECT_EQ(Do(cmd::kJoinLines), 0);
  EXPECT_NE(boxes.shown.back().find("exactly two objects to join"), std::string::npos);
  Select({a, b});
  ASSERT_EQ(Do(cmd::kJoinLines), 1);
  ASSERT_EQ(M().objects.Count(), 1);
  // The lines share the point (1000, 0, 0), which is kept once: 2 + 2 - 1 = 3 nodes.
  EXPECT_EQ(M().objects[0].NodeCount(), 3);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects.Count(), 2);
}

TEST_F(ModifyWindow, MergeFloatAndOrientationFields) {
  Clear();
  const int floor = Floor(0, 0, 1000, 1000);
  AddObject(kPartition, kObjSurface | kObjClosed, {{1000, 0, 0}, {2000, 500, 0}, {1000, 1000, 0}});
  Select({0, 1});
  ASSERT_EQ(Do(cmd::kMergeTriangles), 1);
  EXPECT_EQ(M().objects.Count(), 1);
  // The triangle shares the floor's edge at x = 1000, so two of its nodes coincide: 4 + 3 - 2 = 5.
  EXPECT_EQ(M().objects[floor].NodeCount(), 5);

  // Float with no nodes selected: the error, nothing moved.
  typed = "100";
  EXPECT_EQ(Do(cmd::kFloatNodes, 0), 0);
  EXPECT_NE(boxes.shown.back().find("ERROR: No selected nodes found."), std::string::npos);

  ASSERT_EQ(Do(cmd::kAlignWithSun, 3), 1);
  TransformPage& page = window->SidePanel().Transform();
  EXPECT_EQ(page.Orientation(0)->text(), QString::fromUtf8("0.0\u00B0"));
  EXPECT_EQ(page.Orientation(1)->text(), QString::fromUtf8("90.0\u00B0"));
}

TEST_F(ModifyWindow, TilesFromTheSubdivisionDialogAndZoneFromTheSelection) {
  Clear();
  std::string name = "Second";
  const int second = M().AddZone(name);
  const int floor = Floor(0, 0, 3000, 2000);
  M().objects[floor].zone = second;
  // Starts from the other zone, so that the command has a change to make.
  M().currentZone = 1;
  Select({floor});
  ASSERT_EQ(Do(cmd::kMakeSelectedZoneCurrent), 1);
  EXPECT_EQ(M().currentZone, second);

  // These settings are shared by the whole program, so they are reset to keep the tile count
  // independent of earlier changes.
  TheSubdivisionSettings() = SubdivisionSettings{};
  TheSubdivisionSettings().flags = kSubdivideInside;
  // Queued before the command because the modal dialog blocks it; the timer fires inside the
  // dialog's own event loop and accepts it.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
  });
  ASSERT_EQ(Do(cmd::kRectangularTiles), 1);
  // The 3 x 2 m floor yields 6 tiles and stays in the model itself, making 7; only the tiles end
  // up selected.
  EXPECT_EQ(M().objects.Count(), 7);
  EXPECT_EQ(M().selectedCount, 6);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects.Count(), 1);
  // Undo must also restore the parent's flags, not just remove the tiles.
  EXPECT_FALSE(M().objects[floor].flags & kObjHasChildren);
}

}  // namespace
