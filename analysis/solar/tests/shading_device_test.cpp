#include "analysis/solar/shading_device.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analysis/solar/sun_projection.h"
#include "common/sun_position.h"
#include "common/undo_step_codes.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/published_sun.h"
#include <algorithm>

namespace {


struct Site {
  const char* name;
  float latitude, longitude, meridian;  // degrees
};
constexpr Site kLondon{"northern", 51.5f, 0.0f, 0.0f};
constexpr Site kPerth{"southern", -32.0f, 116.0f, 120.0f};

SunPositionClass SiteSun(const Site& s) {
  SunPositionClass sun;
  sun.SetLocation(s.latitude * kRadiansPerDegreeF, s.longitude * kRadiansPerDegreeF, s.meridian * kRadiansPerDegreeF);
  return sun;
}

class ShadingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Room");
    model.SetMessageSink(&messages);
    model.SetUndoSink(&undo);
    model.SetInterface(&ui);
  }
  void TearDown() override {
    model.SetMessageSink(nullptr);
    model.SetUndoSink(nullptr);
    model.SetInterface(nullptr);
  }
  // A 1.2 m square window, 1 m above the ground in the plane y = 0, facing
  // north (+y) or south (-y).
  int Window(bool north) {
    std::vector<Vector3D> p = {{1200, 0, 1000}, {0, 0, 1000}, {0, 0, 2200}, {1200, 0, 2200}};
    if (!north) p = {{0, 0, 1000}, {1200, 0, 1000}, {1200, 0, 2200}, {0, 0, 2200}};
    const int w = raytest::AddSurface(model, zone, kWindow, p);
    model.SetObjectSelection(w, kSelected);
    model.currentObject = w;
    return w;
  }
  // The window facing the equator's sun: north at southern sites.
  int SunnyWindow(const Site& site) { return Window(site.latitude < 0.0f); }
  std::vector<uint8_t> Bytes() {
    ModelProject project;
    project.model = &model;
    return ModelFileBytes(project);
  }
  // The dialog's preparation of the design sun: start day, clamped hours as
  // the limits.
  SunPositionClass Design(const Site& site, int day, float from, float to, int kind) {
    SunPositionClass d = MakeDesignSun(SiteSun(site), day);
    ClampDesignHours(d, from, to);
    options.startHour = from;
    options.endHour = to;
    if (kind != kSurroundingShade) {
      d.sunrise = from;
      d.sunset = to;
    }
    return d;
  }
  int NewObjects(int before) const { return model.GetObjectCount() - before; }
  // A fresh model's window (north or south facing) with the optimised shade
  // of the kind for 10:00 to 14:00 on the day, 150 mm above its head: the
  // shade's nodes, none when it was not built as one object.
  std::vector<Vector3D> OptimisedShade(const Site& site, int day, int kind, bool north) {
    SetUp();
    Window(north);
    SunPositionClass design = Design(site, day, 10, 14, kind);
    options.topOffset = 150.0f;
    const int before = model.GetObjectCount();
    std::vector<Vector3D> p;
    if (DesignShadingDevice(model, kind, design, options, period) != 1 || NewObjects(before) != 1) return p;
    for (int k = 0; k < model.GetObjectNodeCount(before); ++k)
      p.push_back(model.GetNodePosition(model.GetObjectNode(before, k)));
    return p;
  }
  // The rectangular shade of a London south window for 10:00 to 14:00 on the
  // day, 150 mm above the window's head: the device's index, -1 when no
  // four-node device was built.
  int LondonRectangle(int day, SunPositionClass& design) {
    Window(false);
    design = Design(kLondon, day, 10, 14, 0);
    options.topOffset = 150.0f;
    const int before = model.GetObjectCount();
    if (DesignShadingDevice(model, kRectangularShade, design, options, period) != 1) return -1;
    return model.GetObjectNodeCount(before) == 4 ? before : -1;
  }
  // The rectangle's four nodes: two on the inner edge (y = 0, in the
  // window's plane), then the outer edge at `outMost`, the sides at `west`
  // and `east` (within `tolerance`), all at the height `plane`.
  void ExpectRectangle(int device, double plane, double outMost, double west, double east, double tolerance) {
    std::vector<Vector3D> p;
    for (int k = 0; k < 4; ++k) p.push_back(model.GetNodePosition(model.GetObjectNode(device, k)));
    EXPECT_NEAR(p[0].y, 0.0, 1.0);
    EXPECT_NEAR(p[1].y, 0.0, 1.0);
    EXPECT_NEAR(p[2].y, outMost, tolerance);
    EXPECT_NEAR(p[3].y, outMost, tolerance);
    EXPECT_NEAR(std::min(p[0].x, p[1].x), west, tolerance);
    EXPECT_NEAR(std::max(p[0].x, p[1].x), east, tolerance);
    EXPECT_NEAR(p[1].x, p[2].x, 1.0);
    EXPECT_NEAR(p[0].x, p[3].x, 1.0);
    for (const Vector3D& q : p) EXPECT_NEAR(q.z, plane, 1.0);
  }

  Model3DClass model;
  RecordingMessages messages;
  RecordingUndo undo;
  RecordingInterface ui;
  AnalysisSettings period;
  ShadingDeviceOptions options;
  int zone = 0;
};

// --- Bad input: the model is left byte for byte as it was.

TEST_F(ShadingDeviceTest, NothingHappensWithoutASingleSelectedPlanarSurface) {
  const int w = Window(true);
  const int line = raytest::AddObjectWithNodes(model, zone, kLineType, 0, {{0, 0, 0}, {1000, 0, 0}});
  SunPositionClass design = Design(kPerth, 265, 9, 15, 0);
  struct Case {
    const char* what;
    std::vector<int> selected;
  };
  for (const Case& c : {Case{"nothing selected", {}}, Case{"two objects", {w, line}}, Case{"a line", {line}}}) {
    for (int i = 0; i < model.GetObjectCount(); ++i) model.SetObjectSelection(i, kNotSelected);
    for (int o : c.selected) model.SetObjectSelection(o, kSelected);
    const auto before = Bytes();
    EXPECT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 0) << c.what;
    EXPECT_EQ(Bytes(), before) << c.what;
    EXPECT_TRUE(undo.stored.empty()) << c.what;
  }
}

TEST_F(ShadingDeviceTest, CancelOnTheFacingQuestionLeavesTheModelUnchanged) {
  Window(false);  // facing south at a southern site: away from the sun
  SunPositionClass design = Design(kPerth, 265, 9, 15, 0);
  messages.answers = {MessageSink::kResultCancel};
  const auto before = Bytes();
  EXPECT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kFacingAwayQuestion);
  EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsYesNoCancel);
  EXPECT_EQ(Bytes(), before);
  EXPECT_TRUE(undo.stored.empty());
}

TEST_F(ShadingDeviceTest, YesReversesTheNormalAndBuildsOnTheSunnySide) {
  const int w = Window(false);
  SunPositionClass design = Design(kPerth, 265, 9, 15, 0);
  messages.answers = {MessageSink::kResultYes};
  const int before = model.GetObjectCount();
  ASSERT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 1);
  EXPECT_TRUE(model.IsObjectFlagSet(w, kObjReversed));
  ASSERT_EQ(NewObjects(before), 1);
  // The shade stands out on the north side (+y), where the sun is.
  const Vector3D c = model.GetObjectCentre(before);
  EXPECT_GT(c.y, 10.0f);
}

TEST_F(ShadingDeviceTest, AWindowTheSunNeverReachesGetsAMessageAndNoDevice) {
  // Facing north at a northern site in December: answered No, the sun never
  // comes round to the front.
  Window(true);
  SunPositionClass design = Design(kLondon, 355, 9, 15, 0);
  messages.answers = {MessageSink::kResultNo};
  const auto before = Bytes();
  EXPECT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 0);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, kNoSunOnWindowMessage);
  EXPECT_EQ(Bytes(), before);
  EXPECT_TRUE(undo.stored.empty());
}

TEST_F(ShadingDeviceTest, NodeProfilesOverOneDayAreRefused) {
  Window(false);
  SunPositionClass design = Design(kLondon, 81, 9, 15, kNodeProfiles);
  period.startDay = period.stopDay = 100;
  const auto before = Bytes();
  EXPECT_EQ(DesignShadingDevice(model, kNodeProfiles, design, options, period), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kOneDayPeriodMessage);
  EXPECT_EQ(Bytes(), before);
}

// --- Every kind at both sites: the objects it makes, one undo step.

struct KindCase {
  const Site* site;
  int kind;
  int minObjects, maxObjects;
};

class EveryKind : public ShadingDeviceTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, BuildsItsObjectsInFrontOfTheWindowAsOneUndoStep) {
  const KindCase& k = GetParam();
  const int w = SunnyWindow(*k.site);
  const bool southern = k.site->latitude < 0.0f;
  const int day = southern ? 265 : 81;  // the spring equinox
  SunPositionClass design = Design(*k.site, day, 9.0f, 15.0f, k.kind);
  options.shadeAngle = k.kind == kSolarPergola ? 300.0f : 0.0f;
  period.startDay = southern ? 264 : 80;
  period.stopDay = southern ? 354 : 172;
  period.startHour = 9.0f;
  period.stopHour = 15.0f;
  const int before = model.GetObjectCount();
  ASSERT_EQ(DesignShadingDevice(model, k.kind, design, options, period), 1);
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0].first, kUndoModelChanges);
  EXPECT_TRUE(messages.shown.empty());
  const int made = NewObjects(before);
  EXPECT_GE(made, k.minObjects);
  EXPECT_LE(made, k.maxObjects);
  EXPECT_EQ(model.GetObjectSelection(w), kNotSelected);
  Vector3D tip;
  model.GetObjectNormalPoint(w, tip, 1000.0f);
  for (int o = before; o < model.GetObjectCount(); ++o) {
    EXPECT_EQ(model.GetObjectType(o), kPartition) << o;
    EXPECT_GE(model.GetObjectNodeCount(o), 3) << o;
    EXPECT_TRUE(model.IsObjectFlagSet(o, kObjSurface)) << o;
    for (int k2 = 0; k2 < model.GetObjectNodeCount(o); ++k2) {
      const Vector3D p = model.GetNodePosition(model.GetObjectNode(o, k2));
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      if (k.kind != kNodeProfiles) {
        EXPECT_TRUE(model.SameSideOfObjectPlane(w, p, tip, 2.0f) || model.IsPointOnObjectPlane(w, p.x, p.y, p.z, 2.0f))
            << "object " << o << " node " << k2;
      }
    }
  }
  // The limits stay within the design hours.
  if (k.kind != kSurroundingShade) {
    EXPECT_GE(design.sunrise, 9.0f - 1e-3f);
    EXPECT_LE(design.sunset, 15.0f + 1e-3f);
  }
}

const KindCase kKindCases[] = {
    {&kPerth, kRectangularShade, 1, 1}, {&kLondon, kRectangularShade, 1, 1},
    {&kPerth, kOptimisedShadeOn, 1, 1}, {&kLondon, kOptimisedShadeOn, 1, 1},
    {&kPerth, kOptimisedShadeUntil, 1, 1}, {&kLondon, kOptimisedShadeUntil, 1, 1},
    {&kPerth, kSurroundingShade, 3, 3}, {&kLondon, kSurroundingShade, 3, 3},
    {&kPerth, kSolarPergola, 1, 40}, {&kLondon, kSolarPergola, 1, 40},
    {&kPerth, kNodeProfiles, 4, 4}, {&kLondon, kNodeProfiles, 4, 4},
};
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(kKindCases), [](const auto& info) {
  return std::string(info.param.site->name) + "_kind" + std::to_string(info.param.kind);
});

TEST_F(ShadingDeviceTest, OffsetsOfZeroBecomeAHundredMillimetres) {
  Window(false);
  SunPositionClass design = Design(kLondon, 81, 9, 15, 0);
  options.topOffset = 0.0f;
  options.sideOffset = -5.0f;
  ASSERT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 1);
  EXPECT_FLOAT_EQ(options.topOffset, 100.0f);
  EXPECT_FLOAT_EQ(options.sideOffset, 100.0f);
}

TEST_F(ShadingDeviceTest, HorizontalRectangleSitsAtTheTopOffsetAndStartsAtTheWindowPlane) {
  SunPositionClass design;
  const int before = LondonRectangle(81, design);
  ASSERT_GE(before, 0);
  std::vector<Vector3D> p;
  for (int k = 0; k < 4; ++k) p.push_back(model.GetNodePosition(model.GetObjectNode(before, k)));
  for (const Vector3D& q : p) EXPECT_NEAR(q.z, 2350.0f, 1.0f);
  // Inner edge (nodes 0, 1) in the window's plane, outer edge out south.
  EXPECT_NEAR(p[0].y, 0.0f, 1.0f);
  EXPECT_NEAR(p[1].y, 0.0f, 1.0f);
  EXPECT_LT(p[2].y, -100.0f);
  EXPECT_NEAR(p[2].y, p[3].y, 1.0f);
}

TEST_F(ShadingDeviceTest, PergolaFinDepthNearZeroBecomesAHundred) {
  Window(false);
  SunPositionClass design = Design(kLondon, 81, 9, 15, kSolarPergola);
  options.shadeAngle = 3.0f;
  const SunPositionClass before = SunPosition;
  ASSERT_EQ(DesignShadingDevice(model, kSolarPergola, design, options, period), 1);
  EXPECT_FLOAT_EQ(options.shadeAngle, 100.0f);
  // The program's clock is not moved by the pergola.
  EXPECT_EQ(SunPosition.hour, before.hour);
  EXPECT_EQ(SunPosition.dayOfYear, before.dayOfYear);
}

// The solar pergola of a London south window, 300 mm louvres, designed for
// the equinox: the louvres lie along the winter solstice's noon sun (the
// lowest sun it lets through) and step out so that the design day's noon
// sun meets a louvre over the window's height. By hand from the published
// sun positions at due south: winter a = 15.1°, equinox D = 38.7°;
// spacing = 300 cos a - 300 sin a / tan D = 192 mm, reach = 1300 / tan D =
// 1620 mm, so 1 + ceil(reach / spacing) = 10 louvres. (Taken at 21 June,
// the northern summer, a north-site pergola was always a single louvre.)
TEST_F(ShadingDeviceTest, ANorthernPergolaStepsItsLouvresFromTheWinterSun) {
  // The published altitude when the sun stands due south on a day.
  auto southAltitude = [](int day) {
    double previous = olx::testing::PublishedSunPosition(51.5, day, 11.0).azimuth;
    for (double h = 11.0 + 1.0 / 600.0; h < 13.0; h += 1.0 / 600.0) {
      const olx::testing::PublishedSun sun = olx::testing::PublishedSunPosition(51.5, day, h);
      if (previous < M_PI && sun.azimuth >= M_PI) return sun.altitude;
      previous = sun.azimuth;
    }
    return 0.0;
  };
  const double winter = southAltitude(355), design = southAltitude(81);
  ASSERT_NEAR(winter * 180.0 / M_PI, 15.1, 0.2);
  ASSERT_NEAR(design * 180.0 / M_PI, 38.7, 0.5);
  const double spacing = 300.0 * std::cos(winter) - 300.0 * std::sin(winter) / std::tan(design);
  const double reach = 1300.0 / std::tan(design);
  const int louvres = 1 + int(std::ceil(reach / spacing));
  ASSERT_EQ(louvres, 10);

  Window(false);
  SunPositionClass sun = Design(kLondon, 81, 9, 15, kSolarPergola);
  options.shadeAngle = 300.0f;
  const int before = model.GetObjectCount();
  ASSERT_EQ(DesignShadingDevice(model, kSolarPergola, sun, options, period), 1);
  EXPECT_EQ(NewObjects(before), louvres);
  // The first louvre rises outward (south, -y) from the top edge at the
  // winter angle; each next one lies a spacing farther out.
  std::vector<Vector3D> first;
  for (int k = 0; k < 4; ++k) first.push_back(model.GetNodePosition(model.GetObjectNode(before, k)));
  const float lowZ = std::min({first[0].z, first[1].z, first[2].z, first[3].z});
  const float highZ = std::max({first[0].z, first[1].z, first[2].z, first[3].z});
  EXPECT_NEAR(highZ - lowZ, 300.0 * std::sin(winter), 3.0);
  if (NewObjects(before) >= 2) {
    const Vector3D a = model.GetNodePosition(model.GetObjectNode(before, 0));
    const Vector3D b = model.GetNodePosition(model.GetObjectNode(before + 1, 0));
    EXPECT_NEAR(a.y - b.y, spacing, 4.0);
    EXPECT_NEAR(a.z, b.z, 0.5);
  }
}

TEST_F(ShadingDeviceTest, SurroundingShadeHangsItsFinsOnTheTopPlate) {
  const int w = Window(false);
  SunPositionClass design = Design(kLondon, 81, 9, 15, kSurroundingShade);
  const int top = model.GetObjectCount();
  ASSERT_EQ(DesignShadingDevice(model, kSurroundingShade, design, options, period), 1);
  ASSERT_EQ(model.GetObjectCount(), top + 3);
  for (int o = top; o < top + 3; ++o) {
    EXPECT_EQ(model.GetObjectGroup(o), top) << o;
    EXPECT_EQ(model.GetObject(o)->link, w) << o;
    EXPECT_EQ(model.GetObjectSelection(o), kSelected) << o;
  }
}

// At midsummer the sun rises behind an equator-facing window and comes
// round to its front only later: the design hours (here the whole day, as
// the surrounding shade keeps them) start when the sun's azimuth passes the
// window's side, at both sites (the azimuth rises through the day in the
// north and falls in the south).
TEST_F(ShadingDeviceTest, DesignHoursNarrowToTheSunInFrontOfTheWindow) {
  for (const auto& [site, day] : {std::pair{&kLondon, 172}, std::pair{&kPerth, 355}}) {
    SetUp();
    const int w = SunnyWindow(*site);
    SunPositionClass design = Design(*site, day, 0.0f, 24.0f, kSurroundingShade);
    const float sunrise = design.sunrise, sunset = design.sunset;
    ASSERT_EQ(DesignShadingDevice(model, kSurroundingShade, design, options, period), 1) << site->name;
    EXPECT_GT(design.sunrise, sunrise + 1.0f) << site->name;
    EXPECT_LT(design.sunset, sunset - 1.0f) << site->name;
    // At the new limits the sun stands at the window's side.
    for (float h : {design.sunrise, design.sunset}) {
      SunPositionClass sun = MakeDesignSun(SiteSun(*site), day);
      sun.SetHour(h);
      const float facing = model.GetObjectSunAngle(w, sun, 3);
      const float across = std::remainder(sun.azimuth - facing, 2.0f * float(M_PI));
      EXPECT_NEAR(std::fabs(across), float(M_PI) / 2.0f, 0.05f) << site->name << " " << h;
    }
  }
}

// Design day 173 at a northern site: each analemma branch holds only the
// design day itself, which the outline does not use, so its ends are the
// offset top corners alone (east end first).
TEST_F(ShadingDeviceTest, UntilShadeWithAnalemmaOfOnePointEndsAtTheOffsetCorners) {
  Window(false);
  SunPositionClass design = Design(kLondon, 173, 9, 15, kOptimisedShadeUntil);
  const int s = model.GetObjectCount();
  ASSERT_EQ(DesignShadingDevice(model, kOptimisedShadeUntil, design, options, period), 1);
  ASSERT_EQ(model.GetObjectCount(), s + 1);
  const int n = model.GetObjectNodeCount(s);
  ASSERT_GE(n, 3);
  const Vector3D first = model.GetNodePosition(model.GetObjectNode(s, 0));
  const Vector3D last = model.GetNodePosition(model.GetObjectNode(s, n - 1));
  EXPECT_NEAR(first.x, 1300.0f, 1.0f);
  EXPECT_NEAR(first.y, 0.0f, 1.0f);
  EXPECT_NEAR(first.z, 2300.0f, 1.0f);
  EXPECT_NEAR(last.x, -100.0f, 1.0f);
  EXPECT_NEAR(last.z, 2300.0f, 1.0f);
}

// With Ctrl held at a southern site the optimised kinds draw their
// construction lines instead of the device; at a northern site Ctrl is
// ignored.
TEST_F(ShadingDeviceTest, CtrlDrawsConstructionLinesOnlyAtSouthernSites) {
  for (const Site* site : {&kPerth, &kLondon}) {
    SetUp();
    SunnyWindow(*site);
    const bool southern = site->latitude < 0.0f;
    SunPositionClass design = Design(*site, southern ? 265 : 81, 9, 15, kOptimisedShadeOn);
    const int before = model.GetObjectCount();
    ASSERT_EQ(DesignShadingDevice(model, kOptimisedShadeOn, design, options, period, true), 1);
    const int made = model.GetObjectCount() - before;
    EXPECT_GE(made, 1) << site->name;
    EXPECT_LE(made, 4) << site->name;
    for (int o = before; o < model.GetObjectCount(); ++o)
      EXPECT_EQ(model.GetObjectType(o), southern ? kLineType : kPartition) << site->name;
  }
}

// --- The designer's check: a horizontal overhang designed at the spring
// equinox for the middle of the day keeps the sun off the whole window
// from the equinox to midsummer between those hours, and lets it in on a
// winter noon.

struct OverhangCase {
  const Site* site;
  int equinox, midsummer, midwinter;
};

class Overhang : public ShadingDeviceTest, public ::testing::WithParamInterface<OverhangCase> {
 protected:
  // Sample points of the window, 1 mm out in front of it; how many of them
  // see the sun at the day and hour.
  int SunlitPoints(int w, const SunPositionClass& site, int day, float hour, AnalysisClass& engine) {
    SunPositionClass sun;
    sun.CopyFrom(site, day);
    sun.SetHour(hour);
    Vector3D tip;
    model.GetObjectNormalPoint(w, tip, 1.0f);
    const Vector3D out = tip - model.GetObjectCentre(w);
    int lit = 0;
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        const Vector3D p = Vector3D(20.0f + 290.0f * i, 0.0f, 1020.0f + 290.0f * j) + out;
        Vector3D s;
        sun.PointTowardsSun(&s, p.x, p.y, p.z, 100000.0f);
        if (sun.altitude > 0.0f && !engine.IsPathBlocked(p, s, w, -1)) ++lit;
      }
    }
    return lit;
  }
};

TEST_P(Overhang, ShadesTheWindowThroughTheDesignPeriodAndNotInWinter) {
  const OverhangCase& c = GetParam();
  const int w = SunnyWindow(*c.site);
  const float from = 10.0f, to = 14.0f;
  SunPositionClass design = Design(*c.site, c.equinox, from, to, kRectangularShade);
  ASSERT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 1);
  AnalysisClass engine(&model);
  const SunPositionClass site = SiteSun(*c.site);
  for (int day = c.equinox; day <= c.midsummer; day += 7) {
    for (float h = from; h <= to + 1e-3f; h += 0.5f)
      EXPECT_EQ(SunlitPoints(w, site, day, h, engine), 0) << "day " << day << " hour " << h;
  }
  EXPECT_EQ(SunlitPoints(w, site, c.midsummer, 12.0f, engine), 0);
  EXPECT_GT(SunlitPoints(w, site, c.midwinter, 12.0f, engine), 10);
}

const OverhangCase kOverhangCases[] = {
    {&kLondon, 81, 172, 355},
    {&kPerth, 265, 355, 172},
};
INSTANTIATE_TEST_SUITE_P(Sites, Overhang, ::testing::ValuesIn(kOverhangCases),
                         [](const auto& info) { return std::string(info.param.site->name); });

// --- The dialog's hour rules.

TEST(DesignHours, ClampToTheDesignDaysSunriseAndSunset) {
  SunPositionClass d = MakeDesignSun(SiteSun(kLondon), 81);
  const float r = d.sunrise, s = d.sunset;
  struct Case {
    float from, to, wantFrom, wantTo;
  };
  for (const Case& c : {Case{3.0f, 12.0f, r, 12.0f}, Case{22.0f, 12.0f, r, 12.0f}, Case{9.0f, 23.0f, 9.0f, s},
                        Case{9.0f, 2.0f, 9.0f, s}, Case{14.0f, 10.0f, r, s}, Case{9.0f, 16.5f, 9.0f, 16.5f}}) {
    float from = c.from, to = c.to;
    ClampDesignHours(d, from, to);
    EXPECT_FLOAT_EQ(from, c.wantFrom) << c.from << ".." << c.to;
    EXPECT_FLOAT_EQ(to, c.wantTo) << c.from << ".." << c.to;
  }
}

TEST(DesignHours, EarlyHoursWarnOnlyForTheRectangularAndOnShades) {
  SunPositionClass d = MakeDesignSun(SiteSun(kLondon), 81);
  d.sunrise = 6.0f;
  d.sunset = 18.0f;
  for (int kind = 0; kind < kShadingDeviceKinds; ++kind) {
    EXPECT_FALSE(IsLikelyLargeShade(kind, d, 9.0f, 16.5f)) << kind;
    EXPECT_EQ(IsLikelyLargeShade(kind, d, 7.0f, 16.5f), kind <= kOptimisedShadeOn) << kind;
  }
}

}  // namespace

// The rectangular shade with no tilt on a south window at the equinox, 10
// to 14 h: a horizontal rectangle 150 above the window's top, from the
// window's plane out to the farthest point where the sun's rays through the
// two bottom corners cross that height, and as wide as those points spread
// (never narrower than the window's centre). The points are worked out here
// from the sun's positions alone.
TEST_F(ShadingDeviceTest, RectangleReachesExactlyTheFarthestAndWidestSunPoints) {
  SunPositionClass design;
  const int before = LondonRectangle(81, design);
  ASSERT_GE(before, 0);
  const float plane = 2200.0f + 150.0f;
  float outMost = 0.0f, west = 600.0f, east = 600.0f;  // from the window's centre
  int points = 0;
  for (float h = std::max(10.0f, design.sunrise); h < std::min(14.0f, design.sunset) + 0.45f; h += 0.5f) {
    SunPositionClass sun;
    sun.CopyFrom(design, design.dayOfYear);
    sun.SetHour(std::min(h, std::min(14.0f, design.sunset)));
    for (const Vector3D corner : {Vector3D(0, 0, 1000), Vector3D(1200, 0, 1000)}) {
      Vector3D s;
      sun.PointTowardsSun(&s, corner.x, corner.y, corner.z, 1.0e6f);
      const float t = (plane - corner.z) / (s.z - corner.z);
      const Vector3D x = corner + (s - corner) * t;
      outMost = std::min(outMost, x.y);
      west = std::min(west, x.x);
      east = std::max(east, x.x);
      ++points;
    }
  }
  ASSERT_EQ(points, 18);  // nine positions through each corner
  ExpectRectangle(before, plane, outMost, west, east, 1.0);
}

// The midsummer rectangle of a London south window for 10:00 to 14:00, by
// hand: with the sun of each half hour placed by the published formulas,
// the rays from the two bottom corners cross the shade's plane (top offset
// 150 mm above the 2.2 m head) at most 719 mm out, and spread east
// and west beyond the window; the rectangle spans exactly that.
TEST_F(ShadingDeviceTest, TheMidsummerRectangleSpansTheSunPointsOfThePublishedSunPositions) {
  SunPositionClass design;
  const int before = LondonRectangle(172, design);
  ASSERT_GE(before, 0);
  const double plane = 2200.0 + 150.0;
  double outMost = 0.0, west = 600.0, east = 600.0;  // from the window's centre
  for (int k = 0; k <= 8; ++k) {
    const olx::testing::PublishedSun published = olx::testing::PublishedSunPosition(51.5, 172, 10.0 + 0.5 * k);
    const double altitude = published.altitude, azimuth = published.azimuth;
    const double ux = std::sin(azimuth) * std::cos(altitude), uy = std::cos(azimuth) * std::cos(altitude);
    const double uz = std::sin(altitude);
    for (const double cornerX : {0.0, 1200.0}) {
      const double t = (plane - 1000.0) / uz;
      outMost = std::min(outMost, t * uy);
      west = std::min(west, cornerX + t * ux);
      east = std::max(east, cornerX + t * ux);
    }
  }
  // Written out: farthest at noon, where the sun stands 61.95 degrees high
  // almost due south (179.35): 1350 / tan(61.95) = 719 mm.
  ASSERT_NEAR(outMost, -719.2, 1.0);
  ExpectRectangle(before, plane, outMost, west, east, 6.0);
}

namespace {

// The least angle (radians) between the ray from one of the window's
// corners (the bottom ones, and the top ones with `topCorners`) through the
// point and the sun placed by the published formulas at any of the times
// (day of the year, hour).
double LeastAngleToPublishedSun(const Vector3D& point, double latitude, bool topCorners,
                                const std::vector<std::pair<int, double>>& times) {
  double best = 10.0;
  for (const Vector3D corner : {Vector3D(0, 0, 1000), Vector3D(1200, 0, 1000), Vector3D(0, 0, 2200),
                                Vector3D(1200, 0, 2200)}) {
    if (corner.z > 2000.0f && !topCorners) continue;
    const Vector3D d = point - corner;
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    for (const auto& [day, hour] : times) {
      const olx::testing::PublishedSun sun = olx::testing::PublishedSunPosition(latitude, day, hour);
      if (sun.altitude <= 0.0) continue;
      const double ux = std::sin(sun.azimuth) * std::cos(sun.altitude);
      const double uy = std::cos(sun.azimuth) * std::cos(sun.altitude), uz = std::sin(sun.altitude);
      const double c = (ux * d.x + uy * d.y + uz * d.z) / length;
      best = std::min(best, std::acos(std::clamp(c, -1.0, 1.0)));
    }
  }
  return best;
}

// Every minute of the day from 4:00 to 20:00.
std::vector<std::pair<int, double>> MinutesOfTheDay(int day) {
  std::vector<std::pair<int, double>> times;
  for (double h = 4.0; h <= 20.0; h += 1.0 / 60.0) times.emplace_back(day, h);
  return times;
}

}  // namespace

// The two optimised shades of a London south window for 10:00 to 14:00 at
// midsummer, 150 mm above its head: every node lies in the shade's plane,
// and each node away from the window is where a ray to the sun, placed by
// the published formulas, leaves a window corner (the bottom corners for the
// time range; the top ones for the day paths that end the "On" shade). The
// deepest node is the noon point worked out above: 1350 / tan(61.95) = 719 mm.
// The "Until" shade on the solstice has no analemma points before the design
// day, so it ends on the offset top corners themselves.
TEST_F(ShadingDeviceTest, TheMidsummerOptimisedShadesFollowThePublishedSunPositions) {
  const double plane = 2200.0 + 150.0;
  for (const int kind : {kOptimisedShadeOn, kOptimisedShadeUntil}) {
    SCOPED_TRACE(kind);
    const std::vector<Vector3D> p = OptimisedShade(kLondon, 172, kind, false);
    ASSERT_GE(p.size(), 5u);
    double deepest = 0.0;
    int checked = 0;
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].z, plane, 1.0) << k;
      deepest = std::min(deepest, double(p[k].y));
      if (p[k].y > -1.0f) continue;  // on the window's plane: an attachment
      // The least angle between the ray from a corner through the node and
      // the sun over the day (minute by minute).
      const double best = LeastAngleToPublishedSun(p[k], 51.5, kind == kOptimisedShadeOn, MinutesOfTheDay(172));
      EXPECT_LT(best * 180.0 / M_PI, 1.0) << "node " << k << " at " << p[k].x << " " << p[k].y;
      ++checked;
    }
    EXPECT_GE(checked, 6);
    EXPECT_NEAR(deepest, -719.2, 6.0);
    if (kind == kOptimisedShadeUntil) {
      // From one offset top corner (100 beyond the window's side) to the other.
      EXPECT_NEAR(p.front().y, 0.0, 1.0);
      EXPECT_NEAR(p.back().y, 0.0, 1.0);
      EXPECT_NEAR(std::fabs(p.front().x - p.back().x), 1400.0, 1.0);
    }
  }
}

// The same at a southern site (32 S, on the prime meridian keeping its
// time, so that the published formulas place its sun) for its north window
// at midwinter, 10:00 to 14:00: every node in the plane 150 mm above the
// head, and each node out from the window on a ray to the sun from a window
// corner, the sun of the design day minute by minute or, for the analemma
// ends of the "Until" shade (which run over the days before midwinter at the
// limit hours), of any day at 10:00 or 14:00. The deepest node is at least
// the noon point worked out by hand: the sun 90 - 32 - 23.44 = 34.56 degrees
// high due north, 1350 / tan(34.56) = 1958 mm out.
TEST_F(ShadingDeviceTest, TheSouthernMidwinterOptimisedShadesFollowThePublishedSunPositions) {
  constexpr Site kSouthern{"southern", -32.0f, 0.0f, 0.0f};
  const double plane = 2200.0 + 150.0;
  for (const int kind : {kOptimisedShadeOn, kOptimisedShadeUntil}) {
    SCOPED_TRACE(kind);
    const std::vector<Vector3D> p = OptimisedShade(kSouthern, 172, kind, true);
    ASSERT_GE(p.size(), 5u);
    std::vector<std::pair<int, double>> times = MinutesOfTheDay(172);
    if (kind == kOptimisedShadeUntil)
      for (int day = 1; day <= 365; ++day)
        for (const double h : {10.0, 14.0}) times.emplace_back(day, h);
    double deepest = 0.0;
    int checked = 0;
    for (size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].z, plane, 1.0) << k;
      deepest = std::max(deepest, double(p[k].y));
      if (p[k].y < 1.0f) continue;  // on the window's plane: an attachment
      const double best = LeastAngleToPublishedSun(p[k], -32.0, true, times);
      EXPECT_LT(best * 180.0 / M_PI, 1.0) << "node " << k << " at " << p[k].x << " " << p[k].y;
      ++checked;
    }
    EXPECT_GE(checked, 6);
    EXPECT_GT(deepest, 1958.0 - 6.0);
  }
}

// Over the year, both sites, both optimised kinds, with analemma ends (a
// top offset below 1) and tilted planes: every outline node stays near the
// window, also when a projection gives no point (the time ranges give none
// when the options' hours run backwards).
TEST_F(ShadingDeviceTest, OptimisedOutlinesStayNearTheWindowThroughTheYear) {
  for (const Site* site : {&kLondon, &kPerth})
    for (int kind : {kOptimisedShadeOn, kOptimisedShadeUntil})
      for (float tilt : {0.0f, 0.5f, 1.0f})
        for (bool backwards : {false, true})
        for (int day = 1; day <= 365; day += 14) {
          SetUp();
          SunnyWindow(*site);
          SunPositionClass design = Design(*site, day, 8.0f, 16.0f, kind);
          options = ShadingDeviceOptions{};
          options.topOffset = 0.5f;
          options.shadeAngle = tilt;
          options.startHour = backwards ? 16.0f : 8.0f;
          options.endHour = backwards ? 8.0f : 16.0f;
          const int before = model.GetObjectCount();
          DesignShadingDevice(model, kind, design, options, period);
          for (int o = before; o < model.GetObjectCount(); ++o)
            for (int k = 0; k < model.GetObjectNodeCount(o); ++k) {
              const Vector3D q = model.GetNodePosition(model.GetObjectNode(o, k));
              ASSERT_TRUE(std::fabs(q.x) < 1.0e6f && std::fabs(q.y) < 1.0e6f && std::fabs(q.z) < 1.0e6f)
                  << site->name << " kind " << kind << " tilt " << tilt << (backwards ? " backwards" : "") << " day "
                  << day << " node " << k << ": "
                  << q.x << " " << q.y << " " << q.z;
            }
        }
}

// A time range that gives no sun point (its hours run backwards): the
// rectangle shrinks to the one point of the device plane on the line
// through the window's centre, 100 above its top, in the window's plane.
TEST_F(ShadingDeviceTest, RectangleWithoutSunPointsCollapsesToThePointAboveTheCentre) {
  Window(false);
  SunPositionClass design = Design(kLondon, 81, 9, 15, 0);
  options.startHour = 15.0f;
  options.endHour = 9.0f;
  const int before = model.GetObjectCount();
  ASSERT_EQ(DesignShadingDevice(model, kRectangularShade, design, options, period), 1);
  ASSERT_EQ(model.GetObjectNodeCount(before), 4);
  for (int k = 0; k < 4; ++k) {
    const Vector3D q = model.GetNodePosition(model.GetObjectNode(before, k));
    EXPECT_NEAR(q.x, 600.0f, 1.0f) << k;
    EXPECT_NEAR(q.y, 0.0f, 1.0f) << k;
    EXPECT_NEAR(q.z, 2300.0f, 1.0f) << k;
  }
}
