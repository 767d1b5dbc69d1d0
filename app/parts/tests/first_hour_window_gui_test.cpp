// What a new user meets in the first hour, on the real main window: a roof
// footprint dragged with the roof tool, Script Output after a model report,
// and commands whose effect does not show in the view, which say in the
// status what they did.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "model/object_tags.h"
#include "model/parametric_objects.h"
#include "panels/widgets/parametric_page.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct FirstHourWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    typed = "Room";
    AnswerPrompts();
    ShowWindow(1000, 700);
  }
  ParametricPage* Page() {
    QTabWidget* pages = window->SidePanel().Pages();
    for (int i = 0; i < pages->count(); ++i)
      if (auto* p = dynamic_cast<ParametricPage*>(pages->widget(i))) return p;
    return nullptr;
  }
  void Mouse(QEvent::Type type, const Vector3D& p, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* view = window->View();
    const QPoint at = Pixel(p);
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  // Picks the menu item of the command as the user does.
  void Pick(int command, int argument = 0) {
    QAction* item = window->ActionFor(command, argument);
    ASSERT_NE(item, nullptr) << command;
    item->trigger();
    QApplication::processEvents();
  }
  std::string Detail() { return window->PanelText(3); }
};

// Draw > Pitched Roof, then a drag in plan from (0, 0) to (9000, 4000): the
// status names the roof while the drag runs, the release takes the
// footprint into the Parametric Objects page and says so, the mouse leaving
// the view afterwards changes nothing, and Create New Object builds the roof
// over that footprint widened by its 600 mm eaves: x -600 to 9600, y -600
// to 4600, standing at the height typed for it.
TEST_F(FirstHourWindow, ARoofDraggedWithTheRoofToolIsTakenOnReleaseAndBuiltWhereItWasDrawn) {
  ShowPlan({-2000, -2000, 0}, {12000, 8000, 0});
  Pick(cmd::kPitchedRoof);
  EditCursorClass& cursor = window->Editing();
  ASSERT_EQ(cursor.GetToolMode(), kToolRectangle);
  EXPECT_EQ(window->PanelText(2), "Add Roof");

  Mouse(QEvent::MouseMove, {0, 0, 0}, Qt::NoButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, {0, 0, 0}, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 8; ++step)
    Mouse(QEvent::MouseMove, {9000.0f * step / 8, 4000.0f * step / 8, 0}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(window->PanelText(2), "Add Roof") << "not \"Resize Grid\"";
  Mouse(QEvent::MouseButtonRelease, {9000, 4000, 0}, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();

  EXPECT_EQ(window->PanelText(2), "Add Roof");
  EXPECT_EQ(Detail(), " Roof footprint 9000.0 x 4000.0 from (0.0, 0.0) taken: Create New Object builds the roof...");
  ParametricPage* page = Page();
  ASSERT_NE(page, nullptr);
  QTableWidget* table = page->Table();
  EXPECT_EQ(table->item(5, 2)->text().toDouble(), 9000.0);
  EXPECT_EQ(table->item(6, 2)->text().toDouble(), 4000.0);
  EXPECT_EQ(table->item(7, 2)->text().toDouble(), 0.0);
  EXPECT_EQ(table->item(8, 2)->text().toDouble(), 0.0);
  // On its way to the page the mouse crosses the view without a button.
  Mouse(QEvent::MouseMove, {11000, 7000, 0}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(cursor.GetDragState(), kDragNone);
  EXPECT_EQ(Distance3D(cursor.rectangle[0], cursor.rectangle[1]), Distance3D({0, 0, 0}, {9000, 4000, 0}));

  table->item(9, 2)->setText("2400");  // the roof stands on 2.4 m walls
  const int before = M().objects.Count();
  QTest::mouseClick(page->CreateButton(), Qt::LeftButton);
  ASSERT_GT(M().objects.Count(), before);
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int o = before; o < M().objects.Count(); ++o)
    for (int n = M().objects[o].firstNode; n < M().objects[o].lastNode; ++n)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], (&M().nodes[n].position.x)[k]);
        hi[k] = std::max(hi[k], (&M().nodes[n].position.x)[k]);
      }
  EXPECT_NEAR(lo[0], -600.0f, 0.5f);
  EXPECT_NEAR(hi[0], 9600.0f, 0.5f);
  EXPECT_NEAR(lo[1], -600.0f, 0.5f);
  EXPECT_NEAR(hi[1], 4600.0f, 0.5f);
  EXPECT_NEAR(lo[2], 2400.0f, 0.5f);
  EXPECT_STREQ(M().GetZoneName(M().objects[before].zone, 0), kRoofZoneName);
}

// A script's lines stay Script Output's after Calculate > Summary...: the
// command shows the window as the script output window with those lines,
// not the model report. Before any script or report it shows nothing and
// says why.
TEST_F(FirstHourWindow, ScriptOutputShowsTheLastScriptsLinesAfterASummary) {
  auto* scripts = window->Part<olx::scripting::ScriptHostParts>();
  ASSERT_NE(scripts, nullptr);
  olx::scripting::ScriptOutputDialog& out = scripts->OutputWindow();
  EXPECT_EQ(Do(cmd::kScriptOutput), 0);
  EXPECT_FALSE(out.Exists());
  EXPECT_EQ(Detail(), " No script has written anything yet: Tools > Run Script File... runs one.");

  const std::string path = olx::testing::TestFolder() + "/hello.scr";
  olx::testing::WriteText(path, "print('hello', 2)\nprint('done')");
  DropOnWindow(path);
  ASSERT_EQ(out.OutputMemo->toPlainText().toStdString(), "hello, 2\ndone");
  out.hide();

  Pick(cmd::kModelSummary);
  EXPECT_EQ(out.windowTitle(), "ORIELUX: Model Report");
  out.hide();
  Pick(cmd::kScriptOutput);
  EXPECT_TRUE(out.isVisible());
  EXPECT_EQ(out.windowTitle(), "ORIELUX: Script Results");
  EXPECT_EQ(out.OutputMemo->toPlainText().toStdString(), "hello, 2\ndone");
  EXPECT_EQ(out.LabelScript->text().toStdString(), path);
  EXPECT_FALSE(out.PanelReport->isVisible());
  out.hide();
}

// Commands whose work does not show in the view say so in the status:
// Select > Children with only a window selected (a window holds nothing) and
// with its wall selected, Tag Objects > Sound Source, Calculate > Zone
// Volumes on a 5 x 4 x 3 m room (60 m3), and tagging an acoustic reflector,
// which leaves the display as it was and asks nothing.
TEST_F(FirstHourWindow, CommandsWhoseWorkDoesNotShowSayWhatTheyDid) {
  std::string name = "Room";
  const int zone = M().AddZone(name);
  ASSERT_GT(zone, 0);
  M().SetZoneFlag(zone, kZoneThermal);  // as a zone the user draws
  M().currentZone = zone;
  const int wall = AddBoxRoom(5000, 4000, 3000);
  const int opening = AddObject(kWindow, kObjSurface | kObjClosed | kObjLinkedChild,
                                {{5000, 1000, 1000}, {5000, 2000, 1000}, {5000, 2000, 2000}, {5000, 1000, 2000}});
  M().objects[opening].link = wall;
  M().objects[wall].flags |= kObjHasChildren;

  SelectOnly(opening);
  Pick(cmd::kSelectRelated, -4);
  EXPECT_EQ(Detail(), " None of the selected objects holds windows, doors, panels or voids: the selection is unchanged.");
  EXPECT_EQ(M().objects[opening].state, kSelected);
  SelectOnly(wall);
  Pick(cmd::kSelectRelated, -4);
  EXPECT_EQ(Detail(), " 1 child object selected.");
  EXPECT_EQ(M().objects[opening].state, kSelected);

  SelectOnly(wall);
  Pick(cmd::kSoundSource);
  EXPECT_EQ(Detail(), " The acoustic rays now start from object " + std::to_string(wall) + ".");

  boxes.shown.clear();
  const int mode = M().displayMode;
  Pick(cmd::kAcousticReflector);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];
  EXPECT_EQ(M().displayMode, mode);
  EXPECT_TRUE(M().objects[wall].tags & kTagAcousticReflector);
  EXPECT_EQ(Detail(), " 1 object is now tagged as acoustic reflector.");

  // Only a thermal zone gets a volume (as a zone the user draws is).
  M().ClearZoneFlag(zone, kZoneThermal);
  Pick(cmd::kZoneVolumes);
  EXPECT_EQ(Detail(), " No thermal zones: only the zones' floor and surface areas were worked out (a zone set "
                      "Thermal gets its volume).");
  M().SetZoneFlag(zone, kZoneThermal);
  Pick(cmd::kZoneVolumes);
  EXPECT_NEAR(M().GetZoneValue(zone, 0), 60.0f, 0.01f);  // 5 x 4 x 3
  EXPECT_EQ(Detail(), " Zone volumes worked out: 1 zone, 60.0 m3 in all; Model > Zone Management... lists each zone's.");
}

// Float Nodes with no nodes selected says so before it asks for a distance.
TEST_F(FirstHourWindow, FloatNodesWithoutSelectedNodesSaysSoBeforeAsking) {
  AddBoxRoom(5000, 4000, 3000);
  boxes.shown.clear();
  Pick(cmd::kFloatNodes, 0);
  EXPECT_TRUE(prompts.empty()) << prompts[0];
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            "ERROR: No selected nodes found.\nTo use this function, enter node mode and select the nodes you want to "
            "be floated/dropped.");
}

}  // namespace
