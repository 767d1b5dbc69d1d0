/*
 * Projects sun positions through a point onto the plane of a surface and turns them into point
 * lists, line objects or a solar profile. ProjectSunOntoObject does the single ray; the functions
 * above it step a private copy of the sun through hours or days and collect the crossings. For
 * lines, Feed passes each result to PathLines, which may clip them to the surface and puts them in
 * a group. Rays are 100 times ModelDiagonal long, and a point lying on the surface's plane is
 * refused or skipped beforehand. The functions that change the model store an undo step first and
 * recount the selection last.
 */
#include "analysis/solar/sun_projection.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "common/undo_step_codes.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/selection_count.h"

namespace {

constexpr float kTwoPi = 6.283185307179586f;

// Points beyond kMaxProjectedPoints are dropped silently, so a full list keeps its earliest
// points.
void Store(std::vector<Vector3D>& points, const Vector3D& x) {
  if (int(points.size()) < kMaxProjectedPoints) points.push_back(x);
}

// From a point in the plane every ray would start on the plane itself, so the callers give up on
// such a surface.
bool OnPlane(const Model3DClass& model, int object, const Vector3D& p) {
  return model.IsPointOnObjectPlane(object, p.x, p.y, p.z, 1.0f) != 0;
}

// The crossings of the segment a-b with the object's edges, in node order.
void EdgeCrossings(const Model3DClass& model, int object, const Vector3D& a, const Vector3D& b,
                   const std::function<void(const Vector3D&)>& out) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return;
  for (int n = o->firstNode; n < o->lastNode; ++n) {
    const int next = model.NextObjectNode(object, n);
    if (!model.IsValidNode(next)) continue;
    Vector3D x;
    if (IntersectSegments3D(a, b, model.GetNodePosition(n), model.GetNodePosition(next), x)) out(x);
  }
}

// Brings an angle into the range above -pi up to and including pi: 350 degrees becomes -10, and
// -180 becomes 180.
float WrapPi(float a) {
  a = std::fmod(a, kTwoPi);
  if (a > kPiF) a -= kTwoPi;
  if (a <= -kPiF) a += kTwoPi;
  return a;
}

// Adds a single turn at most, so the input must not be below -2 pi.
float Positive(float a) { return a < 0.0f ? a + kTwoPi : a; }

// Builds the line objects of one path: unclipped, one line of every
// crossing; clipped, one line per stretch inside the surface, starting and
// ending on its edges.
class PathLines {
 public:
  // groupHead belongs to the caller and outlives this object, so paths built one after another
  // with the same variable end up in one group. A value that is not a valid object starts a new
  // group.
  PathLines(Model3DClass& model, int surface, int clip, int& groupHead)
      : model_(model), surface_(surface), clip_(clip != 0), groupHead_(groupHead) {}

  // A crossing X; false when a line could not be made.
  bool Crossing(const Vector3D& x) {
    if (!clip_) {
      if (line_ < 0 && !NewLine()) return false;
      Append(x);
      return true;
    }
    const bool inside = model_.IsPointInObject(surface_, x, 1) != 0;
    // A stretch begins at the first inside point, or when the path comes back in. The new line
    // must exist before the edge crossings below are appended, so that it starts on the edge.
    if (inside && (line_ < 0 || (havePrevious_ && !previousInside_))) {
      Finish();
      if (!NewLine()) return false;
    }
    // On the way in this adds the starting edge point, on the way out the final one. After
    // leaving, the line stays open but gets no more points until Finish or the next entry.
    if (havePrevious_ && inside != previousInside_ && line_ >= 0)
      EdgeCrossings(model_, surface_, previous_, x, [this](const Vector3D& e) { Append(e); });
    if (inside) Append(x);
    Previous(x);
    return true;
  }
  // A sun position that gave no crossing, before the first one: the edge
  // test of the first crossing starts from the plane point.
  void Miss(const Vector3D& planePoint) {
    // anyCrossing_ is set by Append, so with clipping a crossing outside the surface does not end
    // this phase; misses go on replacing the previous point until something has been added to a
    // line.
    if (!anyCrossing_) Previous(planePoint);
  }
  // May be called with no line open, as happens before the first stretch.
  void Finish() {
    if (line_ >= 0) model_.UpdateObjectGeometry(line_);
    line_ = -1;
  }

 private:
  void Previous(const Vector3D& p) {
    previous_ = p;
    previousInside_ = clip_ && model_.IsPointInObject(surface_, p, 1) != 0;
    havePrevious_ = true;
  }
  bool NewLine() {
    const int line = model_.AddObject(kLineType, 0);
    if (line < 0) return false;
    model_.SetObjectSelection(line, kSelected);
    // The first line made becomes the head of the group and a member of it as well.
    if (!model_.IsValidObject(groupHead_)) groupHead_ = line;
    model_.SetObjectGroup(line, groupHead_);
    line_ = line;
    return true;
  }
  void Append(const Vector3D& p) {
    anyCrossing_ = true;
    model_.AddObjectNode(line_, model_.GetObjectNodeCount(line_), p.x, p.y, p.z);
  }

  Model3DClass& model_;
  int surface_;
  bool clip_;
  int& groupHead_;
  int line_ = -1;
  bool anyCrossing_ = false;
  bool havePrevious_ = false;
  bool previousInside_ = false;
  Vector3D previous_;
};

// Feeds a sun position to the path builder; false when a line failed.
bool Feed(Model3DClass& model, int surface, const Vector3D& p, const SunPositionClass& sun, float length,
          PathLines& lines) {
  Vector3D x, plane;
  if (ProjectSunOntoObject(model, surface, p, sun, length, x, &plane)) return lines.Crossing(x);
  lines.Miss(plane);
  return true;
}

}  // namespace

// Uses the view's extents when there is a view, else the box round the nodes. The result is at
// least 1000, also for an empty model or extents that are not finite, so ray lengths built from it
// never collapse to zero.
float ModelDiagonal(Model3DClass& model) {
  Vector3D lo, hi;
  bool have = false;
  if (model.View()) {
    model.View()->GetModelExtents(lo, hi);
    have = true;
  } else {
    for (int n = 0; n < model.GetNodeCount(); ++n) {
      const Vector3D p = model.GetNodePosition(n);
      if (!have) {
        lo = hi = p;
        have = true;
      }
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  const float d = have ? Distance3D(lo, hi) : 0.0f;
  return std::isfinite(d) && d > 1000.0f ? d : 1000.0f;
}

bool ProjectSunOntoObject(const Model3DClass& model, int object, const Vector3D& p, const SunPositionClass& sun,
                          float length, Vector3D& x, Vector3D* plane) {
  Vector3D s;
  sun.PointTowardsSun(&s, p.x, p.y, p.z, length);
  // The plane point is worked out before the side test, so `plane` is filled in even when the
  // function returns false; PathLines needs it for misses.
  const Vector3D cut = model.IntersectObjectPlane(object, s, p);
  if (plane) *plane = cut;
  // Both ends on one side mean that the ray towards the sun does not pass through the plane; x is
  // then left untouched. A true result says nothing about the object's outline: x may lie outside
  // it.
  if (model.SameSideOfObjectPlane(object, s, p, 1.0f)) return false;
  x = cut;
  return true;
}

float ClampToLimits(float hour, const SunPositionClass& limits) {
  if (hour < limits.sunrise) hour = limits.sunrise;
  if (hour > limits.sunset) hour = limits.sunset;
  return hour;
}

// Half-hour steps from sunrise, with the last one pulled back to sunset: sunrise 6.2 and sunset
// 17.9 give 6.2, 6.7 and so on to 17.7, then 17.9. Edge crossings between two hits are stored
// before the later hit, which keeps the list in path order.
int ProjectDayPathOnObject(Model3DClass& model, int object, const Vector3D& p, int day,
                           const SunPositionClass& source, std::vector<Vector3D>& points) {
  points.clear();
  if (!model.IsValidObject(object) || OnPlane(model, object, p)) return 0;
  SunPositionClass work;
  work.CopyFrom(source, day);
  const float length = 100.0f * ModelDiagonal(model);
  int found = 0;
  Vector3D previous;
  const float sunset = work.sunset;
  for (float h = work.sunrise; h < sunset + 0.5f; h += 0.5f) {
    work.SetHour(std::min(h, sunset));
    Vector3D x, plane;
    if (ProjectSunOntoObject(model, object, p, work, length, x, &plane)) {
      if (found > 0) EdgeCrossings(model, object, previous, x, [&points](const Vector3D& e) { Store(points, e); });
      Store(points, x);
      previous = x;
      ++found;
    } else if (found == 0) {
      previous = plane;
    }
    if (h >= sunset) break;
  }
  return int(points.size());
}

// Walks from the summer solstice of the hemisphere down or up to the design day, holding the hour
// fixed within the design day's own daylight. The design day has to lie from -10 to 173, where day
// -10 corresponds to 355 of the year before; outside that range it is never visited. Returns the
// number of points less one, so -1 when no ray crossed the plane.
int ProjectAnalemmaOnObject(Model3DClass& model, int object, const Vector3D& p, float hour,
                            const SunPositionClass& design, std::vector<Vector3D>& points) {
  points.clear();
  if (!model.IsValidObject(object) || OnPlane(model, object, p)) return 0;
  SunPositionClass work;
  work.CopyFrom(design, design.dayOfYear);
  const int target = design.dayOfYear;
  const float h = ClampToLimits(hour, design);
  const float length = 100.0f * ModelDiagonal(model);
  int counter = 0;
  // One position: every 8th day of the run and the design day itself.
  auto visit = [&](int d, int daySet) {
    // The counter runs on across both halves of the walk. In the north with design day 152 the
    // days taken are 166, 158 and 152; the solstice itself is only counted.
    if (++counter > 7 || d == target) {
      work.SetDay(daySet);
      work.SetHour(h);
      Vector3D x;
      if (ProjectSunOntoObject(model, object, p, work, length, x)) Store(points, x);
      counter = 0;
    }
  };
  if (!design.IsSouthern()) {
    for (int d = 173; d >= target; --d) {
      // The hour decides which half of the year supplies the sun. In this stretch day 150 is used
      // as it is from noon on, but becomes 345 - 150 = 195 for a morning hour.
      visit(d, h >= 12.0f ? d : 345 - d);
      if (d == target || d == 106) break;
    }
    if (target < 106) {
      for (int d = 105; d >= target; --d) {
        visit(d, h <= 12.0f ? d : 355 - d);
        if (d == target || d == -10) break;
      }
    }
  } else {
    for (int d = -10; d <= target; ++d) {
      visit(d, h <= 12.0f ? d : 355 - d);
      if (d == target || d == 105) break;
    }
    if (target > 105) {
      for (int d = 106; d <= target; ++d) {
        visit(d, h >= 12.0f ? d : 345 - d);
        if (d == target || d == 173) break;
      }
    }
  }
  return int(points.size()) - 1;
}

int ProjectHourRangeOnObject(Model3DClass& model, int object, const Vector3D& p, const SunPositionClass& design,
                             std::vector<Vector3D>& points, float startHour, float endHour) {
  points.clear();
  if (startHour > endHour) return 0;
  if (!model.IsValidObject(object) || OnPlane(model, object, p)) return 0;
  SunPositionClass work;
  work.CopyFrom(design, design.dayOfYear);
  const float start = std::max(startHour, design.sunrise);
  const float end = std::min(endHour, design.sunset);
  const float length = 100.0f * ModelDiagonal(model);
  for (float h = start; h < end + 0.45f; h += 0.5f) {
    work.SetHour(std::min(h, end));
    Vector3D x;
    if (ProjectSunOntoObject(model, object, p, work, length, x)) Store(points, x);
    if (h >= end) break;
  }
  return int(points.size());
}

// Steps through the day until the wanted azimuth lies between two positions, then interpolates
// hour and altitude linearly. The search limits are the design object's sunrise and sunset, not
// those of the given date. Without a match it returns 0 with both outputs at 0.
int FindTimeAtSunAzimuth(int dayOfMonth, int month, float azimuth, float& altitude, float& hour,
                         const SunPositionClass& design) {
  altitude = 0.0f;
  hour = 0.0f;
  SunPositionClass work;
  work.SetLocation(design.latitude, design.longitude, design.meridian);
  const int day = SunPositionClass::DateToDayOfYear(&dayOfMonth, &month);
  const float start = design.sunrise, end = design.sunset;
  work.SetDayAndHour(day, start);
  float previous = Positive(work.azimuth);
  float previousAltitude = work.altitude;
  float previousHour = work.hour;
  const float target = Positive(WrapPi(azimuth));
  // Half-hour steps up to the end limit itself. The sun's azimuth rises
  // through the day at northern sites and falls at southern ones; the test
  // takes the short way round, so either direction and the wrap at north
  // are found.
  for (float h = start + 0.5f; h < end + 0.5f; h += 0.5f) {
    const float step = std::min(h, end);
    work.SetHour(step);
    const float now = Positive(work.azimuth);
    const float moved = WrapPi(now - previous);
    const float toTarget = WrapPi(target - previous);
    // Same sign and no greater size mean that the target lies within this step. From 358 to 6
    // degrees with a target of 2, moved is 8 and toTarget 4, so t is 0.5 and the hour falls
    // midway.
    if (moved != 0.0f && toTarget * moved >= 0.0f && std::fabs(toTarget) <= std::fabs(moved)) {
      const float t = toTarget / moved;
      hour = previousHour + t * (work.hour - previousHour);
      altitude = previousAltitude + t * (work.altitude - previousAltitude);
      hour = std::clamp(hour, start, end);
      altitude = std::clamp(altitude, 0.0f, kPiF / 2.0f);
      return 1;
    }
    previous = now;
    previousAltitude = work.altitude;
    previousHour = work.hour;
    if (step >= end) break;
  }
  return 0;
}

// Paths on days equally far from a solstice nearly coincide, so a period that straddles one is
// folded onto one side, keeping its longer arm. An end before the start is taken as next year's.
// In the north 100 to 200 becomes 172 to 244, and 330 to 20 is read as 330 to 385 and becomes 325
// to 355. Without a solstice inside, the days pass unchanged.
void FoldPeriodAboutSolstice(bool southern, int start, int end, int& a, int& b) {
  const int s = start;
  const int e = end < start ? end + 365 : end;
  a = s;
  b = e;
  if (!southern) {
    if (s < 172 && e > 172) {
      a = 172;
      b = (e - 172 < 172 - s) ? 344 - s : e;
    } else if (s < 355 && e > 355) {
      a = (e - 355 >= 355 - s) ? 710 - e : s;
      b = 355;
    }
  } else {
    if (s < 355 && e > 355) {
      a = 355;
      b = (e - 355 < 355 - s) ? 710 - s : e;
    } else if (s < 172 && e > 172) {
      a = (e - 172 >= 172 - s) ? 344 - e : s;
      b = 172;
    }
  }
}

// Goes once round the rectangle of days a to b and hours `from` to `to`, so the visited points
// follow each other like the nodes of an outline. Each side leaves out its last corner because the
// next side begins there, which avoids duplicate nodes. Only the two sides that run through the
// hours test for daylight. `work` is left at the last position set.
void WalkPeriodOutline(SunPositionClass& work, int a, int b, float from, float to,
                       const std::function<void(const SunPositionClass&)>& visit) {
  auto daylight = [&work](float h) { return work.sunrise < h && h < work.sunset; };
  for (int u = a; u < b; u += 7) {
    work.SetDayAndHour(work.GetMirrorDay(u, from), from);
    visit(work);
  }
  for (float h = from; h < to; h += 0.25f) {
    work.SetDayAndHour(work.GetMirrorDay(b, h), h);
    if (daylight(h)) visit(work);
  }
  for (int u = b; u > a; u -= 7) {
    work.SetDayAndHour(work.GetMirrorDay(u, to), to);
    visit(work);
  }
  for (float h = to; h > from; h -= 0.25f) {
    work.SetDayAndHour(work.GetMirrorDay(a, h), h);
    if (daylight(h)) visit(work);
  }
}

// A surface that cannot be used counts as done and gives 1; 0 means that a line could not be
// created.
int ProjectDayPathLines(Model3DClass& model, const SunPositionClass& sun, int surface, const Vector3D& p, int day,
                        int clip, int& groupHead) {
  if (!model.IsValidObject(surface) || OnPlane(model, surface, p)) return 1;
  SunPositionClass work;
  work.CopyFrom(sun, day);
  work.SetDayAndHour(day, 12.0f);
  const float length = 100.0f * ModelDiagonal(model);
  PathLines lines(model, surface, clip, groupHead);
  const float sunset = work.sunset;
  // Quarter-hour steps, pulled back to sunset when they pass it by less than 0.125 hours;
  // otherwise the path ends at most that much before sunset.
  for (float h = work.sunrise; h < sunset + 0.125f; h += 0.25f) {
    work.SetHour(std::min(h, sunset));
    // A failure can only come from making a new line, when no other line is open, so nothing is
    // left without its geometry update.
    if (!Feed(model, surface, p, work, length, lines)) return 0;
  }
  lines.Finish();
  return 1;
}

int ProjectAnalemmaLines(Model3DClass& model, const SunPositionClass& sun, int surface, const Vector3D& p,
                         float hour, int clip, int& groupHead) {
  if (!model.IsValidObject(surface) || OnPlane(model, surface, p)) return 1;
  SunPositionClass work;
  work.CopyFrom(sun, sun.dayOfYear);
  work.SetDayAndHour(sun.dayOfYear, 12.0f);
  const float length = 100.0f * ModelDiagonal(model);
  PathLines lines(model, surface, clip, groupHead);
  for (int d = 1; d < 366; d += 7) {
    work.SetDay(d);
    // The limits are those of the day just set, so the hour follows sunrise or sunset in the weeks
    // when it would fall in the dark.
    work.SetHour(std::clamp(hour, work.sunrise, work.sunset));
    if (!Feed(model, surface, p, work, length, lines)) return 0;
  }
  lines.Finish();
  return 1;
}

// Returns a fixed list because the callers change the selection and add objects while working
// through it; a new profile is itself a selected surface and would otherwise be picked up too.
std::vector<int> SelectedSurfaces(const Model3DClass& model) {
  std::vector<int> out;
  for (int i = 0; i < model.GetObjectCount(); ++i)
    if (model.GetObjectSelection(i) == kSelected && model.IsObjectFlagSet(i, kObjSurface)) out.push_back(i);
  return out;
}

// Mode -1 draws a whole set for each surface: days 172 to 352 in steps of 30 and hours 1 to 23,
// which makes 7 + 23 = 30 calls and adds up to 30 to the result. Mode 0 draws the current day's
// path, other modes the current hour's loop over the year.
int ProjectSunPaths(Model3DClass& model, const SunPositionClass& sun, const Vector3D& p, int mode, int clip) {
  const std::vector<int> targets = SelectedSurfaces(model);
  if (targets.empty()) return 0;
  model.StoreUndo(kUndoModelChanges, 0);
  int result = 0;
  int groupHead = -1;
  for (int surface : targets) {
    if (mode == -1) {
      // A whole set forms its own group per surface; in the other modes the lines on all the
      // surfaces share one.
      groupHead = -1;
      for (int d = 172; d < 356; d += 30) result += ProjectDayPathLines(model, sun, surface, p, d, clip, groupHead);
      for (int h = 1; h <= 23; ++h)
        result += ProjectAnalemmaLines(model, sun, surface, p, float(h), clip, groupHead);
    } else if (mode == 0) {
      result += ProjectDayPathLines(model, sun, surface, p, sun.dayOfYear, clip, groupHead);
      model.SetObjectSelection(surface, kNotSelected);
    } else {
      result += ProjectAnalemmaLines(model, sun, surface, p, sun.hour, clip, groupHead);
      model.SetObjectSelection(surface, kNotSelected);
    }
  }
  if (mode == -1)
    for (int surface : targets) model.SetObjectSelection(surface, kNotSelected);
  // The new lines are the selection now: the counts the status bar and the
  // queries read follow it.
  RecountSelection(model);
  model.UpdateInterface(kEventObjectChanged);
  return result;
}

// Returns the folded last day, even when no surface was selected, or -1 when the period is a
// single day.
int CreateSolarProfile(Model3DClass& model, const SunPositionClass& sun, AnalysisSettings& settings,
                       const Vector3D& p) {
  if (settings.startDay == settings.stopDay) {
    model.ShowMessage("A solar profile needs a period of more than one day.", MessageSink::kButtonsOk,
                      MessageSink::kIconWarning);
    return -1;
  }
  SunPositionClass work;
  work.CopyFrom(sun, sun.dayOfYear);
  int a = 0, b = 0;
  FoldPeriodAboutSolstice(work.IsSouthern() != 0, settings.startDay, settings.stopDay, a, b);
  const float length = 100.0f * ModelDiagonal(model);
  bool undoStored = false;
  for (int surface : SelectedSurfaces(model)) {
    if (OnPlane(model, surface, p)) continue;
    // The undo step is stored once, just before the first object is added, so a run that skips
    // every surface leaves none behind.
    if (!undoStored) {
      model.StoreUndo(kUndoModelChanges, 0);
      undoStored = true;
    }
    const int profile = model.AddObject(kPartition, kObjSurface | kObjClosed);
    if (profile < 0) continue;
    model.SetObjectSelection(surface, kNotSelected);
    model.SetObjectSelection(profile, kSelected);
    // Positions whose ray misses the plane are left out, and the outline simply joins the
    // neighbours on either side.
    WalkPeriodOutline(work, a, b, settings.startHour, settings.stopHour, [&](const SunPositionClass& s) {
      Vector3D x;
      if (ProjectSunOntoObject(model, surface, p, s, length, x))
        model.AddObjectNode(profile, model.GetObjectNodeCount(profile), x.x, x.y, x.z);
    });
    model.UpdateObjectGeometry(profile);
  }
  // Each profile is selected in place of its surface: the counts and the
  // selection panel follow, as after the projected paths.
  if (undoStored) {
    RecountSelection(model);
    model.UpdateInterface(kEventObjectChanged);
  }
  return b;
}
