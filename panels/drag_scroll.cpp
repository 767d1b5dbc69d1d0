/*
 * Turns mouse travel into scroll steps, dropping one past the bottom but trimming one past the
 * top.
 */
#include "panels/drag_scroll.h"

int DragScroll::Move(int y, int contentHeight) {
  if (pressY == 0 || pressY == y) return 0;
  int delta = y - pressY;
  if (delta + offset < 15 - contentHeight) delta = 0;
  if (delta + offset > 0) delta = -offset;
  pressY = y;
  offset += delta;
  return delta;
}
