/*
 * Keeps one view record (eye, target, angles, field of view, depth distances, box) consistent and
 * turns it into the matrices that drawing and picking use. Camera codes, keys and mouse drags
 * change the record, then PlaceEye derives the eye from the angles or UpdateCameraAngles derives
 * the angles from the eye, depending on which side was changed. Perspective orbits at the view
 * distance, while plan, side and front stand the eye far out along an axis. Fitting needs a
 * finished box, and the depth range needs the final field of view, so the order is box, eye, field
 * of view, depth. ComputeCamera must run before a mouse position can be unprojected, because that
 * reads its matrices and viewport.
 */
#include "opengl/gl_camera.h"
#include "common/angles.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "common/colour_blend.h"
#include "common/random15.h"
#include "opengl/gl_matrix.h"
#include "opengl/gl_sun_paths.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// About 0.0001 radians short of a right angle. The cosine of a clamped altitude therefore stays
// above zero, and the eye keeps a plan direction from which the azimuth can be read back.
constexpr float kAltitudeLimit = 1.5706964f;
constexpr float kSteepAltitude = 1.413716694f;  // 81 degrees
constexpr float kMinFieldOfView = 0.01f;
constexpr float kMaxFieldOfView = 160.0f;

bool Finite(const Vector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The replacement for a non-finite value has to come before the clamp, because std::clamp hands a
// NaN back unchanged.
float ClampFov(float fov) { return std::clamp(FiniteOr(fov, 45.0f), kMinFieldOfView, kMaxFieldOfView); }
float ClampAltitude(float a) { return std::clamp(a, -kAltitudeLimit, kAltitudeLimit); }

// The angle at the eye between the target and a point, radians.
float AngleAtEye(const Vector3D& eye, const Vector3D& target, const Vector3D& p) {
  // The differences are taken in double: in plan and the elevations the eye stands a hundred view
  // distances away, where float products would lose the small angles.
  const double ax = double(target.x) - eye.x, ay = double(target.y) - eye.y, az = double(target.z) - eye.z;
  const double bx = double(p.x) - eye.x, by = double(p.y) - eye.y, bz = double(p.z) - eye.z;
  const double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz);
  // A point at the eye, or an eye on its target, has no direction. The angle 0 makes such a point
  // count as inside the cone and adds nothing to a widest angle.
  if (!(la > 0.0) || !(lb > 0.0)) return 0.0f;
  const double k = (ax * bx + ay * by + az * bz) / (la * lb);
  if (!std::isfinite(k)) return 0.0f;
  // Rounding can push the cosine of nearly parallel directions just past 1, where acos would give
  // NaN.
  return float(std::acos(std::clamp(k, -1.0, 1.0)));
}

// The bits of the index pick the maximum for x, y and z: corner 5 (binary 101) has the largest x,
// the smallest y and the largest z.
void Corners(const Vector3D& mn, const Vector3D& mx, Vector3D out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
}

// The steady clock does not jump when the system time is set, so a running transition neither
// stalls nor skips.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The unit vectors of the screen's right and up in model space, from the
// look-at basis of the view.
void ScreenAxes(const GLCamera& c, Vector3D& right, Vector3D& up) {
  double m[16];
  const Vector3D upVector = c.UsesYUp() ? Vector3D{0.0f, 1.0f, 0.0f} : Vector3D{0.0f, 0.0f, 1.0f};
  glmath::LookAt(glmath::ToPoint3(c.view.eye), glmath::ToPoint3(c.view.target), glmath::ToPoint3(upVector), m);
  // OpenGL matrices are stored by columns, so the screen's axes, which are the rows of the
  // rotation, are read four elements apart.
  right = {float(m[0]), float(m[4]), float(m[8])};
  up = {float(m[1]), float(m[5]), float(m[9])};
}

}  // namespace

// Takes off one turn at most, so the result lies within one turn either way only if the input lies
// within two. Negative angles stay negative: 7.0 becomes about 0.717, while -1.0 is kept.
float WrapAngle(float angle) {
  if (angle > kTwoPi) angle -= kTwoPi;
  else if (angle < -kTwoPi) angle += kTwoPi;
  return angle;
}

GLCamera::GLCamera() {}

// The box starts inside out, so the first point given to ExtendExtents becomes both its minimum
// and its maximum. An axis that is still inside out afterwards tells FinishExtents that no point
// arrived.
void GLCamera::ResetExtents() {
  view.extentsMax = {-9999999.0f, -9999999.0f, -9999999.0f};
  view.extentsMin = {9999999.0f, 9999999.0f, 9999999.0f};
}

void GLCamera::ExtendExtents(float x, float y, float z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  view.extentsMin = {std::min(view.extentsMin.x, x), std::min(view.extentsMin.y, y), std::min(view.extentsMin.z, z)};
  view.extentsMax = {std::max(view.extentsMax.x, x), std::max(view.extentsMax.y, y), std::max(view.extentsMax.z, z)};
}

Vector3D GLCamera::GetModelCentre() const {
  const Vector3D& a = view.extentsMin;
  const Vector3D& b = view.extentsMax;
  Vector3D c{float((double(a.x) + b.x) / 2.0), float((double(a.y) + b.y) / 2.0), float((double(a.z) + b.z) / 2.0)};
  // In perspective the view aims at a third of the height instead of the middle: a box from 0 to
  // 3000 gives 1000 here and 1500 in the other modes.
  if (view.viewMode == kGLPerspective) c.z = float(a.z + (double(b.z) - a.z) / 3.0);
  return c;
}

void GLCamera::NewJitterSeed() {
  SeedRandom(-1);
  view.sketchSeed = int32_t(std::lround(RandomFraction() * 32768.0f));
}

// Looking straight down, the z axis is parallel to the view and cannot serve as the up vector, so
// y takes its place. ComputeCamera and ScreenAxes both ask here, which keeps pans along the axes
// of the drawn screen.
bool GLCamera::UsesYUp() const {
  return view.viewMode == kGLPlan || std::fabs(view.altitude) > kSteepAltitude;
}

// Replaces unusable numbers by those of a fresh record and limits the rest to their ranges. The
// near distance is settled before the far one, because the last step measures the far distance
// against it.
void GLCamera::SanitizeView() {
  GLViewRecord& v = view;
  const GLViewRecord d;
  if (v.viewMode < 0 || v.viewMode > 3) v.viewMode = kGLPerspective;
  if (!Finite(v.eye)) v.eye = d.eye;
  if (!Finite(v.target)) v.target = d.target;
  // One bad corner replaces both, so a default corner is not paired with one from another box.
  if (!Finite(v.extentsMin) || !Finite(v.extentsMax)) {
    v.extentsMin = d.extentsMin;
    v.extentsMax = d.extentsMax;
  }
  for (float* s : {&v.gridStep.x, &v.gridStep.y, &v.gridStep.z})
    if (!(*s > 0.0f) || !std::isfinite(*s)) *s = 1000.0f;
  v.fogStart = FiniteOr(v.fogStart, d.fogStart);
  v.nearDistance = std::max(0.0f, FiniteOr(v.nearDistance, d.nearDistance));
  v.farDistance = FiniteOr(v.farDistance, d.farDistance);
  v.fieldOfView = ClampFov(v.fieldOfView);
  v.textSize = FiniteOr(v.textSize, d.textSize);
  v.fitFactor = FiniteOr(v.fitFactor, d.fitFactor);
  v.viewDistance = FiniteOr(v.viewDistance, 1.0f);
  v.snapStep = FiniteOr(v.snapStep, d.snapStep);
  v.altitude = std::clamp(FiniteOr(v.altitude, d.altitude), -kPiF, kPiF);
  // WrapAngle removes a single turn, so the azimuth is first limited to two turns; together they
  // bring it within one turn of zero.
  v.azimuth = WrapAngle(std::clamp(FiniteOr(v.azimuth, d.azimuth), -2.0f * kTwoPi, 2.0f * kTwoPi));
  v.strokeCount = std::clamp(v.strokeCount, 1, 10);
  v.outlineMode = std::clamp(v.outlineMode, 0, 4);
  v.surfaceMode = std::clamp(v.surfaceMode, 0, 4);
  v.lineWidth = std::clamp(FiniteOr(v.lineWidth, 1.0f), 0.1f, 10.0f);
  v.segmentLength = FiniteOr(v.segmentLength, d.segmentLength);
  v.jitter = FiniteOr(v.jitter, d.jitter);
  v.extension = FiniteOr(v.extension, d.extension);
  v.shadowContrast = std::clamp(FiniteOr(v.shadowContrast, d.shadowContrast), 0.0f, 1.0f);
  v.sectionOffset = std::clamp(FiniteOr(v.sectionOffset, d.sectionOffset), 0.0f, 1.0f);
  if (v.sectionAxis < -3 || v.sectionAxis > 3) v.sectionAxis = 0;
  if (v.farDistance < v.nearDistance + 1.0f) v.farDistance = v.nearDistance + 1.0f;
}

// With the panel hidden this returns false before touching anything, and the matrices and viewport
// of the last call stay in force.
bool GLCamera::ComputeCamera() {
  if (!panelVisible) return false;
  SanitizeView();
  viewport[0] = viewport[1] = 0;
  viewport[2] = panelWidth;
  viewport[3] = panelHeight;
  view.aspect = panelHeight == 0 ? float(panelWidth) : float(panelWidth) / float(panelHeight);
  glmath::Perspective(view.fieldOfView, view.aspect, NearUsed(), view.farDistance, projection);
  // This must come before the up vector is chosen. A steep altitude left over from perspective
  // would make y the up vector, and the front view looks along y, so its look-at basis would
  // collapse.
  if (view.viewMode != kGLPerspective && std::fabs(view.altitude) > kSteepAltitude) view.altitude = 0.7853982f;
  const Vector3D up = UsesYUp() ? Vector3D{0.0f, 1.0f, 0.0f} : Vector3D{0.0f, 0.0f, 1.0f};
  glmath::LookAt(glmath::ToPoint3(view.eye), glmath::ToPoint3(view.target), glmath::ToPoint3(up), modelView);
  // The near plane: one unit beyond the near distance, facing the eye.
  Vector3D dir = view.target - view.eye;
  NormaliseVector(dir);
  const float k = NearUsed() + 1.0f;
  const Vector3D p = view.eye + dir * k;
  nearPlane.a = -dir.x;
  nearPlane.b = -dir.y;
  nearPlane.c = -dir.z;
  // The plane's normal points back to the eye, so a*x + b*y + c*z + d is zero on the plane and
  // positive on the eye's side. With the eye at the origin looking along x and k = 10, d is 10.
  nearPlane.d = -float(Dot(Vector3D{-dir.x, -dir.y, -dir.z}, p));
  return true;
}

// The factor is 1 when the eye is one box diagonal from the target at a field of view of 40
// degrees, since 40 * 0.025 = 1. It grows with distance and with a wider view; a missing text size
// or an empty box also gives 1.
float GLCamera::LineScale() const {
  if (!(view.textSize > 0.0f)) return 1.0f;
  const float d = Diagonal();
  if (!(d > 0.0f) || !std::isfinite(d)) return 1.0f;
  const float s = Distance3D(view.eye, view.target) / d * (view.fieldOfView * 0.025f);
  return std::isfinite(s) ? s : 1.0f;
}

// --- Depth range.

void GLCamera::UpdateDepthRange() {
  view.fieldOfView = std::min(view.fieldOfView, kMaxFieldOfView);
  // The cone reaches 0.7 of the field of view from the axis, where half would be the bare edge: 60
  // degrees takes in points up to 42 degrees off. The surplus leaves room for the sides and
  // corners of the panel.
  const float cone = view.fieldOfView * 0.7f * kPiF / 180.0f;
  const Vector3D eye = view.eye, target = view.target;
  Vector3D n = target - eye;
  const double len = std::sqrt(Dot(n, n));
  // With the eye on its target the length is zero; the small divisor then gives a zero direction
  // instead of a division by zero.
  const double scale = len < 0.001 ? 0.001 : len;
  const double nx = n.x / scale, ny = n.y / scale, nz = n.z / scale;
  // Depth along the view direction, not distance from the eye, because that is what the near and
  // far planes cut. It is negative for a point behind the eye.
  auto eyePlane = [&](const Vector3D& p) {
    return nx * (double(p.x) - eye.x) + ny * (double(p.y) - eye.y) + nz * (double(p.z) - eye.z);
  };
  double nearest = std::numeric_limits<double>::infinity();
  double furthest = -std::numeric_limits<double>::infinity();
  auto widen = [&](double d) {
    if (!std::isfinite(d)) return;
    nearest = std::min(nearest, d);
    furthest = std::max(furthest, d);
  };
  auto inCone = [&](const Vector3D& p) { return AngleAtEye(eye, target, p) <= cone; };

  if (scene) {
    scene->ForEachViewPoint([&](const Vector3D& p) {
      if (Finite(p) && inCone(p)) widen(std::fabs(eyePlane(p)));
    });
    Vector3D gmin, gmax;
    if (HasOption(kGLOptShowGrid) && scene->AnalysisGridBox(gmin, gmax)) {
      Vector3D corners[8];
      Corners(gmin, gmax, corners);
      // Seen in perspective, a corner outside the cone may lie beside or
      // behind the eye, so the near plane comes in close. In plan and the
      // elevations the eye stands a hundred view distances back, far beyond
      // every corner: a near plane of 100 there would leave the depth buffer
      // metres coarse and the floor showing through the roof.
      const bool farEye = view.viewMode != kGLPerspective;
      for (const Vector3D& c : corners) {
        if (!Finite(c)) continue;
        if (inCone(c) || farEye) widen(eyePlane(c));
        else nearest = 100.0;
      }
    }
  }
  if (!scene || !scene->GroundGridHidden()) {
    const Vector3D mn = view.extentsMin, mx = view.extentsMax, st = view.gridStep;
    const int nxLines = GridLineCount(mn.x, mx.x + st.x / 2.0, st.x, 400);
    const int nyLines = GridLineCount(mn.y, mx.y + st.y / 2.0, st.y, 400);
    for (int i = 0; i < nxLines; ++i)
      for (int j = 0; j < nyLines; ++j) {
        // Grid points lie on the floor of the box and are computed from its corner by
        // multiplication, so rounding does not add up from line to line.
        const Vector3D p{float(mn.x + double(st.x) * i), float(mn.y + double(st.y) * j), mn.z};
        if (inCone(p)) widen(eyePlane(p));
      }
  }
  const double diagonal = Diagonal();
  if (HasDisplayFlag(kGLShadows) && std::isfinite(furthest)) furthest += 1.2 * diagonal;
  if (scene && scene->SunPathShown()) {
    // The sun path is taken as a sphere of 0.6 diagonals about the model's centre. With r = 6000
    // and the eye 20000 away it spans depths 14000 to 26000. At 6100 the gap of 100 is below 0.05
    // * r = 300, so r / 15 = 400 is used instead, as it is for an eye inside the sphere.
    const double r = 0.6 * diagonal;
    const double d = Distance3D(eye, GetModelCentre());
    double nearCandidate = d - r;
    if (nearCandidate < 0.05 * r) nearCandidate = r / 15.0;
    if (std::isfinite(d + r)) furthest = std::max(furthest, d + r);
    if (std::isfinite(nearCandidate)) nearest = std::min(nearest, nearCandidate);
  }
  if (!(nearest >= 1.0)) nearest = 1.25;  // none seen, or behind the eye
  if (!(furthest >= nearest)) furthest = nearest + 10.0 * std::max(0.0f, FiniteOr(view.textSize, 100.0f));
  if (!std::isfinite(furthest) || furthest > 1e30) furthest = std::max(nearest + 1.0, 1e30);
  // A near distance of 0 (the projection's 1 mm) lets a walk-through see
  // what is right before the eye. In plan and the elevations the eye stands
  // a hundred view distances back: there 1 mm leaves the depth buffer no
  // steps between the model and the cleared background and the view comes
  // out blank, so the near plane comes back to the model.
  if (view.nearDistance > 0.1f || view.viewMode != kGLPerspective) view.nearDistance = float(0.8 * nearest);
  // A little beyond the furthest point: a surface lying exactly on the far
  // plane would fail the depth test and vanish.
  view.farDistance = float(furthest * 1.01 + 1.0);
  if (!std::isfinite(view.farDistance)) view.farDistance = 1e30f;
  // The callback comes last, so a listener that reads the view finds both new distances.
  if (depthRangeChanged) depthRangeChanged();
}

// --- Eye and angles.

void GLCamera::PlaceEye(float factor) {
  // PlaceEye acts in perspective and PlaceAxisEye in the other modes, so callers may run both in a
  // row and one of them does the work. Here a point on the x axis from the target, at the view
  // distance times the factor, is turned about the target by azimuth and altitude.
  if (view.viewMode != kGLPerspective) return;
  // The negated comparison also catches NaN, which fails every ordering test; infinity passes it
  // and is caught by the next line.
  if (!(view.viewDistance >= 1.0f)) view.viewDistance = 1.0f;
  if (!std::isfinite(view.viewDistance)) view.viewDistance = 1.0f;
  RotationClass turn(view.azimuth, view.altitude);
  const Vector3D start{float(double(view.target.x) + double(view.viewDistance) * factor), view.target.y,
                       view.target.z};
  view.eye = turn.RotatePoint(start, view.target);
}

void GLCamera::PlaceAxisEye() {
  if (view.viewMode == kGLPerspective) return;
  if (!(view.viewDistance >= 1.0f) || !std::isfinite(view.viewDistance)) view.viewDistance = 1.0f;
  // Set viewDistance before this call: in the elevations UpdateCameraAngles stores the full eye
  // distance there, and using that again would put the eye a hundred times further out.
  const float far = 100.0f * view.viewDistance;
  view.eye = view.target;
  if (view.viewMode == kGLPlan) view.eye.z += far;
  if (view.viewMode == kGLSide) view.eye.x += far;
  if (view.viewMode == kGLFront) view.eye.y -= far;
}

void GLCamera::UpdateCameraAngles() {
  // In plan the eye is straight above the target, so there is no plan angle to read and the stored
  // angles are kept. The elevations refresh azimuth and distance but leave the altitude for the
  // return to perspective.
  if (view.viewMode == kGLPlan) return;
  view.viewDistance = Distance3D(view.target, view.eye);
  view.azimuth = WrapAngle(AngleInPlan(view.target, view.eye));
  if (view.viewMode == kGLPerspective) view.altitude = ClampAltitude(AngleOfElevation(view.target, view.eye));
}

int GLCamera::SetCamera(int mode, float azimuth, float altitude, float distance, float distanceFactor,
                        const Vector3D& target, const Vector3D& extentsMin, const Vector3D& extentsMax,
                        const Vector3D& gridStep) {
  view.target = target;
  view.viewDistance = distance * distanceFactor;
  view.extentsMin = extentsMin;
  view.extentsMax = extentsMax;
  view.gridStep = gridStep;
  float* steps[3] = {&view.gridStep.x, &view.gridStep.y, &view.gridStep.z};
  const float extents[3] = {extentsMax.x - extentsMin.x, extentsMax.y - extentsMin.y, extentsMax.z - extentsMin.z};
  // A step below 1/5000 of its extent becomes a hundredth of it, which bounds the number of grid
  // lines: an extent of 10000 turns a step of 1 into 100.
  for (int i = 0; i < 3; ++i)
    if (*steps[i] < 2e-4f * extents[i]) *steps[i] = 0.01f * extents[i];
  if (mode >= 0 && mode <= 3) view.viewMode = mode;
  view.azimuth = WrapAngle(FiniteOr(azimuth, view.azimuth));
  view.altitude = ClampAltitude(FiniteOr(altitude, view.altitude));
  referenceAzimuth = view.azimuth;
  SanitizeView();
  // Every mode places the eye anew: a reset undoes an eye moved by hand.
  PlaceEye(1.0f);
  PlaceAxisEye();
  FitFieldOfView(view.fitFactor);
  UpdateDepthRange();
  return 1;
}

void GLCamera::FitFieldOfView(float factor) {
  factor = FiniteOr(factor, 1.0f);
  // A positive factor first aims anew at the box through code -99, replacing target, view distance
  // and text size. A negative one keeps the eye and target and fits by its magnitude, so -1.2 fits
  // with 1.2. Zero ends up as 1.
  if (factor > 0.0f) {
    view.fitFactor = factor;
    MoveCamera(-99, 0);
  } else {
    view.fitFactor = -factor;
  }
  if (view.fitFactor < 1e-6f) view.fitFactor = 1.0f;
  Vector3D corners[8];
  Corners(view.extentsMin, view.extentsMax, corners);
  float widest = 0.0f;
  for (const Vector3D& c : corners) widest = std::max(widest, AngleAtEye(view.eye, view.target, c));
  // A shown sun path reaches far above and around the model: take it in.
  if (scene && scene->SunPathShown())
    for (const Vector3D& p : SunPathHullPoints(*this)) widest = std::max(widest, AngleAtEye(view.eye, view.target, p));
  // The widest angle is measured from the axis, so doubling it gives the whole field: 0.4 radians
  // with a factor of 1 gives about 45.8 degrees.
  view.fieldOfView = ClampFov(view.fitFactor * widest * 2.0f * 180.0f / kPiF);
  const float step = view.gridStep.x > 0.0f ? view.gridStep.x : 1000.0f;
  view.textSize = RoundToStep(FiniteOr(view.textSize, 100.0f) / (view.fitFactor * 1.5f), step / 100.0f);
  if (view.textSize < 1e-6f) view.textSize = step / 100.0f;
  if (!HasOption(kGLOptNoRescaleOnFit)) {
    // A length that rounds to nothing takes one whole step, so it does not vanish. With text size
    // 10 and grid step 1000 the jitter would be 2.5 against a step of 10, and becomes 10.
    auto rounded = [](float value, float to) {
      const float r = RoundToStep(value, to);
      return r < 0.001f ? to : r;
    };
    view.segmentLength = rounded(view.textSize * 5.0f, step / 10.0f);
    view.jitter = rounded(view.textSize * 0.25f, step / 100.0f);
    view.extension = rounded(view.textSize * 0.5f, step / 100.0f);
  }
}

// The fit's factor narrows the view onto the box's middle; seen from high up
// the model itself then overflows it. Widens the view so that the model's own
// points stay in it (perspective only).
void GLCamera::KeepModelInView() {
  if (!scene || view.viewMode != kGLPerspective) return;
  float outermost = 0.0f;
  scene->ForEachViewPoint(
      [&](const Vector3D& p) { outermost = std::max(outermost, AngleAtEye(view.eye, view.target, p)); });
  // A tenth is added as a margin: an outermost point at 0.5 radians asks for about 63 degrees. The
  // field is widened when it is smaller than this and otherwise left alone.
  const float whole = 1.1f * outermost * 2.0f * 180.0f / kPiF;
  if (std::isfinite(whole) && view.fieldOfView < whole) view.fieldOfView = ClampFov(whole);
}

void GLCamera::KeepSunPathInView() {
  const double r = 0.6 * Diagonal();
  if (!(r > 0.0) || !std::isfinite(r)) return;
  Vector3D o = GetModelCentre();
  o.z = 0.0f;
  float outermost = 0.0f;
  auto take = [&](double x, double y, double z) {
    outermost = std::max(outermost, AngleAtEye(view.eye, view.target, Vector3D{float(x), float(y), float(z)}));
  };
  constexpr int kSteps = 72;  // every 5 degrees of the horizon
  for (int i = 0; i < kSteps; ++i) {
    const double a = 2.0 * kPi * i / kSteps;
    take(o.x + r * std::cos(a), o.y + r * std::sin(a), o.z);
  }
  take(o.x, o.y, o.z + r);  // the zenith
  // The limit also protects the tangent below: 1.05 * 1.3 is 1.365 radians, still short of a right
  // angle, where the tangent would jump to negative values.
  if (!(outermost < 1.3f)) return;  // the eye inside the dome, or some of it behind the eye
  // The field of view is the vertical one: a panel narrower than high needs
  // it wider, so that the horizontal field holds the dome as well.
  const double aspect = view.aspect > 0.0f && view.aspect < 1.0f ? double(view.aspect) : 1.0;
  // The widening is done on the tangent, since that is what is proportional to panel width. With
  // 0.5 radians and an aspect of 0.5 the field becomes about 98 degrees, against 60 for a panel at
  // least as wide as high.
  const double half = std::atan(std::tan(1.05 * double(outermost)) / aspect);
  const float whole = float(half * 2.0 * 180.0 / kPi);
  if (std::isfinite(whole) && view.fieldOfView < whole) view.fieldOfView = ClampFov(whole);
}

// Closes the box gathered by ResetExtents and ExtendExtents. An axis that received no point gets a
// default size, then x and y move out to grid lines and the step is stored.
void GLCamera::FinishExtents() {
  Vector3D& mn = view.extentsMin;
  Vector3D& mx = view.extentsMax;
  if (!Finite(mn) || !Finite(mx)) {
    mn = {0.0f, 0.0f, 0.0f};
    mx = {15000.0f, 10000.0f, 3000.0f};
  }
  if (mx.x < mn.x) { mn.x = 0.0f; mx.x = 15000.0f; }
  if (mx.y < mn.y) { mn.y = 0.0f; mx.y = 10000.0f; }
  if (mx.z < mn.z) { mn.z = 0.0f; mx.z = 3000.0f; }
  // The step is fitted to x and then to y. One larger than the extent or below 1/250 of it becomes
  // a tenth: extents of 20000 and 10000 turn a step of 50 into 2000, which y then accepts. The
  // later floor of 0.001 covers a box without width.
  double step = view.gridStep.x;
  for (double extent : {double(mx.x) - mn.x, double(mx.y) - mn.y})
    if (!(step <= extent) || step < 0.004 * extent) step = 0.1 * extent;
  if (!(step >= 0.001) || !std::isfinite(step)) step = 0.001;
  // Truncation goes towards zero, so one more step is taken off to move outward on either side of
  // it. With a step of 1000, 2500 goes to 1000 and -2500 to -3000.
  auto down = [step](float v) { return float(step * (std::trunc(v / step) - 1.0)); };
  // The upper side needs the extra step for positive values alone: 2500 goes to 3000, while
  // truncation already moves -2500 up to -2000.
  auto upTo = [step](float v) { return float(step * (std::trunc(v / step) + (v > 0.0f ? 1.0 : 0.0))); };
  mn.x = down(mn.x);
  mn.y = down(mn.y);
  mx.x = upTo(mx.x);
  mx.y = upTo(mx.y);
  if (mx.x < mn.x + step) mx.x = float(mn.x + step);
  if (mx.y < mn.y + step) mx.y = float(mn.y + step);
  // The height is not rounded to the grid, but a flat model still gets one step of it, so the box
  // has a volume.
  if (mx.z < mn.z + step) mx.z = float(mn.z + step);
  SetGridStep(float(step));
}

// --- Camera codes.

int GLCamera::MoveCamera(int code, int modifier) {
  // Modifier 16 adds shift and 17 adds ctrl to the keys reported by modifierSource; neither takes
  // a held key away.
  KeyModifiers mods = modifierSource ? modifierSource() : KeyModifiers{};
  if (modifier == 16) mods.shift = true;
  if (modifier == 17) mods.ctrl = true;
  return MoveCameraWith(code, mods);
}

// Returns 1 for a known code and 0 for an unknown one. The turns, zooms, fits and steps along the
// view leave the switch by break and reach the automatic depth update at the end, while the axis
// views and pans return before it.
int GLCamera::MoveCameraWith(int code, KeyModifiers mods) {
  const float step = AngleStep(mods.shift);
  const float size = view.textSize;
  const float diagonal = FiniteOr(Diagonal(), 1.0f);
  // The target and view distance must be set before the eye is placed, because both placing
  // methods start from them.
  auto fit = [&] {
    view.target = GetModelCentre();
    view.viewDistance = diagonal;
    view.textSize = diagonal / 100.0f;
    PlaceEye(1.0f);
    PlaceAxisEye();
  };
  switch (code) {
    case -99:
      fit();
      break;
    case kGLPlan:
    case kGLSide:
    case kGLFront: {
      view.viewMode = code;
      // Saved before the side and front cases overwrite the azimuth, so going from perspective to
      // one of them and back restores the old viewing direction.
      referenceAzimuth = view.azimuth;
      view.target = view.eye = GetModelCentre();
      view.viewDistance = diagonal;
      const float far = 100.0f * view.viewDistance;
      if (code == kGLPlan) view.eye.z += far;
      if (code == kGLSide) {
        view.eye.x += far;
        view.azimuth = 0.0f;
      }
      if (code == kGLFront) {
        view.eye.y -= far;
        view.azimuth = -kHalfPiF;
      }
      view.textSize = view.viewDistance / 100.0f;
      return 1;
    }
    case kGLPerspective:
      // Restored on arrival from another mode alone; when already in perspective the current
      // azimuth is the newer one.
      if (view.viewMode != kGLPerspective) view.azimuth = referenceAzimuth;
      view.viewMode = kGLPerspective;
      fit();
      break;
    case 6:
    case 8:
      view.azimuth = WrapAngle(RoundToStep(view.azimuth + (code == 6 ? step : -step), step));
      PlaceEye(1.0f);
      break;
    case 9:
    case 7:
      view.altitude = WrapAngle(RoundToStep(view.altitude + (code == 9 ? step : -step), step));
      PlaceEye(1.0f);
      break;
    case 10:
      view.fieldOfView = std::max(kMinFieldOfView, view.fieldOfView / (mods.shift ? 1.15f : 1.05f));
      break;
    case 11:
      view.fieldOfView = std::min(kMaxFieldOfView, view.fieldOfView * (mods.shift ? 1.15f : 1.05f));
      break;
    case 13:
    case 15: {
      // Across the view: the screen's right in model space (in plan and the
      // elevations the eye moves with the target).
      float k = 5.0f * size;
      // Ctrl counts here in combination with shift: a plain step is 5 text sizes, shift makes it
      // 15, and shift with ctrl 0.5.
      if (mods.shift) k = mods.ctrl ? 0.5f * size : 15.0f * size;
      Vector3D right, up;
      ScreenAxes(*this, right, up);
      const Vector3D move = right * (code == 13 ? -k : k);
      view.target += move;
      // In perspective the eye is derived again from the moved target, the angles and the
      // distance. PlaceEye does nothing in the other modes, so there the eye gets the same shift
      // directly.
      if (view.viewMode == kGLPerspective) PlaceEye(1.0f);
      else view.eye += move;
      return 1;
    }
    case 14:
    case 16: {
      float k = 2.0f * size;
      if (mods.shift) k = mods.ctrl ? 0.1f * k : 2.5f * k;
      Vector3D up{0.0f, 0.0f, 1.0f}, right;
      if (view.viewMode != kGLPerspective) ScreenAxes(*this, right, up);  // plan: up the screen
      const Vector3D move = up * (code == 14 ? k : -k);
      view.target += move;
      view.eye += move;
      return 1;
    }
    case 20:
    case 21: {
      const float k = 2.0f * size * (mods.shift ? 10.0f : 1.0f);
      Vector3D dir = view.target - view.eye;
      NormaliseVector(dir);
      if (code == 20) {
        // Stepping forward brings the scene closer, so both planes come in by the same amount, the
        // near one no closer than 1. A near distance of 0.1 or less is left as it is, and the far
        // plane stays beyond the near one.
        if (view.nearDistance > 0.1f) view.nearDistance = std::max(1.0f, view.nearDistance - k);
        view.farDistance = std::max(view.nearDistance + 1.0f, view.farDistance - k);
      } else {
        view.farDistance += k;
      }
      const Vector3D move = dir * (code == 20 ? k : -k);
      view.target += move;
      view.eye += move;
      UpdateCameraAngles();
      break;
    }
    default:
      return 0;
  }
  if (HasOption(kGLOptAutoDepth)) UpdateDepthRange();
  return 1;
}

// --- Animated transition.

void GLCamera::MoveToView(const GLViewRecord& target, float duration, const Transition& how) {
  if (duration > 0.1f && HasOption(kGLOptAnimated)) {
    GLViewRecord start = view;
    GLViewRecord goal = target;
    const int32_t off = kGLShadows | kGLDailySunPath | kGLAnnualSunPath | kGLAntiAlias | kGLSketchLines |
                        kGLExtendLines | kGLSegmentLines;
    // These effects are off while the frames run and return with the whole target record at the
    // end.
    view.displayFlags &= ~off;
    if (!(start.displayFlags & kGLFog)) start.fogStart = 1.0f;
    if (!(goal.displayFlags & kGLFog)) goal.fogStart = 1.0f;
    const bool full = HasOption(kGLOptFullInteractive);
    if (!full) view.nearDistance = 1.0f;
    view.strokeCount = 1;
    const auto clock = how.clock ? how.clock : SteadySeconds;
    const double t0 = clock();
    bool switched = false;
    // The frames follow the clock: each shows where the transition stands
    // at that moment, so it lasts its duration whatever a frame costs.
    for (int frame = 0; frame < 100000; ++frame) {
      const double elapsed = clock() - t0;
      const double x = elapsed / duration;
      if (!(x < 1.0)) break;
      // Elapsed time is mapped to a sine between minus and plus a quarter turn, so the motion
      // starts and stops gently: a quarter of the time gives f of about 0.146, half gives 0.5.
      const double t = -kHalfPiF + kPiF * std::max(0.0, x);
      const float f = float((std::sin(t) + 1.0) / 2.0);
      auto mix = [f](float a, float b) { return a + f * (b - a); };
      auto mixV = [&](const Vector3D& a, const Vector3D& b) {
        return Vector3D{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z)};
      };
      view.eye = mixV(start.eye, goal.eye);
      view.target = mixV(start.target, goal.target);
      view.extentsMin = mixV(start.extentsMin, goal.extentsMin);
      view.extentsMax = mixV(start.extentsMax, goal.extentsMax);
      view.gridStep = mixV(start.gridStep, goal.gridStep);
      // The conversion truncates, so 0.1 is added to keep a mix that falls just short of a whole
      // number from losing one.
      view.depthMarker = int32_t(mix(float(start.depthMarker), float(goal.depthMarker)) + 0.1f);
      if (full) view.nearDistance = mix(start.nearDistance, goal.nearDistance);
      view.farDistance = mix(start.farDistance, goal.farDistance);
      view.fieldOfView = mix(start.fieldOfView, goal.fieldOfView);
      view.textSize = mix(start.textSize, goal.textSize);
      view.segmentLength = mix(start.segmentLength, goal.segmentLength);
      view.jitter = mix(start.jitter, goal.jitter);
      view.extension = mix(start.extension, goal.extension);
      view.fogStart = mix(start.fogStart, goal.fogStart);
      // Flags and modes cannot be mixed, so they change once, in the first frame past the halfway
      // point. The view mode stays that of the start until the whole record is copied.
      if (!switched && t > 0.0) {
        switched = true;
        const int32_t taken = kGLShade | kGLFog;
        view.displayFlags = (view.displayFlags & ~taken) | (goal.displayFlags & taken);
        view.surfaceMode = goal.surfaceMode;
        view.outlineMode = goal.outlineMode;
      }
      view.background = int32_t(BlendColour(ColourValue(start.background), ColourValue(goal.background), f));
      view.foreground = int32_t(BlendColour(ColourValue(start.foreground), ColourValue(goal.foreground), f));
      UpdateCameraAngles();
      if (how.redraw) how.redraw();
      if (how.escape && how.escape()) break;
    }
  }
  // Runs after the last frame, after an escape, and when nothing was animated, so the view ends
  // exactly on the target. The target must not refer to this camera's own view, since the frames
  // have overwritten that.
  view = target;
  if (view.depthMarker < 0) UpdateDepthRange();
  referenceAzimuth = view.azimuth;
  UpdateCameraAngles();
}

// --- Keys and mouse.

int GLCamera::KeyNavigate(int key, KeyModifiers mods) {
  if (!panelVisible) return 0;
  const float step = AngleStep(mods.shift);
  const bool ortho = view.viewMode != kGLPerspective;
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Minus:
      MoveCameraWith(mods.ctrl ? 21 : 11, mods);
      return 1;
    case Qt::Key_PageDown:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      MoveCameraWith(mods.ctrl ? 20 : 10, mods);
      return 1;
    case Qt::Key_Home:
    case Qt::Key_F:
      // Back to the whole model, whatever the field of view had become.
      FitFieldOfView(view.fitFactor);
      // The widening has to follow the fit, which sets the field of view afresh, and precede the
      // depth range, which uses the field to decide which points count.
      KeepModelInView();
      UpdateDepthRange();
      return 1;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool left = key == Qt::Key_Left;
      if (!ortho && !mods.ctrl) {
        view.azimuth = WrapAngle(RoundToStep(view.azimuth + (left ? -step : step), step));
        PlaceEye(1.0f);
      } else if (ortho && mods.ctrl) {
        // Acts like a drag of 5 pixels, 0.02 radians or about 1.1 degrees without continuous
        // dragging. In plan OrbitByDrag returns at once, so the view stays.
        OrbitByDrag(left ? -5.0f : 5.0f, 0.0f);
      } else {
        MoveCameraWith(left ? 13 : 15, mods);
      }
      return 1;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool upKey = key == Qt::Key_Up;
      if (ortho || mods.ctrl) {
        MoveCameraWith(upKey ? 14 : 16, mods);
      } else {
        view.altitude = WrapAngle(RoundToStep(view.altitude + (upKey ? step : -step), step));
        PlaceEye(1.0f);
      }
      return 1;
    }
    default:
      return 0;
  }
}

int GLCamera::MouseDown(int button, int x, int y) {
  if (panelWidth <= 0 && panelHeight <= 0) return 0;
  if (forcedMouseMode != kGLDragByButtons && button != 1) return 0;
  // Only records the press position and clears the moved mark; the button flag set next is what
  // lets later moves drag.
  DragStep(x, y, 0, {});
  mouseFlags |= button == 0 ? kGLMouseLeft : button == 1 ? kGLMouseRight : kGLMouseMiddle;
  return 1;
}

int GLCamera::MouseMove(int x, int y, KeyModifiers mods) {
  // A forced mode drags without a button held. The first move fixes the starting point and sets
  // the left flag as a mark that the drag has begun; the moves after it do the work.
  if (forcedMouseMode != kGLDragByButtons && !(mouseFlags & kGLMouseLeft)) {
    DragStep(x, y, 0, mods);
    mouseFlags |= kGLMouseLeft;
    return 0;
  }
  if (mouseFlags == 0) return 0;
  return DragStep(x, y, 1, mods);
}

int GLCamera::MouseUp(int button) {
  // Read before the reset, so the caller can tell a drag from a plain click. The release also ends
  // a forced mode, and that mode has to be tested before it is cleared.
  const int moved = dragMoved;
  if (forcedMouseMode != kGLDragByButtons) mouseFlags = 0;
  else mouseFlags &= ~(button == 0 ? kGLMouseLeft : button == 1 ? kGLMouseRight : kGLMouseMiddle);
  dragMoved = 0;
  forcedMouseMode = kGLDragByButtons;
  return moved;
}

int GLCamera::DragStep(int x, int y, int dragging, KeyModifiers mods) {
  if (!dragging) {
    pressMouseX = lastMouseX = x;
    pressMouseY = lastMouseY = y;
    dragMoved = 0;
    return 1;
  }
  const bool continuous = HasOption(kGLOptContinuousDrag);
  // A continuous drag measures from the press point, so holding the mouse further away moves the
  // view faster with each call; the handlers scale this down by 0.05. Otherwise the offset is that
  // since the last step.
  const int dx = x - (continuous ? pressMouseX : lastMouseX);
  const int dy = y - (continuous ? pressMouseY : lastMouseY);
  if (dx == 0 && dy == 0) return 0;
  if (!dragMoved) {
    // Up to 4 pixels on both axes still counts as a click. The last position is not advanced here,
    // so slow movement adds up until it passes the limit.
    if (std::abs(dx) < 5 && std::abs(dy) < 5) return 0;
    dragMoved = 1;
  }
  int mode = forcedMouseMode;
  const bool ortho = view.viewMode != kGLPerspective;
  if (mode == kGLDragByButtons) {
    // Right and middle take precedence over left when several buttons are held. Without modifiers
    // the right button orbits in perspective and pans in the other modes.
    if (mouseFlags & (kGLMouseRight | kGLMouseMiddle)) {
      if (!ortho) {
        if (mods.ctrl && mods.shift) mode = kGLDollyZoom;
        else if (mods.ctrl || (mouseFlags & kGLMouseMiddle)) mode = kGLPan;
        else if (mods.shift) mode = kGLZoom;
        else mode = kGLOrbit;
      } else {
        mode = mods.shift ? kGLZoom : mods.ctrl ? kGLOrbit : kGLPan;
      }
    } else if (mouseFlags & kGLMouseLeft) {
      mode = (ortho || (mods.ctrl && mods.shift)) ? kGLZoom : kGLWalk;
    }
  }
  const float fx = float(dx), fy = float(dy);
  switch (mode) {
    case kGLZoom: ZoomByDrag(fx, fy); break;
    case kGLDollyZoom: DollyZoomByDrag(fx, fy); break;
    case kGLOrbit: OrbitByDrag(fx, fy); break;
    case kGLPan: PanByDrag(fx, fy); break;
    case kGLWalk: WalkByDrag(fx, fy, mods); break;
    default: break;
  }
  lastMouseX = x;
  lastMouseY = y;
  return 1;
}

void GLCamera::ZoomByDrag(float dx, float dy) {
  const float c = HasOption(kGLOptContinuousDrag) ? 0.05f : 1.0f;
  view.fieldOfView = ClampFov(view.fieldOfView * (1.0f + 0.01f * c * dx) * (1.0f + 0.01f * c * dy));
}

void GLCamera::DollyZoomByDrag(float dx, float dy) {
  const float c = HasOption(kGLOptContinuousDrag) ? 0.05f : 1.0f;
  // The field narrows as the eye backs off, so the target keeps about the same size on screen. A
  // dx of 10 takes 45 degrees to 40.5 and a distance of 10000 to 11000.
  const float fov = view.fieldOfView * (1.0f - 0.01f * c * dx) * (1.0f - 0.01f * c * dy);
  view.fieldOfView = ClampFov(fov);
  // At the limits of the field the eye stays put; moving it on alone would change the size of the
  // target.
  if (!(fov > kMinFieldOfView && fov < kMaxFieldOfView)) return;
  const float g = (1.0f + 0.01f * c * dx) * (1.0f + 0.01f * c * dy);
  if (!(g > 0.0f)) return;
  const float d = view.viewDistance;
  const float l = d * g - d;
  if (view.nearDistance > 0.1f) view.nearDistance = std::max(1.0f, view.nearDistance + l / g);
  view.farDistance += l;
  if (view.farDistance < view.nearDistance) view.farDistance = view.nearDistance + 1000.0f;
  view.viewDistance = std::max(1.0f, d * g);
  PlaceEye(1.0f);
}

void GLCamera::OrbitByDrag(float dx, float dy) {
  if (view.viewMode == kGLPlan) return;
  const float c = HasOption(kGLOptContinuousDrag) ? 0.05f : 1.0f;
  const float turn = 0.004f * c * dx, lift = 0.004f * c * dy;
  scratch = GetModelCentre();
  const Vector3D& centre = scratch;
  // The eye about the centre: plan angle minus the turn, elevation plus the lift.
  const float r = Distance3D(centre, view.eye);
  const float phi = AngleInPlan(centre, view.eye) - turn;
  // The clamp keeps the eye off the vertical through the centre, where its plan angle would be
  // lost for the next step.
  const float theta = ClampAltitude(AngleOfElevation(centre, view.eye) + lift);
  view.eye = {float(centre.x + double(r) * std::cos(theta) * std::cos(phi)),
              float(centre.y + double(r) * std::cos(theta) * std::sin(phi)),
              float(centre.z + double(r) * std::sin(theta))};
  // The target turns with it in plan, keeping its height and distance.
  const double h = std::hypot(double(view.target.x) - centre.x, double(view.target.y) - centre.y);
  const float psi = AngleInPlan(centre, view.target) - turn;
  view.target.x = float(centre.x + h * std::cos(psi));
  view.target.y = float(centre.y + h * std::sin(psi));
  UpdateCameraAngles();
  // Side and front views look horizontally, so the lift is undone by bringing the eye back to the
  // target's height; the turn in plan remains.
  if (view.viewMode == kGLSide || view.viewMode == kGLFront) view.eye.z = view.target.z;
}

void GLCamera::PanByDrag(float dx, float dy) {
  float c = HasOption(kGLOptContinuousDrag) ? 0.05f : 1.0f;
  const float size = view.textSize;
  // The model follows the mouse on both axes.
  if (view.viewMode == kGLPlan) {
    // The eye is far away in plan, so the ground covered by a pixel depends on the field of view,
    // and the step is scaled by it.
    const float k = c * 0.3f * view.fieldOfView * size;
    view.target.x -= dx * k;
    view.target.y += dy * k;
    view.eye.x = view.target.x;
    view.eye.y = view.target.y;
    return;
  }
  // The azimuth runs from target to eye, and a quarter turn less points to the screen's left. With
  // azimuth 0 the eye is on the x side and this direction is -y; moving the target there lets the
  // model go right with the mouse.
  const float sideways = view.azimuth - kHalfPiF;
  if (view.viewMode == kGLPerspective) {
    const float k = c * 0.2f * size;
    view.target.x += dx * k * std::cos(sideways);
    view.target.y += dx * k * std::sin(sideways);
    view.target.z += dy * k;
    PlaceEye(1.0f);
    return;
  }
  if (view.fieldOfView > 5.0f) c *= 0.01f;
  const float k = c * 0.3f * view.fieldOfView * size;
  const Vector3D move{dx * k * std::cos(sideways), dx * k * std::sin(sideways), dy * k};
  view.target += move;
  view.eye += move;
}

void GLCamera::WalkByDrag(float dx, float dy, KeyModifiers mods) {
  const bool continuous = HasOption(kGLOptContinuousDrag);
  const float c = continuous ? 0.05f : 1.0f;
  const float size = view.textSize;
  float threshold = 0.0f;
  // The larger movement decides: mostly vertical walks, mostly horizontal turns. While walking, dx
  // must also pass the threshold before the view turns, so an unsteady hand keeps a straight path.
  // A continuous drag does both.
  if (std::fabs(dx) < std::fabs(dy) || continuous) {
    threshold = 5.0f;
    if (mods.ctrl) {
      // With ctrl the target alone rises or sinks, so the eye stays where it is and looks up or
      // down.
      view.target.z += -dy * 0.2f * c * size * (mods.shift ? 10.0f : 1.0f);
      UpdateCameraAngles();
    } else {
      const float step = -dy * 0.1f * c * size * (mods.shift ? 10.0f : 1.0f);
      if (mods.shift && std::fabs(dx) < std::fabs(dy)) threshold = 10.0f;
      if (dy < 0.0f && view.nearDistance > 0.1f)
        view.nearDistance = std::max(1.0f, view.nearDistance - std::fabs(step) / 2.0f);
      if (dy > 0.0f) view.farDistance = std::max(view.nearDistance + 1.0f, view.farDistance + std::fabs(step));
      Vector3D dir = view.target - view.eye;
      NormaliseVector(dir);
      const Vector3D move = dir * step;
      view.eye += move;
      // Within 5 text sizes the target moves along with the eye; otherwise the eye would walk
      // through it and the view direction would flip.
      if (Distance3D(view.eye, view.target) < 5.0f * size) view.target += move;
      view.viewDistance = Distance3D(view.eye, view.target);
    }
  }
  if (continuous) threshold = 1.0f;
  if (std::fabs(dx) > threshold) {
    // The sine slows the turn in a narrow view, where a small angle covers much of the screen. At
    // 90 degrees, 100 pixels turn about 0.079 radians, or 4.5 degrees.
    float turn = std::sin(view.fieldOfView * kPiF / 180.0f) * (-dx * 0.0005f * c * kHalfPiF);
    if (mods.shift && threshold == 0.0f) turn *= 5.0f;
    // One step is limited to an eighth of a half turn, 22.5 degrees, however far the mouse jumped.
    TurnAboutEye(std::clamp(turn, -0.3926991f, 0.3926991f), 0.0f);
  }
}

void GLCamera::TurnAboutEye(float azimuthStep, float altitudeStep) {
  if (view.viewMode != kGLPerspective) return;
  // The counterpart of an orbit: the eye stands still and the target moves on a sphere around it,
  // so the view distance is kept.
  const float r = Distance3D(view.eye, view.target);
  const float phi = AngleInPlan(view.eye, view.target) + azimuthStep;
  const float theta = ClampAltitude(AngleOfElevation(view.eye, view.target) + altitudeStep);
  view.target = {float(view.eye.x + double(r) * std::cos(theta) * std::cos(phi)),
                 float(view.eye.y + double(r) * std::cos(theta) * std::sin(phi)),
                 float(view.eye.z + double(r) * std::sin(theta))};
  UpdateCameraAngles();
}

bool GLCamera::UnprojectMouse(Vector3D& out, int x, int y) {
  // Mouse rows count from the top and OpenGL's window rows from the bottom: in a panel 600 high,
  // row 0 becomes 599.
  const double winY = double(viewport[3]) - y - 1.0;
  glmath::Point3 a, b;
  if (!glmath::Unproject({double(x), winY, 0.0}, modelView, projection, viewport, a) ||
      !glmath::Unproject({double(x), winY, 1.0}, modelView, projection, viewport, b))
    return false;
  pickNear = glmath::ToVector(a);
  pickFar = glmath::ToVector(b);
  Vector3D p = IntersectLineWithPlane(workPlane, pickNear, pickFar);
  // Snapping rounds the three coordinates separately, so on a tilted plane, or one whose offset is
  // not a multiple of the step, the result can lie slightly off the plane.
  if (view.snapStep > 0.099f) p = {RoundToStep(p.x, view.snapStep), RoundToStep(p.y, view.snapStep),
                                   RoundToStep(p.z, view.snapStep)};
  pickPoint = p;
  out = p;
  // A non-finite point returns false after out and pickPoint have been written, whereas a failed
  // unprojection leaves both untouched. Callers should use out only on true.
  return Finite(p);
}
