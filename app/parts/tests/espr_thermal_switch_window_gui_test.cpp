// A zone made thermal in the Selection page's "Thermal:" row, through the
// real main window: the adjacencies worked out before no longer hold, so
// the next ESP-r export asks to recalculate them and its connections file
// puts the living room's shared wall against the kitchen and its floor on
// the ground, not every surface "Outside".
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "canvas/edit_cursor.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "panels/widgets/selection_page.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct EsprThermalSwitchTest : MainWindowTest {
  SunPositionClass kept = SunPosition;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 800);
    StartWithSampleCopy("small_house");
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    boxes.answer = kResultOk;
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  QTableWidget* Table() { return window->SidePanel().Selection().Table(); }
  int RowOf(const char* caption) {
    for (int r = 0; r < Table()->rowCount(); ++r)
      if (Table()->item(r, 0) && Table()->item(r, 0)->text() == QString::fromLatin1(caption)) return r;
    return -1;
  }
  // Shows the zone on the Selection page and picks "True" in its
  // "Thermal:" row's list, as a user does.
  void MakeThermalOnThePage(int zone) {
    M().displayedZone = zone;
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    window->SidePanel().Refresh();
    const int row = RowOf("Thermal:");
    ASSERT_GT(row, 0);
    Table()->setCurrentCell(row, 1);
    Table()->editItem(Table()->item(row, 1));
    QComboBox* list = nullptr;
    for (QComboBox* c : Table()->findChildren<QComboBox*>("ComboBoxSelection"))
      if (c->isVisible()) list = c;
    ASSERT_NE(list, nullptr);
    const int index = list->findText("True");
    ASSERT_GE(index, 0);
    ASSERT_EVENTUALLY(list->view()->isVisible());
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EVENTUALLY(M().zones[zone].flags & kZoneThermal);
  }
};

}  // namespace

TEST_F(EsprThermalSwitchTest, AZoneMadeThermalOnTheSelectionPageGetsFreshAdjacenciesInTheConnections) {
  // The adjacencies worked out while no room was thermal.
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  const int living = M().FindZone("Living"), kitchen = M().FindZone("Kitchen");
  ASSERT_GT(living, 0);
  ASSERT_GT(kitchen, 0);
  MakeThermalOnThePage(living);
  MakeThermalOnThePage(kitchen);

  const std::string folder = olx::testing::TestFolder() + "/espr_switch";
  std::filesystem::create_directories(folder);
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, folder + "/House.cfg"}; });
  window->Part<ThermalExportParts>()->showDocument = [](const std::string&) { return 1; };
  boxes.shown.clear();
  program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);

  bool asked = false;
  for (const std::string& s : boxes.shown) asked = asked || s.find("Recalculate now?") != std::string::npos;
  EXPECT_TRUE(asked) << "the export did not ask to bring the adjacencies up to date";
  const std::string cnn = olx::testing::ReadText(folder + "/house.cnn");
  ASSERT_FALSE(cnn.empty());
  // Living is zone 1 of the file: a wall of it faces the kitchen (kind 3,
  // the kitchen's model index), its floor lies on the ground (kind 4).
  EXPECT_NE(cnn.find("   3 " + std::string(kitchen < 10 ? "  " : " ") + std::to_string(kitchen)), std::string::npos)
      << cnn;
  EXPECT_NE(cnn.find("> kitchen"), std::string::npos) << cnn;
  EXPECT_NE(cnn.find("> Ground"), std::string::npos) << cnn;
}
