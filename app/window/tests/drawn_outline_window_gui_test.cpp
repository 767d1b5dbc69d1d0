// A long outline drawn with clicks in the main window: each click's node
// updates the object's geometry from the running sums, and the object ends
// as a full geometry update of it leaves it, its nodes where the clicks put
// them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/canvas_edit_bridge.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace drawn_outline {

struct DrawnOutline : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ShowPlan({0, 0, 0}, {40000, 40000, 6000});
  }
  // The object against a full geometry update of a copy of the tables.
  void ExpectFullGeometry(int object, const char* where) {
    Model3DClass full;
    full.NewModel();
    full.zones = M().zones;
    full.nodes = M().nodes;
    full.objects = M().objects;
    full.UpdateObjectGeometry(object);
    const ObjectData &kept = M().objects[object], &want = full.objects[object];
    EXPECT_EQ(std::memcmp(&kept, &want, sizeof(ObjectData)), 0)
        << where << ": centre " << kept.center.x << ", " << kept.center.y << " want " << want.center.x << ", "
        << want.center.y << "; area " << kept.area << " want " << want.area << "; exposed " << kept.exposed
        << " want " << want.exposed;
  }
  int IncrementalUpdates() {
    return dynamic_cast<CanvasEditBridge&>(window->Editing().host).Nodes().IncrementalUpdates();
  }
};

// A zigzag of 80 clicks with the line tool, each far enough from the
// others that no snap takes it to one of them, then Esc.
TEST_F(DrawnOutline, ALongPolylineEndsAsTheFullUpdateLeavesIt) {
  const int before = M().objects.Count();
  const int sums = IncrementalUpdates();
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  std::vector<Vector3D> points;
  for (int k = 0; k < 80; ++k)
    points.push_back({2000.0f + 400.0f * float(k), 10000.0f + float(k % 2) * 8000.0f + float(k % 5) * 900.0f, 0.0f});
  for (const Vector3D& p : points) ClickAt(p);
  ASSERT_EQ(M().objects.Count(), before + 1);
  const int line = before;
  ASSERT_EQ(M().objects[line].NodeCount(), int(points.size()));
  // Checked while the tool is still drawing, before finishing it may
  // update anything.
  ExpectFullGeometry(line, "while drawing");
  EXPECT_GT(IncrementalUpdates() - sums, 70) << "the clicks' nodes took the running sums";
  // Each node where its click put it, to the pixel and the grid's snap.
  for (size_t k = 0; k < points.size(); ++k) {
    const Vector3D& got = M().nodes[M().objects[line].firstNode + int(k)].position;
    EXPECT_NEAR(got.x, points[k].x, 250.0f) << k;
    EXPECT_NEAR(got.y, points[k].y, 250.0f) << k;
  }
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(M().objects[line].NodeCount(), int(points.size()));
  ExpectFullGeometry(line, "after Esc");
  // A polyline's area field holds its length in metres.
  double length = 0.0;
  for (size_t k = 1; k < points.size(); ++k) {
    const Vector3D& a = M().nodes[M().objects[line].firstNode + int(k) - 1].position;
    const Vector3D& b = M().nodes[M().objects[line].firstNode + int(k)].position;
    length += std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) + double(b.z - a.z) * (b.z - a.z));
  }
  EXPECT_NEAR(M().objects[line].area, length * 0.001, 1e-3);
}

}  // namespace drawn_outline
