// One object on the model canvas: its pen, outline, curve preview, values
// and normals. The symbols of point-like elements are in element_symbols.cpp.
#include <QString>

#include <cstdio>
#include <vector>

#include "canvas/curves.h"
#include "canvas/model_sketch.h"
#include "common/colour_blend.h"
#include "common/geometry.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

float LibrarySymbolSource::Property(int element, int index) const {
  return library_.GetElementProperty(element, index);
}
float LibrarySymbolSource::Profile(int element, int k) const { return library_.GetProfileValue(element, k); }

namespace {

// Selection bytes are signed in the drawing rules: 255 (being selected) is -1.
int SignedSelection(uint8_t state) { return state == kBeingSelected ? -1 : int(state); }

// Light colours vanish on paper: any colour whose three channels all exceed
// 200 prints black.
TColor PrintableColour(TColor c) {
  // All three channels must exceed 200: a grey of 201, 201, 201 turns black, while 200, 200, 200
  // and a full yellow (255, 255, 0) keep their colour.
  if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200) return clBlack;
  return c;
}

// The largest float takes 39 digits before the point, so with sign, point, decimals and terminator
// it needs 45 bytes and the buffer never cuts it short.
QString ValueText(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%0.3f", double(value));
  return QString::fromLatin1(buffer);
}

}  // namespace

// With a box list, a label whose box overlaps one already in the list is dropped whole, so the
// object drawn first keeps its label and the drawing order decides which values can be read. With
// no list, labels are drawn even where they overlap.
void ModelSketch::DrawValueLabel(const Vector3D& c, float value, int vcode) {
  const QString text = ValueText(value);
  if (valueLabelBoxes) {
    float p[2], w = 0.0f, h = 0.0f;
    canvas.ModelToScreen(p, c.x, c.y, c.z);
    canvas.TextExtent(text, w, h);
    // Text without a measurable size is neither tested nor recorded, but is still passed on for
    // drawing.
    if (w > 0.0f && h > 0.0f) {
      // Where the label will stand: centred across, above the point (vcode
      // 8) or a quarter of its height below it.
      const QRectF box(p[0] - w / 2.0f, vcode == 8 ? p[1] - h : p[1] + h / 4.0f, w, h);
      for (const QRectF& drawn : *valueLabelBoxes)
        if (drawn.intersects(box)) return;
      valueLabelBoxes->push_back(box);
    }
  }
  canvas.DrawLabel3D(c.x, c.y, c.z, text, 6, vcode);
}

namespace {
// The brightness difference a line keeps from the canvas background.
constexpr int kMinLineContrast = 60;

}  // namespace

TColor ModelSketch::GridPenColour() const { return canvas.IsPrinting() ? clGray : canvas.GetGridColor(); }

// Without an element source each property reads 0, so the radius test in DrawObject fails and no
// circle is drawn.
float ModelSketch::Property(const ObjectData& o, int index) const {
  return elements ? elements->Property(o.material, index) : 0.0f;
}

// Selection shows in one of two ways: with highlightWidth above 1 by a thick line, otherwise by
// the highlight colour at width 1. An object that is being selected counts as -1 and still gets
// its unselected look. The pen starts from the current one, so its style carries over; a
// monochrome canvas keeps its colour too.
void ModelSketch::SetObjectPen(int object) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return;
  const int selection = SignedSelection(o->state);
  const int thick = model.highlightWidth > 1;
  CanvasPen pen = canvas.Pen();
  pen.width = (thick && selection > 0) ? model.highlightWidth : 1;
  if (!canvas.IsMonochrome()) {
    TColor colour;
    // The order of the tests is the priority. A locked zone comes before the highlight colour, so
    // with thin highlighting a selected object there stays in the grid colour, and a link error
    // shows only when none of the earlier cases applies.
    if (thick && selection == 2) colour = TColor(model.backgroundColour);
    else if (model.IsZoneFlagSet(o->zone, kZoneLocked)) colour = canvas.GetGridColor();
    else if (!thick && selection > 0) colour = TColor(model.highlightColour);
    else if (o->tags & kTagLinkError) colour = TColor(model.errorColour);
    else
      // Zone colours are the user's: on a background of like brightness
      // (a pale zone on white) they are shifted until the lines show.
      colour = canvas.IsPrinting() ? TColor(model.GetZoneColour(o->zone, 1))
                                   : TColor(KeepContrast(ColourValue(model.GetZoneColour(o->zone, 1)),
                                                         ColourValue(model.backgroundColour), kMinLineContrast));
    if (canvas.IsPrinting()) colour = PrintableColour(colour);
    pen.colour = colour;
  }
  canvas.SetPen(pen);
}

// Draws the nodes in order, joining last to first when closed. An outline with the default
// extrusion that is not itself an extrusion parent also gets its walls here, sketched from
// defaultExtrusion without needing any child objects. Fewer than two nodes draw nothing.
void ModelSketch::DrawOutline(const ObjectData& o, bool closed) {
  const int count = o.NodeCount();
  if (count < 2) return;
  auto at = [&](int k) -> const Vector3D& { return model.nodes[o.firstNode + k].position; };
  if ((o.flags & kObjExtrudeDefault) && !(o.flags & kObjExtrusionParent)) {
    const Vector3D up(0.0f, 0.0f, model.defaultExtrusion);
    for (int k = 0; k < count; ++k) {
      // The last node of an open outline has no next one (-1) and gets its vertical only: four
      // nodes give four walls when closed, three when open.
      const int next = k + 1 < count ? k + 1 : (closed ? 0 : -1);
      const Vector3D p = at(k);
      canvas.DrawLine3D(p, p + up);
      if (next < 0) continue;
      const Vector3D q = at(next) + up;
      canvas.LineTo3D(q.x, q.y, q.z);
      canvas.LineTo3D(at(next).x, at(next).y, at(next).z);
    }
  }
  canvas.MoveTo3D(at(0).x, at(0).y, at(0).z);
  for (int k = 1; k < count; ++k) canvas.LineTo3D(at(k).x, at(k).y, at(k).z);
  if (closed) canvas.LineTo3D(at(0).x, at(0).y, at(0).z);
  if (model.elementDetail == 9) {
    // The markers need the cursor colour, but the caller goes on drawing with its own pen, so that
    // pen is put back afterwards.
    canvas.SavePen();
    canvas.SetPen(canvas.CursorColour(), psSolid, 1);
    for (int k = 0; k < count; ++k) canvas.DrawCrossMarker(at(k).x, at(k).y, at(k).z);
    canvas.RestorePen();
  }
}

void ModelSketch::FillOnCanvas(const ObjectData& o, TColor colour) {
  const int count = o.NodeCount();
  if (count < 3) return;
  std::vector<Vector3D> points;
  points.reserve(size_t(count) + 1);
  for (int k = 0; k < count; ++k) points.push_back(model.nodes[o.firstNode + k].position);
  // The first point is repeated to close the polygon, so four nodes pass five points.
  points.push_back(points.front());
  canvas.SetBrush(colour, bsSolid);
  canvas.FillPolygon3D(points.data(), int(points.size()));
  // The brush goes back to clear so that shapes drawn later are not filled.
  canvas.SetBrush(colour, bsClear);
}

// The mode picks the pen: erasing uses the background colour, a positive mode the object's own
// pen, and a mode that is neither keeps the pen the caller has set. Invalid objects and hidden
// zones draw nothing.
void ModelSketch::DrawObject(int object, int mode) {
  if (!model.IsValidObject(object)) return;
  const ObjectData& o = model.objects[object];
  if (!model.IsZoneShown(o.zone)) return;
  const int selection = SignedSelection(o.state);
  const int count = o.NodeCount();

  if (o.tags & kTagUnderConstruction) {
    canvas.SetPen(TColor(model.GetZoneColour(o.zone, 1)), psSolid, 1);
    if (model.highlightWidth <= 1) canvas.SetPen(TColor(model.highlightColour), psSolid, 1);
    else canvas.SetPenWidth(model.highlightWidth);
    DrawOutline(o, false);
    // XOR starts only after the outline. DrawOutline can pass twice over the same vertical of an
    // extruded outline, and under XOR the second pass would wipe out the first.
    canvas.SetPenMode(pmXor);
    if (o.flags & kObjCurved) {
      DrawCurvePreview(model, canvas, object, -1);
      DrawCurvePreview(model, canvas, object, 1);
    }
    canvas.SetPenColour(canvas.CursorColour());
    if (model.highlightWidth > 1) canvas.SetPenWidth(1);
    // A negative mode draws the handle of the newest node only; other modes draw them all. With no
    // nodes the loop then starts at -1, which the check below skips.
    for (int k = mode < 0 ? count - 1 : 0; k < count; ++k) {
      if (k < 0) continue;
      const Vector3D& p = model.nodes[o.firstNode + k].position;
      canvas.DrawNodeHandle(p.x, p.y, p.z, 0);
    }
    canvas.SetPenMode(pmCopy);
    return;
  }

  if (mode <= kDrawErase) {
    // The erasing pen must be as wide as the one that drew the object. The width comes from the
    // present state, so an object marked unselected before the erase would get a 1-pixel pen and
    // leave the edges of its thick line behind.
    canvas.SetPen(TColor(model.backgroundColour), canvas.Pen().style,
                  (model.highlightWidth > 1 && selection > 0) ? model.highlightWidth : 1);
  } else if (mode > 0) {
    SetObjectPen(object);
  }

  const bool showValues = mode > 0 && (o.tags & kTagValueSet) && model.displayMode == kDisplayValues;
  if (o.flags & kObjPoint) {
    if (count > 0) {
      const Vector3D& p = model.nodes[o.firstNode].position;
      if (showValues) {
        // The mask keeps the channel within the four attributes, 0 to 3.
        const float v = o.attributes[model.valueChannel & 3];
        canvas.SetFontColour(TColor(model.baseColour));
        canvas.SetPenColour(TColor(model.GetValueColour(v)));
        canvas.DrawAxisCross(o.center.x, o.center.y, o.center.z, -2.0f);
        DrawValueLabel(o.center, v, 8);
      } else {
        canvas.DrawAxisCross(p.x, p.y, p.z, 2.0f);
      }
    }
  } else if (o.flags & kObjLine) {
    if (count > 0) {
      const Vector3D& a = model.nodes[o.firstNode].position;
      canvas.DrawAxisCross(a.x, a.y, a.z, 1.0f);
      if (count > 1) canvas.DrawDimensionLine(a, model.nodes[o.firstNode + 1].position, 1.0f);
    }
  } else {
    const bool closed = (o.flags & kObjClosed) != 0;
    DrawOutline(o, closed);
    if (o.flags & kObjCurved) DrawCurvePreview(model, canvas, object, mode);
    if ((o.tags & kTagValueSet) && closed && model.displayMode == kDisplayValues) {
      const float v = o.attributes[model.valueChannel & 3];
      canvas.SetPenColour(TColor(model.GetValueColour(v)));
      canvas.DrawAxisCross(o.center.x, o.center.y, o.center.z, -2.0f);
      if ((model.calcOptions & kValueVectors) && (o.flags & kObjSurface)) {
        const float span = model.valueRangeMax - model.valueRangeMin;
        // An empty range gives 0 instead of a division by zero. With a range of 100 to 300, a
        // value of 150 gives 0.25 and an arrow of 2.5 marker sizes; a value below the minimum
        // gives a negative length, which points against the normal.
        const float fraction = span != 0.0f ? (v - model.valueRangeMin) / span : 0.0f;
        const float length = canvas.MarkerSize() * fraction * 10.0f;
        canvas.DrawDimensionLine(o.center, o.center + o.normal * length, 0.2f);
      }
      if (model.calcOptions & kValueText) {
        canvas.SetFontColour(TColor(model.baseColour));
        DrawValueLabel(o.center, v, o.type <= kPartition ? 8 : 0);
      }
    }
  }

  // Normals.
  if (model.displayMode == kDisplayNormals || object == model.cuttingPlane) {
    const bool closedSurface = (o.flags & kObjClosed) && (o.flags & kObjSurface);
    const float length = canvas.MarkerSize() * 10.0f;
    // A cutting plane without a closed surface of three nodes has no usable normal of its own. One
    // is built from its first edge and an axis chosen by the view kind: an edge along X with the Z
    // axis gives a normal along Y.
    if (object == model.cuttingPlane && !(closedSurface && count >= 3)) {
      if (count >= 2) {
        const Vector3D a = model.nodes[o.firstNode].position, b = model.nodes[o.firstNode + 1].position;
        const int kind = canvas.ViewKind();
        const Vector3D along = kind == 1 ? Vector3D(1000.0f, 0.0f, 0.0f)
                               : kind == 2 ? Vector3D(0.0f, 1000.0f, 0.0f)
                                           : Vector3D(0.0f, 0.0f, 1000.0f);
        PlaneEquation plane;
        CalcPlaneFromPoints(plane, a, b, b + along);
        float l = length;
        if (o.flags & kObjReversed) l = -l;
        canvas.DrawDimensionLine(o.center, o.center + plane.Normal() * l, 1.0f);
      }
    } else if (closedSurface) {
      Vector3D tip;
      if (model.GetObjectNormalPoint(object, tip, length)) canvas.DrawDimensionLine(o.center, tip, 1.0f);
    }
  }

  // Symbols of point-like elements.
  if (o.type <= kDoor || mode <= 0 || model.elementDetail <= 0) return;
  switch (o.type) {
    case kPointType: {
      const float radius = Property(o, 8);
      if (radius > 0.1f && count > 0) {
        canvas.SavePen();
        canvas.SetPen(GridPenColour(), psDot, 1);
        const Vector3D& p = model.nodes[o.firstNode].position;
        canvas.DrawCircleMarker(p.x, p.y, p.z, radius);
        canvas.RestorePen();
      }
      break;
    }
    case kSpeaker:
    case kCamera:
      DrawElementSymbol(o);
      break;
    case kLight:
      // A light drawn as a line gets its symbol; one with any other outline is shown by its
      // thickness.
      if (o.flags & kObjLine) DrawElementSymbol(o);
      else DrawThickness(o);
      break;
    case kAppliance:
      DrawApplianceBox(o);
      break;
    default:
      if (!(o.flags & (kObjCurved | kObjSurface))) DrawThickness(o);
      break;
  }
}
