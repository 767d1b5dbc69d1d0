// Selecting on the real main window over the sample house in plan: a click
// on an object, Shift and Ctrl clicks, a window and a crossing rubber band,
// and the keys of the Select menu and Esc, each checked in the model's
// selection flags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/snap_letters_panel.h"
#include "libraries/editors/pick_list_dialog.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

struct SelectingTest : MainWindowTest {

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(program.Dispatcher().DoCommand(3010, 0), 1);  // plan
    QApplication::processEvents();
  }

  Model3DClass& M() { return program.Model(); }
  ModelCanvasWidget* View() { return window->View(); }
  QPoint Pixel(const Vector3D& p) {
    float s[2];
    window->Canvas().canvas.ModelToScreen(s, p.x, p.y, p.z);
    return QPoint(int(s[0]), int(s[1]));
  }
  // The middle of an object's first edge, on the canvas.
  QPoint EdgeMiddle(int object) {
    const ObjectData& o = M().objects[object];
    const Vector3D a = M().nodes[o.firstNode].position, b = M().nodes[o.firstNode + 1].position;
    return Pixel((a + b) * 0.5f);
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(View(), &e);
  }
  void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::processEvents();
  }
  void Band(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::processEvents();
  }
  std::vector<int> Selected() {
    std::vector<int> s;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) s.push_back(i);
    return s;
  }
  // Whether nothing lies under the pixel (within the snap radius).
  bool Empty(QPoint at) {
    window->Editing().SnapToObjects(0, at.x(), at.y(), 0);
    return window->Editing().objectUnderCursor < 0;
  }
  // The pixel distance from a point to an object's outline on the canvas.
  float Distance(int object, QPoint at) {
    const ObjectData& o = M().objects[object];
    float best = 1e9f;
    const int count = o.NodeCount(), edges = (o.flags & kObjClosed) ? count : count - 1;
    for (int k = 0; k < edges; ++k) {
      const int n = o.firstNode + k, next = o.firstNode + (k + 1) % count;
      const QPointF a = Pixel(M().nodes[n].position), b = Pixel(M().nodes[next].position);
      const QPointF d = b - a, p = QPointF(at) - a;
      const double len2 = d.x() * d.x() + d.y() * d.y();
      const double t = len2 > 0 ? std::clamp((p.x() * d.x() + p.y() * d.y()) / len2, 0.0, 1.0) : 0.0;
      const QPointF q = a + d * t - QPointF(at);
      best = std::min(best, float(std::sqrt(q.x() * q.x() + q.y() * q.y())));
    }
    return best;
  }
  // Edge middles of objects on editable zones; a second point is taken only
  // far from every object the first one touches.
  std::vector<int> PickableObjects() {
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count() && out.size() < 2; ++i) {
      const ObjectData& o = M().objects[i];
      if (o.NodeCount() < 2 || !M().IsZoneEditable(o.zone)) continue;
      const QPoint at = EdgeMiddle(i);
      if (!View()->rect().contains(at)) continue;
      // In plan a floor's edge under a wall's line is the wall's to pick.
      window->Editing().SnapToObjects(0, at.x(), at.y(), 0);
      if (window->Editing().objectUnderCursor != i) continue;
      if (!out.empty()) {
        bool apart = true;
        const QPoint first = EdgeMiddle(out[0]);
        for (int j = 0; j < M().objects.Count(); ++j)
          if (M().objects[j].NodeCount() > 1 && Distance(j, first) < 10 && Distance(j, at) < 20) apart = false;
        if (!apart) continue;
      }
      out.push_back(i);
    }
    return out;
  }
  // A box round the pixel whose corners lie on empty canvas.
  int EmptyBox(QPoint at) {
    for (int r = 10; r < 60; r += 2)
      if (Empty(at + QPoint(r, -r)) && Empty(at + QPoint(-r, r)) && Empty(at + QPoint(r, r)) && Empty(at - QPoint(r, r)))
        return r;
    return 0;
  }
  int EditableObjects() {
    int n = 0;
    for (int i = 0; i < M().objects.Count(); ++i) n += M().IsZoneEditable(M().objects[i].zone) != 0;
    return n;
  }
};

TEST_F(SelectingTest, ClicksWithShiftAndCtrl) {
  const std::vector<int> objects = PickableObjects();
  ASSERT_EQ(objects.size(), 2u);
  const QPoint first = EdgeMiddle(objects[0]), second = EdgeMiddle(objects[1]);

  Click(first);
  std::vector<int> s = Selected();
  ASSERT_FALSE(s.empty());
  const int picked = window->Editing().objectUnderCursor;
  ASSERT_GE(picked, 0);
  EXPECT_EQ(M().objects[picked].state, kSelected);
  EXPECT_EQ(M().selectedCount, int(s.size()));
  EXPECT_EQ(M().currentObject, s.front());

  // A plain click elsewhere replaces the selection.
  Click(second);
  const int other = window->Editing().objectUnderCursor;
  ASSERT_GE(other, 0);
  EXPECT_EQ(M().objects[picked].state, kNotSelected);
  EXPECT_EQ(M().objects[other].state, kSelected);

  // Shift adds the first one back; Ctrl takes it off again.
  Click(first, Qt::ShiftModifier);
  EXPECT_EQ(M().objects[other].state, kSelected);
  const int added = window->Editing().objectUnderCursor;
  ASSERT_GE(added, 0);
  EXPECT_EQ(M().objects[added].state, kSelected);
  const int both = M().selectedCount;
  EXPECT_GE(both, 2);
  Click(first, Qt::ControlModifier);
  EXPECT_EQ(M().objects[added].state, kNotSelected);
  EXPECT_EQ(M().objects[other].state, kSelected);
  EXPECT_LT(M().selectedCount, both);

  // A click on empty canvas clears everything.
  Click(QPoint(3, 3));
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(M().selectedCount, 0);
}

TEST_F(SelectingTest, WindowAndCrossingRubberBands) {
  const int w = View()->width(), h = View()->height();
  // Left to right over the whole canvas: a window round every object.
  Band(QPoint(1, 1), QPoint(w - 2, h - 2));
  EXPECT_EQ(M().selectedCount, EditableObjects());
  EXPECT_EQ(int(Selected().size()), EditableObjects());

  // A small box round the middle of one edge: as a window it holds no
  // whole object; dragged right to left it crosses the edge.
  program.Dispatcher().DoCommand(4010, -1);
  const int object = PickableObjects().front();
  const QPoint at = EdgeMiddle(object);
  const int r = EmptyBox(at);
  ASSERT_GT(r, 0);
  Band(at - QPoint(r, r), at + QPoint(r, r));
  EXPECT_TRUE(Selected().empty());
  Band(at + QPoint(r, -r), at + QPoint(-r, r));
  const std::vector<int> crossed = Selected();
  EXPECT_NE(std::find(crossed.begin(), crossed.end(), object), crossed.end());
  EXPECT_LT(int(crossed.size()), EditableObjects());

  // Shift adds a second crossing to the first.
  const int next = PickableObjects().back();
  const int r2 = EmptyBox(EdgeMiddle(next));
  ASSERT_GT(r2, 0);
  Band(EdgeMiddle(next) + QPoint(r2, -r2), EdgeMiddle(next) + QPoint(-r2, r2), Qt::ShiftModifier);
  EXPECT_EQ(M().objects[object].state, kSelected);
  EXPECT_EQ(M().objects[next].state, kSelected);
}

TEST_F(SelectingTest, KeysOfTheSelectMenuAndEsc) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(M().selectedCount, EditableObjects());
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(M().selectedCount, 0);

  // Invert after one click: everything but what was picked.
  Click(EdgeMiddle(PickableObjects().front()));
  const std::vector<int> one = Selected();
  ASSERT_FALSE(one.empty());
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(M().selectedCount, EditableObjects() - int(one.size()));
  for (int i : one) EXPECT_EQ(M().objects[i].state, kNotSelected);

  // Esc clears a selection when no tool or gesture is pending.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(M().selectedCount, 0);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectingTest, MeasureToolAndEscOnTheCanvas) {
  ASSERT_EQ(program.Dispatcher().DoCommand(4001, 0), 1);
  EXPECT_EQ(window->Editing().GetToolMode(), kToolMeasure);
  Click(QPoint(100, 100));
  Send(QEvent::MouseMove, QPoint(300, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(window->Editing().GetDragState(), kDragMeasure);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(window->Editing().GetToolMode(), kToolSelect);
  EXPECT_EQ(window->Editing().GetDragState(), kDragNone);
}

TEST_F(SelectingTest, ClickingASnapLetterOnTheStatusBarSwitchesThatSnap) {
  auto* panel = window->findChild<SnapLettersPanel*>("StatusPanel1");
  ASSERT_NE(panel, nullptr);
  EditCursorClass& cursor = window->Editing();
  const int32_t before = cursor.snapFlags;
  // The letters in order A C G I L M O P, 10 pixels apart from x = 40.
  struct Case {
    int x;
    int32_t bit;
  };
  for (const Case& c : {Case{45, 2}, Case{65, 1}, Case{115, 32}}) {
    SCOPED_TRACE(c.x);
    const int32_t was = cursor.snapFlags;
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, panel->height() / 2));
    EXPECT_EQ(cursor.snapFlags, was ^ c.bit);
    EXPECT_EQ(program.Settings().snapFlags, cursor.snapFlags) << "kept in the settings";
  }
  EXPECT_EQ(window->Canvas().canvas.snapToGrid, (cursor.snapFlags & kSnapGrid) ? 1 : 0);
  // The right button and the word "Snaps:" change nothing.
  const int32_t now = cursor.snapFlags;
  QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, QPoint(45, panel->height() / 2));
  QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(10, panel->height() / 2));
  EXPECT_EQ(cursor.snapFlags, now);
  EXPECT_NE(now, before);
  // The panel shows each letter dark when on: "P" (bit 32) switched above.
  const QImage picture = panel->grab().toImage();
  auto darkPixels = [&](int letter) {
    int dark = 0;
    for (int x = 38 + 10 * letter; x < 46 + 10 * letter; ++x)
      for (int y = 0; y < picture.height(); ++y) dark += qGray(picture.pixel(x, y)) < 80;
    return dark;
  };
  EXPECT_EQ(darkPixels(7) > 0, (now & 32) != 0);
  EXPECT_EQ(darkPixels(2) > 0, (now & 1) != 0);
}

TEST_F(SelectingTest, SelectByZoneThroughThePickList) {
  ASSERT_GT(M().GetZoneCount(), 1);
  const int zone = 1;
  int listed = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TFormSelect*>(window->findChild<QDialog*>("FormSelect"));
    ASSERT_NE(dialog, nullptr);
    listed = dialog->ListBoxSelect->count();
    dialog->ListBoxSelect->setCurrentRow(zone);
    QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(4020, 0), 1);
  EXPECT_EQ(listed, M().GetZoneCount());
  ASSERT_FALSE(Selected().empty());
  for (int i : Selected()) EXPECT_EQ(M().objects[i].zone, zone);
}

// Select > By Zone... opens its pick list centred over the main window, the
// first time as later: by the list's own size.
TEST_F(SelectingTest, ThePickListOpensCentredOverTheWindow) {
  ShowWindow(1200, 800);
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    QRect shown;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TFormSelect*>(window->findChild<QDialog*>("FormSelect"));
      ASSERT_NE(dialog, nullptr);
      shown = dialog->geometry();
      QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
    });
    program.Dispatcher().DoCommand(4020, 0);
    const QPoint centre = window->geometry().center();  // to within the frame's few pixels
    EXPECT_GT(shown.width(), 150);
    EXPECT_LE(std::abs(shown.center().x() - centre.x()), 3) << shown.x() << " " << shown.width();
    EXPECT_LE(std::abs(shown.center().y() - centre.y()), 3) << shown.y() << " " << shown.height();
  }
}

TEST_F(SelectingTest, AxisKeysNudgeTheSelectionAsOneUndoStep) {
  const int object = PickableObjects().front();
  Click(EdgeMiddle(object));
  ASSERT_EQ(M().objects[object].state, kSelected);
  const int first = M().objects[object].firstNode;
  const Vector3D before = M().nodes[first].position;
  const float step = window->Canvas().canvas.view.snapStep;  // the snaps bar's "Grid:" box
  ASSERT_GT(step, 0.0f);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_X);
  QTest::keyClick(keys, Qt::Key_X);
  QTest::keyClick(keys, Qt::Key_Y, Qt::ShiftModifier);
  QApplication::processEvents();
  const Vector3D after = M().nodes[first].position;
  EXPECT_NEAR(after.x - before.x, 2.0f * step, 0.01f);
  EXPECT_NEAR(after.y - before.y, -step, 0.01f);
  EXPECT_NEAR(after.z, before.z, 0.01f);
  // The three nudges are one step of the undo store.
  ASSERT_EQ(program.Dispatcher().DoCommand(2000, 0), 1);
  const Vector3D undone = M().nodes[first].position;
  EXPECT_NEAR(undone.x, before.x, 0.01f);
  EXPECT_NEAR(undone.y, before.y, 0.01f);
}

}  // namespace
