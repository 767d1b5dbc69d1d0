// The extrusion vector typed for two selected floors on the Selection page of
// the real main window: a vector longer than 0.1 extrudes both, one of 0.1 or
// less is only stored (the typed 0.1 must not make sliver sides). Two walls
// on different zones picked together: their sums, and one zone for both.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <string>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
#include "model/tests/support/polygon_area.h"
#include "libraries/editors/pick_list_dialog.h"
#include "panels/widgets/selection_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SelectionVectorWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 800);
  }
  QTableWidget* SvTable() { return window->SidePanel().Selection().Table(); }
  int SvRow(const char* caption) {
    for (int r = 0; r < SvTable()->rowCount(); ++r)
      if (SvTable()->item(r, 0) && SvTable()->item(r, 0)->text() == QString::fromLatin1(caption)) return r;
    return -1;
  }
  // Types into the row's in-place editor and presses Enter, as a user does.
  void SvType(const char* caption, const char* text) {
    const int row = SvRow(caption);
    ASSERT_GT(row, 0) << caption;
    SvTable()->setCurrentCell(row, 1);
    SvTable()->editItem(SvTable()->item(row, 1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : SvTable()->findChildren<QLineEdit*>("EditSelection"))
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << caption;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  }
};

TEST_F(SelectionVectorWindowTest, OnlyAVectorLongerThanOneTenthExtrudesTheSelectedFloors) {
  struct Case {
    const char* typed;
    float z;
    bool extrudes;
  };
  for (const Case& c : {Case{"0.1", 0.1f, false}, Case{"0.2", 0.2f, true}}) {
    M().NewModel();
    std::string name = "Office";
    const int office = M().AddZone(name);
    int floors[2];
    for (int i = 0; i < 2; ++i) {
      const float x = 5000.0f * float(i);
      floors[i] = AddObject(kFloor, kObjSurface | kObjClosed,
                            {{x, 0, 0}, {x + 4000, 0, 0}, {x + 4000, 3000, 0}, {x, 3000, 0}});
      M().objects[floors[i]].zone = office;
    }
    SelectOnly(floors[0]);
    M().SelectObject(floors[1], 16);  // Shift adds
    window->Editing().CommitSelection(0);
    window->SidePanel().Refresh();
    ASSERT_EQ(M().selectedCount, 2) << c.typed;
    const int before = M().GetObjectCount();

    SvType("Z Axis:", c.typed);
    for (int f : floors) EXPECT_NEAR(M().objects[f].vector.z, c.z, 1e-6f) << c.typed;
    if (c.extrudes)
      EXPECT_GT(M().GetObjectCount(), before) << c.typed << ": both floors get sides";
    else
      EXPECT_EQ(M().GetObjectCount(), before) << c.typed << ": no sides of " << c.typed << " mm";
  }
}

// Two walls of the sample house on different zones, one with a window in
// it, picked together: the Selection page says their zones vary, shows the
// sum of their areas less the window (worked out here from the nodes) and
// the sum of their nodes; a zone typed for both moves both into it.
TEST_F(SelectionVectorWindowTest, TwoWallsOnDifferentZonesShowTheirSumsAndTakeOneZone) {
  StartWithSampleCopy("small_house");
  ASSERT_FALSE(HasFailure());
  auto polygonArea = [this](int object) { return testref::PolygonArea(M(), object); };
  int parent = -1, other = -1;
  double expected = 0.0;
  for (int k = 0; k < M().GetObjectCount() && parent < 0; ++k)
    if (M().objects[k].type == kWall && (M().objects[k].flags & kObjHasChildren)) parent = k;
  ASSERT_GE(parent, 0);
  for (int k = 0; k < M().GetObjectCount() && other < 0; ++k)
    if (M().objects[k].type == kWall && M().objects[k].zone != M().objects[parent].zone &&
        !(M().objects[k].flags & kObjHasChildren))
      other = k;
  ASSERT_GE(other, 0);
  expected = polygonArea(parent) + polygonArea(other);
  int openings = 0;
  for (int c = 0; c < M().GetObjectCount(); ++c)
    if (c != parent && (M().objects[c].flags & kObjLinkedChild) && M().objects[c].link == parent) {
      expected -= polygonArea(c);
      ++openings;
    }
  ASSERT_GT(openings, 0);
  const int nodes = M().objects[parent].NodeCount() + M().objects[other].NodeCount();

  SelectOnly(parent);
  M().SelectObject(other, 16);  // Shift adds
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  ASSERT_EQ(M().selectedCount, 2);
  auto cell = [this](const char* caption) -> QString {
    const int row = SvRow(caption);
    return row >= 0 && SvTable()->item(row, 1) ? SvTable()->item(row, 1)->text().trimmed() : QString("(no row)");
  };
  EXPECT_EQ(cell("OBJECTS"), "x 2");
  EXPECT_EQ(cell("Zone:"), "<<Varies>>");
  QString area = cell("Surface Area:");
  if (area == "(no row)") area = cell("Surface Area: #");
  EXPECT_NEAR(area.section(' ', 0, 0).toDouble(), expected, 0.01) << area.toStdString();
  EXPECT_EQ(cell("Nodes:").section(' ', 0, 0).toInt(), nodes);

  // The zone picked through the row's menu, "Select Zone...", as a user
  // picks it from the list.
  const int zone = M().objects[parent].zone;
  const QString name = QString::fromStdString(M().zones[zone].name);
  const int row = SvRow("Zone:");
  ASSERT_GT(row, 0);
  SvTable()->setCurrentCell(row, 1);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<TFormSelect*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    for (int i = 0; i < d->ListBoxSelect->count(); ++i)
      if (d->ListBoxSelect->item(i)->text().contains(name)) d->ListBoxSelect->setCurrentRow(i);
    QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    if (d->isVisible()) d->reject();
  });
  window->SidePanel().Selection().SelectionMenuChosen(0);
  EXPECT_TRUE(seen);
  ASSERT_TRUE(QTest::qWaitFor([&] { return M().objects[other].zone == zone; }, 10000));
  EXPECT_EQ(M().objects[other].zone, zone);
  EXPECT_EQ(M().objects[parent].zone, zone);
  window->SidePanel().Refresh();
  EXPECT_NE(cell("Zone:"), "<<Varies>>");
}

}  // namespace
