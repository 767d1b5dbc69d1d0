// The side panel on the real main window: two walls of different heights
// selected show "<<Varies>>" for their height, a typed height goes to both,
// and one Undo puts both back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

#include "commands/command_ids.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/command_entry_box.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/wheel_turn.h"
#include "app/window/side_panel_parts.h"
#include "canvas/edit_cursor.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "app/window/canvas_menu.h"
#include "panels/widgets/materials_page.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/transform_page.h"
#include "panels/widgets/zone_page.h"
#include <QAction>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QDockWidget>
#include <QTabWidget>
#include "testing/test_folder.h"
#include "testing/eventually.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SidePanelWindow : MainWindowTest {

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  Model3DClass& M() { return program.Model(); }

  // A wall drawn as a plan line and extruded up: its height is its vector.
  int Wall(int zone, Vector3D a, Vector3D b, float height) {
    const int o = M().AddObject(kWall, 0);
    M().objects[o].zone = zone;
    M().AddObjectNode(o, 0, a.x, a.y, a.z);
    M().AddObjectNode(o, 1, b.x, b.y, b.z);
    M().UpdateObjectGeometry(o);
    ExtrudeObject(M(), o, 0.0f, 0.0f, height);
    return o;
  }
  float SideTop(int parent) {
    float top = -1e9f;
    for (int i = 0; i < M().objects.Count(); ++i) {
      const ObjectData& o = M().objects[i];
      if (o.link != parent) continue;
      for (int n = o.firstNode; n < o.lastNode; ++n) top = std::max(top, M().nodes[n].position.z);
    }
    return top;
  }
  int Row(QTableWidget* table, const char* caption) {
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 0) && table->item(r, 0)->text() == caption) return r;
    return -1;
  }
};

TEST_F(SidePanelWindow, TwoWallsTakeOneTypedHeightAndOneUndoRestoresBoth) {
  std::string name = "Office";
  const int zone = M().AddZone(name);
  const int low = Wall(zone, {0, 0, 0}, {4000, 0, 0}, 2400.0f);
  const int high = Wall(zone, {4000, 0, 0}, {4000, 3000, 0}, 3000.0f);
  program.Undo().Reset();
  M().UpdateInterface(kEvModelData);
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(low, 0);
  M().SelectObject(high, 1);
  window->Editing().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, 2);

  SelectionPage& page = window->SidePanel().Selection();
  QTableWidget* table = page.Table();
  ASSERT_TRUE(table->isVisible());
  const int z = Row(table, "Z Axis:");
  ASSERT_GT(z, 0);
  EXPECT_EQ(table->item(z, 1)->text(), "<<Varies>>");
  EXPECT_EQ(table->item(0, 1)->text(), "x 2");
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) window->grab().save(QString(dir) + "/side-panel.png");

  table->setCurrentCell(z, 1);
  table->editItem(table->item(z, 1));
  auto* editor = table->findChild<QLineEdit*>("EditSelection");
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "2700");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EVENTUALLY_EQ(M().objects[low].vector.z, 2700.0f);
  EXPECT_FLOAT_EQ(M().objects[high].vector.z, 2700.0f);
  EXPECT_FLOAT_EQ(SideTop(low), 2700.0f);
  EXPECT_FLOAT_EQ(SideTop(high), 2700.0f);
  ASSERT_EVENTUALLY_EQ(table->item(Row(table, "Z Axis:"), 1)->text(), QString("2700.0 "));

  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(M().objects[low].vector.z, 2400.0f);
  EXPECT_FLOAT_EQ(M().objects[high].vector.z, 3000.0f);
  EXPECT_FLOAT_EQ(SideTop(low), 2400.0f);
  EXPECT_FLOAT_EQ(SideTop(high), 3000.0f);
}

TEST_F(SidePanelWindow, EditsWithNothingSelectedGoToTheZoneShown) {
  std::string name = "Office";
  const int zone = M().AddZone(name);
  M().displayedZone = zone;
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  QTableWidget* table = window->SidePanel().Selection().Table();
  const int row = Row(table, "Name:");
  ASSERT_GT(row, 0);
  EXPECT_EQ(table->item(row, 1)->text(), "Office");
  table->setCurrentCell(row, 1);
  table->editItem(table->item(row, 1));
  auto* editor = table->findChild<QLineEdit*>("EditSelection");
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Studio");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EVENTUALLY_EQ(QString(M().zones[zone].name), QString("Studio"));
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_STREQ(M().zones[zone].name, "Office");
}

TEST_F(SidePanelWindow, ZoneIconsToggleEveryChosenZoneAndACancelledDeleteKeepsThem) {
  std::string a = "A", b = "B", c = "C";
  const int za = M().AddZone(a), zb = M().AddZone(b), zc = M().AddZone(c);
  M().UpdateInterface(kEvZones);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();
  ASSERT_EQ(page.List()->count(), 4);
  EXPECT_EQ(page.List()->item(zb)->text(), "B");
  page.SelectZones({za, zb});
  page.ClickIcon(za, 1);
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    window->SidePanel().Dock()->grab().save(QString(dir) + "/zone-manager.png");
  EXPECT_TRUE(M().zones[za].flags & kZoneHidden);
  EXPECT_TRUE(M().zones[zb].flags & kZoneHidden);
  EXPECT_FALSE(M().zones[zc].flags & kZoneHidden);
  page.UpdateMenu();
  QAction* current = nullptr;
  for (QAction* act : page.Menu()->actions())
    if (act->data().toInt() == kZoneMakeCurrent) current = act;
  ASSERT_NE(current, nullptr);
  EXPECT_FALSE(current->isEnabled()) << "Make Current takes exactly one zone";
  // The confirmation is answered Cancel: nothing goes.
  EXPECT_FALSE(page.RunAction(kZoneDelete));
  EXPECT_EQ(M().GetZoneCount(), 4);
  page.SelectZones({zc});
  EXPECT_TRUE(page.RunAction(kZoneMakeCurrent));
  EXPECT_EQ(M().currentZone, zc);
}

// The snap tool bar names the current zone, into which new objects go:
// "Outside" at start, then whichever way a zone becomes current or is
// renamed, and "Outside" again for a model read with it current.
TEST_F(SidePanelWindow, TheSnapBarNamesTheCurrentZone) {
  auto* label = window->findChild<QLabel*>("LabelCurrentZone");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Outside");
  std::string a = "Office", b = "Store";
  const int za = M().AddZone(a), zb = M().AddZone(b);
  M().UpdateInterface(kEvZones);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();

  page.SelectZones({zb});
  ASSERT_TRUE(page.RunAction(kZoneMakeCurrent));  // the zone menu's "Make &Current"
  EXPECT_EQ(label->text(), "Store");
  page.List()->item(zb)->setText("Archive");      // renamed in place
  EXPECT_EQ(label->text(), "Archive");
  page.SelectZones({za});
  QTest::mouseDClick(page.List()->viewport(), Qt::LeftButton, {},
                     page.List()->visualItemRect(page.List()->item(za)).topLeft() + QPoint(4, 4));
  EXPECT_EQ(M().currentZone, za);                  // a double click makes it current
  EXPECT_EQ(label->text(), "Office");
  // Ctrl+Page Down in the command entry box isolates the next zone and makes it current.
  window->Entry()->setFocus();
  QTest::keyClick(window->Entry(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(M().currentZone, zb);
  EXPECT_EQ(label->text(), "Archive");

  // A model read with the outside zone current.
  M().currentZone = 0;
  M().UpdateInterface(kEvModelData);
  EXPECT_EQ(label->text(), "Outside");
}

TEST_F(SidePanelWindow, TheTransformPageMovesTheSelectionAsOneStep) {
  std::string name = "Office";
  const int zone = M().AddZone(name);
  const int wall = Wall(zone, {0, 0, 0}, {4000, 0, 0}, 2400.0f);
  program.Undo().Reset();
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(wall, 0);
  window->Editing().CommitSelection(0);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(7), 1);
  TransformPage& page = window->SidePanel().Transform();
  page.Kind()->setCurrentIndex(0);
  page.Edit(0)->setText("500");
  page.Edit(1)->setText("0");
  page.Edit(2)->setText("0");
  EXPECT_EQ(page.ApplyTransform(false), 1);
  EXPECT_FLOAT_EQ(M().nodes[M().objects[wall].firstNode].position.x, 500.0f);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_FLOAT_EQ(M().nodes[M().objects[wall].firstNode].position.x, 0.0f);
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    window->SidePanel().Dock()->grab().save(QString(dir) + "/transform-page.png");
  page.Kind()->setCurrentIndex(5);
  EXPECT_FALSE(page.ArrayButton()->isEnabled()) << "no array of extrusions";
}

TEST_F(SidePanelWindow, TheViewMenuFollowsTheSelection) {
  std::string name = "Office";
  const int zone = M().AddZone(name);
  const int wall = Wall(zone, {0, 0, 0}, {4000, 0, 0}, 2400.0f);
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  CanvasMenu* menu = window->ViewMenu();
  ASSERT_NE(menu, nullptr);
  menu->Prepare();
  EXPECT_FALSE(menu->Item(kMenuCuttingPlane)->isVisible());
  EXPECT_FALSE(menu->Item(kMenuEdit)->isVisible());
  EXPECT_TRUE(menu->Item(kMenuSelectAll)->isVisible());
  M().SelectObject(wall, 0);
  window->Editing().CommitSelection(0);
  menu->Prepare();
  EXPECT_TRUE(menu->Item(kMenuCuttingPlane)->isVisible());
  EXPECT_TRUE(menu->Item(kMenuEdit)->isVisible());
  EXPECT_TRUE(menu->Item(kMenuCuttingAssign)->isEnabled());
  EXPECT_FALSE(menu->Item(kMenuSelectAll)->isVisible());
}

// Turning the wheel over a side panel's page scrolls the page: a list or a
// number box that the user has not clicked into keeps its value (the wheel
// turned the polar array's axis from Z to Y while the page scrolled past
// it). A box with the keyboard focus still takes the wheel.
TEST_F(SidePanelWindow, TheWheelOverAnUnfocusedListScrollsThePageAndLeavesTheList) {
  ASSERT_EQ(window->SidePanel().ShowPanelPage(7), 1);
  auto* axis = window->findChild<QComboBox*>("ComboBoxPolarAxis");
  ASSERT_NE(axis, nullptr);
  ASSERT_EQ(axis->currentIndex(), 0);
  window->View()->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The wheel does not give it the focus first, as it would a box that
  // takes the focus by the wheel.
  EXPECT_NE(axis->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
  TurnWheelOver(axis);
  EXPECT_EQ(axis->currentIndex(), 0) << "an unfocused list keeps its choice";
  axis->setFocus();
  TurnWheelOver(axis);
  EXPECT_EQ(axis->currentIndex(), 1) << "the focused list still takes the wheel";
}

// Every page's lists and number boxes take the focus by a click or Tab, not
// by the wheel: a wheel turned over the window gives the focus to a box
// whose policy asks for it before any filter sees the turn, and the box then
// changes (the grid's plane went from XY to YZ, clearing its values, while
// the user scrolled the Analysis Grid page). Pages the window adds after
// the panel was built are held to the same rule.
TEST_F(SidePanelWindow, NoPageGivesAListOrNumberBoxTheFocusByTheWheel) {
  QTabWidget* tabs = window->SidePanel().Pages();
  ASSERT_NE(tabs, nullptr);
  int fields = 0;
  for (int page = 0; page <= 8; ++page) {
    window->SidePanel().ShowPanelPage(page);
    QApplication::processEvents();
  }
  ASSERT_GE(tabs->count(), 9);
  for (int i = 0; i < tabs->count(); ++i) {
    QWidget* page = tabs->widget(i);
    std::vector<QWidget*> boxes;
    for (QComboBox* c : page->findChildren<QComboBox*>()) boxes.push_back(c);
    for (QAbstractSpinBox* b : page->findChildren<QAbstractSpinBox*>()) boxes.push_back(b);
    for (QWidget* w : boxes) {
      ++fields;
      EXPECT_NE(w->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus)
          << tabs->tabText(i).toStdString() << ": " << w->metaObject()->className() << " "
          << w->objectName().toStdString() << " " << w->toolTip().toStdString();
    }
  }
  EXPECT_GT(fields, 10);
}

}  // namespace
