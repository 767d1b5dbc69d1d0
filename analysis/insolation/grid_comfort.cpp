/*
 * Fills five grid channels with the thermal comfort of the nodes at the current hour.
 * CalcGridComfort is the full run: it gets zone temperatures and climate, finds radiant views that
 * fit the grid (in memory, in the side file or freshly cast) and calls GridComfortPass, which
 * turns the views into values and can also run alone as the hour moves. A stamp shared by the
 * views, the side file, the context and the host ties them together, so new views and their stamp
 * are stored as a pair. Both stages take the nodes in the order of NodesWithPosition.
 */
#include "analysis/insolation/grid_comfort.h"

#include <algorithm>
#include <array>
#include <limits>
#include <chrono>
#include <cmath>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_batches.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/solar_radiation.h"
#include "analysis/solar/comfort.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/zone_temperature_display.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/model3d.h"

namespace {

struct ComfortChannel {
  const char* name;
  const char* units;
};
// The index is the channel number, in the order of the five values GridComfortPass stores for a
// node. The degree sign has a literal of its own because C is a hex digit and would otherwise be
// read as part of the escape.
constexpr ComfortChannel kComfortChannels[5] = {{"Mean Radiant Temp", "\xB0" "C"},
                                  {"Predicted Mean Vote", "PMV"},
                                  {"Percent Dissatisfaction", "PPD"},
                                  {"Required Air Velocity", "m/s"},
                                  {"Solar Gains", "Watts"}};

WorkFeedback& FeedbackOf(GridComfortContext& c) { return c.feedback ? *c.feedback : c.engine->Feedback(); }

// The stamp compared and kept: the host's (kept with the model file) when
// there is one; the context's copy follows it.
std::int32_t* KeptStampOf(GridComfortContext& c) {
  std::int32_t* host = TheComfortHost().keptStamp;
  if (host == nullptr) return c.keptStamp;
  if (c.keptStamp) *c.keptStamp = *host;
  return host;
}
void KeepStamp(GridComfortContext& c, std::int32_t stamp) {
  if (std::int32_t* host = TheComfortHost().keptStamp) *host = stamp;
  if (c.keptStamp) *c.keptStamp = stamp;
}
// 0 and -1 are never the stamp of a built file (a file cut short holds 0).
bool IsBuiltStamp(std::int32_t stamp) { return stamp != 0 && stamp != -1; }

// Reads the side file into the views when it fits the grid; true when the
// views fit afterwards.
bool ReadSideFile(GridComfortContext& c, int nodes) {
  const std::int32_t stamp = *KeptStampOf(c);
  if (c.sidePath.empty() || !IsBuiltStamp(stamp) || nodes == 0) return false;
  const BaseGridClass& g = *c.grid;
  // The file is read into a local set first, so a failed read leaves the views in memory as they
  // were.
  RadiantViews loaded;
  if (!LoadRadiantViews(c.sidePath, stamp, g.nx, g.ny, g.nz, nodes, c.model->GetObjectCount(), loaded).Ok())
    return false;
  *c.views = std::move(loaded);
  return true;
}

// The nodes that have a position, in row order: their node index and point.
struct NodePoint {
  int index;
  Vector3D point;
};
// Entry i of this list belongs to record i of the radiant views, so the build and the pass must
// both use it. With 4 columns, row 2 and column 1 give node index 2 * 4 + 1 = 9, but the place in
// the list is lower when nodes before it have no position.
std::vector<NodePoint> NodesWithPosition(const BaseGridClass& g) {
  std::vector<NodePoint> out;
  for (int r = 0; r < g.header.rows; ++r)
    for (int col = 0; col < g.header.cols; ++col) {
      Vector3D p;
      if (g.GetNodePoint(col, r, p)) out.push_back({r * g.header.cols + col, p});
    }
  return out;
}

float Interpolated(float hour, float (LocationData::*value)(int, int) const, const LocationData& cl, int day) {
  const int h = std::clamp(int(hour), 0, 23);
  // The last hour has no successor here: at 23.5 both ends are hour 23, so the value stays flat
  // instead of reading into the next day.
  const int next = std::min(h + 1, 23);
  return InterpolateLinear(hour, float(h), float(h + 1), (cl.*value)(day, h), (cl.*value)(day, next));
}

// What the surfaces show at the hour: their zone, zone air and surface
// temperature (NaN when the surface does not count).
struct SurfaceState {
  int zone = -1;
  float air = 0.0f;
  float surface = std::numeric_limits<float>::quiet_NaN();
};

// Casts the views into `fresh` and moves them over c.views only at the end, so a stop or a failed
// save leaves the earlier views and stamp in place. Returns 1 on success, otherwise 0.
int BuildViews(GridComfortContext& c, const std::vector<NodePoint>& nodes) {
  BaseGridClass& g = *c.grid;
  WorkFeedback& fb = FeedbackOf(c);
  fb.Status("Calculating Radiant...", "Press ESC to cancel...");
  fb.Progress(0.0f);
  c.engine->PrepareRayIndex();
  const RadiantViewCaster caster(*c.model, *c.engine, std::clamp(int(c.engine->settings.windowCleanliness), 0, 2),
                                 c.search);
  // "Display Test Points": the kept rays' ends in lime, drawn in node order
  // after each batch on this thread (the canvas is not thread-safe).
  const std::function<void(const Vector3D&)>& mark = c.markPoint ? c.markPoint : TheComfortHost().markPoint;
  const std::function<void()>& show = c.showCanvas ? c.showCanvas : TheComfortHost().showCanvas;
  const bool marking = mark && c.model->IsOptionSet(kOptionShowTestPoints);
  std::vector<std::vector<Vector3D>> marks(marking ? nodes.size() : 0);
  RadiantViews fresh;
  fresh.nx = g.nx;
  fresh.ny = g.ny;
  fresh.nz = g.nz;
  fresh.records.resize(nodes.size());
  const std::atomic<int>& stop = fb.Flag();
  const int batch = 32;
  // 70 nodes run as 0 to 31, 32 to 63 and 64 to 69; between batches this thread draws the marks
  // and looks for a stop.
  for (int b = 0; b < int(nodes.size()); b += batch) {
    const int e = std::min(int(nodes.size()), b + batch);
    ForEachIndexPolled(
        c.parallel, b, e, fb,
        [&](int i) {
          if (stop.load()) return;
          caster.Record(nodes[std::size_t(i)].point, fresh.records[std::size_t(i)],
                        marking ? &marks[std::size_t(i)] : nullptr);
        },
        [&](int finished) { fb.Progress(float(b + finished) / float(nodes.size())); });
    fb.Progress(float(e) / float(nodes.size()));
    if (marking) {
      for (int i = b; i < e; ++i) {
        for (const Vector3D& p : marks[std::size_t(i)]) mark(p);
        // Swapping with an empty vector releases the memory, which clear() would keep.
        std::vector<Vector3D>().swap(marks[std::size_t(i)]);
      }
      if (show) show();
    }
    if (stop.load() || fb.Cancelled()) {
      // Nothing of a cut-short build is kept.
      fb.ClearStop();
      fb.Progress(-1.0f);
      c.lastMessage = "Calculation aborted!";
      fb.Status(c.lastMessage.c_str(), "");
      return 0;
    }
  }
  fresh.stamp = c.clock ? c.clock()
                        : std::int32_t(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
  // A rebuild always gets a stamp of its own, so an older file never fits.
  if (fresh.stamp == *KeptStampOf(c)) ++fresh.stamp;
  while (!IsBuiltStamp(fresh.stamp)) ++fresh.stamp;
  // The file is written before the stamp is kept, so the kept stamp does not name a set that could
  // not be saved.
  if (!c.sidePath.empty()) {
    const RadiantFileResult saved = SaveRadiantViews(c.sidePath, fresh);
    if (!saved.Ok()) {
      c.lastMessage = saved.reason;
      fb.Progress(-1.0f);
      return 0;
    }
  }
  KeepStamp(c, fresh.stamp);
  *c.views = std::move(fresh);
  return 1;
}

}  // namespace

// The steps are uneven: a node that stays warm climbs from 0.5 to 2.0 in six steps and stops
// there, while a cool one goes down by 0.05 at a time. If the PMV swings from one side to the
// other, the count of 50 ends the search.
float RequiredAirVelocity(ComfortInputs& io) {
  io.vel = 0.5f;
  CalcPMV(&io);
  for (int i = 0; i < 50; ++i) {
    if (std::fabs(io.pmv) <= 0.1f || !(io.vel > 0.0f)) break;
    // At the upper limit a warm node stays as it is: further steps change nothing.
    if (io.pmv >= 0.0f && io.vel >= 2.0f) break;
    io.vel = io.pmv >= 0.0f ? io.vel + 0.25f : io.vel - 0.05f;
    CalcPMV(&io);
  }
  return io.vel;
}

ComfortHost& TheComfortHost() {
  static ComfortHost host;
  return host;
}

// The passes here call the zoneDay of their context, so this hook takes effect only once it is
// copied there.
std::function<int(int day, bool ask)>& TheComfortZoneDays() {
  static std::function<int(int day, bool ask)> hook;
  return hook;
}

bool ComfortViewsAvailable(GridComfortContext& c) {
  if (!c.views || !c.keptStamp || !c.grid) return false;
  const BaseGridClass& g = *c.grid;
  const int count = int(NodesWithPosition(g).size());
  return c.views->Fits(*KeptStampOf(c), g.nx, g.ny, g.nz, count) || ReadSideFile(c, count);
}

int GridComfortPass(GridComfortContext& c) {
  BaseGridClass& g = *c.grid;
  const Model3DClass& m = *c.model;
  const std::vector<NodePoint> nodes = NodesWithPosition(g);
  if (!c.views || !c.keptStamp || !c.climate) return 0;
  if (!ComfortViewsAvailable(c)) return 0;
  const LocationData& cl = *c.climate;
  const SunPositionClass& sun = *c.site;
  const float hour = sun.hour;
  const int day = std::clamp(int(sun.dayOfYear) - 1, 0, kClimateDays - 1);
  // Zone temperatures wrap from hour 23 to hour 0 of the same list, unlike the climate values,
  // which hold at hour 23.
  const int h = std::clamp(int(hour), 0, 23), next = h > 22 ? 0 : h + 1;
  // The engine follows a change of day; when it cannot without asking, the
  // zones keep what they hold.
  if (c.zoneDay) c.zoneDay(day, false);
  std::vector<SurfaceState> surfaces(std::size_t(m.GetObjectCount()));
  // One mark per zone, so a zone with many surfaces counts once in fallbackZones.
  std::vector<char> fallback(std::size_t(std::max(m.GetZoneCount(), 0)) + 1, 0);
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    SurfaceState& s = surfaces[std::size_t(k)];
    const ZoneData* z = m.GetZone(m.objects[k].zone);
    if (z == nullptr) continue;
    s.zone = m.objects[k].zone;
    // A zone whose day has not been calculated holds no temperatures (all
    // hours 0): it takes the comfort defaults of the air and the surfaces
    // instead of a room at 0 degrees.
    const bool calculated = ZoneHoldsTemperatures(*z);
    if (!calculated) {
      s.air = kFallbackAirTemperature;
      if (std::size_t(s.zone) < fallback.size()) fallback[std::size_t(s.zone)] = 1;
    } else {
      s.air = z->temperature[h] + (z->temperature[next] - z->temperature[h]) * (hour - float(h));
    }
    const float base = calculated ? s.air : kFallbackRadiantTemperature;
    // The area is a divisor, so a surface without one keeps its NaN. With value 7 at 1000, an area
    // of 10 and a base of 20, the temperature is 1000 * 0.123 / 10 + 20 = 32.3; a result outside
    // -20 to 200 is dropped as well.
    const float area = m.GetObjectValue(k, 0);
    if (area > 0.0f) {
      const float ts = m.GetObjectValue(k, 7) * 0.123f / area + base;
      if (ts > -20.0f && ts < 200.0f) s.surface = ts;
    }
  }
  c.fallbackZones = int(std::count(fallback.begin(), fallback.end(), 1));
  const float direct = std::max(0.0f, Interpolated(hour, &LocationData::GetDirectRadiation, cl, day));
  const float diffuse = std::max(0.0f, Interpolated(hour, &LocationData::GetDiffuseRadiation, cl, day));
  const float outdoor = Interpolated(hour, &LocationData::GetTemperature, cl, day);
  const float humidity = cl.GetHumidity(day, h);
  // The parallel workers write only to their own entry here; the grid itself is filled afterwards
  // in a plain loop.
  std::vector<std::array<float, 5>> out(nodes.size());
  ForEachIndex(c.parallel, 0, int(nodes.size()), [&](int i) {
    const RadiantViewRecord& r = c.views->records[std::size_t(i)];
    double radiant = 0.0, air = 0.0, sky = 0.0;
    int count = 0, zone = -1;
    for (int cell = 0; cell < kRadiantCells; ++cell) {
      // A surface is counted once for each cell it shows in, so one that fills more of the view
      // weighs more in the averages. Negative numbers and those past the object list are skipped.
      for (int o : {r.below[cell], r.aboveOpaque[cell]}) {
        if (o < 0 || o >= int(surfaces.size())) continue;
        const SurfaceState& s = surfaces[std::size_t(o)];
        if (s.zone < 0) continue;
        // The first zone met, below before above, supplies the node's humidity, clothing and
        // activity. It is taken before the NaN test, so a surface without a usable temperature can
        // still supply it.
        if (zone < 0) zone = s.zone;
        if (std::isnan(s.surface)) continue;
        radiant += s.surface;
        air += s.air;
        ++count;
      }
      sky += r.sky[cell] * 0.01;
    }
    sky /= double(kRadiantCells);
    ComfortInputs io;
    float mrt = outdoor;
    io.ta = outdoor;
    if (count >= 1) {
      io.ta = float(air / count);
      mrt = float(radiant / count);
    }
    const float fraction = ShadingTableSet::GetTableFraction(r.sky, sun.azimuth, sun.altitude, sun.northAngle);
    // With direct 400 at a fraction of 0.5 and diffuse 100 at a sky share of 0.4, solar is 200 +
    // 40 = 240, and the next line adds 240 * 0.75 * 0.05 = 9 degrees to the radiant temperature.
    const float solar = direct * std::max(0.0f, fraction) + diffuse * float(sky);
    mrt += solar * 0.75f * 0.05f;
    io.clo = 1.0f;
    io.met = 1.0f;
    io.rh = humidity;
    if (zone >= 0) GetZoneComfortInputs(m, zone, &io.rh, &io.clo, &io.met);
    io.tr = mrt;
    io.vel = 0.5f;
    CalcPMV(&io);
    // Both are copied now because RequiredAirVelocity overwrites them in `io` as it searches; the
    // channels hold the PMV and PPD at 0.5 m/s.
    const float pmv = io.pmv, ppd = io.ppd;
    const float vel = RequiredAirVelocity(io);
    out[std::size_t(i)] = {mrt, pmv, ppd, vel, solar};
  });
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    GridNode& n = g.nodes[std::size_t(nodes[i].index)];
    for (int ch = 0; ch < 5; ++ch) n.value[ch] = out[i][std::size_t(ch)];
  }
  return 1;
}

int CalcGridComfort(GridComfortContext& c, bool rebuild) {
  if (!c.model || !c.engine || !c.grid || !c.site || !c.views || !c.keptStamp) return 0;
  c.lastMessage.clear();
  BaseGridClass& g = *c.grid;
  // The day's zone temperatures first; a refused check changes nothing.
  if (c.zoneDay && !c.zoneDay(std::clamp(int(c.site->dayOfYear) - 1, 0, kClimateDays - 1), true)) return 0;
  if (c.currentClimate) c.climate = c.currentClimate();
  if (!g.header.shownInViews) return 1;
  if (!c.climate) {
    c.lastMessage = kNoClimateMessage;
    return 0;
  }
  if (!g.HasNodes()) {
    c.lastMessage = "The analysis grid has no nodes.";
    return 0;
  }
  const std::vector<NodePoint> nodes = NodesWithPosition(g);
  const int count = int(nodes.size());
  bool fits = !rebuild && c.views->Fits(*KeptStampOf(c), g.nx, g.ny, g.nz, count);
  if (!fits && !rebuild) fits = ReadSideFile(c, count);
  if (!fits && (count == 0 || !BuildViews(c, nodes))) {
    if (count == 0) c.lastMessage = "No grid node holds data.";
    return 0;
  }
  const uint32_t keptFlags = g.header.displayFlags;
  // Values are cleared only once the views are ready, so a refused or cancelled build leaves the
  // earlier results on the grid.
  g.ClearValues();
  // Another title means the grid held something else, so the shown channel, names and range are
  // set anew; a repeated comfort run keeps the channel and range in use.
  const bool titleChanged = g.Title() != kComfortTitle;
  g.ClearDisplayFlag(kGridLightingResults);
  g.header.vectorChannel = -1;
  g.resultsPresent = 0;
  if (titleChanged) {
    g.header.shownChannel = 0;
    g.SetTitle(kComfortTitle);
    for (int ch = 0; ch < 5; ++ch) g.SetChannelName(ch, kComfortChannels[ch].name, kComfortChannels[ch].units, 0);
  }
  if (titleChanged) g.AutoRange(3.0f);
  FeedbackOf(c).Status("Calculating Comfort...", "");
  GridComfortPass(c);
  // New comfort results get a range over their values, at least 30 wide.
  if (titleChanged) g.AutoRange(30.0f);
  g.resultsPresent = 1;
  // The display flags return to what they were before the run, less the lighting flag, whatever
  // the calls above did to them.
  g.header.displayFlags = keptFlags & ~uint32_t(kGridLightingResults);
  if (c.legend) c.legend->Invalidate();
  FeedbackOf(c).Status(nullptr, "");
  FeedbackOf(c).Progress(-1.0f);
  return 1;
}
