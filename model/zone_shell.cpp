#include "model/zone_shell.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/model3d.h"
#include "model/object_geometry.h"

struct ZoneShellFinder::Face {
  int object = -1;
  PlaneFrame frame;
  std::vector<Vector3D> polygon;
  std::vector<PlanePoint> ring;  // the polygon in the frame
  PlaneRegion region;
  IndexBox box;
  double area[3] = {0, 0, 0};  // the polygon's area vector (mm2) in node order
};

namespace {

using Vec = std::array<double, 3>;

Vec V(const Vector3D& p) { return {p.x, p.y, p.z}; }
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double DotV(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Vec& a) { return std::sqrt(DotV(a, a)); }
Vec Unit(const Vec& a) {
  const double l = Length(a);
  return l > 0.0 ? Scale(a, 1.0 / l) : Vec{0.0, 0.0, 1.0};
}

// Small fixed turns of a face's normal, so that a ray from the face's middle
// does not run along the edges of the faces it meets.
constexpr double kTilts[3][3] = {{0.0131, 0.0071, 0.0113}, {-0.0093, 0.0149, -0.0061}, {0.0047, -0.0121, 0.0139}};
// Rays count only what they meet beyond this distance (mm) from their start.
constexpr double kRayStart = 1.0;

bool InRing(const std::vector<PlanePoint>& ring, const PlanePoint& p) {
  bool inside = false;
  for (std::size_t i = 0, n = ring.size(), j = n - 1; i < n; j = i++) {
    const PlanePoint& a = ring[i];
    const PlanePoint& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

struct Segment {
  Vec a, b, u;
  double length = 0.0;
};

// The stretches of the segments covered an odd number of times: the open
// edges of a set of faces. Each stretch is reported once, by the first
// segment that runs along it.
// Asks the stop question every so many steps of a long walk.
struct StopPoll {
  const std::function<bool()>& stop;
  int count = 0;
  bool stopped = false;
  bool operator()() {
    if (!stopped && stop && ++count % 256 == 0) stopped = stop();
    return stopped;
  }
};

std::vector<Segment> OpenStretches(const std::vector<Segment>& segments, double tolerance, StopPoll& poll) {
  // A segment can run along s only where its box meets s's box widened by
  // the tolerance: the box index hands each segment those few instead of
  // every segment of the zone (a zone of many thousand faces took minutes,
  // with no Esc, before its rays started). The candidates are taken in
  // segment order, so the stretches are the same as by the full walk.
  const double margin = tolerance + 1.0;
  auto boxOf = [margin](const Segment& t) {
    IndexBox b;
    for (int a = 0; a < 3; ++a) {
      b.min[a] = float(std::min(t.a[a], t.b[a]) - margin);
      b.max[a] = float(std::max(t.a[a], t.b[a]) + margin);
    }
    return b;
  };
  std::vector<int> ids(segments.size());
  std::vector<IndexBox> boxes(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    ids[i] = int(i);
    boxes[i] = boxOf(segments[i]);
  }
  BoxIndex index;
  index.Build(ids, boxes);
  std::vector<int> near;
  std::vector<Segment> open;
  std::vector<std::pair<double, double>> cover;
  std::vector<int> coveringIndex;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (poll()) return open;
    const Segment& s = segments[i];
    cover.clear();
    coveringIndex.clear();
    near.clear();
    index.Query(boxes[i], near);
    std::sort(near.begin(), near.end());
    for (int candidate : near) {
      const std::size_t j = std::size_t(candidate);
      if (j == i) continue;
      const Segment& t = segments[j];
      // Both ends of t on the line of s.
      bool onLine = true;
      double along[2];
      for (int e = 0; e < 2 && onLine; ++e) {
        const Vec d = Sub(e == 0 ? t.a : t.b, s.a);
        along[e] = DotV(d, s.u);
        const Vec off = Sub(d, Scale(s.u, along[e]));
        onLine = Length(off) <= tolerance;
      }
      if (!onLine) continue;
      const double lo = std::max(0.0, std::min(along[0], along[1]));
      const double hi = std::min(s.length, std::max(along[0], along[1]));
      if (hi - lo <= tolerance) continue;
      cover.push_back({lo, hi});
      coveringIndex.push_back(int(j));
    }
    std::vector<double> cuts = {0.0, s.length};
    for (const auto& c : cover) cuts.push_back(c.first), cuts.push_back(c.second);
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double x0 = cuts[k], x1 = cuts[k + 1];
      if (x1 - x0 <= tolerance) continue;
      const double mid = 0.5 * (x0 + x1);
      int count = 1;
      bool earlier = false;
      for (std::size_t c = 0; c < cover.size(); ++c) {
        if (mid < cover[c].first || mid > cover[c].second) continue;
        ++count;
        earlier = earlier || coveringIndex[c] < int(i);
      }
      if (count % 2 == 0 || earlier) continue;
      Segment piece;
      piece.a = Add(s.a, Scale(s.u, x0));
      piece.b = Add(s.a, Scale(s.u, x1));
      piece.u = s.u;
      piece.length = x1 - x0;
      open.push_back(piece);
    }
  }
  return open;
}

}  // namespace

ZoneShellFinder::ZoneShellFinder(const Model3DClass& model) : model_(model) {
  byZone_.assign(std::size_t(std::max(model.GetZoneCount(), 0)), {});
  std::vector<int> ids;
  std::vector<IndexBox> boxes;
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    const ObjectData& o = model.objects[k];
    if (model.IsValidZone(o.zone)) byZone_[std::size_t(o.zone)].push_back(k);
    if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed) || o.NodeCount() < 3 || IsObjectOnZoneOff(model, k))
      continue;
    IndexBox box;
    model.GetObjectExtents(k, box.min, box.max, 0);
    ids.push_back(k);
    boxes.push_back(box);
  }
  surfaces_.Build(ids, boxes);
}

bool ZoneShellFinder::IsShellSurface(const Model3DClass& m, int k) {
  if (!m.IsValidObject(k)) return false;
  const ObjectData& o = m.objects[k];
  if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed) || (o.flags & kObjLine) || o.NodeCount() < 3) return false;
  if (o.type == kPartition || m.IsChildOpening(k, -1)) return false;
  return o.area > 0.0f || (o.flags & kObjHasChildren);
}

const std::vector<int>& ZoneShellFinder::ObjectsOf(int zone) const {
  return zone >= 0 && zone < int(byZone_.size()) ? byZone_[std::size_t(zone)] : empty_;
}

bool ZoneShellFinder::ZoneBox(int zone, IndexBox& box) const {
  bool any = false;
  for (int k : ObjectsOf(zone)) {
    if (!IsShellSurface(model_, k)) continue;
    IndexBox b;
    model_.GetObjectExtents(k, b.min, b.max, 0);
    for (int a = 0; a < 3; ++a) {
      box.min[a] = any ? std::min(box.min[a], b.min[a]) : b.min[a];
      box.max[a] = any ? std::max(box.max[a], b.max[a]) : b.max[a];
    }
    any = true;
  }
  return any;
}

std::vector<int> ZoneShellFinder::Neighbours(int zone) const {
  std::vector<int> out;
  IndexBox box;
  if (!ZoneBox(zone, box)) return out;
  for (int a = 0; a < 3; ++a) box.min[a] -= kShellTolerance, box.max[a] += kShellTolerance;
  surfaces_.Query(box, out);
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](int k) {
                             const ObjectData& o = model_.objects[k];
                             return o.zone == zone || o.type == kPartition;
                           }),
            out.end());
  std::sort(out.begin(), out.end());
  return out;
}

ZoneShellFinder::Face ZoneShellFinder::MakeFace(int object) const {
  Face f;
  f.object = object;
  const ObjectData& o = model_.objects[object];
  for (int n = o.firstNode; n < o.lastNode; ++n) f.polygon.push_back(model_.nodes[n].position);
  f.frame = PlaneFrame(f.polygon.front(), o.plane.Normal());
  for (const Vector3D& p : f.polygon) f.ring.push_back(f.frame.Project(p));
  f.region = PlaneRegion::FromPolygon(f.ring);
  model_.GetObjectExtents(object, f.box.min, f.box.max, 0);
  Vec sum{0, 0, 0};
  const Vec origin = V(f.polygon.front());
  for (std::size_t i = 0, n = f.polygon.size(); i < n; ++i) {
    const Vec a = Sub(V(f.polygon[i]), origin), b = Sub(V(f.polygon[(i + 1) % n]), origin);
    sum = Add(sum, {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
  }
  for (int a = 0; a < 3; ++a) f.area[a] = 0.5 * sum[a];
  return f;
}

namespace {

// Where the ray from p along d meets the face beyond its start; negative
// when it does not.
template <class FaceT>
double Meet(const FaceT& f, const Vec& p, const Vec& d) {
  const Vector3D& n = f.frame.Normal();
  const Vec nv{n.x, n.y, n.z};
  const double denom = DotV(nv, d);
  if (std::fabs(denom) < 1e-9) return -1.0;
  const double t = DotV(nv, Sub(V(f.polygon.front()), p)) / denom;
  if (t <= kRayStart) return -1.0;
  const Vec x = Add(p, Scale(d, t));
  for (int a = 0; a < 3; ++a)
    if (x[std::size_t(a)] < f.box.min[a] - kShellTolerance || x[std::size_t(a)] > f.box.max[a] + kShellTolerance)
      return -1.0;
  const PlanePoint q = f.frame.Project({float(x[0]), float(x[1]), float(x[2])});
  return InRing(f.ring, q) ? t : -1.0;
}

}  // namespace

// The faces a ray from a point on one of them can meet: those whose boxes
// meet the box of the ray's stretch across all of them (Meet counts nothing
// outside a face's box), handed out in list order, so that a ray is asked of
// a few faces instead of every face of the zone.
class ZoneShellFinder::FaceRays {
 public:
  explicit FaceRays(const std::vector<Face>& faces) {
    std::vector<int> ids(faces.size());
    std::vector<IndexBox> boxes(faces.size());
    IndexBox all;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      ids[i] = int(i);
      boxes[i] = faces[i].box;
      for (int a = 0; a < 3; ++a) {
        boxes[i].min[a] -= float(kShellTolerance) + 1.0f;
        boxes[i].max[a] += float(kShellTolerance) + 1.0f;
        all.min[a] = i == 0 ? boxes[i].min[a] : std::min(all.min[a], boxes[i].min[a]);
        all.max[a] = i == 0 ? boxes[i].max[a] : std::max(all.max[a], boxes[i].max[a]);
      }
    }
    const Vec span{double(all.max[0]) - all.min[0], double(all.max[1]) - all.min[1],
                   double(all.max[2]) - all.min[2]};
    reach_ = Length(span) + 1.0;
    index_.Build(ids, boxes);
  }
  // The faces, by their places in the list, in list order.
  const std::vector<int>& Along(const Vec& p, const Vec& d) const {
    IndexBox box;
    for (int a = 0; a < 3; ++a) {
      const double end = p[std::size_t(a)] + d[std::size_t(a)] * reach_;
      box.min[a] = float(std::min(p[std::size_t(a)], end));
      box.max[a] = float(std::max(p[std::size_t(a)], end));
    }
    found_.clear();
    index_.Query(box, found_);
    std::sort(found_.begin(), found_.end());
    return found_;
  }

 private:
  BoxIndex index_;
  double reach_ = 0.0;
  mutable std::vector<int> found_;
};

int ZoneShellFinder::Outward(int zone, int object) const {
  std::vector<Face> own, near;
  for (int k : ObjectsOf(zone))
    if (IsShellSurface(model_, k)) own.push_back(MakeFace(k));
  for (int k : Neighbours(zone)) near.push_back(MakeFace(k));
  const FaceRays ownRays(own), nearRays(near);
  return OutwardAmong(object, own, near, ownRays, nearRays);
}

int ZoneShellFinder::OutwardAmong(int object, const std::vector<Face>& own, const std::vector<Face>& near,
                                  const FaceRays& ownRays, const FaceRays& nearRays) const {
  const ObjectData& o = model_.objects[object];
  const int fallback = (o.flags & kObjReversed) ? -1 : 1;
  if (!IsShellSurface(model_, object) && !model_.IsChildOpening(object, -1)) return fallback;
  const Face self = MakeFace(object);
  PlanePoint q;
  if (!self.region.InteriorPoint(q)) return fallback;
  const Vec p = V(self.frame.Point(q));
  const Vector3D nn = self.frame.Normal();
  const Vec n{nn.x, nn.y, nn.z};
  // Parity of the zone's own surfaces met on each side: the inside is the
  // side that meets an odd number.
  int votes = 0;
  for (const auto& tilt : kTilts) {
    const Vec d = Unit(Add(n, {tilt[0], tilt[1], tilt[2]}));
    int front = 0, back = 0;
    for (int i : ownRays.Along(p, d)) {
      const Face& f = own[std::size_t(i)];
      if (f.object != object && Meet(f, p, d) > 0.0) ++front;
    }
    for (int i : ownRays.Along(p, Scale(d, -1.0))) {
      const Face& f = own[std::size_t(i)];
      if (f.object != object && Meet(f, p, Scale(d, -1.0)) > 0.0) ++back;
    }
    if (front % 2 == 1 && back % 2 == 0) --votes;
    if (front % 2 == 0 && back % 2 == 1) ++votes;
  }
  if (votes != 0) return votes > 0 ? 1 : -1;
  // An open zone: the side whose nearest surface (its own or a
  // neighbour's) is its own, else the side that meets anything at all.
  const Vec d = Unit(Add(n, {kTilts[0][0], kTilts[0][1], kTilts[0][2]}));
  auto nearest = [&](const Vec& dir, bool& ownFirst) {
    double best = -1.0;
    ownFirst = false;
    for (int i : ownRays.Along(p, dir)) {
      const Face& f = own[std::size_t(i)];
      if (f.object == object) continue;
      const double t = Meet(f, p, dir);
      if (t > 0.0 && (best < 0.0 || t < best)) best = t, ownFirst = true;
    }
    for (int i : nearRays.Along(p, dir)) {
      const Face& f = near[std::size_t(i)];
      if (f.object == object) continue;
      const double t = Meet(f, p, dir);
      if (t > 0.0 && (best < 0.0 || t < best)) best = t, ownFirst = false;
    }
    return best;
  };
  bool frontOwn = false, backOwn = false;
  const double front = nearest(d, frontOwn), back = nearest(Scale(d, -1.0), backOwn);
  if (frontOwn != backOwn) return frontOwn ? -1 : 1;
  if ((front > 0.0) != (back > 0.0)) return front > 0.0 ? -1 : 1;
  return fallback;
}

ZoneShell ZoneShellFinder::Find(int zone, const std::function<bool()>& stop) const {
  ZoneShell shell;
  shell.zone = zone;
  StopPoll poll{stop};
  std::vector<Face> faces;
  for (int k : ObjectsOf(zone))
    if (IsShellSurface(model_, k)) faces.push_back(MakeFace(k));
  if (faces.empty()) return shell;
  const std::size_t ownCount = faces.size();

  auto segmentsOf = [](const std::vector<Face>& list) {
    std::vector<Segment> out;
    for (const Face& f : list) {
      for (std::size_t i = 0, n = f.polygon.size(); i < n; ++i) {
        Segment s;
        s.a = V(f.polygon[i]);
        s.b = V(f.polygon[(i + 1) % n]);
        const Vec d = Sub(s.b, s.a);
        s.length = Length(d);
        if (s.length <= kShellTolerance) continue;
        s.u = Scale(d, 1.0 / s.length);
        out.push_back(s);
      }
    }
    return out;
  };
  std::vector<Segment> open = OpenStretches(segmentsOf(faces), kShellTolerance, poll);

  // Lids: surfaces of other zones in the plane of the open edges, inside the
  // opening they leave (odd crossings of those edges every way round).
  if (!open.empty()) {
    for (int k : Neighbours(zone)) {
      if (!IsShellSurface(model_, k)) continue;
      Face c = MakeFace(k);
      const Vector3D cn = c.frame.Normal();
      const Vec n{cn.x, cn.y, cn.z};
      const Vec origin = V(c.polygon.front());
      std::vector<std::pair<PlanePoint, PlanePoint>> inPlane;
      for (const Segment& s : open)
        if (std::fabs(DotV(Sub(s.a, origin), n)) <= kShellTolerance &&
            std::fabs(DotV(Sub(s.b, origin), n)) <= kShellTolerance)
          inPlane.push_back({c.frame.Project({float(s.a[0]), float(s.a[1]), float(s.a[2])}),
                             c.frame.Project({float(s.b[0]), float(s.b[1]), float(s.b[2])})});
      if (inPlane.size() < 3) continue;
      PlanePoint q;
      if (!c.region.InteriorPoint(q)) continue;
      static const double kWays[4][2] = {{1.0, 0.0137}, {-0.0113, 1.0}, {-1.0, -0.0171}, {0.0151, -1.0}};
      bool enclosed = true;
      for (const auto& w : kWays) {
        int crossings = 0;
        for (const auto& [a, b] : inPlane) {
          // Does q + t w (t > 0) cross the segment a-b?
          const double ex = b.x - a.x, ey = b.y - a.y;
          const double denom = w[0] * ey - w[1] * ex;
          if (std::fabs(denom) < 1e-12) continue;
          const double qx = a.x - q.x, qy = a.y - q.y;
          const double t = (qx * ey - qy * ex) / denom;
          const double s = (qx * w[1] - qy * w[0]) / denom;
          if (t > 0.0 && s >= 0.0 && s < 1.0) ++crossings;
        }
        enclosed = enclosed && crossings % 2 == 1;
      }
      if (enclosed) faces.push_back(std::move(c));
    }
    if (faces.size() > ownCount) open = OpenStretches(segmentsOf(faces), kShellTolerance, poll);
  }
  for (const Segment& s : open) shell.openLength += s.length;
  shell.closed = open.empty();
  if (!shell.closed && faces.size() > ownCount) {
    // Open only in the planes of its lids: own surfaces running on past them.
    bool inLidPlanes = true;
    for (const Segment& s : open) {
      bool found = false;
      for (std::size_t i = ownCount; i < faces.size() && !found; ++i) {
        const Vector3D cn = faces[i].frame.Normal();
        const Vec n{cn.x, cn.y, cn.z};
        const Vec origin = V(faces[i].polygon.front());
        found = std::fabs(DotV(Sub(s.a, origin), n)) <= kShellTolerance &&
                std::fabs(DotV(Sub(s.b, origin), n)) <= kShellTolerance;
      }
      inLidPlanes = inLidPlanes && found;
    }
    shell.overhanging = inLidPlanes;
  }

  for (std::size_t i = 0; i < faces.size(); ++i) {
    ZoneShellFace f;
    f.object = faces[i].object;
    f.lid = i >= ownCount;
    shell.faces.push_back(f);
  }
  if (!shell.closed) {
    // Each face's inside from the zone's own faces (and its neighbours').
    const std::vector<Face> own(faces.begin(), faces.begin() + std::ptrdiff_t(ownCount));
    std::vector<Face> near;
    for (int k : Neighbours(zone)) near.push_back(MakeFace(k));
    const FaceRays ownRays(own), nearRays(near);
    for (ZoneShellFace& f : shell.faces) {
      if (poll()) break;
      f.outward = OutwardAmong(f.object, own, near, ownRays, nearRays);
    }
    shell.stopped = poll.stopped;
    return shell;
  }

  // A closed shell: the inside of each face is the side from which a ray
  // meets the other faces an odd number of times.
  const FaceRays rays(faces);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (poll()) {
      shell.stopped = true;
      return shell;
    }
    const Face& self = faces[i];
    const int fallback = (model_.objects[self.object].flags & kObjReversed) ? -1 : 1;
    PlanePoint q;
    if (!self.region.InteriorPoint(q)) {
      shell.faces[i].outward = fallback;
      continue;
    }
    const Vec p = V(self.frame.Point(q));
    const Vector3D nn = self.frame.Normal();
    const Vec n{nn.x, nn.y, nn.z};
    int votes = 0;
    for (const auto& tilt : kTilts) {
      const Vec d = Unit(Add(n, {tilt[0], tilt[1], tilt[2]}));
      int front = 0;
      for (int j : rays.Along(p, d))
        if (std::size_t(j) != i && Meet(faces[std::size_t(j)], p, d) > 0.0) ++front;
      votes += front % 2 == 1 ? -1 : 1;
    }
    shell.faces[i].outward = votes > 0 ? 1 : votes < 0 ? -1 : fallback;
  }
  // The divergence theorem about the middle of the zone (for precision).
  Vec ref{0, 0, 0};
  for (const Face& f : faces) ref = Add(ref, V(f.polygon.front()));
  ref = Scale(ref, 1.0 / double(faces.size()));
  double volume = 0.0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const Face& f = faces[i];
    const Vector3D nn = f.frame.Normal();
    const Vec area{f.area[0], f.area[1], f.area[2]};
    const double along = DotV(area, {nn.x, nn.y, nn.z});
    const double sign = double(shell.faces[i].outward) * (along >= 0.0 ? 1.0 : -1.0);
    volume += sign * DotV(Sub(V(f.polygon.front()), ref), area) / 3.0;
  }
  shell.volume = std::fabs(volume) * 1e-9;
  return shell;
}
