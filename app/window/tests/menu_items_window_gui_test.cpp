// Menu items that did nothing a user could see, on the real main window:
// each does its work or says why it cannot, and is enabled only when it can
// work. The date bar's location menu and the side panel's tag buttons,
// through the controls a user clicks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <cmath>

#include "model/object_tags.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/solar/ui/shadow_settings_page.h"
#include "app/window/date_time_panel.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/model_sketch.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/widgets/tag_menu.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "scripting/script_interpreter.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MenuItemsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // The menu item of a command as its menu shows it when it opens.
  QAction* Item(const char* menu, int command, int argument = 0) {
    window->UpdateMenu(window->MenuNamed(menu));
    for (QMenu* sub : window->MenuNamed(menu)->findChildren<QMenu*>()) window->UpdateMenu(sub);
    QAction* a = window->ActionFor(command, argument);
    EXPECT_NE(a, nullptr) << command << " " << argument;
    return a;
  }
  void Pick(const char* menu, int command, int argument = 0) {
    QAction* a = Item(menu, command, argument);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
  }
  void Select(const std::vector<int>& objects) {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int o : objects) M().SetObjectSelection(o, kBeingSelected);
    window->Editing().CommitSelection(0);
  }
  int Room(const char* name, float x) {
    std::string zone = name;
    M().currentZone = M().AddZone(zone);
    return AddObject(kFloor, kObjSurface | kObjClosed, {{x, 0, 0}, {x + 3000, 0, 0}, {x + 3000, 3000, 0}, {x, 3000, 0}});
  }
  bool Told(const std::string& part) const {
    for (const std::string& text : boxes.shown)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
};

// Edit > Group: the grouped objects are picked together afterwards.
TEST_F(MenuItemsWindow, EditGroupPicksTheObjectsTogether) {
  const int a = Room("Hall", 0), b = Room("Study", 5000);
  M().UpdateInterface(kEvObjects);
  Select({a, b});
  Pick("MenuEdit", cmd::kGroupObjects);
  EXPECT_EQ(M().objects[a].group, M().objects[b].group);
  Select({});
  // A click on one member's edge in plan picks the whole group.
  Canvas3DClass& c = window->Canvas().canvas;
  UpdateCanvasExtents(M(), c, nullptr);
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  QApplication::processEvents();
  const ObjectData& o = M().objects[a];
  const Vector3D edge = (M().nodes[o.firstNode].position + M().nodes[o.firstNode + 1].position) * 0.5f;
  const QPoint at = Pixel(edge);
  QTest::mouseMove(window->View(), at);
  QTest::mouseClick(window->View(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(M().objects[a].state, kSelected);
  EXPECT_EQ(M().objects[b].state, kSelected) << "a click on one member picks the group";
  EXPECT_EQ(M().selectedCount, 2);
}

// Modify > Make Selected Zone Current: enabled when the selection lies in
// one zone; over several zones (as the key reaches it) it says why.
TEST_F(MenuItemsWindow, MakeSelectedZoneCurrentOverSeveralZonesSaysWhy) {
  const int a = Room("Hall", 0), b = Room("Study", 5000);
  M().UpdateInterface(kEvObjects);
  Select({a, b});
  EXPECT_FALSE(Item("MenuModify", cmd::kMakeSelectedZoneCurrent)->isEnabled());
  boxes.shown.clear();
  Do(cmd::kMakeSelectedZoneCurrent);
  EXPECT_TRUE(Told("more than one zone"));
  Select({a});
  M().currentZone = M().objects[b].zone;
  Pick("MenuModify", cmd::kMakeSelectedZoneCurrent);
  EXPECT_EQ(M().currentZone, M().objects[a].zone);
}

// The zone items of the Modify menu follow the selection; in context-help
// mode every one can be clicked for its help.
TEST_F(MenuItemsWindow, TheZoneItemsFollowTheSelection) {
  const int a = Room("Hall", 0);
  M().UpdateInterface(kEvObjects);
  const std::pair<int, int> items[] = {{cmd::kMakeSelectedZoneCurrent, 0}, {cmd::kIsolateSelectedZones, 0},
                                       {cmd::kSelectedZonesFlag, 16},       {cmd::kSelectedZonesFlag, 32},
                                       {cmd::kSelectedZonesFlag, 128},      {cmd::kMoveToZone, 0},
                                       {cmd::kMoveToCurrentZone, 0}};
  Select({});
  for (auto [c, arg] : items) EXPECT_FALSE(Item("MenuModify", c, arg)->isEnabled()) << c << " " << arg;
  Select({a});
  for (auto [c, arg] : items) EXPECT_TRUE(Item("MenuModify", c, arg)->isEnabled()) << c << " " << arg;
  Select({});
  Do(cmd::kContextHelp);
  for (auto [c, arg] : items) EXPECT_TRUE(Item("MenuModify", c, arg)->isEnabled()) << c << " " << arg;
  Do(-1);
}

// Modify > Morph Between and Morph Facets: only with two objects selected.
TEST_F(MenuItemsWindow, MorphItemsNeedTwoObjects) {
  const int a = Room("Hall", 0), b = Room("Study", 5000), c = Room("Store", 10000);
  M().UpdateInterface(kEvObjects);
  const std::vector<std::pair<std::vector<int>, bool>> cases = {{{a}, false}, {{a, b}, true}, {{a, b, c}, false}};
  for (const auto& [selection, enabled] : cases) {
    Select(selection);
    EXPECT_EQ(Item("MenuModify", cmd::kMorphBetween)->isEnabled(), enabled) << M().selectedCount;
    EXPECT_EQ(Item("MenuModify", cmd::kMorphFacets)->isEnabled(), enabled) << M().selectedCount;
  }
}

// Modify > Merge Coincident Triangles: a triangle beside a selected surface
// in its plane becomes part of it, and the status says how many; with none
// to merge the user is told why.
TEST_F(MenuItemsWindow, MergeCoincidentTrianglesMergesOrSaysWhy) {
  const int floor = Room("Hall", 0);
  const int triangle = AddObject(kFloor, kObjSurface | kObjClosed, {{3000, 0, 0}, {4500, 1500, 0}, {3000, 3000, 0}});
  const int apart = AddObject(kFloor, kObjSurface | kObjClosed, {{8000, 0, 0}, {9000, 0, 0}, {8000, 1000, 0}});
  M().UpdateInterface(kEvObjects);
  Select({floor, apart});
  boxes.shown.clear();
  Pick("MenuModify", cmd::kMergeTriangles);
  EXPECT_TRUE(Told("No coincident triangles were merged"));
  EXPECT_EQ(M().GetObjectCount(), 3);
  Select({floor, triangle});
  boxes.shown.clear();
  Pick("MenuModify", cmd::kMergeTriangles);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(M().GetObjectCount(), 2);
  EXPECT_EQ(M().objects[floor].NodeCount(), 5);
  EXPECT_NE(window->PanelText(3).find("1 triangle merged"), std::string::npos) << window->PanelText(3);
}

// Esc during Modify > Merge Coincident Triangles leaves the model as it was,
// and the status bar says the merge was stopped rather than nothing at all.
TEST_F(MenuItemsWindow, EscDuringTheMergeLeavesTheModelAndSaysSo) {
  const int floor = Room("Hall", 0);
  const int triangle = AddObject(kFloor, kObjSurface | kObjClosed, {{3000, 0, 0}, {4500, 1500, 0}, {3000, 3000, 0}});
  M().UpdateInterface(kEvObjects);
  Select({floor, triangle});
  boxes.shown.clear();
  AbortRequested = 1;  // as Esc sets it while the merge runs
  Pick("MenuModify", cmd::kMergeTriangles);
  EXPECT_EQ(AbortRequested.load(), 0) << "the request was taken";
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(M().GetObjectCount(), 2);
  EXPECT_EQ(M().objects[floor].NodeCount(), 4);
  EXPECT_NE(window->PanelText(3).find("Merge aborted by user."), std::string::npos) << window->PanelText(3);
}

// Modify > Tag Objects: each kind of tag has its items, which work on the
// selection.
TEST_F(MenuItemsWindow, TagSelectedObjectsFromTheModifyMenu) {
  const int a = Room("Hall", 0), b = Room("Study", 5000);
  M().UpdateInterface(kEvObjects);
  for (int32_t bits : {int32_t(kTagShaded), int32_t(kTagSolarReflector), int32_t(kTagAcousticReflector)}) {
    SCOPED_TRACE(bits);
    Select({a});
    Pick("MenuModify", cmd::kTagSelected, bits);
    EXPECT_TRUE(M().objects[a].tags & bits);
    EXPECT_FALSE(M().objects[b].tags & bits);
    Select({b});
    Pick("MenuModify", cmd::kClearTag, bits);
    EXPECT_FALSE(M().objects[a].tags & bits);
  }
}

// Modify > Cutting Plane > Assign Object: one selected object (however it
// was selected) becomes the cutting plane; with two selected the user is
// told to select one.
TEST_F(MenuItemsWindow, AssignCuttingPlaneTakesTheSelectedObject) {
  const int a = Room("Hall", 0), b = Room("Study", 5000);
  M().UpdateInterface(kEvObjects);
  Select({a, b});
  boxes.shown.clear();
  Do(cmd::kCuttingPlane);
  EXPECT_FALSE(Told("Nothing currently selected"));
  EXPECT_TRUE(Told("Select only one object"));
  EXPECT_EQ(M().cuttingPlane, -1);
  Select({b});
  M().currentObject = -1;  // as a rubber band leaves it
  EXPECT_EQ(Item("MenuModify", cmd::kCuttingPlane)->text().toStdString(), "&Assign object");
  Pick("MenuModify", cmd::kCuttingPlane);
  EXPECT_EQ(M().cuttingPlane, b);
  // With nothing selected the item clears the plane, and says so.
  Select({});
  QAction* clear = Item("MenuModify", cmd::kCuttingPlane);
  EXPECT_EQ(clear->text().toStdString().substr(0, 6), "&Clear");
  clear->trigger();
  EXPECT_EQ(M().cuttingPlane, -1);
}

// The date bar's location button: its menu sets the site, the weather file
// and the date and time presets.
TEST_F(MenuItemsWindow, TheDateBarsLocationMenu) {
  QToolButton* button = window->DateTime()->location;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "Set current time and/or location");
  QTest::mouseClick(button, Qt::LeftButton);
  QMenu* menu = window->MenuNamed("MenuLocation");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  std::vector<std::pair<int, int>> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.push_back({a->property("command").toInt(), a->property("argument").toInt()});
  const std::vector<std::pair<int, int>> expected = {{9010, 0}, {9012, 0}, {9015, 0}, {9015, 1}, {9015, 2},
                                                     {9015, 3}, {9015, 4}, {9015, 5}, {9015, 10}, {9015, 11},
                                                     {9015, 12}};
  EXPECT_EQ(items, expected);
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), 0.0f, 0.0f);
  for (QAction* a : menu->actions())
    if (a->property("command").toInt() == 9015 && a->property("argument").toInt() == 2) a->trigger();
  menu->close();
  EXPECT_EQ(SunPosition.dayOfYear, 355) << "winter solstice in the north";
  EXPECT_EQ(window->DateTime()->month->currentIndex(), 11);
}

// "Shading Design Date" moves the program's date and time to the start of the
// analysis period that the shading-device dialog keeps.
TEST_F(MenuItemsWindow, TheShadingDesignDateIsTheStartOfTheDesignPeriod) {
  AnalysisSettings& period = program.Analysis().settings;
  period.startDay = 40;  // the slider's position: 10 February is day 41
  period.startHour = 14.5f;
  SunPosition.SetDayAndHour(200, 9.0f);
  QTest::mouseClick(window->DateTime()->location, Qt::LeftButton);
  QMenu* menu = window->MenuNamed("MenuLocation");
  ASSERT_NE(menu, nullptr);
  QAction* design = nullptr;
  for (QAction* a : menu->actions())
    if (a->property("command").toInt() == 9015 && a->property("argument").toInt() == 5) design = a;
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->text().toStdString(), "&Shading Design Date");
  design->trigger();
  menu->close();
  EXPECT_EQ(SunPosition.dayOfYear, 41);
  EXPECT_FLOAT_EQ(SunPosition.hour, 14.5f);
  EXPECT_EQ(window->DateTime()->month->currentIndex(), 1) << "February";
  EXPECT_EQ(window->DateTime()->date->text().toStdString(), "10th");
  EXPECT_EQ(window->DateTime()->time->text().toStdString(), "14:30");
}

// The tag buttons of the side panel: the Shadow Settings page's "&Shaded"
// and "&Reflector" (shaded surfaces 32, solar reflectors 256) and the Rays
// page's "&Reflector" (acoustic reflectors 512) open the tag menu for their
// tag, whose items need a selection.
TEST_F(MenuItemsWindow, TheSidePanelsTagButtons) {
  const int a = Room("Hall", 0);
  M().UpdateInterface(kEvObjects);
  auto* shadows = window->findChild<ShadowSettingsPage*>();
  auto* rays = window->findChild<RaysPage*>();
  ASSERT_NE(shadows, nullptr);
  ASSERT_NE(rays, nullptr);
  struct Case {
    int page;
    QToolButton* button;
    int32_t bits;
  };
  for (const Case& c : {Case{3, shadows->ShadedButton(), int32_t(kTagShaded)},
                        Case{3, shadows->ReflectorButton(), int32_t(kTagSolarReflector)},
                        Case{5, rays->ReflectorButton(), int32_t(kTagAcousticReflector)}}) {
    SCOPED_TRACE(c.bits);
    window->ShowPanelPage(c.page);
    QApplication::processEvents();
    ASSERT_TRUE(c.button->isVisible());
    Select({});
    QTest::mouseClick(c.button, Qt::LeftButton);
    auto* menu = qobject_cast<TagMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->TagBits(), c.bits);
    EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "tagging needs a selection";
    menu->close();
    Select({a});
    QTest::mouseClick(c.button, Qt::LeftButton);
    menu = qobject_cast<TagMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();  // "&Tag Selected Objects"
    menu->close();
    EXPECT_TRUE(M().objects[a].tags & c.bits);
  }
}

}  // namespace

namespace {

// The Display and Tools menus show the state they switch: the object value
// shown and how (the flags the canvas draws by), the transform origin, and
// the command entry box.
TEST_F(MenuItemsWindow, DisplayAndToolsItemsShowWhatTheySwitch) {
  const int a = Room("Hall", 0);
  M().SetObjectValue(a, 1, 12.0f);
  M().objects[a].tags |= kTagValueSet;
  M().UpdateInterface(kEvObjects);
  QAction* vectors = window->findChild<QAction*>("MenuDisplayVectors");
  QAction* text = window->findChild<QAction*>("MenuDisplayText");
  ASSERT_NE(vectors, nullptr);
  ASSERT_NE(text, nullptr);
  Pick("MenuDisplay", cmd::kObjectValues, 1);  // Attrib 2
  EXPECT_EQ(M().displayMode, 8);
  Item("MenuDisplay", cmd::kObjectValues, 1);
  EXPECT_TRUE(window->findChild<QAction*>("MenuDisplayAttrib2")->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("MenuDisplayAttrib1")->isChecked());
  EXPECT_TRUE(text->isChecked()) << "text values are shown from the start " << M().calcOptions;
  EXPECT_FALSE(vectors->isChecked());
  Pick("MenuDisplay", cmd::kObjectValues, -2);
  EXPECT_TRUE(M().calcOptions & 2) << "the canvas draws vectors by the model's flags";
  Item("MenuDisplay", cmd::kObjectValues, -2);
  EXPECT_TRUE(vectors->isChecked());
  EXPECT_TRUE(window->findChild<QAction*>("MenuDisplayExport")->isEnabled());

  QAction* origin = window->findChild<QAction*>("MenuDisplayShowOrigin");
  ASSERT_NE(origin, nullptr);
  const bool shown = origin->isChecked();
  Pick("MenuDisplay", 8060);
  Item("MenuDisplay", 8060);
  EXPECT_EQ(origin->isChecked(), !shown);

  Do(cmd::kCommandEntry);
  Item("MenuTools", cmd::kCommandEntry);
  EXPECT_TRUE(window->findChild<QAction*>("MenuToolsCommandEntry")->isChecked());
  Do(cmd::kCommandEntry);
  Item("MenuTools", cmd::kCommandEntry);
  EXPECT_FALSE(window->findChild<QAction*>("MenuToolsCommandEntry")->isChecked());
}

}  // namespace

namespace {

// Calculate > Sun-Paths on a selected window with the transformation origin
// where it starts (the world origin, in the plane of the house's south
// wall): no path can be seen through the window from there, and the user is
// told how to place the eye (with the origin behind the window the paths are
// drawn: NewUserWindow's SunPathsAreDrawnOntoTheSelectedWindow).
TEST_F(MenuItemsWindow, SunPathsFromAnOriginThatSeesNoneSayWhy) {
  OpenSample("small_house");
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  for (int command : {cmd::kProjectHourlySunPath, cmd::kProjectHourlyAnalemma}) {
    SCOPED_TRACE(command);
    const int south = SelectSouthWindow();
    ASSERT_GE(south, 0);
    Select({south});
    window->Editing().transform.origin = {0, 0, 0};
    const int before = M().GetObjectCount();
    boxes.shown.clear();
    Pick("MenuCalculate", command);
    EXPECT_EQ(M().GetObjectCount(), before);
    EXPECT_TRUE(Told("put the origin where the eye is, behind the surface"));
  }
}

// A script switching the attribute vectors and colours: the Display menu
// ticks them as if they were picked there, the query reads the same word,
// and the values on the canvas are drawn again with them.
TEST_F(MenuItemsWindow, ScriptedAttributeFlagsReachTheMenuAndTheCanvas) {
  const int a = Room("Hall", 0);
  M().SetObjectValue(a, 1, 12.0f);
  M().objects[a].tags |= kTagValueSet;
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  Pick("MenuDisplay", cmd::kObjectValues, 1);
  ASSERT_EQ(M().displayMode, 8);
  QAction* vectors = window->findChild<QAction*>("MenuDisplayVectors");
  QAction* colours = window->findChild<QAction*>("MenuDisplayColours");
  ASSERT_NE(vectors, nullptr);
  ASSERT_NE(colours, nullptr);
  Item("MenuDisplay", cmd::kObjectValues, -2);
  ASSERT_FALSE(vectors->isChecked());
  ASSERT_FALSE(colours->isChecked());
  auto& language = program.CommandLanguage();
  auto picture = [this] {
    QApplication::processEvents();
    return window->View()->grab().toImage();
  };
  const QImage before = picture();

  EXPECT_EQ(language.ExecuteScriptCommand("set.attribute.flag vec true"), 2);
  EXPECT_TRUE(M().calcOptions & kValueVectors);
  Item("MenuDisplay", cmd::kObjectValues, -2);
  EXPECT_TRUE(vectors->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return picture() != before; }, 10000)) << "vectors drawn";

  const QImage withVectors = picture();
  EXPECT_EQ(language.ExecuteScriptCommand("set.attribute.flag col true"), 2);
  Item("MenuDisplay", cmd::kObjectValues, -4);
  EXPECT_TRUE(colours->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return picture() != withVectors; }, 10000)) << "colour fill drawn";
  EXPECT_EQ(language.ExecuteScriptCommand("set.attribute.flag vec false"), 2);
  Item("MenuDisplay", cmd::kObjectValues, -2);
  EXPECT_FALSE(vectors->isChecked());
  EXPECT_TRUE(colours->isChecked());
}

// A script naming what a value channel holds and fixing the range the
// values are coloured over: the Display menu names the channel, and the
// canvas colours the values again over the new range.
TEST_F(MenuItemsWindow, ScriptedAttributeTypeAndScaleReachTheMenuAndTheCanvas) {
  const int a = Room("Hall", 0);
  M().objects[a].attributes[1] = 12.0f;
  M().objects[a].tags |= kTagValueSet;
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  auto& language = program.CommandLanguage();
  ASSERT_EQ(language.ExecuteScriptCommand("set.attribute.flag col true"), 2);
  Pick("MenuDisplay", cmd::kObjectValues, 1);
  ASSERT_EQ(M().displayMode, 8);
  ASSERT_EQ(M().valueChannel, 1);
  // The range the menu item worked out from the one value, 12, in whole steps.
  ASSERT_LE(M().valueRangeMin, 12.0f);
  ASSERT_GT(M().valueRangeMax, 12.0f);
  auto picture = [this] {
    QApplication::processEvents();
    return window->View()->grab().toImage();
  };

  EXPECT_EQ(language.ExecuteScriptCommand("set.attribute.type 1 20"), 2);
  EXPECT_EQ(Item("MenuDisplay", cmd::kObjectValues, 1)->text(), QStringLiteral("Attrib &2: Daylight Factor (%)"));
  EXPECT_EQ(language.ExecuteScriptCommand("set.attribute.type 3 20"), 0);

  const QImage before = picture();
  // The first number is the bottom of the range, the second its top.
  EXPECT_EQ(language.ExecuteScriptCommand("set.attribute.scale 0 1000"), 2);
  EXPECT_FLOAT_EQ(M().valueRangeMin, 0.0f);
  EXPECT_FLOAT_EQ(M().valueRangeMax, 1000.0f);
  EXPECT_TRUE(QTest::qWaitFor([&] { return picture() != before; }, 10000)) << "values coloured over the new range";
  // Picking the channel again works the range out from the values once more.
  Pick("MenuDisplay", cmd::kObjectValues, 1);
  EXPECT_LT(M().valueRangeMax, 1000.0f);
}

// Value colours in an elevation: two walls one behind the other, the far one
// made later. The canvas shows the near wall's colour where they overlap, in
// the front view (seen from the south) and in the side view (from the east);
// in plan a ceiling covers the floor below it.
TEST_F(MenuItemsWindow, ValueColoursShowTheNearSurfaceOverAFarOne) {
  struct Case {
    int view;
    std::initializer_list<Vector3D> nearWall, farWall;
    Vector3D inside;
  };
  const Case cases[] = {
      {2,
       {{0, 0, 0}, {3000, 0, 0}, {3000, 0, 3000}, {0, 0, 3000}},
       {{0, 4000, 0}, {3000, 4000, 0}, {3000, 4000, 3000}, {0, 4000, 3000}},
       {800, 0, 700}},
      {1,
       {{4000, 0, 0}, {4000, 3000, 0}, {4000, 3000, 3000}, {4000, 0, 3000}},
       {{0, 0, 0}, {0, 3000, 0}, {0, 3000, 3000}, {0, 0, 3000}},
       {4000, 800, 700}},
      {0,
       {{0, 0, 3000}, {3000, 0, 3000}, {3000, 3000, 3000}, {0, 3000, 3000}},
       {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}},
       {800, 700, 3000}},
  };
  auto& language = program.CommandLanguage();
  ASSERT_EQ(language.ExecuteScriptCommand("set.attribute.flag col true"), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    for (int o = M().GetObjectCount() - 1; o >= 0; --o) M().DeleteObject(o);
    const int nearWall = AddObject(kWall, kObjSurface | kObjClosed, c.nearWall);
    const int farWall = AddObject(kWall, kObjSurface | kObjClosed, c.farWall);
    ASSERT_LT(nearWall, farWall) << "the far wall is drawn later in object order";
    M().objects[nearWall].attributes[1] = 10.0f;
    M().objects[farWall].attributes[1] = 40.0f;
    M().objects[nearWall].tags |= kTagValueSet;
    M().objects[farWall].tags |= kTagValueSet;
    M().UpdateInterface(kEvObjects);
    ASSERT_EQ(Do(cmd::kViewKind, c.view), 1);
    ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
    Pick("MenuDisplay", cmd::kObjectValues, 1);
    ASSERT_EQ(M().displayMode, 8);
    ASSERT_TRUE(M().calcOptions & kValueColours);
    float s[2];
    window->Canvas().canvas.ModelToScreen(s, c.inside.x, c.inside.y, c.inside.z);
    const QPoint at{int(s[0]), int(s[1])};
    // The legend the sketch sets up gives the colours of the two values.
    QRgb seen = 0, nearColour = 0, farColour = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QApplication::processEvents();
          const QImage shot = window->View()->grab().toImage();
          seen = shot.pixel(at) & 0xFFFFFFu;
          nearColour = ToQRgb(TColor(M().GetValueColour(10.0f))) & 0xFFFFFFu;
          farColour = ToQRgb(TColor(M().GetValueColour(40.0f))) & 0xFFFFFFu;
          return nearColour != farColour && seen == nearColour;
        },
        10000))
        << std::hex << "seen " << seen << ", near " << nearColour << ", far " << farColour << std::dec << " range "
        << M().valueRangeMin << " " << M().valueRangeMax << " at " << at.x() << "," << at.y() << " view " << window->Canvas().canvas.view.kind;
  }
}

// Value colours in the perspective and axonometric views, both seen from
// above: a slab 200 mm over a floor shows its own colour where it covers the
// floor, whichever of the two was made first.
TEST_F(MenuItemsWindow, ValueColoursShowTheUpperSlabOverTheFloorInPerspectiveAndAxonometric) {
  auto& language = program.CommandLanguage();
  ASSERT_EQ(language.ExecuteScriptCommand("set.attribute.flag col true"), 2);
  const std::initializer_list<Vector3D> upper = {{0, 0, 200}, {3000, 0, 200}, {3000, 3000, 200}, {0, 3000, 200}};
  const std::initializer_list<Vector3D> lower = {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}};
  for (const int view : {3, 4}) {
    for (const bool slabFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << "view " << view << (slabFirst ? ", slab made first" : ", floor made first"));
      for (int o = M().GetObjectCount() - 1; o >= 0; --o) M().DeleteObject(o);
      const int first = AddObject(kFloor, kObjSurface | kObjClosed, slabFirst ? upper : lower);
      const int second = AddObject(kFloor, kObjSurface | kObjClosed, slabFirst ? lower : upper);
      const int slab = slabFirst ? first : second, floor = slabFirst ? second : first;
      M().objects[slab].attributes[1] = 10.0f;
      M().objects[floor].attributes[1] = 40.0f;
      M().objects[slab].tags |= kTagValueSet;
      M().objects[floor].tags |= kTagValueSet;
      M().UpdateInterface(kEvObjects);
      ASSERT_EQ(Do(cmd::kViewKind, view), 1);
      ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
      // The view's eye (turned by its azimuth and tilt) stands above the slab.
      ASSERT_GT(window->Canvas().canvas.GetEyePosition(1500.0f, 1500.0f, 200.0f).z, 1000.0f);
      Pick("MenuDisplay", cmd::kObjectValues, 1);
      ASSERT_EQ(M().displayMode, 8);
      float s[2];
      window->Canvas().canvas.ModelToScreen(s, 1500.0f, 1500.0f, 200.0f);
      const QPoint at{int(s[0]), int(s[1])};
      QRgb shown = 0, slabColour = 0, floorColour = 0;
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            QApplication::processEvents();
            const QImage shot = window->View()->grab().toImage();
            shown = shot.pixel(at) & 0xFFFFFFu;
            slabColour = ToQRgb(TColor(M().GetValueColour(10.0f))) & 0xFFFFFFu;
            floorColour = ToQRgb(TColor(M().GetValueColour(40.0f))) & 0xFFFFFFu;
            return slabColour != floorColour && shown == slabColour;
          },
          10000))
          << std::hex << "shown " << shown << ", slab " << slabColour << ", floor " << floorColour << std::dec;
    }
  }
}


// Display > Object Attribute Values > "Set Scale..." on a model without an
// analysis grid: the dialog offers the object values' range, takes the range
// typed into it (a maximum not above the minimum becomes the minimum + 1) and
// the chosen scale kind, and the canvas shows the object values.
TEST_F(MenuItemsWindow, SetScaleSetsTheObjectValuesRangeAndShowsThem) {
  const int a = Room("Hall", 0);
  M().SetObjectValue(a, 0, 12.0f);
  M().objects[a].tags |= kTagValueSet;
  M().UpdateInterface(kEvObjects);
  ASSERT_FALSE(TheGrid.HasNodes());
  M().valueRangeMin = 11.0f;
  M().valueRangeMax = 13.0f;
  ASSERT_EQ(M().displayMode, 0);
  struct Case {
    int kind;
    const char *max, *min;
    float rangeMax, rangeMin;
  };
  const Case cases[] = {{1, "40", "5", 40.0f, 5.0f}, {2, "3", "5", 6.0f, 5.0f}};
  std::vector<std::string> offered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<ColourScaleDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      EXPECT_TRUE(d->values->isVisibleTo(d)) << "the range can be typed without a grid";
      offered.push_back(d->editMin->text().toStdString() + " " + d->editMax->text().toStdString());
      d->SetScaleKind(c.kind);
      d->editMax->setText(c.max);
      d->editMin->setText(c.min);
      d->accept();
    });
    Pick("MenuDisplay", cmd::kColourScale);
    ASSERT_TRUE(seen);
    EXPECT_EQ(SimpleLegendClass::GetColourScale(), c.kind);
    EXPECT_FLOAT_EQ(M().valueRangeMax, c.rangeMax);
    EXPECT_FLOAT_EQ(M().valueRangeMin, c.rangeMin);
    EXPECT_EQ(M().displayMode, 8) << "the object values are shown";
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"11 13", "5 40"})) << "the dialog offers the range in use";
}

}  // namespace
