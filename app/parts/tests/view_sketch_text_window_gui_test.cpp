// The model view's sketch texts from another program over the real socket:
// view.draw.text writes in the model view's line colour, which set.view.pen
// sets, and by default in a colour that shows on the view's black (it was
// black on black, so the text never showed).
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "testing/serve_while.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr auto& SendSketchWords = test_support::ExecuteAsPeer;

struct ViewSketchTextTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  QImage Shown() {
    QApplication::processEvents();
    return *window->Canvas().canvas.Canvas()->Image();
  }
  static int Count(const QImage& a, bool (*is)(const QColor&)) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += is(a.pixelColor(x, y));
    return n;
  }
  static bool Magenta(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() > 200; }
  static bool Bright(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }
};

}  // namespace

TEST_F(ViewSketchTextTest, TheTextIsWrittenInTheLineColourThePenSets) {
  constexpr int32_t ack = olx::dde::kAcknowledged;
  const std::string text = "view.draw.text 5000 4500 3000 WWWWWWWWWWWW";
  // Inside the house, on the black: a text in the default line colour
  // shows bright.
  ASSERT_EQ(SendSketchWords({"view.plan", "view.fit"}), (std::vector<int32_t>{ack, ack}));
  const QImage before = Shown();
  ASSERT_EQ(SendSketchWords({"view.draw.text 5000 2000 0 WWWWWWWWWWWW", "view.update"}),
            (std::vector<int32_t>{ack, ack}));
  EXPECT_GT(Count(Shown(), &Bright) - Count(before, &Bright), 30) << "the text shows on the black";
  // After set.view.pen the text takes the pen's colour.
  ASSERT_EQ(SendSketchWords({"view.plan", "view.fit", "set.view.pen FF00FF 1"}),
            (std::vector<int32_t>{ack, ack, ack}));
  const int magentaBefore = Count(Shown(), &Magenta);
  ASSERT_EQ(SendSketchWords({text, "view.update"}), (std::vector<int32_t>{ack, ack}));
  EXPECT_GT(Count(Shown(), &Magenta) - magentaBefore, 30) << "the text in the pen's colour";
}

// The screen text takes the same colours: it was written in the canvas's
// font colour, which a redraw leaves black, so it did not show either.
TEST_F(ViewSketchTextTest, TheScreenTextIsWrittenInTheLineColourToo) {
  constexpr int32_t ack = olx::dde::kAcknowledged;
  ASSERT_EQ(SendSketchWords({"view.plan", "view.fit"}), (std::vector<int32_t>{ack, ack}));
  const QImage before = Shown();
  ASSERT_EQ(SendSketchWords({"view.draw.text2 20 200 WWWWWWWWWWWWWWWWWWWWWWWW"}), (std::vector<int32_t>{ack}));
  EXPECT_GT(Count(Shown(), &Bright) - Count(before, &Bright), 30) << "the text shows on the black";
  ASSERT_EQ(SendSketchWords({"view.plan", "view.fit", "set.view.pen FF00FF 1"}),
            (std::vector<int32_t>{ack, ack, ack}));
  const int magentaBefore = Count(Shown(), &Magenta);
  ASSERT_EQ(SendSketchWords({"view.draw.text2 20 200 WW<SUB>W</SUB>WWWWWWWWWWWWWWWWWWWWW"}), (std::vector<int32_t>{ack}));
  EXPECT_GT(Count(Shown(), &Magenta) - magentaBefore, 30) << "the text in the pen's colour";
}
