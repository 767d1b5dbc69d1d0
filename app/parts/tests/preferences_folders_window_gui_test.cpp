// The folder list of File > User Preferences... names the global material
// library the program loaded, at start and after File > New, not the
// stored setting's placeholder.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "app/window/preferences_dialog.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/element_library.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PreferencesFoldersWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
  }
  std::string ShownLibrary() {
    std::string shown;
    WithDialog<PreferencesDialog>(cmd::kPreferences, 0, [&](PreferencesDialog& d) {
      shown = d.GetFolder(2).toStdString();
    });
    return shown;
  }
};

TEST_F(PreferencesFoldersWindowTest, TheGlobalLibraryEntryIsTheLibraryInUse) {
  const std::string loaded = program.Library().LibraryPath();
  ASSERT_GE(loaded.size(), 3u);
  EXPECT_EQ(ShownLibrary(), loaded);
  boxes.answer = 0;
  Do(cmd::kNew);
  EXPECT_EQ(ShownLibrary(), loaded);
}

}  // namespace
