// The model report's format list as Calculate > Summary Report shows it:
// the two headings stand plain at the left, and each part of the report
// under them carries a tick just left of its name.
#include <gtest/gtest.h>

#include <QListWidget>

#include <string>
#include <vector>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ModelReportListTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

}  // namespace

TEST_F(ModelReportListTest, EachPartOfTheReportHasATickAndTheHeadingsNone) {
  ASSERT_EQ(Do(cmd::kModelSummary), 1);
  auto* parts = window->Part<olx::scripting::ScriptHostParts>();
  ASSERT_NE(parts, nullptr);
  const QListWidget* list = parts->OutputWindow().ListBoxFormat;
  ASSERT_TRUE(list->isVisible());
  const std::vector<std::pair<std::string, bool>> rows = {
      {"ZONE TABLES", false},       {"Basic Geometry", true}, {"Resource Summary", true}, {"Thermal Settings", true},
      {"Etc", true},                {"RESOURCE USE", false},  {"Basic Geometry", true},   {"Resource Summary", true},
      {"Thermal Settings", true},   {"Etc", true}};
  ASSERT_EQ(list->count(), int(rows.size()));
  for (int i = 0; i < list->count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->item(i)->text().toStdString(), rows[i].first);
    EXPECT_EQ(!list->item(i)->icon().isNull(), rows[i].second);
  }
}
