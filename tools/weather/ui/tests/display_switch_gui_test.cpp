// The display switch of the weather program's window: the panel headers make
// their displays current (one panel open at a time), the canvas mouse picks,
// pans and opens context menus, the buttons zoom, fit, copy and print, and
// each display's controls drive it: the hourly date follows the pointer, the
// wind and chart read-outs, the passive analysis with its Esc, a file
// opened while a display is shown, the context menus' Display items, and
// the keys and wheel that reach the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QPainter>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <vector>

#include "common/draw3d.h"
#include "common/widgets/drawing_panel.h"
#include "testing/test_folder.h"
#include "tools/weather/hourly_display.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/psychrometry_part.h"
#include "tools/weather/ui/settings_dialog.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

class DisplaySwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1100, 760);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  void TearDown() override { window->close(); }

  DisplaySwitch& Displays() { return window->Displays(); }
  SidePanel* Panel(const char* name) { return window->findChild<SidePanel*>(name); }
  // Clicks a panel's header as a user does.
  void Header(const char* panel) { QTest::mouseClick(Panel(panel)->Header(), Qt::LeftButton); }
  QString Status() { return window->statusBar()->currentMessage(); }
  // The pixel of a model point of the current view.
  QPoint Pixel(float x, float y) {
    float p[2];
    Displays().Drawing().ModelToScreen(p, x, y, 0.0f);
    return QPoint(int(p[0]), int(p[1]));
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
};

TEST_F(DisplaySwitchTest, HeadersMakeTheirDisplaysCurrentOnePanelOpenAtATime) {
  EXPECT_EQ(weather.displayCode, 0);
  struct Case {
    const char* panel;
    int code;
  };
  for (const Case& c : {Case{"PanelHourly", 1}, Case{"PanelWind", 4}, Case{"PanelPsychrometry", 5},
                        Case{"PanelWeekly", 3}, Case{"PanelSolar", 6}, Case{"PanelMonthly", 0}}) {
    const QImage before = window->SummaryImage();
    Header(c.panel);
    SCOPED_TRACE(c.panel);
    EXPECT_EQ(weather.displayCode, c.code);
    EXPECT_TRUE(Panel(c.panel)->IsOpen());
    for (const char* other : {"PanelHourly", "PanelWeekly", "PanelMonthly", "PanelWind", "PanelPsychrometry", "PanelSolar"})
      if (std::strcmp(other, c.panel) != 0) {
        EXPECT_FALSE(Panel(other)->IsOpen()) << other;
      }
    EXPECT_NE(window->SummaryImage(), before);
  }
  // Pressing an open panel's header closes it and keeps its display.
  Header("PanelHourly");
  Header("PanelHourly");
  EXPECT_FALSE(Panel("PanelHourly")->IsOpen());
  EXPECT_EQ(weather.displayCode, 1);
}

// Each flat display sets the drawing up its own way: grid steps, equal
// scales, the extents from the origin, the margins (left, right, top,
// bottom, in text heights) and a fitted plan.
TEST_F(DisplaySwitchTest, EachFlatDisplaySetsItsViewUp) {
  struct Case {
    const char* panel;
    int code;
    int uniform;
    Vector3D maximum;
    float left, right, top, bottom;
  };
  const Case cases[] = {
      {"PanelHourly", 1, 0, {15000, 10000, 5000}, 2, 2, 1, 1},
      {"PanelWind", 4, 1, {12000, 10000, 5000}, 1, 1, 2, 1},
      {"PanelMonthly", 0, 0, {15000, 10000, 5000}, 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Header("PanelSolar");  // another display first, with its own view
    Header(c.panel);
    ASSERT_EQ(weather.displayCode, c.code);
    const Draw3DClass& d = Displays().Drawing();
    EXPECT_EQ(d.view.gridStep.x, 1000.0f);
    EXPECT_EQ(d.view.gridStep.y, 1000.0f);
    EXPECT_EQ(d.view.gridStep.z, 1000.0f);
    EXPECT_EQ(d.uniformScale, c.uniform);
    EXPECT_EQ(d.view.modelMin.x, 0.0f);
    EXPECT_EQ(d.view.modelMin.y, 0.0f);
    EXPECT_EQ(d.view.modelMax.x, c.maximum.x);
    EXPECT_EQ(d.view.modelMax.y, c.maximum.y);
    EXPECT_EQ(d.view.modelMax.z, c.maximum.z);
    EXPECT_EQ(d.leftMargin, c.left);
    EXPECT_EQ(d.rightMargin, c.right);
    EXPECT_EQ(d.topMargin, c.top);
    EXPECT_EQ(d.bottomMargin, c.bottom);
    EXPECT_EQ(d.view.kind, kPlan);
  }
}

// WEEKLY DATA: a perspective of the grid with the other displays' margins
// (the key keeps its room on the right).
TEST_F(DisplaySwitchTest, TheWeeklyDisplayIsAPerspectiveWithRoomForItsKey) {
  Header("PanelSolar");
  Header("PanelWeekly");
  ASSERT_EQ(weather.displayCode, 3);
  const Draw3DClass& d = Displays().Drawing();
  EXPECT_EQ(d.leftMargin, 1.0f);
  EXPECT_EQ(d.rightMargin, 2.0f);
  EXPECT_EQ(d.topMargin, 1.0f);
  EXPECT_EQ(d.bottomMargin, 1.0f);
  EXPECT_EQ(d.uniformScale, 0);
  EXPECT_NE(d.view.kind, kPlan);
}

// LOCATION DATA: in a tall window its header shows it alone (the data
// panels close, opened or closed) and a data panel's header leaves it as it
// is (pinned); in a lower one the others stay unless Ctrl is held and a data
// panel's header closes it. The application menu's "&Location Data" works as
// the header. The window starts with the place the last one closed with, so
// the location panel may start open or closed: both are set here.
TEST_F(DisplaySwitchTest, TheLocationHeaderShowsItAloneInATallWindowOnly) {
  LocationPanel* location = window->Location();
  QToolButton* header = location->Header();
  auto openPanels = [&] {
    QStringList open;
    for (const char* name : {"PanelHourly", "PanelWeekly", "PanelMonthly", "PanelWind", "PanelPsychrometry", "PanelSolar"})
      if (Panel(name)->IsOpen()) open << name;
    return open;
  };
  ASSERT_GE(window->height(), SkyvaneWindow::kLocationAloneHeight);
  for (const char* data : {"PanelWind", "PanelHourly"}) {
    const bool open = std::strcmp(data, "PanelWind") == 0;
    location->SetOpen(open);
    Header(data);
    EXPECT_EQ(location->IsOpen(), open);  // pinned in a tall window
    EXPECT_EQ(openPanels(), QStringList{data});
  }
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_TRUE(location->IsOpen());
  EXPECT_TRUE(openPanels().isEmpty());
  EXPECT_EQ(weather.displayCode, 1);  // the display stays
  // Closing it in a tall window closes the others as well.
  Panel("PanelWind")->SetOpen(true);
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_FALSE(location->IsOpen());
  EXPECT_TRUE(openPanels().isEmpty());
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_TRUE(location->IsOpen());

  // A lower window: the location opens beside the open data panel.
  window->resize(1100, 600);
  QApplication::processEvents();
  ASSERT_LT(window->height(), SkyvaneWindow::kLocationAloneHeight);
  Header("PanelHourly");
  EXPECT_FALSE(location->IsOpen());
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_TRUE(location->IsOpen());
  EXPECT_EQ(openPanels(), QStringList{"PanelHourly"});
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_FALSE(location->IsOpen());
  EXPECT_EQ(openPanels(), QStringList{"PanelHourly"});
  // With Ctrl it is exclusive there too.
  QTest::mouseClick(header, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(location->IsOpen());
  EXPECT_TRUE(openPanels().isEmpty());

  // The menu item works as the header.
  Header("PanelSolar");
  QAction* item = nullptr;
  for (QAction* a : window->ApplicationMenu()->actions())
    if (a->text() == "&Location Data") item = a;
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(location->IsOpen());
  EXPECT_EQ(openPanels(), QStringList{"PanelSolar"});
  item->trigger();
  EXPECT_FALSE(location->IsOpen());
}

TEST_F(DisplaySwitchTest, RightClickOpensTheContextMenuAndARightDragPans) {
  Header("PanelHourly");
  DrawingImage* canvas = Displays().Canvas();
  const QPoint at(canvas->width() / 2, canvas->height() / 2);
  Displays().MousePress(Qt::RightButton, at.x(), at.y());
  Displays().MouseRelease(Qt::RightButton, at.x(), at.y());
  ASSERT_NE(Displays().LastContextMenu(), nullptr);
  EXPECT_EQ(Displays().LastContextMenu()->objectName(), "PopupMenuHourly");
  Displays().LastContextMenu()->close();
  // With movement the view pans and no menu opens.
  QMenu* before = Displays().LastContextMenu();
  Header("PanelWind");
  const Point2D origin = Displays().Drawing().view.origin;
  Displays().MousePress(Qt::RightButton, at.x(), at.y());
  Displays().MouseMove(at.x() + 40, at.y() + 30);
  Displays().MouseRelease(Qt::RightButton, at.x() + 40, at.y() + 30);
  EXPECT_EQ(Displays().Drawing().view.origin.x, origin.x + 40);
  EXPECT_EQ(Displays().Drawing().view.origin.y, origin.y - 30);
  EXPECT_EQ(Displays().LastContextMenu(), before);
  // The psychrometric and passive displays share the comfort menu.
  Header("PanelPsychrometry");
  Displays().MousePress(Qt::RightButton, at.x(), at.y());
  Displays().MouseRelease(Qt::RightButton, at.x(), at.y());
  EXPECT_EQ(Displays().LastContextMenu()->objectName(), "PopupMenuComfort");
  Displays().LastContextMenu()->close();
}

// The left button turns the weekly grid and opens no menu; the middle one
// pans a flat display. While the view moves the canvas shows only the
// light outline; the release draws the display again.
TEST_F(DisplaySwitchTest, TheLeftButtonTurnsTheWeeklyGridAndTheMiddleOnePans) {
  Header("PanelWeekly");
  DrawingImage* canvas = Displays().Canvas();
  const QPoint at(canvas->width() / 2, canvas->height() / 2);
  const ViewRecord before = Displays().Drawing().view;
  const QImage drawn = Displays().Picture();
  QMenu* menu = Displays().LastContextMenu();
  Displays().MousePress(Qt::LeftButton, at.x(), at.y());
  Displays().MouseMove(at.x() + 60, at.y() + 20);
  const QImage outline = Displays().Picture();
  EXPECT_TRUE(Displays().Drawing().view.azimuth != before.azimuth || Displays().Drawing().view.tilt != before.tilt);
  EXPECT_NE(outline, drawn);
  Displays().MouseRelease(Qt::LeftButton, at.x() + 60, at.y() + 20);
  EXPECT_EQ(Displays().LastContextMenu(), menu);
  const QImage turned = Displays().Picture();
  EXPECT_NE(turned, outline);  // drawn again, turned
  EXPECT_NE(turned, drawn);
  // A left click without movement changes nothing and opens no menu.
  const ViewRecord still = Displays().Drawing().view;
  Displays().MousePress(Qt::LeftButton, at.x(), at.y());
  Displays().MouseRelease(Qt::LeftButton, at.x(), at.y());
  EXPECT_EQ(Displays().Drawing().view.azimuth, still.azimuth);
  EXPECT_EQ(Displays().LastContextMenu(), menu);

  Header("PanelHourly");
  const Point2D origin = Displays().Drawing().view.origin;
  Displays().MousePress(Qt::MiddleButton, at.x(), at.y());
  Displays().MouseMove(at.x() - 30, at.y() + 25);
  Displays().MouseRelease(Qt::MiddleButton, at.x() - 30, at.y() + 25);
  EXPECT_EQ(Displays().Drawing().view.origin.x, origin.x - 30);
  EXPECT_EQ(Displays().Drawing().view.origin.y, origin.y - 25);
  EXPECT_EQ(Displays().LastContextMenu(), menu);
}

TEST_F(DisplaySwitchTest, ButtonsZoomFitCopyAndPrint) {
  Header("PanelPsychrometry");
  const Point2D fitted = Displays().Drawing().view.scale;
  QTest::mouseClick(window->findChild<QToolButton*>("ZoomInButton"), Qt::LeftButton);
  EXPECT_GT(Displays().Drawing().view.scale.x, fitted.x);
  QTest::mouseClick(window->findChild<QToolButton*>("ZoomOutButton"), Qt::LeftButton);
  QTest::mouseClick(window->findChild<QToolButton*>("ZoomOutButton"), Qt::LeftButton);
  EXPECT_LT(Displays().Drawing().view.scale.x, fitted.x);
  QTest::mouseClick(window->findChild<QToolButton*>("FitButton"), Qt::LeftButton);
  EXPECT_FLOAT_EQ(Displays().Drawing().view.scale.x, fitted.x);

  ASSERT_TRUE(Displays().CopyToClipboard(false));
  EXPECT_EQ(Status(), "Bitmap Copied.");
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            window->SummaryImage().convertToFormat(QImage::Format_RGB32));
  ASSERT_TRUE(Displays().CopyToClipboard(true));
  EXPECT_EQ(Status(), "Metafile Copied.");
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
  EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));

  const QString pdf = QString::fromStdString(olx::testing::TestFolder() + "/chart.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(Displays().PrintTo(&printer));
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  // The print leaves the view on screen as it was.
  EXPECT_FLOAT_EQ(Displays().Drawing().view.scale.x, fitted.x);
}

// The vector copy cuts the curves at their frames as the screen does: the
// heating degree hours of this file's winter months pass the degree-hours
// chart's 8k and stop at its top, in the pasted picture too.
TEST_F(DisplaySwitchTest, VectorCopyStopsCurvesAtTheirFramesAsTheScreenDoes) {
  double most = 0.0;
  for (int m = 0; m < 12; ++m) most = std::max(most, double(weather.record.Monthly(kRowHeatingDegreeHours, m)));
  ASSERT_GT(most, 8000.0);
  Header("PanelMonthly");
  const QImage shown = window->SummaryImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(Displays().CopyToClipboard(true));
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  QSvgRenderer renderer(mime->data("image/svg+xml"));
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(shown.size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter painter(&drawn);
    renderer.render(&painter);
  }
  // The top row of the heating line's red in each picture.
  const auto topRed = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) return y;
      }
    return -1;
  };
  const int onScreen = topRed(shown);
  ASSERT_GE(onScreen, 0);
  const int copied = topRed(drawn);
  ASSERT_GE(copied, 0);
  EXPECT_GE(copied, onScreen - 2);
  EXPECT_LE(copied, onScreen + 2);
}

TEST_F(DisplaySwitchTest, HourlyDateFollowsThePointerAndTheRangeWrapsWithoutChangingIt) {
  Header("PanelHourly");
  auto* summary = window->findChild<QComboBox*>("ComboBoxSummary");
  summary->setCurrentIndex(1);
  Q_EMIT summary->activated(1);
  EXPECT_EQ(weather.hourlyComponent, 1);
  // The range 20 December to 10 January: the last day stays as typed.
  auto* from = window->findChild<QLineEdit*>("EditFrom");
  auto* fromMonth = window->findChild<QComboBox*>("ComboBoxFrom");
  auto* to = window->findChild<QLineEdit*>("EditTo");
  auto* toMonth = window->findChild<QComboBox*>("ComboBoxTo");
  fromMonth->setCurrentIndex(11);
  from->setText("20");
  from->setFocus();
  QTest::keyClick(from, Qt::Key_Return);
  toMonth->setCurrentIndex(0);
  to->setText("10th");
  QTest::keyClick(to, Qt::Key_Return);
  EXPECT_EQ(weather.firstDay, 353);
  EXPECT_EQ(weather.lastDay, 9);
  EXPECT_EQ(from->text(), "20th");
  window->Displays().Redraw();
  EXPECT_EQ(weather.lastDay, 9) << "drawing leaves the stored range alone";
  // The pointer over the range's last hours reads 10 January and moves the
  // date track bar there; over its first hours 20 December.
  auto* date = window->findChild<QSlider*>("TrackBarHourlyDate");
  const Draw3DClass& d = Displays().Drawing();
  const float top = d.view.modelMin.y + 0.9f * (d.view.modelMax.y - d.view.modelMin.y);
  // A few pixels inside the range's ends (a model unit is far less than a pixel).
  const float inside = 0.005f * (d.view.modelMax.x - d.view.modelMin.x);
  const QPoint last = Pixel(d.view.modelMax.x - inside, top), first = Pixel(d.view.modelMin.x + inside, top);
  Displays().MousePress(Qt::LeftButton, last.x(), last.y());
  EXPECT_EQ(date->value(), 9);
  EXPECT_EQ(weather.record.currentDay, 9);
  EXPECT_EQ(window->findChild<QLabel*>("LabelHourlyDate")->text(), "10th January");
  Displays().MouseMove(first.x(), first.y());
  EXPECT_EQ(date->value(), 353);
  Displays().MouseRelease(Qt::LeftButton, first.x(), first.y());
  // The spin buttons step the box, not the range.
  QTest::mouseClick(window->findChild<QToolButton*>("SpinButtonToUp"), Qt::LeftButton);
  EXPECT_EQ(to->text(), "11th");
  EXPECT_EQ(weather.lastDay, 9);
}

// Another day on the date track bar redraws the daily-conditions inset over
// the old one: the picture is the same as a whole redraw of that day, with
// nothing of the earlier day's title left above the inset.
TEST_F(DisplaySwitchTest, TheInsetRedrawnForAnotherDayLeavesNothingOfTheOldTitle) {
  Header("PanelHourly");
  auto* date = window->findChild<QSlider*>("TrackBarHourlyDate");
  ASSERT_NE(date, nullptr);
  date->setValue(0);
  Displays().Redraw();
  date->setValue(9);  // "1st January (1)" becomes "10th January (10)"
  const QImage stepped = window->SummaryImage();
  Displays().Redraw();
  const QImage whole = window->SummaryImage();
  ASSERT_EQ(stepped.size(), whole.size());
  int differing = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (stepped.pixel(x, y) != whole.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(DisplaySwitchTest, WindAndChartReadoutsFollowThePointer) {
  Header("PanelWind");
  const Draw3DClass& d = Displays().Drawing();
  const float cx = 0.5f * (d.view.modelMin.x + d.view.modelMax.x), cy = 0.5f * (d.view.modelMin.y + d.view.modelMax.y);
  const float u = 0.05f * (d.view.modelMax.y - d.view.modelMin.y);
  QPoint p = Pixel(cx, cy + 3.5f * u);  // north, between 2.5 and 3.5 units: class 2
  Displays().MousePress(Qt::LeftButton, p.x(), p.y());
  // North, within the pixel the pointer stands on.
  ASSERT_TRUE(Status().startsWith(" Wind Direction: ")) << Status().toStdString();
  const double bearing = Status().mid(17, Status().indexOf(QChar(0xB0)) - 17).toDouble();
  EXPECT_LT(std::min(bearing, 360.0 - bearing), 1.0) << Status().toStdString();
  EXPECT_TRUE(Status().contains("Frequency:")) << Status().toStdString();
  p = Pixel(cx + 0.5f * u, cy);
  Displays().MouseMove(p.x(), p.y());
  EXPECT_TRUE(Status().endsWith("Outside graph extents")) << Status().toStdString();
  Displays().MouseRelease(Qt::LeftButton, p.x(), p.y());
  EXPECT_EQ(Status(), "Idle");

  Header("PanelPsychrometry");
  p = Pixel(25.0f, 10.0f);
  Displays().MousePress(Qt::LeftButton, p.x(), p.y());
  EXPECT_TRUE(Status().startsWith(" Psychrometrics:  DB 2")) << Status().toStdString();
  Displays().MouseRelease(Qt::LeftButton, p.x(), p.y());
  EXPECT_EQ(Status(), "Idle");
}

// The chart's read-out at 25 degrees and 12.04 g/kg (60 %) at the standard
// 101.365 kPa: the moist-air values of that state, within what one pixel
// of the chart moves them.
TEST_F(DisplaySwitchTest, TheChartsReadoutGivesTheMoistAirValuesOfThePointedState) {
  Header("PanelPsychrometry");
  const QPoint p = Pixel(25.0f, 12.04f);
  Displays().MousePress(Qt::LeftButton, p.x(), p.y());
  const QString text = Status();
  Displays().MouseRelease(Qt::LeftButton, p.x(), p.y());
  const QRegularExpression pattern(
      "DB (\\S+)\u00b0C,  RH (\\S+)%,  AH (\\S+)g/kg,  WB (\\S+)\u00b0C,  DP (\\S+)\u00b0C,  VP (\\S+)kPa,  "
      "Vol (\\S+)m\u00b3,  Enthalpy (\\S+)J/kg");
  const QRegularExpressionMatch m = pattern.match(text);
  ASSERT_TRUE(m.hasMatch()) << text.toStdString();
  struct Value {
    const char* name;
    double expected, tolerance;
  };
  const Value values[] = {{"DB", 25.0, 0.1},       {"RH", 60.0, 0.6},    {"AH", 12.04, 0.1},
                          {"WB", 19.5, 0.15},      {"DP", 16.9, 0.15},   {"VP", 1.925, 0.012},
                          {"Vol", 0.861, 0.0005},  {"Enthalpy", 55.40, 0.3}};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(m.captured(i + 1).toDouble(), values[i].expected, values[i].tolerance) << values[i].name;
}

TEST_F(DisplaySwitchTest, PassiveAnalysisShowsItsDisplayAndEscKeepsTheDisplay) {
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  // A year without rain cannot be classified: its warning is answered.
  auto answerBoxes = std::make_unique<weather_test::ModalAnswers>(weather_test::Accept);
  // Esc at the first look: the analysis stops, the table is clear.
  Displays().Feedback().escape = [] { return true; };
  EXPECT_FALSE(part->PassiveAnalysis(false));
  EXPECT_EQ(Status(), "Calculation aborted by user.");
  EXPECT_EQ(weather.displayCode, 0);
  for (const auto& row : weather.passiveTable)
    for (float v : row) EXPECT_EQ(v, 0.0f);
  Displays().Feedback().escape = [] { return false; };
  const QImage monthly = window->SummaryImage();
  ASSERT_TRUE(part->PassiveAnalysis(false));
  EXPECT_EQ(weather.displayCode, 7);
  EXPECT_EQ(Status(), "Idle");
  EXPECT_GT(weather.passiveTable[12][0], 0.0f);
  EXPECT_LE(weather.passiveTable[12][0], 1.0f);
  for (int t = 1; t <= 6; ++t) EXPECT_GE(weather.passiveTable[12][t], weather.passiveTable[12][0]);
  EXPECT_NE(window->SummaryImage(), monthly);
  // The passive display's view: the six techniques' table, or the combined
  // one, fitted in plan from the origin.
  {
    const Draw3DClass& d = Displays().Drawing();
    const bool combined = part->Chart().combineTechniques != 0;
    EXPECT_EQ(d.view.gridStep.x, combined ? 1.0f : 2.0f);
    EXPECT_EQ(d.view.gridStep.y, combined ? 5.0f : 20.0f);
    EXPECT_EQ(d.view.gridStep.z, 1.0f);
    EXPECT_EQ(d.view.modelMax.x, combined ? 13.0f : 28.0f);
    EXPECT_EQ(d.view.modelMax.y, combined ? 180.0f : 520.0f);
    EXPECT_EQ(d.view.modelMax.z, 10.0f);
    EXPECT_EQ(d.view.modelMin.x, 0.0f);
    EXPECT_EQ(d.uniformScale, 0);
    EXPECT_EQ(d.leftMargin, 2.0f);
    EXPECT_EQ(d.rightMargin, 1.0f);
    EXPECT_EQ(d.view.kind, kPlan);
  }
  answerBoxes.reset();
  // The passive page of the settings dialog, answered with OK through its button.
  weather_test::ModalAnswers answers([](QWidget* modal) {
    if (auto* ok = modal->findChild<QPushButton*>("OKButton"))
      ok->click();
    else
      weather_test::Accept(modal);
  });
  EXPECT_TRUE(part->PassiveAnalysis(true));
  ASSERT_GE(answers.titles.size(), 1u);
  EXPECT_EQ(answers.titles[0], "Skyvane: Settings...");
}

// The chart's overlay menu: each item draws its overlay and says in the
// status bar what it shows; choosing it again removes it.
TEST_F(DisplaySwitchTest, TheChartsOverlayMenuDrawsEachOverlayAndSaysWhatItShows) {
  Header("PanelPsychrometry");
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  auto* popup = window->findChild<QMenu*>("PopupMenuComfort");
  ASSERT_NE(popup, nullptr);
  auto item = [&](const QString& text) -> QAction* {
    for (QAction* a : popup->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  };
  struct Case {
    const char* item;
    int code;
    const char* status;
  };
  for (const Case& c :
       {Case{"&Relative Humidity", 4, "HILITE: Relative Humidity Lines (%) - The percentage saturation of the air."},
        Case{"&Mixing Airstreams", 11,
             "HILITE: Mixing Airstreams - Depends on temperature(DBT), enthalpy(H) and mass flow rate(M) ratio."},
        Case{"&Climate Classification", 12,
             "HILITE: Climate Classification - Based on average monthly maximum dry bulb temperature."},
        Case{"&Active Cooling Strategies", 13, "HILITE: Active Cooling - Shows appropriate zones for each method."},
        Case{"&Natural Ventilation", 17,
             "COMFORT: Natural Ventilation - Using air movement to provide passive cooling."},
        Case{"&Indirect Evaporative Cooling", 19,
             "COMFORT: Indirect Evaporative Cooling - Heat transfer via heat pump, evaporation occurs outside."}}) {
    SCOPED_TRACE(c.item);
    QAction* a = item(c.item);
    ASSERT_NE(a, nullptr);
    const QImage before = window->SummaryImage();
    a->trigger();
    EXPECT_EQ(part->Chart().currentOverlay, c.code);
    EXPECT_EQ(Status(), c.status);
    EXPECT_NE(window->SummaryImage(), before);
    a->trigger();  // the same again: no overlay
    EXPECT_EQ(part->Chart().currentOverlay, 0);
  }
}

// An overlay's status text belongs to the chart: another display shown
// after it says "Idle", and the chart shown again says it once more.
TEST_F(DisplaySwitchTest, AnotherDisplayDropsTheChartOverlaysStatusText) {
  Header("PanelPsychrometry");
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  part->ChooseOverlay(14);  // passive solar heating
  const QString comfort = "COMFORT: Passive Solar Heating - Shows potential for increasing comfort zone.";
  ASSERT_EQ(Status(), comfort);
  for (const char* panel : {"PanelSolar", "PanelHourly", "PanelWeekly"}) {
    Header("PanelPsychrometry");
    EXPECT_EQ(Status(), comfort);
    Header(panel);
    EXPECT_EQ(Status(), "Idle") << panel;
  }
}

// The chart's date list takes whole seasons and months: at 45 degrees north
// winter is 1 December to 28 February (days 334 = 31+28+31+30+31+30+31+31+30+31+30
// to 58 = 31+28-1, counted from 0), as its title says.
TEST_F(DisplaySwitchTest, TheChartsSeasonsRunFromTheFirstToTheLastDayOfTheirMonths) {
  Header("PanelPsychrometry");
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  auto* date = window->findChild<QComboBox*>("ComboPsychroDate");
  ASSERT_NE(date, nullptr);
  const struct {
    int item;
    int start, end;
    const char* title;
  } cases[] = {{0, 0, 364, "1st January to 31st December"},
               {1, 151, 242, "1st June to 31st August"},
               {2, 243, 333, "1st September to 30th November"},
               {3, 334, 58, "1st December to 28th February"},
               {4, 59, 150, "1st March to 31st May"},
               {6, 31, 58, "1st February to 28th February"}};
  const QString svg = testing::TempDir().c_str() + QString("seasons.svg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    date->setCurrentIndex(c.item);
    Q_EMIT date->activated(c.item);
    EXPECT_EQ(part->Chart().startDay, c.start);
    EXPECT_EQ(part->Chart().endDay, c.end);
    ASSERT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(c.title));
  }
}

// The passive display's site report as the saved vector picture holds its
// texts: the hours of each kind of day only when they differ, the position,
// and the chosen techniques numbered in lower case once they are combined.
TEST_F(DisplaySwitchTest, ThePassiveDisplaysSiteReportFollowsTheHoursAndTheChosenTechniques) {
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  auto answerBoxes = std::make_unique<weather_test::ModalAnswers>(weather_test::Accept);
  ASSERT_TRUE(part->PassiveAnalysis(false));
  answerBoxes.reset();
  ASSERT_EQ(weather.displayCode, 7);
  const QString svg = testing::TempDir().c_str() + QString("passive.svg");
  auto picture = [&] {
    EXPECT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  };
  PsychChartClass& chart = part->Chart();
  QString text = picture();
  for (const char* shown : {"Comfort Percentages", "NAME:", "LOCATION:", "WEEKDAYS:", "00:00 - 24:00 Hrs",
                            "WEEKENDS:", "POSITION:", "PASSIVE SOLAR HEATING", "THERMAL MASS EFFECTS",
                            "EXPOSED MASS + NIGHT-PURGE VENTILATION", "NATURAL VENTILATION",
                            "DIRECT EVAPORATIVE COOLING", "INDIRECT EVAPORATIVE COOLING", "After", "Before", ">Year<", ">Jan<"})
    EXPECT_TRUE(text.contains(shown)) << shown;
  EXPECT_FALSE(text.contains("SELECTED DESIGN TECHNIQUES:"));

  // Equal weekday hours drop their line; weekends keep theirs.
  chart.operatingHours[0] = chart.operatingHours[2] = 0;
  text = picture();
  EXPECT_FALSE(text.contains("WEEKDAYS:"));
  EXPECT_TRUE(text.contains("WEEKENDS:"));

  // Combined techniques: one chart under their common title and the chosen
  // ones listed, numbered from 1.
  chart.combineTechniques = 1;
  chart.techniques = 4 | 32;  // thermal mass and direct evaporative cooling
  text = picture();
  EXPECT_TRUE(text.contains("MULTIPLE PASSIVE DESIGN TECHNIQUES"));
  EXPECT_TRUE(text.contains("SELECTED DESIGN TECHNIQUES:"));
  EXPECT_TRUE(text.contains("1. thermal mass effects"));
  EXPECT_TRUE(text.contains("2. direct evaporative cooling"));
  EXPECT_FALSE(text.contains("PASSIVE SOLAR HEATING"));
  // Month and percentage labels go with option bit 8; the charts stay.
  weather.displayFlags[7] |= 8;
  text = picture();
  EXPECT_FALSE(text.contains(">Year<"));
  EXPECT_FALSE(text.contains(">Jan<"));
  EXPECT_TRUE(text.contains("MULTIPLE PASSIVE DESIGN TECHNIQUES"));
}

// The weekly grid's caption block follows the chosen statistic, and the
// contour lines bring their range and step into it.
TEST_F(DisplaySwitchTest, TheWeeklyCaptionsFollowTheStatisticAndTheContours) {
  Header("PanelWeekly");
  ASSERT_EQ(weather.displayCode, 3);
  const QString svg = testing::TempDir().c_str() + QString("weekly.svg");
  auto picture = [&] {
    EXPECT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  };
  auto* statistic = window->findChild<QComboBox*>("ComboGridType");
  ASSERT_NE(statistic, nullptr);
  ASSERT_EQ(statistic->count(), 9);
  const char* const captions[9] = {"Average Temperature (\u00b0C)", "Maximum Temperature (\u00b0C)",
                                   "Minimum Temperature (\u00b0C)", "Relative Humidity (%)",
                                   "Direct Solar Radiation (W/m\u00b2)", "Diffuse Solar Radiation (W/m\u00b2)",
                                   "Average Wind Speed (km/h)", "Average Cloud Cover (%)",
                                   "Average Daily Rainfall (mm)"};
  for (int s : {3, 6, 8}) {
    statistic->setCurrentIndex(s);
    Q_EMIT statistic->activated(s);
    const QString text = picture();
    EXPECT_TRUE(text.contains("Weekly Summary")) << s;
    EXPECT_TRUE(text.contains(QString::fromUtf8(captions[s]).toHtmlEscaped())) << s;
    EXPECT_TRUE(text.contains("Location: ")) << s;
  }
  auto* contours = window->findChild<QCheckBox*>("CheckContours");
  ASSERT_NE(contours, nullptr);
  if (contours->isChecked()) contours->click();
  EXPECT_FALSE(picture().contains("Contour Range: "));
  contours->click();
  const QString text = picture();
  EXPECT_TRUE(text.contains("Contour Range: "));
  EXPECT_TRUE(text.contains("In Steps of: "));
}

// The weekly key and contour caption by the statistic's scale O: ten boxes
// labelled i x O / 10 ("<0" the lowest, "...+" the highest) and contours
// from the lowest cell to O in steps of O x 0.02. Rainfall (O = 10 mm): 0 to
// 9+, steps of 0.20 mm, from 0.00 (a dry hour in some week of the year);
// wind speed (O = 50 km/h): 0 to 45+ in fives, steps of 1.00 km/h.
TEST_F(DisplaySwitchTest, TheWeeklyKeyAndContourStepFollowTheStatisticsScale) {
  Header("PanelWeekly");
  ASSERT_EQ(weather.displayCode, 3);
  auto* contours = window->findChild<QCheckBox*>("CheckContours");
  ASSERT_NE(contours, nullptr);
  if (!contours->isChecked()) contours->click();
  auto* statistic = window->findChild<QComboBox*>("ComboGridType");
  ASSERT_NE(statistic, nullptr);
  const QString svg = testing::TempDir().c_str() + QString("weekly-key.svg");
  struct Case {
    int statistic;
    int step;  // between the key's labels
    const char* range;
    const char* steps;
  };
  for (const Case& c : {Case{8, 1, "Contour Range: 0.00 - 10.00 mm", "In Steps of: 0.20 mm"},
                        Case{6, 5, " - 50.00 km/h", "In Steps of: 1.00 km/h"}}) {
    SCOPED_TRACE(c.statistic);
    statistic->setCurrentIndex(c.statistic);
    Q_EMIT statistic->activated(c.statistic);
    ASSERT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(c.range)) << c.range;
    EXPECT_TRUE(text.contains(c.steps)) << c.steps;
    EXPECT_TRUE(text.contains(">&lt;0<"));
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(text.contains(QString(">%1<").arg(i * c.step))) << i * c.step;
    EXPECT_TRUE(text.contains(QString(">%1+<").arg(9 * c.step)));
  }
}

// The climate summary's radiation band holds daily totals (the monthly
// table's kWh/m² a day, 0 to 10 on its scale): its title says so.
TEST_F(DisplaySwitchTest, TheClimateSummaryTitlesItsDailyRadiationInKilowattHours) {
  Header("PanelMonthly");
  ASSERT_EQ(weather.displayCode, 0);
  const QString svg = testing::TempDir().c_str() + QString("summary.svg");
  ASSERT_TRUE(window->SaveFile(svg));
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QString::fromUtf8("Radiation (kWh/m\u00b2)").toHtmlEscaped()));
  EXPECT_FALSE(text.contains(QString::fromUtf8("Radiation (W/m\u00b2)").toHtmlEscaped()));
}

// The monthly summary's site report, as the saved vector picture holds it:
// the year's name and place, design sky and altitude (or "Not Available"),
// latitude, longitude and the time zone in hours from its meridian (a plus
// sign only east of Greenwich), and the climate once it has been classified.
// The file gives 45 N, 8 E, 250 m, zone +1 and no design sky.
TEST_F(DisplaySwitchTest, TheMonthlySummaryShowsTheSiteReport) {
  Header("PanelMonthly");
  ASSERT_EQ(weather.displayCode, 0);
  const QString svg = testing::TempDir().c_str() + QString("summary-site.svg");
  auto picture = [&] {
    EXPECT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  };
  QString text = picture();
  for (const char* shown : {"NAME:", "LOCATION:", "DESIGN SKY:", "Not Available", "ALTITUDE:", "250.0 m", "LATITUDE:",
                            "45.0\u00b0", "LONGITUDE:", "8.0\u00b0", "TIMEZONE:", "+1.0 hrs"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown).toHtmlEscaped())) << shown;
  EXPECT_FALSE(text.contains("CLIMATE:"));

  // A classified climate adds its code (14 is Cfb); a design sky of
  // 12000 lux is shown.
  weather.record.designSkyIlluminance = 12000;
  weather.climateClass = 14;
  text = picture();
  EXPECT_TRUE(text.contains("12000 Lux"));
  EXPECT_TRUE(text.contains("CLIMATE:"));
  EXPECT_TRUE(text.contains(">Cfb<"));

  // Another year opened next (Greensboro, 36.1 N, 273 m, zone -5): its own
  // site, -75 degrees being 5 hours west and written without a plus, and no
  // climate until it is classified again.
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("723170TYA.CSV"))));
  }
  ASSERT_EQ(weather.displayCode, 0);
  text = picture();
  for (const char* shown : {"GREENSBORO PIEDMONT TRIAD INT", "273.0 m", "36.1\u00b0", "-5.0 hrs"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown).toHtmlEscaped())) << shown;
  EXPECT_FALSE(text.contains("+-5.0"));
  EXPECT_FALSE(text.contains("CLIMATE:"));
}

// The hourly display's titles, comfort row and legend as the saved vector
// picture holds them, for the component chosen in its panel.
TEST_F(DisplaySwitchTest, TheHourlyDisplayTitlesItsComponentAndItsLegend) {
  Header("PanelHourly");
  ASSERT_EQ(weather.displayCode, 1);
  const QString svg = testing::TempDir().c_str() + QString("hourly.svg");
  auto picture = [&] {
    EXPECT_TRUE(window->SaveFile(svg));
    QFile file(svg);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  };
  auto* component = window->findChild<QComboBox*>("ComboBoxSummary");
  ASSERT_NE(component, nullptr);
  auto choose = [&](int item) {
    component->setCurrentIndex(item);
    Q_EMIT component->activated(item);
    EXPECT_EQ(weather.hourlyComponent, item);
  };
  choose(1);
  QString text = picture();
  for (const char* shown : {"DRY BULB TEMPERATURE - ", "1st January to 31st December", "DAILY CONDITIONS - ",
                            "Comfort: Thermal Neutrality", "LEGEND", "Temperature", "Rel.Humidity", "Direct Solar",
                            "Diffuse Solar", "Wind Speed", "Cloud Cover"})
    EXPECT_TRUE(text.contains(shown)) << shown;
  choose(0);
  EXPECT_TRUE(picture().contains("MONTHLY DIURNAL AVERAGES - "));
  // The comfort row belongs to the temperatures only.
  choose(7);
  text = picture();
  EXPECT_TRUE(text.contains("CLOUD COVER - "));
  EXPECT_FALSE(text.contains("Comfort: "));
  // The context menu's Display > Legend removes the legend, not the curves' titles.
  choose(3);
  DrawingImage* canvas = Displays().Canvas();
  Displays().MousePress(Qt::RightButton, canvas->width() / 2, canvas->height() / 2);
  Displays().MouseRelease(Qt::RightButton, canvas->width() / 2, canvas->height() / 2);
  ASSERT_NE(Displays().LastContextMenu(), nullptr);
  auto* display = Displays().LastContextMenu()->findChild<QMenu*>("MenuHourlyDisplay");
  ASSERT_NE(display, nullptr);
  Displays().LastContextMenu()->close();
  for (QAction* item : display->actions())
    if (item->text() == "&Legend") item->trigger();
  EXPECT_EQ(weather.displayFlags[1], 4);
  text = picture();
  EXPECT_TRUE(text.contains("RELATIVE HUMIDITY - "));
  EXPECT_FALSE(text.contains("LEGEND"));
  EXPECT_FALSE(text.contains("Rel.Humidity"));
  EXPECT_TRUE(text.contains("DAILY CONDITIONS - "));
}

// Each display's context menu has a Display submenu whose items hide the
// title, legend and axis labels the display draws and show them again; an
// item is checked while its part shows. The wind display's "Show Legend"
// follows its legend item.
TEST_F(DisplaySwitchTest, DisplaySubmenusHideAndShowTheTitleLegendAndLabels) {
  struct Case {
    const char* panel;
    const char* menu;
    int code;
    std::vector<int> bits;
    int undrawn;  // a part the display as shown does not draw
  } cases[] = {{"PanelHourly", "MenuHourlyDisplay", 1, {1, 4}, 0},
               {"PanelWeekly", "MenuWeeklyDisplay", 3, {1, 4, 8}, 0},
               {"PanelWind", "MenuWindDisplay", 4, {1, 4, 8}, 0},
               {"PanelPsychrometry", "MenuComfortDisplay", 5, {1, 8}, 0},
               // the plain sun-path has no legend (its data overlays and the radiation display have)
               {"PanelSolar", "MenuSolarDisplay", 6, {1, 4, 8}, 4}};
  const std::map<int, QString> captions = {{1, "&Title"}, {4, "&Legend"}, {8, "&Axis"}};
  DrawingImage* canvas = Displays().Canvas();
  auto* legendBox = window->findChild<QCheckBox*>("CheckWindLegend");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Header(c.panel);
    ASSERT_EQ(weather.displayCode, c.code);
    Displays().MousePress(Qt::RightButton, canvas->width() / 2, canvas->height() / 2);
    Displays().MouseRelease(Qt::RightButton, canvas->width() / 2, canvas->height() / 2);
    ASSERT_NE(Displays().LastContextMenu(), nullptr);
    auto* display = Displays().LastContextMenu()->findChild<QMenu*>(c.menu);
    ASSERT_NE(display, nullptr);
    Displays().LastContextMenu()->close();
    ASSERT_EQ(display->actions().size(), int(c.bits.size()));
    for (std::size_t i = 0; i < c.bits.size(); ++i) {
      const int bit = c.bits[i];
      QAction* item = display->actions()[int(i)];
      EXPECT_EQ(item->text(), captions.at(bit));
      Q_EMIT display->aboutToShow();
      EXPECT_TRUE(item->isChecked()) << bit;
      const QImage shown = window->SummaryImage();
      item->trigger();
      EXPECT_EQ(weather.displayFlags[c.code], bit);
      EXPECT_EQ(window->SummaryImage() != shown, bit != c.undrawn) << bit;
      Q_EMIT display->aboutToShow();
      EXPECT_FALSE(item->isChecked()) << bit;
      if (c.code == 4) {
        EXPECT_EQ(legendBox->isChecked(), bit != 4);
      }
      item->trigger();
      EXPECT_EQ(weather.displayFlags[c.code], 0);
      EXPECT_EQ(window->SummaryImage(), shown) << bit;
      if (c.code == 4) {
        EXPECT_TRUE(legendBox->isChecked());
      }
    }
  }
}

// Esc gives the view the keyboard from any control: the arrows then pan it,
// plus zooms and Home fits; the wheel over the canvas zooms. F5 to F8
// choose the weekly grid's projection in the weekly display and do nothing
// in the others.
TEST_F(DisplaySwitchTest, EscTheViewKeysTheWheelAndTheWeeklyFunctionKeys) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  DrawingImage* canvas = Displays().Canvas();
  QWidget* grid = window->Monthly()->Grid();
  grid->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_Escape);
  ASSERT_EQ(QApplication::focusWidget(), canvas);
  const ViewRecord fitted = Displays().Drawing().view;
  const QImage before = window->SummaryImage();
  QTest::keyClick(canvas, Qt::Key_Left);
  EXPECT_NE(Displays().Drawing().view.origin.x, fitted.origin.x);
  EXPECT_NE(window->SummaryImage(), before);
  QTest::keyClick(canvas, Qt::Key_Plus);
  EXPECT_GT(Displays().Drawing().view.scale.x, fitted.scale.x);
  QTest::keyClick(canvas, Qt::Key_Home);
  EXPECT_FLOAT_EQ(Displays().Drawing().view.scale.x, fitted.scale.x);
  EXPECT_EQ(window->SummaryImage(), before);
  const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
  for (int turn : {120, -120, -120}) {
    const float scale = Displays().Drawing().view.scale.x;
    QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    if (turn > 0)
      EXPECT_GT(Displays().Drawing().view.scale.x, scale);
    else
      EXPECT_LT(Displays().Drawing().view.scale.x, scale);
  }

  // The application menu's projections, opened outside the weekly display, are greyed.
  auto* projections = window->ApplicationMenu()->findChild<QMenu*>("MenuWeeklyProjection");
  ASSERT_NE(projections, nullptr);
  Q_EMIT window->ApplicationMenu()->findChild<QMenu*>("MenuWeeklyData")->aboutToShow();
  EXPECT_FALSE(projections->isEnabled());
  for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) {
    QTest::keyClick(window.get(), key);
    EXPECT_EQ(weather.displayCode, kDisplayMonthly);
    EXPECT_EQ(Displays().Drawing().view.kind, kPlan);
  }
  Q_EMIT window->ApplicationMenu()->findChild<QMenu*>("MenuWeeklyData")->aboutToHide();
  Header("PanelWeekly");
  EXPECT_EQ(Displays().Drawing().view.kind, kAxonometric);  // as before the keys
  const struct {
    Qt::Key key;
    int kind;
  } keys[] = {{Qt::Key_F5, kPlan}, {Qt::Key_F6, kFrontElevation}, {Qt::Key_F7, kSideElevation}, {Qt::Key_F8, kPerspective}};
  for (const auto& k : keys) {
    const QImage shown = window->SummaryImage();
    QTest::keyClick(window.get(), k.key);
    EXPECT_EQ(Displays().Drawing().view.kind, k.kind);
    EXPECT_NE(window->SummaryImage(), shown);
  }
}

TEST_F(DisplaySwitchTest, AFileOpenedWhileTheChartIsShownRedrawsItFromTheNewYear) {
  Header("PanelPsychrometry");
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_GT(part->Chart().frequencyColumns, 0);
  const QImage epw = window->SummaryImage();
  weather_test::ModalAnswers answers(weather_test::Accept);
  ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("723170TYA.CSV"))));
  EXPECT_EQ(weather.displayCode, 5);
  EXPECT_GT(part->Chart().frequencyColumns, 0);
  EXPECT_NE(window->SummaryImage(), epw);
  // Every display draws the new year.
  for (const char* panel : {"PanelHourly", "PanelWind", "PanelMonthly"}) {
    Header(panel);
    EXPECT_FALSE(window->SummaryImage().isNull()) << panel;
  }
}

TEST_F(DisplaySwitchTest, WindPanelFiltersAndLayouts) {
  Header("PanelWind");
  auto* date = window->findChild<QComboBox*>("ComboWindDate");
  date->setCurrentIndex(3);  // [Winter] at 45 degrees north
  Q_EMIT date->activated(3);
  EXPECT_EQ(weather.monthFrom, 11);
  EXPECT_EQ(weather.monthTo, 1);
  auto* time = window->findChild<QComboBox*>("ComboWindTime");
  time->setCurrentIndex(5);  // [Night]
  Q_EMIT time->activated(5);
  EXPECT_EQ(weather.hourFrom, 22);
  EXPECT_EQ(weather.hourTo, 5);
  EXPECT_GT(weather.windTableValid, 0.0f) << "redrawn with the new filters";
  auto* months = window->findChild<QToolButton*>("SpeedButtonMonthly");
  auto* types = window->findChild<QToolButton*>("SpeedButtonTypes");
  QTest::mouseClick(types, Qt::LeftButton);
  EXPECT_EQ(weather.windPanels, 4);
  QTest::mouseClick(months, Qt::LeftButton);
  EXPECT_EQ(weather.windPanels, 12);
  EXPECT_FALSE(types->isChecked());
  EXPECT_EQ(weather.monthFrom, 11) << "the twelve roses put the filter back";
  QTest::mouseClick(months, Qt::LeftButton);
  EXPECT_EQ(weather.windPanels, 1);
  auto* legend = window->findChild<QCheckBox*>("CheckWindLegend");
  EXPECT_TRUE(legend->isChecked());
  legend->click();
  EXPECT_TRUE(weather.displayFlags[4] & 4);
  legend->click();
  EXPECT_FALSE(weather.displayFlags[4] & 4);
}

}  // namespace

// The overlays' zones (here the climate types, drawn out to 43 °C) end at
// the chart's frame when its range is narrowed to 30 °C: nothing yellow is
// drawn right of the frame, over the humidity scale.
TEST_F(DisplaySwitchTest, OverlayZonesEndAtTheFrameOfANarrowedChart) {
  Header("PanelPsychrometry");
  auto* part = Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(part->Chart().SetRange(0.0f, 0.0f, 30.0f, 35.0f));
  part->Chart().SetupView();
  part->ChooseOverlay(12);
  Displays().Redraw();
  const QImage picture = window->SummaryImage();
  const int frame = Pixel(30.0f, 0.0f).x();
  const int top = Pixel(30.0f, 35.0f).y(), bottom = Pixel(30.0f, 0.0f).y();
  int yellowOutside = 0, yellowInside = 0;
  for (int y = std::max(0, top); y < std::min(picture.height(), bottom); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (!(c.red() > 200 && c.green() > 200 && c.blue() < 80)) continue;
      (x > frame + 2 ? yellowOutside : yellowInside)++;
    }
  EXPECT_GT(yellowInside, 100) << "the zones are drawn on the chart";
  EXPECT_EQ(yellowOutside, 0);
}
