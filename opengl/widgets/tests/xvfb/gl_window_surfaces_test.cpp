// Surfaces in the OpenGL window itself (a real context under Xvfb): a wall
// with a half-clear window in it, in front of a green wall, and a thick
// line. The window marks the see-through surface when it is shown; the
// picture shows the wall's hole, the pane mixing with what lies behind and
// the line as a tube.
#include "opengl/widgets/tests/xvfb/gl_window_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "opengl/gl_matrix.h"

namespace {

class GLWindowSurfacesTest : public gltest::GLWindowFixture {
 protected:
  int Element(const char* name, int32_t colour, float transparency, float radius = 0.0f) {
    ElementRecord e{};
    InitElementRecord(e);
    std::snprintf(e.name, sizeof e.name, "%s", name);
    e.externalColour = e.internalColour = colour;
    e.properties[kPropTransparency] = transparency;
    e.properties[kPropRadius] = radius;
    return library.AddElement(e, 0);
  }
  int Object(int zone, int type, int32_t flags, const std::vector<Vector3D>& points, int material) {
    model.currentZone = zone;
    const int o = model.AddObject(type, flags);
    model.objects[o].flags = flags;
    model.objects[o].zone = zone;
    model.objects[o].material = material;
    for (std::size_t k = 0; k < points.size(); ++k)
      model.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
    model.UpdateObjectGeometry(o);
    return o;
  }
  // An upright rectangle in the plane y = w.
  int Upright(int zone, int type, float w, float x0, float z0, float x1, float z1, int material) {
    return Object(zone, type, kObjSurface | kObjClosed, {{x1, w, z0}, {x0, w, z0}, {x0, w, z1}, {x1, w, z1}},
                  material);
  }
  QRgb At(DrawGLClass& gl, const QImage& image, const Vector3D& p) {
    glmath::Point3 s;
    EXPECT_TRUE(glmath::Project(glmath::ToPoint3(p), gl.modelView, gl.projection, gl.viewport, s));
    return image.pixel(int(s.x), image.height() - 1 - int(s.y));
  }
};

TEST_F(GLWindowSurfacesTest, AWindowInAWallIsAHoleWithAHalfClearPane) {
  model.modified = 0;
  model.NewModel();
  const int red = Element("Brick", 0x0000FF, 0.0f), green = Element("Hedge", 0x00FF00, 0.0f);
  const int glass = Element("Tinted", 0xFF0000, 0.5f), tube = Element("Rail", 0xFFFFFF, 0.0f, 150.0f);
  std::string name = "Zone";
  const int zone = model.AddZone(name);
  const int wall = Upright(zone, kWall, 0.0f, 0.0f, 0.0f, 8000.0f, 3000.0f, red);
  Upright(zone, kWall, 4000.0f, -4000.0f, -2000.0f, 12000.0f, 5000.0f, green);
  const int pane = Upright(zone, kWindow, 0.0f, 1000.0f, 1000.0f, 3000.0f, 2000.0f, glass);
  model.objects[pane].flags |= kObjLinkedChild | kObjHeldInPlane;
  model.objects[pane].link = wall;
  model.objects[wall].flags |= kObjHasChildren;
  model.UpdateObjectGeometry(pane);
  model.UpdateObjectGeometry(wall);
  Object(zone, kLineType, 0, {{4500, -500, 2500}, {7500, -500, 2500}}, tube);

  OpenGLWindow& w = Open();
  // Shown, the window sends the see-through pane to the pass drawn last.
  EXPECT_TRUE(model.objects[pane].flags & kObjOpenGL);
  EXPECT_FALSE(model.objects[wall].flags & kObjOpenGL);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  gl.view.displayFlags = 0;
  gl.view.surfaceMode = kGLColourMaterial;
  gl.view.outlineMode = kGLColourOff;
  gl.view.viewMode = kGLPerspective;
  gl.view.extentsMin = {0, 0, 0};
  gl.view.extentsMax = {8000, 4000, 3000};
  gl.view.target = {4000, 0, 1500};
  gl.view.azimuth = -1.5707964f;  // looking north at the wall's face
  gl.view.altitude = 0.0f;
  gl.view.viewDistance = 20000.0f;
  gl.view.fieldOfView = 30.0f;
  gl.PlaceEye(1.0f);
  gl.UpdateDepthRange();
  ASSERT_EQ(gl.Redraw(1), 1);
  const QImage image = Picture();
  image.save(QString::fromStdString(olx::testing::TestFolder() + "/gl_window_wall_with_pane.png"));
  if (const char* dir = std::getenv("ORIELUX_RENDER_DIR"))
    image.save(QString::fromStdString(std::string(dir) + "/gl_window_wall_with_pane.png"));
  ASSERT_TRUE(gl.ComputeCamera());
  // Through the pane: half blue pane, half the green wall behind; no red.
  const QRgb through = At(gl, image, {2000, 0, 1500});
  EXPECT_NEAR(qBlue(through), 128, 6);
  EXPECT_NEAR(qGreen(through), 127, 6);
  EXPECT_LT(qRed(through), 10);
  // The wall round it is solid red.
  for (const Vector3D& p : {Vector3D{500, 0, 1500}, Vector3D{2000, 0, 500}, Vector3D{2000, 0, 2500}}) {
    const QRgb c = At(gl, image, p);
    EXPECT_GT(qRed(c), 245) << p.x << "," << p.z;
    EXPECT_LT(qGreen(c), 10) << p.x << "," << p.z;
  }
  // The rail in front of the wall: white along its axis, red a tube's
  // width away.
  const QRgb rail = At(gl, image, {6000, -500, 2500});
  EXPECT_GT(qGreen(rail), 200);
  EXPECT_GT(qBlue(rail), 200);
  const QRgb beside = At(gl, image, {6000, -500, 2900});
  EXPECT_LT(qGreen(beside), 10);
}

}  // namespace
