// An L-shaped outline drawn with clicks in plan faces the way the whole
// outline turns, whichever corner the clicks start at: started so that its
// second node is the reflex corner, a zone's floor still faces down, its
// top up and its sides out, and a plane drawn anticlockwise still faces up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The L: 8 x 4 m with a 4 x 4 m arm up its left, anticlockwise seen from
// above, listed from corner `start` on (corner 3, (4000, 4000), is reflex).
std::vector<Vector3D> LFrom(int start, float dx) {
  const Vector3D corners[6] = {{0, 0, 0},       {8000, 0, 0},    {8000, 4000, 0},
                               {4000, 4000, 0}, {4000, 8000, 0}, {0, 8000, 0}};
  std::vector<Vector3D> out;
  for (int k = 0; k < 6; ++k) {
    Vector3D p = corners[(start + k) % 6];
    p.x += dx;
    out.push_back(p);
  }
  return out;
}

// The plan outline of an object's nodes.
struct PlanOutline {
  std::vector<double> x, y;
  // Crossing count of a ray towards +x.
  bool Inside(double px, double py) const {
    bool in = false;
    for (std::size_t i = 0, j = x.size() - 1; i < x.size(); j = i++)
      if ((y[i] > py) != (y[j] > py) && px < x[j] + (py - y[j]) * (x[i] - x[j]) / (y[i] - y[j])) in = !in;
    return in;
  }
  // The shoelace formula, m2 (anticlockwise positive).
  double Area() const {
    double sum = 0.0;
    for (std::size_t i = 0, j = x.size() - 1; i < x.size(); j = i++) sum += x[j] * y[i] - x[i] * y[j];
    return 0.5 * sum * 1e-6;
  }
};

struct OutlineFacing : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ShowPlan({0, 0, 0}, {60000, 20000, 6000});
  }
  Vector3D Normal(int object) {
    Vector3D tip;
    EXPECT_TRUE(M().GetObjectNormalPoint(object, tip, 1000.0f));
    return tip - M().objects[object].center;
  }
  PlanOutline Outline(int object) {
    PlanOutline out;
    for (int n = M().objects[object].firstNode; n < M().objects[object].lastNode; ++n) {
      out.x.push_back(M().nodes[n].position.x);
      out.y.push_back(M().nodes[n].position.y);
    }
    return out;
  }
  std::string Nodes(int object) {
    std::string out;
    for (int n = M().objects[object].firstNode; n < M().objects[object].lastNode; ++n)
      out += " (" + std::to_string(int(M().nodes[n].position.x)) + "," + std::to_string(int(M().nodes[n].position.y)) + "," +
             std::to_string(int(M().nodes[n].position.z)) + ")";
    return out;
  }
  // Draws the outline with the tool of `command`; the first object it made.
  int Draw(int command, const std::vector<Vector3D>& points) {
    const int before = M().objects.Count();
    EXPECT_EQ(Do(command, 0), 1);
    for (const Vector3D& p : points) ClickAt(p);
    QTest::keyClick(window->View(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_GT(M().objects.Count(), before);
    return before;
  }
};

struct Start {
  int corner;
  float dx;
  const char* what;
};

// Corner 0 is convex; from corner 2 the second node is the reflex corner.
const Start kStarts[] = {{0, 2000, "from a convex corner"}, {2, 30000, "second node at the reflex corner"}};

TEST_F(OutlineFacing, AZoneDrawnFromAnyCornerHasItsFloorDownItsTopUpAndItsSidesOut) {
  keepOffered = true;
  AnswerPrompts();
  for (const Start& s : kStarts) {
    SCOPED_TRACE(s.what);
    prompts.clear();
    const int floor = Draw(cmd::kDrawZone, LFrom(s.corner, s.dx));
    const int zone = M().objects[floor].zone;
    ASSERT_GT(zone, 0);
    // Finishing the outline names its zone.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].rfind("Rename Zone|Enter name of just created zone:|", 0), 0u) << prompts[0];
    EXPECT_TRUE(M().zones[zone].flags & kZoneThermal);
    // The clicks took the grid's snap: the L as drawn, anticlockwise.
    const PlanOutline l = Outline(floor);
    ASSERT_GT(l.Area(), 40.0) << Nodes(floor);
    EXPECT_NEAR(M().objects[floor].area, l.Area(), 0.01);
    int tops = 0, sides = 0;
    for (int i = floor; i < M().objects.Count(); ++i) {
      if (M().objects[i].zone != zone || !(M().objects[i].flags & kObjSurface)) continue;
      const ObjectData& o = M().objects[i];
      const Vector3D n = Normal(i);
      if (i == floor) {
        EXPECT_LT(n.z, -900.0f) << "the floor faces down";
      } else if (std::fabs(n.z) > 900.0f) {
        ++tops;
        EXPECT_GT(n.z, 900.0f) << "the top faces up";
        EXPECT_GT(o.center.z, 100.0f);
      } else {
        ++sides;
        // A step out along the side's normal leaves the L, a step in enters it.
        const Vector3D out = o.center + n * 0.2f, in = o.center - n * 0.2f;
        EXPECT_FALSE(l.Inside(out.x, out.y)) << "side " << i << " faces in";
        EXPECT_TRUE(l.Inside(in.x, in.y)) << "side " << i << Nodes(i);
      }
    }
    EXPECT_EQ(tops, 1);
    EXPECT_EQ(sides, 6);
  }
}

TEST_F(OutlineFacing, APlaneDrawnAnticlockwiseFacesUpFromAnyCorner) {
  for (const Start& s : kStarts) {
    SCOPED_TRACE(s.what);
    const int plane = Draw(cmd::kDrawPlane, LFrom(s.corner, s.dx));
    ASSERT_TRUE(M().objects[plane].flags & kObjSurface);
    EXPECT_EQ(M().objects[plane].NodeCount(), 6);
    EXPECT_GT(Normal(plane).z, 900.0f);
    const PlanOutline l = Outline(plane);
    ASSERT_GT(l.Area(), 40.0) << Nodes(plane);
    EXPECT_NEAR(M().objects[plane].area, l.Area(), 0.01);
  }
}

}  // namespace
