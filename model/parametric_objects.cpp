/*
 * Turns a kind and a block of floats into model objects: a zone floor, cylinder, hemisphere, dome,
 * roof or spiral. CreateParametricObject checks the numbers with ParametricProblem, takes a
 * snapshot, clears the selection and hands a Builder to one Build function. That function adds
 * objects and nodes straight to the model and marks them kBeingSelected. Any result but kDone
 * restores the snapshot; on success the marks become the selection and the current object, if
 * valid, goes through FinishObject.
 */
#include "model/parametric_objects.h"
#include "common/angles.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/geometry.h"
#include "common/undo_step_codes.h"
#include "model/model_snapshot.h"
#include "model/object_transforms.h"

namespace {


bool NearZero(float v, float tolerance = 0.001f) { return std::fabs(v) <= tolerance; }

// kRefused means a needed object or zone could not be added, kEscaped that the user pressed Esc.
// The caller restores the model for both, but shows the cancelled status only for kEscaped.
enum class Built { kDone, kRefused, kEscaped };

// The state of one build: the numbers, the reference point and the Esc poll.
struct Builder {
  Model3DClass& m;
  // Borrowed from CreateParametricObject's local copy, so a Builder must not outlive that call.
  const float* p;
  Vector3D q;

  bool Escaped() { return m.View() && m.View()->CheckForEscape(); }

  // A new object; with `parent` valid the object is that object's child
  // (the model links a child to its current object).
  int Add(int type, int32_t flags, int parent = -1) {
    if (m.IsValidObject(parent)) m.currentObject = parent;
    const int o = m.AddObject(type, flags);
    if (o >= 0 && m.IsValidObject(parent)) {
      m.objects[o].link = parent;
      m.objects[o].group = parent;
      m.objects[o].zone = m.objects[parent].zone;
    }
    return o;
  }
  int Node(int object, const Vector3D& at) {
    // The present node count is passed as the position, so nodes follow one another in call order
    // and that order draws the outline.
    return m.AddObjectNode(object, m.GetObjectNodeCount(object), at.x, at.y, at.z);
  }
  void Finish(int object) {
    // Call this once the nodes are in, as the geometry is worked out from them. The mark is only
    // provisional until CommitSelection turns it into kSelected.
    m.SetObjectSelection(object, kBeingSelected);
    m.UpdateObjectGeometry(object);
  }
  // The radius-r point at plan angle a (radians) and height z.
  Vector3D AtRadius(float r, float a, float z) const {
    // The turn is about the vertical line through q, at height z. q.z plays no part, so callers
    // pass an absolute height such as p[9] + p[2].
    RotationClass turn(a, 0.0f);
    return turn.RotatePoint(Vector3D(q.x + r, q.y, z), Vector3D(q.x, q.y, z));
  }
};

// A base whose normal points towards what was built on it (height dz)
// faces away from it, as the model's own extrusion leaves a base.
void FaceAwayFromHeight(Model3DClass& m, int base, float dz) {
  // The normal must be current before its sign is tested, and is worked out again after the flag
  // flips. A normal z of 1 with dz = 3 flips the base; if either is 0 the base stays as it is.
  m.UpdateObjectGeometry(base);
  const float nz = m.objects[base].normal.z;
  if ((nz > 0.0f && dz > 0.0f) || (nz < 0.0f && dz < 0.0f)) {
    m.objects[base].flags ^= kObjReversed;
    m.UpdateObjectGeometry(base);
  }
}

// The angles a0 + i·step for i = 1, 2, ... while below `limit` (counted, not
// summed, so that the count does not drift).
template <class F>
void ForSteps(float a0, float step, float limit, F&& f) {
  for (int i = 1;; ++i) {
    const float a = a0 + float(i) * step;
    // The negated test also ends the loop on a NaN angle. The step must be positive, or an a0
    // below the limit would never reach it; callers rely on ParametricProblem having checked the
    // angles and segment counts.
    if (!(a < limit)) break;
    f(a);
  }
}

Built BuildZone(Builder& b) {
  Model3DClass& m = b.m;
  const float* p = b.p;
  // A height p[2] within 0.001 of 0 gives a plain closed surface. The height itself is applied
  // later, when CreateParametricObject passes it to FinishObject as the default extrusion.
  const int floor = m.AddObject(kFloor, NearZero(p[2]) ? kObjSurface | kObjClosed : 4140);
  if (floor < 0) return Built::kRefused;
  const Vector3D o = b.q;
  b.Node(floor, o);
  b.Node(floor, o + Vector3D(p[0], 0.0f, 0.0f));
  b.Node(floor, o + Vector3D(p[0], p[1], 0.0f));
  b.Node(floor, o + Vector3D(0.0f, p[1], 0.0f));
  b.Finish(floor);
  // CreateParametricObject indexes the object table with currentObject to find this floor's last
  // node, so it has to be set before returning kDone.
  m.currentObject = floor;
  return Built::kDone;
}

Built BuildCylinder(Builder& b) {
  Model3DClass& m = b.m;
  const float* p = b.p;
  // The sweep counts, not the angles themselves: 10 to 370 degrees is a full circle as much as 0
  // to 360.
  const bool full = IsWithinTolerance(p[4] - p[3], 360.0f, 0.1f) != 0;
  const bool walls = !NearZero(p[2]);
  int32_t flags = full ? kObjSurface | kObjClosed : 0;
  const int base = m.AddObject(full && walls ? kFloor : kLineType, flags);
  if (base < 0) return Built::kRefused;
  const float a0 = p[3] * kRadiansPerDegreeF, a1 = p[4] * kRadiansPerDegreeF, step = (a1 - a0) / p[5];
  const float z = p[9];
  b.Node(base, b.AtRadius(p[1], a0, z));
  // Stopping half a step early keeps rounding from adding or losing a node. With 0 to 360 degrees
  // and 12 segments the step is 30 and the limit 345, so this adds 30 to 330 and the next line
  // sets the end exactly.
  ForSteps(a0, step, a1 - step / 2.0f, [&](float a) { b.Node(base, b.AtRadius(p[1], a, z)); });
  b.Node(base, b.AtRadius(p[1], a1, z));
  m.objects[base].group = base;
  b.Finish(base);
  if (walls) {
    // The previous pair of points is carried along so that neighbouring walls share an edge. p[1]
    // is the base radius and p[0] the top radius.
    Vector3D lastBottom = b.AtRadius(p[1], a0, z), lastTop = b.AtRadius(p[0], a0, z + p[2]);
    bool escaped = false;
    // Here the limit lies half a step past the end, so the end angle is included: 12 segments of
    // 30 degrees run to 360, below 375, and give 12 walls.
    ForSteps(a0, step, a1 + step / 2.0f, [&](float a) {
      // ForSteps cannot be stopped from inside, so after an Esc the remaining steps do nothing.
      if (escaped) return;
      const Vector3D bottom = b.AtRadius(p[1], a, z), top = b.AtRadius(p[0], a, z + p[2]);
      const int wall = b.Add(kWall, 2060, base);
      if (wall >= 0) {
        b.Node(wall, lastBottom);
        b.Node(wall, bottom);
        b.Node(wall, top);
        b.Node(wall, lastTop);
        b.Finish(wall);
      }
      // Moved on even when no wall was added, so the next wall still starts at its own angle.
      lastBottom = bottom;
      lastTop = top;
      escaped = b.Escaped();
    });
    if (escaped) return Built::kEscaped;
    if (full) FaceAwayFromHeight(m, base, p[2]);
  }
  m.currentObject = base;
  return Built::kDone;
}

Built BuildHemisphere(Builder& b) {
  Model3DClass& m = b.m;
  const float* p = b.p;
  const float a0 = p[1] * kRadiansPerDegreeF, a1 = p[2] * kRadiansPerDegreeF;
  // sh is the step around the plan and sv the step from the rim to the pole: p[4] = 6 gives 15
  // degrees.
  const float sh = (a1 - a0) / p[3], sv = float(kPi / 2.0) / p[4];
  const float r = p[0];
  const int rim = m.AddObject(kLineType, 0);
  if (rim < 0) return Built::kRefused;
  b.Node(rim, PointOnSphere(b.q, r, a0, 0.0f));
  ForSteps(a0, sh, a1 - sh / 2.0f, [&](float a) { b.Node(rim, PointOnSphere(b.q, r, a, 0.0f)); });
  b.Node(rim, PointOnSphere(b.q, r, a1, 0.0f));
  m.objects[rim].group = rim;
  b.Finish(rim);
  for (int i = 0;; ++i) {
    const float a = a0 + float(i) * sh;
    // Each pass starts at the lower edge of a strip, so the limit is half a step before the end: 4
    // strips over 360 degrees start at 0, 90, 180 and 270.
    if (!(a < a1 - sh / 2.0f)) break;
    for (int j = 0;; ++j) {
      const float e = float(j) * sv;
      if (!(e < float(kPi / 2.0) - sv / 2.0f)) break;
      const int face = b.Add(kCeiling, 2060, rim);
      if (face < 0) continue;
      b.Node(face, PointOnSphere(b.q, r, a, e));
      b.Node(face, PointOnSphere(b.q, r, a + sh, e));
      b.Node(face, PointOnSphere(b.q, r, a + sh, e + sv));
      b.Node(face, PointOnSphere(b.q, r, a, e + sv));
      b.Finish(face);
    }
    // Polled once per strip, after all its faces from rim to pole.
    if (b.Escaped()) return Built::kEscaped;
  }
  m.currentObject = rim;
  return Built::kDone;
}

Built BuildDome(Builder& b) {
  Model3DClass& m = b.m;
  const float* p = b.p;
  // Clamped to 1 to 5 and then truncated, so 3.7 becomes 3 and n = 8. The largest n is 32.
  const int complexity = int(std::fmin(5.0f, std::fmax(1.0f, p[1])));
  const int n = 1 << complexity;
  RotationClass quarter(float(kPi / 2.0), 0.0f);
  int first = -1;
  for (int i = 0; i < n; ++i) {
    // Rows shorten by one cell towards the pole. A row yields 2 * rowCount - 1 triangles per
    // quarter, which adds up to n * n: n = 2 gives 3 + 1 = 4, or 16 for the whole dome.
    const int rowCount = n - i;
    const float u0 = float(i) / float(n), u1 = float(i + 1) / float(n);
    for (int j = 0; j < rowCount; ++j) {
      const float w0 = float(j) / float(rowCount);
      const float w3 = float(j + 1) / float(rowCount);
      // The row's upper edge has one division fewer than its lower edge. In the last row rowCount
      // - 1 is 0, so both upper parameters are set to 1 instead of dividing by it.
      const float w1 = rowCount < 2 ? 1.0f : float(j) / float(rowCount - 1);
      const float w2 = rowCount < 2 ? 1.0f : float(j + 1) / float(rowCount - 1);
      Vector3D p1 = PointOnSphereOctant(b.q, p[0], u0, w0), p2 = PointOnSphereOctant(b.q, p[0], u1, w1);
      Vector3D p3 = PointOnSphereOctant(b.q, p[0], u1, w2), p4 = PointOnSphereOctant(b.q, p[0], u0, w3);
      for (int turn = 0; turn < 4; ++turn) {
        auto triangle = [&](const Vector3D& x, const Vector3D& y, const Vector3D& z) {
          const int face = m.AddObject(kCeiling, kObjSurface | kObjClosed);
          if (face < 0) return face;
          // The first triangle made becomes the group of all of them, across rows and quarters.
          if (first < 0) first = face;
          b.Node(face, x);
          b.Node(face, y);
          b.Node(face, z);
          m.objects[face].group = first;
          b.Finish(face);
          return face;
        };
        if (triangle(p2, p1, p4) < 0 && first < 0) return Built::kRefused;
        // The last cell of a row has no second triangle, so its p3 goes unused.
        if (j < rowCount - 1) triangle(p3, p2, p4);
        // The same cell is turned a quarter about q for each pass, so only one octant is ever
        // computed from the sphere.
        p1 = quarter.RotatePoint(p1, b.q);
        p2 = quarter.RotatePoint(p2, b.q);
        p3 = quarter.RotatePoint(p3, b.q);
        p4 = quarter.RotatePoint(p4, b.q);
      }
    }
    if (b.Escaped()) return Built::kEscaped;
  }
  return Built::kDone;
}

Built BuildRoof(Builder& b, bool hip) {
  Model3DClass& m = b.m;
  const float* p = b.p;
  // The zone is looked up by name first, so a second roof shares it instead of adding another.
  int zone = m.FindZone(kRoofZoneName);
  if (zone < 0) {
    std::string name = kRoofZoneName;
    zone = m.AddZone(name);
    if (zone < 0) return Built::kRefused;
  }
  m.currentZone = zone;
  m.SetZoneFlag(zone, kZoneThermal);

  // The footprint widened by the eaves on every side, whichever way its
  // length and width were given (a negative length is the footprint turned
  // for a ridge along y).
  const float e = p[2], g = p[3], z = p[9];
  // With p[7] = 10, p[0] = -6 and eaves 0.5, xa = 10 and xb = 4, which gives x0 = 3.5 and x1 =
  // 10.5.
  const float xa = p[7], xb = p[7] + p[0], ya = p[8], yb = p[8] + p[1];
  const float x0 = std::fmin(xa, xb) - e, x1 = std::fmax(xa, xb) + e;
  const float y0 = std::fmin(ya, yb) - e, y1 = std::fmax(ya, yb) + e;
  // Edge k runs from corner k to corner k + 1, wrapping round: 0 and 2 are the ends at x0 and x1,
  // 1 and 3 the sides parallel to the ridge.
  const Vector3D corner[4] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};

  const int base = m.AddObject(kCeiling, kObjSurface | kObjClosed);
  if (base < 0) return Built::kRefused;
  for (const Vector3D& c : corner) b.Node(base, c);
  m.objects[base].group = base;
  m.SetObjectSelection(base, kBeingSelected);
  m.SetObjectType(base, kFloor, 1);
  FaceAwayFromHeight(m, base, 1.0f);  // the roof's underside faces down

  const float width = y1 - y0;
  // The width already includes the eaves. A width of 8 at 45 degrees with a gutter height of 0.2
  // puts the ridge 4 * 1 + 0.2 = 4.2 above the base.
  const float h = width / 2.0f * std::tan(p[4] * kRadiansPerDegreeF) + g;
  Vector3D r1(x0, (y0 + y1) / 2.0f, z + h), r2(x1, (y0 + y1) / 2.0f, z + h);
  if (hip) {
    // Moving each ridge end in by half the width gives the end slopes the same pitch as the sides.
    // A 12 by 8 outline keeps a ridge of 4; a square one brings both ends to one point.
    r1.x += width / 2.0f;
    r2.x -= width / 2.0f;
  }

  const Vector3D rise(0.0f, 0.0f, g);
  if (!NearZero(g)) {
    m.objects[base].vector = rise;
    for (int k = 0; k < 4; ++k) {
      const int side = ExtrudeEdge(m, base, m.objects[base].firstNode + k, 0.0f, 0.0f, g, 1);
      if (side <= 0) continue;
      // These two nodes swap the sliding flag for the following one, the same flag the slopes'
      // eaves nodes get below.
      for (int n = 1; n <= 2; ++n) {
        NodeData& node = m.nodes[m.objects[side].firstNode + n];
        node.flags = (node.flags & ~kNodeSlidesOnVector) | kNodeFollowsVector;
      }
      m.SetObjectType(side, kRoof, 1);
    }
  }

  for (int k = 0; k < 4; ++k) {
    const int k1 = (k + 1) % 4;
    const int face = b.Add(kRoof, 2060, base);
    if (face < 0) continue;
    m.objects[face].vector = rise;
    // The ends (k = 0 and 2) take one ridge point and become triangles. The sides (k = 1 and 3)
    // take both, ordered so that the outline does not cross itself when the two eaves corners
    // follow.
    if (k == 0 || k == 3) b.Node(face, r1);
    if (k == 1 || k == 2 || k == 3) b.Node(face, r2);
    if (k == 1) b.Node(face, r1);
    // The eaves nodes follow the base corners below them by the gutter
    // height.
    const int baseFirst = m.objects[base].firstNode;
    const int low = b.Node(face, corner[k] + rise), high = b.Node(face, corner[k1] + rise);
    if (low >= 0 && high >= 0) {
      m.nodes[low].flags |= kNodeFollowsVector;
      m.nodes[low].link = baseFirst + k;
      m.nodes[high].flags |= kNodeFollowsVector;
      m.nodes[high].link = baseFirst + k1;
    }
    // In this node order the right-hand normal points into the roof: for k = 0 on a gable it lies
    // along +x, although that end faces -x.
    m.objects[face].flags |= kObjReversed;
    m.SetObjectType(face, kRoof, 1);
    b.Finish(face);
  }
  return Built::kDone;
}

Built BuildSpiral(Builder& b) {
  Model3DClass& m = b.m;
  const float* p = b.p;
  const int line = m.AddObject(kLineType, 0);
  if (line < 0) return Built::kRefused;
  const float a0 = p[3] * kRadiansPerDegreeF, a1 = p[4] * kRadiansPerDegreeF;
  // The radius runs from p[1] to p[0]. With 4 segments, radii 1 to 3 and a height of 2, the radius
  // and the height both grow by 0.5 per step.
  const float sa = (a1 - a0) / p[5], sr = (p[0] - p[1]) / p[5], sz = p[2] / p[5];
  float r = p[1], z = p[9];
  b.Node(line, b.AtRadius(p[1], a0, z));
  ForSteps(a0, sa, a1 - sa / 2.0f, [&](float a) {
    r += sr;
    z += sz;
    b.Node(line, b.AtRadius(r, a, z));
  });
  // The loop leaves out the end node, so its rise is added here: three inner steps of 0.5 and this
  // one make the full height of 2.
  z += sz;
  b.Node(line, b.AtRadius(p[0], a1, z));
  b.Finish(line);
  m.currentObject = line;
  return Built::kDone;
}

// Selection marks made while building become the selection.
void CommitSelection(Model3DClass& m) {
  // Counted afresh over the whole table, so selectedCount agrees with the states whatever it held
  // before.
  int count = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    ObjectData& o = m.objects[i];
    if (o.state == kBeingSelected) o.state = kSelected;
    else if (o.state == kBeingDeselected) o.state = kNotSelected;
    count += o.state == kSelected;
  }
  m.selectedCount = count;
}

}  // namespace

// Returns an empty string, not null, when the values can be built. The Build functions do not
// repeat these checks, so they depend on this having passed.
const char* ParametricProblem(int kind, const float p[kParametricValues]) {
  if (kind < kParametricZone || kind > kParametricSpiral) return "Unknown kind of parametric object.";
  for (int i = 0; i < kParametricValues; ++i)
    if (!std::isfinite(p[i]) || std::fabs(p[i]) > 1.0e8f) return "The object's values must be numbers of a sensible size.";
  if (NearZero(p[0]) && NearZero(p[1])) return "The object has no size: its first two values are both zero.";
  const auto segments = [](float s) { return s > 0.0f && s <= kMostParametricSegments; };
  switch (kind) {
    case kParametricCylinder:
      if (!(p[3] < p[4])) return "The stop angle must be larger than the start angle.";
      if (!segments(p[5])) return "The number of segments must be above 0 and at most 10000.";
      if (!(p[0] > 0.0f) || p[1] < 0.0f) return "The top radius must be above 0 and the base radius not below 0.";
      break;
    case kParametricHemisphere:
      if (!(p[1] < p[2])) return "The stop angle must be larger than the start angle.";
      // The product is limited as well, because each strip has a face per row: 200 by 100 would
      // pass singly but makes 20000 faces.
      if (!segments(p[3]) || !segments(p[4]) || p[3] * p[4] > kMostParametricSegments)
        return "The numbers of segments must be above 0, with at most 10000 faces.";
      if (!(p[0] > 0.0f)) return "The radius must be above 0.";
      break;
    case kParametricDome:
      if (!(p[0] > 0.0f)) return "The radius must be above 0.";
      break;
    case kParametricGableRoof:
    case kParametricHipRoof:
      if (NearZero(p[0]) || NearZero(p[1])) return "The roof needs both a length and a width.";
      // The ridge height grows with the tangent of the pitch, which has no bound towards 90
      // degrees.
      if (!(p[4] < 85.0f) || p[4] < 0.0f) return "The roof pitch must be from 0 to below 85 degrees.";
      // The eaves may be negative and shrink the outline: a length of 4 with eaves of -2 leaves 4
      // - 4 = 0 and is refused.
      if (std::fabs(p[0]) + 2.0f * p[2] <= 0.001f || std::fabs(p[1]) + 2.0f * p[2] <= 0.001f)
        return "The eaves overhang leaves the roof no size.";
      // With a shorter length the two ridge ends, each moved in by half the width, would pass one
      // another. Absolute values are compared because a length may be negative.
      if (kind == kParametricHipRoof && std::fabs(p[0]) < std::fabs(p[1]))
        return "A hip roof's ridge runs along its length: make the length at least the width, or turn the "
               "ridge to the other axis.";
      break;
    case kParametricSpiral:
      if (!(p[3] < p[4])) return "The stop angle must be larger than the start angle.";
      if (!segments(p[5])) return "The number of segments must be above 0 and at most 10000.";
      break;
    default: break;
  }
  return "";
}

int CreateParametricObject(Model3DClass& m, int kind, const float params[kParametricValues], int prompt) {
  float p[kParametricValues];
  // Checking and building both use this copy, so they work from the same numbers.
  std::memcpy(p, params, sizeof(p));
  const char* problem = ParametricProblem(kind, p);
  if (*problem) {
    m.ShowMessage(std::string("Cannot create the object.\n") + problem, MessageSink::kButtonsOk,
                  MessageSink::kIconWarning);
    return 0;
  }

  // Taken before anything changes: an Esc or a refusal half-way puts it back.
  std::unique_ptr<ModelSnapshot> snapshot;
  try {
    snapshot = std::make_unique<ModelSnapshot>(m);
  } catch (const std::bad_alloc&) {
    // The model has not been touched yet, so there is nothing to restore.
    m.ShowErrorMessage("Cannot create the object.", 1);
    return 0;
  }
  const ModelSnapshot& before = *snapshot;
  m.StoreUndo(kUndoAddObjects, -1);
  m.SetOption(kOptGroupExtruded, 1);
  // Clearing the selection first leaves the new objects' marks as what CommitSelection turns into
  // the selection.
  m.SelectObject(-1, 0);
  m.nodeEditing = 0;
  m.drawNodeType = kNodeEditable;
  // Keeps the validity test before FinishObject from picking up the object that was current before
  // this call.
  m.currentObject = -1;

  Builder b{m, p, Vector3D(p[7], p[8], p[9])};
  Built built = Built::kRefused;
  switch (kind) {
    case kParametricZone: built = BuildZone(b); break;
    case kParametricCylinder: built = BuildCylinder(b); break;
    case kParametricHemisphere: built = BuildHemisphere(b); break;
    case kParametricDome: built = BuildDome(b); break;
    case kParametricGableRoof: built = BuildRoof(b, false); break;
    case kParametricHipRoof: built = BuildRoof(b, true); break;
    case kParametricSpiral: built = BuildSpiral(b); break;
    default: break;
  }
  if (built != Built::kDone) {
    before.Restore(m);
    if (built == Built::kEscaped) m.ShowStatus(nullptr, " Creation cancelled.");
    return 0;
  }

  // Finished like the last object drawn by hand: a zone floor is extruded to
  // its own height (the default height just for this) and named.
  CommitSelection(m);
  const float keptHeight = m.defaultExtrusion;
  if (kind == kParametricZone) {
    m.defaultExtrusion = p[2];
    // Relies on BuildZone having left its floor as the current object.
    m.currentNode = m.objects[m.currentObject].lastNode - 1;
  }
  if (m.IsValidObject(m.currentObject)) m.FinishObject(prompt, -1);
  m.defaultExtrusion = keptHeight;
  m.currentNode = -1;
  // Run a second time so that marks made by FinishObject are also settled and counted.
  CommitSelection(m);
  m.UpdateLinks(1);
  // Only this one option bit goes back to its value in the snapshot; the other options stay as
  // they are now.
  m.options = (m.options & ~kOptGroupExtruded) | (before.Options() & kOptGroupExtruded);
  m.UpdateInterface(kEventObjectChanged);
  return 1;
}
