// The Part L solar zones on the model view: a window drawn in its sector's
// colour and a floor point's dots side by side, one pixel per sector.
#include <gtest/gtest.h>

#include <QImage>

#include "analysis/thermal/ui/solar_zone_painter.h"
#include "canvas/model_canvas.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

namespace {

long PixelsOf(const QImage& image, QRgb colour) {
  long n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

TEST(SolarZonePainter, AWindowInItsSectorColourAndAPointsDotsSideBySide) {
  Model3DClass model;
  model.NewModel();
  const int window = model.AddObject(kWindow, kObjSurface | kObjClosed);
  ASSERT_GE(window, 0);
  const float corners[4][3] = {{0, 0, 900}, {2000, 0, 900}, {2000, 0, 2100}, {0, 0, 2100}};
  for (int k = 0; k < 4; ++k) model.AddObjectNode(window, k, corners[k][0], corners[k][1], corners[k][2]);
  model.UpdateObjectGeometry(window);
  ModelCanvas mc(model, nullptr);
  mc.canvas.SetCanvasSize(240, 180);
  mc.FitToModel();
  mc.canvas.Redraw(1);
  int repaints = 0;
  const PartLDrawing painter = SolarZonePainter(mc, [&repaints] { ++repaints; });
  const QImage& image = *mc.canvas.canvas->Image();
  // South: yellow (0xBBGGRR 0x00FFFF); a floor point served from east
  // (green) and south: two dots, the second one pixel to the right.
  const QRgb yellow = qRgb(255, 255, 0), green = qRgb(0, 255, 0);
  EXPECT_EQ(PixelsOf(image, yellow), 0);
  painter.window(SectorPenColour(4), window);
  EXPECT_GT(PixelsOf(image, yellow), 20);
  const Vector3D point{1000, 0, 1500};
  painter.point(SectorPenColour(2), point, -1);
  painter.point(SectorPenColour(4), point, 0);
  float at[2];
  mc.canvas.ModelToScreen(at, point.x, point.y, point.z);
  const int x = int(at[0]), y = int(at[1]);
  EXPECT_EQ(image.pixel(x - 1, y) & 0xFFFFFF, green & 0xFFFFFF);
  EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, yellow & 0xFFFFFF);
  painter.repaint();
  EXPECT_EQ(repaints, 1);
  image.save(QString::fromStdString(olx::testing::TestFolder() + "/solar-zones.png"));
}

}  // namespace
