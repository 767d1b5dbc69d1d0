#pragma once
// The modifier keys held while a spin button or arrow key steps a value:
// Ctrl a finer step, Shift a coarser one, Alt where a control gives it a
// meaning of its own. One type for every spinning control and its rules.
struct SpinKeys {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};
