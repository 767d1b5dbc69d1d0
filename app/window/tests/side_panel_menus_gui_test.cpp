// The side panel's menus and the measurement panel on the real main window:
// the measure tool's segments on the Selection page, the in-row menu of a
// zone row, the property list's objects menu, the page menu, dragging a
// page that scrolls, the transform page's small menus, the controls that
// follow the selection, and the canvas menu's cutting-plane and node
// handlers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "analysis/grid/ui/grid_panel.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "app/interface_callbacks.h"
#include "app/window/canvas_menu.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/panel_pages.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "libraries/editors/pick_list_dialog.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Drives the main window's side panel, menus and measure tool against a small model and checks
// that widgets and model agree. The fixture builds two zones and three floor panels, and the tests
// then change the selection through Select, which commits it and lets pending events run before
// anything is read. Results are looked up by row caption or action name, or read straight from the
// model's objects, zones and flags. Several tests emit a menu's aboutToShow instead of opening it,
// because the enabled and checked states are brought up to date there. The order matters: select
// first, then refresh the menu, then read or trigger its actions.
struct SidePanelMenus : MainWindowTest {
  int office = 0, store = 0;
  int a = 0, b = 0, c = 0;

  // Panels a and b share the Office zone and c stands alone in Store, so a test can pick objects
  // that share a zone or differ in it. They start at x = 0, 2000 and 4000, which leaves a gap of
  // 1000 between neighbours.
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Office";
    office = M().AddZone(name);
    name = "Store";
    store = M().AddZone(name);
    a = Panel(office, 0.0f);
    b = Panel(office, 2000.0f);
    c = Panel(store, 4000.0f);
    // The history is emptied after the model is built, so an Undo in a test meets the test's own
    // step and not the set-up.
    program.Undo().Reset();
    M().UpdateInterface(kEvModelData);
  }
  // A square floor panel 1000 mm wide at x.
  int Panel(int zone, float x) {
    // The closed flag is what the property list shows as "True" in its "Closed:" row. The four
    // corner nodes are likewise relied on: deleting one must leave three.
    const int o = M().AddObject(kFloor, kObjSurface | kObjClosed);
    M().objects[o].zone = zone;
    M().AddObjectNode(o, 0, x, 0, 0);
    M().AddObjectNode(o, 1, x + 1000.0f, 0, 0);
    M().AddObjectNode(o, 2, x + 1000.0f, 1000.0f, 0);
    M().AddObjectNode(o, 3, x, 1000.0f, 0);
    M().UpdateObjectGeometry(o);
    return o;
  }
  // Replaces the selection. The old one is cleared and committed first; then the first object is
  // selected with mode 0 and later ones with mode 1, which adds to it. An empty list therefore
  // just clears the selection. Events are processed at the end so that the panel's rows and
  // buttons can catch up before a test reads them.
  void Select(std::initializer_list<int> objects) {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    bool first = true;
    for (int o : objects) {
      M().SelectObject(o, first ? 0 : 1);
      first = false;
    }
    window->Editing().CommitSelection(0);
    QApplication::processEvents();
  }
  SelectionPage& Page() { return window->SidePanel().Selection(); }
  // Finds a property row by its exact caption, colon included, and gives -1 when there is none.
  // The rows change with the selection, so an index should be looked up again after selecting
  // something else.
  int Row(const char* caption) {
    QTableWidget* t = Page().Table();
    for (int r = 0; r < t->rowCount(); ++r)
      if (t->item(r, 0) && t->item(r, 0)->text() == caption) return r;
    return -1;
  }
  static QAction* Action(QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); }
  // Matches the whole action text, so the "&" of a keyboard shortcut has to be part of the string
  // passed in.
  static QAction* Titled(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  // The measure tool places a point: the segment start -> end is measured.
  void Measure(Vector3D start, Vector3D end) {
    // The cursor is put straight into the state of a measuring drag, and the event is raised last
    // because its handlers read these fields.
    EditCursorClass& cursor = window->Editing();
    cursor.startPoint = start;
    cursor.cursorPoint = end;
    cursor.dragState = kDragMeasure;
    M().UpdateInterface(kEvMeasure);
  }
};

TEST_F(SidePanelMenus, TheMeasureToolListsItsSegmentsOnTheSelectionPage) {
  QTabWidget* pages = window->SidePanel().Pages();
  // Another page is brought up first; otherwise the check that measuring switches to the Selection
  // page could pass without any switch.
  window->SidePanel().ShowPanelPage(7);
  window->Editing().StartTool(kToolMeasure, 0, 0);
  // A 3-4-5 triangle: sides of 3000 and 4000 give a distance of 5000.
  Measure({0, 0, 0}, {3000, 4000, 0});
  EXPECT_EQ(pages->currentWidget(), &Page()) << "the measurement brings the Selection page up";
  EXPECT_EQ(Page().TypeList()->currentIndex(), -1) << "no selection type while measuring";
  ASSERT_GT(Row("Segment 1:"), 0);
  EXPECT_EQ(Page().Table()->item(Row("Distance:"), 1)->text(), "5000.0 ");
  Measure({3000, 4000, 0}, {3000, 4000, 2000});
  // Each segment starts where the last one ended. The lengths are 5000, 2000 and 3000, so the
  // overall length is 10000.
  Measure({3000, 4000, 2000}, {0, 4000, 2000});
  ASSERT_GT(Row("Segment 3:"), Row("Segment 2:"));
  EXPECT_EQ(Page().Table()->item(Row("Segment 2:"), 1)->text(), "2000.0 ");
  EXPECT_EQ(Page().Table()->item(Row("Overall:"), 1)->text(), "10000.0 ");
  EXPECT_FLOAT_EQ(window->Editing().measureSpare, 10000.0f);
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) window->grab().save(QString(dir) + "/measurement-panel.png");
  // A selection afterwards shows its objects again.
  window->Editing().StartTool(kToolSelect, 0, 0);
  // With an object selected, the type list leaves -1 and the segment rows are gone.
  Select({a});
  EXPECT_EQ(Page().TypeList()->currentIndex(), 1);
  EXPECT_EQ(Row("Segment 1:"), -1);
}

TEST_F(SidePanelMenus, TheZoneRowsMenuPicksAZoneAndSelectsTheZonesObjects) {
  Select({a});
  const int zone = Row("Zone:");
  ASSERT_GT(zone, 0);
  QTableWidget* table = Page().Table();
  // The in-row button belongs to the current row, so the zone row's value cell has to be made
  // current before the button can be clicked.
  table->setCurrentCell(zone, 1);
  ASSERT_TRUE(Page().RowButton()->isVisible());
  Page().RowButton()->click();
  QMenu* menu = Page().SelectionMenu();
  EXPECT_TRUE(menu->isVisible());
  QAction* pick = Action(menu, "MenuSelectionType");
  EXPECT_EQ(pick->text(), "&Select Zone...");
  menu->hide();

  // "Select Matching Objects": the objects of the row's zone.
  Action(menu, "MenuSelectionLike")->trigger();
  QApplication::processEvents();
  // Starting from a alone, the command adds b, which is also in Office, and leaves out c in Store.
  EXPECT_EQ(M().selectedCount, 2);
  EXPECT_EQ(M().objects[b].state, kSelected);
  EXPECT_NE(M().objects[c].state, kSelected);

  // The pick list moves both objects to the zone chosen, as one step.
  table->setCurrentCell(Row("Zone:"), 1);
  // The timer is queued before the action is triggered, because the dialog is modal and the test
  // could not otherwise answer it. It fires once the dialog's event loop runs. The zone number
  // serves as the row number, so the list must hold the zones in number order.
  QTimer::singleShot(0, [this] {
    auto* d = dynamic_cast<TFormSelect*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->ListBoxSelect->setCurrentRow(store);
    d->ButtonOK->click();
  });
  Page().RowButton()->click();
  Action(menu, "MenuSelectionType")->trigger();
  menu->hide();
  // Waits up to about a second (100 turns of 10 ms) for the change to arrive, and stops as soon as
  // a has moved.
  for (int i = 0; i < 100 && M().objects[a].zone != store; ++i) QTest::qWait(10);
  EXPECT_EQ(M().objects[a].zone, store);
  EXPECT_EQ(M().objects[b].zone, store);
  // A single Undo must bring both objects back, which shows that the move was recorded as one
  // step.
  ASSERT_TRUE(program.Undo().Undo());
  EXPECT_EQ(M().objects[a].zone, office);
  EXPECT_EQ(M().objects[b].zone, office);
}

TEST_F(SidePanelMenus, RightArrowOpensARowsListOrItsMenu) {
  Select({a});
  QTableWidget* table = Page().Table();
  window->activateWindow();
  table->setFocus();
  // Focus arrives asynchronously after the window is activated, so it is polled for up to half a
  // second before keys are sent.
  for (int i = 0; i < 50 && !table->hasFocus(); ++i) QTest::qWait(10);
  ASSERT_TRUE(table->hasFocus()) << "the arrows are the list's while it has the focus";
  const int closed = Row("Closed:");
  ASSERT_GT(closed, 0);
  table->setCurrentCell(closed, 1);
  QTest::keyClick(table, Qt::Key_Right);
  auto* list = table->findChild<QComboBox*>("ComboBoxSelection");
  ASSERT_NE(list, nullptr) << "the True/False list opens";
  EXPECT_EQ(list->currentText(), "True");
  table->closePersistentEditor(table->item(closed, 1));
  QTest::keyClick(list, Qt::Key_Escape);
  table->setFocus();
  table->setCurrentCell(Row("Pri Material:"), 1);
  QTest::keyClick(table, Qt::Key_Right);
  EXPECT_TRUE(Page().SelectionMenu()->isVisible()) << "a material row opens its menu";
  EXPECT_EQ(Page().SelectionMenu()->findChild<QAction*>("MenuSelectionType")->text(), "&Select Material...");
  Page().SelectionMenu()->hide();
  const int nodes = Row("Nodes:");
  table->setCurrentCell(nodes, 1);
  QTest::keyClick(table, Qt::Key_Right);
  EXPECT_FALSE(Page().SelectionMenu()->isVisible()) << "a read-only row opens nothing";
}

TEST_F(SidePanelMenus, TheObjectsMenuFollowsTheSelectionAndRunsItsCommands) {
  QMenu* menu = window->SidePanel().ObjectsMenu();
  ASSERT_EQ(Page().ObjectsMenu(), menu);
  Select({});
  window->SidePanel().Refresh();
  // Emitting the signal runs the menu's update without popping it up.
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(Action(menu, "MenuObjectsMoveToZone")->isEnabled());
  EXPECT_FALSE(Action(menu, "MenuObjectsSelectZone")->isEnabled());
  EXPECT_TRUE(Action(menu, "MenuObjectsShowAll")->isEnabled());
  Select({a, c});  // two zones
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(Action(menu, "MenuObjectsMoveToZone")->isEnabled());
  EXPECT_FALSE(Action(menu, "MenuObjectsSelectZone")->isEnabled()) << "the objects share no zone";
  Select({a, b});
  Q_EMIT menu->aboutToShow();
  QAction* selectZone = Action(menu, "MenuObjectsSelectZone");
  EXPECT_TRUE(selectZone->isEnabled());
  // The action carries the zone it will act on in its "argument" property, here the zone shared by
  // a and b.
  EXPECT_EQ(selectZone->property("argument").toInt(), office);
  // Hiding works on the zone of the selected objects: Office gets the hidden flag while Store
  // keeps its own state.
  Action(menu, "MenuObjectsHide")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(M().zones[office].flags & kZoneHidden);
  EXPECT_FALSE(M().zones[store].flags & kZoneHidden);
}

TEST_F(SidePanelMenus, ThePageMenuShowsThePageChosen) {
  SidePanelParts& side = window->SidePanel();
  QMenu* menu = side.PageMenu();
  Q_EMIT menu->aboutToShow();
  QAction* transform = Titled(menu, "Object Transformation");
  ASSERT_NE(transform, nullptr);
  // The action's data is the same page number that ShowPanelPage takes.
  EXPECT_EQ(transform->data().toInt(), 7);
  transform->trigger();
  // The tab holds a scroll area around the transform page, so the test asks for an ancestor and
  // not for the page itself.
  EXPECT_TRUE(side.Pages()->currentWidget()->isAncestorOf(&side.Transform()));
  QAction* rays = Titled(menu, "Rays and Particles");
  ASSERT_NE(rays, nullptr);
  rays->trigger();
  EXPECT_EQ(side.Pages()->tabToolTip(side.Pages()->currentIndex()), "Rays and Particles");
  EXPECT_EQ(side.ShowPanelPage(8), 1) << "the Export Manager is found by its number";
  EXPECT_EQ(side.Pages()->tabToolTip(side.Pages()->currentIndex()), "Export Manager");
}

TEST_F(SidePanelMenus, APageThatScrollsIsDraggedByItsBackground) {
  // The window is made low so that the page no longer fits and has something to scroll.
  window->resize(1000, 400);
  SidePanelParts& side = window->SidePanel();
  side.ShowPanelPage(7);
  QApplication::processEvents();
  auto* area = qobject_cast<QScrollArea*>(side.Pages()->currentWidget());
  ASSERT_NE(area, nullptr);
  QScrollBar* bar = area->verticalScrollBar();
  // The scroll range settles only after layout. It must exceed 40 so that the 30 pixel drag below
  // is not cut short by the end of the range.
  for (int i = 0; i < 100 && bar->maximum() <= 40; ++i) QTest::qWait(10);
  ASSERT_GT(bar->maximum(), 40);
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) window->grab().save(QString(dir) + "/transform-page.png");
  QWidget* page = area->widget();
  // Builds a mouse event at a point near the page's left edge. A move reports no button as its
  // cause, while the buttons still held are passed separately; a release therefore passes none
  // held.
  auto send = [page](QEvent::Type type, int y, Qt::MouseButtons buttons) {
    const QPointF local(2, y);
    QMouseEvent e(type, local, page->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(page, &e);
  };
  send(QEvent::MouseButtonPress, 100, Qt::LeftButton);
  send(QEvent::MouseMove, 70, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 70, Qt::NoButton);
  EXPECT_EQ(bar->value(), 30) << "dragged up by 30 pixels, the page follows";
  send(QEvent::MouseButtonPress, 100, Qt::LeftButton);
  // From a scroll value of 30, dragging down by 300 would give -270, which the bar holds at 0.
  send(QEvent::MouseMove, 400, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 400, Qt::NoButton);
  EXPECT_EQ(bar->value(), 0) << "never above the top";
}

TEST_F(SidePanelMenus, TheTransformPagesMenusSetTheOptions) {
  TransformPage& page = window->SidePanel().Transform();
  Select({});
  Q_EMIT page.OrientationMenu()->aboutToShow();
  for (QAction* act : page.OrientationMenu()->actions()) EXPECT_FALSE(act->isEnabled());
  Select({a});
  Q_EMIT page.OrientationMenu()->aboutToShow();
  for (QAction* act : page.OrientationMenu()->actions()) EXPECT_TRUE(act->isEnabled());

  // End caps: the menu's check mark and the page's box follow the model.
  const bool capped = M().IsOptionSet(kOptCapExtrusions);
  Q_EMIT page.ExtrusionMenu()->aboutToShow();
  QAction* caps = Titled(page.ExtrusionMenu(), "&Create End Caps");
  ASSERT_NE(caps, nullptr);
  EXPECT_EQ(caps->isChecked(), capped);
  // The starting value was read beforehand, so the test holds whichever way the option is set at
  // first. One trigger must flip both the model's option and the page's box.
  caps->trigger();
  EXPECT_NE(M().IsOptionSet(kOptCapExtrusions), capped);
  EXPECT_EQ(page.CapBox()->isChecked(), !capped);
  Titled(page.ExtrusionMenu(), "Enter as a Single &Distance")->trigger();
  EXPECT_EQ(page.Kind()->currentIndex(), 6) << "Extrude - Normal";

  // The origin menu: about each object's own centre, then the global origin.
  EditCursorClass& cursor = window->Editing();
  // The origin actions are picked by position, so reordering that menu would change what is tested
  // here.
  page.OriginMenu()->actions()[2]->trigger();
  EXPECT_TRUE(cursor.transform.flags & kTransformAboutEach);
  page.OriginMenu()->actions()[0]->trigger();
  EXPECT_FALSE(cursor.transform.flags & (kTransformAboutEach | kTransformAboutSelection));

  page.CopyBox()->setChecked(true);
  EXPECT_TRUE(cursor.transform.flags & kTransformCopy);
  page.CopyBox()->setChecked(false);
  EXPECT_FALSE(cursor.transform.flags & kTransformCopy);
  // Setting the opposite of the present state makes sure the button really has to change the
  // cursor; setting a check box or button to the state it already has emits no toggled signal.
  page.ShowOriginButton()->setChecked(!cursor.originShown);
  EXPECT_EQ(cursor.originShown != 0, page.ShowOriginButton()->isChecked());
}

TEST_F(SidePanelMenus, OtherPagesButtonsFollowTheSelection) {
  // The captions are compared with their padding spaces, so a change of spacing fails the test as
  // well.
  QPushButton* fit = window->Grid().Panel().fitButton;
  auto* source = window->Part<AcousticsParts>()->RaysPanel()->findChild<QToolButton*>("SpeedButtonSource");
  ASSERT_NE(source, nullptr);
  Select({a});
  EXPECT_EQ(fit->text(), "  &Fit to Selected Objects ");
  EXPECT_TRUE(source->isEnabled());
  Select({a, b});
  // The source button is off for two objects but on for one or for none.
  EXPECT_FALSE(source->isEnabled()) << "a sound source is one object";
  Select({});
  EXPECT_EQ(fit->text(), "     &Fit to Model Extents   ");
  EXPECT_TRUE(source->isEnabled());
  // A general refresh of the information display must not overwrite the caption that follows the
  // selection.
  window->UpdateInfoDisplay();
  EXPECT_EQ(fit->text(), "     &Fit to Model Extents   ");
}

TEST_F(SidePanelMenus, TheCuttingPlaneHandlerAssignsAndClearsAndTheNodeHandlerNeedsNodeMode) {
  CanvasMenu& menu = *window->ViewMenu();
  Select({a, b});
  EXPECT_EQ(menu.TagCuttingPlane(), 0) << "two objects: nothing happens";
  EXPECT_EQ(M().cuttingPlane, -1);
  EXPECT_TRUE(boxes.asked.empty()) << "and nothing is asked";
  Select({c});
  // The current object is set by hand so that the handler has c both as the selection and as the
  // current object.
  M().currentObject = c;
  ASSERT_EQ(menu.TagCuttingPlane(), 1);
  EXPECT_EQ(M().cuttingPlane, c);
  PlaneEquation plane{};
  M().GetObjectPlane(c, plane);
  // Assigning the plane also copies its equation into the editing transform, so the four
  // coefficients are compared with those of c.
  const PlaneEquation& mirror = window->Editing().transform.plane;
  EXPECT_FLOAT_EQ(mirror.a, plane.a);
  EXPECT_FLOAT_EQ(mirror.b, plane.b);
  EXPECT_FLOAT_EQ(mirror.c, plane.c);
  EXPECT_FLOAT_EQ(mirror.d, plane.d);
  EXPECT_EQ(menu.TagCuttingPlane(), 0) << "already the cutting plane";
  Select({});
  // With nothing selected the same handler clears the plane, returning 1 the first time and 0 once
  // there is none left.
  ASSERT_EQ(menu.TagCuttingPlane(), 1);
  EXPECT_EQ(M().cuttingPlane, -1);
  EXPECT_EQ(menu.TagCuttingPlane(), 0) << "no plane to clear";

  // The model's node count is kept to show that a refused call removes nothing.
  const int nodes = M().nodes.Count();
  Select({a});
  EXPECT_EQ(menu.DeleteSelectedNodes(), 0) << "not in node mode";
  EXPECT_EQ(M().nodes.Count(), nodes);
  // Node mode comes first, then one node is marked selected and made current along with its
  // object.
  M().SetNodeDisplay(1);
  const int first = M().objects[a].firstNode;
  M().nodes[first].state = kSelected;
  M().currentObject = a;
  M().currentNode = first;
  // The answer is set before the call, since a question raised by the handler is answered from it
  // while the call is running.
  boxes.answer = 1;
  EXPECT_EQ(menu.DeleteSelectedNodes(), 1);
  EXPECT_EQ(M().objects[a].NodeCount(), 3);
}

}  // namespace
