// The sketch strokes and shapes of the OpenGL view, recorded without a
// context.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "opengl/gl_batch.h"
#include "opengl/gl_primitives.h"
#include "opengl/gl_view_record.h"

namespace {

// Runs the stroke and shape functions on a RecordingGLSink and checks the vertices, quadric calls
// and line counts it collects. Record gives a drawing callable a fresh sink that keeps its
// primitives and returns a copy of them, so the result outlives the sink. Tests that need quadrics
// or line counts hold a sink of their own and reset it between drawings. Functions that take
// random numbers get a Random15 seeded in the test, which makes their output repeatable.
std::vector<RecordedPrimitive> Record(const std::function<void(GLSink&)>& draw) {
  RecordingGLSink sink;
  sink.keepPrimitives = true;
  draw(sink);
  return sink.primitives;
}

TEST(GLSketchStrokesTest, SegmentedStrokesSplitAtTheSegmentLength) {
  Random15 rng(1);
  GLStrokeStyle style;
  style.displayFlags = kGLSegmentLines;
  // A line shorter than a segment: one strip through its middle.
  auto strip = SegmentedStroke(rng, style, {0, 0, 0}, {0.5f, 0, 0});
  ASSERT_EQ(strip.size(), 3u);
  EXPECT_FLOAT_EQ(strip[1].x, 0.25f);
  // A segment length of 20 counts as 100: a metre in ten pieces.
  style.segmentLength = 20.0f;
  strip = SegmentedStroke(rng, style, {0, 0, 0}, {1000, 0, 0});
  // 1000 / 100 gives ten pieces and so eleven points. Without the sketch flag there is no jitter,
  // and point i lies at x = 100 * i.
  ASSERT_EQ(strip.size(), 11u);
  for (std::size_t i = 0; i < strip.size(); ++i) EXPECT_NEAR(strip[i].x, 100.0f * float(i), 1e-3) << i;
  // Without the segment flag: one piece.
  style.displayFlags = 0;
  // The segment length is still set but has no effect without its flag: only the two ends come
  // back.
  EXPECT_EQ(SegmentedStroke(rng, style, {0, 0, 0}, {1000, 0, 0}).size(), 2u);
}

TEST(GLSketchStrokesTest, OvershootIsAtMostAFifthOfTheLine) {
  GLStrokeStyle style;
  style.displayFlags = kGLExtendLines;
  style.extensionSize = 50.0f;
  Vector3D a{0, 0, 0}, b{80, 0, 0};
  // A fifth of 80 is 16, less than the extension size of 50, so the ends go to -16 and 96.
  ExtendedEnds(style, a, b);
  EXPECT_NEAR(a.x, -16.0f, 1e-4);
  EXPECT_NEAR(b.x, 96.0f, 1e-4);
  // ExtendedEnds moves the points it is given, so both are set anew. A fifth of 1000 is 200, and
  // now the full 50 applies at each end.
  a = {0, 0, 0};
  b = {1000, 0, 0};
  ExtendedEnds(style, a, b);
  EXPECT_NEAR(a.x, -50.0f, 1e-4);
  EXPECT_NEAR(b.x, 1050.0f, 1e-4);
}

TEST(GLSketchStrokesTest, JitterRepeatsFromTheSeedAndStaysWithinHalfTheSize) {
  GLStrokeStyle style;
  style.displayFlags = kGLSketchLines | kGLSegmentLines;
  style.strokeCount = 3;
  // The offsets run to either side of the line, so a size of 40 bounds y and z by 20 in the checks
  // below.
  style.jitterSize = 40.0f;
  style.segmentLength = 200.0f;
  auto draw = [&](uint32_t seed) {
    // A new generator for each drawing: with a shared one the second drawing from the same seed
    // would go on from where the first stopped and not repeat it.
    Random15 rng(seed);
    return Record([&](GLSink& s) { DrawSketchLine(s, rng, style, {0, 0, 0}, {2000, 0, 0}); });
  };
  const auto first = draw(26513), again = draw(26513), other = draw(777);
  ASSERT_EQ(first.size(), 3u);  // three strokes
  ASSERT_EQ(first.size(), again.size());
  // One differing y is enough, since two seeds may agree at some vertices by chance.
  bool differs = false;
  for (std::size_t s = 0; s < first.size(); ++s) {
    ASSERT_EQ(first[s].vertices.size(), again[s].vertices.size());
    for (std::size_t i = 0; i < first[s].vertices.size(); ++i) {
      EXPECT_EQ(first[s].vertices[i].y, again[s].vertices[i].y);
      EXPECT_LE(std::fabs(first[s].vertices[i].y), 20.0f);
      EXPECT_LE(std::fabs(first[s].vertices[i].z), 20.0f);
      differs |= first[s].vertices[i].y != other[s].vertices[i].y;
    }
  }
  EXPECT_TRUE(differs);
  // Plain edges without the sketch flags: one exact line.
  style.displayFlags = 0;
  Random15 rng(1);
  const auto plain = Record([&](GLSink& s) { DrawSketchLine(s, rng, style, {0, 0, 0}, {2000, 0, 0}); });
  // strokeCount is still 3, but without the sketch flag it does not multiply the line.
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].mode, glmode::kLines);
}

TEST(GLShapesTest, ThinTubesAreNotDrawnAndCapsFollowTheCodes) {
  RecordingGLSink sink;
  // Both caps are asked for, yet a radius of 0.5 draws neither them nor the tube.
  DrawCylinder(sink, {0, 0, 0}, {0, 0, 1000}, 0.5f, 8, 1, 1, 0);
  EXPECT_TRUE(sink.quadrics.empty());
  // The sink is still empty after the thin tube, so it needs no reset. The code -1 asks for the
  // cap alone, where 1 below gives the cap together with the tube.
  DrawCylinder(sink, {0, 0, 0}, {1000, 0, 0}, 10.0f, 8, -1, 0, 0);
  ASSERT_EQ(sink.quadrics.size(), 1u);  // the disk at p1, no tube
  EXPECT_EQ(sink.quadrics[0].call.kind, QuadricCall::kDisk);
  sink.Reset();
  DrawCylinder(sink, {0, 0, 0}, {1000, 0, 0}, 10.0f, 8, 1, 1, 0);
  ASSERT_EQ(sink.quadrics.size(), 3u);  // tube, start disk, end disk
  EXPECT_EQ(sink.quadrics[0].call.kind, QuadricCall::kCylinder);
  EXPECT_FLOAT_EQ(sink.quadrics[0].call.height, 1000.0f);
  EXPECT_FLOAT_EQ(sink.quadrics[0].call.turnY, 90.0f);  // z turned onto +x
  // The end disk is lifted by the length of the tube, 1000, to sit at its far end.
  EXPECT_FLOAT_EQ(sink.quadrics[2].call.lift, 1000.0f);
}

TEST(GLShapesTest, ArrowBarbsLieAcrossInPlanAndUpInElevations) {
  GLStrokeStyle style;
  style.markerSize = 100.0f;
  for (int mode : {kGLPlan, kGLFront}) {
    const auto prims = Record([&](GLSink& s) { DrawArrow(s, style, {0, 0, 0}, {5000, 0, 0}, 1.0f, mode, 0.0f); });
    ASSERT_EQ(prims.size(), 3u);
    // The barbs are looked at from their base: 5000 - 5 * 100 = 4500 along the arrow, and one head
    // size of 100 to the side. Either side passes, hence the absolute value.
    const BatchVertex& base = prims[1].vertices[0];
    EXPECT_NEAR(base.x, 4500.0f, 1e-2);  // 5 head sizes back
    if (mode == kGLPlan) EXPECT_NEAR(std::fabs(base.y), 100.0f, 1e-2);
    else EXPECT_NEAR(std::fabs(base.z), 100.0f, 1e-2);
  }
}

TEST(GLShapesTest, CrossMarkersTakeTheFrameSizeWhenGivenNone) {
  GLStrokeStyle style;
  style.markerSize = 250.0f;
  Random15 rng(1);
  // A size of 0 falls back to the style's marker size, so the first stroke ends at x = 250.
  const auto prims = Record([&](GLSink& s) { DrawCrossMarker(s, rng, style, {0, 0, 0}, 0.0f); });
  ASSERT_EQ(prims.size(), 3u);
  EXPECT_FLOAT_EQ(prims[0].vertices[1].x, 250.0f);
}

TEST(GLShapesTest, AHugeGroundGridIsCutShort) {
  RecordingGLSink sink;
  // A float near 1e30 does not change when 1 is added to it, so a loop stepping over this range
  // would never end without a limit on the lines.
  DrawGroundGridLines(sink, {-1e30f, -1e30f, 0}, {1e30f, 1e30f, 0}, {1, 1, 1});
  EXPECT_LE(sink.LineCount(), 5000u);
  sink.Reset();
  DrawGroundGridLines(sink, {0, 0, 0}, {10000, 5000, 0}, {1000, 1000, 1000});
  // Lines stand on both borders: 10000 / 1000 + 1 = 11 one way and 5000 / 1000 + 1 = 6 the other.
  EXPECT_EQ(sink.LineCount(), 11u + 6u);
}

// The stroke letters as sets of strokes, read off the letters' shapes: N
// lies in plan, the axis letters stand upright in the x-z plane.
TEST(GLShapesTest, StrokeLettersAreDrawnStrokeByStroke) {
  using Stroke = std::array<float, 4>;  // u0 v0 u1 v1, in half sizes
  struct Case {
    int kind;
    bool plan;
    std::vector<Stroke> strokes;
  };
  // Kinds 0 and 7 expect the same three strokes, those of Z.
  const std::vector<Case> cases = {
      {-1, true, {{-1, -1, -1, 1}, {1, -1, -1, 1}, {1, -1, 1, 1}}},  // N: uprights and the diagonal
      {1, false, {{-1, -1, 1, 1}, {-1, 1, 1, -1}}},                  // X: two diagonals
      {2, false, {{-1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, -1}}},      // Y: arms and stem
      {0, false, {{-1, 1, 1, 1}, {1, 1, -1, -1}, {-1, -1, 1, -1}}},  // Z: top, diagonal, bottom
      {7, false, {{-1, 1, 1, 1}, {1, 1, -1, -1}, {-1, -1, 1, -1}}},
  };
  // Three different coordinates away from the origin, so a letter drawn without its offset or with
  // axes swapped does not match.
  const Vector3D at{1000, 2000, 300};
  const float s = 50.0f;
  for (const Case& c : cases) {
    const auto prims = Record([&](GLSink& sink) { DrawAxisLetter(sink, at, c.kind, s); });
    std::vector<Stroke> got;
    for (const RecordedPrimitive& p : prims)
      for (std::size_t i = 1; i < p.vertices.size(); ++i) {
        const BatchVertex &a = p.vertices[i - 1], &b = p.vertices[i];
        // Every vertex stays on the letter's plane through the point.
        if (c.plan) EXPECT_FLOAT_EQ(a.z, at.z) << c.kind;
        else EXPECT_FLOAT_EQ(a.y, at.y) << c.kind;
        // Turns model coordinates back into half sizes from the letter's point: x = 1050 gives
        // (1050 - 1000) / 50 = 1. The second axis is y in plan and z for the upright letters.
        auto u = [&](const BatchVertex& v) { return float((v.x - at.x) / s); };
        auto w = [&](const BatchVertex& v) { return float(((c.plan ? v.y - at.y : v.z - at.z)) / s); };
        got.push_back({u(a), w(a), u(b), w(b)});
      }
    // With the counts equal, a stroke too many fails here, and the search below only has to find
    // each wanted one.
    ASSERT_EQ(got.size(), c.strokes.size()) << c.kind;
    for (const Stroke& want : c.strokes) {
      bool found = false;
      for (const Stroke& g : got) {
        auto near = [](float x, float y) { return std::fabs(x - y) < 1e-4f; };
        const bool same = near(g[0], want[0]) && near(g[1], want[1]) && near(g[2], want[2]) && near(g[3], want[3]);
        // The same stroke drawn from its other end also counts, as the direction does not alter
        // the letter.
        const bool turned = near(g[0], want[2]) && near(g[1], want[3]) && near(g[2], want[0]) && near(g[3], want[1]);
        found = found || same || turned;
      }
      EXPECT_TRUE(found) << "kind " << c.kind << " stroke " << want[0] << "," << want[1] << " to " << want[2] << ","
                         << want[3];
    }
  }
}

}  // namespace
