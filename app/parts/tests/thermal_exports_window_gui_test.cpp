// The thermal exports through the real main window: File > Export as
// EnergyPlus asks its options and writes an input file that our reader
// finds sound; the quick HTB2 export asks for its file once, then its
// options, and writes the set; Cancel in an options dialog writes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMenu>

#include <filesystem>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/nathers_export.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/project_options.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "model/project_info.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ThermalExportsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    StartWithSampleCopy("small_house");  // its side files go beside the copy
    // The rooms of the house are thermal zones.
    for (int z = 1; z <= 3; ++z) M().zones[z].flags |= kZoneThermal;
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    boxes.answer = kResultOk;  // recalculate the adjacencies, go on after warnings
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  SunPositionClass kept;
};

TEST_F(ThermalExportsWindowTest, FileExportAsEnergyPlusAsksItsOptionsAndWritesASoundFile) {
  const std::string path = olx::testing::TestFolder() + "/house.idf";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("idf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  bool asked = false;
  WhenShown<EnergyPlusOptionsDialog>([&](EnergyPlusOptionsDialog* d) {
    asked = true;
    d->Box(kIdfAutoRun)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  Do(cmd::kExport);
  EXPECT_TRUE(asked);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_NE(text.find(" VERSION,\n   1.1.1;"), std::string::npos);
  EXPECT_NE(text.find("\n ZONE,\n"), std::string::npos);
  EXPECT_NE(text.find("\n SURFACE:HeatTransfer,\n"), std::string::npos);
  EXPECT_NE(text.find(" End Simulation Data;\n"), std::string::npos);
}

TEST_F(ThermalExportsWindowTest, TheQuickHtb2ExportAsksOnceAndCancelWritesNothing) {
  const std::string base = olx::testing::TestFolder() + "/quick/house";
  std::filesystem::create_directories(olx::testing::TestFolder() + "/quick");
  int dialogs = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++dialogs;
    return FileDialogAnswer{1, base + ".bld"};
  });
  bool cancelled = false;
  CloseWhenShown<Htb2OptionsDialog>(cancelled, QDialog::Rejected);
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(std::filesystem::exists(base + ".bld"));

  WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
    d->Box(kHtb2Run)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  EXPECT_EQ(dialogs, 1) << "the second export writes the chosen file without asking";
  for (const char* ending : {".bld", ".con", ".lay", ".top", ".met"})
    EXPECT_TRUE(std::filesystem::exists(base + ending)) << ending;
  EXPECT_NE(olx::testing::ReadText(base + ".lay").find("!ELEMENT = "), std::string::npos);
  EXPECT_NE(olx::testing::ReadText(base + ".bld").find("!DEFINE SPACE = "), std::string::npos);
}

// The quick ESP-r export asks for its file once and writes the set from the
// shipped template, then hands the configuration to the desktop's editor.
TEST_F(ThermalExportsWindowTest, TheQuickEsprExportWritesTheSetAndShowsTheConfiguration) {
  const std::string folder = olx::testing::TestFolder() + "/espr";
  std::filesystem::create_directories(folder);
  int dialogs = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++dialogs;
    return FileDialogAnswer{1, folder + "/House.cfg"};
  });
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
    shown.push_back(path);
    return 1;
  };
  program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);
  program.Dispatcher().DoCommand(cmd::kQuickEspr + 1, 0);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], folder + "/house.cfg");
  const std::string cfg = olx::testing::ReadText(folder + "/house.cfg");
  EXPECT_NE(cfg.find("*zon   1  # reference for "), std::string::npos);
  EXPECT_NE(cfg.find("*cnn  house.cnn  # connections"), std::string::npos);
  EXPECT_EQ(cfg.find("[%"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder + "/house.cnn"));
}

// Calculate > "UK Part-L Compliance...": the Part L dialog over the
// project's texts; "&Generate" writes the report into the run's private
// folder and hands it to the browser; Cancel writes nothing.
TEST_F(ThermalExportsWindowTest, PartLComplianceGeneratesTheReportAndShowsIt) {
  for (int z = 1; z <= 3; ++z) M().zones[z].systemType = 3;
  program.ProjectInformation()->jobName = "Harbour <House>";
  // The adjacencies made current first, so that the command goes straight
  // to its dialog.
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
    shown.push_back(path);
    return 1;
  };
  EXPECT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0, [](PartLDialog& d) { d.reject(); }), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0,
                                    [](PartLDialog& d) {
                                      d.StoreControls();
                                      d.accept();
                                    }),
            1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], PartLReportPath(""));
  const std::string page = olx::testing::ReadText(shown[0]);
  EXPECT_NE(page.find("Harbour &lt;House&gt;"), std::string::npos);
  EXPECT_NE(page.find("Elemental Method: U-Values and Heat Losses"), std::string::npos);
  EXPECT_NE(page.find("Target U-Value"), std::string::npos);
  EXPECT_EQ(page.find("[%"), std::string::npos);
}

// Calculate > "UK Domestic &SAP Rating...": the figures in a new workbook
// of the run's private folder, handed to the desktop's spreadsheet program.
TEST_F(ThermalExportsWindowTest, SapRatingWritesTheFiguresWorkbook) {
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& p) {
    shown.push_back(p);
    return 1;
  };
  EXPECT_EQ(Do(cmd::kSapRating), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Orielux-SAP.xlsx"), std::string::npos);
  EXPECT_GT(std::filesystem::file_size(shown[0]), 1000u);
}

// Display > "&Export Values...": the attribute file of the visible objects
// holding values, shown in the desktop's editor; with none, a message and no
// file.
TEST_F(ThermalExportsWindowTest, ExportValuesWritesTheAttributeFile) {
  const std::string path = olx::testing::TestFolder() + "/values.txt";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& p) {
    shown.push_back(p);
    return 1;
  };
  for (int o = 0; o < M().GetObjectCount(); ++o) M().objects[o].tags &= ~kTagValueSet;
  Do(cmd::kExportValues);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(boxes.Saw("No objects with attributes are currently visible in the model."));
  M().objects[0].tags |= kTagValueSet;
  // The user reaches it from Display > "Ob&ject Attribute Values", enabled
  // once the model shows an attribute's values.
  Do(8001, 0);
  QMenu* display = window->MenuNamed("MenuDisplay");
  ASSERT_NE(display, nullptr);
  Q_EMIT display->aboutToShow();
  QMenu* values = nullptr;
  for (QAction* a : display->actions())
    if (a->menu() && a->text() == "Ob&ject Attribute Values") values = a->menu();
  ASSERT_NE(values, nullptr) << "the Display menu's attribute values submenu";
  Q_EMIT values->aboutToShow();
  QAction* exportValues = nullptr;
  for (QAction* a : values->actions())
    if (a->text() == "&Export Values...") exportValues = a;
  ASSERT_NE(exportValues, nullptr);
  EXPECT_TRUE(exportValues->isEnabled());
  exportValues->trigger();
  const std::string text = olx::testing::ReadText(path);
  EXPECT_EQ(text.rfind("// Source:\t", 0), 0u) << text;
  EXPECT_NE(text.find("\n0    \t"), std::string::npos) << text;
  EXPECT_EQ(shown, std::vector<std::string>{path});
}

}  // namespace

TEST_F(ThermalExportsWindowTest, FileExportAsNatHersAsksItsClimateZoneAndCancelWritesNothing) {
  const std::string path = olx::testing::TestFolder() + "/house";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].first.find("CheNATH") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  bool cancelled = false;
  CloseWhenShown<NatHersDialog>(cancelled, QDialog::Rejected);
  Do(cmd::kExport);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(std::filesystem::exists(path));

  WhenShown<NatHersDialog>([](NatHersDialog* d) {
    d->Climate()->setCurrentIndex(20);  // climate zone 21
    d->StoreControls();
    d->accept();
  });
  Do(cmd::kExport);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_EQ(TheNatHERSSettings().climate, 21);
  EXPECT_NE(text.find("\n9\n", text.size() - 4), std::string::npos) << "the last card";
}
