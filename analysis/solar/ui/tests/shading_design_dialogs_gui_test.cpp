/*
 * Drives the shading device and shading profile dialogs through their named controls and reads
 * back the outcome. The device dialog takes earlier stored data, an analysis period, a site and
 * length units, and accepting it yields both a request for the design and data to store. That data
 * is formatted to a line and parsed again to fill the next dialog. The profile dialog yields only
 * days and hours.
 */
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "analysis/solar/ui/tests/support/dialog_child.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <cmath>

namespace {


// The latitude goes in as radians: 51.5 times 0.0174533 is about 0.8988.
SunPositionClass London() {
  SunPositionClass sun;
  sun.SetLocation(51.5f * 0.0174533f, 0.0f, 0.0f);
  return sun;
}

// Gives each test a fresh period and site, so a change made through one dialog cannot reach the
// next test.
struct DeviceDialog : ::testing::Test {
  LengthUnits mm;
  AnalysisSettings period;
  SunPositionClass site = London();
  void SetUp() override {
    period.startDay = 80;
    period.stopDay = 262;
    period.startHour = 9.0f;
    period.stopHour = 16.5f;
  }
};

TEST_F(DeviceDialog, DateSlidersAreSymmetricAboutTheJuneSolstice) {
  ShadingDeviceDialog d(ShadeDialogData{}, period, site, mm);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Design Shading Device");
  auto* start = Child<QSlider>(&d, "TrackBarStart");
  auto* stop = Child<QSlider>(&d, "TrackBarStop");
  // The two day values always add up to 342, so moving one slider sets the other: 80 gives 262,
  // 300 gives 42 and 0 gives 342.
  start->setValue(80);
  EXPECT_EQ(stop->value(), 262);
  // Slider days count from 0, so 80 is the 81st day of a common year, 22nd March.
  EXPECT_EQ(Child<QLabel>(&d, "LabelStart")->text(), "22nd March");
  EXPECT_EQ(Child<QLabel>(&d, "LabelStop")->text(), "20th September");
  stop->setValue(300);
  EXPECT_EQ(start->value(), 42);
  stop->setValue(0);
  EXPECT_EQ(start->value(), 342);
  EXPECT_EQ(Child<QLineEdit>(&d, "EditTimeFrom")->text(), "09:00");
  EXPECT_EQ(Child<QLineEdit>(&d, "EditTimeTo")->text(), "16:30");
}

TEST_F(DeviceDialog, AngleIsPassedInRadiansAndShownInDegreesNextTime) {
  ShadingDeviceDialog d(ShadeDialogData{}, period, site, mm);
  Child<QLineEdit>(&d, "EditAngle")->setText("30");
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // The 30 degrees typed become 30 * pi / 180 = 0.5235988. The stored line carries radians as
  // well, and the next dialog turns them back into degrees.
  EXPECT_NEAR(d.Result().request.options.shadeAngle, 0.5235988f, 1e-6f);
  const std::string line = FormatShadeData(d.Result().stored);
  EXPECT_NE(line.find(" 0.523599 "), std::string::npos) << line;
  ShadingDeviceDialog again(ParseShadeData(line), period, site, mm);
  EXPECT_EQ(Child<QLineEdit>(&again, "EditAngle")->text(), QString::fromLatin1("30.0\xB0"));
}

TEST_F(DeviceDialog, PergolaTakesAFinDepthAsALength) {
  ShadingDeviceDialog d(ShadeDialogData{}, period, site, mm);
  Child<QComboBox>(&d, "ComboBoxShadeType")->setCurrentIndex(kSolarPergola);
  EXPECT_EQ(Child<QLabel>(&d, "LabelAngle")->text(), "Fin Depth:");
  // For a pergola the same field holds a length, so 300 must pass through without the conversion
  // from degrees.
  Child<QLineEdit>(&d, "EditAngle")->setText("300");
  d.accept();
  EXPECT_FLOAT_EQ(d.Result().request.options.shadeAngle, 300.0f);
  EXPECT_FLOAT_EQ(d.Result().stored.angle, 300.0f);
  Child<QComboBox>(&d, "ComboBoxShadeType")->setCurrentIndex(0);
  EXPECT_EQ(Child<QLabel>(&d, "LabelAngle")->text(), "Shade Angle:");
}

TEST_F(DeviceDialog, EarlyHoursAskBeforeALargeShadeAndDecliningBuildsNothing) {
  // Kinds 0 and 1 ask about the early start and are declined by the hook. Kind 2 is accepted with
  // the same hours and no question.
  for (int kind : {0, 1, 2}) {
    ShadingDeviceDialog d(ShadeDialogData{}, period, site, mm);
    Child<QComboBox>(&d, "ComboBoxShadeType")->setCurrentIndex(kind);
    Child<QLineEdit>(&d, "EditTimeFrom")->setText("6:30");
    int asked = 0;
    d.SetQuestion([&asked](const std::string& text) {
      EXPECT_EQ(text, kLargeShadeQuestion);
      ++asked;
      return false;
    });
    d.accept();
    EXPECT_EQ(asked, kind <= 1 ? 1 : 0) << kind;
    // A dialog's result is Rejected from the start, so this value means that the declined accept
    // did not go through.
    EXPECT_EQ(d.result(), kind <= 1 ? QDialog::Rejected : QDialog::Accepted) << kind;
  }
}

TEST_F(DeviceDialog, HoursAreHeldWithinTheDesignDaysDaylight) {
  ShadingDeviceDialog d(ShadeDialogData{}, period, site, mm);
  Child<QSlider>(&d, "TrackBarStart")->setValue(80);
  // Both hours lie after sunset. The start is replaced by sunrise and the end by sunset, so the
  // request covers the whole day and not an empty span.
  Child<QLineEdit>(&d, "EditTimeFrom")->setText("22:00");
  Child<QLineEdit>(&d, "EditTimeTo")->setText("23:00");
  Child<QComboBox>(&d, "ComboBoxShadeType")->setCurrentIndex(kSurroundingShade);
  d.accept();
  const ShadingDesignRequest& r = d.Result().request;
  // The slider's day 80 counts from 0 and the sun's day of the year from 1, so the design day is
  // 81.
  SunPositionClass day = MakeDesignSun(site, 81);
  EXPECT_FLOAT_EQ(r.fromHour, day.sunrise);
  EXPECT_FLOAT_EQ(r.toHour, day.sunset);
  EXPECT_EQ(r.design.dayOfYear, 81);
}

TEST_F(DeviceDialog, PageKeysStepTheTimesAndTheAngle) {
  ShadingDeviceDialog d(ShadeDialogData{}, period, site, mm);
  auto* from = Child<QLineEdit>(&d, "EditTimeFrom");
  // One key press adds a quarter of an hour to a time and one degree to the angle.
  QTest::keyClick(from, Qt::Key_PageUp);
  EXPECT_EQ(from->text(), "09:15");
  auto* angle = Child<QLineEdit>(&d, "EditAngle");
  QTest::keyClick(angle, Qt::Key_PageUp);
  EXPECT_EQ(angle->text(), QString::fromLatin1("1.0\xB0"));
}

TEST(ProfileDialog, ShowsTheStoredDatesAndThePeriodsHours) {
  AnalysisSettings period;
  // Hours are cut to whole ones, not rounded: 9.7 is shown as 09:00 and comes back from the dialog
  // as 9.0.
  period.startHour = 9.7f;
  period.stopHour = 15.2f;
  // The days count from 0, so 353 is 20th December and 90 is 1st April. The stop lies before the
  // start, and the period over the new year is kept in that order.
  SolarProfileDialog d(353.0f, 90.0f, period);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Shading Profile");
  EXPECT_EQ(Child<QLabel>(&d, "LabelStart")->text(), "20th December");
  EXPECT_EQ(Child<QLabel>(&d, "LabelStop")->text(), "1st April");
  EXPECT_EQ(Child<QLabel>(&d, "LabelTimeStart")->text(), "09:00");
  EXPECT_EQ(Child<QLabel>(&d, "LabelTimeStop")->text(), "15:00");
  Child<QSlider>(&d, "TrackBarTimeStop")->setValue(16);
  EXPECT_EQ(Child<QLabel>(&d, "LabelTimeStop")->text(), "16:00");
  const SolarProfileDialog::Outcome o = d.Result();
  EXPECT_EQ(o.startDay, 353);
  EXPECT_EQ(o.stopDay, 90);
  EXPECT_FLOAT_EQ(o.fromHour, 9.0f);
  EXPECT_FLOAT_EQ(o.toHour, 16.0f);
}

}  // namespace
