/*
 * Maps mouse pixels to model points and draws the editing cursor, rubber band and guides over the
 * view. ScreenToModel undoes the view's origin and scale, meets the work plane in the 3-D views,
 * then clamps and snaps. Unless printing, cursor and guide are drawn in XOR mode, so drawing the
 * same figure twice erases it; the Show and Hide methods rely on this and keep cursorShown and
 * guideShown in step. Whatever shapes a figure must therefore stay unchanged until its erasing
 * draw is done.
 */
#include "common/view_cursor.h"

#include <algorithm>

using namespace drawmath;

// The bounds may come in either order, and both ends count as inside.
int IsBetween(int value, int bound1, int bound2) {
  return ((bound1 <= value && value <= bound2) || (bound2 <= value && value <= bound1)) ? 1 : 0;
}

ModelViewCursor::ModelViewCursor() {
  for (ViewRecord& v : storedViews) v = ViewRecord();
}

void ModelViewCursor::UpdateNudgeStep() {
  // With locked extents the cursor and guide lines get no margin beyond the model.
  if (extentsLock) {
    nudgeX = nudgeY = 0.0f;
    return;
  }
  nudgeX = 0.1f * (view.modelMax.x - view.modelMin.x);
  nudgeY = 0.1f * (view.modelMax.y - view.modelMin.y);
}

void ModelViewCursor::ScreenToModel(Vector3D& point, int px, int py) {
  const ViewRecord& v = view;
  // Pixel rows count downward and the view's vertical axis upward, hence the subtraction from
  // height.
  const float vv = (float(height) - float(py) - v.origin.y) / v.scale.y;
  const float u = (float(px) - v.origin.x) / v.scale.x;
  switch (v.kind) {
    case kPlan:
      point.x = u + v.modelMin.x;
      point.y = vv + v.modelMin.y;
      break;
    case kSideElevation:
      point.y = u + v.modelMin.y;
      point.z = vv + v.modelMin.z;
      break;
    case kFrontElevation:
      point.x = u + v.modelMin.x;
      point.z = vv + v.modelMin.z;
      break;
    // One pixel stands for a whole sight line here, so two points a and b on that line are turned
    // back into model space and the line is cut with the work plane.
    default: {
      Vector3D a, b;
      if (v.kind == kAxonometric) {
        const Vector3D sa{u + v.viewMin.x, vv + v.viewMin.y, 0.0f};
        // The sight line runs along (0, -100, 100) before the inverse rotation, so x and y + z
        // stay constant along it.
        const Vector3D sb{sa.x, sa.y - 100.0f, 100.0f};
        a = inverseRotation.RotatePoint(sa, v.target);
        b = inverseRotation.RotatePoint(sb, v.target);
      } else {
        // In perspective the line joins the pixel's point on the picture plane to the eye.
        const Vector3D sa{-v.picturePlane.d, u + v.viewMin.y, vv + v.viewMin.z};
        a = inverseRotation.RotatePoint(sa, v.target);
        b = inverseRotation.RotatePoint(v.eye, v.target);
      }
      const Vector3D hit = IntersectLineWithPlane(workPlane, a, b);
      // A vertical pick takes only the height from the hit, so the point moves straight up or down
      // above the cursor's x and y.
      if (verticalPick) point = {cursorPoint.x, cursorPoint.y, hit.z};
      else point = hit;
      break;
    }
  }
  // Clamping comes first, so a clamped point is still brought onto the grid.
  if (extentsLock) ClampToExtents(point);
  if (snapToGrid) SnapToGrid(point);
}

// Limits x and y only; z keeps its value. The minimum is applied last and wins if the extents are
// inverted.
void ModelViewCursor::ClampToExtents(Vector3D& p) const {
  p.x = std::min(p.x, view.modelMax.x);
  p.y = std::min(p.y, view.modelMax.y);
  p.x = std::max(p.x, view.modelMin.x);
  p.y = std::max(p.y, view.modelMin.y);
}

void ModelViewCursor::SnapToGrid(Vector3D& p) {
  float g = view.snapStep;
  // The negated comparison also turns away a NaN step.
  if (!snapToGrid || !(g > 0.0f)) return;
  // A step above zero but no larger than 0.0001 is reset to 1 for later calls, and this point
  // stays unsnapped.
  if (!(g > 0.0001f)) {
    view.snapStep = 1.0f;
    return;
  }
  // The int cast cuts toward zero, so the half step must carry the sign of the coordinate to round
  // to the nearest line. With g = 10, 17 becomes 22 / 10 = 2, giving 20, and -17 becomes -22 / 10
  // = -2, giving -20.
  const float hx = p.x >= 0.0f ? g / 2.0f : -g / 2.0f;
  const float hy = p.y >= 0.0f ? g / 2.0f : -g / 2.0f;
  const float hz = p.z >= 0.0f ? g / 2.0f : -g / 2.0f;
  auto snap = [g](float value, float half) { return float(int((value + half) / g)) * g; };
  const PlaneEquation& w = workPlane;
  // Two coordinates are snapped and the third is solved from the plane equation, which keeps the
  // point on a sloping work plane. The axis code picks the normal component to divide by; the
  // largest one keeps the division well conditioned.
  switch (w.axis) {
    case 1:
      p.y = snap(p.y, hy);
      p.z = snap(p.z, hz);
      if (w.a != 0.0f) p.x = (-w.b * p.y - w.c * p.z - w.d) / w.a;
      break;
    case 2:
      p.x = snap(p.x, hx);
      p.z = snap(p.z, hz);
      if (w.b != 0.0f) p.y = (-w.a * p.x - w.c * p.z - w.d) / w.b;
      break;
    default:
      p.x = snap(p.x, hx);
      p.y = snap(p.y, hy);
      if (w.c != 0.0f) p.z = (-w.a * p.x - w.b * p.y - w.d) / w.c;
      break;
  }
}

// A negative axis selects the level plane through the cursor's height and leaves the lock flag as
// it was; otherwise the given plane is stored and locked, which makes SetWorkPlaneThrough leave it
// alone.
void ModelViewCursor::LockWorkPlane(int axis, float a, float b, float c, float d) {
  if (axis >= 0) {
    workPlane = {axis, a, b, c, d};
    workPlaneLocked = 1;
  } else {
    workPlane = {0, 0.0f, 0.0f, 1.0f, -cursorPoint.z};
  }
}

void ModelViewCursor::SetWorkPlane(int axis, float value) {
  // The plane "coordinate = value" has d = -value: axis 2 with 500 gives y - 500 = 0.
  if (axis == 1) workPlane = {1, 1.0f, 0.0f, 0.0f, -value};
  else if (axis == 2) workPlane = {2, 0.0f, 1.0f, 0.0f, -value};
  else workPlane = {0, 0.0f, 0.0f, 1.0f, -value};
  workPlaneLocked = 0;
}

void ModelViewCursor::SetWorkPlaneThrough(float x, float y, float z, int choose) {
  // The plane follows the given point only in modes 2 and -2, and never replaces a locked plane.
  if (workPlaneLocked || (cursorMode != 2 && cursorMode != -2)) return;
  verticalPick = 0;
  auto set = [&](int axis, float value) {
    const int locked = workPlaneLocked;
    SetWorkPlane(axis, value);
    workPlaneLocked = locked;
  };
  switch (view.kind) {
    case kPlan: set(0, z); break;
    case kSideElevation: set(1, x); break;
    case kFrontElevation: set(2, y); break;
    default:
      // Without choose the plane is level at z. With it an upright plane is used so that heights
      // can be picked: x is held when |cos(azimuth)| is at least 0.5, otherwise y.
      if (!choose) {
        set(0, z);
      } else {
        // 60 degrees held in a float has a cosine a hair below 0.5; it still counts.
        if (std::fabs(std::cos(double(view.azimuth))) >= 0.5 - 1e-6) set(1, x);
        else set(2, y);
        // Makes ScreenToModel keep the cursor's x and y and read only the height.
        verticalPick = 1;
      }
      break;
  }
}

void ModelViewCursor::SetCursorMode(int mode) {
  // DrawCursor picks its figure by cursorMode, so the old cursor must be erased before the mode
  // changes; afterwards a different shape would be drawn over it.
  if (cursorShown && mode != cursorMode) HideCursor();
  cursorMode = mode;
  // Mode 1 starts as an empty band at the last mouse pixel, while the other nonzero modes fix
  // their anchor at the current model point.
  if (mode == 1) {
    rubberX1 = rubberX2 = lastMouseX;
    rubberY1 = rubberY2 = lastMouseY;
  } else if (mode != 0) {
    anchor = cursorPoint;
  }
}

// Both ends are the cursor point and k is 0, so only short axis arrows with their letters appear,
// without ticks or values.
void ModelViewCursor::DrawAnnotation() {
  SetPen(clWhite, psSolid, 1);
  DrawScaleLine(cursorPoint.x, cursorPoint.y, cursorPoint.z, cursorPoint.x, cursorPoint.y, cursorPoint.z,
                0, 1.0f, -1.0f, 1);
}

void ModelViewCursor::ShowCursorAt(float x, float y, float z, int annotate) {
  if (cursorMode == 0 || !canvas) return;
  // The caller's pen is kept here, not in the spare pen: the annotation saves
  // and restores the spare pen itself.
  const CanvasPen callerPen = canvas->pen;
  auto cursorPen = [&] {
    SetPen(cursorColour, psDot, 1);
    SetPenMode(printing ? pmCopy : pmXor);
  };
  cursorPen();
  // The old figure is erased while cursorPoint and the band's moving corner still hold the values
  // it was drawn with.
  if (cursorShown) {
    if (annotate) {
      DrawAnnotation();
      // The annotation has changed the pen, and the erasing strokes must use the pen the cursor
      // was drawn with.
      cursorPen();
    }
    DrawCursor();
  }
  cursorShown = 1;
  rubberX2 = lastMouseX;
  rubberY2 = lastMouseY;
  cursorPoint = {x, y, z};
  DrawCursor();
  if (annotate) DrawAnnotation();
  canvas->pen = callerPen;
}

void ModelViewCursor::HideCursor() {
  if (cursorMode == 0 || !cursorShown || !canvas) return;
  // The guide goes together with the cursor, but only when a cursor is showing, because of the
  // return above.
  HideGuide();
  const CanvasPen callerPen = canvas->pen;
  SetPen(cursorColour, psDot, 1);
  SetPenMode(printing ? pmCopy : pmXor);
  DrawCursor();
  cursorShown = 0;
  canvas->pen = callerPen;
}

void ModelViewCursor::DrawCursor() {
  if (!canvas) return;
  const Vector3D& q = cursorPoint;
  const Vector3D& mn = view.modelMin;
  const Vector3D& mx = view.modelMax;
  switch (cursorMode) {
    case 0: return;
    case 1:
      // A band dragged to the right is solid; one dragged to the left, or with no width, is
      // dotted.
      canvas->pen.style = rubberX1 < rubberX2 ? psSolid : psDot;
      DrawFrame(rubberX1, rubberY1, rubberX2, rubberY2);
      return;
    case 4:
      // Mode 4 is a rectangle with anchor and cursor as opposite corners, all drawn at the
      // anchor's height.
      MoveTo3D(anchor.x, anchor.y, anchor.z);
      LineTo3D(anchor.x, q.y, anchor.z);
      LineTo3D(q.x, q.y, anchor.z);
      LineTo3D(q.x, anchor.y, anchor.z);
      LineTo3D(anchor.x, anchor.y, anchor.z);
      return;
    // Mode -2 adds a marker at the point and then goes on to the cross lines below.
    case -2:
      DrawCrossMarker(q.x, q.y, q.z);
      break;
    default:
      break;
  }
  // The lines span the extents, widened to take in a cursor outside them, plus the nudge margin.
  // For x extents 0 to 10000 nudgeX is 1000, so the line runs from -1000 to 11000. Heights borrow
  // nudgeX, as there is no step for z.
  const float zLo = std::min(q.z, mn.z) - nudgeX, zHi = std::max(q.z, mx.z) + nudgeX;
  const float xLo = std::min(q.x, mn.x) - nudgeX, xHi = std::max(q.x, mx.x) + nudgeX;
  const float yLo = std::min(q.y, mn.y) - nudgeY, yHi = std::max(q.y, mx.y) + nudgeY;
  switch (view.kind) {
    case kFrontElevation:
      DrawLine3D(xLo, q.y, q.z, xHi, q.y, q.z);
      DrawLine3D(q.x, q.y, zLo, q.x, q.y, zHi);
      break;
    case kSideElevation:
      DrawLine3D(q.x, yLo, q.z, q.x, yHi, q.z);
      DrawLine3D(q.x, q.y, zLo, q.x, q.y, zHi);
      break;
    default:
      // Plan and 3-D views draw the cross on the ground at z = 0; in 3-D an upright line then
      // joins it to the cursor's real height.
      DrawLine3D(q.x, yLo, 0.0f, q.x, yHi, 0.0f);
      DrawLine3D(xLo, q.y, 0.0f, xHi, q.y, 0.0f);
      if (view.kind != kPlan) DrawLine3D(q.x, q.y, 0.0f, q.x, q.y, q.z);
      break;
  }
}

void ModelViewCursor::ShowGuideAt(float x, float y, float z, int kind) {
  if (!canvas) return;
  const CanvasPen callerPen = canvas->pen;
  SetPenMode(printing ? pmCopy : pmXor);
  // Erases the previous guide before guideKind and guidePoint, which determine its shape, are
  // overwritten.
  if (guideShown && guideKind != 0) DrawGuide();
  guideKind = kind;
  guidePoint = {x, y, z};
  guideShown = 1;
  DrawGuide();
  canvas->pen = callerPen;
}

void ModelViewCursor::HideGuide() {
  if (guideKind == 0 || !guideShown || !canvas) return;
  const CanvasPen callerPen = canvas->pen;
  SetPenMode(printing ? pmCopy : pmXor);
  DrawGuide();
  guideKind = 0;
  guideShown = 0;
  canvas->pen = callerPen;
}

void ModelViewCursor::StrokeGlyph(int gx, int gy, const int* s, int count) {
  for (int i = 0; i < count; ++i) {
    const int op = s[3 * i], x = gx + s[3 * i + 1], y = gy + s[3 * i + 2];
    if (op == 0) canvas->MoveTo(x, y);
    else canvas->LineTo(x, y);
  }
}

// Kinds 8 to 256 and 1024 match exactly and draw one letter. Other values are read as bits and
// their glyphs set side by side, 7 pixels apart: 5 is 1 | 4 and draws X then Z.
void ModelViewCursor::DrawGuideLetter(int gx, int gy, int kind) {
  // Strokes as (0 move | 1 line, dx, dy) from the glyph's lower-left corner.
  static const int P[] = {0, 0, 0, 1, 0, -6, 1, 5, -6, 1, 5, -3, 1, 0, -3};
  static const int L[] = {0, 0, -5, 1, 0, 0, 1, 5, 0};
  static const int I[] = {0, 2, 0, 1, 2, -6, 0, 0, 0, 1, 5, 0, 0, 0, -6, 1, 5, -6};
  static const int E[] = {0, 5, -6, 1, 0, -6, 1, 0, 0, 1, 6, 0, 0, 0, -3, 1, 5, -3};
  static const int M[] = {0, 0, 0, 1, 0, -6, 1, 3, -3, 1, 6, -6, 1, 6, 1};
  static const int C[] = {0, 5, -6, 1, 0, -6, 1, 0, 0, 1, 6, 0};
  static const int O[] = {0, 0, -2, 1, 0, -4, 1, 2, -6, 1, 3, -6, 1, 5, -4,
                          1, 5, -2, 1, 3, 0,  1, 2, 0,  1, 0, -2};
  static const int Delta[] = {0, 3, -5, 1, 0, 0, 1, 6, 0, 1, 3, -5};
  static const int X[] = {0, 0, 0, 1, 6, -6, 0, 0, -5, 1, 6, 1};
  static const int Y[] = {0, 3, 0, 1, 3, -3, 1, 6, -6, 0, 0, -5, 1, 3, -3};
  static const int Z[] = {0, 0, -5, 1, 5, -5, 1, 0, 0, 1, 6, 0};
  // Three ints make one stroke: P holds 15 ints, hence 5 strokes.
  auto stroke = [&](const int* s, size_t bytes) { StrokeGlyph(gx, gy, s, int(bytes / sizeof(int) / 3)); };
  switch (kind) {
    case 8: stroke(P, sizeof P); return;
    case 16: stroke(L, sizeof L); return;
    case 32: stroke(I, sizeof I); return;
    case 64: stroke(E, sizeof E); return;
    case 128: stroke(M, sizeof M); return;
    case 256: stroke(C, sizeof C); return;
    case 1024: stroke(O, sizeof O); return;
    default: break;
  }
  const struct {
    int bit;
    const int* strokes;
    size_t bytes;
  } parts[] = {{512, Delta, sizeof Delta}, {1, X, sizeof X}, {2, Y, sizeof Y}, {4, Z, sizeof Z}};
  for (const auto& part : parts) {
    if (!(kind & part.bit)) continue;
    StrokeGlyph(gx, gy, part.strokes, int(part.bytes / sizeof(int) / 3));
    gx += 7;
  }
}

void ModelViewCursor::DrawGuide() {
  if (!canvas || guideKind == 0) return;
  const Vector3D& g = guidePoint;
  const Vector3D& mn = view.modelMin;
  const Vector3D& mx = view.modelMax;
  const bool flat = view.kind == kPlan || view.kind == kSideElevation || view.kind == kFrontElevation;
  // The flat views draw at the point's own height, the 3-D views on the ground.
  const float z = flat ? g.z : 0.0f;
  // Negative kinds are construction lines through the point across the extents: -1 runs along y,
  // -2 along x and -4 along z.
  if (guideKind == -1 || guideKind == -2 || guideKind == -4) {
    SetPen(thirdColour, psDot, 1);
    if (guideKind == -1) DrawLine3D(g.x, mn.y - nudgeY, z, g.x, mx.y + nudgeY, z);
    else if (guideKind == -2) DrawLine3D(mn.x - nudgeX, g.y, z, mx.x + nudgeX, g.y, z);
    else if (flat) DrawLine3D(g.x, g.y, mn.z - nudgeX, g.x, g.y, mx.z + nudgeX);
    else DrawLine3D(g.x, g.y, 0.0f, g.x, g.y, g.z);
    return;
  }
  SetPen(thirdColour, psSolid, 1);
  float p[2];
  ModelToScreen(p, g.x, g.y, g.z);
  const int px = TruncPixel(p[0]), py = TruncPixel(p[1]);
  const int c = cursorSize;
  DrawCanvas& k = *canvas;
  // A box around the point, then a leader from its upper right corner to the letter. With
  // cursorSize 3 the box reaches 4 pixels each way and the letter starts at px + 13, py - 6.
  k.MoveTo(px + c + 1, py - c - 1);
  k.LineTo(px - c - 1, py - c - 1);
  k.LineTo(px - c - 1, py + c + 1);
  k.LineTo(px + c + 1, py + c + 1);
  k.LineTo(px + c + 1, py - c - 1);
  k.LineTo(px + c + 3, py - c - 5);
  k.LineTo(px + c + 7, py - c - 5);
  DrawGuideLetter(px + c + 10, py - c - 3, guideKind);
}

// Tells whether a screen segment meets an edge of the rubber band. A segment wholly inside the
// band meets none and gives 0, so containment has to be tested separately.
int ModelViewCursor::SegmentCrossesRect(float fx1, float fy1, float fx2, float fy2) const {
  const int x1 = TruncPixel(fx1), y1 = TruncPixel(fy1), x2 = TruncPixel(fx2), y2 = TruncPixel(fy2);
  const int X1 = rubberX1, X2 = rubberX2, Y1 = rubberY1, Y2 = rubberY2;
  // Upright segments have no slope and level ones would divide by zero in atY, so both are handled
  // apart.
  if (fx2 - fx1 == 0.0f) {
    return (IsBetween(x1, X1, X2) && (IsBetween(Y2, y1, y2) || IsBetween(Y1, y1, y2))) ? 1 : 0;
  }
  const float k = (fy2 - fy1) / (fx2 - fx1);
  if (k == 0.0f) {
    return (IsBetween(y1, Y1, Y2) && (IsBetween(X2, x1, x2) || IsBetween(X1, x1, x2))) ? 1 : 0;
  }
  const float c0 = fy1 - k * fx1;
  // The crossing must lie within the segment as well as along the band's side. For a segment from
  // (0, 0) to (10, 20) and a side at X = 4, y is 8, which counts if 8 lies between Y1 and Y2.
  auto atX = [&](int X) {
    const int y = TruncPixel(k * float(X) + c0);
    return IsBetween(X, x1, x2) && IsBetween(y, y1, y2) && IsBetween(y, Y1, Y2);
  };
  auto atY = [&](int Y) {
    const int x = TruncPixel((float(Y) - c0) / k);
    return IsBetween(Y, y1, y2) && IsBetween(x, x1, x2) && IsBetween(x, X1, X2);
  };
  return (atX(X1) || atX(X2) || atY(Y2) || atY(Y1)) ? 1 : 0;
}
