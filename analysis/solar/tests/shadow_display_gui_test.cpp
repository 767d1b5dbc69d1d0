// The shadow display drawn into an image in plan: a box's shadow on the
// ground covers the area of its plain projection, openings are holes in a
// filled shadow and their own glass shadow shows through, a receiver clips
// what falls on it, and the low sun, edge-on receivers, missing reflectors
// and missing receivers draw nothing and say so.
#include "analysis/solar/shadow_display.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/colour_blend.h"
#include "common/draw3d.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

constexpr int kSize = 400;
constexpr TColor kBackground = 0xFFFFFF;

struct Scene {
  Scene() : canvas(kSize, kSize) {
    raytest::ResetModel(model);
    model.backgroundColour = int32_t(kBackground);
    model.shadowColour = 0x202020;
    model.sunPatchColour = 0xC0C0C0;
    zone = raytest::AddZone(model, "Zone");
    canvas.Image()->fill(Qt::white);
    d.AttachImage(&canvas, nullptr);
    d.width = kSize;
    d.height = kSize;
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(20000, 20000, 5000);
    d.SetGridSpacing(1000);
    d.ViewKey(kPlan, 0, KeyModifiers{});
    sun.SetLocation(51.5f * 0.017453292f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 15.0f);
    display.message = [this](const std::string& text, int) { messages.push_back(text); };
  }
  QImage Picture() {
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }
  int Count(TColor colour) {
    const QImage img = Picture();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (ToQRgb(colour) & 0xFFFFFF);
    return n;
  }
  TColor At(const Vector3D& p) {
    float s[2];
    d.ModelToScreen(s, p.x, p.y, p.z);
    return FromQRgb(Picture().pixel(int(s[0]), int(s[1])));
  }

  raytest::ScopedTestElements elements;
  Model3DClass model;
  int zone = -1;
  DrawCanvas canvas;
  Draw3DClass d;
  SunPositionClass sun;
  ShadowSettings settings;
  ShadowDisplay display{model, d, sun, settings};
  std::vector<std::string> messages;
};

double Cross(const QPointF& o, const QPointF& a, const QPointF& b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The area of the convex hull of the points (pixels).
double HullArea(std::vector<QPointF> p) {
  std::sort(p.begin(), p.end(), [](const QPointF& a, const QPointF& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  std::vector<QPointF> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  double area = 0;
  for (std::size_t i = 0; i < h.size(); ++i) {
    const QPointF& a = h[i];
    const QPointF& b = h[(i + 1) % h.size()];
    area += a.x() * b.y() - b.x() * a.y();
  }
  return std::fabs(area) / 2.0;
}

// At noon: a terrace that receives shadows, a canopy with an opening over
// its edge, and a glass sheet.
void TerraceUnderAPiercedCanopyAndGlass(Scene& s) {
  s.sun.SetDayAndHour(172, 12.0f);
  const int terrace = raytest::AddRectangle(s.model, s.zone, kRoof, 0, 0.0f, 2000, 2000, 10000, 18000);
  s.model.SetObjectState(terrace, kTagShaded);
  const int canopy = raytest::AddRectangle(s.model, s.zone, kRoof, 0, 10.0f, 6000, 6000, 14000, 14000);
  const int hole = raytest::AddRectangle(s.model, s.zone, kVoid, 0, 10.0f, 7000, 9000, 9000, 11000);
  raytest::LinkOpening(s.model, canopy, hole);
  raytest::AddRectangle(s.model, s.zone, kRoof, 0, 10.0f, 3000, 3000, 5000, 5000, raytest::kGlass);
}

TEST(ShadowDisplay, ABoxShadowOnTheGroundHasTheAreaOfItsPlainProjection) {
  for (float hour : {9.0f, 12.0f, 15.0f}) {
    Scene s;
    s.sun.SetDayAndHour(172, hour);
    const Vector3D lo(7000, 7000, 0), hi(11000, 10000, 3000);
    raytest::AddBox(s.model, s.zone, lo, hi);
    ASSERT_EQ(s.display.DrawShadows(0), 1);
    EXPECT_EQ(s.display.receiversCounted, 0);
    // The projection of the eight corners along the sun's rays.
    ShadowProjector p;
    p.ResetPlane();
    p.SetSun(s.sun);
    std::vector<QPointF> corners;
    for (int i = 0; i < 8; ++i) {
      const Vector3D c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
      const Vector3D g = p.Project(c);
      float px[2];
      s.d.ModelToScreen(px, g.x, g.y, g.z);
      corners.emplace_back(px[0], px[1]);
    }
    const double expected = HullArea(corners);
    const int drawn = s.Count(0x202020);
    // Within the pixels along the outline (about its perimeter).
    EXPECT_NEAR(drawn, expected, 0.04 * expected + 40) << "hour " << hour;
    EXPECT_GT(expected, 500.0);
  }
}

TEST(ShadowDisplay, OpeningsAreHolesAndTheReceiverClipsWhatFallsOnIt) {
  Scene s;
  TerraceUnderAPiercedCanopyAndGlass(s);
  ASSERT_EQ(s.display.DrawShadows(0), 1);
  EXPECT_EQ(s.display.receiversCounted, 1);
  // The canopy is only 10 mm up: its shadow lies under it.
  const TColor opaque = 0x202020;
  EXPECT_EQ(s.At(Vector3D(6500, 12000, 0)), opaque);
  // The opening is a hole in the shadow.
  EXPECT_EQ(s.At(Vector3D(8000, 10000, 0)), kBackground);
  // Glass (70 % transparent) shades towards the sun-patch colour.
  EXPECT_EQ(s.At(Vector3D(4000, 4000, 0)), TColor(BlendColour(0x202020, 0xC0C0C0, 0.7f)));
  // Beyond the terrace's edge nothing is drawn (no ground shadows with a
  // receiver present).
  EXPECT_EQ(s.At(Vector3D(12000, 12000, 0)), kBackground);

  // As outlines the canopy's shadow is hollow.
  Scene t;
  t.sun.SetDayAndHour(172, 12.0f);
  const int terrace2 = raytest::AddRectangle(t.model, t.zone, kRoof, 0, 0.0f, 2000, 2000, 10000, 18000);
  t.model.SetObjectState(terrace2, kTagShaded);
  raytest::AddRectangle(t.model, t.zone, kRoof, 0, 10.0f, 6000, 6000, 14000, 14000);
  t.settings.displayFlags |= kShadeOutlines;
  ASSERT_EQ(t.display.DrawShadows(0), 1);
  EXPECT_EQ(t.At(Vector3D(8000, 10000, 0)), kBackground);
  EXPECT_GT(t.Count(opaque), 20);
}

// Printed (onto a device that is not an image, as a printer or a vector
// file is) the shadows are clipped to their receiver and openings are holes
// as on the screen; they shade towards white, not the sun-patch colour.
TEST(ShadowDisplay, PrintedShadowsKeepTheirHolesAndStayOnTheirReceiver) {
  Scene s;
  TerraceUnderAPiercedCanopyAndGlass(s);
  QPicture picture;
  picture.setBoundingRect(QRect(0, 0, kSize, kSize));
  {
    DrawCanvas page(&picture);
    s.d.AttachImage(&page, nullptr);
    s.d.printing = 1;
    ASSERT_EQ(s.display.DrawShadows(0), 1);
    EXPECT_EQ(s.display.receiversCounted, 1);
    page.Flush();
    s.d.AttachImage(&s.canvas, nullptr);
  }
  QImage printed(kSize, kSize, QImage::Format_RGB32);
  printed.fill(Qt::white);
  {
    QPainter p(&printed);
    picture.play(&p);
  }
  auto at = [&](const Vector3D& m) {
    float px[2];
    s.d.ModelToScreen(px, m.x, m.y, m.z);
    return FromQRgb(printed.pixel(int(px[0]), int(px[1])));
  };
  EXPECT_EQ(at(Vector3D(6500, 12000, 0)), TColor(0x202020));
  EXPECT_EQ(at(Vector3D(8000, 10000, 0)), TColor(0xFFFFFF)) << "the opening is a hole";
  EXPECT_EQ(at(Vector3D(4000, 4000, 0)), TColor(BlendColour(0x202020, 0xFFFFFF, 0.7f)));
  EXPECT_EQ(at(Vector3D(12000, 12000, 0)), TColor(0xFFFFFF)) << "nothing beyond the receiver";
}

TEST(ShadowDisplay, NothingIsDrawnForALowSunOrAnEdgeOnReceiver) {
  Scene s;
  raytest::AddBox(s.model, s.zone, Vector3D(7000, 7000, 0), Vector3D(11000, 10000, 3000));
  s.sun.SetDayAndHour(172, 3.0f);  // before sunrise: the hour is held at sunrise
  ASSERT_LT(s.sun.altitude, kLowestShadowAltitude);
  const QImage before = s.Picture();
  ASSERT_EQ(s.display.DrawShadows(0), 1);
  EXPECT_EQ(s.Picture(), before);

  // A wall facing the sun's plan direction at right angles: counted, not
  // drawn on, and no ground shadows then.
  Scene t;
  t.sun.SetDayAndHour(172, 12.0f);
  t.sun.altitude = 0.5f;
  t.sun.azimuth = 3.14159265f;  // due south
  raytest::AddBox(t.model, t.zone, Vector3D(7000, 7000, 0), Vector3D(11000, 10000, 3000));
  // A wall in the plane x = 15000 holds the southern sun's direction: edge-on.
  const int wall = raytest::AddRectangle(t.model, t.zone, kWall, 1, 15000.0f, 0, 0, 20000, 4000);
  t.model.SetObjectState(wall, kTagShaded);
  const QImage blank = t.Picture();
  ASSERT_EQ(t.display.DrawShadows(0), 1);
  EXPECT_EQ(t.display.receiversCounted, 1);
  EXPECT_EQ(t.Picture(), blank);
}

TEST(ShadowDisplay, ProjectionsAndRaysWithoutTheirObjectsSaySoAndReturnToShadows) {
  Scene s;
  s.settings.displayMode = kShadowModeProjections;
  raytest::AddBox(s.model, s.zone, Vector3D(7000, 7000, 0), Vector3D(11000, 10000, 3000));
  EXPECT_EQ(s.display.Draw(1), 1);
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0].rfind("Shadow projection failed.", 0), 0u);
  EXPECT_EQ(s.settings.displayMode, kShadowModeShadows);

  s.settings.displayMode = kShadowModeRays;
  EXPECT_EQ(s.display.Draw(1), 1);
  ASSERT_EQ(s.messages.size(), 2u);
  EXPECT_EQ(s.messages[1].rfind("No solar reflectors found.", 0), 0u);
  EXPECT_EQ(s.settings.displayMode, kShadowModeShadows);
}

TEST(ShadowDisplay, AProfileOfStepZeroRunsInMinutesAndKeepsTheHour) {
  Scene s;
  raytest::AddBox(s.model, s.zone, Vector3D(7000, 7000, 0), Vector3D(11000, 10000, 3000));
  s.sun.SetDayAndHour(172, 12.5f);
  s.settings.profileStep = 0.0f;
  s.settings.profileStart = 9.0f;
  s.settings.profileStop = 9.1f;
  int frames = 0;
  s.display.status = [&](const std::string& text, const std::string&) { frames += text == "Generating Profile"; };
  ASSERT_EQ(s.display.DrawShadowProfile(), 1);
  EXPECT_FLOAT_EQ(s.settings.profileStep, 0.016666668f);
  EXPECT_EQ(frames, 7);  // 9:00 to 9:06
  EXPECT_FLOAT_EQ(s.sun.hour, 12.5f);
  EXPECT_GT(s.Count(0x202020), 100);
}

TEST(ShadowDisplay, AReflectorFacingTheSunThrowsAPatchAndOneFacingAwayDoesNot) {
  for (bool facing : {true, false}) {
    Scene s;
    s.sun.SetDayAndHour(172, 12.0f);
    // A mirror wall south of an open ground, its face to the south (sun)
    // or to the north.
    const int mirror = facing ? raytest::AddSurface(s.model, s.zone, kWall,
                                                    {{6000, 4000, 0}, {14000, 4000, 0}, {14000, 4000, 3000}, {6000, 4000, 3000}})
                              : raytest::AddSurface(s.model, s.zone, kWall,
                                                    {{6000, 4000, 3000}, {14000, 4000, 3000}, {14000, 4000, 0}, {6000, 4000, 0}});
    s.model.SetObjectState(mirror, kTagSolarReflector);
    s.settings.displayFlags |= kShadeReflectionsOnly;
    ASSERT_EQ(s.display.DrawShadows(0), 1);
    EXPECT_EQ(s.display.reflectorsCounted, facing ? 1 : 0);
    const int changed = kSize * kSize - s.Count(kBackground);
    if (facing) {
      EXPECT_GT(changed, 200);
    } else {
      EXPECT_EQ(changed, 0);
    }
  }
}

// "Draw Reflection Obstructions" on the ground: the objects in front of a
// mirror wall are drawn (in the sun-patch colour) only inside the patch the
// wall throws: a block standing in the patch shows there, a block east of
// the patch shows nothing.
TEST(ShadowDisplay, ReflectionObstructionsOnTheGroundStayInsideThePatch) {
  Scene s;
  s.sun.SetDayAndHour(172, 12.0f);
  const int mirror = raytest::AddSurface(s.model, s.zone, kWall,
                                         {{6000, 4000, 0}, {14000, 4000, 0}, {14000, 4000, 3000}, {6000, 4000, 3000}});
  s.model.SetObjectState(mirror, kTagSolarReflector);
  raytest::AddBox(s.model, s.zone, Vector3D(9000, 3000, 0), Vector3D(10000, 3600, 300));
  raytest::AddBox(s.model, s.zone, Vector3D(16000, 1000, 0), Vector3D(18000, 3000, 2000));
  s.settings.displayFlags |= kShadeReflectionsOnly | kShadeObstructions;
  ASSERT_EQ(s.display.DrawShadows(0), 1);
  ASSERT_EQ(s.display.reflectorsCounted, 1);
  const TColor obstruction = 0xC0C0C0;  // the sun-patch colour of an opaque obstruction
  EXPECT_EQ(s.At(Vector3D(9500, 3300, 0)), obstruction);
  EXPECT_EQ(s.At(Vector3D(17000, 2000, 0)), kBackground);
  EXPECT_EQ(s.At(Vector3D(17000, 500, 0)), kBackground);
}

// "Draw Reflection Obstructions" on a tagged receiver: a terrace slab lying
// where a mirror wall throws its patch keeps the patch's colour wherever
// nothing stands between it and the mirror; only the block in front of the
// mirror is drawn in the sun-patch colour. The receiver itself lies in the
// plane the patch is drawn on and obstructs nothing.
TEST(ShadowDisplay, AReceiverInThePatchIsNotItsOwnObstruction) {
  TColor patch = 0;
  for (bool obstructions : {false, true}) {
    SCOPED_TRACE(obstructions ? "with obstructions" : "patch alone");
    Scene s;
    s.sun.SetDayAndHour(172, 12.0f);
    const int mirror = raytest::AddSurface(s.model, s.zone, kWall,
                                           {{6000, 4000, 0}, {14000, 4000, 0}, {14000, 4000, 3000}, {6000, 4000, 3000}});
    s.model.SetObjectState(mirror, kTagSolarReflector);
    const int terrace = raytest::AddSurface(s.model, s.zone, kRoof,
                                            {{4000, 0, 0}, {16000, 0, 0}, {16000, 3900, 0}, {4000, 3900, 0}});
    s.model.SetObjectState(terrace, kTagShaded);
    raytest::AddBox(s.model, s.zone, Vector3D(9000, 3000, 0), Vector3D(10000, 3600, 300));
    s.settings.displayFlags |= kShadeReflectionsOnly | (obstructions ? kShadeObstructions : 0);
    ASSERT_EQ(s.display.DrawShadows(0), 1);
    ASSERT_EQ(s.display.reflectorsCounted, 1);
    const TColor open = s.At(Vector3D(12000, 3300, 0));  // in the patch, clear of the block
    if (!obstructions) {
      patch = open;
      ASSERT_NE(patch, kBackground) << "the mirror throws its patch onto the terrace";
      ASSERT_NE(patch, TColor(0xC0C0C0)) << "the patch is told apart from an obstruction";
    } else {
      EXPECT_EQ(open, patch);
      EXPECT_EQ(s.At(Vector3D(9500, 3300, 0)), TColor(0xC0C0C0));
    }
  }
}

TEST(ShadowDisplay, SolarRaysThroughTheEngineStopAtACanopyAboveTheReflector) {
  // A mirror on the ground under a wider canopy: traced, every ray meets the
  // canopy first, so nothing reaches the mirror's far (north) strip in plan;
  // drawn without the engine, the rays run through to the mirror.
  for (bool traced : {true, false}) {
    Scene s;
    s.sun.SetDayAndHour(172, 12.0f);
    const int mirror = raytest::AddSurface(s.model, s.zone, kRoof,
                                           {{8000, 8000, 100}, {12000, 8000, 100}, {12000, 12000, 100}, {8000, 12000, 100}});
    raytest::AddSurface(s.model, s.zone, kRoof,
                        {{6000, 6000, 3000}, {14000, 6000, 3000}, {14000, 14000, 3000}, {6000, 14000, 3000}});
    s.model.SetObjectState(mirror, kTagSolarReflector);
    AnalysisClass engine(&s.model);
    if (traced) s.display.engine = &engine;
    s.settings.displayMode = kShadowModeRays;
    s.settings.reflectorSpacing = 250.0f;
    s.settings.rayReflections = 3;
    ASSERT_EQ(s.display.Draw(1), 1);
    EXPECT_EQ(s.display.reflectorsCounted, 1);
    EXPECT_GT(s.display.raysDrawn, 100);
    EXPECT_EQ(engine.GetCanvas(), nullptr);  // given back
    const QImage img = s.Picture();
    float a[2], b[2];
    s.d.ModelToScreen(a, 8500, 11200, 100);
    s.d.ModelToScreen(b, 11500, 11900, 100);
    int marked = 0;
    for (int y = int(std::min(a[1], b[1])); y <= int(std::max(a[1], b[1])); ++y)
      for (int x = int(std::min(a[0], b[0])); x <= int(std::max(a[0], b[0])); ++x)
        marked += (img.pixel(x, y) & 0xFFFFFF) != (ToQRgb(kBackground) & 0xFFFFFF);
    if (traced) {
      EXPECT_EQ(marked, 0);
    } else {
      EXPECT_GT(marked, 20);
    }
  }
}

}  // namespace
