// The analysis grid's node values on the real main window, as a new user
// meets them: each shipped sample opened as `scripts/run` opens it, at the
// zoom it opens with in a window of the size the testers had (800 x 650),
// the grid shown and "Show Node Values" ticked. Every value written can be
// read: no two run together into one word; where the nodes lie too close an
// even share of them keeps its value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/draw3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GridNodeValues : MainWindowTest, ::testing::WithParamInterface<const char*> {
  void TearDown() override {
    TheGrid.header.shownInViews = 0;
    MainWindowTest::TearDown();
  }
  QImage ViewPicture() {
    window->RedrawCanvas();
    QApplication::processEvents();
    return window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QCheckBox* ValuesBox() {
    for (QCheckBox* box : window->Grid().Panel().flagBox)
      if (box && box->text() == "Show Node &Values") return box;
    return nullptr;
  }
};

// The words written in a band of the picture: runs of columns holding
// pixels that the values changed (not the yellow node crosses), the gaps
// between the characters of a word narrower than 4 pixels.
std::vector<std::pair<int, int>> Words(const QImage& without, const QImage& with, int top, int bottom) {
  std::vector<std::pair<int, int>> words;
  for (int x = 0; x < with.width(); ++x) {
    bool ink = false;
    for (int y = std::max(0, top); y <= std::min(with.height() - 1, bottom) && !ink; ++y)
      ink = with.pixel(x, y) != without.pixel(x, y) && (with.pixel(x, y) & 0xFFFFFF) != 0xFFFF00;
    if (!ink) continue;
    if (!words.empty() && words.back().second >= x - 3) words.back().second = x;
    else words.emplace_back(x, x);
  }
  return words;
}

TEST_P(GridNodeValues, EveryValueShownCanBeRead) {
  const std::string sample = GetParam();
  ShowWindow(800, 650);
  StartWithSampleCopy(sample, sample + "-copy.olx");
  ASSERT_FALSE(HasFailure());
  // Display Analysis Grid, with values of four digits and two decimals.
  window->Grid().Panel().showButton->click();
  ASSERT_TRUE(TheGrid.header.shownInViews);
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) TheGrid.SetValue(c, r, 1000.25f + float(c + r), 0);
  const QImage without = ViewPicture();
  QCheckBox* values = ValuesBox();
  ASSERT_NE(values, nullptr);
  values->click();
  ASSERT_TRUE(TheGrid.header.displayFlags & kGridShowValues);
  const QImage with = ViewPicture();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    with.save(QString::fromLocal8Bit(dir) + QString::fromStdString("/grid-values-" + sample + ".png"));

  // The widest value, in the values' own 7-point text.
  Draw3DClass& canvas = window->Canvas().canvas;
  DrawCanvas* text = canvas.Canvas();
  const int kept = text->font.pointSize;
  text->font.pointSize = 7;
  const int wide = int(canvas.GetTextWidth("1099.25")) + 2;
  text->font.pointSize = kept;

  int written = 0, rowsSeen = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r) {
    Vector3D p;
    TheGrid.GridToDisplayPoint(0.0f, float(r), &p);
    float at[2];
    canvas.ModelToScreen(at, p.x, p.y, p.z);
    if (at[1] < 12 || at[1] >= with.height()) continue;
    const auto words = Words(without, with, int(at[1]) - 9, int(at[1]) - 3);
    if (!words.empty()) ++rowsSeen;
    written += int(words.size());
    for (const auto& [x0, x1] : words)
      EXPECT_LE(x1 - x0 + 1, wide) << sample << ": row " << r << " has text running from " << x0 << " to " << x1;
  }
  EXPECT_GT(rowsSeen, 0) << sample << ": no value was written";
  EXPECT_GT(written, 2 * rowsSeen) << sample;
}

INSTANTIATE_TEST_SUITE_P(Samples, GridNodeValues,
                         ::testing::Values("small_house", "box_room", "community_hall", "site_with_neighbours"));

}  // namespace
