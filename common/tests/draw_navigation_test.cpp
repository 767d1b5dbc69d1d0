// Keys and mouse drags that move the 3-D view, with the modifiers passed in.
#include <gtest/gtest.h>

#include <cmath>

#include "common/view_navigation.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Stands in for a real view on a 400 x 300 window: Redraw counts its calls instead of painting,
// and a partial redraw fails the test. The constructor fits the 8000 x 6000 x 3000 model for the
// given view kind, so tests can compare with fittedScale.
struct NavView : Draw3DClass {
  int redraws = 0;
  void Redraw(int full) override {
    EXPECT_EQ(full, 1);
    ++redraws;
  }
  NavView(int kind) {
    width = 400;
    height = 300;
    view.modelMin = {0, 0, 0};
    view.modelMax = {8000, 6000, 3000};
    // Reports no key held, so modifiers read through this source do not depend on the real
    // keyboard.
    modifierSource = [] { return KeyModifiers{}; };
    // The 0 keeps this from counting as a redraw; the key tests rely on redraws starting at 0.
    ViewKey(kind, 0, {});
  }
};

const KeyModifiers kNone{};
// Shift comes first, then Ctrl; swapped values would still compile.
const KeyModifiers kShift{true, false};
const KeyModifiers kCtrl{false, true};
const KeyModifiers kBoth{true, true};

TEST(DrawNavigation, KeysMapToViewCodes) {
  // The expected values are changes from the state before the key: pixels for the origin, degrees
  // for the angles, a factor for the scale.
  struct Case {
    int kind;
    int key;
    KeyModifiers mods;
    float dOriginX, dOriginY, dAzimuthDeg, dTiltDeg, scaleRatio;
  };
  // A pan step is a tenth of the window: 400 / 10 = 40 across, 300 / 10 = 30 up or down.
  const Case cases[] = {
      {0, VK_LEFT, kNone, -40, 0, 0, 0, 1},        // plan: arrows pan
      {0, VK_UP, kNone, 0, 30, 0, 0, 1},
      {1, VK_RIGHT, kNone, 40, 0, 0, 0, 1},
      {2, VK_DOWN, kNone, 0, -30, 0, 0, 1},
      {3, VK_LEFT, kNone, 0, 0, -10, 0, 1},       // perspective: arrows turn
      {3, VK_RIGHT, kNone, 0, 0, 10, 0, 1},
      {3, VK_UP, kNone, 0, 0, 0, 10, 1},
      {4, VK_DOWN, kNone, 0, 0, 0, -10, 1},
      {3, VK_LEFT, kCtrl, -40, 0, 0, 0, 1},       // with Ctrl they pan
      {0, VK_ADD, kNone, 0, 0, 0, 0, 1.1f},
      {0, VK_OEM_PLUS, kNone, 0, 0, 0, 0, 1.1f},
      {0, VK_SUBTRACT, kNone, 0, 0, 0, 0, 0.9f},
      {0, VK_OEM_MINUS, kNone, 0, 0, 0, 0, 0.9f},
  };
  for (const Case& c : cases) {
    NavView d(c.kind);
    // Start from angles on the 10-degree grid so that a turn is exactly 10 degrees.
    d.view.azimuth = 30 * 0.017453292519943295f;
    d.view.tilt = -30 * 0.017453292519943295f;
    // Copied after the angles are set, so the differences below come from the key alone.
    const ViewRecord before = d.view;
    EXPECT_EQ(d.KeyNavigation(c.key, c.mods), 1) << c.key;
    EXPECT_EQ(d.redraws, 1);
    // Zoom rows skip the origin check, so their zero origin columns are not expectations.
    if (c.scaleRatio == 1.0f) {
      EXPECT_FLOAT_EQ(d.view.origin.x - before.origin.x, c.dOriginX) << c.kind << " " << c.key;
      EXPECT_FLOAT_EQ(d.view.origin.y - before.origin.y, c.dOriginY) << c.kind << " " << c.key;
    }
    EXPECT_NEAR((d.view.azimuth - before.azimuth) / 0.017453292519943295, c.dAzimuthDeg, 1e-3);
    EXPECT_NEAR((d.view.tilt - before.tilt) / 0.017453292519943295, c.dTiltDeg, 1e-3);
    EXPECT_FLOAT_EQ(d.view.scale.x / before.scale.x, c.scaleRatio);
  }
}

TEST(DrawNavigation, HomeFitsEndRedrawsOtherKeysAreIgnored) {
  NavView d(0);
  // An origin the fit would not produce shows whether a key fitted the view again.
  d.view.origin = {999, 999};
  EXPECT_EQ(d.KeyNavigation(VK_END, kNone), 1);
  EXPECT_EQ(d.view.origin.x, 999);
  EXPECT_EQ(d.redraws, 1);
  EXPECT_EQ(d.KeyNavigation(VK_HOME, kNone), 1);
  EXPECT_NE(d.view.origin.x, 999);
  EXPECT_EQ(d.redraws, 2);
  EXPECT_EQ(d.KeyNavigation('A', kNone), 0);
  EXPECT_EQ(d.redraws, 2);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Plus, true), VK_ADD);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Minus, false), VK_OEM_MINUS);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_A, false), 0);
}

TEST(DrawNavigation, PressBecomesADragAtFivePixels) {
  struct Case {
    int dx, dy;
    int taken;
  };
  // One axis has to reach 5 by itself: (4, 4) is still a click although its diagonal is over 5
  // pixels, while (4, 5) drags.
  const Case cases[] = {{4, 4, 0}, {-4, 0, 0}, {5, 0, 1}, {0, -5, 1}, {4, 5, 1}};
  for (const Case& c : cases) {
    NavView d(0);
    d.mouseState = 2;
    EXPECT_EQ(d.DragView(100, 100, 0, kNone), 1);  // the press
    EXPECT_EQ(d.dragged, 0);
    // Asked before DragView, because once the drag starts the answer is 0 at any distance.
    EXPECT_EQ(d.HasMovedFromPress(100 + c.dx, 100 + c.dy), c.taken);
    const Point2D o = d.view.origin;
    EXPECT_EQ(d.DragView(100 + c.dx, 100 + c.dy, 1, kNone), c.taken) << c.dx << "," << c.dy;
    if (c.taken) {
      EXPECT_EQ(d.view.origin.x, o.x + c.dx);
      // Screen y grows downwards and the view origin's y upwards, hence the minus.
      EXPECT_EQ(d.view.origin.y, o.y - c.dy);
      EXPECT_EQ(d.lastMouseX, 100 + c.dx);
      EXPECT_EQ(d.HasMovedFromPress(200, 200), 0);  // a drag is under way
    } else {
      EXPECT_EQ(d.view.origin.x, o.x);
      // A refused move leaves the last position at the press, so slow small moves add up to the
      // threshold.
      EXPECT_EQ(d.lastMouseX, 100);
    }
  }
}

TEST(DrawNavigation, AfterTheStartEveryPixelCounts) {
  NavView d(3);
  d.DragView(100, 100, 0, kNone);
  ASSERT_EQ(d.DragView(110, 100, 1, kNone), 1);
  const float a = d.view.azimuth;
  EXPECT_EQ(d.DragView(111, 100, 1, kNone), 1);
  // One pixel turns the view 0.002 pi radians, or 0.36 degrees.
  EXPECT_NEAR(d.view.azimuth - a, 0.002 * M_PI, 1e-5);
  EXPECT_EQ(d.DragView(111, 100, 1, kNone), 0);  // no move
}

TEST(DrawNavigation, OrbitTurnsAndWraps) {
  NavView d(3);
  const float a0 = d.view.azimuth, t0 = d.view.tilt;
  d.DragView(0, 100, 0, kNone);
  // The first step must be 5 pixels to start the drag; 200 such steps make one full turn.
  for (int x = 5; x <= 1000; x += 5) ASSERT_EQ(d.DragView(x, 100, 1, kNone), 1);
  // 1000 pixels to the right: 2 pi, kept within -2 pi .. 2 pi.
  EXPECT_NEAR(std::remainder(d.view.azimuth - a0, kTwoPi), 0.0, 1e-3);
  EXPECT_LE(std::fabs(d.view.azimuth), kTwoPi);
  EXPECT_EQ(d.view.tilt, t0);
  EXPECT_NEAR(d.view.rotation.sinA, std::sin(d.view.azimuth), 1e-6);  // rotation set again
  // Down the screen turns the tilt, except in the axonometric view.
  d.DragView(1000, 200, 1, kNone);
  // x stays at 1000, so only the tilt moves: 100 pixels down give -0.2 pi, or -36 degrees.
  EXPECT_NEAR(d.view.tilt - t0, -100 * 0.002 * M_PI, 1e-4);
  NavView axo(4);
  const float tilt = axo.view.tilt;
  axo.DragView(0, 0, 0, kNone);
  axo.DragView(0, 50, 1, kNone);
  EXPECT_EQ(axo.view.tilt, tilt);
}

TEST(DrawNavigation, ShiftDragZoomsAndIsRefusedPastTheLimit) {
  NavView d(0);
  const float s = d.view.scale.x;
  d.DragView(100, 100, 0, kShift);
  ASSERT_EQ(d.DragView(100, 80, 1, kShift), 1);  // 20 pixels up: +10 per cent
  EXPECT_FLOAT_EQ(d.view.scale.x, s * 1.1f);
  // Shift and Ctrl in plan act as Shift alone.
  ASSERT_EQ(d.DragView(100, 60, 1, kBoth), 1);
  EXPECT_FLOAT_EQ(d.view.scale.x, s * 1.1f * 1.1f);
  d.view.scale = {d.fittedScale.x * 99, d.fittedScale.y * 99};
  // 40 pixels up would enlarge by about a fifth, from 99 to nearly 120 times the fitted scale. The
  // move is refused whole, not cut to the limit.
  EXPECT_EQ(d.DragView(100, 20, 1, kShift), 0);
  EXPECT_EQ(d.lastMouseY, 60);  // the next move is measured from the same place
  EXPECT_FLOAT_EQ(d.view.scale.x, d.fittedScale.x * 99);
}

TEST(DrawNavigation, ShiftCtrlDragMovesTheEyeIn3D) {
  NavView d(3);
  const float k = d.view.eyeDistance;
  d.DragView(100, 100, 0, kBoth);
  ASSERT_EQ(d.DragView(95, 100, 1, kBoth), 1);  // up or left: nearer
  EXPECT_FLOAT_EQ(d.view.eyeDistance, k * 0.95f);
  ASSERT_EQ(d.DragView(97, 100, 1, kBoth), 1);  // 2 pixels: nothing
  EXPECT_FLOAT_EQ(d.view.eyeDistance, k * 0.95f);
  // The step is a fixed 5 per cent whatever the distance: 5 pixels left gave 0.95, and this longer
  // move right gives just 1.05.
  ASSERT_EQ(d.DragView(107, 100, 1, kBoth), 1);
  EXPECT_FLOAT_EQ(d.view.eyeDistance, k * 0.95f * 1.05f);
}

TEST(DrawNavigation, PanBitAndCtrlPanIn3D) {
  NavView d(3);
  const ViewRecord before = d.view;
  d.mouseState = 4;
  d.DragView(100, 100, 0, kNone);
  d.DragView(110, 90, 1, kNone);
  EXPECT_EQ(d.view.origin.x, before.origin.x + 10);
  EXPECT_EQ(d.view.origin.y, before.origin.y + 10);
  EXPECT_EQ(d.view.azimuth, before.azimuth);
  // Without the pan bit Ctrl has to do the panning; the drag continues from (110, 90), so the
  // origin gains another 10.
  d.mouseState = 2;
  d.DragView(120, 90, 1, kCtrl);
  EXPECT_EQ(d.view.origin.x, before.origin.x + 20);
  EXPECT_EQ(d.view.azimuth, before.azimuth);
}

}  // namespace
