// The spatial response: arrivals within the capture radius, each path once
// per point with the direct sound, the values of known arrivals, the echo
// score, and all cores against one.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/spatial_response.h"
#include "analysis/grid/base_grid.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"

namespace {

class SpatialResponse : public ::testing::Test {
 protected:
  std::atomic<int> flag{0};
  WorkFeedback quiet{flag};
  // Rays spread over the half sphere from the room's speaker.
  ::testing::AssertionResult SprayRays(acoustictest::BoxRoom& room, RayManagementClass& s, int rays, int seed) {
    s.randomRays = rays;
    s.azimuthRange = 180.0f;
    s.altitudeRange = 90.0f;
    RayGenerationOptions o;
    o.seed = seed;
    std::string message;
    if (GenerateRays(s, room.model, room.analysis, room.absorption, quiet, o, message) == 1)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no rays: " << message;
  }
};

// Rays from the origin along +x to a node at x = 10 m; a listener near the
// line hears the direct sound once, however many rays share the path.
TEST_F(SpatialResponse, EachPathCountsOncePerPointWithTheDirectSound) {
  RayManagementClass s;
  s.AllocateBuffers();
  for (int r = 0; r < 3; ++r) {
    std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}, {7, {10000, float(r), 0}}};
    s.AddRay(hits, 1, 8);
  }
  s.Node(0).SetIncidentLevel(-3.0);  // the node levels and times as the levels left them
  s.Node(0).time = 0.0f;
  SpatialSettings st;
  st.captureRadius = 200.0f;
  SpatialResult r = CalcSpatialResponse(s, {{5000, 50, 0}, {5000, 3000, 0}}, st, quiet);
  ASSERT_EQ(r.values.size(), 2u);
  EXPECT_NEAR(r.values[0].loudness, -3.0f, 0.01f);  // one arrival of -3 dB
  EXPECT_EQ(r.values[0].centreTime, 0.0f);
  EXPECT_EQ(r.values[1].loudness, -180.0f);  // no arrival
  EXPECT_EQ(r.values[1].intelligibility, 98.24f);
}

TEST_F(SpatialResponse, ValuesOfKnownArrivals) {
  // Early and late energy of equal size: C50 = 0 dB; centre time is the
  // energy-weighted mean time.
  const SpatialValues v = SpatialValuesOf(2.0, 0.02 + 0.1, 1.0, 1.0, 1.5, 0.0, 0.0);
  EXPECT_NEAR(v.loudness, 10.0f * std::log10(2.0f), 1e-5f);
  EXPECT_NEAR(v.clarity, 0.0f, 1e-5f);
  EXPECT_NEAR(v.centreTime, 60.0f, 1e-4f);
  const double z = 10.0 * std::log10(1.5);
  EXPECT_NEAR(v.intelligibility, 98.24 + 0.861 * z - 0.0863 * z * z, 1e-4);
}

// The rating of intelligibility stays within 0..100: a point that hears
// only late arrivals (z near -180) rates 0, not thousands below; one whose
// weighted early energy far outweighs the late (z past the curve's peak at
// 4.99) rates 100, not less than a point with a little less of it.
TEST_F(SpatialResponse, IntelligibilityStaysWithinItsScale) {
  auto rating = [](double weighted, double late) {
    return double(SpatialValuesOf(1.0, 0.1, 0.5, late, weighted, 0.0, 0.0).intelligibility);
  };
  const double zPeak = 0.861 / (2 * 0.0863);
  struct Case {
    double weighted, late, expected;
  } cases[] = {
      {0.0, 1.0, 0.0},                    // only late arrivals
      {std::pow(10.0, -3.5), 1.0, 0.0},   // z = -35, past the curve's lower root (-29.1)
      {std::pow(10.0, -1.0), 1.0, 98.24 - 8.61 - 8.63},  // z = -10, on the curve
      {std::pow(10.0, 0.2), 1.0, 98.24 + 0.861 * 2 - 0.0863 * 4},  // z = 2
      {std::pow(10.0, 4.0), 1.0, 100.0},  // z = 40: held at the peak, within 100
      {std::pow(10.0, 0.6), 1.0, 100.0},  // z = 6, past the peak
  };
  for (const Case& c : cases) EXPECT_NEAR(rating(c.weighted, c.late), c.expected, 1e-3) << c.weighted;
  EXPECT_GT(98.24 + 0.861 * zPeak - 0.0863 * zPeak * zPeak, 100.0);  // why the peak is cut at 100
}

TEST_F(SpatialResponse, EchoScoreOfUsefulAndEchoArrivals) {
  struct Case {
    float level, timeMs, echo;
  } cases[] = {{-7.0f, 12.0f, 0.0f},  {-7.0f, 95.0f, 1.0f},  {-12.0f, 75.0f, 0.5f},
               // Row 0 (0 to -5 dB) scores no echo, whatever its class.
               {-2.0f, 55.0f, 0.0f},  {-2.0f, 95.0f, 0.0f},  {-2.0f, 5.0f, 0.0f}};
  for (const Case& c : cases) {
    RayManagementClass s;
    s.AllocateBuffers();
    std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}, {1, {1000, 0, 0}}};
    s.AddRay(hits, 1, 4);
    s.Node(0).SetIncidentLevel(c.level);
    s.Node(0).time = c.timeMs;
    SpatialSettings st;
    st.captureRadius = 100.0f;
    const SpatialResult r = CalcSpatialResponse(s, {{500, 10, 0}}, st, quiet);
    EXPECT_EQ(r.values[0].echo, c.echo) << c.level << " dB " << c.timeMs << " ms";
  }
}

TEST_F(SpatialResponse, AllCoresGiveWhatOneDoes) {
  acoustictest::BoxRoom room({10000, 8000, 4000}, {2000, 4000, 1500}, 0.2f);
  RayManagementClass s;
  ASSERT_TRUE(SprayRays(room, s, 800, 3));
  std::vector<Vector3D> points;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) points.push_back({1000.0f + 1500.0f * float(i), 1000.0f + 1500.0f * float(j), 1200.0f});
  SpatialSettings st;
  st.captureRadius = 13400.0f / 50.0f;
  st.binMs = 10.0f;
  const SpatialResult a = CalcSpatialResponse(s, points, st, quiet);
  st.parallel = false;
  const SpatialResult b = CalcSpatialResponse(s, points, st, quiet);
  for (size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(a.values[k].loudness, b.values[k].loudness);
    EXPECT_EQ(a.values[k].clarity, b.values[k].clarity);
    EXPECT_GT(a.values[k].loudness, -180.0f) << k;  // every point hears something
  }
  EXPECT_EQ(a.binEnergy, b.binEnergy);
}

}  // namespace

namespace {

TEST_F(SpatialResponse, OverTheAnalysisGridItsChannelsAreNamedAndLeftOutNodesKeepZero) {
  acoustictest::BoxRoom room({10000, 8000, 4000}, {2000, 4000, 1500}, 0.2f);
  RayManagementClass s;
  ASSERT_TRUE(SprayRays(room, s, 600, 21));
  BaseGridClass grid;
  SpatialSettings st;
  st.captureRadius = 300.0f;
  EXPECT_EQ(CalcGridSpatialResponse(s, grid, st, quiet), -1);  // no grid
  grid.SetExtents(1000, 1000, 0, 9000, 7000, 4000);
  grid.Resize(5, 4, 2);
  grid.SetPlanePosition(1200.0f);
  grid.SetNodeFlag(2, 1, -99);
  SpatialResult r;
  ASSERT_EQ(CalcGridSpatialResponse(s, grid, st, quiet, &r), 1);
  EXPECT_EQ(grid.Title(), kSpatialTitle);
  EXPECT_EQ(grid.ChannelName(1), "Clarity");
  EXPECT_EQ(grid.ChannelUnits(3), "(%)");
  EXPECT_EQ(r.values.size(), 19u);
  EXPECT_EQ(grid.GetValue(2, 1, 0), 0.0f);  // left out
  EXPECT_GT(grid.GetValue(0, 0, 3), 0.0f);  // an intelligibility rating
  EXPECT_GT(grid.GetValue(0, 0, 0), -180.0f);  // arrivals heard
}

// The run shows each point as it is rated: in point order, with the values
// and arrival energy of that point; the grid gets its values column by
// column, each column complete when it is shown. Esc after a batch leaves
// the nodes rated with their values and the rest at 0.
TEST_F(SpatialResponse, EachPointIsShownInOrderAndEscKeepsTheColumnsRated) {
  acoustictest::BoxRoom room({10000, 8000, 4000}, {2000, 4000, 1500}, 0.2f);
  RayManagementClass s;
  ASSERT_TRUE(SprayRays(room, s, 600, 21));
  BaseGridClass grid;
  grid.SetExtents(1000, 1000, 0, 9000, 7000, 4000);
  grid.Resize(6, 5, 2);
  grid.SetPlanePosition(1200.0f);
  SpatialSettings st;
  st.captureRadius = 300.0f;
  st.batch = 7;  // batches that end inside a column
  std::vector<int> order;
  std::vector<std::vector<double>> bins;
  std::vector<float> loudness;
  st.pointDone = [&](int k, const SpatialValues& v, const std::vector<double>& b) {
    order.push_back(k);
    bins.push_back(b);
    loudness.push_back(v.loudness);
  };
  std::vector<int> columns;
  std::vector<bool> columnFull;
  auto columnDone = [&](int column) {
    columns.push_back(column);
    bool full = true;
    for (int j = 0; j < grid.header.rows; ++j) full = full && grid.GetValue(column, j, 0) != 0.0f;
    columnFull.push_back(full);
  };
  SpatialResult r;
  ASSERT_EQ(CalcGridSpatialResponse(s, grid, st, quiet, &r, columnDone), 1);
  ASSERT_EQ(order.size(), r.values.size());
  for (size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(order[k], int(k));
    EXPECT_EQ(loudness[k], r.values[k].loudness);
  }
  EXPECT_EQ(bins.back(), r.lastPointEnergy);
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (bool full : columnFull) EXPECT_TRUE(full);
  // The same run without a watcher rates the points alike.
  SpatialSettings plain = st;
  plain.pointDone = nullptr;
  std::vector<Vector3D> points;
  for (int i = 0; i < grid.header.cols; ++i)
    for (int j = 0; j < grid.header.rows; ++j) {
      Vector3D p;
      grid.GridToDisplayPoint(float(i), float(j), &p);
      points.push_back(p);
    }
  const SpatialResult q = CalcSpatialResponse(s, points, plain, quiet);
  ASSERT_EQ(q.values.size(), r.values.size());
  for (size_t k = 0; k < q.values.size(); ++k) EXPECT_EQ(q.values[k].loudness, r.values[k].loudness) << k;
  EXPECT_EQ(q.binEnergy, r.binEnergy);
  // Esc once ten points are shown: the run ends after that batch (14
  // points), whose nodes keep their values.
  order.clear();
  st.pointDone = [&](int k, const SpatialValues&, const std::vector<double>&) {
    order.push_back(k);
    if (order.size() == 10) quiet.RequestStop();
  };
  EXPECT_EQ(CalcGridSpatialResponse(s, grid, st, quiet, &r), 0);
  quiet.ClearStop();
  EXPECT_EQ(order.size(), 14u);
  EXPECT_NE(grid.GetValue(2, 3, 0), 0.0f);  // point 13
  EXPECT_EQ(grid.GetValue(2, 4, 0), 0.0f);  // point 14: not rated
  EXPECT_EQ(grid.GetValue(5, 4, 0), 0.0f);
}

}  // namespace
