// Hidden-line drawing: which stretches of an edge are drawn, the occluder
// marks, the eyes of the views, aborts, and the indexed lines of sight
// against the walk over every surface.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "common/draw3d.h"
#include "common/escape.h"
#include "model/analysis.h"
#include "model/hidden_line.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

// Screen points compare exactly (whole pixels).
static bool operator==(const Point2D& a, const Point2D& b) { return a.x == b.x && a.y == b.y; }

namespace {

using raytest::AddObjectWithNodes;
using raytest::AddRectangle;
using raytest::AddZone;
using raytest::ResetModel;
using Lines = std::vector<std::pair<Point2D, Point2D>>;

// A front elevation (looking north, +y) of x -1000..11000 and z -1000..4000
// at 1/32 pixel per mm on a 400 x 200 canvas.
struct HiddenLine : ::testing::Test {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  AnalysisClass engine{&m};
  DrawCanvas canvas{400, 200};
  Draw3DClass d;
  HiddenLineDrawing h{m, d, &engine};
  Lines log;
  int zone = 0;

  void SetUp() override {
    ResetModel(m);
    zone = AddZone(m, "Walls");
    d.AttachImage(&canvas, nullptr);
    d.width = 400;
    d.height = 200;
    d.view.kind = kFrontElevation;
    d.view.modelMin = {-1000, -1000, -1000};
    d.view.modelMax = {11000, 5000, 4000};
    d.view.scale = {1.0f / 32, 1.0f / 32};
    d.view.origin = {0, 0};
    d.view.markerSize = 50;
    h.hiddenLineStep = 500.0f;
    h.lineLog = &log;
    h.feedback.escape = [] { return 0; };
  }
  Point2D Screen(float x, float y, float z) {
    float s[2];
    d.ModelToScreen(s, x, y, z);
    return {s[0], s[1]};
  }
  // The back wall, 10 m wide and 3 m high, 2 m behind the front line.
  int BackWall() { return AddRectangle(m, zone, kWall, 2, 2000, 0, 0, 10000, 3000); }
  // The bottom edge of the back wall drawn with its occluders marked.
  void DrawBackEdge(int back) {
    h.MarkOccluders(back);
    ASSERT_EQ(h.DrawSegmentHidden(back, {0, 2000, 0}, {10000, 2000, 0}), 1);
  }
};

// The wall in front hides x 4200..6200 of the back edge. Samples every 500 mm
// from -250 to 10250: the first stretch runs on to the first hidden sample
// (4500), the second starts at the first seen one (6500).
TEST_F(HiddenLine, WallInFrontSplitsTheBackEdgeIntoTwoStretches) {
  const int back = BackWall();
  const int front = AddRectangle(m, zone, kWall, 2, 0, 4200, -500, 6200, 1500);
  DrawBackEdge(back);
  EXPECT_TRUE(m.objects[front].tags & kHiddenLineOccluder);
  const Lines want = {{Screen(-250, 2000, 0), Screen(4500, 2000, 0)}, {Screen(6500, 2000, 0), Screen(10250, 2000, 0)}};
  EXPECT_EQ(log, want);

  // On the canvas: the pixels of both stretches, none in the gap.
  const int row = int(Screen(0, 2000, 0).y);
  auto lit = [&](float x) { return canvas.Pixel(int(Screen(x, 2000, 0).x), row) == clBlack; };
  EXPECT_TRUE(lit(1000));
  EXPECT_TRUE(lit(4400));
  EXPECT_FALSE(lit(5200));
  EXPECT_FALSE(lit(6400));
  EXPECT_TRUE(lit(7000));
  EXPECT_TRUE(lit(10100));
}

TEST_F(HiddenLine, WhatCannotHideLeavesTheEdgeWhole) {
  struct Case {
    const char* name;
    float y;       // plane of the second wall
    int type;
    int material;
  };
  const Case cases[] = {
      {"glazed wall in front", 0, kWall, raytest::kGlass},
      {"half-glazed wall in front (transparency above 0.1)", 0, kWall, raytest::kHalfGlass},
      {"opaque window in front", 0, kWindow, raytest::kOpaque},
      {"void in front", 0, kVoid, raytest::kOpaque},
      {"wall behind", 4000, kWall, raytest::kOpaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModel(m);
    zone = AddZone(m, "Walls");
    log.clear();
    const int back = BackWall();
    AddRectangle(m, zone, c.type, 2, c.y, 4200, -500, 6200, 1500, c.material);
    DrawBackEdge(back);
    const Lines want = {{Screen(-250, 2000, 0), Screen(10250, 2000, 0)}};
    EXPECT_EQ(log, want);
  }
}

TEST_F(HiddenLine, HiddenZoneAndSwitchedOffZoneDoNotHide) {
  const int back = BackWall();
  const int other = AddZone(m, "Other");
  AddRectangle(m, other, kWall, 2, 0, 4200, -500, 6200, 1500);
  for (int32_t flag : {int32_t(kZoneHidden), int32_t(kZoneOff)}) {
    m.zones[other].flags = flag;
    log.clear();
    DrawBackEdge(back);
    EXPECT_EQ(log.size(), 1u) << flag;
  }
}

// An edge running off the right of the canvas: one stretch that ends at the
// first sample beyond the canvas; nothing more is drawn.
TEST_F(HiddenLine, EdgeLeavingTheCanvasEndsAtItsFirstSampleBeyond) {
  ASSERT_EQ(h.DrawSegmentHidden(-1, {0, 0, 0}, {20000, 0, 0}), 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, Screen(-250, 0, 0));
  // Samples every 500 mm: x = 11500 maps to pixel 390 (on), 12000 to 406 (off).
  EXPECT_EQ(log[0].second, Screen(12000, 0, 0));
  EXPECT_FALSE(IsOnCanvas(d, log[0].second.x, log[0].second.y));
  EXPECT_TRUE(IsOnCanvas(d, Screen(11500, 0, 0).x, Screen(11500, 0, 0).y));
}

TEST_F(HiddenLine, ShortEdgeIsSampledAtFixedPoints) {
  // An edge no longer than the step: samples at -0.25, 0, 0.5, 1, 1.25.
  ASSERT_EQ(h.DrawSegmentHidden(-1, {1000, 0, 0}, {1400, 0, 0}), 1);
  const Lines want = {{Screen(900, 0, 0), Screen(1500, 0, 0)}};
  EXPECT_EQ(log, want);
}

TEST_F(HiddenLine, ZeroOrTinyStepStillFinishes) {
  for (float step : {0.0f, -5.0f, 0.000001f, std::nanf("")}) {
    log.clear();
    h.hiddenLineStep = step;
    ASSERT_EQ(h.DrawSegmentHidden(-1, {0, 0, 0}, {10000, 0, 0}), 1) << step;
    ASSERT_EQ(log.size(), 1u) << step;
    EXPECT_EQ(log[0].first, Screen(0, 0, 0)) << step;
  }
}

TEST_F(HiddenLine, GroundOutlineMarksEveryObjectUnlessSwitchedOff) {
  const int back = BackWall();
  const int window = AddRectangle(m, zone, kWindow, 2, 2000, 1000, 1000, 2000, 2000, raytest::kGlass);
  m.options2 |= kOpt2NoGroundOutline;
  EXPECT_EQ(h.DrawGridOutlineHidden(), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(m.objects[back].tags & kHiddenLineOccluder);

  m.options2 &= ~kOpt2NoGroundOutline;
  EXPECT_EQ(h.DrawGridOutlineHidden(), 1);
  EXPECT_TRUE(m.objects[back].tags & kHiddenLineOccluder);
  EXPECT_TRUE(m.objects[window].tags & kHiddenLineOccluder);
  // In the elevation the rectangle's four edges lie on the line z = 0; the
  // front one (y = -1000) is whole, from x -1000 (its first sample, at -1250,
  // is left of the canvas) to 11250.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].first, Screen(-1000, -1000, 0));
  EXPECT_EQ(log[0].second, Screen(11250, -1000, 0));
}

TEST_F(HiddenLine, PointObjectBehindAWallGetsNoMarker) {
  AddRectangle(m, zone, kWall, 2, 0, 0, 0, 10000, 3000);
  const int behind = AddObjectWithNodes(m, zone, kLight, kObjPoint, {{2000, 1000, 1500}});
  const int before = AddObjectWithNodes(m, zone, kLight, kObjPoint, {{8000, -500, 1500}});
  auto marked = [&](float x, float y, float z) {
    const Point2D s = Screen(x, y, z);
    return canvas.Pixel(int(s.x) + 2, int(s.y)) == clBlack;
  };
  EXPECT_EQ(h.DrawObjectHidden(behind), 1);
  EXPECT_EQ(h.DrawObjectHidden(before), 1);
  EXPECT_FALSE(marked(2000, 1000, 1500));
  EXPECT_TRUE(marked(8000, -500, 1500));
}

TEST_F(HiddenLine, EscStopsTheObjectAfterItsCurrentEdge) {
  const int back = BackWall();
  int polls = 0;
  h.feedback.escape = [&] { return ++polls == 1 ? 1 : 0; };
  EXPECT_EQ(h.DrawObjectHidden(back), 0);
  EXPECT_EQ(polls, 1);
  ASSERT_EQ(log.size(), 1u);  // the first edge only

  // Esc on the closing edge stops the object as well.
  polls = 0;
  h.feedback.escape = [&] { return ++polls == 4 ? 1 : 0; };
  EXPECT_EQ(h.DrawObjectHidden(back), 0);
  EXPECT_EQ(polls, 4);

  // The abort request of the program is polled and taken.
  h.feedback = WorkFeedback();
  AbortRequested = 1;
  EXPECT_EQ(h.DrawSegmentHidden(back, {0, 0, 0}, {100, 0, 0}), 0);
  EXPECT_EQ(AbortRequested.load(), 0);
  EXPECT_EQ(h.DrawSegmentHidden(back, {0, 0, 0}, {100, 0, 0}), 1);
}

TEST_F(HiddenLine, NothingDrawnForObjectsOfHiddenZonesOrBadIndices) {
  const int back = BackWall();
  m.zones[zone].flags |= kZoneHidden;
  EXPECT_EQ(h.DrawObjectHidden(back), 1);
  EXPECT_EQ(h.DrawObjectHidden(-1), 1);
  EXPECT_EQ(h.DrawObjectHidden(999), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(HiddenLine, CanObjectOccludeByKindAndSide) {
  const int back = BackWall();
  const int front = AddRectangle(m, zone, kWall, 2, 0, 4200, -500, 6200, 1500);
  const int behind = AddRectangle(m, zone, kWall, 2, 4000, 0, 0, 1000, 1000);
  const int window = AddRectangle(m, zone, kWindow, 2, 0, 0, 0, 1000, 1000);
  const int point = AddObjectWithNodes(m, zone, kLight, kObjPoint, {{0, 0, 0}});
  EXPECT_EQ(h.CanObjectOcclude(back, front), 1);
  EXPECT_EQ(h.CanObjectOcclude(back, behind), 0);
  EXPECT_EQ(h.CanObjectOcclude(back, window), 0);
  EXPECT_EQ(h.CanObjectOcclude(back, point), 0);
  EXPECT_EQ(h.CanObjectOcclude(back, back), 0);
  EXPECT_EQ(h.CanObjectOcclude(back, -1), 0);
  // The marks agree with the test, object by object.
  h.MarkOccluders(back);
  for (int c = 0; c < m.GetObjectCount(); ++c) {
    EXPECT_EQ((m.objects[c].tags & kHiddenLineOccluder) != 0, h.CanObjectOcclude(back, c) == 1) << c;
  }
  // In a perspective from the north the walls swap roles.
  d.view.kind = kPerspective;
  d.view.target = {5000, 2000, 1000};
  d.view.eye = {5000 + 30000, 2000, 1000};
  d.view.azimuth = -1.5707964f;  // eye turned to the north
  d.view.tilt = 0.0f;
  const Vector3D eye = GetPerspectiveEye(d);
  EXPECT_GT(eye.y, 20000.0f);
  EXPECT_EQ(h.CanObjectOcclude(back, front), 0);
  EXPECT_EQ(h.CanObjectOcclude(back, behind), 1);
}

TEST(HiddenLineEye, ViewEyeIsTheViewsEyePosition) {
  Draw3DClass d;
  d.view.modelMin = {-1234, -500, 0};
  d.view.modelMax = {9000, 7000, 3500};
  d.view.eye = {12000, 3000, 1000};
  d.view.target = {4000, 3000, 1500};
  d.view.azimuth = 0.7f;
  d.view.tilt = -0.4f;
  const Vector3D points[] = {{0, 0, 0}, {1500.5f, -2000, 3000}, {8000, 6999, 1}};
  for (int kind = 0; kind <= 4; ++kind) {
    d.view.kind = kind;
    const ViewEye eye(d);
    for (const Vector3D& p : points) {
      const Vector3D a = eye.At(p), b = d.GetEyePosition(p.x, p.y, p.z);
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << kind;
    }
  }
  d.view.kind = kPerspective;
  const Vector3D a = GetPerspectiveEye(d), b = d.GetEyePosition(0, 0, 0);
  EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z);
}

TEST(HiddenLineEye, OnCanvasIncludesTheEdges) {
  Draw3DClass d;
  d.width = 100;
  d.height = 50;
  EXPECT_EQ(IsOnCanvas(d, 0, 0), 1);
  EXPECT_EQ(IsOnCanvas(d, 100, 50), 1);
  EXPECT_EQ(IsOnCanvas(d, 100.5f, 10), 0);
  EXPECT_EQ(IsOnCanvas(d, 10, -0.5f), 0);
}

TEST(HiddenLineEye, StepFromExtentsAndSketchMode) {
  ViewRecord v;
  v.modelMin = {0, 0, 0};
  v.modelMax = {3000, 4000, 0};  // diagonal 5000
  EXPECT_FLOAT_EQ(HiddenLineStepFor(v, 0), 100.0f);
  EXPECT_FLOAT_EQ(HiddenLineStepFor(v, 1), 5000.0f / 150.0f);
  EXPECT_FLOAT_EQ(HiddenLineStepFor(v, 2), 20.0f);
  EXPECT_FLOAT_EQ(HiddenLineStepFor(v, -1), 0.000001f);
  v.modelMax = v.modelMin;
  EXPECT_FLOAT_EQ(HiddenLineStepFor(v, 1), 0.000001f);
}

// The indexed lines of sight give the drawing of the walk over every surface,
// line for line, on random scenes seen in every kind of view, and leave the
// same occluder marks (which the obstruction rays read afterwards), also
// when the model's last object is in a hidden zone.
TEST(HiddenLineIndex, SameDrawingAsTheWalkOverEverySurface) {
  raytest::ScopedTestElements elements;
  for (uint32_t seed : {7u, 1234u, 99991u}) {
    Model3DClass m;
    raytest::BuildRandomModel(m, 150, seed, 20000.0f);
    AnalysisClass engine(&m);
    Draw3DClass d;  // no canvas: the lines are only logged
    d.width = 320;
    d.height = 240;
    d.SetMinExtents(-11000, -11000, -11000);
    d.SetMaxExtents(11000, 11000, 11000);
    for (int kind = 0; kind <= 4; ++kind) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " view " << kind);
      d.ViewKey(kind, 0, KeyModifiers{});
      HiddenLineDrawing h(m, d, &engine);
      h.SetStepFromView(1);
      h.feedback.escape = [] { return 0; };
      Lines indexed, walked;
      std::vector<int32_t> indexedMarks, walkedMarks;
      for (CandidateSearch search : {CandidateSearch::kIndexed, CandidateSearch::kBruteForce}) {
        h.SetCandidateSearch(search);
        h.lineLog = search == CandidateSearch::kIndexed ? &indexed : &walked;
        ASSERT_EQ(h.DrawGridOutlineHidden(), 1);
        for (int o = 0; o < m.GetObjectCount(); ++o) ASSERT_EQ(h.DrawObjectHidden(o), 1);
        auto& marks = search == CandidateSearch::kIndexed ? indexedMarks : walkedMarks;
        for (int o = 0; o < m.GetObjectCount(); ++o) marks.push_back(m.objects[o].tags & kHiddenLineOccluder);
      }
      EXPECT_GT(indexed.size(), 100u);
      EXPECT_EQ(indexed, walked);
      EXPECT_EQ(indexedMarks, walkedMarks);
      if (kind == 4) {
        // The last object's zone hidden: the marks are the last shown one's.
        const int zone = raytest::AddZone(m, "Hidden", kZoneHidden);
        const int last = m.GetObjectCount() - 1;
        const int keptZone = m.objects[last].zone;
        m.objects[last].zone = zone;
        indexedMarks.clear(), walkedMarks.clear();
        for (CandidateSearch search : {CandidateSearch::kIndexed, CandidateSearch::kBruteForce}) {
          h.SetCandidateSearch(search);
          for (int o = 0; o < m.GetObjectCount(); ++o) ASSERT_EQ(h.DrawObjectHidden(o), 1);
          auto& marks = search == CandidateSearch::kIndexed ? indexedMarks : walkedMarks;
          for (int o = 0; o < m.GetObjectCount(); ++o) marks.push_back(m.objects[o].tags & kHiddenLineOccluder);
        }
        EXPECT_EQ(indexedMarks, walkedMarks);
        m.objects[last].zone = keptZone;
      }
    }
  }
}

// Single lines of sight between random points with random marks.
TEST(HiddenLineIndex, SameVisibilityOnRandomLinesOfSight) {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  raytest::BuildRandomModel(m, 400, 4242, 20000.0f);
  AnalysisClass engine(&m);
  Draw3DClass d;
  HiddenLineDrawing h(m, d, &engine);
  raytest::TestRandom rnd(31);
  for (int c = 0; c < m.GetObjectCount(); ++c) {
    if (rnd.Next() % 3 != 0) m.objects[c].tags |= kHiddenLineOccluder;
  }
  int hidden = 0;
  for (int i = 0; i < 4000; ++i) {
    const Vector3D e(rnd.Uniform(-15000, 15000), rnd.Uniform(-15000, 15000), rnd.Uniform(-15000, 15000));
    const Vector3D q(rnd.Uniform(-10000, 10000), rnd.Uniform(-10000, 10000), rnd.Uniform(-10000, 10000));
    const int x1 = int(rnd.Next() % 50) - 1;
    h.SetCandidateSearch(CandidateSearch::kIndexed);
    const int a = h.IsPointVisible(e, q, x1, -1);
    h.SetCandidateSearch(CandidateSearch::kBruteForce);
    const int b = h.IsPointVisible(e, q, x1, -1);
    ASSERT_EQ(a, b) << i;
    hidden += a == 0;
  }
  EXPECT_GT(hidden, 400);
  EXPECT_LT(hidden, 3600);
}

}  // namespace

namespace {

// Large models are marked in parallel: the marks still agree with the test of
// each object.
TEST(HiddenLineMarks, LargeModelMarksAgreeWithTheTest) {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  raytest::BuildRandomModel(m, 2300, 555, 50000.0f);
  ASSERT_GE(m.GetObjectCount(), 2048);
  Draw3DClass d;
  d.SetMinExtents(-26000, -26000, -26000);
  d.SetMaxExtents(26000, 26000, 26000);
  for (int kind : {int(kPlan), int(kAxonometric), int(kPerspective)}) {
    d.ViewKey(kind, 0, KeyModifiers{});
    HiddenLineDrawing h(m, d);
    for (int object : {3, 1000, 2200}) {
      h.MarkOccluders(object);
      int marked = 0;
      for (int c = 0; c < m.GetObjectCount(); ++c) {
        const bool mark = (m.objects[c].tags & kHiddenLineOccluder) != 0;
        ASSERT_EQ(mark, h.CanObjectOcclude(object, c) == 1) << kind << " " << object << " " << c;
        marked += mark;
      }
      EXPECT_GT(marked, 200);
    }
  }
}

}  // namespace
