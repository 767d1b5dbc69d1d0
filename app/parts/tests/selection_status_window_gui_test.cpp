// What shows the selection follows it on the real window: after Edit >
// Offset... the status bar counts the copy and the Selection page shows it;
// a selection made by another program with set.object.select turns the
// grid page's fit button to the selection's caption and the Selection page
// to the object's rows; and an object's alternate material of -1 is shown
// as no material, not as one that varies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <string>
#include <vector>

#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/interface_callbacks.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "panels/value_grid.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr const char* kFitSelection = "  &Fit to Selected Objects ";
constexpr const char* kFitModel = "     &Fit to Model Extents   ";

struct SelectionStatusWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    window->SidePanel().ShowPanelPage(0);
    QApplication::processEvents();
  }
  // The text a Selection page row shows, by its caption ("" when absent).
  std::string Row(const char* caption) {
    ValueGrid& g = window->SidePanel().Grid();
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.GetRowCaption(r) == caption) return g.GetShownText(r);
    return "";
  }
  std::string Count() { return window->PanelText(0); }
  std::string CountOfModel() { return OrieluxInterface::ObjectCountText(M().selectedCount, M().GetObjectCount()); }
  std::string FitCaption() { return window->Grid().Panel().fitButton->text().toStdString(); }
  // Picks the menu item as a user does: its menus open, then it is chosen.
  void Pick(int command) {
    QAction* a = window->ActionFor(command, 0);
    ASSERT_NE(a, nullptr) << command;
    for (QObject* m = a->parent(); m; m = m->parent())
      if (auto* q = qobject_cast<QMenu*>(m)) Q_EMIT q->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
    QApplication::processEvents();
  }
  // The first wall of the model.
  int Wall() {
    for (int i = 0; i < M().GetObjectCount(); ++i)
      if (M().objects[i].type == kWall) return i;
    return -1;
  }
};

}  // namespace

// Edit > Offset... on one wall: the copy is the selection, and the status
// bar and the Selection page say so at once (the count stayed at the old
// number of objects until the selection next changed).
TEST_F(SelectionStatusWindowTest, OffsetCountsAndShowsTheCopyAtOnce) {
  const int wall = Wall();
  ASSERT_GE(wall, 0);
  SelectOnly(wall);
  const int objects = M().GetObjectCount();
  ASSERT_EQ(Count(), OrieluxInterface::ObjectCountText(1, objects));
  AnswerPrompts();
  typed = "100";
  Pick(cmd::kOffset);
  ASSERT_EQ(prompts.size(), 1u);
  ASSERT_EQ(M().GetObjectCount(), objects + 1) << "one copy of the one wall";
  const int copy = objects;
  EXPECT_EQ(M().objects[copy].state, kSelected);
  EXPECT_EQ(M().objects[wall].state, kNotSelected);
  EXPECT_EQ(Count(), OrieluxInterface::ObjectCountText(1, objects + 1));
  EXPECT_EQ(Row("OBJECT No."), std::to_string(copy));
}

// set.object.select from another program: the fit button of the grid page
// and the Selection page follow the selection, without selection.update.
TEST_F(SelectionStatusWindowTest, APeersSelectionTurnsTheFitButtonAndTheSelectionPage) {
  ASSERT_TRUE(ConnectPeer(program));
  const int wall = Wall();
  ASSERT_GE(wall, 0);
  ASSERT_EQ(PeerExecute(program, "select.none"), olx::dde::kAcknowledged);
  QApplication::processEvents();
  EXPECT_EQ(FitCaption(), kFitModel);
  EXPECT_EQ(Row("OBJECT No."), "");
  ASSERT_EQ(PeerExecute(program, ("set.object.select " + std::to_string(wall) + " true").c_str()),
            olx::dde::kAcknowledged);
  QApplication::processEvents();
  EXPECT_EQ(FitCaption(), kFitSelection);
  EXPECT_EQ(Row("OBJECT No."), std::to_string(wall));
  EXPECT_EQ(Count(), CountOfModel());
  ASSERT_EQ(PeerExecute(program, ("set.object.select " + std::to_string(wall) + " false").c_str()),
            olx::dde::kAcknowledged);
  QApplication::processEvents();
  EXPECT_EQ(FitCaption(), kFitModel);
  EXPECT_EQ(Row("OBJECT No."), "");
  EXPECT_EQ(Count(), CountOfModel());
}

// The material rows: one object's alternate of -1 is no material; two
// objects whose alternates differ vary; a real element shows its name.
TEST_F(SelectionStatusWindowTest, AnAlternateOfMinusOneIsNoMaterialNotAVaryingOne) {
  std::vector<int> walls;
  for (int i = 0; i < M().GetObjectCount() && walls.size() < 2; ++i)
    if (M().objects[i].type == kWall) walls.push_back(i);
  ASSERT_EQ(walls.size(), 2u);
  const int element = M().objects[walls[1]].material;
  ASSERT_TRUE(program.Library().IsValidIndex(element));
  M().objects[walls[0]].alternate = -1;
  M().objects[walls[1]].alternate = element;
  struct Case {
    std::vector<int> selected;
    std::string shown;
  };
  const Case cases[] = {
      {{walls[0]}, kNoMaterialName},
      {{walls[1]}, program.Library().GetName(element)},
      {{walls[0], walls[1]}, "<<Varies>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int object : c.selected) M().SelectObject(object, 1);  // as Shift+clicks add them
    window->Editing().CommitSelection(0);
    QApplication::processEvents();
    ASSERT_EQ(M().selectedCount, int(c.selected.size()));
    EXPECT_EQ(Row("Alt Material:"), c.shown);
  }
}

// Modify > Cutting Plane > Trim Selection... > "&Profile" on a wall crossed
// by a level cutting plane: the wall gives way to its new profile line as
// the selection, and the status bar and the Selection page say so at once
// (they went on showing the wall and the old number of objects).
TEST_F(SelectionStatusWindowTest, AProfileShowsItsLineAsTheSelectionAtOnce) {
  const int wall = Wall();
  ASSERT_GE(wall, 0);
  const int level = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{-50000, -50000, 1000}, {50000, -50000, 1000}, {50000, 50000, 1000}, {-50000, 50000, 1000}});
  M().cuttingPlane = level;
  SelectOnly(wall);
  const int objects = M().GetObjectCount();
  ASSERT_EQ(Count(), OrieluxInterface::ObjectCountText(1, objects));
  ASSERT_EQ(Row("Element:"), "Wall");
  boxes.answers = {MessageService::kResultNo};  // "&Profile"
  Pick(cmd::kTrimSelection);
  ASSERT_EQ(M().GetObjectCount(), objects + 1) << "one profile line for the one wall";
  EXPECT_EQ(M().objects[objects].state, kSelected);
  EXPECT_NE(M().objects[wall].state, kSelected);
  EXPECT_EQ(Count(), OrieluxInterface::ObjectCountText(1, objects + 1));
  EXPECT_EQ(Row("Element:"), "Line");
  EXPECT_EQ(Row("OBJECT No."), std::to_string(objects));
}
