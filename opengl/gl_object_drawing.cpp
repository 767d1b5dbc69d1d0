/*
 * Turns one model object at a time into sink calls: filled faces and pipes, outlines, section-cut
 * marks, or the walls and caps of a shadow volume. The context carries the shared state: model and
 * sink are required, outlines also need the random source, while the element table, tessellator
 * and opening lists may be missing. One tessellator serves every shape, so a shape is begun, given
 * its contours and rendered before the next one starts. The sun and the cap planes must be set
 * before shadow volumes are drawn.
 */
#include "opengl/gl_object_drawing.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "opengl/gl_view_record.h"

namespace {

// Voids and cameras are not filled, speakers and appliances get a cross marker as outline, and
// floors cast no shadow volume.
constexpr int kTypeSpeaker = 10, kTypeAppliance = 12, kTypeCamera = 15, kTypeVoid = 0, kTypeFloor = 2;

// Without an element table every property reads 0, which makes objects opaque and leaves out
// pipes, since their radius is 0.
float Property(const GLObjectContext& c, int element, int property) {
  return c.elements ? c.elements->GetElementProperty(element, property) : 0.0f;
}
int32_t ElementColour(const GLObjectContext& c, int element, int side) {
  return c.elements ? c.elements->GetElementColour(element, side) : 0xFFFFFF;
}
void SetColour(GLSink& sink, int32_t colour, int alpha) {
  // Red is in the lowest byte: 0x0000FF is pure red. Alpha is clamped first because the cast to a
  // byte would wrap.
  sink.Colour(uint8_t(colour & 0xff), uint8_t((colour >> 8) & 0xff), uint8_t((colour >> 16) & 0xff),
              uint8_t(std::clamp(alpha, 0, 255)));
}

const Vector3D& NodeAt(const Model3DClass& m, int node) { return m.nodes[node].position; }

// The nodes of an object (copied: a few at a time).
std::vector<Vector3D> Nodes(const Model3DClass& m, const ObjectData& o) {
  std::vector<Vector3D> out;
  // lastNode is one past the end, so the last node checked is lastNode - 1. An empty or invalid
  // range gives an empty list, which the callers treat as nothing to draw.
  if (o.lastNode <= o.firstNode || !m.IsValidNode(o.firstNode) || !m.IsValidNode(o.lastNode - 1)) return out;
  out.reserve(std::size_t(o.lastNode - o.firstNode));
  for (int n = o.firstNode; n < o.lastNode; ++n) out.push_back(NodeAt(m, n));
  return out;
}

bool ClosedPlanar(const ObjectData& o) { return (o.flags & kObjSurface) && (o.flags & kObjClosed); }

// Calls f for each opening of the parent. Ready-made lists are used as they are, without asking
// the model again, so they have to match its current links; without them every object is tested.
template <class F>
void ForEachOpening(const GLObjectContext& c, int parent, F f) {
  const Model3DClass& m = *c.model;
  if (c.openings) {
    if (parent >= 0 && std::size_t(parent) < c.openings->size())
      for (int child : (*c.openings)[std::size_t(parent)]) f(child);
    return;
  }
  for (int j = 0; j < m.GetObjectCount(); ++j)
    if (j != parent && m.IsChildOpening(j, parent)) f(j);
}

// The edge a-b cut where it crosses the ground plane: the end below it is
// replaced by the crossing; false when the edge lies wholly below.
bool CutAtGround(const ShadowProjector& sun, Vector3D& a, Vector3D& b) {
  // Both points are changed in place, so callers pass copies. With values -1 at a and 3 at b, t =
  // -1 / -4 = 0.25 and a moves a quarter of the way to b. An end exactly on the plane counts as
  // above; if the other is below, the edge shrinks to a point.
  const double fa = PlaneValue(sun.plane, a), fb = PlaneValue(sun.plane, b);
  if (fa < 0.0 && fb < 0.0) return false;
  if ((fa < 0.0) != (fb < 0.0)) {
    const double t = fa / (fa - fb);
    const Vector3D x{float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y)),
                     float(a.z + t * (double(b.z) - a.z))};
    if (fa < 0.0) a = x;
    else b = x;
  }
  return true;
}

void Quad(GLSink& sink, const Vector3D& p1, const Vector3D& p2, const Vector3D& p3, const Vector3D& p4) {
  sink.Begin(glmode::kQuads);
  for (const Vector3D* p : {&p1, &p2, &p3, &p4}) sink.Vertex(p->x, p->y, p->z);
  sink.End();
}

// A cap of the volume: the contour clipped and projected on the pass's plane.
void Cap(GLObjectContext& c, int pass, const std::vector<Vector3D>& contour, int reverse) {
  // Without a tessellator, or when it cannot begin, the cap is left out while the walls are still
  // drawn.
  if (!c.tess || contour.empty() || !c.tess->Begin()) return;
  c.tess->AddShadowContour(pass, contour.data(), int(contour.size()), reverse, c.capPlanes, c.sun);
  c.tess->Render(*c.sink);
}

}  // namespace

// Builds the lists ForEachOpening reads, one per object, in a single pass over the links. An
// object linked to itself or to an invalid parent is left out, and the openings of a parent come
// in ascending order.
OpeningMap FindOpenings(const Model3DClass& model) {
  OpeningMap map(std::size_t(std::max(0, model.GetObjectCount())));
  for (int j = 0; j < model.GetObjectCount(); ++j) {
    const int parent = model.objects[j].link;
    if (parent != j && model.IsValidObject(parent) && model.IsChildOpening(j, parent))
      map[std::size_t(parent)].push_back(j);
  }
  return map;
}

int IsSolid(const ObjectData& o) { return o.type == kTypeVoid || o.type == kTypeCamera ? 0 : 1; }

void SetMaterialColor(GLSink& sink, unsigned face, int32_t colour, float alpha, float ambientFactor) {
  const float r = float(colour & 0xff) / 255.0f, g = float((colour >> 8) & 0xff) / 255.0f,
              b = float((colour >> 16) & 0xff) / 255.0f;
  const float diffuse[4] = {r, g, b, alpha};
  const float ambient[4] = {r * ambientFactor, g * ambientFactor, b * ambientFactor, alpha};
  sink.Material(face, glmode::kDiffuse, diffuse);
  // The specular colour is the same as the diffuse one; only the ambient colour is scaled by the
  // factor.
  sink.Material(face, glmode::kSpecular, diffuse);
  sink.Material(face, glmode::kAmbient, ambient);
}

// Transparency 0 gives 255 and 0.25 gives 191, the fraction being cut off. A non-finite
// transparency counts as opaque.
int ObjectAlpha(const GLObjectContext& c, const ObjectData& o) {
  const float t = Property(c, o.material, kPropTransparency);
  const float a = (1.0f - (std::isfinite(t) ? t : 0.0f)) * 255.0f;
  return std::clamp(int(a), 0, 255);
}

// Sets the colour, then draws by shape: objects that are not closed surfaces become pipes with
// spheres at the joints, simple triangles and quads go straight to the sink, and the rest is
// tessellated together with its openings. A colour mode of 0 or less leaves the current colour and
// material as they are.
void DrawObjectGL(GLObjectContext& c, int object, int colourMode) {
  Model3DClass& m = *c.model;
  if (!m.IsValidObject(object)) return;
  const ObjectData& o = m.objects[object];
  const int alpha = ObjectAlpha(c, o);
  if (!m.IsZoneShown(o.zone) || !IsSolid(o)) return;
  GLSink& sink = *c.sink;
  if (colourMode > 0) {
    int32_t colour = 0xFFFFFF;
    if (c.valueColours && (o.tags & kTagValueSet)) {
      // The mask keeps the channel within 0..3, whatever the model holds.
      colour = m.GetValueColour(o.attributes[m.valueChannel & 3]);
      SetMaterialColor(sink, glmode::kFrontAndBack, colour, 1.0f, c.ambientFactor);
    } else if (colourMode == kGLColourMaterial) {
      colour = ElementColour(c, o.material, 1);
      // Material colours are set only for nearly opaque objects; others get just the vertex colour
      // with their alpha. Transparency 0.1 gives alpha 229 and passes, 0.12 gives 224 and does
      // not.
      if (alpha > 225) {
        SetMaterialColor(sink, glmode::kBack, ElementColour(c, o.material, 0), 1.0f, c.ambientFactor);
        SetMaterialColor(sink, glmode::kFront, colour, 1.0f, c.ambientFactor);
      }
    } else {
      if (colourMode == kGLColourBackground) colour = c.background;
      else if (colourMode == kGLColourForeground) colour = c.foreground;
      else colour = m.GetZoneColour(o.zone, 1);
      if (alpha > 225) SetMaterialColor(sink, glmode::kFrontAndBack, colour, 1.0f, c.ambientFactor);
    }
    SetColour(sink, colour, alpha);
  }
  const std::vector<Vector3D> nodes = Nodes(m, o);
  const int count = int(nodes.size());
  if (count == 0) return;
  if (!ClosedPlanar(o)) {
    const float radius = Property(c, o.material, kPropRadius);
    // The negated test also turns away a NaN radius.
    if (!(radius >= 0.999f) || o.type == kTypeVoid || o.type == kTypeSpeaker || o.type == kTypeAppliance ||
        o.type == kTypeCamera)
      return;
    const int style = c.quadricStyle;
    if (count == 1) {
      DrawSphere(sink, nodes[0], radius, 8, 8, style);
    } else if (o.flags & kObjLine) {
      // Nodes 0 and 1 both exist here, as a single node was handled above.
      DrawCylinder(sink, nodes[0], nodes[1], radius, 8, 1, 0, style);
    } else if (!(o.flags & kObjClosed)) {
      // The two flags are 1 only at the free ends of the run, on the first and the last piece. The
      // inner joints get spheres, which fill the gap where two pipes meet at an angle.
      for (int i = 0; i + 1 < count; ++i)
        DrawCylinder(sink, nodes[std::size_t(i)], nodes[std::size_t(i + 1)], radius, 8, i == 0 ? 1 : 0,
                     i + 2 == count ? 1 : 0, style);
      for (int i = 1; i + 1 < count; ++i) DrawSphere(sink, nodes[std::size_t(i)], radius, 8, 8, style);
    } else {
      for (int i = 0; i < count; ++i) {
        // The modulo joins the last node back to the first, so there are no free ends and every
        // node gets a sphere.
        DrawCylinder(sink, nodes[std::size_t(i)], nodes[std::size_t((i + 1) % count)], radius, 8, 0, 0, style);
        DrawSphere(sink, nodes[std::size_t(i)], radius, 8, 8, style);
      }
    }
    return;
  }
  const bool reversed = (o.flags & kObjReversed) != 0;
  // Only a plain convex shape can go out as a single triangle or quad; a concave one or one with
  // openings needs the tessellator even with 4 nodes.
  if (count < 5 && !(o.flags & kObjConcave) && !(o.flags & kObjHasChildren)) {
    if (count < 3) return;
    sink.Normal(o.normal.x, o.normal.y, o.normal.z);
    sink.Begin(count == 3 ? glmode::kTriangles : glmode::kQuads);
    for (int i = 0; i < count; ++i) {
      // A reversed object is sent backwards, 3, 2, 1, 0 for a quad, which turns its winding round.
      const Vector3D& p = nodes[std::size_t(reversed ? count - 1 - i : i)];
      sink.Vertex(p.x, p.y, p.z);
    }
    sink.End();
    return;
  }
  if (!c.tess || !c.tess->Begin()) return;
  sink.Normal(o.normal.x, o.normal.y, o.normal.z);
  c.tess->AddContour(nodes.data(), count, reversed ? 1 : 0);
  if (o.flags & kObjHasChildren) {
    // The openings have to join the outer contour before Render, so that they are cut out of this
    // face.
    ForEachOpening(c, object, [&](int child) {
      const ObjectData& h = m.objects[child];
      const std::vector<Vector3D> hole = Nodes(m, h);
      c.tess->AddContour(hole.data(), int(hole.size()), (h.flags & kObjReversed) ? 1 : 0);
    });
  }
  c.tess->Render(sink);
}

// Draws markers, pipes or lines depending on type, radius and flags. Unlike the filled drawing it
// lets voids through and leaves out only cameras. Colour modes other than material and zone keep
// the current colour.
void DrawObjectGLOutline(GLObjectContext& c, int object, int colourMode, bool sketch) {
  Model3DClass& m = *c.model;
  if (!m.IsValidObject(object)) return;
  const ObjectData& o = m.objects[object];
  if (!m.IsZoneShown(o.zone) || o.type == kTypeCamera) return;
  GLSink& sink = *c.sink;
  if (colourMode == kGLColourMaterial || colourMode == kGLColourZone) {
    const int32_t colour =
        colourMode == kGLColourMaterial ? ElementColour(c, o.material, 1) : m.GetZoneColour(o.zone, 1);
    SetColour(sink, colour, 255);
    SetMaterialColor(sink, glmode::kFrontAndBack, colour, 1.0f, c.ambientFactor);
  }
  const std::vector<Vector3D> nodes = Nodes(m, o);
  const int count = int(nodes.size());
  if (count == 0) return;
  Random15& rng = *c.rng;
  // Sketching needs both the caller's request and at least one of the two display flags.
  const bool sketched = sketch && (c.displayFlags & (kGLExtendLines | kGLSketchLines));
  if (o.type == kTypeSpeaker || o.type == kTypeAppliance || (o.flags & kObjLine)) {
    DrawCrossMarker(sink, rng, c.stroke, nodes[0], c.markerSize);
    return;
  }
  const float radius = Property(c, o.material, kPropRadius);
  // Pipes start at a radius above 0.1 here, far below the 0.999 needed in the filled drawing.
  if (radius > 0.1f && !(o.flags & (kObjSurface | kObjClosed))) {
    if (count == 1) {
      DrawSphere(sink, nodes[0], radius, 8, 8, c.quadricStyle);
      return;
    }
    // With both shading flags set the pipes are not drawn here, but the sketch lines along the
    // axis and the end markers still can be.
    if (!((c.displayFlags & kGLShadeOutlines) && (c.displayFlags & kGLShade))) {
      for (int i = 0; i + 1 < count; ++i)
        DrawCylinder(sink, nodes[std::size_t(i)], nodes[std::size_t(i + 1)], radius, 8, 0, 0, c.quadricStyle);
      for (int i = 1; i + 1 < count; ++i) DrawSphere(sink, nodes[std::size_t(i)], radius, 8, 8, c.quadricStyle);
    }
    if (sketched) {
      for (int i = 0; i + 1 < count; ++i)
        DrawSketchLine(sink, rng, c.stroke, nodes[std::size_t(i)], nodes[std::size_t(i + 1)]);
      const float size =
          (c.displayFlags & kGLExtendLines) ? radius + c.stroke.extensionSize : radius * 1.25f;
      DrawCrossMarker(sink, rng, c.stroke, nodes[0], size);
      DrawCrossMarker(sink, rng, c.stroke, nodes[std::size_t(count - 1)], size);
    }
    return;
  }
  if (count == 1) {
    DrawCrossMarker(sink, rng, c.stroke, nodes[0], c.markerSize);
    return;
  }
  // The normal is set only for surfaces; lines of other objects keep the one that is current.
  if (o.flags & kObjSurface) sink.Normal(o.normal.x, o.normal.y, o.normal.z);
  const bool closed = (o.flags & kObjClosed) != 0;
  if (!sketched) {
    sink.Begin(closed ? glmode::kLineLoop : glmode::kLineStrip);
    for (const Vector3D& p : nodes) sink.Vertex(p.x, p.y, p.z);
    sink.End();
    return;
  }
  for (int i = 0; i + 1 < count; ++i)
    DrawSketchLine(sink, rng, c.stroke, nodes[std::size_t(i)], nodes[std::size_t(i + 1)]);
  // With two nodes the closing edge would only retrace the first one.
  if (closed && count > 2) DrawSketchLine(sink, rng, c.stroke, nodes[std::size_t(count - 1)], nodes[0]);
}

// Visits the edges in node order and records a point wherever the two ends fall on different sides
// of the plane. Each node belongs to exactly one side, so a closed outline is crossed an even
// number of times.
std::vector<Vector3D> SectionCrossings(const Model3DClass& m, int object, const PlaneEquation& plane) {
  std::vector<Vector3D> out;
  if (!m.IsValidObject(object)) return out;
  const ObjectData& o = m.objects[object];
  const std::vector<Vector3D> nodes = Nodes(m, o);
  const int count = int(nodes.size());
  if (count < 2) return out;
  auto side = [&](const Vector3D& p) {
    const double v = PlaneValue(plane, p);
    // Truncation makes values between -1 and 0 count as on the non-negative side: -0.4 becomes -0,
    // which passes the >= 0 test, while -1.2 becomes -1 and does not. Non-finite values count as
    // 0.
    return std::isfinite(v) ? std::trunc(v) : 0.0;
  };
  const int edges = (o.flags & kObjClosed) ? count : count - 1;
  for (int i = 0; i < edges; ++i) {
    const Vector3D& a = nodes[std::size_t(i)];
    const Vector3D& b = nodes[std::size_t((i + 1) % count)];
    const double sa = side(a), sb = side(b);
    if ((sa >= 0.0) != (sb >= 0.0)) out.push_back(IntersectLineWithPlane(plane, a, b));
  }
  return out;
}

// Returns 1 when something was drawn and 0 otherwise. A surface gives line segments between
// successive crossings, other objects single points.
int DrawObjectGLSectionCut(GLObjectContext& c, int object, const PlaneEquation& plane) {
  Model3DClass& m = *c.model;
  if (!m.IsValidObject(object)) return 0;
  const ObjectData& o = m.objects[object];
  if (o.NodeCount() < 2) return 0;
  const bool planar = (o.flags & kObjSurface) != 0;
  if (!planar && (o.flags & kObjLine)) return 0;
  const std::vector<Vector3D> points = SectionCrossings(m, object, plane);
  // Lines need points in pairs, so an odd last crossing, possible on an open outline, is dropped:
  // 5 points give 2 segments.
  const std::size_t n = planar ? points.size() / 2 * 2 : points.size();
  if (n == 0) return 0;
  c.sink->Begin(planar ? glmode::kLines : glmode::kPoints);
  for (std::size_t i = 0; i < n; ++i) c.sink->Vertex(points[i].x, points[i].y, points[i].z);
  c.sink->End();
  return 1;
}

// Draws the volume between an object and its shadow: a wall quad from each edge to its projection,
// plus caps. Surfaces use their own outline and then recurse into their openings; pipes are
// replaced by a flat strip for each edge. It sets no colour of its own.
void DrawObjectGLShadowVolume(GLObjectContext& c, int object, int pass, int sideFlag) {
  Model3DClass& m = *c.model;
  if (!m.IsValidObject(object)) return;
  const ObjectData& o = m.objects[object];
  if (!IsSolid(o) || o.type == kTypeFloor || (o.flags & kObjLine)) return;
  const std::vector<Vector3D> nodes = Nodes(m, o);
  const int count = int(nodes.size());
  if (count == 0) return;
  GLSink& sink = *c.sink;
  const ShadowProjector& sun = c.sun;
  auto shadow = [&](const Vector3D& p) { return sun.Project(p); };
  const bool closed = (o.flags & kObjClosed) != 0;
  const int edges = closed ? count : count - 1;

  if (o.flags & kObjSurface) {
    // Facing: the normal and the sun on opposite sides of the surface's plane.
    const Vector3D n = o.plane.Normal();
    const double facing = Dot(n, sun.sunVector);
    // The tolerance ignores values within about 1e-10 of zero, so rounding on a surface edge-on to
    // the sun does not turn it: -1e-12 scales to 0.001 and is left alone. The two tests below each
    // toggle the result, so two reasons to turn cancel out.
    bool flip = facing < 0.0 && std::fabs(facing * 1e9) > 0.1;
    if (o.tags & kTagNegativeArea) flip = !flip;
    if (sideFlag > 0) flip = !flip;
    // Draws the surface itself when surface colouring is off. Normal and contour are turned
    // together so that they keep agreeing.
    if (c.surfaceMode == kGLColourOff && c.tess && c.tess->Begin()) {
      if (flip) sink.Normal(-o.normal.x, -o.normal.y, -o.normal.z);
      else sink.Normal(o.normal.x, o.normal.y, o.normal.z);
      c.tess->AddContour(nodes.data(), count, flip ? 1 : 0);
      c.tess->Render(sink);
    }
    // Cap 0 is needed only while a section axis is set; cap 1 is drawn in either case.
    if (c.sectionAxis != 0) Cap(c, 0, nodes, flip ? 1 : 0);
    Cap(c, 1, nodes, flip ? 1 : 0);
    for (int i = 0; i < edges; ++i) {
      // Copies, because the cut at the ground moves the ends and the next edge needs the original
      // nodes.
      Vector3D a = nodes[std::size_t(i)], b = nodes[std::size_t((i + 1) % count)];
      if (!CutAtGround(sun, a, b)) continue;
      // The two orders are exact reverses of each other, so flip turns the winding of the walls
      // along with that of the caps.
      if (flip) Quad(sink, a, b, shadow(b), shadow(a));
      else Quad(sink, shadow(a), shadow(b), b, a);
    }
    if (o.flags & kObjHasChildren)
      ForEachOpening(c, object, [&](int child) {
        // The side flag of 1 turns the walls of the opening the other way from a plain surface.
        // Recursing after the parent's caps are rendered leaves the shared tessellator free.
        if (m.objects[child].flags & kObjOpenGL) DrawObjectGLShadowVolume(c, child, pass, 1);
      });
    return;
  }
  const float radius = Property(c, o.material, kPropRadius);
  // Thin pipes cast no volume, and a single node has no edge to widen.
  if (!(radius > 0.999f) || count < 2) return;
  for (int i = 0; i < edges; ++i) {
    Vector3D a = nodes[std::size_t(i)], b = nodes[std::size_t((i + 1) % count)];
    PlaneEquation across;
    // A point at ground level practically coincides with its own shadow and would not span a plane
    // with the edge, so the shadow of a is used when b is low.
    const Vector3D third = b.z > 1.0f ? shadow(b) : shadow(a);
    // An edge in line with the sun gives no plane and is skipped. The plane is taken before the
    // cut, which may shrink the edge to a point.
    if (!CalcPlaneFromPoints(across, a, b, third)) continue;
    // The plane holds the edge and the direction of its shadow, so its normal points sideways, and
    // the strip reaches one radius to each side of the axis.
    const Vector3D offset = across.Normal() * radius;
    if (!CutAtGround(sun, a, b)) continue;
    const Vector3D strip[4] = {b + offset, b - offset, a - offset, a + offset};
    for (int k = 0; k < 4; ++k) {
      const Vector3D& p = strip[k];
      const Vector3D& q = strip[(k + 1) % 4];
      // All four sides of the strip get a wall, including the two short ends, which closes the
      // volume around it.
      Quad(sink, p, q, shadow(q), shadow(p));
    }
    const std::vector<Vector3D> contour(strip, strip + 4);
    if (c.sectionAxis != 0) Cap(c, 0, contour, 1);
    Cap(c, 1, contour, 1);
  }
}
