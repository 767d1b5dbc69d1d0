// File > Export as EnergyPlus through the real main window with the
// material, schedule and user-file options: a schedule of the library gives
// its day profiles (values in ten-thousandths, hour comments), its week and
// its year; the default schedule and one element's materials come from the
// user's own ".idf" files beside the model, marked where they start and end.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "libraries/schedule_record.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

struct EnergyPlusSchedulesTest : MainWindowTest {
  SunPositionClass kept = SunPosition;
  std::string model;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    model = StartWithSampleCopy("small_house");
    for (int z = 1; z <= 3; ++z) M().zones[z].flags |= kZoneThermal;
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
  // File > Export as EnergyPlus into `path` with the launcher off and the
  // given options ticked: the file's text.
  std::string Export(const std::string& path, std::initializer_list<int> bits) {
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second.find("idf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
    WhenShown<EnergyPlusOptionsDialog>([bits](EnergyPlusOptionsDialog* d) {
      d->Box(kIdfAutoRun)->setChecked(false);
      for (int bit : bits) d->Box(bit)->setChecked(true);
      d->ApplyControls();
      d->accept();
    });
    Do(cmd::kExport);
    return olx::testing::ReadText(path);
  }
};

// One field line: the value, its separator and the comment from column 42.
std::string Line(const std::string& value, const std::string& comment, bool last = false) {
  std::string s = "   " + value + (last ? ";" : ",");
  if (comment.empty()) return s + "\n";
  const int pad = std::max(1, 38 - int(value.size())) - 1;
  return s + std::string(std::size_t(pad), ' ') + " !- " + comment + ".\n";
}

}  // namespace

TEST_F(EnergyPlusSchedulesTest, ASchedulesProfilesWeekAndYearAndTheUsersOwnFiles) {
  ScheduleRecord office = NewScheduleRecord();
  std::strcpy(office.name, "Office Hours");
  for (int h = 9; h < 17; ++h) office.dayTypes[0].values[h] = 10000;
  office.dayTypes[0].values[8] = 2500;
  office.dayTypes[0].values[17] = 1;
  ASSERT_GE(program.Schedules().AddSchedule(office), 0);

  const std::string folder = fs::path(model).parent_path().string();
  { std::ofstream(folder + "/DefaultSchedule.idf") << "! the user's default\r\n SCHEDULE:COMPACT,\xE9 Mine;\n"; }
  // The window element's materials are the user's too.
  int window = -1;
  for (int e = 0; e < program.Library().GetCount() && window < 0; ++e)
    if (std::string(program.Library().GetElement(e)->name) == "SingleGlazed_TimberFrame") window = e;
  ASSERT_GE(window, 0);
  { std::ofstream(folder + "/SingleGlazed_TimberFrame.idf") << " CONSTRUCTION, SingleGlazed_TimberFrame, Mine;"; }

  const std::string path = olx::testing::TestFolder() + "/schedules.idf";
  const std::string text = Export(path, {kIdfUserFiles, kIdfSchedules, kIdfMaterials});
  ASSERT_FALSE(text.empty()) << path;

  std::string profile = "\n !- Office Hours.\n\n DAYSCHEDULE,\n" + Line("Office Hours-Standard Weekday", "Profile Name") +
                        Line("Fraction", "Profile Data Type");
  for (int h = 0; h < 24; ++h) {
    const char* v = h == 8 ? "0.25000" : (h >= 9 && h < 17) ? "1.00000" : h == 17 ? "0.00010" : "0.00000";
    profile += Line(v, std::to_string(h) + ":00", h == 23);
  }
  EXPECT_NE(text.find(profile), std::string::npos) << text.substr(0, 4000);
  std::string week = "\n WEEKSCHEDULE,\n" + Line("Office Hours-Week", "Weekly Profile Name");
  for (int i = 0; i < 12; ++i) week += Line("Office Hours-" + std::string(office.dayTypes[i].name), "", i == 11);
  week += "\n SCHEDULE,\n" + Line("Office Hours", "Schedule Name") + Line("Fraction", "Schedule Type") +
          Line("Office Hours-Week", "Weekly Profile") + Line("1, 1", "Start Date") + Line("12, 31", "Stop Date", true);
  EXPECT_NE(text.find(week), std::string::npos);
  // The twelve profiles in the schedule's own order, the third a holiday.
  EXPECT_NE(text.find(Line("Office Hours-Public Holiday", "Profile Name")), std::string::npos);

  // The user's default schedule instead of the program's (only its 7-bit
  // characters), between the marks; no DefaultProfile of the program.
  const std::string own = "\n !- DefaultSchedule.\n\n\n !- <== [" + folder + "/DefaultSchedule.idf]\n! the user's default\n "
                          "SCHEDULE:COMPACT, Mine;\n\n !- ==>\n";
  EXPECT_NE(text.find(own), std::string::npos) << text.substr(text.find("DefaultSchedule"), 300);
  EXPECT_EQ(text.find("DefaultProfile"), std::string::npos);
  // The window element: the user's file alone, no materials of its own.
  EXPECT_NE(text.find("\n\n !- <== [" + folder + "/SingleGlazed_TimberFrame.idf]\n CONSTRUCTION, SingleGlazed_TimberFrame, Mine;\n !- ==>\n"),
            std::string::npos);
  EXPECT_EQ(text.find("SingleGlazed_TimberFrame-0"), std::string::npos);
  EXPECT_EQ(text.find("\n !- SingleGlazed_TimberFrame.\n"), std::string::npos);
}

// A user's file is copied as written but for its line ends, which become
// LF as the export's own: the carriage return of a CR LF pair goes, and one
// standing alone, as in a file whose lines end in CR only, becomes LF, so its
// comment lines do not run into the objects after them.
TEST_F(EnergyPlusSchedulesTest, AUsersFileKeepsTheLinesOfItsLoneCarriageReturns) {
  const std::string folder = fs::path(model).parent_path().string();
  {
    std::ofstream(folder + "/DefaultSchedule.idf", std::ios::binary)
        << "! old tool's lines\r SCHEDULE:COMPACT, Mine;\r! a mixed one\r\n SCHEDULE:COMPACT, Too;\n";
  }
  const std::string path = olx::testing::TestFolder() + "/lines.idf";
  const std::string text = Export(path, {kIdfUserFiles, kIdfSchedules});
  ASSERT_FALSE(text.empty()) << path;
  const std::string own = " !- <== [" + folder +
                          "/DefaultSchedule.idf]\n! old tool's lines\n SCHEDULE:COMPACT, Mine;\n! a mixed one\n "
                          "SCHEDULE:COMPACT, Too;\n\n !- ==>\n";
  EXPECT_NE(text.find(own), std::string::npos) << text.substr(text.find("DefaultSchedule.idf"), 200);
}
