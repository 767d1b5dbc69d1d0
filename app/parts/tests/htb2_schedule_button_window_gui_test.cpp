// The HTB2 options dialog as the Export Manager's HTB2 export shows it in
// the real main window: beside "Annual Day Schedule:" the schedule's label
// ("[No Schedule]", hint "Hourly occupancy schedule") and its button with
// the hint "Select Day schedule", which offers nothing to press.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "analysis/thermal/ui/export_options_dialogs.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct Htb2ScheduleButtonTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    for (int z = 1; z <= 3; ++z) M().zones[z].flags |= kZoneThermal;
    boxes.answer = kResultOk;
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
};

}  // namespace

TEST_F(Htb2ScheduleButtonTest, TheScheduleRowShowsItsLabelAndItsButtonWithTheirHints) {
  const std::string base = olx::testing::TestFolder() + "/htb_button/house";
  std::filesystem::create_directories(olx::testing::TestFolder() + "/htb_button");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".bld"}; });
  bool seen = false;
  QString label, labelHint, buttonHint;
  bool enabled = true, shown = false;
  WhenShown<Htb2OptionsDialog>([&](Htb2OptionsDialog* d) {
    seen = true;
    if (auto* l = d->findChild<QLabel*>("LabelHTBSchedule")) {
      label = l->text();
      labelHint = l->toolTip();
    }
    if (auto* b = d->findChild<QToolButton*>("ButtonSchedule")) {
      buttonHint = b->toolTip();
      enabled = b->isEnabled();
      shown = b->isVisible();
    }
    d->reject();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(label, "[No Schedule]");
  EXPECT_EQ(labelHint, "Hourly occupancy schedule");
  EXPECT_EQ(buttonHint, "Select Day schedule");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(std::filesystem::exists(base + ".bld"));
}
