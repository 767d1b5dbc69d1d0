#pragma once
// An object's cached geometry kept up to date while its outline is drawn a
// node at a time: running sums of the node positions (the centre), of the
// edge lengths (the perimeter of a line) and of the fan triangles (the area
// of a closed surface), so that each appended node costs the same however
// long the object already is. The result is the one a full
// `UpdateObjectGeometry` gives, to the bit: the sums are taken in the same
// order. Anything but a plain append to the object as it was last left here
// (another object, a node put between others, a delete, an undo, another
// geometry update in between, an opening or a parent, nodes that do not yet
// span a plane) takes the full update.
#include <cstdint>

#include "common/vector3d.h"
#include "model/model_records.h"

class Model3DClass;

class AppendedGeometry {
 public:
  // After `node` was put into `object`: updates the object's geometry, from
  // the running sums when `node` follows the last node of the object as it
  // was left here, else in full. The result of `UpdateObjectGeometry`.
  int NodeAdded(Model3DClass& model, int object, int node);
  // The next update is a full one.
  void Forget() { object_ = -1; }
  // The updates that took the running sums (for tests and benchmarks).
  int incremental = 0;

 private:
  bool Continues(const Model3DClass& m, int object, int node) const;
  int Extend(Model3DClass& m, int object);
  void Seed(const Model3DClass& m, int object);
  // The fan triangle (f, a, b) into the signed area, as the area code takes
  // it: negative where its normal tip falls on the other side of the plane
  // from the first one's (`first`: this is the first).
  void AddFanTriangle(const PlaneEquation& plane, const Vector3D& f, const Vector3D& a, const Vector3D& b, bool first);

  const Model3DClass* model_ = nullptr;
  int object_ = -1;
  ObjectData left_{};        // the object as the last update left it
  uint64_t revision_ = 0;    // the geometry revision just after it
  double sum_[3] = {0, 0, 0};
  double length_ = 0.0;      // of the edges, without the closing one
  double fan_ = 0.0;         // signed, in mm^2 (closed surfaces)
  double turn_[3] = {0, 0, 0};  // the fan's cross products: the way the outline turns
  Vector3D reference_;       // the first fan triangle's normal tip
  bool planeFound_ = false;  // some three nodes span the object's plane
  bool concave_ = false;
};
