// The mouse on the synthesiser's graph as a user moves it: a rectangle drawn
// with Shift held chooses the points inside it, and dragging one of them
// moves them all by as much (the grid and Undo follow); with Ctrl a dragged
// point takes its neighbours part of the way; a right click
// without a drag opens the profile menu; and the window opened again takes
// the day chosen meanwhile on the main window's hourly slider.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

#include "common/widgets/drawing_panel.h"
#include "tools/weather/hourly_synthesis.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/weather_data.h"

// The synthesiser opened on a year whose every hour reads `tenths` of a
// degree and 90 %, and the screen point of a graph position.
class SynthesisGraphMouse : public ::testing::Test {
 protected:
  void Open(std::int16_t tenths) {
    for (auto& day : weather.record.hourly)
      for (auto& hour : day) hour.slot[kSlotTemperature] = tenths, hour.slot[kSlotHumidity] = 90;
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1000, 700);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    QTest::mouseClick(window->findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
    box = window->findChild<SynthesiseBox*>("SynthesiseBox");
    ASSERT_NE(box, nullptr);
    box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    canvas = box->findChild<DrawingImage*>("GraphCanvas");
    grid = box->findChild<QTableWidget*>("GridProfile");
    ASSERT_TRUE(canvas && grid);
  }
  QPoint At(float hour, float y) {
    float p[2];
    box->Graph().ToScreen(p, hour, y);
    return QPoint(int(std::lround(p[0])), int(std::lround(p[1])));
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
  SynthesiseBox* box = nullptr;
  DrawingImage* canvas = nullptr;
  QTableWidget* grid = nullptr;
};

TEST_F(SynthesisGraphMouse, ARectangleChoosesPointsThatThenMoveTogether) {
  ASSERT_NO_FATAL_FAILURE(Open(200));
  auto* undo = box->findChild<QPushButton*>("ButtonUndo");
  ASSERT_TRUE(undo);
  ASSERT_EQ(box->SelectedLine(), kLineTemperature);
  Graph2DClass& graph = box->Graph();
  auto at = [&](float hour, float y) { return At(hour, y); };
  // 20 degrees: (20 + 20) / 70 on the graph; 27 degrees a tenth higher.
  const float level = 40.0f / 70.0f;
  // Shift and a rectangle from before 00:00 to between 05:00 and 06:00.
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, at(-0.4f, level + 0.05f));
  QTest::mouseMove(canvas, at(2.0f, level - 0.02f));
  QTest::mouseMove(canvas, at(5.5f, level - 0.05f));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, at(5.5f, level - 0.05f));
  int chosen = 0;
  for (int h = 0; h < 24; ++h) chosen += graph.series.points[h].selected != 0;
  EXPECT_EQ(chosen, 6);
  EXPECT_FALSE(undo->isEnabled());
  // 03:00 dragged up by 7 degrees: 00:00 to 05:00 read 27.0, 06:00 still 20.0.
  QTest::mousePress(canvas, Qt::LeftButton, {}, at(3.0f, level));
  QTest::mouseMove(canvas, at(3.0f, level + 0.05f));
  QTest::mouseMove(canvas, at(3.0f, level + 0.1f));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(3.0f, level + 0.1f));
  for (int h = 0; h < 6; ++h) EXPECT_NEAR(grid->item(1, h + 1)->text().toDouble(), 27.0, 0.15) << h;
  EXPECT_EQ(grid->item(1, 7)->text(), "20.0");
  EXPECT_EQ(grid->item(2, 1)->text(), "90");
  EXPECT_TRUE(undo->isEnabled());
  // With Ctrl the neighbours of a dragged point follow in part: 15:00 up
  // by 7 degrees takes 14:00 and 16:00 part of the way, 11:00 stays.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at(15.0f, level));  // 15:00 alone chosen
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ControlModifier, at(15.0f, level));
  for (float up : {0.05f, 0.1f})  // Ctrl held while the mouse moves
    QTest::mouseEvent(QTest::MouseMove, canvas, Qt::NoButton, Qt::ControlModifier, at(15.0f, level + up));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ControlModifier, at(15.0f, level + 0.1f));
  EXPECT_NEAR(grid->item(1, 16)->text().toDouble(), 27.0, 0.15);
  for (int h : {14, 16}) {
    const double moved = grid->item(1, h + 1)->text().toDouble();
    EXPECT_GT(moved, 20.05) << h;
    EXPECT_LT(moved, 26.95) << h;
  }
  EXPECT_EQ(grid->item(1, 12)->text(), "20.0");
  // A right click without a drag: the profile menu at the mouse.
  QMenu* profile = box->findChild<QMenu*>("PopupMenuProfile");
  ASSERT_NE(profile, nullptr);
  QTest::mouseClick(canvas, Qt::RightButton, {}, at(12.0f, 0.2f));
  EXPECT_TRUE(profile->isVisible());
  profile->hide();

  // Closed (the change dropped), the main window's hourly slider moved to the
  // 100th day: opened again, the editor edits that day.
  box->close();
  EXPECT_EQ(weather.record.hourly[0][3].slot[kSlotTemperature], 200);
  window->findChild<QSlider*>("TrackBarHourlyDate")->setValue(99);
  QTest::mouseClick(window->findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
  EXPECT_EQ(box->EditedDay(), 99);
  EXPECT_EQ(box->findChild<QSlider*>("TrackBarDay")->value(), 99);
  box->close();
  window->close();
}

// Dragging one hour with Ctrl held: the hours around it follow by the
// cosine-squared falloff, worked by hand below.
TEST_F(SynthesisGraphMouse, NeighboursOfAPointDraggedWithCtrlFollowByTheCosineSquaredOfTheirDistance) {
  ASSERT_NO_FATAL_FAILURE(Open(290));
  auto at = [&](float hour, float y) { return At(hour, y); };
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
  window->close();
}
