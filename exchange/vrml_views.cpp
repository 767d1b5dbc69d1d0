// Viewpoints of a VRML world (the current view and the model's cameras)
// with the look-at orientation, and the site's sun path as lines.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/angles.h"
#include "common/geometry.h"
#include "exchange/vrml_writer.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

namespace {

// Writes viewpoints and the sun path as VRML text. Camera puts eye and target into VRML axes, and
// LookAtOrientation makes an axis and an angle of them from two quaternion turns: one onto the
// view direction, one that rolls the picture upright. CountCameras has to run before the first
// Camera call, since the numbering of cameras sharing an element depends on its counts. SunPath
// sends its lines through SketchLine with the hand-drawn look switched off.
struct Quat {
  double x, y, z, w;
};

Quat QuatFromAxisCosine(const double axis[3], double cosine) {
  // Clamping keeps a cosine that rounding pushed past 1 from turning acos into NaN. The axis must
  // have unit length.
  const double h = std::acos(std::clamp(cosine, -1.0, 1.0)) / 2.0;
  const double s = std::sin(h);
  return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(h)};
}

// As a rotation, the product applies r first and then q.
Quat QuatProduct(const Quat& q, const Quat& r) {
  return {q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y + q.y * r.w + q.z * r.x - q.x * r.z,
          q.w * r.z + q.z * r.w + q.x * r.y - q.y * r.x, q.w * r.w - (q.x * r.x + q.y * r.y + q.z * r.z)};
}

double Dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// False when the vector is too short to have a direction.
bool Normalise3(double v[3]) {
  const double l = std::sqrt(Dot3(v, v));
  if (!(l > 1e-12)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}

constexpr int kSunPathLine = 5001;
constexpr const char* kOpenGLViewsZone = "OpenGL Views";

}  // namespace

void LookAtOrientation(const double eye[3], const double target[3], const double upIn[3], double axis[3],
                       double& angle) {
  double d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  axis[0] = 1.0, axis[1] = 0.0, axis[2] = 0.0;
  angle = 0.0;
  if (!Normalise3(d)) return;  // an eye on its target keeps the default view
  double up[3] = {upIn[0], upIn[1], upIn[2]};
  if (!Normalise3(up)) up[0] = 0.0, up[1] = 1.0, up[2] = 0.0;
  const double ud = Dot3(up, d);
  double u[3] = {up[0] - ud * d[0], up[1] - ud * d[1], up[2] - ud * d[2]};
  const bool upright = Normalise3(u);  // false for a vertical view
  Quat q1{0.0, 0.0, 0.0, 1.0};
  // This is the cross product of the default direction -z with d, and -d[2] is the cosine between
  // them. Looking along +x gives the axis (0, -1, 0) and a quarter turn.
  double a[3] = {d[1], -d[0], 0.0};
  if (Dot3(a, a) >= 1e-8) {
    Normalise3(a);
    q1 = QuatFromAxisCosine(a, -d[2]);
  } else if (d[2] > 0.0) {
    // Straight along +z the cross product vanishes, so a half turn about y is set directly;
    // straight along -z needs no turn.
    q1 = {0.0, 1.0, 0.0, 0.0};
  }
  Quat q = q1;
  if (upright) {
    const Quat conj{-q1.x, -q1.y, -q1.z, q1.w};
    const Quat rq = QuatProduct(QuatProduct(q1, Quat{0.0, 1.0, 0.0, 0.0}), conj);
    const double r[3] = {rq.x, rq.y, rq.z};
    double b[3] = {r[1] * u[2] - r[2] * u[1], r[2] * u[0] - r[0] * u[2], r[0] * u[1] - r[1] * u[0]};
    if (Dot3(b, b) < 1e-8) {
      // The turned y axis and u are parallel, so their cross product gives no axis. One
      // perpendicular to u takes its place; the second formula serves a u along x, where the first
      // gives zero.
      b[0] = 0.0, b[1] = -u[2], b[2] = u[1];
      if (Dot3(b, b) < 1e-8) b[0] = u[2], b[1] = 0.0, b[2] = -u[0];
    }
    Normalise3(b);
    q = QuatProduct(QuatFromAxisCosine(b, Dot3(r, u)), q1);
  }
  const double w = std::clamp(q.w, -1.0, 1.0);
  angle = 2.0 * std::acos(w);
  const double s = std::sin(std::acos(w));
  if (s > -1e-8 && s < 1e-8) {
    axis[0] = 1.0, axis[1] = 0.0, axis[2] = 0.0;
  } else {
    axis[0] = q.x / s, axis[1] = q.y / s, axis[2] = q.z / s;
  }
}

void VrmlWriter::CountCameras() {
  camerasOf_.clear();
  camerasWritten_.clear();
  for (int i = 0; i < m_.objects.Count(); ++i) {
    const ObjectData& o = m_.objects[i];
    if (o.type != kCamera) continue;
    // Cameras in this zone count even when it is hidden. The size bounds the comparison should the
    // name fill its array without a terminator.
    const bool views = o.zone >= 0 && o.zone < m_.zones.Count() &&
                       std::strncmp(m_.zones[o.zone].name, kOpenGLViewsZone, sizeof(m_.zones[o.zone].name)) == 0;
    if (views || m_.IsZoneShown(o.zone)) ++camerasOf_[o.material];
  }
}

void VrmlWriter::Camera(const Vector3D& eye, const Vector3D& target, float viewAngle, int number) {
  std::string name = "Model", id = "Model";
  if (number >= 0 && number < m_.objects.Count()) {
    const int e = m_.objects[number].material;
    const int k = ++camerasWritten_[e];
    const char* raw = in_.library ? in_.library->GetName(e) : nullptr;
    name = raw && *raw ? raw : "Camera";
    id = VrmlIdentifier(name);
    // Two cameras of an element "Eye" become "Eye [1]" and "Eye [2]", with the identifiers Eye_1
    // and Eye_2; a single one keeps the plain name.
    if (camerasOf_[e] > 1) {
      name += " [" + std::to_string(k) + "]";
      id += "_" + std::to_string(k);
    }
    if (IsMaterialName(id) || id == "Model") id = "Camera_" + id;
  } else if (IsMaterialName(id)) {
    id = "Camera_" + id;
  }
  // Origin and scale are left out, as they do not change the direction; the written position does
  // go through Convert.
  const double p[3] = {eye.x, eye.z, -double(eye.y)}, t[3] = {target.x, target.z, -double(target.y)};
  const double up[3] = {0.0, 1.0, 0.0};
  double axis[3], angle;
  LookAtOrientation(p, t, up, axis, angle);
  double fov = viewAngle;
  if (!(fov > 0.0) || fov >= kPi) fov = kPi / 4.0;
  const Vector3D v = Convert(eye);
  if (V1()) {
    Fmt("\n\tDEF %s PerspectiveCamera { # %d.\n", id.c_str(), number);
    Fmt("\t\tposition %0.3f  %0.3f  %0.3f\n", double(v.x), double(v.y), double(v.z));
    Fmt("\t\torientation %0.3f  %0.3f  %0.3f  %0.3f\n", axis[0], axis[1], axis[2], angle);
    Fmt("\t\theightAngle %0.3f\n", fov);
    Put("\t\t}\n");
    return;
  }
  Fmt("\nViewpoint { # %d.\n", number);
  Put("\tdescription\t\"" + VrmlStringText(name) + "\"\n");
  Fmt("\tposition %0.3f  %0.3f  %0.3f\n", double(v.x), double(v.y), double(v.z));
  Fmt("\torientation %0.3f  %0.3f  %0.3f  %0.3f\n", axis[0], axis[1], axis[2], angle);
  Fmt("\tfieldOfView %0.3f\n", fov);
  Put("\t}\n");
}

void VrmlWriter::SunPath() {
  const double radius = 0.75 * std::sqrt(double(Dot(in_.extentsMax - in_.extentsMin, in_.extentsMax - in_.extentsMin)));
  const Vector3D centre(s_.origin.x, s_.origin.y, 0.0f);
  // SketchLine reads the options from the shared settings, so the bit is cleared there and put
  // back at the end; a return added in between would leave it cleared.
  const int32_t saved = s_.options;
  s_.options &= ~kVrmlSimulateOpenGL;
  SunPositionClass sun = in_.sun;
  RotationClass north{-sun.northAngle, 0.0f};
  const float R = float(radius);
  auto line = [&](const Vector3D& a, const Vector3D& b, int32_t colour) { SketchLine(a, b, colour, kSunPathLine); };
  if (V1()) TextLine("\n\tSeparator { # Sunpath.\n");
  if (V1()) InlineMaterial(0xFFFFFF, -1.0f);
  line(north.RotatePoint(Vector3D(centre.x + R, centre.y, 0.0f), centre),
       north.RotatePoint(Vector3D(centre.x - R, centre.y, 0.0f), centre), 0xFFFFFF);
  line(north.RotatePoint(Vector3D(centre.x, centre.y + 1.2f * R, 0.0f), centre),
       north.RotatePoint(Vector3D(centre.x, centre.y - R, 0.0f), centre), 0xFFFFFF);
  if (V1()) InlineMaterial(0xFFFF, -1.0f);
  Vector3D previous(centre.x + R, centre.y, 0.0f);
  // Draws 48 chords of 7.5 degrees. The limit lies slightly above 2 pi so that rounding cannot
  // drop the last one, which closes the circle.
  for (double k = kPi / 24.0; k <= 2.01 * kPi; k += kPi / 24.0) {
    const Vector3D p(float(centre.x + R * std::cos(k)), float(centre.y + R * std::sin(k)), 0.0f);
    line(previous, p, 0xFFFF);
    previous = p;
  }
  TextLine("\n\t\t# Date Lines.\n");
  if (V1()) InlineMaterial(0xFF0000, -1.0f);
  static const int kFirstDays[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  auto towardsSun = [&](Vector3D& p) { sun.PointTowardsSun(&p, centre.x, centre.y, 0.0f, R); };
  for (int month = 0; month < 12; ++month) {
    sun.SetDay(kFirstDays[month]);
    if (!(sun.sunset > sun.sunrise)) continue;  // no day at this latitude
    // The line starts at sunrise, as the OpenGL view draws it.
    sun.SetHour(sun.sunrise);
    Vector3D last;
    towardsSun(last);
    const float start = RoundToStep(sun.sunrise, 0.25f) + 0.25f;
    int index = 0;
    // Ends 0.1 h before sunset so that the closing piece, drawn after the loop, is not a tiny one.
    for (float h = start; h < sun.sunset - 0.1f; h += 0.25f, ++index) {
      sun.SetHour(h);
      Vector3D p;
      towardsSun(p);
      // From July on only every second piece is drawn, which dashes the line. `last` moves on even
      // when a piece is skipped, or the next one would bridge the gap.
      if (month < 6 || (index % 2) == 1) line(last, p, 0xFF0000);
      last = p;
    }
    sun.SetHour(sun.sunset);
    Vector3D p;
    towardsSun(p);
    line(last, p, 0xFF0000);
  }
  TextLine("\n\t\t# Hour Lines.\n");
  for (int hour = 0; hour < 24; ++hour) {
    Vector3D last;
    bool lastUp = false;
    int index = 0;
    for (int day = 0; day < 365; day += 7, ++index) {
      sun.SetDayAndHour(day, float(hour));
      Vector3D p;
      towardsSun(p);
      // The sun object holds an hour outside the day at sunrise or sunset,
      // a point on the horizon: the sun is not up at that hour.
      const bool held =
          (sun.sunrise > 0.0f && float(hour) < sun.sunrise) || (sun.sunset > 0.0f && float(hour) > sun.sunset);
      const bool up = p.z > 0.0f && !held;
      // Both ends have to be up, so the line breaks off over weeks when the sun is down at that
      // hour. Days from 183 on are dashed like the later months.
      if (day > 0 && up && lastUp && (day < 183 || (index % 2) == 1)) line(last, p, 0xFF0000);
      last = p;
      lastUp = up;
    }
  }
  s_.options = saved;
  if (V1()) TextLine("\n\t\t}\n");
}

}  // namespace olx::exchange
