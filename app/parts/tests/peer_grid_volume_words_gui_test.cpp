// A peer's 3-D volume over the real socket to the real main window: cells
// written one by one with set.grid3d.cell are shown at the grid's plane by
// set.grid.base and set.grid.frac, and in slice mode set.grid.frac picks the
// grid line. The grid: 5 x 4 x 3 lines over 0..4000, 0..3000, 0..2000 mm,
// plane normal to Z, so the Z lines stand at 0, 1000 and 2000.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "testing/serve_while.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::vector<int32_t> VolumePeerSend(const std::vector<std::string>& texts) {
  const std::vector<int32_t> answers = test_support::ExecuteAsPeer(texts);
  QApplication::processEvents();
  return answers;
}

std::string VolumePeerAsk(const std::string& item) {
  std::optional<QByteArray> answer;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    answer = c.Request(QByteArray::fromStdString(item), 5000);
    c.Disconnect(2000);
  });
  return answer ? std::string(answer->constData()) : std::string("(no data)");
}

// The node's value in the shown channel: the first number of the answer.
double NodeValue(int col, int row) {
  const std::string a = VolumePeerAsk("get.grid.cell " + std::to_string(col) + " " + std::to_string(row));
  try {
    return std::stod(a);
  } catch (...) {
    ADD_FAILURE() << "answer " << a;
    return -1.0;
  }
}

struct PeerGridVolumeWordsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    const std::vector<int32_t> acks = VolumePeerSend({"set.grid.min 0 0 0", "set.grid.max 4000 3000 2000",
                                                      "set.grid.size 5 4 3", "grid3d.init", "grid.show 1"});
    for (int32_t a : acks) ASSERT_EQ(a, olx::dde::kAcknowledged);
    ASSERT_EQ(acks.size(), 5u);
  }
};

}  // namespace

// Cells on lines 1 and 2 (1000 and 2000 mm) under node (4, 3) hold 40 and
// 50: at 1500 the node reads halfway, 45; the fraction 0.25 of 0..2000 puts
// the plane at 500, halfway between the empty line 0 and 40: 20.
TEST_F(PeerGridVolumeWordsTest, CellsWrittenOneByOneAreShownAtThePlane) {
  for (int32_t a : VolumePeerSend({"set.grid3d.cell 4 3 1 40 0", "set.grid3d.cell 4 3 2 50 0", "set.grid.base 1500"}))
    EXPECT_EQ(a, olx::dde::kAcknowledged);
  EXPECT_EQ(VolumePeerAsk("get.grid.base"), "1500");
  EXPECT_NEAR(NodeValue(4, 3), 45.0, 1e-4);
  EXPECT_NEAR(NodeValue(0, 0), 0.0, 1e-6);

  EXPECT_EQ(VolumePeerSend({"set.grid.frac 0.25"}).at(0), olx::dde::kAcknowledged);
  EXPECT_EQ(VolumePeerAsk("get.grid.base"), "500");
  EXPECT_NEAR(NodeValue(4, 3), 20.0, 1e-4);
  EXPECT_TRUE(window->Grid().Panel().editBase->text().startsWith(QStringLiteral("500")))
      << window->Grid().Panel().editBase->text().toStdString();
}

// grid3d.setf puts the volume in slice mode; the fraction then picks line
// (int)(fraction x 3): 0.9 -> line 2 (50), 0.5 -> line 1 (40), 0 -> line 0
// (the empty grid stored by setf).
TEST_F(PeerGridVolumeWordsTest, InSliceModeTheFractionPicksTheGridLine) {
  for (int32_t a : VolumePeerSend({"grid3d.setf 0", "set.grid3d.cell 4 3 1 40 0", "set.grid3d.cell 4 3 2 50 0"}))
    EXPECT_EQ(a, olx::dde::kAcknowledged);
  const struct {
    const char* fraction;
    double expected;
  } cases[] = {{"0.9", 50.0}, {"0.5", 40.0}, {"0", 0.0}, {"0.7", 50.0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VolumePeerSend({std::string("set.grid.frac ") + c.fraction}).at(0), olx::dde::kAcknowledged);
    EXPECT_NEAR(NodeValue(4, 3), c.expected, 1e-4) << "fraction " << c.fraction;
  }
}

// In slice mode the offset box shows the slice line picked, "%0.1f": 0.9
// of 3 lines is line 2, 0.5 line 1, 0 line 0.
TEST_F(PeerGridVolumeWordsTest, InSliceModeTheOffsetBoxShowsTheSliceNumber) {
  for (int32_t a : VolumePeerSend({"grid3d.setf 0", "set.grid3d.cell 4 3 1 40 0", "set.grid3d.cell 4 3 2 50 0"}))
    EXPECT_EQ(a, olx::dde::kAcknowledged);
  const struct {
    const char* fraction;
    const char* shown;
  } cases[] = {{"0.9", "2.0"}, {"0.5", "1.0"}, {"0", "0.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(VolumePeerSend({std::string("set.grid.frac ") + c.fraction}).at(0), olx::dde::kAcknowledged);
    EXPECT_EQ(window->Grid().Panel().editBase->text().toStdString(), c.shown) << "fraction " << c.fraction;
  }
}
