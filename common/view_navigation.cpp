/*
 * Turns key presses and mouse drags into changes of the 3-D view. KeyNavigation translates a
 * virtual-key code into a numbered ViewKey command and then redraws. DragView mostly changes the
 * view record itself, measuring each step from lastMouseX and lastMouseY. A call with held at 0
 * ends the drag and stores the point from which the next one is measured.
 */
#include "common/view_navigation.h"

#include <Qt>
#include <cstdlib>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kOrbitPerPixel = 0.002 * 3.141592653589793;  // 0.36 degrees

// Corrects by one turn at most, so the angle passed in must be less than a turn outside the range:
// 6.3 becomes about 0.017, while -0.1 stays negative.
float Wrap(float angle) {
  if (angle < -kTwoPi) angle += float(kTwoPi);
  if (angle > kTwoPi) angle -= float(kTwoPi);
  return angle;
}
}  // namespace

int VirtualKeyFromQt(int qtKey, bool keypad) {
  switch (qtKey) {
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    default: return 0;
  }
}

int Draw3DClass::KeyNavigation(int key) { return KeyNavigation(key, modifierSource()); }

int Draw3DClass::KeyNavigation(int key, KeyModifiers mods) {
  const bool flat = view.kind == kPlan || view.kind == kSideElevation || view.kind == kFrontElevation;
  int code = 0;
  switch (key) {
    case VK_END:
      Redraw(1);
      return 1;
    case VK_HOME: code = -99; break;
    // Ctrl gives the arrows in the other views the codes they have in the flat ones: Left is then
    // 13 rather than 6.
    case VK_LEFT: code = (mods.ctrl || flat) ? 13 : 6; break;
    case VK_UP: code = (mods.ctrl || flat) ? 14 : 7; break;
    case VK_RIGHT: code = (mods.ctrl || flat) ? 15 : 8; break;
    case VK_DOWN: code = (mods.ctrl || flat) ? 16 : 9; break;
    case VK_ADD:
    case VK_OEM_PLUS: code = 10; break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: code = 11; break;
    default: return 0;
  }
  ViewKey(code, 0, mods);
  Redraw(1);
  return 1;
}

int Draw3DClass::HasMovedFromPress(int x, int y) const {
  if (dragged) return 0;
  return (std::abs(x - lastMouseX) >= kDragThreshold || std::abs(y - lastMouseY) >= kDragThreshold) ? 1
                                                                                                     : 0;
}

int Draw3DClass::DragView(int x, int y, int held) { return DragView(x, y, held, modifierSource()); }

int Draw3DClass::DragView(int x, int y, int held, KeyModifiers mods) {
  if (!held) {
    dragged = 0;
  } else {
    if (dragged && x == lastMouseX && y == lastMouseY) return 0;
    // Returning before the position is stored lets slow movement add up: steps of 3 and then 2
    // pixels reach the threshold of 5.
    if (!dragged && std::abs(x - lastMouseX) < kDragThreshold && std::abs(y - lastMouseY) < kDragThreshold) {
      return 0;
    }
    dragged = 1;
    const bool flat =
        view.kind == kPlan || view.kind == kSideElevation || view.kind == kFrontElevation;
    auto pan = [&] {
      view.origin.x += float(x - lastMouseX);
      view.origin.y -= float(y - lastMouseY);
    };
    if (mouseState & 4) {
      pan();
    } else if (!flat && mods.shift && mods.ctrl) {
      const int d = (lastMouseX + lastMouseY) - (x + y);
      if (std::abs(d) > 2) ViewKey(d > 0 ? 20 : 21, 0, KeyModifiers{});
    } else if (mods.shift) {
      // Moving up or left enlarges: 20 pixels up give f = 0.1, a scale 1.1 times as large.
      const float f = 0.005f * float(lastMouseX - x) + 0.005f * float(lastMouseY - y);
      const float nx = view.scale.x * (1.0f + f);
      const float ny = view.scale.y * (1.0f + f);
      // At the limit of 100 times the fitted scale the stored position stays too, so the next move
      // is measured from the same point.
      if (nx > 100.0f * fittedScale.x || ny > 100.0f * fittedScale.y) return 0;
      view.scale = {nx < 1e-6f ? 1.0f : nx, ny < 1e-6f ? 1.0f : ny};
      // The origin's distance from the window centre grows by 1 + f, which keeps the centre in
      // place: width 800, origin.x 300 and f 0.1 give 400 - 110 + 0.5 = 290.5 before TruncPixel.
      const float hw = float(width) / 2.0f, hh = float(height) / 2.0f;
      view.origin.x = float(TruncPixel(hw - (hw - view.origin.x) * (f + 1.0f) + 0.5f));
      view.origin.y = float(TruncPixel(hh - (hh - view.origin.y) * (f + 1.0f) + 0.5f));
    } else if (flat || mods.ctrl) {
      pan();
    } else {
      view.azimuth = Wrap(float(view.azimuth - (lastMouseX - x) * kOrbitPerPixel));
      // An axonometric view keeps its tilt and only its azimuth turns.
      if (view.kind != kAxonometric) view.tilt = Wrap(float(view.tilt - (y - lastMouseY) * kOrbitPerPixel));
      ViewKey(99, 0, KeyModifiers{});
    }
  }
  lastMouseX = x;
  lastMouseY = y;
  return 1;
}
