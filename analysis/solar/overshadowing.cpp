/*
 * Draws, for one surface, what shades it and what reflects light onto it over a sun-path diagram.
 * Run picks the surface, then takes the shading from a calculated sky grid, a valid shading table
 * or, failing both, outlines projected live from the surface's centre; reflections can follow any
 * of the three. Live outlines go through ListCasters for the painting order, ProjectObstruction
 * for shape, ObstructionColour and DrawOutline. The viewpoint travels in the shared diagram's
 * referencePoint, so it must be set before casters are listed or projected.
 */
#include <tbb/parallel_for.h>

#include "analysis/solar/overshadowing.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sky_models.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/zone_colours.h"
#include "common/colour_blend.h"
#include "common/draw2d.h"
#include "common/sun_position.h"
#include "libraries/building_physics.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace {

// Outlines projected between two progress reports and cancel checks.
constexpr int kBatch = 64;

float Transparency(const Model3DClass& m, int object) {
  return ElementPropertyOf(m.objects[object].material, kPropTransparency);
}

bool OwnColours(const Model3DClass& m, int object) {
  const int z = m.objects[object].zone;
  return m.IsValidZone(z) && (m.zones[z].flags & kZoneHighlighted) != 0;
}

}  // namespace

OvershadowingPass::OvershadowingPass(Model3DClass& model, SunPathDiagram& diagram, Draw2DClass& drawing,
                                     SunPositionClass& sun, SunPathPainter& painter)
    : model_(model), d_(diagram), g_(drawing), sun_(sun), painter_(painter) {}

// An object whose zone index is invalid still casts a shadow. A zone that is off never does, while
// a hidden one follows the hiddenZonesCastShadows option.
bool OvershadowingPass::CanCastShadow(int object) const {
  if (!model_.IsValidObject(object)) return false;
  const int z = model_.objects[object].zone;
  if (!model_.IsValidZone(z)) return true;
  const int32_t f = model_.zones[z].flags;
  if (f & kZoneOff) return false;
  if ((f & kZoneHidden) && !options.hiddenZonesCastShadows) return false;
  return true;
}

// Leaves out the surface itself, its own openings and the excluded object (the parent, when the
// surface is an opening). The result is a painting order: later entries cover earlier ones.
std::vector<int> OvershadowingPass::ListCasters(int p, int excluded) const {
  std::vector<int> list;
  const Vector3D& r = d_.referencePoint;
  for (int i = 0; i < model_.GetObjectCount(); ++i) {
    if (i == p || i == excluded || model_.IsChildOpening(i, p)) continue;
    if (!CanCastShadow(i)) continue;
    // A surface whose plane passes within the tolerance of the viewpoint is seen edge-on, so it
    // has no area to show.
    if (model_.IsPointOnObjectPlane(i, r.x, r.y, r.z, 1.0f)) continue;
    list.push_back(i);
  }
  // A strict order (equal keys keep the object order): zones with their own
  // colours after the others, then the most transparent first.
  const bool reversed = (options.displayFlags & kShadeReverseOrder) != 0;
  // Keys are indexed by object number, not by list position, so that the comparator can look them
  // up while the list is being reordered.
  std::vector<float> key(std::size_t(model_.GetObjectCount()), 0.0f);
  for (int i : list) key[std::size_t(i)] = Transparency(model_, i);
  std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
    const bool fa = OwnColours(model_, a), fb = OwnColours(model_, b);
    if (fa != fb) return reversed ? fa : fb;
    const float ka = key[std::size_t(a)], kb = key[std::size_t(b)];
    // With transparencies 0.9 and 0.1, the 0.9 object is painted first and the nearly opaque one
    // ends on top; the reverse option swaps them.
    return reversed ? ka < kb : ka > kb;
  });
  return list;
}

// Appends the projected ring of one object to the outline and sets `above` when a node it walks is
// higher than the viewpoint; it never clears it. Points are stored as screen pixels, whereas minX
// and maxX stay in chart units and are updated only for the unrolled charts.
void OvershadowingPass::ProjectRing(int object, bool closed, ObstructionOutline& out, bool& above) const {
  const Vector3D& P = d_.referencePoint;
  const int n = model_.GetObjectNodeCount(object);
  if (n <= 0) return;
  auto node = [&](int k) { return model_.GetNodePosition(model_.GetObjectNode(object, k)); };
  const float north = sun_.northAngle;
  // On the circular diagrams straight edges become curves, so each edge is cut into 20 steps. The
  // step at f = 1 is left to the next edge, and the first point is repeated at the end: 4 nodes
  // give 81 points.
  if (d_.kind <= 3) {
    float first[2];
    const Vector3D n0 = node(0);
    d_.ProjectPoint(first, n0.x, n0.y, n0.z, north, g_);
    for (int i = 0; i < n; ++i) {
      const Vector3D a = node(i), b = node((i + 1) % n);
      if (a.z > P.z) above = true;
      for (int s = 0; s < 20; ++s) {
        const float f = float(s) * 0.05f;
        float q[2];
        d_.ProjectPoint(q, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, north, g_);
        out.points.push_back(q[0]);
        out.points.push_back(q[1]);
      }
    }
    out.points.push_back(first[0]);
    out.points.push_back(first[1]);
    return;
  }
  // When no node lies below the viewpoint, the ring is entered from and left to the chart's top at
  // node 0. A closed ring that circles the viewpoint ends 360 degrees from where it began, so the
  // polygon then takes in the sky above it. Otherwise both trips run along the same vertical line
  // and add no area.
  bool toTop = true;
  for (int i = 0; i < n; ++i)
    if (node(i).z < P.z) toTop = false;
  float prev[2];
  {
    const Vector3D n0 = node(0);
    d_.ProjectPoint(prev, n0.x, n0.y, n0.z, north, g_);
  }
  auto add = [&](const Vector3D& v, bool top) {
    float s[2];
    d_.ProjectPoint(s, v.x, v.y, v.z, north, g_);
    const float diff = prev[0] - s[0];
    // Keeps the azimuth continuous across the chart's seam: after 170, a point at -175 differs by
    // 345 and becomes 185. The result may leave the chart's range, which DrawOutline makes up for
    // with shifted copies.
    if (std::fabs(diff) > 181.0f) s[0] += diff > 0.0f ? 360.0f : -360.0f;
    const float gap = std::fabs(prev[0] - s[0]);
    auto push = [&](float x, float y) {
      float px[2];
      g_.ToScreen(px, x, y);
      out.points.push_back(px[0]);
      out.points.push_back(px[1]);
    };
    // A jump of half a turn means the edge passes overhead. The line goes up to altitude 90 at the
    // old azimuth and across to the new one, instead of cutting straight over the chart.
    if (std::fabs(gap - 180.0f) <= 0.01f) {
      push(prev[0], 90.0f);
      push(s[0], 90.0f);
    }
    out.minX = std::min(out.minX, s[0]);
    out.maxX = std::max(out.maxX, s[0]);
    prev[0] = s[0];
    prev[1] = top ? 90.0f : s[1];
    push(prev[0], prev[1]);
  };
  if (toTop) add(node(0), true);
  for (int i = 0; i < n; ++i) {
    if (i == n - 1 && !closed) break;
    const Vector3D a = node(i), b = node((i + 1) % n);
    if (a.z > P.z) above = true;
    // Runs to f = 1 inclusive, because an open line stops before the closing edge and would
    // otherwise miss its last node.
    for (int s = 0; s <= 20; ++s) {
      const float f = float(s) * 0.05f;
      add(Vector3D(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f), false);
    }
  }
  if (toTop) add(node(0), true);
}

// Style -1 means nothing to draw, 0 an open line, 1 a closed outline and 2 a filled polygon. It
// writes only to its own result, which lets Run call it from several threads; the colour is left
// for the caller to fill in.
ObstructionOutline OvershadowingPass::ProjectObstruction(int object) const {
  ObstructionOutline out;
  out.object = object;
  out.style = -1;
  if (!model_.IsValidObject(object)) return out;
  const ObjectData& o = model_.objects[object];
  if (o.type == kVoid || !CanCastShadow(object)) return out;
  // With several objects selected, only those selected cast outlines. Run gets here in that state
  // only for a locked object, since it otherwise insists on a single selection.
  if (model_.selectedCount > 1 && model_.GetObjectSelection(object) != kSelected) return out;
  if (o.flags & (kObjPoint | kObjLine)) return out;
  if (o.type == kFloor) return out;
  const int parent = model_.GetObjectParentLink(object);
  if (model_.IsChildOpening(object, parent) && model_.IsValidObject(parent) && model_.objects[parent].type == kFloor)
    return out;
  const bool closed = (o.flags & kObjClosed) != 0;
  out.style = !closed ? 0 : ((!(o.flags & kObjSurface) || options.outlinesOnly) ? 1 : 2);
  // The bounds start at the middle of the chart's range and only widen from there, so they always
  // include it.
  const float mid = (g_.dataMin.x + g_.dataMax.x) / 2.0f;
  out.minX = out.maxX = mid;
  bool above = false;
  ProjectRing(object, closed, out, above);
  if (!options.outlinesOnly && (o.flags & kObjHasChildren)) {
    for (int i = 0; i < model_.GetObjectCount(); ++i) {
      if (i == object || !model_.IsChildOpening(i, object)) continue;
      // An opening's height must not decide whether the outline is drawn, so its flag is thrown
      // away.
      bool ignored = false;
      ProjectRing(i, true, out, ignored);
    }
  }
  out.above = above;
  return out;
}

// Mixes towards the plain canvas colour, not towards what is already painted, so a transparent
// object still hides the outlines under it. That is why the painting order matters.
TColor OvershadowingPass::ObstructionColour(int object, bool reflective) {
  const ObjectData& o = model_.objects[object];
  const bool printing = g_.IsPrinting() != 0;
  const TColor canvas = printing ? clWhite : painter_.colours.canvas;
  float t = Transparency(model_, object);
  float fresnel = 0.0f;
  if (o.type == kWindow) {
    fresnel = CalcFresnelReflectance(model_.GetObjectOrientation(object, 2),
                                     ElementPropertyOf(o.material, kPropRefractiveIndex));
    // What a window reflects is no longer transmitted: transparency 0.9 with a reflectance of 0.1
    // leaves 0.8.
    if (fresnel > 0.0f) t = std::max(0.0f, t - fresnel);
    else fresnel = 0.0f;
  }
  // Zones without their own colours (flag 0x8000) take the defaults.
  if (!reflective) return BlendColour(ZoneShadowColour(model_, o.zone), canvas, t);
  // An opaque object of specularity 0.5 gives 0.8 * 0.5 + 0.2 = 0.6, and a matte one still 0.2.
  // The cap is needed because an opaque, fully specular window would pass 1 once its reflectance
  // is added.
  const float s = std::min(1.0f, (1.0f - t) * (0.8f * ElementPropertyOf(o.material, kPropSpecularity) + 0.2f) + fresnel);
  return BlendColour(canvas, ZoneReflectionColour(model_, o.zone), s);
}

void OvershadowingPass::DrawOutline(const ObstructionOutline& outline) {
  DrawCanvas* c = g_.Canvas();
  // An outline with no node above the viewpoint, or with fewer than two points, is dropped and not
  // counted in drawnOutlines.
  if (!c || outline.style < 0 || !outline.above || outline.points.size() < 4) return;
  const int n = int(outline.points.size() / 2);
  std::vector<QPoint> pts;
  auto build = [&](float dx) {
    pts.clear();
    pts.reserve(std::size_t(n) + 1);
    for (int k = 0; k < n; ++k)
      pts.emplace_back(TruncPixel(outline.points[2 * k] + dx), TruncPixel(outline.points[2 * k + 1]));
    if (outline.style != 0) pts.push_back(pts.front());
  };
  auto draw = [&](float dx) {
    build(dx);
    if (outline.style == 2) {
      g_.SetPen(outline.colour, psClear, 1);
      g_.SetBrush(outline.colour, bsSolid);
      c->Polygon(pts.data(), int(pts.size()));
    } else {
      g_.SetPen(outline.colour, psSolid, 1);
      c->MoveTo(pts[0].x(), pts[0].y());
      for (std::size_t k = 1; k < pts.size(); ++k) c->LineTo(pts[k].x(), pts[k].y());
    }
  };
  ++drawnOutlines;
  if (d_.kind <= 3) {
    draw(0.0f);
    return;
  }
  const float lo = g_.dataMin.x, hi = g_.dataMax.x;
  // One chart width in pixels, matching the points, while the tests below compare chart units. On
  // a range of -180 to 180, an outline from 170 to 190 is drawn once as it is and once shifted
  // left, where its last 10 degrees appear at the left edge.
  const float W = (hi - lo) * g_.scale.x;
  if (outline.maxX >= lo && outline.minX <= hi) draw(0.0f);
  if (outline.maxX > hi) draw(-W);
  if (outline.minX < lo - 360.0f) draw(2.0f * W);
  if (outline.minX < lo) draw(W);
}

// -1 marks a factor as having no value. Run resets all three before any branch that may fill them.
void OvershadowingPass::ClearSkyFactors() {
  d_.weightedVisible = -1.0f;
  d_.unweightedVisible = -1.0f;
  d_.verticalSkyComponent = -1.0f;
}

// Returns 0 only when there is no surface to show, and 1 otherwise, even after a cancel. A valid
// locked object wins over the selection; a lock on an object that no longer exists is released.
int OvershadowingPass::Run() {
  warning = false;
  drawnOutlines = 0;
  shownObject = -1;
  int p;
  if (model_.IsValidObject(d_.lockedObject)) {
    p = d_.lockedObject;
  } else {
    if (d_.lockedObject >= 0) d_.lockedObject = -1;
    if (model_.selectedCount != 1 || !model_.IsValidObject(model_.currentObject)) {
      d_.flags &= ~kSunPathOrientation;
      // No surface is shown: sky factors left from another object (or from
      // a model since closed) would be read as this diagram's.
      ClearSkyFactors();
      return 0;
    }
    p = model_.currentObject;
  }
  shownObject = p;
  const ObjectData& po = model_.objects[p];
  const int tableIndex = model_.GetObjectShadingMask(p);
  const bool hasTable = (po.flags & kObjSurface) && tables && tables->IsValidTable(tableIndex);
  bool valid = hasTable;
  // One shown zone not marked as calculated is enough to reject the table, which sends the drawing
  // back to live outlines. Zone 0 is not checked.
  if (valid)
    for (int z = 1; z < model_.GetZoneCount(); ++z)
      if (model_.IsZoneShown(z) && !(model_.zones[z].flags & kZoneCalcDone)) valid = false;
  d_.tableValid = valid ? 1 : 0;
  d_.flags &= ~kSunPathOrientation;
  ClearSkyFactors();
  if (d_.kind < 0 || d_.kind > 5) {
    // The tables draw no overlay but read the surface's orientation.
    if (model_.GetObjectNodeCount(p) > 2 && (po.flags & kObjSurface)) {
      d_.orientation = model_.GetObjectSunAngle(p, sun_, 3);
      d_.flags |= kSunPathOrientation;
    }
    if ((d_.flags & kSunPathCalculated) && d_.gridObject == p) {
      CalcSkyFactors(d_, &model_, p, options.skyModel);
      // The daily table writes the grid's values with the key's units.
      painter_.SetUpSkyGridLegend();
    }
    return 1;
  }
  model_.ShowStatus("Drawing Overshadowing", "Please wait...");
  if (d_.kind <= 3) d_.PlaceCircle(g_);

  // A sky grid counts only if it was calculated for this very object. The reflections-only option
  // suppresses the live outlines but not the grid or the table.
  if ((d_.flags & kSunPathCalculated) && d_.gridObject == p) {
    CalcSkyFactors(d_, &model_, p, options.skyModel);
    painter_.DrawSkyGrid();
  } else if (d_.tableValid) {
    const ShadingTable* t = tables->Table(tableIndex);
    if (options.alt) d_.weightedVisible = CalcTableVisibleSky(t->cells, options.skyModel);
    painter_.DrawShadingTable(t->cells);
  } else if (!(options.displayFlags & kShadeReflectionsOnly)) {
    d_.referencePoint = model_.GetObjectCentre(p);
    const int nodes = model_.GetObjectNodeCount(p);
    // The outlines hold for a single viewpoint, the centre, so an object with more than one node
    // is flagged as only approximated by them.
    warning = nodes > 1;
    if (nodes > 2 && (po.flags & kObjSurface)) {
      d_.orientation = model_.GetObjectSunAngle(p, sun_, 3);
      d_.flags |= kSunPathOrientation;
    }
    const int parent = model_.GetObjectParentLink(p);
    const int excluded = model_.IsChildOpening(p, parent) ? parent : -1;
    const std::vector<int> list = ListCasters(p, excluded);
    std::vector<ObstructionOutline> outlines(list.size());
    // Projection may run in parallel, but colouring and drawing stay on the calling thread in list
    // order, which keeps the right outline on top. 150 casters give batches of 64, 64 and 22. A
    // cancel is noticed only after a batch is drawn, so what is on the chart by then remains.
    for (std::size_t start = 0; start < list.size(); start += kBatch) {
      const std::size_t end = std::min(list.size(), start + kBatch);
      auto project = [&](std::size_t k) { outlines[k] = ProjectObstruction(list[k]); };
      if (options.parallel)
        tbb::parallel_for(start, end, project);
      else
        for (std::size_t k = start; k < end; ++k) project(k);
      for (std::size_t k = start; k < end; ++k) {
        if (outlines[k].style < 0) continue;
        outlines[k].colour = ObstructionColour(list[k], false);
        DrawOutline(outlines[k]);
      }
      if (progress) progress(float(end) / float(list.size()));
      if (cancelled && cancelled()) break;
    }
  }
  if (!(options.displayFlags & kShadeShadowsOnly)) {
    std::vector<int> reflectors;
    for (int i = 0; i < model_.GetObjectCount(); ++i)
      if (model_.IsObjectStateSet(i, kTagSolarReflector) && (model_.objects[i].flags & kObjSurface) && CanCastShadow(i))
        reflectors.push_back(i);
    const bool reversed = (options.displayFlags & kShadeReverseOrder) != 0;
    auto strength = [&](int i) {
      return ElementPropertyOf(model_.objects[i].material, kPropSpecularity) * (1.0f - Transparency(model_, i));
    };
    // Strength is specularity times opacity; in the normal order the weakest is painted first and
    // the strongest ends on top.
    std::stable_sort(reflectors.begin(), reflectors.end(), [&](int a, int b) {
      const bool fa = OwnColours(model_, a), fb = OwnColours(model_, b);
      if (fa != fb) return fb;
      return reversed ? strength(a) > strength(b) : strength(a) < strength(b);
    });
    for (int l : reflectors) {
      if (l == p) continue;
      Vector3D front;
      model_.GetObjectNormalPoint(l, front, 1000.0f);
      const Vector3D centre = model_.GetObjectCentre(p);
      d_.referencePoint = centre;
      const Vector3D mirror = model_.ReflectVector(l, centre);
      // A reflector counts only if the surface's centre lies on its front side and the mirrored
      // centre behind it.
      if (model_.SameSideOfObjectPlane(l, front, centre, 1.0f) && !model_.SameSideOfObjectPlane(l, front, mirror, 1.0f)) {
        // Light that reaches the centre by way of the reflector comes from the direction in which
        // the mirrored centre sees it. Projecting the reflector from that point therefore outlines
        // the sun positions that cause a reflection. The next turn of the loop sets the viewpoint
        // afresh.
        d_.referencePoint = mirror;
        ObstructionOutline o = ProjectObstruction(l);
        if (o.style >= 0) {
          o.colour = ObstructionColour(l, true);
          DrawOutline(o);
        }
      }
      if (cancelled && cancelled()) break;
    }
  }
  if (d_.kind > 3) {
    // The parts of outlines repeated outside the chart's range are covered,
    // up to the chart's top: the colour key stands above it and its last
    // value reaches past the range's end.
    const float x0 = g_.dataMin.x, x1 = g_.dataMax.x, w = x1 - x0;
    const TColor fill = g_.IsPrinting() ? clWhite : painter_.colours.canvas;
    g_.SetPen(fill, psClear, 1);
    g_.SetBrush(fill, bsSolid);
    g_.DrawRect(x0 - w, g_.dataMin.y - 1000.0f, x0, g_.dataMax.y, 1, 0, 0);
    g_.DrawRect(x1, g_.dataMin.y - 1000.0f, x1 + w, g_.dataMax.y, 1, 0, 0);
  }
  // The warning is the diagram's: its window shows it (the main window's
  // status line is the main window's selection's).
  model_.ShowStatus(nullptr, "");
  return 1;
}
