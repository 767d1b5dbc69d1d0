// The analysis page's Import menu and the location page's Map button of the
// model settings dialog in the real main window: each import item reads the
// grid file with its load mode, "Load as a Frame..." asks for the frame
// first (a cancelled question still imports), and the map program starts
// only when one is set up, else the user is told.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "commands/command_ids.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/file_dialog.h"
#include "common/settings.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ModelSettingsToolsTest : MainWindowTest {
  std::string gridFile;
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
    window->show();
    TheGrid.header.planeAxis = kPlaneXY;
    TheGrid.Resize(5, 5, 5);
    Fill();
    gridFile = olx::testing::TestFolder() + "/values.grd";
    ASSERT_EQ(TheGrid.WriteGridFile(gridFile), 1);
    SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, gridFile}; });
  }
  // Node (1, 1) holds 7.
  static void Fill(bool zero = false) {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) TheGrid.SetValue(c, r, zero ? 0.0f : float(1 + c + 5 * r), 0);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // Opens the analysis page; `act` gets the dialog while it is up.
  template <class F>
  void WithAnalysisPage(F act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<ModelSettingsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      act(*d);
      d->reject();
    });
    program.Dispatcher().DoCommand(cmd::kAnalysisGridSettings, 0);
    EXPECT_TRUE(seen);
  }
  static QAction* Item(ModelSettingsDialog& d, const char* name) {
    return d.ImportMenu() ? d.ImportMenu()->findChild<QAction*>(name) : nullptr;
  }
};

TEST_F(ModelSettingsToolsTest, EachImportItemCombinesTheFileWithItsMode) {
  struct Case {
    const char* item;
    float expected;  // node (1, 1) holding 7, the file holding 7
  };
  const Case cases[] = {{"MenuItemImportOverwrite", 7.0f},
                        {"MenuItemImportAdd", 14.0f},
                        {"MenuItemImportSubtract", 0.0f},
                        {"MenuItemImportDivide", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Fill();
    WithAnalysisPage([&](ModelSettingsDialog& d) {
      QAction* item = Item(d, c.item);
      ASSERT_NE(item, nullptr);
      item->trigger();
    });
    EXPECT_FLOAT_EQ(TheGrid.GetValue(1, 1, 0), c.expected);
  }
  EXPECT_TRUE(boxes.asked.empty());
}

// Undo of a combining import brings the channel's own name back, and the
// legend's title line follows it at the next draw, not the name the import
// had appended.
TEST_F(ModelSettingsToolsTest, UndoneImportLeavesTheLegendNamingTheRestoredChannel) {
  TheGrid.SetChannelName(0, "Daylight Factor", "%", 0);
  TheModelLegend.Invalidate();
  TheGrid.SetUpLegend();  // as the canvas does when it draws the grid
  WithAnalysisPage([&](ModelSettingsDialog& d) { Item(d, "MenuItemImportDivide")->trigger(); });
  ASSERT_EQ(TheGrid.ChannelName(0), "Daylight Factor [/]");
  TheGrid.SetUpLegend();
  ASSERT_STREQ(TheModelLegend.titleLine[1], "Daylight Factor [/]");
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_EQ(TheGrid.ChannelName(0), "Daylight Factor");
  EXPECT_FLOAT_EQ(TheGrid.GetValue(1, 1, 0), 7.0f);
  TheGrid.SetUpLegend();
  EXPECT_STREQ(TheModelLegend.titleLine[1], "Daylight Factor");
}

// A grid file cut short (as a copy broken off midway leaves it), read with
// "&Overwrite...": the user is told, and the grid in memory is kept whole.
TEST_F(ModelSettingsToolsTest, ATruncatedGridFileIsRefusedAndTheGridKept) {
  std::filesystem::resize_file(gridFile, 16 + 12 + 528 + 4 + 36 * 7);  // into the node records
  Fill();
  TheGrid.SetValue(1, 1, 42.0f, 0);
  boxes.shown.clear();
  WithAnalysisPage([&](ModelSettingsDialog& d) { Item(d, "MenuItemImportOverwrite")->trigger(); });
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown.back().find("values.grd"), std::string::npos) << boxes.shown.back();
  ASSERT_EQ(TheGrid.header.cols, 5);
  ASSERT_EQ(TheGrid.header.rows, 5);
  EXPECT_FLOAT_EQ(TheGrid.GetValue(1, 1, 0), 42.0f);
  EXPECT_FLOAT_EQ(TheGrid.GetValue(4, 4, 0), 25.0f);
}

TEST_F(ModelSettingsToolsTest, LoadAsAFrameAsksForTheFrameAndACancelledQuestionStillImports) {
  TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz);
  TheGrid.currentSlice = 1;
  const int frames = TheGrid.nz;  // the lines along the plane's normal
  QString prompt, offered;
  WithAnalysisPage([&](ModelSettingsDialog& d) {
    WhenShown<QInputDialog>([&](QInputDialog* ask) {
      prompt = ask->labelText();
      offered = ask->textValue();
      ask->setTextValue("1+2");
      ask->accept();
    });
    Item(d, "MenuItemImportFrame")->trigger();
  });
  EXPECT_EQ(prompt, QString("Enter frame index to add (0-%1):").arg(frames - 1));
  EXPECT_EQ(offered, "2");
  EXPECT_EQ(TheGrid.currentSlice, 3);  // the answer evaluated
  // The file went into the volume's slice 3 (along z, the plane's normal),
  // cell by cell as its nodes; the slices either side hold nothing.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      for (int slice : {2, 3, 4}) {
        const float held = TheGrid.cells[size_t(TheGrid.Cell3DIndex(c, r, slice))].value[0];
        ASSERT_FLOAT_EQ(held, slice == 3 ? float(1 + c + 5 * r) : 0.0f) << c << " " << r << " " << slice;
      }

  // Cancelled: the frame stays and the file is still read.
  WithAnalysisPage([&](ModelSettingsDialog& d) {
    WhenShown<QInputDialog>([](QInputDialog* ask) { ask->reject(); });
    Fill(true);
    Item(d, "MenuItemImportFrame")->trigger();
  });
  EXPECT_EQ(TheGrid.currentSlice, 3);
  EXPECT_FLOAT_EQ(TheGrid.GetValue(1, 1, 0), 7.0f);

  // A frame beyond the grid's lines is kept on the last one.
  WithAnalysisPage([&](ModelSettingsDialog& d) {
    WhenShown<QInputDialog>([](QInputDialog* ask) {
      ask->setTextValue("99");
      ask->accept();
    });
    Item(d, "MenuItemImportFrame")->trigger();
  });
  EXPECT_EQ(TheGrid.currentSlice, frames - 1);
}

TEST_F(ModelSettingsToolsTest, TheMapButtonSaysSoWhenNoMapProgramIsSetUp) {
  WriteSettingString(kMapProgram, "");
  WithAnalysisPage([](ModelSettingsDialog& d) { d.ShowMap(); });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("No map program is set up."), std::string::npos);

  // One set up that is not there: it could not be started (no shell runs it).
  const std::string missing = olx::testing::TestFolder() + "/no map; touch " + olx::testing::TestFolder() + "/ran";
  WriteSettingString(kMapProgram, missing.c_str());
  WithAnalysisPage([](ModelSettingsDialog& d) { d.findChild<QPushButton*>("ButtonMap")->click(); });
  QApplication::processEvents();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].find("The map program could not be started:"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(olx::testing::TestFolder() + "/ran"));
  WriteSettingString(kMapProgram, "");
}

}  // namespace
