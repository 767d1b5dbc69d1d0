// The ray path drawn on a plan view.
#include <gtest/gtest.h>

#include "common/draw3d.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

namespace {

// A black 200 x 200 plan view at one pixel per model unit: the model point
// (x, y) is the pixel (x, 200 - y).
struct RayDrawing : ::testing::Test {
  DrawCanvas canvas{200, 200};
  Draw3DClass d;
  Model3DClass m;
  AnalysisClass analysis{&m};
  void SetUp() override {
    canvas.Image()->fill(Qt::black);
    d.AttachImage(&canvas, nullptr);
    d.width = 200;
    d.height = 200;
    d.view.kind = 0;
    d.view.modelMin = {0, 0, 0};
    d.view.modelMax = {200, 200, 200};
    d.view.scale = {1, 1};
    d.view.origin = {0, 0};
    d.fittedScale = {1, 1};
    d.view.markerSize = 4;
    d.view.modelDiagonal = 346;
    analysis.SetCanvas(&d);
    analysis.SetMaxReflections(4);
  }
  int Count(uint32_t rgb) {
    canvas.Flush();
    const QImage& img = *canvas.Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
  }
};

TEST_F(RayDrawing, PathInRedOrHighlightAndPoints) {
  analysis.SetRayPoint(0, 20, 20, 0, -1);
  analysis.SetRayPoint(1, 100, 20, 0, 0);
  analysis.SetRayPoint(2, 100, 150, 0, 0);
  analysis.DrawRayPath(2, 1);
  EXPECT_GT(Count(0xFF0000), 150);  // red in the image's RGB order
  EXPECT_EQ(Count(0x00FFFF), 0);
  canvas.Image()->fill(Qt::black);
  m.highlightColour = 0x00FF00;  // green
  analysis.DrawRayPath(2, 0);
  EXPECT_GT(Count(0x00FF00), 150);
  canvas.Flush();
  canvas.Image()->save(QString::fromStdString(olx::testing::TestFolder()) + "/ray_path.png");
  canvas.Image()->fill(Qt::black);
  EXPECT_EQ(analysis.DrawRayPoint(1), 1);
  EXPECT_GT(Count(0x000000), 200 * 200 - 20);
  EXPECT_LT(Count(0x000000), 200 * 200);
  EXPECT_EQ(analysis.DrawRayPoint(99), 1);  // beyond the buffer: nothing
}

}  // namespace
