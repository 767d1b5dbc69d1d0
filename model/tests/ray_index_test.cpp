// The spatial index finds every box a line passes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/geometry.h"
#include "model/ray_index.h"
#include "support/ray_test_models.h"

namespace {

// Exact slab test in double, the reference for the index.
bool LineMeetsBox(const Vector3D& o, const Vector3D& d, double t0, double t1, const RayIndexBox& b) {
  const double oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
  for (int a = 0; a < 3; ++a) {
    if (dd[a] == 0.0) {
      if (oo[a] < b.min[a] || oo[a] > b.max[a]) return false;
      continue;
    }
    double ta = (b.min[a] - oo[a]) / dd[a], tb = (b.max[a] - oo[a]) / dd[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

TEST(RayIndexTest, FindsEveryBoxTheLineMeets) {
  raytest::TestRandom rnd(7);
  for (int count : {1, 3, 50, 2000}) {
    std::vector<int> ids;
    std::vector<RayIndexBox> boxes;
    for (int i = 0; i < count; ++i) {
      RayIndexBox b = RayIndexBox::Empty();
      const Vector3D c(rnd.Uniform(-1000, 1000), rnd.Uniform(-1000, 1000), rnd.Uniform(-1000, 1000));
      b.Extend(c);
      // Flat boxes too (a horizontal surface).
      b.Extend(c + Vector3D(rnd.Uniform(0, 100), rnd.Uniform(0, 100), i % 3 == 0 ? 0.0f : rnd.Uniform(0, 100)));
      ids.push_back(i * 10);
      boxes.push_back(b);
    }
    RayIndex index;
    index.Build(ids, boxes);
    EXPECT_EQ(index.ItemCount(), count);
    for (int r = 0; r < 300; ++r) {
      const Vector3D o(rnd.Uniform(-1200, 1200), rnd.Uniform(-1200, 1200), rnd.Uniform(-1200, 1200));
      Vector3D d(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
      if (r % 5 == 0) d = {0, 0, 1};  // axis-parallel: zero components
      if (r % 7 == 0) d = {0, 0, 0};  // a point query
      const float t1 = r % 2 ? 1.0f : std::numeric_limits<float>::infinity();
      std::vector<int> found;
      index.QueryLine(o, d, 0.0f, t1, found);
      std::sort(found.begin(), found.end());
      EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());
      for (int i = 0; i < count; ++i) {
        if (!LineMeetsBox(o, d, 0.0, t1, boxes[i])) continue;
        EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i * 10)) << "box " << i << " ray " << r;
      }
    }
  }
}

// The eight-wide tests of a node (queued with AVX-512's compress or one by
// one) and the four-wide ones find the same items, with and without the
// plane filter; the AVX-512 search starts from the list of the root's
// grandchildren, the others at the root.
TEST(RayIndexTest, AvxAndFourWideSearchesAgree) {
  raytest::TestRandom rnd(11);
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  std::vector<PlaneEquation> planes;
  for (int i = 0; i < 3000; ++i) {
    RayIndexBox b = RayIndexBox::Empty();
    const Vector3D c(rnd.Uniform(-1000, 1000), rnd.Uniform(-1000, 1000), rnd.Uniform(-1000, 1000));
    b.Extend(c);
    b.Extend(c + Vector3D(rnd.Uniform(0, 100), rnd.Uniform(0, 100), i % 3 == 0 ? 0.0f : rnd.Uniform(0, 100)));
    PlaneEquation p;
    p.a = rnd.Uniform(-1, 1), p.b = rnd.Uniform(-1, 1), p.c = rnd.Uniform(-1, 1);
    p.d = -(p.a * c.x + p.b * c.y + p.c * c.z);
    ids.push_back(i);
    boxes.push_back(b);
    planes.push_back(p);
  }
  RayIndex index;
  index.Build(ids, boxes, planes);
  ASSERT_GT(index.TopSlotGroups(), 0);
  int found = 0;
  for (int r = 0; r < 500; ++r) {
    const Vector3D o(rnd.Uniform(-1200, 1200), rnd.Uniform(-1200, 1200), rnd.Uniform(-1200, 1200));
    Vector3D d(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
    if (r % 5 == 0) d = {0, 0, 1};
    const Vector3D a = o - d * 100.0f;
    std::vector<int> wide, compressed, narrow;
    for (int mode = 0; mode < 3; ++mode) {
      RayIndex::AllowAvx(mode < 2);
      RayIndex::AllowAvx512(mode == 0);
      std::vector<int>& out = mode == 0 ? compressed : mode == 1 ? wide : narrow;
      index.QueryLine(o, d, -0.01f, 1e30f, out, r % 2 ? &a : nullptr, r % 2 ? &o : nullptr);
      std::sort(out.begin(), out.end());
    }
    RayIndex::AllowAvx(true);
    RayIndex::AllowAvx512(true);
    ASSERT_EQ(wide, narrow) << "ray " << r;
    ASSERT_EQ(compressed, narrow) << "ray " << r;
    found += int(wide.size());
    // The points handed with the items are IntersectLineWithPlane's, to
    // the last bit.
    std::vector<RayIndex::Hit> hits;
    index.QueryLineHits(o, d, -0.01f, 1e30f, a, o, hits);
    for (const RayIndex::Hit& hit : hits) {
      const Vector3D x = IntersectLineWithPlane(planes[size_t(hit.id)], a, o);
      ASSERT_EQ(std::memcmp(&x, &hit.point, sizeof x), 0) << "ray " << r << " item " << hit.id;
    }
  }
  EXPECT_GT(found, 100);
}

// A line through every box of a large index (more nodes waiting than the
// search's queue holds) still finds them all, once each, with and without
// AVX; a visitor that stops the search at the first item sees one.
TEST(RayIndexTest, LineThroughEveryBox) {
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  std::vector<PlaneEquation> planes;
  for (int i = 0; i < 20000; ++i) {
    RayIndexBox b = RayIndexBox::Empty();
    b.Extend(Vector3D(float(i) * 10.0f, -1.0f - float(i % 7), -1.0f));
    b.Extend(Vector3D(float(i) * 10.0f + 5.0f, 1.0f, 1.0f + float(i % 5)));
    ids.push_back(i);
    boxes.push_back(b);
    PlaneEquation p;
    p.a = 1, p.b = 0, p.c = 0, p.d = -(float(i) * 10.0f + 2.0f);
    planes.push_back(p);
  }
  RayIndex index;
  index.Build(ids, boxes, planes);
  const Vector3D a(-10, 0, 0), b(300000, 0, 0);
  for (int mode = 0; mode < 3; ++mode) {
    RayIndex::AllowAvx(mode < 2);
    RayIndex::AllowAvx512(mode == 0);
    std::vector<int> found;
    index.QueryLine(a, b - a, 0.0f, 1.0f, found, &a, &b);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, ids);
    int seen = 0;
    EXPECT_TRUE(index.VisitLine(a, b - a, 0.0f, 1.0f, a, b,
                                [](void* context, int, const Vector3D* point, bool) {
                                  ++*static_cast<int*>(context);
                                  return point != nullptr;
                                },
                                &seen));
    EXPECT_EQ(seen, 1);
  }
  RayIndex::AllowAvx(true);
  RayIndex::AllowAvx512(true);
}

// A direction component too small to have an inverse (a denormal) or to
// move the line at all finds the same boxes as a zero one, in every search:
// its inverse would overflow and leave that axis out of the slab tests.
TEST(RayIndexTest, ATinyDirectionComponentActsAsZero) {
  raytest::TestRandom rnd(3);
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  for (int i = 0; i < 500; ++i) {
    RayIndexBox b = RayIndexBox::Empty();
    const Vector3D c(rnd.Uniform(-1000, 1000), rnd.Uniform(-1000, 1000), rnd.Uniform(-1000, 1000));
    b.Extend(c);
    b.Extend(c + Vector3D(rnd.Uniform(0, 300), rnd.Uniform(0, 300), rnd.Uniform(0, 300)));
    ids.push_back(i);
    boxes.push_back(b);
  }
  RayIndex index;
  index.Build(ids, boxes);
  int found = 0;
  for (int mode = 0; mode < 3; ++mode) {
    RayIndex::AllowAvx(mode < 2);
    RayIndex::AllowAvx512(mode == 0);
    for (int r = 0; r < 200; ++r) {
      const Vector3D o(rnd.Uniform(-1200, 1200), r % 4 == 0 ? 0.0f : rnd.Uniform(-1200, 1200), rnd.Uniform(-1200, 1200));
      const float x = rnd.Uniform(-1, 1), z = rnd.Uniform(-1, 1);
      std::vector<int> flat;
      index.QueryLine(o, {x, 0.0f, z}, 0.0f, 1e30f, flat);
      std::sort(flat.begin(), flat.end());
      found += int(flat.size());
      for (const float tiny : {1e-40f, -1e-40f, 1e-36f}) {
        std::vector<int> out;
        index.QueryLine(o, {x, tiny, z}, 0.0f, 1e30f, out);
        std::sort(out.begin(), out.end());
        ASSERT_EQ(out, flat) << "search " << mode << ", ray " << r << ", y component " << tiny;
      }
    }
  }
  RayIndex::AllowAvx(true);
  RayIndex::AllowAvx512(true);
  EXPECT_GT(found, 300);
}

TEST(RayIndexTest, CoincidentBoxesAndEmptyIndex) {
  RayIndex index;
  std::vector<int> found;
  index.QueryLine({0, 0, 0}, {1, 0, 0}, 0, 1, found);
  EXPECT_TRUE(found.empty());
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  for (int i = 0; i < 100; ++i) {
    RayIndexBox b = RayIndexBox::Empty();
    b.Extend(Vector3D(0, 0, 0));
    b.Extend(Vector3D(10, 10, 0));
    ids.push_back(i);
    boxes.push_back(b);
  }
  index.Build(ids, boxes);
  index.QueryLine({5, 5, -10}, {0, 0, 1}, 0, 1e30f, found);
  EXPECT_EQ(found.size(), 100u);
  found.clear();
  index.QueryPoint({5, 5, 0}, found);
  EXPECT_EQ(found.size(), 100u);
}

// Boxes with undefined or vast coordinates (a surface with a broken node)
// still build a tree that finds every sound box once: the way the build
// fills the wide nodes weighs box areas, and such areas are undefined or
// endless.
TEST(RayIndexTest, UndefinedAndVastBoxesLeaveTheOthersFound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  for (int i = 0; i < 300; ++i) {
    RayIndexBox b = RayIndexBox::Empty();
    const Vector3D c(float(i % 10) * 20.0f, float(i / 10 % 10) * 20.0f, float(i / 100) * 20.0f);
    b.Extend(c);
    b.Extend(c + Vector3D(10, 10, 10));
    if (i % 7 == 3) b.min[1] = nan;
    if (i % 11 == 5) b.max[0] = std::numeric_limits<float>::infinity();
    ids.push_back(i);
    boxes.push_back(b);
  }
  RayIndex index;
  index.Build(ids, boxes);
  for (int i = 0; i < 300; ++i) {
    if (i % 7 == 3) continue;
    const Vector3D c(float(i % 10) * 20.0f + 5.0f, float(i / 10 % 10) * 20.0f + 5.0f, float(i / 100) * 20.0f + 5.0f);
    std::vector<int> found;
    index.QueryLine(c - Vector3D(0, 0, 1), {0, 0, 1}, 0.0f, 2.0f, found);
    std::sort(found.begin(), found.end());
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << i;
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << i;
  }
}

// Lines with undefined or endless coordinates find nothing twice and the
// walk ends, in every form of it, with and without planes: a node's unused
// slots must never count as met (their child entry would send the walk back
// to the root).
TEST(RayIndexTest, UndefinedLinesEndAndFindNothingTwice) {
  raytest::TestRandom rnd(11);
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  for (int i = 0; i < 11; ++i) {  // nodes with unused slots
    RayIndexBox b = RayIndexBox::Empty();
    const Vector3D c(rnd.Uniform(-100, 100), rnd.Uniform(-100, 100), rnd.Uniform(-100, 100));
    b.Extend(c);
    b.Extend(c + Vector3D(10, 10, 10));
    ids.push_back(i);
    boxes.push_back(b);
  }
  RayIndex index;
  index.Build(ids, boxes);
  // The same boxes with planes, searched with lines formed from their two
  // points (where the crossing test runs).
  std::vector<PlaneEquation> planes(ids.size());
  for (size_t i = 0; i < planes.size(); ++i) {
    planes[i].a = 0.6f, planes[i].b = 0.0f, planes[i].c = 0.8f;
    planes[i].d = -(0.6f * boxes[i].min[0] + 0.8f * boxes[i].min[2]);
  }
  RayIndex withPlanes;
  withPlanes.Build(ids, boxes, planes);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float odd[] = {nan, inf, -inf, 0.0f, 5.0f};
  struct Form {
    bool avx, avx512;
  };
  for (const Form form : {Form{true, true}, Form{true, false}, Form{false, false}}) {
    RayIndex::AllowAvx(form.avx);
    RayIndex::AllowAvx512(form.avx512);
    for (int k = 0; k < 5 * 5 * 5 * 3; ++k) {
      const Vector3D o(odd[k % 5], odd[k / 5 % 5], odd[k / 25 % 5]);
      const Vector3D d = k / 125 == 0   ? Vector3D(1, 0.5f, 0.25f)
                         : k / 125 == 1 ? Vector3D(nan, 1, 0)
                                        : Vector3D(inf, 0, -inf);
      const Vector3D b = o + d;
      for (int search = 0; search < 3; ++search) {
        std::vector<int> found;
        if (search == 0) index.QueryLine(o, d, 0.0f, inf, found);
        if (search == 1) withPlanes.QueryLine(o, b - o, 0.0f, inf, found, &o, &b);
        if (search == 2) withPlanes.QueryLine(o, b - o, -1.0f, 1.0f, found, &o, &b);
        std::sort(found.begin(), found.end());
        EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << k << " " << search;
        for (int id : found) EXPECT_TRUE(id >= 0 && id < 11) << k << " " << search;
      }
    }
  }
  RayIndex::AllowAvx(true);
  RayIndex::AllowAvx512(true);
}

// Random planar quadrilaterals (a third of them in axis planes, like walls
// and floors) with their planes and their boxes widened as the ray caster
// widens them.
struct QuadScene {
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  std::vector<PlaneEquation> planes;
  std::vector<std::vector<Vector3D>> corners;
};

QuadScene MakeQuads(int count, float size, uint32_t seed) {
  raytest::TestRandom rnd(seed);
  QuadScene s;
  const float side = size / std::sqrt(float(count)) * 1.5f;
  for (int i = 0; i < count; ++i) {
    const Vector3D c(rnd.Uniform(-size / 2, size / 2), rnd.Uniform(-size / 2, size / 2),
                     rnd.Uniform(-size / 2, size / 2));
    Vector3D n(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
    if (i % 3 == 0) n = i % 2 ? Vector3D(0, 0, 1) : Vector3D(1, 0, 0);
    if (!NormaliseVector(n)) n = {0, 0, 1};
    Vector3D u = std::fabs(n.x) < 0.9f ? Cross(n, {1, 0, 0}) : Cross(n, {0, 1, 0});
    NormaliseVector(u);
    const Vector3D v = Cross(n, u);
    const float a = rnd.Uniform(0.2f, 1.0f) * side, b = rnd.Uniform(0.2f, 1.0f) * side;
    const std::vector<Vector3D> q{c - u * a - v * b, c + u * a - v * b, c + u * a + v * b, c - u * a + v * b};
    RayIndexBox box = RayIndexBox::Empty();
    for (const Vector3D& p : q) box.Extend(p);
    box.Widen(3.0f + 0.0005f * (a + b));
    PlaneEquation plane;
    plane.a = n.x, plane.b = n.y, plane.c = n.z, plane.d = -(n.x * c.x + n.y * c.y + n.z * c.z);
    s.ids.push_back(i);
    s.boxes.push_back(box);
    s.planes.push_back(plane);
    s.corners.push_back(q);
  }
  return s;
}

// With the line formed from its two points (the callers' forms), the index
// may drop items whose plane the line surely meets outside the searched range;
// it never drops one whose plane point lies inside its box and inside the
// range, short of rounding: not for steep lines, not for lines along a plane
// or nearly so, not with the far ends of the scene, in any walk.
TEST(RayIndexTest, TheCrossingTestKeepsEveryPointInsideTheRange) {
  for (const float size : {1000.0f, 200000.0f}) {
    const QuadScene s = MakeQuads(600, size, 5);
    RayIndex index;
    index.Build(s.ids, s.boxes, s.planes);
    raytest::TestRandom rnd(9);
    int kept = 0, dropped = 0;
    for (int r = 0; r < 1500; ++r) {
      const float h = size * 0.6f;
      Vector3D a(rnd.Uniform(-h, h), rnd.Uniform(-h, h), rnd.Uniform(-h, h));
      Vector3D b(rnd.Uniform(-h, h), rnd.Uniform(-h, h), rnd.Uniform(-h, h));
      const int kind = r % 6;
      // Rounding room: what a box face or a range end may lose.
      const double room = 1e-3 + 2e-5 * size, ends = 1e-4 + 1e-6 * size;
      size_t target = rnd.Next() % s.corners.size();
      if (kind >= 2) {
        // Through a quad's middle: along its plane (2), at 1e-4 rad to it (3),
        // at 1.2e-3 rad (4, the range ending just past the crossing), or
        // parallel to an axis plane a little above it (5: the plane point is
        // then the line's start).
        if (kind == 5) target -= target % 3;
        const std::vector<Vector3D>& q = s.corners[target];
        const Vector3D mid = MidPoint(q[0], q[2]);
        Vector3D along = q[1] - q[0];
        const Vector3D up = Cross(q[1] - q[0], q[3] - q[0]) * (1.0f / Distance3D(q[0], q[3]));
        if (kind == 3) along = along + up * 1e-4f;
        if (kind == 4) along = along + up * 1.2e-3f;
        a = mid - along * rnd.Uniform(0.5f, 3.0f);
        b = mid + along * rnd.Uniform(0.5f, 3.0f);
        if (kind == 5) {
          Vector3D n(s.planes[target].a, s.planes[target].b, s.planes[target].c);
          a = mid + n * rnd.Uniform(0.3f, 2.5f);
          b = a + along;
        }
      }
      const Vector3D dir = b - a;
      const int from = kind == 5 ? 0 : int(rnd.Next() % 3);
      const Vector3D origin = from == 0 ? a : from == 1 ? b : MidPoint(a, b);
      const float start = from == 0 ? 0.0f : from == 1 ? -1.0f : -0.5f;
      const double len2 = double(dir.x) * dir.x + double(dir.y) * dir.y + double(dir.z) * dir.z;
      float t0 = start + rnd.Uniform(-0.2f, 0.6f), t1 = r % 5 == 0 ? 1e30f : t0 + rnd.Uniform(0.05f, 1.0f);
      if (kind == 4 || kind == 5) {
        const Vector3D x = IntersectLineWithPlane(s.planes[target], a, b);
        const double t =
            ((double(x.x) - origin.x) * dir.x + (double(x.y) - origin.y) * dir.y + (double(x.z) - origin.z) * dir.z) /
            len2;
        t0 = float(t - 0.5);
        t1 = float(t + 2.5 * ends / std::sqrt(len2));
      }
      for (int mode = 0; mode < 3; ++mode) {
        RayIndex::AllowAvx(mode < 2);
        RayIndex::AllowAvx512(mode == 0);
        std::vector<int> found;
        index.QueryLine(origin, dir, t0, t1, found, &a, &b);
        std::sort(found.begin(), found.end());
        std::vector<int> blockers;
        index.VisitLine(
            origin, dir, t0, t1, a, b,
            [](void* context, int id, const Vector3D*, bool) {
              static_cast<std::vector<int>*>(context)->push_back(id);
              return false;
            },
            &blockers);
        std::sort(blockers.begin(), blockers.end());
        ASSERT_EQ(found, blockers) << "ray " << r << " search " << mode;
        for (size_t i = 0; i < s.ids.size(); ++i) {
          const Vector3D x = IntersectLineWithPlane(s.planes[i], a, b);
          const RayIndexBox& box = s.boxes[i];
          bool inside = true;
          const float c[3] = {x.x, x.y, x.z};
          for (int k = 0; k < 3; ++k) inside = inside && c[k] >= box.min[k] + room && c[k] <= box.max[k] - room;
          const double t =
              ((double(x.x) - origin.x) * dir.x + (double(x.y) - origin.y) * dir.y + (double(x.z) - origin.z) * dir.z) /
              len2;
          const double slack = ends / std::sqrt(len2);
          const bool met = LineMeetsBox(origin, dir, t0, t1, box);
          const bool expected = inside && met && t >= t0 + slack && t <= double(t1) - slack;
          const bool present = std::binary_search(found.begin(), found.end(), int(i));
          if (expected) {
            ASSERT_TRUE(present) << "ray " << r << " kind " << kind << " search " << mode << " item " << i;
            ++kept;
          } else if (inside && met && !present) {
            ++dropped;  // met inside the box, but outside the range
          }
        }
      }
    }
    RayIndex::AllowAvx(true);
    RayIndex::AllowAvx512(true);
    EXPECT_GT(kept, 1000) << size;
    EXPECT_GT(dropped, 100) << size;  // the test runs
  }
}

// The crossing test runs only on lines formed from their two points, and in
// small indexes (up to 128 KiB of nodes): elsewhere an item whose plane the
// line meets inside its box but outside the range is still handed over.
TEST(RayIndexTest, TheCrossingTestRunsOnFormedLinesInSmallIndexes) {
  auto build = [](RayIndex& index, int extra) {
    std::vector<int> ids{0};
    RayIndexBox big = RayIndexBox::Empty();
    big.Extend(Vector3D(-1000, -1000, -1000));
    big.Extend(Vector3D(1000, 1000, 1000));
    std::vector<RayIndexBox> boxes{big};
    std::vector<PlaneEquation> planes(1);
    planes[0].a = 1, planes[0].b = 0, planes[0].c = 0, planes[0].d = -500;  // x = 500
    for (int i = 1; i <= extra; ++i) {                                      // far away, out of the line's way
      RayIndexBox b = RayIndexBox::Empty();
      b.Extend(Vector3D(5000.0f + float(i % 200) * 20, 5000.0f + float(i / 200) * 20, 5000));
      b.Extend(Vector3D(5010.0f + float(i % 200) * 20, 5010.0f + float(i / 200) * 20, 5010));
      ids.push_back(i);
      boxes.push_back(b);
      PlaneEquation p;
      p.a = 0, p.b = 0, p.c = 1, p.d = -5005;
      planes.push_back(p);
    }
    index.Build(ids, boxes, planes);
  };
  const Vector3D a(0, 0, 0), b(100, 0, 0);  // the plane at t = 5
  auto found = [&](const RayIndex& index, const Vector3D& origin, float t0, float t1) {
    std::vector<int> out;
    index.QueryLine(origin, b - a, t0, t1, out, &a, &b);
    return std::count(out.begin(), out.end(), 0) == 1;
  };
  const Vector3D mid = MidPoint(a, b);
  RayIndex small;
  build(small, 0);
  for (int mode = 0; mode < 3; ++mode) {
    RayIndex::AllowAvx(mode < 2);
    RayIndex::AllowAvx512(mode == 0);
    // From a, b or the midpoint, the plane beyond the range: dropped.
    EXPECT_FALSE(found(small, a, 0.0f, 1.0f)) << mode;
    EXPECT_FALSE(found(small, b, -1.0f, 0.0f)) << mode;
    EXPECT_FALSE(found(small, mid, -0.5f, 0.5f)) << mode;
    EXPECT_TRUE(found(small, a, 0.0f, 10.0f)) << mode;
    EXPECT_TRUE(found(small, mid, -0.5f, 4.6f)) << mode;
    // A line not formed from a and b: only the box decides.
    EXPECT_TRUE(found(small, {10, 0, 0}, -0.1f, 1.0f)) << mode;
  }
  RayIndex::AllowAvx(true);
  RayIndex::AllowAvx512(true);
  RayIndex large;
  build(large, 4000);
  EXPECT_GT(large.WideNodeCount(), 512);
  EXPECT_TRUE(found(large, a, 0.0f, 1.0f));
}

}  // namespace
