/*
 * Projects outlines along the sun's rays onto a plane and puts casters and reflectors in painting
 * order. SetPlane and SetSun fix the state that ProjectOutline reads, so both must be up to date
 * before it runs; it cuts the outline at the plane and appends the moved points to the caller's
 * vector. The two sorting functions build a key table indexed by object number and leave the
 * ordering to SortPaintersOrder.
 */
#include "analysis/solar/shadow_projection.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "common/sun_position.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace {

// Positive on the side the normal points to, zero on the plane; it is a true distance only when
// the normal has length one.
double PlaneOf(const PlaneEquation& p, const Vector3D& v) {
  return double(p.a) * v.x + double(p.b) * v.y + double(p.c) * v.z + double(p.d);
}

double NormalDotSun(const PlaneEquation& p, const Vector3D& s) {
  return double(p.a) * s.x + double(p.b) * s.y + double(p.c) * s.z;
}

// The point of the edge a-b on the plane.
Vector3D Crossing(const PlaneEquation& p, const Vector3D& a, const Vector3D& b) {
  // With fa = 3 and fb = -1, t is 0.75, three quarters of the way from a to b. Equal values would
  // divide by zero, so they give a.
  const double fa = PlaneOf(p, a), fb = PlaneOf(p, b);
  const double t = fa == fb ? 0.0 : fa / (fa - fb);
  return Vector3D(float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y)),
                  float(a.z + t * (double(b.z) - a.z)));
}

bool OwnColours(const Model3DClass& m, int object) {
  const int z = m.objects[object].zone;
  return m.IsValidZone(z) && (m.zones[z].flags & kZoneHighlighted) != 0;
}

float Transparency(const Model3DClass& m, int object) {
  return ElementPropertyOf(m.objects[object].material, kPropTransparency);
}

}  // namespace

ShadowSettings& TheShadowSettings() {
  static ShadowSettings settings;
  return settings;
}

void ShadowProjector::ResetPlane() {
  plane = PlaneEquation{};
  plane.c = 1.0f;
}

// An equation with a negative axis is not taken; the ground plane stands in for it.
void ShadowProjector::SetPlane(const PlaneEquation& p) {
  if (p.axis < 0) ResetPlane();
  else plane = p;
}

void ShadowProjector::SetSun(const SunPositionClass& sun) {
  Vector3D s;
  sun.PointTowardsSun(&s, 0.0f, 0.0f, 0.0f, 1.0f);
  const double length = std::sqrt(double(s.x) * s.x + double(s.y) * s.y + double(s.z) * s.z);
  sunVector = length > 0.0 ? Vector3D(float(s.x / length), float(s.y / length), float(s.z / length))
                           : Vector3D(0.0f, 0.0f, 1.0f);
  sunAltitude = sun.altitude;
}

bool ShadowProjector::OnSunSide(const Vector3D& p) const {
  // The sign makes the answer independent of which way the plane's normal points. The small
  // tolerance keeps points that rounding has pushed just behind the plane.
  const double side = NormalDotSun(plane, sunVector) >= 0.0 ? 1.0 : -1.0;
  return PlaneOf(plane, p) * side >= -1e-3;
}

Vector3D ShadowProjector::Project(const Vector3D& p) const {
  const double ns = NormalDotSun(plane, sunVector);
  if (std::fabs(ns) < 1e-9) return p;
  // On the ground with sun vector (0.6, 0, 0.8), the point (0, 0, 4) gives t = 4 / 0.8 = 5 and
  // lands at (-3, 0, 0). The normal's length cancels in the division.
  const double t = PlaneOf(plane, p) / ns;
  return Vector3D(float(p.x - t * sunVector.x), float(p.y - t * sunVector.y), float(p.z - t * sunVector.z));
}

bool ShadowProjector::ProjectOutline(const Vector3D* nodes, int count, int style, std::vector<Vector3D>& out,
                                     bool beyond) const {
  if (!(sunAltitude >= kLowestShadowAltitude) || count <= 0 || nodes == nullptr) return false;
  // A plane edge-on to the sun would stretch the shadow without end.
  if (std::fabs(NormalDotSun(plane, sunVector)) < 1e-4) return false;
  // A point exactly on the plane belongs to both halves.
  auto inside = [&](const Vector3D& p) { return OnSunSide(p) != beyond || PlaneOf(plane, p) == 0.0; };
  if (count == 1) {
    out.push_back(Project(nodes[0]));
    return true;
  }
  bool previous = inside(nodes[0]);
  if (previous) out.push_back(Project(nodes[0]));
  // A closed ring of four nodes has four edges, the last leading back to node 0, so a ring wholly
  // inside ends by repeating its first point. An open line of four has three.
  const int edges = style > 0 ? count : count - 1;
  for (int i = 1; i <= edges; ++i) {
    const Vector3D& a = nodes[i - 1];
    const Vector3D& b = nodes[i % count];
    const bool now = inside(b);
    if (previous && now) {
      out.push_back(Project(b));
    } else if (previous != now) {
      // The crossing already lies on the plane and needs no projection. A closed ring with heights
      // -1, -1, 1, 1 over the ground yields a crossing, two projected nodes and a second crossing.
      out.push_back(Crossing(plane, a, b));
      if (now) out.push_back(Project(b));
    }
    previous = now;
  }
  // Also true when no part of the outline was on the wanted side, so the caller must look at what
  // was added.
  return true;
}

bool PaintersLess(const PaintersKey& a, const PaintersKey& b, bool flagFirst, bool descending) {
  if (a.ownColours != b.ownColours) return flagFirst ? a.ownColours : b.ownColours;
  return descending ? a.key > b.key : a.key < b.key;
}

void SortPaintersOrder(std::vector<int>& objects, const std::vector<PaintersKey>& keys, bool flagFirst,
                       bool descending) {
  auto keyOf = [&](int o) {
    // An object number outside the table gets the default key instead of reading past its end.
    return o >= 0 && std::size_t(o) < keys.size() ? keys[std::size_t(o)] : PaintersKey{};
  };
  std::stable_sort(objects.begin(), objects.end(),
                   [&](int a, int b) { return PaintersLess(keyOf(a), keyOf(b), flagFirst, descending); });
}

void SortCasters(const Model3DClass& model, std::vector<int>& casters, bool reversed) {
  std::vector<PaintersKey> keys(std::size_t(std::max(0, model.GetObjectCount())));
  for (int o : casters)
    if (model.IsValidObject(o)) keys[std::size_t(o)] = {OwnColours(model, o), Transparency(model, o)};
  SortPaintersOrder(casters, keys, reversed, !reversed);
}

// Specularity 0.8 with transparency 0.25 gives a key of 0.6. The direction is opposite to that of
// SortCasters: here reversing means descending keys, there ascending.
void SortReflectors(const Model3DClass& model, std::vector<int>& reflectors, bool reversed) {
  std::vector<PaintersKey> keys(std::size_t(std::max(0, model.GetObjectCount())));
  for (int o : reflectors)
    if (model.IsValidObject(o))
      keys[std::size_t(o)] = {OwnColours(model, o), ElementPropertyOf(model.objects[o].material, kPropSpecularity) *
                                                         (1.0f - Transparency(model, o))};
  SortPaintersOrder(reflectors, keys, reversed, reversed);
}
