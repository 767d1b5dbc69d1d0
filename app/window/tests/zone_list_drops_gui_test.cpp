// A zone dragged out of the zone manager list onto the New, Select, Isolate
// or Delete tool button of the real main window's zone page runs that
// button's action, as a click on it does; a drag from anywhere else is
// refused. A drag loop cannot run offscreen: the tests send the drag-enter,
// drag-move and drop events with the data the list's own drag carries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMimeData>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "model/model3d.h"
#include "panels/widgets/zone_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZoneListDrops : MainWindowTest {
  int a = -1, b = -1, c = -1;
  int onA = -1, onB = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string na = "Office", nb = "Store", nc = "Hall";
    a = M().AddZone(na);
    b = M().AddZone(nb);
    c = M().AddZone(nc);
    M().currentZone = a;
    onA = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
    M().currentZone = b;
    onB = AddObject(kFloor, kObjSurface | kObjClosed, {{4000, 0, 0}, {7000, 0, 0}, {7000, 3000, 0}, {4000, 3000, 0}});
    M().currentZone = 0;
    M().UpdateInterface(kEvZones);
    ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
    ASSERT_EQ(Page().List()->count(), 4);
  }
  ZonePage& Page() { return window->SidePanel().Zones(); }
  QToolButton* Button(const char* name) { return Page().findChild<QToolButton*>(name); }

  // What the list's drag carries for its chosen row: the item view's drag
  // asks the list's model for the data of the selected draggable rows.
  std::unique_ptr<QMimeData> ListDragData(int zone) {
    Page().SelectZones({zone});
    QListWidget* list = Page().List();
    EXPECT_TRUE(list->dragEnabled()) << "one zone chosen: its row can be dragged";
    return std::unique_ptr<QMimeData>(list->model()->mimeData(list->selectionModel()->selectedIndexes()));
  }

  // Sends a drag over the button and, when it was taken, the drop; true
  // when the button accepted the drop. The list's own drag offers a move
  // only (its rows are reordered by moving them).
  // (A drag that nothing takes ends there; one taken but not dropped leaves.)
  bool DragOnto(QToolButton* button, const QMimeData* data) {
    const QPoint at = button->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    if (!move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(button, &leave);
      return false;
    }
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drop);
    QApplication::processEvents();  // the action runs once the drag has ended
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
    return drop.isAccepted();
  }
  bool Hidden(int zone) { return (M().zones[zone].flags & kZoneHidden) != 0; }
  bool Selected(int object) { return M().objects[object].state == kSelected; }
};

TEST_F(ZoneListDrops, AZoneDroppedOnATakingButtonRunsItsAction) {
  struct Case {
    const char* button;
    int zone;
    std::function<void()> check;
  };
  const int zones = M().GetZoneCount();
  const Case cases[] = {
      {"ToolButtonIsolate", b,
       [&] {
         EXPECT_FALSE(Hidden(b));
         EXPECT_TRUE(Hidden(a));
         EXPECT_TRUE(Hidden(c));
         EXPECT_TRUE(Hidden(0));
       }},
      {"ToolButtonSelectObj", b,
       [&] {
         EXPECT_TRUE(Selected(onB));
         EXPECT_FALSE(Selected(onA));
       }},
      {"ToolButtonDelete", c,
       [&] {
         EXPECT_TRUE(boxes.Saw("Deleting 1 zone(s) and 0 objects(s)."));
         EXPECT_EQ(M().GetZoneCount(), zones - 1);
         EXPECT_STREQ(M().GetZoneName(a, 0), "Office");
         EXPECT_STREQ(M().GetZoneName(b, 0), "Store");
       }},
      {"ToolButtonNewZone", a,
       [&] {
         EXPECT_EQ(M().GetZoneCount(), zones);
         EXPECT_STREQ(M().GetZoneName(M().GetZoneCount() - 1, 0), "New Zone");
         EXPECT_EQ(M().currentZone, M().GetZoneCount() - 1);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.button);
    QToolButton* button = Button(k.button);
    ASSERT_NE(button, nullptr);
    boxes.answers = {kResultOk};
    const int rows = Page().List()->count();
    const std::unique_ptr<QMimeData> data = ListDragData(k.zone);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(DragOnto(button, data.get()));
    k.check();
    // The dragged row is not taken out of the list by the drop.
    EXPECT_EQ(Page().List()->count(), M().GetZoneCount());
    if (std::string(k.button) == "ToolButtonIsolate" || std::string(k.button) == "ToolButtonSelectObj") {
      EXPECT_EQ(Page().List()->count(), rows);
    }
  }
}

// Only the zone list's own drag is taken, and only by the four buttons.
TEST_F(ZoneListDrops, DragsFromElsewhereAreRefused) {
  const std::vector<int> flagsBefore = {M().zones[0].flags, M().zones[a].flags, M().zones[b].flags,
                                        M().zones[c].flags};
  const int zones = M().GetZoneCount();
  auto unchanged = [&] {
    EXPECT_EQ(M().GetZoneCount(), zones);
    for (int z = 0; z < zones; ++z) EXPECT_EQ(M().zones[z].flags, flagsBefore[size_t(z)]) << z;
    EXPECT_TRUE(boxes.asked.empty());
  };

  // A text dragged from another program.
  QMimeData text;
  text.setText("Store");
  // A row of another list of the window: the Materials page's list.
  auto* materials = window->findChild<QListWidget*>("ListBoxPrimary");
  ASSERT_NE(materials, nullptr);
  ASSERT_GT(materials->count(), 0);
  materials->setCurrentRow(0);
  const std::unique_ptr<QMimeData> row(materials->model()->mimeData(materials->selectionModel()->selectedIndexes()));
  ASSERT_NE(row, nullptr);
  // The zone list's drag as another copy of the program makes it.
  const std::unique_ptr<QMimeData> own = ListDragData(b);
  QMimeData other;
  for (const QString& format : own->formats()) other.setData(format, own->data(format));
  for (const QString& format : other.formats())
    if (format.contains("orielux")) other.setData(format, "1 0");

  for (const char* name : {"ToolButtonNewZone", "ToolButtonSelectObj", "ToolButtonIsolate", "ToolButtonDelete"}) {
    SCOPED_TRACE(name);
    QToolButton* button = Button(name);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(DragOnto(button, &text));
    EXPECT_FALSE(DragOnto(button, row.get()));
    EXPECT_FALSE(DragOnto(button, &other));
    unchanged();
  }
  // The other two buttons take no drop, even the zone list's.
  for (const char* name : {"ToolButtonMoveObj", "ToolButtonShowAll"}) {
    SCOPED_TRACE(name);
    QToolButton* button = Button(name);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->acceptDrops());
    EXPECT_FALSE(DragOnto(button, own.get()));
    unchanged();
  }
}

// A row dragged within the list moves its zone: the list's drag moves the
// row in the list's model, as the view does when the row is let go. The
// moved zone stays the chosen one, so the buttons act on what was dragged.
TEST_F(ZoneListDrops, ARowDraggedWithinTheListMovesItsZoneAndStaysChosen) {
  struct Case {
    int from, dropRow;  // the view's drop row: the row the dragged one goes before
    std::vector<std::string> order;
    int finalIndex;
  };
  // Outside, Office, Store, Hall to start each case.
  const Case cases[] = {
      {1, 3, {"Outside", "Store", "Office", "Hall"}, 2},  // down: before Hall
      {1, 4, {"Outside", "Store", "Hall", "Office"}, 3},  // below the last row
      {3, 1, {"Outside", "Hall", "Office", "Store"}, 1},  // up: before Office
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from * 10 + k.dropRow);
    // Back to Outside, Office, Store, Hall.
    const char* names[] = {"Outside", "Office", "Store", "Hall"};
    for (int z = 1; z < 4; ++z) {
      if (M().GetZoneName(z, 0) == std::string(names[z])) continue;
      for (int w = z + 1; w < 4; ++w)
        if (M().GetZoneName(w, 0) == std::string(names[z])) {
          ASSERT_EQ(M().MoveZone(w, z), 1);
        }
    }
    M().currentZone = 0;
    M().UpdateInterface(kEvZones);
    Page().Rebuild();
    const std::string dragged = M().GetZoneName(k.from, 0);
    const int objectOnDragged = dragged == "Office" ? onA : dragged == "Store" ? onB : -1;
    QListWidget* list = Page().List();
    Page().SelectZones({k.from});
    list->setCurrentRow(k.from, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(list->model()->moveRow(QModelIndex(), k.from, QModelIndex(), k.dropRow));
    QApplication::processEvents();  // the list is rebuilt once the drop has ended
    ASSERT_EQ(M().GetZoneCount(), 4);
    for (int z = 0; z < 4; ++z) {
      EXPECT_EQ(M().GetZoneName(z, 0), k.order[size_t(z)]) << z;
      EXPECT_EQ(list->item(z)->text().toStdString(), k.order[size_t(z)]) << z;
    }
    // The objects keep their zones by name.
    EXPECT_EQ(M().GetZoneName(M().objects[onA].zone, 0), std::string("Office"));
    EXPECT_EQ(M().GetZoneName(M().objects[onB].zone, 0), std::string("Store"));
    if (objectOnDragged >= 0) {
      EXPECT_EQ(M().objects[objectOnDragged].zone, k.finalIndex);
    }
    // The dragged zone is still the one chosen.
    EXPECT_EQ(Page().SelectedZones(), std::vector<int>{k.finalIndex});
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text().toStdString(), dragged);
  }
}

}  // namespace
