// The model settings dialog in the real main window over the sample house:
// a new site moves the sun, a cancelled change leaves everything as it was,
// a time zone that does not suit the longitude applies nothing; and every
// Calculate row either runs or says it is not available yet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "app/calculate_commands.h"
#include "commands/pending_commands.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/model_settings_commands.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/command_entry_box.h"
#include "canvas/model_canvas.h"
#include "common/program_paths.h"
#include "common/settings_keys.h"
#include "common/orielux_settings_keys.h"
#include "common/sun_position.h"
#include "scripting/script_interpreter.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ModelSettingsWindowTest : MainWindowTest {
  SunPositionClass savedSite = SunPosition;
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
    window->show();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = savedSite;
  }
  // Runs the command; while its dialog is up, `act` gets it.
  template <class F>
  int WithDialog(int command, F act) {
    return MainWindowTest::WithDialog<ModelSettingsDialog>(command, 0, act);
  }
  static void Type(ModelSettingsDialog& d, const char* name, const char* text) {
    auto* e = d.findChild<QLineEdit*>(name);
    ASSERT_NE(e, nullptr) << name;
    e->setText(QString::fromLatin1(text));
  }
  static void Click(ModelSettingsDialog& d, const char* name) {
    auto* b = d.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Zone(ModelSettingsDialog& d, int item) { d.findChild<QComboBox*>("TimeZoneCombo")->setCurrentIndex(item); }
};

bool SameSite(const SunPositionClass& a, const SunPositionClass& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude && a.meridian == b.meridian && a.hour == b.hour &&
         a.dayOfYear == b.dayOfYear && a.altitude == b.altitude && a.azimuth == b.azimuth &&
         a.northAngle == b.northAngle && a.daylightSaving == b.daylightSaving;
}

}  // namespace

TEST_F(ModelSettingsWindowTest, ANewSiteMovesTheSunAndACancelledChangeLeavesEverythingAsItWas) {
  SunPosition.SetDayAndHour(172, 12.0f);
  const float altitudeBefore = SunPosition.altitude;

  // London at noon on the summer solstice: the sun stands high in the south.
  EXPECT_EQ(WithDialog(cmd::kDateTimeLocation,
                       [](ModelSettingsDialog& d) {
                         EXPECT_EQ(d.Pages()->currentIndex(), kPageLocation);
                         Type(d, "LatitudeEdit", "51.5\xB0");
                         Type(d, "LongitudeEdit", "-0.1");
                         Zone(d, 13);  // GMT London
                         Type(d, "EditTime", "12:00");
                         Click(d, "ButtonOK");
                         EXPECT_FALSE(d.isVisible());
                       }),
            1);
  EXPECT_NEAR(SunPosition.latitude, 51.5 * M_PI / 180.0, 1e-6);
  EXPECT_NEAR(SunPosition.longitude, -0.1 * M_PI / 180.0, 1e-6);
  EXPECT_NEAR(SunPosition.meridian, 0.0, 1e-6);
  SunPositionClass expected;
  expected.SetLocation(SunPosition.latitude, SunPosition.longitude, 0.0f);
  expected.SetDayAndHour(SunPosition.dayOfYear, SunPosition.hour);
  EXPECT_FLOAT_EQ(SunPosition.altitude, expected.altitude);
  EXPECT_FLOAT_EQ(SunPosition.azimuth, expected.azimuth);
  EXPECT_NEAR(SunPosition.altitude * 180.0 / M_PI, 90.0 - 51.5 + 23.44, 1.0);
  EXPECT_NE(SunPosition.altitude, altitudeBefore);

  // A second change, cancelled: the site, the model and the grid stay.
  const SunPositionClass site = SunPosition;
  const int32_t options2 = program.Model().options2;
  const float gridMin = TheGrid.header.minExtent[0];
  EXPECT_EQ(WithDialog(cmd::kDateTimeLocation,
                       [](ModelSettingsDialog& d) {
                         Type(d, "LatitudeEdit", "-33.9");
                         Type(d, "LongitudeEdit", "151.2");
                         Zone(d, 28);
                         d.findChild<QLineEdit*>("EditMinX")->setText("123456");
                         Click(d, "ButtonCancel");
                       }),
            2);
  EXPECT_TRUE(SameSite(SunPosition, site));
  EXPECT_EQ(program.Model().options2, options2);
  EXPECT_EQ(TheGrid.header.minExtent[0], gridMin);
}

TEST_F(ModelSettingsWindowTest, AZoneThatDoesNotSuitTheLongitudeAppliesNothingAndCanBeCorrected) {
  const SunPositionClass site = SunPosition;
  const float gridStep = window->Canvas().canvas.view.gridStep.x;
  boxes.answer = kResultOk;  // auto-correct
  WithDialog(cmd::kDateTimeLocation, [&](ModelSettingsDialog& d) {
    Type(d, "LongitudeEdit", "116");
    Zone(d, 20);  // +5:00 Karachi
    Type(d, "EditGridX", "250");
    Click(d, "ButtonOK");
    // The question was asked, the dialog stays and nothing took effect.
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("Impossible longitude and timezone"), std::string::npos);
    EXPECT_EQ(d.findChild<QComboBox*>("TimeZoneCombo")->currentIndex(), 25);
    EXPECT_TRUE(SameSite(SunPosition, site));
    EXPECT_EQ(window->Canvas().canvas.view.gridStep.x, gridStep);

    // A text that is not a number is named; still nothing applied.
    Type(d, "LatitudeEdit", "north");
    Click(d, "ButtonOK");
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[1].find("Latitude"), std::string::npos);
    EXPECT_TRUE(SameSite(SunPosition, site));

    // Corrected: OK applies it all.
    Type(d, "LatitudeEdit", "-32");
    Click(d, "ButtonOK");
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_NEAR(SunPosition.meridian, 120.0 * M_PI / 180.0, 1e-6);
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.gridStep.x, 250.0f);
}

// File > New starts the drawing grid over: 1000 mm steps on the default
// extents, not the steps of the model open before (a small model's 50 mm
// grid stayed, and "Set as Default" values were overwritten by it); the
// user's stored defaults then lie over that.
TEST_F(ModelSettingsWindowTest, ANewModelStartsOnTheStandardGridThenTheStoredDefaults) {
  WithDialog(cmd::kGridSettings, [&](ModelSettingsDialog& d) {
    Type(d, "EditGridX", "50");
    for (const char* e : {"EditMinX", "EditMinY", "EditMinZ"}) Type(d, e, "0");
    for (const char* e : {"EditMaxX", "EditMaxY", "EditMaxZ"}) Type(d, e, "500");
    Click(d, "ButtonOK");
  });
  const ViewRecord& v = window->Canvas().canvas.view;
  ASSERT_FLOAT_EQ(v.gridStep.x, 50.0f);
  program.Model().modified = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kNew, 0), 1);
  // No stored defaults: the empty extents take 0..15000 x 0..10000 x 0..3000
  // and are snapped one 1000 mm step outward on each side, the floor staying
  // at 0 (as the model shown at start-up).
  EXPECT_FLOAT_EQ(v.gridStep.x, 1000.0f);
  EXPECT_FLOAT_EQ(v.gridStep.y, 1000.0f);
  EXPECT_FLOAT_EQ(v.gridStep.z, 1000.0f);
  EXPECT_FLOAT_EQ(v.modelMin.x, -1000.0f);
  EXPECT_FLOAT_EQ(v.modelMax.x, 16000.0f);
  EXPECT_FLOAT_EQ(v.modelMin.y, -1000.0f);
  EXPECT_FLOAT_EQ(v.modelMax.y, 11000.0f);
  EXPECT_FLOAT_EQ(v.modelMin.z, 0.0f);
  EXPECT_FLOAT_EQ(v.modelMax.z, 4000.0f);

  // Stored defaults are what the next new model shows.
  WithDialog(cmd::kGridSettings, [&](ModelSettingsDialog& d) { Type(d, "EditGridX", "50"), Click(d, "ButtonOK"); });
  WriteSetting(orielux_settings::kGridSettings, "500 500 -2000 -1000 0 9000 8000 3000 0");
  program.Model().modified = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kNew, 0), 1);
  EXPECT_FLOAT_EQ(v.gridStep.x, 500.0f);
  EXPECT_FLOAT_EQ(v.gridStep.y, 500.0f);
  EXPECT_FLOAT_EQ(v.modelMin.x, -2000.0f);
  EXPECT_FLOAT_EQ(v.modelMax.y, 8000.0f);
  WithDialog(cmd::kGridSettings, [&](ModelSettingsDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("EditGridX")->text().trimmed(), "500.0");
    EXPECT_EQ(d.findChild<QLineEdit*>("EditMinX")->text().trimmed(), "-2000.0");
  });
}

// File > New turns the site back to true north: the north offset of the model
// open before stayed (and would be saved with the new model); a north offset
// stored with the site for new models lies over that.
TEST_F(ModelSettingsWindowTest, ANewModelFacesTrueNorthUnlessTheStoredSiteTurnsIt) {
  WithDialog(cmd::kDateTimeLocation, [&](ModelSettingsDialog& d) {
    Type(d, "EditNorth", "30");
    Click(d, "ButtonOK");
  });
  ASSERT_NEAR(SunPosition.northAngle, 30.0 * M_PI / 180.0, 1e-6);
  program.Model().modified = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kNew, 0), 1);
  EXPECT_EQ(SunPosition.northAngle, 0.0f);
  WithDialog(cmd::kDateTimeLocation, [](ModelSettingsDialog& d) {
    EXPECT_TRUE(d.findChild<QLineEdit*>("EditNorth")->text().trimmed().startsWith("0.0")) << "shown as 0.0 degrees";
    d.reject();
  });

  // Latitude, longitude, meridian and north offset (radians) stored for new models.
  WriteSetting(orielux_settings::kLocation, "0.9 0.1 0 0.25");
  program.Model().modified = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kNew, 0), 1);
  EXPECT_FLOAT_EQ(SunPosition.northAngle, 0.25f);
}

TEST_F(ModelSettingsWindowTest, TheAnalysisPageStandsAloneAndSetAsDefaultWritesTheSite) {
  WithDialog(cmd::kAnalysisGridSettings, [](ModelSettingsDialog& d) {
    EXPECT_EQ(d.Pages()->currentIndex(), kPageAnalysis);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Pages()->isTabVisible(i), i == kPageAnalysis) << i;
    EXPECT_FALSE(d.findChild<QPushButton*>("ButtonDefault")->isVisible());
  });
  WithDialog(cmd::kModelSettings, [](ModelSettingsDialog& d) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Pages()->isTabVisible(i), i != kPageAnalysis) << i;
  });
  WithDialog(cmd::kDateTimeLocation, [](ModelSettingsDialog& d) {
    EXPECT_TRUE(d.findChild<QPushButton*>("ButtonDefault")->isVisible());
    d.findChild<QComboBox*>("ComboBoxMonth")->setCurrentIndex(2);
    Type(d, "EditDate", "12th");
    Type(d, "EditTime", "14:30");
    Click(d, "ButtonDefault");
    EXPECT_TRUE(d.isVisible());
  });
  const std::string dateTime = ReadSetting(orielux_settings::kDateTime);
  EXPECT_EQ(dateTime.substr(0, dateTime.find(' ', dateTime.find(' ') + 1)), "14.508333 71");
  EXPECT_FALSE(ReadSetting(orielux_settings::kLocation).empty());
}

// The dialog made at start-up is centred over the main window the first time
// it opens too (not put with its corner at the window's middle because it
// had no size of its own yet); so is the geometry import question, made anew
// for each file.
TEST_F(ModelSettingsWindowTest, TheFirstOpeningIsCentredOverTheMainWindow) {
  ShowWindow(1200, 800);
  const QPoint middle = window->geometry().center();
  auto centred = [&](QWidget& d) {
    const QPoint c = d.geometry().center();
    EXPECT_LE(std::abs(c.x() - middle.x()) + std::abs(c.y() - middle.y()), 4)
        << d.windowTitle().toStdString() << " at " << d.x() << ", " << d.y() << " size " << d.width() << " x "
        << d.height() << "; window middle " << middle.x() << ", " << middle.y();
  };
  WithDialog(cmd::kModelSettings, [&](ModelSettingsDialog& d) { centred(d); });
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    seen = true;
    centred(*d);
    static_cast<QDialog*>(d)->reject();
  });
  Do(cmd::kImportScale, -1);
  EXPECT_TRUE(seen);
}

TEST_F(ModelSettingsWindowTest, ChangingOnlyACellCountResizesTheGrid) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  const int ny = TheGrid.ny;
  WithDialog(cmd::kAnalysisGridSettings, [](ModelSettingsDialog& d) {
    Type(d, "EditAnalysisX", "7");
    Type(d, "EditAnalysisY", "0");  // kept
    Click(d, "ButtonOK");
  });
  EXPECT_EQ(TheGrid.nx, 7);
  EXPECT_EQ(TheGrid.ny, ny);
  // One cell count of 1: that axis's single line lies at its minimum extent,
  // and the grid has one column of nodes there.
  WithDialog(cmd::kAnalysisGridSettings, [](ModelSettingsDialog& d) {
    Type(d, "EditAnalysisX", "1");
    Click(d, "ButtonOK");
  });
  ASSERT_EQ(TheGrid.nx, 1);
  EXPECT_EQ(TheGrid.header.cols, 1);
  EXPECT_FLOAT_EQ(TheGrid.Lines(0)[0].position, TheGrid.header.minExtent[0]);
  Vector3D p;
  ASSERT_EQ(TheGrid.GetNodePoint(0, 1, p), 1);
  EXPECT_FLOAT_EQ(p.x, TheGrid.header.minExtent[0]);
}

TEST_F(ModelSettingsWindowTest, DatePresetsFollowTheHemisphere) {
  SunPosition.SetLocation(float(-32.0 * M_PI / 180.0), SunPosition.longitude, SunPosition.meridian);
  program.Dispatcher().DoCommand(cmd::kDatePreset, 0);
  EXPECT_EQ(SunPosition.dayOfYear, 355);
  SunPosition.SetLocation(float(51.0 * M_PI / 180.0), SunPosition.longitude, SunPosition.meridian);
  program.Dispatcher().DoCommand(cmd::kDatePreset, 0);
  EXPECT_EQ(SunPosition.dayOfYear, 172);
  program.Dispatcher().DoCommand(cmd::kDatePreset, 7);
  EXPECT_EQ(SunPosition.dayOfYear, 172);
  program.Dispatcher().DoCommand(cmd::kDatePreset, 11);
  EXPECT_FLOAT_EQ(SunPosition.hour, SunPosition.sunset);
}

TEST_F(ModelSettingsWindowTest, EveryCalculateRowRunsOrSaysItIsNotAvailableYet) {
  const std::vector<int>& pending = window->PendingCalculateCommands();
  int rows = 0;
  for (const CommandEntry& e : CommandTable()) {
    if (e.command < kFirstCalculateCommand || e.command > kLastCalculateCommand || e.selectsNothing) continue;
    ++rows;
    EXPECT_TRUE(program.Dispatcher().IsBound(e.command)) << e.command;
    EXPECT_TRUE(program.Dispatcher().IsAvailable(e.command)) << e.command;
    if (std::find(pending.begin(), pending.end(), e.command) == pending.end()) continue;
    boxes.shown.clear();
    EXPECT_EQ(program.Dispatcher().DoCommand(e.command, e.argument), 0) << e.command;
    ASSERT_EQ(boxes.shown.size(), 1u) << e.command;
    EXPECT_NE(boxes.shown[0].find("is not available yet"), std::string::npos) << boxes.shown[0];
    EXPECT_NE(boxes.shown[0].find(PlainCaption(e.caption)), std::string::npos) << boxes.shown[0];
  }
  EXPECT_GT(rows, 40);
  // The rows built here are not among the pending ones.
  for (int c : {cmd::kDateTimeLocation, cmd::kAnalysisGridSettings, cmd::kDatePreset, cmd::kResetGridValues,
                cmd::kLightingLevels, cmd::kErrorLog})
    EXPECT_EQ(std::find(pending.begin(), pending.end(), c), pending.end()) << c;
}

TEST(ModelSettingsStartUp, StoredDefaultsPlaceTheSiteAndTheGrid) {
  WriteSetting(orielux_settings::kLocation, "0.898845 -0.001745 0.000000 0.000000 1");
  WriteSetting(orielux_settings::kDateTime, "9.500000 100 0");
  WriteSetting(orielux_settings::kGridSettings, "500 500 -1000 -1000 0 9000 9000 3000 0");
  const SunPositionClass saved = SunPosition;
  {
    OrieluxProgram program;
    StartupSettings startup = program.Start(false);
    MainWindow window(program, startup);
    EXPECT_NEAR(SunPosition.latitude, 0.898845, 1e-6);
    EXPECT_EQ(SunPosition.dayOfYear, 100);
    EXPECT_FLOAT_EQ(SunPosition.hour, 9.5f);
    EXPECT_EQ(program.Model().terrainClass, 1);
    EXPECT_FLOAT_EQ(window.Canvas().canvas.view.gridStep.x, 500.0f);
  }
  SunPosition = saved;
}

// A time or date set by another program or a script while the dialog is
// open shows in its boxes at once, so that OK keeps it.
TEST_F(ModelSettingsWindowTest, ATimeAndDateSetElsewhereShowInTheOpenDialogAndOkKeepsThem) {
  SunPosition.SetDayAndHour(40, 9.0f);
  std::string time, date;
  int month = -1;
  EXPECT_EQ(WithDialog(cmd::kDateTimeLocation,
                       [&](ModelSettingsDialog& d) {
                         program.CommandLanguage().ExecuteRemote("set.time 15.5");
                         program.CommandLanguage().ExecuteRemote("set.day 100");
                         time = d.findChild<QLineEdit*>("EditTime")->text().toStdString();
                         date = d.findChild<QLineEdit*>("EditDate")->text().toStdString();
                         month = d.findChild<QComboBox*>("ComboBoxMonth")->currentIndex();
                         Click(d, "ButtonOK");
                       }),
            1);
  EXPECT_EQ(time, "15:30");
  EXPECT_EQ(date, "10th");
  EXPECT_EQ(month, 3);
  EXPECT_NEAR(SunPosition.hour, 15.5f, 0.01f);
  EXPECT_EQ(SunPosition.dayOfYear, 100);
}

// Page Up and Page Down in the Location page's date and time boxes take the
// modifiers of the key: Alt the year's ends and sunrise or sunset, Shift a
// month or an hour, Ctrl a day or a minute; the site changes only on OK.
TEST_F(ModelSettingsWindowTest, TheDateAndTimeBoxesStepWithTheModifiersOfTheKey) {
  SunPosition.SetDayAndHour(74, 12.0f);  // 15 March
  const SunPositionClass site = SunPosition;
  struct Step {
    const char* box;
    int key;
    Qt::KeyboardModifiers mods;
    const char* shown;
    int month;  // -1: the date box's month list is not looked at
  };
  std::vector<std::string> sunriseSunset;
  EXPECT_EQ(WithDialog(cmd::kDateTimeLocation,
                       [&](ModelSettingsDialog& d) {
                         auto* date = d.findChild<QLineEdit*>("EditDate");
                         auto* time = d.findChild<QLineEdit*>("EditTime");
                         auto* month = d.findChild<QComboBox*>("ComboBoxMonth");
                         ASSERT_TRUE(date && time && month);
                         const Step steps[] = {
                             {"EditDate", Qt::Key_PageUp, Qt::ShiftModifier, "15th", 3},   // + 31 days of March
                             {"EditDate", Qt::Key_PageUp, Qt::ControlModifier, "16th", 3},
                             {"EditDate", Qt::Key_PageUp, Qt::AltModifier, "31st", 11},
                             {"EditDate", Qt::Key_PageDown, Qt::AltModifier, "1st", 0},
                             {"EditDate", Qt::Key_PageUp, Qt::NoModifier, "8th", 0},
                             {"EditTime", Qt::Key_PageUp, Qt::ShiftModifier, "13:00", -1},
                             {"EditTime", Qt::Key_PageUp, Qt::ControlModifier, "13:01", -1},
                         };
                         for (const Step& s : steps) {
                           QLineEdit* box = d.findChild<QLineEdit*>(s.box);
                           box->setFocus();
                           QTest::keyClick(box, Qt::Key(s.key), s.mods);
                           EXPECT_EQ(box->text().toStdString(), s.shown) << s.box << " " << int(s.mods);
                           if (s.month >= 0) {
                             EXPECT_EQ(month->currentIndex(), s.month) << int(s.mods);
                           }
                         }
                         // Alt takes the time to the site's sunset and sunrise.
                         time->setFocus();
                         QTest::keyClick(time, Qt::Key_PageUp, Qt::AltModifier);
                         sunriseSunset.push_back(time->text().toStdString());
                         QTest::keyClick(time, Qt::Key_PageDown, Qt::AltModifier);
                         sunriseSunset.push_back(time->text().toStdString());
                         Click(d, "ButtonCancel");
                       }),
            2);
  EXPECT_TRUE(SameSite(SunPosition, site)) << "Cancel keeps the site";
  ASSERT_EQ(sunriseSunset.size(), 2u);
  SunPositionClass copy = site;
  EXPECT_EQ(sunriseSunset[0], copy.GetTimeText(site.sunset, 0));
  EXPECT_EQ(sunriseSunset[1], copy.GetTimeText(site.sunrise, 0));
}

// The dialog's command words typed as named in the command entry box open
// it on their page, as the menu items do: "view.edit" and "model.settings"
// begin as the view's and the model files' words do, which have no word of
// that name.
TEST_F(ModelSettingsWindowTest, ItsCommandWordsTypedInTheEntryBoxOpenItOnTheirPage) {
  CommandEntryBox* box = window->Entry();
  ASSERT_NE(box, nullptr);
  const struct {
    const char* shortcut;
    const char* word;
    int page;
  } rows[] = {
      {"ve", "view.edit", kPageView},
      {"ms", "model.settings", kPageGrid},
      {"cl", "calculate.location", kPageLocation},
      {"ag", "calculate.analysis.grid", kPageAnalysis},
  };
  {
    std::filesystem::create_directories(std::filesystem::path(box->UserShortcutFile()).parent_path());
    std::ofstream file(box->UserShortcutFile());
    for (const auto& r : rows) file << r.shortcut << " " << r.word << "\n";
  }
  box->SetEditMode(true);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.word);
    // The page the dialog last closed on is the one "model.settings" keeps.
    if (r.page == kPageGrid) WithDialog(cmd::kGridSettings, [](ModelSettingsDialog&) {});
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<ModelSettingsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      EXPECT_EQ(d->Pages()->currentIndex(), r.page);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(d->Pages()->isTabVisible(i), (i == kPageAnalysis) == (r.page == kPageAnalysis)) << i;
      d->reject();
    });
    window->SetPanelText(2, "");
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, r.shortcut);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->PanelText(2).find("Command not recognised"), std::string::npos) << window->PanelText(2);
  }
}
