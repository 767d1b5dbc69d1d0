// Points, markers, node handles, lines, circles, boxes, axis letters and
// labels at model positions of a 3-D drawing.
#include <cstdio>
#include <cstring>

#include "common/draw3d.h"

using namespace drawmath;

namespace {
// Two pi plus 1.8 degrees. DrawCircle3D adds up 5-degree steps in float, and the slack lets the
// closing point through when rounding has carried the sum just past two pi. It must stay below one
// step, or an extra chord would be drawn.
constexpr float kTwoPiPlus = 6.2831853f + 3.1415927f / 100.0f;

// A value format must hold one floating-point conversion and nothing that
// would read another argument; anything else falls back to one decimal.
bool IsSafeValueFormat(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    // A doubled percent sign prints one literal percent and reads no argument, so it is not
    // counted.
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // The end of the string is tested first because strchr also finds the terminator. "%5.1f"
    // arrives here at its f and passes; a star or a length letter such as l is refused.
    if (!*p || !std::strchr("fFeEgG", *p)) return false;
    ++conversions;
  }
  // Plain text without a conversion is refused as well, and so is "%0.1f %0.1f", whose second
  // conversion would read an argument that is not there.
  return conversions == 1;
}
}  // namespace

// Gives the screen position of a model point and the length in pixels of modelSize at that point.
// Outside perspective the length depends on the scale alone: scales 2 and 4 with modelSize 5 give
// 15.
int Draw3DClass::ModelToScreenSized(float out[2], float& size, float x, float y, float z,
                                    float modelSize) {
  ModelToScreen(out, x, y, z);
  const float mean = (view.scale.x + view.scale.y) / 2.0f;
  if (view.kind != kPerspective) {
    size = mean * modelSize;
    return 1;
  }
  // In perspective the length depends on where the point lies. The point and a second one
  // modelSize further along y, taken after the reversed rotation about the target, are both
  // carried onto the picture plane along their lines to the eye, and the distance between them is
  // scaled.
  const Vector3D r = view.rotation.RotatePointReversed({x, y, z}, view.target);
  const Vector3D r2 = {r.x, r.y + modelSize, r.z};
  const Vector3D a = IntersectLineWithPlane(view.picturePlane, r, view.eye);
  const Vector3D b = IntersectLineWithPlane(view.picturePlane, r2, view.eye);
  size = mean * Distance3D(a, b);
  return 1;
}

// Undoes the plan and elevation mappings. With origin 50, scale 2 and modelMin.x 10, pixel 90
// gives u = 20 and x = 30. The coordinate along the line of sight is not set from the pixel.
// Perspective and axonometric views return 0, since one pixel there matches a whole line of
// points.
int Draw3DClass::PixelToViewPlane(Vector3D& out, int px, int py) const {
  out = Vector3D();
  const float u = (float(px) - view.origin.x) / view.scale.x;
  // Pixel rows count downward while the view's v grows upward, hence the flip by height.
  const float v = (float(height - py) - view.origin.y) / view.scale.y;
  switch (view.kind) {
    case kPlan: out.x = view.modelMin.x + u; out.y = view.modelMin.y + v; return 1;
    case kSideElevation: out.y = view.modelMin.y + u; out.z = view.modelMin.z + v; return 1;
    case kFrontElevation: out.x = view.modelMin.x + u; out.z = view.modelMin.z + v; return 1;
    default: return 0;
  }
}

// The angle at the eye between two opposite ends of the extents, both taken level with the target
// in the other two axes. The plan measures the model's x range, the axonometric view the view's
// own x range, and perspective the view's y range.
float Draw3DClass::GetViewAngle() const {
  const Vector3D& t = view.target;
  Vector3D a, b;
  switch (view.kind) {
    case kPlan: a = {view.modelMin.x, t.y, t.z}; b = {view.modelMax.x, t.y, t.z}; break;
    case kSideElevation:
    case kFrontElevation: a = {t.x, view.modelMin.y, t.z}; b = {t.x, view.modelMax.y, t.z}; break;
    case kAxonometric: a = {view.viewMin.x, t.y, t.z}; b = {view.viewMax.x, t.y, t.z}; break;
    default: a = {t.x, view.viewMin.y, t.z}; b = {t.x, view.viewMax.y, t.z}; break;
  }
  return AngleAtVertex(view.eye, a, b);
}

void Draw3DClass::PlotPoint(float x, float y, float z) { DrawPixel3D(x, y, z, 0, 0); }

// The offset is in pixels and is added after truncation, so it shifts by whole pixels at any zoom.
// The pen's colour is copied to the canvas whatever raster operation is in force.
void Draw3DClass::DrawPixel3D(float x, float y, float z, int dx, int dy) {
  if (!canvas) return;
  float p[2];
  ModelToScreen(p, x, y, z);
  canvas->SetPixel(TruncPixel(p[0]) + dx, TruncPixel(p[1]) + dy, canvas->pen.colour);
}

void Draw3DClass::DrawCrossMarker(float x, float y, float z) {
  float p[2];
  ModelToScreen(p, x, y, z);
  // A thin line leaves out its end pixel, so ending at +4 gives arms of three pixels on both sides
  // of the centre.
  MoveTo(p[0] - 3, p[1]);
  LineTo(p[0] + 4, p[1]);
  MoveTo(p[0], p[1] - 3);
  LineTo(p[0], p[1] + 4);
}

// A positive size is a multiple of the view's marker size in model units, and the arm that would
// point along the line of sight is left out in plan and elevations. Other sizes give a cross
// measured in pixels.
void Draw3DClass::DrawAxisCross(float x, float y, float z, float size) {
  if (size > 0.0f) {
    const float d = size * view.markerSize;
    if (view.kind != kSideElevation) {
      MoveTo3D(x + d, y, z);
      float e[2];
      ModelToScreen(e, x - d, y, z);
      // One pixel further, because the line stops short of its end point.
      LineTo(e[0] - 1, e[1]);
    }
    if (view.kind != kFrontElevation) DrawLine3D(x, y + d, z, x, y - d, z);
    if (view.kind != kPlan) DrawLine3D(x, y, z + d, x, y, z - d);
    return;
  }
  // Here size is negative or zero. With -4 the arm starts at x - 3 and stops before x + 4, so it
  // reaches three pixels to either side.
  float p[2];
  ModelToScreen(p, x, y, z);
  MoveTo(p[0] + size + 1, p[1]);
  LineTo(p[0] - size, p[1]);
  MoveTo(p[0], p[1] + size + 1);
  LineTo(p[0], p[1] - size);
}

void Draw3DClass::DrawSquareMarker(float x, float y, float z, uint8_t flags, float size) {
  if (!canvas) return;
  float p[2], m = 0.0f;
  // m receives the pixel length of one marker size at this point. A positive size multiplies it, a
  // size below -3 is a half-width in pixels (-5 gives 5), and the rest fall back to 3.
  ModelToScreenSized(p, m, x, y, z, view.markerSize);
  float h = 3.0f;
  if (size > 0.0f) h = size * m;
  else if (size < -3.0f) h = -size;
  const bool xorMode = (flags & 0x40) != 0;
  if (xorMode) {
    // SavePen and SaveBrush hold one value each, so a caller must not have its own saved pen or
    // brush pending when it passes flag 0x40.
    SavePen();
    SaveBrush();
    SetBrush(clWhite, bsClear);
    SetPen(cursorColour, psSolid, 1);
    SetRasterOp(printing ? R2_COPYPEN : R2_XORPEN);
  }
  if (flags & (1 | 2 | 0x20)) {
    // The inside of the outline: with the centre at 10 and h = 3 the outline runs from 7 to 13 and
    // the filled pixels are 8 to 12, as the right and bottom bounds are exclusive.
    const int l = TruncPixel(p[0] - h) + 1, t = TruncPixel(p[1] - h) + 1;
    const int r = TruncPixel(p[0] + h), b = TruncPixel(p[1] + h);
    // A solid brush paints over the inversion. With a clear brush FillRect does nothing and the
    // inversion stays, so that a second call brings the pixels back.
    canvas->InvertRect(l, t, r, b);
    canvas->FillRect(l, t, r, b);
  }
  if (!(flags & 0x20)) {
    MoveTo(p[0] - h, p[1] - h);
    LineTo(p[0] + h, p[1] - h);
    LineTo(p[0] + h, p[1] + h);
    LineTo(p[0] - h, p[1] + h);
    LineTo(p[0] - h, p[1] - h);
  }
  if (xorMode) {
    SetRasterOp(R2_COPYPEN);
    RestoreBrush();
    RestorePen();
  }
}

void Draw3DClass::DrawEllipseMarker(float x, float y, float z, float size) {
  if (!canvas) return;
  float p[2], m = 0.0f;
  // Sizes that are not positive pass a length of 0; m is then left unused and the radius is taken
  // in pixels.
  ModelToScreenSized(p, m, x, y, z, size > 0.0f ? size : 0.0f);
  float r = 3.0f;
  if (size > 0.0f) r = m;
  else if (size < -3.0f) r = -size;
  // The right and bottom bounds are exclusive, so the added 1 on the left and top centres the
  // shape: centre 10 and radius 3 cover 8 to 12.
  canvas->Ellipse(TruncPixel(p[0] - r + 1), TruncPixel(p[1] - r + 1), TruncPixel(p[0] + r),
                  TruncPixel(p[1] + r));
}

void Draw3DClass::DrawCircleMarker(float x, float y, float z, float size) {
  if (!canvas) return;
  float p[2], m = 0.0f;
  ModelToScreenSized(p, m, x, y, z, size > 0.0f ? size : 0.0f);
  const float r = size > 0.0f ? m : 3.0f;
  // The cross goes first, so a solid brush in the ellipse covers its inner part.
  DrawCrossMarker(x, y, z);
  canvas->Ellipse(TruncPixel(p[0] - r), TruncPixel(p[1] - r), TruncPixel(p[0] + r), TruncPixel(p[1] + r));
}

// Mode 0 draws the outline, 1 inverts the inside and draws the outline, 2 and above invert the
// inside alone. The outline uses the pen as it stands, so a second call removes it just when the
// caller has set a self-cancelling raster operation such as XOR.
void Draw3DClass::DrawHandleSquare(float px, float py, int mode) {
  if (!canvas) return;
  const float s = float(cursorSize);
  if (mode > 0) {
    canvas->InvertRect(TruncPixel(px - s) + 1, TruncPixel(py - s) + 1, TruncPixel(px + s),
                       TruncPixel(py + s));
    if (mode > 1) return;
  }
  MoveTo(px - s, py - s);
  LineTo(px + s, py - s);
  LineTo(px + s, py + s);
  LineTo(px - s, py + s);
  LineTo(px - s, py - s);
}

void Draw3DClass::DrawNodeHandle(float x, float y, float z, int state) {
  if (!canvas) return;
  float p[2];
  ModelToScreen(p, x, y, z);
  const int px = TruncPixel(p[0]), py = TruncPixel(p[1]);
  // The centre pixel records the handle's state and has to be read before drawing, because the
  // inversion covers it too.
  const TColor c = ReadPixel(px, py);
  if (c == HandleMarkColours.selected) return;
  int mode = state;
  if (c == HandleMarkColours.unselected) {
    if (state <= 0) return;
    // An unselected handle already has its outline. State 1 becomes mode 2, which adds the
    // inverted inside and leaves the outline alone, as XOR would wipe it.
    mode = state + 1;
  }
  DrawHandleSquare(p[0], p[1], mode);
  // The mark is written last, over whatever the inversion left in the centre.
  WritePixel(px, py, state <= 0 ? HandleMarkColours.unselected : HandleMarkColours.selected);
}

void Draw3DClass::ToggleNodeHandle(float x, float y, float z, int state) {
  if (!canvas) return;
  float p[2];
  ModelToScreen(p, x, y, z);
  const int px = TruncPixel(p[0]), py = TruncPixel(p[1]);
  const TColor c = ReadPixel(px, py);
  // No handle stands here, so there is nothing to take back.
  if (c == HandleMarkColours.none) return;
  TColor mark = c;
  // A positive state turns a selected handle into an unselected one by inverting its inside again.
  // Otherwise the handle is removed: mode 1 undoes inside and outline of a selected one, mode 0
  // the outline of an unselected one.
  if (state > 0) {
    if (c == HandleMarkColours.selected) {
      DrawHandleSquare(p[0], p[1], 2);
      mark = HandleMarkColours.unselected;
    }
  } else {
    if (c == HandleMarkColours.selected) {
      DrawHandleSquare(p[0], p[1], 1);
      mark = HandleMarkColours.none;
    } else if (c == HandleMarkColours.unselected) {
      DrawHandleSquare(p[0], p[1], 0);
      mark = HandleMarkColours.none;
    }
  }
  WritePixel(px, py, mark);
}

void Draw3DClass::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2) {
  MoveTo3D(x1, y1, z1);
  LineTo3D(x2, y2, z2);
}

void Draw3DClass::DrawPixelOffsetLine(float x, float y, float z, int dx, int dy) {
  float p[2];
  ModelToScreen(p, x, y, z);
  MoveTo(p[0], p[1]);
  LineTo(p[0] + dx, p[1] + dy);
}

// Draws the line with an arrow head at its second end. The head is laid out as if the line ran
// along x from p1 and is then turned about p1 into the line's direction. With length 100 and t = 2
// the barbs start at x1 + 90, 2 to either side.
void Draw3DClass::DrawDimensionLine(float x1, float y1, float z1, float x2, float y2, float z2,
                                    float headScale) {
  const float t = headScale * view.markerSize;
  const Vector3D p1{x1, y1, z1}, p2{x2, y2, z2};
  const float len = Distance3D(p1, p2);
  ViewRotation rot;
  rot.SetAngles(AngleInPlan(p1, p2), AngleOfElevation(p1, p2));
  DrawLine3D(x1, y1, z1, x2, y2, z2);
  bool sideways = true;  // the head's width lies along y before turning, else along z
  if (view.kind == kSideElevation || view.kind == kFrontElevation) sideways = false;
  else if (view.kind != kPlan) sideways = std::fabs(view.tilt) >= 3.1415927f / 18.0f;
  for (const float sign : {1.0f, -1.0f}) {
    Vector3D q{x1 + len - 5.0f * t, y1, z1};
    if (sideways) q.y += sign * t;
    else q.z += sign * t;
    q = rot.RotatePoint(q, p1);
    DrawLine3D(q.x, q.y, q.z, x2, y2, z2);
  }
}

// Draws 72 chords of 5 degrees in the plane z = cz, starting from the point at cy + radius.
void Draw3DClass::DrawCircle3D(float cx, float cy, float cz, float radius) {
  const float step = 3.1415927f / 36.0f;
  Vector3D prev;
  bool first = true;
  for (float s = 0.0f; s <= kTwoPiPlus; s += step) {
    const Vector3D cur{cx + radius * std::sin(s), cy + radius * std::cos(s), cz};
    if (!first) DrawLine3D(prev.x, prev.y, prev.z, cur.x, cur.y, cur.z);
    prev = cur;
    first = false;
  }
}

void Draw3DClass::DrawBox(float x1, float y1, float z1, float x2, float y2, float z2, int withTop,
                          int xorMode) {
  SavePen();
  SaveBrush();
  int previousRop = 0;
  // Printing takes the solid pen of the overlay branch even when xorMode is 0.
  const bool overlay = xorMode || printing;
  if (overlay) {
    SetBrush(clBlack, bsClear);
    SetPen(secondColour, psSolid, 1);
    // Raster operations do not exist on paper: a printed box is drawn plainly.
    previousRop = SetRasterOp(printing ? R2_COPYPEN : R2_XORPEN);
  } else {
    SetPen(thirdColour, psDot, 1);
  }
  MoveTo3D(x1, y1, z1);
  LineTo3D(x2, y1, z1);
  LineTo3D(x2, y2, z1);
  LineTo3D(x1, y2, z1);
  LineTo3D(x1, y1, z1);
  if (withTop && (view.kind == kPerspective || view.kind == kAxonometric)) {
    // Uprights and top edges are each drawn once; under XOR an edge drawn twice would vanish.
    MoveTo3D(x1, y1, z1);
    LineTo3D(x1, y1, z2);
    LineTo3D(x2, y1, z2);
    MoveTo3D(x2, y1, z1);
    LineTo3D(x2, y1, z2);
    LineTo3D(x2, y2, z2);
    MoveTo3D(x2, y2, z1);
    LineTo3D(x2, y2, z2);
    LineTo3D(x1, y2, z2);
    MoveTo3D(x1, y2, z1);
    LineTo3D(x1, y2, z2);
    LineTo3D(x1, y1, z2);
  }
  RestoreBrush();
  RestorePen();
  // Comes after RestorePen, which puts back the whole pen with its mode.
  if (overlay) SetRasterOp(previousRop);
}

// The strokes form X for 1, Y for 2 and Z for other codes; the sign of the code is ignored. A half
// size of 2 gives a letter 5 pixels wide and 7 high.
void Draw3DClass::DrawAxisLetter(float x, float y, float z, int axis, int b) {
  if (!canvas) return;
  if (b < 1) b = 2;
  const int c = b + 1;
  float p[2];
  ModelToScreen(p, x, y, z);
  const int px = TruncPixel(p[0]), py = TruncPixel(p[1]);
  const int left = px - b, right = px + b, top = py - c, bottom = py + c;
  DrawCanvas& k = *canvas;
  switch (axis < 0 ? -axis : axis) {
    case 1:
      k.MoveTo(left, top);
      // The last stroke runs one pixel on, as the canvas leaves out a line's end point.
      k.LineTo(right + 1, bottom + 1);
      k.MoveTo(left, bottom);
      k.LineTo(right + 1, top - 1);
      break;
    case 2:
      k.MoveTo(left, top);
      k.LineTo(px, py);
      k.LineTo(px, bottom);
      k.MoveTo(px, py);
      k.LineTo(right + 1, top - 1);
      break;
    default:
      k.MoveTo(left, top);
      k.LineTo(right, top);
      k.LineTo(left, bottom);
      k.LineTo(right + 1, bottom);
      break;
  }
}

void Draw3DClass::DrawAxisLabel(float x, float y, float z, int axis, int halfSize) {
  const QString* label = nullptr;
  if (axis == 1) label = axisLabels[1];
  else if (axis == 2) label = axisLabels[2];
  else if (axis == 0) label = axisLabels[0];
  // Label text applies to codes 0, 1 and 2 alone; a negative code gets the drawn letter. The font
  // colour set here stays in force afterwards.
  if (label) {
    SetFontColour(printing ? clBlack : clWhite);
    DrawLabel3D(x, y, z, *label, 6, 6);
    return;
  }
  DrawAxisLetter(x, y, z, axis, halfSize);
}

// Shifts the text box from the point by its codes, counting on the canvas to take the given
// position as the top left corner. A text 40 wide with hcode 6 moves left by 20, with hcode 2 by
// 40.
void Draw3DClass::DrawLabel3D(float x, float y, float z, const QString& text, int hcode, int vcode) {
  float p[2];
  ModelToScreen(p, x, y, z);
  const float w = GetTextWidth(text);
  const float h = GetTextHeight(text);
  if (hcode == 2) p[0] -= w;
  else if (hcode == 6) p[0] -= w / 2.0f;
  if (vcode == 0) p[1] += h / 4.0f;
  else if (vcode == 6) p[1] -= h / 2.0f;
  else if (vcode == 8) p[1] -= h;
  DrawTextAt(p[0], p[1], text);
}

void Draw3DClass::DrawValueLabel3D(float x, float y, float z, const char* format, double value,
                                   int hcode, int vcode) {
  char text[80];
  // The check has to come before snprintf, where a conversion that does not fit a double is
  // undefined behaviour.
  if (!format || !IsSafeValueFormat(format)) format = "%0.1f";
  std::snprintf(text, sizeof text, format, value);  // cut to 79 characters
  DrawLabel3D(x, y, z, QString::fromLatin1(text), hcode, vcode);
}

int Draw3DClass::DrawRotatedText3D(float x, float y, float z, const QString& text, float angle, int dx,
                                   int dy) {
  if (!canvas) return 0;
  float p[2];
  ModelToScreen(p, x, y, z);
  // The angle is in degrees and the canvas wants tenths, so 12.5 becomes 125. A positive dy moves
  // the text up.
  canvas->TextOutRotated(TruncPixel(p[0] + dx), TruncPixel(p[1] - dy), text, TruncPixel(angle * 10.0f));
  return 1;
}
