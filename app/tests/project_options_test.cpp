/*
 * Checks the functions that turn saved text, option bits, typed scales and preset numbers into
 * values the program can use. Much of it concerns input that cannot be used: saved choices fall
 * back to a default zone, a refused scale leaves the caller's number alone, and an unknown date
 * preset changes neither day nor hour. The tests are independent of each other, but the date
 * preset steps share one site, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/calculate_commands.h"
#include "app/project_options.h"
#include "common/private_folder.h"
#include "common/sun_position.h"

using namespace olx::app;

// A saved text counts only if it has both a zone and a description and the zone is on the list.
// Otherwise the climate setting gives the zone, or 13 if that is off the list too. With "29 1" and
// climate 7 the result is zone 7 and description 0, so the saved description is dropped along with
// its zone.
TEST(NatHersDefaults, TheZoneComesFromTheSavedDataOrTheClimateSetting) {
  struct Case {
    const char* text;
    int climate;
    int zone, description, answers;
  };
  const Case cases[] = {
      {"", 13, 13, 0, 0},          // nothing saved: "13. Perth"
      {"", 21, 21, 0, 0},          // the climate setting
      {"", 0, 13, 0, 0},           // a climate setting off the list
      {"5 1", 13, 5, 1, 0},        // the saved "%d %d"
      {"5 1 1029", 13, 5, 1, 1029},
      {"29 1", 7, 7, 0, 0},        // a zone off the list is not taken
      {"x", 7, 7, 0, 0},
      {"12", 7, 7, 0, 0},          // too short to be applied
      {"12 1 -4", 7, 12, 1, 0},    // answers that are no bit set are dropped
  };
  for (const Case& c : cases) {
    NatHersChoices n = ParseNatHersDefaults(c.text, c.climate);
    EXPECT_EQ(n.zone, c.zone) << c.text;
    EXPECT_EQ(n.description, c.description) << c.text;
    EXPECT_EQ(n.answers, c.answers) << c.text;
  }
  NatHersChoices n;
  n.zone = 26;
  n.description = 1;
  n.answers = 6;
  EXPECT_EQ(FormatNatHersDefaults(n), "26 1 6");
  // The climate passed here is 13, so a zone of 26 can only have come from the text.
  NatHersChoices back = ParseNatHersDefaults(FormatNatHersDefaults(n), 13);
  EXPECT_EQ(back.zone, 26);
  EXPECT_EQ(back.answers, 6);
}

TEST(PartLReport, GoesToTheChosenPathOrThisRunsPrivateFolder) {
  EXPECT_EQ(PartLReportPath("/home/u/report.htm"), "/home/u/report.htm");
  const std::string path = PartLReportPath("");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path().string(), CurrentRunFolder());
  // rfind with position 0 only matches at the start, so npos means the path does not begin with
  // that fixed name.
  EXPECT_EQ(path.rfind("/tmp/Orielux.htm", 0), std::string::npos);
  EXPECT_TRUE(PartLTargetUEnabled(kPartLDomestic));
  // The kPartLTargetU bit does not enable it when the commercial bit is set, while the domestic
  // bit alone does.
  EXPECT_FALSE(PartLTargetUEnabled(kPartLCommercial | kPartLTargetU));
  EXPECT_TRUE(PartLCommercialEnabled(kPartLCommercial));
}

TEST(ImportScale, UnitsFormatsAndZero) {
  EXPECT_EQ(FormatImportScale(1500.0f), "1500.000");
  EXPECT_EQ(FormatImportScale(2.54f), "2.54000");
  EXPECT_FLOAT_EQ(UnitMillimetres(4), 304.8f);
  EXPECT_FLOAT_EQ(UnitMillimetres(0), 0.0f);
  EXPECT_FLOAT_EQ(UnitMillimetres(9), 0.0f);
  // A value no case produces, to show that refused texts do not write to it.
  float s = 7.0f;
  EXPECT_FALSE(ReadImportScale("0", s));
  // Not exactly zero, but so small that it is refused like zero.
  EXPECT_FALSE(ReadImportScale("1e-12", s));
  EXPECT_FALSE(ReadImportScale("feet", s));
  EXPECT_EQ(s, 7.0f);
  // Products are worked out: 12 * 25.4 = 304.8.
  EXPECT_TRUE(ReadImportScale("12*25.4", s));
  EXPECT_FLOAT_EQ(s, 304.8f);
}

TEST(DatePresets, SeasonsFollowTheHemisphereAndOtherArgumentsChangeNothing) {
  SunPositionClass site;
  site.SetLocation(float(-32.0 * M_PI / 180.0), site.longitude, site.meridian);
  DatePresetSources none;
  struct Case {
    int argument, south, north;
  };
  for (Case c : {Case{0, 355, 172}, Case{1, 264, 80}, Case{2, 172, 355}, Case{3, 80, 264}}) {
    // The previous pass left the site in the north, so the southern latitude is set again.
    // Latitudes are in radians, negative in the south.
    site.SetLocation(float(-32.0 * M_PI / 180.0), site.longitude, site.meridian);
    EXPECT_EQ(ApplyDatePreset(site, c.argument, none), 1);
    EXPECT_EQ(site.dayOfYear, c.south);
    site.SetLocation(float(40.0 * M_PI / 180.0), site.longitude, site.meridian);
    ApplyDatePreset(site, c.argument, none);
    EXPECT_EQ(site.dayOfYear, c.north);
  }
  const int day = site.dayOfYear;
  const float hour = site.hour;
  // 4 and 5 are refused here only because no source is given; with sources they work below.
  for (int a : {-1, 4, 5, 6, 9, 13}) EXPECT_EQ(ApplyDatePreset(site, a, none), 0) << a;
  EXPECT_EQ(site.dayOfYear, day);
  EXPECT_EQ(site.hour, hour);
  DatePresetSources sources{[] { return 40; }, [](int& d, float& h) {
                              d = 99;
                              h = 15.5f;
                              return true;
                            }};
  ApplyDatePreset(site, 4, sources);
  // The preset adds one to the day its source gives: 40 becomes 41, and 99 becomes 100 below.
  EXPECT_EQ(site.dayOfYear, 41);
  ApplyDatePreset(site, 5, sources);
  EXPECT_EQ(site.dayOfYear, 100);
  EXPECT_FLOAT_EQ(site.hour, 15.5f);
  ApplyDatePreset(site, 10, none);
  EXPECT_FLOAT_EQ(site.hour, site.sunrise);
}
