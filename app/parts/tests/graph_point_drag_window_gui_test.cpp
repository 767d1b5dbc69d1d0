// Dragging a point of the element editor's acoustic graph in the program as
// it opens the editor: the graph on screen follows the mouse while the
// button is held (the press marks the point as selected, each move shows the
// point and its lines where the value now is), not only once the graph is
// redrawn for another reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTabWidget>
#include <QTest>

#include <functional>

#include "app/parts/tests/element_profile_page.h"
#include "app/program.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/paint_count.h"
#include "commands/command_ids.h"
#include "common/graph2d.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/material_editor.h"
#include "libraries/schedule_editor/schedule_editor.h"
#include "libraries/element_library.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GraphPointDragWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  void OnAcousticPage(const std::function<void(TFormMaterials*)>& act) {
    const int wall = program.Library().FindElement("BrickCavity_Plastered");
    ASSERT_GE(wall, 0);
    OnElementProfilePage(*this, wall, act);
  }
};

TEST_F(GraphPointDragWindow, TheShownGraphFollowsThePressAndEachMove) {
  OnAcousticPage([](TFormMaterials* form) {
    DrawingImage* view = form->GraphCanvas;
    ASSERT_TRUE(view->isVisible());
    // The editor draws the program's shared graph on this control.
    Graph2DClass* graph = &SharedGraph2D();
    ASSERT_EQ(graph->image, view);
    GraphSeries& s = graph->series;
    ASSERT_GE(s.count, 4);
    Point2D data;
    s.PointPosition(data, 3);
    float p[2];
    graph->ToScreen(p, data.x, data.y);
    const QPoint at{int(p[0]), int(p[1])};
    const float before = s.GetPointValue(3);

    PaintCount counter;
    view->installEventFilter(&counter);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(s.currentPoint, 3);
    EXPECT_GE(counter.paints, 1) << "the press shows the point selected at once";

    // Thirty pixels up, in steps, with the button held.
    for (int step = 1; step <= 3; ++step) {
      const int paints = counter.paints;
      QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), at.y() - 10 * step), view->mapToGlobal(QPointF(at.x(), at.y() - 10 * step)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &move);
      EXPECT_GT(counter.paints, paints) << "move " << step << " is shown at once";
    }
    // Thirty pixels at the graph's y scale (pixels per unit of value), within
    // the snap step of the value (0.01).
    EXPECT_NEAR(s.GetPointValue(3), before + 30.0f / graph->scale.y, 0.02f);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(at.x(), at.y() - 30));
    view->removeEventFilter(&counter);
  });
}

// The schedule editor's hourly graph: a press beside the points starts a
// rubber band, which shows at each move while the button is held, and the
// points inside it are shown selected on release.
TEST_F(GraphPointDragWindow, TheScheduleGraphsRubberBandShowsAsItIsDragged) {
  bool seen = false;
  boxes.answer = LibraryHost::kResultNo;
  WhenShown<TFormSchedule>([&](TFormSchedule* form) {
    seen = true;
    QApplication::processEvents();
    DrawingImage* view = form->GraphCanvas;
    ASSERT_TRUE(view->isVisible());
    Graph2DClass* graph = &SharedGraph2D();
    ASSERT_EQ(graph->image, view);
    // Above the points of hours 2 and 3, away from every point.
    Point2D a, b;
    graph->series.PointPosition(a, 2);
    graph->series.PointPosition(b, 3);
    float p[2], q[2];
    graph->ToScreen(p, a.x, a.y);
    graph->ToScreen(q, b.x, b.y);
    const QPoint from{int(p[0]) - 4, int(p[1]) - 40};
    ASSERT_EQ(graph->series.FindPointAt(from.x(), from.y()), -1);
    PaintCount counter;
    view->installEventFilter(&counter);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    // In three moves to just beyond the point of hour 3.
    const QPointF end(q[0] + 4, q[1] + 5);
    for (int step = 1; step <= 3; ++step) {
      const int paints = counter.paints;
      const QPointF to = QPointF(from) + (end - QPointF(from)) * (step / 3.0);
      QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &move);
      EXPECT_GT(counter.paints, paints) << "the band at move " << step << " is shown at once";
    }
    const int paints = counter.paints;
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end.toPoint());
    EXPECT_GT(counter.paints, paints) << "the selection is shown at once";
    EXPECT_TRUE(graph->series.points[2].selected);
    EXPECT_TRUE(graph->series.points[3].selected);
    EXPECT_FALSE(graph->series.points[4].selected);
    view->removeEventFilter(&counter);
    static_cast<QDialog*>(form)->done(QDialog::Rejected);
  });
  Do(cmd::kScheduleEditor);
  ASSERT_TRUE(seen);
}

}  // namespace
