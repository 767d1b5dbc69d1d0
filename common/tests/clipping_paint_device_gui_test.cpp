// Drawing through the clipping device into an SVG: what lies outside the
// painter's clip leaves no ink in the rendered picture, whether the clip is a
// rectangle (lines cut and kept as lines) or another shape (cut outlines), and
// what lies inside comes out as drawn.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <functional>

#include "common/clipping_paint_device.h"

namespace {

const QSize kSize(200, 200);

// The SVG written while `draw` paints on the clipping device, rendered on white.
QImage Rendered(const std::function<void(QPainter&)>& draw, QByteArray* svg = nullptr) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(kSize);
    generator.setViewBox(QRect(QPoint(0, 0), kSize));
    ClippingPaintDevice device(&generator);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter);
  }
  if (svg) *svg = buffer.data();
  QImage image(kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QSvgRenderer(buffer.data()).render(&painter);
  return image;
}

// Pixels that are not white, counted inside and outside a region.
struct Ink {
  int inside = 0, outside = 0;
};
Ink InkAgainst(const QImage& image, const QRegion& allowed) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) (allowed.contains(QPoint(x, y)) ? ink.inside : ink.outside)++;
  return ink;
}

TEST(ClippingPaintDevice, LinesStopAtARectangularClipAndStayLines) {
  QByteArray svg;
  const QRect frame(50, 50, 100, 100);
  const QImage image = Rendered(
      [&](QPainter& p) {
        p.setClipRect(frame);
        p.setPen(QPen(Qt::red, 2));
        // A curve climbing far past the frame's top, as a value past a
        // graph's scale does, and a line wholly outside.
        const QPolygonF curve{{40, 140}, {100, 100}, {120, -300}, {190, 120}};
        p.drawPolyline(curve);
        p.drawLine(QPointF(0, 10), QPointF(200, 10));
      },
      &svg);
  // One pixel of slack for the pen's half width at the frame's edge.
  const Ink ink = InkAgainst(image, QRegion(frame.adjusted(-1, -1, 1, 1)));
  EXPECT_GT(ink.inside, 100);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_TRUE(svg.contains("<polyline"));  // still lines, not filled outlines
  // The part inside: (40,140)-(100,100) enters at x = 50 where y = 140 - 10 x 40/60.
  EXPECT_NE(image.pixel(75, 117) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ClippingPaintDevice, OtherClipsCutLinesFillsAndLeaveOutTextBeyondThem) {
  QPainterPath circle;
  circle.addEllipse(QPointF(100, 100), 50, 50);
  const QImage image = Rendered([&](QPainter& p) {
    p.setClipPath(circle);
    p.setPen(QPen(Qt::blue, 3));
    p.drawLine(QPointF(0, 100), QPointF(200, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::green);
    p.drawRect(QRectF(120, 20, 70, 160));
    p.setPen(Qt::black);
    p.drawText(QPointF(5, 195), "outside");
  });
  // Two pixels of slack for the smoothing of the rendered edge.
  QRegion allowed(QRect(48, 48, 105, 105), QRegion::Ellipse);
  const Ink ink = InkAgainst(image, allowed);
  EXPECT_GT(ink.inside, 100);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_NE(image.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);  // the line through the centre
  EXPECT_NE(image.pixel(135, 100) & 0xFFFFFF, 0xFFFFFFu);  // the fill inside the circle
}

TEST(ClippingPaintDevice, WithoutAClipEverythingIsDrawnWhole) {
  const QImage image = Rendered([](QPainter& p) {
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(QPointF(0, 10), QPointF(200, 10));
    p.drawPolyline(QPolygonF{{10, 190}, {100, 20}, {190, 190}});
  });
  EXPECT_NE(image.pixel(5, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(image.pixel(195, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(image.pixel(55, 105) & 0xFFFFFF, 0xFFFFFFu);  // y = 190 - 170 x 45/90
}

}  // namespace
