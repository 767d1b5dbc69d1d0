// The site and climate labels of the main window's date bar after a weather
// file is loaded through the file command (the location menu's item, the
// prevailing-winds dialog's "Climate Data..." button): the file's name at
// once, and the file's position when the user lets the site follow it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "common/weather_file.h"
#include "common/wind_rose.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::string WriteLabelledClimate(const std::string& name, float latitude, float longitude, float meridian) {
  auto r = std::make_unique<LocationData>();
  std::strcpy(r->name, name.c_str());
  std::strcpy(r->place, "Labelland");
  r->latitude = latitude;
  r->longitude = longitude;
  r->timeZoneMeridian = meridian;
  const std::string path = olx::testing::TestFolder() + "/" + name + ".wea";
  EXPECT_TRUE(WriteWeatherFile(path, *r).Ok());
  return path;
}

struct ClimateLabelsTest : MainWindowTest {
  SunPositionClass keptSun;
  void SetUp() override {
    MainWindowTest::SetUp();
    keptSun = SunPosition;
    TheCurrentClimate() = CurrentClimate();
    TheWindRose() = WindRose();
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    TheCurrentClimate() = CurrentClimate();
    TheWindRose() = WindRose();
    SunPosition = keptSun;
    MainWindowTest::TearDown();
  }
  void ChooseFile(const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  }
  QString Label(const char* name) {
    QLabel* label = window->findChild<QLabel*>(name);
    return label ? label->text() : QString("<none>");
  }
};

// Yes to the question: the labels show the climate by the name its file
// gives it (the file's path as the hint) and its position with one decimal
// and a degree sign, without any other refresh; the information display
// shows the file by its own name.
TEST_F(ClimateLabelsTest, TheDateBarShowsTheLoadedFileAndTheSiteItMovedTo) {
  SunPosition.SetLocation(-33.9f * kRadiansPerDegreeF, 151.2f * kRadiansPerDegreeF, 150.0f * kRadiansPerDegreeF);
  window->UpdateInfoDisplay();
  ASSERT_EQ(Label("LabelClimate"), "[No Data File]");
  ASSERT_EQ(Label("LabelLatitude"), QString::fromUtf8("-33.9\u00b0"));
  ChooseFile(WriteLabelledClimate("Turin", 45.1f, 7.7f, 15.0f));
  boxes.answers = {kResultYes};
  ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
  EXPECT_EQ(Label("LabelClimate"), "Turin");
  EXPECT_EQ(window->findChild<QLabel*>("LabelClimate")->toolTip().toStdString(), TheCurrentClimate().path);
  EXPECT_EQ(Label("LabelLatitude"), QString::fromUtf8("45.1\u00b0"));
  EXPECT_TRUE(Label("LabelLongitude").startsWith(QString::fromUtf8("7.7\u00b0"))) << Label("LabelLongitude").toStdString();
  // A change of day keeps the name; the information display gives the file's.
  ASSERT_EQ(Do(cmd::kDatePreset, 1), 1);
  EXPECT_EQ(Label("LabelClimate"), "Turin");
  window->UpdateInfoDisplay();
  EXPECT_EQ(Label("LabelClimate"), "Turin.wea");
}

// The same file command from the prevailing-winds dialog's button, answered
// No: the climate's name shows, the site's labels stay.
TEST_F(ClimateLabelsTest, TheWindDialogsClimateButtonNamesTheFileAndKeepsTheSite) {
  SunPosition.SetLocation(-33.9f * kRadiansPerDegreeF, 151.2f * kRadiansPerDegreeF, 150.0f * kRadiansPerDegreeF);
  window->UpdateInfoDisplay();
  ChooseFile(WriteLabelledClimate("Lisbon", 38.7f, -9.1f, 0.0f));
  boxes.answers = {kResultNo};
  bool clicked = false;
  QTimer::singleShot(0, [&clicked] {
    auto* d = qobject_cast<PrevailingWindsDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    if (auto* b = d->findChild<QPushButton*>("ButtonClimate")) {
      b->click();
      clicked = true;
    }
    d->reject();
  });
  Do(cmd::kPrevailingWinds);
  ASSERT_TRUE(clicked);
  EXPECT_STREQ(TheCurrentClimate().data.name, "Lisbon");
  EXPECT_EQ(Label("LabelClimate"), "Lisbon");
  EXPECT_EQ(Label("LabelLatitude"), QString::fromUtf8("-33.9\u00b0"));
}

}  // namespace

namespace {

// The three site labels stand one above the other in the short date bar:
// each keeps the whole height of its type, so the underscores and the
// descenders of a weather file's name ("tmy_45_8.wea") are not cut off.
TEST_F(ClimateLabelsTest, TheSiteLabelsKeepTheWholeHeightOfTheirType) {
  ShowWindow(1000, 700);
  ChooseFile(WriteLabelledClimate("tmy_45_8", 45.0f, 8.0f, 15.0f));
  boxes.answers = {kResultNo};
  ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
  ASSERT_EQ(Label("LabelClimate"), "tmy_45_8");
  QApplication::processEvents();
  for (const char* name : {"LabelLatitude", "LabelLongitude", "LabelClimate"}) {
    SCOPED_TRACE(name);
    auto* label = window->findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.boundingRect(label->text());
    EXPECT_GE(label->contentsRect().height(), metrics.height());
    EXPECT_GE(label->contentsRect().height(), ink.height());
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) label->grab().save(QString("%1/%2.png").arg(dir, name));
  }
}

}  // namespace
