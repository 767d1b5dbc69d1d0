// Marked-up labels that another program writes on the model view over the
// real socket (view.draw.text2 x y text): the colour tags colour the pieces
// that follow them ("<R>" red, "<Y>" yellow, "<#RRGGBB>" a colour value whose
// lowest byte is red, so "<#FF0000>" is blue), and the letters stand on the
// row given, the model view's text alignment being TA_BASELINE from the
// start (they were written below it, top-aligned).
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

constexpr auto& SendMarkupWords = test_support::ExecuteAsPeer;

struct MarkupTextWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  QImage Shown() {
    QApplication::processEvents();
    return *window->Canvas().canvas.Canvas()->Image();
  }
  // Pixels of the colour within the box.
  static int CountIn(const QImage& a, const QRect& box, QRgb colour) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  }
};

}  // namespace

TEST_F(MarkupTextWindow, ColourTagsColourThePiecesThatFollowThem) {
  constexpr int32_t ack = olx::dde::kAcknowledged;
  ASSERT_EQ(SendMarkupWords({"view.plan", "view.fit"}), (std::vector<int32_t>{ack, ack}));
  // Each piece on a row of its own, in the view's empty top-left corner.
  const QImage before = Shown();
  const QRect corner(0, 0, 220, 120);
  ASSERT_EQ(CountIn(before, corner, qRgb(255, 0, 0)), 0);
  ASSERT_EQ(CountIn(before, corner, qRgb(0, 0, 255)), 0);
  ASSERT_EQ(SendMarkupWords({"view.draw.text2 10 30 <R>WWWW</R>", "view.draw.text2 10 60 <#FF0000>WWWW</#>",
                             "view.draw.text2 10 90 <Y>WWWW</Y>", "view.update"}),
            (std::vector<int32_t>{ack, ack, ack, ack}));
  // The model view writes these labels on their baseline (its text
  // alignment starts as TA_BASELINE): the letters stand on the row given.
  const QImage shown = Shown();
  EXPECT_GT(CountIn(shown, QRect(0, 0, 220, 31), qRgb(255, 0, 0)), 20) << "<R> writes red";
  EXPECT_EQ(CountIn(shown, QRect(0, 0, 220, 31), qRgb(0, 0, 255)), 0);
  EXPECT_GT(CountIn(shown, QRect(0, 31, 220, 30), qRgb(0, 0, 255)), 20) << "<#FF0000> is blue: its lowest byte is red";
  EXPECT_EQ(CountIn(shown, QRect(0, 31, 220, 30), qRgb(255, 0, 0)), 0) << "nothing below the first baseline";
  EXPECT_GT(CountIn(shown, QRect(0, 61, 220, 30), qRgb(255, 255, 0)), 20) << "<Y> writes yellow";
}
