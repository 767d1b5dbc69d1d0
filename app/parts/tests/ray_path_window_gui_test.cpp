// The single test ray from a peer over the real socket: after ray.trace,
// ray.draw draws the path through the reported hits on the model view in
// the model's highlight colour (it drew on no view at all before).
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "model/model3d.h"
#include "testing/serve_while.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr auto& SendRayWords = test_support::ExecuteAsPeer;

struct RayPathWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  QImage Shown() {
    QApplication::processEvents();
    return *window->Canvas().canvas.Canvas()->Image();
  }
  int CountOf(const QImage& a, const QColor& want) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QColor c = a.pixelColor(x, y);
        n += std::abs(c.red() - want.red()) < 30 && std::abs(c.green() - want.green()) < 30 &&
             std::abs(c.blue() - want.blue()) < 30;
      }
    return n;
  }
};

}  // namespace

TEST_F(RayPathWindowTest, RayDrawShowsThePathOfTheTracedRayOnTheModelView) {
  constexpr int32_t ack = olx::dde::kAcknowledged;
  M().highlightColour = 0x00FFFF;  // 0x00BBGGRR: yellow, found nowhere else on the plan
  const QColor yellow(255, 255, 0);
  ASSERT_EQ(SendRayWords({"view.plan", "view.fit", "ray.trace 0 6000 3000 1200"}),
            (std::vector<int32_t>{ack, ack, ack}));
  const int before = CountOf(Shown(), yellow);
  ASSERT_EQ(SendRayWords({"ray.draw", "view.update"}), (std::vector<int32_t>{ack, ack}));
  EXPECT_GT(CountOf(Shown(), yellow) - before, 40) << "the path from the source across the plan";
}
