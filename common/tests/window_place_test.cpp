#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "common/settings.h"
#include "common/window_place.h"

namespace {

WindowPlaceContext Desktop(bool withMain) {
  WindowPlaceContext ctx;
  ctx.currentSize = QSize(300, 200);
  ctx.currentGeometry = QRect(5, 5, 300, 200);
  ctx.hasMainWindow = withMain;
  ctx.mainWindow = QRect(100, 50, 800, 600);
  ctx.screen = QRect(0, 0, 1280, 1024);
  return ctx;
}

TEST(WindowPlaceTest, StoredTextsResolveOntoTheScreen) {
  struct Case { const char* stored; bool main; QRect expected; };
  const Case cases[] = {
      {"10 10 627 402", true, QRect(10, 10, 627, 402)},
      {"-1 -1 450 350", true, QRect(350, 250, 300, 200)},  // centred over main, own size kept
      {"-1 -1 450 350", false, QRect(10, 10, 450, 350)},
      {"40 -5 450 350", true, QRect(350, 250, 300, 200)},  // either coordinate negative centres
      {"2000 100 400 300", false, QRect(1270, 100, 400, 300)},
      {"100 5000 400 300", false, QRect(100, 1014, 400, 300)},
      {"1280 1024 400 300", false, QRect(1280, 1024, 400, 300)},  // on the edge is not beyond
      {"20 30 0 1", false, QRect(20, 30, 300, 200)},        // tiny size keeps the window's own
      {"20 30 2 2", false, QRect(20, 30, 2, 2)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveWindowPlace(c.stored, "", Desktop(c.main)), c.expected) << c.stored;
}

TEST(WindowPlaceTest, IncompleteTextFallsBackToTheDefault) {
  EXPECT_EQ(ResolveWindowPlace("20 30", "10 10 627 402", Desktop(false)), QRect(10, 10, 627, 402));
  EXPECT_EQ(ResolveWindowPlace("rubbish", "10 10 627 402", Desktop(false)), QRect(10, 10, 627, 402));
  // Neither complete: centred like a "-1 -1 0 0" place.
  EXPECT_EQ(ResolveWindowPlace("", "", Desktop(true)), QRect(350, 250, 300, 200));
  EXPECT_EQ(ResolveWindowPlace("1 2 3", "4 5", Desktop(false)), QRect(10, 10, 300, 200));
}

TEST(WindowPlaceTest, AFirstStartTakesAShareOfTheScreenCentred) {
  struct Case { QSize designed; QRect screen; double share; QRect expected; };
  const Case cases[] = {
      // 80% of 1920 x 1080 is 1536 x 864, (1920 - 1536) / 2 = 192 in, (1080 - 864) / 2 = 108 down.
      {QSize(800, 600), QRect(0, 0, 1920, 1080), 0.8, QRect(192, 108, 1536, 864)},
      // 80% of 1280 x 800 is 1024 x 640, 128 in and 80 down.
      {QSize(800, 600), QRect(0, 0, 1280, 800), 0.8, QRect(128, 80, 1024, 640)},
      // Never below the designed size: 60% of 1280 x 800 is 768 x 480, the height stays 648.
      {QSize(543, 648), QRect(0, 0, 1280, 800), 0.6, QRect(256, 76, 768, 648)},
      // Never beyond the screen.
      {QSize(2000, 1500), QRect(0, 0, 1280, 800), 0.8, QRect(0, 0, 1280, 800)},
      // On a screen right of the first, below a 30-pixel panel: 1024 x 795 centred there.
      {QSize(800, 600), QRect(1920, 30, 1280, 994), 0.8, QRect(1920 + 128, 30 + 99, 1024, 795)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstStartPlace(c.designed, c.screen, c.share), c.expected)
        << c.screen.width() << " x " << c.screen.height() << " share " << c.share;
}

TEST(WindowPlaceTest, CentringTruncatesAndClampsToZero) {
  EXPECT_EQ(CentreControlOn(QRect(0, 0, 101, 51), QRect(7, 7, 50, 20)), QRect(25, 15, 50, 20));
  EXPECT_EQ(CentreControlOn(QRect(0, 0, 100, 100), QRect(0, 0, 300, 300)), QRect(0, 0, 300, 300));
  EXPECT_EQ(CentreControlOn(QRect(10, 10, 100, 100), QRect(0, 0, 103, 103)), QRect(9, 9, 103, 103));  // -1.5 truncates to -1
}

TEST(WindowPlaceTest, SavedPlaceReadsBackAndCtrlSkipsIt) {
  SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00");
  std::remove(SettingsFileForKey(SettingsKey).c_str());
  EXPECT_EQ(WriteWindowPlacement("MaterialsWindow", QRect(0, 0, 9, 9), false), 0);
  char text[64];
  EXPECT_EQ(ReadSettingString("MaterialsWindow", text, "", sizeof(text)), 0);  // nothing written

  ASSERT_EQ(WriteWindowPlacement("MaterialsWindow", QRect(120, 80, 640, 480), true), 1);
  ReadSettingString("MaterialsWindow", text, "", sizeof(text));
  EXPECT_STREQ(text, "120 80 640 480");
  EXPECT_EQ(ReadWindowPlacement("MaterialsWindow", "-1 -1 450 350", Desktop(false), Qt::NoModifier),
            QRect(120, 80, 640, 480));
  EXPECT_EQ(ReadWindowPlacement("MaterialsWindow", "-1 -1 450 350", Desktop(false), Qt::ControlModifier),
            QRect(10, 10, 450, 350));
  // A maximised window leaves the stored place as it was.
  EXPECT_EQ(WriteWindowPlacement("MaterialsWindow", QRect(0, 0, 1280, 1024), false), 0);
  ReadSettingString("MaterialsWindow", text, "", sizeof(text));
  EXPECT_STREQ(text, "120 80 640 480");
  SetSettingsKey("SOFTWARE\\Vantrel\\Tools");
}

TEST(WindowPlaceTest, ParseCountsIntegers) {
  int v[4] = {};
  EXPECT_EQ(ParseWindowPlace("1 -2 3 4 5", v), 4);
  EXPECT_EQ(v[1], -2);
  EXPECT_EQ(ParseWindowPlace("1 2 x 4", v), 2);
  EXPECT_EQ(ParseWindowPlace("99999999999 1 1 1", v), 0);
  // The int limits themselves are read, held where sums cannot overflow.
  EXPECT_EQ(ParseWindowPlace("-2147483648 2147483647 2147483647 -2147483648", v), 4);
  EXPECT_EQ(v[0], -kWindowPlaceLimit);
  EXPECT_EQ(v[1], kWindowPlaceLimit);
  EXPECT_EQ(v[2], kWindowPlaceLimit);
  EXPECT_EQ(v[3], -kWindowPlaceLimit);
  EXPECT_EQ(FormatWindowPlace(QRect(-3, 4, 5, 6)), "-3 4 5 6");
}

}  // namespace

TEST(FitPlaceOnScreens, EveryPlaceEndsWhollyOnOneScreen) {
  const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const struct {
    QRect place;
    QRect fitted;
  } cases[] = {
      {{100, 100, 800, 600}, {100, 100, 800, 600}},              // already on the first
      {{1, 1, 99999, 99999}, {0, 0, 1920, 1080}},                // too big: the screen's size
      {{2000, 100, 800, 600}, {2000, 100, 800, 600}},            // on the second
      {{1800, 50, 400, 300}, {1920, 50, 400, 300}},              // mostly on the second
      {{-5000, -5000, 400, 300}, {0, 0, 400, 300}},              // far off: the nearest
      // Near the int limits (as far as a rectangle reaches without overflowing).
      {{INT_MAX - 10, INT_MAX - 10, 10, 10}, {3190, 1014, 10, 10}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1920, 1080}},
      {{INT_MIN, 5, 400, 0}, {0, 5, 400, 1}},                    // no height: one pixel
  };
  for (const auto& c : cases) {
    const QRect got = FitPlaceOnScreens(c.place, screens);
    EXPECT_EQ(got, c.fitted) << c.place.x() << " " << c.place.y() << " " << c.place.width();
    bool whole = false;
    for (const QRect& s : screens) whole = whole || s.contains(got);
    EXPECT_TRUE(whole);
  }
  EXPECT_EQ(FitPlaceOnScreens(QRect(5, 6, 7, 8), {}), QRect(5, 6, 7, 8));
}

TEST(FitPlaceOnScreens, AStoredPlaceIsFittedWhenTheScreensAreGiven) {
  WindowPlaceContext ctx;
  ctx.currentSize = QSize(300, 200);
  ctx.screen = QRect(0, 0, 1024, 768);
  ctx.screens = {QRect(0, 0, 1024, 740)};
  EXPECT_EQ(ResolveWindowPlace("1 1 99999 99999", "1 1 800 600", ctx), QRect(0, 0, 1024, 740));
  EXPECT_EQ(ResolveWindowPlace("900 700 400 300", "1 1 800 600", ctx), QRect(624, 440, 400, 300));
  // The int limits in a settings file: a place on the screen, no overflow
  // on the way (the sanitizer runs start every window with them).
  const struct {
    const char* stored;
    QRect place;
  } extremes[] = {
      {"2147483647 2147483647 2147483647 2147483647", QRect(0, 0, 1024, 740)},
      {"-2147483648 -2147483648 -2147483648 -2147483648", QRect(10, 10, 300, 200)},
      {"2147483647 -2147483648 400 300", QRect(10, 10, 400, 300)},
      {"1014 758 2147483647 2147483647", QRect(0, 0, 1024, 740)},
  };
  for (const auto& e : extremes) EXPECT_EQ(ResolveWindowPlace(e.stored, "1 1 800 600", ctx), e.place) << e.stored;
}
