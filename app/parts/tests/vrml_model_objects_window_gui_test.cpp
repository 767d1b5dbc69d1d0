// The model's objects in a VRML world through the real main window (File >
// Export, VRML filter), in both versions, each world read by an independent
// reader (tovrmlx3d): every cylinder of a thick line, turned as the file's
// transforms turn it (worked out here, not by the writer's code), runs from
// node to node; closed and open tubes, thin lines and points that write
// nothing, a spot light whose beam is wider than its field, the light's
// short body, a closed thin line's loop, a triangle's convexity and the
// wrapping of a long face's index list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/parts/tests/vrml_export_window_fixture.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/geometry.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "opengl/gl_view_record.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_view.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace vrml_model_objects_window {

namespace fs = std::filesystem;
using olx::exchange::VrmlOptionsDialog;

struct P3 {
  double x, y, z;
};
double Distance(const P3& a, const P3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Turns `p` by `angle` about the x axis or the z axis (right-handed).
P3 AboutX(const P3& p, double angle) {
  return {p.x, p.y * std::cos(angle) - p.z * std::sin(angle), p.y * std::sin(angle) + p.z * std::cos(angle)};
}
P3 AboutZ(const P3& p, double angle) {
  return {p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle), p.z};
}

// A cylinder as the file places it: its centre, the turns applied to its
// y axis (innermost first) and its height.
struct Tube {
  P3 centre{};
  std::vector<std::pair<char, double>> turns;  // outermost first, as written
  double height = 0, radius = 0;
  // Its two ends.
  std::pair<P3, P3> Ends() const {
    P3 axis{0, height / 2, 0};
    for (auto t = turns.rbegin(); t != turns.rend(); ++t) axis = t->first == 'x' ? AboutX(axis, t->second) : AboutZ(axis, t->second);
    return {{centre.x - axis.x, centre.y - axis.y, centre.z - axis.z},
            {centre.x + axis.x, centre.y + axis.y, centre.z + axis.z}};
  }
};

// Every cylinder of the world: 2.0 "Transform { # Line:" blocks with their
// nested turns, 1.0 TransformSeparators holding a Cylinder.
std::vector<Tube> Tubes(const std::string& text, bool v1) {
  std::vector<Tube> tubes;
  const std::string start = v1 ? "\n\t\tTransformSeparator {\n" : "\nTransform { # Line: ";
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    const std::size_t next = text.find(v1 ? start : std::string("\nTransform {"), at + 1);
    const std::string block = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (block.find("Cylinder {") == std::string::npos) continue;
    Tube t;
    const std::size_t move = block.find("translation ");
    if (move == std::string::npos ||
        std::sscanf(block.c_str() + move, "translation %lf %lf %lf", &t.centre.x, &t.centre.y, &t.centre.z) != 3)
      continue;
    static const std::regex turn("rotation ([01])\\.0 ([01])\\.0 ([01])\\.0\\s+(-?[0-9.]+)");
    for (std::sregex_iterator i(block.begin(), block.end(), turn), end; i != end; ++i)
      t.turns.push_back({(*i)[1] == "1" ? 'x' : 'z', std::stod((*i)[4])});
    std::sscanf(block.c_str() + block.find("height "), "height %lf", &t.height);
    std::sscanf(block.c_str() + block.find("radius ", block.find("Cylinder {")), "radius %lf", &t.radius);
    tubes.push_back(t);
  }
  return tubes;
}

struct VrmlModelObjectsTest : VrmlExportWindowFixture {
  std::string Export(const std::string& name, int version) {
    const std::string folder = olx::testing::TestFolder() + "/objects";
    fs::create_directories(folder);
    const std::string path = folder + "/" + name;
    ExportWorld(path, [version](VrmlOptionsDialog& d) {
      d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
      d.Box(olx::exchange::kVrmlSimulateOpenGL)->setChecked(false);
      d.Box(olx::exchange::kVrmlLights)->setChecked(true);
      d.List("ComboBoxWrlVersion")->setCurrentIndex(version);
    });
    return path;
  }
  static P3 World(const Vector3D& p) {
    const Vector3D& o = olx::exchange::TheVrmlSettings().origin;
    const double k = olx::exchange::TheVrmlSettings().scale;
    return {(p.x - o.x) * k, (p.z - o.z) * k, -(p.y - o.y) * k};
  }
  int Element(int32_t colour, float radius, float beam = 0.0f, float field = 0.0f) {
    LibraryClass& library = program.Library();
    const int e = library.AddElementSlot();
    library.GetElement(e)->internalColour = colour;
    library.SetElementProperty(e, 8, radius);
    library.SetElementProperty(e, 2, beam);   // hot spot
    library.SetElementProperty(e, 3, field);  // cut-off
    return e;
  }
  int Add(int type, int32_t flags, int element, const std::vector<Vector3D>& points) {
    int o = -1;
    switch (points.size()) {
      case 1: o = AddObject(type, flags, {points[0]}); break;
      case 2: o = AddObject(type, flags, {points[0], points[1]}); break;
      case 3: o = AddObject(type, flags, {points[0], points[1], points[2]}); break;
      default: o = AddObject(type, flags, {points[0], points[1], points[2], points[3]}); break;
    }
    M().objects[o].material = element;
    M().UpdateObjectGeometry(o);
    return o;
  }
};

// True when some tube of `tubes` runs between a and b (either way round).
bool HasTube(const std::vector<Tube>& tubes, const P3& a, const P3& b, double radius) {
  for (const Tube& t : tubes) {
    const auto [p, q] = t.Ends();
    if (std::fabs(t.radius - radius) > 1e-4) continue;
    if ((Distance(p, a) < 2e-4 && Distance(q, b) < 2e-4) || (Distance(p, b) < 2e-4 && Distance(q, a) < 2e-4))
      return true;
  }
  return false;
}

TEST_F(VrmlModelObjectsTest, TubesRunNodeToNodeAndEachKindWritesWhatItShould) {
  const int thick = Element(0x2060E0, 100.0f), thin = Element(0x20C020, 0.5f);
  const int spot = Element(0xFFFFFF, 200.0f, 60.0f, 40.0f);  // beam wider than field
  // A closed thick line of four nodes, sloped and turned: four cylinders,
  // four spheres. An open one of three nodes: two cylinders, one sphere.
  const std::vector<Vector3D> loop = {{0, 0, 0}, {3000, 1000, 500}, {2000, 4000, 2500}, {-1000, 2000, 1000}};
  const std::vector<Vector3D> open = {{6000, 0, 0}, {6000, 3000, 0}, {8000, 5000, 3000}};
  Add(kLineType, kObjClosed, thick, loop);
  Add(kLineType, 0, thick, open);
  // Writes nothing: a two-node thin line; a point without flag 1; a point
  // with it but a radius of 0.5.
  Add(kLineType, 0, thin, {{0, 9000, 0}, {1000, 9000, 0}});
  Add(kWall, 0, thick, {{0, 9500, 0}});
  Add(kWall, kObjPoint, thin, {{0, 9800, 0}});
  // A closed thin line: a line set whose index list goes back to 0.
  const int ring = Add(kLineType, kObjClosed, thin, {{0, 12000, 0}, {1000, 12000, 0}, {1000, 13000, 0}});
  // A triangle; a spot light 2.4 m up aimed down.
  const int triangle = Add(kWall, kObjSurface, thick, {{5000, 12000, 0}, {6000, 12000, 0}, {5000, 13000, 0}});
  const Vector3D lamp{10000, 10000, 2400};
  Add(kLight, kObjLine, spot, {lamp, {10000, 10000, 0}});
  M().elementDetail = 2;

  for (const int version : {0, 1}) {
    SCOPED_TRACE(version ? "VRML 1.0" : "VRML 2.0");
    const std::string file = Export(version ? "objects1.wrl" : "objects2.wrl", version);
    const std::string text = olx::testing::ReadText(file);
    ASSERT_FALSE(text.empty());
    const std::vector<Tube> tubes = Tubes(text, version == 1);
    // 4 + 2 cylinders of the lines and the spot light's body.
    EXPECT_EQ(tubes.size(), 4u + 2u + 1u) << text.substr(0, 3000);
    for (std::size_t i = 0; i < loop.size(); ++i)
      EXPECT_TRUE(HasTube(tubes, World(loop[i]), World(loop[(i + 1) % loop.size()]), 0.1)) << "loop edge " << i;
    for (std::size_t i = 0; i + 1 < open.size(); ++i)
      EXPECT_TRUE(HasTube(tubes, World(open[i]), World(open[i + 1]), 0.1)) << "open edge " << i;
    // The spot light's body: from the lamp a tenth of its radius (20 mm)
    // towards its target.
    EXPECT_TRUE(HasTube(tubes, World(lamp), World({10000, 10000, 2380}), 0.2));
    // Spheres: four joints of the loop, one of the open line; none for the
    // objects that write nothing.
    std::size_t spheres = 0;
    for (std::size_t at = text.find("Sphere {"); at != std::string::npos; at = text.find("Sphere {", at + 1)) ++spheres;
    EXPECT_EQ(spheres, 4u + 1u);
    // The spot: field raised to the 60 degree beam.
    if (version == 1) {
      EXPECT_NE(text.find("\t\tcutOffAngle 1.0\n\t\tdropOffRate 0.0\n"), std::string::npos) << text.substr(0, 3000);
    } else {
      EXPECT_NE(text.find("\tcutOffAngle 0.5\n\tbeamWidth 0.5\n"), std::string::npos) << text.substr(0, 3000);
      // The closed thin line goes back to its first point; the triangle is
      // convex.
      char shape[48];
      std::snprintf(shape, sizeof shape, "\nShape { # Object: %d\n", ring);
      const std::size_t r = text.find(shape);
      ASSERT_NE(r, std::string::npos);
      EXPECT_NE(text.find("IndexedLineSet", r), std::string::npos);
      EXPECT_NE(text.find("coordIndex [\n\t\t\t0 1 2 0  \n\t\t\t]", r), std::string::npos) << text.substr(r, 600);
      std::snprintf(shape, sizeof shape, "\nShape { # Object: %d\n", triangle);
      const std::size_t t = text.find(shape);
      ASSERT_NE(t, std::string::npos);
      EXPECT_NE(text.find("\n\t\tconvex TRUE\n\t\tsolid FALSE\n", t), std::string::npos) << text.substr(t, 800);
    }
    EXPECT_EQ(Problems(file), "");
  }
}

// The shipped downlight aimed down, exported as a spot light: its 30 degree
// hot spot is the beam inside its 90 degree cut-off. VRML 97 takes
// half-angles (beamWidth 15 deg = 0.262 rad, cutOffAngle 45 deg = 0.785
// rad); VRML 1.0 the cut-off 90 deg = 1.571 rad with a drop-off rate of
// (90 - 30) / 90 = 0.667.
TEST_F(VrmlModelObjectsTest, TheShippedDownlightKeepsItsHotSpot) {
  const int lamp = program.Library().FindElement("Downlight_100W");
  ASSERT_GE(lamp, 0);
  Add(kLight, kObjLine, lamp, {{1000, 1000, 3000}, {1000, 1000, 0}});
  for (const int version : {0, 1}) {
    SCOPED_TRACE(version ? "VRML 1.0" : "VRML 2.0");
    const std::string text = olx::testing::ReadText(Export(version ? "lamp1.wrl" : "lamp2.wrl", version));
    ASSERT_FALSE(text.empty());
    if (version == 1)
      EXPECT_NE(text.find("\t\tcutOffAngle 1.6\n\t\tdropOffRate 0.7\n"), std::string::npos) << text;
    else
      EXPECT_NE(text.find("\tcutOffAngle 0.8\n\tbeamWidth 0.3\n"), std::string::npos) << text;
  }
}
}  // namespace vrml_model_objects_window

namespace vrml_model_objects_window {

// The points of every line the world draws for object `o` in VRML 2.0
// ("Shape { # Line o."), one list per line.
std::vector<std::vector<P3>> LinesOf(const std::string& text, int o) {
  std::vector<std::vector<P3>> lines;
  const std::string start = "\nShape { # Line " + std::to_string(o) + ".\n";
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    std::size_t p = text.find("point [\n", at) + 8;
    const std::size_t end = text.find("]", p);
    std::vector<P3> points;
    while (p < end) {
      P3 q{};
      if (std::sscanf(text.c_str() + p, " %lf %lf %lf", &q.x, &q.y, &q.z) != 3) break;
      points.push_back(q);
      p = text.find('\n', p) + 1;
    }
    lines.push_back(points);
  }
  return lines;
}

// "&Simulate current OpenGL display settings" with surfaces not drawn and
// outlines in the material's colour: a sloped tube is two rings round its
// ends, square to its axis, joined by straight lines; a sphere is its three
// axis lines and meridians and parallels 5 % outside it. All worked out here
// from the nodes, not by the writer's rotation.
TEST_F(VrmlModelObjectsTest, TheSketchedTubeAndSphereSitOnTheirNodes) {
  const int thick = Element(0x2060E0, 200.0f);
  const Vector3D p1{0, 0, 0}, p2{3000, 2000, 1500}, c{6000, 0, 1000};
  const int tube = Add(kLineType, 0, thick, {p1, p2});
  const int ball = Add(kWall, kObjPoint, thick, {c});
  M().elementDetail = 2;
  GLViewRecord& view = window->Part<OpenGLParts>()->View().Renderer().view;
  view.surfaceMode = kGLColourOff;
  view.outlineMode = kGLColourMaterial;
  view.displayFlags &= ~(kGLSketchLines | kGLSegmentLines | kGLExtendLines);
  const std::string folder = olx::testing::TestFolder() + "/sketched";
  fs::create_directories(folder);
  ExportWorld(folder + "/sketched.wrl", [](VrmlOptionsDialog& d) {
    d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
    d.Box(olx::exchange::kVrmlSimulateOpenGL)->setChecked(true);
    d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
  });
  const std::string text = olx::testing::ReadText(folder + "/sketched.wrl");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("Cylinder {"), std::string::npos) << "no solid with surfaces off";
  EXPECT_EQ(text.find("Sphere {"), std::string::npos);
  const double r = 0.2;
  const P3 a = World(p1), b = World(p2), centre = World(c);
  const P3 axis{b.x - a.x, b.y - a.y, b.z - a.z};
  const double length = std::hypot(axis.x, axis.y, axis.z);
  const auto tubeLines = LinesOf(text, tube);
  ASSERT_GE(tubeLines.size(), 3u);
  std::size_t ringPoints = 0;
  for (const auto& line : tubeLines)
    for (const P3& q : line) {
      // Each point is on the ring round one end: r from it, square to the axis.
      const P3& end = Distance(q, a) < Distance(q, b) ? a : b;
      EXPECT_NEAR(Distance(q, end), r, 2e-4);
      const double along = ((q.x - end.x) * axis.x + (q.y - end.y) * axis.y + (q.z - end.z) * axis.z) / length;
      EXPECT_NEAR(along, 0.0, 2e-4) << "a ring point off the plane square to the axis";
      ++ringPoints;
    }
  EXPECT_GT(ringPoints, 20u);
  const auto ballLines = LinesOf(text, ball);
  ASSERT_GE(ballLines.size(), 4u);
  int axes = 0;
  for (const auto& line : ballLines) {
    if (line.size() == 2 && std::fabs(Distance(line[0], line[1]) - 2 * r) < 2e-4 &&
        Distance({(line[0].x + line[1].x) / 2, (line[0].y + line[1].y) / 2, (line[0].z + line[1].z) / 2}, centre) <
            2e-4) {
      ++axes;
      continue;
    }
    for (const P3& q : line) EXPECT_NEAR(Distance(q, centre), 1.05 * r, 2e-4);
  }
  EXPECT_EQ(axes, 3);
  EXPECT_EQ(Problems(folder + "/sketched.wrl"), "");
}

}  // namespace vrml_model_objects_window

namespace vrml_model_objects_window {

// A thin line in a VRML world: lines are not lit, so a reader draws them in
// a colour of their own or, without one, in the material's emissive colour,
// which the element's material leaves black. The line carries its element's
// colour (2.0: a Color node; 1.0: a material of that emissive colour after
// the element's), goes back to its first point when closed, and view3dscene
// draws it in that colour.
TEST_F(VrmlModelObjectsTest, AThinLineIsDrawnInItsElementsColour) {
  const int green = Element(0x20C020, 0.5f);  // 0x00BBGGRR: a green
  const int ring = Add(kLineType, kObjClosed, green, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  const QString viewer = QStandardPaths::findExecutable(QStringLiteral("view3dscene"));
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  for (const int version : {0, 1}) {
    SCOPED_TRACE(version ? "VRML 1.0" : "VRML 2.0");
    const std::string file = Export(version ? "thin1.wrl" : "thin2.wrl", version);
    const std::string text = olx::testing::ReadText(file);
    std::string world = text;
    if (version == 0) {
      char shape[48];
      std::snprintf(shape, sizeof shape, "\nShape { # Object: %d\n", ring);
      const std::size_t at = text.find(shape);
      ASSERT_NE(at, std::string::npos) << text.substr(0, 3000);
      const std::string block = text.substr(at, text.find("\nShape {", at + 1) - at);
      EXPECT_NE(block.find("geometry IndexedLineSet"), std::string::npos);
      EXPECT_NE(block.find("color Color {\n\t\t\tcolor [\n\t\t\t\t0.125  0.753  0.125\n"), std::string::npos) << block;
      EXPECT_NE(block.find("colorPerVertex FALSE"), std::string::npos) << block;
      EXPECT_NE(block.find("0 1 2 3 0  "), std::string::npos) << block;
      // The line alone with the material definitions (no sky, no sun).
      world = "#VRML V2.0 utf8\n" +
              text.substr(text.find("\n# Materials."), text.find("\nShape {") - text.find("\n# Materials.")) + block +
              "\n";
    } else {
      char set[48];
      std::snprintf(set, sizeof set, "IndexedLineSet { # %d.\n", ring);
      const std::size_t at = text.find(set);
      ASSERT_NE(at, std::string::npos) << text.substr(0, 3000);
      EXPECT_NE(text.find("coordIndex [ 0, 1, 2, 3, 0, -1 ]", at), std::string::npos) << text.substr(at, 200);
      const std::size_t colour = text.rfind("\t\t\temissiveColor  0.125  0.753  0.125\n", at);
      EXPECT_NE(colour, std::string::npos) << text.substr(0, at + 100);
      EXPECT_LT(text.rfind("USE ", at), colour) << "the element's material first, then the line's colour";
    }
    EXPECT_EQ(Problems(file), "");
    if (viewer.isEmpty() || xvfb.isEmpty()) continue;
    const std::string alone = file + ".alone.wrl", shot = file + ".png";
    olx::testing::WriteText(alone, world);
    QProcess p;
    p.start(xvfb, {QStringLiteral("-a"), viewer, QString::fromStdString(alone), QStringLiteral("--screenshot"),
                   QStringLiteral("0"), QString::fromStdString(shot)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    int greens = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        greens += qGreen(c) > 120 && qRed(c) < 90 && qBlue(c) < 90;
      }
    EXPECT_GT(greens, 200) << shot;
  }
}

}  // namespace vrml_model_objects_window
