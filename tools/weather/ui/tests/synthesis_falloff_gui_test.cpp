// Dragging one hour of the synthesiser's profile with Ctrl held: the hours
// around it follow by the cosine-squared falloff, worked by hand below.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <cmath>

#include "common/widgets/drawing_panel.h"
#include "tools/weather/hourly_synthesis.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/weather_data.h"

TEST(SynthesisFalloff, NeighboursOfAPointDraggedWithCtrlFollowByTheCosineSquaredOfTheirDistance) {
  WeatherDataClass weather;
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotTemperature] = 290, hour.slot[kSlotHumidity] = 90;
  SkyvaneWindow window(weather);
  window.resize(1000, 700);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  QTest::mouseClick(window.findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
  auto* box = window.findChild<SynthesiseBox*>("SynthesiseBox");
  ASSERT_NE(box, nullptr);
  box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
  auto* canvas = box->findChild<DrawingImage*>("GraphCanvas");
  auto* grid = box->findChild<QTableWidget*>("GridProfile");
  ASSERT_TRUE(canvas && grid);
  Graph2DClass& graph = box->Graph();
  auto at = [&](float hour, float y) {
    float p[2];
    graph.ToScreen(p, hour, y);
    return QPoint(int(std::lround(p[0])), int(std::lround(p[1])));
  };
  // 29 degrees lie at (29 + 20) / 70 = 0.7 on the graph; 0.8 is 36 degrees.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at(12.0f, 0.7f));
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ControlModifier, at(12.0f, 0.7f));
  QTest::mouseEvent(QTest::MouseMove, canvas, Qt::NoButton, Qt::ControlModifier, at(12.0f, 0.8f));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ControlModifier, at(12.0f, 0.8f));
  // Up by 0.1 (7 degrees); an hour n away (n < 4, same value before the drag)
  // follows by 0.1 x (0.4 - 0) x 2.5 x cos^2(n pi / 8), in degrees
  // 7 x 0.8536 = 5.975, 7 x 0.5 = 3.5 and 7 x 0.1464 = 1.025; four hours
  // away nothing moves. Both sides alike.
  const double follow[] = {7.0, 5.975, 3.5, 1.025, 0.0, 0.0};
  for (int n = 0; n <= 5; ++n)
    for (int h : {12 - n, 12 + n}) {
      SCOPED_TRACE(h);
      EXPECT_NEAR(grid->item(1, h + 1)->text().toDouble(), 29.0 + follow[n], 0.1);
    }
  box->close();
  window.close();
}
