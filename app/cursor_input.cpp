/*
 * Merges the mouse position with values typed into three boxes while a transform, origin move or
 * polar entry is under way. ReadCursorInput picks one reader by transform kind and display mode;
 * the reader works out live values from the cursor, lets locked boxes override them and returns a
 * mask of the overridden parts. Rotation leaves its result in pendingValues, while the others move
 * cursorPoint. CursorInputFocus ranks these same results, so its answer is only as fresh as the
 * last read. Nothing is held between calls here: the state sits in the cursor, the boxes and the
 * flags.
 */
#include "app/cursor_input.h"
#include "common/angles.h"

#include <cmath>
#include <cstdio>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/evaluator.h"
#include "common/geometry.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace olx::app {

namespace {

constexpr int kOriginMove = -1;
constexpr int32_t kAxisBits[3] = {kInputX, kInputY, kInputZ};

float Component(const Vector3D& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
void SetComponent(Vector3D& v, int k, float value) { (k == 0 ? v.x : k == 1 ? v.y : v.z) = value; }

float Degrees(float radians) { return float(radians * kDegreesPerRadian); }
float Radians(float degrees) { return float(degrees / kDegreesPerRadian); }

// The kind the boxes serve: dragging the origin marker is a move.
int EntryKind(const EditCursorClass& c) { return c.dragState == kDragOrigin ? kTransformMove : c.transform.kind; }

// Length in mm from a box. Text that gives no finite, usable length counts as 0, so in ReadOffsets
// such a locked box holds its axis at the anchor.
float ReadLength(const LengthUnits& units, const std::string& text) {
  const float mm = ParseLengthText(units, text);
  return std::isfinite(mm) && IsUsableLength(mm) ? mm : 0.0f;
}

// Turns the drag into an angle about the view's axis: the cursor's direction from the origin less
// the anchor's, so an anchor at 10 degrees and a cursor at 55 give 45. The result goes to
// pendingValues in radians; cursorPoint is left alone.
int ReadRotation(EditCursorClass& c, CursorInputBoxes& boxes, CursorInputFlags& flags, int update) {
  Canvas3DClass& canvas = c.canvas;
  const int view = canvas.view.kind;
  const Vector3D& o = c.transform.origin;
  float live = AngleInViewPlane(o, c.cursorPoint, view) - AngleInViewPlane(o, canvas.anchor, view);
  if (canvas.guideKind == 0) live = RoundToStep(live, c.angleSnap);
  const int axis = view == 1 ? 0 : view == 2 ? 1 : 2;
  int mask = 0;
  for (int k = 0; k < 3; ++k) {
    // The two other axes, and this one too when update is 0, take what their boxes say, locked or
    // not.
    c.pendingValues[k] = (k == axis && update) ? live : Radians(ReadBoxNumber(boxes.Text(k)));
  }
  if (boxes.IsLocked(axis)) {
    float v = ReadBoxNumber(boxes.Text(axis));
    // Until a value is typed the mouse's side decides the sign: 30 in the box with the mouse at
    // -12 degrees becomes -30, and the box is rewritten to match. A live angle of 0 flips nothing.
    if (!flags.typedValue && v * live < 0.0f) {
      v = -v;
      boxes.SetText(axis, AngleBoxText(Radians(v)));
    }
    c.pendingValues[axis] = Radians(v);
    mask |= kInputAngle;
  }
  if (update && flags.followMouse) {
    for (int k = 0; k < 3; ++k)
      if (!boxes.IsLocked(k)) boxes.SetText(k, AngleBoxText(c.pendingValues[k]));
  }
  return mask;
}

// Finds a factor per axis as cursor offset over start offset, both from the origin: start at 200
// and cursor at 330 give 1.65. It then moves the cursor to where the start point lands under the
// final factors, typed ones included.
int ReadScale(EditCursorClass& c, CursorInputBoxes& boxes, CursorInputFlags& flags, int update) {
  const Vector3D& o = c.transform.origin;
  const Vector3D& s = c.startPoint;
  const bool proportional = c.transform.flags & kTransformProportional;
  float factor[3] = {1.0f, 1.0f, 1.0f};
  if (proportional) {
    const float d0 = Distance3D(o, s);
    if (d0 > 0.0f) {
      float f = Distance3D(o, c.cursorPoint) / d0;
      if (c.canvas.guideKind == 0 && c.snapFlags != 0 && (c.snapFlags & kSnapGrid)) f = RoundToStep(f, 0.05f);
      // An axis on which the start point is level with the origin cannot
      // be scaled by the drag (the press applies 1 there), so its box
      // shows 1 rather than a factor that is not applied.
      for (int k = 0; k < 3; ++k)
        if (Component(s, k) != Component(o, k)) factor[k] = f;
    }
  } else {
    // The same steps of 0.05 as the drag's transform takes, so that the
    // boxes show the factors the press applies, not the mouse's raw ratio.
    const bool snap = c.canvas.guideKind == 0 && (c.snapFlags & kSnapGrid);
    for (int k = 0; k < 3; ++k) {
      const float den = Component(s, k) - Component(o, k);
      if (den == 0.0f) continue;
      factor[k] = (Component(c.cursorPoint, k) - Component(o, k)) / den;
      if (snap) factor[k] = RoundToStep(factor[k], 0.05f);
    }
  }
  int mask = 0;
  for (int k = 0; k < 3; ++k) {
    if (!boxes.IsLocked(k)) continue;
    float v = ReadBoxNumber(boxes.Text(k));
    if (!flags.typedValue && 0.001f * v * factor[k] < 0.0f) {
      v = -v;
      boxes.SetText(k, FactorBoxText(v));
    }
    // A typed factor spreads to each axis that can be scaled; with several boxes locked, the last
    // in X, Y, Z order wins.
    if (proportional) {
      for (int j = 0; j < 3; ++j)
        if (Component(s, j) != Component(o, j)) factor[j] = v;
    } else {
      factor[k] = v;
    }
    mask |= kAxisBits[k];
  }
  for (int k = 0; k < 3; ++k)
    SetComponent(c.cursorPoint, k, Component(o, k) + (Component(s, k) - Component(o, k)) * factor[k]);
  // Proportional entry rewrites the unlocked boxes even without update, because one typed factor
  // changes the others too.
  if ((update || proportional) && flags.followMouse) {
    for (int k = 0; k < 3; ++k)
      if (!boxes.IsLocked(k)) boxes.SetText(k, FactorBoxText(factor[k]));
  }
  return mask;
}

// The cursor's pixel within the snap radius of the screen line through the
// anchor along the direction.
bool NearAxisLine(EditCursorClass& c, const Vector3D& direction) {
  Canvas3DClass& canvas = c.canvas;
  const Vector3D& a = canvas.anchor;
  const Vector3D b = a + direction;
  float pc[2], pa[2], pb[2];
  canvas.ModelToScreen(pc, c.cursorPoint.x, c.cursorPoint.y, c.cursorPoint.z);
  canvas.ModelToScreen(pa, a.x, a.y, a.z);
  canvas.ModelToScreen(pb, b.x, b.y, b.z);
  if (pa[0] == pb[0] && pa[1] == pb[1]) return false;  // the axis points at the eye
  return DistancePointToLine2D(pc[0], pc[1], pa[0], pa[1], pb[0], pb[1]) < c.model.GetSnapRadius();
}

// Offsets from the anchor per axis. A locked box places the cursor at anchor plus its value and
// zeroes the pending value, so DominantBox prefers an axis that still follows the mouse.
int ReadOffsets(EditCursorClass& c, CursorInputBoxes& boxes, CursorInputFlags& flags, const LengthUnits& units,
                int update, int kind) {
  const Vector3D& a = c.canvas.anchor;
  int mask = 0;
  for (int k = 0; k < 3; ++k) c.pendingValues[k] = Component(c.cursorPoint, k) - Component(a, k);
  for (int k = 0; k < 3; ++k) {
    if (!boxes.IsLocked(k)) continue;
    float v = ReadLength(units, boxes.Text(k));
    // The mouse's side gives the sign until the user has typed one; the
    // box then shows the value applied.
    if (!flags.typedValue && 0.001f * v * c.pendingValues[k] < 0.0f) {
      v = -v;
      boxes.SetText(k, FormatLengthText(units, v));
    }
    SetComponent(c.cursorPoint, k, Component(a, k) + v);
    c.pendingValues[k] = 0.0f;
    mask |= kAxisBits[k];
  }
  if (mask != 0 || kind == kTransformMirror) {
    const Vector3D span = c.canvas.view.modelMax - c.canvas.view.modelMin;
    const float h = 0.5f * std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
    // With X typed and Y free, a cursor close to the X line through the anchor snaps onto it,
    // which leaves no Y offset. A mirror gets this with nothing typed.
    if ((mask == 0 || ((mask & kInputX) && !(mask & kInputY))) && NearAxisLine(c, Vector3D(h, 0.0f, 0.0f))) {
      c.cursorPoint.y = a.y;
      // Put back after locking zeroed it, so that the focus rule can pick the axis being moved
      // along rather than the one just snapped.
      c.pendingValues[0] = c.cursorPoint.x - a.x;
      c.pendingValues[1] = 0.0f;
      mask |= kInputY;
    }
    if ((mask == 0 || ((mask & kInputY) && !(mask & kInputX))) && NearAxisLine(c, Vector3D(0.0f, h, 0.0f))) {
      c.cursorPoint.x = a.x;
      c.pendingValues[1] = c.cursorPoint.y - a.y;
      c.pendingValues[0] = 0.0f;
      mask |= kInputX;
    }
  }
  if (update && flags.followMouse) {
    for (int k = 0; k < 3; ++k)
      if (!boxes.IsLocked(k)) boxes.SetText(k, FormatLengthText(units, c.pendingValues[k]));
  }
  return mask;
}

// Distance, azimuth and altitude from the anchor. Snapping comes before the boxes are read, so
// typed values are not rounded, and the cursor is rebuilt from the three numbers even when nothing
// is locked.
int ReadPolar(EditCursorClass& c, CursorInputBoxes& boxes, CursorInputFlags& flags, const LengthUnits& units,
              int update) {
  Canvas3DClass& canvas = c.canvas;
  const Vector3D& a = canvas.anchor;
  float distance = Distance3D(a, c.cursorPoint);
  float altitude = AngleOfElevation(a, c.cursorPoint);
  float azimuth = AngleInPlan(a, c.cursorPoint);
  if (canvas.snapToGrid && canvas.guideKind == 0) {
    const float step = canvas.view.gridStep.x;
    if (step > 0.0f) distance = RoundToStep(distance, step);
    azimuth = RoundToStep(azimuth, c.angleSnap);
    altitude = RoundToStep(altitude, c.angleSnap);
  }
  // A pending value that is not 0 marks a component following the mouse.
  c.pendingValues[0] = distance;
  // These markers also rank the boxes for DominantBox: a distance of 1500 gives box 0; lock it and
  // 0, 2, 1 gives box 1; lock that too and 0, 0, 1 gives box 2.
  c.pendingValues[1] = 2.0f;
  c.pendingValues[2] = 1.0f;
  int mask = 0;
  // The distance box holds a length in the user's units, the angle boxes
  // degrees: each is read in the unit it is written in.
  if (boxes.IsLocked(0)) {
    distance = ReadLength(units, boxes.Text(0));
    c.pendingValues[0] = 0.0f;
    mask |= kInputX;
  }
  if (boxes.IsLocked(1)) {
    azimuth = Radians(ReadBoxNumber(boxes.Text(1)));
    c.pendingValues[1] = 0.0f;
    mask |= kInputY;
  }
  if (boxes.IsLocked(2)) {
    altitude = Radians(ReadBoxNumber(boxes.Text(2)));
    c.pendingValues[2] = 0.0f;
    mask |= kInputZ;
  }
  RotationClass turn(azimuth, altitude);
  c.cursorPoint = turn.RotatePoint(a + Vector3D(distance, 0.0f, 0.0f), a);
  if (update && flags.followMouse) {
    if (!boxes.IsLocked(0)) boxes.SetText(0, FormatLengthText(units, Distance3D(a, c.cursorPoint)));
    if (!boxes.IsLocked(1)) boxes.SetText(1, AngleBoxText(AngleInPlan(a, c.cursorPoint)));
    if (!boxes.IsLocked(2)) boxes.SetText(2, AngleBoxText(AngleOfElevation(a, c.cursorPoint)));
  }
  return mask;
}

// The box of the largest pending value; on a tie X when it is locked.
int DominantBox(const float v[3], const CursorInputBoxes& boxes) {
  const float x = std::fabs(v[0]), y = std::fabs(v[1]), z = std::fabs(v[2]);
  // Z has to beat both others outright: 2, 1, 2 gives X and 1, 2, 2 gives Y. All zeros count as a
  // tie of X and Y.
  if (z > x && z > y) return 2;
  if (y > x) return 1;
  if (x > y) return 0;
  return boxes.IsLocked(0) ? 0 : 1;
}

bool AnyLocked(const CursorInputBoxes& boxes) {
  return boxes.IsLocked(0) || boxes.IsLocked(1) || boxes.IsLocked(2);
}

}  // namespace

std::string AngleBoxText(float radians) {
  char text[48];
  std::snprintf(text, sizeof text, "%0.2f\xB0", double(Degrees(radians)));
  return text;
}

std::string FactorBoxText(float factor) {
  char text[48];
  std::snprintf(text, sizeof text, "%0.5f", double(factor));
  return text;
}

// Strips blanks and degree signs anywhere in the text, then evaluates the rest, so "1 2" reads as
// 12. The evaluator is made afresh for each call, so an earlier error cannot carry over.
float ReadBoxNumber(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == 0xB0 || ch == ' ' || ch == '\t') continue;                                // degree sign (Latin-1)
    if (ch == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {  // (UTF-8)
      ++i;
      continue;
    }
    plain += char(ch);
  }
  if (plain.empty() || plain.size() > size_t(ExpressionEvaluator::kMaxTextLength)) return 0.0f;
  ExpressionEvaluator evaluator;
  const double value = evaluator.EvaluateText(plain);
  if (evaluator.GetError() != ExpressionEvaluator::kNoError || !std::isfinite(value)) return 0.0f;
  return float(value);
}

// Rotate and scale are tested before the polar display, so that setting affects only the other
// kinds. Dragging the origin marker counts as a move whatever the transform kind.
int ReadCursorInput(EditCursorClass& c, CursorInputBoxes& boxes, CursorInputFlags& flags, const LengthUnits& units,
                    int update) {
  const int kind = EntryKind(c);
  // A transform armed but not yet dragged leaves the boxes as they are.
  if (update && c.toolMode == kToolTransform && c.dragState == kDragArmed) return 0;
  if (kind == kTransformRotate) return ReadRotation(c, boxes, flags, update);
  if (kind == kTransformScale) return ReadScale(c, boxes, flags, update);
  if (c.coordinateDisplay) return ReadPolar(c, boxes, flags, units, update);
  return ReadOffsets(c, boxes, flags, units, update, kind);
}

int CursorInputFocus(const EditCursorClass& c, const CursorInputBoxes& boxes, int event) {
  const int kind = EntryKind(c);
  const int view = c.canvas.view.kind;
  if (event == kEvCursorMoved) {
    // Nothing typed yet: start in the X box, or in Y for view 1, where X is the axis that rotation
    // turns about.
    if (kind == kOriginMove && !AnyLocked(boxes)) return view == 1 ? 1 : 0;
    return DominantBox(c.pendingValues, boxes);
  }
  if (event != kEvCursorTracked) return -1;
  switch (kind) {
    case kTransformMove:
    case kTransformMirror:
    case kTransformExtrude:
    case kOriginMove:
      if (c.dragState == kDragArmed && !AnyLocked(boxes)) return view == 1 ? 1 : 0;
      return DominantBox(c.pendingValues, boxes);
    case kTransformRotate:
      // Must match the axis choice in ReadRotation, since that is the one box it treats as live.
      return view == 1 ? 0 : view == 2 ? 1 : 2;
    case kTransformScale: {
      if (c.dragState == kDragArmed) return 0;
      const Vector3D& o = c.transform.origin;
      const Vector3D& s = c.startPoint;
      float change[3];
      // ReadScale leaves pendingValues alone, so the factors are worked out again from the points.
      // Ranking goes by distance from 1: factors 1, 0.4 and 1.2 give 0, -0.6 and 0.2, so Y takes
      // the keys.
      for (int k = 0; k < 3; ++k) {
        const float den = Component(s, k) - Component(o, k);
        const float f = den != 0.0f ? (Component(c.cursorPoint, k) - Component(o, k)) / den : 1.0f;
        change[k] = f - 1.0f;
      }
      return DominantBox(change, boxes);
    }
    default:
      return -1;
  }
}

// Only boxes the user checked keep their text; grey ones are reset too, although IsLocked counts
// them as locked.
void ResetCursorInput(EditCursorClass& c, CursorInputBoxes& boxes, int event) {
  if (event == kEvArmed) {
    c.canvas.SetCursorMode(2);
    c.startPoint = c.cursorPoint = c.transform.origin;
    c.canvas.anchor = c.transform.origin;
  }
  const bool scale = c.toolMode == kToolTransform && c.transform.kind == kTransformScale;
  for (int k = 0; k < 3; ++k)
    if (boxes.LockState(k) != CursorInputBoxes::kChecked) boxes.SetText(k, scale ? "1.0" : "0.0");
}

void CursorInputCaptions(const EditCursorClass& c, std::string captions[3]) {
  static const char* const kRotate[3] = {"rX", "rY", "rZ"};
  static const char* const kScale[3] = {"sX", "sY", "sZ"};
  static const char* const kPolar[3] = {"Dis", "Azi", "Alt"};
  static const char* const kOffset[3] = {"dX", "dY", "dZ"};
  const char* const* names = c.transform.kind == kTransformRotate  ? kRotate
                             : c.transform.kind == kTransformScale ? kScale
                             : c.coordinateDisplay                 ? kPolar
                                                                   : kOffset;
  for (int k = 0; k < 3; ++k) captions[k] = names[k];
}

}  // namespace olx::app
