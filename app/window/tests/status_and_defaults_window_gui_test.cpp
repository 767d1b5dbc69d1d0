// What a new user meets on the main window: the status bar's counts after
// drawing, no stray warning from Select > Adjacent, a model view that keeps
// still when a tool starts, the weather file dialog starting where weather
// files are, the web items that say when no browser opens them, and the
// command line's files (missing ones skipped silently, a path with blanks
// whole).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/solar_parts.h"
#include "app/window/command_entry_box.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "exchange/import_export.h"
#include "exchange/radiance_settings.h"
#include "exchange/widgets/radiance_export_run.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct StatusAndDefaultsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
  // The program's Radiance hooks over a Radiance folder whose bin/ holds an
  // executable "rad"; nothing is ever asked for (the folder is known).
  olx::exchange::RadianceRunHooks WithStandInRadiance() {
    const std::string radiance = olx::testing::TestFolder() + "/radiance";
    std::filesystem::create_directories(radiance + "/bin");
    std::ofstream(radiance + "/bin/rad") << "#!/bin/sh\n";
    std::filesystem::permissions(radiance + "/bin/rad", std::filesystem::perms::owner_all);
    WriteSetting(orielux_settings::kRadianceFolder, radiance);
    olx::exchange::RadianceRunHooks hooks = olx::exchange::ProgramRadianceHooks(program, *window);
    hooks.unattended = [] { return false; };
    return hooks;
  }
};

// Draw > Zone: once the outline is done, the status bar counts the new
// zone's objects, all of them selected.
TEST_F(StatusAndDefaultsWindow, TheCountsFollowADrawnZone) {
  ShowPlan({0, 0, 0}, {20000, 20000, 6000});
  keepOffered = true;
  AnswerPrompts();
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  DrawByClicks({{4000, 4000, 0}, {12000, 4000, 0}, {12000, 10000, 0}, {4000, 10000, 0}});
  ASSERT_GT(M().GetObjectCount(), 1);
  int marked = 0;
  for (int i = 0; i < M().GetObjectCount(); ++i) marked += M().objects[i].state == kSelected;
  EXPECT_EQ(marked, M().selectedCount) << "objects shown selected";
  EXPECT_EQ(M().selectedCount, M().GetObjectCount());
  EXPECT_EQ(Panel(0).toStdString(),
            std::to_string(M().selectedCount) + "/" + std::to_string(M().GetObjectCount()));
}

// Select > Adjacent steps to the next object under the cursor without a
// message box or a warning on the status line.
TEST_F(StatusAndDefaultsWindow, SelectAdjacentAsksNothing) {
  OpenSample("small_house");
  SelectOnly(0);
  window->Editing().PickAtCursor(window->View()->width() / 2, window->View()->height() / 2, 1);
  boxes.shown.clear();
  QAction* adjacent = window->ActionFor(cmd::kSelectAdjacent);
  ASSERT_NE(adjacent, nullptr);
  adjacent->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  // With the sun-path window open the diagram follows the selection, and
  // its warning stays in its own window.
  Do(cmd::kSunPathDiagram);
  QApplication::processEvents();
  window->Editing().PickAtCursor(window->View()->width() / 2, window->View()->height() / 2, 1);
  adjacent->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(Panel(2).toStdString().find("WARNING"), std::string::npos) << Panel(2).toStdString();
  OvershadowingWindow* diagram = window->Part<SolarParts>()->Overshadowing().Window();
  ASSERT_NE(diagram, nullptr);
  auto* warning = diagram->findChild<QLabel*>("LabelDiagramStatus");
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->text().startsWith("WARNING: Diagram based on geometric centre")) << warning->text().toStdString();
}

// The date/time panel and the Cursor Input boxes take turns in one place:
// the model view keeps its place when a drawing tool starts and ends.
TEST_F(StatusAndDefaultsWindow, TheViewKeepsStillWhenAToolStarts) {
  QApplication::processEvents();
  const QRect before = window->View()->geometry();
  Do(cmd::kDrawLine);
  QApplication::processEvents();
  EXPECT_EQ(window->View()->geometry(), before);
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(window->View()->geometry(), before);
}

// Load Climate Data starts in the data folder the program comes with (its
// sample weather) when no weather folder is set, then at the last file read.
TEST_F(StatusAndDefaultsWindow, TheWeatherDialogStartsWhereWeatherFilesAre) {
  std::vector<FileDialogRequest> asked;
  std::string answer;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return FileDialogAnswer{answer.empty() ? 0 : 1, answer};
  });
  // The Location page's "Load &Climate Data..." button.
  WithDialog<ModelSettingsDialog>(cmd::kDateTimeLocation, 0, [](ModelSettingsDialog& d) {
    auto* climate = d.findChild<QPushButton*>("ButtonClimate");
    ASSERT_NE(climate, nullptr);
    EXPECT_EQ(climate->text().toStdString(), "Load &Climate Data...");
    climate->click();
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(std::filesystem::weakly_canonical(asked[0].folder),
            std::filesystem::weakly_canonical(SharedDataFolder() + "/samples"));
  const std::string copy = olx::testing::TestFolder() + "/site.wea";
  auto folderOf = [](const std::string& p) { return std::filesystem::path(p).parent_path().string(); };
  std::filesystem::copy_file(SharedDataFolder() + "/samples/tmy_45_8.wea", copy,
                             std::filesystem::copy_options::overwrite_existing);
  answer = copy;
  Do(cmd::kSelectWeatherFile);
  answer.clear();
  Do(cmd::kSelectWeatherFile);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(std::filesystem::weakly_canonical(asked[2].folder), std::filesystem::weakly_canonical(folderOf(copy)));
  EXPECT_EQ(asked[2].fileName, "site.wea");
}

// The Help menu's web items: with no browser to open the page, the user is
// told so, with the address.
TEST_F(StatusAndDefaultsWindow, WebItemsSayWhenNoBrowserOpensThem) {
  const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
  qputenv("PATH", QByteArray::fromStdString(olx::testing::TestFolder()));
  qunsetenv("BROWSER");
  auto* home = window->findChild<QAction*>("MenuHelpHomePage");
  ASSERT_NE(home, nullptr);
  boxes.shown.clear();
  home->trigger();
  qputenv("PATH", path);
  if (!browser.isEmpty()) qputenv("BROWSER", browser);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("No web browser was found"), std::string::npos) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find(home->toolTip().toStdString()), std::string::npos) << boxes.shown[0];
}

// The command line: a model file that is not there is skipped without a
// word, even as the pieces of a path with blanks and with changes to keep
// (nothing asks to save them); the pieces of an unquoted path with blanks
// that is there open that path whole, asking nothing.
TEST_F(StatusAndDefaultsWindow, TheCommandLinesFiles) {
  const std::string folder = olx::testing::TestFolder();
  OpenSample("box_room");
  const std::string open = program.CurrentFile();
  M().SetModified(1);
  const std::vector<std::vector<std::string>> missing = {
      {folder + "/gone.olx"}, {folder + "/my", "gone.olx"}, {"\"" + folder + "/my gone.olx\" -pos 5 5"}};
  for (const auto& arguments : missing) {
    SCOPED_TRACE(arguments.front());
    boxes.asked.clear();
    EXPECT_EQ(program.RunArguments(arguments, [](int, int) {}), 0);
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
    EXPECT_EQ(program.CurrentFile(), open);
  }
  M().SetModified(0);

  const std::string whole = folder + "/my house.olx";
  std::filesystem::copy_file(SamplePath("box_room"), whole, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder + "/my") << "not a model";  // a piece that names a file of its own
  boxes.asked.clear();
  int placed = 0;
  EXPECT_EQ(program.RunArguments({folder + "/my", "house.olx", "-pos", "20", "30"}, [&](int, int) { ++placed; }), 1);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
  EXPECT_EQ(program.CurrentFile(), whole);
  EXPECT_EQ(placed, 1);
}

// A double click on the status bar puts the command entry box in it, and a
// double click on the box puts it away again (as F11 does).
TEST_F(StatusAndDefaultsWindow, ADoubleClickOnTheStatusBarSwitchesTheEntryBox) {
  ASSERT_FALSE(window->Entry()->EditMode());
  QTest::mouseDClick(window->statusBar(), Qt::LeftButton, {}, QPoint(window->statusBar()->width() - 5, 5));
  EXPECT_TRUE(window->Entry()->EditMode());
  QTest::mouseDClick(window->Entry(), Qt::LeftButton);
  EXPECT_FALSE(window->Entry()->EditMode());
}

// A press of the selection tool on the model view tells, while the button
// is down, how objects are added to and taken from the selection.
TEST_F(StatusAndDefaultsWindow, ASelectingPressShowsTheModifierHint) {
  const QPoint at(10, 10);
  QTest::mousePress(window->View(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Panel(3).toStdString(), "Use SHIFT to add objects and CTRL to remove objects from the selection set...");
  QTest::mouseRelease(window->View(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(Panel(3).isEmpty()) << Panel(3).toStdString();
}

// The Radiance export that runs Lumora: the status bar says Lumora is being
// started while it is, and is idle again once it started.
TEST_F(StatusAndDefaultsWindow, TheStatusBarIsIdleAgainOnceLumoraStarted) {
  OpenSample("box_room");
  RadianceExportSettings settings;
  settings.action = kRadRunLumora;
  settings.flags |= kRadRunFile;
  olx::exchange::RadianceRunHooks hooks = olx::exchange::ProgramRadianceHooks(program, *window);
  hooks.handToLumora = [](const std::string&) { return false; };  // none running
  std::vector<std::string> whileStarting;
  hooks.startLumora = [&](const std::string&) {  // the program itself is not run here
    whileStarting.push_back(Panel(2).toStdString());
    return 1;
  };
  ImportExportClass io;
  const std::string path = olx::testing::TestFolder() + "/lumora/house.rad";
  std::filesystem::create_directories(olx::testing::TestFolder() + "/lumora");
  ASSERT_EQ(olx::exchange::RunRadianceExport(io, M(), settings, hooks, path, program.Feedback()), 1);
  ASSERT_EQ(whileStarting, std::vector<std::string>{"Invoking Lumora..."});
  EXPECT_NE(Panel(2).toStdString(), "Invoking Lumora...");
}

// The Radiance exports that start their script (a render, the grid points,
// the octree): the status bar says Radiance is being started while it is,
// and is idle again once the script runs on its own, not "Running
// RADIANCE..." for as long as the program stays open.
TEST_F(StatusAndDefaultsWindow, TheStatusBarIsIdleAgainOnceTheRadianceScriptStarted) {
  OpenSample("box_room");
  olx::exchange::RadianceRunHooks hooks = WithStandInRadiance();
  std::vector<std::string> whileStarting;
  hooks.start = [&](const std::string&, const std::vector<std::string>&, const std::string&) {
    whileStarting.push_back(Panel(2).toStdString());  // the script itself is not run here
    return true;
  };
  const std::string folder = olx::testing::TestFolder() + "/render";
  std::filesystem::create_directories(folder);
  for (int action : {int(kRadFinalRender), int(kRadGridPoints), -1}) {
    SCOPED_TRACE(action < 0 ? std::string("octree") : "action " + std::to_string(action));
    whileStarting.clear();
    RadianceExportSettings settings;
    settings.flags |= kRadRunFile;
    ImportExportClass io;
    if (action < 0) {
      ASSERT_EQ(olx::exchange::RunRadianceOctreeExport(io, M(), settings, hooks, folder + "/octo.rad",
                                                       program.Feedback()),
                1);
    } else {
      settings.action = action;
      ASSERT_EQ(olx::exchange::RunRadianceExport(io, M(), settings, hooks, folder + "/house.rad", program.Feedback()),
                1);
    }
    ASSERT_EQ(whileStarting, std::vector<std::string>{"Running RADIANCE..."});
    EXPECT_EQ(Panel(2).toStdString(), "Idle");
  }
}

// A render whose script cannot be written (a folder holds its name), or that
// cannot be started, says so in an error box, not a warning.
TEST_F(StatusAndDefaultsWindow, ARadianceScriptNotWrittenOrNotStartedIsAnError) {
  OpenSample("box_room");
  olx::exchange::RadianceRunHooks hooks = WithStandInRadiance();
  bool starts = true;
  hooks.start = [&](const std::string&, const std::vector<std::string>&, const std::string&) { return starts; };
  const std::string folder = olx::testing::TestFolder() + "/render";
  std::filesystem::create_directories(folder + "/house.sh");  // in the script's way
  RadianceExportSettings settings;
  settings.flags |= kRadRunFile;
  settings.action = kRadFinalRender;
  ImportExportClass io;
  boxes.asked.clear();
  olx::exchange::RunRadianceExport(io, M(), settings, hooks, folder + "/house.rad", program.Feedback());
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0], "ORIELUX: Error|ERROR: Could not create BATCH control file:\n" + folder + "/house.sh");

  std::filesystem::remove(folder + "/house.sh");
  starts = false;
  boxes.asked.clear();
  olx::exchange::RunRadianceExport(io, M(), settings, hooks, folder + "/house.rad", program.Feedback());
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].rfind("ORIELUX: Error|ERROR: Could not execute batch file.", 0), 0u) << boxes.asked[0];
}

// A Radiance export to a folder with a blank in its name warns first:
// Cancel writes nothing, OK with "Don't show me this again." ticked goes on
// and keeps the choice, so the next export to such a folder asks nothing.
TEST_F(StatusAndDefaultsWindow, ARadianceExportToAPathWithBlanksWarnsUntilToldNotTo) {
  OpenSample("box_room");
  RadianceExportSettings settings;
  settings.action = kRadRunLumora;
  settings.flags &= ~kRadRunFile;  // the files only
  olx::exchange::RadianceRunHooks hooks = olx::exchange::ProgramRadianceHooks(program, *window);
  hooks.handToLumora = [](const std::string&) { return false; };
  hooks.startLumora = [](const std::string&) { return 1; };
  ImportExportClass io;
  const std::string folder = olx::testing::TestFolder() + "/with blank";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/house.rad";
  std::filesystem::remove(path);
  program.Settings().dontAsk &= ~16;
  boxes.shown.clear();
  boxes.answers = {kResultCancel};
  EXPECT_EQ(olx::exchange::RunRadianceExport(io, M(), settings, hooks, path, program.Feedback()), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].rfind("Complex output pathnames that contains spaces", 0), 0u) << boxes.shown[0];
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(program.Settings().dontAsk & 16, 0);

  boxes.answers = {kResultOk};
  boxes.ticks = {true};  // "Don't show me this again."
  EXPECT_EQ(olx::exchange::RunRadianceExport(io, M(), settings, hooks, path, program.Feedback()), 1);
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(program.Settings().dontAsk & 16, 16);

  EXPECT_EQ(olx::exchange::RunRadianceExport(io, M(), settings, hooks, path, program.Feedback()), 1);
  EXPECT_EQ(boxes.shown.size(), 2u) << boxes.shown.back();
  program.Settings().dontAsk &= ~16;
}

}  // namespace
