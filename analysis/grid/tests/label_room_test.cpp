// Room for labels: a box is taken only when it keeps its gap to every box
// taken before; the lattice steps are the smallest at which labels stay clear.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/grid/label_room.h"

namespace {

TEST(LabelRoom, ABoxIsTakenOnlyClearOfTheOthers) {
  LabelRoom room(2.0f);
  EXPECT_TRUE(room.Take({100, 100, 20, 10}));
  struct Case {
    LabelBox box;
    bool taken;
  };
  const Case cases[] = {
      {{110, 105, 20, 10}, false},  // overlapping
      {{121, 100, 20, 10}, false},  // 1 pixel apart: inside the gap
      {{124, 100, 20, 10}, true},   // 4 pixels apart: clear
      {{100, 113, 20, 10}, true},   // below, clear
      {{100, 88, 20, 10}, true},    // above, 2 clear
      {{-300, -300, 20, 10}, true},
      {{5000, 100, 20, 10}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(room.Take(c.box), c.taken) << c.box.left << "," << c.box.top;
  // What was taken in turn blocks its own place.
  EXPECT_FALSE(room.Take({124, 100, 20, 10}));
}

// Labels 36 x 11 pixels centred on nodes `dx` and `dy` apart, with 4 clear:
// a column step k needs k * dx >= 40, a row step m needs m * dy >= 15.
TEST(LabelSteps, TheSmallestStepsAtWhichTheLabelsStayClear) {
  struct Case {
    float dx, dy;
    int columnStep, rowStep;
  };
  const Case cases[] = {
      {50, 20, 1, 1},  // room for all
      {9.5f, 20, 5, 1},  // 5 x 9.5 = 47.5 >= 40; 4 x 9.5 = 38 is not
      {20, 5, 2, 3},   // 2 x 20 = 40; 3 x 5 = 15
      {1, 1, 12, 12},  // one label: the whole grid is narrower than it
  };
  const int cols = 12, rows = 12;
  for (const Case& c : cases) {
    std::vector<LabelBox> boxes;
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) boxes.push_back({col * c.dx - 18, r * c.dy - 11, 36, 11});
    const std::vector<char> shown(boxes.size(), 1);
    EXPECT_EQ(LabelSteps(cols, rows, boxes, shown, 4.0f), std::make_pair(c.columnStep, c.rowStep))
        << c.dx << " x " << c.dy;
  }
  // Nodes without a label never stand in the way.
  std::vector<LabelBox> boxes;
  std::vector<char> shown;
  for (int col = 0; col < 4; ++col) {
    boxes.push_back({col * 25.0f, 0, 36, 11});
    shown.push_back(col % 2 == 0);  // only every second node has a value
  }
  EXPECT_EQ(LabelSteps(4, 1, boxes, shown, 4.0f), std::make_pair(1, 1));
}

}  // namespace
