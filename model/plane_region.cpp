/*
 * Holds flat regions as lists of anticlockwise convex pieces, so that intersecting, subtracting
 * and cutting at a line all come down to clipping one convex piece by one line at a time. Input
 * polygons are cut into triangles by ear clipping and rejoined where the union stays convex.
 * Pieces that are built, clipped or subtracted pass through one area filter, which drops slivers
 * and clockwise pieces. Two regions can be combined only when both were projected with the same
 * frame, because pieces hold bare 2-D coordinates with no link to their plane.
 */
#include "model/plane_region.h"

#include <algorithm>
#include <cmath>

namespace {

// Corners closer than this (mm) are one corner; a corner this close to the
// line through its neighbours is not a corner.
constexpr double kSameCorner = 1e-6;

// Twice the signed area of the triangle o, a, b, positive when b lies to the left of the way from
// o to a. For (0,0), (2,0), (0,3) it gives 2 * 3 - 0 * 0 = 6.
double Cross(const PlanePoint& o, const PlanePoint& a, const PlanePoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum: positive for an anticlockwise ring, negative for a clockwise one, 0 for an empty
// one.
double SignedArea(const std::vector<PlanePoint>& ring) {
  double sum = 0.0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const PlanePoint& a = ring[i];
    const PlanePoint& b = ring[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return 0.5 * sum;
}

bool Same(const PlanePoint& a, const PlanePoint& b) {
  return std::fabs(a.x - b.x) <= kSameCorner && std::fabs(a.y - b.y) <= kSameCorner;
}

// Drops repeated corners and corners on the line through their neighbours.
void CleanRing(std::vector<PlanePoint>& ring) {
  // Passes repeat until one removes nothing, because dropping a corner gives its neighbours new
  // neighbours and may put them on a line too.
  bool changed = true;
  while (changed && ring.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
      const std::size_t n = ring.size();
      const PlanePoint& prev = ring[(i + n - 1) % n];
      const PlanePoint& here = ring[i];
      const PlanePoint& next = ring[(i + 1) % n];
      const double length = std::hypot(next.x - prev.x, next.y - prev.y);
      // Cross is the corner's distance from the line prev-next times `length`, so the tolerance is
      // scaled by the same length. With neighbours 1000 mm apart the limit is 0.001, which is an
      // offset of 1e-6 mm. The floor of 1.0 keeps the limit above zero when prev and next
      // coincide, as at the tip of a spike.
      if (Same(prev, here) || std::fabs(Cross(prev, here, next)) <= kSameCorner * std::max(length, 1.0)) {
        ring.erase(ring.begin() + std::ptrdiff_t(i));
        changed = true;
        // The corner after the erased one now sits at i and must be tested as well. At i = 0 the
        // unsigned index wraps round and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  if (ring.size() < 3) ring.clear();
}

bool IsConvex(const std::vector<PlanePoint>& ring) {
  // Valid for anticlockwise rings only: a clockwise one turns right at its corners and fails.
  // Straight corners, with a cross product of 0, pass.
  for (std::size_t i = 0, n = ring.size(); i < n; ++i)
    if (Cross(ring[i], ring[(i + 1) % n], ring[(i + 2) % n]) < 0.0) return false;
  return true;
}

// The part of a convex piece where a x + b y + c <= 0 (Sutherland-Hodgman
// against one line); corners within rounding of the line count as on it.
ConvexPiece ClipHalfPlane(const ConvexPiece& piece, double a, double b, double c) {
  ConvexPiece out;
  const double scale = std::hypot(a, b);
  // With a and b both zero there is no line, and c alone decides whether the whole piece or
  // nothing is kept.
  if (!(scale > 0.0)) return c <= 0.0 ? piece : out;
  // The line's coefficients are not normalised, so a x + b y + c is the distance times `scale`;
  // multiplying the tolerance by it keeps it at 1e-6 mm for long and short edges alike.
  const double eps = kSameCorner * scale;
  const std::size_t n = piece.size();
  out.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const PlanePoint& p = piece[i];
    const PlanePoint& q = piece[(i + 1) % n];
    const double fp = a * p.x + b * p.y + c, fq = a * q.x + b * q.y + c;
    const bool pin = fp <= eps, qin = fq <= eps;
    if (pin) out.push_back(p);
    // A crossing is added only when both ends are clearly off the line. An end within eps counts
    // as inside and is pushed as a corner itself, so a crossing there would repeat it.
    if (pin != qin && std::fabs(fp) > eps && std::fabs(fq) > eps) {
      // The values at the ends give the share of the way from p to q: fp = -30 and fq = 10 put the
      // crossing at t = -30 / -40 = 0.75.
      const double t = fp / (fp - fq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  CleanRing(out);
  return out;
}

double PieceArea(const ConvexPiece& p) { return SignedArea(p); }

void PieceBounds(const ConvexPiece& p, double box[4]) {
  // Reads the first corner, so the piece must not be empty.
  box[0] = box[2] = p[0].x;
  box[1] = box[3] = p[0].y;
  for (const PlanePoint& q : p) {
    box[0] = std::min(box[0], q.x), box[1] = std::min(box[1], q.y);
    box[2] = std::max(box[2], q.x), box[3] = std::max(box[3], q.y);
  }
}

bool BoxesApart(const double a[4], const double b[4]) {
  return a[2] < b[0] - kSameCorner || b[2] < a[0] - kSameCorner || a[3] < b[1] - kSameCorner ||
         b[3] < a[1] - kSameCorner;
}

// The line of a piece's edge i as a x + b y + c = 0, positive outside.
void EdgeLine(const ConvexPiece& piece, std::size_t i, double& a, double& b, double& c) {
  const PlanePoint& p = piece[i];
  const PlanePoint& q = piece[(i + 1) % piece.size()];
  // The edge (0,0) to (10,0) of an anticlockwise piece gives a = 0, b = -10, c = 0; the inner
  // point (5,5) then yields -50, the side ClipHalfPlane keeps.
  a = q.y - p.y;
  b = -(q.x - p.x);
  c = -a * p.x - b * p.y;
}

void Keep(std::vector<ConvexPiece>& out, ConvexPiece piece) {
  // The signed area makes this a winding check too: a clockwise piece has a negative area and is
  // dropped like a sliver. A strip of 1000 by 0.0005 mm has 0.5 mm2 and goes.
  if (piece.size() >= 3 && PieceArea(piece) > kRegionSliverArea) out.push_back(std::move(piece));
}

// Joins two pieces that share the edge a-b (a then b in `first`, b then a in
// `second`) when the union is convex.
bool TryMerge(ConvexPiece& first, const ConvexPiece& second) {
  const std::size_t n = first.size(), m = second.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PlanePoint& a = first[i];
    const PlanePoint& b = first[(i + 1) % n];
    for (std::size_t j = 0; j < m; ++j) {
      if (!Same(second[j], b) || !Same(second[(j + 1) % m], a)) continue;
      // first from b round to a, then second from after a round to before b.
      ConvexPiece merged;
      // The walk starts at b and ends at a. In `second`, j is b and j + 1 is a, so its corners
      // from j + 2 on are the ones still to add. Two quads give 4 + 2 = 6 corners before CleanRing
      // removes those that became straight.
      for (std::size_t k = 0; k < n; ++k) merged.push_back(first[(i + 1 + k) % n]);
      for (std::size_t k = 2; k < m; ++k) merged.push_back(second[(j + k) % m]);
      CleanRing(merged);
      // The union is built apart from `first`, so a refused merge leaves both pieces as they were.
      if (merged.size() < 3 || !IsConvex(merged)) return false;
      first = std::move(merged);
      return true;
    }
  }
  return false;
}

}  // namespace

PlaneFrame::PlaneFrame(const Vector3D& origin, const Vector3D& normal) {
  double n[3] = {normal.x, normal.y, normal.z};
  double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A normal without length falls back to straight up instead of dividing by zero.
  if (!(l > 0.0)) n[0] = 0.0, n[1] = 0.0, n[2] = 1.0, l = 1.0;
  for (double& c : n) c /= l;
  // The first axis horizontal where the plane allows it.
  double u[3];
  // The horizontal axis (-ny, nx, 0) shrinks to nothing as the normal nears the vertical, so from
  // 0.9 on an axis square to world x is used. A normal of (0,0,1) gives u = (0,1,0) and v =
  // (-1,0,0), so plane coordinates need not follow world x and y.
  if (std::fabs(n[2]) < 0.9) {
    u[0] = -n[1], u[1] = n[0], u[2] = 0.0;
  } else {
    u[0] = 0.0, u[1] = n[2], u[2] = -n[1];
  }
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= ul;
  const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  for (int i = 0; i < 3; ++i) u_[i] = u[i], v_[i] = v[i];
  o_[0] = origin.x, o_[1] = origin.y, o_[2] = origin.z;
  n_ = {float(n[0]), float(n[1]), float(n[2])};
}

PlanePoint PlaneFrame::Project(const Vector3D& p) const {
  // The offset along the normal is lost here, so Point(Project(p)) returns the foot of p on the
  // plane, not p itself.
  const double d[3] = {p.x - o_[0], p.y - o_[1], p.z - o_[2]};
  return {d[0] * u_[0] + d[1] * u_[1] + d[2] * u_[2], d[0] * v_[0] + d[1] * v_[1] + d[2] * v_[2]};
}

Vector3D PlaneFrame::Point(const PlanePoint& p) const {
  return {float(o_[0] + u_[0] * p.x + v_[0] * p.y), float(o_[1] + u_[1] * p.x + v_[1] * p.y),
          float(o_[2] + u_[2] * p.x + v_[2] * p.y)};
}

PlaneRegion PlaneRegion::FromPieces(std::vector<ConvexPiece> pieces) {
  PlaneRegion r;
  // Pieces are taken as given: convexity is the caller's duty, and clockwise ones are dropped by
  // Keep, not turned round.
  for (ConvexPiece& p : pieces) Keep(r.pieces_, std::move(p));
  return r;
}

PlaneRegion PlaneRegion::FromPolygon(std::vector<PlanePoint> ring) {
  PlaneRegion r;
  CleanRing(ring);
  if (ring.size() < 3) return r;
  if (SignedArea(ring) < 0.0) std::reverse(ring.begin(), ring.end());
  if (IsConvex(ring)) {
    Keep(r.pieces_, std::move(ring));
    return r;
  }
  // Ear clipping, then neighbouring triangles joined while they stay convex.
  std::vector<ConvexPiece> triangles;
  while (ring.size() > 3) {
    const std::size_t n = ring.size();
    std::size_t ear = n;
    for (std::size_t i = 0; i < n && ear == n; ++i) {
      const PlanePoint& a = ring[(i + n - 1) % n];
      const PlanePoint& b = ring[i];
      const PlanePoint& c = ring[(i + 1) % n];
      // The ring is anticlockwise by now, so a corner that turns right or runs straight cannot be
      // an ear.
      if (Cross(a, b, c) <= 0.0) continue;
      bool empty = true;
      for (std::size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        const PlanePoint& p = ring[j];
        // Where the ring touches itself, another corner can share the place of a, b or c; counting
        // it as inside would block a usable ear.
        if (Same(p, a) || Same(p, b) || Same(p, c)) continue;
        if (Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0) empty = false;
      }
      if (empty) ear = i;
    }
    if (ear == n) ear = 0;  // no clean ear (a self-touching ring): cut one anyway
    triangles.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + std::ptrdiff_t(ear));
    CleanRing(ring);
  }
  // CleanRing may have taken more corners than the ear and even emptied the ring, so a last
  // triangle is not certain.
  if (ring.size() == 3) triangles.push_back(ring);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    if (triangles[i].empty()) continue;
    // A piece that has grown may fit one that refused it before, so the search runs until a full
    // round joins nothing. Joined triangles are emptied, not erased, to keep the indices steady.
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t j = 0; j < triangles.size(); ++j) {
        if (j == i || triangles[j].empty()) continue;
        if (TryMerge(triangles[i], triangles[j])) {
          triangles[j].clear();
          merged = true;
        }
      }
    }
  }
  for (ConvexPiece& t : triangles)
    if (!t.empty()) {
      if (SignedArea(t) < 0.0) std::reverse(t.begin(), t.end());
      Keep(r.pieces_, std::move(t));
    }
  return r;
}

double PlaneRegion::Area() const {
  // Pieces are summed one by one, so pieces that overlap after an Append count twice.
  double sum = 0.0;
  for (const ConvexPiece& p : pieces_) sum += PieceArea(p);
  return sum;
}

void PlaneRegion::Bounds(double box[4]) const {
  box[0] = box[1] = box[2] = box[3] = 0.0;
  bool first = true;
  for (const ConvexPiece& p : pieces_) {
    double b[4];
    PieceBounds(p, b);
    if (first) {
      // The first box replaces the zeros, which would otherwise stretch the result to the origin.
      // An empty region keeps four zeros.
      std::copy(b, b + 4, box);
      first = false;
    } else {
      box[0] = std::min(box[0], b[0]), box[1] = std::min(box[1], b[1]);
      box[2] = std::max(box[2], b[2]), box[3] = std::max(box[3], b[3]);
    }
  }
}

PlaneRegion PlaneRegion::Intersect(const PlaneRegion& other) const {
  PlaneRegion r;
  for (const ConvexPiece& a : pieces_) {
    double ab[4];
    PieceBounds(a, ab);
    for (const ConvexPiece& b : other.pieces_) {
      double bb[4];
      PieceBounds(b, bb);
      if (BoxesApart(ab, bb)) continue;
      // Clipping a by every edge of b leaves their common part: squares over x 0..10 and 6..16
      // with the same y range 0..10 leave 4 by 10.
      ConvexPiece clipped = a;
      for (std::size_t e = 0; e < b.size() && clipped.size() >= 3; ++e) {
        double la, lb, lc;
        EdgeLine(b, e, la, lb, lc);
        clipped = ClipHalfPlane(clipped, la, lb, lc);
      }
      Keep(r.pieces_, std::move(clipped));
    }
  }
  return r;
}

PlaneRegion PlaneRegion::Subtract(const PlaneRegion& other) const {
  std::vector<ConvexPiece> current = pieces_;
  for (const ConvexPiece& b : other.pieces_) {
    double bb[4];
    PieceBounds(b, bb);
    std::vector<ConvexPiece> next;
    for (ConvexPiece& a : current) {
      double ab[4];
      PieceBounds(a, ab);
      if (BoxesApart(ab, bb)) {
        next.push_back(std::move(a));
        continue;
      }
      // a less b: the parts of a outside each edge of b in turn, each taken
      // from what is inside the edges before it.
      ConvexPiece rest = a;
      for (std::size_t e = 0; e < b.size() && rest.size() >= 3; ++e) {
        double la, lb, lc;
        EdgeLine(b, e, la, lb, lc);
        // Negating the line keeps its outer side. A 100 mm square less a centred 20 mm one gives
        // 4000 + 2400 + 2400 + 800 = 9600 mm2 in four pieces that do not overlap; what remains in
        // `rest` after the last edge is the common part and is discarded.
        Keep(next, ClipHalfPlane(rest, -la, -lb, -lc));
        rest = ClipHalfPlane(rest, la, lb, lc);
      }
    }
    current = std::move(next);
  }
  // Pieces cut apart by one edge join again where they stay convex.
  PlaneRegion r;
  for (ConvexPiece& p : current) Keep(r.pieces_, std::move(p));
  r.JoinPieces();
  return r;
}

void PlaneRegion::JoinPieces() {
  std::vector<ConvexPiece>& current = pieces_;
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (current[i].empty()) continue;
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t j = i + 1; j < current.size(); ++j)
        if (!current[j].empty() && TryMerge(current[i], current[j])) {
          current[j].clear();
          merged = true;
        }
    }
  }
  // Emptied entries must go before anyone else sees the list, because PieceBounds reads the first
  // corner of each piece.
  current.erase(std::remove_if(current.begin(), current.end(), [](const ConvexPiece& p) { return p.empty(); }),
                current.end());
}

PlaneRegion PlaneRegion::Below(double a, double b, double c) const {
  PlaneRegion r;
  for (const ConvexPiece& p : pieces_) Keep(r.pieces_, ClipHalfPlane(p, a, b, c));
  return r;
}

void PlaneRegion::Append(const PlaneRegion& other) {
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
}

bool PlaneRegion::InteriorPoint(PlanePoint& p) const {
  const ConvexPiece* best = nullptr;
  double largest = 0.0;
  for (const ConvexPiece& piece : pieces_) {
    const double a = PieceArea(piece);
    if (a > largest) largest = a, best = &piece;
  }
  // `p` is left untouched for an empty region. Otherwise `largest` is above zero, which the
  // division below relies on.
  if (!best) return false;
  // The centroid of a convex polygon lies inside it.
  double cx = 0.0, cy = 0.0;
  const std::size_t n = best->size();
  for (std::size_t i = 0; i < n; ++i) {
    const PlanePoint& a = (*best)[i];
    const PlanePoint& b = (*best)[(i + 1) % n];
    const double w = a.x * b.y - b.x * a.y;
    cx += (a.x + b.x) * w;
    cy += (a.y + b.y) * w;
  }
  p = {cx / (6.0 * largest), cy / (6.0 * largest)};
  return true;
}

PlaneRegion ProjectPolygon(const std::vector<Vector3D>& polygon, const PlaneFrame& frame) {
  std::vector<PlanePoint> ring;
  ring.reserve(polygon.size());
  // Seen from behind, the polygon projects clockwise, which FromPolygon turns round; one standing
  // edge-on to the plane collapses to a line and gives an empty region.
  for (const Vector3D& p : polygon) ring.push_back(frame.Project(p));
  return PlaneRegion::FromPolygon(std::move(ring));
}

std::vector<std::vector<Vector3D>> RegionPolygons(const PlaneRegion& region, const PlaneFrame& frame, int maxCorners) {
  std::vector<std::vector<Vector3D>> out;
  // Fewer than three corners would make the fan's step zero and its loop endless.
  maxCorners = std::max(maxCorners, 3);
  for (const ConvexPiece& p : region.Pieces()) {
    const std::size_t n = p.size();
    if (int(n) <= maxCorners) {
      std::vector<Vector3D> poly;
      for (const PlanePoint& q : p) poly.push_back(frame.Point(q));
      out.push_back(std::move(poly));
      continue;
    }
    // A fan from the first corner, maxCorners - 2 triangles at a time.
    const std::size_t step = std::size_t(maxCorners - 2);
    // Neighbouring polygons share the edge from corner 0 to `last`. Seven corners with maxCorners
    // 4 give 0-1-2-3, 0-3-4-5 and 0-5-6.
    for (std::size_t first = 1; first + 1 < n; first += step) {
      const std::size_t last = std::min(first + step, n - 1);
      std::vector<Vector3D> poly{frame.Point(p[0])};
      for (std::size_t k = first; k <= last; ++k) poly.push_back(frame.Point(p[k]));
      out.push_back(std::move(poly));
    }
  }
  return out;
}
