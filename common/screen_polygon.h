#pragma once
// The buffer of pixel points that views, grids, legends and graphs fill and
// draw as one closed polygon. The last reserved place always stays free.
#include <QPoint>

#include <memory>

#include "common/drawing.h"

class ScreenPolygon {
 public:
  // Makes room for capacity points (a new array only when more is asked than
  // the last reservation); empties the polygon. 1 when an array exists.
  int Reserve(int capacity);
  // Appends a pixel unless it repeats the last one; the count, or 0 when
  // refused (no array, or capacity - 1 points held already).
  int AddPixel(int x, int y);
  int AddPoint(float x, float y);
  // Draws the closed polygon with the canvas pen and brush: 1, or 0 for fewer
  // than three points.
  int Draw(DrawCanvas* canvas) const;
  void Clear() { count_ = 0; }

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  const QPoint* Points() const { return points_.get(); }

 private:
  std::unique_ptr<QPoint[]> points_;
  int allocated_ = 0;
  int capacity_ = 0;
  int count_ = 0;
};

// The one buffer shared by the views and graphs of a program.
extern ScreenPolygon TheScreenPolygon;
