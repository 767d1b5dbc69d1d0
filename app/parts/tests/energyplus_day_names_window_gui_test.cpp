// File > Export as EnergyPlus through the real main window, read back by a
// reading of the file's grammar written here: a schedule whose day types
// share a name (a new schedule's "[Undefined]" ones, or two the user named
// alike) still gives every day profile a name of its own, and the week
// names, slot by slot, a profile that holds that slot's hours.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "app/window/main_window.h"
#include "app/parts/tests/idf_entries.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "libraries/schedule_library.h"
#include "libraries/schedule_record.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct EnergyPlusDayNamesTest : MainWindowTest {
  SunPositionClass kept = SunPosition;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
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
};

using idf_test::IdfEntry;
using idf_test::IdfObjects;

}  // namespace

TEST_F(EnergyPlusDayNamesTest, DayTypesOfOneNameGiveProfilesOfTheirOwnThatTheWeekNamesSlotBySlot) {
  // A new schedule: slots 3 to 11 "[Undefined]". Slot 5 gets hours of its
  // own; slots 0 and 1 are both named "Workday", with other hours.
  ScheduleRecord s = NewScheduleRecord();
  std::strcpy(s.name, "Plant");
  std::strcpy(s.dayTypes[0].name, "Workday");
  std::strcpy(s.dayTypes[1].name, "Workday");
  s.dayTypes[0].values[9] = 10000;
  s.dayTypes[1].values[10] = 5000;
  s.dayTypes[5].values[3] = 2500;
  ASSERT_STREQ(s.dayTypes[3].name, "[Undefined]");
  ASSERT_STREQ(s.dayTypes[11].name, "[Undefined]");
  ASSERT_GE(program.Schedules().AddSchedule(s), 0);

  const std::string path = olx::testing::TestFolder() + "/daynames.idf";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("idf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  WhenShown<EnergyPlusOptionsDialog>([&](EnergyPlusOptionsDialog* d) {
    d->Box(kIdfAutoRun)->setChecked(false);
    d->Box(kIdfUserFiles)->setChecked(false);
    d->Box(kIdfSchedules)->setChecked(true);
    d->ApplyControls();
    d->accept();
  });
  Do(cmd::kExport);
  const std::vector<IdfEntry> objects = IdfObjects(olx::testing::ReadText(path));
  ASSERT_FALSE(objects.empty()) << path;

  std::map<std::string, std::vector<std::string>> profiles;  // name -> its 24 hours
  int days = 0;
  for (const IdfEntry& o : objects)
    if (o.keyword == "DAYSCHEDULE") {
      ++days;
      ASSERT_EQ(o.fields.size(), 26u) << o.fields[0];
      EXPECT_TRUE(profiles.emplace(o.fields[0], std::vector<std::string>(o.fields.begin() + 2, o.fields.end())).second)
          << "two day profiles named " << o.fields[0];
    }
  EXPECT_EQ(int(profiles.size()), days);

  const IdfEntry* week = nullptr;
  for (const IdfEntry& o : objects)
    if (o.keyword == "WEEKSCHEDULE" && !o.fields.empty() && o.fields[0] == "Plant-Week") week = &o;
  ASSERT_NE(week, nullptr);
  ASSERT_EQ(week->fields.size(), 13u);
  std::vector<std::string> plantProfiles;
  for (int slot = 0; slot < kDayTypeCount; ++slot) {
    const std::string& name = week->fields[std::size_t(slot) + 1];
    ASSERT_TRUE(profiles.count(name)) << "slot " << slot << " names no profile: " << name;
    plantProfiles.push_back(name);
    for (int h = 0; h < 24; ++h) {
      const char* want = "0.00000";
      if (slot == 0 && h == 9) want = "1.00000";
      if (slot == 1 && h == 10) want = "0.50000";
      if (slot == 5 && h == 3) want = "0.25000";
      EXPECT_EQ(profiles[name][std::size_t(h)], want) << "slot " << slot << " hour " << h;
    }
  }
  // The two "Workday"s differ, slot 5 differs from the other "[Undefined]"s,
  // and the other "[Undefined]"s (of equal hours) share one profile: the two
  // Workdays, the holiday, "[Undefined]" and slot 5's.
  std::map<std::string, int> distinct;
  for (const std::string& n : plantProfiles) ++distinct[n];
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(plantProfiles[0], "Plant-Workday");
  EXPECT_EQ(plantProfiles[3], "Plant-[Undefined]");
  EXPECT_EQ(plantProfiles[11], "Plant-[Undefined]");
  EXPECT_NE(plantProfiles[1], plantProfiles[0]);
  EXPECT_NE(plantProfiles[5], plantProfiles[3]);
}
