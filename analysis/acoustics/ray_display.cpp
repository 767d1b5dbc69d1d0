/*
 * Places the animated particles of traced rays and draws the rays, their hits and a matching
 * colour key on a 3D canvas. SetAnimationDistance has PlaceParticle write a segment, position,
 * level and time into each ray record, and DrawRaysOnCanvas reads these in modes 3 and 4, so the
 * particles must be placed before drawing. Drawing and MakeRayLegend take their colours from the
 * same rules, which must stay in step. The nodes of all rays share one list: node k of a ray is at
 * firstNode + k, and lastNode is the ray's last k, negative when it has none.
 */
#include "analysis/acoustics/ray_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/random15.h"
#include "model/model3d.h"

namespace {

// Red sits in the lowest byte, so Rgb(255, 136, 0) is 0x0088FF rather than the usual order of web
// colours.
constexpr TColor Rgb(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }

// Interpolated particle state on segment k of a ray at fraction f.
void SetOnSegment(RayManagementClass& s, RayRecord& r, int k, double f) {
  // The source is not a node, so segment 0 starts from the stored source point, at level 0 and
  // time 0.
  const Vector3D from = k < 1 ? s.results.sourcePoint : s.Node(r.firstNode + k - 1).Position();
  const RayNode& to = s.Node(r.firstNode + k);
  const Vector3D p = to.Position();
  r.SetParticle(Vector3D(float(from.x + (p.x - from.x) * f), float(from.y + (p.y - from.y) * f),
                         float(from.z + (p.z - from.z) * f)));
  // The level runs from what left the previous node to what arrives at the next, and the loss of a
  // reflection shows as a jump at the node. From 0 dB reflected to -6 dB incident, halfway gives
  // -3 dB.
  const double l0 = k < 1 ? 0.0 : s.Node(r.firstNode + k - 1).GetReflectedLevel();
  const double t0 = k < 1 ? 0.0 : s.Node(r.firstNode + k - 1).time;
  r.level = float(l0 + (to.GetIncidentLevel() - l0) * f);
  r.time = float(t0 + (to.time - t0) * f);
}

void Cross(Draw3DClass& d, const Vector3D& p) { d.DrawAxisCross(p.x, p.y, p.z, -2.0f); }

void Label(const RayManagementClass& s, Draw3DClass& d, const Vector3D& at, float level, float time, TColor colour) {
  // A numericDisplay of 0 shows nothing, 1 the level and anything else the time; while the rays
  // are running no labels are drawn.
  if (s.numericDisplay == 0 || s.running) return;
  char text[32];
  if (s.numericDisplay == 1)
    std::snprintf(text, sizeof(text), "%0.1f dB", double(level));
  else
    std::snprintf(text, sizeof(text), "%0.1f ms", double(time));
  d.SetFontColour(colour);
  d.DrawLabel3D(at.x, at.y, at.z, QString::fromUtf8(text), 0, 0);
}

// The outline of a surface, closed.
void DrawSurfaceOutline(Draw3DClass& d, const Model3DClass& m, int o) {
  const int n = m.GetObjectNodeCount(o);
  Vector3D first, from, to;
  if (n < 2 || !m.GetObjectNodePoint(o, 0, first)) return;
  from = first;
  for (int k = 1; k <= n; ++k) {
    // At k == n the comma expression sets the first corner as the target and yields false, which
    // closes the outline. A corner that cannot be read ends the drawing there.
    if (k < n ? !m.GetObjectNodePoint(o, k, to) : (to = first, false)) return;
    d.DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z);
    from = to;
  }
}

}  // namespace

bool IsRayDisplaySurface(const Model3DClass& m, int o) {
  const ObjectData& obj = m.objects[o];
  return (obj.flags & kObjSurface) && (obj.flags & kObjClosed) && m.IsZoneShown(obj.zone);
}

bool IsRaySelectedObject(const Model3DClass& m, int o) {
  const int state = m.GetObjectSelection(o);
  // The constant is narrowed to a signed byte before the comparison, so a value above 127 is
  // matched in its negative form.
  return state == kSelected || state == int(int8_t(kBeingSelected));
}

// Classes without a case of their own come out blue.
TColor RayClassColour(int rayClass) {
  switch (rayClass) {
    case kClassDirect: return Rgb(0, 255, 0);
    case kClassUseful: return Rgb(255, 255, 0);
    case kClassBorder: return Rgb(255, 136, 0);
    case kClassEcho: return Rgb(255, 0, 0);
    case kClassReverb: return Rgb(0, 255, 255);
    default: return Rgb(0, 0, 255);
  }
}

TColor RayClassColourAt(int row, int column) { return RayClassColour(RayClassAt(row, column)); }

// The depth counts from 0 while the key prints it from 1. Depths of 10 and more, and negative
// ones, share one olive colour.
TColor ReflectionDepthColour(int depth) {
  static const TColor kDepth[10] = {Rgb(255, 0, 255), Rgb(255, 255, 0), Rgb(192, 192, 192), Rgb(0, 255, 0),
                                    Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 0, 128),   Rgb(0, 128, 128),
                                    Rgb(255, 136, 0), Rgb(136, 34, 0)};
  return depth >= 0 && depth < 10 ? kDepth[depth] : Rgb(128, 128, 0);
}

// Runs from black at the lowest level to yellow at the highest: -30 dB between -60 and 0 gives
// 127. When the range is empty the colour is full yellow, which also avoids a division by zero.
TColor RayLevelColour(float level, float minLevel, float maxLevel) {
  int g = 255;
  if (maxLevel > minLevel) g = int(std::clamp((level - minLevel) / (maxLevel - minLevel) * 255.0f, 0.0f, 255.0f));
  return Rgb(g, g, 0);
}

TColor RayValueColour(const RayManagementClass& s, float level, float time) {
  if (s.results.levelReference != 0) return RayClassColour(RayClassOf(level, time));
  return RayLevelColour(level, s.results.minLevel, s.results.maxLevel);
}

TColor RayParticleColour(const RayManagementClass& s, const RayRecord& r) {
  if (s.flags & kRayReflectionDepth) return ReflectionDepthColour(r.segment);
  return RayValueColour(s, r.level, r.time);
}

// Walks the path from the source until the distance d is used up. It returns 1 while the particle
// is under way and 0 when it has finished or is hidden; both of those set segment to lastNode, the
// mark by which DrawRaysOnCanvas skips the ray. A ray without nodes is left unchanged.
int PlaceParticle(RayManagementClass& s, int ray, double d) {
  RayRecord& r = s.Ray(ray);
  if (r.lastNode < 0) return 0;
  if (d > r.pathLength) {
    // Past the end: at the last node with its level and time.
    const RayNode& last = s.Node(r.firstNode + r.lastNode);
    r.segment = r.lastNode;
    r.SetParticle(last.Position());
    r.level = last.GetIncidentLevel();
    r.time = last.time;
    return 0;
  }
  r.segment = 0;
  Vector3D from = s.results.sourcePoint;
  for (;;) {
    const Vector3D to = s.Node(r.firstNode + r.segment).Position();
    const double e = Distance3D(from, to);
    // The comparison is strict, so a particle exactly on a node belongs to the next segment. The
    // second condition places a particle at the start of a zero-length segment without dividing by
    // zero.
    if (d < e || (e <= 0.0 && d <= 0.0)) {
      SetOnSegment(s, r, r.segment, e > 0.0 ? d / e : 0.0);
      break;
    }
    d -= e;
    // With lastNode at 3 the particle travels segments 0 to 2, and reaching the end of segment 2
    // finishes it. Its state is set first, because the mark then overwrites the segment number
    // that SetOnSegment needs.
    if (r.segment + 1 >= r.lastNode) {
      SetOnSegment(s, r, r.segment, 1.0);  // at the node it reached, with its level
      r.segment = r.lastNode;
      return 0;
    }
    ++r.segment;
    from = to;
  }
  // Hiding is decided anew for each distance: every call walks from the source again, so moving
  // the animation back brings the particle out again.
  if ((s.flags & kRayHideBelowLevel) && r.level < s.results.cutOffLevel) {
    r.segment = r.lastNode;
    return 0;
  }
  return 1;
}

int SetAnimationDistance(RayManagementClass& s, float distance) {
  if (s.GetCount() == 0) return 0;
  // Limited to the longest path of all rays; shorter rays finish earlier inside PlaceParticle.
  s.animationDistance = std::clamp(distance, 0.0f, s.results.longestPath);
  for (int r = 0; r < s.GetCount(); ++r) PlaceParticle(s, r, s.animationDistance);
  s.lastDrawnDistance = s.animationDistance;
  return 1;
}

void RewindAnimation(RayManagementClass& s) {
  s.animationDistance = s.lastDrawnDistance = 0.0f;
  for (RayRecord& r : s.Rays()) r.ResetParticle(s.results.sourcePoint);
}

// Cuts the piece of path that ends at distance and reaches length back, without touching the ray's
// particle. With nodes at 4 and 10 m, a distance of 7 and a length of 5 give points at 2, 4 and 7
// m on segments 0 and 1. There is one point more than there are segments.
RayTrail MakeRayTrail(const RayManagementClass& s, int ray, double distance, double length) {
  RayTrail t;
  if (!s.IsValidRay(ray)) return t;
  const RayRecord& r = s.Ray(ray);
  if (r.lastNode < 0) return t;
  const double start = std::max(distance - length, 0.0);
  // The whole trail has run past the end of the path, so nothing is left to draw.
  if (start > r.pathLength) return t;
  // Walk the segments: the source to node 0, then node to node.
  Vector3D from = s.results.sourcePoint;
  double at = 0.0;  // distance of `from` along the path
  for (int k = 0; k <= r.lastNode; ++k) {
    const Vector3D to = s.Node(r.firstNode + k).Position();
    const double e = Distance3D(from, to);
    const double end = at + e;
    // Reads from and at by reference, so it has to be used before they move on at the bottom of
    // the loop.
    auto point = [&](double d) {
      const double f = e > 0.0 ? std::clamp((d - at) / e, 0.0, 1.0) : 0.0;
      return Vector3D(float(from.x + (to.x - from.x) * f), float(from.y + (to.y - from.y) * f),
                      float(from.z + (to.z - from.z) * f));
    };
    // (a trail starting on a node starts on the next segment)
    if (t.points.empty() && (start < end || distance <= end || k == r.lastNode)) t.points.push_back(point(start));
    if (!t.points.empty()) {
      if (distance <= end || k == r.lastNode) {
        t.points.push_back(point(std::min(distance, end)));
        t.segments.push_back(k);
        break;
      }
      t.points.push_back(to);
      t.segments.push_back(k);
    }
    from = to;
    at = end;
  }
  return t;
}

// The generator starts from the stored seed each time, so the colours stay the same from one
// redraw to the next. They come in object order, and DrawRaysOnCanvas counts through them by the
// same two tests.
std::vector<TColor> SelectedSurfaceColours(const RayManagementClass& s, const Model3DClass& m) {
  std::vector<TColor> colours;
  Random15 random(uint32_t(s.colourSeed));
  // Starting at 55 keeps the colours away from black.
  auto channel = [&random] { return int(55.0f + 200.0f * random.NextFraction()); };
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    if (!IsRayDisplaySurface(m, o) || !IsRaySelectedObject(m, o)) continue;
    // Three declarations fix the order of the draws; calls placed directly in the arguments of Rgb
    // could be evaluated in any order.
    const int r = channel(), g = channel(), b = channel();
    colours.push_back(Rgb(r, g, b));
  }
  return colours;
}

void ReseedSurfaceColours(RayManagementClass& s) { s.colourSeed = int(RandomFraction() * 32000.0f); }

// The key follows the display: an index of colours in mode 1 with several selected surfaces,
// reflection depths when that flag is set, and otherwise levels or classes. The caller passes the
// colours it drew with, so the numbers match the surfaces.
RayLegend MakeRayLegend(const RayManagementClass& s, const std::vector<TColor>& selected) {
  RayLegend l;
  auto add = [&](const char* text, TColor colour) {
    SimpleLegendClass::KeyEntry e{};
    std::snprintf(e.name, sizeof(e.name), "%s", text);
    e.colour = int32_t(colour);
    l.entries.push_back(e);
  };
  char text[32];
  if (s.displayMode == 1 && selected.size() > 1) {
    l.title = "Index";
    for (size_t i = 0; i < selected.size(); ++i) {
      std::snprintf(text, sizeof(text), "  %d  ", int(i + 1));
      add(text, selected[i]);
    }
  } else if (s.displayMode != 1 && (s.flags & kRayReflectionDepth)) {
    l.title = "Depth";
    for (int i = 0; i < 10; ++i) {
      std::snprintf(text, sizeof(text), "  %d  ", i + 1);
      add(text, ReflectionDepthColour(i));
    }
  } else {
    l.title = "Level";
    if (s.results.levelReference != 0) {
      const int order[6] = {kClassDirect, kClassUseful, kClassBorder, kClassEcho, kClassReverb, kClassMasked};
      for (int c : order) add((std::string(" ") + RayClassName(c) + " ").c_str(), RayClassColour(c));
    } else {
      const float mx = s.results.maxLevel, mn = s.results.minLevel;
      for (int i = 0; i < 10; ++i) {
        // Ten entries go down from the highest level in tenths of the range, so the lowest level
        // itself is not listed: 0 to -50 dB ends at -45. The colours fall by 25.5 an entry to
        // follow RayLevelColour.
        std::snprintf(text, sizeof(text), " %0.1fdB ", double(mx - float(i) * (mx - mn) * 0.1f));
        const int g = int(255.0 - 25.5 * i);
        add(text, Rgb(g, g, 0));
      }
    }
  }
  return l;
}

void SetPointListLegend(const RayManagementClass& s, SimpleLegendClass& legend) {
  float v = 0.0f;
  for (const RayNode& n : s.Nodes())
    if (n.time > v) v = n.time;
  // The latest node time is taken up to a multiple of 100, so 430 gives 500 in steps of 50. The
  // minimum of 100 keeps the scale from collapsing when there are no nodes.
  const float m = std::max(RoundToStep(v + 50.0f, 100.0f), 100.0f);
  legend.SetRange(0.0f, m, m / 10.0f, 10);
  legend.SetUnits("W/m\xB2");  // single bytes, as every legend holds its units
}

// Returns 0 only when the user breaks off the point list of mode -1, and 1 otherwise. The store is
// not constant because the colour seed and finished particles may be changed here.
int DrawRaysOnCanvas(RayManagementClass& s, Draw3DClass& d, const RayCanvasContext& c) {
  const Vector3D src = s.results.sourcePoint;
  std::vector<TColor> selected;  // the selected surfaces' colours (modes 1 and 2)
  d.SetPen(c.labelColour, psSolid, 1);
  switch (s.displayMode) {
    case -1: {
      if (!c.pointLegend) break;
      for (int i = 0; i < s.GetNodeCount(); ++i) {
        const RayNode& n = s.Node(i);
        d.SetPen(c.pointLegend->GetValueColour(n.time), psSolid, 1);
        d.DrawAxisCross(n.x, n.y, n.z, 0.0f);
        // The escape check is made once per thousand points to keep its cost low.
        if (i % 1000 == 999 && c.escape && c.escape()) return 0;
      }
      // The key goes with its points: a model opened since brought none.
      // Its units in the base colour, as the ray legend's title.
      c.pointLegend->textColour = c.labelColour;
      if (s.GetNodeCount() > 0) c.pointLegend->DrawLegend(d, c.legendAtBottom);
      return 1;
    }
    case 0:
      for (const RayRecord& r : s.Rays()) {
        if (r.lastNode < 0) continue;
        Vector3D from = src;
        // One colour for the whole ray, taken from its last node, unless the depth flag sets a pen
        // for each segment below.
        d.SetPen(RayValueColour(s, s.Node(r.endNode - 1).GetIncidentLevel(), s.Node(r.endNode - 1).time), psSolid, 1);
        for (int i = 0; i < r.lastNode; ++i) {
          const Vector3D to = s.Node(r.firstNode + i).Position();
          if (s.flags & kRayReflectionDepth) d.SetPen(ReflectionDepthColour(i), psSolid, 1);
          d.DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z);
          from = to;
        }
        const Vector3D end = s.Node(r.firstNode + r.lastNode).Position();
        d.DrawDimensionLine(from.x, from.y, from.z, end.x, end.y, end.z, 0.25f);
      }
      break;
    case 1:
    case 2: {
      if (!c.model) break;
      const Model3DClass& m = *c.model;
      // The new seed must be in place before the colours are made from it on the next line.
      if (c.reseed) ReseedSurfaceColours(s);
      selected = SelectedSurfaceColours(s, *c.model);
      size_t next = 0;  // the selected surfaces' colours, in object order
      for (int o = 0; o < m.GetObjectCount(); ++o) {
        if (!IsRayDisplaySurface(m, o)) continue;
        const bool isSelected = IsRaySelectedObject(m, o);
        // With any selection the other surfaces are left out; with none, all display surfaces are
        // drawn.
        if (m.selectedCount > 0 && !isSelected) continue;
        // Several selected surfaces in coverage (any selected one in
        // incidence): the outline and (coverage) the crosses in its colour.
        const bool coloured = isSelected && next < selected.size() && (s.displayMode == 2 || m.selectedCount > 1);
        const TColor own = isSelected && next < selected.size() ? selected[next] : 0;
        // Counted for each selected surface, even if its colour is not used, so that the following
        // surfaces keep theirs.
        if (isSelected) ++next;
        if (coloured) {
          d.SetPen(own, psSolid, 3);
          DrawSurfaceOutline(d, m, o);
        }
        for (const RayRecord& r : s.Rays()) {
          if (s.displayMode == 1) {
            // Coverage shows where rays land after their first hit on this surface, so the ray
            // must have hit it first and have a second node.
            if (r.lastNode < 1 || s.Node(r.firstNode).object != o) continue;
            const RayNode& second = s.Node(r.firstNode + 1);
            d.SetPen(coloured ? own : RayValueColour(s, second.GetIncidentLevel(), second.time), psSolid, 1);
            Cross(d, second.Position());
            if (coloured || m.selectedCount == 1)
              Label(s, d, second.Position(), second.GetIncidentLevel(), second.time, c.labelColour);
          } else {
            // Goes from the last node back so that crosses of earlier reflections are drawn over
            // those of later ones.
            for (int i = r.lastNode; i >= 0; --i) {
              const RayNode& n = s.Node(r.firstNode + i);
              if (n.object != o) continue;
              d.SetPen((s.flags & kRayReflectionDepth) ? ReflectionDepthColour(i)
                                                        : RayValueColour(s, n.GetIncidentLevel(), n.time),
                       psSolid, 1);
              Cross(d, n.Position());
            }
          }
        }
      }
      break;
    }
    case 3:
    case 4:
      for (int ray = 0; ray < s.GetCount(); ++ray) {
        RayRecord& r = s.Ray(ray);
        // Retires rays that end before the current distance; the next line then skips them along
        // with those not yet started.
        if (r.pathLength <= s.animationDistance) r.segment = r.lastNode;
        if (r.segment < 0 || r.segment >= r.lastNode) continue;
        const Vector3D p = r.Particle();
        if (s.displayMode == 3) {
          d.SetPen(RayParticleColour(s, r), psSolid, 1);
          if (s.flags & kRayFatParticles)
            Cross(d, p);
          else
            d.PlotPoint(p.x, p.y, p.z);
        } else if (s.flags & kRayArrows) {
          // A trail of eight marker sizes behind the particle, its last
          // piece an arrow.
          const RayTrail t = MakeRayTrail(s, ray, s.animationDistance, kRayTrailMarkers * d.view.markerSize);
          for (size_t i = 0; i + 1 < t.points.size(); ++i) {
            d.SetPen((s.flags & kRayReflectionDepth) ? ReflectionDepthColour(t.segments[i]) : RayParticleColour(s, r),
                     psSolid, 1);
            const Vector3D& a = t.points[i];
            const Vector3D& b = t.points[i + 1];
            // Two points before the end means the last piece, which gets the arrow.
            if (i + 2 == t.points.size())
              d.DrawDimensionLine(a.x, a.y, a.z, b.x, b.y, b.z, 0.333f);
            else
              d.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z);
          }
        } else {
          Vector3D from = src;
          // The segments already travelled are drawn whole, and the line after the loop ends at
          // the particle.
          for (int i = 0; i < r.segment; ++i) {
            const RayNode& n = s.Node(r.firstNode + i);
            d.SetPen((s.flags & kRayReflectionDepth) ? ReflectionDepthColour(i)
                                                      : RayValueColour(s, n.GetReflectedLevel(), n.time),
                     psSolid, 1);
            d.DrawLine3D(from.x, from.y, from.z, n.x, n.y, n.z);
            from = n.Position();
          }
          d.SetPen(RayParticleColour(s, r), psSolid, 1);
          d.DrawLine3D(from.x, from.y, from.z, p.x, p.y, p.z);
        }
        Label(s, d, p, r.level, r.time, c.labelColour);
      }
      break;
    default:
      break;
  }
  // The picked ray.
  if (s.IsValidRay(s.selectedRay)) {
    const RayRecord& r = s.Ray(s.selectedRay);
    // Drawn after the modes, with a wider pen, so the picked ray lies on top of the others.
    d.SetPen(c.selectionColour, psSolid, 2);
    Vector3D from = src;
    for (int i = 0; i < r.lastNode; ++i) {
      const Vector3D to = s.Node(r.firstNode + i).Position();
      d.DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z);
      from = to;
    }
    if (r.lastNode >= 0) {
      const Vector3D end = s.Node(r.firstNode + r.lastNode).Position();
      d.DrawDimensionLine(from.x, from.y, from.z, end.x, end.y, end.z, 0.25f);
    }
  }
  // The key goes with its rays: a model opened since brought none.
  if (s.GetCount() <= 0) return 1;
  const RayLegend legend = MakeRayLegend(s, selected);
  SimpleLegendClass key;
  key.textColour = c.labelColour;  // the title, like the labels, in the base colour: black is lost on the canvas
  key.DrawColourKey(d, int(legend.entries.size()), QString::fromStdString(legend.title), legend.entries.data(),
                    c.legendAtBottom);
  return 1;
}

RayManagementClass& TheRayStore() {
  // Created on the first call and kept until the program ends, so all callers share the same rays.
  static RayManagementClass store;
  return store;
}

SimpleLegendClass& TheRayPointLegend() {
  static SimpleLegendClass legend;
  return legend;
}

std::string AnimationFrameName(const std::string& base, int frame) {
  char number[16];
  // Padding to three digits keeps the files in order by name up to frame 999: base "run" and frame
  // 7 give run_007.bmp. Later frames simply get longer numbers.
  std::snprintf(number, sizeof(number), "_%03d.bmp", frame);
  return base + number;
}
