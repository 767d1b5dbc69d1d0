// The side panels of the weather program's window: all seven there, the
// monthly panel's data menu and grid driving the monthly summary, every
// panel's controls enabled, and the help and About texts naming every
// display the program draws.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <vector>

#include "common/settings.h"
#include "common/skyvane_settings_keys.h"
#include "common/widgets/help_window.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/monthly_values.h"
#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

int YellowPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) < 40) ++count;
    }
  return count;
}

QAction* MenuItem(QMenu* menu, int tag) {
  for (QAction* action : menu->findChildren<QAction*>())
    if (action->data().isValid() && action->data().toInt() == tag) return action;
  return nullptr;
}

class SidePanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  void TearDown() override { window->close(); }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
};

TEST_F(SidePanelsTest, SevenPanelsFoldAwayByTheirHeaders) {
  const char* const panels[] = {"PanelLocation", "PanelHourly",       "PanelWeekly", "PanelMonthly",
                                "PanelWind",     "PanelPsychrometry", "PanelSolar"};
  for (const char* name : panels) ASSERT_NE(window->findChild<QWidget*>(name), nullptr) << name;
  auto* monthly = window->Monthly();
  ASSERT_TRUE(monthly->Body()->isVisible());
  QTest::mouseClick(monthly->Header(), Qt::LeftButton);
  EXPECT_FALSE(monthly->Body()->isVisible());
  QTest::mouseClick(monthly->Header(), Qt::LeftButton);
  EXPECT_TRUE(monthly->Body()->isVisible());
  // The other data panels start folded and open on a click.
  auto* wind = window->findChild<SidePanel*>("PanelWind");
  EXPECT_FALSE(wind->IsOpen());
  QTest::mouseClick(wind->Header(), Qt::LeftButton);
  EXPECT_TRUE(wind->Body()->isVisible());
}

TEST_F(SidePanelsTest, TheDataMenuHighlightsAnItemAndASecondChoiceTakesItOff) {
  MonthlyPanel* monthly = window->Monthly();
  // The solar degree-hour line is yellow in every picture: a highlight adds
  // yellow to it.
  const int plain = YellowPixels(window->SummaryImage());
  const struct {
    int tag;
    const char* status;
  } items[] = {
      {4, "HILIGHT: Average Maximum Monthly Temperature (\u00b0C)"},
      {0, "HILIGHT: Monthly Rainfall (Right hand scale = mm)"},
      {9, "HILIGHT: Heating Load (1K = 1000 degree hours @ 18\u00b0C)."},
      {14, "HILIGHT: Wind Direction Frequency (dotted line = 12.5%)."},
  };
  for (const auto& item : items) {
    QAction* action = MenuItem(monthly->DataMenu(), item.tag);
    ASSERT_NE(action, nullptr);
    action->trigger();
    SCOPED_TRACE(item.tag);
    EXPECT_EQ(weather.highlightedItem, item.tag + 1);
    EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf8(item.status));
    EXPECT_EQ(monthly->ShownRow(), item.tag);
    EXPECT_EQ(monthly->Grid()->item(6, 1)->text().toStdString(), MonthlyValueText(weather, item.tag, 6));
    EXPECT_GT(YellowPixels(window->SummaryImage()), plain + 20);
  }
  // The data button opens the menu with the highlighted item checked.
  QTest::mouseClick(window->findChild<QToolButton*>("SpeedButtonData"), Qt::LeftButton);
  EXPECT_TRUE(monthly->DataMenu()->isVisible());
  EXPECT_TRUE(MenuItem(monthly->DataMenu(), 14)->isChecked());
  EXPECT_FALSE(MenuItem(monthly->DataMenu(), 4)->isChecked());
  monthly->DataMenu()->close();
  // The same item again: no highlight, "Idle".
  MenuItem(monthly->DataMenu(), 14)->trigger();
  EXPECT_EQ(weather.highlightedItem, 0);
  EXPECT_EQ(window->statusBar()->currentMessage(), "Idle");
  EXPECT_EQ(YellowPixels(window->SummaryImage()), plain);
}

TEST_F(SidePanelsTest, AValueTypedIntoTheGridIsStoredAndDrawn) {
  MonthlyPanel* monthly = window->Monthly();
  MenuItem(monthly->DataMenu(), kRowAverageTemperature)->trigger();
  const QImage before = window->SummaryImage();
  weather.modified = 0;
  QTableWidget* grid = monthly->Grid();
  // The month column holds " Jan" ... " Dec" and leaves the rest to the values.
  EXPECT_EQ(grid->item(8, 0)->text(), " Sep");
  EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(" Sep"));
  EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));
  grid->setCurrentCell(0, 1);
  grid->editItem(grid->item(0, 1));
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "12.34");
  ASSERT_EQ(editor->text(), "12.34");
  QTest::keyClick(editor, Qt::Key_Down);  // an arrow key stores the cell, as Enter does
  EXPECT_EQ(weather.record.Monthly(kRowAverageTemperature, 0), 123);
  EXPECT_EQ(grid->item(0, 1)->text(), "12.3");
  EXPECT_EQ(weather.modified, 1);
  EXPECT_NE(window->SummaryImage(), before);
  // Enter stores too (the view commits the editor once the key is handled).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the first editor is gone
  grid->setCurrentCell(2, 1);
  grid->editItem(grid->item(2, 1));
  editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "-2.56");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(weather.record.Monthly(kRowAverageTemperature, 2), -26);
  EXPECT_EQ(grid->item(2, 1)->text(), "-2.6");
  // Esc leaves the cell as it was: the edit is dropped, not stored.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  grid->setCurrentCell(2, 1);
  grid->editItem(grid->item(2, 1));
  editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->selectAll();
  QTest::keyClicks(editor, "99");
  QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(weather.record.Monthly(kRowAverageTemperature, 2), -26);
  EXPECT_EQ(grid->item(2, 1)->text(), "-2.6");
  // An expression is evaluated.
  grid->item(1, 1)->setText("2*3.5");
  EXPECT_EQ(weather.record.Monthly(kRowAverageTemperature, 1), 70);
  EXPECT_EQ(grid->item(1, 1)->text(), "7.0");
  // A new file rewrites the grid.
  weather.record.monthly[kRowAverageTemperature][0] = -55;
  window->Refresh();
  EXPECT_EQ(grid->item(0, 1)->text(), "-5.5");
}

TEST_F(SidePanelsTest, ControlsOfEveryPanelWork) {
  // Every display is drawn: no control says it is not available, and all
  // are enabled but the animation, which waits for "Solar Radiation", and
  // the range boxes, which wait for a component other than the daily
  // averages.
  for (const char* name : {"ButtonSynthesise", "SpeedButtonScale", "ComboGridType", "CheckContours",
                           "TrackBarOrientation", "TimeEdit", "MonthCombo"})
    ASSERT_NE(window->findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"PanelMonthly", "PanelHourly", "PanelWeekly", "PanelWind", "PanelPsychrometry", "PanelSolar"})
    for (QWidget* control : window->findChild<SidePanel*>(name)->Body()->findChildren<QWidget*>()) {
      const QString id = control->objectName();
      EXPECT_FALSE(control->toolTip().contains("not available")) << id.toStdString();
      if (id.isEmpty() || id == "SpeedButtonAnimate" || id.startsWith("Edit") || id.startsWith("SpinButton") ||
          id.startsWith("ComboBoxFrom") || id.startsWith("ComboBoxTo") || id.startsWith("qt_"))
        continue;
      EXPECT_TRUE(control->isEnabled()) << id.toStdString();
    }
}

}  // namespace

namespace {

TEST(SkyvaneHelp, AboutNamesTheVersionAndHelpOpensItsPage) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  EXPECT_TRUE(SkyvaneWindow::AboutText().startsWith("<b>Skyvane 1.10</b>"));
  std::vector<QString> texts;
  {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      texts.push_back(static_cast<QMessageBox*>(modal)->text());
      weather_test::Accept(modal);
    });
    window.ShowAbout();
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].contains("Skyvane 1.10"));
  // Help shows its page in the suite's own help window, with no desktop
  // browser asked for (there is none here).
  bool browserAsked = false;
  window.openDocument = [&](const std::string&) {
    browserAsked = true;
    return 0;
  };
  ASSERT_TRUE(window.ShowHelp());
  EXPECT_FALSE(browserAsked);
  auto* help = window.findChild<olx::HelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->CurrentPage().ends_with("/help/tools/skyvane.htm"));
  EXPECT_TRUE(help->windowTitle().startsWith("Skyvane Help"));
  // The page tells of every display the program draws, and of none as not drawn.
  const QString page = help->Browser()->toPlainText();
  EXPECT_TRUE(page.contains("Skyvane"));
  EXPECT_FALSE(page.contains("not draw", Qt::CaseInsensitive));
  EXPECT_FALSE(page.contains("greyed", Qt::CaseInsensitive));
  for (const char* display : {"MONTHLY DATA", "HOURLY DATA", "WEEKLY DATA", "WIND ANALYSIS", "PSYCHROMETRY",
                              "SOLAR POSITION", "sun-path", "wind rose", "psychrometric chart", "weekly grid"})
    EXPECT_TRUE(page.contains(display, Qt::CaseInsensitive)) << display;
  for (const char* display : {"hourly", "weekly grid", "wind roses", "psychrometric chart", "sun-path"})
    EXPECT_TRUE(SkyvaneWindow::AboutText().contains(display)) << display;
  // Asked again, the one window shows it again.
  help->hide();
  ASSERT_TRUE(window.ShowHelp());
  EXPECT_EQ(window.findChildren<olx::HelpWindow*>().size(), 1);
  EXPECT_TRUE(help->isVisible());
}

}  // namespace

// The side panels stand in their order under the location panel; a low
// window starts with the monthly data alone open, a tall one with the
// location panel open too, and keeps it open when a data panel is chosen.
TEST(SkyvaneSidePanels, TheirOrderAndTheLocationPanelByTheWindowsHeight) {
  for (int height : {600, 740}) {
    SCOPED_TRACE(height);
    ASSERT_TRUE(WriteSetting(skyvane_settings::kWindow, "10 10 1000 " + std::to_string(height)));
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    window.show();
    QApplication::processEvents();
    std::vector<std::pair<int, QString>> headers;
    for (QToolButton* b : window.findChildren<QToolButton*>())
      if (b->objectName().startsWith("Header") && b->isVisible())
        headers.push_back({b->mapTo(&window, QPoint(0, 0)).y(), b->text()});
    std::sort(headers.begin(), headers.end());
    QStringList order;
    for (const auto& h : headers) order << h.second;
    EXPECT_EQ(order, (QStringList{"LOCATION DATA", "SOLAR POSITION", "PSYCHROMETRY", "WIND ANALYSIS", "HOURLY DATA",
                                  "WEEKLY DATA", "MONTHLY DATA"}));
    auto* location = window.findChild<LocationPanel*>("PanelLocation");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->IsOpen(), height >= 695);
    EXPECT_TRUE(window.findChild<SidePanel*>("PanelMonthly")->IsOpen());
    QTest::mouseClick(window.findChild<SidePanel*>("PanelWind")->Header(), Qt::LeftButton);
    EXPECT_EQ(location->IsOpen(), height >= 695);
    EXPECT_TRUE(window.findChild<SidePanel*>("PanelWind")->IsOpen());
    EXPECT_FALSE(window.findChild<SidePanel*>("PanelMonthly")->IsOpen());
    window.close();
  }
}
