#pragma once
// Scrolling a side-panel page by dragging its background: the press y is
// kept, each move scrolls the contents by the mouse's travel, and the
// accumulated offset stays between 0 (the top) and 15 pixels short of
// the contents' height.
struct DragScroll {
  int pressY = 0;  // 0: no drag
  int offset = 0;  // accumulated, never above 0

  void Press(int y) { pressY = y; }
  void Release() { pressY = 0; }
  // The move to y: the amount the contents move (down positive).
  int Move(int y, int contentHeight);
};
