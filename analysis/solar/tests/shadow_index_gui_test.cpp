// The shadow display through the index of the casters' boxes seen from the
// sun gives the very pixels of the plain walk of every caster for every
// receiver: a town of houses with windows, tilted panels, L-shaped terraces
// and lone nodes, in every view, zoomed in and out, with the display's
// options; and the parts the index is made of (the tree of boxes against a
// check of every box, the canvas's points of a plane against the view's own
// projection).
#include "analysis/solar/shadow_display.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "analysis/solar/shadow_index.h"
#include "common/draw3d.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/render_check.h"

namespace {

constexpr int kWidth = 480, kHeight = 360;

struct Town {
  Town() : canvas(kWidth, kHeight) {
    raytest::ResetModel(model);
    model.backgroundColour = 0xFFFFFF;
    model.shadowColour = 0x202020;
    model.sunPatchColour = 0xC0C0C0;
    const int zone = raytest::AddZone(model, "Town");
    raytest::TestRandom random(7);
    std::vector<std::pair<int, int>> windows;
    for (int h = 0; h < 36; ++h) {
      const float x = float(h % 6) * 9000.0f, y = float(h / 6) * 9000.0f;
      const float height = random.Uniform(2500.0f, 7000.0f);
      const int plot = raytest::AddRectangle(model, zone, kRoof, 0, 0.0f, x, y, x + 9000.0f, y + 9000.0f);
      model.SetObjectState(plot, kTagShaded);
      const int first = raytest::AddBox(model, zone, {x + 2000, y + 2500, 0}, {x + 7000, y + 6500, height});
      for (int k = 1; k < 6; ++k)
        if (random.Next() % 4 != 0) model.SetObjectState(first + k, kTagShaded);
      const int window = raytest::AddSurface(
          model, zone, kWindow, {{x + 3000, y + 2500, 900}, {x + 5000, y + 2500, 900}, {x + 5000, y + 2500, 2100}, {x + 3000, y + 2500, 2100}},
          raytest::kGlass);
      windows.emplace_back(first + 2, window);
      if (h % 5 == 0) {
        // A tilted panel that takes shadows and a lone node.
        const int panel = raytest::AddSurface(model, zone, kPanel,
                                              {{x + 500, y + 7000, 500}, {x + 4000, y + 7000, 500},
                                               {x + 4000, y + 8500, 2500}, {x + 500, y + 8500, 2500}});
        model.SetObjectState(panel, kTagShaded);
        raytest::AddObjectWithNodes(model, zone, kWall, 0, {{x + 8000, y + 1000, 4000}});
      }
      if (h % 7 == 3) {
        // An L-shaped terrace that takes shadows: a receiver whose outline
        // on the canvas is not convex.
        const int terrace = raytest::AddSurface(model, zone, kRoof,
                                                {{x + 200, y + 200, 300}, {x + 8800, y + 200, 300},
                                                 {x + 8800, y + 2200, 300}, {x + 2200, y + 2200, 300},
                                                 {x + 2200, y + 8800, 300}, {x + 200, y + 8800, 300}});
        model.SetObjectState(terrace, kTagShaded);
      }
    }
    for (const auto& [wall, window] : windows) raytest::LinkOpening(model, wall, window);
    d.AttachImage(&canvas, nullptr);
    d.width = kWidth;
    d.height = kHeight;
    d.SetGridSpacing(1000);
    sun.SetLocation(51.5f * 0.017453292f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 15.5f);
  }

  // The view of the whole town, or of a part of it (zoomed in).
  void View(int kind, bool zoomed) {
    d.SetMinExtents(zoomed ? 14000.0f : 0.0f, zoomed ? 9000.0f : 0.0f, 0);
    d.SetMaxExtents(zoomed ? 30000.0f : 54000.0f, zoomed ? 24000.0f : 54000.0f, 7000);
    d.ViewKey(kind, 0, KeyModifiers{});
  }

  QImage Draw(bool indexed) {
    canvas.Image()->fill(Qt::white);
    display.indexed = indexed;
    EXPECT_EQ(display.Draw(0), 1);
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }

  raytest::ScopedTestElements elements;
  Model3DClass model;
  DrawCanvas canvas;
  Draw3DClass d;
  SunPositionClass sun;
  ShadowSettings settings;
  ShadowDisplay display{model, d, sun, settings};
};

struct Case {
  const char* name;
  int view;
  bool zoomed;
  int mode;
  std::int32_t flags;
  float hour;
};

TEST(ShadowIndex, GivesThePixelsOfThePlainWalk) {
  const Case cases[] = {
      {"axonometric", kAxonometric, false, kShadowModeShadows, 0, 15.5f},
      {"axonometric zoomed, morning", kAxonometric, true, kShadowModeShadows, 0, 8.0f},
      {"plan", kPlan, false, kShadowModeShadows, 0, 15.5f},
      {"plan zoomed, low sun", kPlan, true, kShadowModeShadows, 0, 19.5f},
      {"side elevation", kSideElevation, false, kShadowModeShadows, 0, 11.0f},
      {"front elevation zoomed", kFrontElevation, true, kShadowModeShadows, 0, 13.0f},
      {"perspective", kPerspective, false, kShadowModeShadows, 0, 15.5f},
      {"outlines and ground outlines", kAxonometric, false, kShadowModeShadows,
       kShadeOutlines | kShadeGroundOutlines, 10.0f},
      {"reversed order", kAxonometric, true, kShadowModeShadows, kShadeReverseOrder, 16.0f},
      {"projections", kAxonometric, false, kShadowModeProjections, 0, 14.0f},
  };
  Town town;
  // Every third house selected, for the projections.
  for (int i = 0; i < town.model.GetObjectCount(); i += 3) town.model.SetObjectSelection(i, kSelected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    town.View(c.view, c.zoomed);
    town.sun.SetDayAndHour(172, c.hour);
    town.settings = ShadowSettings{};
    town.settings.displayMode = c.mode;
    town.settings.displayFlags = c.flags;
    const QImage plain = town.Draw(false);
    const int plainPolygons = town.display.polygonsDrawn;
    const QImage indexed = town.Draw(true);
    const olx::testing::RenderComparison r = olx::testing::ComparePictures(indexed, plain, qRgb(255, 255, 255), 0);
    EXPECT_GT(r.drawn, 500) << "the case draws shadows";
    EXPECT_EQ(r.differing, 0);
    EXPECT_LE(town.display.polygonsDrawn, plainPolygons);
  }
}

TEST(ShadowIndex, TheTreeFindsEveryOverlappingBoxInOrder) {
  raytest::TestRandom random(11);
  std::vector<SunBox> boxes(500);
  for (SunBox& b : boxes) {
    const double u = random.Uniform(-1000, 1000), v = random.Uniform(-1000, 1000);
    b.Add(u, v);
    b.Add(u + random.Uniform(0, 80), v + random.Uniform(0, 80));
  }
  boxes[17] = SunBox{};  // an object without nodes overlaps nothing
  SunBoxTree tree;
  tree.Build(boxes);
  std::vector<int> found;
  for (int q = 0; q < 200; ++q) {
    SunBox query;
    const double u = random.Uniform(-1100, 1100), v = random.Uniform(-1100, 1100);
    query.Add(u, v);
    query.Add(u + random.Uniform(0, 300), v + random.Uniform(0, 300));
    std::vector<int> expected;
    for (int i = 0; i < int(boxes.size()); ++i)
      if (!boxes[size_t(i)].Empty() && boxes[size_t(i)].Overlaps(query)) expected.push_back(i);
    tree.Query(query, found);
    EXPECT_EQ(found, expected);
  }
}

TEST(ShadowIndex, TheCanvasShowsThePlanePointsItFinds) {
  DrawCanvas canvas(kWidth, kHeight);
  Draw3DClass d;
  d.AttachImage(&canvas, nullptr);
  d.width = kWidth;
  d.height = kHeight;
  d.SetMinExtents(-5000, -3000, 0);
  d.SetMaxExtents(40000, 30000, 9000);
  const SunFrame frame(Vector3D(0.3f, -0.5f, 0.8f));
  PlaneEquation tilted;
  CalcPlaneFromPoints(tilted, {0, 0, 1000}, {10000, 0, 4000}, {0, 10000, 2000});
  for (int kind : {kPlan, kSideElevation, kFrontElevation, kAxonometric}) {
    SCOPED_TRACE(kind);
    d.ViewKey(kind, 0, KeyModifiers{});
    const CanvasPreimage preimage(d);
    ASSERT_TRUE(preimage.Available());
    // Every point of the plane that the canvas shows in a rectangle lies in
    // the rectangle's box (the canvas cuts its points to whole pixels: the
    // rectangle reaches two pixels round the point).
    raytest::TestRandom random(unsigned(kind) + 3);
    for (int k = 0; k < 200; ++k) {
      const float x = random.Uniform(-5000, 40000), y = random.Uniform(-3000, 30000);
      const Vector3D p(x, y, -(tilted.a * x + tilted.b * y + tilted.d) / tilted.c);
      float s[2];
      d.ModelToScreen(s, p.x, p.y, p.z);
      SunBox box;
      ASSERT_TRUE(preimage.PlaneBox(tilted, QRectF(s[0] - 2, s[1] - 2, 4, 4), frame, box));
      double u, v;
      frame.At(p, u, v);
      const SunBox widened = box.Widened(1.0, 1.0e-3);
      EXPECT_TRUE(widened.lo[0] <= u && u <= widened.hi[0] && widened.lo[1] <= v && v <= widened.hi[1])
          << p.x << " " << p.y << " " << p.z;
    }
  }
  // A plane along the line of sight shows as a line: no bounded part.
  d.ViewKey(kPlan, 0, KeyModifiers{});
  PlaneEquation wall;
  CalcPlaneFromPoints(wall, {0, 0, 0}, {10000, 0, 0}, {0, 0, 3000});
  SunBox box;
  EXPECT_FALSE(CanvasPreimage(d).PlaneBox(wall, QRectF(0, 0, 50, 50), frame, box));
  d.ViewKey(kPerspective, 0, KeyModifiers{});
  EXPECT_FALSE(CanvasPreimage(d).Available());
}

}  // namespace
