// A small house (a room with a window and a door under a pitched roof) built
// through the model's editing API and drawn in plan, the front elevation, a
// perspective and an axonometric view with the grid, the axes and the north
// arrow; plan and elevation as wire frames, the two others with hidden lines
// removed. Each picture is compared with its reference in tests/data by the
// shared render checker (testing/render_check.h: tolerance, failure
// pictures, ORIELUX_UPDATE_REFERENCES and ORIELUX_PICTURE_DIR).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "model/analysis.h"
#include "model/hidden_line.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/render_check.h"

namespace {

using namespace raytest;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const TColor kEdgeColour = RGBColour(0, 0, 0);
const TColor kGlassColour = RGBColour(0, 90, 220);
const TColor kDoorColour = RGBColour(150, 80, 0);

void BuildSmallHouse(Model3DClass& m) {
  ResetModel(m);
  const int room = AddZone(m, "Room", kZoneThermal);
  const int roof = AddZone(m, "Roof");
  const int first = AddBox(m, room, {0, 0, 0}, {6000, 4000, 2700});
  const int south = first + 2, east = first + 5;
  const int window = AddSurface(m, room, kWindow, {{1200, 0, 900}, {3600, 0, 900}, {3600, 0, 2100}, {1200, 0, 2100}},
                                kGlass);
  LinkOpening(m, south, window);
  const int door = AddSurface(m, room, kDoor, {{6000, 1200, 0}, {6000, 2200, 0}, {6000, 2200, 2100}, {6000, 1200, 2100}});
  LinkOpening(m, east, door);
  // A pitched roof along x, ridge 1500 mm above the eaves.
  const float eaves = 2700, ridge = 4200;
  AddSurface(m, roof, kRoof, {{0, 0, eaves}, {6000, 0, eaves}, {6000, 2000, ridge}, {0, 2000, ridge}});
  AddSurface(m, roof, kRoof, {{6000, 4000, eaves}, {0, 4000, eaves}, {0, 2000, ridge}, {6000, 2000, ridge}});
  AddSurface(m, roof, kWall, {{0, 4000, eaves}, {0, 0, eaves}, {0, 2000, ridge}});
  AddSurface(m, roof, kWall, {{6000, 0, eaves}, {6000, 4000, eaves}, {6000, 2000, ridge}});
}

TColor ColourOf(const Model3DClass& m, int object) {
  const int type = m.GetObjectType(object);
  if (type == kWindow) return kGlassColour;
  if (type == kDoor) return kDoorColour;
  return kEdgeColour;
}

// The wire frame: every object's polygon projected and drawn edge by edge,
// the openings last so that their colour shows on the walls' lines.
void DrawWireFrame(Model3DClass& m, Draw3DClass& d) {
  std::vector<int> order;
  for (int pass = 0; pass < 2; ++pass) {
    for (int o = 0; o < m.GetObjectCount(); ++o) {
      if ((ColourOf(m, o) != kEdgeColour) == (pass == 1)) order.push_back(o);
    }
  }
  for (int o : order) {
    const int n = m.GetObjectNodeCount(o);
    if (n < 2) continue;
    d.SetPen(ColourOf(m, o), psSolid, 1);
    const Vector3D p0 = m.GetNodePosition(m.GetObjectNode(o, 0));
    d.MoveTo3D(p0.x, p0.y, p0.z);
    for (int k = 1; k <= n; ++k) {
      const Vector3D p = m.GetNodePosition(m.GetObjectNode(o, k % n));
      d.LineTo3D(p.x, p.y, p.z);
    }
  }
}

// The opaque surfaces filled white, so that the grid drawn before does not
// show through the walls of the sketch.
void FillSurfaces(Model3DClass& m, Draw3DClass& d) {
  d.SetPen(clWhite, psClear, 1);
  d.SetBrush(clWhite, bsSolid);
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    const int n = m.GetObjectNodeCount(o);
    if (n < 3 || !m.IsObjectFlagSet(o, kObjSurface) || m.IsObjectTransparent(o)) continue;
    std::vector<QPoint> points;
    for (int k = 0; k < n; ++k) {
      const Vector3D p = m.GetNodePosition(m.GetObjectNode(o, k));
      float s[2];
      d.ModelToScreen(s, p.x, p.y, p.z);
      points.emplace_back(int(s[0]), int(s[1]));
    }
    d.Canvas()->Polygon(points.data(), int(points.size()));
  }
}

void DrawHiddenLines(Model3DClass& m, Draw3DClass& d, AnalysisClass& engine) {
  FillSurfaces(m, d);
  HiddenLineDrawing h(m, d, &engine);
  h.SetStepFromView(2);
  h.feedback.escape = [] { return 0; };
  d.SetPen(clGray, psSolid, 1);
  ASSERT_EQ(h.DrawGridOutlineHidden(), 1);
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    d.SetPen(ColourOf(m, o), psSolid, 1);
    ASSERT_EQ(h.DrawObjectHidden(o), 1);
  }
}

struct ViewCase {
  const char* name;
  int kind;
  bool hidden;
};

class ModelRender : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ModelRender, MatchesItsReferencePicture) {
  const ViewCase& c = GetParam();
  ScopedTestElements elements;
  Model3DClass m;
  BuildSmallHouse(m);
  AnalysisClass engine(&m);

  DrawCanvas canvas(kWidth, kHeight);
  canvas.Image()->fill(Qt::white);
  Draw3DClass d;
  d.AttachImage(&canvas, nullptr);
  d.width = kWidth;
  d.height = kHeight;
  d.secondColour = RGBColour(150, 150, 150);
  d.thirdColour = RGBColour(0, 140, 0);
  d.SetMinExtents(-2000, -2000, 0);
  d.SetMaxExtents(8000, 6000, 4500);
  d.SetGridSpacing(1000);
  d.view.azimuth = 0.6f;
  d.view.tilt = -0.45f;
  d.ViewKey(c.kind, 0, KeyModifiers{});
  // The axonometric fit leaves the empty space above the model at the top:
  // a tenth of the height up keeps the axes' letters on the picture.
  if (c.kind == kAxonometric) d.ViewKey(14, 0, KeyModifiers{});

  // The decorations first: the building hides them in the sketches.
  d.DrawGridDots();
  d.DrawAxisLines3D(6300, -1600, 0, 7000, -900, 1000, 1);
  d.DrawNorthArrow(0.0f);
  if (c.hidden) {
    DrawHiddenLines(m, d, engine);
  } else {
    DrawWireFrame(m, d);
  }
  canvas.Flush();
  const QImage image = canvas.Image()->convertToFormat(QImage::Format_RGB32);

  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, std::string("model/tests/data/model_") + c.name + ".png",
                                                   std::string("model_") + c.name));
}

INSTANTIATE_TEST_SUITE_P(Views, ModelRender,
                         ::testing::Values(ViewCase{"plan", kPlan, false},
                                           ViewCase{"front_elevation", kFrontElevation, false},
                                           ViewCase{"perspective", kPerspective, true},
                                           ViewCase{"axonometric", kAxonometric, true}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
