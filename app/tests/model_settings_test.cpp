/*
 * Follows the model settings from dialog texts to the model and on to stored defaults.
 * ReadModelSettings either accepts the texts and fills a values struct, or returns a check that
 * names the trouble. Accepted values go to ApplyModelSettings, which writes view, model and site,
 * or to the Format functions, whose strings the matching Apply functions read at start-up. Each
 * test edits the accepted texts from PerthTexts, so a changed outcome can be traced to the edit.
 */
#include <gtest/gtest.h>
#include "common/angles.h"

#include <clocale>
#include <cmath>

#include "app/model_settings.h"
#include "common/draw3d.h"
#include "common/length_units.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/decimal_comma_locale.h"

using namespace olx::app;

namespace {


// The pages as a dialog over Perth would show them.
ModelSettingsTexts PerthTexts() {
  ModelSettingsTexts t;
  t.gridX = "1000 ";
  t.gridY = "1000 ";
  t.minimum = {"-5000 ", "-5000 ", "0 "};
  t.maximum = {"15000 ", "12000 ", "6000 "};
  t.bitmapX = "0";
  t.bitmapY = "0";
  t.bitmapWidth = "10000";
  t.bitmapHeight = "8000";
  t.gridStart = {"0", "0", "600"};
  t.gridSize = {"10000", "8000", "1"};
  t.gridCounts = {"20", "16", "16"};
  // Months count from 0, so 2 with "12th" is 12 March: 31 + 28 + 12 = day 71, the number the tests
  // expect.
  t.month = 2;
  t.date = "12th";
  t.time = "14:30";
  // The degree sign is the single Latin-1 byte B0, not UTF-8, and the reader must take the number
  // in front of it.
  t.latitude = "-32.0\xB0";
  t.longitude = "116.0\xB0";
  t.north = "0.0\xB0";
  t.timeZone = 25;  // +8:00 Perth
  t.terrain = 2;
  return t;
}

struct ModelSettingsRead : ::testing::Test {
  LengthUnits mm;
  // Kept between reads within one test, which lets a test compare the values before and after a
  // refusal.
  ModelSettingsValues values;
  ModelSettingsCheck Read(const ModelSettingsTexts& t) { return ReadModelSettings(t, mm, values); }
};

}  // namespace

TEST_F(ModelSettingsRead, PerthWithItsZoneIsAcceptedAndAnotherZoneAsksForTheExpectedOne) {
  ModelSettingsTexts t = PerthTexts();
  ModelSettingsCheck c = Read(t);
  ASSERT_TRUE(c.Accepted()) << c.message;
  EXPECT_FLOAT_EQ(values.longitude, 116.0f);
  EXPECT_FLOAT_EQ(values.latitude, -32.0f);
  EXPECT_EQ(values.dayOfYear, 71);

  // Longitude 116 calls for zone 25. Zone 20 is five places away and brings up the question; zone
  // 23 further down is two away and passes.
  t.timeZone = 20;  // +5:00 Karachi
  ModelSettingsValues before = values;
  c = Read(t);
  EXPECT_EQ(c.kind, ModelSettingsCheck::kTimeZoneMismatch);
  EXPECT_EQ(c.expectedZone, 25);
  EXPECT_EQ(c.message, kTimeZoneQuestion);
  EXPECT_FLOAT_EQ(values.longitude, before.longitude);  // nothing read out on a refusal

  t.timeZone = 23;  // two zones off is still taken
  EXPECT_TRUE(Read(t).Accepted());
}

TEST_F(ModelSettingsRead, EntriesThatAreNotNumbersOrOffTheGlobeAreNamed) {
  struct Case {
    void (*edit)(ModelSettingsTexts&);
    int page;
    const char* field;
  };
  // Each row spoils one field of otherwise accepted texts, so the check can only name that field.
  // Besides plain words the rows cover a grid step of 0, a division by zero, a length too large to
  // use, a latitude beyond 90 and a longitude beyond 180.
  const Case cases[] = {
      {[](ModelSettingsTexts& t) { t.gridX = "abc"; }, kPageGrid, "EditGridX"},
      {[](ModelSettingsTexts& t) { t.gridX = "0"; }, kPageGrid, "EditGridX"},
      {[](ModelSettingsTexts& t) { t.maximum[2] = "1/0"; }, kPageGrid, "EditMaxZ"},
      {[](ModelSettingsTexts& t) { t.bitmapWidth = "wide"; }, kPageBitmap, "EditSizeX"},
      {[](ModelSettingsTexts& t) { t.gridStart[1] = "1e30"; }, kPageAnalysis, "EditAnalysisMinY"},
      {[](ModelSettingsTexts& t) { t.latitude = "north"; }, kPageLocation, "LatitudeEdit"},
      {[](ModelSettingsTexts& t) { t.latitude = "95"; }, kPageLocation, "LatitudeEdit"},
      {[](ModelSettingsTexts& t) { t.longitude = "-181"; }, kPageLocation, "LongitudeEdit"},
      {[](ModelSettingsTexts& t) { t.date = "soon"; }, kPageLocation, "EditDate"},
      {[](ModelSettingsTexts& t) { t.time = "noon"; }, kPageLocation, "EditTime"},
  };
  for (const Case& k : cases) {
    ModelSettingsTexts t = PerthTexts();
    // The texts are built afresh for each row, so no earlier edit carries over.
    k.edit(t);
    ModelSettingsCheck c = Read(t);
    EXPECT_EQ(c.kind, ModelSettingsCheck::kBadEntry) << k.field;
    EXPECT_EQ(c.page, k.page) << k.field;
    EXPECT_EQ(c.field, k.field);
    EXPECT_FALSE(c.message.empty());
  }
}

TEST_F(ModelSettingsRead, ExpressionsAndFeetAndInchesAreLengths) {
  ModelSettingsTexts t = PerthTexts();
  t.gridX = "2*150";
  ASSERT_TRUE(Read(t).Accepted());
  EXPECT_FLOAT_EQ(values.gridStep[0], 300.0f);
  EXPECT_FLOAT_EQ(values.gridStep[1], 300.0f);  // locked: Y follows X
  LengthUnits feet;
  feet.SetUnitMode(LengthUnits::kFeetAndInches);
  // 3 feet 3 3/8 inches are 39.375 inches, or about 1000.125 mm: values are in millimetres
  // whatever the unit of entry.
  t.gridX = "3' 3\" 3/8";
  for (auto& s : t.minimum) s = "0' 0\"";
  for (auto& s : t.maximum) s = "10' 0\"";
  for (auto& s : t.gridStart) s = "0' 0\"";
  for (auto& s : t.gridSize) s = "10' 0\"";
  // Empty bitmap entries do not cause a refusal.
  t.bitmapX = t.bitmapY = t.bitmapWidth = t.bitmapHeight = "";
  ModelSettingsCheck c = ReadModelSettings(t, feet, values);
  ASSERT_TRUE(c.Accepted()) << c.message;
  EXPECT_NEAR(values.gridStep[0], (39.0 + 3.0 / 8.0) * 25.4, 0.01);
}

TEST(ModelSettingsGrid, BadCountsKeepTheGridsAndAChangedCountAloneResizes) {
  LengthUnits mm;
  ModelSettingsTexts t = PerthTexts();
  // Unusable counts do not refuse the page. The plan falls back to the current counts, 20 and 16.
  t.gridCounts = {"0", "abc", "16"};
  ModelSettingsValues v;
  ASSERT_TRUE(ReadModelSettings(t, mm, v).Accepted());
  // These extents equal start plus size in the Perth texts, for example 600 + 1 = 601 in height,
  // so no change can come from them.
  const float min[3] = {0, 0, 600}, max[3] = {10000, 8000, 601};
  const int counts[3] = {20, 16, 16};
  AnalysisGridPlan p = PlanAnalysisGrid(v, min, max, counts);
  EXPECT_FALSE(p.changed);
  EXPECT_EQ(p.counts[0], 20);
  EXPECT_EQ(p.counts[1], 16);

  t.gridCounts = {"30", "16", "16"};
  ASSERT_TRUE(ReadModelSettings(t, mm, v).Accepted());
  p = PlanAnalysisGrid(v, min, max, counts);
  EXPECT_TRUE(p.resize);
  EXPECT_TRUE(p.changed);
  EXPECT_EQ(p.counts[0], 30);
  EXPECT_FLOAT_EQ(p.maximum[0], 10000.0f);  // the unchanged extents are set again

  // A size that would put the maximum at or below the current minimum.
  t.gridSize = {"-20000", "8000", "1"};
  ASSERT_TRUE(ReadModelSettings(t, mm, v).Accepted());
  p = PlanAnalysisGrid(v, min, max, counts);
  // Start 0 plus size -20000 would lie below the current minimum of 0, so the plan sets the
  // maximum to 1 instead.
  EXPECT_FLOAT_EQ(p.maximum[0], 1.0f);
}

TEST(ModelSettingsApply, OkAppliesGridDisplaySiteTerrainAndBitmap) {
  LengthUnits mm;
  ModelSettingsTexts t = PerthTexts();
  t.latitude = "51.5";
  t.longitude = "-0.1";
  // A zone number is a list position, not an hour: 13 is GMT and 25 is +8:00, twelve places for
  // eight hours. The offset cannot be worked out from the number.
  t.timeZone = 13;  // GMT London
  t.axialMarkings = true;
  t.northPoint = false;
  t.bitmapMode = 2;
  t.bitmapShown = true;
  ModelSettingsValues v;
  ASSERT_TRUE(ReadModelSettings(t, mm, v).Accepted());

  Draw3DClass view;
  Model3DClass model;
  SunPositionClass site;
  std::vector<int> events;
  // Holds pointers to the three locals above, which must outlive it.
  ModelSettingsTargets targets{&view, &model, &site, [&](int k) { events.push_back(k); }};
  ApplyModelSettings(v, targets);
  EXPECT_FLOAT_EQ(view.view.gridStep.x, 1000.0f);
  EXPECT_FLOAT_EQ(view.view.modelMax.x, 15000.0f);
  EXPECT_FLOAT_EQ(view.view.modelMin.x, -5000.0f);
  // The option bits differ in sense: the axis bit means shown, while the north and grid bits mean
  // hidden. Switching northPoint off therefore sets a bit.
  EXPECT_TRUE(model.IsOption2Set(kOption2AxisShown));
  EXPECT_TRUE(model.IsOption2Set(kOption2NorthHidden));
  EXPECT_FALSE(model.IsOption2Set(kOption2GridHidden));
  // The texts and values are in degrees, the site in radians.
  EXPECT_NEAR(site.latitude, 51.5 * kRadiansPerDegree, 1e-6);
  EXPECT_NEAR(site.longitude, -0.1 * kRadiansPerDegree, 1e-6);
  EXPECT_NEAR(site.meridian, 0.0, 1e-6);
  EXPECT_EQ(site.dayOfYear, 71);
  // 14:30 becomes 14.508333, not 14.5: half a minute is added, 14 + 30.5 / 60.
  EXPECT_NEAR(site.hour, 14.508333, 1e-4);
  EXPECT_EQ(model.terrainClass, 2);
  EXPECT_EQ(model.backgroundMode, 2);
  EXPECT_EQ(model.backgroundShown, 1);
  // The order of the notifications is checked too, 8 before 4.
  EXPECT_EQ((std::vector<int>{8, 4}), events);

  // Without a zone chosen the site keeps its meridian.
  t.timeZone = -1;
  t.longitude = "-5";  // expected zone 13, nothing chosen: within reach of no zone
  ModelSettingsValues w;
  ModelSettingsCheck c = ReadModelSettings(t, mm, w);
  EXPECT_EQ(c.kind, ModelSettingsCheck::kTimeZoneMismatch);
}

TEST(ModelSettingsDefaults, SetAsDefaultTextsAndTheirStartUpReading) {
  LengthUnits mm;
  ModelSettingsTexts t = PerthTexts();
  t.axialMarkings = true;
  t.gridUnlocked = true;
  t.gridY = "500";
  ModelSettingsValues v;
  ASSERT_TRUE(ReadModelSettings(t, mm, v).Accepted());
  // A formatter that followed the locale would now write 14,508333. Only EXPECT checks stand
  // between here and the reset below, so the locale is put back even when one fails.
  olx::testing::SetDecimalCommaLocale();  // the texts stay in the C locale
  EXPECT_EQ(FormatGridDefaults(v), "1000 500 -5000 -5000 0 15000 12000 6000 8194");
  EXPECT_EQ(FormatDateTimeDefaults(v), "14.508333 71 0");
  // Angles are stored in radians: latitude -32 is -0.558505, longitude 116 is 2.024582, and the
  // zone's meridian of 120 degrees (8 hours of 15) is 2.094395. North angle and terrain follow.
  EXPECT_EQ(FormatLocationDefaults(v, 0.0f), "-0.558505 2.024582 2.094395 0.000000 2");
  v.timeZone = -1;  // nothing chosen: the site's meridian is written
  EXPECT_EQ(FormatLocationDefaults(v, 1.0f), "-0.558505 2.024582 1.000000 0.000000 2");
  std::setlocale(LC_NUMERIC, "C");

  Draw3DClass view;
  Model3DClass model;
  SunPositionClass site;
  ASSERT_TRUE(ApplyGridDefaults(FormatGridDefaults(v), view, model));
  EXPECT_FLOAT_EQ(view.view.gridStep.y, 500.0f);
  // The grid lock and the axis switch both travel in the last number of the grid text.
  EXPECT_TRUE(view.optionBits & kViewGridUnlocked);
  EXPECT_TRUE(model.IsOption2Set(kOption2AxisShown));
  ASSERT_TRUE(ApplyDateTimeDefaults("14.508333 71 1", site));
  EXPECT_EQ(site.dayOfYear, 71);
  EXPECT_EQ(site.daylightSaving, 1);
  ASSERT_TRUE(ApplyLocationDefaults("0.898845 -0.001745 0.000000 0.1 1", site, model));
  EXPECT_NEAR(site.northAngle, 0.1, 1e-6);
  EXPECT_EQ(model.terrainClass, 1);

  // Short or unusable texts change nothing.
  for (const char* bad : {"", "1 ", "nan 1 2 3 4 5 6 7 8", "1e30 1 2 3 4 5 6 7 8"})
    EXPECT_FALSE(ApplyGridDefaults(bad, view, model)) << bad;
  // A latitude of 9 radians lies far outside the globe. Below, hour 30 and day 400 are out of
  // range, and the day must stay at 71.
  EXPECT_FALSE(ApplyLocationDefaults("9 0 0 0 0", site, model));
  EXPECT_FALSE(ApplyDateTimeDefaults("30 400 0", site));
  EXPECT_EQ(site.dayOfYear, 71);
}
