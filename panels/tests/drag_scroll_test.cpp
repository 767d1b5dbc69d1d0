// Dragging a page's background: the contents follow the mouse, never above
// the top and never further than 15 pixels short of their height.
#include <gtest/gtest.h>

#include "panels/drag_scroll.h"

namespace {

TEST(DragScroll, TheContentsFollowTheMouseWithinTheirHeight) {
  DragScroll d;
  EXPECT_EQ(d.Move(100, 500), 0) << "no press, no scroll";
  d.Press(300);
  EXPECT_EQ(d.Move(300, 500), 0);
  EXPECT_EQ(d.Move(200, 500), -100);  // up: the contents move up
  EXPECT_EQ(d.offset, -100);
  EXPECT_EQ(d.Move(250, 500), 50);
  EXPECT_EQ(d.offset, -50);
  EXPECT_EQ(d.Move(400, 500), 50) << "never above the top";
  EXPECT_EQ(d.offset, 0);
  EXPECT_EQ(d.Move(-200, 500), 0) << "a move past the end is refused";
  EXPECT_EQ(d.Move(-180, 500), 0);
  EXPECT_EQ(d.offset, 0);
  d.Release();
  EXPECT_EQ(d.Move(100, 500), 0);
  // A later drag starts from where the last one left the contents.
  d.Press(400);
  EXPECT_EQ(d.Move(100, 500), -300);
  d.Release();
  d.Press(400);
  EXPECT_EQ(d.Move(300, 500), -100);
  EXPECT_EQ(d.offset, -400);
  EXPECT_EQ(d.Move(200, 500), 0) << "-500 lies beyond 15 - 500";
}

}  // namespace
