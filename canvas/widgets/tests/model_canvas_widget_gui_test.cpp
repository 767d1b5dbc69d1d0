// The canvas widget: the picture it shows, the routing of mouse, wheel and
// keys, and the one full redraw after the wheel rests.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "model/model3d.h"
#include "testing/eventually.h"

namespace {

// One recorded mouse call: kind is 'd', 'm' or 'u' for down, move and up. For a move, button holds
// the mask of held buttons rather than a single one.
struct EditorCall {
  char kind;
  int button;
  int x, y;
};

// KeyDown claims each key, so none is passed on to QWidget. DoubleClick is not overridden and
// leaves no record.
class RecordingEditor : public CanvasEditor {
 public:
  void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) override { calls.push_back({'d', int(b), x, y}); }
  void MouseMove(Qt::MouseButtons b, Qt::KeyboardModifiers, int x, int y) override {
    calls.push_back({'m', int(b), x, y});
  }
  void MouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) override { calls.push_back({'u', int(b), x, y}); }
  bool KeyDown(int key, Qt::KeyboardModifiers) override {
    keys.push_back(key);
    return true;
  }
  std::vector<EditorCall> calls;
  std::vector<int> keys;
};

// Shows a widget over a plan view of one closed wall. The members' order matters: the widget is
// declared last and so destroyed first, while the canvas and sketch that its destructor touches
// still exist.
class ModelCanvasWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.NewModel();
    std::string name = "Room";
    const int zone = model.AddZone(name);
    // Yellow with red in the low byte; the same colour reads 0xFFFF00 in a QImage pixel.
    model.zones[zone].color = 0x00FFFF;
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    // The outline lies 2000 inside the extents set below on each side in x and y.
    const float pts[4][2] = {{2000, 2000}, {8000, 2000}, {8000, 6000}, {2000, 6000}};
    for (int k = 0; k < 4; ++k) model.AddObjectNode(o, k, pts[k][0], pts[k][1], 0.0f);
    model.objects[o].zone = zone;
    // Has to come before the widget is made, because the constructor installs its input predicate
    // only on a sketch that is already there.
    canvas.sketch = &sketch;
    canvas.SetMinExtents(0, 0, 0);
    canvas.SetMaxExtents(10000, 8000, 3000);
    canvas.view.kind = kPlan;
    widget = std::make_unique<ModelCanvasWidget>(canvas);
    widget->SetEditor(&editor);
    widget->resize(320, 240);
    widget->show();
    // Waiting here gets the first resize, with its full redraw, over before a test reads the
    // counters.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
  }
  // Sends one wheel step straight to the widget. sendEvent returns after the handler has run and
  // does not process the event queue, so the redraw timer cannot fire between successive calls.
  void Wheel(int delta) {
    const QPointF at(160, 120);
    QWheelEvent e(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &e);
  }

  Model3DClass model;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
  RecordingEditor editor;
  std::unique_ptr<ModelCanvasWidget> widget;
};

TEST_F(ModelCanvasWidgetTest, ShowsTheCanvasPicture) {
  const QImage shown = widget->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(320, 240));
  EXPECT_EQ(canvas.canvas->Width(), 320);
  // The yellow outline of the wall is on screen where the canvas drew it.
  float p[2];
  // The midpoint of the wall's edge at y 2000, which runs from x 2000 to 8000, well away from the
  // corners.
  canvas.ModelToScreen(p, 5000, 2000, 0);
  // Checking the grabbed widget as well as the canvas image separates a fault in painting from one
  // in drawing. The mask drops the alpha byte.
  EXPECT_EQ(shown.pixel(int(p[0]), int(p[1])) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(canvas.canvas->Image()->pixel(int(p[0]), int(p[1])) & 0xFFFFFF, 0xFFFF00u);
  shown.save(QString::fromStdString(std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/canvas_widget.png"));
}

TEST_F(ModelCanvasWidgetTest, OneFullRedrawAfterTheLastWheelStep) {
  // Showing the widget has already cost full redraws, so the test counts from here.
  const int fullBefore = widget->FullRedraws();
  const float scaleBefore = canvas.view.scale.x;
  // Steps with no event handled between them: the timer cannot run out.
  for (int i = 0; i < 4; ++i) Wheel(120);
  EXPECT_GT(canvas.view.scale.x, scaleBefore) << "the wheel zooms in";
  EXPECT_EQ(widget->QuickRedraws(), 4);
  EXPECT_EQ(widget->FullRedraws(), fullBefore) << "no full redraw while the wheel turns";
  EXPECT_TRUE(widget->FinalRedrawTimer().isActive());
  EXPECT_EQ(widget->FinalRedrawTimer().interval(), ModelCanvasWidget::kFinalRedrawDelayMs);
  ASSERT_EVENTUALLY_EQ_WITHIN(widget->FullRedraws(), fullBefore + 1, 2000);
  // More than two further timer intervals, long enough for a repeating timer to show itself.
  QTest::qWait(250);
  EXPECT_EQ(widget->FullRedraws(), fullBefore + 1) << "exactly one";
  Wheel(-120);
  EXPECT_EQ(widget->QuickRedraws(), 5);
}

TEST_F(ModelCanvasWidgetTest, LeftButtonGoesToTheEditor) {
  QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
  QTest::mouseMove(widget.get(), QPoint(60, 70));
  QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
  // A lower bound only, since mouse tracking can deliver extra moves.
  ASSERT_GE(editor.calls.size(), 3u);
  EXPECT_EQ(editor.calls.front().kind, 'd');
  EXPECT_EQ(editor.calls.front().x, 40);
  EXPECT_EQ(editor.calls.front().y, 50);
  EXPECT_EQ(editor.calls.back().kind, 'u');
  EXPECT_EQ(editor.calls.back().x, 60);
}

TEST_F(ModelCanvasWidgetTest, RightDragMovesTheViewRightClickAsksForTheMenu) {
  QSignalSpy menu(widget.get(), &ModelCanvasWidget::contextMenuRequested);
  const float originBefore = canvas.view.origin.x;
  const int fullBefore = widget->FullRedraws();
  QTest::mousePress(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  // Built by hand so that its held buttons include the right one, which mouseMoveEvent checks
  // before it drags the view.
  QMouseEvent move(QEvent::MouseMove, QPointF(140, 100), widget->mapToGlobal(QPointF(140, 100)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(widget.get(), &move);
  QTest::mouseRelease(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(140, 100));
  // From x 100 to 140 is 40 pixels, and the plan view's origin shifts by the same number.
  EXPECT_FLOAT_EQ(canvas.view.origin.x, originBefore + 40.0f) << "plan views pan";
  EXPECT_EQ(widget->QuickRedraws(), 1);
  // The single move drew quickly once; the release adds the one full redraw and, because the view
  // was dragged, no menu.
  EXPECT_EQ(widget->FullRedraws(), fullBefore + 1);
  EXPECT_EQ(menu.count(), 0);
  // Hovers may have reached the editor, but its first call must not be a press.
  EXPECT_TRUE(editor.calls.empty() || editor.calls.front().kind == 'm');
  // With no move between press and release nothing was dragged, so this release asks for the menu
  // at its own position.
  QTest::mouseClick(widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
  ASSERT_EQ(menu.count(), 1);
  EXPECT_EQ(menu.at(0).at(0).toInt(), 30);
}

TEST_F(ModelCanvasWidgetTest, NavigationKeysMoveTheViewOthersGoToTheEditor) {
  const float scale = canvas.view.scale.x;
  QTest::keyClick(widget.get(), Qt::Key_Plus);
  EXPECT_GT(canvas.view.scale.x, scale);
  EXPECT_TRUE(editor.keys.empty());
  // The navigation does not take this key, so it goes on to the editor. Only the press is
  // recorded, hence one entry for the whole click.
  QTest::keyClick(widget.get(), Qt::Key_N);
  ASSERT_EQ(editor.keys.size(), 1u);
  EXPECT_EQ(editor.keys[0], int(Qt::Key_N));
}

TEST_F(ModelCanvasWidgetTest, InputCountsAsWaitingOnlyWhileTheViewMoves) {
  EXPECT_FALSE(widget->InputPending());
  EXPECT_TRUE(static_cast<bool>(sketch.inputPending)) << "the widget gives the sketch its predicate";
  QTest::mousePress(widget.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 110), widget->mapToGlobal(QPointF(130, 110)), Qt::NoButton,
                   Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(widget.get(), &move);
  // Waits 35 ms from a clock started by the move above. The button is still held, so the gesture
  // counts as moving although the redraw itself has returned.
  QTest::qWait(ModelCanvasWidget::kInputWaitingAfterMs + 10);
  EXPECT_TRUE(widget->InputPending()) << "a quick redraw this long has input behind it";
  // The release clears the moving flag and its full redraw stops the clock; either alone makes the
  // predicate false.
  QTest::mouseRelease(widget.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(130, 110));
  EXPECT_FALSE(widget->InputPending()) << "the view rests";
}

}  // namespace
