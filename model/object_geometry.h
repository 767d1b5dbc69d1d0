#pragma once
// Helpers of the per-object geometry that the ray caster shares with the
// model's own tests (Model3DClass::IsPointInObject and friends).
#include <atomic>
#include <cstdint>

#include "common/vector3d.h"
#include "model/model3d.h"

class SunPositionClass;

// Counts every recomputation of an object's geometry in any model; the ray
// index compares it to decide whether it must be rebuilt.
extern std::atomic<uint64_t> geometryRevision;
inline uint64_t GeometryRevision() { return geometryRevision.load(std::memory_order_acquire); }
void BumpGeometryRevision();

// Adds the cross product (a - f) x (b - f) of one fan triangle to `sum`, in
// double: over the fan from an outline's first node the sum is twice its
// vector area (Newell's normal), which points the way the outline turns
// whatever corner it starts at.
void AddFanCross(double sum[3], const Vector3D& f, const Vector3D& a, const Vector3D& b);
// Turns the plane round (its constant too) when its normal points against
// the outline's turn `sum`: a plane spanned at a reflex corner faces the
// wrong way.
void FacePlaneAlong(PlaneEquation& plane, const double sum[3]);

// The angle-sum test of a point against the object's polygon, openings not
// considered: 1 inside or on an edge, 0 outside. The object must be a valid
// surface.
int IsPointInPolygon(const Model3DClass& model, int object, const Vector3D& p);

// The point with coordinate u on axis uAxis, v on vAxis and w on wAxis (the
// three axes 0, 1 and 2 in some order).
Vector3D PointOnAxes(int uAxis, float u, int vAxis, float v, int wAxis, float w);

// The normal of the object's plane on its front side: turned round for a
// reversed object.
Vector3D FrontNormal(const ObjectData& o);

// Whether the object is a surface on a zone that is switched off: such
// objects are skipped by every search of the model.
inline bool IsObjectOnZoneOff(const Model3DClass& model, int object) {
  const int zone = model.objects[object].zone;
  return model.IsValidZone(zone) && (model.zones[zone].flags & kZoneOff);
}

// The azimuth of a plan angle: pi/2 - angle - the record's north angle, in
// -pi..pi.
float PlanAngleToAzimuth(const SunPositionClass& sun, float planAngle);

// The sun that orientation kinds 2 and 3 of GetObjectOrientation use (not
// owned); the program sets its global sun position at start-up.
void SetOrientationSun(const SunPositionClass* sun);
