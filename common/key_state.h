#pragma once
// Modifier keys as the suite's logic asks for them. Logic takes the
// modifiers as a parameter; only the edges of the program ask the system.
#include <Qt>

enum ModifierKeyCode { kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18 };

// The code of the first modifier held, testing Alt, Ctrl, Shift in order; 0 for none.
int GetModifierKey(Qt::KeyboardModifiers modifiers);
// 1 while the modifier key (16, 17 or 18) is held in the given state.
int IsKeyDown(int keyCode, Qt::KeyboardModifiers modifiers);
// The keyboard state now (needs a GUI application; none held without one).
Qt::KeyboardModifiers CurrentModifiers();
