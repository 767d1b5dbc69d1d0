/*
 * Carries the model's requests for its view to the canvas: redraws, extents, projection, node
 * handles and transform previews. Geometry work is handed on to free functions of the same names,
 * with the object looked up first where its nodes or centre are needed. SetModelExtents ends with
 * the same steps as UpdateCanvasExtents, so both routes prepare the box alike.
 */
#include "canvas/canvas_view_hooks.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas3d.h"
#include "canvas/curves.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

// A locked or bound node is fixed outright, a constrained one only while it also has
// kNodeFollowsVector; a node that is not found counts as not fixed.
int IsNodeFixed(const Model3DClass& model, int node) {
  const NodeData* n = model.GetNode(node);
  if (!n) return 0;
  if (n->type == kNodeLocked || n->type == kNodeBound) return 1;
  return n->type == kNodeConstrained && (n->flags & kNodeFollowsVector) ? 1 : 0;
}

void CanvasViewHooks::Redraw(int full) { canvas_.Redraw(full); }

void CanvasViewHooks::GetModelExtents(Vector3D& min, Vector3D& max) {
  min = canvas_.view.modelMin;
  max = canvas_.view.modelMax;
}

void CanvasViewHooks::SetModelExtents(const Vector3D& min, const Vector3D& max) {
  canvas_.view.modelMin = min;
  canvas_.view.modelMax = max;
  if (background && background->ShownFor(model_) && model_.backgroundSize[0] > 0.0f) {
    const float x = model_.backgroundPosition[0], y = model_.backgroundPosition[1];
    canvas_.ExtendExtents({x, y, 0.0f});
    canvas_.ExtendExtents({x + model_.backgroundSize[0], y + model_.backgroundSize[1], 0.0f});
  }
  if (extentsExtra) extentsExtra(canvas_.view.modelMin, canvas_.view.modelMax);
  canvas_.SnapExtentsToGrid();
  canvas_.view.modelMin.z = 0.0f;
  canvas_.ExtentsChanged();
}

void CanvasViewHooks::ViewKey(int code) { canvas_.ViewKey(code, 0); }

bool CanvasViewHooks::GetEyePosition(const Vector3D& p, Vector3D& eye) {
  eye = canvas_.GetEyePosition(p.x, p.y, p.z);
  return true;
}

Point2D CanvasViewHooks::ModelToScreen(const Vector3D& p) {
  float s[2];
  canvas_.ModelToScreen(s, p.x, p.y, p.z);
  return {s[0], s[1]};
}

void CanvasViewHooks::DrawNodeHandle(int node, int on) {
  const NodeData* n = model_.GetNode(node);
  if (!n || !canvas_.canvas) return;
  // A reference to the canvas's own pen: the changes below act on it directly, so the copy in kept
  // has to be put back at the end.
  CanvasPen& pen = canvas_.canvas->pen;
  const CanvasPen kept = pen;
  pen.mode = pmXor;
  pen.colour = IsNodeFixed(model_, node) ? clGray : canvas_.cursorColour;
  const Vector3D& p = n->position;
  if (on) canvas_.Draw3DClass::DrawNodeHandle(p.x, p.y, p.z, n->state == kSelected ? 1 : 0);
  else canvas_.ToggleNodeHandle(p.x, p.y, p.z, 0);
  pen = kept;
}

int32_t CanvasViewHooks::ValueLegendColour(float fraction) {
  // Anything not finite, infinity included, becomes 0 and takes the colour of the low end.
  const float f = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
  if (valueColour) return valueColour(f);
  // Blue at 0, green at the middle, red at 1 (0x00BBGGRR).
  const int r = int(std::lround(255.0f * std::clamp(2.0f * f - 1.0f, 0.0f, 1.0f)));
  const int b = int(std::lround(255.0f * std::clamp(1.0f - 2.0f * f, 0.0f, 1.0f)));
  // Green is what red and blue leave of 255: at 0.25 red is 0, blue rounds 127.5 up to 128 and
  // green is 127.
  const int g = 255 - r - b;
  return int32_t(RGBColour(r, g, b));
}

// The leading :: picks the free function; without it the method would call itself.
Vector3D CanvasViewHooks::TransformPoint(const TransformData& t, const Vector3D& p) { return ::TransformPoint(t, p); }

void CanvasViewHooks::ExtrudeObject(int object, float dx, float dy, float dz) {
  ::ExtrudeObject(model_, object, dx, dy, dz);
}

void CanvasViewHooks::SmoothCurveNodes(int object) {
  const ObjectData* o = model_.GetObject(object);
  if (!o || o->NodeCount() < 3) return;
  ::SmoothCurveNodes(model_.nodes.Data() + o->firstNode, o->NodeCount(), shiftHeld && shiftHeld());
}

void CanvasViewHooks::UpdateCurveNodes(int object) { ::UpdateCurveNodes(model_, object); }

void CanvasViewHooks::DrawTransformPreview(int object, const TransformData& t) {
  if (!canvas_.canvas) return;
  // A copy, so that with kTransformAboutEach the origin can become this object's own centre; the
  // given origin stays when the object is not found.
  TransformData local = t;
  if (t.flags & kTransformAboutEach) {
    if (const ObjectData* o = model_.GetObject(object)) local.origin = o->center;
  }
  ::DrawTransformPreview(model_, canvas_.surface, object, local,
                         [&local](const Vector3D& p) { return ::TransformPoint(local, p); },
                         (t.flags & kTransformEqualHandles) != 0);
}
