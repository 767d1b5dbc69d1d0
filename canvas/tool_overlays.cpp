// The editing cursor's feedback drawn straight on the canvas in XOR, so that
// drawing it a second time erases it, and the cursor position text.
#include <cstdio>
#include "common/angles.h"

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "model/model3d.h"

namespace {
// Both scales multiply the view's marker size. At a marker size of 100 the origin indicator gets
// 1500 and an object's indicator 1000.
constexpr float kOriginMarkerScale = 15.0f;
constexpr float kObjectIndicatorScale = 10.0f;

std::string Length(float millimetres) {
  std::string s = FormatLengthText(GlobalLengthUnits, millimetres);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

// Draws or erases, depending on whether the same indicator is already there. To erase, position,
// kind and the view's marker size must equal those of the first drawing.
void EditCursorClass::DrawOriginIndicator(const Vector3D& at, int kind) {
  canvas.SetPen(canvas.cursorColour, psSolid, 1);
  canvas.SetPenMode(pmXor);
  canvas.DrawAxisIndicator(at.x, at.y, at.z, kOriginMarkerScale * canvas.view.markerSize, kind);
  canvas.SetPenMode(pmCopy);
}

// startPoint must be where the indicator was last drawn, or the first call leaves a second
// indicator instead of erasing the old one.
void EditCursorClass::MoveOriginMarker(const Vector3D& to) {
  DrawOriginIndicator(startPoint, transform.kind);
  startPoint = to;
  DrawOriginIndicator(startPoint, transform.kind);
}

// Writes with the pen mode the caller has set, so the caller must be in XOR for a second call to
// erase the text. From (500, 500) to (3200, 2600) the length is about 3420.5 and the label sits at
// the projection of (1850, 1550).
void EditCursorClass::DrawDistanceLabel(const Vector3D& p1, const Vector3D& p2) {
  const float d = Distance3D(p1, p2);
  // Written as a negation so that a NaN distance is turned away along with zero.
  if (!(d > 0.0f) || !canvas.Canvas()) return;
  const Vector3D m = MidPoint(p1, p2);
  float p[2];
  canvas.ModelToScreen(p, m.x, m.y, m.z);
  canvas.DrawTransparentText(TruncPixel(p[0]), TruncPixel(p[1]), QString::fromLatin1(Length(d).c_str()), 0);
}

// A negative mode means the current tool. The overlay is computed afresh from the cursor's fields,
// so a caller erases first and changes points, handle, kind or overlayStart afterwards.
void EditCursorClass::DrawToolOverlay(int mode) {
  if (!canvas.Canvas()) return;
  if (mode < 0) mode = toolMode;
  const float marker = canvas.view.markerSize;
  switch (mode) {
    case kToolTransform: {
      const int kind = transform.kind;
      if (!((kind >= 1 && kind <= 4) || kind == -1)) break;
      canvas.SetPen(canvas.cursorColour, psSolid, 1);
      if (transform.flags & 1) {
        for (int i = 0; i < model.objects.Count(); ++i) {
          const ObjectData& o = model.objects[i];
          if (o.state != kSelected) continue;
          canvas.SetPen(TColor(model.GetZoneColour(o.zone, 1)), psSolid, 1);
          canvas.SetPenMode(pmXor);
          canvas.DrawAxisIndicator(o.center.x, o.center.y, o.center.z, kObjectIndicatorScale * marker, kind);
        }
      }
      // During an origin drag, MoveOriginMarker erases at startPoint, so it has to match the place
      // drawn here.
      if (dragState == kDragOrigin) startPoint = transform.origin;
      if (originShown && kind < 1) break;
      // The plain marker is already on the canvas, so drawing it again takes it off and the tool's
      // indicator replaces it. A second overlay call reverses both.
      if (originShown) DrawOriginIndicator(transform.origin, 0);
      DrawOriginIndicator(transform.origin, kind);
      break;
    }
    case kToolMeasure:
      canvas.SetPen(canvas.cursorColour, psSolid, 1);
      canvas.SetPenMode(pmXor);
      canvas.DrawLine3D(startPoint.x, startPoint.y, startPoint.z, cursorPoint.x, cursorPoint.y, cursorPoint.z);
      if (!overlayStart) DrawDistanceLabel(startPoint, cursorPoint);
      break;
    case kToolRectangle: {
      const Vector3D& a = rectangle[0];
      const Vector3D& b = rectangle[1];
      // All four corners take a's height. With a = (600, 600) and b = (3400, 2400), c2 is (3400,
      // 600), c3 is (3400, 2400) and c4 is (600, 2400).
      const Vector3D c2{b.x, a.y, a.z}, c3{b.x, b.y, a.z}, c4{a.x, b.y, a.z};
      const int kind = canvas.view.kind;
      canvas.SetPen(clWhite, psDot, 1);
      canvas.SetPenMode(pmXor);
      // Seen edge on, opposite sides fall on the same pixels and would cancel each other in XOR,
      // so a single line is drawn.
      if (kind == 1 || kind == 2) {
        canvas.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z);
      } else {
        canvas.DrawLine3D(a.x, a.y, a.z, c2.x, c2.y, c2.z);
        canvas.DrawLine3D(c2.x, c2.y, c2.z, c3.x, c3.y, c3.z);
        canvas.DrawLine3D(c3.x, c3.y, c3.z, c4.x, c4.y, c4.z);
        canvas.DrawLine3D(c4.x, c4.y, c4.z, a.x, a.y, a.z);
      }
      if (rectangleHandle >= 1 && rectangleHandle <= 4 && !overlayStart) {
        const Vector3D corners[4] = {a, c2, c3, c4};
        const Vector3D& at = corners[rectangleHandle - 1];
        // Edge on, only one side shows: along x from the front, along y
        // from the side. The corner-to-corner length is no side at all.
        if (kind == kFrontElevation) {
          DrawDistanceLabel(a, c2);
        } else if (kind == kSideElevation) {
          DrawDistanceLabel(c2, c3);
        } else {
          // These are the two sides meeting at the held corner. Handle 3 is c3: 3 % 4 gives c4 and
          // (3 + 2) % 4 = 1 gives c2, so the example above is labelled 2800 and 1800.
          DrawDistanceLabel(at, corners[rectangleHandle % 4]);
          DrawDistanceLabel(at, corners[(rectangleHandle + 2) % 4]);
        }
      }
      canvas.SetPen(canvas.cursorColour, psSolid, 1);
      canvas.SetPenMode(pmXor);
      auto square = [&](const Vector3D& p, int corner) {
        // The held corner is drawn with different flags, so rectangleHandle must be the same when
        // the overlay is erased.
        const uint8_t flags = corner == rectangleHandle ? 0x41 : 0x40;
        canvas.DrawSquareMarker(p.x, p.y, p.z, flags, 0.0f);
      };
      // Edge on, corners coincide in pairs and two squares in one place would cancel. Kind 2 marks
      // two corners that differ in x, kind 1 two that differ in y.
      if (kind == 2) {
        square(a, 1);
        square(c2, 2);
      } else if (kind == 1) {
        square(c2, 2);
        square(c4, 4);
      } else {
        square(a, 1);
        square(c2, 2);
        square(c3, 3);
        square(c4, 4);
      }
      break;
    }
    default: break;
  }
  canvas.SetPenMode(pmCopy);
}

// State 1 shows, 0 hides, and a negative state redraws a marker that is recorded as shown after a
// repaint. While the transform tool has a nonzero kind, showing or hiding changes the flag alone,
// because the tool's overlay draws at the origin.
void EditCursorClass::ShowOriginMarker(int state) {
  if (state < 0 && !originShown) return;
  if (state < 0 || toolMode != kToolTransform || transform.kind == 0) {
    // A marker already in the wanted state is left alone, since drawing it would toggle it. A
    // negative state never equals originShown here, so it draws, and the flag then returns to 1.
    if (state != originShown) {
      DrawOriginIndicator(transform.origin, 0);
      host.Repaint();
    }
    if (state) state = 1;
  }
  originShown = state;
}

void EditCursorClass::SetOriginMarker(float x, float y, float z) {
  // The old marker is taken off before the origin changes, while its position is still known. A
  // hidden marker just gets its new origin.
  if (originShown) DrawOriginIndicator(transform.origin, toolMode == kToolTransform ? transform.kind : 0);
  transform.origin = {x, y, z};
  if (originShown) {
    DrawOriginIndicator(transform.origin, toolMode == kToolTransform ? transform.kind : 0);
    host.Repaint();
  }
}

void EditCursorClass::RedrawOverlays(int full) {
  (void)full;
  // The picture was drawn afresh: nothing of ours is on it any more.
  canvas.cursorShown = 0;
  canvas.guideShown = 0;
  // Nonzero leaves the length labels out of the overlay drawn next.
  overlayStart = 1;
  // With kind 0, or kind -1 and the marker shown, this draws nothing at the origin, and the marker
  // call below draws the plain marker once.
  if (toolMode == kToolTransform || toolMode == kToolRectangle) DrawToolOverlay(toolMode);
  // Always: in rotate, scale or mirror the tool's overlay drew the plain
  // marker as well as its indicator, on the belief that the plain one was
  // there to take off; drawing it once more takes it off, leaving the
  // indicator alone as the tool's start leaves it.
  ShowOriginMarker(-1);
}

// The returned reference is to a member that the next call overwrites, so a caller that needs the
// text for longer must copy it.
const std::string& EditCursorClass::GetCursorPositionText() {
  const Vector3D& c = canvas.cursorPoint;
  cursorText_ = " X: " + Length(c.x) + "  Y: " + Length(c.y) + "  Z: " + Length(c.z);
  if (dragState != kDragArmed && dragState != kDragMeasureFirst && toolMode != kToolGridNodes) {
    const Vector3D& a = canvas.anchor;
    if (coordinateDisplay) {
      cursorText_ += " -  [dX: " + Length(c.x - a.x) + "  dY: " + Length(c.y - a.y) + "  dZ: " + Length(c.z - a.z) + "]";
    } else {
      char angles[96];
      // The byte 0xB0 is the degree sign in Latin-1, so the text must be decoded as Latin-1, not
      // UTF-8. From the origin to (1000, 0, 1000) the angles read 0.0 and 45.0.
      std::snprintf(angles, sizeof angles, "  Azi: %0.1f\xB0  Alt: %0.1f\xB0]", double(AngleInPlan(a, c) * kDegreesPerRadianF),
                    double(AngleOfElevation(a, c) * kDegreesPerRadianF));
      cursorText_ += " -  [Dist: " + Length(Distance3D(a, c)) + angles;
    }
  }
  return cursorText_;
}
