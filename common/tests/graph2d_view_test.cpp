// The 2-D drawing's ranges, conversions, fitting, zoom, pan and mouse drags.
// Without a GUI application the text metrics are fixed ("W" is 5 x 8 pixels),
// so fitted scales and origins are exact.
#include <gtest/gtest.h>

#include <cmath>

#include "common/draw2d.h"
#include "common/view_navigation.h"

namespace {

// A fitted view of 400 x 300 pixels over a range of 100 by 50. The tests below count from its
// result: scales 3.705 and 5.32, origin 17 and 19, with the origin's y measured up from the bottom
// edge.
struct View2D : ::testing::Test {
  Draw2DClass d;
  int redraws = 0;
  void SetUp() override {
    d.redrawHandler = [this](int) { ++redraws; };
    d.SetRangeX(0.0f, 100.0f);
    d.SetRangeY(0.0f, 50.0f);
    // Margins are in text widths and heights: 1.5 and 0.5 widths left and right (7.5 and 2.5
    // pixels), 1 and 1.5 heights above and below (8 and 12 pixels). They and the ranges must be
    // set before FitView, which computes from them.
    d.SetMargins(1.5f, 0.5f, 1.0f, 1.5f);
    d.FitView(0.95f, 400, 300);
  }
};

TEST(Draw2DRange, LargerValueBecomesMaximumAndEqualValuesChangeNothing) {
  Draw2DClass d;
  d.SetRangeX(10.0f, 2.0f);
  EXPECT_EQ(d.dataMin.x, 2.0f);
  EXPECT_EQ(d.dataMax.x, 10.0f);
  // An empty range is ignored rather than stored, so the earlier 2 to 10 survives.
  d.SetRangeX(5.0f, 5.0f);
  EXPECT_EQ(d.dataMin.x, 2.0f);
  EXPECT_EQ(d.dataMax.x, 10.0f);
  d.SetRangeY(-3.0f, 7.0f);
  EXPECT_EQ(d.GetRangeHeight(), 10.0f);
  EXPECT_EQ(d.GetRangeWidth(), 8.0f);
}

TEST(Draw2DSnap, HalvesSnapAwayFromZero) {
  Draw2DClass d;
  d.SetSnapStep(1.0f, 0.01f);
  struct Case {
    float in[2];
    float out[2];
  } cases[] = {
      {{2.5f, 0.123f}, {3.0f, 0.12f}},
      {{-2.5f, -0.126f}, {-3.0f, -0.13f}},
      {{2.49f, 0.5f}, {2.0f, 0.5f}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    // SnapToStep changes the point in place, so each case works on a copy and keeps its input for
    // the failure message.
    float p[2] = {c.in[0], c.in[1]};
    d.SnapToStep(p);
    EXPECT_FLOAT_EQ(p[0], c.out[0]) << c.in[0];
    EXPECT_NEAR(p[1], c.out[1], 1e-6) << c.in[1];
  }
  // No snapping for steps that are not above 1e-6.
  d.SetSnapStep(0.0f, 1e-7f);
  float p[2] = {1.2345f, 6.789f};
  d.SnapToStep(p);
  EXPECT_FLOAT_EQ(p[0], 1.2345f);
  EXPECT_FLOAT_EQ(p[1], 6.789f);
}

TEST_F(View2D, FitFillsTheAreaInsideTheMargins) {
  // W' = 400 - 5 x 2 = 390, H' = 300 - 8 x 2.5 = 280.
  EXPECT_FLOAT_EQ(d.scale.x, 390.0f / 100.0f * 0.95f);
  EXPECT_FLOAT_EQ(d.scale.y, 0.95f * 280.0f / 50.0f);
  EXPECT_EQ(d.origin.x, 17.0f);  // trunc(7.5 + (390 - 370.5) / 2)
  EXPECT_EQ(d.origin.y, 19.0f);  // trunc(12 + (280 - 266) / 2)
  // The marker size follows the diagonal of the data range, about 111.8 here, and so comes to
  // about 0.56 data units.
  EXPECT_NEAR(d.markerSize, 0.005f * std::sqrt(100.0f * 100.0f + 50.0f * 50.0f), 1e-5);
  EXPECT_EQ(d.width, 400);
  EXPECT_EQ(d.height, 300);

  // With a uniform scale the smaller of the two, 3.705 against 5.32, serves both axes. The drawing
  // is then only 185.25 pixels high, and the spare height is shared above and below.
  d.SetUniformScale(1);
  d.FitView(0.95f, 400, 300);
  EXPECT_FLOAT_EQ(d.scale.x, d.scale.y);
  EXPECT_FLOAT_EQ(d.scale.x, 3.705f);
  EXPECT_EQ(d.origin.y, 59.0f);  // trunc(12 + (280 - 185.25) / 2)
}

TEST(Draw2DFit, EmptySpanGivesScaleOne) {
  Draw2DClass d;
  // The fields are set directly because SetRangeX and SetRangeY ignore equal values and could not
  // produce an empty span.
  d.dataMin = d.dataMax = {5.0f, 5.0f};
  d.FitView(0.9f, 200, 100);
  EXPECT_EQ(d.scale.x, 1.0f);
  EXPECT_EQ(d.scale.y, 1.0f);
  EXPECT_EQ(d.fillFactor, 0.9f);
}

TEST_F(View2D, ScreenAndDataConvertBothWays) {
  float s[2];
  d.ToScreen(s, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(s[0], 17.0f);
  EXPECT_FLOAT_EQ(s[1], 300.0f - 19.0f);
  d.ToScreen(s, 100.0f, 50.0f);
  EXPECT_NEAR(s[0], 17.0f + 370.5f, 1e-3);
  EXPECT_NEAR(s[1], 300.0f - 19.0f - 266.0f, 1e-3);

  // Snapping is switched off so that 37 pixels come back as 37 / 3.705, about 9.99, and not as a
  // multiple of a step.
  d.SetSnapStep(0.0f, 0.0f);
  float p[2];
  d.ToData(p, 17 + 37, 300 - 19 - 133);
  EXPECT_NEAR(p[0], 37.0f / 3.705f, 1e-4);
  EXPECT_NEAR(p[1], 25.0f, 1e-4);

  // Outside the range the point is held at its edge only under the extents lock.
  d.ToData(p, 0, 0);
  EXPECT_LT(p[0], 0.0f);
  EXPECT_GT(p[1], 50.0f);
  d.extentsLock = 1;
  d.ToData(p, 0, 0);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], 50.0f);

  float size = 0.0f;
  d.ToScreenSized(s, size, 0.0f, 0.0f, 2.0f);
  // Sizes are turned into pixels with the x scale, 2 * 3.705 = 7.41, while the text height below
  // goes back to data units through the y scale.
  EXPECT_FLOAT_EQ(size, 2.0f * 3.705f);
  EXPECT_FLOAT_EQ(d.ScaledTextHeight("W"), 8.0f / d.scale.y);
}

TEST_F(View2D, HourlyGraphPointsSnapToWholeHoursAndHundredths) {
  d.SetRangeX(0.0f, 24.0f);
  d.SetRangeY(0.0f, 1.0f);
  d.FitView(0.95f, 500, 300);
  d.SetSnapStep(1.0f, 0.01f);
  // An hour is about 19.4 pixels wide, so steps of 7 pixels land mostly between hours; pixel 0
  // lies left of the range and snaps to a whole hour too.
  for (int px = 0; px < 500; px += 7) {
    float p[2];
    d.ToData(p, px, 150);
    EXPECT_EQ(p[0], std::trunc(p[0]));
    EXPECT_NEAR(p[1] * 100.0f, std::round(p[1] * 100.0f), 1e-3);
  }
}

TEST_F(View2D, ZoomKeysScaleAboutTheCentre) {
  const Point2D s0 = d.scale, o0 = d.origin;
  ASSERT_EQ(d.ViewKey(10, 0), 1);
  EXPECT_FLOAT_EQ(d.scale.x, s0.x * 1.1f);
  EXPECT_FLOAT_EQ(d.scale.y, s0.y * 1.1f);
  // The centre (200, 150) stays in place: x gives 200 - 1.1 * 183 = -1.3, cut to -1, and y gives
  // 150 - 1.1 * 131 = 5.9, cut to 5.
  EXPECT_EQ(d.origin.x, std::trunc(200.0f - 1.1f * (200.0f - o0.x)));
  EXPECT_EQ(d.origin.y, std::trunc(150.0f - 1.1f * (150.0f - o0.y)));

  const Point2D s1 = d.scale, o1 = d.origin;
  ASSERT_EQ(d.ViewKey(11, 1), 1);
  EXPECT_FLOAT_EQ(d.scale.x, s1.x * 0.99f);
  // Zooming out takes the origin's shift for the matching zoom in and applies it backwards: from
  // -1 a zoom in by 1.01 would give -3, so the origin goes to 1. The second argument of 1 makes
  // the step 1 percent instead of 10.
  EXPECT_EQ(d.origin.x, 2.0f * o1.x - std::trunc(200.0f - 1.01f * (200.0f - o1.x)));

  EXPECT_EQ(d.ViewKey(12, 0), 0);
  // Code -99 fits the view again, which undoes both zooms exactly.
  ASSERT_EQ(d.ViewKey(-99, 0), 1);
  EXPECT_EQ(d.scale.x, s0.x);
  EXPECT_EQ(d.origin.x, o0.x);
}

TEST_F(View2D, AxisLockKeepsTheOtherAxis) {
  const Point2D s0 = d.scale, o0 = d.origin;
  d.SetAxisLock(1);
  d.ViewKey(10, 0);
  EXPECT_NE(d.scale.x, s0.x);
  EXPECT_EQ(d.scale.y, s0.y);
  EXPECT_EQ(d.origin.y, o0.y);
  // Refits before the lock changes, so x is back at its fitted scale and the comparison with s0
  // holds for the second lock.
  d.ViewKey(-99, 0);
  d.SetAxisLock(2);
  d.ViewKey(11, 0);
  EXPECT_EQ(d.scale.x, s0.x);
  EXPECT_NE(d.scale.y, s0.y);
  // A lock value outside the known ones falls back to 0, no lock.
  d.SetAxisLock(7);
  EXPECT_EQ(d.axisLock, 0);
}

// An arrow key moves the origin by a tenth of the canvas, 40 of 400 across or 30 of 300 up, and
// Shift cuts that to a tenth. Up is positive because the origin is measured from the bottom.
TEST_F(View2D, KeysMapToZoomPanAndFitAndRedraw) {
  struct Case {
    int key;
    int shift;
    float dScale;  // factor on scale x
    float dOriginX;
    float dOriginY;
  } cases[] = {
      {kKeyPageUp, 0, 0.9f, 0, 0},   {VK_SUBTRACT, 0, 0.9f, 0, 0}, {VK_OEM_MINUS, 0, 0.9f, 0, 0},
      {kKeyPageDown, 0, 1.1f, 0, 0}, {VK_ADD, 0, 1.1f, 0, 0},      {VK_OEM_PLUS, 0, 1.1f, 0, 0},
      {VK_LEFT, 0, 1, -40, 0},       {VK_LEFT, 1, 1, -4, 0},       {VK_RIGHT, 0, 1, 40, 0},
      {VK_UP, 0, 1, 0, 30},          {VK_DOWN, 1, 1, 0, -3},
  };
  for (const Case& c : cases) {
    // Each case starts from the fitted view, or the factors would multiply up. The redraw count is
    // read only after this call, so it covers KeyNavigation alone.
    d.ViewKey(-99, 0);
    const Point2D s0 = d.scale, o0 = d.origin;
    const int before = redraws;
    ASSERT_EQ(d.KeyNavigation(c.key, c.shift), 1) << c.key;
    EXPECT_EQ(redraws, before + 1);
    EXPECT_FLOAT_EQ(d.scale.x, s0.x * c.dScale) << c.key;
    if (c.dScale == 1.0f) {
      EXPECT_FLOAT_EQ(d.origin.x, o0.x + c.dOriginX) << c.key;
      EXPECT_FLOAT_EQ(d.origin.y, o0.y + c.dOriginY) << c.key;
    }
  }
  d.ViewKey(10, 0);
  ASSERT_EQ(d.KeyNavigation(VK_HOME, 0), 1);
  d.SetUniformScale(0);
  EXPECT_FLOAT_EQ(d.scale.x, 3.705f);
  const int before = redraws;
  // A key with no meaning here returns 0 and causes no redraw.
  EXPECT_EQ(d.KeyNavigation('Q', 0), 0);
  EXPECT_EQ(redraws, before);
}

TEST(Draw2DKeys, QtKeysMapToTheNavigationCodes) {
  EXPECT_EQ(Draw2DKeyFromQt(Qt::Key_PageUp, false), kKeyPageUp);
  EXPECT_EQ(Draw2DKeyFromQt(Qt::Key_PageDown, false), kKeyPageDown);
  // With the second argument true, minus becomes the code of the numeric keypad's minus key; a key
  // without a mapping gives 0.
  EXPECT_EQ(Draw2DKeyFromQt(Qt::Key_Minus, true), VK_SUBTRACT);
  EXPECT_EQ(Draw2DKeyFromQt(Qt::Key_Left, false), VK_LEFT);
  EXPECT_EQ(Draw2DKeyFromQt(Qt::Key_A, false), 0);
}

TEST_F(View2D, DragStartsAfterFivePixelsFromThePress) {
  const Point2D o0 = d.origin;
  KeyModifiers none;
  ASSERT_EQ(d.DragView(100, 100, 0, none), 1);  // press
  EXPECT_EQ(d.DragView(104, 96, 1, none), 0);   // four pixels: nothing
  EXPECT_EQ(d.origin.x, o0.x);
  // From the last position y has moved seven pixels, but from the press only three, so the
  // threshold is measured from the press.
  EXPECT_EQ(d.DragView(103, 103, 1, none), 0);
  // The pan includes the pixels held back so far: the origin moves by all five, not just by the
  // last step.
  ASSERT_EQ(d.DragView(105, 100, 1, none), 1);  // the fifth pixel pans
  EXPECT_EQ(d.origin.x, o0.x + 5.0f);
  EXPECT_EQ(d.origin.y, o0.y);
  EXPECT_EQ(d.DragView(105, 100, 1, none), 0);  // no move since
  ASSERT_EQ(d.DragView(106, 110, 1, none), 1);  // once dragging, every pixel counts
  EXPECT_EQ(d.origin.x, o0.x + 6.0f);
  EXPECT_EQ(d.origin.y, o0.y - 10.0f);

  d.SetAxisLock(2);
  // Lock 2 lets only y move: the ten pixels down from 110 to 120 lower the origin by ten more, and
  // the move in x is dropped.
  d.DragView(120, 120, 1, none);
  EXPECT_EQ(d.origin.x, o0.x + 6.0f);
  EXPECT_EQ(d.origin.y, o0.y - 20.0f);
}

TEST_F(View2D, ShiftDragLeftOrUpZoomsIn) {
  KeyModifiers shift;
  shift.shift = true;
  const Point2D s0 = d.scale, o0 = d.origin;
  d.DragView(200, 150, 0, shift);
  // The axis that moved more sets the zoom, at 0.005 a pixel: 10 pixels left give a factor of
  // 1.05.
  ASSERT_EQ(d.DragView(190, 148, 1, shift), 1);  // x moved more: p = 0.05
  EXPECT_FLOAT_EQ(d.scale.x, s0.x * 1.05f);
  EXPECT_FLOAT_EQ(d.scale.y, s0.y * 1.05f);
  // The quarter pixel is added before the cut: 200 - 192.15 + 0.25 = 8.1 gives 8, where 7.85 would
  // have given 7.
  EXPECT_EQ(d.origin.x, std::trunc(200.0f - (200.0f - o0.x) * 1.05f + 0.25f));
  const Point2D s1 = d.scale;
  // Counted from the last position, not from the press: y goes from 148 to 168, 20 pixels down,
  // which gives 1 - 0.1 = 0.9.
  ASSERT_EQ(d.DragView(190, 168, 1, shift), 1);  // down: zoom out
  EXPECT_FLOAT_EQ(d.scale.y, s1.y * 0.9f);
}

}  // namespace
