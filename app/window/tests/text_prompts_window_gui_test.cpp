// The program's text prompts on the real main window: every command that
// asks for a typed text puts the program's own prompt up (its title, its
// question and the text it offers), Cancel leaves the model as it was, and
// the typed answer does the command's work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <functional>

#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PromptsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
  }
  EditCursorClass& Cursor() { return window->Editing(); }
  // A line of nine nodes along x, selected.
  int SelectedLine() {
    const int line = AddObject(kLineType, kObjLine,
                               {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}, {4000, 0, 0}, {5000, 0, 0},
                                {6000, 0, 0}, {7000, 0, 0}, {8000, 0, 0}});
    M().UpdateInterface(kEvObjects);
    SelectOnly(line);
    return line;
  }
  // A 4000 by 3000 floor with a roof over it at 3000, the floor's nodes
  // selected in node mode.
  void SelectedFloorNodes() {
    const int floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{-500, -500, 3000}, {4500, -500, 3000}, {4500, 3500, 3000}, {-500, 3500, 3000}});
    M().UpdateInterface(kEvObjects);
    SelectOnly(floor);
    Do(cmd::kNodeMode);
    Cursor().SelectNodes(-2);
  }
};

// Each command's prompt is the program's dialog with its own title, question
// and offered text; cancelled, it leaves the model as it was.
TEST_F(PromptsWindow, EveryTextPromptIsPutToTheUser) {
  struct Case {
    const char* what;
    std::function<void(PromptsWindow&)> setUp;
    int command, argument;
    const char* prompt;  // "title|question|offered text"
  };
  const Case cases[] = {
      {"Select > By Object Index", nullptr, cmd::kSelectByIndex, 0, "Select Object|Enter object index(s):|"},
      {"Edit > Offset", [](PromptsWindow& t) { t.SelectedLine(); }, cmd::kOffset, 0,
       "Offset|Enter offset distance (+/- to swap sides):|"},
      {"Modify > Simplify > By Node Count", [](PromptsWindow& t) { t.SelectedLine(); }, cmd::kSimplify, 0,
       "Simplify by Node Count|Leave every Xth node (you can use fractions):|3"},
      {"Modify > Simplify > By Angle", [](PromptsWindow& t) { t.SelectedLine(); }, cmd::kSimplify, 1,
       "Simplify by Angle|Delete nodes making an angle of less than (degrees):|5.0"},
      {"Modify > Special > Float Nodes", [](PromptsWindow& t) { t.SelectedFloorNodes(); }, cmd::kFloatNodes, 0,
       "Float/Drop Nodes|Enter offset distance:|"},
      {"Modify > Special > Drop Nodes", [](PromptsWindow& t) { t.SelectedFloorNodes(); }, cmd::kFloatNodes, 1,
       "Float/Drop Nodes|Enter offset distance:|"},
      {"the fillet radius", [](PromptsWindow& t) { t.Do(cmd::kDrawLine); }, cmd::kNodeType, 5,
       "Fillet|Enter fillet radius:|"},
      {"the grid node spacing", [](PromptsWindow& t) { t.Do(cmd::kAnalysisGrid); }, cmd::kSpaceGridLines, 1,
       "Node Spacing|Enter distance between nodes:|"},
  };
  AnswerPrompts(true);
  typed.clear();  // Cancel
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M().modified = 0;
    ASSERT_EQ(M().NewModel(), 1);
    if (c.setUp) c.setUp(*this);
    const int objects = M().GetObjectCount(), nodes = M().GetNodeCount(), steps = program.Undo().canUndo;
    std::vector<Vector3D> places;
    for (int n = 0; n < nodes; ++n) places.push_back(M().nodes[n].position);
    prompts.clear();
    Do(c.command, c.argument);
    ASSERT_EQ(prompts.size(), 1u);
    // The offered lengths are in the user's units: compared up to the text.
    const std::string expected = c.prompt;
    EXPECT_EQ(prompts[0].substr(0, expected.size()), expected);
    EXPECT_EQ(M().GetObjectCount(), objects);
    ASSERT_EQ(M().GetNodeCount(), nodes);
    for (int n = 0; n < nodes; ++n) EXPECT_EQ(M().nodes[n].position, places[size_t(n)]) << n;
    EXPECT_EQ(program.Undo().canUndo, steps) << "no undo step for a cancelled prompt";
    Cursor().StartTool(kToolSelect, 0, 0);
  }
}

// The answers typed do the work: a fillet radius, the grid's node spacing
// and the results graph's extents.
TEST_F(PromptsWindow, TypedAnswersAreTaken) {
  AnswerPrompts();
  Do(cmd::kDrawLine);
  typed = "250";
  Do(cmd::kNodeType, 5);
  EXPECT_NEAR(M().filletRadius, 250.0f, 0.01f);
  EXPECT_EQ(M().drawNodeType, 5);
  Cursor().StartTool(kToolSelect, 0, 0);

  Do(cmd::kAnalysisGrid);
  const int steps = program.Undo().canUndo;
  typed = "no number";
  boxes.shown.clear();
  Do(cmd::kSpaceGridLines, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("is not a length"), std::string::npos) << boxes.shown[0];
  typed = "500";
  boxes.shown.clear();
  Do(cmd::kSpaceGridLines, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_GT(program.Undo().canUndo, steps) << "the respacing is an undo step";

  ResultsParts* results = window->Part<ResultsParts>();
  ASSERT_NE(results, nullptr);
  results->ShowResults(0);
  QAction* scale = nullptr;
  for (QAction* a : results->Window().findChildren<QAction*>())
    if (a->text() == "&Set Graph Scale...") scale = a;
  ASSERT_NE(scale, nullptr);
  typed = "35";
  prompts.clear();
  scale->trigger();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].substr(0, prompts[0].rfind('|')), "Graph|Enter extents of graph:");
  EXPECT_NEAR(results->Graph().engine.graphMaximum, 35.0f, 0.01f);
  results->Window().hide();
}

// Draw > Zone: the new zone is named as the user answers.
TEST_F(PromptsWindow, DrawZoneAsksTheZonesName) {
  ShowPlan({0, 0, 0}, {20000, 20000, 6000});
  AnswerPrompts();
  typed = "Kitchen";
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  DrawByClicks({{4000, 4000, 0}, {12000, 4000, 0}, {12000, 10000, 0}, {4000, 10000, 0}});
  bool named = false;
  for (const std::string& p : prompts) named = named || p.rfind("Rename Zone|Enter name of just created zone:|", 0) == 0;
  EXPECT_TRUE(named);
  EXPECT_GE(M().FindZone("Kitchen"), 1);
}

}  // namespace
