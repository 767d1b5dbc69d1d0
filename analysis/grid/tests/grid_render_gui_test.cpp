// The grid drawn on the model canvas: a reference picture of banded shading
// with contours, the legend and the statistics, compared within a
// tolerance by the shared render checker (testing/render_check.h); and the
// drawing rules that show in single pixels.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/draw3d.h"
#include "testing/render_check.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

struct Scene {
  explicit Scene(int cols = 33, int rows = 21) : t(cols, rows, 2), canvas(kWidth, kHeight) {
    canvas.Image()->fill(Qt::white);
    d.AttachImage(&canvas, nullptr);
    d.width = kWidth;
    d.height = kHeight;
    d.SetMinExtents(2000, 1000, 0);
    d.SetMaxExtents(14000, 9000, 3000);
    d.SetGridSpacing(1000);
    d.ViewKey(kPlan, 0, KeyModifiers{});
    t.grid.canvas = &d;
    t.grid.header.shownInViews = 1;
    t.grid.SetTitle("Daylight Factor");
    t.grid.SetChannelName(0, "Overcast sky", "%", 0);
  }
  // A smooth hill with a dip, as daylight falls off from two windows.
  void FillHill() {
    BaseGridClass& g = t.grid;
    for (int r = 0; r < g.header.rows; ++r)
      for (int c = 0; c < g.header.cols; ++c) {
        const float x = float(c) / float(g.header.cols - 1), y = float(r) / float(g.header.rows - 1);
        const float v = 10.0f * std::exp(-8.0f * ((x - 0.3f) * (x - 0.3f) + (y - 0.2f) * (y - 0.2f))) +
                        6.0f * std::exp(-10.0f * ((x - 0.8f) * (x - 0.8f) + (y - 0.7f) * (y - 0.7f)));
        g.SetValue(c, r, v, 0);
      }
  }
  QImage Picture() {
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }
  TestGrid t;
  DrawCanvas canvas;
  Draw3DClass d;
};

QPoint Screen(Draw3DClass& d, const Vector3D& p) {
  float s[2];
  d.ModelToScreen(s, p.x, p.y, p.z);
  return QPoint(int(s[0]), int(s[1]));
}

}  // namespace

struct PictureCase {
  const char* file;
  uint32_t flags;
};

class GridPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(GridPicture, MatchesItsReference) {
  Scene s;
  s.FillHill();
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = GetParam().flags;
  g.AutoRange(1.0f);
  g.header.contourStep = 1.0f;
  s.t.legend.Invalidate();
  g.Draw();
  EXPECT_EQ(g.lastDrawOk, 1);
  const QImage image = s.Picture();
  const std::string file = GetParam().file;
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "analysis/grid/tests/data/" + file,
                                                   file.substr(0, file.size() - 4)));
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridPicture,
    ::testing::Values(PictureCase{"grid_contours_legend.png", kGridShowShading | kGridShowContours | kGridShowAverage},
                      PictureCase{"grid_contour_lines.png", kGridShowContours | kGridShowPeaks | kGridShowAxis},
                      PictureCase{"grid_flat_mesh.png", kGridShowShading | kGridShowLines | kGridShowAverage |
                                                            kGridClipToMinimum}));

TEST(GridRender, FlatCellTakesTheColourOfItsMeanValue) {
  Scene s(3, 3);
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = kGridShowShading;
  g.header.displayMin = 0;
  g.header.displayMax = 10;
  g.header.contourStep = 1;
  const float v[4] = {2, 4, 6, 8};  // cell (0, 0): mean 5
  g.SetValue(0, 0, v[0], 0), g.SetValue(1, 0, v[1], 0), g.SetValue(0, 1, v[2], 0), g.SetValue(1, 1, v[3], 0);
  g.Draw();
  Vector3D centre;
  g.GridToModelPoint(0.5f, 0.5f, &centre);
  const QImage image = s.Picture();
  const QPoint p = Screen(s.d, centre);
  EXPECT_EQ(FromQRgb(image.pixel(p)), s.t.legend.GetValueColour(5.0f));
}

TEST(GridRender, BandedCellInOneBandIsOneColour) {
  Scene s(2, 2);
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = kGridShowShading | kGridShowContours;
  g.header.displayMin = 0;
  g.header.displayMax = 10;
  g.header.contourStep = 2;
  for (int i = 0; i < 4; ++i) g.SetValue(i % 2, i / 2, 4.2f + 0.1f * float(i), 0);
  g.Draw();
  const QImage image = s.Picture();
  const TColor band = s.t.legend.GetValueColour(4.0f);
  for (float f : {0.1f, 0.5f, 0.9f}) {
    Vector3D q;
    g.GridToModelPoint(f, f, &q);
    EXPECT_EQ(FromQRgb(image.pixel(Screen(s.d, q))), band) << f;
  }
}

// A fine step (1000 bands, the most allowed) over a cell whose corners lie
// far beyond the range at one end: the thousands of bands beyond the range
// all take the legend's end colour, and the cell is filled whole.
TEST(GridRender, BandsFarBeyondTheRangeFillTheCellWithTheEndColour) {
  struct Case {
    float low, high;  // row 0's corners and row 1's
    float beyond;     // a value beyond the range, inside the cell
    float end;        // the end of the range it takes the colour of
  };
  for (const Case& c : {Case{3.0f, 80.0f, 60.0f, 10.0f}, Case{-50.0f, 10.0f, -20.0f, 0.0f}}) {
    SCOPED_TRACE(c.low);
    Scene s(2, 2);
    BaseGridClass& g = s.t.grid;
    g.header.displayFlags = kGridShowShading | kGridShowContours;
    g.header.displayMin = 0;
    g.header.displayMax = 10;
    g.header.contourStep = 0.01f;
    g.SetValue(0, 0, c.low, 0), g.SetValue(1, 0, c.low, 0), g.SetValue(0, 1, c.high, 0), g.SetValue(1, 1, c.high, 0);
    g.Draw();
    const QImage image = s.Picture();
    auto pixelAt = [&](float value) {
      Vector3D q;
      g.GridToModelPoint(0.5f, (value - c.low) / (c.high - c.low), &q);
      return FromQRgb(image.pixel(Screen(s.d, q)));
    };
    EXPECT_EQ(pixelAt(c.beyond), s.t.legend.GetValueColour(c.end));
    EXPECT_NE(pixelAt(5.0f), FromQRgb(qRgb(255, 255, 255)));  // the bands within the range are drawn too
  }
}

TEST(GridRender, ClipLeavesCellsBelowTheMinimumUnshaded) {
  Scene s(3, 2);
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = kGridShowShading | kGridClipToMinimum;
  g.header.displayMin = 5;
  g.header.displayMax = 10;
  for (int c = 0; c < 3; ++c) g.SetValue(c, 0, 8, 0), g.SetValue(c, 1, 8, 0);
  g.SetValue(0, 0, 1, 0);
  g.Draw();
  const QImage image = s.Picture();
  Vector3D left, right;
  g.GridToModelPoint(0.5f, 0.5f, &left);
  g.GridToModelPoint(1.5f, 0.5f, &right);
  EXPECT_EQ(FromQRgb(image.pixel(Screen(s.d, left))), clWhite);
  EXPECT_EQ(FromQRgb(image.pixel(Screen(s.d, right))), s.t.legend.GetValueColour(8));
}

TEST(GridRender, ContourLevelLimit) {
  Scene s(3, 3);
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = kGridShowContours;
  g.header.displayMin = 0;
  g.header.contourStep = 1;
  g.header.displayMax = 1000;  // exactly 1000 steps: drawn
  EXPECT_EQ(g.DrawContours(), 1);
  EXPECT_TRUE(s.t.hooks.messages.empty());
  g.header.displayMax = 1001;
  EXPECT_EQ(g.DrawContours(), 0);
  ASSERT_EQ(s.t.hooks.messages.size(), 1u);
  EXPECT_EQ(s.t.hooks.messages[0].rfind("ERROR: Too many contours to draw.", 0), 0u);
  g.header.contourStep = 0;  // no step, no contours, no message
  EXPECT_EQ(g.DrawContours(), 0);
  g.header.contourStep = 5;
  g.header.displayMax = 3;  // a range below one step
  EXPECT_EQ(g.DrawContours(), 0);
  EXPECT_EQ(s.t.hooks.messages.size(), 1u);
  g.header.displayFlags = kGridShowShading | kGridShowContours;
  g.header.displayMax = 2000;
  g.header.contourStep = 1;
  EXPECT_EQ(g.DrawShaded(), 0);
  EXPECT_EQ(s.t.hooks.messages.size(), 2u);
}

TEST(GridRender, ContourSegmentsByCase) {
  Scene s(2, 2);
  BaseGridClass& g = s.t.grid;  // x 4000, 12000; y 2500, 7500
  g.SetValue(0, 0, 10, 0), g.SetValue(1, 0, 0, 0), g.SetValue(0, 1, 0, 0), g.SetValue(1, 1, 10, 0);
  Vector3D a, b;
  // Code 9: the saddle always joins T to R, then L to B, whatever the centre.
  ASSERT_EQ(g.ContourCellSegment(9, 0, 0, 5, &a, &b), 1);
  EXPECT_FLOAT_EQ(a.x, 8000);
  EXPECT_FLOAT_EQ(a.y, 2500);
  EXPECT_FLOAT_EQ(b.x, 12000);
  EXPECT_FLOAT_EQ(b.y, 5000);
  ASSERT_EQ(g.ContourCellSegment(16, 0, 0, 5, &a, &b), 1);
  EXPECT_FLOAT_EQ(a.x, 4000);
  EXPECT_FLOAT_EQ(b.y, 7500);
  g.SetNodeFlag(1, 1, kNodeHidden);
  EXPECT_EQ(g.ContourCellSegment(9, 0, 0, 5, &a, &b), 0);
}

TEST(GridRender, PeaksCompareTrueValues) {
  Scene s(3, 3);
  BaseGridClass& g = s.t.grid;
  const float v[9] = {0, 5.2f, 0, 5.4f, 5.1f, 5.6f, 0, 5.9f, 0};
  for (int i = 0; i < 9; ++i) g.SetValue(i % 3, i / 3, v[i], 0);
  EXPECT_EQ(g.PeakKind(1, 1), -1);  // below every neighbour: a trough, not a peak
  g.SetValue(1, 1, 6.0f, 0);
  EXPECT_EQ(g.PeakKind(1, 1), 1);
  EXPECT_EQ(g.PeakKind(0, 0), -1);  // a corner: the missing neighbours never decide
  g.SetValue(1, 1, 5.9f, 0);
  EXPECT_EQ(g.PeakKind(1, 1), 0);  // equal to a neighbour
}

// Node values where the nodes lie closer than their values are wide: each
// value stands apart, readable, rather than all of them running together;
// where there is room every node has its value.
TEST(GridRender, NodeValuesNeverRunTogether) {
  // The words of black text above a row of nodes, as runs of columns
  // [first, last]: the gaps between the characters of a word are narrower
  // than 4 pixels.
  auto runs = [](const QImage& image, int top, int bottom) {
    std::vector<std::pair<int, int>> found;
    for (int x = 0; x < image.width(); ++x) {
      bool ink = false;
      for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom) && !ink; ++y)
        ink = FromQRgb(image.pixel(x, y)) == clBlack;
      if (!ink) continue;
      if (!found.empty() && found.back().second >= x - 3) found.back().second = x;
      else found.emplace_back(x, x);
    }
    return found;
  };
  for (const int cols : {33, 4}) {
    SCOPED_TRACE(std::to_string(cols) + " columns");
    Scene s(cols, 3);
    BaseGridClass& g = s.t.grid;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < cols; ++c) g.SetValue(c, r, 1234.5f + float(c), 0);
    g.header.displayFlags = kGridShowValues;
    ASSERT_EQ(g.DrawNodeValues(), 1);
    const QImage image = s.Picture();
    s.canvas.font.pointSize = 7;
    const int wide = int(s.d.GetTextWidth("1266.50")) + 1, high = int(s.d.GetTextHeight("0"));
    Vector3D first, second;
    g.GridToDisplayPoint(0, 1, &first);
    g.GridToDisplayPoint(1, 1, &second);
    const QPoint a = Screen(s.d, first), b = Screen(s.d, second);
    const bool crowded = std::abs(b.x() - a.x()) < wide;
    EXPECT_EQ(crowded, cols == 33) << "spacing " << std::abs(b.x() - a.x()) << ", values " << wide << " wide";
    const auto row = runs(image, a.y() - high, a.y() - 2);
    ASSERT_FALSE(row.empty());
    for (const auto& [x0, x1] : row) EXPECT_LE(x1 - x0 + 1, wide) << "text from " << x0 << " to " << x1;
    if (crowded) {
      // Thinned evenly, not gone: as many as fit side by side.
      const int spacing = std::abs(b.x() - a.x());
      EXPECT_GE(int(row.size()), (row.back().second - row.front().first) / (wide + 8 + spacing));
      EXPECT_LT(int(row.size()), cols);
      for (size_t i = 1; i < row.size(); ++i)
        EXPECT_NEAR(row[i].first - row[i - 1].first, row[1].first - row[0].first, 2) << "uneven at " << i;
    } else {
      EXPECT_EQ(int(row.size()), cols);
    }
  }
}

TEST(GridRender, EditModeDrawsNoLegendBands) {
  Scene s(4, 4);
  s.FillHill();
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = kGridShowShading | kGridShowContours;
  g.AutoRange(1.0f);
  g.editMode = 1;
  g.Draw();
  const QImage image = s.Picture();
  // The legend column stands at the right edge; in edit mode it is blank.
  for (int y = 30; y < 120; y += 10) EXPECT_EQ(FromQRgb(image.pixel(kWidth - 20, y)), clWhite) << y;
}

namespace {

// The grid's scale lines in an axonometric view: the upright axis, which
// carries the values, is labelled with the shown channel's units instead
// of the axis letter; another unit gives another label, and nothing else
// of the picture changes.
TEST(GridRender, TheUprightScaleLineIsLabelledWithTheUnits) {
  auto draw = [](const char* units) {
    Scene s;
    s.canvas.Image()->fill(Qt::black);
    s.d.ViewKey(kAxonometric, 0, KeyModifiers{});
    BaseGridClass& g = s.t.grid;
    s.FillHill();
    g.SetChannelName(0, "Daylight Levels", units, 0);
    g.header.displayFlags = kGridShowAxis | kGridShowLines;
    g.AutoRange(1.0f);
    g.header.contourStep = 1.0f;
    s.t.legend.Invalidate();
    g.Draw();
    EXPECT_EQ(s.d.axisLabels[0], nullptr) << "the label is the grid's only while it draws";
    return s.Picture();
  };
  const QImage lux = draw("Lux"), percent = draw("%");
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(lux, "analysis/grid/tests/data/grid_axis_units.png",
                                                   "grid_axis_units"));
  // Only the label differs: a small patch of the picture.
  QRect changed;
  for (int y = 0; y < lux.height(); ++y)
    for (int x = 0; x < lux.width(); ++x)
      if (lux.pixel(x, y) != percent.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_LT(changed.width(), 40);
  EXPECT_LT(changed.height(), 20);
}

}  // namespace

namespace {

// A grid much finer than the pixels draws a cell of several nodes where a
// cell would be under a pixel and a half (and its lines three pixels
// apart), so that a 2000 x 2000 grid draws as fast as a coarse one. What
// shows stays right: over a ramp of values across x every pixel of the
// grid has the colour of the value at that place, and the lines are lines,
// not a blue fill.
TEST(GridRender, AFineGridDrawsRightInAFewCellsAPixel) {
  Scene s(600, 400);
  BaseGridClass& g = s.t.grid;
  const float x0 = g.header.minExtent[0], x1 = g.header.maxExtent[0];
  for (int r = 0; r < g.header.rows; ++r)
    for (int c = 0; c < g.header.cols; ++c) g.SetValue(c, r, 10.0f * float(c) / float(g.header.cols - 1), 0);
  g.header.displayFlags = kGridShowShading;
  g.header.displayMin = 0;
  g.header.displayMax = 10;
  g.header.contourStep = 1;
  s.t.legend.Invalidate();
  g.Draw();
  const QImage shaded = s.Picture();
  int checked = 0, wrong = 0;
  for (float fy : {0.25f, 0.5f, 0.75f})
    for (int k = 1; k < 40; ++k) {
      Vector3D p;
      g.GridToModelPoint(float(g.header.cols - 1) * float(k) / 40.0f, float(g.header.rows - 1) * fy, &p);
      const float value = 10.0f * (p.x - x0) / (x1 - x0);
      const TColor drawn = FromQRgb(shaded.pixel(Screen(s.d, p)));
      const TColor want = s.t.legend.GetValueColour(value);
      ++checked;
      // The colour of the value there, give or take a pixel's worth of the
      // ramp (some 50 levels of a channel a unit of value).
      bool near = true;
      for (int shift : {0, 8, 16}) near = near && std::abs(int((drawn >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= 24;
      wrong += !near;
    }
  EXPECT_EQ(wrong, 0) << "of " << checked;

  Scene lines(600, 400);
  lines.t.grid.header.displayFlags = kGridShowLines;
  lines.t.legend.Invalidate();
  lines.t.grid.Draw();
  const QImage mesh = lines.Picture();
  Vector3D mid;
  lines.t.grid.GridToModelPoint(300.0f, 200.3f, &mid);
  const int y = Screen(lines.d, mid).y();
  Vector3D a, b;
  lines.t.grid.GridToModelPoint(0.0f, 200.0f, &a);
  lines.t.grid.GridToModelPoint(599.0f, 200.0f, &b);
  // Across the columns' lines on the pixel rows between the rows' lines.
  int blue = 1 << 30, across = 0;
  for (int dy = 0; dy < 8; ++dy) {
    int n = 0;
    across = 0;
    for (int x = Screen(lines.d, a).x() + 2; x < Screen(lines.d, b).x() - 2; ++x, ++across)
      n += FromQRgb(mesh.pixel(x, y + dy)) == 0xFF0000;
    blue = std::min(blue, n);
  }
  EXPECT_GT(blue, across / 8) << "the lines of the columns";
  EXPECT_LT(blue, across / 2) << "not a blue fill";
}

}  // namespace

namespace {

// The scale lines of shaded cells stand on the edges of the grid box away
// from the viewer: seen from beyond both far edges none is drawn, from the
// near side of both the x, y and z axes, from beyond the far x edge only the
// y axis, from beyond the far y edge only the x axis. Which side the viewer
// is on is read from the picture itself: in an axonometric view looking
// down, the end of an edge nearer the viewer lies lower on the screen.
TEST(GridRender, ShadedScaleLinesFollowTheSideTheViewerIsOn) {
  std::vector<std::pair<bool, bool>> seen;  // (x axis drawn, y axis drawn) per quarter
  for (int quarter = 0; quarter < 4; ++quarter) {
    Scene s;
    s.d.ViewKey(kAxonometric, 0, KeyModifiers{});
    s.d.view.azimuth = float((45.0 + 90.0 * quarter) * std::numbers::pi / 180.0);
    s.d.SetViewRotation();
    s.d.FitView(s.d.view.fillFactor, kWidth, kHeight);
    BaseGridClass& g = s.t.grid;
    s.FillHill();
    g.header.displayFlags = kGridShowShading;
    g.AutoRange(1.0f);
    g.header.contourStep = 1.0f;
    s.t.legend.Invalidate();
    g.Draw();
    auto shaded = [&](uint32_t flags) {
      s.canvas.Image()->fill(Qt::white);
      g.header.displayFlags = flags;
      s.d.SetPen(clBlack, psSolid, 1);
      s.d.SetFontColour(clBlack);
      EXPECT_EQ(g.DrawShaded(), 1);
      return s.Picture();
    };
    const QImage plain = shaded(kGridShowShading), scaled = shaded(kGridShowShading | kGridShowAxis);
    const Vector3D lo{g.header.minExtent[0], g.header.minExtent[1], g.header.minExtent[2]};
    const Vector3D hi{g.header.maxExtent[0], g.header.maxExtent[1], g.header.minExtent[2]};
    const QPoint o = Screen(s.d, lo), ex = Screen(s.d, {hi.x, lo.y, lo.z}), ey = Screen(s.d, {lo.x, hi.y, lo.z});
    const bool beyondX = ex.y() > o.y(), beyondY = ey.y() > o.y();
    SCOPED_TRACE(testing::Message() << "azimuth " << 45 + 90 * quarter << ", beyond far x " << beyondX
                                    << ", beyond far y " << beyondY);
    // Changed pixels round the middle of each base edge (its ticks and numbers).
    auto changedNear = [&](QPoint m) {
      int n = 0;
      for (int y = std::max(0, m.y() - 20); y < std::min(kHeight, m.y() + 20); ++y)
        for (int x = std::max(0, m.x() - 20); x < std::min(kWidth, m.x() + 20); ++x)
          n += plain.pixel(x, y) != scaled.pixel(x, y);
      return n;
    };
    const bool xAxis = changedNear((o + ex) / 2) > 0, yAxis = changedNear((o + ey) / 2) > 0;
    EXPECT_EQ(xAxis, !beyondY);
    EXPECT_EQ(yAxis, !beyondX);
    if (beyondX && beyondY) {
      EXPECT_EQ(plain, scaled);
    }
    seen.emplace_back(xAxis, yAxis);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 4) << "the four sides are told apart";
}

}  // namespace

namespace {

// Shaded in 3-D, cells are painted from far to near: a spike at the middle
// node, seen from any side, stands in front of the flat cells behind it, so
// just below its tip the picture shows the spike's cells (the mean of one
// high and three zero corners), not the zero cells beyond. The spike is
// raised either by its value (3-D flag) or by a node offset (offsets on,
// no 3-D flag), which paints in the same order.
TEST(GridRender, ShadedCellsInThreeDimensionsPaintTheNearerOverTheFarther) {
  for (const bool byOffset : {false, true})
  for (const double azimuth : {45.0, 135.0, 225.0, 315.0, 20.0, 110.0}) {
    SCOPED_TRACE(byOffset ? "offsets on" : "3-D flag");
    SCOPED_TRACE(azimuth);
    Scene s(9, 9);
    s.d.ViewKey(kAxonometric, 0, KeyModifiers{});
    s.d.view.azimuth = float(azimuth * std::numbers::pi / 180.0);
    s.d.SetViewRotation();
    s.d.FitView(s.d.view.fillFactor, kWidth, kHeight);
    BaseGridClass& g = s.t.grid;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) g.SetValue(c, r, r == 4 && c == 4 ? 10.0f : 0.0f, 0);
    g.header.displayFlags = byOffset ? kGridShowShading : kGridShowShading | kGridShow3D;
    if (byOffset) {
      ASSERT_EQ(g.AllocOffsets(), 1);
      ASSERT_EQ(g.SetOffset(4, 4, 3000.0f), 1);
      g.offsetsOn = 1;
    }
    g.header.displayMin = 0;
    g.header.displayMax = 10;
    g.header.contourStep = 1;
    s.t.legend.Invalidate();
    g.Draw();
    s.canvas.Image()->fill(Qt::white);
    ASSERT_EQ(g.DrawShaded(), 1);
    const QImage image = s.Picture();
    Vector3D tip;
    g.GridToDisplayPoint(4, 4, &tip);
    const QPoint below = Screen(s.d, tip) + QPoint(0, 3);
    EXPECT_EQ(FromQRgb(image.pixel(below)), s.t.legend.GetValueColour(2.5f));
    EXPECT_NE(s.t.legend.GetValueColour(2.5f), s.t.legend.GetValueColour(0.0f));
  }
}

}  // namespace

// Printed, the banded axis comes out on paper as it shows on screen: the
// bands a fifth of the way from the paper's white to black (204 grey) and
// the row and column numbers in black, not in the screen's white text.
TEST(GridRender, APrintedBandedAxisShowsItsBandsAndNumbers) {
  Scene s;
  BaseGridClass& g = s.t.grid;
  s.FillHill();
  g.foregroundColour = 0xFFFFFF;  // the screen's white on black
  g.backgroundColour = 0x000000;
  g.header.displayFlags = kGridShowAxis;
  g.AutoRange(1.0f);
  g.hideLegendLabels = 1;
  s.d.printing = 1;
  g.Draw();
  const QImage picture = s.Picture();
  // Within the first band (rows 0 to 5, all columns) and the number cell of
  // row 2 (between nodes (0, 2) and (1, 3)).
  auto rect = [&](float c0, float r0, float c1, float r1) {
    Vector3D a, b;
    g.GridToDisplayPoint(c0, r0, &a);
    g.GridToDisplayPoint(c1, r1, &b);
    return QRect(Screen(s.d, a), Screen(s.d, b)).normalized();
  };
  int grey = 0;
  for (const QRect r = rect(2.2f, 0.2f, 8.8f, 4.8f); const QPoint p : {r.topLeft(), r.center(), r.bottomRight()})
    grey += picture.pixelColor(p) == QColor(204, 204, 204) ? 1 : 0;
  EXPECT_EQ(grey, 3) << "the band is not the printed grey";
  int dark = 0;
  const QRect number = rect(0.0f, 2.0f, 1.0f, 3.0f).adjusted(2, 2, -2, -2);
  for (int y = number.top(); y <= number.bottom(); ++y)
    for (int x = number.left(); x <= number.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() < 120 && c.green() < 120 && c.blue() < 120) ++dark;
    }
  EXPECT_GT(dark, 0) << "no black figure in the cell of row 2's number";
}

// Banded shading says "Updating Grid..." only when more than 50 bands are
// possible, and Esc between rows ends it with nothing further drawn: rows
// after the Esc keep the background.
TEST(GridRender, ManyBandsShowTheStatusAndEscStopsTheShadingBetweenRows) {
  Scene s;
  s.FillHill();
  BaseGridClass& g = s.t.grid;
  g.header.displayFlags = kGridShowShading | kGridShowContours;
  g.header.displayMin = 0;
  g.header.displayMax = 10;
  g.header.contourStep = 0.25f;  // 40 bands
  EXPECT_EQ(g.DrawShaded(), 1);
  EXPECT_TRUE(s.t.hooks.statuses.empty());
  g.header.contourStep = 0.1f;  // 100 bands
  EXPECT_EQ(g.DrawShaded(), 1);
  ASSERT_EQ(s.t.hooks.statuses.size(), 1u);
  EXPECT_EQ(s.t.hooks.statuses[0], "Updating Grid...");

  s.canvas.Image()->fill(Qt::white);
  s.t.hooks.escapeAfter = 2;  // Esc seen before the third row
  s.t.hooks.escapeCalls = 0;
  EXPECT_EQ(g.DrawShaded(), 0);
  const QImage image = s.Picture();
  Vector3D drawn, left;
  g.GridToModelPoint(0.5f, 1.5f, &drawn);  // second row of cells: shaded
  g.GridToModelPoint(0.5f, float(g.header.rows) - 1.5f, &left);  // the last row: not reached
  EXPECT_NE(FromQRgb(image.pixel(Screen(s.d, drawn))), clWhite);
  EXPECT_EQ(FromQRgb(image.pixel(Screen(s.d, left))), clWhite);
}

// A white background with the base drawing colour left at its white: the
// title block and the legend's units row keep to the contrast colour (black
// on white), as the printed picture shows them, not white on white.
TEST(GridRender, TheTitleBlockAndUnitsShowOnABackgroundOfTheirOwnColour) {
  Scene s;
  BaseGridClass& g = s.t.grid;
  s.FillHill();
  g.foregroundColour = 0xFFFFFF;
  g.backgroundColour = 0xFFFFFF;
  g.header.displayFlags = kGridShowShading;
  g.AutoRange(1.0f);
  g.Draw();
  const QImage picture = s.Picture();
  auto darkIn = [&](const QRect& r) {
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.red() < 100 && c.green() < 100 && c.blue() < 100) ++dark;
      }
    return dark;
  };
  // The title block's first lines, above and left of the grid's cells.
  Vector3D corner;
  g.GridToDisplayPoint(0.0f, float(g.header.rows - 1), &corner);
  const QPoint cells = Screen(s.d, corner);
  ASSERT_GT(cells.y(), 20);
  EXPECT_GT(darkIn(QRect(0, 0, std::min(cells.x(), kWidth / 2), std::min(cells.y(), 40))), 20)
      << "the title block is not drawn in a colour that shows";
  // The units row: the few lines above the legend's first box, at the right.
  EXPECT_GT(darkIn(QRect(kWidth - 80, 0, 78, 10)), 5) << "the units row does not show";
}
