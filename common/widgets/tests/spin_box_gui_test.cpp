// The spin box: click steps by half, the held-button repeat (first after
// 500 ms, then every 100 ms; timed with tolerances), drag stepping, the end
// of a press and the box's bevels.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/escape.h"
#include "common/widgets/spin_box.h"
#include "testing/test_folder.h"

namespace {

struct Spin : ::testing::Test {
  SpinBoxHandler& handler = SharedSpinBoxHandler();
  QTimer timer;
  SpinBox box;
  bool buttonDown = false;
  int screenY = 500;
  std::vector<int> directions;     // the direction each step saw
  std::vector<qint64> times;       // when each step came
  std::vector<QObject*> senders;
  std::vector<int> clickThrough;   // ClickThroughAllowed during each step
  QElapsedTimer clock;

  void SetUp() override {
    handler.direction = 0;
    handler.pressedBox = nullptr;
    handler.SetRepeatTimer(&timer);
    handler.leftButtonDown = [this] { return buttonDown; };
    handler.cursorScreenY = [this] { return screenY; };
    handler.screenHeight = [] { return 1000; };
    box.resize(15, 20);
    box.show();
    box.onStep = [this](QObject* sender) {
      directions.push_back(handler.direction);
      times.push_back(clock.elapsed());
      senders.push_back(sender);
      clickThrough.push_back(ClickThroughAllowed);
    };
    clock.start();
  }
  void TearDown() override { handler.SetRepeatTimer(nullptr); }
  void Press(int y) {
    buttonDown = true;
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(7, y));
  }
  void Release(int y) {
    buttonDown = false;
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(7, y));
  }
  void MoveHeld(int y) { QTest::mouseEvent(QTest::MouseMove, &box, Qt::NoButton, Qt::NoModifier, QPoint(7, y)); }
};

TEST_F(Spin, ClickStepsByHalfOnceAtOnce) {
  const struct {
    int y;
    int direction;
  } cases[] = {{0, 1}, {9, 1}, {10, -1}, {19, -1}};
  for (const auto& c : cases) {
    directions.clear();
    Press(c.y);
    Release(c.y);
    ASSERT_EQ(directions.size(), 1u) << c.y;
    EXPECT_EQ(directions[0], c.direction) << c.y;
    EXPECT_EQ(senders[0], &box);
    EXPECT_EQ(clickThrough[0], 1);
  }
  EXPECT_EQ(ClickThroughAllowed, 0);
  EXPECT_EQ(handler.direction, 0);
  EXPECT_EQ(handler.pressedBox, nullptr);
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(timer.interval(), kSpinFirstRepeatMs);
}

TEST_F(Spin, HeldButtonRepeatsAfterHalfASecondThenEveryTenth) {
  Press(4);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), kSpinFirstRepeatMs);
  QTest::qWait(1050);
  const size_t held = directions.size();
  Release(4);
  // The click, one step at 500 ms and about five at 100 ms after it.
  // Timers may come late on a busy machine, never early.
  ASSERT_GE(held, 3u);
  EXPECT_LE(held, 8u);
  EXPECT_LT(times[0], 50);
  EXPECT_GE(times[1], 450);
  EXPECT_LT(times[1], 1000);
  std::vector<qint64> gaps;
  for (size_t i = 2; i < held; ++i) gaps.push_back(times[i] - times[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  const qint64 median = gaps[gaps.size() / 2];
  EXPECT_GE(median, 80);
  EXPECT_LE(median, 400);  // far below the first wait of 500 ms
  for (size_t i = 1; i < held; ++i) {
    EXPECT_EQ(senders[i], &timer);
    EXPECT_EQ(directions[i], 1);
    EXPECT_EQ(clickThrough[i], 1);
  }
  QTest::qWait(300);
  EXPECT_EQ(directions.size(), held);  // released: no more steps
}

TEST_F(Spin, ReleaseAnywhereEndsTheRepeatAtTheNextTick) {
  Press(15);
  buttonDown = false;  // released outside the box: no release event here
  EXPECT_TRUE(QTest::qWaitFor([this] { return !timer.isActive(); }, 3000));
  QTest::qWait(150);
  ASSERT_EQ(directions.size(), 2u);  // the click and the tick that found the button up
  EXPECT_EQ(directions[1], -1);
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(handler.direction, 0);
  EXPECT_EQ(handler.pressedBox, nullptr);
  EXPECT_EQ(timer.interval(), kSpinFirstRepeatMs);
}

TEST_F(Spin, DragStepsEverySixPixelsAndStopsTheRepeat) {
  box.resize(15, 40);
  Press(20);  // lower half: down
  ASSERT_EQ(directions.size(), 1u);
  MoveHeld(25);  // five pixels: nothing
  EXPECT_EQ(directions.size(), 1u);
  EXPECT_TRUE(timer.isActive());
  MoveHeld(13);  // seven up
  ASSERT_EQ(directions.size(), 2u);
  EXPECT_EQ(directions[1], 1);
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(box.tag, 13);
  MoveHeld(19);  // six down
  ASSERT_EQ(directions.size(), 3u);
  EXPECT_EQ(directions[2], -1);

  // Against the screen's edges every move steps, up at the top, down at the bottom.
  screenY = 0;
  MoveHeld(20);
  MoveHeld(21);
  screenY = 998;
  MoveHeld(20);
  ASSERT_EQ(directions.size(), 6u);
  EXPECT_EQ(directions[3], 1);
  EXPECT_EQ(directions[4], 1);
  EXPECT_EQ(directions[5], -1);
  QTest::qWait(600);
  EXPECT_EQ(directions.size(), 6u);  // the drag ended the repeat
  Release(20);
  EXPECT_EQ(handler.pressedBox, nullptr);
}

TEST_F(Spin, OnlyTheLeftButtonOnABoxCounts) {
  QTest::mousePress(&box, Qt::RightButton, Qt::NoModifier, QPoint(7, 3));
  EXPECT_TRUE(directions.empty());
  EXPECT_EQ(handler.pressedBox, nullptr);
  QObject other;
  handler.MouseDown(&other, Qt::LeftButton, Qt::NoModifier, 7, 3);
  EXPECT_EQ(handler.pressedBox, nullptr);
  EXPECT_FALSE(timer.isActive());

  // A box without a step handler is tracked but steps nothing.
  box.onStep = nullptr;
  Press(3);
  EXPECT_EQ(handler.pressedBox, &box);
  EXPECT_EQ(handler.direction, 1);
  Release(3);
  EXPECT_TRUE(directions.empty());
}

TEST_F(Spin, ATickInsideAStepIsIgnored) {
  box.onStep = [this](QObject* sender) {
    directions.push_back(handler.direction);
    if (sender == &timer) handler.TimerTick(&timer);  // a step handler that pumps events
  };
  Press(3);
  buttonDown = true;
  handler.TimerTick(&timer);
  EXPECT_EQ(directions.size(), 2u);
  EXPECT_EQ(timer.interval(), kSpinRepeatMs);
  Release(3);
}

TEST_F(Spin, BevelsShowWhichHalfIsPressed) {
  box.resize(15, 20);
  handler.DrawBox(&box);
  const QRgb light = box.palette().color(QPalette::Light).rgb() & 0xFFFFFF;
  const QRgb dark = box.palette().color(QPalette::Dark).rgb() & 0xFFFFFF;
  const QRgb text = box.palette().color(QPalette::ButtonText).rgb() & 0xFFFFFF;
  ASSERT_NE(light, dark);
  auto at = [&](int x, int y) { return box.Picture().pixel(x, y) & 0xFFFFFF; };
  // Raised: light on the left and top, dark on the right and bottom of each half.
  EXPECT_EQ(at(1, 4), light);
  EXPECT_EQ(at(13, 4), dark);
  EXPECT_EQ(at(1, 15), light);
  EXPECT_EQ(at(7, 5), text);   // the up arrow's tip
  EXPECT_EQ(at(6, 6), text);
  EXPECT_EQ(at(7, 15), text);  // the down arrow's tip
  handler.DrawBevel(&box, 1, 1);
  EXPECT_EQ(at(1, 4), dark);
  EXPECT_EQ(at(13, 4), light);
  EXPECT_EQ(at(1, 15), light);  // the lower half stays raised
  handler.DrawBevel(&box, 2, 1);
  EXPECT_EQ(at(1, 15), dark);
  const QImage big = box.Picture().scaled(150, 200);
  big.save(QString::fromStdString(olx::testing::TestFolder()) + "/spin_box.png");
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) big.save(QString(keep) + "/spin_box.png");

  box.parentColour = true;
  handler.DrawBox(&box);
  EXPECT_EQ(at(0, 5), dark);     // inset frame: shadow on the left
  EXPECT_EQ(at(14, 5), light);   // highlight on the right
}

}  // namespace
