// The grid's data model: sizes, lines, node access, positions, offsets,
// auto-range and statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/grid/legend.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"

// Drives a grid through its own methods, then reads its header, line, node and offset fields
// directly, so the expected numbers can be worked out by hand. TestGrid takes the line counts
// along x, y and z and spreads them over x 4000 to 12000, y 2500 to 7500 and z 0 to 3600, with the
// plane at 600. Its hooks collect the messages shown and supply the answers to questions. Each
// test builds its own grids; within a test, values and flags have to be set before AutoRange or
// UpdateStatistics, which compute from what the nodes hold at the call.
TEST(GridData, DefaultsMatchTheStoredHeader) {
  BaseGridClass g;
  EXPECT_FALSE(g.HasNodes());
  EXPECT_EQ(g.Title(), "Analysis Grid");
  EXPECT_EQ(g.ChannelName(0), "[No Data Available]");
  EXPECT_EQ(g.ChannelUnits(0), " ");
  EXPECT_EQ(g.header.displayFlags, 8320u);
  EXPECT_EQ(g.header.vectorChannel, -1);
  EXPECT_FLOAT_EQ(g.planePosition, 600.0f);
  EXPECT_EQ(g.nx, 20);
  EXPECT_EQ(g.currentSlice, -1);
}

// The three sizes are line counts along x, y and z; the plane axis picks which two become columns
// and rows. With 5, 4, 3 an XY plane has 5 x 4 nodes, YZ 4 x 3 and XZ 5 x 3. An axis value outside
// the three, here 7, is laid out like XY.
TEST(GridData, ResizeFollowsThePlaneAxisAndSpacesLinesEvenly) {
  struct Case { int axis, cols, rows; };
  for (const Case c : {Case{kPlaneXY, 5, 4}, Case{kPlaneYZ, 4, 3}, Case{kPlaneXZ, 5, 3}, Case{7, 5, 4}}) {
    TestGrid t(2, 2, 2);
    t.grid.header.planeAxis = c.axis;
    ASSERT_EQ(t.grid.Resize(5, 4, 3), 1);
    EXPECT_EQ(t.grid.header.cols, c.cols) << c.axis;
    EXPECT_EQ(t.grid.header.rows, c.rows) << c.axis;
    EXPECT_EQ(t.grid.NodeCount(), c.cols * c.rows);
  }
  TestGrid t(5, 4, 3);
  ASSERT_EQ(t.grid.linesX.size(), 5u);
  EXPECT_FLOAT_EQ(t.grid.linesX[0].position, 4000.0f);
  EXPECT_FLOAT_EQ(t.grid.linesX[4].position, 12000.0f);
  // Five lines make four intervals: (12000 - 4000) / 4 = 2000, so the second line lies at 6000.
  EXPECT_FLOAT_EQ(t.grid.linesX[1].position, 6000.0f);
}

TEST(GridData, ResizeBelowOneKeepsSizesFreesOffsetsAndZeroesNodes) {
  TestGrid t(4, 3, 2);
  t.grid.SetValue(1, 1, 7.0f, 2);
  t.grid.SetNodeFlag(1, 1, kNodeHidden);
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  // A size below one means "keep this count", yet the call still rebuilds the grid: values and
  // flags go back to zero and the offsets are released. A caller that wants its results has to
  // save them first.
  ASSERT_EQ(t.grid.Resize(0, -1, 0), 1);
  EXPECT_EQ(t.grid.header.cols, 4);
  EXPECT_EQ(t.grid.header.rows, 3);
  EXPECT_TRUE(t.grid.offsets.empty());
  EXPECT_EQ(t.grid.offsetsOn, 0);
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 2), 0.0f);
  EXPECT_EQ(t.grid.GetNodeFlag(1, 1), 0);
}

// One line leaves count - 1 = 0 intervals to divide the extent by, so the line takes the minimum
// instead of a computed position.
TEST(GridData, SingleLineLiesAtTheMinimumExtent) {
  TestGrid t(3, 3, 1);
  ASSERT_EQ(t.grid.linesZ.size(), 1u);
  EXPECT_FLOAT_EQ(t.grid.linesZ[0].position, t.grid.header.minExtent[2]);
}

TEST(GridData, ResizeRefusedOrTooLargeChangesNothing) {
  // CanResize is the veto a derived class can override. Resize answers 0 when vetoed, -1 when the
  // size cannot be had and 1 when done, so callers must not treat the result as a plain true or
  // false.
  struct Refusing : BaseGridClass {
    int CanResize(int, int) override { return 0; }
  } g;
  EXPECT_EQ(g.Resize(3, 3, 3), 0);
  EXPECT_FALSE(g.HasNodes());
  TestGrid t(3, 3, 3);
  // 65535 x 65535 is 4,294,836,225 nodes, more than a signed 32-bit count can hold. The old 3 x 3
  // nodes must outlive the attempt, so they may not be given up before the new size is known to be
  // possible.
  EXPECT_EQ(t.grid.Resize(65535, 65535, 3), -1);
  EXPECT_EQ(t.grid.header.cols, 3);
  EXPECT_EQ(t.grid.NodeCount(), 9);
  ASSERT_EQ(t.hooks.messages.size(), 1u);
  EXPECT_EQ(t.hooks.messages[0], "ERROR: Out of memory!\n\nAttempt to resize grid failed.");
}

TEST(GridData, SetExtentsMovesLinesProportionallyUnlessTheOldRangeIsEmpty) {
  TestGrid t(3, 3, 3);
  // Only the header's z range is made empty; the z lines keep their places. A line's share of the
  // old range would then be a division by zero, so SetExtents leaves those lines alone and still
  // stores the new extent.
  t.grid.header.minExtent[2] = t.grid.header.maxExtent[2] = 500.0f;
  const float z1 = t.grid.linesZ[1].position;
  t.grid.SetExtents(0, 0, 0, 100, 200, 300);
  // The middle x line was halfway from 4000 to 12000, so it lands halfway from 0 to 100.
  EXPECT_FLOAT_EQ(t.grid.linesX[1].position, 50.0f);
  EXPECT_FLOAT_EQ(t.grid.linesY[2].position, 200.0f);
  EXPECT_FLOAT_EQ(t.grid.linesZ[1].position, z1);
  EXPECT_FLOAT_EQ(t.grid.header.maxExtent[2], 300.0f);
}

TEST(GridData, NodeAccessOutsideTheGridIsRefused) {
  TestGrid t(3, 2, 2);
  EXPECT_EQ(t.grid.SetValue(3, 0, 1.0f, 0), 0);
  EXPECT_EQ(t.grid.SetValue(0, -1, 1.0f, 0), 0);
  // Channels run from 0 to 4, so 5 is the first index past the end.
  EXPECT_EQ(t.grid.SetValue(0, 0, 1.0f, 5), 0);
  // Reading outside the grid gives 0, which a caller cannot tell from a stored zero.
  EXPECT_FLOAT_EQ(t.grid.GetValue(9, 9, 0), 0.0f);
  t.grid.header.shownChannel = 3;
  // Channel -1 stands for the shown channel, set to 3 just above.
  EXPECT_EQ(t.grid.SetValue(2, 1, 4.5f, -1), 1);
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 1, 3), 4.5f);
  EXPECT_EQ(t.grid.NodeCount(), 6);
}

TEST(GridData, DisplayFlagsAddAndSubtractWholeMasks) {
  BaseGridClass g;
  g.header.displayFlags = 0;
  EXPECT_EQ(g.SetDisplayFlag(16), 16u);
  // Setting a flag twice must not add it twice, as 16 + 16 would turn on bit 32 instead. Clearing
  // it twice must likewise not subtract below zero and wrap round to a huge unsigned value.
  EXPECT_EQ(g.SetDisplayFlag(16), 16u);
  EXPECT_EQ(g.ClearDisplayFlag(16), 0u);
  EXPECT_EQ(g.ClearDisplayFlag(16), 0u);
  EXPECT_EQ(g.IsDisplayFlagSet(16), 0);
}

TEST(GridData, TitlesAreCutAndResetKeepsLaterUnits) {
  BaseGridClass g;
  // The last argument makes this the vector channel. Names are cut to 63 characters and units to
  // 15.
  g.SetChannelName(2, std::string(70, 'n'), std::string(20, 'u'), 1);
  EXPECT_EQ(g.ChannelName(2).size(), 63u);
  EXPECT_EQ(g.ChannelUnits(2).size(), 15u);
  EXPECT_EQ(g.header.vectorChannel, 2);
  // Channel 5 does not exist, so the call is ignored whole, its vector mark included.
  g.SetChannelName(5, "x", "y", 1);
  EXPECT_EQ(g.header.vectorChannel, 2);
  g.header.shownChannel = 2;
  // The reset blanks this channel's name but leaves its units, so units from an earlier analysis
  // can remain behind an empty name.
  g.ResetTitles();
  EXPECT_EQ(g.header.shownChannel, 0);
  EXPECT_EQ(g.ChannelName(2), "");
  EXPECT_EQ(g.ChannelUnits(2).size(), 15u);
}

TEST(GridData, PositionsInterpolateAndStopAtTheLastLine) {
  TestGrid t(3, 3, 3);  // x 4000, 8000, 12000; y 2500, 5000, 7500
  Vector3D p;
  // Column 0.5 is halfway from 4000 to 8000 and row 1.5 halfway from 5000 to 7500. The coordinate
  // along the normal is the plane position.
  t.grid.GridToModelPoint(0.5f, 1.5f, &p);
  EXPECT_FLOAT_EQ(p.x, 6000.0f);
  EXPECT_FLOAT_EQ(p.y, 6250.0f);
  EXPECT_FLOAT_EQ(p.z, 600.0f);
  t.grid.GridToModelPoint(2.5f, 2.0f, &p);  // the last column does not extrapolate
  EXPECT_FLOAT_EQ(p.x, 12000.0f);
  t.grid.header.planeAxis = kPlaneYZ;
  // Three sizes below one keep the line counts but recompute columns and rows for the new plane
  // axis. Columns now follow y and rows follow z, while x takes the plane position.
  t.grid.Resize(-1, -1, -1);
  t.grid.GridToModelPoint(1, 1, &p);
  EXPECT_FLOAT_EQ(p.x, 600.0f);
  EXPECT_FLOAT_EQ(p.y, 5000.0f);
  EXPECT_FLOAT_EQ(p.z, 1800.0f);
}

TEST(GridData, HeightFieldAndItsZeroWidthRange) {
  TestGrid t(3, 3, 3);  // z lines 0, 1800, 3600
  t.grid.SetDisplayFlag(kGridShow3D);
  t.grid.header.displayMin = 0;
  t.grid.header.displayMax = 10;
  t.grid.SetValue(1, 1, 5.0f, 0);
  Vector3D p;
  // In the 3D display a node is raised by its value's share of the display range times the z
  // extent: 5 of 0 to 10 is half of 3600, giving 2400. GridToModelPoint leaves this height out.
  t.grid.GridToDisplayPoint(1, 1, &p);
  EXPECT_FLOAT_EQ(p.z, 600.0f + 0.5f * 3600.0f);
  t.grid.GridToModelPoint(1, 1, &p);
  EXPECT_FLOAT_EQ(p.z, 600.0f);
  // The height comes from the value passed in, not from the node's own: 10 is the full range, so
  // 600 + 3600.
  t.grid.GridToDisplayPointAtValue(0, 0, 10.0f, &p);
  EXPECT_FLOAT_EQ(p.z, 4200.0f);
  t.grid.header.displayMax = 0;  // an empty range: no height, no division by zero
  t.grid.GridToDisplayPoint(1, 1, &p);
  EXPECT_TRUE(std::isfinite(p.z));
}

TEST(GridData, OffsetsLiftNodesAndWidenThePlaneRange) {
  TestGrid t(3, 3, 3);
  ASSERT_EQ(t.grid.AllocOffsets(), 1);
  t.grid.offsetsOn = 1;
  t.grid.SetOffset(0, 0, 100.0f);
  // For an XY grid only the z part of the point is used as the offset.
  t.grid.SetOffsetFromPoint(1, 1, 0, 0, -200.0f);
  Vector3D p;
  t.grid.GridToModelPoint(0, 0, &p);
  EXPECT_FLOAT_EQ(p.z, 700.0f);
  t.grid.GridToModelPoint(0.5f, 0.5f, &p);
  // Inside a cell the offset runs straight between the two diagonal corners: halfway from 100 to
  // -200 is -50, so z is 550. Averaging all four corners would give -25 instead.
  EXPECT_FLOAT_EQ(p.z, 600.0f + 100.0f + 0.5f * (-300.0f));
  float lo, hi;
  t.grid.GetPlaneRange(&lo, &hi);
  // The plane may travel until its highest node reaches the bottom extent (-100 + 100 = 0) or its
  // lowest node the top one (3800 - 200 = 3600).
  EXPECT_FLOAT_EQ(lo, -100.0f);
  EXPECT_FLOAT_EQ(hi, 3800.0f);
  // While offsets exist the extents do not limit the position; once they are freed the same value
  // is cut to 3600.
  EXPECT_FLOAT_EQ(t.grid.ClampToExtents(99999.0f), 99999.0f);
  t.grid.FreeOffsets();
  EXPECT_FLOAT_EQ(t.grid.ClampToExtents(99999.0f), 3600.0f);
  t.grid.volumeMode = kVolumeSlice;
  t.grid.SetPlanePosition(100.0f);
  EXPECT_FLOAT_EQ(t.grid.planePosition, 600.0f);
}

TEST(GridData, NudgeMovesSelectedOffsetsOnTheNormalOnly) {
  TestGrid t(2, 2, 2);
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  t.grid.SetNodeFlag(0, 0, kNodeSelected);
  // A node both hidden and selected counts as selected and moves too.
  t.grid.SetNodeFlag(1, 0, kNodeHiddenSelected);
  t.grid.NudgeSelectedOffsets(1);  // x is not the normal of an XY grid
  EXPECT_FLOAT_EQ(t.grid.offsets[0], 0.0f);
  // The number names the axis, 3 for z, and its sign the direction; one nudge is 100. Offsets are
  // stored row by row, so index 1 is node (1, 0) and index 2 the unselected (0, 1).
  t.grid.NudgeSelectedOffsets(-3);
  EXPECT_FLOAT_EQ(t.grid.offsets[0], -100.0f);
  EXPECT_FLOAT_EQ(t.grid.offsets[1], -100.0f);
  EXPECT_FLOAT_EQ(t.grid.offsets[2], 0.0f);
}

// One AutoRange case: four node values in row order and the smallest span to ask for, then the
// expected range, contour step and number format.
struct RangeCase {
  std::vector<float> values;
  float minSpan;
  float min, max, step;
  const char* format;
};

// The step is a tenth of the span rounded to a nice number, and the maximum is ten steps above the
// minimum: 37 gives 3.7, rounded to 4, so the range is 0 to 40. Rounding down leaves the top value
// outside, as with 7.3, where 0.73 becomes 0.5 and the range ends at 5.
TEST(GridData, AutoRangeChoosesNiceSteps) {
  const RangeCase cases[] = {
      {{5, 5, 5, 5}, 1.0f, 5, 6, 0.1f, "%0.2f"},
      {{5, 5, 5, 5}, 0.0f, 5, 5, 0.01f, "%0.2f"},
      {{0, 100, 50, 20}, 0.0f, 0, 100, 10, "%0.0f"},
      {{0, 37, 1, 2}, 0.0f, 0, 40, 4, "%0.0f"},
      {{0, 7.3f, 1, 2}, 0.0f, 0, 5, 0.5f, "%0.2f"},
      {{2, 250, 3, 4}, 0.0f, 2, 202, 20, "%0.0f"},  // 24.8 rounds to 20: the range may end below the top value
  };
  for (const RangeCase& c : cases) {
    TestGrid t(2, 2, 2);
    for (int i = 0; i < 4; ++i) t.grid.SetValue(i % 2, i / 2, c.values[size_t(i)], 0);
    t.grid.AutoRange(c.minSpan);
    EXPECT_FLOAT_EQ(t.grid.header.displayMin, c.min) << c.values[1];
    EXPECT_NEAR(t.grid.header.displayMax, c.max, 1e-4) << c.values[1];
    EXPECT_NEAR(t.grid.header.contourStep, c.step, 1e-6) << c.values[1];
    EXPECT_STREQ(t.grid.valueFormat, c.format) << c.values[1];
  }
}

TEST(GridData, AutoRangeSkipsNodesWithoutDataAndHonoursTheLock) {
  TestGrid t(2, 2, 2);
  for (int i = 0; i < 4; ++i) t.grid.SetValue(i % 2, i / 2, float(10 * i), 0);
  t.grid.SetNodeFlag(1, 1, kNodeExcluded);  // 30
  t.grid.AutoRange(0);
  EXPECT_NEAR(t.grid.header.displayMax, 20.0f, 1e-4);
  t.legend.scaleLocked = 1;
  // With the legend's scale locked, the channel's stored range is used in place of the node
  // values.
  t.grid.storedRange[0] = {-5, 500, 50};
  t.grid.AutoRange(0);
  EXPECT_FLOAT_EQ(t.grid.header.displayMin, -5);
  EXPECT_FLOAT_EQ(t.grid.header.displayMax, 500);
  t.grid.storedRange[0] = {1, 1.05f, 50};  // too narrow: the values decide
  t.grid.AutoRange(0);
  EXPECT_NEAR(t.grid.header.displayMax, 20.0f, 1e-4);
}

TEST(GridData, AutoRangeWithoutDataGivesAUsableRange) {
  TestGrid t(2, 2, 2);
  for (int i = 0; i < 4; ++i) t.grid.SetNodeFlag(i % 2, i / 2, kNodeHidden);
  // No node contributes a minimum or maximum here, so the range cannot come from values and must
  // still not be empty or reversed.
  t.grid.AutoRange(1.0f);
  EXPECT_GT(t.grid.header.displayMax, t.grid.header.displayMin);
}

TEST(GridData, AutoRangeOfTheVectorChannelUsesVectorLengths) {
  TestGrid t(2, 2, 2);
  t.grid.header.vectorChannel = 0;
  // The vector's length is 50 while every plain value is still 0, so a range taken from values
  // would be empty. A tenth of 50 is 5, halfway between 4 and 6, and goes up.
  t.grid.SetNodeVector(0, 0, 30, 40, 0);
  t.grid.AutoRange(0);
  EXPECT_NEAR(t.grid.header.contourStep, 6.0f, 1e-4);  // 50 x 0.1 to the nearest 2
  EXPECT_NEAR(t.grid.header.displayMax, 60.0f, 1e-4);
}

TEST(GridData, StatisticsCountNodesWithDataAndTheClipShare) {
  TestGrid t(2, 2, 2);
  const float v[4] = {1, 2, 3, 100};
  for (int i = 0; i < 4; ++i) t.grid.SetValue(i % 2, i / 2, v[i], 1);
  t.grid.SetNodeFlag(1, 1, kNodeHidden);
  t.grid.header.displayMin = 2;
  // The mean of 1, 2 and 3; the hidden 100 is left out. A value equal to the display minimum
  // counts as above it, so two of the three nodes do.
  EXPECT_FLOAT_EQ(t.grid.UpdateStatistics(1), 2.0f);
  EXPECT_EQ(t.grid.visibleNodes, 3);
  EXPECT_NEAR(t.grid.fractionAboveMin, 2.0f / 3.0f, 1e-6);
  for (int i = 0; i < 4; ++i) t.grid.SetNodeFlag(i % 2, i / 2, kNodeExcluded);
  // With no node left to count, mean and share are 0 rather than a division by zero.
  EXPECT_FLOAT_EQ(t.grid.UpdateStatistics(1), 0.0f);
  EXPECT_FLOAT_EQ(t.grid.fractionAboveMin, 0.0f);
}

TEST(GridData, ClearValuesAndFree) {
  TestGrid t(2, 2, 2);
  t.grid.SetValue(0, 0, 3, 0);
  t.grid.SetNodeVector(0, 0, 1, 2, 3);
  t.grid.SetDisplayFlag(kGridShowContours);
  t.grid.resultsPresent = 1;
  // Only the channel values go, with the contour flag and the results mark; node vectors stay.
  EXPECT_EQ(t.grid.ClearValues(), 1);
  EXPECT_FLOAT_EQ(t.grid.GetValue(0, 0, 0), 0);
  float vec[3];
  t.grid.GetNodeVector(0, 0, vec);
  EXPECT_FLOAT_EQ(vec[2], 3);
  EXPECT_EQ(t.grid.IsDisplayFlagSet(kGridShowContours), 0);
  EXPECT_EQ(t.grid.resultsPresent, 0);
  struct Refusing : BaseGridClass {
    // CanFree is the veto for Free, as CanResize is for Resize: the nodes stay and Free returns 0.
    int CanFree() override { return 0; }
  } r;
  r.Resize(2, 2, 2);
  EXPECT_EQ(r.Free(1), 0);
  EXPECT_TRUE(r.HasNodes());
  t.grid.header.shownInViews = 1;
  EXPECT_EQ(t.grid.Free(0), 1);
  EXPECT_FALSE(t.grid.HasNodes());
  EXPECT_EQ(t.grid.header.shownInViews, 0);
  EXPECT_EQ(t.grid.ClearValues(), 0);
}

TEST(GridData, ConfirmationTextsByReason) {
  TestGrid t(2, 2, 2);
  // Answers are used up in order, one for each question, and ConfirmGridChange passes each back
  // unchanged. The reason code only chooses the text, whose opening words are compared below.
  t.hooks.answers = {GridHooks::kAnswerCancel, GridHooks::kAnswerOk, GridHooks::kAnswerNo, GridHooks::kAnswerYes};
  EXPECT_EQ(ConfirmGridChange(t.grid, 293), GridHooks::kAnswerCancel);
  EXPECT_EQ(ConfirmGridChange(t.grid, 292), GridHooks::kAnswerOk);
  EXPECT_EQ(ConfirmGridChange(t.grid, 1), GridHooks::kAnswerNo);
  EXPECT_EQ(ConfirmGridChange(t.grid, 0), GridHooks::kAnswerYes);
  ASSERT_EQ(t.hooks.messages.size(), 4u);
  EXPECT_EQ(t.hooks.messages[0].rfind("Adjusting the analysis grid", 0), 0u);
  EXPECT_EQ(t.hooks.messages[1].rfind("WARNING: Grid sizes do not match.", 0), 0u);
  EXPECT_EQ(t.hooks.messages[2].rfind("Changing the grid extents", 0), 0u);
  EXPECT_EQ(t.hooks.messages[3].rfind("Changing the grid will likely", 0), 0u);
}
