#pragma once
// Gives the main window's status bar and the selection grid's rows the sizes
// of a high-resolution screen (LayoutForScreenDpi); a layout that does not
// change leaves them as they are.
#include "app/frame_layout.h"

class QMainWindow;

namespace olx::app {
void ApplyScreenLayout(QMainWindow& window, const ScreenLayout& layout);
// The same for the screen the window is on.
void ApplyScreenLayout(QMainWindow& window);
}  // namespace olx::app
