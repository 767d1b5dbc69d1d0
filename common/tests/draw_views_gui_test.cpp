// A simple box drawn straight through the 3-D drawing in plan, an elevation,
// perspective and axonometric view with the grid, the scale axes and the
// north arrow, compared with reference pictures in common/tests/data by the
// shared render checker.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include "common/screen_polygon.h"
#include "common/view_cursor.h"
#include "testing/render_check.h"
#include "common/tests/graph_test_support.h"

using graphtest::Rgb;

namespace {

struct BoxScene {
  DrawCanvas canvas{480, 360};
  ModelViewCursor view;

  explicit BoxScene(int kind) {
    view.AttachImage(&canvas, nullptr);
    view.width = 480;
    view.height = 360;
    view.SetUniformScale(1);
    // Room for the scale labels in plan and the elevations (the 3-D kinds fit
    // the whole window).
    if (kind <= 2) view.SetMargins(7, 2, 1, 3);
    view.modifierSource = [] { return KeyModifiers{}; };
    view.SetMinExtents(2000, 1500, 0);
    view.SetMaxExtents(6000, 4500, 3000);
    view.SnapExtentsToGrid();
    view.ViewKey(kind, 0, {});
  }

  QImage Render() {
    view.ClearBackground(clBlack);  // needs a control; the canvas is cleared instead
    canvas.Image()->fill(Qt::black);
    view.DrawGridDots();
    // The roof as a filled polygon, then every edge of the box.
    const float x0 = 2000, y0 = 1500, x1 = 6000, y1 = 4500, z1 = 3000;
    const float roof[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    TheScreenPolygon.Reserve(8);
    for (const auto& c : roof) {
      float p[2];
      view.ModelToScreen(p, c[0], c[1], z1);
      TheScreenPolygon.AddPoint(p[0], p[1]);
    }
    view.SetPen(clSilver, psSolid, 1);
    view.SetBrush(RGBColour(70, 90, 140), bsSolid);
    TheScreenPolygon.Draw(&canvas);
    view.SetPen(clWhite, psSolid, 1);
    const float corners[8][3] = {{x0, y0, 0},  {x1, y0, 0},  {x1, y1, 0},  {x0, y1, 0},
                                 {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) {
      const float* a = corners[e[0]];
      const float* b = corners[e[1]];
      view.DrawLine3D(a[0], a[1], a[2], b[0], b[1], b[2]);
    }
    for (const auto& c : corners) view.DrawNodeHandle(c[0], c[1], c[2], 0);
    const Vector3D& mn = view.view.modelMin;
    const Vector3D& mx = view.view.modelMax;
    std::strcpy(view.numberFormat, "%0.0f");
    view.DrawScaleLine(mn.x, mn.y, mn.z, mx.x, mx.y, mx.z, 1, 1.0f, -1.0f, 1);
    view.DrawNorthArrow(-0.3f);
    canvas.Flush();
    return canvas.Image()->copy();
  }
};

TEST(DrawViews, BoxInFourViewsMatchesTheReferences) {
  struct Case {
    int kind;
    const char* name;
  };
  const Case cases[] = {{0, "draw_view_plan.png"},
                        {2, "draw_view_front.png"},
                        {3, "draw_view_perspective.png"},
                        {4, "draw_view_axonometric.png"}};
  for (const Case& c : cases) {
    BoxScene scene(c.kind);
    const QImage img = scene.Render();
    // Something of every part is there: the box edges in white, the roof fill.
    int white = 0, roof = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        white += Rgb(img, x, y) == 0xFFFFFF;
        roof += Rgb(img, x, y) == 0x465A8C;
      }
    }
    EXPECT_GT(white, 400) << c.name;
    if (c.kind != 2) {
      EXPECT_GT(roof, 1000) << c.name;  // seen edge-on in the elevation
    }
    const std::string name = c.name;
    EXPECT_TRUE(olx::testing::MatchesReferencePicture(img, "common/tests/data/" + name, name.substr(0, name.size() - 4)));
  }
}

}  // namespace
