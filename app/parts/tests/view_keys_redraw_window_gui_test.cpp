// The navigation keys of the model view on the real window, with the command
// entry box holding the focus as it does after the start: each key leaves the
// whole drawing of the moved view on screen (grid dots, north arrow, every
// object), the same picture a full redraw of that view gives, not the quick
// sketch drawn while a view is being dragged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "app/window/command_entry_box.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ViewKeysRedrawWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 650);
    OpenSample("small_house");
  }
  QImage Shown() { return window->Canvas().canvas.canvas->Image()->copy(); }
};

TEST_F(ViewKeysRedrawWindow, EachKeyLeavesTheFullDrawingOfTheMovedView) {
  Canvas3DClass& view = window->Canvas().canvas;
  struct Case {
    int kind;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  const Case cases[] = {
      {3, Qt::Key_Left, Qt::NoModifier},       // turns
      {3, Qt::Key_Up, Qt::NoModifier},         // tilts
      {3, Qt::Key_Right, Qt::ControlModifier},  // pans
      {3, Qt::Key_Minus, Qt::NoModifier},      // zooms out
      {0, Qt::Key_Down, Qt::NoModifier},       // pans the plan
      {0, Qt::Key_Equal, Qt::NoModifier},      // zooms in
      {2, Qt::Key_Home, Qt::NoModifier},       // fits the front view
  };
  for (const Case& c : cases) {
    Do(cmd::kViewKind, c.kind);
    window->Entry()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(window->Entry()->hasFocus());
    const ViewRecord before = view.view;
    QTest::keyClick(window->Entry(), c.key, c.mods);
    QApplication::processEvents();
    const bool moved = view.view.azimuth != before.azimuth || view.view.tilt != before.tilt ||
                       view.view.origin.x != before.origin.x || view.view.origin.y != before.origin.y ||
                       view.view.scale.x != before.scale.x;
    EXPECT_TRUE(moved || c.key == Qt::Key_Home) << "key " << c.key << " in view kind " << c.kind;
    const QImage shown = Shown();
    view.Redraw(1);  // the full drawing of the same view
    EXPECT_TRUE(shown == Shown()) << "key " << c.key << " in view kind " << c.kind
                                  << " left another picture than the full drawing";
  }
}

}  // namespace
