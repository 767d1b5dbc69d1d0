// The rays, export, zone-group and linear-array panels on the real main
// window: each is opened from its tab, a value is changed and the program's
// ray settings, settings file or model follow; the array is one undo step
// and Esc midway leaves the model as it was.
#include <gtest/gtest.h>

#include "app/window/command_entry_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/command_ids.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "app/window/canvas_menu.h"
#include "app/window/export_manager_page.h"
#include "app/window/panel_pages.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/window/side_panel_parts.h"
#include "commands/widgets/tag_menu.h"
#include "analysis/solar/shadow_projection.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/wheel_turn.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "model/model3d.h"
#include "panels/widgets/linear_array_box.h"
#include "panels/widgets/zone_group_list.h"
#include "panels/widgets/zone_page.h"
#include "panels/zone_groups.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

struct PanelPagesWindow : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1100, 900);
  }
  // Keeps a picture of the side panel when ORIELUX_PICTURE_DIR is set.
  void Picture(const char* name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      window->SidePanel().Dock()->grab().save(QString(dir) + "/" + name + ".png");
  }

  // Opens a side-panel page by clicking its tab.
  void OpenTab(const QString& caption) {
    QTabWidget* pages = window->SidePanel().Pages();
    window->SidePanel().Dock()->show();
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->tabText(i) != caption) continue;
      QTabBar* bar = pages->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      ASSERT_EQ(pages->currentIndex(), i);
      return;
    }
    FAIL() << "no tab " << caption.toStdString();
  }
  void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  int Wall(int zone, float x) {
    const int o = M().AddObject(kWall, kObjSurface | kObjClosed);
    M().objects[o].zone = zone;
    M().AddObjectNode(o, 0, x, 0, 0);
    M().AddObjectNode(o, 1, x + 900, 0, 0);
    M().AddObjectNode(o, 2, x + 900, 0, 2400);
    M().AddObjectNode(o, 3, x, 0, 2400);
    M().UpdateObjectGeometry(o);
    return o;
  }
};

TEST_F(PanelPagesWindow, TheRaysPageWritesTheRaySettings) {
  OpenTab("Rays");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  RayManagerSettings& rays = window->Part<AcousticsParts>()->Rays();
  ASSERT_TRUE(page->isVisible());

  page->Generation()->setCurrentIndex(kRaysEven);
  EXPECT_EQ(rays.generationMode, kRaysEven);
  EXPECT_EQ(page->IncrementLabel()->text(), "Angular Increment:");
  Type(page->AngleEdit(), "2*2.5");
  EXPECT_FLOAT_EQ(rays.angularStep, 5.0f);
  Type(page->BouncesEdit(), "24");
  EXPECT_EQ(rays.maxReflections, 24);
  page->AzimuthBar()->setValue(120);
  EXPECT_FLOAT_EQ(rays.azimuthRange, 120.0f);

  page->RelativeList()->setCurrentIndex(2);
  EXPECT_NE(rays.flags & kRayReflectionDepth, 0);

  page->TypeButton(kRaysAnimated)->click();
  EXPECT_EQ(rays.displayMode, kRaysAnimated);
  EXPECT_EQ(page->FatCheck()->text(), "Show Rays as Arrows");
  EXPECT_TRUE(page->AnimationBar()->isEnabled());
  page->FatCheck()->click();
  EXPECT_EQ(rays.flags & (kRayArrows | kRayFatParticles), kRayArrows);

  // With no rays the slider has no room: step 250 mm gives maximum 0.
  Type(page->AnimationEdit(), "250");
  EXPECT_EQ(page->AnimationBar()->maximum(), 0);
  rays.results.longestPath = 34370.0f;
  Type(page->AnimationEdit(), "3437");
  EXPECT_EQ(page->AnimationBar()->maximum(), 10);
  page->AnimationBar()->setValue(1);
  EXPECT_EQ(page->DistanceLabel()->text(), "10.0 ms");
  Picture("rays-page");

  // Generate Rays reads the edits and reaches the generator, which says
  // that the model has no speaker to send rays from.
  boxes.shown.clear();
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown.back().find("No sound sources found."), std::string::npos) << boxes.shown.back();
}

// The wheel turned over the Rays page scrolls it: a list that passes under
// the pointer keeps its choice unless the user clicked into it (the ray
// numbers' list went from "[None]" to "Delay (ms)" while the page scrolled).
TEST_F(PanelPagesWindow, TheWheelOverTheRaysPageLeavesItsListsAsTheyWere) {
  OpenTab("Rays");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  ASSERT_TRUE(page->isVisible());
  window->View()->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const QList<QComboBox*> lists = page->findChildren<QComboBox*>();
  ASSERT_GE(lists.size(), 3);
  for (QComboBox* list : lists) {
    // The platform gives a box that takes the focus by the wheel the focus
    // before any filter sees the turn, and the box then changes.
    EXPECT_NE(list->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << list->objectName().toStdString();
    if (!list->isEnabled() || list->count() < 2) continue;
    list->setCurrentIndex(0);
    test_support::TurnWheelOver(list);
    test_support::TurnWheelOver(list);
    EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString() << " now "
                                       << list->currentText().toStdString();
    EXPECT_FALSE(list->hasFocus()) << list->objectName().toStdString();
  }
  QComboBox* numbers = page->findChild<QComboBox*>("ComboBoxRayNumeric");
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(numbers->currentText(), "[None]");
  // Clicked into, the list still takes the wheel.
  numbers->setFocus();
  test_support::TurnWheelOver(numbers);
  EXPECT_EQ(numbers->currentIndex(), 1);
}

TEST_F(PanelPagesWindow, TheReflectorButtonsTagMenuWorksOnTagBit512) {
  std::string name = "Hall";
  const int zone = M().AddZone(name);
  const int tagged = Wall(zone, 0.0f);
  Wall(zone, 2000.0f);
  M().objects[tagged].tags |= 512;
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  OpenTab("Rays");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  page->ReflectorButton()->click();
  TagMenu* menu = page->ReflectorMenu();
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
  EXPECT_EQ(menu->TagBits(), 512);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_FALSE(items[0]->isEnabled());  // tag, add, remove need a selection
  EXPECT_FALSE(items[2]->isEnabled());
  EXPECT_TRUE(items[3]->isEnabled());
  items[3]->trigger();  // "&Select All Tagged Objects"
  menu->hide();
  EXPECT_EQ(M().GetObjectSelection(tagged), 1);
  EXPECT_EQ(M().selectedCount, 1);
}

TEST_F(PanelPagesWindow, TheZoneItemsOfTheViewMenuNeedASelection) {
  std::string name = "Hall";
  const int wall = Wall(M().AddZone(name), 0.0f);
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  QMenu* zone = nullptr;
  for (QAction* a : window->ViewMenu()->Menu()->actions())
    if (a->menu() && a->text() == "&Zone") zone = a->menu();
  ASSERT_NE(zone, nullptr);
  auto item = [zone](const char* caption) {
    for (QAction* a : zone->actions())
      if (a->text() == caption) return a;
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(item("&Hide Selected Zone(s)"), nullptr);
  Q_EMIT zone->aboutToShow();
  EXPECT_FALSE(item("&Hide Selected Zone(s)")->isEnabled());
  EXPECT_FALSE(item("Make Selected Zone &Current")->isEnabled());
  EXPECT_TRUE(item("&Show all Hidden Zones")->isEnabled());
  program.Dispatcher().SetContextHelpMode(1);
  Q_EMIT zone->aboutToShow();
  EXPECT_TRUE(item("&Hide Selected Zone(s)")->isEnabled());
  EXPECT_TRUE(item("Make Selected Zone &Current")->isEnabled());
  program.Dispatcher().SetContextHelpMode(0);
  SelectOnly(wall);
  Q_EMIT zone->aboutToShow();
  EXPECT_TRUE(item("&Lock Selected Zone(s)")->isEnabled());
  EXPECT_TRUE(item("Make Selected Zone &Current")->isEnabled());
}

TEST_F(PanelPagesWindow, TheExportManagerOpensItsBoxUnderTheClickedTarget) {
  OpenTab("Export");
  ExportManagerPage* page = window->MorePanels().Exports();
  QPushButton* radiance = page->TargetButton(1);
  QTest::mouseClick(radiance, Qt::LeftButton);
  EXPECT_TRUE(page->DetailsBox()->isVisible());
  EXPECT_EQ(page->DetailsBox()->y(), radiance->geometry().bottom() + 1 - 4);
  EXPECT_GT(page->TargetButton(2)->y(), page->DetailsBox()->geometry().bottom() - 4);
  EXPECT_EQ(page->State().exportCommand, cmd::kQuickRadiance + 1);
  EXPECT_EQ(page->State().fileCommand, cmd::kQuickRadiance);
  EXPECT_EQ(page->Link()->text(), "Visit Radiance Website...");
  EXPECT_FALSE(page->Description()->text().isEmpty());
  Picture("export-page");

  QTest::mouseClick(radiance, Qt::LeftButton);  // again: closed
  EXPECT_FALSE(page->DetailsBox()->isVisible());
  EXPECT_EQ(page->State().exportCommand, -1);

  QTest::mouseClick(page->TargetButton(0), Qt::LeftButton);  // VRML
  EXPECT_TRUE(page->DetailsBox()->isVisible());
  EXPECT_EQ(page->DetailsBox()->y(), page->TargetButton(0)->geometry().bottom() + 1 - 4);
  EXPECT_EQ(page->TargetButton(1)->y(), page->DetailsBox()->geometry().bottom() + 1 + 4);
}

TEST_F(PanelPagesWindow, ZoneGroupsTakeTheChosenZonesAndHideThemTogether) {
  std::string a = "North", b = "South", c = "Core";
  const int za = M().AddZone(a), zb = M().AddZone(b), zc = M().AddZone(c);
  M().UpdateInterface(kEvZones);
  OpenTab("Zones");
  ZonePage& zones = window->SidePanel().Zones();
  ZoneGroupList* groups = window->MorePanels().ZoneGroups();
  ASSERT_TRUE(groups->isVisible());
  zones.SelectZones({za, zc});

  // Ctrl+click on the third row's name assigns the chosen zones.
  const QPoint row2(10, 2 * kGroupRowHeight + 8);
  QTest::mouseClick(groups, Qt::LeftButton, Qt::ControlModifier, row2);
  EXPECT_EQ(groups->CurrentRow(), 2);
  EXPECT_EQ(ZoneGroupMembers(M(), 2), (std::vector<int>{za, zc}));
  EXPECT_EQ(M().modified, 1);

  // The "Show/Hide" icon of that row hides both.
  const int x0 = groups->width() - kGroupStripWidth;
  QTest::mouseClick(groups, Qt::LeftButton, {}, QPoint(x0 + kGroupIconStep + 5, row2.y()));
  EXPECT_TRUE(M().IsZoneFlagSet(za, kZoneHidden));
  EXPECT_TRUE(M().IsZoneFlagSet(zc, kZoneHidden));
  EXPECT_FALSE(M().IsZoneFlagSet(zb, kZoneHidden));
  EXPECT_EQ(M().groups[2].flags, kZoneHidden);
  Picture("zone-groups");
  // The group's switch is the model's, saved with it (see below).
  EXPECT_EQ(M().modified, 1);

  // The select icon chooses the group's zones in the zone list.
  zones.SelectZones({zb});
  QTest::mouseClick(groups, Qt::LeftButton, {}, QPoint(x0 + 3, row2.y()));
  EXPECT_EQ(zones.SelectedZones(), (std::vector<int>{za, zc}));
}

// A group's switches ask the sun-path diagram to follow only when a zone's
// showing changed: hiding a group whose zones are all hidden already asks
// nothing, showing them asks once, the thermal switch never asks.
TEST_F(PanelPagesWindow, AGroupSwitchRedrawsTheSunPathOnlyWhenAZoneChangedShowing) {
  struct SunPathCount : InterfaceListener {
    int updates = 0;
    void UpdateSunPathDiagram() override { ++updates; }
  } count;
  std::string a = "North", b = "South";
  const int za = M().AddZone(a), zb = M().AddZone(b);
  M().UpdateInterface(kEvZones);
  OpenTab("Zones");
  ZonePage& zones = window->SidePanel().Zones();
  ZoneGroupList* groups = window->MorePanels().ZoneGroups();
  ASSERT_TRUE(groups->isVisible());
  zones.SelectZones({za, zb});
  const QPoint row0(10, 8);
  QTest::mouseClick(groups, Qt::LeftButton, Qt::ControlModifier, row0);
  ASSERT_EQ(ZoneGroupMembers(M(), 0), (std::vector<int>{za, zb}));
  M().SetZoneFlag(za, kZoneHidden);
  M().SetZoneFlag(zb, kZoneHidden);
  program.Interface().AddListener(&count);
  const int x0 = groups->width() - kGroupStripWidth;
  auto click = [&](int column) {
    QTest::mouseClick(groups, Qt::LeftButton, {}, QPoint(x0 + column * kGroupIconStep + 5, row0.y()));
  };
  click(1);  // hide: both were hidden already
  EXPECT_EQ(M().groups[0].flags, kZoneHidden);
  EXPECT_EQ(count.updates, 0);
  click(1);  // show: both come into view
  EXPECT_FALSE(M().IsZoneFlagSet(za, kZoneHidden));
  EXPECT_EQ(count.updates, 1);
  click(3);  // thermal
  EXPECT_TRUE(M().IsZoneFlagSet(za, kZoneThermal));
  EXPECT_EQ(count.updates, 1);
  // With the shadows shown and hidden zones casting them, any switch of the
  // hidden column changes the shadows: hiding an all-hidden group asks too.
  click(1);  // hide both
  EXPECT_EQ(count.updates, 2);
  const int mode = M().displayMode;
  const std::int32_t flags = TheShadowSettings().displayFlags;
  M().displayMode = 1;
  TheShadowSettings().displayFlags |= kShadeHiddenCast;
  M().groups[0].flags &= ~kZoneHidden;  // the group reads shown, its zones stay hidden
  click(1);  // hide: nothing changed showing, the shadows still follow
  EXPECT_EQ(count.updates, 3);
  M().displayMode = mode;
  TheShadowSettings().displayFlags = flags;
  program.Interface().RemoveListener(&count);
}

// A group renamed and switched in one model goes with that model's file: a
// sample opened next shows its own groups, and the saved model opened again
// shows the name and switch it was saved with.
TEST_F(PanelPagesWindow, ZoneGroupNamesAndSwitchesGoWithTheirModel) {
  OpenSample("community_hall");
  OpenTab("Zones");
  ZoneGroupList* groups = window->MorePanels().ZoneGroups();
  ASSERT_TRUE(groups->isVisible());
  // "Rename Group..." of the third row's menu, answered as a user types.
  AnswerPrompts();
  typed = "Hall and foyer";
  const QPoint row2(10, 2 * kGroupRowHeight + 8);
  QTest::mouseClick(groups, Qt::LeftButton, {}, row2);
  QMenu* menu = groups->findChild<QMenu*>("PopupMenuZoneGroup");
  ASSERT_NE(menu, nullptr);
  QAction* rename = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "&Rename Group...") rename = a;
  ASSERT_NE(rename, nullptr);
  M().modified = 0;
  rename->trigger();
  EXPECT_STREQ(M().groups[2].name, "Hall and foyer");
  EXPECT_EQ(M().modified, 1) << "the groups are the model's: a rename is a change to save";
  // Its "Lock/Unlock" icon.
  const int x0 = groups->width() - kGroupStripWidth;
  QTest::mouseClick(groups, Qt::LeftButton, {}, QPoint(x0 + 4 * kGroupIconStep + 5, row2.y()));
  EXPECT_EQ(M().groups[2].flags, kZoneLocked);

  const std::string path = olx::testing::TestFolder() + "/hall.olx";
  SetFileDialogFunction([&path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSaveAs, 0), 1);
  SetFileDialogFunction({});

  OpenSample("site_with_neighbours");
  EXPECT_STREQ(M().groups[2].name, "Group 03") << "another model's group names are not this one's";
  EXPECT_EQ(M().groups[2].flags, 0);

  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_STREQ(M().groups[2].name, "Hall and foyer");
  EXPECT_EQ(M().groups[2].flags, kZoneLocked);
  EXPECT_STREQ(M().groups[3].name, "Group 04");
  EXPECT_EQ(M().modified, 0);
}

TEST_F(PanelPagesWindow, TheLinearArrayIsOneUndoStep) {
  std::string name = "Room";
  const int zone = M().AddZone(name);
  const int wall = Wall(zone, 0.0f);
  program.Undo().Reset();
  M().UpdateInterface(kEvModelData);
  SelectOnly(wall);
  OpenTab("Transform");
  LinearArrayBox* box = window->MorePanels().LinearArray();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  const int before = M().GetObjectCount();
  Type(box->OffsetEdit(0), "1000");
  Type(box->CountEdit(0), "3");
  Type(box->CountEdit(1), "2");
  Type(box->OffsetEdit(1), "5000");
  box->GroupCheck()->click();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  box->ArrayButton()->setFocus();
  box->ArrayButton()->click();
  ASSERT_EQ(M().GetObjectCount(), before + 5);
  ASSERT_NE(window->Entry(), nullptr);
  EXPECT_TRUE(window->Entry()->hasFocus()) << "the entry box takes the keyboard after the array";
  Picture("linear-array");
  EXPECT_FLOAT_EQ(M().nodes[M().objects[before + 4].firstNode].position.x, 2000.0f);
  EXPECT_FLOAT_EQ(M().nodes[M().objects[before + 4].firstNode].position.y, 5000.0f);
  EXPECT_EQ(M().objects[before + 4].group, before);
  EXPECT_EQ(window->Editing().transform.kind, 0);  // the cursor's transform is the array's move
  EXPECT_FLOAT_EQ(window->Editing().transform.values[1], 5000.0f);

  program.Dispatcher().DoCommand(cmd::kUndo, 0);
  EXPECT_EQ(M().GetObjectCount(), before);
}

TEST_F(PanelPagesWindow, EscMidArrayLeavesTheModelAsItWas) {
  std::string name = "Room";
  const int zone = M().AddZone(name);
  const int wall = Wall(zone, 0.0f);
  SelectOnly(wall);
  OpenTab("Transform");
  LinearArrayBox* box = window->MorePanels().LinearArray();
  const int objects = M().GetObjectCount(), nodes = M().GetNodeCount();
  std::vector<ObjectData> records(M().objects.Data(), M().objects.Data() + objects);
  Type(box->OffsetEdit(0), "1000");
  Type(box->OffsetEdit(1), "1000");
  Type(box->CountEdit(0), "400");
  Type(box->CountEdit(1), "400");
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, window.get(), [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
  escape.start();
  const LinearArrayResult r = box->CreateArray();
  escape.stop();
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_EQ(M().GetNodeCount(), nodes);
  EXPECT_EQ(std::memcmp(records.data(), M().objects.Data(), records.size() * sizeof(ObjectData)), 0);
}

// Esc pressed on the window while the array runs, as a user does: the
// status bar says the array was cancelled, and says it after the run too.
TEST_F(PanelPagesWindow, EscMidArraySaysSoOnTheStatusBar) {
  std::string name = "Room";
  const int wall = Wall(M().AddZone(name), 0.0f);
  SelectOnly(wall);
  OpenTab("Transform");
  LinearArrayBox* box = window->MorePanels().LinearArray();
  Type(box->OffsetEdit(0), "1000");
  Type(box->OffsetEdit(1), "1000");
  Type(box->CountEdit(0), "400");
  Type(box->CountEdit(1), "400");
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, window.get(), [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
  escape.start();
  box->ArrayButton()->click();
  escape.stop();
  QCoreApplication::processEvents();
  EXPECT_EQ(program.Status().PanelText(2), "Creating Array");
  EXPECT_EQ(program.Status().PanelText(3), "Array cancelled by user.");
}

TEST_F(PanelPagesWindow, AMillionCopiesAreRefusedWithAMessage) {
  std::string name = "Room";
  const int wall = Wall(M().AddZone(name), 0.0f);
  SelectOnly(wall);
  OpenTab("Transform");
  LinearArrayBox* box = window->MorePanels().LinearArray();
  const int objects = M().GetObjectCount();
  Type(box->CountEdit(0), "1000");
  Type(box->CountEdit(1), "1000");
  boxes.shown.clear();
  box->ArrayButton()->click();
  EXPECT_EQ(M().GetObjectCount(), objects);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("too large"), std::string::npos);
}

}  // namespace

namespace {

// "Select &Objects On" from the zone list's menu with the "Core" zone chosen:
// the objects of that zone become the selection, the first of them the
// current object (the one current before was on another zone), and
// Select > Previous gives back the selection there was before.
TEST_F(PanelPagesWindow, SelectObjectsOnAZoneMakesItsFirstObjectCurrentAndRemembersTheSelectionBefore) {
  M().NewModel();
  std::string a = "North", b = "Core";
  const int za = M().AddZone(a), zb = M().AddZone(b);
  auto floorOn = [this](int zone, float x) {
    const int i = AddObject(kFloor, kObjSurface | kObjClosed, {{x, 0, 0}, {x + 1000, 0, 0}, {x + 1000, 1000, 0}, {x, 1000, 0}});
    M().objects[i].zone = zone;
    return i;
  };
  const int north = floorOn(za, 0), core1 = floorOn(zb, 2000), core2 = floorOn(zb, 4000);
  M().UpdateInterface(kEvZones);
  M().UpdateInterface(kEvObjects);
  SelectOnly(north);
  ASSERT_EQ(M().currentObject, north);
  OpenTab("Zones");
  ZonePage& zones = window->SidePanel().Zones();
  zones.SelectZones({zb});
  QAction* selectOn = nullptr;
  for (QAction* act : zones.Menu()->actions())
    if (act->text() == "Select &Objects On") selectOn = act;
  ASSERT_NE(selectOn, nullptr);
  zones.UpdateMenu();
  ASSERT_TRUE(selectOn->isEnabled());
  selectOn->trigger();
  QApplication::processEvents();
  auto selected = [this] {
    std::vector<int> s;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) s.push_back(i);
    return s;
  };
  EXPECT_EQ(selected(), (std::vector<int>{core1, core2}));
  EXPECT_EQ(M().selectedCount, 2);
  EXPECT_EQ(M().currentObject, core1);
  for (int z = 0; z < M().zones.Count(); ++z) EXPECT_FALSE(M().IsZoneFlagSet(z, kZoneDialogSelected)) << z;
  ASSERT_EQ(Do(cmd::kSelectPrevious, -12), 1);
  EXPECT_EQ(selected(), std::vector<int>{north});
}

}  // namespace
