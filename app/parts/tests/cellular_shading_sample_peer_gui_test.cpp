// The cellular shading steps of a peer's script on the shipped site model:
// nothing reaches the grid before a weather file is loaded and a surface is
// selected; afterwards each node holds the radiation that the big south
// window receives through it, as worked out by hand from the sun that the
// program reports at each hour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/angles.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::cellular_sample {

constexpr int32_t kTaken = olx::dde::kAcknowledged;

struct CellularShadingSamplePeerTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("site_with_neighbours");
  }
  // Every word taken, in order, on one conversation.
  void Send(const std::vector<std::string>& words) {
    const std::vector<int32_t> answers = SocketExecute(words, 60000);
    ASSERT_EQ(answers.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(answers[i], kTaken) << words[i];
  }
  // A 7 x 6 flat grid 4.8 m up, 0.2 to 1.2 m in front of the south wall.
  void GridInFrontOfTheWindow() {
    Send({"set.grid.axis 0", "set.grid.min 3000 -1200 0", "set.grid.max 9000 -200 6000", "set.grid.size 7 6 2",
          "set.grid.base 4800", "grid.show 1"});
    ASSERT_EQ(TheGrid.header.cols, 7);
    ASSERT_EQ(TheGrid.header.rows, 6);
  }
  double Sum(int channel) {
    double s = 0.0;
    for (int r = 0; r < TheGrid.header.rows; ++r)
      for (int c = 0; c < TheGrid.header.cols; ++c) s += std::fabs(TheGrid.GetValue(c, r, channel));
    return s;
  }
};

// Unpolarised Fresnel reflectance of a surface of index n at incidence a.
double Fresnel(double a, double n) {
  const double b = std::asin(std::sin(a) / n);
  const double rs = std::pow(std::sin(a - b) / std::sin(a + b), 2.0);
  const double rp = std::pow(std::tan(a - b) / std::tan(a + b), 2.0);
  return 0.5 * (rs + rp);
}

TEST_F(CellularShadingSamplePeerTest, TheWindowsRadiationThroughEachNodeIsTheHandSum) {
  GridInFrontOfTheWindow();
  // As shipped: no weather file and nothing selected, so the steps add
  // nothing, whatever their weights.
  Send({"grid.shade.set", "grid.shade.run 9", "grid.shade.run 12", "grid.shade.end"});
  for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(Sum(ch), 0.0) << ch;

  // Object 6 is the 10 x 4 m window of the house's south wall (y = 0,
  // x 1000..11000, z 1000..5000, facing -y); its glass has the index 1.52.
  ASSERT_EQ(AskPeer("get.object.norm 6"), "0, -1, 0");
  ASSERT_EQ(AskPeer("get.material.refr 7"), "1.52");
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  Send({"weather.load " + weather, "set.date 21 6", "set.weather.bea 172 10 600", "set.weather.bea 172 12 700",
        "set.weather.bea 172 14 800", "select.object 6", "grid.shade.set"});

  struct Hour {
    int hour;
    double beam;
    double x, y, z;  // towards the sun, from the azimuth and altitude the program reports
  };
  std::vector<Hour> hours;
  for (const auto& [hour, beam] : {std::pair{10, 600.0}, std::pair{12, 700.0}, std::pair{14, 800.0}}) {
    Send({"set.time " + std::to_string(hour)});
    const std::vector<double> sun = AnswerNumbers(AskPeer("get.sun.alt"));
    ASSERT_EQ(sun.size(), 2u);
    const double az = sun[0] * kRadiansPerDegree, alt = sun[1] * kRadiansPerDegree;
    hours.push_back({hour, beam, std::sin(az) * std::cos(alt), std::cos(az) * std::cos(alt), std::sin(alt)});
    Send({"grid.shade.run 1"});
  }

  // Node rule by hand: the line from the node away from the sun meets the
  // window's plane at H; when H lies on the glass the window gets
  // E = I |cos a| (1 - Fresnel(a)), a the incidence angle; nothing stands
  // between the window and the sun at these hours.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      const double px = 3000.0 + 1000.0 * c, py = -1200.0 + 200.0 * r, pz = 4800.0;
      double total = 0.0, available = 0.0, peak = 0.0;
      int count = 0;
      for (const Hour& h : hours) {
        const double s = -py / h.y;
        const double hx = px + s * h.x, hz = pz + s * h.z;
        if (hx < 1000.0 || hx > 11000.0 || hz < 1000.0 || hz > 5000.0) continue;
        const double a = std::acos(std::fabs(h.y));
        const double e = h.beam * std::fabs(h.y) * (1.0 - Fresnel(a, 1.52));
        total += e;
        available += h.beam;
        peak = std::max(peak, e);
        ++count;
      }
      SCOPED_TRACE("node " + std::to_string(c) + ", " + std::to_string(r));
      EXPECT_NEAR(TheGrid.GetValue(c, r, 0), total * 0.001, 2e-4);
      EXPECT_EQ(TheGrid.GetValue(c, r, 1), float(count));
      EXPECT_NEAR(TheGrid.GetValue(c, r, 2), available * 0.001, 1e-5);
      EXPECT_EQ(TheGrid.GetValue(c, r, 3), 0.0f);
      EXPECT_NEAR(TheGrid.GetValue(c, r, 4), peak, 0.2);
    }
  // The nearest row misses the glass in the morning; the far rows take all three hours.
  EXPECT_EQ(TheGrid.GetValue(3, 0, 1), 2.0f);
  EXPECT_EQ(TheGrid.GetValue(3, 5, 1), 3.0f);

  // The end step turns the count into the mean in W/m2.
  const float total = TheGrid.GetValue(3, 5, 0);
  Send({"grid.shade.end"});
  EXPECT_NEAR(TheGrid.GetValue(3, 5, 1), total * 1000.0f / 3.0f, 0.05);
  EXPECT_EQ(TheGrid.Title(), "Cellular Shading Method");
}

}  // namespace olx::app::test_support::cellular_sample
