// The adjacency question a new user meets on the real main window: the
// sample house opened as `scripts/run` opens it (a copy in the user's own
// folder, with no side files) and not touched is asked for its first
// calculation, not told that its geometry has changed; once calculated,
// nothing is asked; after a wall is changed the update question comes.
#include <gtest/gtest.h>

#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/selection_editing.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr const char* kFirst =
    "Inter-zonal adjacencies and overshadowing have not\nyet been calculated for this model.\n\nCalculate them now?";
constexpr const char* kChanged =
    "Inter-zonal adjacencies and overshadowing should\nnow be updated as some of the geometry in the model "
    "has changed.\n\nRecalculate now?";

struct FirstAdjacencyQuestion : MainWindowTest {
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
};

TEST_F(FirstAdjacencyQuestion, AnUntouchedSampleIsAskedForItsFirstCalculation) {
  StartWithSampleCopy("small_house");
  ASSERT_EQ(M().modified, 0);
  // Calculate > Thermal Analysis, cancelled at the question.
  boxes.answers = {kResultCancel};
  Do(cmd::kThermalAnalysis);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0], kFirst);
  EXPECT_FALSE(boxes.Saw("has changed")) << boxes.shown[0];
  EXPECT_EQ(M().modified, 0);

  // Asked again, and calculated (past the sample's modelling notes).
  boxes.shown.clear();
  boxes.answers.clear();
  boxes.answer = kResultOk;
  ASSERT_EQ(Engine().CheckAdjacencies(0), 1);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0], kFirst);
  // Current now: nothing is asked.
  boxes.shown.clear();
  boxes.answer = kResultCancel;
  EXPECT_EQ(Engine().CheckAdjacencies(0), 1);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();

  // A wall's facing reversed: its zone's adjacencies are out of date, and the question says so.
  int wall = -1;
  for (int o = 0; o < M().GetObjectCount() && wall < 0; ++o)
    if (M().objects[o].type == kWall && M().objects[o].zone > 0) wall = o;
  ASSERT_GE(wall, 0);
  SelectOnly(wall);
  ASSERT_EQ(ReverseNormals(window->Editing()), 1);
  EXPECT_EQ(Engine().CheckAdjacencies(0), 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), kChanged);
}

}  // namespace
