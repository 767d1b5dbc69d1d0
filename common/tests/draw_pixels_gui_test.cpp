// Pixel rules of the drawing base, the 3-D primitives, the XOR cursor layer
// and the decorations, rendered into an RGB32 image.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <cmath>
#include <vector>

#include "common/drawing.h"
#include "common/screen_polygon.h"
#include "common/view_cursor.h"
#include "testing/test_folder.h"
#include "common/tests/graph_test_support.h"

using graphtest::Differing;
using graphtest::kBlack;
using graphtest::kWhite;
using graphtest::Rgb;

namespace {

int CountColour(const QImage& img, uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) n += Rgb(img, x, y) == rgb ? 1 : 0;
  }
  return n;
}

QRect InkBox(const QImage& img, uint32_t background) {
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (Rgb(img, x, y) == background) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}


// A black 200 x 200 plan view at one pixel per model unit: the model point
// (x, y) is the pixel (x, 200 - y).
struct Pixels : ::testing::Test {
  DrawCanvas canvas{200, 200};
  ModelViewCursor d;
  void SetUp() override {
    HandleMarkColours = HandleMarkTable();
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
    d.modifierSource = [] { return KeyModifiers{}; };
    canvas.pen.colour = clWhite;
    canvas.brush.style = bsClear;
  }
  QImage Snap() {
    canvas.Flush();
    return canvas.Image()->copy();
  }
  void Save(const char* name) { Snap().save(QString::fromStdString(olx::testing::TestFolder()) + "/" + name); }
};

TEST_F(Pixels, FrameLiesOnePixelOutsideAndLinesLeaveTheirLastPixel) {
  d.DrawFrame(10, 10, 20, 20);
  QImage img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(9, 9), QPoint(21, 21)));
  EXPECT_EQ(CountColour(img, kWhite), 4 * 12);
  EXPECT_EQ(Rgb(img, 15, 15), kBlack);

  canvas.Image()->fill(Qt::black);
  d.MoveTo(30.9f, 40.2f);
  d.LineTo(40.99f, 40.7f);  // 30 .. 39 on row 40
  img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(30, 40), QPoint(39, 40)));
}

TEST_F(Pixels, PainterAndDirectPixelsMeetOnASharedImage) {
  canvas.font.colour = clWhite;
  canvas.TextOut(10, 10, "W");         // starts the painter
  const QImage shown = *canvas.Image();  // a shallow copy, as a widget keeps to blit
  d.MoveTo(0, 100);
  d.LineTo(50, 100);                   // a direct write detaches the image
  canvas.TextOut(10, 150, "W");
  const QImage img = Snap();
  EXPECT_EQ(Rgb(img, 20, 100), kWhite);
  EXPECT_GT(CountColour(img.copy(0, 140, 60, 40), kWhite), 3);
  EXPECT_EQ(CountColour(shown.copy(0, 140, 60, 40), kWhite), 0);
}

TEST_F(Pixels, XorDrawnTwiceErases) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) canvas.SetPixel(x, y, RGBColour(x, y, (x * y) & 0xFF));
  }
  const QImage before = Snap();
  d.SetRasterOp(R2_XORPEN);
  for (int pass = 0; pass < 2; ++pass) {
    d.SetPen(clRed, psDot, 1);
    d.MoveTo(3, 7);
    d.LineTo(190, 150);
    d.LineTo(20, 199);
    d.DrawCrossMarker(100, 100, 0);
    d.DrawBox(20, 20, 0, 80, 60, 0, 0, 1);
  }
  EXPECT_EQ(Differing(Snap(), before), 0);
}

TEST_F(Pixels, WideLinesCoverTheirWidthAcrossTheMinorAxis) {
  struct Case {
    int x0, y0, x1, y1, width;
    QRect box;
    int pixels;
  };
  // Each runs on half its width past both ends (corners of outlines close).
  const Case cases[] = {
      {20, 50, 60, 50, 2, QRect(QPoint(19, 49), QPoint(60, 50)), 42 * 2},    // along x: rows 49, 50
      {50, 20, 50, 60, 2, QRect(QPoint(49, 19), QPoint(50, 60)), 42 * 2},    // along y: columns 49, 50
      {20, 20, 60, 60, 3, QRect(QPoint(19, 18), QPoint(60, 61)), 42 * 3},    // diagonal, three wide
      {60, 50, 20, 50, 4, QRect(QPoint(19, 48), QPoint(62, 51)), 44 * 4},    // backwards, four wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " width " << c.width);
    canvas.Image()->fill(Qt::black);
    canvas.pen.width = c.width;
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    const QImage img = Snap();
    EXPECT_EQ(InkBox(img, kBlack), c.box);
    EXPECT_EQ(CountColour(img, kWhite), c.pixels);
  }
}

TEST_F(Pixels, WideXorLinesDrawnTwiceEraseAndLinesFarOffTheImageAreSafe) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) canvas.SetPixel(x, y, RGBColour(x, y, (x * y) & 0xFF));
  }
  const QImage before = Snap();
  canvas.SetRasterOp(R2_XORPEN);
  canvas.pen.colour = clRed;
  for (int width : {2, 3, 7}) {
    canvas.pen.width = width;
    for (int pass = 0; pass < 2; ++pass) {
      canvas.MoveTo(-5, 7);
      canvas.LineTo(210, 150);
      canvas.LineTo(20, 199);
      canvas.LineTo(20, 199);  // a point: nothing
      canvas.MoveTo(-2000000000, 100);
      canvas.LineTo(2000000000, 101);  // crosses the whole image
      canvas.MoveTo(2000000000, -2000000000);
      canvas.LineTo(2000000000, 2000000000);  // wholly off it
    }
  }
  EXPECT_EQ(Differing(Snap(), before), 0);
  // Drawn once, the crossing line is there.
  canvas.pen.width = 2;
  canvas.MoveTo(-2000000000, 100);
  canvas.LineTo(2000000000, 100);
  EXPECT_GT(Differing(Snap(), before), 190);
}

// Filled polygons without an outline are filled on the image directly; the
// painter fills the same pixels (up to ties where an edge runs through a
// pixel's centre).
TEST_F(Pixels, FilledPolygonsWithoutOutlineMatchThePainter) {
  struct Case {
    const char* name;
    std::vector<QPoint> points;
    int fillAlternate;
  };
  const Case cases[] = {
      {"triangle", {{10, 10}, {150, 40}, {60, 170}}, 1},
      {"quad", {{20, 30}, {180, 20}, {170, 190}, {30, 160}}, 0},
      {"concave", {{10, 10}, {190, 10}, {190, 60}, {60, 60}, {60, 190}, {10, 190}}, 1},
      {"star even-odd", {{100, 5}, {160, 190}, {5, 70}, {195, 70}, {40, 190}}, 1},
      {"star winding", {{100, 5}, {160, 190}, {5, 70}, {195, 70}, {40, 190}}, 0},
      {"off the image", {{-50, -40}, {260, 30}, {120, 400}}, 1},
      {"thin sliver", {{0, 0}, {199, 3}, {0, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.Image()->fill(Qt::black);
    canvas.pen.style = psClear;
    canvas.brush.style = bsSolid;
    canvas.brush.colour = 0x00FF00;  // green
    canvas.fillAlternate = c.fillAlternate;
    canvas.Polygon(c.points.data(), int(c.points.size()));
    const QImage direct = Snap();
    QImage painted(200, 200, QImage::Format_RGB32);
    painted.fill(Qt::black);
    {
      QPainter p(&painted);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 255, 0));
      p.drawPolygon(c.points.data(), int(c.points.size()), c.fillAlternate ? Qt::OddEvenFill : Qt::WindingFill);
    }
    const int drawn = std::max(CountColour(direct, 0x00FF00), CountColour(painted, 0x00FF00));
    EXPECT_GT(drawn, 0);
    EXPECT_LE(Differing(direct, painted), std::max(4, drawn / 50));
  }
  // The winding rule fills the star's centre, the even-odd rule leaves it.
  canvas.Image()->fill(Qt::black);
  canvas.fillAlternate = 0;
  canvas.Polygon(cases[4].points.data(), 5);
  EXPECT_EQ(Rgb(Snap(), 100, 95), 0x00FF00u);
  canvas.Image()->fill(Qt::black);
  canvas.fillAlternate = 1;
  canvas.Polygon(cases[3].points.data(), 5);
  EXPECT_EQ(Rgb(Snap(), 100, 95), 0x000000u);
}

// Cells that share edges (a banded grid, a tessellated face) must neither
// overlap nor leave gaps: drawn in XOR, a fan of triangles covers its
// outline exactly once.
TEST_F(Pixels, PolygonsSharingEdgesCoverEachPixelOnce) {
  const std::vector<QPoint> outline = {{7, 3}, {120, 11}, {193, 77}, {171, 188}, {66, 197}, {4, 120}};
  const QPoint hub(97, 101);
  canvas.pen.style = psClear;
  canvas.brush.style = bsSolid;
  canvas.brush.colour = clRed;
  canvas.Polygon(outline.data(), int(outline.size()));
  const QImage whole = Snap();
  canvas.Image()->fill(Qt::black);
  canvas.SetRasterOp(R2_XORPEN);
  for (size_t i = 0; i < outline.size(); ++i) {
    const QPoint tri[3] = {hub, outline[i], outline[(i + 1) % outline.size()]};
    canvas.Polygon(tri, 3);
  }
  EXPECT_EQ(Differing(Snap(), whole), 0);
  // A grid of uneven quads with shared corners: drawn in XOR it gives the
  // same picture as drawn plainly, so no pixel is covered twice.
  auto corner = [](int i, int j) { return QPoint(10 + i * 23 + (j * 7) % 5, 10 + j * 19 + (i * 5) % 7); };
  QImage drawn[2];
  for (int rop : {R2_COPYPEN, R2_XORPEN}) {
    canvas.Image()->fill(Qt::black);
    canvas.SetRasterOp(rop);
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 7; ++i) {
        const QPoint q[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
        canvas.Polygon(q, 4);
      }
    drawn[rop == R2_XORPEN ? 1 : 0] = Snap();
  }
  EXPECT_EQ(Differing(drawn[0], drawn[1]), 0);
  EXPECT_GT(CountColour(drawn[1], 0xFF0000), 150 * 140);
}

TEST_F(Pixels, PolygonsFarOffTheImageAreSafe) {
  canvas.pen.style = psClear;
  canvas.brush.style = bsSolid;
  canvas.brush.colour = clRed;
  const QPoint huge[3] = {{-2000000000, -2000000000}, {2000000000, -1999999999}, {0, 2000000000}};
  canvas.Polygon(huge, 3);
  EXPECT_EQ(Rgb(Snap(), 100, 100), 0xFF0000u);
  canvas.Image()->fill(Qt::black);
  const QPoint away[3] = {{-2000000000, 500}, {-1000000000, 900}, {-1500000000, 700}};
  canvas.Polygon(away, 3);
  EXPECT_EQ(CountColour(Snap(), 0xFF0000), 0);
}

TEST_F(Pixels, PenAndBrushChangesKeepTheRasterOperation) {
  EXPECT_EQ(d.SetRasterOp(R2_XORPEN), R2_COPYPEN);
  d.SetPen(clRed, psSolid, 1);
  d.SetBrush(clWhite, bsSolid);
  EXPECT_EQ(canvas.RasterOp(), R2_XORPEN);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetPen(clGray, psDot, 1);
  EXPECT_EQ(canvas.bkMode, BK_TRANSPARENT);
}

TEST_F(Pixels, PrintingInMonochromeGivesBlackInk) {
  struct Case {
    int printing, mono;
    TColor expected;
  };
  for (const Case c : {Case{1, 1, clBlack}, Case{1, 0, clRed}, Case{0, 1, clRed}}) {
    d.printing = c.printing;
    d.monochrome = c.mono;
    d.SetPen(clRed, psSolid, 1);
    EXPECT_EQ(canvas.pen.colour, c.expected);
    d.SetFontColour(clRed);
    EXPECT_EQ(canvas.font.colour, c.expected);
  }
}

TEST_F(Pixels, NoCanvasMeasuresFiveByEight) {
  DrawingClass none;
  EXPECT_EQ(none.GetTextWidth("anything at all"), 5.0f);
  EXPECT_EQ(none.GetTextHeight("x"), 8.0f);
  none.ClearBackground(clRed);  // nothing to do, nothing to crash
  none.UpdateControl();
  EXPECT_EQ(DrawMarkupText(nullptr, 0, 0, "a<B>b", 0), -1);
}

TEST_F(Pixels, TextPositionsTruncateTowardZero) {
  canvas.font.colour = clWhite;
  canvas.bkMode = BK_TRANSPARENT;
  canvas.textAlign = TA_LEFT | TA_TOP;
  d.DrawTextAt(10.9f, -0.5f, "Wg");
  const QImage a = Snap();
  canvas.Image()->fill(Qt::black);
  canvas.TextOut(10, 0, "Wg");
  EXPECT_GT(CountColour(a, kWhite), 10);
  EXPECT_EQ(Differing(Snap(), a), 0);
}

TEST_F(Pixels, InvertedRectangleLeavesItsRightAndBottomEdges) {
  canvas.InvertRect(10, 20, 15, 22);
  const QImage img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(10, 20), QPoint(14, 21)));
  EXPECT_EQ(CountColour(img, kWhite), 10);
}

TEST_F(Pixels, CrossMarkerCoversSevenPixelsEachWay) {
  d.DrawCrossMarker(50, 150, 0);  // pixel (50, 50)
  const QImage img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(47, 47), QPoint(53, 53)));
  EXPECT_EQ(CountColour(img, kWhite), 13);
}

TEST_F(Pixels, SquareMarkerHalfSides) {
  struct Case {
    float size;
    int half;
  };
  for (const Case c : {Case{0, 3}, Case{-3, 3}, Case{-10, 10}, Case{2, 8}}) {
    canvas.Image()->fill(Qt::black);
    d.DrawSquareMarker(100, 100, 0, 0, c.size);
    EXPECT_EQ(InkBox(Snap(), kBlack), QRect(QPoint(100 - c.half, 100 - c.half), QPoint(100 + c.half, 100 + c.half)))
        << c.size;
  }
}

TEST_F(Pixels, SquareMarkerInvertedAndXorForms) {
  d.DrawSquareMarker(100, 100, 0, 0x20, -5);
  QImage img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(96, 96), QPoint(104, 104)));  // inside only
  EXPECT_EQ(CountColour(img, kWhite), 81);

  canvas.Image()->fill(Qt::black);
  d.DrawSquareMarker(100, 100, 0, 1, -5);  // inside and outline
  img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(95, 95), QPoint(105, 105)));

  canvas.Image()->fill(Qt::black);
  canvas.pen = CanvasPen{clYellow, psDash, 1, pmCopy};
  canvas.brush = CanvasBrush{clGray, bsSolid};
  d.DrawSquareMarker(100, 100, 0, 0x40, -5);
  img = Snap();
  EXPECT_EQ(CountColour(img, 0xFF0000), 40);  // the red outline, XOR over black
  EXPECT_EQ(canvas.RasterOp(), R2_COPYPEN);
  EXPECT_EQ(canvas.pen.colour, clYellow);
  EXPECT_EQ(canvas.pen.style, psDash);
  EXPECT_EQ(canvas.brush.colour, clGray);
  EXPECT_EQ(canvas.brush.style, bsSolid);
  d.DrawSquareMarker(100, 100, 0, 0x40, -5);
  EXPECT_EQ(CountColour(Snap(), kBlack), 200 * 200);
}

TEST_F(Pixels, CircleAndEllipseMarkerRadii) {
  d.DrawEllipseMarker(100, 100, 0, -10);
  QRect box = InkBox(Snap(), kBlack);
  EXPECT_NEAR(box.width(), 19, 1);
  canvas.Image()->fill(Qt::black);
  d.DrawCircleMarker(100, 100, 0, -10);  // negative sizes mean 3 pixels here
  box = InkBox(Snap(), kBlack);
  EXPECT_EQ(box.width(), 7);
}

TEST_F(Pixels, NodeHandlesKeepTheirStateInTheCentrePixel) {
  d.cursorSize = 5;
  d.SetRasterOp(R2_XORPEN);
  d.DrawNodeHandle(100, 100, 0, 1);
  const QImage selected = Snap();
  EXPECT_EQ(Rgb(selected, 100, 100), 0xF90000u);  // the selected mark, RGB (249, 0, 0)
  EXPECT_EQ(Rgb(selected, 95, 95), kWhite);       // outline
  EXPECT_EQ(Rgb(selected, 97, 102), kWhite);      // inverted inside
  d.DrawNodeHandle(100, 100, 0, 1);               // already there: nothing
  EXPECT_EQ(Differing(Snap(), selected), 0);

  // An unselected handle is the outline alone; selecting it inverts only its inside.
  canvas.Image()->fill(Qt::black);
  d.DrawNodeHandle(100, 100, 0, 0);
  const QImage unselected = Snap();
  EXPECT_EQ(Rgb(unselected, 100, 100), 0x800000u);
  EXPECT_EQ(Rgb(unselected, 97, 102), kBlack);
  d.DrawNodeHandle(100, 100, 0, 0);
  EXPECT_EQ(Differing(Snap(), unselected), 0);
  d.DrawNodeHandle(100, 100, 0, 1);
  EXPECT_EQ(Differing(Snap(), selected), 0);

  // Toggling: selected to unselected, then erased whole.
  d.ToggleNodeHandle(100, 100, 0, 1);
  EXPECT_EQ(Differing(Snap(), unselected), 0);
  d.DrawNodeHandle(100, 100, 0, 1);
  d.ToggleNodeHandle(100, 100, 0, 0);
  EXPECT_EQ(CountColour(Snap(), kBlack), 200 * 200);
  d.ToggleNodeHandle(100, 100, 0, 0);  // no handle: nothing
  EXPECT_EQ(CountColour(Snap(), kBlack), 200 * 200);
  EXPECT_EQ(d.MatchDeviceColours(clRed), clRed);
}

TEST_F(Pixels, AxisCrossLeavesOutTheAxisAtTheViewer) {
  d.DrawAxisCross(100, 100, 0, 5);  // plan: x and y strokes of 20 pixels
  QImage img = Snap();
  // The x stroke covers both its ends, the y stroke leaves its last pixel.
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(80, 80), QPoint(120, 119)));
  EXPECT_EQ(CountColour(img, kWhite), 41 + 40 - 1);
  canvas.Image()->fill(Qt::black);
  d.DrawAxisCross(100, 100, 0, -4);  // arms of 3 pixels
  EXPECT_EQ(InkBox(Snap(), kBlack), QRect(QPoint(97, 97), QPoint(103, 103)));
}

TEST_F(Pixels, AxisLettersAreFiveByFiveSeven) {
  for (int axis : {1, 2, 0}) {
    canvas.Image()->fill(Qt::black);
    d.DrawAxisLetter(100, 100, 0, axis, 0);
    const QRect box = InkBox(Snap(), kBlack);
    EXPECT_EQ(box.left(), 98) << axis;
    EXPECT_LE(box.right(), 102 + (axis == 1 ? 0 : 1)) << axis;
    EXPECT_EQ(box.top(), 97 - (axis == 1 ? 0 : 0)) << axis;
  }
}

TEST_F(Pixels, DimensionLineHeadIsFiveMarkersLongTwoWide) {
  d.DrawDimensionLine(50, 100, 0, 150, 100, 0, 1.0f);  // pixels (50, 100) to (150, 100)
  const QImage img = Snap();
  const QRect box = InkBox(img, kBlack);
  EXPECT_EQ(box.top(), 96);
  EXPECT_EQ(box.bottom(), 104);
  EXPECT_EQ(Rgb(img, 130, 96), kWhite);  // barb ends 5 x 4 behind the tip, 4 aside
  EXPECT_EQ(Rgb(img, 130, 104), kWhite);
  // Coincident ends: the head is drawn as for a line along +x.
  canvas.Image()->fill(Qt::black);
  d.DrawDimensionLine(100, 100, 0, 100, 100, 0, 1.0f);
  EXPECT_EQ(InkBox(Snap(), kBlack), QRect(QPoint(80, 96), QPoint(99, 104)));
}

TEST_F(Pixels, BoxTopOnlyIn3DViews) {
  d.DrawBox(20, 20, 0, 80, 60, 50, 0, 0);
  const QImage flat = Snap();
  canvas.Image()->fill(Qt::black);
  d.DrawBox(20, 20, 0, 80, 60, 50, 1, 0);
  EXPECT_EQ(Differing(Snap(), flat), 0);
  EXPECT_GT(CountColour(flat, kWhite), 50);  // dotted third-colour outline
}

TEST_F(Pixels, LabelsAlignByTheirCodes) {
  canvas.font.colour = clWhite;
  canvas.bkMode = BK_TRANSPARENT;
  canvas.textAlign = TA_LEFT | TA_TOP;
  d.DrawLabel3D(100, 100, 0, "MMMM", 6, 6);
  QRect box = InkBox(Snap(), kBlack);
  EXPECT_NEAR(box.center().x(), 100, 2);
  EXPECT_NEAR(box.center().y(), 100, 3);
  canvas.Image()->fill(Qt::black);
  d.DrawLabel3D(100, 100, 0, "MMMM", 2, 8);
  box = InkBox(Snap(), kBlack);
  EXPECT_LE(box.right(), 100);
  EXPECT_GE(box.right(), 96);
  EXPECT_LE(box.bottom(), 100);
  canvas.Image()->fill(Qt::black);
  d.DrawValueLabel3D(100, 100, 0, "%s", 12.345, 0, 0);  // an unsafe format falls back
  EXPECT_GT(CountColour(Snap(), kWhite), 5);
}

TEST_F(Pixels, RotatedTextRunsUpwards) {
  canvas.font.colour = clWhite;
  canvas.bkMode = BK_TRANSPARENT;
  canvas.textAlign = TA_LEFT | TA_BASELINE;
  EXPECT_EQ(d.DrawRotatedText3D(100, 20, 0, "HELLO", 90, 0, 0), 1);  // pixel (100, 180)
  const QRect box = InkBox(Snap(), kBlack);
  EXPECT_GT(box.height(), 2 * box.width());
  EXPECT_LE(box.bottom(), 181);
  EXPECT_LT(box.top(), 160);
}

TEST_F(Pixels, TransparentTextInvertsWhatLiesUnder) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 100; x < 200; ++x) canvas.SetPixel(x, y, clWhite);
  }
  const QImage before = Snap();
  d.DrawTransparentText(100, 100, "WWWWWW", 0);
  const QImage once = Snap();
  const int changed = Differing(once, before);
  EXPECT_GT(changed, 20);
  // Left half: white glyphs on black; right half: black glyphs on white.
  EXPECT_GT(CountColour(once.copy(0, 0, 100, 200), kWhite), 5);
  EXPECT_GT(CountColour(once.copy(100, 0, 100, 200), kBlack), 5);
  d.DrawTransparentText(100, 100, "WWWWWW", 0);
  EXPECT_EQ(Differing(Snap(), before), 0);
}

TEST_F(Pixels, ArrowHeadBarbsEndFiveSizesBack) {
  d.MoveTo(20, 100);
  d.ArrowTo(120, 100, 4);
  const QImage img = Snap();
  EXPECT_EQ(InkBox(img, kBlack), QRect(QPoint(20, 96), QPoint(120, 104)));
  EXPECT_EQ(canvas.PenX(), 120);
}

TEST_F(Pixels, MarkupTextTagsAndTheirEnd) {
  canvas.font.colour = clWhite;
  canvas.bkMode = BK_TRANSPARENT;
  canvas.textAlign = TA_LEFT | TA_BASELINE;
  const int wx = canvas.TextWidth("x");
  // x<B>y: y in bold, and the style ends with the call.
  const int end = DrawMarkupText(&canvas, 10, 50, "x<B>y", TA_LEFT | TA_BASELINE);
  const QImage tagged = Snap();
  EXPECT_FALSE(canvas.font.bold);
  EXPECT_EQ(canvas.textAlign, TA_LEFT | TA_BASELINE);
  canvas.Image()->fill(Qt::black);
  canvas.TextOut(10, 50, "x");
  canvas.font.bold = true;
  canvas.TextOut(10 + wx, 50, "y");
  EXPECT_EQ(end, 10 + wx + canvas.TextWidth("y"));
  canvas.font.bold = false;
  EXPECT_EQ(Differing(Snap(), tagged), 0);

  // a<>b writes a<> and then b; a tag-less "<" writes the text whole.
  struct Case {
    const char* text;
    const char* first;
    const char* second;
  };
  for (const Case c : {Case{"a<>b", "a<>", "b"}, Case{"a<b", "a<b", ""}, Case{"a>b<c", "a>b<c", ""}}) {
    canvas.Image()->fill(Qt::black);
    DrawMarkupText(&canvas, 10, 50, c.text, TA_LEFT | TA_BASELINE);
    const QImage got = Snap();
    canvas.Image()->fill(Qt::black);
    canvas.TextOut(10, 50, c.first);
    canvas.TextOut(10 + canvas.TextWidth(c.first), 50, c.second);
    EXPECT_EQ(Differing(Snap(), got), 0) << c.text;
  }

  // A colour tag, and the base colour after its end.
  canvas.Image()->fill(Qt::black);
  DrawMarkupText(&canvas, 10, 50, "<#0000FF>red</#>", TA_LEFT | TA_BASELINE);
  const QImage red = Snap();
  EXPECT_GT(CountColour(red, 0xFF0000), 5);
  EXPECT_EQ(CountColour(red, 0xFF0000) + CountColour(red, kBlack), 200 * 200);
  EXPECT_EQ(canvas.font.colour, clWhite);

  // H<SUB>2</SUB>O: the 2 a size smaller and lower by a quarter of the tag's height.
  canvas.Image()->fill(Qt::black);
  const int subEnd = DrawMarkupText(&canvas, 10, 50, "H<SUB>2</SUB>O", TA_LEFT | TA_BASELINE);
  const QImage sub = Snap();
  canvas.Image()->fill(Qt::black);
  const int wH = canvas.TextWidth("H");
  canvas.TextOut(10, 50, "H");
  canvas.font.pointSize -= 1;
  const int drop = canvas.TextHeight("SUB") / 4;
  const int w2 = canvas.TextWidth("2");
  canvas.TextOut(10 + wH, 50 + drop, "2");
  canvas.font.pointSize += 1;
  const int rise = canvas.TextHeight("/SUB") / 4;
  canvas.TextOut(10 + wH + w2, 50 + drop - rise, "O");
  EXPECT_EQ(Differing(Snap(), sub), 0);
  EXPECT_EQ(subEnd, 10 + wH + w2 + canvas.TextWidth("O"));
  EXPECT_GT(drop, 0);
}

TEST_F(Pixels, CursorShownTwiceLeavesOneAndHidingRestores) {
  d.view.kind = 0;
  d.ExtentsChanged();
  d.SetCursorMode(2);
  const QImage empty = Snap();
  d.ShowCursorAt(50, 60, 0, 0);
  const QImage once = Snap();
  EXPECT_GT(CountColour(once, 0xFF0000), 100);  // dotted red cross-hair
  d.ShowCursorAt(50, 60, 0, 0);
  EXPECT_EQ(Differing(Snap(), once), 0);
  d.ShowCursorAt(120, 30, 0, 1);  // moved, with the annotation triad
  d.ShowCursorAt(130, 40, 0, 1);
  d.HideCursor();
  // The hidden cursor leaves the last annotation; drawing it once more removes it.
  d.ShowCursorAt(130, 40, 0, 1);
  d.HideCursor();
  const QImage after = Snap();
  EXPECT_EQ(canvas.RasterOp(), R2_COPYPEN);
  EXPECT_EQ(canvas.pen.colour, clWhite);
  // Only the last annotation may be left; no cross-hair pixels remain.
  EXPECT_EQ(CountColour(after, 0xFF0000), 0);
  (void)empty;
}

TEST_F(Pixels, RubberBandSolidToTheRightDottedToTheLeft) {
  d.lastMouseX = 20;
  d.lastMouseY = 20;
  d.SetCursorMode(1);
  d.lastMouseX = 120;
  d.lastMouseY = 80;
  d.ShowCursorAt(0, 0, 0, 0);
  const int solid = CountColour(Snap(), 0xFF0000);
  EXPECT_EQ(solid, 2 * (102 + 62));
  d.HideCursor();
  EXPECT_EQ(CountColour(Snap(), kBlack), 200 * 200);
  d.rubberX1 = 120;
  d.rubberX2 = 20;
  d.lastMouseX = 20;
  d.ShowCursorAt(0, 0, 0, 0);
  const int dotted = CountColour(Snap(), 0xFF0000);
  EXPECT_GT(dotted, 0);
  EXPECT_LT(dotted, solid * 2 / 3);
}

TEST_F(Pixels, GuideSnapMarkAndLinesEraseThemselves) {
  for (int kind : {-1, -2, -4, 8, 16, 32, 64, 128, 256, 1024, 512 | 1 | 2 | 4}) {
    d.view.kind = kind == -4 ? 2 : 0;  // a vertical guide shows in an elevation
    d.ShowGuideAt(100, 100, 0, kind);
    EXPECT_GT(CountColour(Snap(), kWhite), 10) << kind;
    d.HideGuide();
    EXPECT_EQ(CountColour(Snap(), kBlack), 200 * 200) << kind;
  }
}

TEST_F(Pixels, AxisIndicatorTwiceLeavesTheCanvas) {
  for (int kind : {1, 3, 4, 0}) {
    for (int view : {0, 3}) {
      if (view == 3) {
        d.view.kind = 3;
        d.ViewKey(3, 0, {});
      }
      const QImage before = Snap();
      d.DrawAxisIndicator(100, 100, 0, 40, kind);
      EXPECT_GT(Differing(Snap(), before), 20);
      d.DrawAxisIndicator(100, 100, 0, 40, kind);
      EXPECT_EQ(Differing(Snap(), before), 0) << kind << " " << view;
      d.view.kind = 0;
      d.view.scale = {1, 1};
      d.view.origin = {0, 0};
    }
  }
}

TEST_F(Pixels, DownwardScaleArrowSurvivesAnXorPen) {
  d.view.kind = 2;  // front elevation: x across, z up
  d.view.modelMin = {0, 0, -100};
  d.view.modelMax = {200, 200, 100};
  d.SetGridSpacing(20);
  d.SetRasterOp(R2_XORPEN);
  // Base-plane mode with the origin 60 below the ground: the arrow runs down to z = -60 - t.
  d.DrawScaleLine(20, 0, -60, 150, 0, 80, 2 | 0x10, 1.0f, 20.0f, 0);
  const QImage img = Snap();
  float low[2];
  d.ModelToScreen(low, 20, 0, -40);
  EXPECT_EQ(Rgb(img, int(low[0]), int(low[1])), kWhite);  // a point on the downward arrow
}

TEST_F(Pixels, NorthArrowPointsAlongPlusYAtAngleZero) {
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {1500, 0, 0};  // u = 10; centre (30, 30)
  d.secondColour = clWhite;
  d.DrawNorthArrow(0);
  QRect box = InkBox(Snap(), kBlack);
  EXPECT_EQ(box.top(), 200 - 100 + 1);  // tip at y = 30 + 70, its own pixel left out
  EXPECT_NEAR(box.center().x(), 30, 3);
  canvas.Image()->fill(Qt::black);
  d.DrawNorthArrow(-1.5707964f);
  box = InkBox(Snap(), kBlack);
  EXPECT_NEAR(box.right(), 100, 1);  // now along +x
  EXPECT_NEAR(box.center().y(), 170, 3);
}

TEST_F(Pixels, GridLinesInPlanDotsInTheElevations) {
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {180, 180, 180};
  d.view.origin = {10, 10};
  d.SetGridSpacing(40);
  d.secondColour = clWhite;
  d.DrawGridDots();
  QImage img = Snap();
  // Dotted lines along the columns and rows of x, y = 0, 40, ... 160.
  EXPECT_GT(CountColour(img.copy(50, 0, 1, 200), kWhite), 40);
  EXPECT_LE(CountColour(img.copy(51, 0, 1, 200), kWhite), 5);  // at most where rows cross
  EXPECT_LT(CountColour(img.copy(50, 0, 1, 200), kWhite), 150);
  const int lineInk = CountColour(img, kWhite);
  canvas.Image()->fill(Qt::black);
  d.view.kind = 1;
  d.DrawGridDots();
  img = Snap();
  EXPECT_EQ(CountColour(img, kWhite), 5 * 5);  // 0, 40, ... 160 on each axis
  EXPECT_LT(5 * 5, lineInk);
}

TEST_F(Pixels, SymbolsRefuseDegenerateSizes) {
  d.DrawTube3D(10, 10, 0, 100, 100, 0, 0);
  d.DrawCameraSymbolAlt3D(0, 100, 0, 100, 100, 0, 1.5707964f, 0.2f, clRed);
  d.DrawViewPyramid3D(0, 100, 0, 100, 100, 0, 0.2f, 1.6f);
  EXPECT_EQ(CountColour(Snap(), kBlack), 200 * 200);
  // 45 degrees across: the rectangle's half width equals the eye-target distance.
  d.DrawViewPyramid3D(20, 100, 0, 80, 100, 0, 0.7853982f, 0.3f);
  const QRect box = InkBox(Snap(), kBlack);
  EXPECT_NEAR(box.top(), 100 - 60, 1);
  EXPECT_NEAR(box.bottom(), 100 + 60, 1);
  canvas.Image()->fill(Qt::black);
  d.DrawCircleFacing3D(20, 100, 0, 120, 100, 0, 30);
  d.DrawTube3D(20, 100, 0, 120, 100, 0, 30);
  d.DrawCameraSymbol3D(20, 100, 50, 20, 100, 0, 30, 20, clRed);  // eye straight above
  EXPECT_GT(CountColour(Snap(), kWhite), 100);
  Save("symbols.png");
}

TEST_F(Pixels, PrintingDrawsOverlaysInCopyMode) {
  QImage paper(200, 200, QImage::Format_RGB32);
  paper.fill(Qt::white);
  {
    QPicture picture;  // not an image: raster operations cannot work there
    DrawCanvas vector(&picture);
    EXPECT_EQ(vector.Image(), nullptr);
  }
  d.printing = 1;
  canvas.Image()->fill(Qt::white);
  d.DrawBox(20, 20, 0, 80, 60, 0, 0, 1);
  d.DrawBox(20, 20, 0, 80, 60, 0, 0, 1);
  // Drawn twice in copy mode the box stays, in the second colour.
  EXPECT_GT(CountColour(Snap(), 0x808080), 100);
}

}  // namespace


namespace {

struct FakeControl : ImageControl {
  int w = 120, h = 80, cursor = 0, cursorSets = 0, repaints = 0;
  int ClientWidth() const override { return w; }
  int ClientHeight() const override { return h; }
  int CursorShape() const override { return cursor; }
  void SetCursorShape(int c) override {
    cursor = c;
    ++cursorSets;
  }
  void Repaint() override { ++repaints; }
};

TEST(DrawControl, AttachSizesTheImageAndClearsIt) {
  DrawCanvas canvas(10, 10);
  FakeControl control;
  DrawingClass d;
  d.AttachImage(&canvas, &control);
  EXPECT_EQ(d.width, 120);
  EXPECT_EQ(canvas.Image()->width(), 120);
  EXPECT_EQ(canvas.Image()->height(), 80);
  d.ClearBackground(clRed);
  canvas.Flush();
  EXPECT_EQ(canvas.Pixel(119, 79), clRed);
  d.printing = 1;
  d.ClearBackground(clBlack);  // not on paper
  canvas.Flush();
  EXPECT_EQ(canvas.Pixel(0, 0), clRed);
  d.SetCursor(3);
  d.SetCursor(3);
  EXPECT_EQ(control.cursorSets, 1);
  d.UpdateControl();
  EXPECT_EQ(control.repaints, 1);
  // A later attach without a canvas keeps the canvas.
  control.w = 50;
  d.AttachImage(nullptr, &control);
  EXPECT_EQ(d.Canvas(), &canvas);
  EXPECT_EQ(canvas.Image()->width(), 50);
}

TEST(DrawControl, VectorOutputDrawsOverlaysInCopyMode) {
  const QString path = QString::fromStdString(olx::testing::TestFolder()) + "/view.svg";
  {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(200, 200));
    DrawCanvas canvas(&svg);
    ModelViewCursor d;
    d.AttachImage(&canvas, nullptr);
    d.width = d.height = 200;
    d.printing = 1;
    d.modifierSource = [] { return KeyModifiers{}; };
    d.ViewKey(3, 0, {});
    d.DrawGridDots();
    d.DrawBox(0, 0, 0, 8000, 6000, 3000, 1, 1);
    d.DrawSquareMarker(100, 100, 0, 0x40 | 1, -5);
    d.DrawAxisIndicator(0, 0, 0, 1000, 1);
    d.SetCursorMode(2);
    d.ShowCursorAt(100, 100, 0, 1);
    d.DrawNodeHandle(0, 0, 0, 1);
    d.DrawTransparentText(50, 50, "text", 0);
    d.DrawScaleLine(0, 0, 0, 8000, 6000, 3000, 1, 1.0f, -1.0f, 1);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray svgText = file.readAll();
  EXPECT_GT(svgText.size(), 1000);
  EXPECT_TRUE(svgText.contains("<svg"));
}

}  // namespace

namespace {

// Rows of tick marks left of a vertical axis at pixel column axisX.
int TickRows(const QImage& img, int column) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) n += Rgb(img, column, y) == kWhite ? 1 : 0;
  return n;
}

TEST_F(Pixels, ScaleAxisZTicksKeepFiveToTenIntervals) {
  struct Case {
    float zStep;
    int ticks;
  };
  // 0..3000: a z step of 1000 halves to 500 (six intervals); a step of 100
  // becomes a tenth of the range, 300 (ten intervals).
  for (const Case c : {Case{1000, 7}, Case{100, 11}}) {
    canvas.Image()->fill(Qt::black);
    d.view.kind = 1;  // side elevation: y across, z up
    d.view.modelMin = {0, 0, 0};
    d.view.scale = {0.05f, 0.05f};
    d.view.origin = {100, 20};
    d.view.markerSize = 100;
    d.SetGridSpacing(c.zStep);
    d.DrawScaleLine(0, 0, 0, 0, 0, 3000, 0x10 | 0x20, 1.0f, c.zStep, 0);
    EXPECT_EQ(TickRows(Snap(), 100 - 4), c.ticks) << c.zStep;
  }
}

TEST_F(Pixels, ScaleAxisKindZeroDrawsOnlyArrowsAndLetters) {
  d.view.kind = 0;
  d.view.origin = {20, 20};
  d.view.scale = {0.1f, 0.1f};
  d.view.markerSize = 40;
  d.SetGridSpacing(200);
  canvas.font.colour = clWhite;
  d.DrawScaleLine(0, 0, 0, 1500, 1500, 0, 0, 1.0f, -1.0f, 0);
  const QImage arrows = Snap();
  canvas.Image()->fill(Qt::black);
  d.DrawScaleLine(0, 0, 0, 1500, 1500, 0, 1, 1.0f, -1.0f, 0);
  const QImage full = Snap();
  // Kind 1 adds ticks below the x axis (plan ticks start at the origin: a 0 label).
  EXPECT_GT(CountColour(full, kWhite), CountColour(arrows, kWhite) + 50);
  EXPECT_EQ(Rgb(full, 20, 181), kWhite);   // the first x tick at the origin, 2m long downwards
  EXPECT_EQ(Rgb(arrows, 20, 181), kBlack);
  EXPECT_EQ(canvas.textAlign, TA_LEFT | TA_TOP);
  EXPECT_EQ(canvas.bkMode, BK_TRANSPARENT);
}

}  // namespace

namespace {

TEST_F(Pixels, CameraStraightAboveLaysItsRectangleFlat) {
  d.DrawCameraSymbol3D(100, 100, 50, 100, 100, 0, 30, 20, clRed);
  const QImage img = Snap();
  // In plan the rectangle shows whole: 30 either side across, 20 up and down.
  // (The small arrow heads at the corners reach a pixel or two further.)
  const QRect box = InkBox(img, kBlack);
  EXPECT_EQ(box.left(), 70);
  EXPECT_EQ(box.right(), 130);
  EXPECT_NEAR(box.top(), 80, 2);
  EXPECT_NEAR(box.bottom(), 120, 2);
  EXPECT_GT(CountColour(img, 0xFF0000), 150);
  EXPECT_EQ(canvas.pen.colour, clWhite);  // the pen colour comes back
  Graph3DClass graph;
  int painted = 0;
  graph.painter = [&](Graph3DClass&, int full) { painted += full; };
  graph.Redraw(1);
  EXPECT_EQ(painted, 1);
}

}  // namespace

// Polygons drawn one after another with changing pens, brushes and raster
// operations give each the pixels it gets on a canvas of its own: the
// painter's pen and brush are replaced only when they differ, so a stale
// one must never survive a change (nor a pen set by a point drawn between).
TEST_F(Pixels, ShapesInSequenceDrawAsEachAlone) {
  struct Shape {
    TColor pen;
    TPenStyle penStyle;
    TColor brush;
    TBrushStyle brushStyle;
    int rop;
    int x;  // left edge of the shape's own 40-pixel column
  };
  const Shape shapes[] = {
      {clWhite, psSolid, clRed, bsSolid, R2_COPYPEN, 0},   {clWhite, psClear, 0xFF0000u, bsSolid, R2_COPYPEN, 40},
      {0x00FF00u, psDot, 0xFF0000u, bsSolid, R2_COPYPEN, 80},    {0x00FF00u, psDot, 0xFF0000u, bsClear, R2_COPYPEN, 120},
      {clWhite, psSolid, clYellow, bsSolid, R2_XORPEN, 160},
  };
  auto draw = [&](DrawCanvas& c, const Shape& s) {
    c.pen.colour = s.pen;
    c.pen.style = s.penStyle;
    c.pen.width = 1;
    c.brush.colour = s.brush;
    c.brush.style = s.brushStyle;
    c.SetRasterOp(s.rop);
    const QPoint poly[5] = {{s.x + 5, 20}, {s.x + 35, 30}, {s.x + 30, 170}, {s.x + 10, 150}, {s.x + 2, 90}};
    c.Polygon(poly, 5);
    c.SetPixel(s.x + 20, 195, 0xFF00FFu);  // sets the painter's pen where it paints through it
  };
  for (const Shape& s : shapes) draw(canvas, s);
  const QImage together = Snap();
  for (const Shape& s : shapes) {
    DrawCanvas alone(200, 200);
    alone.Image()->fill(Qt::black);
    draw(alone, s);
    alone.Flush();
    EXPECT_EQ(Differing(together.copy(s.x, 0, 40, 200), alone.Image()->copy(s.x, 0, 40, 200)), 0) << "shape at " << s.x;
  }
  // Every pen mode maps to a raster operation that maps back to it.
  for (int mode = pmBlack; mode <= pmNotXor; ++mode)
    EXPECT_EQ(RasterOpToPenMode(PenModeToRasterOp(TPenMode(mode))), TPenMode(mode)) << mode;
  EXPECT_EQ(PenModeToRasterOp(pmCopy), R2_COPYPEN);
  EXPECT_EQ(PenModeToRasterOp(pmXor), R2_XORPEN);
}

// A node 1,000 km away in a view zoomed in to a thousand pixels a unit lies
// about 1e12 pixels off the image: its screen position is held within
// kMaxPixel, so markers and offsets added to it stay ints, and a line to it
// still crosses the image where it should.
TEST_F(Pixels, FarOffPointsDrawWithoutLeavingTheIntRange) {
  d.view.scale = {1000, 1000};
  float p[2];
  d.ModelToScreen(p, 1.0e9f, -1.0e9f, 0.0f);
  EXPECT_EQ(p[0], float(kMaxPixel));
  EXPECT_EQ(TruncPixel(-1e30), -kMaxPixel);
  EXPECT_EQ(TruncPixel(std::nan("")), 0);
  for (const float far : {1.0e9f, -1.0e9f}) {
    d.DrawPixel3D(far, far, 0, 3, -3);
    d.DrawCrossMarker(far, -far, 0);
    d.DrawSquareMarker(far, far, 0, 0, 2.0f);
    d.DrawCircleMarker(-far, far, 0, 2.0f);
    d.DrawNodeHandle(far, 0.05f, 0, 1);
    d.DrawLabel3D(far, far, 0, "far", 0, 0);
  }
  canvas.Image()->fill(Qt::black);
  // From (0, 0.1) out to 1,000 km along x: the row 100 pixels up is lit.
  d.MoveTo3D(0.0f, 0.1f, 0.0f);
  d.LineTo3D(1.0e9f, 0.1f, 0.0f);
  const QImage drawn = Snap();
  EXPECT_EQ(Rgb(drawn, 150, 100), kWhite);
  EXPECT_EQ(CountColour(drawn, kWhite), 200);
}

// The snap mark's letters, stroke by stroke from their table with line ends
// left out and XOR where strokes cross (the foot of I and the bar of E lose
// the pixel they share with the upright), worked out by hand on a grid of
// the glyph's cell: rows from 6 above the glyph origin to it, columns from
// it to the right. Delta, X, Y and Z stand 7 pixels apart.
TEST_F(Pixels, SnapMarkLettersFollowTheirStrokes) {
  struct Letter {
    int kind;
    const char* rows[7];
  };
  const Letter letters[] = {
      {8, {"######", "#....#", "#....#", "######", "#.....", "#.....", "#....."}},
      {16, {"......", "#.....", "#.....", "#.....", "#.....", "#.....", "#####."}},
      {32, {"#####.", "..#...", "..#...", "..#...", "..#...", "..#...", "##.##."}},
      {64, {"######", "#.....", "#.....", ".####.", "#.....", "#.....", "######"}},
      {128, {"#.....#", "##...##", "#.#.#.#", "#..#..#", "#.....#", "#.....#", "#.....#"}},
      {256, {"######", "#.....", "#.....", "#.....", "#.....", "#.....", "######"}},
      {1024, {"..##..", ".#..#.", "#....#", "#....#", "#....#", ".#..#.", "..##.."}},
      {512 | 1 | 2 | 4,
       {"............................", "...#...#....#.#....#.######.", "..#.#...#..#...##.#......#..",
        "..#.#....##......#......#...", ".#...#...##......#.....#....", ".#...#..#..#.....#....#.....",
        "########....#....#...######."}},
  };
  for (const Letter& l : letters) {
    SCOPED_TRACE(l.kind);
    d.ShowGuideAt(100, 100, 0, l.kind);
    // The mark's point is pixel (100, 100) at this scale: the glyph origin
    // is that plus the cursor size and 10 across, less it and 3 down.
    const int c = d.cursorSize, gx = 100 + c + 10, gy = 100 - c - 3;
    const QImage img = Snap();
    for (int r = 0; r < 7; ++r) {
      std::string got;
      for (std::size_t k = 0; l.rows[r][k]; ++k) got += Rgb(img, gx + int(k), gy - 6 + r) == kWhite ? '#' : '.';
      EXPECT_EQ(got, l.rows[r]) << "row " << r;
    }
    d.HideGuide();
  }
}
