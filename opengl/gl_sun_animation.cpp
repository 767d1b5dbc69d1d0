#include "opengl/gl_sun_animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "common/sun_position.h"

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int GLSunAnimation::Hourly(SunPositionClass& site, int speed) {
  speed = std::clamp(speed, 1, 12);
  const auto now = clock ? clock : SteadySeconds;
  const float kept = site.hour;
  const float dayLength = std::max(site.sunset - site.sunrise, 0.25f);
  const std::string date = std::string(", ") + site.GetDateText(site.dayOfYear, 0, 0, 0);
  double total = 0.0;
  int counted = 0;
  float step = 0.02f;
  bool stopped = false;
  frames = 0;
  for (float t = site.sunrise; t < site.sunset && frames < 100000; t += step) {
    // The frame is timed whole: the state line, the drawing and the events
    // between frames that put it on the screen, so that the pass keeps its
    // length when showing a frame costs as much as drawing it.
    const double before = now();
    site.SetHour(t);
    if (status) status((std::string(" ") + site.GetTimeText(t, 0) + date).c_str());
    if (redraw) redraw();
    ++frames;
    if (stop && stop()) {
      stopped = true;
      break;
    }
    const double after = now();
    // The mean frame time sets the step: a pass of speed x 2.5 seconds.
    const double frame = after - before;
    if (std::isfinite(frame) && frame >= 0.0 && frame < 60.0) {
      total += frame;
      ++counted;
      const double mean = std::max(total / counted, 0.001);
      step = float(mean / (speed * 2.5) * dayLength);
    } else {
      step = 0.02f;
    }
    step = std::max(step, 1e-4f);
  }
  if (wait) wait(500);
  site.SetHour(kept);
  return stopped ? 0 : 1;
}

int GLSunAnimation::Annual(SunPositionClass& site, int speed) {
  speed = std::clamp(speed, 1, 12);
  const auto now = clock ? clock : SteadySeconds;
  const int kept = site.dayOfYear;
  const std::string time = std::string(" ") + site.GetTimeText(site.hour, 0);
  double total = 0.0;
  int counted = 0;
  // The position runs in fractions of a day, so that the pass keeps its
  // length with frames quicker than a day's share of it too.
  double step = 1.0;
  bool stopped = false;
  frames = 0;
  for (double position = 1.0; position < 365.0 && frames < 100000; position += step) {
    const double before = now();  // the whole frame, as in the hourly pass
    const int day = int(position);
    site.SetDay(day);
    if (status) status((time + ", " + site.GetDateText(day, 0, 0, 0)).c_str());
    if (redraw) redraw();
    ++frames;
    if (stop && stop()) {
      stopped = true;
      break;
    }
    const double after = now();
    const double frame = after - before;
    if (std::isfinite(frame) && frame >= 0.0 && frame < 60.0) {
      total += frame;
      ++counted;
      step = std::max(total / counted, 0.001) / (speed * 1.0) * 365.0;
    } else {
      step = 1.0;
    }
  }
  if (wait) wait(500);
  site.SetDay(kept);
  return stopped ? 0 : 1;
}
