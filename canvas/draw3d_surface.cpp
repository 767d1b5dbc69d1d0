/*
 * Carries out the surface calls that take more than a plain forward to the 3-D drawing. Shapes are
 * built from model points that the drawing projects, while clearing and pictures work in pixels on
 * the canvas itself. Without a canvas, pen changes, clearing, pictures and polygon fills do
 * nothing.
 */
#include "canvas/draw3d_surface.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/geometry.h"

void Draw3DSurface::SetPen(const CanvasPen& pen) {
  if (!d_.canvas) return;
  d_.SetPen(pen.colour, pen.style, pen.width);
  // The drawing's SetPen is given no mode, so the mode is written to the canvas pen afterwards.
  d_.canvas->pen.mode = pen.mode;
}

void Draw3DSurface::RestorePen() {
  if (saved_.empty()) return;
  const CanvasPen pen = saved_.back();
  // Taken off the stack even without a canvas, so saves and restores stay paired.
  saved_.pop_back();
  if (d_.canvas) d_.canvas->pen = pen;
}

void Draw3DSurface::ClearBackground(TColor colour) {
  DrawCanvas* c = d_.canvas;
  if (!c || d_.printing) return;
  const CanvasBrush kept = c->brush;
  const TPenMode mode = c->pen.mode;
  // A pen left in XOR mode must not affect the fill.
  c->pen.mode = pmCopy;
  c->brush = {colour, bsSolid};
  c->FillRect(0, 0, c->Width(), c->Height());
  c->brush = kept;
  c->pen.mode = mode;
}

void Draw3DSurface::StretchImage(const QImage& picture, int x1, int y1, int x2, int y2, int rasterMode) {
  DrawCanvas* c = d_.canvas;
  if (!c || picture.isNull()) return;
  // Pending drawing goes out first, so that it ends up under the picture and not over it.
  c->Flush();
  QPaintDevice* device = c->Image() ? static_cast<QPaintDevice*>(c->Image()) : c->Device();
  if (!device) return;
  QPainter p(device);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Raster operations only work on images; elsewhere the picture is copied.
  if (c->Image()) {
    switch (rasterMode) {
      case 0: p.setCompositionMode(QPainter::CompositionMode_Source); break;
      case 1: p.setCompositionMode(QPainter::RasterOp_NotSource); break;
      case 2: p.setCompositionMode(QPainter::RasterOp_NotSourceAndNotDestination); break;
      case 3: p.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination); break;
      default: break;  // the canvas's own copy mode
    }
  }
  // A QRect made from two points includes both, hence the - 1: from 10 to 30 covers the 20 pixels
  // 10 to 29. Swapped corners give the same rectangle, without mirroring.
  const QRect target(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
  if (target.width() <= 0 || target.height() <= 0) return;
  p.drawImage(target, picture.convertToFormat(QImage::Format_RGB32));
}

void Draw3DSurface::DrawCone3D(const Vector3D& apex, const Vector3D& axisEnd, float half1, float half2) {
  constexpr float kHalfPi = 1.5707964f;
  // From a right angle upwards the tangent no longer gives a usable rim radius.
  if (half1 >= kHalfPi || half2 >= kHalfPi) return;
  Vector3D axis = axisEnd - apex;
  const float length = Distance3D(apex, axisEnd);
  if (!(length > 0.0f)) return;
  axis = axis * (1.0f / length);
  // Two directions across the axis: horizontal first, then up.
  Vector3D across = Cross(axis, Vector3D(0.0f, 0.0f, 1.0f));
  // A vertical axis has no horizontal direction across it from the cross product, so +x is taken.
  if (!NormaliseVector(across)) across = Vector3D(1.0f, 0.0f, 0.0f);
  const Vector3D up = Cross(across, axis);
  const float r1 = std::tan(half1) * length, r2 = std::tan(half2) * length;
  auto rim = [&](int k) {
    const float a = float(k) * 0.2617994f;  // 15 degrees
    return axisEnd + across * (r1 * std::cos(a)) + up * (r2 * std::sin(a));
  };
  const Vector3D first = rim(0);
  d_.MoveTo3D(first.x, first.y, first.z);
  for (int k = 1; k <= 24; ++k) {
    const Vector3D p = rim(k);
    d_.LineTo3D(p.x, p.y, p.z);
  }
  // Every sixth of the 24 rim points, 90 degrees apart, is joined to the apex.
  for (int k = 0; k < 24; k += 6) {
    const Vector3D p = rim(k);
    d_.DrawLine3D(apex.x, apex.y, apex.z, p.x, p.y, p.z);
  }
}

void Draw3DSurface::FillPolygon3D(const Vector3D* points, int count) {
  if (!d_.canvas || count < 3) return;
  std::vector<QPoint> pixels;
  pixels.reserve(size_t(count));
  for (int k = 0; k < count; ++k) {
    float s[2];
    d_.ModelToScreen(s, points[k].x, points[k].y, points[k].z);
    const QPoint q(TruncPixel(std::round(s[0])), TruncPixel(std::round(s[1])));
    // Neighbouring points that fall on the same pixel are merged; with fewer than three left there
    // is nothing to fill.
    if (pixels.empty() || pixels.back() != q) pixels.push_back(q);
  }
  if (pixels.size() > 2) d_.canvas->Polygon(pixels.data(), int(pixels.size()));
}

void Draw3DSurface::DrawExtentsAxes(int xorMode) {
  if (xorMode) d_.SetRasterOp(R2_XORPEN);
  const Vector3D& lo = d_.view.modelMin;
  const Vector3D& hi = d_.view.modelMax;
  d_.DrawAxisLines3D(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, 1);
  // Sets copy mode, whatever mode was active before the call.
  if (xorMode) d_.SetRasterOp(R2_COPYPEN);
}
