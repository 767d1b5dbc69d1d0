// Daylight and electric light at a point and over the grid: physics a
// lighting engineer can check (an open point sees the whole sky, a bare
// lamp follows the inverse-square cosine law), the channel layout, abort,
// the design-sky rescale, and identical numbers serial or parallel, indexed
// or brute force.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>

#include "analysis/lighting/lighting.h"
#include "analysis/solar/object_shading.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/calendar.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

using namespace raytest;

namespace {

// The library holds an element for each of the test materials, as the
// program's library holds every material its models use (a material it does
// not hold is no material). Their type is none, so the objects' own types
// tell windows and voids, as before the library knew them.
void HoldTestMaterials(LibraryClass& library) {
  for (int m : {kOpaque, kGlass, kHalfGlass, kLightBulb}) {
    while (library.GetCount() <= m) library.AddElementSlot();
    library.GetElement(m)->type = -1;
  }
}

struct Scene {
  Scene() : engine(&model), feedback(flag) {
    ResetModel(model);
    zone = AddZone(model, "Room", kZoneThermal);
    HoldTestMaterials(library);
  }
  LightingResults At(const Vector3D& p, const LightingOptions& o, Vector3D* vector = nullptr, float* irc = nullptr) {
    LightingEngine light(model, engine, &library);
    light.Prepare(o);
    Random15 random(MixSeed(kLightingSeed, 7, 0));
    LightingResults r;
    Vector3D v;
    float i = 0;
    EXPECT_EQ(light.Calc(p, random, r, v, i), 1);
    if (vector) *vector = v;
    if (irc) *irc = i;
    return r;
  }
  // A lamp element of uniform intensity (candela) in every direction.
  int Lamp(float candela) {
    const int e = library.AddElementSlot();
    ElementRecord* r = library.GetElement(e);
    for (float& v : r->profile) v = 1.0f;
    library.SetElementProperty(e, ElementProp::kCandela, candela);
    r->type = kLight;
    return e;
  }
  ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass engine;
  LibraryClass library;
  std::atomic<int> flag{0};
  WorkFeedback feedback;
  int zone = 0;
};

}  // namespace

TEST(LightingRays, FourNTimesNPlusOneRaysPerPrecision) {
  struct Case {
    int precision, rays;
  } cases[] = {{-3, 8}, {0, 8}, {2, 80}, {3, 288}, {4, 1088}, {5, 4224}, {6, 16640}};
  for (const Case& c : cases) EXPECT_EQ(LightingRayCount(c.precision), c.rays) << c.precision;
  EXPECT_EQ(PrecisionOfIndex(0), 6);
  EXPECT_EQ(PrecisionOfIndex(4), 2);
}

// Each direction's weight is the solid angle it stands for: together the
// whole sphere; the directions between the axes, where the pattern is
// sparser, weigh more than those near an axis; and the weighted directions
// (before jitter) integrate smooth functions over the sphere.
TEST(LightingRays, WeightsAreTheSolidAnglesOfTheDirections) {
  for (int precision = 0; precision <= 6; ++precision) {
    const std::vector<float> w = LightingRayWeights(precision);
    ASSERT_EQ(int(w.size()) * 8, LightingRayCount(precision));
    double sum = 0;
    for (float v : w) {
      EXPECT_GT(v, 0.0f);
      sum += v;
    }
    EXPECT_NEAR(sum, double(w.size()), 1e-4 * double(w.size())) << precision;
  }
  const int precision = 5, n = 32;
  const std::vector<float> w = LightingRayWeights(precision);
  // Row i starts at index i n - i (i - 1) / 2.
  auto at = [n](int i, int j) { return std::size_t(i * n - i * (i - 1) / 2 + j); };
  EXPECT_GT(w[at(n / 3, n / 3)], 3.0f * w[at(1, 1)]);   // the face's middle against near the horizon axis
  EXPECT_GT(w[at(n / 3, n / 3)], 3.0f * w[at(n - 2, 1)]);  // and near the zenith
  struct Integral {
    double (*f)(double x, double y, double z);
    double exact;
  } integrals[] = {
      {[](double, double, double z) { return z * z; }, 4.0 * kPiF / 3.0},
      {[](double x, double, double) { return x * x * x * x; }, 4.0 * kPiF / 5.0},
      // The overcast sky's light on a horizontal plane.
      {[](double, double, double z) { return z > 0 ? (1.0 + 2.0 * z) / 3.0 * z : 0.0; }, 7.0 * kPiF / 9.0},
  };
  for (const Integral& integral : integrals) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n - i; ++j) {
        double x = 1.0 - double(i + j) / n, y = -double(j) / n, z = double(i) / n;
        const double len = std::sqrt(x * x + y * y + z * z);
        x /= len, y /= len, z /= len;
        for (int k = 0; k < 8; ++k) {
          sum += w[at(i, j)] * integral.f(x, y, z);
          const double turned = -y;
          y = x;
          x = turned;
          if (k == 3) z = -z;
        }
      }
    EXPECT_NEAR(sum * 4.0 * kPiF / LightingRayCount(precision), integral.exact, 2e-3 * integral.exact);
  }
}

TEST(LightAtPoint, AnOpenPointSeesTheWholeSkyUnderEitherSky) {
  Scene s;
  // Only the ground below: what lies beneath a horizontal plane adds nothing.
  AddRectangle(s.model, s.zone, kFloor, 0, 0.0f, -50000, -50000, 50000, 50000);
  for (int sky : {0, 1})
    for (int precision = PrecisionOfIndex(4); precision <= PrecisionOfIndex(0); ++precision) {
      LightingOptions o;
      o.skyModel = sky;
      o.precision = precision;
      Vector3D v;
      const LightingResults r = s.At({0, 0, 850}, o, &v);
      EXPECT_NEAR(r[0], 100.0f, 1e-3f) << "sky " << sky << " precision " << precision;  // daylight factor
      EXPECT_NEAR(r[4], 100.0f, 1e-3f) << "sky " << sky;  // all of it sky component
      EXPECT_NEAR(r[3], 0.0f, 1e-6f);
      EXPECT_NEAR(r[2], 0.0f, 1e-6f);  // no window reached: no reflected component
      EXPECT_NEAR(r[1], 8500.0f, 0.1f);
      EXPECT_LT(v.z, 0.0f);  // light travels down from the sky
    }
}

TEST(LightAtPoint, AClosedRoomWithoutWindowsIsDark) {
  Scene s;
  AddBox(s.model, s.zone, {0, 0, 0}, {5000, 4000, 3000});
  LightingOptions o;
  o.precision = 3;
  float irc = -1;
  const LightingResults r = s.At({2500, 2000, 850}, o, nullptr, &irc);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(irc, 0.0f);
}

TEST(LightAtPoint, ARoomWithAWindowGetsSkyAndReflectedLight) {
  Scene s;
  BuildBoxRoomWithWindow(s.model);
  LightingOptions o;
  o.precision = 4;
  float irc = 0;
  const LightingResults near = s.At({2500, 600, 850}, o, nullptr, &irc);
  const LightingResults far = s.At({2500, 3600, 850}, o);
  EXPECT_GT(irc, 0.0f);
  EXPECT_GT(near[4], far[4]);  // more sky near the window
  EXPECT_GT(near[0], 0.5f);
  EXPECT_LT(near[0], 40.0f);
  EXPECT_NEAR(near[0], near[2] + near[3] + near[4], 1e-3f);
  // Dirty windows let less through.
  o.cleanliness = 2;
  EXPECT_LT(s.At({2500, 600, 850}, o)[4], near[4]);
}

// Windows and voids are told by their element's type, not the object's: a
// window object built of a (transparent) wall element lets light through
// as any transparent wall, without the window's cleanliness and not as
// window area; a wall object built of a window element is a window.
TEST(LightAtPoint, WindowsAreKnownByTheirElementsType) {
  Scene s;
  BuildBoxRoomWithWindow(s.model);
  while (s.library.GetCount() <= kGlass) s.library.AddElementSlot();
  s.library.GetElement(kOpaque)->type = kWall;
  int window = -1;
  for (int k = 0; k < s.model.GetObjectCount(); ++k)
    if (s.model.objects[k].type == kWindow) window = k;
  ASSERT_GE(window, 0);
  ASSERT_EQ(s.model.objects[window].material, kGlass);
  const Vector3D p{2500, 600, 850};
  LightingOptions clean, dirty;
  clean.precision = dirty.precision = 4;
  clean.cleanliness = 0;
  dirty.cleanliness = 2;
  struct Case {
    int objectType, elementType;
    bool actsAsWindow;
  } cases[] = {{kWindow, kWindow, true}, {kWindow, kWall, false}, {kWall, kWindow, true}, {kWall, kWall, false}};
  for (const Case& c : cases) {
    s.model.objects[window].type = c.objectType;
    s.library.GetElement(kGlass)->type = c.elementType;
    float irc = -1;
    const LightingResults a = s.At(p, clean, nullptr, &irc);
    const LightingResults b = s.At(p, dirty);
    EXPECT_GT(a[4], 0.5f) << c.objectType << " " << c.elementType;  // glass lets the sky in either way
    if (c.actsAsWindow) {
      EXPECT_LT(b[4], a[4] * 0.8f) << c.objectType << " " << c.elementType;
      EXPECT_GT(irc, 0.0f) << c.objectType << " " << c.elementType;
    } else {
      EXPECT_EQ(b[4], a[4]) << c.objectType << " " << c.elementType;
      EXPECT_EQ(irc, 0.0f) << c.objectType << " " << c.elementType;
    }
  }
}

// A room whose surfaces have no material takes the usual design values
// (floor 20 %, walls 50 %, ceiling 70 %, clear glass passing 86 %): the
// same light as the room built of elements of those reflectances. What a
// missing element gave before, white (90 %) everywhere, lit the back of the
// room twice as much. The warning lists each surface with its value.
TEST(LightAtPoint, SurfacesWithoutMaterialTakeTypicalValues) {
  Scene s;
  BuildBoxRoomWithWindow(s.model);
  while (s.library.GetCount() < 20) s.library.AddElementSlot();
  // Elements of 20, 50 and 70 % and clear glass; and a white one.
  s.elements.elements.elements[10] = {0.0f, 0.0f, 0.0f, 0x333333};
  s.elements.elements.elements[11] = {0.0f, 0.0f, 0.0f, 0x7F8080};
  s.elements.elements.elements[12] = {0.0f, 0.0f, 0.0f, 0xB3B3B3};
  s.elements.elements.elements[13] = {0.86f, 0.0f, 0.0f, 0xFFFFFF};
  s.elements.elements.elements[14] = {0.0f, 0.0f, 0.0f, 0xE6E6E6};  // 90 %
  const int types[5] = {kFloor, kWall, kRoof, kWindow, kWall};
  for (int e = 10; e < 15; ++e) s.library.GetElement(e)->type = types[e - 10];
  auto build = [&s](bool bare, bool white) {
    for (int k = 0; k < s.model.GetObjectCount(); ++k) {
      ObjectData& o = s.model.objects[k];
      const int m = o.type == kFloor ? 10 : o.type == kWindow ? 13 : (o.type == kRoof || o.type == kCeiling) ? 12 : 11;
      o.material = bare ? -1 : (white && m != 13 ? 14 : m);
    }
  };
  LightingOptions o;
  o.precision = 4;
  const Vector3D back{2500, 3600, 850};
  build(false, false);
  const LightingResults designed = s.At(back, o);
  build(true, false);
  const LightingResults bare = s.At(back, o);
  build(false, true);
  const LightingResults white = s.At(back, o);
  EXPECT_GT(designed[0], 0.1f);
  EXPECT_NEAR(bare[0], designed[0], 0.02f * designed[0]);
  EXPECT_NEAR(bare[2], designed[2], 0.02f * designed[2]);  // internally reflected
  EXPECT_GT(white[0], 2.0f * bare[0]);

  build(true, false);
  const std::vector<SurfaceWithoutMaterial> list = SurfacesWithoutMaterial(s.model, s.library);
  ASSERT_EQ(list.size(), 7u);
  for (const SurfaceWithoutMaterial& d : list) {
    const float expected = d.type == kFloor ? 0.2f : d.type == kRoof ? 0.7f : d.type == kWindow ? 0.08f : 0.5f;
    EXPECT_FLOAT_EQ(d.reflectance, expected) << d.type;
    EXPECT_FLOAT_EQ(d.transparency, d.type == kWindow ? 0.86f : 0.0f) << d.type;
  }
  const std::string warning = SurfacesWithoutMaterialWarning(s.model, list);
  EXPECT_EQ(warning.rfind("WARNING: 7 surfaces have no material", 0), 0u) << warning;
  EXPECT_NE(warning.find("  Floor 0 in Room: 20% reflectance\n"), std::string::npos) << warning;
  EXPECT_NE(warning.find("  Roof 1 in Room: 70% reflectance\n"), std::string::npos) << warning;
  EXPECT_NE(warning.find(": 86% transmission\n"), std::string::npos) << warning;
  build(false, false);
  EXPECT_TRUE(SurfacesWithoutMaterial(s.model, s.library).empty());
}

// E = I cos(theta) / d^2 on a horizontal plane, d in metres.
TEST(ElectricLight, ABareLampFollowsTheInverseSquareCosineLaw) {
  Scene s;
  const int lamp = s.Lamp(1000.0f);
  AddObjectWithNodes(s.model, s.zone, kLight, kObjLine, {{0, 0, 3000}, {0, 0, 0}}, lamp);
  struct Case {
    Vector3D p;
    float expected;
  } cases[] = {
      {{0, 0, 1000}, 1000.0f / 4.0f},                                              // straight below, 2 m
      {{2000, 0, 1000}, 1000.0f * std::cos(kPiF / 4) / 8.0f},                        // 45 degrees, d^2 = 8
      {{3464.1016f, 0, 1000}, 1000.0f * 0.5f / 16.0f},                              // 60 degrees, d = 4 m
      {{0, 0, 3000}, 0.0f},                                                         // at the lamp
      {{0, 0, 4000}, 0.0f},                                                         // above it
  };
  LightingOptions o;
  LightingEngine light(s.model, s.engine, &s.library);
  light.Prepare(o);
  for (const Case& c : cases) {
    Vector3D v;
    EXPECT_NEAR(light.CalcElectric(c.p, v), c.expected, c.expected * 1e-4f + 1e-4f) << c.p.x << " " << c.p.z;
  }
  // A vertical grid takes the lamp's light without the angle of incidence.
  o.gridAxis = 1;
  light.Prepare(o);
  Vector3D v;
  EXPECT_NEAR(light.CalcElectric({2000, 0, 1000}, v), 1000.0f / 8.0f, 1e-2f);
  EXPECT_GT(v.x, 0.0f);  // from the lamp towards the point
  EXPECT_LT(v.z, 0.0f);
}

TEST(ElectricLight, WhatLiesBetweenLetsThroughItsTransparency) {
  Scene s;
  const int lamp = s.Lamp(400.0f);
  AddObjectWithNodes(s.model, s.zone, kLight, kObjLine, {{0, 0, 3000}, {0, 0, 0}}, lamp);
  LightingOptions o;
  for (CandidateSearch search : {CandidateSearch::kIndexed, CandidateSearch::kBruteForce}) {
    o.search = search;
    ResetModel(s.model);
    s.zone = AddZone(s.model, "Room", kZoneThermal);
    AddObjectWithNodes(s.model, s.zone, kLight, kObjLine, {{0, 0, 3000}, {0, 0, 0}}, lamp);
    AddRectangle(s.model, s.zone, kPanel, 0, 2000.0f, -500, -500, 500, 500, kHalfGlass);
    LightingEngine light(s.model, s.engine, &s.library);
    light.Prepare(o);
    Vector3D v;
    EXPECT_NEAR(light.CalcElectric({0, 0, 1000}, v), 400.0f / 4.0f * 0.5f, 1e-3f);
    AddRectangle(s.model, s.zone, kCeiling, 0, 2500.0f, -500, -500, 500, 500, kOpaque);
    light.Prepare(o);
    EXPECT_EQ(light.CalcElectric({0, 0, 1000}, v), 0.0f);
  }
}

namespace {

struct GridRun {
  explicit GridRun(int scene) : t(12, 9, 4), feedback(flag) {
    ResetModel(model);
    if (scene == 0) BuildHouse(model);
    else BuildSite(model, 6, 4242u);
    engine.SetModel(&model);
    engine.settings.lightPrecision = 3;  // High: n = 8
    t.grid.header.shownInViews = 1;
    t.grid.SetExtents(-2000, -2000, 0, 12000, 7000, 3000);
    t.grid.Resize(12, 9, 4);
    t.grid.SetPlanePosition(850);
    c.model = &model;
    c.engine = &engine;
    c.grid = &t.grid;
    c.legend = &t.legend;
    c.library = &library;
    c.feedback = &feedback;
    HoldTestMaterials(library);
  }
  std::vector<GridNode> Run(bool parallel, CandidateSearch search, int type = 0) {
    c.parallel = parallel;
    c.search = search;
    EXPECT_EQ(CalcLightLevels(c, 0, type), 1);
    return t.grid.nodes;
  }
  ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass engine;
  LibraryClass library;
  TestGrid t;
  std::atomic<int> flag{0};
  WorkFeedback feedback;
  LightingContext c;
};

void ExpectSameNodes(const std::vector<GridNode>& a, const std::vector<GridNode>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    for (int ch = 0; ch < 5; ++ch) ASSERT_EQ(a[i].value[ch], b[i].value[ch]) << "node " << i << " channel " << ch;
}

}  // namespace

TEST(LightingGrid, SerialParallelIndexedAndBruteForceAgreeExactly) {
  for (int scene : {0, 1}) {
    GridRun g(scene);
    const std::vector<GridNode> reference = g.Run(false, CandidateSearch::kBruteForce);
    ExpectSameNodes(g.Run(true, CandidateSearch::kIndexed), reference);
    ExpectSameNodes(g.Run(false, CandidateSearch::kIndexed), reference);
    ExpectSameNodes(g.Run(true, CandidateSearch::kBruteForce), reference);
    float most = 0;
    for (const GridNode& n : reference) most = std::max(most, n.value[0]);
    EXPECT_GT(most, 1.0f) << scene;  // some daylight somewhere
  }
}

// With "Display Test Points" the run marks where every stopped ray ended,
// node by node after each batch's redraw, and shows the canvas after every
// 51 marks; the marks lie on the model's surfaces, come in the same order
// serial or parallel, and leave the results as they were.
TEST(LightingGrid, TestPointsAreMarkedWhereRaysStopped) {
  GridRun g(0);
  const std::vector<GridNode> plain = g.Run(true, CandidateSearch::kIndexed);
  std::vector<Vector3D> marks;
  std::vector<size_t> shownAt;
  int redraws = 0;
  g.c.redraw = [&] { ++redraws; };
  g.c.markPoint = [&](const Vector3D& p) { marks.push_back(p); };
  g.c.showCanvas = [&] { shownAt.push_back(marks.size()); };
  ExpectSameNodes(g.Run(true, CandidateSearch::kIndexed), plain);
  EXPECT_TRUE(marks.empty());  // the option is off
  g.model.SetOption(kOptionShowTestPoints, 1);
  ExpectSameNodes(g.Run(true, CandidateSearch::kIndexed), plain);
  const std::vector<Vector3D> parallel = marks;
  ASSERT_GT(marks.size(), 1000u);
  // On the house and its terrace (within the hit points' rounding).
  for (const Vector3D& p : marks) {
    ASSERT_GE(p.x, -3010.0f);
    ASSERT_LE(p.x, 10010.0f);
    ASSERT_GE(p.z, -10.0f);
    ASSERT_LE(p.z, 5010.0f);
  }
  // Shown after every 51 marks within a batch and once at its end.
  ASSERT_FALSE(shownAt.empty());
  EXPECT_EQ(shownAt.back(), marks.size());
  EXPECT_EQ(shownAt.front(), 51u);
  for (size_t k = 1; k < shownAt.size(); ++k) EXPECT_LE(shownAt[k] - shownAt[k - 1], 51u);
  EXPECT_GT(redraws, 1);
  marks.clear();
  g.Run(false, CandidateSearch::kBruteForce);
  ASSERT_EQ(marks.size(), parallel.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    ASSERT_EQ(marks[i].x, parallel[i].x) << i;
    ASSERT_EQ(marks[i].y, parallel[i].y) << i;
    ASSERT_EQ(marks[i].z, parallel[i].z) << i;
  }
}

TEST(LightingGrid, ChannelsAreNamedByLightType) {
  GridRun g(0);
  g.Run(true, CandidateSearch::kIndexed, 0);
  EXPECT_EQ(g.t.grid.Title(), "Daylight Analysis");
  const char* daylight[5] = {"Daylight Factor", "Daylighting Levels", "Internally Reflected", "Externally Reflected",
                             "Sky Component"};
  for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(g.t.grid.ChannelName(ch), daylight[ch]);
  EXPECT_EQ(g.t.grid.ChannelUnits(1), "Lux");
  EXPECT_EQ(g.t.grid.header.vectorChannel, -1);
  EXPECT_TRUE(g.t.grid.IsDisplayFlagSet(kGridLightingResults));
  EXPECT_EQ(g.t.grid.resultsPresent, 1);
  g.Run(true, CandidateSearch::kIndexed, 1);
  EXPECT_EQ(g.t.grid.Title(), "Lighting Analysis");
  EXPECT_EQ(g.t.grid.ChannelName(2), "Electric Light Levels");
  EXPECT_EQ(g.t.grid.ChannelName(4), "Illumination Vector");
  EXPECT_EQ(g.t.grid.header.vectorChannel, 4);
}

TEST(LightingGrid, ALockedScaleKeepsItsRangeAndAnUnchangedTitleItsChannel) {
  GridRun g(0);
  g.Run(true, CandidateSearch::kIndexed, 0);
  g.t.grid.header.shownChannel = 4;
  g.t.legend.scaleLocked = 1;
  g.t.grid.header.displayMin = 0.0f;
  g.t.grid.header.displayMax = 50.0f;
  g.t.grid.header.contourStep = 5.0f;
  g.Run(true, CandidateSearch::kIndexed, 0);
  EXPECT_EQ(g.t.grid.header.shownChannel, 4);
  EXPECT_EQ(g.t.grid.header.displayMax, 50.0f);
  EXPECT_EQ(g.t.grid.header.contourStep, 5.0f);
  // Unlocked, the range follows the new values.
  g.t.legend.scaleLocked = 0;
  g.Run(true, CandidateSearch::kIndexed, 0);
  EXPECT_GT(g.t.grid.header.displayMax, 50.0f);
}

TEST(LightingGrid, AnAbortedRunIsMarkedPartial) {
  GridRun g(0);
  int polls = 0;
  g.feedback.escape = [&polls] { return ++polls >= 1; };
  EXPECT_EQ(CalcLightLevels(g.c, 0, 0), 0);
  EXPECT_TRUE(g.c.partial);
  EXPECT_EQ(g.t.grid.Title(), "Daylight Analysis (partial)");
  EXPECT_EQ(g.t.grid.resultsPresent, 0);
  EXPECT_FALSE(g.t.grid.IsDisplayFlagSet(kGridLightingResults));
  EXPECT_EQ(g.flag.load(), 0);  // the stop request is cleared for the next run
  // A full run afterwards is whole again.
  g.feedback.escape = nullptr;
  EXPECT_EQ(CalcLightLevels(g.c, 0, 0), 1);
  EXPECT_EQ(g.t.grid.Title(), "Daylight Analysis");
}

// Esc while the test points are drawn (millions in a fine run) stops the
// drawing at the next showing of the canvas and the run with it.
TEST(LightingGrid, EscWhileTestPointsAreDrawnStopsTheDrawingAndTheRun) {
  GridRun g(0);
  g.model.SetOption(kOptionShowTestPoints, 1);
  std::size_t marks = 0;
  int shows = 0;
  g.c.markPoint = [&](const Vector3D&) { ++marks; };
  g.c.showCanvas = [&] { ++shows; };
  g.feedback.escape = [&shows] { return shows >= 3; };
  EXPECT_EQ(CalcLightLevels(g.c, 0, 0), 0);
  EXPECT_EQ(marks, 3u * 51u);
  EXPECT_EQ(shows, 3);
  EXPECT_EQ(g.t.grid.Title(), "Daylight Analysis (partial)");
}

TEST(LightingGrid, FullThreeDFillsEverySlice) {
  GridRun g(0);
  g.engine.settings.lightPrecision = 4;
  EXPECT_EQ(CalcLightLevels(g.c, 1, 0), 1);
  EXPECT_FALSE(g.t.grid.cells.empty());
  EXPECT_EQ(g.t.grid.ChannelName(3), "");
  EXPECT_EQ(g.t.grid.ChannelName(4), "");
}

TEST(LightingGrid, DesignSkyRescalesTheLevelsButNotAutonomy) {
  GridRun g(0);
  g.Run(true, CandidateSearch::kIndexed, 0);
  const float df = g.t.grid.GetValue(3, 3, 0);
  EXPECT_EQ(SetDesignSkyIlluminance(g.c, 10000.0f), 1);
  EXPECT_FLOAT_EQ(g.t.grid.GetValue(3, 3, 1), df * 100.0f);
  EXPECT_EQ(g.model.GetZoneValue(0, 11), 10000.0f);
  AutonomySettings a;
  SunPositionClass site;
  EXPECT_EQ(CalcDaylightAutonomy(g.c, a, site), 1);
  EXPECT_EQ(g.t.grid.ChannelName(1), "Daylight Automomy (300 Lux)");
  const float autonomy = g.t.grid.GetValue(3, 3, 1);
  SetDesignSkyIlluminance(g.c, 5000.0f);
  EXPECT_EQ(g.t.grid.GetValue(3, 3, 1), autonomy);
}

TEST(LightingPoints, WithoutPointObjectsTheUserIsTold) {
  GridRun g(0);
  g.t.grid.header.shownInViews = 0;
  std::string told;
  g.c.inform = [&told](const std::string& text) { told = text; };
  EXPECT_EQ(CalcLightLevels(g.c, 0, 0), 0);
  EXPECT_EQ(told.rfind("No point objects found.", 0), 0u);
  // One point object in the living room gets its values.
  const int p = AddObjectWithNodes(g.model, 1, kPointType, kObjPoint, {{3000, 1000, 850}});
  EXPECT_EQ(CalcLightLevels(g.c, 0, 0), 1);
  EXPECT_GT(g.model.GetObjectValue(p, 4), 0.0f);
  EXPECT_FLOAT_EQ(g.model.GetObjectValue(p, 5), g.model.GetObjectValue(p, 4) * 0.01f * 8500.0f);
  EXPECT_EQ(g.model.valueChannelCodes[0], 20);
  EXPECT_EQ(g.model.valueChannelCodes[2], 24);
  EXPECT_EQ(g.model.displayMode, 8);
}

// "Use Room-Averaged Window Area" on point objects: a point in a sealed
// store that sees no window keeps 0 without the option; with it, it takes
// the smallest internally reflected component found (value 4 = that x 100,
// at most the daylight factor of the lit living-room point) and value 5 =
// design sky illuminance x that component.
TEST(LightingPoints, AnUnlitPointTakesTheRoomAveragedValueWhenAsked) {
  for (const bool averaged : {false, true}) {
    SCOPED_TRACE(averaged);
    GridRun g(0);
    g.t.grid.header.shownInViews = 0;
    const int store = AddZone(g.model, "Store", kZoneThermal);
    AddBox(g.model, store, {20000, 0, 0}, {22000, 2000, 2500});
    const int lit = AddObjectWithNodes(g.model, 1, kPointType, kObjPoint, {{3000, 1000, 850}});
    const int dark = AddObjectWithNodes(g.model, store, kPointType, kObjPoint, {{21000, 1000, 850}});
    if (averaged) g.engine.settings.flags |= kSettingsRoomAveraged;
    else g.engine.settings.flags &= ~kSettingsRoomAveraged;
    ASSERT_EQ(CalcLightLevels(g.c, 0, 0), 1);
    const float litDf = g.model.GetObjectValue(lit, 4);
    ASSERT_GT(litDf, 0.001f);
    const float df = g.model.GetObjectValue(dark, 4);
    if (!averaged) {
      EXPECT_LT(df, 0.001f);
      continue;
    }
    EXPECT_GT(df, 0.001f);
    EXPECT_LE(df, litDf);
    EXPECT_FLOAT_EQ(g.model.GetObjectValue(dark, 5), float(g.engine.settings.designSky) * df * 0.01f);
  }
}

// "Use Room-Averaged Window Area" on the grid: nodes in a sealed store that
// sees no window keep 0 without the option; with it each takes the smallest
// internally reflected component found at the other nodes: daylight factor
// and internally reflected = that x 100, level = design sky x that.
TEST(LightingGrid, UnlitNodesTakeTheRoomAveragedValueWhenAsked) {
  for (const bool averaged : {false, true}) {
    SCOPED_TRACE(averaged);
    GridRun g(0);
    const int store = AddZone(g.model, "Store", kZoneThermal);
    AddBox(g.model, store, {10600, 5600, 0}, {12600, 7600, 2500});
    if (averaged) g.engine.settings.flags |= kSettingsRoomAveraged;
    else g.engine.settings.flags &= ~kSettingsRoomAveraged;
    const std::vector<GridNode> nodes = g.Run(false, CandidateSearch::kIndexed);
    const BaseGridClass& grid = g.t.grid;
    std::vector<size_t> dark;
    float smallest = 2.0f;  // the smallest internally reflected fraction of the other nodes
    for (int r = 0; r < grid.header.rows; ++r)
      for (int c = 0; c < grid.header.cols; ++c) {
        Vector3D p;
        if (!grid.GetNodePoint(c, r, p)) continue;
        const size_t i = size_t(r * grid.header.cols + c);
        if (p.x > 10600 && p.x < 12600 && p.y > 5600 && p.y < 7600) {
          dark.push_back(i);
          continue;
        }
        const float irc = nodes[i].value[2] * 0.01f;
        if (irc > 1e-6f && irc < smallest) smallest = irc;
      }
    ASSERT_FALSE(dark.empty());
    ASSERT_LT(smallest, 1.0f);
    for (const size_t i : dark) {
      SCOPED_TRACE(i);
      if (!averaged) {
        EXPECT_LT(nodes[i].value[0], 0.001f);
        EXPECT_EQ(nodes[i].value[1], 0.0f);
        continue;
      }
      EXPECT_NEAR(nodes[i].value[0], smallest * 100.0f, 1e-4f);
      EXPECT_NEAR(nodes[i].value[2], smallest * 100.0f, 1e-4f);
      EXPECT_NEAR(nodes[i].value[1], float(g.engine.settings.designSky) * smallest, 1e-2f);
    }
  }
}

TEST(LightingGrid, AShownGridWithoutNodesSaysSo) {
  GridRun g(0);
  g.t.grid.Free(1);
  std::string told;
  g.c.inform = [&told](const std::string& text) { told = text; };
  EXPECT_EQ(CalcLightLevels(g.c, 0, 0), 0);
  EXPECT_FALSE(told.empty());
}

// --- Daylight autonomy.

TEST(DaylightAutonomy, PeriodsWrapAndNightsAreNotDaylit) {
  SunPositionClass site;  // Perth
  AutonomySettings a;
  a.threshold = 1.0f;
  a.startHour = 0;
  a.stopHour = 24;
  a.startDay = 0;
  a.stopDay = 1;
  const std::vector<float> day = AutonomyHourIlluminances(a, site);
  EXPECT_GE(day.size(), 12u);  // a January day in Perth: about 14 hours of sun
  EXPECT_LE(day.size(), 15u);
  for (float e : day) EXPECT_GT(e, 0.0f);
  // Over midnight only: night, nothing daylit, autonomy 0 (not 100%).
  a.startHour = 22;
  a.stopHour = 4;
  EXPECT_TRUE(AutonomyHourIlluminances(a, site).empty());
  EXPECT_EQ(CalcAutonomyFraction(a, site, 0.05f), 0.0f);
  // Equal hours count nothing; a daylight factor of 0 gives 0.
  a.startHour = a.stopHour = 12;
  EXPECT_EQ(CalcAutonomyFraction(a, site, 0.05f), 0.0f);
  a.startHour = 9;
  a.stopHour = 17;
  EXPECT_EQ(CalcAutonomyFraction(a, site, 0.0f), 0.0f);
  EXPECT_EQ(CalcAutonomyFraction(a, site, 0.5f), 1.0f);
  // Day 300 to 30 runs over the new year: 65 + 30 days of 8 hours.
  a.startDay = 300;
  a.stopDay = 30;
  EXPECT_EQ(AutonomyHourIlluminances(a, site).size(), 95u * 8u);
  a.weekdaysOnly = 1;
  int weekdays = 0;
  for (int d = 300; d < 395; ++d) weekdays += IsWeekday(d % 365);
  EXPECT_EQ(AutonomyHourIlluminances(a, site).size(), size_t(weekdays) * 8u);
}

// "Don't Include Weekends": the weekend is the days whose (day - 1) mod 7,
// remainder signed as the day less one, is 5 or 6. Counted here by hand:
// day 0 (remainder -1) is a weekday, days 6 and 7 the first weekend, 13 and
// 14 the next; at the end of the year 363 and 364 (remainders 5 and 6).
// Perth's summer sun is up from 9 to 17, so every used day gives 8 hours.
TEST(DaylightAutonomy, WeekendsLeftOutAreTheSixthAndSeventhDaysCountedByHand) {
  SunPositionClass site;  // Perth
  AutonomySettings a;
  a.threshold = 1.0f;
  a.startHour = 9;
  a.stopHour = 17;
  a.weekdaysOnly = 1;
  struct Case {
    int start, stop;
    size_t days;  // used days, by hand
  };
  const Case cases[] = {
      {0, 1, 1},     // day 0
      {5, 6, 1},     // day 5: remainder 4
      {6, 8, 0},     // days 6 and 7: the weekend
      {8, 9, 1},     // day 8: remainder 0
      {0, 14, 11},   // 0..13 less 6, 7, 13
      {13, 15, 0},   // 13 and 14
      {362, 2, 3},   // 362, 0, 1 (363 and 364 are a weekend)
      {360, 365, 3}, // 360, 361, 362
  };
  for (const Case& c : cases) {
    a.startDay = uint16_t(c.start);
    a.stopDay = uint16_t(c.stop);
    EXPECT_EQ(AutonomyHourIlluminances(a, site).size(), c.days * 8u) << "days " << c.start << " to " << c.stop;
  }
  // The same days give the same hours: day 5 alone equals days 5..8 with
  // the weekend left out, and day 8 the same as 6..9.
  a.startDay = 5, a.stopDay = 6;
  const std::vector<float> five = AutonomyHourIlluminances(a, site);
  a.startDay = 5, a.stopDay = 8;
  EXPECT_EQ(AutonomyHourIlluminances(a, site), five);
  a.startDay = 8, a.stopDay = 9;
  const std::vector<float> eight = AutonomyHourIlluminances(a, site);
  a.startDay = 6, a.stopDay = 9;
  EXPECT_EQ(AutonomyHourIlluminances(a, site), eight);
  EXPECT_NE(five, eight);
}

// On point objects (the grid hidden, after a point lighting run): each lit
// point's value 5 becomes its autonomy, and the values show as "Daylight
// Autonomy (%)": every daylit hour of the year at 1 lux (a point with any
// daylight factor), none at a billion.
TEST(DaylightAutonomy, PointObjectsTakeTheirAutonomyAsValueFive) {
  GridRun g(0);
  g.t.grid.header.shownInViews = 0;
  const int p = AddObjectWithNodes(g.model, 1, kPointType, kObjPoint, {{3000, 1000, 850}});
  ASSERT_EQ(CalcLightLevels(g.c, 0, 0), 1);
  ASSERT_GT(g.model.GetObjectValue(p, 4), 0.0f);
  SunPositionClass site;
  AutonomySettings a;
  a.startDay = 0;
  a.stopDay = 365;
  a.startHour = 9;
  a.stopHour = 17;
  a.threshold = 1.0f;
  ASSERT_EQ(CalcDaylightAutonomy(g.c, a, site), 1);
  EXPECT_FLOAT_EQ(g.model.GetObjectValue(p, 5), 100.0f);
  EXPECT_EQ(g.model.valueChannelCodes[1], 22);
  EXPECT_EQ(g.model.GetValueChannelName(1), std::string("Daylight Autonomy (%)"));
  EXPECT_EQ(g.model.displayMode, 8);
  a.threshold = 1.0e9f;
  ASSERT_EQ(CalcDaylightAutonomy(g.c, a, site), 1);
  EXPECT_FLOAT_EQ(g.model.GetObjectValue(p, 5), 0.0f);
}

TEST(DaylightAutonomy, TheThresholdSplitsTheHours) {
  SunPositionClass site;
  AutonomySettings a;
  a.startDay = 0;
  a.stopDay = 365;
  a.threshold = 300.0f;
  const float low = CalcAutonomyFraction(a, site, 0.01f), high = CalcAutonomyFraction(a, site, 0.05f);
  EXPECT_GT(low, 0.0f);
  EXPECT_LT(low, high);
  EXPECT_LE(high, 1.0f);
}

// While autonomy is worked out over the grid the status line says
// "Calculating Illuminance" / "Please wait...", the progress bar steps
// through the rows to 1 and is hidden at the end, and the detail is cleared.
TEST(DaylightAutonomy, TheGridRunShowsItsStatusAndARowByRowProgress) {
  GridRun g(0);
  g.Run(false, CandidateSearch::kIndexed, 0);
  std::vector<std::pair<std::string, std::string>> statuses;
  std::vector<float> steps;
  g.feedback.status = [&](const char* message, const char* detail) {
    statuses.emplace_back(message ? message : "(kept)", detail ? detail : "(kept)");
  };
  g.feedback.progress = [&](float f) { steps.push_back(f); };
  AutonomySettings a;
  SunPositionClass site;
  ASSERT_EQ(CalcDaylightAutonomy(g.c, a, site), 1);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0], std::make_pair(std::string("Calculating Illuminance"), std::string("Please wait...")));
  EXPECT_EQ(statuses[1].second, "");
  const int rows = g.t.grid.header.rows;
  ASSERT_EQ(int(steps.size()), rows + 1);
  for (int r = 0; r < rows; ++r) EXPECT_FLOAT_EQ(steps[std::size_t(r)], float(r + 1) / float(rows));
  EXPECT_LT(steps.back(), 0.0f);
}
