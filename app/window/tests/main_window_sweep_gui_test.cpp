// The tool buttons of the real main window (drawing tools, the child-object
// and transform buttons that repeat the last kind, the select button), the
// align question's own buttons, and the rays panel that follows the ray
// store when the window hears of a change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QMenu>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <fstream>

#include <cstdlib>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/interface_callbacks.h"
#include "app/window/command_entry_box.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include <cmath>
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "model/model3d.h"
#include "analysis/grid/base_grid.h"
#include "testing/test_folder.h"
#include "common/file_dialog.h"
#include "libraries/editors/pick_list_dialog.h"
#include "app/window/side_panel_parts.h"
#include "panels/widgets/selection_page.h"
#include "panels/widgets/materials_page.h"
#include "common/settings_keys.h"
#include "common/orielux_settings_keys.h"
#include <QCheckBox>
#include <string>
#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include "commands/file_types.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ToolButtonsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // The tool-bar button that runs `command` on the bar named `bar`.
  QAction* Button(const char* bar, int command) {
    auto* b = window->findChild<QToolBar*>(bar);
    if (!b) return nullptr;
    for (QAction* a : b->actions())
      if (a->property("command").isValid() && a->property("command").toInt() == command) return a;
    return nullptr;
  }
  void Select(int object) {
    for (int i = 0; i < M().objects.Count(); ++i) M().objects[i].state = object == i ? kSelected : kNotSelected;
    M().selectedCount = object >= 0 ? 1 : 0;
  }
  QAction* Named(const char* name) { return window->findChild<QAction*>(name); }
  int Tool() { return window->Cursor().GetToolMode(); }
  int Floor() {
    return AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  }
};

TEST_F(ToolButtonsWindow, ChildButtonsAddEachKindAndTheChildButtonRepeatsTheLast) {
  const std::pair<int, const char*> hints[] = {
      {cmd::kDrawWindow, "Add window"}, {cmd::kDrawVoid, "Add void"}, {cmd::kDrawPanel, "Add panel"},
      {cmd::kDrawDoor, "Add door"}};
  for (const auto& [command, hint] : hints) {
    QAction* a = Button("ToolBarChildren", command);
    ASSERT_NE(a, nullptr) << hint;
    EXPECT_EQ(a->toolTip().toStdString(), hint);
  }
  QAction* child = Named("ToolButtonChild");
  ASSERT_NE(child, nullptr);

  // Before any child command the button opens the children menu and draws nothing.
  M().drawType = kWall;
  child->trigger();
  QMenu* menu = window->MenuNamed("MenuDrawChildren");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  EXPECT_EQ(Tool(), kToolSelect);
  EXPECT_EQ(M().drawType, kWall);
  EXPECT_EQ(window->PressedToolButton(), 0) << "the select button stays pressed";

  // "Add void": the add-object tool for voids, the child button pressed and named.
  Button("ToolBarChildren", cmd::kDrawVoid)->trigger();
  EXPECT_EQ(Tool(), kToolAddObject);
  EXPECT_EQ(M().drawType, kVoid);
  EXPECT_EQ(window->PressedToolButton(), cmd::kDrawChild);
  EXPECT_TRUE(child->isChecked());
  EXPECT_EQ(child->text(), "Void");

  // While the tool runs the button opens the menu again.
  child->trigger();
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  EXPECT_EQ(Tool(), kToolAddObject);

  // The select button ends the tool; the child button then draws voids again.
  Named("ToolButtonSelect")->trigger();
  EXPECT_EQ(Tool(), kToolSelect);
  EXPECT_EQ(window->PressedToolButton(), 0);
  M().drawType = kWall;
  child->trigger();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(Tool(), kToolAddObject);
  EXPECT_EQ(M().drawType, kVoid);
  EXPECT_EQ(window->PressedToolButton(), cmd::kDrawChild);

  // A window after it: the button follows the last kind.
  Named("ToolButtonSelect")->trigger();
  Button("ToolBarChildren", cmd::kDrawWindow)->trigger();
  EXPECT_EQ(M().drawType, kWindow);
  EXPECT_EQ(child->text(), "Window");
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    for (const char* bar : {"ToolBarChildren", "ToolBarModelling", "ToolBarTransform"})
      window->findChild<QToolBar*>(bar)->show();
    QApplication::processEvents();
    window->grab().save(QString(dir) + "/tool-buttons.png");
  }
}

// The child button, once a kind was chosen on the children bar, shows that
// kind's picture (the one its menu row's kind is drawn with, a different one
// per kind) with a small triangle at its right edge for the menu behind it;
// before any choice it reads "Child object".
TEST_F(ToolButtonsWindow, TheChildButtonShowsTheChosenKindsPictureWithItsMenuTriangle) {
  auto* bar = window->findChild<QToolBar*>("ToolBarChildren");
  ASSERT_NE(bar, nullptr);
  bar->show();
  QAction* child = Named("ToolButtonChild");
  ASSERT_NE(child, nullptr);
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(child));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(child->icon().isNull());
  EXPECT_EQ(child->text(), "Child object");
  std::vector<QImage> seen;
  for (int command : {cmd::kDrawWindow, cmd::kDrawVoid, cmd::kDrawPanel, cmd::kDrawDoor}) {
    Named("ToolButtonSelect")->trigger();
    Button("ToolBarChildren", command)->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(child->icon().isNull()) << command;
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << "the picture, not the name";
    const QImage picture = child->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(24, 24));
    // The triangle: (21,15) to (23,17) to (21,19) and back, with its middle
    // line from (21,17) to (23,17).
    for (QPoint p : {QPoint(21, 15), QPoint(22, 16), QPoint(23, 17), QPoint(22, 18), QPoint(21, 19), QPoint(21, 17),
                     QPoint(22, 17)})
      EXPECT_EQ(QColor(picture.pixel(p)), QColor(Qt::black)) << command << " at " << p.x() << "," << p.y();
    EXPECT_EQ(qAlpha(picture.pixel(22, 8)), 0) << "nothing above the triangle";
    for (const QImage& before : seen) EXPECT_NE(before, picture) << command << ": each kind its own picture";
    seen.push_back(picture);
  }
}

// The transform button, once a transform was started, shows that kind's
// picture (a different one per kind) with a small triangle at its lower
// right corner for the transform menu behind it; its name stays its text.
// Before any transform it reads "Transform" and has no picture.
TEST_F(ToolButtonsWindow, TheTransformButtonShowsTheStartedKindsPictureWithItsMenuTriangle) {
  auto* bar = window->findChild<QToolBar*>("ToolBarTransform");
  ASSERT_NE(bar, nullptr);
  bar->show();
  QAction* transform = Named("ToolButtonTransform");
  ASSERT_NE(transform, nullptr);
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(transform));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(transform->icon().isNull());
  EXPECT_EQ(transform->text(), "Transform");
  const int floor = Floor();
  std::vector<QImage> seen;
  const std::pair<int, const char*> kinds[] = {
      {cmd::kTransformSetOrigin, "Origin"}, {cmd::kTransformTool, "Move"},   {cmd::kTransformRotate, "Rotate"},
      {cmd::kTransformScale, "Scale"},     {cmd::kTransformMirror, "Mirror"}, {cmd::kTransformExtrude, "Extrude"},
      {cmd::kTransformRevolve, "Revolve"}};
  for (const auto& [command, name] : kinds) {
    SCOPED_TRACE(name);
    Named("ToolButtonSelect")->trigger();
    Select(floor);
    if (command == cmd::kTransformRevolve) {
      Do(command);  // no bar button of its own
    } else {
      QAction* a = Button("ToolBarTransform", command);
      ASSERT_NE(a, nullptr);
      a->trigger();
    }
    QApplication::processEvents();
    ASSERT_EQ(Tool(), kToolTransform);
    EXPECT_TRUE(transform->isChecked());
    EXPECT_EQ(transform->text(), name);
    ASSERT_FALSE(transform->icon().isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << "the picture, not the name";
    const QImage picture = transform->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(24, 24));
    // The triangle: (21,19) to (23,21) to (21,23) and back, with its middle
    // line from (21,21) to (23,21).
    for (QPoint p : {QPoint(21, 19), QPoint(22, 20), QPoint(23, 21), QPoint(22, 22), QPoint(21, 23), QPoint(21, 20),
                     QPoint(21, 21), QPoint(22, 21)})
      EXPECT_EQ(QColor(picture.pixel(p)), QColor(Qt::black)) << "at " << p.x() << "," << p.y();
    EXPECT_EQ(qAlpha(picture.pixel(22, 12)), 0) << "nothing above the triangle";
    int drawn = 0;
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 20; ++x) drawn += qAlpha(picture.pixel(x, y)) != 0;
    EXPECT_GT(drawn, 20) << "the kind's picture beside the triangle";
    for (const QImage& before : seen) EXPECT_NE(before, picture) << "each kind its own picture";
    seen.push_back(picture);
  }
}

// With nothing selected, the commands that work on the selection refuse
// with the catalogue's message, titled and marked as every catalogue
// message is ("Aborting Command"), whichever part of the program holds the
// command: Ctrl+R (reverse normals), and the commands of the modelling
// bar's Offset and Ungroup buttons.
TEST_F(ToolButtonsWindow, WithNothingSelectedTheSelectionCommandsRefuseWithTheCatalogueMessage) {
  Floor();
  Select(-1);
  const std::string title = "ORIELUX: Aborting Command|";
  auto refusal = [&](const char* verb) {
    return title + "Nothing currently selected.\nPlease select the object(s) you wish to " + verb + " and try again.";
  };
  boxes.asked.clear();
  QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked.back(), refusal("reverse"));
  for (auto [command, verb] : std::initializer_list<std::pair<int, const char*>>{
           {cmd::kOffset, "offset"}, {4050, "ungroup"}}) {
    QAction* a = Button("ToolBarModelling", command);
    ASSERT_NE(a, nullptr) << verb;
    boxes.asked.clear();
    program.Dispatcher().DoCommand(command, 0);
    ASSERT_EQ(boxes.asked.size(), 1u) << verb;
    EXPECT_EQ(boxes.asked.back(), refusal(verb));
  }
}

TEST_F(ToolButtonsWindow, DrawingButtonsPressWhileTheirToolRunsAndSelectWhenRefused) {
  const std::pair<int, int> tools[] = {{cmd::kDrawPoint, kPointType}, {cmd::kDrawLine, kLineType},
                                       {cmd::kDrawPlane, kCeiling},   {cmd::kDrawZone, kFloor},
                                       {cmd::kDrawLight, kLight},     {cmd::kDrawSpeaker, kSpeaker},
                                       {cmd::kDrawCamera, kCamera}};
  for (const auto& [command, type] : tools) {
    QAction* a = Button("ToolBarModelling", command);
    ASSERT_NE(a, nullptr) << command;
    a->trigger();
    EXPECT_EQ(Tool(), kToolAddObject) << command;
    EXPECT_EQ(M().drawType, type) << command;
    EXPECT_EQ(window->PressedToolButton(), command);
    EXPECT_TRUE(a->isChecked());
  }
  // A locked zone: the tool asks to unlock it; refused, select is pressed
  // and the command still counts as the last one.
  Named("ToolButtonSelect")->trigger();
  M().SetZoneFlag(M().currentZone, kZoneLocked);
  boxes.answers = {kResultCancel};
  Button("ToolBarModelling", cmd::kDrawPoint)->trigger();
  EXPECT_TRUE(boxes.Saw("Current zone is locked"));
  EXPECT_EQ(Tool(), kToolSelect);
  EXPECT_EQ(window->PressedToolButton(), 0);
  EXPECT_TRUE(Named("ToolButtonSelect")->isChecked());
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kDrawPoint);
}

TEST_F(ToolButtonsWindow, TransformButtonRepeatsTheLastTransformOnASelection) {
  QAction* transform = Named("ToolButtonTransform");
  ASSERT_NE(transform, nullptr);
  QMenu* menu = window->MenuNamed("MenuModifyTransform");
  ASSERT_NE(menu, nullptr);
  const int floor = Floor();
  Select(floor);
  ASSERT_GT(M().selectedCount, 0);
  // No transform run yet: the menu.
  transform->trigger();
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  EXPECT_EQ(Tool(), kToolSelect);
  EXPECT_EQ(window->PressedToolButton(), 0);

  Button("ToolBarTransform", cmd::kTransformRotate)->trigger();
  EXPECT_EQ(Tool(), kToolTransform);
  EXPECT_EQ(window->Cursor().transform.kind, 1);
  EXPECT_EQ(transform->text(), "Rotate");
  EXPECT_EQ(window->PressedToolButton(), cmd::kTransformTool);

  Named("ToolButtonSelect")->trigger();
  ASSERT_EQ(Tool(), kToolSelect);
  Select(floor);
  transform->trigger();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(Tool(), kToolTransform);
  EXPECT_EQ(window->Cursor().transform.kind, 1);
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kTransformRotate);

  // With nothing selected: the menu; a transform command is refused, returns
  // 1, keeps the last command and leaves the button's kind.
  Named("ToolButtonSelect")->trigger();
  Select(-1);
  transform->trigger();
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  EXPECT_EQ(Tool(), kToolSelect);
  EXPECT_EQ(Do(cmd::kTransformScale), 1);
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kTransformRotate);
  EXPECT_EQ(transform->text(), "Rotate");
  EXPECT_EQ(window->PressedToolButton(), 0);
}

TEST_F(ToolButtonsWindow, AlignAsksAllAxesOrXAndYOnly) {
  program.Settings().snapGrid = 100.0f;
  struct Case {
    int answer;
    float z;  // the second node's height afterwards
  };
  for (const Case& c : {Case{kResultNo, 130.0f}, Case{kResultYes, 100.0f}, Case{kResultCancel, 130.0f}}) {
    M().NewModel();
    std::string name = "Z";
    M().currentZone = M().AddZone(name);
    const int line = AddObject(kLineType, kObjLine, {{0, 0, 0}, {1040, 2960, 130}});
    Select(line);
    boxes.answers = {c.answer};
    Do(cmd::kAlignToGrid);
    EXPECT_NE(boxes.shown.back().find("Select the axis you wish to align."), std::string::npos);
    EXPECT_EQ(boxes.captions.back(), "&All Axis");
    const NodeData& n = M().nodes[M().objects[line].firstNode + 1];
    EXPECT_FLOAT_EQ(n.position.z, c.z) << c.answer;
    EXPECT_FLOAT_EQ(n.position.x, c.answer == kResultCancel ? 1040.0f : 1000.0f) << c.answer;
    EXPECT_FLOAT_EQ(n.position.y, c.answer == kResultCancel ? 2960.0f : 3000.0f) << c.answer;
  }
}

// A hall with a speaker: rays generated, the window told (213), then a
// deletion that clears the particles.
TEST_F(ToolButtonsWindow, TheRaysPanelFollowsTheStoreWhenTheWindowIsTold) {
  std::string name = "Hall";
  M().currentZone = M().AddZone(name);
  const int last = AddBoxRoom(12000, 8000, 5000);
  AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
  M().SelectObject(-1, 0);
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  acoustics.RaysPanel()->AngleEdit()->setText("50");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = acoustics.Rays();
  ASSERT_EQ(rays.GetCount(), 50);
  ASSERT_GT(rays.GetNodeCount(), 50);
  EXPECT_EQ(window->RayCount(), rays.GetCount());
  EXPECT_EQ(window->RayNodeCount(), rays.GetNodeCount());

  // The generation itself tells the window's ray panel.
  auto* title = window->findChild<QLabel*>("LabelRayTitle");
  auto* number = window->findChild<QLabel*>("LabelRayNumber");
  auto* memory = window->findChild<QLabel*>("LabelRayMem");
  auto* file = window->findChild<QAbstractButton*>("ButtonRayExport");
  ASSERT_TRUE(title && number && memory && file);
  EXPECT_EQ(title->text(), "Number of Rays:");
  EXPECT_EQ(number->text(), "50");
  const long long k = (50LL * 40 + rays.GetNodeCount() * 24LL) / 1024;
  EXPECT_EQ(memory->text().toStdString(), std::to_string(k) + "k");
  EXPECT_EQ(file->text(), "Export...");

  // A second speaker made the source with "S&ound Source": the rays start there.
  const int second = AddObject(kSpeaker, kObjLine, {{9000, 2000, 2500}, {8000, 2000, 2500}});
  Select(second);
  M().currentObject = second;
  ASSERT_EQ(Do(cmd::kSoundSource), 1);
  EXPECT_EQ(rays.source, second);
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  EXPECT_EQ(rays.source, second);
  EXPECT_FLOAT_EQ(rays.results.sourcePoint.x, 9000.0f);
  EXPECT_FLOAT_EQ(rays.results.sourcePoint.z, 2500.0f);

  // Deleting a wall and clearing the particles empties the panel too.
  Select(last);
  boxes.answers = {kResultYes};
  Do(cmd::kDelete);
  EXPECT_TRUE(boxes.Saw("Clear particles ?"));
  EXPECT_EQ(rays.GetNodeCount(), 0);
  EXPECT_EQ(number->text(), "0");
  EXPECT_EQ(memory->text(), "0k");
  EXPECT_EQ(file->text(), "Import...");
}

// The animation bar of the rays page: with no rays any step above 1 mm
// gives a bar of 0 positions and a step typed as 0 is taken as 1 mm; with
// rays in the hall the bar has trunc(longest path / step) positions, the
// longest path worked out here from the rays' nodes, and its end reads the
// path over 343.7 mm/ms.
TEST_F(ToolButtonsWindow, TheRayAnimationBarIsScaledByTheLongestPathWorkedOutByHand) {
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  RaysPage* page = acoustics.RaysPanel();
  // The step and the bar take input only for the animated types.
  QAbstractButton *particles = nullptr, *still = nullptr;
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
    if (b->text() == "Animated Particles") particles = b;
    if (b->text() == "Static Rays") still = b;
  }
  ASSERT_TRUE(particles && still);
  particles->click();
  ASSERT_TRUE(page->AnimationEdit()->isEnabled());
  auto typeStep = [page](const char* text) {
    page->AnimationEdit()->setText(text);
    QTest::keyClick(page->AnimationEdit(), Qt::Key_Return);
  };
  struct Empty {
    const char* step;
    int maximum;
  };
  for (const Empty& c : {Empty{"500", 0}, Empty{"0", 1}, Empty{"-20", 1}, Empty{"1", 1}}) {
    typeStep(c.step);
    EXPECT_EQ(page->AnimationBar()->maximum(), c.maximum) << c.step;
    EXPECT_EQ(page->AnimationBar()->value(), 0) << c.step;
    EXPECT_EQ(page->AnimationBar()->tickInterval(), 1) << c.step;
  }

  std::string name = "Hall";
  M().currentZone = M().AddZone(name);
  AddBoxRoom(12000, 8000, 5000);
  AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
  M().SelectObject(-1, 0);
  page->AngleEdit()->setText("30");
  still->click();  // generated particles would play through at once
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  particles->click();
  RayManagementClass& rays = acoustics.Rays();
  ASSERT_EQ(rays.GetCount(), 30);
  double longest = 0.0;
  for (int r = 0; r < rays.GetCount(); ++r) {
    const RayRecord& ray = rays.Ray(r);
    double x = 2000, y = 4000, z = 1500, path = 0.0;
    for (int i = 0; i <= ray.lastNode; ++i) {
      const RayNode& n = rays.Node(ray.firstNode + i);
      path += std::sqrt((n.x - x) * (n.x - x) + (n.y - y) * (n.y - y) + (n.z - z) * (n.z - z));
      x = n.x, y = n.y, z = n.z;
    }
    longest = std::max(longest, path);
  }
  ASSERT_GT(longest, 12000.0);  // sixteen bounces in a 12 m hall
  typeStep("343.7");
  QSlider* bar = page->AnimationBar();
  EXPECT_NEAR(bar->maximum(), std::trunc(longest / 343.7), 1.0);
  EXPECT_EQ(bar->tickInterval(), std::max(1, bar->maximum() / 10));
  bar->setValue(bar->maximum());
  const double ms = longest / 343.7;
  const QString shown = page->DistanceLabel()->text();
  ASSERT_TRUE(shown.endsWith(" ms")) << shown.toStdString();
  QString number = shown.chopped(3);
  number.remove(QLocale().groupSeparator());
  EXPECT_NEAR(QLocale().toDouble(number), ms, 0.15) << shown.toStdString();
}

}  // namespace

namespace {

// The selection page's previous and next buttons in the object and node views.
struct SelectionStepping : ToolButtonsWindow {
  QComboBox* Type() { return window->findChild<QComboBox*>("ComboBoxSelectionType"); }
  void Click(const char* name) {
    auto* b = window->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  int Square(float x) {
    return AddObject(kFloor, kObjSurface | kObjClosed, {{x, 0, 0}, {x + 1000, 0, 0}, {x + 1000, 1000, 0}, {x, 1000, 0}});
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) out.push_back(i);
    return out;
  }
};

TEST_F(SelectionStepping, NextAndPreviousStepThroughTheObjectsOfEditableZones) {
  std::string a = "Open", b = "Locked";
  const int open = M().AddZone(a), locked = M().AddZone(b);
  M().currentZone = open;
  const int first = Square(0);
  M().currentZone = locked;
  Square(2000);
  M().currentZone = open;
  const int third = Square(4000);
  M().SetZoneFlag(locked, kZoneLocked);
  M().currentObject = -1;
  ASSERT_NE(Type(), nullptr);
  Type()->setCurrentIndex(1);  // Objects
  struct Step {
    const char* button;
    int selected;
  };
  for (const Step& s : {Step{"SpeedButtonSelectNext", first}, Step{"SpeedButtonSelectNext", third},
                        Step{"SpeedButtonSelectNext", first}, Step{"SpeedButtonSelectPrev", third},
                        Step{"SpeedButtonSelectPrev", first}}) {
    Click(s.button);
    EXPECT_EQ(Selected(), std::vector<int>{s.selected}) << s.button;
    EXPECT_EQ(M().currentObject, s.selected);
  }
}

TEST_F(SelectionStepping, TheNodeViewStepsThroughTheSelectedObjectsNodes) {
  std::string a = "Z";
  M().currentZone = M().AddZone(a);
  const int one = Square(0);
  Square(2000);
  const int three = Square(4000);
  for (int o : {one, three}) M().objects[o].state = kSelected;
  M().selectedCount = 2;
  M().currentObject = one;
  M().currentNode = -1;
  ASSERT_FALSE(M().nodeEditing);
  // Choosing Nodes enters node mode and selects the first node.
  Type()->setCurrentIndex(2);
  Q_EMIT Type()->activated(2);
  EXPECT_TRUE(M().nodeEditing);
  const int f1 = M().objects[one].firstNode, f3 = M().objects[three].firstNode;
  EXPECT_EQ(M().currentNode, f1);
  EXPECT_EQ(M().selectedNodeCount, 1);
  for (int k = 1; k < 4; ++k) {
    Click("SpeedButtonSelectNext");
    EXPECT_EQ(M().currentNode, f1 + k);
  }
  // Past the last node: the next selected object's first node.
  Click("SpeedButtonSelectNext");
  EXPECT_EQ(M().currentNode, f3);
  EXPECT_EQ(M().currentObject, three);
  EXPECT_EQ(M().selectedNodeCount, 1);
  // And back: the previous selected object's last node.
  Click("SpeedButtonSelectPrev");
  EXPECT_EQ(M().currentNode, f1 + 3);
  EXPECT_EQ(M().currentObject, one);
}

}  // namespace

namespace {

// Page Up and Page Down in the command entry box step the selection; with
// Ctrl they show the previous or next zone alone.
TEST_F(SelectionStepping, PageKeysInTheCommandEntryBoxStepObjectsAndZones) {
  std::string a = "A", b = "B";
  const int za = M().AddZone(a), zb = M().AddZone(b);
  M().currentZone = za;
  const int first = Square(0);
  M().currentZone = zb;
  const int second = Square(2000);
  M().currentZone = za;
  M().currentObject = -1;
  QLineEdit* entry = window->Entry();
  ASSERT_NE(entry, nullptr);
  entry->setFocus();
  QTest::keyClick(entry, Qt::Key_PageDown);
  EXPECT_EQ(Selected(), std::vector<int>{first});
  QTest::keyClick(entry, Qt::Key_PageDown);
  EXPECT_EQ(Selected(), std::vector<int>{second});
  QTest::keyClick(entry, Qt::Key_PageUp);
  EXPECT_EQ(Selected(), std::vector<int>{first});
  // Ctrl+Page Down: the next zone is current and the only one shown.
  const int before = M().currentZone;
  QTest::keyClick(entry, Qt::Key_PageDown, Qt::ControlModifier);
  const int next = (before + 1) % M().zones.Count();
  EXPECT_EQ(M().currentZone, next);
  for (int z = 0; z < M().zones.Count(); ++z) EXPECT_EQ(M().IsZoneShown(z) != 0, z == next) << z;
  QTest::keyClick(entry, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(M().currentZone, before);
}

// Enter in the entry box with objects selected asks for the selection's
// properties, a number with nothing behind it: nothing happens and nothing
// is said (it used to answer "Unknown command number 5000.").
TEST_F(SelectionStepping, EnterInTheCommandEntryBoxWithASelectionSaysNothing) {
  const int object = Square(0);
  M().objects[object].state = kSelected;
  M().currentObject = object;
  QLineEdit* entry = window->Entry();
  ASSERT_NE(entry, nullptr);
  entry->setFocus();
  boxes.shown.clear();
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(Selected(), std::vector<int>{object});
}

}  // namespace

namespace {

// A file whose name holds OUTPUT, dropped on the window, loads as CFD
// results into the analysis grid (after the layout question).
TEST_F(ToolButtonsWindow, ADroppedCfdOutputFileLoadsIntoTheGrid) {
  const int nx = 2, ny = 2, nz = 2, n = nx * ny * nz;
  auto section = [](const std::vector<double>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
      char field[32];
      std::snprintf(field, sizeof field, "%12.4E", values[i]);
      out += field;
      if (i % 6 == 5 || i + 1 == values.size()) out += "\n";
    }
    return out;
  };
  std::string text = "2 2 2\n";
  std::vector<double> pairs;
  for (int i = 0; i < n; ++i) pairs.push_back(100.0), pairs.push_back(293.0);
  const std::vector<double> none(size_t(n), 0.0);
  text += section(none) + section(none) + section(none) + section(pairs) + section(none) + section(none);
  text += section({0, 5, 10}) + section({0, 5, 10}) + section({0, 3, 6});
  const std::string path = olx::testing::TestFolder() + "/CFD_OUTPUT_1";
  std::ofstream(path) << text;
  boxes.answers = {kResultYes};  // "&New" layout
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(boxes.Saw("Select type of file?"));
  EXPECT_FALSE(boxes.Saw("not available"));
  EXPECT_EQ(TheGrid.Title(), "CFD Analysis");
  EXPECT_EQ(TheGrid.nx, nx);
  EXPECT_EQ(TheGrid.ny, ny);
  EXPECT_EQ(TheGrid.nz, nz);
}

}  // namespace

namespace {

// File > Open in the window: the model dialog with its title and types.
TEST_F(ToolButtonsWindow, FileOpenOffersTheModelDialog) {
  std::string title;
  size_t types = 0;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    title = r.title;
    types = r.filters.size();
    return FileDialogAnswer{0, ""};
  });
  Do(cmd::kOpen);
  SetFileDialogFunction({});
  EXPECT_EQ(title, "Load ORIELUX Model");
  EXPECT_EQ(types, 9u) << "model, version-3 zones, ASCII, DXF, 3DS, STL, Radiance, HP-GL and all files";
}

}  // namespace

namespace {

// Select > By Zone... in the window: the pick list lists the model's zones
// and the chosen zone's objects are selected; Cancel selects nothing.
TEST_F(SelectionStepping, SelectByZonePicksFromTheZoneList) {
  std::string a = "North", b = "South";
  const int za = M().AddZone(a), zb = M().AddZone(b);
  M().currentZone = za;
  Square(0);
  M().currentZone = zb;
  const int south = Square(2000);
  M().currentZone = za;
  // The pick list (a plain dialog class) answered once it is up.
  auto pick = [this](std::function<void(TFormSelect&)> act) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, act] {
      auto* d = dynamic_cast<TFormSelect*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      act(*d);
      if (d->isVisible()) d->reject();
    });
    const int result = Do(cmd::kSelectByZone);
    EXPECT_TRUE(seen);
    return result;
  };
  const int result = pick([&](TFormSelect& d) {
    EXPECT_EQ(d.windowTitle(), "ORIELUX: Select Zone");
    ASSERT_EQ(d.ListBoxSelect->count(), M().zones.Count());
    EXPECT_EQ(d.ListBoxSelect->item(zb)->text(), "South");
    EXPECT_FALSE(d.ComboBoxCategory->isVisible());
    EXPECT_FALSE(d.ButtonClear->isVisible());
    d.ListBoxSelect->setCurrentRow(zb);
    d.ButtonOKClick();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Selected(), std::vector<int>{south});
  Select(-1);
  pick([](TFormSelect& d) { d.reject(); });
  EXPECT_TRUE(Selected().empty());
}

}  // namespace

namespace {

// The two "Automatically Apply Changes" boxes start as the user left them
// and are kept at close.
TEST_F(ToolButtonsWindow, TheAutoApplyBoxesAreKeptFromRunToRun) {
  auto boxesOf = [this] {
    auto& side = window->SidePanel();
    return std::pair<QCheckBox*, QCheckBox*>{side.Selection().AutoApply(), side.Materials().AutoApply()};
  };
  EXPECT_TRUE(boxesOf().first->isChecked());
  EXPECT_TRUE(boxesOf().second->isChecked());
  boxesOf().first->setChecked(false);
  window->close();
  window.reset();
  EXPECT_EQ(std::stof(ReadSetting(orielux_settings::kAutoApplySelection)), 0.0f);
  EXPECT_EQ(std::stof(ReadSetting(orielux_settings::kAutoApplyMaterials)), 1.0f);
  StartupSettings startup = program.Start(false);
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
  EXPECT_FALSE(boxesOf().first->isChecked());
  EXPECT_TRUE(boxesOf().second->isChecked());
}

}  // namespace

// Every Calculate command of the command table has its own handler in the
// window: none is left to answer that it is "not available yet".
TEST_F(ToolButtonsWindow, NoCalculateCommandIsLeftWithoutItsHandler) {
  std::string left;
  for (int command : window->PendingCalculateCommands()) left += std::to_string(command) + " ";
  EXPECT_TRUE(window->PendingCalculateCommands().empty()) << "pending: " << left;
}

namespace {

// "Fit to Selected Objects" with only a line picked: no surface gives the
// extents, so they come from the canvas's model extents, 20 % in on each
// side (to the snap step), then half a cell in; every node is enabled.
TEST_F(ToolButtonsWindow, FittingTheGridToALineOnlyTakesTheCanvasExtentsShrunk) {
  AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {10000, 0, 0}, {10000, 0, 3000}, {0, 0, 3000}});
  const int line = AddObject(kLineType, kObjLine, {{0, 6000, 0}, {10000, 6000, 0}});
  window->RedrawCanvas();
  SelectOnly(line);
  if (!TheGrid.HasNodes()) TheGrid.Resize(-1, -1, -1);
  ASSERT_TRUE(TheGrid.HasNodes());
  TheGrid.SetNodeFlag(1, 1, kNodeHidden);
  const Vector3D lo = window->Canvas().canvas.view.modelMin;
  const Vector3D hi = window->Canvas().canvas.view.modelMax;
  const float step = program.Settings().snapGrid;
  ASSERT_GT(step, 0.0f);
  ASSERT_EQ(TheGrid.NormalAxis(), 2);
  boxes.answers = {1, 1, 1};
  ASSERT_EQ(Do(cmd::kFitGridToSelection, 0), 1);
  const int cols = TheGrid.header.cols, rows = TheGrid.header.rows;
  // By hand: in by 20 % of the span to the nearest whole step, then by
  // half a cell of what is left.
  auto range = [step](float a, float b, int cells) {
    const float in = std::round(0.2f * (b - a) / step) * step;
    const float lo2 = a + in, hi2 = b - in;
    const float half = (hi2 - lo2) / (cells * 2.0f);
    return std::pair<float, float>{lo2 + half, hi2 - half};
  };
  const auto [x0, x1] = range(lo.x, hi.x, cols);
  const auto [y0, y1] = range(lo.y, hi.y, rows);
  EXPECT_NEAR(TheGrid.header.minExtent[0], x0, 0.5f);
  EXPECT_NEAR(TheGrid.header.maxExtent[0], x1, 0.5f);
  EXPECT_NEAR(TheGrid.header.minExtent[1], y0, 0.5f);
  EXPECT_NEAR(TheGrid.header.maxExtent[1], y1, 0.5f);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) ASSERT_EQ(TheGrid.GetNodeFlag(c, r), kNodeActive) << c << "," << r;
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace

namespace {

// "Select next" in the zone view with Alt held shows every hidden zone (as
// "Show All Hidden Zones" does) and steps to the next zone; a zone switched
// off stays off. Without Alt the hidden zones stay hidden.
TEST_F(SelectionStepping, AltWithTheZoneStepShowsEveryHiddenZone) {
  std::string a = "A", b = "B", c = "C";
  const int za = M().AddZone(a), zb = M().AddZone(b), zc = M().AddZone(c);
  M().zones[zb].flags |= kZoneHidden;
  M().zones[zc].flags |= kZoneHidden | kZoneOff;
  M().displayedZone = za;
  Type()->setCurrentIndex(0);
  Q_EMIT Type()->activated(0);
  Click("SpeedButtonSelectNext");
  EXPECT_EQ(M().displayedZone, zb);
  EXPECT_TRUE(M().zones[zb].flags & kZoneHidden) << "a plain step leaves the zones as they are";
  M().displayedZone = za;
  QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
  Click("SpeedButtonSelectNext");
  QTest::keyRelease(window.get(), Qt::Key_Alt, Qt::NoModifier);
  EXPECT_EQ(M().displayedZone, zb);
  for (int z : {za, zb, zc}) EXPECT_FALSE(M().zones[z].flags & kZoneHidden) << z;
  EXPECT_TRUE(M().zones[zc].flags & kZoneOff) << "switched off is not hidden";
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kShowAllZones) << "Repeat repeats Show All Hidden Zones";
}

}  // namespace
