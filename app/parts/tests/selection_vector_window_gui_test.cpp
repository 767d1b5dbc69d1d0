// The extrusion vector typed for two selected floors on the Selection page of
// the real main window: a vector longer than 0.1 extrudes both, one of 0.1 or
// less is only stored (the typed 0.1 must not make sliver sides).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <string>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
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

}  // namespace
