// What the status bar counts after the zone page of the real main window
// deletes zones: the objects went with their zones, so the count of objects
// in the model drops at once, not at the next change of the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QToolTip>

#include <string>

#include "app/window/main_window.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "model/model3d.h"
#include "panels/widgets/zone_page.h"
#include "thermal/widgets/zone_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZonePageCounts : MainWindowTest {
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
  // The sample house shown; its Living zone, the objects of the model and
  // those in Living.
  void OpenHouse(int& living, int& before, int& inLiving) {
    ShowWindow(1000, 700);
    OpenSample("small_house");
    living = -1;
    for (int z = 1; z < M().GetZoneCount(); ++z)
      if (std::string(M().GetZoneName(z, 0)) == "Living") living = z;
    ASSERT_GT(living, 0);
    before = M().objects.Count();
    inLiving = M().CountObjects(0, 0, living);
    ASSERT_GT(inLiving, 0);
  }
};

// The sample house: its Living zone holds 8 of the 29 objects. Deleting it
// from the zone list (its Delete button, both questions answered OK) leaves 21,
// and the status bar says so.
TEST_F(ZonePageCounts, DeletingAZoneFromTheListCountsTheObjectsLeft) {
  int living = -1, before = 0, inLiving = 0;
  OpenHouse(living, before, inLiving);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();
  EXPECT_EQ(Panel(0), QString("0/%1").arg(before));

  page.SelectZones({living});
  boxes.answers = {MessageSink::kResultOk};
  auto* remove = page.findChild<QToolButton*>("ToolButtonDelete");
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(remove->isEnabled());
  QTest::mouseClick(remove, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Deleting 1 zone(s) and " + std::to_string(inLiving) + " objects(s).\n\nContinue ?");
  EXPECT_EQ(M().objects.Count(), before - inLiving);
  EXPECT_EQ(Panel(0), QString("0/%1").arg(before - inLiving));
}

// The same zone deleted through Model > Zone Management... (Delete, then
// OK): the status bar counts the objects left.
TEST_F(ZonePageCounts, DeletingAZoneInZoneManagementCountsTheObjectsLeft) {
  int living = -1, before = 0, inLiving = 0;
  OpenHouse(living, before, inLiving);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Panel(0), QString("0/%1").arg(before));
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<olx::thermal::TDlgZones*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->ListBoxZones->clearSelection();
    d->ListBoxZones->item(living)->setSelected(true);
    d->ButtonDelete->click();
    d->ButtonOK->click();
  });
  boxes.answers = {MessageSink::kResultOk, MessageSink::kResultOk};
  Do(cmd::kZoneManagement);
  ASSERT_TRUE(seen);
  ASSERT_EQ(M().objects.Count(), before - inLiving);
  EXPECT_EQ(Panel(0), QString("0/%1").arg(before - inLiving));
}

}  // namespace

namespace {

// With the Materials page up (the Selection page's rows still on the zones
// they show at start), Select > All and then Esc on the model view: the
// Materials page reads "[No Selection]" again and offers no apply, instead
// of keeping the materials of the selection that is gone.
TEST_F(ZonePageCounts, TheMaterialsPageForgetsASelectionThatIsGone) {
  ShowWindow(1000, 700);
  OpenSample("small_house");
  ASSERT_EQ(window->SidePanel().ShowPanelPage(2), 1);
  auto* primary = window->findChild<QLabel*>("LabelPrimary");
  auto* alternate = window->findChild<QLabel*>("LabelAlternate");
  auto* apply = window->findChild<QPushButton*>("ButtonApplyMaterials");
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(alternate, nullptr);
  ASSERT_NE(apply, nullptr);
  EXPECT_EQ(primary->text(), "[No Selection]");

  Do(cmd::kSelectByRule, -2);  // Select > All
  QApplication::processEvents();
  ASSERT_GT(M().selectedCount, 1);
  EXPECT_EQ(primary->text(), "<<Varies>>") << "the selection's mixed materials";
  EXPECT_TRUE(apply->isEnabled());
  window->View()->setFocus();
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(M().selectedCount, 0);
  EXPECT_EQ(primary->text(), "[No Selection]");
  EXPECT_EQ(alternate->text(), "[No Selection]");
  EXPECT_FALSE(apply->isEnabled());
}

}  // namespace

namespace {

// The Delete key on a zone chosen in the list deletes that zone, as its button
// does: the Edit menu's Delete (objects) took the key first and said "Delete
// failed, nothing selected..." while the zone stayed.
TEST_F(ZonePageCounts, TheDeleteKeyInTheListDeletesTheChosenZone) {
  int living = -1, before = 0, inLiving = 0;
  OpenHouse(living, before, inLiving);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();
  const int zones = M().GetZoneCount();
  page.SelectZones({living});
  QListWidget* list = page.List();
  list->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  boxes.answers = {MessageSink::kResultOk};
  QTest::keyClick(list, Qt::Key_Delete);
  QApplication::processEvents();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Deleting 1 zone(s) and " + std::to_string(inLiving) + " objects(s).\n\nContinue ?");
  EXPECT_EQ(M().GetZoneCount(), zones - 1);
  EXPECT_EQ(M().objects.Count(), before - inLiving);
}

}  // namespace

namespace {

// One wall of the sample house chosen: it has a primary material and no
// alternate one. The Materials page names the primary and reads "[Undefined]"
// for the alternate, as for any invalid material; "<<Varies>>" stays for
// selections whose materials differ (it read "<<Varies>>" for the one wall).
TEST_F(ZonePageCounts, OneWallWithoutAnAlternateMaterialShowsItUndefined) {
  ShowWindow(1000, 700);
  OpenSample("small_house");
  ASSERT_EQ(window->SidePanel().ShowPanelPage(2), 1);
  LibraryClass& library = program.Library();
  int wall = -1;
  for (int o = 0; o < M().objects.Count() && wall < 0; ++o) {
    const auto& object = M().objects[o];
    if (object.type == 4 && library.IsValidIndex(object.material) && !library.IsValidIndex(object.alternate)) wall = o;
  }
  ASSERT_GE(wall, 0) << "the sample has walls without an alternate material";
  SelectOnly(wall);
  QApplication::processEvents();
  auto* primary = window->findChild<QLabel*>("LabelPrimary");
  auto* alternate = window->findChild<QLabel*>("LabelAlternate");
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(alternate, nullptr);
  EXPECT_EQ(primary->text().toStdString(), library.GetName(M().objects[wall].material));
  EXPECT_EQ(alternate->text(), "[Undefined]");

  Do(cmd::kSelectByRule, -2);  // Select > All: the materials differ
  QApplication::processEvents();
  EXPECT_EQ(primary->text(), "<<Varies>>");
  EXPECT_EQ(alternate->text(), "<<Varies>>");
}

}  // namespace

namespace {

// Enter in the zone list acts as a double click: on a zone that is not the
// current one it makes it current (isolating it while one zone is shown);
// on the current zone it starts renaming it, as a second Enter does.
TEST_F(ZonePageCounts, EnterInTheListMakesTheZoneCurrentThenRenamesIt) {
  int living = -1, before = 0, inLiving = 0;
  OpenHouse(living, before, inLiving);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();
  ASSERT_NE(M().currentZone, living);
  page.SelectZones({living});
  QListWidget* list = page.List();
  list->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(M().currentZone, living);
  ASSERT_TRUE(list->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  QWidget* editor = QApplication::focusWidget();
  EXPECT_TRUE(editor && editor != list && list->isAncestorOf(editor) && editor->inherits("QLineEdit"))
      << "the second Enter renames the current zone";
}

}  // namespace

namespace {

// The zone page's Menu button hangs the zone menu right-aligned from its
// top-right corner, into the panel (it opened from the bottom-left corner,
// off the panel's right edge).
TEST_F(ZonePageCounts, TheMenuButtonHangsTheZoneMenuFromItsTopRightCorner) {
  int living = -1, before = 0, inLiving = 0;
  OpenHouse(living, before, inLiving);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  // A window well inside the screen, so that the screen's edge moves no menu.
  window->resize(700, 560);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->width() == 700; }));
  ZonePage& page = window->SidePanel().Zones();
  auto* button = page.findChild<QToolButton*>("ToolButtonZoneMenu");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QMenu* menu = page.Menu();
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
  const QPoint corner = button->mapToGlobal(button->rect().topRight());
  EXPECT_NEAR(menu->geometry().right(), corner.x(), 2);
  EXPECT_LT(menu->geometry().left(), button->mapToGlobal(QPoint(0, 0)).x());
  menu->hide();
}

}  // namespace

namespace {

// Moving the mouse, no button held, over a zone's icons names the icon in a
// hint, and the hint stays while the mouse rests there (the list's own
// resting hint, empty for its rows, used to hide it).
TEST_F(ZonePageCounts, TheMouseOverAZonesIconsNamesThemInAHint) {
  int living = -1, before = 0, inLiving = 0;
  OpenHouse(living, before, inLiving);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();
  QListWidget* list = page.List();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QWidget* view = list->viewport();
  const QRect row = list->visualItemRect(list->item(living));
  ASSERT_FALSE(row.isEmpty());
  const int iconsLeft = view->width() - 66;
  struct Case {
    int column;
    const char* hint;
  };
  for (const Case& c : {Case{0, "Colour"}, Case{1, "Show/Hide"}, Case{2, "On/Off"}, Case{3, "Thermal"},
                        Case{4, "Lock/Unlock"}}) {
    const QPoint at(iconsLeft + 13 * c.column + 6, row.center().y());
    QTest::mouseMove(view, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == c.hint; }, 10000))
        << "column " << c.column << ": " << QToolTip::text().toStdString();
    // The mouse rests: the view's own hint event follows.
    QHelpEvent rest(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &rest);
    // An empty hint hides the shown one after a short delay: it must not come.
    EXPECT_FALSE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 1000))
        << "column " << c.column << ": the hint went once the mouse rested";
    EXPECT_EQ(QToolTip::text().toStdString(), c.hint);
  }
  QToolTip::hideText();
}

}  // namespace
