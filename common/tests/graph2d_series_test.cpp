// The editable series of the graph: presets, clamping, point positions,
// picking, rubber-band selection and dragging (without a canvas: the logic
// alone; the pixels are in graph2d_pixels_gui_test).
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <vector>

#include "common/graph2d.h"

namespace {


// Builds the modifier state handed straight to the series, Shift first and Ctrl second, so a test
// fixes the keys of each call itself.
KeyModifiers Mods(bool shift, bool ctrl) {
  KeyModifiers m;
  m.shift = shift;
  m.ctrl = ctrl;
  return m;
}

// One graph of 500 x 300 pixels for each test. `s` refers to the graph's own series, so what
// g.SetSeries loads is what `s` reads and edits; `g` has to be declared first because `s` binds to
// a member of it.
struct Series : ::testing::Test {
  Graph2DClass g;
  GraphSeries& s = g.series;
  void SetUp() override {
    g.width = 500;
    g.height = 300;
    // The source reports no keys held, so nothing that asks it depends on the real keyboard.
    g.modifierSource = [] { return KeyModifiers{}; };
  }
  // Loads 24 equal values through SetSeries, which also clears the selection, the current point
  // and the modified mark; a second call within a test therefore starts afresh.
  void Hourly(float value) {
    std::vector<float> v(24, value);
    g.SetSeries(kGraphHourly, v.data());
  }
  // The pixel a point is drawn at: its data position from PointPosition, put through ToScreen. The
  // cast drops the fraction, so the result can lie just under one pixel short of the exact place.
  void Canvas(int index, int& x, int& y) {
    Point2D p;
    s.PointPosition(p, index);
    float c[2];
    g.ToScreen(c, p.x, p.y);
    x = int(c[0]);
    y = int(c[1]);
  }
  // Indices come out in ascending order whatever order the points were selected in, so tests can
  // compare with a plain list.
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < s.count; ++i) {
      if (s.points[i].selected) out.push_back(i);
    }
    return out;
  }
};

// The limits SetValue keeps are wider than the axis shown: transmission holds -120 to 200 while
// its preset shows -90 to 0. An unlisted kind such as 7 still stops at 0 from below.
TEST_F(Series, SetValueClampsByKind) {
  struct Case {
    int kind;
    float in;
    float out;
  } cases[] = {
      {kGraphHourly, 1.5f, 1.0f},         {kGraphHourly, -0.2f, 0.0f},
      {kGraphTransmission, -150.0f, -120.0f}, {kGraphTransmission, 250.0f, 200.0f},
      {kGraphAbsorption, -1.0f, 0.0f},    {kGraphAbsorption, 250.0f, 200.0f},
      {kGraphPolar, 150.0f, 150.0f},      {7, -5.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // Loading the preset anew resets the modified mark, so the 1 expected below can only come from
    // SetValue.
    g.SetSeries(c.kind, nullptr);
    ASSERT_EQ(s.modified, 0);
    s.SetValue(2, c.in);
    EXPECT_EQ(s.GetPointValue(2), c.out) << c.kind << " " << c.in;
    EXPECT_EQ(s.modified, 1);
  }
  s.modified = 0;
  // An index just outside either end is ignored: nothing is marked as modified, and reading there
  // gives 0.
  s.SetValue(-1, 0.5f);
  s.SetValue(s.count, 0.5f);
  EXPECT_EQ(s.modified, 0);
  EXPECT_EQ(s.GetPointValue(s.count), 0.0f);
  EXPECT_EQ(s.GetPointValue(-1), 0.0f);
}

// The frequency axes are logarithmic, 80 times the decimal logarithm: 50 lands at about 135.9 and
// 20000 at about 344.1.
TEST_F(Series, PresetsSetCountRangesAndClearState) {
  struct Case {
    int kind;
    int count;
    float yMin, yMax, xMin, xMax;
    int uniform;
  } cases[] = {
      {kGraphAbsorption, 9, 0, 1, 80 * std::log10(50.0f), 80 * std::log10(20000.0f), 0},
      {kGraphTransmission, 9, -90, 0, 80 * std::log10(50.0f), 80 * std::log10(20000.0f), 0},
      {kGraphPolar, 19, 0, 1, -1, 1, 1},
      {kGraphHourly, 24, 0, 1, 0, 24, 0},
  };
  for (const Case& c : cases) {
    // Leaves a selected point and a current point behind on purpose, so the checks below prove
    // that SetSeries clears them.
    s.points[0].selected = 1;
    s.currentPoint = 3;
    // 24 values cover the longest preset; the shorter ones are checked at their own last point.
    // For transmission 0.25 lies above the shown maximum of 0 and is still stored unchanged.
    std::vector<float> v(24, 0.25f);
    g.SetSeries(c.kind, v.data());
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(g.valueMin, c.yMin);
    EXPECT_EQ(g.valueMax, c.yMax);
    EXPECT_EQ(g.dataMin.y, c.yMin);
    EXPECT_EQ(g.dataMax.y, c.yMax);
    EXPECT_NEAR(g.dataMin.x, c.xMin, 1e-4);
    EXPECT_NEAR(g.dataMax.x, c.xMax, 1e-4);
    EXPECT_EQ(g.uniformScale, c.uniform);
    EXPECT_EQ(s.currentPoint, -1);
    EXPECT_EQ(s.points[0].selected, 0);
    EXPECT_EQ(s.modified, 0);
    EXPECT_EQ(s.GetPointValue(c.count - 1), 0.25f);
    EXPECT_GT(g.scale.x, 0.0f);  // fitted
  }
  // The last case loaded was the hourly one, so GetPointValues has 24 values to write and the
  // array needs that much room.
  float out[24] = {};
  g.GetPointValues(out);
  EXPECT_EQ(out[23], 0.25f);
}

TEST_F(Series, PointPositionsByKind) {
  const float values[24] = {0.5f, 0.25f, 0.75f};
  g.SetSeries(kGraphAbsorption, values);
  Point2D p;
  s.PointPosition(p, 1);
  // Point 1 stands at 125 on the logarithmic axis, x = 80 * log10(125), about 167.8; y is the
  // value itself.
  EXPECT_NEAR(p.x, 80.0f * std::log10(125.0f), 1e-4);
  EXPECT_EQ(p.y, 0.25f);
  // PointPosition leaves its result in the series' scratch point as well as in the caller's, so
  // the next call overwrites it.
  EXPECT_EQ(s.scratch.x, p.x);

  g.SetSeries(kGraphHourly, values);
  s.PointPosition(p, 2);
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, 0.75f);

  // On a polar graph the value is the distance from the origin and the index gives the angle: 19
  // points over 180 degrees are 10 degrees apart, which puts point 9 straight up.
  std::vector<float> polar(19, 0.8f);
  g.SetSeries(kGraphPolar, polar.data());
  s.PointPosition(p, 0);  // 0 degrees: to the right
  EXPECT_NEAR(p.x, 0.8f, 1e-6);
  EXPECT_NEAR(p.y, 0.0f, 1e-6);
  s.PointPosition(p, 9);
  EXPECT_NEAR(p.x, 0.0f, 1e-6);
  EXPECT_NEAR(p.y, 0.8f, 1e-6);
  s.PointPosition(p, 18);  // 180 degrees
  EXPECT_NEAR(p.x, -0.8f, 1e-6);
  EXPECT_NEAR(p.y, 0.0f, 1e-6);
  EXPECT_NEAR(s.GetPointAngle(18), kPiF, 1e-6);
  // One past the last polar point gives the origin instead of reading a value beyond the series.
  s.PolarPoint(p, 19);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);

  Point2D a, b;
  PolarToXY(a, b, kPiF / 2, 2.0f);
  EXPECT_NEAR(a.y, 2.0f, 1e-6);
  EXPECT_EQ(b.y, a.y);
}

TEST_F(Series, FindPointWithinTenPixelsLaterPointWinsTies) {
  g.SetSeries(kGraphPolar, nullptr);  // every value 0: all points at the origin
  int x, y;
  Canvas(0, x, y);
  EXPECT_EQ(s.FindPointAt(x, y), 18);

  Hourly(0.5f);
  Canvas(6, x, y);
  // The canvas position is at most one pixel below the truncated one.
  EXPECT_EQ(s.FindPointAt(x, y - 9), 6);
  // With a dropped fraction f below 1, the pointer is 11 + f pixels from the point here and 9 + f
  // in the check before, so the two fall on either side of the ten-pixel limit whatever f is.
  EXPECT_EQ(s.FindPointAt(x, y - 11), -1);
  EXPECT_EQ(s.FindPointAt(x + 1, y + 3), 6);
}

// PickPointAt returns 1 for a plain press on a point, 0 for a press with Shift and -1 where no
// point is near.
TEST_F(Series, PickSelectsOneShiftTogglesEmptyStartsBand) {
  Hourly(0.5f);
  int x, y;
  Canvas(4, x, y);
  EXPECT_EQ(s.PickPointAt(x, y, Mods(false, false)), 1);
  EXPECT_EQ(s.currentPoint, 4);
  EXPECT_EQ(Selected(), std::vector<int>({4}));

  Canvas(8, x, y);
  EXPECT_EQ(s.PickPointAt(x, y, Mods(true, false)), 0);  // Shift adds
  EXPECT_EQ(Selected(), std::vector<int>({4, 8}));
  EXPECT_EQ(s.currentPoint, 8);

  Canvas(4, x, y);
  EXPECT_EQ(s.PickPointAt(x, y, Mods(false, false)), 1);  // a selected point keeps the selection
  EXPECT_EQ(Selected(), std::vector<int>({4, 8}));
  EXPECT_EQ(s.currentPoint, 4);

  EXPECT_EQ(s.PickPointAt(x, y, Mods(true, false)), 0);  // Shift toggles it off
  EXPECT_EQ(Selected(), std::vector<int>({8}));

  // A hundred pixels above the flat line no point is in reach: the selection is emptied and both
  // corners of the band start at the pressed pixel.
  EXPECT_EQ(s.PickPointAt(x, y - 100, Mods(false, false)), -1);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(s.bandX1, x);
  EXPECT_EQ(s.bandY2, y - 100);
}

TEST_F(Series, RubberBandSelectsInsidePoints) {
  Hourly(0.5f);
  int x3, y3, x5, y5;
  Canvas(3, x3, y3);
  Canvas(5, x5, y5);
  s.bandX1 = x5 + 2;  // corners in either order
  s.bandY1 = y5 + 5;
  s.bandX2 = x3 - 2;
  s.bandY2 = y3 - 5;
  // The first argument chooses the mode: -2 selects by the band, -1 selects nothing, and an index
  // selects that point alone. After a band the first point inside, here 3, is current.
  EXPECT_EQ(s.SetSelection(-2, Mods(false, false)), 1);
  EXPECT_EQ(Selected(), std::vector<int>({3, 4, 5}));
  EXPECT_EQ(s.currentPoint, 3);

  // With Shift the band toggles and the others stay.
  s.SetPointSelected(10, 1);
  // x3 and y3 are reused for point 4 from here on. The band reaches two pixels to each side, so it
  // holds that point only and switches it off.
  Canvas(4, x3, y3);
  s.bandX1 = x3 - 2;
  s.bandX2 = x3 + 2;
  s.bandY1 = y3 - 3;
  s.bandY2 = y3 + 3;
  s.SetSelection(-2, Mods(true, false));
  EXPECT_EQ(Selected(), std::vector<int>({3, 5, 10}));
  EXPECT_EQ(s.currentPoint, 3);

  s.SetSelection(7);
  EXPECT_EQ(Selected(), std::vector<int>({7}));
  s.SetSelection(-1);
  EXPECT_TRUE(Selected().empty());
  // Index 24 is one past the last hour; the call reports 0.
  EXPECT_EQ(s.SetPointSelected(24, 1), 0);
}

TEST_F(Series, DragMovesTheSelectionByTheSameAmount) {
  Hourly(0.5f);
  // Point 7 gets a value of its own so that moving by the same amount can be told from being set
  // to the same value.
  s.SetValue(7, 0.3f);
  s.SetPointSelected(3, 1);
  s.SetPointSelected(7, 1);
  s.currentPoint = 3;
  // The current point takes the given value and sets the amount: 0.6 - 0.5 = 0.1, which carries
  // point 7 from 0.3 to 0.4.
  ASSERT_EQ(s.DragSelectedPoint(0.6f, Mods(false, false)), 1);
  EXPECT_FLOAT_EQ(s.GetPointValue(3), 0.6f);
  EXPECT_FLOAT_EQ(s.GetPointValue(7), 0.4f);
  EXPECT_FLOAT_EQ(s.GetPointValue(2), 0.5f);  // no Ctrl: others stay
  EXPECT_FLOAT_EQ(s.GetPointValue(4), 0.5f);
  ASSERT_EQ(s.DragSelectedPoint(1.7f, Mods(false, false)), 1);  // held in the range
  EXPECT_FLOAT_EQ(s.GetPointValue(3), 1.0f);
  // Without a valid current point there is nothing to measure the amount from; -1 and one past the
  // end both return 0.
  s.currentPoint = -1;
  EXPECT_EQ(s.DragSelectedPoint(0.2f), 0);
  s.currentPoint = 24;
  EXPECT_EQ(s.DragSelectedPoint(0.2f), 0);
}

TEST_F(Series, CtrlDragPullsThreeNeighboursEachSideLessWithDistance) {
  Hourly(0.5f);
  s.SetPointSelected(10, 1);
  s.currentPoint = 10;
  ASSERT_EQ(s.DragSelectedPoint(0.7f, Mods(false, true)), 1);
  const float delta = 0.2f;
  for (int o = 1; o <= 3; ++o) {
    const float c = std::cos(o * kPiF / 8);
    // 0.4 * 2.5 is 1, so the pull is 0.2 times the squared cosine: neighbours at distance 1, 2 and
    // 3 reach about 0.671, 0.6 and 0.529. At distance 4 the cosine is 0, so the pull fades out
    // without a step.
    const float expected = 0.5f + delta * 0.4f * 2.5f * c * c;
    EXPECT_NEAR(s.GetPointValue(10 - o), expected, 1e-5) << o;
    EXPECT_NEAR(s.GetPointValue(10 + o), expected, 1e-5) << o;  // both sides alike
  }
  EXPECT_FLOAT_EQ(s.GetPointValue(6), 0.5f);
  EXPECT_FLOAT_EQ(s.GetPointValue(14), 0.5f);
  EXPECT_FLOAT_EQ(s.GetPointValue(10), 0.7f);

  // A neighbour whose value differs by 0.4 or more stays.
  Hourly(0.5f);
  // 0.05 is 0.45 away from the 0.5 of the dragged point, beyond the limit of 0.4, while point 11
  // on the other side still follows.
  s.SetValue(9, 0.05f);
  s.SetPointSelected(10, 1);
  s.currentPoint = 10;
  s.DragSelectedPoint(0.6f, Mods(false, true));
  EXPECT_FLOAT_EQ(s.GetPointValue(9), 0.05f);
  EXPECT_GT(s.GetPointValue(11), 0.5f);
}

// Dragging is held to the axis shown, -90 to 0, not to the wider limits of SetValue: -95 stops at
// -90 and 12 stops at 0.
TEST_F(Series, TransmissionGraphDragsWithinItsOwnRange) {
  const float values[9] = {-20, -25, -30, -35, -40, -45, -50, -55, -60};
  g.SetSeries(kGraphTransmission, values);
  s.SetPointSelected(4, 1);
  s.currentPoint = 4;
  ASSERT_EQ(s.DragSelectedPoint(-72.0f, Mods(false, false)), 1);
  EXPECT_FLOAT_EQ(s.GetPointValue(4), -72.0f);
  s.DragSelectedPoint(-95.0f, Mods(false, false));
  EXPECT_FLOAT_EQ(s.GetPointValue(4), -90.0f);
  s.DragSelectedPoint(12.0f, Mods(false, false));
  EXPECT_FLOAT_EQ(s.GetPointValue(4), 0.0f);

  // And by the mouse: the data y under the pointer, snapped to whole decibels.
  float c[2];
  g.ToScreen(c, 0.0f, -33.4f);
  // Cutting the row to a whole pixel moves the pointer up, from -33.4 towards -33 and away from
  // -34, so the snapped value is stable.
  s.DragToMouse(100, int(c[1]), Mods(false, false));
  EXPECT_FLOAT_EQ(s.GetPointValue(4), -33.0f);
}

TEST_F(Series, DragToMouseUsesTheDistanceFromTheOriginOnPolarGraphs) {
  std::vector<float> v(19, 0.5f);
  g.SetSeries(kGraphPolar, v.data());
  s.SetPointSelected(9, 1);
  s.currentPoint = 9;
  float c[2];
  // The pointer is off the 90-degree ray of point 9 on purpose: only sqrt(0.36² + 0.48²) = 0.6
  // counts, not the direction. The tolerance below leaves room for rounding to whole pixels.
  g.ToScreen(c, -0.36f, 0.48f);  // distance 0.6
  s.DragToMouse(int(std::lround(c[0])), int(std::lround(c[1])), Mods(false, false));
  EXPECT_NEAR(s.GetPointValue(9), 0.6f, 0.011f);
}

TEST_F(Series, GlobalGraphIsOneObject) {
  EXPECT_EQ(&SharedGraph2D(), &SharedGraph2D());
  // Loading the shared graph must not touch the fixture's own one, which is still unedited two
  // lines below.
  SharedGraph2D().SetSeries(kGraphHourly, nullptr);
  EXPECT_EQ(SharedGraph2D().series.count, 24);
  EXPECT_EQ(g.IsEdited(), 0);
  g.series.SetValue(0, 0.3f);
  EXPECT_EQ(g.IsEdited(), 1);
  g.ClearEdited();
  EXPECT_EQ(g.IsEdited(), 0);
}


// The weather program's day profile: an hour profile with its own scales.
TEST_F(Series, WeatherDayIsAnHourProfile) {
  std::vector<float> v(24, 0.5f);
  // A value above 1 is cut to 1 on loading, and loading does not count as an edit: modified stays
  // 0.
  v[3] = 1.7f;
  g.SetSeries(kGraphWeatherDay, v.data());
  EXPECT_EQ(s.count, 24);
  EXPECT_EQ(s.points[3].value, 1.0f);
  EXPECT_EQ(s.modified, 0);
  Point2D p;
  s.PointPosition(p, 5);
  EXPECT_EQ(p.x, 5.0f);
  EXPECT_EQ(p.y, 0.5f);
  s.currentPoint = 5;
  s.points[5].selected = 1;
  EXPECT_EQ(s.DragSelectedPoint(1.4f, Mods(false, false)), 1);
  EXPECT_EQ(s.points[5].value, 1.0f);
}

TEST_F(Series, RescaleMovesMeanMinimumAndMaximum) {
  std::vector<float> v(24);
  // A half sine wave: 0.2 at hour 0, rising to 0.2 + 0.5 = 0.7 at hour 12.
  for (int i = 0; i < 24; ++i) v[std::size_t(i)] = 0.2f + 0.5f * std::sin(i * kPi / 24.0f);
  g.SetSeries(kGraphWeatherDay, v.data());
  ASSERT_EQ(s.CalcStatistics(), 1);
  EXPECT_FLOAT_EQ(s.minimum, 0.2f);
  EXPECT_NEAR(s.maximum, 0.7f, 1e-3f);
  // The arguments are the new minimum, mean and maximum. The stored statistics hold the new
  // figures right afterwards, without another CalcStatistics.
  ASSERT_EQ(s.Rescale(0.1f, 0.4f, 0.9f), 1);
  EXPECT_NEAR(s.minimum, 0.1f, 1e-5f);
  EXPECT_NEAR(s.maximum, 0.9f, 1e-5f);
  // Each half is stretched linearly, so the mean lands near (not on) the new one.
  EXPECT_EQ(s.modified, 1);
  // A flat profile is only shifted; values may leave 0..1 until dragged.
  g.SetSeries(kGraphWeatherDay, std::vector<float>(24, 0.3f).data());
  s.CalcStatistics();
  // With no spread to stretch, only the mean of 1.2 matters: every hour moves by 0.9, and the 0
  // and 2 asked for are not reached.
  s.Rescale(0.0f, 1.2f, 2.0f);
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(s.points[i].value, 1.2f, 1e-6f);
  EXPECT_NEAR(s.mean, 1.2f, 1e-6f);
}

}  // namespace
