// The wind rose on the model canvas: one cell per sector and class with
// hours in it, the cell of calm northern wind when no climate is loaded,
// speed rings labelled with the lower edge of the class that starts there,
// and the zone temperature colours and key.
#include "analysis/solar/wind_rose_drawing.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include "common/wind_rose.h"
#include "analysis/solar/zone_temperature_display.h"
#include "common/draw3d.h"
#include "common/drawing.h"
#include "common/tests/graph_test_support.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/svg_texts.h"

namespace {

struct Canvas {
  Canvas() : canvas(400, 400) {
    canvas.Image()->fill(Qt::white);
    graphtest::SetUpPlan(d, canvas);
  }
  QImage Picture() {
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }
  DrawCanvas canvas;
  Draw3DClass d;
};

TEST(WindRoseDrawing, WithoutAClimateOneCellOfCalmNorthWindIsDrawnAndTheTitleSaysSo) {
  Canvas c;
  WindRose rose;
  rose.Calculate(nullptr);
  WindRoseText text;
  text.climateLoaded = false;
  EXPECT_EQ(DrawWindRose(rose, c.d, text), 1);
  // The cell lies just north of the centre (inner radius one ring step).
  const float s = 0.05f * 60000.0f;
  float p[2];
  c.d.ModelToScreen(p, 0.15f * s, 1.5f * s, 0.0f);  // beside the north axis
  const QRgb cell = c.Picture().pixel(int(p[0]), int(p[1]));
  const RoseColour full = WindRose::FrequencyColour(1.0f);
  EXPECT_EQ(cell & 0xFFFFFF, qRgb(full.red, full.green, full.blue) & 0xFFFFFF);
  c.d.ModelToScreen(p, 0.15f * s, -1.5f * s, 0.0f);
  EXPECT_EQ(c.Picture().pixel(int(p[0]), int(p[1])) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(WindRoseDrawing, EveryCellWithHoursIsDrawnAndRingsNameTheClassThatStartsThere) {
  Canvas c;
  WindRose rose;
  int cells = 0;
  for (int d = 0; d < WindRose::kDirections; ++d)
    for (int k = 0; k < WindRose::kSpeedClasses; ++k)
      if ((d + k) % 3 == 0) rose.shares[d][k] = 0.01f, rose.values[d][k] = float(d + k), ++cells;
  rose.maximum = 30.0f;
  rose.showPercentages = 1;
  WindRoseText text;
  text.climateName = "London - UK";
  EXPECT_EQ(DrawWindRose(rose, c.d, text), cells);
  // Ring k at radius k steps: class k - 1 begins there, at 5 (k - 1) km/h.
  EXPECT_EQ(WindRoseRingSpeed(2), 5);
  EXPECT_EQ(WindRoseRingSpeed(10), 45);
}

// The frequency key names each box by its share of the busiest cell's hours:
// with 30 hours at most the boxes read 30, 27, 24 ... 6 and 3 (the tenths of
// 30 by hand), drawn as text into an SVG picture and read back from it.
TEST(WindRoseDrawing, TheFrequencyKeyReadsWholeTenthsOfTheBusiestCell) {
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(400, 400));
    DrawCanvas canvas(&generator);
    Draw3DClass d;
    graphtest::SetUpPlan(d, canvas);
    WindRose rose;
    rose.shares[11][0] = 0.082f;
    rose.values[11][0] = 30.0f;
    rose.maximum = 30.0f;
    rose.showLegend = 1;
    WindRoseText text;
    text.climateName = "Sample - Site";
    DrawWindRose(rose, d, text);
    canvas.Flush();
  }
  const QString texts = olx::testing::SvgTexts(svg.data());
  const char* boxes[] = {"30+", "27", "24", "21", "18", "15", "12", "9", "6", "<3"};
  for (const char* box : boxes) EXPECT_TRUE(texts.contains(QString("|%1|").arg(box))) << box << " in " << texts.toStdString();
  for (const char* wrong : {"11", "5", "<2"}) EXPECT_FALSE(texts.contains(QString("|%1|").arg(wrong))) << wrong;
}

TEST(ZoneTemperatures, ColoursRunFromBlueThroughRedToYellow) {
  EXPECT_EQ(ZoneTemperatureColour(10.0f), RGBColour(0, 0, 255));
  EXPECT_EQ(ZoneTemperatureColour(-40.0f), RGBColour(0, 0, 255));
  EXPECT_EQ(ZoneTemperatureColour(30.0f), RGBColour(255, 255, 0));
  const TColor mid = ZoneTemperatureColour(19.5f);
  EXPECT_GT(int(mid & 0xFF), 250);
  EXPECT_EQ(ZoneTemperatureColour(std::nanf("")), RGBColour(0, 0, 255));
}

TEST(ZoneTemperatures, FloorsOfShownThermalZonesAreFilledAtTheInterpolatedTemperature) {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  raytest::ResetModel(m);
  const int warm = raytest::AddZone(m, "Warm", kZoneThermal);
  const int plain = raytest::AddZone(m, "Plain");
  for (int h = 0; h < 24; ++h) m.zones[warm].temperature[h] = float(h);
  // At 23:30 the temperature lies between hour 23 and hour 0.
  EXPECT_FLOAT_EQ(ZoneTemperatureAt(m, warm, 23.5f), 11.5f);
  raytest::AddRectangle(m, warm, kFloor, 0, 0.0f, -20000, -20000, -5000, -5000);
  raytest::AddRectangle(m, plain, kFloor, 0, 0.0f, 5000, 5000, 20000, 20000);
  Canvas c;
  EXPECT_EQ(DrawZoneTemperatures(m, c.d, 23.5f), 1);
  float p[2];
  c.d.ModelToScreen(p, -12000, -12000, 0);
  EXPECT_EQ(FromQRgb(c.Picture().pixel(int(p[0]), int(p[1]))), ZoneTemperatureColour(11.5f));
  c.d.ModelToScreen(p, 12000, 12000, 0);
  EXPECT_EQ(c.Picture().pixel(int(p[0]), int(p[1])) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
