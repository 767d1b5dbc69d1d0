/*
 * Builds sun-shading geometry for the one selected window. DesignShadingDevice checks the
 * selection, asks its questions, stores an undo step, fills a Design record with the window's
 * local frame and corner points, narrows the design sun's limits and hands the record to the
 * builder of the requested kind. Kinds 0 to 2 project sun paths from the window's corners onto a
 * tilted construction plane; the surround and the pergola place plates from sun lines or
 * altitudes. The record's sun is shared and carries state: its current hour decides where a sun
 * line falls, and its sunrise and sunset are the narrowed ones.
 */
#include "analysis/solar/shading_device.h"
#include "common/angles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/solar/sun_projection.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "common/undo_step_codes.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_copies.h"
#include "model/selection_count.h"

const char* const kShadingDeviceKindNames[kShadingDeviceKinds] = {
    "1. Rectangular Shade",  "2. Optimised Shade (On)", "3. Optimised Shade (Until)",
    "4. Surrounding Shade", "5. Solar Pergola",         "6. Node Profiles",
};

namespace {

constexpr int32_t kDeviceFlags = kObjSurface | kObjClosed | kObjLinkedChild;  // 0x80C
constexpr int32_t kOutlineFlags = kObjSurface | kObjClosed;                    // 12
constexpr int kNotifyZoneVisibility = 288;

// Detaches the undo store while a construction's own steps (duplicates,
// flattening) run, so that the design stays one undo step.
class UndoPause {
 public:
  // The sink is saved before null replaces it, and the destructor puts it back on whichever way
  // the scope is left.
  explicit UndoPause(Model3DClass& model) : model_(model), sink_(model.Undo()) { model.SetUndoSink(nullptr); }
  ~UndoPause() { model_.SetUndoSink(sink_); }

 private:
  Model3DClass& model_;
  UndoSink* sink_;
};

// The window's local frame, box and corner points.
class WindowFrame {
 public:
  // Local undoes World by turning about the same centre with both angles negated. In local
  // coordinates x runs out of the window, y along its width and z up it, which is how the corner
  // points of Design are laid out.
  WindowFrame(Model3DClass& model, int window, float az, float alt) : c_(model.GetObjectCentre(window)) {
    to_.SetAngles(az, alt);
    from_.SetAngles(-az, -alt);
  }
  Vector3D Local(const Vector3D& p) { return from_.RotatePointReversed(p, c_); }
  Vector3D World(const Vector3D& l) { return to_.RotatePoint(l, c_); }
  const Vector3D& Centre() const { return c_; }

 private:
  Vector3D c_;
  RotationClass to_, from_;
};

struct Design {
  Design(Model3DClass& m, int w, int kd, SunPositionClass& s, ShadingDeviceOptions& o, const AnalysisSettings& p)
      : model(m), window(w), kind(kd), sun(s), options(o), period(p) {}
  Model3DClass& model;
  int window = -1;
  int kind = 0;
  SunPositionClass& sun;
  ShadingDeviceOptions& options;
  const AnalysisSettings& period;
  bool southern = false;
  bool ctrlHeld = false;
  float facing = 0.0f;
  float k = 0.0f;
  float far = 0.0f;  // D: 1000 x the model's diagonal
  Vector3D N;        // outward normal, 1000 long
  Vector3D c;
  Vector3D lo, hi;   // local box
  // Local corner points.
  Vector3D Bs, Be, Ts, Te, BsO, BeO, TsO, TeO, P1;
  // Null until DesignShadingDevice points it at its own frame. W, L and Front go through it, so no
  // construction may run before that, and the frame must outlive the record's use.
  WindowFrame* frame = nullptr;
  SunPositionClass* programSun = nullptr;  // the program's clock, which the pergola sets
  // Scratch list shared by the projections: the next projection refills it, so points needed later
  // have to be appended to an object, or their distance kept, before that call.
  std::vector<Vector3D> list;

  Vector3D W(const Vector3D& l) const { return frame->World(l); }
  Vector3D L(const Vector3D& p) const { return frame->Local(p); }
  float Dist(const Vector3D& p) const { return DistanceToObject(model, window, p.x, p.y, p.z); }
  // P1 lies 1000 out from the window, so being on its side of the window's plane means being in
  // front of the window.
  bool Front(const Vector3D& p) const { return model.SameSideOfObjectPlane(window, p, W(P1), 1.0f) != 0; }
  // The cut of an object's plane by the sun line through Q.
  Vector3D SunCut(int object, const Vector3D& q) const {
    Vector3D s;
    // Uses the sun's current hour, so the caller sets the hour before asking for a cut.
    sun.PointTowardsSun(&s, q.x, q.y, q.z, far);
    return model.IntersectObjectPlane(object, s, q);
  }
  void Append(int object, const Vector3D& p) const {
    model.AddObjectNode(object, model.GetObjectNodeCount(object), p.x, p.y, p.z);
  }
  // Inserting at 0 pushes the earlier nodes up, so a list of corners ends up reversed: a, b, c, d
  // inserted in turn become nodes 3, 2, 1, 0. The fixed node numbers in BuildFin rely on this.
  void Insert0(int object, const Vector3D& p) const { model.AddObjectNode(object, 0, p.x, p.y, p.z); }
  void MoveNode(int object, int k, const Vector3D& p) const {
    const int node = model.GetObjectNode(object, k);
    if (node >= 0) model.SetNodePosition(node, object, p.x, p.y, p.z);
  }
  Vector3D NodeAt(int object, int k) const {
    const int node = model.GetObjectNode(object, k);
    return node >= 0 ? model.GetNodePosition(node) : Vector3D();
  }
  void Links(int object, int head) const {
    model.SetObjectGroup(object, head);
    model.SetObjectSelection(object, kSelected);
    if (ObjectData* o = model.GetObject(object)) o->link = window;
  }
};

Vector3D Lerp(const Vector3D& a, const Vector3D& b, float t) { return a + (b - a) * t; }

int FirstMinimum(const Design& d, int n, bool largest) {
  // Reads the first entry unconditionally, so n must be at least 1. The comparison is strict, so
  // of equal distances the earliest index wins.
  int best = 0;
  float value = d.Dist(d.list[0]);
  for (int i = 1; i < n; ++i) {
    const float v = d.Dist(d.list[i]);
    if (largest ? v > value : v < value) {
      value = v;
      best = i;
    }
  }
  return best;
}

// The construction triangle in the device plane: Te', P1, Ts'.
int ConstructionTriangle(Design& d) {
  // The two inserts at 0 leave Te', Ts'; putting P1 at index 1 gives the final order. The triangle
  // only has to fix the plane for the projections: the rectangle reshapes it into the shade, while
  // kinds 1 and 2 delete it.
  const int t = d.model.AddObject(kPartition, kDeviceFlags);
  if (t < 0) return -1;
  d.Insert0(t, d.W(d.TsO));
  d.Insert0(t, d.W(d.TeO));
  const Vector3D p1 = d.W(d.P1);
  d.model.AddObjectNode(t, 1, p1.x, p1.y, p1.z);
  d.model.UpdateObjectGeometry(t);
  return t;
}

// Kind 0: a rectangle in the device plane holding every point that stands
// between a bottom corner and the sun in the design hours.
void BuildRectangle(Design& d) {
  const int t = ConstructionTriangle(d);
  if (t < 0) return;
  // The extent grows from the window's centre in local coordinates. The smallest x is not tracked,
  // because the inner edge stays at the centre's x, against the window.
  Vector3D mx = d.c, mn = d.c;
  for (const Vector3D& corner : {d.Bs, d.Be}) {
    const int n = ProjectHourRangeOnObject(d.model, t, d.W(corner), d.sun, d.list, d.options.startHour,
                                           d.options.endHour);
    for (int i = 0; i < n; ++i) {
      const Vector3D l = d.L(d.list[i]);
      mx.x = std::max(mx.x, l.x);
      mx.y = std::max(mx.y, l.y);
      mn.y = std::min(mn.y, l.y);
    }
  }
  auto onPlane = [&d, t](float x, float y) {
    // Two points that differ only in local z give a line up the window; its cut with the tilted
    // plane supplies the height that belongs to this x and y.
    return d.model.IntersectObjectPlane(t, d.W({x, y, 0.0f}), d.W({x, y, 1000.0f}));
  };
  d.MoveNode(t, 0, onPlane(d.c.x, mx.y));
  d.MoveNode(t, 1, onPlane(d.c.x, mn.y));
  d.MoveNode(t, 2, onPlane(mx.x, mx.y));
  const Vector3D corner = onPlane(mx.x, mn.y);
  // Inserted at 2, this corner pushes the one just placed there to 3, so the nodes run round the
  // rectangle: inner max y, inner min y, outer min y, outer max y. Appending it instead would
  // cross two edges.
  d.model.AddObjectNode(t, 2, corner.x, corner.y, corner.z);
  d.model.UpdateObjectGeometry(t);
  d.model.SetObjectSelection(t, kSelected);
}

// The construction lines of kinds 1 and 2 (southern sites, Ctrl held).
void BuildDiagnosticLines(Design& d, int t) {
  int last = -1;
  // Steps 0 and 1 trace the analemmas of the start hour from Bs and the end hour from Be; steps 2
  // and 3 trace the hour range from the same two corners.
  for (int step = 0; step < 4; ++step) {
    const Vector3D corner = d.W(step % 2 == 0 ? d.Bs : d.Be);
    int n = 0;
    if (step < 2)
      n = ProjectAnalemmaOnObject(d.model, t, corner, step == 0 ? d.options.startHour : d.options.endHour, d.sun,
                                  d.list);
    else
      n = ProjectHourRangeOnObject(d.model, t, corner, d.sun, d.list, d.options.startHour, d.options.endHour);
    if (n <= 0) continue;
    const int line = d.model.AddObject(kLineType, 0);
    if (line < 0) continue;
    for (int i = 0; i < n; ++i)
      if (d.Front(d.list[i])) d.Append(line, d.list[i]);
    d.model.SetObjectSelection(line, kSelected);
    last = line;
  }
  if (last >= 0) d.model.UpdateObjectGeometry(last);
  d.model.DeleteObject(t);
}

// Kinds 1 and 2: an outline in the device plane following the sun.
int BuildOptimised(Design& d) {
  const int t = ConstructionTriangle(d);
  if (t < 0) return 0;
  if (d.southern && d.ctrlHeld) {
    BuildDiagnosticLines(d, t);
    return 1;
  }
  const int s = d.model.AddObject(kPartition, kOutlineFlags);
  // Kind 2 ends on the analemmas whatever the offset. Kind 1 does so only with a top offset
  // between 0 and 1, since DesignShadingDevice has already turned zero and negative offsets into
  // 100; otherwise its ends follow the day's sun path from the upper corners.
  const bool analemmaEnds = d.kind == kOptimisedShadeUntil || d.options.topOffset < 1.0f;
  if (s >= 0) {
    // Start end.
    if (analemmaEnds) {
      d.Append(s, d.W(d.TsO));
      const int n = ProjectAnalemmaOnObject(d.model, t, d.W(d.Bs), d.sun.sunrise, d.sun, d.list);
      if (n > 0) {
        // Starts at the point nearest the window, so the part of the analemma before it does not
        // enter the outline.
        for (int i = FirstMinimum(d, n, false); i < n; ++i)
          if (d.Front(d.list[i])) d.Append(s, d.list[i]);
      }
    } else {
      const int n = ProjectDayPathOnObject(d.model, t, d.W(d.Ts), d.sun.dayOfYear, d.sun, d.list);
      if (n > 0) {
        const int best = FirstMinimum(d, n, false);
        d.Append(s, d.list[best]);
        // The path is walked back from its nearest point to its beginning. The nearest point
        // itself goes in without the front test, and at southern sites the others do too.
        for (int i = best - 1; i >= 0; --i)
          if (d.southern || d.Front(d.list[i])) d.Append(s, d.list[i]);
      }
    }
    // Start-side time range: outward from the first point, never back.
    int n = ProjectHourRangeOnObject(d.model, t, d.W(d.Bs), d.sun, d.list, d.options.startHour, d.options.endHour);
    if (n > 0) {
      // Points nearer than the first one are skipped, and where the path comes back past that
      // distance a point is interpolated. With distances 400, 300, 500, 450, 600 the second is
      // skipped, tt is (400 - 300) / (500 - 300) = 0.5 for the join, 500 is taken, 450 is dropped
      // as a step back and 600 is taken.
      const float dref = d.Dist(d.list[0]);
      float dlast = dref;
      d.Append(s, d.list[0]);
      bool join = true;
      for (int i = 1; i < n; ++i) {
        const float dist = d.Dist(d.list[i]);
        if (dist < dref) continue;
        if (join) {
          const float dp = d.Dist(d.list[i - 1]);
          const float tt = dp < dist ? (dref - dp) / (dist - dp) : 1.0f;
          d.Append(s, Lerp(d.list[i - 1], d.list[i], tt));
        }
        if (dist >= dlast) {
          d.Append(s, d.list[i]);
          dlast = dist;
          join = false;
        }
      }
    }
    // End-side time range from its farthest point. Without any point the
    // end branch below is not limited by distance.
    float dR = FLT_MAX;
    n = ProjectHourRangeOnObject(d.model, t, d.W(d.Be), d.sun, d.list, d.options.startHour, d.options.endHour);
    if (n > 0) {
      for (int i = FirstMinimum(d, n, true); i < n; ++i) d.Append(s, d.list[i]);
      // The range's last point sets the distance at which the end branch has to meet it; the
      // branch below keeps only points nearer than this.
      dR = d.Dist(d.list[n - 1]);
    }
    // End end.
    if (analemmaEnds) {
      n = ProjectAnalemmaOnObject(d.model, t, d.W(d.Be), d.sun.sunset, d.sun, d.list);
      const int stored = int(d.list.size());
      const Vector3D V = d.W(d.TeO);
      if (n > 0) {
        int best = n - 1;
        if (n >= 2) {
          // The tangent from V to the branch: where the turn of the branch
          // seen from V changes side.
          float dmin = d.Dist(d.list[n - 1]);
          // The branch lies in the device plane, so the cross product stands at right angles to
          // it, and the side its tip falls on tells which way the branch turns as seen from V. The
          // last two points give the reference side.
          const Vector3D tip0 = V + Cross(d.list[n - 1] - V, d.list[n - 2] - V);
          // Walks back from the end, keeping the nearest point so far as the stopping place. A
          // change of turn overrides it and ends the search. With two points the loop does not run
          // and only the last one is used.
          for (int i = n - 2; i >= 1; --i) {
            if (d.Dist(d.list[i]) < dmin) {
              best = i;
              dmin = d.Dist(d.list[i]);
            }
            const Vector3D tip = V + Cross(d.list[i] - V, d.list[i - 1] - V);
            if (!d.model.SameSideOfObjectPlane(t, tip, tip0, 1.0f)) {
              best = i;
              break;
            }
          }
        }
        bool join = true;
        for (int i = n - 1; i >= best; --i) {
          const float dist = d.Dist(d.list[i]);
          if (!d.Front(d.list[i]) || dist >= dR) continue;
          // Without an end-side range there is no distance to join at.
          if (join && dR < FLT_MAX && i + 1 < stored) {
            const float dn = d.Dist(d.list[i + 1]);
            const float tt = dist < dn ? (dR - dist) / (dn - dist) : 1.0f;
            d.Append(s, Lerp(d.list[i], d.list[i + 1], tt));
          }
          join = false;
          d.Append(s, d.list[i]);
        }
      }
      d.Append(s, V);
    } else {
      n = ProjectDayPathOnObject(d.model, t, d.W(d.Te), d.sun.dayOfYear, d.sun, d.list);
      if (n > 0) {
        const int best = FirstMinimum(d, n, false);
        // Runs from the end of the path back to its nearest point, so that the outline continues
        // round from the end-side range towards the upper corner.
        for (int i = n - 1; i >= best; --i)
          if (d.southern || d.Front(d.list[i])) d.Append(s, d.list[i]);
      }
    }
    d.model.UpdateObjectGeometry(s);
    d.model.SetObjectSelection(s, kSelected);
  }
  d.model.DeleteObject(t);
  return 1;
}

// One fin of the surrounding shade; `start` picks the start-side fin.
void BuildFin(Design& d, int top, bool start) {
  const int fin = d.model.AddObject(kPartition, kDeviceFlags);
  if (fin < 0) return;
  const Vector3D base = d.W(start ? d.BsO : d.BeO), head = d.W(start ? d.TsO : d.TeO);
  if (start) {
    for (const Vector3D& p : {base, base + d.N, head + d.N, head}) d.Insert0(fin, p);
  } else {
    for (const Vector3D& p : {head, head + d.N, base + d.N, base}) d.Insert0(fin, p);
  }
  d.model.UpdateObjectGeometry(fin);
  // These follow from the reversed inserts above: the start fin holds head, head + N, base + N,
  // base as nodes 0 to 3, the end fin base, base + N, head + N, head. Changing either corner list
  // means changing these numbers and the flat order of the fin.
  const int innerBottom = start ? 3 : 0, outerBottom = start ? 2 : 1, outerTop = start ? 1 : 2;
  const Vector3D R = base + d.N;
  const float limit = start ? d.sun.sunrise : d.sun.sunset;
  d.sun.SetHour(limit);
  // Picks the window corner whose sun line shapes the fin. Northern sites take the corner opposite
  // the fin. Southern ones do so while the window faces within 5 degrees (pi / 36) of zero; at -10
  // degrees both fins use Bs, at +10 both use Be.
  auto firstCorner = [&]() {
    if (!d.southern) return d.W(start ? d.Be : d.Bs);
    if (start) return d.W(d.facing >= -kPiF / 36.0f ? d.Be : d.Bs);
    return d.W(d.facing <= kPiF / 36.0f ? d.Bs : d.Be);
  };
  auto scanCorner = [&]() {
    if (!d.southern) return d.W(start ? d.Be : d.Bs);
    return d.W(d.facing <= 0.0f ? d.Bs : d.Be);
  };
  Vector3D X = d.SunCut(fin, firstCorner());
  // A cut that falls behind the window would fold the fin back through it, so at northern sites
  // the outer bottom corner collapses onto the inner one.
  if (!d.southern && !d.model.SameSideOfObjectPlane(d.window, X, R, 1.0f)) X = d.NodeAt(fin, innerBottom);
  d.MoveNode(fin, outerBottom, X);
  // Scan towards noon until the sun line through the corner passes the
  // top plate's plane.
  for (float h = limit; start ? h < 13.0f : h > 11.0f; h += start ? 0.5f : -0.5f) {
    d.sun.SetHour(h);
    const Vector3D q = scanCorner();
    const Vector3D y = d.SunCut(fin, q);
    if (!d.model.SameSideOfObjectPlane(top, y, d.southern ? q : R, 1.0f)) break;
  }
  const Vector3D Z = d.SunCut(fin, firstCorner());
  // The fin's outer edge runs along X to Z, and its upper end is where that line meets the top
  // plate.
  const Vector3D Z2 = d.model.IntersectObjectPlane(top, X, Z);
  d.MoveNode(fin, outerTop, Z2);
  // The plate's corner moves to the same point, so fin and plate meet there. Its nodes 0 to 3 are
  // TeO, TeO + drop, TsO + drop and TsO, which makes 2 the outer start corner and 1 the outer end
  // one.
  d.MoveNode(top, start ? 2 : 1, Z2);
  d.Links(fin, top);
  d.model.UpdateObjectGeometry(fin);
  d.model.FlattenObject(fin);
}

int BuildSurround(Design& d) {
  const int top = d.model.AddObject(kPartition, kDeviceFlags);
  if (top < 0) return 0;
  // For each 1000 out from the window the plate falls by k, the same slope as the plane through
  // P1.
  const Vector3D drop(1000.0f, 0.0f, -d.k);
  for (const Vector3D& p : {d.W(d.TsO), d.W(d.TsO + drop), d.W(d.TeO + drop), d.W(d.TeO)}) d.Insert0(top, p);
  d.Links(top, top);
  d.model.UpdateObjectGeometry(top);
  BuildFin(d, top, true);
  d.model.currentObject = top;
  BuildFin(d, top, false);
  d.model.UpdateObjectGeometry(top);
  d.model.FlattenObject(top);
  d.model.UpdateInterface(kEventObjectChanged);
  return 1;
}

int BuildPergola(Design& d) {
  float altitude = 0.0f, hour = 0.0f, altWinter = 0.0f, altD = 0.0f;
  FindTimeAtSunAzimuth(21, 0, d.facing, altitude, hour, d.sun);
  // The louvres follow the winter solstice's sun at the window's azimuth:
  // 21 June in the south, 21 December in the north (with 21 June at a
  // northern site the design day's sun is never higher, the spacing never
  // positive, and the pergola was always one louvre).
  FindTimeAtSunAzimuth(21, d.southern ? 5 : 11, d.facing, altWinter, hour, d.sun);
  // Has to stay the last of the three searches: they share the variable hour, and the clock
  // settings below need the design day's value.
  FindTimeAtSunAzimuth(d.sun.dayOfMonth, d.sun.month, d.facing, altD, hour, d.sun);
  // The hour the sun stands at the window's azimuth on the design day: the
  // design sun's and the program's (whose date and time then show it).
  d.sun.SetHour(hour);
  if (d.programSun) d.programSun->SetHour(hour);
  float depth = d.options.shadeAngle;
  // For this kind the field holds the fin depth in mm. A depth within 5 of zero becomes 100, and
  // is written back so that the caller's options show the depth used.
  if (IsWithinTolerance(depth, 0.0f, 5.0f)) depth = d.options.shadeAngle = 100.0f;
  const int first = d.model.AddObject(kPartition, kDeviceFlags);
  if (first < 0) return 0;
  const Vector3D rise(depth * std::cos(altWinter), 0.0f, depth * std::sin(altWinter));
  for (const Vector3D& p : {d.W(d.TsO), d.W(d.TsO + rise), d.W(d.TeO + rise), d.W(d.TeO)}) d.Insert0(first, p);
  d.Links(first, first);
  d.model.UpdateObjectGeometry(first);
  // The next louvre starts where the design day's sun line through this one's tip comes down to
  // its base level. With depth 100, a winter altitude of 30 degrees and a design altitude of 60,
  // that is 86.6 - 50 / 1.732 = 57.7. A design sun no higher than the winter one leaves no
  // positive spacing.
  float spacing = depth * std::cos(altWinter);
  const float tanD = std::tan(altD);
  if (tanD != 0.0f) spacing -= depth * std::sin(altWinter) / tanD;
  const float nLength = std::sqrt(float(Dot(d.N, d.N)));
  const Vector3D step = nLength > 0.0f ? d.N * (spacing / nLength) : Vector3D();
  const float height = d.hi.z + d.options.topOffset - d.lo.z;
  const float reach = tanD != 0.0f ? height / tanD : height;
  // Without a positive spacing the loop would not advance, and a tiny one would make thousands of
  // copies; in both cases the pergola stays a single louvre.
  if (spacing > 0.0f && reach / spacing < 1000.0f) {
    int previous = first;
    for (float s = 0.0f; s < reach; s += spacing) {
      if (!d.model.IsValidObject(previous)) break;
      // Each copy is taken from the previous louvre, so the same step adds up along the row; all
      // of them are grouped under the first.
      const int copy = DuplicateObject(d.model, previous, step.x, step.y, step.z, 1);
      if (d.model.IsValidObject(copy)) d.model.SetObjectGroup(copy, first);
      d.model.SetObjectSelection(previous, kSelected);
      previous = copy;
    }
  }
  return 1;
}

// Whether the sun stands in front of the window (given outward normal) at
// some moment between the design sun's limits.
bool SunReachesFront(const SunPositionClass& design, const Vector3D& centre, const Vector3D& normal) {
  // Works on a copy, so the design sun's hour is untouched. Quarter-hour steps are cut off at
  // sunset, which is therefore tested itself: limits of 6.1 and 6.5 try 6.1, 6.35 and 6.5.
  SunPositionClass work = design;
  for (float h = design.sunrise;; h += 0.25f) {
    const float step = std::min(h, design.sunset);
    work.SetHour(step);
    Vector3D s;
    work.PointTowardsSun(&s, centre.x, centre.y, centre.z, 1000.0f);
    if (work.altitude > 0.0f && Dot(s - centre, normal) > 1e-3) return true;
    if (step >= design.sunset) return false;
  }
}

}  // namespace

SunPositionClass MakeDesignSun(const SunPositionClass& site, int day) {
  SunPositionClass sun;
  // Only the place and the north angle come from the site; the day is the caller's, daylight
  // saving is off and the clock stands at noon.
  sun.SetLocation(site.latitude, site.longitude, site.meridian);
  sun.SetNorthAngle(site.northAngle, -1);
  sun.SetDaylightSaving(0);
  sun.SetDay(day);
  sun.SetHour(12.0f);
  return sun;
}

void ClampDesignHours(const SunPositionClass& design, float& from, float& to) {
  const float r = design.sunrise, s = design.sunset;
  // An hour outside the daylight goes to its own end of the day, not to the nearer one: with 6 to
  // 18, a from of 20 becomes 6 and a to of 4 becomes 18. Equal or reversed hours, such as 17 to 9,
  // give the whole day.
  if (from < r || from > s) from = r;
  if (to < r || to > s) to = s;
  if (!(from < to)) {
    from = r;
    to = s;
  }
}

bool IsLikelyLargeShade(int kind, const SunPositionClass& design, float from, float to) {
  if (kind != kRectangularShade && kind != kOptimisedShadeOn) return false;
  return from < design.sunrise + 1.5f || to > design.sunset - 1.5f;
}

int SelectedWindow(const Model3DClass& model) {
  int found = -1;
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    if (model.GetObjectSelection(i) != kSelected) continue;
    // A second selected object makes the choice ambiguous and gives -1, just as no selection does.
    if (found >= 0) return -1;
    found = i;
  }
  return found >= 0 && model.IsObjectFlagSet(found, kObjSurface) ? found : -1;
}

int CreateNodeShadeProfiles(Model3DClass& model, int window, const PlaneEquation& plane, const SunPositionClass& site,
                            const AnalysisSettings& period) {
  if (!model.IsValidObject(window)) return 0;
  SunPositionClass work;
  work.CopyFrom(site, site.dayOfYear);
  const float length = 100.0f * ModelDiagonal(model);
  int a = 0, b = 0;
  FoldPeriodAboutSolstice(work.IsSouthern() != 0, period.startDay, period.stopDay, a, b);
  model.SetObjectSelection(window, kNotSelected);
  // The corner positions are copied before the first outline is added, so the loop that creates
  // objects and nodes no longer reads the window.
  std::vector<Vector3D> corners;
  for (int k = 0; k < model.GetObjectNodeCount(window); ++k)
    corners.push_back(model.GetNodePosition(model.GetObjectNode(window, k)));
  for (const Vector3D& p : corners) {
    const int outline = model.AddObject(kPartition, kOutlineFlags);
    if (outline < 0) continue;
    model.SetObjectSelection(outline, kSelected);
    WalkPeriodOutline(work, a, b, period.startHour, period.stopHour, [&](const SunPositionClass& sun) {
      Vector3D s;
      sun.PointTowardsSun(&s, p.x, p.y, p.z, length);
      // The sun line meets the plane between the corner and the sun only when the two lie on
      // opposite sides; other moments add no node.
      if (!ArePointsOnSameSide(plane, p, s, 0.1f)) {
        const Vector3D x = IntersectLineWithPlane(plane, s, p);
        model.AddObjectNode(outline, model.GetObjectNodeCount(outline), x.x, x.y, x.z);
      }
    });
    model.UpdateObjectGeometry(outline);
  }
  // The result is the second day number of the folded period, not a count of outlines;
  // DesignShadingDevice does not use it.
  return b;
}

int DesignShadingDevice(Model3DClass& model, int kind, SunPositionClass& design, ShadingDeviceOptions& options,
                        const AnalysisSettings& period, bool ctrlHeld, SunPositionClass* programSun) {
  const int window = SelectedWindow(model);
  if (window < 0) return 0;
  Design d(model, window, kind, design, options, period);
  d.southern = design.IsSouthern() != 0;
  d.ctrlHeld = ctrlHeld;
  d.programSun = programSun;
  // The pergola stores a depth in the angle field, so no tangent is taken from it and its
  // construction plane stays level.
  const float tangent = kind == kSolarPergola ? 0.0f : std::tan(options.shadeAngle);
  d.k = std::isfinite(tangent) ? 1000.0f * tangent : 0.0f;

  // The facing question comes before any change.
  d.facing = model.GetObjectSunAngle(window, design, 3);
  const bool away = d.southern ? std::fabs(d.facing) > kPiF / 2.0f : std::fabs(d.facing) < kPiF / 2.0f;
  bool reverse = false;
  if (away) {
    // Yes turns the window round, No goes on with it as it is, and Cancel leaves before anything
    // has changed.
    const int answer = model.ShowMessage(kFacingAwayQuestion, MessageSink::kButtonsYesNoCancel,
                                         MessageSink::kIconWarning, MessageSink::kResultNo);
    if (answer == MessageSink::kResultCancel) return 0;
    reverse = answer == MessageSink::kResultYes;
  }
  Vector3D tip;
  model.GetObjectNormalPoint(window, tip, 1000.0f);
  const Vector3D centre = model.GetObjectCentre(window);
  // The window has not been turned yet, so the sign stands in for the flag, and a refusal below
  // still leaves the model as it was.
  const Vector3D outward = (tip - centre) * (reverse ? -1.0f : 1.0f);
  if (kind != kNodeProfiles && !SunReachesFront(design, centre, outward)) {
    model.ShowMessage(kNoSunOnWindowMessage, MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  if (kind == kNodeProfiles && period.startDay == period.stopDay) {
    model.ShowMessage(kOneDayPeriodMessage, MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }

  // The undo step is stored while the sink is still attached; the pause then lasts until the
  // function returns, covering the builders and the link update.
  model.StoreUndo(kUndoModelChanges, 0);
  UndoPause pause(model);
  if (reverse) {
    if (model.IsObjectFlagSet(window, kObjReversed)) model.ClearObjectFlag(window, kObjReversed);
    else model.SetObjectFlag(window, kObjReversed);
    // Turning the window changes the angle it faces, and the limits and corner choices below
    // depend on the new one. The normal is read again for the same reason.
    d.facing = model.GetObjectSunAngle(window, design, 3);
  }
  model.GetObjectNormalPoint(window, tip, 1000.0f);
  d.c = model.GetObjectCentre(window);
  d.N = tip - d.c;
  const float az = model.GetObjectOrientation(window, 0);
  const float alt = AngleOfElevation(d.c, tip);
  model.SetObjectState(window, kTagWasSelected);
  model.SetObjectSelection(window, kNotSelected);
  WindowFrame frame(model, window, az, alt);
  d.frame = &frame;
  d.lo = d.hi = d.c;
  for (int k = 0; k < model.GetObjectNodeCount(window); ++k) {
    const Vector3D l = frame.Local(model.GetNodePosition(model.GetObjectNode(window, k)));
    d.lo = {std::min(d.lo.x, l.x), std::min(d.lo.y, l.y), std::min(d.lo.z, l.z)};
    d.hi = {std::max(d.hi.x, l.x), std::max(d.hi.y, l.y), std::max(d.hi.z, l.z)};
  }
  // The whole selection goes; new objects start without a parent.
  for (int i = 0; i < model.GetObjectCount(); ++i)
    if (model.GetObjectSelection(i) != kNotSelected) model.SetObjectSelection(i, kNotSelected);
  model.currentObject = -1;
  model.selectedCount = 0;

  // The defaults are written into the caller's options, so the caller sees the offsets really
  // used.
  if (options.topOffset <= 0.0f) options.topOffset = 100.0f;
  if (options.sideOffset <= 0.0f) options.sideOffset = 100.0f;
  // The start side is the high y at northern sites and the low y at southern ones, and s points
  // outwards from it. With y from 0 to 2000 and an offset of 100, north gives ysO 2100 and yeO
  // -100, south ysO -100 and yeO 2100.
  const float s = d.southern ? -1.0f : 1.0f;
  const float ys = d.southern ? d.lo.y : d.hi.y, ye = d.southern ? d.hi.y : d.lo.y;
  const float ysO = ys + s * options.sideOffset, yeO = ye - s * options.sideOffset;
  const float top = d.hi.z + options.topOffset;
  d.Bs = {d.lo.x, ys, d.lo.z};
  d.Be = {d.lo.x, ye, d.lo.z};
  d.Ts = {d.lo.x, ys, d.hi.z};
  d.Te = {d.lo.x, ye, d.hi.z};
  d.BsO = {d.lo.x, ysO, d.lo.z};
  d.BeO = {d.lo.x, yeO, d.lo.z};
  d.TsO = {d.lo.x, ysO, top};
  d.TeO = {d.lo.x, yeO, top};
  d.P1 = {d.lo.x + 1000.0f, yeO, top - d.k};
  d.far = 1000.0f * ModelDiagonal(model);

  // Narrow the limits to the hours when the sun stands in front of the
  // window: it comes round the start-side edge of the window's half plane
  // and leaves by the end-side one (the sun's azimuth falls through the day
  // at southern sites and rises at northern ones).
  float altitude = 0.0f, hour = 0.0f;
  const float enter = d.southern ? d.facing + kPiF / 2.0f : d.facing - kPiF / 2.0f;
  const float leave = d.southern ? d.facing - kPiF / 2.0f : d.facing + kPiF / 2.0f;
  const float startLimit = design.sunrise, endLimit = design.sunset;
  float newStart = startLimit, newEnd = endLimit;
  // The limits only ever move inwards: with sunrise at 6, an entry at 8 gives 8, while one at 4,
  // or none found, keeps 6.
  if (FindTimeAtSunAzimuth(design.dayOfMonth, design.month, enter, altitude, hour, design) && hour > startLimit)
    newStart = hour;
  if (FindTimeAtSunAzimuth(design.dayOfMonth, design.month, leave, altitude, hour, design) && hour < endLimit)
    newEnd = hour;
  // This changes the caller's design sun, and must precede the builders: the analemma ends and the
  // fins start from these values.
  design.sunrise = newStart;
  design.sunset = newEnd;

  int built = 1;
  switch (kind) {
    case kRectangularShade: BuildRectangle(d); break;
    case kOptimisedShadeOn:
    case kOptimisedShadeUntil: built = BuildOptimised(d); break;
    case kSurroundingShade: built = BuildSurround(d); break;
    case kSolarPergola: built = BuildPergola(d); break;
    case kNodeProfiles: {
      PlaneEquation plane;
      // The same three points as the construction triangle, but as a bare plane, so no helper
      // object has to be added and deleted.
      CalcPlaneFromPoints(plane, d.W(d.TsO), d.W(d.TeO), d.W(d.P1));
      CreateNodeShadeProfiles(model, window, plane, design, period);
      break;
    }
    default: break;
  }
  // The constructions select what they make (the outline, the louvres, the
  // profiles, the lines shown with Ctrl): the counts the status bar and the
  // queries read follow them.
  RecountSelection(model);
  if (!built) return 0;
  model.UpdateInterface(kNotifyZoneVisibility);
  model.UpdateLinks(1);
  return 1;
}
