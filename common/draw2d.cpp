/*
 * Maps data coordinates onto canvas pixels through dataMin, scale and origin, flipping y with the
 * window height. FitView records the window size and works out scale and origin from the range;
 * changing the range alone leaves them as they were, so a fit has to follow. Keys pass from
 * KeyNavigation to ViewKey, which edits scale and origin, and then to Redraw, while DragView edits
 * the same fields and leaves the redraw to its caller. The primitives convert their points with
 * ToScreen and hand pixels to the base class or the canvas.
 */
#include "common/draw2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/geometry.h"
#include "common/view_navigation.h"

namespace {

// The format must take exactly one double. Output is cut to 63 characters to fit the buffer, and a
// null format falls back to %g.
QString Formatted(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format ? format : "%g", value);
  return QString::fromLatin1(buffer);
}

}  // namespace

// The page keys are answered first, so they give the codes KeyNavigation switches on whatever the
// keypad flag says.
int Draw2DKeyFromQt(int qtKey, bool keypad) {
  if (qtKey == Qt::Key_PageUp) return kKeyPageUp;
  if (qtKey == Qt::Key_PageDown) return kKeyPageDown;
  return VirtualKeyFromQt(qtKey, keypad);
}

void Draw2DClass::Redraw(int full) {
  if (redrawHandler) redrawHandler(full);
}

// Refusing equal values keeps the width above zero, which FitView divides by. Scale and origin
// still belong to the old range until the next fit.
void Draw2DClass::SetRangeX(float a, float b) {
  if (a == b) return;
  dataMax.x = std::max(a, b);
  dataMin.x = std::min(a, b);
}

void Draw2DClass::SetRangeY(float a, float b) {
  if (a == b) return;
  dataMax.y = std::max(a, b);
  dataMin.y = std::min(a, b);
}

// With dataMin 100, scale 0.5 and origin 20 on both axes and a height of 400, the point (300, 300)
// gives u = v = 120, so the result is (120, 280).
void Draw2DClass::ToScreen(float out[2], float x, float y) const {
  const float u = (x - dataMin.x) * scale.x + origin.x;
  const float v = (y - dataMin.y) * scale.y + origin.y;
  out[0] = u;
  out[1] = float(height) - v;
}

void Draw2DClass::ToScreenSized(float out[2], float& size, float x, float y, float s) const {
  ToScreen(out, x, y);
  size = s * std::min(scale.x, scale.y);
}

// Inverts ToScreen, so neither scale may be zero. Snapping comes last and decides the result: with
// a maximum of 8000 and a step of 300, a held 8000 comes out as 8100.
void Draw2DClass::ToData(float out[2], int px, int py) const {
  out[0] = (float(px) - origin.x) / scale.x + dataMin.x;
  out[1] = (float(height - py) - origin.y) / scale.y + dataMin.y;
  if (extentsLock) ClampToRange(out);
  SnapToStep(out);
}

void Draw2DClass::ClampToRange(float p[2]) const {
  p[0] = std::min(p[0], dataMax.x);
  p[1] = std::min(p[1], dataMax.y);
  p[0] = std::max(p[0], dataMin.x);
  p[1] = std::max(p[1], dataMin.y);
}

void Draw2DClass::SnapToStep(float p[2]) const {
  const float steps[2] = {snapStep.x, snapStep.y};
  for (int i = 0; i < 2; ++i) {
    const float g = steps[i];
    // A zero, negative, tiny or NaN step leaves this axis unsnapped and avoids the division below.
    if (!(g > 1e-6f)) continue;
    // With a step of 5, 7.5 becomes 10 and -7.5 becomes -10, because trunc cuts towards zero on
    // both sides.
    const float half = p[i] < 0.0f ? -g / 2.0f : g / 2.0f;  // halves away from zero
    p[i] = std::trunc((p[i] + half) / g) * g;
  }
}

int Draw2DClass::FitView(float fill, int w, int h) {
  width = w;
  height = h;
  const float ex = dataMax.x - dataMin.x;
  const float ey = dataMax.y - dataMin.y;
  // Margins are counted in the width and height of a "W", so the text font has to be set before
  // the fit.
  const float wh = GetTextHeight("W");
  const float ww = GetTextWidth("W");
  const float hu = float(TruncPixel(float(h) - wh * (topMargin + bottomMargin)));
  const float wu = float(TruncPixel(float(w) - ww * (leftMargin + rightMargin)));
  // A range without extent gets scale 1 instead of a division by zero.
  scale.x = ex > 0.0f ? wu / ex * fill : 1.0f;
  scale.y = ey > 0.0f ? fill * hu / ey : 1.0f;
  // The smaller scale lets both extents fit. It has to be chosen before the origins, which centre
  // the picture with the final scales.
  if (uniformScale) scale.x = scale.y = std::min(scale.x, scale.y);
  // With ww 10, two characters of margin on each side, a width of 800, an extent of 1520 and fill
  // 0.5, wu is 760 and the scale 0.25. The picture is 380 wide, so the origin is 20 + 190 = 210.
  origin.x = float(TruncPixel(ww * leftMargin + (wu - ex * scale.x) / 2.0f));
  origin.y = float(TruncPixel(wh * bottomMargin + (hu - ey * scale.y) / 2.0f));
  markerSize = 0.005f * Distance2D(dataMin.x, dataMin.y, dataMax.x, dataMax.y);
  // Kept so that code -99 can repeat the fit with the same fill.
  fillFactor = fill;
  return 1;
}

// Changes the view without drawing it. A zoom in and a zoom out do not cancel exactly: 1.1 times
// 0.9 leaves 0.99 of the scale.
int Draw2DClass::ViewKey(int code, int fine) {
  const float s = fine ? 0.01f : 0.1f;
  const float hw = float(width) / 2.0f;
  const float hh = float(height) / 2.0f;
  switch (code) {
    case 10:
      if (axisLock != 2) {
        scale.x *= 1.0f + s;
        // Holds the window centre still: with a width of 800 and s 0.1, an origin of 200 moves to
        // 400 - 1.1 * 200 = 180.
        origin.x = float(TruncPixel(hw - (1.0f + s) * (hw - origin.x)));
      }
      if (axisLock != 1) {
        scale.y *= 1.0f + s;
        origin.y = float(TruncPixel(hh - (1.0f + s) * (hh - origin.y)));
      }
      return 1;
    case 11:
      // The origin moves back by as much as a zoom in would move it on.
      if (axisLock != 2) {
        scale.x *= 1.0f - s;
        // For the same numbers this gives 400 - 180 = 220, which equals 400 - 0.9 * 200, so the
        // centre stays still here too.
        origin.x = 2.0f * origin.x - float(TruncPixel(hw - (1.0f + s) * (hw - origin.x)));
      }
      if (axisLock != 1) {
        scale.y *= 1.0f - s;
        origin.y = 2.0f * origin.y - float(TruncPixel(hh - (1.0f + s) * (hh - origin.y)));
      }
      return 1;
    case 13: origin.x -= s * float(width); return 1;
    // The origin is measured from the bottom, so adding to it moves the picture up.
    case 14: origin.y += s * float(height); return 1;
    case 15: origin.x += s * float(width); return 1;
    case 16: origin.y -= s * float(height); return 1;
    case -99: return FitView(fillFactor, width, height);
    default: return 0;
  }
}

// Only the arrow keys pass on the fine flag; zoom keys use the ten percent step whatever shift is.
// An unused key returns 0 before anything is changed or drawn.
int Draw2DClass::KeyNavigation(int key, int shift) {
  int code = 0;
  int fine = 0;
  switch (key) {
    case kKeyPageUp:
    case VK_SUBTRACT:
    case VK_OEM_MINUS: code = 11; break;
    case kKeyPageDown:
    case VK_ADD:
    case VK_OEM_PLUS: code = 10; break;
    case VK_HOME: code = -99; break;
    case VK_LEFT: code = 13; fine = shift ? 1 : 0; break;
    case VK_UP: code = 14; fine = shift ? 1 : 0; break;
    case VK_RIGHT: code = 15; fine = shift ? 1 : 0; break;
    case VK_DOWN: code = 16; fine = shift ? 1 : 0; break;
    default: return 0;
  }
  ViewKey(code, fine);
  Redraw(1);
  return 1;
}

// Reads the modifiers at the moment of the call. An empty modifierSource would throw here.
int Draw2DClass::DragView(int x, int y, int dragging) { return DragView(x, y, dragging, modifierSource()); }

int Draw2DClass::DragView(int x, int y, int dragging, KeyModifiers mods) {
  // A call without dragging, or one with both stored coordinates negative, only records the point
  // from which the next move is measured.
  if (!dragging || (lastMouseX < 0 && lastMouseY < 0)) {
    dragged = 0;
    lastMouseX = x;
    lastMouseY = y;
    return 1;
  }
  // Once a drag runs, a repeated position returns 0 so the caller can skip the redraw.
  if (dragged && x == lastMouseX && y == lastMouseY) return 0;
  // The first move counts from the press point, which is not updated.
  if (!dragged && std::abs(lastMouseX - x) < kDragThreshold && std::abs(lastMouseY - y) < kDragThreshold) {
    return 0;
  }
  dragged = 1;
  if (mods.shift) {
    const float px = 0.005f * float(lastMouseX - x);
    const float py = 0.005f * float(lastMouseY - y);
    // The larger of the two movements decides the zoom, and up or left enlarges: 20 pixels up
    // gives p = 0.1, so both scales grow by a tenth.
    const float p = std::abs(py) > std::abs(px) ? py : px;
    scale.x *= 1.0f + p;
    scale.y *= 1.0f + p;
    const float hw = float(width) / 2.0f;
    const float hh = float(height) / 2.0f;
    origin.x = float(TruncPixel(hw - (hw - origin.x) * (1.0f + p) + 0.25f));
    origin.y = float(TruncPixel(hh - (hh - origin.y) * (1.0f + p) + 0.25f));
  } else {
    if (axisLock != 2) origin.x += float(x - lastMouseX);
    // Mouse y runs downwards and the origin upwards, hence the minus sign.
    if (axisLock != 1) origin.y -= float(y - lastMouseY);
  }
  lastMouseX = x;
  lastMouseY = y;
  return 1;
}

float Draw2DClass::ScaledTextHeight(const QString& text) const { return GetTextHeight(text) / scale.y; }

// ---------------------------------------------------------------- primitives

void Draw2DClass::MoveTo(float x, float y) {
  float p[2];
  ToScreen(p, x, y);
  lastScreenPoint = {p[0], p[1]};
  DrawingClass::MoveTo(p[0], p[1]);
}

void Draw2DClass::LineTo(float x, float y) {
  float p[2];
  ToScreen(p, x, y);
  lastScreenPoint = {p[0], p[1]};
  DrawingClass::LineTo(p[0], p[1]);
}

void Draw2DClass::DrawLine(float x1, float y1, float x2, float y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

// The size is half a side in pixels: zero means 3, and a negative value counts by its magnitude. A
// negative invert flips the area without an outline; a positive one does both.
void Draw2DClass::DrawSquareMarker(float x, float y, int invert, float size) {
  if (!canvas) return;
  float p[2];
  ToScreen(p, x, y);
  const float s = size > 0.0f ? size : (size == 0.0f ? 3.0f : -size);
  if (invert) {
    canvas->InvertRect(TruncPixel(p[0] - s) + 1, TruncPixel(p[1] - s) + 1, TruncPixel(p[0] + s),
                       TruncPixel(p[1] + s));
    if (invert < 0) return;
  }
  DrawingClass::MoveTo(p[0] - s, p[1] - s);
  DrawingClass::LineTo(p[0] + s, p[1] - s);
  DrawingClass::LineTo(p[0] + s, p[1] + s);
  DrawingClass::LineTo(p[0] - s, p[1] + s);
  DrawingClass::LineTo(p[0] - s, p[1] - s);
}

void Draw2DClass::DrawCircleMarker(float x, float y, float size, int hollow) {
  if (!canvas) return;
  float p[2];
  ToScreen(p, x, y);
  // A positive size is a radius in data units; otherwise it is a pixel count, so -4 gives a radius
  // of 4.
  const float r = size > 0.0f ? size * std::min(scale.x, scale.y) : float(TruncPixel(0.5f - size));
  // The clear brush style stays on the canvas after the call.
  if (hollow) canvas->brush.style = bsClear;
  canvas->Ellipse(TruncPixel(p[0] - r), TruncPixel(p[1] - r), TruncPixel(p[0] + r), TruncPixel(p[1] + r));
}

void Draw2DClass::DrawArrowHead(float x1, float y1, float x2, float y2, float size) {
  DrawLine(x1, y1, x2, y2);
  const float m = markerSize;
  const float a = AngleOfLine2D(x1, y1, x2, y2);
  float bx, by;
  // The barb is laid out as if the line ran along x, then turned about the tip by the line's
  // angle. With size 1 and markerSize 40 it starts 160 units back and 40 to the side.
  RotatePoint2D(bx, by, x2 - 4.0f * size * m, y2 - size * m, x2, y2, a);
  DrawLine(bx, by, x2, y2);
  RotatePoint2D(bx, by, x2 - 4.0f * size * m, y2 + size * m, x2, y2, a);
  DrawLine(bx, by, x2, y2);
}

// dx and dy are canvas pixels, so a positive dy moves the label down; in DrawRotatedText it moves
// the text up.
void Draw2DClass::DrawLabel(float x, float y, const QString& text, int hAlign, int vAlign, int dx, int dy) {
  float p[2];
  ToScreen(p, x, y);
  if (hAlign == 2) p[0] -= GetTextWidth(text);
  else if (hAlign == 6) p[0] -= GetTextWidth(text) / 2.0f;
  if (vAlign == 0) p[1] += GetTextHeight(text) / 4.0f;
  else if (vAlign == 6) p[1] -= GetTextHeight(text) / 2.0f;
  else if (vAlign == 8) p[1] -= GetTextHeight(text);
  DrawTextAt(p[0] + float(dx), p[1] + float(dy), text);
}

void Draw2DClass::DrawRotatedText(float x, float y, const QString& text, float angleDegrees, int dx, int dy) {
  if (!canvas) return;
  float p[2];
  ToScreen(p, x, y);
  // The angle is passed in tenths of a degree: 90 becomes 900.
  canvas->TextOutRotated(TruncPixel(p[0] + float(dx)), TruncPixel(p[1] - float(dy)), text,
                         TruncPixel(angleDegrees * 10.0f));
}

void Draw2DClass::DrawRect(float x1, float y1, float x2, float y2, int mode, int dx, int dy) {
  if (!canvas) return;
  float a[2], b[2];
  ToScreen(a, x1, y1);
  ToScreen(b, x2, y2);
  const int ax = TruncPixel(a[0] + float(dx)), ay = TruncPixel(a[1] + float(dy));
  const int bx = TruncPixel(b[0] + float(dx)), by = TruncPixel(b[1] + float(dy));
  if (mode > 0) {
    // The canvas takes its boxes with the corners in either order.
    const int l = std::min(ax, bx), r = std::max(ax, bx);
    const int t = std::min(ay, by), btm = std::max(ay, by);
    if (mode & 2) canvas->Rectangle(l, t, r, btm);
    else canvas->FillRect(l, t, r, btm);
    return;
  }
  // Goes straight to the canvas, so lastScreenPoint keeps its earlier value.
  canvas->MoveTo(ax, ay);
  canvas->LineTo(ax, by);
  canvas->LineTo(bx, by);
  canvas->LineTo(bx, ay);
  canvas->LineTo(ax, ay);
}

void Draw2DClass::DrawBorder(TColor colour) {
  if (colour == clWhite && (!image || printing)) colour = clGray;
  SetPen(colour, psSolid, 1);
  DrawRect(dataMin.x, dataMin.y, dataMax.x, dataMax.y, 0, 0, 0);
}

void Draw2DClass::DrawAxisScale(int xFlags, int yFlags, TColor colour, const char* xFormat,
                                const char* yFormat) {
  if (!canvas) return;
  const int oldBk = SetBackgroundMode(BK_TRANSPARENT);
  const int oldAlign = SetTextAlign(TA_CENTER);
  if (colour == clWhite && (!image || printing)) colour = clGray;

  // Values are counted from the first one, so that a long run of small steps
  // neither drifts nor stalls.
  auto first = [](float minimum, float step) {
    // A negative minimum starts at the first multiple of the step inside the range, -250 with step
    // 100 at -200; otherwise counting starts at the minimum itself.
    return minimum < 0.0f ? std::trunc(minimum / step) * step : minimum;
  };

  if (!(xFlags & 1)) {
    // Written back to the field, so the step is above zero for the division and the count below.
    if (gridStep.x < 1e-12f) gridStep.x = 1e-12f;
    const float step = gridStep.x;
    SetPen(colour, (xFlags & 8) ? psSolid : psDot, 1);
    const float v0 = first(dataMin.x, step);
    const float yEnd = (xFlags & 16) ? dataMin.y + 0.02f * (dataMax.y - dataMin.y) : dataMax.y;
    for (int i = 0; i < kMaxScaleLines; ++i) {
      const float v = float(double(v0) + double(i) * step);
      // Half a step of tolerance keeps rounding from dropping the last line; the y axis allows a
      // tenth. The negated test also ends the loop on NaN.
      if (!(v <= dataMax.x + step / 2.0f)) break;
      DrawLine(v, dataMin.y, v, yEnd);
      if (!(xFlags & 4) && ((xFlags & 2) || v > v0)) {
        float p[2];
        ToScreen(p, v, dataMin.y);
        DrawTextAt(p[0], p[1] + 2.0f, Formatted(xFormat, v));
      }
    }
  }

  if (!(yFlags & 1)) {
    SetTextAlign(TA_RIGHT);
    if (gridStep.y < 1e-12f) gridStep.y = 1e-12f;
    const float step = gridStep.y;
    SetPen(colour, (yFlags & 8) ? psSolid : psDot, 1);
    const float v0 = first(dataMin.y, step);
    // Short y ticks point outwards to the left, by a fifteenth of the width, while those of the x
    // axis point into the range.
    const float xEnd = (yFlags & 16) ? dataMin.x - (dataMax.x - dataMin.x) / 15.0f : dataMax.x;
    for (int i = 0; i < kMaxScaleLines; ++i) {
      const float v = float(double(v0) + double(i) * step);
      if (!(v <= dataMax.y + step / 10.0f)) break;
      DrawLine(dataMin.x, v, xEnd, v);
      if (!(yFlags & 4) && ((yFlags & 2) || v > v0)) {
        float p[2];
        ToScreen(p, dataMin.x, v);
        DrawTextAt(p[0], p[1] - 5.0f, Formatted(yFormat, v));
      }
    }
  }
  // Alignment and background mode go back to what the caller had set; the pen stays changed.
  SetTextAlign(oldAlign);
  SetBackgroundMode(oldBk);
}
