// The lighting and daylight-autonomy dialogs: what they show from the
// analysis settings, what OK stores (and Cancel leaves), the design-sky
// checks, and the request the autonomy run gets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "analysis/lighting/ui/lighting_dialogs.h"
#include "common/sun_position.h"

namespace {

// Day numbers count from 0 at 1 January, so 31 to 58 is 1 to 28 February. The tests start from
// these values and compare against them, so changing one here means changing the expected numbers
// below.
AnalysisSettings SomeSettings() {
  AnalysisSettings s;
  s.lightType = 1;
  s.lightPrecision = 2;
  s.windowCleanliness = 2;
  s.skyModel = 1;
  s.designSky = 6000;
  s.flags = kSettingsFull3D;
  s.autonomyLux = 250.0f;
  s.startDay = 31;
  s.stopDay = 58;
  s.startHour = 8.0f;
  s.stopHour = 18.0f;
  return s;
}

}  // namespace

TEST(LightingDialog, ShowsTheSettingsAndOkStoresTheChanges) {
  AnalysisSettings s = SomeSettings();
  LightingDialog d(s, nullptr);
  d.showTestPoints = true;
  // showTestPoints belongs to the dialog, not to the settings, so the widgets are filled again
  // after it is set; otherwise the rays box could not follow it.
  d.FillFromSettings();
  EXPECT_EQ(d.lightType->currentIndex(), 1);
  EXPECT_EQ(d.precision->currentIndex(), 2);
  EXPECT_EQ(d.windows->currentIndex(), 2);
  EXPECT_EQ(d.sky->currentIndex(), 1);
  EXPECT_TRUE(d.calc3D->isChecked());
  EXPECT_FALSE(d.roomAveraged->isChecked());
  EXPECT_TRUE(d.showRays->isChecked());
  EXPECT_EQ(d.designSky->text(), "6000");

  // Each widget gets a value other than the one shown above, so that every check after OK sees a
  // real change.
  d.lightType->setCurrentIndex(0);
  d.precision->setCurrentIndex(0);
  d.windows->setCurrentIndex(0);
  d.sky->setCurrentIndex(0);
  d.calc3D->setChecked(false);
  d.roomAveraged->setChecked(true);
  d.showRays->setChecked(false);
  d.designSky->setText("5000+500");  // typed sums are evaluated
  // The dialog works on the caller's settings: accept() writes into s, which is read directly from
  // here on.
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(s.lightType, 0);
  EXPECT_EQ(s.lightPrecision, 0);
  EXPECT_EQ(s.windowCleanliness, 0);
  EXPECT_EQ(s.skyModel, 0);
  EXPECT_EQ(s.designSky, 5500);
  // One bit is tested at a time, so other flags in the word do not matter.
  EXPECT_EQ(s.flags & kSettingsFull3D, 0);
  EXPECT_NE(s.flags & kSettingsRoomAveraged, 0);
  EXPECT_FALSE(d.showTestPoints);
  EXPECT_EQ(d.Full3D(), 0);
  EXPECT_EQ(d.LightType(), 0);
}

TEST(LightingDialog, CancelLeavesTheSettingsAndABadSkyKeepsTheOldOne) {
  AnalysisSettings s = SomeSettings();
  {
    LightingDialog d(s, nullptr);
    // The choice lives in the widget until OK, so after reject() the precision in s is still 2.
    d.precision->setCurrentIndex(4);
    d.reject();
    EXPECT_EQ(s.lightPrecision, 2);
  }
  // Negative, or not a number: the design sky stays as it was.
  for (const char* text : {"-20", "lots", "1e12"}) {
    // A new dialog for each text starts again from the stored 6000. The last text, 1e12, is beyond
    // a 32-bit integer and must be refused like the other two.
    LightingDialog d(s, nullptr);
    d.designSky->setText(QString::fromLatin1(text));
    d.accept();
    EXPECT_EQ(s.designSky, 6000) << text;
  }
}

TEST(LightingDialog, DesignSkyHelpersUseTheSite) {
  AnalysisSettings s = SomeSettings();
  SunPositionClass site;
  site.latitude = 51.5f;
  LightingDialog d(s, &site);
  d.LatitudeSky();
  const QString byLatitude = d.designSky->text();
  // Shows that the first call replaced the stored 6000, so the comparison below is between two
  // computed skies.
  EXPECT_NE(byLatitude, "6000");
  // The dialog holds a pointer to the site and reads the latitude at each call, so a change made
  // after construction counts.
  site.latitude = 0.0f;
  d.LatitudeSky();
  EXPECT_GT(d.designSky->text().toFloat(), byLatitude.toFloat());  // a brighter sky at the equator
  // Without a site the helpers change nothing.
  LightingDialog none(s, nullptr);
  none.LatitudeSky();
  none.TregenzaSky();
  EXPECT_EQ(none.designSky->text(), "6000");
}

TEST(AutonomyDialog, ShowsTheSettingsAndOkMakesTheRequest) {
  AnalysisSettings s = SomeSettings();
  // Set here so that clearing the box later has a bit to remove.
  s.flags |= kSettingsExcludeWeekends;
  AutonomyDialog d(s);
  EXPECT_EQ(d.lux->text(), "250");
  EXPECT_EQ(d.startDay->value(), 31);
  EXPECT_EQ(d.stopDay->value(), 58);
  EXPECT_EQ(d.startHour->value(), 8);
  EXPECT_EQ(d.stopHour->value(), 18);
  EXPECT_TRUE(d.weekends->isChecked());
  // The labels name the day (slider position + 1) and the hour.
  EXPECT_TRUE(d.startLabel->text().contains("Feb")) << d.startLabel->text().toStdString();
  EXPECT_TRUE(d.startHourLabel->text().startsWith("08:00")) << d.startHourLabel->text().toStdString();

  // A period that wraps the year end is kept as given.
  d.startDay->setValue(334);
  d.stopDay->setValue(58);
  EXPECT_TRUE(d.startLabel->text().contains("Dec")) << d.startLabel->text().toStdString();
  d.startHour->setValue(9);
  d.stopHour->setValue(17);
  d.weekends->setChecked(false);
  d.lux->setText("500");
  d.accept();
  // The request is taken after accept() and carries the values just entered, not the ones the
  // dialog opened with.
  const AutonomySettings r = d.Request();
  EXPECT_EQ(r.threshold, 500.0f);
  EXPECT_EQ(r.startDay, 334);
  EXPECT_EQ(r.stopDay, 58);
  EXPECT_EQ(r.startHour, 9);
  EXPECT_EQ(r.stopHour, 17);
  EXPECT_EQ(r.weekdaysOnly, 0);
  // Clearing the weekend box has two effects: weekdaysOnly is 0 in the request and the bit is gone
  // from the settings.
  EXPECT_EQ(s.flags & kSettingsExcludeWeekends, 0);
}

TEST(AutonomyDialog, OutOfRangeSettingsAreShownClampedAndABadLevelKeepsTheOldOne) {
  AnalysisSettings s = SomeSettings();
  s.startDay = -5;
  s.stopDay = 900;
  s.startHour = -3.0f;
  s.stopHour = 40.0f;
  AutonomyDialog d(s);
  // Days are held to 0..364 and hours to 0..23, so -5 becomes 0, 900 becomes 364 and 40 becomes
  // 23.
  EXPECT_EQ(d.startDay->value(), 0);
  EXPECT_EQ(d.stopDay->value(), 364);
  EXPECT_EQ(d.startHour->value(), 0);
  EXPECT_EQ(d.stopHour->value(), 23);
  d.lux->setText("-1");
  d.accept();
  EXPECT_EQ(s.autonomyLux, 250.0f);
  d.lux->setText("bright");  // not a number: not 0 lux
  d.accept();
  EXPECT_EQ(s.autonomyLux, 250.0f);
  // A refused level does not hold back the rest: OK still stores the days, and as the sliders show
  // them, so the -5 and 900 are gone from the settings.
  EXPECT_EQ(s.startDay, 0);
  EXPECT_EQ(s.stopDay, 364);
}
