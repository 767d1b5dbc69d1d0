// The screen polygon buffer and the 3-D object symbols (cone, camera symbols,
// viewing pyramid, tube) built in a local frame along the symbol's axis.
#include "common/screen_polygon.h"

#include <new>

#include "common/draw3d.h"

using namespace drawmath;

ScreenPolygon TheScreenPolygon;

// Points already held are dropped in every case, even when the array is reused. The test is
// against the last request, not the array's real size: Reserve(100), Reserve(10), Reserve(50)
// allocates again at the third call. When allocation fails the array stays null, so the next call
// tries again whatever size it asks for.
int ScreenPolygon::Reserve(int capacity) {
  if (!points_ || capacity_ < capacity) {
    points_.reset();
    allocated_ = 0;
    if (capacity > 0) {
      points_.reset(new (std::nothrow) QPoint[size_t(capacity)]);
      if (points_) allocated_ = capacity;
    }
  }
  count_ = 0;
  capacity_ = capacity;
  return points_ ? 1 : 0;
}

int ScreenPolygon::AddPixel(int x, int y) {
  // After Reserve(5) four points are accepted and the fifth call answers 0.
  if (!points_ || count_ >= capacity_ - 1 || count_ >= allocated_) return 0;
  // A repeat answers the unchanged count, which is above 0, so a caller can tell it from a
  // refusal.
  if (count_ > 0 && points_[count_ - 1] == QPoint(x, y)) return count_;
  points_[count_++] = QPoint(x, y);
  return count_;
}

// Truncation comes before the repeat test, so nearby points that fall on one pixel are stored
// once.
int ScreenPolygon::AddPoint(float x, float y) { return AddPixel(TruncPixel(x), TruncPixel(y)); }

// The points are left in place, so the same polygon can be drawn again until Clear or Reserve
// empties it.
int ScreenPolygon::Draw(DrawCanvas* canvas) const {
  if (!points_ || count_ <= 2 || !canvas) return 0;
  canvas->Polygon(points_.get(), count_);
  return 1;
}

// ---------------------------------------------------------------- symbols

namespace {

constexpr float kCircleStep = 0.2617994f;  // 15 degrees
// A full turn is 24 steps of 15 degrees. The margin absorbs rounding in the summed angle, so that
// the sample at 360 degrees is still taken and the ring closes; one step more, at 375 degrees,
// lies beyond it.
constexpr float kCircleEnd = 6.3146014f;   // 2 pi + pi / 100

// In the rotated frame local x runs along the line between the two points. Callers lay out a shape
// with y and z offsets about a pivot and rotate it into place.
ViewRotation AxisRotation(const Vector3D& from, const Vector3D& to) {
  ViewRotation r;
  r.SetAngles(AngleInPlan(from, to), AngleOfElevation(from, to));
  return r;
}

// The camera symbols turn a straight-down view by a quarter turn both ways.
ViewRotation CameraRotation(const Vector3D& eye, const Vector3D& target, bool* vertical) {
  // Height is not compared, so looking straight up takes this branch as well. With equal x and y
  // the line has no direction in plan from which to take an angle.
  const bool v = IsWithinTolerance(eye.x, target.x, 0.0f) && IsWithinTolerance(eye.y, target.y, 0.0f);
  if (vertical) *vertical = v;
  if (v) {
    ViewRotation r;
    r.SetAngles(kHalfPi, kHalfPi);
    return r;
  }
  return AxisRotation(eye, target);
}

// w and h are half sizes. The corners run round the rectangle, so joining neighbours, and the last
// to the first, draws its edges and never a diagonal.
void Corners(const ViewRotation& r, const Vector3D& t, float w, float h, Vector3D c[4]) {
  c[0] = r.RotatePoint({t.x, t.y - w, t.z - h}, t);
  c[1] = r.RotatePoint({t.x, t.y - w, t.z + h}, t);
  c[2] = r.RotatePoint({t.x, t.y + w, t.z + h}, t);
  c[3] = r.RotatePoint({t.x, t.y + w, t.z - h}, t);
}

// The corners of the view from e to t with half-angles aw and ah, in the
// plane through t across the line of sight; false for a half-angle of a
// right angle or more.
bool ViewCorners(const Vector3D& e, const Vector3D& t, float aw, float ah, Vector3D c[4]) {
  if (aw >= kHalfPi || ah >= kHalfPi) return false;
  const float dist = Distance3D(e, t);
  // The tangent times the distance gives the half size: 45 degrees at distance 10 gives 10.
  Corners(CameraRotation(e, t, nullptr), t, std::tan(aw) * dist, std::tan(ah) * dist, c);
  return true;
}

}  // namespace

// Draws a cone: a ring of radius r about b, square to the axis, with lines to the apex a. The
// first segment has no length, because prev starts at the sample for angle 0.
void Draw3DClass::DrawCircleFacing3D(float ax, float ay, float az, float bx, float by, float bz,
                                     float r) {
  const Vector3D a{ax, ay, az}, b{bx, by, bz};
  const ViewRotation rot = AxisRotation(a, b);
  Vector3D prev = rot.RotatePoint({bx, by, bz + r}, b);
  int k = 0;
  for (float s = 0.0f; s <= kCircleEnd; s += kCircleStep, ++k) {
    const Vector3D cur = rot.RotatePoint({bx, by + r * std::sin(s), bz + r * std::cos(s)}, b);
    DrawLine3D(prev.x, prev.y, prev.z, cur.x, cur.y, cur.z);
    // Every sixth step is 90 degrees, which gives four distinct lines to the apex; the one at step
    // 24 repeats the first.
    if (k % 6 == 0) DrawLine3D(cur.x, cur.y, cur.z, ax, ay, az);
    prev = cur;
  }
}

void Draw3DClass::DrawCameraSymbol3D(float ex, float ey, float ez, float tx, float ty, float tz,
                                     float w, float h, TColor colour) {
  if (!canvas) return;
  const Vector3D e{ex, ey, ez}, t{tx, ty, tz};
  bool vertical = false;
  const ViewRotation rot = CameraRotation(e, t, &vertical);
  float d = 10.0f * view.markerSize;
  // The vertical case uses a fixed rotation instead of one computed from eye to target, and the
  // offset along local x changes sign with it.
  if (vertical) d = -d;
  Vector3D c[4], f[4];
  Corners(rot, t, w, h, c);
  // The same rectangle moved by d along local x, in the order used by Corners, so that c[i] and
  // f[i] are the two ends of one edge.
  const Vector3D local[4] = {{tx + d, ty - w, tz - h}, {tx + d, ty - w, tz + h},
                             {tx + d, ty + w, tz + h}, {tx + d, ty + w, tz - h}};
  for (int i = 0; i < 4; ++i) f[i] = rot.RotatePoint(local[i], t);
  for (const Vector3D& k : c) DrawLine3D(ex, ey, ez, k.x, k.y, k.z);
  // The lines from the eye are already drawn in the caller's pen colour; only the frame and its
  // depth lines use the given one. The pen belongs to the canvas, so its colour is put back at the
  // end.
  const TColor saved = canvas->pen.colour;
  canvas->pen.colour = colour;
  MoveTo3D(c[0].x, c[0].y, c[0].z);
  for (int i = 1; i <= 4; ++i) LineTo3D(c[i % 4].x, c[i % 4].y, c[i % 4].z);
  for (int i = 0; i < 4; ++i) DrawDimensionLine(c[i].x, c[i].y, c[i].z, f[i].x, f[i].y, f[i].z, 0.33f);
  canvas->pen.colour = saved;
}

void Draw3DClass::DrawCameraSymbolAlt3D(float ex, float ey, float ez, float tx, float ty, float tz,
                                        float aw, float ah, TColor colour) {
  if (!canvas) return;
  const Vector3D e{ex, ey, ez}, t{tx, ty, tz};
  Vector3D c[4];
  // Leaving here comes before any drawing or pen change, so a refused angle leaves no half-drawn
  // symbol.
  if (!ViewCorners(e, t, aw, ah, c)) return;
  for (const Vector3D& k : c) DrawLine3D(ex, ey, ez, k.x, k.y, k.z);
  const TColor saved = canvas->pen.colour;
  canvas->pen.colour = colour;
  MoveTo3D(c[0].x, c[0].y, c[0].z);
  for (int i = 1; i <= 4; ++i) LineTo3D(c[i % 4].x, c[i % 4].y, c[i % 4].z);
  for (const Vector3D& k : c) {
    const Vector3D end = ExtendedPoint(e, k, 10.0f * view.markerSize);
    DrawDimensionLine(k.x, k.y, k.z, end.x, end.y, end.z, 0.33f);
  }
  canvas->pen.colour = saved;
}

void Draw3DClass::DrawViewPyramid3D(float ex, float ey, float ez, float tx, float ty, float tz,
                                    float aw, float ah) {
  const Vector3D e{ex, ey, ez}, t{tx, ty, tz};
  Vector3D c[4];
  if (!ViewCorners(e, t, aw, ah, c)) return;
  // Each pass draws one line from the eye and one base edge; at i = 4 the index wraps to 0 and
  // closes the base from c[3] to c[0].
  for (int i = 1; i <= 4; ++i) {
    const Vector3D& k = c[i % 4];
    const Vector3D& p = c[i - 1];
    DrawLine3D(ex, ey, ez, k.x, k.y, k.z);
    DrawLine3D(p.x, p.y, p.z, k.x, k.y, k.z);
  }
}

void Draw3DClass::DrawTube3D(float sx, float sy, float sz, float ex, float ey, float ez, float r) {
  if (r <= 0.0f) return;
  const Vector3D p{sx, sy, sz}, q{ex, ey, ez};
  // One rotation serves both ends, so points at the same angle on the two rings pair up and the
  // lines joining them run along the tube.
  const ViewRotation rot = AxisRotation(p, q);
  Vector3D prevP = rot.RotatePoint({sx, sy, sz + r}, p);
  Vector3D prevQ = rot.RotatePoint({ex, ey, ez + r}, q);
  int k = 0;
  for (float s = 0.0f; s <= kCircleEnd; s += kCircleStep, ++k) {
    const float dy = r * std::sin(s), dz = r * std::cos(s);
    const Vector3D curP = rot.RotatePoint({sx, sy + dy, sz + dz}, p);
    const Vector3D curQ = rot.RotatePoint({ex, ey + dy, ez + dz}, q);
    DrawLine3D(prevP.x, prevP.y, prevP.z, curP.x, curP.y, curP.z);
    DrawLine3D(prevQ.x, prevQ.y, prevQ.z, curQ.x, curQ.y, curQ.z);
    if (k % 6 == 0) DrawLine3D(curP.x, curP.y, curP.z, curQ.x, curQ.y, curQ.z);
    prevP = curP;
    prevQ = curQ;
  }
}
