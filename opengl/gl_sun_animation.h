#pragma once
// The sun animations of the OpenGL view: one pass through the hours of the
// current day or through the days of the year, redrawing at each step. The
// step follows the measured frame time, so that a pass lasts the animation
// speed x 2.5 seconds (hours) or x 1 second (days) however fast the view
// draws. Esc or a second click stops it; the date or time is put back.
#include <functional>

class SunPositionClass;

struct GLSunAnimation {
  // Seconds on a steady clock; default: the system's steady clock.
  std::function<double()> clock;
  // One frame with the sun where it now is.
  std::function<void()> redraw;
  // True to stop (Esc, or the animation's button clicked again).
  std::function<bool()> stop;
  // The state line while it runs (the time and date texts).
  std::function<void(const char* text)> status;
  // The pause after the pass.
  std::function<void(int milliseconds)> wait;
  int frames = 0;  // drawn in the last pass

  // Speed 1..12 (held to that range). 1 when the pass ran through, 0 when stopped.
  int Hourly(SunPositionClass& site, int speed);
  int Annual(SunPositionClass& site, int speed);
};
