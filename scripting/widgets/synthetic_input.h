#pragma once
// Synthetic input for the command language's app.mou, app.cha and app.key:
// posted Qt events to the program's own widgets, never input injected into
// the desktop, and the system's pointer never moves.
#include <string>

class QWidget;

namespace olx::scripting {

// The mouse action codes: 1 move, 2 left down, 4 left up, 8 right down, 16
// right up, 32 middle down, 64 middle up (combined), 515 a left and 518 a
// right double click.
inline constexpr int kMouseMove = 1;
inline constexpr int kMouseLeftDoubleClick = 515;
inline constexpr int kMouseRightDoubleClick = 518;

// The action at (x, y) of the window's client area, given to the deepest
// widget of the window there. 1 (0 without a window).
int PostMouseAction(QWidget* window, int action, int x, int y);
// Each character of the text, typed into the focused widget of the program
// (the window when none has the focus).
void PostCharacters(QWidget* window, const std::string& text);
// The key of a virtual-key code (as the suite's peers send them: 8 Back,
// 13 Enter, 27 Esc, 37-40 the arrows, 48-57 digits, 65-90 letters, 112-123
// F1-F12, ...) pressed and released in the focused widget; 0 for a code
// without a key.
int PostVirtualKey(QWidget* window, int virtualKey);
// The Qt key of a virtual-key code; 0 when there is none.
int QtKeyForVirtualKey(int virtualKey);

}  // namespace olx::scripting
