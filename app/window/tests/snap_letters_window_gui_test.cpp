// The status bar's snap panel of the real main window: "Snaps:" and the
// eight letters each stay in their own place, whatever the font, so no
// letter is drawn over the word or over its neighbour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "app/window/main_window.h"
#include "app/window/snap_letters_panel.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SnapLettersWindow : MainWindowTest {
  // The columns of the panel's picture that hold dark (text) pixels.
  static std::vector<int> DarkColumns(const QImage& picture) {
    std::vector<int> columns;
    for (int x = 0; x < picture.width(); ++x)
      for (int y = 0; y < picture.height(); ++y)
        if (qGray(picture.pixel(x, y)) < 100) {
          columns.push_back(x);
          break;
        }
    return columns;
  }
};

TEST_F(SnapLettersWindow, TheWordAndEachLetterKeepToTheirPlaces) {
  ShowWindow(1000, 700);
  auto* panel = window->findChild<SnapLettersPanel*>("StatusPanel1");
  ASSERT_NE(panel, nullptr);
  EditCursorClass& cursor = window->Editing();

  // All snaps off: only the word is dark, and it ends before the first letter.
  cursor.snapFlags = 0;
  panel->update();
  QApplication::processEvents();
  const std::vector<int> word = DarkColumns(panel->grab().toImage());
  ASSERT_FALSE(word.empty());
  EXPECT_LT(word.back(), 38) << "\"Snaps:\" runs into the letters";

  // One letter on at a time: its dark pixels lie within its own 10 pixels.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    cursor.snapFlags = SnapLettersPanel::kLetterBits[i];
    panel->update();
    QApplication::processEvents();
    std::vector<int> dark;
    for (int x : DarkColumns(panel->grab().toImage()))
      if (x >= 38) dark.push_back(x);
    ASSERT_FALSE(dark.empty());
    EXPECT_GE(dark.front(), 38 + 10 * i);
    EXPECT_LT(dark.back(), 38 + 10 * (i + 1));
  }
}

}  // namespace
