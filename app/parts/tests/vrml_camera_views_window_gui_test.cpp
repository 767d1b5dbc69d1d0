// The model's camera objects as viewpoints of a VRML world exported through
// the real main window (File > Export, VRML filter): cameras sharing one
// material are numbered after it, each sits at its eye converted to the
// world's axes, and its orientation turns the browser's default view (down
// -z, y up) onto its target without tilting it, worked out here by
// Rodrigues' rotation formula rather than by the writer's code.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/parts/tests/vrml_export_window_fixture.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace vrml_camera_views_window {

struct V {
  double x, y, z;
};
V Minus(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V Unit(V a) {
  const double n = std::sqrt(Dot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}
// v turned by `angle` about the unit axis k: v cos + (k x v) sin + k (k.v)(1 - cos).
V Turn(V v, V k, double angle) {
  const V c = Cross(k, v);
  const double d = Dot(k, v), s = std::sin(angle), co = std::cos(angle);
  return {v.x * co + c.x * s + k.x * d * (1 - co), v.y * co + c.y * s + k.y * d * (1 - co),
          v.z * co + c.z * s + k.z * d * (1 - co)};
}

struct VrmlCameraViewsTest : VrmlExportWindowFixture {};

TEST_F(VrmlCameraViewsTest, CamerasAreNumberedPlacedAndTurnedOntoTheirTargets) {
  OpenSample("small_house");
  LibraryClass& library = program.Library();
  const int tripod = library.AddElementSlot();
  std::snprintf(library.GetElement(tripod)->name, sizeof library.GetElement(tripod)->name, "Tripod");
  const struct {
    Vector3D eye, target;
  } cameras[] = {{{3000, -6000, 1600}, {3000, 2500, 1200}}, {{-4000, 1000, 1500}, {6000, 1000, 1500}}};
  for (const auto& c : cameras) {
    const int o = AddObject(kCamera, kObjLine, {c.eye, c.target});
    M().objects[o].material = tripod;
    M().UpdateObjectGeometry(o);
  }
  const std::string path = olx::testing::TestFolder() + "/cameras.wrl";
  ExportWorld(path, [](olx::exchange::VrmlOptionsDialog& d) {
    d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
    d.Box(olx::exchange::kVrmlCameraViews)->setChecked(true);
    d.List("ComboBoxWrlVersion")->setCurrentIndex(0);  // VRML 97
  });
  const std::string text = olx::testing::ReadText(path);
  const Vector3D origin = olx::exchange::TheVrmlSettings().origin;
  const double k = olx::exchange::TheVrmlSettings().scale;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "\tdescription\t\"Tripod [" + std::to_string(i + 1) + "]\"\n";
    const std::size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    V position{}, axis{};
    double angle = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("\tposition", at), "\tposition %lf %lf %lf", &position.x,
                          &position.y, &position.z),
              3);
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("\torientation", at), "\torientation %lf %lf %lf %lf", &axis.x,
                          &axis.y, &axis.z, &angle),
              4);
    const Vector3D& e = cameras[i].eye;
    const Vector3D& t = cameras[i].target;
    // The world's axes: (x, z, -y) from the origin, times the scale.
    EXPECT_NEAR(position.x, (e.x - origin.x) * k, 1e-3);
    EXPECT_NEAR(position.y, (e.z - origin.z) * k, 1e-3);
    EXPECT_NEAR(position.z, -(e.y - origin.y) * k, 1e-3);
    const V look = Unit(Minus(V{t.x, t.z, -t.y}, V{e.x, e.z, -e.y}));
    const V unit = Unit(axis);
    const V seen = Turn({0, 0, -1}, unit, angle);
    // Three decimals in the file: a thousandth or so.
    EXPECT_NEAR(seen.x, look.x, 3e-3);
    EXPECT_NEAR(seen.y, look.y, 3e-3);
    EXPECT_NEAR(seen.z, look.z, 3e-3);
    // Not tilted: the turned up direction lies in the plane of the view
    // direction and the world's up, on the upper side.
    const V up = Turn({0, 1, 0}, unit, angle);
    EXPECT_NEAR(Dot(up, Unit(Cross(look, {0, 1, 0}))), 0.0, 3e-3);
    EXPECT_GT(up.y, 0.0);
  }
  EXPECT_EQ(Problems(path), "");
}

}  // namespace vrml_camera_views_window
