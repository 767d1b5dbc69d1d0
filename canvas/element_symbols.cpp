// The symbols of point-like elements on the model canvas: tube outlines of
// thick lines, appliance boxes, light beams and light-distribution webs,
// speaker coverage and directivity plots, camera views.
#include <cmath>
#include "common/angles.h"

#include "canvas/model_sketch.h"
#include "common/geometry.h"
#include "model/model3d.h"

namespace {

// At 85.5 degrees the tangent is about 12.7, so clamping the half angle here keeps the light
// circles finite. Nearer to 90 degrees the radius would grow without bound.
constexpr float kMaxBeamHalfAngle = 1.4922565f;  // 85.5 degrees
// The limit is 378 degrees, between the 13th plane at 360 and a 14th at 390, so rounding in the
// summed float steps can neither drop a plane nor add one.
constexpr float kWebPlaneLimit = 6.5973444f;     // 13 planes of 30 degrees
constexpr float kTwoPi = 6.2831855f;

}  // namespace

void ModelSketch::DrawThickness(const ObjectData& o) {
  const float radius = Property(o, 8);
  // Elements with detail switched off, or with a thickness too small to see, get no outline.
  if (model.elementDetail <= 0 || radius < 0.1f) return;
  const int count = o.NodeCount();
  if (count < 1) return;
  auto at = [&](int k) -> const Vector3D& { return model.nodes[o.firstNode + k].position; };
  canvas.SavePen();
  canvas.SetPen(GridPenColour(), psDashDot, 1);
  // Circles go on inner nodes alone, where two tubes meet. An open line therefore has none at its
  // ends.
  for (int k = 0; k + 1 < count; ++k) {
    canvas.DrawTube3D(at(k), at(k + 1), radius);
    if (k > 0) canvas.DrawCircleMarker(at(k).x, at(k).y, at(k).z, radius);
  }
  // Closing adds the segment from last node to first, and the circles at those two nodes, which
  // the loop above left out because they were ends.
  if ((o.flags & kObjClosed) && count > 1) {
    canvas.DrawTube3D(at(count - 1), at(0), radius);
    canvas.DrawCircleMarker(at(0).x, at(0).y, at(0).z, radius);
    canvas.DrawCircleMarker(at(count - 1).x, at(count - 1).y, at(count - 1).z, radius);
  }
  canvas.RestorePen();
}

void ModelSketch::DrawApplianceBox(const ObjectData& o) {
  if (model.elementDetail <= 0 || o.NodeCount() < 1) return;
  const Vector3D base = model.nodes[o.firstNode].position;
  // Width and depth are halved because the box is centred on its node in plan. The height stays
  // whole because the box rises from the node.
  const float w = Property(o, 6) / 2.0f, d = Property(o, 7) / 2.0f, h = Property(o, 8);
  RotationClass turn(AngleInPlan(Vector3D{}, o.vector), AngleOfElevation(Vector3D{}, o.vector));
  // Corners 0..3 the base (x-, y-), (x+, y-), (x+, y+), (x-, y+); 4..7 the top.
  Vector3D c[8];
  const float xs[4] = {-w, w, w, -w}, ys[4] = {-d, -d, d, d};
  // The low two bits of k pick the plan corner and k < 4 picks the base. For example k = 6 gives
  // (w, d, h), the top corner above corner 2.
  for (int k = 0; k < 8; ++k)
    c[k] = turn.RotatePoint(base + Vector3D(xs[k & 3], ys[k & 3], k < 4 ? 0.0f : h), base);
  canvas.SavePen();
  canvas.SetPen(GridPenColour(), psDot, 1);
  auto loop = [&](int a, int b, int e, int f) {
    canvas.DrawLine3D(c[a], c[b]);
    canvas.LineTo3D(c[e].x, c[e].y, c[e].z);
    canvas.LineTo3D(c[f].x, c[f].y, c[f].z);
    canvas.LineTo3D(c[a].x, c[a].y, c[a].z);
  };
  switch (canvas.ViewKind()) {
    case 0: loop(0, 1, 2, 3); break;  // plan: the base
    case 1: loop(1, 2, 6, 5); break;  // side: the face at +width/2
    case 2: loop(0, 1, 5, 4); break;  // front: the face at -depth/2
    case 3:
      loop(0, 1, 2, 3);
      loop(4, 5, 6, 7);
      for (int k = 0; k < 4; ++k) canvas.DrawLine3D(c[k], c[k + 4]);
      break;
    default: break;  // axonometric: the cross only
  }
  canvas.RestorePen();
  canvas.DrawAxisCross(base.x, base.y, base.z, 1.0f);
}

// Draws one polar curve per plane, each turned about pos, and joins equal angles of neighbouring
// planes into a mesh. The caller must pass a design value above zero, since it divides here.
void ModelSketch::DrawLightWeb(const ObjectData& o, const Vector3D& pos, const Vector3D& aim, float output,
                               float design) {
  RotationClass turn(AngleInPlan(pos, aim), AngleOfElevation(pos, aim));
  Vector3D previous[19];
  int planes = 0;
  for (float plane = 0.0f; plane < kWebPlaneLimit; plane += 30.0f * kRadiansPerDegreeF, ++planes) {
    Vector3D points[19];
    for (int k = 0; k < 19; ++k) {
      const float profile = elements ? elements->Profile(o.material, k) : 0.0f;
      // The square root follows the inverse-square law: with profile * output = 400 and design =
      // 100 the radius is 2 * 1000 = 2000. Negative products count as 0, which puts the point on
      // pos itself.
      const float r = std::sqrt(std::fmax(0.0f, profile * output / design)) * 1000.0f;
      const float a = float(k) * 10.0f * kRadiansPerDegreeF;
      const Vector3D p(pos.x + r * std::cos(a), pos.y, pos.z + r * std::sin(a));
      points[k] = turn.RotatePoint(RotatePointAboutAxis(p, pos, plane, 1), pos);
    }
    canvas.MoveTo3D(points[0].x, points[0].y, points[0].z);
    for (int k = 1; k < 19; ++k) canvas.LineTo3D(points[k].x, points[k].y, points[k].z);
    if (planes > 0)
      for (int k = 0; k < 19; ++k) canvas.DrawLine3D(previous[k], points[k]);
    for (int k = 0; k < 19; ++k) previous[k] = points[k];
  }
}

void ModelSketch::DrawSpeakerPlot(const ObjectData& o, const Vector3D& pos, const Vector3D& aim, float level) {
  RotationClass turn(AngleInPlan(pos, aim), AngleOfElevation(pos, aim));
  const float scale = level * o.exposed / 120.0f;
  // Twelve planes are enough because nothing joins them. The small margin keeps a rounded sum just
  // under 360 degrees from drawing the first plane twice.
  for (float plane = 0.0f; plane < kTwoPi - 1e-4f; plane += 30.0f * kRadiansPerDegreeF) {
    for (int k = 0; k < 19; ++k) {
      const float profile = elements ? elements->Profile(o.material, k) : 0.0f;
      // The fixed 1000 keeps a zero profile visible as a circle. With level 60 and exposed 2000
      // the scale is 1000, so a profile of 0.5 gives a radius of 1500.
      const float r = profile * scale + 1000.0f;
      const float a = float(k) * 10.0f * kRadiansPerDegreeF;
      const Vector3D p(pos.x + r * std::cos(a), pos.y, pos.z + r * std::sin(a));
      const Vector3D q = turn.RotatePoint(RotatePointAboutAxis(p, pos, plane, 1), pos);
      if (k == 0) canvas.MoveTo3D(q.x, q.y, q.z);
      else canvas.LineTo3D(q.x, q.y, q.z);
    }
  }
}

// The first node is the position and the second the aim; with one node there is just a circle. At
// detail 2 a light or speaker without usable values draws nothing, because its branch is taken
// before the plain circles are considered.
void ModelSketch::DrawElementSymbol(const ObjectData& o) {
  const int count = o.NodeCount();
  if (count < 1) return;
  const Vector3D pos = model.nodes[o.firstNode].position;
  canvas.SavePen();
  if (count == 1) {
    const float radius = Property(o, 8);
    if (radius > 0.1f) {
      canvas.SetPen(GridPenColour(), psDashDot, 1);
      canvas.DrawCircleMarker(pos.x, pos.y, pos.z, radius);
    }
    canvas.RestorePen();
    return;
  }
  const Vector3D aim = model.nodes[o.firstNode + 1].position;
  const float d = Distance3D(pos, aim);
  const TColor base = TColor(model.baseColour);
  if (o.type == kCamera) {
    const int mode = int(Property(o, 0));
    const float target = Property(o, 5);
    float h1, h2;
    // Mode 1 reads the two properties as full sizes and makes half lengths; other modes read full
    // angles and make half angles in radians. A value of 6 becomes 3000 in mode 1, while 60
    // otherwise becomes about 0.524.
    if (mode == 1) {
      h1 = Property(o, 3) * 0.5f * 1000.0f;
      h2 = Property(o, 4) * 0.5f * 1000.0f;
    } else {
      h1 = Property(o, 3) * 0.5f * kRadiansPerDegreeF;
      h2 = Property(o, 4) * 0.5f * kRadiansPerDegreeF;
    }
    canvas.SetPen(GridPenColour(), psDashDot, 1);
    if (target > 1.0f) {
      // The target lies on the line of sight at its own distance, not at the aim node. When both
      // nodes coincide there is no direction to scale, so the aim is used.
      const Vector3D t = d > 0.0f ? pos + (aim - pos) * (target / d) : aim;
      if (mode == 1) canvas.DrawCameraSymbol3D(pos, t, h1, h2, base);
      else canvas.DrawCameraSymbolAlt3D(pos, t, h1, h2, base);
    } else {
      canvas.DrawCone3D(pos, aim, h1, h2);
    }
  } else if (model.elementDetail == 2 && o.type == kLight) {
    const float output = Property(o, 0);
    const float design = model.GetZoneDesignValue(o.zone, 11);
    if (output > 1e-6f && design > 1e-6f) {
      canvas.SetPen(canvas.IsPrinting() ? clGray : TColor(model.highlightColour), psDashDot, 1);
      DrawLightWeb(o, pos, aim, output, design);
    }
  } else if (model.elementDetail == 2 && o.type == kSpeaker) {
    const float level = Property(o, 0);
    if (level > 0.0f) {
      canvas.SetPen(canvas.IsPrinting() ? clGray : TColor(model.highlightColour), psDashDot, 1);
      DrawSpeakerPlot(o, pos, aim, level);
    }
  } else if (o.type == kLight) {
    // The property is the full angle. For 120 degrees the half is 60, and at a distance of 2000
    // the radius is 1.732 * 2000, about 3464.
    const float beam = std::clamp(Property(o, 2) * 0.5f * kRadiansPerDegreeF, 0.0f, kMaxBeamHalfAngle);
    canvas.SetPen(canvas.IsPrinting() ? clBlack : base, psDashDot, 1);
    canvas.DrawCircleFacing3D(pos, aim, std::tan(beam) * d);
    const float field = std::clamp(Property(o, 3) * 0.5f * kRadiansPerDegreeF, 0.0f, kMaxBeamHalfAngle);
    canvas.SetPen(GridPenColour(), psDashDot, 1);
    canvas.DrawCircleFacing3D(pos, aim, std::tan(field) * d);
  } else if (o.type == kSpeaker) {
    canvas.SetPen(GridPenColour(), psDashDot, 1);
    // The constant is 22.5 degrees in radians, half of a 45 degree cone, so the radius is about
    // 0.414 of the distance.
    canvas.DrawCircleFacing3D(pos, aim, std::tan(0.39269908f) * d);
  }
  canvas.RestorePen();
}
