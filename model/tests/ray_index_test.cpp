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
// plane filter.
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

// Lines with undefined or endless coordinates find nothing twice and the
// walk ends, in every form of it: a node's unused slots must never count as
// met (their child entry would send the walk back to the root).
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
      std::vector<int> found;
      index.QueryLine(o, d, 0.0f, inf, found);
      std::sort(found.begin(), found.end());
      EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << k;
      for (int id : found) EXPECT_TRUE(id >= 0 && id < 11) << k;
    }
  }
  RayIndex::AllowAvx(true);
  RayIndex::AllowAvx512(true);
}

}  // namespace
