#pragma once
// The real main window over a new model with one zone ("Room", current),
// shown in plan, and mouse events sent to its canvas at model points.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>

#include <cmath>
#include <string>

#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

namespace olx::app::test_support {

struct PlanCanvasTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    M().NewModel();
    std::string name = "Room";
    M().AddZone(name);
    M().currentZone = 1;
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
  }
  ModelCanvasWidget* View() { return window->View(); }
  EditCursorClass& Cursor() { return window->Editing(); }
  // The canvas picture as it stands, with no redraw.
  QImage Picture() {
    window->Canvas().canvas.Canvas()->Flush();
    return window->Canvas().canvas.Canvas()->Image()->copy();
  }
  // The canvas picture after a full redraw.
  QImage RedrawnPicture() {
    M().View()->Redraw(1);
    QApplication::processEvents();
    return Picture();
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(View(), &e);
  }
  void Hover(QPoint at) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
  }
  void Click(QPoint at) {
    Hover(at);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
};

}  // namespace olx::app::test_support
