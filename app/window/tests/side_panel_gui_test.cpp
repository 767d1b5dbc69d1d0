// The side panel on the real main window: two walls of different heights
// selected show "<<Varies>>" for their height, a typed height goes to both,
// and one Undo puts both back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

#include "app/command_ids.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "canvas/edit_cursor.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/widgets/selection_page.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

struct QuietBoxes : MessagePresenter {
  int Present(const std::string&, const std::string&, const ButtonLayout& buttons, int) override {
    return buttons.escapeResult;
  }
};

struct SidePanelWindow : ::testing::Test {
  OrieluxProgram program;
  ProjectFiles files{program.Library(), program.Schedules(), program.Analysis(),
                     DefaultLibraryPath(SharedDataFolder())};
  QuietBoxes boxes;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    program.Messages().SetPresenter(&boxes);
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    program.Model().SetModified(0);
    window->close();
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
  QTRY_COMPARE(M().objects[low].vector.z, 2700.0f);
  EXPECT_FLOAT_EQ(M().objects[high].vector.z, 2700.0f);
  EXPECT_FLOAT_EQ(SideTop(low), 2700.0f);
  EXPECT_FLOAT_EQ(SideTop(high), 2700.0f);
  QTRY_COMPARE(table->item(Row(table, "Z Axis:"), 1)->text(), QString("2700.0 "));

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
  QTRY_COMPARE(QString(M().zones[zone].name), QString("Studio"));
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_STREQ(M().zones[zone].name, "Office");
}

}  // namespace
