/*
 * Keeps one view record and uses it to turn model points into whole canvas pixels for a plan, two
 * elevations, an axonometric and a perspective picture. Code -99 of ViewKey prepares that record
 * in order: target, picture plane and eye, then the cached turn, the projected range, and last the
 * scale and origin through FitView. The other view codes and the zoom methods adjust parts of that
 * result, with fittedScale from the last fit as the limit for zooming in. ReadViewChunk and
 * WriteViewChunk move the record from and to a block of fixed size.
 */
#include "common/draw3d.h"
#include "common/angles.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>

using namespace drawmath;

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kTenDegrees = 0.17453292519943295f;
}  // namespace

KeyModifiers QueryKeyModifiers() {
  KeyModifiers m;
  // Qt can only be asked for the keyboard state when a GUI application object exists; without one
  // the default state is returned.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return m;
  const Qt::KeyboardModifiers q = QGuiApplication::queryKeyboardModifiers();
  m.shift = q.testFlag(Qt::ShiftModifier);
  m.ctrl = q.testFlag(Qt::ControlModifier);
  return m;
}

Draw3DClass::Draw3DClass() {
  view.kind = kPerspective;
  view.gridStep = {1000.0f, 1000.0f, 1000.0f};
  view.viewMax = {16000.0f, 10000.0f, 3000.0f};
  view.modelMax = {16000.0f, 10000.0f, 3000.0f};
  view.scale = {0.075f, 0.075f};
  view.fillFactor = 0.95f;
  view.markerSize = 4.0f;
  view.eyeDistance = 1.4f;
  // The diagonal is zero, and eye and picture plane are not placed here; code -99 of ViewKey fills
  // them in from the extents.
  view.modelDiagonal = 0.0f;
  view.snapStep = 100.0f;
  // These angles are in radians: 30 degrees down for the tilt and 30 degrees for the azimuth.
  view.tilt = -0.5235988f;
  view.azimuth = 0.5235988f;
  // The record's cached turn matches its angles, as SetViewRotation keeps
  // it: a model saved with this view (one whose file held none) stores the
  // same view that reading it back gives.
  view.rotation.SetAngles(view.azimuth, view.tilt);
}

// Does not compare the new minimum with the maximum; SnapExtentsToGrid replaces a reversed pair.
void Draw3DClass::SetMinExtents(float x, float y, float z) {
  view.modelMin = {x, y, z};
  ExtentsChanged();
}

void Draw3DClass::SetMaxExtents(float x, float y, float z) {
  view.modelMax = {x, y, z};
  ExtentsChanged();
}

void Draw3DClass::SetGridSteps(float x, float y, float z) {
  // A zero, negative or NaN value leaves that axis with its present step.
  if (x > 0.0f) view.gridStep.x = x;
  if (y > 0.0f) view.gridStep.y = y;
  if (z > 0.0f) view.gridStep.z = z;
}

// Picks two coordinates for the view kind, u to the right and w upwards, and places them with
// scale and origin. The axonometric and perspective kinds also need the cached turn and the
// projected range to be up to date.
int Draw3DClass::ModelToScreen(float out[2], float x, float y, float z) {
  const ViewRecord& v = view;
  float u = 0.0f, w = 0.0f;
  switch (v.kind) {
    case kPlan:
      u = (x - v.modelMin.x) * v.scale.x + v.origin.x;
      w = (y - v.modelMin.y) * v.scale.y + v.origin.y;
      break;
    case kSideElevation:
      u = (y - v.modelMin.y) * v.scale.x + v.origin.x;
      w = (z - v.modelMin.z) * v.scale.y + v.origin.y;
      break;
    case kFrontElevation:
      u = (x - v.modelMin.x) * v.scale.x + v.origin.x;
      w = (z - v.modelMin.z) * v.scale.y + v.origin.y;
      break;
    case kAxonometric: {
      const Vector3D q = ProjectAxonometric(x, y, z);
      u = (q.x - v.viewMin.x) * v.scale.x + v.origin.x;
      w = (q.y - v.viewMin.y) * v.scale.y + v.origin.y;
      break;
    }
    default: {
      const Vector3D q = ProjectPerspective(x, y, z);
      // The picture plane stands at a constant x, so the projected y and z carry the picture.
      u = (q.y - v.viewMin.y) * v.scale.x + v.origin.x;
      w = (q.z - v.viewMin.z) * v.scale.y + v.origin.y;
      break;
    }
  }
  out[0] = float(TruncPixel(u));
  // The upward value is cut to a whole pixel before the flip: with scale 0.5, origin 10, height
  // 600 and y 101 above the minimum, 60.5 becomes 60 and the result is 540.
  out[1] = float(TruncPixel(float(height) - float(TruncPixel(w))));
  return 1;
}

void Draw3DClass::MoveTo3D(float x, float y, float z) {
  float p[2];
  ModelToScreen(p, x, y, z);
  lastScreenPoint = {p[0], p[1]};
  DrawingClass::MoveTo(p[0], p[1]);
}

void Draw3DClass::LineTo3D(float x, float y, float z) {
  float p[2];
  ModelToScreen(p, x, y, z);
  lastScreenPoint = {p[0], p[1]};
  DrawingClass::LineTo(p[0], p[1]);
}

float Draw3DClass::GetTextWidthInModel(const QString& text) const {
  // Without a positive scale the answer is 1, which avoids dividing by zero; the test is written
  // so that NaN ends here too.
  if (!(view.scale.x > 0.0f)) return 1.0f;
  return GetTextWidth(text) / view.scale.x;
}

float Draw3DClass::GetTextHeightInModel(const QString& text) const {
  if (!(view.scale.y > 0.0f)) return 1.0f;
  return GetTextHeight(text) / view.scale.y;
}

// Turns the model about the target instead of moving the eye, then cuts the line from the turned
// point to the eye with the picture plane.
Vector3D Draw3DClass::ProjectPerspective(float x, float y, float z) const {
  const Vector3D r = view.rotation.RotatePointReversed({x, y, z}, view.target);
  return IntersectLineWithPlane(view.picturePlane, r, view.eye);
}

Vector3D Draw3DClass::ProjectAxonometric(float x, float y, float z) const {
  const Vector3D r = view.rotation.RotatePointReversed({x, y, z}, view.target);
  // Adding the turned height to y draws verticals upright and at full length: an edge 3000 high
  // spans 3000 in the picture.
  return {r.x, r.y + r.z, r.z};
}

namespace {
template <typename F>
void ForEachCorner(const ViewRecord& v, F f) {
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks minimum or maximum for one axis; 5, for example, is maximum x, minimum
    // y, maximum z.
    f((i & 1) ? v.modelMax.x : v.modelMin.x, (i & 2) ? v.modelMax.y : v.modelMin.y,
      (i & 4) ? v.modelMax.z : v.modelMin.z);
  }
}
}  // namespace

// Starts from the projected target so that the range has a real first value, then widens it by the
// corners. Eye, plane and turn must already be set.
void Draw3DClass::UpdatePerspectiveRange() {
  const Vector3D t = ProjectPerspective(view.target.x, view.target.y, view.target.z);
  view.viewMin = t;
  view.viewMax = t;
  ForEachCorner(view, [&](float x, float y, float z) {
    const Vector3D q = ProjectPerspective(x, y, z);
    view.viewMin.y = std::min(view.viewMin.y, q.y);
    view.viewMin.z = std::min(view.viewMin.z, q.z);
    view.viewMax.y = std::max(view.viewMax.y, q.y);
    view.viewMax.z = std::max(view.viewMax.z, q.z);
  });
}

void Draw3DClass::UpdateAxonometricRange() {
  const Vector3D& t = view.target;
  // The target is the pivot of the turn and is not moved by it, so its projection can be written
  // down directly.
  view.viewMin = {t.x, t.y + t.z, t.z};
  view.viewMax = view.viewMin;
  ForEachCorner(view, [&](float x, float y, float z) {
    const Vector3D q = ProjectAxonometric(x, y, z);
    view.viewMin.x = std::min(view.viewMin.x, q.x);
    view.viewMin.y = std::min(view.viewMin.y, q.y);
    view.viewMax.x = std::max(view.viewMax.x, q.x);
    view.viewMax.y = std::max(view.viewMax.y, q.y);
  });
}

int Draw3DClass::FitView(float fill, int w, int h) {
  // A width or height of 1 or less is ignored and the last known one is used.
  if (h > 1) height = h;
  else h = height;
  if (w > 1) width = w;
  else w = width;
  const ViewRecord& v = view;
  float ex = 0.0f, ey = 0.0f;
  switch (v.kind) {
    case kPlan: ex = v.modelMax.x - v.modelMin.x; ey = v.modelMax.y - v.modelMin.y; break;
    case kSideElevation: ex = v.modelMax.y - v.modelMin.y; ey = v.modelMax.z - v.modelMin.z; break;
    case kFrontElevation: ex = v.modelMax.x - v.modelMin.x; ey = v.modelMax.z - v.modelMin.z; break;
    case kAxonometric: ex = v.viewMax.x - v.viewMin.x; ey = v.viewMax.y - v.viewMin.y; break;
    default: ex = v.viewMax.y - v.viewMin.y; ey = v.viewMax.z - v.viewMin.z; break;
  }
  const bool flat = v.kind == kPlan || v.kind == kSideElevation || v.kind == kFrontElevation;
  const float wh = GetTextHeight("W");
  const float ww = GetTextWidth("W");
  float hu = float(h), wu = float(w);
  // Only plan and elevations take the text margins off the space; the projected views are scaled
  // to the full window.
  if (flat) {
    hu = float(TruncPixel(h - wh * (topMargin + bottomMargin)));
    wu = float(TruncPixel(w - ww * (leftMargin + rightMargin)));
  }
  float sx = ex > 0.0f ? wu / ex * fill : 1.0f;
  float sy = ey > 0.0f ? hu / ey * fill : 1.0f;
  // A vanishing scale is replaced by 1, so later divisions by it stay finite.
  if (sx < 1e-6f) sx = 1.0f;
  if (sy < 1e-6f) sy = 1.0f;
  // Stored before the two axes are made equal; the zoom methods allow up to 100 times these
  // values.
  fittedScale = {sx, sy};
  // The projected views use one scale for both axes whatever uniformScale says, since unequal
  // scales would distort them.
  if (uniformScale || !flat) sx = sy = std::min(sx, sy);
  view.scale = {sx, sy};
  view.origin.x = float(TruncPixel(ww * leftMargin + (wu - ex * sx) / 2.0f));
  view.origin.y = float(TruncPixel(wh * bottomMargin + (hu - ey * sy) / 2.0f));
  // Bit 1 of the options keeps the present marker size; otherwise it follows the model diagonal.
  if (!(optionBits & 1)) view.markerSize = 0.004f * Distance3D(view.modelMin, view.modelMax);
  view.fillFactor = fill;
  ExtentsChanged();
  return 1;
}

// Must follow a change of azimuth, tilt or kind, because the projections read the cached turn and
// not the angles. The axonometric view ignores the tilt and shifts the azimuth by a quarter turn.
// SetRotation gets the same angles with opposite sign.
void Draw3DClass::SetViewRotation() {
  if (view.kind == kAxonometric) {
    view.rotation.SetAngles(view.azimuth - kHalfPiF, 0.0f);
    SetRotation(-(view.azimuth - kHalfPiF), 0.0f);
  } else {
    view.rotation.SetAngles(view.azimuth, view.tilt);
    SetRotation(-view.azimuth, -view.tilt);
  }
}

// Zoom about the window centre by (1 + s) inwards or (1 - s) outwards.
void Draw3DClass::ZoomAboutCentre(float s, int in) {
  const float hw = float(width) / 2.0f;
  const float hh = float(height) / 2.0f;
  const float f = in ? 1.0f + s : 1.0f - s;
  view.scale.x *= f;
  view.scale.y *= f;
  if (view.scale.x < 1e-6f) view.scale.x = 1.0f;
  if (view.scale.y < 1e-6f) view.scale.y = 1.0f;
  // With a half width of 400, an origin of 100 and s 0.1, nx is 400 - 330 = 70.
  const float nx = float(TruncPixel(hw - (hw - view.origin.x) * (1.0f + s)));
  const float ny = float(TruncPixel(hh - (hh - view.origin.y) * (1.0f + s)));
  if (in) {
    view.origin = {nx, ny};
  } else {
    // Mirrors the inward step: 200 - 70 = 130, which is 400 - 300 * 0.9, so the centre holds when
    // zooming out as well.
    view.origin = {2.0f * view.origin.x - nx, 2.0f * view.origin.y - ny};
  }
}

int Draw3DClass::ViewKey(int code, int fine) { return ViewKey(code, fine, modifierSource()); }

int Draw3DClass::ViewKey(int code, int fine, KeyModifiers mods) {
  // Shift stands in for the fine flag only when the caller passes 0.
  if (fine == 0) fine = mods.shift ? 1 : 0;
  // Codes 0 to 4 choose the view kind and go on as a full fit, since each kind has its own range.
  if (code >= 0 && code <= 4) {
    view.kind = code;
    code = -99;
  }
  // With Shift the zoom codes become 20 and 21, which move the eye and keep the smaller s of 0.05.
  if (mods.shift && (code == 10 || code == 11)) code += 10;
  float s = 0.05f;
  if (code == 10 || code == 11) s = mods.ctrl ? 0.01f : 0.1f;
  const float step = fine ? kRadiansPerDegreeF : kTenDegrees;
  const Vector3D centre = (view.modelMin + view.modelMax) * 0.5f;

  switch (code) {
    case -99: {
      const float d = Distance3D(view.modelMin, view.modelMax);
      view.modelDiagonal = d;
      view.target = centre;
      view.picturePlane.a = 1.0f;
      view.picturePlane.b = 0.0f;
      view.picturePlane.c = 0.0f;
      // The picture plane x = target.x - D lies a diagonal beyond the target
      // as seen from the eye, wherever the model sits: bringing the eye
      // nearer (code 20) enlarges the picture, which that key's zoom out
      // evens, and the eye never reaches the plane (a plane between eye and
      // target shrank the model to a dot and then turned it upside down).
      view.picturePlane.d = d - view.target.x;
      // With target.x 8000, a diagonal of 20000 and a distance of 1.4, the eye is at x = 36000 and
      // the plane at x = -12000.
      view.eye = {view.target.x + view.eyeDistance * d, view.target.y, view.target.z};
      // The order matters: the range is measured with the new turn, and FitView scales by that
      // range.
      SetViewRotation();
      if (view.kind == kAxonometric) UpdateAxonometricRange();
      else UpdatePerspectiveRange();
      FitView(view.fillFactor, width, height);
      ExtentsChanged();
      return 1;
    }
    case 6:
      // Codes 6 to 9 change one angle and the cached turn; range, scale and origin stay as last
      // fitted, so the model turns without being rescaled. Rounding brings the angle back onto
      // whole steps of 1 or 10 degrees.
      view.azimuth = RoundToStep(view.azimuth - step, step);
      // Past a full turn the angle is brought back by one turn, so it does not grow without limit.
      if (view.azimuth < -kTwoPi) view.azimuth += float(kTwoPi);
      SetViewRotation();
      return 1;
    case 8:
      view.azimuth = RoundToStep(view.azimuth + step, step);
      if (view.azimuth > kTwoPi) view.azimuth -= float(kTwoPi);
      SetViewRotation();
      return 1;
    case 7:
      view.tilt = RoundToStep(view.tilt + step, step);
      if (view.tilt > kTwoPi) view.tilt -= float(kTwoPi);
      SetViewRotation();
      return 1;
    case 9:
      view.tilt = RoundToStep(view.tilt - step, step);
      if (view.tilt < -kTwoPi) view.tilt += float(kTwoPi);
      SetViewRotation();
      return 1;
    case 10: {
      const float nx = view.scale.x * (1.0f + s);
      const float ny = view.scale.y * (1.0f + s);
      // Tested before anything is changed: with a fitted scale of 0.075 the zoom stops at 7.5.
      if (nx > 100.0f * fittedScale.x || ny > 100.0f * fittedScale.y) return 0;
      ZoomAboutCentre(s, 1);
      return 1;
    }
    case 11:
      ZoomAboutCentre(s, 0);
      return 1;
    case 13: view.origin.x -= float(width) * (fine ? 0.01f : 0.1f); return 1;
    case 14: view.origin.y += float(height) * (fine ? 0.01f : 0.1f); return 1;
    case 15: view.origin.x += float(width) * (fine ? 0.01f : 0.1f); return 1;
    case 16: view.origin.y -= float(height) * (fine ? 0.01f : 0.1f); return 1;
    case 20: {
      float k = view.eyeDistance;
      const float d = view.modelDiagonal;
      // The balancing zoom fades from the full s near distance 0.5 to nothing at 2: at 1.4 the
      // factor is 1 - 0.9 * 2 / 3 = 0.4, so s is 0.02.
      s = (k > 0.5f && k <= 2.0f) ? (1.0f - (k - 0.5f) * 2.0f / 3.0f) * s : 0.0f;
      // Below 0.5 the distance no longer shrinks, so stepping down from above ends no lower than
      // 0.475.
      if (k >= 0.5f) k *= 0.95f;
      view.eyeDistance = k;
      // Uses the diagonal stored by code -99, so a fit must have run before the eye is moved.
      view.eye.x = view.target.x + k * d;
      ZoomAboutCentre(s, 0);
      return 1;
    }
    case 21: {
      float k = view.eyeDistance * 1.05f;
      view.eyeDistance = k;
      view.eye.x = view.target.x + k * view.modelDiagonal;
      // Here the fade is taken from the new distance, where code 20 uses the old one. Beyond 2 the
      // eye still moves away but the scale stays.
      s = (k >= 0.5f && k <= 2.0f) ? (1.0f - (k - 0.5f) * 2.0f / 3.0f) * s : 0.0f;
      const float nx = view.scale.x * (1.0f + s);
      const float ny = view.scale.y * (1.0f + s);
      if (nx > 100.0f * fittedScale.x || ny > 100.0f * fittedScale.y) return 0;
      ZoomAboutCentre(s, 1);
      return 1;
    }
    // Places target, plane and eye again for changed extents, but leaves range, scale, origin and
    // the stored diagonal alone.
    case 22: {
      const float d = Distance3D(view.modelMin, view.modelMax);
      view.target = centre;
      view.picturePlane.a = 1.0f;
      view.picturePlane.b = 0.0f;
      view.picturePlane.c = 0.0f;
      view.picturePlane.d = d - view.target.x;  // as for -99
      view.eye = {view.target.x + view.eyeDistance * d, view.target.y, view.target.z};
      SetViewRotation();
      return 1;
    }
    default:
      // An unknown code still refreshes the cached turn, but returns 0.
      SetViewRotation();
      return 0;
  }
}

// Multiplies both scales by f about the window centre. Above the limit it returns 0 with the view
// unchanged.
int Draw3DClass::Zoom(float f) {
  const float nx = view.scale.x * f;
  const float ny = view.scale.y * f;
  if (nx > 100.0f * fittedScale.x || ny > 100.0f * fittedScale.y) return 0;
  view.scale = {nx < 1e-6f ? 1.0f : nx, ny < 1e-6f ? 1.0f : ny};
  const float hw = float(width) / 2.0f, hh = float(height) / 2.0f;
  view.origin.x = float(TruncPixel(hw - f * (hw - view.origin.x)));
  view.origin.y = float(TruncPixel(hh - f * (hh - view.origin.y)));
  return 1;
}

int Draw3DClass::ZoomToRect(int x1, int y1, int x2, int y2) {
  // A side without length counts as factor 1, so a click without a drag leaves the view as it is.
  const float fx = x1 == x2 ? 1.0f : float(width) / float(std::abs(x2 - x1));
  const float fy = y1 == y2 ? 1.0f : float(height) / float(std::abs(y2 - y1));
  const float f = std::min(fx, fy);
  if (view.scale.x * f > 100.0f * fittedScale.x) return 0;
  if (f != 1.0f) {
    // Moves the rectangle's lower left corner to the window's before scaling. In an 800 by 600
    // window, (200, 150) to (400, 450) gives factors 4 and 2, so f is 2; the origin loses 200 and
    // 150 and is then doubled.
    view.origin.x -= float(std::min(x1, x2));
    view.origin.y -= float(height - std::max(y1, y2));
  }
  view.scale.x *= f;
  view.scale.y *= f;
  if (view.scale.x < 1e-6f) view.scale.x = 1.0f;
  if (view.scale.y < 1e-6f) view.scale.y = 1.0f;
  view.origin.x *= f;
  view.origin.y *= f;
  return 1;
}

void Draw3DClass::SnapExtentsToGrid() {
  Vector3D& mn = view.modelMin;
  Vector3D& mx = view.modelMax;
  float g = view.gridStep.x;
  // A reversed pair is replaced by a default extent, so the spans below are not negative.
  if (mx.x < mn.x) { mn.x = 0.0f; mx.x = 15000.0f; }
  if (mx.y < mn.y) { mn.y = 0.0f; mx.y = 10000.0f; }
  if (mx.z < mn.z) { mn.z = 0.0f; mx.z = 3000.0f; }
  // The step may be at most a tenth of a side in plan; the height does not lower it.
  if (mx.x - mn.x < g) g = (mx.x - mn.x) * 0.1f;
  if (mx.y - mn.y < g) g = (mx.y - mn.y) * 0.1f;
  for (float span : {mx.x - mn.x, mx.y - mn.y, mx.z - mn.z}) {
    // Raises a step that would cut a span into more than 250 parts: for a span of 16000 a step of
    // 10 is below 64 and becomes 1600.
    if (span * 0.004f > g) g = span * 0.1f;
  }
  // With no extent on any axis the step would be zero, and rounding needs a positive one.
  if (!(g > 0.0f)) g = 0.001f;
  auto snap = [g](float& lo, float& hi) {
    float r = RoundToStep(lo, g);
    // Both ends are pushed strictly outwards, even from a grid line: 0 to 1000 with step 100
    // becomes -100 to 1100.
    if (!(r < lo)) r -= g;
    float s = RoundToStep(hi, g);
    if (!(s > hi)) s += g;
    lo = r;
    hi = s;
    if (lo + g > hi) hi = lo + g;
  };
  snap(mn.x, mx.x);
  snap(mn.y, mx.y);
  snap(mn.z, mx.z);
  SetGridSpacing(g);
}

// Plan and elevations place the eye one model diagonal from the given point: above it, towards
// positive x, or towards negative y.
Vector3D Draw3DClass::GetEyePosition(float x, float y, float z) const {
  const float d = Distance3D(view.modelMin, view.modelMax);
  switch (view.kind) {
    case kPlan: return {x, y, z + d};
    case kSideElevation: return {x + d, y, z};
    case kFrontElevation: return {x, y - d, z};
    case kAxonometric: {
      ViewRotation r;
      r.SetAngles(-view.azimuth, 0.7853982f);
      return r.RotatePoint({x + d, y, z}, {x, y, z});
    }
    default: {
      ViewRotation r;
      r.SetAngles(-view.azimuth, -view.tilt);
      // The projection turns the model and leaves the eye in place, so the eye is turned the
      // opposite way here to get its place in the model. The given point plays no part in this
      // case.
      return r.RotatePoint(view.eye, view.target);
    }
  }
}

// A null pointer or too few bytes returns 0 and changes nothing. storedViews may be null;
// otherwise it must have room for five records.
int Draw3DClass::ReadViewChunk(const uint8_t* data, size_t length, int oldVersion,
                               ViewRecord* storedViews) {
  if (!data || length < kViewChunkSize) return 0;
  ViewChunkPayload payload;
  // Copied instead of cast, so the bytes need no particular alignment.
  std::memcpy(&payload, data, kViewChunkSize);
  view = payload.current;
  monochrome = payload.monochrome;
  if (storedViews) {
    for (int i = 0; i < 5; ++i) storedViews[i] = payload.stored[i];
  }
  // For an old version the option bits in the block are ignored and cleared.
  optionBits = oldVersion ? 0 : payload.optionBits;
  return 1;
}

void Draw3DClass::WriteViewChunk(uint8_t out[kViewChunkSize], const ViewRecord* storedViews) const {
  ViewChunkPayload payload{};
  std::memset(payload.reserved, 0, sizeof payload.reserved);
  auto clean = [](ViewRecord r) {
    // Clears the scratch values in a copy, so they do not reach the output and the live view keeps
    // its own.
    std::memset(r.rotation.work, 0, sizeof r.rotation.work);
    return r;
  };
  payload.current = clean(view);
  payload.monochrome = monochrome;
  for (int i = 0; i < 5; ++i) {
    if (storedViews) {
      payload.stored[i] = clean(storedViews[i]);
    } else {
      // Without stored views the five places are filled with default records, so the block keeps
      // its size and layout.
      payload.stored[i] = ViewRecord();
    }
  }
  payload.optionBits = optionBits;
  std::memcpy(out, &payload, kViewChunkSize);
}
