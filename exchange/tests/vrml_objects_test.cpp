// The object writers of the VRML export: what each kind of object becomes
// (face sets with bridged openings, line sets, tubes, spheres, lights), the
// index wrapping of long faces, and the OpenGL view's sketch style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "exchange/tests/support/exchange_fixture.h"
#include "exchange/vrml_writer.h"

namespace olx::exchange::testing {
namespace {

class VrmlObjects : public ExchangeTest {
 protected:
  VrmlObjects() {
    std::string zone = "Zone";
    model.AddZone(zone);
    inputs.library = &library;
  }
  int Element(int type, float radius, int32_t colour = 0x102030) {
    const int slot = library.AddElementSlot();
    ElementRecord& r = *library.GetElement(slot);
    r = ElementRecord{};
    r.type = type;
    std::snprintf(r.name, sizeof(r.name), "E%d", slot);
    r.internalColour = r.externalColour = colour;
    r.properties[8] = radius;
    return slot;
  }
  int Add(int type, int32_t flags, int element, const std::vector<Vector3D>& nodes) {
    const int o = model.AddObject(type, flags);
    int k = 0;
    for (const Vector3D& p : nodes) model.AddObjectNode(o, k++, p.x, p.y, p.z);
    model.UpdateObjectGeometry(o);
    model.objects[o].material = model.objects[o].alternate = element;
    return o;
  }
  // The text one object writes.
  std::string Written(int object) {
    VrmlWriter w(model, settings, inputs);
    written = w.WriteObject(object);
    return w.out;
  }
  VrmlExportSettings settings;
  VrmlExportInputs inputs;
  int written = 0;
};

TEST_F(VrmlObjects, EachKindOfObject) {
  struct Case {
    const char* what;
    int type;
    int32_t flags;
    float radius;
    std::vector<Vector3D> nodes;
    int32_t options;
    int result;
    size_t cylinders, spheres, faces, lines;
  };
  const std::vector<Vector3D> square = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
  const Case cases[] = {
      {"a two-node thin line", kLineType, 0, 0.5f, {{0, 0, 0}, {1000, 0, 0}}, 0, 0, 0, 0, 0, 0},
      {"a three-node thin line", kLineType, 0, 0.5f, {{0, 0, 0}, {1000, 0, 0}, {1000, 900, 0}}, 0, 1, 0, 0, 0, 1},
      {"a closed thick line of four nodes", kLineType, kObjClosed, 20.0f, square, 0, 1, 4, 4, 0, 0},
      {"the same line open", kLineType, 0, 20.0f, square, 0, 1, 3, 2, 0, 0},
      {"a surface", kFloor, kObjSurface | kObjClosed, 0.0f, square, 0, 1, 0, 0, 1, 0},
      {"a point without its flag", kPointType, 0, 50.0f, {{5, 5, 5}}, 0, 0, 0, 0, 0, 0},
      {"a point of radius 0.5", kPointType, kObjPoint, 0.5f, {{5, 5, 5}}, 0, 0, 0, 0, 0, 0},
      {"a point of radius 50", kPointType, kObjPoint, 50.0f, {{5, 5, 5}}, 0, 1, 0, 1, 0, 0},
      {"a point light", kLight, kObjPoint, 80.0f, {{5, 5, 5}}, kVrmlLights, 1, 0, 1, 0, 0},
      {"a spot light", kLight, kObjLine, 80.0f, {{5, 5, 2000}, {5, 5, 0}}, kVrmlLights, 1, 1, 0, 0, 0},
      {"a spot light on its target", kLight, kObjLine, 80.0f, {{5, 5, 5}, {5, 5, 5}}, kVrmlLights, 1, 0, 0, 0, 0},
      {"a line-flagged wall", kWall, kObjSurface | kObjLine, 0.0f, square, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    settings.options = c.options;
    const int o = Add(c.type, c.flags, Element(c.type, c.radius), c.nodes);
    const std::string text = Written(o);
    EXPECT_EQ(written, c.result) << c.what;
    EXPECT_EQ(Occurrences(text, "geometry Cylinder"), c.cylinders) << c.what << "\n" << text;
    EXPECT_EQ(Occurrences(text, "geometry Sphere"), c.spheres) << c.what;
    EXPECT_EQ(Occurrences(text, "geometry IndexedFaceSet"), c.faces) << c.what;
    EXPECT_EQ(Occurrences(text, "geometry IndexedLineSet"), c.lines) << c.what;
    EXPECT_EQ(text.find("nan"), std::string::npos) << c.what;
  }
}

TEST_F(VrmlObjects, OpeningsAreBridgedIntoTheirSurface) {
  const int wall = Element(kWall, 0.0f);
  const int triangle = Add(kWall, kObjSurface | kObjClosed, wall, {{0, 0, 0}, {3000, 0, 0}, {1500, 0, 3000}});
  EXPECT_NE(Written(triangle).find("\n\t\tconvex TRUE\n"), std::string::npos);
  const int window = Add(kWindow, kObjSurface | kObjClosed | kObjLinkedChild | kObjHeldInPlane, wall,
                         {{1000, 0, 500}, {2000, 0, 500}, {1500, 0, 1500}});
  model.objects[window].link = triangle;
  model.objects[triangle].flags |= kObjHasChildren;
  const std::string text = Written(triangle);
  EXPECT_NE(text.find("\n\t\tconvex FALSE\n"), std::string::npos);
  // 3 + 3 + 2 points: the opening last to first (same facing), its last
  // node again, then the wall's last node.
  EXPECT_EQ(Occurrences(text, ",\n"), 8u) << text;
  // Written as the triangles covering the wall less its opening (a face
  // touching itself along the bridge is one viewers cannot triangulate):
  // 4.5 m2 - 0.5 m2 = 4.0 m2, in the x-y plane of the written points.
  std::vector<double> xs, ys;
  {
    size_t at = text.find("point [\n");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t end = text.find("]", at);
    at += 8;
    double x = 0, y = 0, z = 0;
    int used = 0;
    while (at < end && std::sscanf(text.c_str() + at, "%lf %lf %lf,%n", &x, &y, &z, &used) == 3) {
      xs.push_back(x);
      ys.push_back(y);
      at += size_t(used);
    }
  }
  std::vector<int> indices;
  {
    size_t at = text.find("coordIndex [") + 12;
    const size_t end = text.find("]", at);
    int value = 0, used = 0;
    while (at < end && std::sscanf(text.c_str() + at, "%d%n", &value, &used) == 1) {
      indices.push_back(value);
      at += size_t(used);
    }
  }
  double area = 0;
  int triangles = 0;
  for (size_t k = 0; k + 2 < indices.size(); k += 4) {
    const int a = indices[k], b = indices[k + 1], c = indices[k + 2];
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0 && size_t(std::max({a, b, c})) < xs.size()) << text;
    if (k + 3 < indices.size()) {
      EXPECT_EQ(indices[k + 3], -1) << text;
    }
    area += std::fabs((xs[b] - xs[a]) * (ys[c] - ys[a]) - (xs[c] - xs[a]) * (ys[b] - ys[a])) / 2;
    ++triangles;
  }
  EXPECT_EQ(triangles, 6) << text;  // an outline of 3 around a hole of 3
  EXPECT_NEAR(area, 4.0, 1e-6) << text;
  const size_t second = text.find("\t\t\t\t1.50000  3.00000  0.00000,\n\t\t\t\t1.50000  1.50000");
  EXPECT_NE(second, std::string::npos) << text;
}

TEST_F(VrmlObjects, LongFacesWrapTheirIndices) {
  std::vector<Vector3D> nodes;
  for (int k = 0; k < 40; ++k) nodes.push_back({float(k * 100), float((k % 2) * 50 + k * k), 0.0f});
  const int o = Add(kFloor, kObjSurface | kObjClosed, Element(kFloor, 0.0f), nodes);
  const std::string text = Written(o);
  EXPECT_NE(text.find("\t\t\t0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 \n\t\t\t16 "), std::string::npos) << text;
  EXPECT_NE(text.find("32 \n\t\t\t33 "), std::string::npos);
  settings.options = kVrmlVersion1;
  EXPECT_NE(Written(o).find("15, \n\t\t\t16, "), std::string::npos);
}

TEST_F(VrmlObjects, SpotAnglesAreKeptInOrder) {
  const int lamp = Element(kLight, 50.0f);
  library.GetElement(lamp)->properties[2] = 80.0f;  // hot spot (beam) above cut-off (field)
  library.GetElement(lamp)->properties[3] = 40.0f;
  const int o = Add(kLight, kObjLine, lamp, {{0, 0, 3000}, {0, 0, 0}});
  settings.options = kVrmlLights | kVrmlVersion1;
  EXPECT_NE(Written(o).find("\t\tcutOffAngle 1.4\n\t\tdropOffRate 0.0\n"), std::string::npos);
  settings.options = kVrmlLights;
  inputs.extentsMin = {0, 0, 0};
  inputs.extentsMax = {3000, 4000, 0};
  // The reach in metres, as the coordinates: 2 x 5 m.
  EXPECT_NE(Written(o).find("\tradius 10.0\n"), std::string::npos);
}

// The shipped downlight: a 30 degree hot spot inside a 90 degree cut-off.
// VRML 97 takes half-angles: beamWidth 15 deg = 0.262 rad, cutOffAngle 45
// deg = 0.785 rad; VRML 1.0 the cut-off 90 deg = 1.571 rad and a drop-off
// rate of (90 - 30) / 90 = 0.667. Before, the two angles were swapped and
// the hot spot lost (beamWidth 0.8, drop-off 0.0).
TEST_F(VrmlObjects, ASpotLightKeepsItsHotSpotInsideItsCutOff) {
  const int lamp = library.FindElement("Downlight_100W");
  ASSERT_GE(lamp, 0);
  ASSERT_EQ(library.GetElement(lamp)->properties[2], 30.0f);
  ASSERT_EQ(library.GetElement(lamp)->properties[3], 90.0f);
  const int o = Add(kLight, kObjLine, lamp, {{1000, 1000, 3000}, {1000, 1000, 0}});
  settings.options = kVrmlLights;
  std::string text = Written(o);
  EXPECT_NE(text.find("\tcutOffAngle 0.8\n\tbeamWidth 0.3\n"), std::string::npos) << text;
  settings.options = kVrmlLights | kVrmlVersion1;
  text = Written(o);
  EXPECT_NE(text.find("\t\tcutOffAngle 1.6\n\t\tdropOffRate 0.7\n"), std::string::npos) << text;
}

TEST_F(VrmlObjects, SketchStyleFollowsTheOpenGLView) {
  const int o = Add(kFloor, kObjSurface | kObjClosed, Element(kFloor, 0.0f),
                    {{0, 0, 0}, {5000, 0, 0}, {5000, 5000, 0}, {0, 5000, 0}});
  settings.options = kVrmlSimulateOpenGL;
  inputs.gl.outlineMode = kGLColourForeground;
  inputs.gl.foreground = 0x0000FF;  // red
  inputs.gl.surfaceMode = kGLColourOff;
  inputs.gl.displayFlags = kGLSketchLines | kGLSegmentLines;
  inputs.gl.strokeCount = 3;
  inputs.gl.segmentLength = 1000.0f;
  std::string text = Written(o);
  EXPECT_EQ(text.find("IndexedFaceSet"), std::string::npos) << "surfaces off keep their outlines only";
  EXPECT_EQ(Occurrences(text, "\nShape { # Outline 0.\n"), 12u);  // four edges, three strokes each
  EXPECT_NE(text.find("\t\t\t\t1.000  0.000  0.000\n"), std::string::npos) << "the foreground colour";
  // Segmented: a 5 m stroke in 1 m steps has six points.
  const size_t first = text.find("\nShape { # Outline 0.\n");
  const std::string stroke = text.substr(first, text.find("\nShape", first + 1) - first);
  EXPECT_EQ(Occurrences(stroke, ",\n"), 6u) << stroke;
  // Without the option the same record changes nothing.
  settings.options = 0;
  text = Written(o);
  EXPECT_EQ(text.find("Outline"), std::string::npos);
  EXPECT_NE(text.find("IndexedFaceSet"), std::string::npos);
}

TEST_F(VrmlObjects, ASketchedSphereGetsAxisLinesWhenSurfacesAreOff) {
  const int o = Add(kPointType, kObjPoint, Element(kPointType, 500.0f), {{0, 0, 0}});
  settings.options = kVrmlSimulateOpenGL;
  inputs.gl.outlineMode = kGLColourForeground;
  inputs.gl.surfaceMode = kGLColourOff;
  const std::string text = Written(o);
  EXPECT_EQ(text.find("geometry Sphere"), std::string::npos);
  // Three axis lines, four meridians and three parallels at pi/4.
  EXPECT_EQ(Occurrences(text, "\nShape { # Line 0.\n"), 10u) << text;
}

}  // namespace
}  // namespace olx::exchange::testing
