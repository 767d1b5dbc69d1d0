// The screen polygon buffer: reservation, refusals and truncation.
#include <gtest/gtest.h>

#include "common/screen_polygon.h"

namespace {

// One reserved place is held back: Reserve(5) takes four pixels, returning the new counts 1 to 4,
// then refuses the fifth with 0 and leaves Count at 4. Clear drops the points but keeps the
// reservation, so the next pixel returns 1.
TEST(DrawScreenPolygon, LastReservedPlaceStaysFree) {
  ScreenPolygon p;
  EXPECT_EQ(p.AddPixel(1, 1), 0);  // nothing reserved
  EXPECT_EQ(p.Reserve(5), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.AddPixel(i, 0), i + 1);
  EXPECT_EQ(p.AddPixel(9, 9), 0);
  EXPECT_EQ(p.Count(), 4);
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
  EXPECT_EQ(p.AddPixel(3, 3), 1);
}

TEST(DrawScreenPolygon, PointsTruncateAndRepeatsAreDropped) {
  ScreenPolygon p;
  p.Reserve(10);
  EXPECT_EQ(p.AddPoint(10.7f, 20.2f), 1);
  EXPECT_EQ(p.AddPoint(10.2f, 20.9f), 1);
  // Conversion cuts toward zero, so -0.5 and -0.9 both become 0; rounding down would give -1.
  EXPECT_EQ(p.AddPoint(-0.5f, -0.9f), 2);
  EXPECT_EQ(p.Points()[1], QPoint(0, 0));
  EXPECT_EQ(p.AddPoint(10.0f, 20.0f), 3);  // only consecutive repeats are dropped
}

TEST(DrawScreenPolygon, ReserveKeepsALargerArrayButHonoursTheAskedRoom) {
  ScreenPolygon p;
  ASSERT_EQ(p.Reserve(52), 1);
  const QPoint* first = p.Points();
  ASSERT_EQ(p.Reserve(12), 1);
  EXPECT_EQ(p.Points(), first);
  int accepted = 0;
  // AddPixel returns the new count or 0, so the sum counts acceptances: 11 of 20 for a room of 12.
  for (int i = 0; i < 20; ++i) accepted += p.AddPixel(i, i) ? 1 : 0;
  EXPECT_EQ(accepted, 11);
  ASSERT_EQ(p.Reserve(30), 1);
  EXPECT_EQ(p.Count(), 0);
  accepted = 0;
  for (int i = 0; i < 40; ++i) accepted += p.AddPixel(i, i) ? 1 : 0;
  EXPECT_EQ(accepted, 29);
  EXPECT_EQ(p.Reserve(0), 1);  // the array stays; nothing fits
  EXPECT_EQ(p.AddPixel(1, 1), 0);
}

TEST(DrawScreenPolygon, DrawNeedsThreePoints) {
  ScreenPolygon p;
  DrawCanvas canvas(20, 20);
  EXPECT_EQ(p.Draw(&canvas), 0);
  p.Reserve(8);
  p.AddPixel(2, 2);
  p.AddPixel(15, 2);
  EXPECT_EQ(p.Draw(&canvas), 0);
  p.AddPixel(2, 15);
  canvas.brush.colour = clRed;
  EXPECT_EQ(p.Draw(&canvas), 1);
  canvas.Flush();
  // The long side runs along x + y = 17, so 5 + 5 falls inside and 14 + 14 outside.
  EXPECT_EQ(canvas.Pixel(5, 5), clRed);      // inside the triangle
  EXPECT_EQ(canvas.Pixel(14, 14), clWhite);  // beyond its long side
}

}  // namespace
