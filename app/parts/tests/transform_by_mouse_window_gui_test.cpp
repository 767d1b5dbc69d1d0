// A transform dragged with the mouse on the real main window over the sample
// house in plan: the press on the selected wall picks up the base point, the
// next press puts the wall down moved by the drag, as one undo step, and the
// tool stays armed for the next transform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct TransformByMouseWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
  }
  ModelCanvasWidget* View() { return window->View(); }
  Canvas3DClass& Canvas() { return window->Canvas().canvas; }
  QPoint Pixel(const Vector3D& p) {
    float s[2];
    Canvas().ModelToScreen(s, p.x, p.y, p.z);
    return QPoint(int(std::lround(s[0])), int(std::lround(s[1])));
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(View(), &e);
  }
  void Click(QPoint at) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
};

TEST_F(TransformByMouseWindowTest, TheNextPressPutsTheWallDownAsOneUndoStepAndTheToolStaysArmed) {
  // The longest wall: its middle is far from every other object's line.
  int wall = -1;
  float longest = 0;
  for (int i = 0; i < M().GetObjectCount(); ++i) {
    const ObjectData& o = M().objects[i];
    if (o.NodeCount() < 2) continue;
    const Vector3D p = M().nodes[o.firstNode].position, q = M().nodes[o.firstNode + 1].position;
    const float l = Distance3D(p, q);
    if (o.type == 4 /* wall */ && l > longest && p.z == q.z && std::fabs(p.y - q.y) < 1) {
      longest = l;
      wall = i;
    }
  }
  ASSERT_GE(wall, 0);
  SelectOnly(wall);
  auto first = [&] { return M().nodes[M().objects[wall].firstNode].position; };
  const Vector3D a = first(), b = M().nodes[M().objects[wall].firstNode + 1].position;
  const Vector3D base = (a + b) * 0.5f;
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);  // Modify > Transform > Move
  const QPoint from = Pixel(base);
  const QPoint to = from + QPoint(0, 40);
  Click(from);
  Send(QEvent::MouseMove, from + QPoint(0, 20), Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  // The wall went down the screen (south in plan), x unchanged.
  EXPECT_LT(first().y, a.y - 100.0f);
  EXPECT_NEAR(first().x, a.x, 1.0f);
  EXPECT_EQ(window->Editing().GetDragState(), -200) << "armed for the next transform";
  // One undo step puts it back.
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_NEAR(first().y, a.y, 0.5f);
  EXPECT_NEAR(first().x, a.x, 0.5f);
}

}  // namespace
