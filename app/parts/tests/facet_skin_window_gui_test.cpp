// Modify > Morph Facets... between two selected outlines from the main
// window: with one interim step two parallel open 4-node lines 1000 apart
// are joined by 6 triangles (3 strips of 2), two closed rectangles by 8;
// Morph Between... with 3 steps makes three rectangles a quarter, half and
// three quarters of the way.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Runs the two morph commands on pairs of parallel outlines and checks the objects they append to
// the model. Each test adds its outlines, selects both, sets the answer for the step prompt and
// then compares the object count with the one taken just before the command.
struct FacetSkin : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    AnswerPrompts();
  }
  void SelectTwo(int a, int b) {
    // The earlier selection is dropped and committed first; otherwise the second pass of a loop
    // would still have the first pass's objects selected.
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    M().SelectObject(a, 16);
    M().SelectObject(b, 16);
    window->Editing().CommitSelection(0);
  }
};

TEST_F(FacetSkin, OneStepBetweenTwoLinesAndTwoRectangles) {
  struct Case {
    int32_t flags;
    // Two triangles per edge: an open line of 4 nodes has 3 edges, a closed outline also has the
    // edge back to its first node, so 4 x 2 = 8.
    int triangles;
  } cases[] = {{kObjLine, 6}, {kObjSurface | kObjClosed, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangles);
    const int type = (c.flags & kObjLine) ? kLineType : kFloor;
    const int a = AddObject(type, c.flags, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
    const int b = AddObject(type, c.flags, {{0, 0, 1000}, {1000, 0, 1000}, {1000, 1000, 1000}, {0, 1000, 1000}});
    SelectTwo(a, b);
    // Counted after both outlines are added, so the difference holds only what the command makes.
    const int before = M().objects.Count();
    typed = "1";
    prompts.clear();
    Do(cmd::kMorphFacets, 0);
    ASSERT_FALSE(prompts.empty());
    EXPECT_NE(prompts[0].find("Enter number of interim steps:"), std::string::npos) << prompts[0];
    EXPECT_EQ(M().objects.Count() - before, c.triangles);
    for (int i = before; i < M().objects.Count(); ++i) EXPECT_EQ(M().objects[i].NodeCount(), 3) << i;
  }
}

TEST_F(FacetSkin, MorphBetweenThreeStepsMakesRectanglesAtQuarters) {
  const int a = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const int b = AddObject(kCeiling, kObjSurface | kObjClosed,
                          {{0, 0, 4000}, {2000, 0, 4000}, {2000, 2000, 4000}, {0, 2000, 4000}});
  SelectTwo(a, b);
  const int before = M().objects.Count();
  typed = "3";
  Do(cmd::kMorphBetween, 0);
  ASSERT_EQ(M().objects.Count() - before, 3);
  for (int k = 0; k < 3; ++k) {
    const ObjectData& o = M().objects[before + k];
    // Three interim steps split the way into four equal parts, so t is 0.25, 0.5 and 0.75.
    const float t = float(k + 1) / 4.0f;
    // The new rectangles take their type from the first outline, not from the ceiling.
    EXPECT_EQ(o.type, kFloor);
    EXPECT_EQ(o.state, kSelected);
    // The third corner moves from (1000, 1000, 0) to (2000, 2000, 4000), so the first step has x =
    // 1250 and z = 1000.
    const Vector3D& p = M().nodes[o.firstNode + 2].position;
    EXPECT_NEAR(p.x, 1000.0f + 1000.0f * t, 0.01f);
    EXPECT_NEAR(p.z, 4000.0f * t, 0.01f);
  }
}

}  // namespace
