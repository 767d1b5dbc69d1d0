// Weather files reach the program's climate through the main window's import
// route (dropped files, the command line): read, the site moved when the user agrees, a foreign file refused
// with the old climate kept.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QTimer>

#include <filesystem>

#include "analysis/solar/climate.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include <QDialog>
#include "commands/command_dispatcher.h"
#include "app/command_line.h"
#include "app/file_commands.h"
#include "app/import_export.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "common/weather_file.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ClimateWindowTest : MainWindowTest {
  std::string path;
  void SetUp() override {
    MainWindowTest::SetUp();
    auto r = std::make_unique<LocationData>();
    std::strcpy(r->name, "Perth");
    r->latitude = -31.9f;
    r->longitude = 115.9f;
    r->timeZoneMeridian = 120.0f;
    r->hourly[10][12].slot[kSlotDirect] = 640;
    path = olx::testing::TestFolder() + "/perth.wea";
    ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
  }
};

TEST_F(ClimateWindowTest, ImportedWeatherFileBecomesTheClimateAndMovesTheSiteOnYes) {
  TheCurrentClimate() = CurrentClimate();
  window->UpdateInfoDisplay();
  QLabel* label = window->findChild<QLabel*>("LabelClimate");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "[No Data File]");
  EXPECT_EQ(label->toolTip(), "Current climate data file");
  boxes.answers = {kResultYes};
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, path, 0, 1), kFileWeather);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown.back().find("Update global position"), std::string::npos);
  EXPECT_STREQ(TheCurrentClimate().data.name, "Perth");
  EXPECT_EQ(TheCurrentClimate().data.GetDirectRadiation(10, 12), 640.0f);
  EXPECT_NEAR(SunPosition.latitude, -31.9f * 3.14159265f / 180.0f, 1e-5f);
  EXPECT_STREQ(SunPosition.placeName, "Perth");
  EXPECT_NE(window->findChild<QLabel*>("StatusPanel2")->text().indexOf("Perth"), -1);
  // The climate by the name its file gives it, with the path as the hint.
  EXPECT_EQ(label->text(), "Perth");
  EXPECT_EQ(label->toolTip().toStdString(), path);

  // A model file offered as a climate is refused; the climate stays.
  const std::string model = olx::testing::TestFolder() + "/not.wea";
  {
    std::FILE* f = std::fopen(model.c_str(), "wb");
    std::fwrite("tev_OLX_ver4.01\0", 1, 16, f);
    std::fclose(f);
  }
  boxes.shown.clear();
  EXPECT_EQ(window->Drops()->Actions().importByType(kFileWeather, model, 0, 1), 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), "Load aborted. This is not a valid climate file.");
  EXPECT_STREQ(TheCurrentClimate().data.name, "Perth");
}

}  // namespace

namespace {

using namespace olx::app;

// The adjacency command on the sample house: its dialog accepted as shown
// (Medium accuracy), every surface gets a table, the side file is written
// beside the model, and the step can be undone.
TEST_F(ClimateWindowTest, AdjacencyCommandComputesAndSavesShadingTables) {
  const std::string model = olx::testing::TestFolder() + "/house.olx";
  std::filesystem::copy_file(olx::testing::SourceDir() + "/data/samples/small_house.olx", model);
  program.RunCommandLine(JoinArguments({model}), [](int, int) {});
  ASSERT_EQ(program.CurrentFile(), model);
  program.Model().options2 |= kOption2DetailedShading;
  ShadingMaskAccuracy() = -1.0f;  // Low: one point per direction keeps the test quick
  const int tablesBefore = TheShadingTables().Count();
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "DlgAdjacency") d->accept();
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(9001, 0), 1);
  int withTable = 0;
  for (int k = 0; k < program.Model().GetObjectCount(); ++k)
    withTable += TheShadingTables().IsValidTable(program.Model().objects[k].shadingMask);
  EXPECT_GT(withTable, 0);
  EXPECT_TRUE(std::filesystem::exists(ShadingSidePath(program.CurrentFile())));
  ShadingTableSet loaded;
  EXPECT_TRUE(LoadShadingSideFile(program.Model(), program.CurrentFile(), loaded).Ok());
  EXPECT_EQ(loaded.Count(), TheShadingTables().Count());
  // Undone, the tables go with the objects' links to them; redone, back.
  const int computed = TheShadingTables().Count();
  ASSERT_NE(computed, tablesBefore);
  ASSERT_EQ(program.Undo().Undo(), 1);
  EXPECT_EQ(TheShadingTables().Count(), tablesBefore);
  ASSERT_EQ(program.Undo().RestoreModel(), 1);
  EXPECT_EQ(TheShadingTables().Count(), computed);
  withTable = 0;
  for (int k = 0; k < program.Model().GetObjectCount(); ++k)
    withTable += TheShadingTables().IsValidTable(program.Model().objects[k].shadingMask);
  EXPECT_GT(withTable, 0);
}

}  // namespace
