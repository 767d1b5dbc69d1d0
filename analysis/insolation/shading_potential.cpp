/*
 * Follows the sun's rays over a period and records which places or objects lie between the sun and
 * the selected surfaces, weighing each ray by the radiation of its moment. The grid run and the
 * object run share PrepareShadingPeriod for their sun positions. On the grid, SetupCellularShading
 * tags the obstructions, NodeRule reads those tags as it is built, AddSun accumulates one sun
 * position at a time, and FinishCellularShading turns counts into means, so the steps must run in
 * that order. The object run retags the model for each surface and collects ray nodes instead.
 * Plume shadowing stands apart: it chooses its own surfaces and leaves the tags alone.
 */
#include "analysis/insolation/shading_potential.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_batches.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/radiant_views.h"
#include "analysis/insolation/solar_radiation.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/random15.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "libraries/building_physics.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr int kPropRefractiveIndex = 4;
constexpr std::int32_t kTagShadedObject = 32;
constexpr const char* kPartialPotential = " (partial)";
constexpr const char* kCellularTitle = "Cellular Shading Method";
// The grid run of the Shading Potential dialog titles the grid too: another
// analysis's title left over its values named the wrong results (and the
// acoustic run, seeing its own title, kept these channel names).
constexpr const char* kShadingPotentialTitle = "Shading Potential";

// Label and units of one result channel, as handed to SetChannelName.
struct PotentialChannel {
  const char* name;
  const char* units;
};
// The first index is 0 for the dialog's grid run and 1 for the cumulative script steps. The second
// is the grid channel, in the order of NodeSums::v, so moving an entry would put a label on the
// wrong sums.
constexpr PotentialChannel kPotentialChannels[2][5] = {
    {{"Total Incident", "kW/m2"},
     {"Average Incident", "W/m2"},
     {"Total Available", "kW/m2"},
     {"Overshadowing", "%"},
     {"Peak Incident", "W/m2"}},
    {{"Cumulative Importance", "kW/m2"},
     {"Average Instantaneous", "W/m2"},
     {"Total Available", "kW/m2"},
     {"Overshadowing", "%"},
     {"Peak Incident", "W/m2"}},
};

// The engine is dereferenced when no feedback is given, so one of the two must be set.
WorkFeedback& FeedbackOf(ShadingPotentialContext& c) { return c.feedback ? *c.feedback : c.engine->Feedback(); }

bool IsClosedSurface(const Model3DClass& m, int k) {
  const ObjectData& o = m.objects[k];
  return (o.flags & kObjSurface) && (o.flags & kObjClosed);
}

// Object numbers in ascending order. The selection is read afresh at each call, so a run that
// needs a stable list keeps the returned vector.
std::vector<int> SelectedSurfaces(const Model3DClass& m) {
  std::vector<int> out;
  for (int k = 0; k < m.GetObjectCount(); ++k)
    if (m.objects[k].state == kSelected && IsClosedSurface(m, k)) out.push_back(k);
  return out;
}

// The obstructions of surface i: closed surfaces of zones that are on, not
// coplanar with i and not an opening of i nor i one of theirs.
bool IsObstructionFor(const Model3DClass& m, int j, int i) {
  return j != i && IsClosedSurface(m, j) && !IsObjectOnZoneOff(m, j) && !m.AreObjectsCoplanar(j, i, 1.0f) &&
         !m.IsChildOpening(j, i) && !m.IsChildOpening(i, j);
}

// Transmissions of the tagged obstructions (-1 for the others).
std::vector<float> TaggedTransmissions(const Model3DClass& m) {
  // Indexed by object number. Real transmissions are clamped to 0..1, so they can't be mistaken
  // for the -1 of an untagged object. The tags must be set before this is called.
  std::vector<float> t(std::size_t(m.GetObjectCount()), -1.0f);
  for (int k = 0; k < m.GetObjectCount(); ++k)
    if (m.objects[k].tags & kTagRayTarget)
      t[std::size_t(k)] = std::clamp(ElementPropertyOf(m.objects[k].material, kPropTransparency), 0.0f, 1.0f);
  return t;
}

// The direct radiation of a sun position by the settings' source.
float RadiationOf(int source, const SunPositionClass& sun, const LocationData* climate, float t) {
  // The sun object counts days from 1, the climate data from 0.
  const int day = std::clamp(sun.dayOfYear - 1, 0, kClimateDays - 1);
  // The two whole hours around t: 10.25 gives 10 and 11, and the result lies a quarter of the way
  // between their values. At 23.5 both become 23, and that hour's value is used alone.
  const int h0 = std::clamp(int(std::floor(t)), 0, 23), h1 = std::clamp(int(std::ceil(t)), 0, 23);
  if (source == 2) {
    // Worked out on a copy, so the caller's sun keeps its own irradiance. The absolute latitude,
    // turned from radians to degrees, gives both hemispheres the same bands: 15 selects 1, 45
    // selects 2 and 70 selects 3.
    SunPositionClass s = sun;
    const float lat = std::fabs(sun.latitude * 180.0f / kPiF);
    s.CalcClearSkyRadiation(50.0f, lat < 20.0f ? 1 : (lat < 60.0f ? 2 : 3), 0);
    return std::max(0.0f, s.beamIrradiance);
  }
  // The sources other than 2 read the climate; without one they bring no radiation.
  if (climate == nullptr) return 0.0f;
  auto value = [&](int h) {
    return source == 1 ? climate->GetAverageSolarRadiation(day, h, 30) : climate->GetDirectRadiation(day, h);
  };
  // Equal hours would leave an interval of zero width to interpolate over.
  if (h0 == h1) return std::max(0.0f, value(h0));
  return std::max(0.0f, InterpolateLinear(t, float(h0), float(h1), value(h0), value(h1)));
}

// The vector is normalised here because callers scale it to their own ray lengths and use it for
// cosines. A zero vector falls back to straight up rather than dividing by zero.
Vector3D UnitTowardsSun(const SunPositionClass& sun) {
  Vector3D p;
  sun.PointTowardsSun(&p, 0.0f, 0.0f, 0.0f, 1.0f);
  const float len = std::sqrt(Dot(p, p));
  return len > 0.0f ? p * (1.0f / len) : Vector3D(0.0f, 0.0f, 1.0f);
}

// What one node adds for one surface and sun position (the node rule).
struct NodeSums {
  // Indexed by grid channel: 0 to 3 are added up over the surfaces, 4 keeps the largest. Slot 1
  // counts contributions; the mean its label promises is only made in FinishCellularShading.
  float v[5] = {0, 0, 0, 0, 0};
};

// Holds what stays the same between nodes and sun positions, so that Apply does only the ray work.
// It copies the transmissions when built, and tags changed later have no effect on it. Apply is
// const and writes only to the sums passed in, which lets AddSun call it from parallel workers.
class NodeRule {
 public:
  NodeRule(ShadingPotentialContext& c, const std::vector<int>& surfaces)
      : m_(*c.model), engine_(*c.engine), search_(c.search), surfaces_(surfaces), targets_(TaggedTransmissions(m_)) {
    // A point well in front of each surface, which tells Apply's side test which side is the
    // front.
    for (int j : surfaces) normalPoints_.push_back(m_.GetObjectCentre(j) + FrontNormal(m_.objects[j]) * 1000.0f);
  }
  // Adds the contributions at node p; `factor` scales channel 0 (0.001 for
  // kW/m2 sums).
  void Apply(const Vector3D& p, const Vector3D& toSun, float radiation, float weight, bool bothSides,
             NodeSums& s) const {
    // Scales the direction to a point far out towards the sun; that point and the node fix the
    // line to the surface.
    const Vector3D d = toSun * 10000.0f;
    std::vector<RayAhead> hits;
    for (std::size_t k = 0; k < surfaces_.size(); ++k) {
      const int j = surfaces_[k];
      const Vector3D sunPoint = p + d;
      // With one side only, a surface counts when the sun stands on its front side.
      if (!bothSides && m_.SameSideOfObjectPlane(j, normalPoints_[k], sunPoint, 1.0f) != 1) continue;
      const Vector3D h = m_.IntersectObjectPlane(j, sunPoint, p);
      // A plane the line doesn't meet gives no finite point, and a meeting point outside the
      // polygon means the ray misses the surface.
      if (!std::isfinite(h.x) || !m_.IsPointInObject(j, h, 1)) continue;
      // The node must lie between the surface and the sun.
      if (Dot(p - h, toSun) <= 0.0f) continue;
      float t = 1.0f;
      // The cast starts at the surface, not at the node, so obstructions on either side of the
      // node dim the ray. Transmissions multiply: 0.5 and 0.8 leave 0.4.
      CastAhead(m_, engine_, search_, h, d, targets_, hits);
      for (const RayAhead& a : hits) t *= targets_[std::size_t(a.object)];
      // Channels 2 and 3 are taken before the angle, the glass and the weight come in: the first
      // ignores obstructions altogether, the second records only their effect.
      s.v[2] += radiation * 0.001f;
      s.v[3] += (1.0f - t) / 86.7f;
      const ObjectData& o = m_.objects[j];
      // The absolute value lets a surface lit from behind count in the same way when both sides
      // are wanted.
      const float cosA = std::fabs(Dot(FrontNormal(o), toSun));
      t *= cosA;
      // A window also loses the share its glass reflects at this angle of incidence. The clamp
      // keeps a cosine rounded slightly above 1 from making acos return NaN.
      if (o.type == kWindow)
        t *= 1.0f - CalcFresnelReflectance(std::acos(std::clamp(cosA, 0.0f, 1.0f)),
                                           ElementPropertyOf(o.material, kPropRefractiveIndex));
      // With weight 1, 800 W/m2 and t at 0.5, e is 400: channel 0 gains 0.4, the count gains 1 and
      // the peak becomes at least 400. A fully blocked ray still raises the count and so lowers
      // the later mean.
      const float e = weight * t * radiation;
      s.v[0] += e * 0.001f;
      s.v[1] += 1.0f;
      s.v[4] = std::max(s.v[4], e);
    }
  }

 private:
  // Must stay declared ahead of targets_, whose initialiser reads the model through it.
  const Model3DClass& m_;
  const AnalysisClass& engine_;
  CandidateSearch search_;
  std::vector<int> surfaces_;
  // By object number, while normalPoints_ runs parallel to surfaces_.
  std::vector<float> targets_;
  std::vector<Vector3D> normalPoints_;
};

// A node's position with the column and row needed to write its results back.
struct GridNodeRef {
  int col, row;
  Vector3D p;
};
std::vector<GridNodeRef> DataNodes(const BaseGridClass& g) {
  std::vector<GridNodeRef> out;
  for (int r = 0; r < g.header.rows; ++r)
    for (int col = 0; col < g.header.cols; ++col) {
      Vector3D p;
      // Nodes for which the grid gives no point are left out, so the list can be shorter than rows
      // times columns.
      if (g.GetNodePoint(col, r, p)) out.push_back({col, r, p});
    }
  return out;
}

// Adds one sun position to every node; the peak channel keeps its maximum.
void AddSun(ShadingPotentialContext& c, const NodeRule& rule, const std::vector<GridNodeRef>& nodes,
            const Vector3D& toSun, float radiation, float weight, bool bothSides) {
  BaseGridClass& g = *c.grid;
  // Each worker writes only its own entry here; the grid itself is changed afterwards on one
  // thread. This keeps the order of additions, and so the rounding, independent of the threads.
  std::vector<NodeSums> sums(nodes.size());
  ForEachIndex(c.parallel, 0, int(nodes.size()), [&](int i) {
    rule.Apply(nodes[std::size_t(i)].p, toSun, radiation, weight, bothSides, sums[std::size_t(i)]);
  });
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const NodeSums& s = sums[i];
    // No surface was met from this node, so there is nothing to add.
    if (s.v[1] == 0.0f && s.v[2] == 0.0f) continue;
    const int col = nodes[i].col, row = nodes[i].row;
    for (int ch = 0; ch < 4; ++ch) g.SetValue(col, row, g.GetValue(col, row, ch) + s.v[ch], ch);
    if (s.v[1] > 0.0f && s.v[4] > g.GetValue(col, row, 4)) g.SetValue(col, row, s.v[4], 4);
  }
}

}  // namespace

ShadingPeriod PrepareShadingPeriod(const AnalysisSettings& settings, const SunPositionClass& site,
                                   const LocationData* climate, std::uint32_t seed) {
  ShadingPeriod period;
  // The loops below advance by these steps, so a step of zero or less would never reach the end.
  const float step = settings.timeStep > 0.0f ? settings.timeStep : 0.1f;
  const int dayStep = settings.dateStep > 0 ? settings.dateStep : 7;
  const float fromHour = settings.startHour;
  float toHour = settings.stopHour;
  // From 22 to 4 becomes 22 to 28, so that the hour loop counts upwards through midnight.
  if (fromHour > toHour) toHour += 24.0f;
  const int startDay = settings.startDay;
  int stopDay = settings.stopDay;
  // Day 340 to day 10 becomes 340 to 375. With a step of 7 the stored dates are then 340, 347,
  // 354, 361, 3 and 10.
  if (stopDay < startDay) stopDay += 365;
  SunPositionClass sun = site;
  int index = 0;
  for (int d = startDay; d <= stopDay; d += dayStep, ++index) {
    const int day = ((d % 365) + 365) % 365;
    period.dates.push_back(day);
    // Added even if the sun never rises that day, so that suns and dates keep matching indexes.
    period.suns.emplace_back();
    // Seeded by the date's index, so the jitter of one date doesn't depend on how many hours the
    // others took.
    Random15 random(MixSeed(seed, std::uint32_t(index), 0));
    for (float h = fromHour; h <= toHour + 0.5f; h += step) {
      // Moves the time within its step: hour 9 with step 1 and a fraction of 0.2 gives 8.7, which
      // the clamp brings back to 9. The clamp must come before the wrap at 24, because the limits
      // are still on the extended scale. After the wrap 25.5 is 1.5, still under the starting
      // date.
      float t = h + (random.NextFraction() - 0.5f) * step;
      t = std::clamp(t, fromHour, toHour);
      if (t > 24.0f) t -= 24.0f;
      sun.SetDayAndHour(day + 1, t);
      // The sun object holds a night time at sunrise or sunset: not used.
      if (!(sun.hour > sun.sunrise && sun.hour < sun.sunset) || !(sun.altitude > 0.0f)) continue;
      ShadingSun s;
      s.dateIndex = index;
      s.day = day;
      s.hour = sun.hour;
      s.toSun = UnitTowardsSun(sun);
      s.radiation = RadiationOf(settings.intensityData, sun, climate, sun.hour);
      period.suns.back().push_back(s);
    }
  }
  return period;
}

// Grid, model and engine must be set; they are used without a test.
int SetupCellularShading(ShadingPotentialContext& c, int cumulative) {
  BaseGridClass& g = *c.grid;
  Model3DClass& m = *c.model;
  g.ClearValues();
  g.resultsPresent = 0;
  g.SetDisplayFlag(kGridShowShading);
  g.ClearDisplayFlag(kGridShowContours | kGridLightingResults);
  g.header.vectorChannel = -1;
  const int kind = cumulative ? 1 : 0;
  g.SetTitle(cumulative ? kCellularTitle : kShadingPotentialTitle);
  for (int ch = 0; ch < 5; ++ch) g.SetChannelName(ch, kPotentialChannels[kind][ch].name, kPotentialChannels[kind][ch].units, 0);
  g.header.shownChannel = 0;
  g.AutoRange(100.0f);
  const std::vector<int> selected = SelectedSurfaces(m);
  // Old tags go first, then those of all selected surfaces are merged. An object that obstructs
  // one of them therefore dims the rays to the others as well.
  for (int k = 0; k < m.GetObjectCount(); ++k) m.objects[k].tags &= ~kTagRayTarget;
  for (int i : selected)
    for (int j = 0; j < m.GetObjectCount(); ++j)
      if (IsObstructionFor(m, j, i)) m.objects[j].tags |= kTagRayTarget;
  c.engine->PrepareRayIndex();
  return 1;
}

int RunCellularShading(ShadingPotentialContext& c, const SunPositionClass& sun, float weight) {
  if (std::fabs(weight) < 1e-6f || c.climate == nullptr) return 0;
  // Night is not a failure: nothing is added and the script goes on.
  if (!(sun.altitude > 0.0f)) return 1;
  // Source 0 takes the climate's direct radiation, whatever source the settings name.
  const float radiation = RadiationOf(0, sun, c.climate, sun.hour);
  // Reads the tags left by SetupCellularShading together with the present selection, so the
  // selection should stay the same between the steps.
  const NodeRule rule(c, SelectedSurfaces(*c.model));
  // Channel 0 sums in kW/m2 here as in the dialog's run, as its units say,
  // so that the end step's mean (x 1000 / count) comes out in W/m2.
  AddSun(c, rule, DataNodes(*c.grid), UnitTowardsSun(sun), radiation, weight, false);
  return 1;
}

// Run once per set-up, as channel 1 is overwritten: 1.2 kW/m2 over a count of 4 gives 300 W/m2,
// and a second pass would take that 300 for the count.
int FinishCellularShading(ShadingPotentialContext& c) {
  BaseGridClass& g = *c.grid;
  for (int r = 0; r < g.header.rows; ++r)
    for (int col = 0; col < g.header.cols; ++col) {
      const float count = g.GetValue(col, r, 1);
      // Nodes that received nothing keep their zero, which also avoids a division by zero.
      if (count >= 1.0f) g.SetValue(col, r, g.GetValue(col, r, 0) * 1000.0f / count, 1);
    }
  g.AutoRange(1.0f);
  g.resultsPresent = 1;
  c.model->SetModified(1);
  if (c.legend) c.legend->Invalidate();
  if (c.redraw) c.redraw();
  return 1;
}

// The refusals come before SetupCellularShading, so a refused run leaves the values of the last
// one on the grid.
int CalcGridShadingPotential(ShadingPotentialContext& c) {
  if (!c.model || !c.engine || !c.grid || !c.site) return 0;
  c.partial = false;
  c.lastMessage.clear();
  const AnalysisSettings& s = c.engine->settings;
  if (c.climate == nullptr && s.intensityData != 2) {
    c.lastMessage = kNoClimateMessage;
    return 0;
  }
  BaseGridClass& g = *c.grid;
  const std::vector<GridNodeRef> nodes = DataNodes(g);
  if (!g.HasNodes() || nodes.empty()) {
    c.lastMessage = "The analysis grid has no nodes.";
    return 0;
  }
  const std::vector<int> surfaces = SelectedSurfaces(*c.model);
  if (surfaces.empty()) {
    c.lastMessage = "Select the surfaces to be shaded first.";
    return 0;
  }
  WorkFeedback& fb = FeedbackOf(c);
  // Taken before the set-up changes the flags, and put back at the end with the shaded squares
  // switched on.
  const uint32_t keptFlags = g.header.displayFlags;
  fb.Status("Calculating Shading", "Please wait - press ESC to quit...");
  SetupCellularShading(c, 0);
  const std::string title = g.Title();
  const ShadingPeriod period = PrepareShadingPeriod(s, *c.site, c.climate);
  // Built after the set-up, because it copies the transmissions of the objects tagged there.
  const NodeRule rule(c, surfaces);
  const bool bothSides = (s.flags & kSprayBothSides) != 0;
  const int dates = int(period.dates.size());
  bool aborted = false;
  for (int d = 0; d < dates && !aborted; ++d) {
    for (const ShadingSun& sun : period.suns[std::size_t(d)]) {
      AddSun(c, rule, nodes, sun.toSun, sun.radiation, 1.0f, bothSides);
      // Asked after a whole sun position, so an aborted grid holds complete additions only.
      if (fb.Cancelled()) {
        aborted = true;
        break;
      }
    }
    g.AutoRange(1.0f);
    // A single date is all of the range.
    fb.Progress(float(d + 1) / float(std::max(1, dates)));
    if (c.legend) c.legend->Invalidate();
    if (c.redraw) c.redraw();
  }
  // Runs after an abort too, so that channel 1 holds means and not counts. It marks the results as
  // present, which the abort branch then takes back.
  FinishCellularShading(c);
  g.header.displayFlags = keptFlags | kGridShowShading;
  fb.Progress(-1.0f);
  if (aborted) {
    g.resultsPresent = 0;
    g.SetTitle(title + kPartialPotential);
    c.partial = true;
    fb.ClearStop();
    c.lastMessage = "Calculation aborted!";
    fb.Status(c.lastMessage.c_str(), "");
    return 0;
  }
  fb.Status(nullptr, "");
  return 1;
}

int CalcPlumeShadowing(ShadingPotentialContext& c, const SunPositionClass& sun, int add) {
  BaseGridClass& g = *c.grid;
  const Model3DClass& m = *c.model;
  WorkFeedback& fb = FeedbackOf(c);
  const uint32_t keptFlags = g.header.displayFlags;
  // Adding goes to the channel on show, limited to the five there are; a fresh run uses channel 0.
  const int shown = add ? std::clamp(int(g.header.shownChannel), 0, 4) : 0;
  if (!add) {
    g.ClearValues();
    g.SetDisplayFlag(kGridShowShading | kGridShowLines);
    g.ClearDisplayFlag(kGridShowContours);
    g.header.shownChannel = 0;
  }
  g.SetTitle("Plume Shadowing");
  g.SetChannelName(shown, "Shadow Value", "[0|1|2]", 0);
  fb.Status("Calculating Plumes...", "");
  fb.Progress(0.0f);
  // The sun's ray meets every surface of the zones that are on, open
  // surfaces as well as closed ones, as the program's ray casting does.
  std::vector<float> surfaces(std::size_t(m.GetObjectCount()), -1.0f);
  for (int k = 0; k < m.GetObjectCount(); ++k)
    if ((m.objects[k].flags & kObjSurface) && !IsObjectOnZoneOff(m, k)) surfaces[std::size_t(k)] = 1.0f;
  c.engine->PrepareRayIndex();
  const std::vector<GridNodeRef> nodes = DataNodes(g);
  const Vector3D d = UnitTowardsSun(sun) * 100.0f;
  const bool up = sun.altitude > 0.0f;
  // Stays 0 for every node when the sun is down, as the workers return at once.
  std::vector<int> marks(nodes.size(), 0);
  const std::atomic<int>& stop = fb.Flag();
  bool aborted = false;
  // Between batches the marks go to the grid and a stop is noticed: 600 nodes run as 256, 256 and
  // 88.
  const int batch = 256;
  for (int b = 0; b < int(nodes.size()) && !aborted; b += batch) {
    const int e = std::min(int(nodes.size()), b + batch);
    ForEachIndex(c.parallel, b, e, [&](int i) {
      if (!up || stop.load()) return;
      std::vector<RayAhead> hits;
      CastAhead(m, *c.engine, c.search, nodes[std::size_t(i)].p, d, surfaces, hits);
      int v = 0;
      for (const RayAhead& h : hits) {
        const int zone = m.objects[h.object].zone;
        // Zone 0 wins whatever the order of the hits, and a negative zone leaves the mark
        // unchanged.
        if (zone == 0) v = 2;
        else if (zone > 0 && v < 2) v = 1;
      }
      marks[std::size_t(i)] = v;
    });
    for (int i = b; i < e; ++i) {
      const GridNodeRef& n = nodes[std::size_t(i)];
      // Earlier marks lose any fraction before the new one is added: 1 and then 2 make 3.
      const float prev = add ? std::trunc(g.GetValue(n.col, n.row, shown)) : 0.0f;
      g.SetValue(n.col, n.row, prev + float(marks[std::size_t(i)]), shown);
    }
    fb.Progress(float(e) / float(std::max<std::size_t>(1, nodes.size())));
    if (fb.Cancelled()) aborted = true;
  }
  g.AutoRange(1.0f);
  // The marks are shown on the ground plane.
  g.SetPlanePosition(0.0f);
  g.resultsPresent = aborted ? 0 : 1;
  g.header.displayFlags = keptFlags | (add ? 0u : uint32_t(kGridShowShading));
  if (aborted) {
    g.SetTitle(std::string("Plume Shadowing") + kPartialPotential);
    fb.ClearStop();
  }
  if (c.legend) c.legend->Invalidate();
  fb.Status(nullptr, "");
  fb.Progress(-1.0f);
  if (c.redraw) c.redraw();
  return aborted ? 0 : 1;
}

std::string ObjectShadingPotentialRefusal(const ShadingPotentialContext& c) {
  // Also empty when a pointer is missing; CalcObjectShadingPotential tests those itself first.
  if (!c.model || !c.engine || !c.site) return std::string();
  if (c.climate == nullptr && c.engine->settings.intensityData != 2) return kNoClimateMessage;
  if (SelectedSurfaces(*c.model).empty()) return "Select the surfaces to be shaded first.";
  return std::string();
}

int CalcObjectShadingPotential(ShadingPotentialContext& c, std::vector<ShadingRayNode>& nodes) {
  if (!c.model || !c.engine || !c.site) return 0;
  c.partial = false;
  Model3DClass& m = *c.model;
  const AnalysisSettings& s = c.engine->settings;
  // Asked before the nodes are cleared, so a refusal leaves the caller's list as it was.
  c.lastMessage = ObjectShadingPotentialRefusal(c);
  if (!c.lastMessage.empty()) return 0;
  const std::vector<int> selected = SelectedSurfaces(m);
  WorkFeedback& fb = FeedbackOf(c);
  fb.Status("Calculating Shading", "Please wait - press ESC to quit...");
  nodes.clear();
  const ShadingPeriod period = PrepareShadingPeriod(s, *c.site, c.climate);
  const bool bothSides = (s.flags & kSprayBothSides) != 0;
  const int mode = std::clamp(int(s.followRays), 0, 2);
  const float spacing = s.sampleGrid > 1.0f ? s.sampleGrid : 250.0f;
  bool aborted = false;
  for (std::size_t k = 0; k < selected.size() && !aborted; ++k) {
    const int i = selected[k];
    // The tags are rebuilt for this surface alone, unlike the merged set of the grid run, and
    // those of the last surface remain afterwards.
    for (int j = 0; j < m.GetObjectCount(); ++j) {
      if (IsObstructionFor(m, j, i)) m.objects[j].tags |= kTagRayTarget;
      else m.objects[j].tags &= ~kTagRayTarget;
    }
    c.engine->PrepareRayIndex();
    const std::vector<float> targets = TaggedTransmissions(m);
    // Sample points on a grid over the surface's plane, inside its polygon.
    float mn[3], mx[3];
    m.GetObjectExtents(i, mn, mx, 0);
    std::vector<Vector3D> samples;
    const ObjectData& o = m.objects[i];
    // Walks the bounding box. A flat axis gets a huge step and so a single pass: 1000 by 0 by 500
    // at a spacing of 250 gives 5 x 1 x 3 = 15 candidates.
    for (float x = mn[0]; x <= mx[0] + 1e-3f; x += (mx[0] > mn[0] ? spacing : 1e9f))
      for (float y = mn[1]; y <= mx[1] + 1e-3f; y += (mx[1] > mn[1] ? spacing : 1e9f))
        for (float z = mn[2]; z <= mx[2] + 1e-3f; z += (mx[2] > mn[2] ? spacing : 1e9f)) {
          // Each box point is moved along the front normal onto the plane, which also serves
          // tilted surfaces, and kept if it falls inside the polygon.
          const Vector3D q = m.IntersectObjectPlane(i, Vector3D(x, y, z), Vector3D(x, y, z) + FrontNormal(o));
          if (std::isfinite(q.x) && m.IsPointInObject(i, q, 1)) samples.push_back(q);
          if (samples.size() > 20000) break;
        }
    // A surface that no grid point falls on is still sampled once, at its centre.
    if (samples.empty()) samples.push_back(m.GetObjectCentre(i));
    Vector3D normalPoint;
    m.GetObjectNormalPoint(i, normalPoint, 1000.0f);
    const Vector3D centre = m.GetObjectCentre(i);
    for (std::size_t d = 0; d < period.suns.size() && !aborted; ++d) {
      fb.Progress((float(k) + float(d) / float(std::max<std::size_t>(1, period.suns.size()))) / float(selected.size()));
      for (const ShadingSun& sun : period.suns[d]) {
        const Vector3D v = sun.toSun * 1.0e6f;
        if (!bothSides && m.SameSideOfObjectPlane(i, centre + sun.toSun * 10.0f, normalPoint, 1.0f) != 1) continue;
        // One list per sample lets the casts run in parallel, while the nodes are appended
        // afterwards in sample order.
        std::vector<std::vector<RayAhead>> hits(samples.size());
        ForEachIndex(c.parallel, 0, int(samples.size()),
                 [&](int q) { CastAhead(m, *c.engine, c.search, samples[std::size_t(q)], v, targets, hits[std::size_t(q)]); });
        for (std::size_t q = 0; q < samples.size(); ++q) {
          auto& h = hits[q];
          // Farthest first, so the ray is followed from the sun inwards: 800 W/m2 meets an outer
          // object of transmission 0.5 at 800 and the next one at 400.
          std::sort(h.begin(), h.end(), [](const RayAhead& a, const RayAhead& b) { return a.distance > b.distance; });
          float level = sun.radiation;
          for (const RayAhead& a : h) {
            const ObjectData& ob = m.objects[a.object];
            if ((mode != 1 || (ob.tags & kTagShadedObject)) && ob.type != kVoid && (mode >= 1 || level > 0.001f))
              nodes.push_back({samples[q] + v * a.distance, level, a.object});
            // Applied to objects that got no node as well, since they dim the ray all the same.
            level *= targets[std::size_t(a.object)];
          }
        }
        if (fb.Cancelled()) {
          aborted = true;
          break;
        }
      }
    }
  }
  fb.Progress(-1.0f);
  fb.Status(nullptr, "");
  m.SetModified(1);
  if (aborted) {
    fb.ClearStop();
    c.partial = true;
    c.lastMessage = "Calculation aborted!";
    return 0;
  }
  return 1;
}

// One shared slot for the whole program, returned by reference so that it can be assigned. Test it
// before calling, as an empty std::function throws.
std::function<int(const std::vector<ShadingRayNode>& nodes)>& ShadingRayNodeDisplay() {
  static std::function<int(const std::vector<ShadingRayNode>&)> display;
  return display;
}
