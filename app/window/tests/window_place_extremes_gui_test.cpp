// Orielux starts, shows its main window, its bars and the windows and
// dialogs that keep a place, and closes, with every place of its settings
// file at the int limits (a damaged or hostile file): each lands on the
// screen. Run under the sanitizers too, where such places once overflowed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <memory>
#include <string>

#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "commands/command_ids.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "testing/extreme_places.h"
#include "testing/test_folder.h"

using namespace olx::app;

TEST(OrieluxWindowPlaces, StartsOnTheScreenWithPlacesAtTheIntLimits) {
  for (int pattern = 0; pattern < olx::testing::kExtremePlacePatterns; ++pattern) {
    const std::string what = "pattern " + std::to_string(pattern);
    olx::testing::ClearStoredSettings();
    olx::testing::WriteExtremePlaces(orielux_settings::kAll, pattern);
    OrieluxProgram program;
    ProjectFiles files{program.Library(), SharedDataFolder() + "/libraries/ORIELUX z520.lib"};
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(false);
    auto window = std::make_unique<MainWindow>(program, startup);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << what;
    olx::testing::ExpectOnScreen(*window, what + ": main window");
    // The windows and dialogs that restore a stored place when shown.
    for (int command : {cmd::kErrorLog, cmd::kModelSummary}) program.Dispatcher().DoCommand(command, 0);
    if (program.Hooks().showProjectInfo) program.Hooks().showProjectInfo();
    program.CommandLanguage().ExecuteRemote("graph.show");
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != window.get())
        olx::testing::ExpectOnScreen(*w, what + ": " + w->objectName().toStdString());
    program.Model().SetModified(0);
    EXPECT_TRUE(window->close()) << what;
    window.reset();
  }
}
