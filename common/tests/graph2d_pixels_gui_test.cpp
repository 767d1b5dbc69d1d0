// Pixels of the 2-D primitives and of the graph: markers, rectangles, labels,
// rotated text, axis scales, the four graph frames, and XOR editing that must
// leave the same picture as a fresh redraw.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <vector>

#include "common/draw2d.h"
#include "common/graph2d.h"
#include "common/tests/graph_test_support.h"

using graphtest::CountNot;
using graphtest::Differing;
using graphtest::FakeImageControl;
using graphtest::kBlack;
using graphtest::kWhite;
using graphtest::Rgb;

namespace {


// A 200 x 100 drawing at one pixel per data unit: the data point (x, y) is
// the pixel (x, 100 - y).
struct Prim : ::testing::Test {
  DrawCanvas canvas{200, 100};
  FakeImageControl control{200, 100};
  Draw2DClass d;
  void SetUp() override {
    d.AttachImage(&canvas, &control);
    d.SetRangeX(0, 200);
    d.SetRangeY(0, 100);
    d.scale = {1, 1};
    d.origin = {0, 0};
    canvas.pen.colour = clBlack;
  }
  QImage Snap() {
    canvas.Flush();
    return canvas.Image()->copy();
  }
};

TEST_F(Prim, SquareMarkerInvertsInsideAndOutlinesTheBox) {
  d.DrawSquareMarker(50, 50, -1, 3);  // invert only: (48,48) to (53,53) exclusive
  QImage img = Snap();
  EXPECT_EQ(CountNot(img, kWhite), 25);
  EXPECT_EQ(Rgb(img, 48, 48), kBlack);
  EXPECT_EQ(Rgb(img, 52, 52), kBlack);
  EXPECT_EQ(Rgb(img, 53, 53), kWhite);

  d.DrawSquareMarker(50, 50, -1, 3);  // a second inversion erases it
  EXPECT_EQ(CountNot(Snap(), kWhite), 0);

  d.DrawSquareMarker(100, 50, 0, 0);  // size 0 means 3: the outline 97..103
  img = Snap();
  EXPECT_EQ(Rgb(img, 97, 47), kBlack);
  EXPECT_EQ(Rgb(img, 103, 47), kBlack);
  EXPECT_EQ(Rgb(img, 103, 53), kBlack);
  EXPECT_EQ(Rgb(img, 100, 50), kWhite);
  EXPECT_EQ(CountNot(img, kWhite), 24);

  d.DrawSquareMarker(150, 50, 1, -2);  // both: inside inverted, outline drawn
  img = Snap();
  EXPECT_EQ(Rgb(img, 150, 50), kBlack);
  EXPECT_EQ(Rgb(img, 148, 48), kBlack);
  EXPECT_EQ(CountNot(img, QRgb(kWhite), QRect(145, 45, 10, 10)), 16 + 9);
}

TEST_F(Prim, RectangleModes) {
  canvas.brush.colour = clRed;
  d.DrawRect(10, 90, 30, 70, 0, 0, 0);  // outline
  d.DrawRect(50, 90, 70, 70, 1, 0, 0);  // fill only
  d.DrawRect(90, 70, 110, 90, 2, 5, 0);  // pen and brush, corners in any order, moved 5 right
  const QImage img = Snap();
  EXPECT_EQ(Rgb(img, 10, 10), kBlack);
  EXPECT_EQ(Rgb(img, 20, 20), kWhite);
  EXPECT_EQ(Rgb(img, 50, 10), 0xFF0000u);  // clRed as 0xRRGGBB
  EXPECT_EQ(Rgb(img, 60, 20), 0xFF0000u);
  EXPECT_EQ(Rgb(img, 95, 10), kBlack);
  EXPECT_EQ(Rgb(img, 100, 20), 0xFF0000u);
  EXPECT_EQ(Rgb(img, 92, 20), kWhite);
}

TEST_F(Prim, BorderIsGreyWithoutAControlOrWhilePrinting) {
  d.DrawBorder(clWhite);
  EXPECT_EQ(canvas.pen.colour, clWhite);
  d.image = nullptr;
  d.DrawBorder(clWhite);
  EXPECT_EQ(canvas.pen.colour, clGray);
  d.image = &control;
  d.printing = 1;
  d.DrawBorder(clWhite);
  EXPECT_EQ(canvas.pen.colour, clGray);
}

TEST_F(Prim, LabelAlignmentMovesTheTextBox) {
  auto inkBox = [&](int h, int v) {
    canvas.Image()->fill(Qt::white);
    d.DrawLabel(100, 50, "Wg", h, v, 0, 0);
    const QImage img = Snap();
    int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (Rgb(img, x, y) == kWhite) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
  };
  d.SetBackgroundMode(BK_TRANSPARENT);
  const QRect left = inkBox(0, 0), right = inkBox(2, 0), centre = inkBox(6, 0);
  const QRect above = inkBox(0, 8), middle = inkBox(0, 6);
  EXPECT_GE(left.left(), 100);
  EXPECT_LE(right.right(), 100);
  EXPECT_LT(centre.left(), 100);
  EXPECT_GT(centre.right(), 100);
  EXPECT_GE(left.top(), 50);  // vertical 0: a quarter line below the point
  EXPECT_LE(above.bottom(), 51);
  EXPECT_LT(middle.top(), 50);
  EXPECT_GT(middle.bottom(), 50);
}

TEST_F(Prim, RotatedTextRunsUpwards) {
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.DrawRotatedText(100, 10, "Rotated", 90, 0, 0);
  const QImage img = Snap();
  int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (Rgb(img, x, y) == kWhite) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  ASSERT_GE(x1, 0);
  EXPECT_GT(y1 - y0, 2 * (x1 - x0));  // taller than wide
  EXPECT_LE(y1, 91);                  // starts at the anchor (100, 90) and goes up
}

TEST_F(Prim, ArrowHeadBarbsPointBack) {
  d.markerSize = 1.0f;
  d.DrawArrowHead(20, 50, 120, 50, 3);  // barbs 12 back and 3 to either side
  const QImage img = Snap();
  EXPECT_EQ(Rgb(img, 60, 50), kBlack);
  EXPECT_EQ(Rgb(img, 108, 47), kBlack);
  EXPECT_EQ(Rgb(img, 108, 53), kBlack);
  EXPECT_EQ(Rgb(img, 130, 50), kWhite);
}

TEST_F(Prim, CircleMarkerSizes) {
  canvas.brush.colour = clBlack;
  d.DrawCircleMarker(50, 50, 10, 0);  // 10 data units at scale 1: radius 10, filled
  d.DrawCircleMarker(150, 50, -5.4f, 1);  // radius trunc(5.9) = 5, hollow
  const QImage img = Snap();
  EXPECT_EQ(Rgb(img, 50, 50), kBlack);
  EXPECT_EQ(Rgb(img, 150, 50), kWhite);
  EXPECT_NE(CountNot(img, kWhite, QRect(140, 40, 21, 21)), 0);
  EXPECT_EQ(CountNot(img, kWhite, QRect(157, 40, 5, 21)), 0);
}

TEST_F(Prim, AxisScaleFlags) {
  d.SetGridStep(20, 25);
  auto columnsWithInk = [&](const QImage& img, int row) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += Rgb(img, x, row) != kWhite ? 1 : 0;
    return n;
  };
  // Solid x lines at 0, 20, ... 200 (the last on the edge, outside), no labels; y skipped.
  d.DrawAxisScale(8 | 4, 1, clBlack, "%0.0f", "%0.0f");
  QImage img = Snap();
  EXPECT_EQ(columnsWithInk(img, 50), 10);
  EXPECT_EQ(canvas.bkMode, BK_OPAQUE);  // restored
  EXPECT_EQ(canvas.textAlign, TA_LEFT | TA_TOP);

  // Short ticks reach 2 % up from the bottom only.
  canvas.Image()->fill(Qt::white);
  d.DrawAxisScale(8 | 4 | 16, 1, clBlack, "%0.0f", "%0.0f");
  img = Snap();
  EXPECT_EQ(columnsWithInk(img, 99), 10);
  EXPECT_EQ(columnsWithInk(img, 90), 0);

  // A step too small for the range stops after a bounded number of lines.
  canvas.Image()->fill(Qt::white);
  d.SetGridStep(1e-20f, 1e-20f);
  d.DrawAxisScale(4, 4, clBlack, "%0.0f", "%0.0f");
  EXPECT_EQ(d.gridStep.x, 1e-12f);
}

// ---------------------------------------------------------------- the graph

struct GraphPixels : ::testing::Test {
  DrawCanvas canvas{480, 300};
  FakeImageControl control{480, 300};
  Graph2DClass g;
  void SetUp() override {
    g.AttachImage(&canvas, &control);
    g.modifierSource = [] { return KeyModifiers{}; };
    g.caption = "Test";
  }
  void Set(int kind, const std::vector<float>& values) { g.SetSeries(kind, values.data()); }
  QImage Snap() {
    canvas.Flush();
    return canvas.Image()->copy();
  }
  QImage FreshRedraw() {
    DrawCanvas other(480, 300);
    DrawCanvas* mine = g.canvas;
    g.canvas = &other;
    g.Redraw(1);
    other.Flush();
    QImage img = other.Image()->copy();
    g.canvas = mine;
    return img;
  }
  void CanvasPoint(int index, int& x, int& y) {
    Point2D p;
    g.series.PointPosition(p, index);
    float c[2];
    g.ToScreen(c, p.x, p.y);
    x = int(c[0]);
    y = int(c[1]);
  }
  // The texts the graph writes, read back from its SVG.
  QStringList Texts() {
    const QString path = QString::fromStdString(olx::testing::TestFolder()) + "/texts.svg";
    EXPECT_EQ(g.SaveImage(path, 3), 1);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    QStringList out;
    QRegularExpression re("<text[^>]*>([^<]*)</text>");
    for (auto it = re.globalMatch(svg); it.hasNext();) out << it.next().captured(1).trimmed();
    return out;
  }
};

TEST_F(GraphPixels, FourKindsDrawAndArePictured) {
  std::vector<float> abs9 = {0.1f, 0.15f, 0.3f, 0.5f, 0.7f, 0.75f, 0.8f, 0.8f, 0.85f};
  std::vector<float> tr9 = {-20, -25, -32, -40, -48, -55, -58, -60, -62};
  std::vector<float> polar(19);
  for (int i = 0; i < 19; ++i) polar[i] = 0.3f + 0.6f * std::sin(i * 3.14159f / 18);
  std::vector<float> hours(24, 0.1f);
  for (int h = 8; h < 18; ++h) hours[h] = h == 12 ? 0.5f : 0.9f;
  const struct {
    int kind;
    std::vector<float>* values;
    const char* name;
  } cases[] = {{0, &abs9, "graph_absorption.png"},
               {1, &tr9, "graph_transmission.png"},
               {2, &polar, "graph_polar.png"},
               {3, &hours, "graph_hourly.png"}};
  for (const auto& c : cases) {
    if (c.kind == 1) g.valueStep = 10.0f;
    else g.valueStep = 0.1f;
    Set(c.kind, *c.values);
    g.series.SetPointSelected(3, 1);
    g.series.currentPoint = 3;
    canvas.Image()->fill(Qt::white);
    g.Redraw(1);
    const QImage img = Snap();
    graphtest::SavePicture(img, c.name);
    EXPECT_GT(CountNot(img, kWhite), 1500) << c.name;
    // Each point's box is outlined in the cursor colour XORed onto the page.
    int x, y;
    CanvasPoint(5, x, y);
    EXPECT_NE(CountNot(img, kWhite, QRect(x - 3, y - 3, 7, 7)), 0) << c.name;
  }
  EXPECT_GE(control.repaints, 4);
}

TEST_F(GraphPixels, AcousticGraphLabelsDecadesAndInnerValuesOnly) {
  Set(kGraphAbsorption, std::vector<float>(9, 0.5f));
  const QStringList texts = Texts();
  EXPECT_TRUE(texts.contains("100Hz"));
  EXPECT_TRUE(texts.contains("1kHz"));
  EXPECT_TRUE(texts.contains("10kHz"));
  EXPECT_FALSE(texts.contains("50Hz"));
  EXPECT_FALSE(texts.contains("200Hz"));
  EXPECT_TRUE(texts.contains("0.1"));
  EXPECT_TRUE(texts.contains("0.9"));
  EXPECT_FALSE(texts.contains("0.0"));
  EXPECT_FALSE(texts.contains("1.0"));
  EXPECT_TRUE(texts.contains("Sound Absorption"));
  EXPECT_TRUE(texts.contains("Test"));

  Set(kGraphTransmission, std::vector<float>(9, -40.0f));
  g.valueStep = 10.0f;
  EXPECT_TRUE(Texts().contains("Sound Transmission"));
}

TEST_F(GraphPixels, PolarAndHourlyLabels) {
  Set(kGraphPolar, std::vector<float>(19, 0.5f));
  QStringList texts = Texts();
  EXPECT_TRUE(texts.contains("Polar Distribution"));
  EXPECT_TRUE(texts.contains("0.2"));   // every second ring from the second
  EXPECT_TRUE(texts.contains("0.4"));
  EXPECT_FALSE(texts.contains("0.3"));
  EXPECT_TRUE(texts.contains("1.0"));   // the outer ring
  EXPECT_EQ(texts.count("0.2"), 2);     // both sides

  g.labelMultiplier = 100.0f;  // every fourth ring from the second
  texts = Texts();
  EXPECT_TRUE(texts.contains("20.0"));
  EXPECT_FALSE(texts.contains("40.0"));
  EXPECT_TRUE(texts.contains("60.0"));

  Set(kGraphHourly, std::vector<float>(24, 0.5f));
  texts = Texts();
  EXPECT_TRUE(texts.contains("Hourly Operational Profile"));
  EXPECT_TRUE(texts.contains("24"));
  EXPECT_TRUE(texts.contains("90"));
  EXPECT_FALSE(texts.contains("100"));
}

// The weather program's day profile names the units of its three scales at
// the top corners: degrees on the left, radiation and percent on the right.
TEST_F(GraphPixels, WeatherDayProfileNamesTheUnitsOfItsThreeScales) {
  Set(kGraphWeatherDay, std::vector<float>(24, 0.5f));
  const QStringList texts = Texts();
  EXPECT_TRUE(texts.contains("Hourly Operational Profile"));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("\u00b0C")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("W/m\u00b2")));
  EXPECT_TRUE(texts.contains("%"));
  // (y - 2/7) x 70 at y = 0 and 6/7; y x 1.4 at 6/7; y x 100 at 0.2 and 0.8.
  for (const char* label : {"-20", "40", "1.2k", "20", "80"}) EXPECT_TRUE(texts.contains(label)) << label;
}

TEST_F(GraphPixels, EditingInXorLeavesTheSamePictureAsARedraw) {
  std::vector<float> hours(24, 0.4f);
  Set(kGraphHourly, hours);
  g.Redraw(1);
  ASSERT_EQ(g.series.SetPointValue(5, 0.8f), 1);
  EXPECT_EQ(Differing(Snap(), FreshRedraw()), 0);

  // Pick a point: the selection mark appears as a redraw would show it.
  int x, y;
  CanvasPoint(9, x, y);
  ASSERT_EQ(g.series.PickPointAt(x, y), 1);
  EXPECT_EQ(Differing(Snap(), FreshRedraw()), 0);

  // Rubber band over points 11 to 13, drawn and erased as the editors do.
  const QImage before = Snap();
  int x11, y11, x13, y13;
  CanvasPoint(11, x11, y11);
  CanvasPoint(13, x13, y13);
  ASSERT_EQ(g.series.PickPointAt(x11 - 4, y11 - 40), -1);
  g.series.bandX2 = x13 + 4;
  g.series.bandY2 = y13 + 40;
  g.DrawRubberBand(clBlack);
  EXPECT_GT(Differing(Snap(), before), 0);
  g.DrawRubberBand(clBlack);
  g.series.SetSelection(-2);
  EXPECT_EQ(g.series.currentPoint, 11);
  EXPECT_EQ(Differing(Snap(), FreshRedraw()), 0);

  // Ctrl-drag: the selection and its neighbours move, the picture follows.
  KeyModifiers ctrl;
  ctrl.ctrl = true;
  ASSERT_EQ(g.series.DragSelectedPoint(0.7f, ctrl), 1);
  EXPECT_GT(g.series.GetPointValue(9), 0.4f);
  EXPECT_EQ(Differing(Snap(), FreshRedraw()), 0);
  g.series.DragSelectedPoint(0.4f, ctrl);
  EXPECT_EQ(Differing(Snap(), FreshRedraw()), 0);
}

TEST_F(GraphPixels, PointsOnPaperAreDrawnInCopyMode) {
  Set(kGraphHourly, std::vector<float>(24, 0.5f));
  g.printing = 1;
  g.series.DrawPoints();
  EXPECT_EQ(canvas.RasterOp(), R2_COPYPEN);
  g.printing = 0;
  EXPECT_EQ(g.series.DrawPoints(), 1);
  g.series.count = 0;
  EXPECT_EQ(g.series.DrawPoints(), 0);
}

}  // namespace
