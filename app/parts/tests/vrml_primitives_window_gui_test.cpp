// The VRML export's small shapes through the real main window (File >
// Export, VRML filter), each world read back by an independent reader
// (tovrmlx3d): spheres for light bodies, point objects and the joints of
// thick lines, in both VRML versions; the illumination vectors of a
// lighting run as arrows, each a line and a head in the vertical plane
// through it with its barbs at 70 % of its length, 10 % of it off the line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "app/window/main_window.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/parts/tests/vrml_export_window_fixture.h"
#include "commands/command_ids.h"
#include "canvas/model_canvas.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/vrml_settings_keys.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_view_record.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_view.h"
#include "model/object_links.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace vrml_primitives_window {

namespace fs = std::filesystem;
using olx::exchange::VrmlOptionsDialog;

struct Point3 {
  double x, y, z;
};

struct VrmlPrimitivesWindowTest : VrmlExportWindowFixture {
  // A 6 x 5 x 3 m room lit by a 1000 cd lamp, its lighting levels worked out
  // over a 6 x 5 grid 850 mm up and the grid showing the illumination
  // vectors.
  void LitRoomShowingItsVectors() {
    AddBoxRoom(6000, 5000, 3000);
    LibraryClass& library = program.Library();
    const int lampElement = library.AddElementSlot();
    ASSERT_GE(lampElement, 0);
    ElementRecord* element = library.GetElement(lampElement);
    for (float& v : element->profile) v = 1.0f;
    library.SetElementProperty(lampElement, ElementProp::kCandela, 1000.0f);
    element->type = kLight;
    const Vector3D at{1500.0f, 1500.0f, 2900.0f};
    const int lamp = AddObject(kLight, kObjLine, {at, {at.x, at.y, 0.0f}});
    M().objects[lamp].material = lampElement;
    M().UpdateObjectGeometry(lamp);
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    TheGrid.SetExtents(100, 100, 0, 5900, 4900, 3000);
    TheGrid.Resize(6, 5, TheGrid.nz);
    TheGrid.SetPlanePosition(850.0f);
    AnswerDialog<LightingDialog>([](LightingDialog& d) {
      d.lightType->setCurrentIndex(1);  // "Daylight and Electric"
      d.precision->setCurrentIndex(4);
    });
    boxes.answer = kResultOk;
    boxes.answers = {kResultOk};
    ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
    ASSERT_EQ(TheGrid.header.vectorChannel, 4);
    TheGrid.header.shownChannel = 4;
  }
  // File > Export as a VRML scene of `version` (0 is 2.0, 1 is 1.0) to
  // `path`, one file, the options dialog OK'd.
  std::string Export(const std::string& name, int version, bool simulateOpenGL = false) {
    const std::string folder = olx::testing::TestFolder() + "/prims";
    fs::create_directories(folder);
    const std::string path = folder + "/" + name;
    ExportWorld(path, [version, simulateOpenGL](VrmlOptionsDialog& d) {
      d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
      d.Box(olx::exchange::kVrmlSimulateOpenGL)->setChecked(simulateOpenGL);
      d.List("ComboBoxWrlVersion")->setCurrentIndex(version);
    });
    return path;
  }
  // A model point as the world holds it: metres from the export's origin,
  // y up, z towards the south.
  static Point3 World(const Vector3D& p) {
    const Vector3D& o = olx::exchange::TheVrmlSettings().origin;
    const double k = olx::exchange::TheVrmlSettings().scale;
    return {(p.x - o.x) * k, (p.z - o.z) * k, -(p.y - o.y) * k};
  }
};

// The points of a "point [" list starting at `at`.
std::vector<Point3> PointList(const std::string& text, std::size_t at) {
  std::vector<Point3> points;
  at = text.find("point [\n", at);
  if (at == std::string::npos) return points;
  at += 8;
  const std::size_t end = text.find("]", at);
  while (at < end) {
    Point3 p{};
    if (std::sscanf(text.c_str() + at, " %lf %lf %lf", &p.x, &p.y, &p.z) != 3) break;
    points.push_back(p);
    at = text.find('\n', at) + 1;
  }
  return points;
}

// Each sphere of the world: its centre and radius (2.0: the Transform's
// translation after the Sphere; 1.0: the Translation before it).
struct Ball {
  Point3 c;
  double r;
};
std::vector<Ball> Spheres(const std::string& text, bool v1) {
  std::vector<Ball> balls;
  const std::string start = v1 ? "\n\t\tTransformSeparator {\n" : "\nTransform { # Object: ";
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    const std::size_t next = text.find(start, at + 1);
    const std::string block = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const std::size_t radius = block.find("radius "), move = block.find("translation ");
    Ball b{};
    if (block.find("Sphere {") == std::string::npos || radius == std::string::npos || move == std::string::npos ||
        std::sscanf(block.c_str() + radius, "radius %lf", &b.r) != 1 ||
        std::sscanf(block.c_str() + move, "translation %lf %lf %lf", &b.c.x, &b.c.y, &b.c.z) != 3)
      continue;
    balls.push_back(b);
  }
  return balls;
}

int CountAt(const std::vector<Ball>& balls, const Point3& c, double r) {
  int n = 0;
  for (const Ball& b : balls)
    n += std::fabs(b.c.x - c.x) < 1e-4 && std::fabs(b.c.y - c.y) < 1e-4 && std::fabs(b.c.z - c.z) < 1e-4 &&
         std::fabs(b.r - r) < 1e-4;
  return n;
}

// A point light's body, a point object and a thick line's joints are
// spheres of the element's radius (200 mm) at their nodes; a closed line of
// four nodes has four joints, an open one of three only its middle one.
TEST_F(VrmlPrimitivesWindowTest, LightsPointObjectsAndTubeJointsAreSpheresInBothVersions) {
  LibraryClass& library = program.Library();
  const int thick = library.AddElementSlot();
  ASSERT_GE(thick, 0);
  library.SetElementProperty(thick, 8, 200.0f);
  const Vector3D lamp{1000, 2000, 2400}, dot{3000, 1000, 500};
  const int light = AddObject(kLight, 0, {lamp});
  const int point = AddObject(kWall, kObjPoint, {dot});
  const Vector3D sq[4] = {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}};
  const int closed = AddObject(kWall, kObjClosed, {sq[0], sq[1], sq[2], sq[3]});
  const Vector3D mid{2000, 5000, 1000};
  const int open = AddObject(kWall, 0, {{0, 5000, 1000}, mid, {4000, 5000, 1000}});
  for (int o : {light, point, closed, open}) {
    M().objects[o].material = thick;
    M().UpdateObjectGeometry(o);
  }
  M().elementDetail = 2;
  for (const int version : {0, 1}) {
    SCOPED_TRACE(version ? "VRML 1.0" : "VRML 2.0");
    const std::string file = Export(version ? "balls1.wrl" : "balls2.wrl", version);
    const std::string text = olx::testing::ReadText(file);
    ASSERT_FALSE(text.empty());
    const std::vector<Ball> balls = Spheres(text, version == 1);
    EXPECT_EQ(balls.size(), 1u + 1u + 4u + 1u) << text.substr(0, 4000);
    EXPECT_EQ(CountAt(balls, World(lamp), 0.2), 1);
    EXPECT_EQ(CountAt(balls, World(dot), 0.2), 1);
    for (const Vector3D& c : sq) EXPECT_EQ(CountAt(balls, World(c), 0.2), 1);
    EXPECT_EQ(CountAt(balls, World(mid), 0.2), 1);
    EXPECT_EQ(CountAt(balls, World({0, 5000, 1000}), 0.2), 0) << "no sphere at an open end";
    EXPECT_EQ(Problems(file), "");
  }
}

// A lighting run with an electric lamp gives the grid its illumination
// vectors; shown, they are written as arrows 3 marker sizes long from each
// node along its vector.
TEST_F(VrmlPrimitivesWindowTest, IlluminationVectorsAreArrowsWithTheirHeadsInTheVerticalPlane) {
  ASSERT_NO_FATAL_FAILURE(LitRoomShowingItsVectors());
  const double length = 3.0 * window->Canvas().canvas.view.markerSize * olx::exchange::TheVrmlSettings().scale;
  ASSERT_GT(length, 0.0);
  // By hand: the room was added to a new model without a new fit, so the
  // view keeps a new model's extents, 15 x 10 x 3 m taken out to the next
  // whole metre of its 1 m grid on each side (the floor kept at 0): -1..16 m,
  // -1..11 m, 0..4 m, a diagonal of sqrt(17^2 + 12^2 + 4^2) = 21.190 m; the
  // marker is 0.004 of it, 84.76 mm, and an arrow is three markers long.
  EXPECT_NEAR(length, 3.0 * 0.004 * 21189.6 * olx::exchange::TheVrmlSettings().scale, 1e-4);

  const std::string file = Export("arrows.wrl", 0);
  const std::string text = olx::testing::ReadText(file);
  ASSERT_FALSE(text.empty());
  // The lines of the world in order: an arrow is a two-point line followed
  // by its three-point head.
  std::vector<std::vector<Point3>> lines;
  const std::string line = "\nShape { # Line -1.\n";
  for (std::size_t p = text.find(line); p != std::string::npos; p = text.find(line, p + 1))
    lines.push_back(PointList(text, p));
  int arrows = 0, nodes = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) {
      Vector3D p;
      if (!TheGrid.GetNodePoint(c, r, p)) continue;
      ++nodes;
      const Point3 from = World(p);
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::vector<Point3>& shaft = lines[i];
        if (shaft.size() != 2 || std::fabs(shaft[0].x - from.x) > 1e-4 || std::fabs(shaft[0].y - from.y) > 1e-4 ||
            std::fabs(shaft[0].z - from.z) > 1e-4)
          continue;
        SCOPED_TRACE(std::to_string(c) + " " + std::to_string(r));
        ++arrows;
        const Point3 a = shaft[0], b = shaft[1];
        const Point3 d{b.x - a.x, b.y - a.y, b.z - a.z};
        const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_NEAR(L, length, 2e-4);
        // Along the node's vector (model x, y, z -> world x, z, -y).
        float v[3] = {};
        ASSERT_TRUE(TheGrid.GetNodeVector(c, r, v));
        const double vl = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        EXPECT_NEAR(d.x / L, v[0] / vl, 0.02);
        EXPECT_NEAR(d.y / L, v[2] / vl, 0.02);
        EXPECT_NEAR(d.z / L, -v[1] / vl, 0.02);
        const std::vector<Point3>& head = lines[i + 1];
        ASSERT_EQ(head.size(), 3u);
        EXPECT_NEAR(head[1].x, b.x, 1e-5);
        EXPECT_NEAR(head[1].y, b.y, 1e-5);
        EXPECT_NEAR(head[1].z, b.z, 1e-5);
        const Point3 u{d.x / L, d.y / L, d.z / L};
        for (const Point3& barb : {head[0], head[2]}) {
          const Point3 off{barb.x - a.x, barb.y - a.y, barb.z - a.z};
          const double along = off.x * u.x + off.y * u.y + off.z * u.z;
          EXPECT_NEAR(along, 0.7 * L, 3e-5);
          const Point3 n{off.x - along * u.x, off.y - along * u.y, off.z - along * u.z};
          EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 0.1 * L, 3e-5);
          // In the vertical plane through the line: n . (u x up) = 0, up = y.
          EXPECT_NEAR(n.x * -u.z + n.z * u.x, 0.0, 3e-5);
        }
        // The barbs either side of the line.
        EXPECT_NEAR(head[0].x + head[2].x - 2 * a.x, 1.4 * L * u.x, 3e-5);
        EXPECT_NEAR(head[0].y + head[2].y - 2 * a.y, 1.4 * L * u.y, 3e-5);
        break;
      }
    }
  EXPECT_EQ(nodes, TheGrid.header.rows * TheGrid.header.cols);
  EXPECT_EQ(arrows, nodes);
  EXPECT_EQ(Problems(file), "");
}

// The arrows are as long as three point sizes. A point size typed as 0 (and
// locked) in the model settings gives no arrow of no length: the world takes
// the default point size of 4 mm, so each arrow is 12 mm long with its head
// as usual, every number of the world a finite one.
TEST_F(VrmlPrimitivesWindowTest, APointSizeOfNoneGivesArrowsOfTheDefaultLength) {
  ASSERT_NO_FATAL_FAILURE(LitRoomShowingItsVectors());
  WithDialog<ModelSettingsDialog>(cmd::kViewSettings, 0, [](ModelSettingsDialog& d) {
    d.findChild<QLineEdit*>("EditViewPtSize")->setText("0");
    auto* lock = d.findChild<QToolButton*>("ImageLockPtSize");  // kept, not worked out from the model
    ASSERT_NE(lock, nullptr);
    if (lock->text() != "Locked") lock->click();
    ASSERT_EQ(lock->text(), "Locked");
    static_cast<QDialog&>(d).accept();
  });
  ASSERT_EQ(window->Canvas().canvas.view.markerSize, 0.0f);
  const std::string file = Export("still.wrl", 0);
  const std::string text = olx::testing::ReadText(file);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find(" inf"), std::string::npos);
  std::vector<std::vector<Point3>> lines;
  const std::string line = "\nShape { # Line -1.\n";
  for (std::size_t p = text.find(line); p != std::string::npos; p = text.find(line, p + 1))
    lines.push_back(PointList(text, p));
  int arrows = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) {
      Vector3D p;
      ASSERT_TRUE(TheGrid.GetNodePoint(c, r, p));
      float v[3] = {};
      ASSERT_TRUE(TheGrid.GetNodeVector(c, r, v));
      ASSERT_GT(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 0.0f);  // lit: an arrow is written
      const Point3 from = World(p);
      auto at = [](const Point3& p, const Point3& q) {
        return std::fabs(q.x - p.x) < 1e-5 && std::fabs(q.y - p.y) < 1e-5 && std::fabs(q.z - p.z) < 1e-5;
      };
      const double length = 3.0 * 4.0 * olx::exchange::TheVrmlSettings().scale;
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].size() != 2 || !at(lines[i][0], from)) continue;
        SCOPED_TRACE(std::to_string(c) + " " + std::to_string(r));
        ++arrows;
        const Point3 tip = lines[i][1];
        EXPECT_NEAR(std::hypot(tip.x - from.x, tip.y - from.y, tip.z - from.z), length, 2e-5);
        ASSERT_EQ(lines[i + 1].size(), 3u);
        EXPECT_TRUE(at(lines[i + 1][1], tip));
        for (const Point3& barb : {lines[i + 1][0], lines[i + 1][2]})  // 0.7 L along, 0.1 L off
          EXPECT_NEAR(std::hypot(barb.x - from.x, barb.y - from.y, barb.z - from.z), length * std::sqrt(0.5), 2e-5);
        break;
      }
    }
  EXPECT_EQ(arrows, TheGrid.header.rows * TheGrid.header.cols) << text.substr(0, 4000);
  EXPECT_EQ(Problems(file), "");
}

// The attribute legend's labels are VRML 2.0 text; a 1.0 world leaves them
// out and stays whole.
TEST_F(VrmlPrimitivesWindowTest, LegendLabelsAreLeftOutOfAVersionOneWorld) {
  OpenSample("small_house");
  M().displayMode = 8;  // the model view shows object attribute values
  M().valueRangeMin = 0.0f;
  M().valueRangeMax = 50.0f;
  const std::string two = olx::testing::ReadText(Export("legend2.wrl", 0));
  EXPECT_NE(two.find("geometry Text {"), std::string::npos);
  EXPECT_NE(two.find("string \"50.0\""), std::string::npos);
  const std::string file = Export("legend1.wrl", 1);
  const std::string one = olx::testing::ReadText(file);
  ASSERT_EQ(one.rfind("#VRML V1.0 ascii\n", 0), 0u);
  EXPECT_EQ(one.find("Text"), std::string::npos);
  EXPECT_EQ(one.find("\"50.0\""), std::string::npos);
  EXPECT_EQ(std::count(one.begin(), one.end(), '{'), std::count(one.begin(), one.end(), '}'));
  EXPECT_EQ(Problems(file), "");
}

// "Simulate current OpenGL display settings" with the view's overshooting
// line ends (and no strokes or segments): every outline edge is one line
// reaching the view's extension (300 mm) past each corner; an edge shorter
// than twice that overshoots by a fifth of its length instead.
TEST_F(VrmlPrimitivesWindowTest, OvershootingLineEndsExtendEachOutlineEdge) {
  const int big = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  const int small = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{6000, 0, 0}, {6500, 0, 0}, {6500, 500, 0}, {6000, 500, 0}});
  DrawGLClass& gl = window->Part<OpenGLParts>()->View().Renderer();
  gl.view.displayFlags = (gl.view.displayFlags & ~(kGLSketchLines | kGLSegmentLines)) | kGLExtendLines;
  gl.view.outlineMode = kGLColourForeground;
  gl.view.extension = 300.0f;
  gl.extensionSize = 300.0f;
  const std::string text = olx::testing::ReadText(Export("overshoot.wrl", 0, true));
  ASSERT_FALSE(text.empty());
  struct Edge {
    int object;
    Vector3D a, b;
  };
  for (const Edge& e : {Edge{big, {-300, 0, 0}, {4300, 0, 0}}, Edge{big, {4000, -300, 0}, {4000, 3300, 0}},
                        Edge{big, {4300, 3000, 0}, {-300, 3000, 0}}, Edge{big, {0, 3300, 0}, {0, -300, 0}},
                        Edge{small, {5900, 0, 0}, {6600, 0, 0}}, Edge{small, {6500, -100, 0}, {6500, 600, 0}}}) {
    const Point3 a = World(e.a), b = World(e.b);
    bool found = false;
    const std::string line = "\nShape { # Line " + std::to_string(e.object) + ".\n";
    for (std::size_t p = text.find(line); p != std::string::npos && !found; p = text.find(line, p + 1)) {
      const std::vector<Point3> pts = PointList(text, p);
      found = pts.size() == 2 && std::fabs(pts[0].x - a.x) < 2e-5 && std::fabs(pts[0].z - a.z) < 2e-5 &&
              std::fabs(pts[1].x - b.x) < 2e-5 && std::fabs(pts[1].z - b.z) < 2e-5 && std::fabs(pts[0].y - a.y) < 2e-5;
    }
    EXPECT_TRUE(found) << e.object << ": " << e.a.x << "," << e.a.y << " - " << e.b.x << "," << e.b.y << "\n"
                       << text.substr(0, 5000);
  }
}

}  // namespace vrml_primitives_window
