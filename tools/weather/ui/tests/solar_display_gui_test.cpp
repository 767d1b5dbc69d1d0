// The solar and weekly displays in the real Skyvane window with the real
// EnergyPlus year (45 N, 8 E): the SOLAR POSITION header shows the
// sun-path diagram, the mouse picks a sun and the time and date follow,
// the display type menu switches the projection, the orientation bar moves
// the wall, "Solar Radiation" draws and animates the annual graph, "Best
// Orientation..." runs the analysis from the settings dialog's OK, Esc
// stops it leaving the wall and the old results, and the WEEKLY DATA
// header shows the weekly surface with its controls.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <cmath>
#include <thread>

#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/draw3d.h"
#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/settings_dialog.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/solar_part.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {


class SolarDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1100, 760);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    solar = window->Displays().Part<SolarPart>();
    ASSERT_NE(solar, nullptr);
  }
  void TearDown() override { window->close(); }

  DisplaySwitch& Displays() { return window->Displays(); }
  SidePanel* Panel(const char* name) { return window->findChild<SidePanel*>(name); }
  void Header(const char* panel) { QTest::mouseClick(Panel(panel)->Header(), Qt::LeftButton); }
  template <typename T>
  T* Child(const char* name) { return window->findChild<T*>(name); }
  QString Status() { return window->statusBar()->currentMessage(); }
  // Saves the canvas (in ORIELUX_PICTURE_DIR when set, for a person to look
  // at) and counts the lit pixels of every third row and column.
  int Save(const char* name) {
    const QImage picture = Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + "/" + name + ".png"));
    int lit = 0;
    for (int y = 0; y < picture.height(); y += 3)
      for (int x = 0; x < picture.width(); x += 3) lit += (picture.pixel(x, y) & 0xFFFFFF) != 0;
    return lit;
  }
  void Menu(int data) {
    for (QAction* a : solar->Menu()->findChildren<QAction*>())
      if (a->data().isValid() && a->data().toInt() == data && !a->menu()) return a->trigger();
    FAIL() << "no item " << data;
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
  SolarPart* solar = nullptr;
};

TEST_F(SolarDisplayTest, HeaderShowsTheDiagramAndTheMousePicksASun) {
  Header("PanelSolar");
  ASSERT_EQ(weather.displayCode, 6);
  EXPECT_TRUE(Child<QPushButton>("ButtonHilite")->isEnabled());
  EXPECT_GT(Save("solar-stereographic"), 500);
  SolarDiagramClass& diagram = solar->Diagram();
  // The site is the file's.
  EXPECT_NEAR(diagram.sun.latitude / kRadiansPerDegreeF, 45.0f, 0.01f);
  // Press on the sun of 21st June (day 172 is not sampled; 169 is) at 15:00.
  SunPositionClass probe = diagram.sun;
  probe.SetDayAndHour(169, 15.0f);
  float p[2], s[2];
  diagram.ProjectSunPoint(p, -probe.azimuth, probe.altitude);
  Displays().Drawing().ModelToScreen(s, p[0], p[1], 0);
  Displays().MousePress(Qt::LeftButton, int(s[0]), int(s[1]));
  Displays().MouseRelease(Qt::LeftButton, int(s[0]), int(s[1]));
  EXPECT_EQ(diagram.sun.dayOfYear, 169);
  EXPECT_NEAR(diagram.sun.hour, 15.0f, 0.01f);
  EXPECT_EQ(Child<QLineEdit>("TimeEdit")->text(), QString::fromLatin1(probe.GetTimeText(15.0, 0)));
  EXPECT_EQ(Child<QComboBox>("MonthCombo")->currentIndex(), 5);
  EXPECT_TRUE(Child<QLineEdit>("DateEdit")->text().startsWith("18"));

  // The time box takes a typed time.
  QLineEdit* time = Child<QLineEdit>("TimeEdit");
  time->setText("9:30");
  QTest::keyClick(time, Qt::Key_Return);
  EXPECT_NEAR(diagram.sun.hour, 9.5f, 0.01f);

  // Highlight of the hour lines, then chosen again: none.
  solar->SetHighlight(kHighlightHours);
  EXPECT_EQ(diagram.highlight, kHighlightHours);
  solar->SetHighlight(kHighlightHours);
  EXPECT_EQ(diagram.highlight, kHighlightNone);
}

TEST_F(SolarDisplayTest, MenuSwitchesProjectionsAndTheOverlay) {
  Header("PanelSolar");
  Menu(kSolarOrthographic);
  EXPECT_EQ(solar->Diagram().kind, kSolarOrthographic);
  EXPECT_EQ(Displays().Drawing().view.modelMin.x, -180.0f);
  Menu(SolarPart::kStatisticItems + 0);  // average temperature overlay: half 1 at least
  EXPECT_EQ(solar->Diagram().overlayHalf, 1);
  EXPECT_GT(Save("solar-orthographic-overlay"), 2000);
  Menu(kSolarStereographic);
  Menu(SolarPart::kOverlayItems + 2);  // July to December
  EXPECT_EQ(solar->Diagram().overlayHalf, 2);
  EXPECT_GT(Save("solar-stereographic-overlay"), 2000);
  // Hiding the titles, legend and axis labels leaves less drawn.
  const int full = Save("solar-stereographic-overlay");
  for (int bit : {1, 4, 8}) Menu(SolarPart::kDisplayItems + bit);
  EXPECT_EQ(weather.displayFlags[6], 13);
  EXPECT_LT(Save("solar-bare"), full);
  for (int bit : {1, 4, 8}) Menu(SolarPart::kDisplayItems + bit);
  EXPECT_EQ(weather.displayFlags[6], 0);
  Menu(kSolarTable);
  EXPECT_EQ(Displays().Drawing().view.modelMin.y, -100.0f);
  EXPECT_GT(Save("solar-table"), 300);
}

TEST_F(SolarDisplayTest, OverlayTypesAreGreyedWhileNoHalfIsChosen) {
  Header("PanelSolar");
  QMenu* overlay = solar->Menu()->findChild<QMenu*>("MenuOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->title(), "&Overlay Hourly Data");
  QStringList halves, types;
  auto open = [&] {
    // What the menus do as they open: the popup first, then the submenu.
    Q_EMIT solar->Menu()->aboutToShow();
    Q_EMIT overlay->aboutToShow();
    halves.clear();
    types.clear();
    int enabledTypes = 0;
    for (QAction* a : overlay->actions()) {
      if (!a->data().isValid()) continue;
      if (a->data().toInt() >= SolarPart::kStatisticItems) {
        types << a->text();
        enabledTypes += a->isEnabled();
      } else {
        halves << a->text();
      }
    }
    return enabledTypes;
  };
  ASSERT_EQ(solar->Diagram().overlayHalf, 0);
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(halves, QStringList({"&Clear Display", "&January to June", "J&uly to December"}));
  EXPECT_EQ(types.size(), 9);
  EXPECT_EQ(types.front(), "&Avg. Temperature");
  EXPECT_EQ(types.back(), "Rain&fall");
  Menu(SolarPart::kOverlayItems + 1);
  EXPECT_EQ(open(), 9);
  Menu(SolarPart::kStatisticItems + 3);
  EXPECT_EQ(solar->Diagram().overlayHalf, 1);
  Menu(SolarPart::kOverlayItems + 0);  // "Clear Display"
  EXPECT_EQ(solar->Diagram().overlayHalf, 0);
  EXPECT_EQ(open(), 0);
}

TEST_F(SolarDisplayTest, OrientationBarMovesTheWall) {
  Header("PanelSolar");
  QSlider* bar = Child<QSlider>("TrackBarOrientation");
  bar->setValue(90);
  EXPECT_NEAR(solar->Diagram().orientation, 90.0f * kRadiansPerDegreeF, 1e-5f);
  EXPECT_EQ(Child<QLabel>("LabelOrientation")->text(), QString::fromLatin1("90\xB0"));
}

TEST_F(SolarDisplayTest, SolarRadiationGraphAndItsAnimation) {
  Header("PanelSolar");
  QPushButton* radiation = Child<QPushButton>("SpeedButtonRadiation");
  QPushButton* animate = Child<QPushButton>("SpeedButtonAnimate");
  EXPECT_FALSE(animate->isEnabled());
  QTest::mouseClick(radiation, Qt::LeftButton);
  EXPECT_EQ(solar->Diagram().mode, kSolarRadiation);
  EXPECT_TRUE(animate->isEnabled());
  EXPECT_GT(solar->Diagram().lastAnnual.annual, 100000.0);
  EXPECT_GT(Save("solar-annual-radiation"), 1000);
  animate->setChecked(true);
  solar->Animate(3);
  EXPECT_NEAR(solar->Diagram().orientation, -15.0f * kRadiansPerDegreeF, 1e-5f);
  EXPECT_EQ(Child<QSlider>("TrackBarOrientation")->value(), -15);
  EXPECT_FALSE(animate->isChecked());
  // Esc stops the animation at once.
  animate->setChecked(true);
  Displays().Feedback().escape = [] { return true; };
  solar->Animate(50);
  EXPECT_NEAR(solar->Diagram().orientation, -15.0f * kRadiansPerDegreeF, 1e-5f);
  QTest::mouseClick(radiation, Qt::LeftButton);
  EXPECT_EQ(solar->Diagram().mode, kSolarPath);
  EXPECT_FALSE(animate->isEnabled());
}

TEST_F(SolarDisplayTest, BestOrientationRunsFromTheSettingsDialogAndEscKeepsTheOldResults) {
  Header("PanelSolar");
  weather_test::ModalAnswers ok([](QWidget* modal) {
    if (auto* button = modal->findChild<QPushButton*>("OKButton")) button->click();
  });
  QTest::mouseClick(Child<QPushButton>("SpeedButtonOrientation"), Qt::LeftButton);
  SolarDiagramClass& diagram = solar->Diagram();
  ASSERT_EQ(diagram.results.valid, 1);
  EXPECT_EQ(diagram.mode, kSolarOrientation);
  EXPECT_TRUE(Child<QPushButton>("SpeedButtonOrientation")->isChecked());
  EXPECT_NEAR(diagram.orientation, diagram.results.CompromiseDegrees() * kRadiansPerDegreeF, 1e-5f);
  EXPECT_EQ(Child<QSlider>("TrackBarOrientation")->value(), int(std::lround(diagram.results.CompromiseDegrees())));
  EXPECT_GT(Save("solar-orientation-chart"), 1000);
  Menu(kSolarOrthographic);
  EXPECT_GT(Save("solar-orientation-ortho"), 1000);

  // Esc: the status says so, the wall and the table stay.
  const OrientationResults before = diagram.results;
  const float wall = diagram.orientation;
  diagram.over = {1, 365};
  Displays().Feedback().escape = [] { return true; };
  EXPECT_FALSE(solar->RunAnalysis());
  EXPECT_EQ(Status(), "Calculation aborted by user.");
  EXPECT_EQ(diagram.orientation, wall);
  EXPECT_EQ(std::memcmp(diagram.results.table.data(), before.table.data(), sizeof before.table), 0);
  EXPECT_EQ(diagram.results.valid, 1);

  // A new file makes the results invalid and returns to the sun path.
  {
    weather_test::ModalAnswers accept(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  EXPECT_EQ(diagram.results.valid, 0);
  EXPECT_EQ(diagram.mode, kSolarPath);

  // So does a place sent by the place search: the old site's orientation
  // is not shown under the new site's name; the sun path of the new site is.
  Displays().Feedback().escape = [] { return false; };
  {
    weather_test::ModalAnswers again([](QWidget* modal) {
      if (auto* button = modal->findChild<QPushButton*>("OKButton")) button->click();
    });
    QTest::mouseClick(Child<QPushButton>("SpeedButtonOrientation"), Qt::LeftButton);
  }
  ASSERT_EQ(diagram.results.valid, 1);
  ASSERT_EQ(diagram.mode, kSolarOrientation);
  ASSERT_TRUE(window->StartService()) << window->Service().LastError().toStdString();
  std::atomic<bool> sent{false};
  int32_t answers[2] = {0, 0};
  std::thread peer([&] {
    DDEClient client;
    if (client.Connect("skyvane", "Location", 2000)) {
      answers[0] = client.Execute("setlocname Oslo,Norway", 2000);
      answers[1] = client.Execute("setlocation 59.91 10.75 15 1", 2000);
      client.Disconnect();
    }
    sent = true;
  });
  while (!sent) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  peer.join();
  EXPECT_EQ(answers[0], olx::dde::kAcknowledged);
  EXPECT_EQ(answers[1], olx::dde::kAcknowledged);
  EXPECT_EQ(weather.Name(), "Oslo");
  EXPECT_EQ(diagram.results.valid, 0);
  EXPECT_EQ(diagram.mode, kSolarPath);
  EXPECT_FALSE(Child<QPushButton>("SpeedButtonOrientation")->isChecked());
  EXPECT_NEAR(diagram.sun.latitude / kRadiansPerDegreeF, 59.91f, 0.01f);
  EXPECT_GT(Save("solar-after-a-place-was-sent"), 1000);
}

TEST_F(SolarDisplayTest, WeeklyHeaderShowsTheSurfaceAndItsControls) {
  Header("PanelWeekly");
  ASSERT_EQ(weather.displayCode, 3);
  EXPECT_TRUE(Child<QComboBox>("ComboGridType")->isEnabled());
  EXPECT_GT(Save("weekly-surface"), 1000);
  QTest::mouseClick(Child<QCheckBox>("CheckContours"), Qt::LeftButton);
  EXPECT_GT(Save("weekly-contours"), 1000);
  QComboBox* type = Child<QComboBox>("ComboGridType");
  type->setCurrentIndex(4);
  Q_EMIT type->activated(4);
  EXPECT_EQ(Status(), "Idle");
  QTest::mouseClick(Child<QPushButton>("SpeedButtonAll"), Qt::LeftButton);
  EXPECT_GT(Save("weekly-show-all"), 1000);
  EXPECT_EQ(Status(), "Idle");
  // The nine small grids leave the drawing the whole canvas.
  EXPECT_EQ(Displays().Drawing().width, Displays().Picture().width());
  EXPECT_EQ(Displays().Drawing().height, Displays().Picture().height());
  QTest::mouseClick(Child<QPushButton>("SpeedButtonAll"), Qt::LeftButton);

  // The application menu's weekly items: cloud cover chosen from the menu
  // shows in the combo, the panel and the display; the plan view from its
  // projections.
  QMenu* weekly = window->findChild<QMenu*>("MenuWeeklyData");
  ASSERT_NE(weekly, nullptr);
  Header("PanelMonthly");
  for (QAction* a : weekly->actions())
    if (a->data().toInt() == 107) a->trigger();
  EXPECT_EQ(type->currentIndex(), 7);
  EXPECT_TRUE(Panel("PanelWeekly")->IsOpen());
  ASSERT_EQ(weather.displayCode, 3);
  QMenu* views = window->findChild<QMenu*>("MenuWeeklyProjection");
  ASSERT_NE(views, nullptr);
  for (QAction* a : views->actions())
    if (a->data().toInt() == 0) a->trigger();
  EXPECT_EQ(Displays().Drawing().view.kind, 0);
  EXPECT_GT(Save("weekly-plan"), 1000);
}


TEST_F(SolarDisplayTest, TimeAndDateStepping) {
  Header("PanelSolar");
  SunPositionClass& sun = solar->Diagram().sun;
  sun.SetDayAndHour(10, 12.0f);  // 10th January
  struct Case {
    int direction;
    Qt::KeyboardModifiers mods;
    float hour;
  };
  for (const Case& c : {Case{1, Qt::NoModifier, 12.25f}, Case{1, Qt::ControlModifier, 13.0f},
                        Case{-1, Qt::ShiftModifier, 12.0f - 1.0f / 60.0f + 1.0f}, Case{-1, Qt::NoModifier, 12.75f}}) {
    solar->StepTime(c.direction, c.mods);
    EXPECT_NEAR(sun.hour, c.hour, 1e-4f);
  }
  EXPECT_EQ(Child<QLineEdit>("TimeEdit")->text(), "12:45");
  struct Day {
    int direction;
    Qt::KeyboardModifiers mods;
    int day;
  };
  for (const Day& c : {Day{1, Qt::NoModifier, 17}, Day{1, Qt::ShiftModifier, 18}, Day{1, Qt::ControlModifier, 49},
                       Day{-1, Qt::ControlModifier, 18}, Day{-1, Qt::ControlModifier, 11}, Day{-1, Qt::NoModifier, 4},
                       Day{-1, Qt::NoModifier, 362}}) {
    solar->StepDate(c.direction, c.mods);
    EXPECT_EQ(sun.dayOfYear, c.day);
  }
  EXPECT_EQ(Child<QComboBox>("MonthCombo")->currentIndex(), 11);
  // Page Down in the time box steps up.
  QTest::keyClick(Child<QLineEdit>("TimeEdit"), Qt::Key_PageDown);
  EXPECT_NEAR(sun.hour, 13.0f, 1e-4f);
}

}  // namespace
