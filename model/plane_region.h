#pragma once
// Regions of a surface's plane, held as convex pieces, and the exact
// operations the adjacency test, the zone volumes and the simulator exports
// need on them: the part of one surface that another covers (the other
// projected along the surface's normal), what is left of it, and the part
// below the ground. Areas come from the pieces, so a fully shared wall is
// shared over its whole area, not over the sample points that happened to
// fall inside it.
#include <vector>

#include "common/vector3d.h"

// A point in a plane's own coordinates (mm).
struct PlanePoint {
  double x = 0.0;
  double y = 0.0;
};

// A convex polygon, its corners anticlockwise.
using ConvexPiece = std::vector<PlanePoint>;

// The coordinates of a plane: an origin on it, two unit axes in it and its
// unit normal (right-handed: x cross y = normal).
class PlaneFrame {
 public:
  PlaneFrame() = default;
  PlaneFrame(const Vector3D& origin, const Vector3D& normal);
  // The point projected onto the plane along its normal.
  PlanePoint Project(const Vector3D& p) const;
  // The point of the plane at those coordinates.
  Vector3D Point(const PlanePoint& p) const;
  const Vector3D& Normal() const { return n_; }
  // The line of the plane at the height (z = level) as a x + b y + c = 0,
  // negative below it.
  void HeightLine(double level, double& a, double& b, double& c) const {
    a = u_[2], b = v_[2], c = o_[2] - level;
  }

 private:
  double o_[3] = {0, 0, 0};
  double u_[3] = {1, 0, 0};
  double v_[3] = {0, 1, 0};
  Vector3D n_{0.0f, 0.0f, 1.0f};
};

class PlaneRegion {
 public:
  PlaneRegion() = default;
  // A simple polygon (either winding; repeated and collinear corners
  // allowed) cut into convex pieces.
  static PlaneRegion FromPolygon(std::vector<PlanePoint> ring);
  static PlaneRegion FromPieces(std::vector<ConvexPiece> pieces);

  double Area() const;
  bool IsEmpty() const { return pieces_.empty(); }
  const std::vector<ConvexPiece>& Pieces() const { return pieces_; }
  // The smallest box round the pieces: {min x, min y, max x, max y}.
  void Bounds(double box[4]) const;

  // The part inside the other region, and the part outside it.
  PlaneRegion Intersect(const PlaneRegion& other) const;
  PlaneRegion Subtract(const PlaneRegion& other) const;
  // The part where a x + b y + c < 0.
  PlaneRegion Below(double a, double b, double c) const;
  void Append(const PlaneRegion& other);
  // Joins pieces that share a whole edge where the union stays convex.
  void JoinPieces();
  // A point surely inside the region (the centre of its largest piece); false
  // for an empty region.
  bool InteriorPoint(PlanePoint& p) const;

 private:
  std::vector<ConvexPiece> pieces_;
};

// A 3-D polygon projected onto the plane and cut into convex pieces.
PlaneRegion ProjectPolygon(const std::vector<Vector3D>& polygon, const PlaneFrame& frame);

// Pieces smaller than this (mm2) are rounding, not geometry.
inline constexpr double kRegionSliverArea = 1.0;

// The convex pieces of a region as 3-D polygons on the plane, each with at
// most `maxCorners` corners (larger ones fanned into quads and triangles).
std::vector<std::vector<Vector3D>> RegionPolygons(const PlaneRegion& region, const PlaneFrame& frame,
                                                  int maxCorners = 4);
