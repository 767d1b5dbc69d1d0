#pragma once
// Keys and mouse drags that move a 3-D view. The handlers live on
// Draw3DClass (KeyNavigation, HasMovedFromPress, DragView); this header gives
// the key codes they take and the mapping from Qt's keys to them.
#include "common/draw3d.h"

// Virtual-key codes the navigation answers.
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_ADD = 107;
constexpr int VK_SUBTRACT = 109;
constexpr int VK_OEM_PLUS = 187;
constexpr int VK_OEM_MINUS = 189;

// A press becomes a drag once the mouse is this many pixels away in x or y.
constexpr int kDragThreshold = 5;

// The virtual-key code of a Qt key (Qt::Key), keypad keys told apart by the
// keypad flag; 0 for keys the navigation does not use.
int VirtualKeyFromQt(int qtKey, bool keypad);
