// Editing the grid: node selection actions, dragging grid lines and
// re-spacing selected lines.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/draw3d.h"

namespace {

// Checks line spacing on bare GridLine arrays, and dragging, selecting and picking on a whole
// TestGrid. A line's state of 1 marks it selected; a node's flag holds selection and visibility
// together, so each action is checked by the flag it turns into another. Dragging has to keep
// lines in order with a gap between them, and the header's extents in step with the end lines.
std::vector<GridLine> Lines(const std::vector<float>& positions, const std::vector<int>& selected) {
  std::vector<GridLine> out(positions.size(), GridLine{});
  for (size_t i = 0; i < positions.size(); ++i) out[i].position = positions[i];
  for (int s : selected) out[size_t(s)].state = 1;
  return out;
}

}  // namespace

TEST(GridEditing, EvenSpacingKeepsTheRunsEnds) {
  auto l = Lines({0, 10, 20, 25, 26, 80, 90, 100}, {2, 3, 4, 5});
  // The run from 20 to 80 has three intervals of 20, so the inner lines go to 40 and 60. Lines
  // outside the run do not move.
  EvenlySpaceSelectedLines(l.data(), int(l.size()));
  EXPECT_FLOAT_EQ(l[2].position, 20);
  EXPECT_FLOAT_EQ(l[3].position, 40);
  EXPECT_FLOAT_EQ(l[4].position, 60);
  EXPECT_FLOAT_EQ(l[5].position, 80);
  EXPECT_FLOAT_EQ(l[6].position, 90);
}

TEST(GridEditing, FixedAndSineSpacing) {
  auto l = Lines({0, 10, 20, 30, 40}, {1, 2, 3});
  // The first selected line stays at 10 and the others follow 5 apart; the unselected line at 40
  // is not touched.
  FixedSpaceSelectedLines(l.data(), 5, 5.0f, 2.0f);
  EXPECT_FLOAT_EQ(l[2].position, 15);
  EXPECT_FLOAT_EQ(l[3].position, 20);
  EXPECT_FLOAT_EQ(l[4].position, 40);
  auto s = Lines({0, 10, 20, 30, 40}, {1});
  SineSpaceSelectedLines(s.data(), 5, 1.0f, 0);
  EXPECT_FLOAT_EQ(s[1].position, 10);  // the next unselected line closes the run at once
  auto t = Lines({0, 0, 0, 0, 40}, {1, 2, 3});
  SineSpaceSelectedLines(t.data(), 5, 1.0f, 0);
  EXPECT_FLOAT_EQ(t[1].position, 1);  // held a gap above its predecessor
  // The run goes from 1 to the next unselected line at 40. The second of its three steps starts a
  // third of the way along: the sine of 30 degrees is 0.5, so the line lies at 1 + 19.5 = 20.5.
  EXPECT_NEAR(t[2].position, 1 + 39 * std::sin(1.0 / 3.0 * M_PI / 2.0), 1e-3);
  EXPECT_FLOAT_EQ(t[4].position, 40);
}

TEST(GridEditing, DraggingTheOriginMovesTheWholeAxis) {
  TestGrid g(3, 3, 3);
  // Moving the first line shifts the others by the same 500, so the spacing survives and both
  // extents follow.
  g.grid.DragLine(0, 0, 500, 0);
  EXPECT_FLOAT_EQ(g.grid.linesX[0].position, 4500);
  EXPECT_FLOAT_EQ(g.grid.linesX[2].position, 12500);
  EXPECT_FLOAT_EQ(g.grid.header.minExtent[0], 4500);
  EXPECT_FLOAT_EQ(g.grid.header.maxExtent[0], 12500);
}

TEST(GridEditing, DraggingTheLastLineStretchesTheAxis) {
  TestGrid g(5, 3, 3);  // 4000, 6000, 8000, 10000, 12000
  g.grid.DragLine(0, 4, 4000, 0);
  EXPECT_FLOAT_EQ(g.grid.linesX[4].position, 16000);
  EXPECT_FLOAT_EQ(g.grid.linesX[1].position, 7000);
  EXPECT_FLOAT_EQ(g.grid.header.maxExtent[0], 16000);
}

TEST(GridEditing, DraggedLineKeepsTheGaps) {
  TestGrid g(5, 3, 3);
  g.grid.DragLine(0, 2, -100000, 0);
  // One line lies between the dragged line and the end, so two gaps must remain. That neighbour is
  // pushed along, which is why every interval is checked below.
  EXPECT_FLOAT_EQ(g.grid.linesX[2].position, 4000 + 2 * g.grid.minLineGap);
  g.grid.DragLine(0, 2, 100000, 0);
  EXPECT_FLOAT_EQ(g.grid.linesX[2].position, 12000 - 2 * g.grid.minLineGap);
  for (int i = 1; i < 5; ++i) EXPECT_GE(g.grid.linesX[size_t(i)].position - g.grid.linesX[size_t(i - 1)].position, 9.99f);
}

TEST(GridEditing, ElasticPullFadesOverAQuarterOfTheAxis) {
  TestGrid g(9, 3, 3);  // 1000 apart over 8000: reach 2000
  g.grid.DragLine(0, 4, 100, 1);
  // The neighbour is 1000 away, half the reach, and gets the cosine of 45 degrees: about 70.7 of
  // the 100.
  EXPECT_NEAR(g.grid.linesX[3].position, 7000 + 100 * std::cos(0.5 * M_PI / 2), 1e-2);
  EXPECT_FLOAT_EQ(g.grid.linesX[2].position, 6000);  // a quarter away: no pull
  EXPECT_FLOAT_EQ(g.grid.linesX[4].position, 8100);
}

TEST(GridEditing, NodeSelectionActions) {
  TestGrid g(3, 1, 1);
  g.grid.SetNodeFlag(0, 0, kNodeHidden);
  g.grid.SetNodeFlag(1, 0, kNodeExcluded);
  g.grid.SelectNodes(-2, 0);  // all: hidden ones become hidden and selected
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeHiddenSelected);
  // Excluded nodes hold no data, and neither selecting all nor inverting may bring them back.
  EXPECT_EQ(g.grid.GetNodeFlag(1, 0), kNodeExcluded);
  EXPECT_EQ(g.grid.GetNodeFlag(2, 0), kNodeSelected);
  g.grid.UpdateNodeSelection(99);  // show
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeSelected);
  g.grid.SelectNodes(-3, 0);  // invert
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeActive);
  EXPECT_EQ(g.grid.GetNodeFlag(1, 0), kNodeExcluded);
  g.grid.SelectNodes(-15, 0);
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeSelected);
  g.grid.UpdateNodeSelection(-100);  // hide
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeHiddenSelected);
  // This takes the selected node out of the grid's data altogether, even though it is hidden.
  g.grid.UpdateNodeSelection(-99);
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeExcluded);
}

TEST(GridEditing, InvertingLinesInModeThreeWorksPerLine) {
  TestGrid g(3, 2, 2);
  // In this mode the same action toggles the lines of all three axes instead of the nodes.
  g.grid.editMode = 3;
  g.grid.linesX[1].state = 1;
  g.grid.SelectNodes(-3, 0);
  EXPECT_EQ(g.grid.linesX[1].state, 0);
  EXPECT_EQ(g.grid.linesX[0].state, 1);
  EXPECT_EQ(g.grid.linesZ[1].state, 1);
}

TEST(GridEditing, PickingNodesWithTheMouse) {
  TestGrid g(3, 3, 2);
  DrawCanvas canvas(200, 200);
  Draw3DClass d;
  d.AttachImage(&canvas, nullptr);
  d.width = d.height = 200;
  d.SetMinExtents(0, 0, 0);
  // The view is larger than the grid, so the nodes project inside the canvas. Size, extents and
  // view have to be set before ModelToScreen is used.
  d.SetMaxExtents(16000, 10000, 3000);
  d.ViewKey(kPlan, 0, KeyModifiers{});
  g.grid.canvas = &d;
  g.grid.editMode = 1;
  Vector3D p;
  g.grid.GridToDisplayPoint(1, 1, &p);
  float s[2];
  d.ModelToScreen(s, p.x, p.y, p.z);
  // Two pixels off lies within the tolerance of 5. Action 0 only reports the hit; -999 also
  // selects the node.
  EXPECT_EQ(g.grid.DragNodeSelection(int(s[0]) + 2, int(s[1]), 0, 0, 5.0f), 1);  // hover
  EXPECT_EQ(g.grid.GetNodeFlag(1, 1), kNodeActive);
  EXPECT_EQ(g.grid.DragNodeSelection(int(s[0]) + 2, int(s[1]), -999, 0, 5.0f), 1);
  EXPECT_EQ(g.grid.GetNodeFlag(1, 1), kNodeSelected);
  EXPECT_EQ(g.grid.DragNodeSelection(int(s[0]) + 40, int(s[1]) + 40, -999, 0, 5.0f), 0);  // nothing near: all deselected
  EXPECT_EQ(g.grid.GetNodeFlag(1, 1), kNodeActive);
  g.grid.SetNodeFlag(0, 0, kNodeExcluded);
  // The band runs from (0, 0) to (200, 200), and the return value counts the nodes picked: nine
  // less the excluded one.
  EXPECT_EQ(g.grid.DragNodeSelection(200, 200, -11, 0, 5.0f, 0, 0), 8);  // the band around all: excluded not picked
  EXPECT_EQ(g.grid.GetNodeFlag(2, 2), kNodeSelected);
  EXPECT_EQ(g.grid.GetNodeFlag(0, 0), kNodeExcluded);
}
