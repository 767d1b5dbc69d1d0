/*
 * Turns settings text into a window rectangle, and a rectangle back into text. Reading has two
 * stages: ResolveUnfitted picks a raw place from the stored text, the default text or the window's
 * current size, then FitPlaceOnScreens moves and shrinks it onto one screen. Parsed numbers are
 * clamped first, which leaves room for the int sums in between. FirstStartPlace uses no text, only
 * a designed size and an area.
 */
#include "common/window_place.h"

#include "common/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

std::string FormatWindowPlace(const QRect& rect) {
  return std::to_string(rect.x()) + " " + std::to_string(rect.y()) + " " + std::to_string(rect.width()) +
         " " + std::to_string(rect.height());
}

int ClampPlaceNumber(long long value) {
  return int(std::clamp<long long>(value, -kWindowPlaceLimit, kWindowPlaceLimit));
}

int ParseWindowPlace(const char* text, int values[4]) {
  int count = 0;
  const char* p = text ? text : "";
  while (count < 4) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    // Stops at the first thing that is not an int: "10 20 x 40" gives 2 and leaves values[2] and
    // values[3] untouched, so the caller must check the count.
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) break;
    // Held before anything adds to it: INT_MIN and INT_MAX from a settings
    // file once overflowed the window's rectangle.
    values[count++] = ClampPlaceNumber(v);
    p = end;
  }
  return count;
}

QRect CentreControlOn(const QRect& reference, const QRect& control) {
  int left = reference.x() + (reference.width() - control.width()) / 2;
  int top = reference.y() + (reference.height() - control.height()) / 2;
  // With a reference at x 100, 300 wide, and a control 601 wide, the half-difference is -150 and
  // left comes to -50, so it becomes 0.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  return QRect(left, top, control.width(), control.height());
}

QRect FitPlaceOnScreens(const QRect& place, const std::vector<QRect>& screens) {
  if (screens.empty()) return place;
  // Worked out in 64 bits: stored values may be near the int limits.
  const long long left = place.x(), top = place.y();
  const long long width = std::max(1, place.width()), height = std::max(1, place.height());
  auto overlap = [&](const QRect& s) {
    const long long w = std::min(left + width, (long long)s.x() + s.width()) - std::max(left, (long long)s.x());
    const long long h = std::min(top + height, (long long)s.y() + s.height()) - std::max(top, (long long)s.y());
    // Both sides must be positive, since two negative gaps would multiply to a false overlap.
    return w > 0 && h > 0 ? w * h : 0;
  };
  // Squared distance from the place's centre to the nearest point of the screen, 0 inside it;
  // comparing needs no square root.
  auto distance = [&](const QRect& s) {
    const long long cx = left + width / 2, cy = top + height / 2;
    const long long dx = cx < s.x() ? s.x() - cx : cx > (long long)s.x() + s.width() ? cx - s.x() - s.width() : 0;
    const long long dy = cy < s.y() ? s.y() - cy : cy > (long long)s.y() + s.height() ? cy - s.y() - s.height() : 0;
    return dx * dx + dy * dy;
  };
  size_t best = 0;
  for (size_t i = 1; i < screens.size(); ++i) {
    const long long a = overlap(screens[i]), b = overlap(screens[best]);
    // Equal real overlaps keep the earlier screen; distance decides only when both overlaps are 0.
    if (a > b || (a == b && a == 0 && distance(screens[i]) < distance(screens[best]))) best = i;
  }
  const QRect& s = screens[best];
  if (s.width() <= 0 || s.height() <= 0) return place;
  const long long w = std::min<long long>(width, s.width()), h = std::min<long long>(height, s.height());
  // As w and h never exceed the screen, the upper bound is not below the lower, which std::clamp
  // requires. A place 400 wide at 1800 on a screen from 0 to 1920 moves to 1520.
  const long long x = std::clamp<long long>(left, s.x(), (long long)s.x() + s.width() - w);
  const long long y = std::clamp<long long>(top, s.y(), (long long)s.y() + s.height() - h);
  return QRect(int(x), int(y), int(w), int(h));
}

QRect FirstStartPlace(const QSize& designed, const QRect& available, double share) {
  if (available.width() <= 0 || available.height() <= 0) return QRect(QPoint(0, 0), designed);
  auto side = [share](int own, int area) {
    // For an area of 1920 and a share of 0.8, a designed 1000 grows to 1536, 1800 stays, and 2500
    // is cut to 1920.
    const int wanted = std::max({1, own, int(area * std::clamp(share, 0.0, 1.0))});
    return std::min(wanted, area);
  };
  const int width = side(designed.width(), available.width());
  const int height = side(designed.height(), available.height());
  return QRect(available.x() + (available.width() - width) / 2, available.y() + (available.height() - height) / 2,
               width, height);
}

namespace {

QRect ResolveUnfitted(const char* storedText, const char* defaultText, const WindowPlaceContext& ctx) {
  int v[4] = {-1, -1, 0, 0};
  // A failed parse may have filled part of v, so all four are replaced, by the default or by a
  // negative position and zero size that select the fallbacks below.
  if (ParseWindowPlace(storedText, v) < 4) {
    int d[4] = {-1, -1, 0, 0};
    if (ParseWindowPlace(defaultText, d) == 4)
      for (int i = 0; i < 4; ++i) v[i] = d[i];
    else
      v[0] = v[1] = -1, v[2] = v[3] = 0;
  }
  int left = v[0], top = v[1], width = v[2], height = v[3];
  if (height <= 1) height = ctx.currentSize.height();
  if (width <= 1) width = ctx.currentSize.width();
  if (left < 0 || top < 0) {
    if (ctx.hasMainWindow) {
      // CentreControlOn reads only the control's size, so the current position has no effect here.
      QRect current = ctx.currentGeometry;
      current.setSize(ctx.currentSize);
      return CentreControlOn(ctx.mainWindow, current);
    }
    return QRect(ctx.screen.x() + 10, ctx.screen.y() + 10, width, height);
  }
  const int screenRight = ctx.screen.x() + ctx.screen.width();
  const int screenBottom = ctx.screen.y() + ctx.screen.height();
  if (left > screenRight) left = screenRight - 10;
  if (top > screenBottom) top = screenBottom - 10;
  return QRect(left, top, width, height);
}

}  // namespace

QRect ResolveWindowPlace(const char* storedText, const char* defaultText, const WindowPlaceContext& ctx) {
  const QRect place = ResolveUnfitted(storedText, defaultText, ctx);
  return FitPlaceOnScreens(place, ctx.screens);
}

QRect ReadWindowPlacement(const char* valueName, const char* defaultText, const WindowPlaceContext& ctx,
                          Qt::KeyboardModifiers modifiers) {
  char text[260];
  if (modifiers & Qt::ControlModifier)
    return ResolveWindowPlace(defaultText, defaultText, ctx);
  ReadSettingString(valueName, text, defaultText, sizeof(text));
  return ResolveWindowPlace(text, defaultText, ctx);
}

int WriteWindowPlacement(const char* valueName, const QRect& frame, bool normalState) {
  // Returning before the write keeps the last normal place in the settings.
  if (!normalState) return 0;
  WriteSettingString(valueName, FormatWindowPlace(frame).c_str());
  return 1;
}
