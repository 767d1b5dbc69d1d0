/*
 * Runs light calculations over the analysis grid or the model's point objects and stores
 * percentages and lux for display. CalcLightLevels picks the target; the grid or point routine has
 * LightingEngine compute each position, possibly on several threads, and stores the values
 * afterwards in order. The daylight factors left in channel 0 of the grid, or value 4 of an
 * object, are then the input for SetDesignSkyIlluminance and CalcDaylightAutonomy, which trace no
 * rays. Those two depend on the marks a run leaves: the lighting results flag on a grid, the value
 * tag and channel code on objects.
 */
#include "analysis/lighting/lighting.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_batches.h"
#include "analysis/grid/legend.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/sky_models.h"
#include "common/calendar.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr int kZoneDesignSkyValue = 11;
// Stored in the model's valueChannelCodes. The daylight factor code in slot 0 is what later tells
// the design sky and autonomy functions that the object values are theirs to use.
constexpr int kKindDaylightFactor = 20, kKindDaylightLevel = 21, kKindAutonomy = 22, kKindElectric = 23,
              kKindSkyComponent = 24;
constexpr int kDisplayObjectValues = 8;
constexpr const char* kPartial = " (partial)";
// The autonomy channel's name (the program's own spelling).
constexpr const char* kAutonomyNameFormat = "Daylight Automomy (%0.0f Lux)";
// Has to stay the beginning of the name format above: a channel is recognised as autonomy by this
// prefix.
constexpr const char* kAutonomyNameStart = "Daylight Automomy";

struct Channel {
  const char* name;
  const char* units;
};
// Indexed by light type, then channel; the order must match the results LightingEngine::Calc
// writes.
constexpr Channel kChannels[2][5] = {
    {{"Daylight Factor", "%"},
     {"Daylighting Levels", "Lux"},
     {"Internally Reflected", "%"},
     {"Externally Reflected", "%"},
     {"Sky Component", "%"}},
    {{"Daylight Factor", "%"},
     {"Daylighting Levels", "Lux"},
     {"Electric Light Levels", "Lux"},
     {"Overall Light Levels", "Lux"},
     {"Illumination Vector", "Lux"}},
};

WorkFeedback& FeedbackOf(LightingContext& c) { return c.feedback ? *c.feedback : c.engine->Feedback(); }

std::string ElapsedText(std::chrono::steady_clock::time_point start) {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char text[64];
  std::snprintf(text, sizeof text, "Calculation completed in %0.1f sec.", s);
  return text;
}

// Brings the settings into range. Precision index 2, for example, becomes exponent 4: n = 16 and
// 1088 rays a point. An index out of range takes the nearest end, an unknown sky model the
// overcast one.
LightingOptions OptionsOf(const LightingContext& c, int lightType, int gridAxis) {
  const AnalysisSettings& s = c.engine->settings;
  LightingOptions o;
  o.skyModel = s.skyModel == 1 ? 1 : 0;
  o.cleanliness = std::clamp(int(s.windowCleanliness), 0, 2);
  o.designSky = float(s.designSky);
  o.precision = PrecisionOfIndex(std::clamp(int(s.lightPrecision), 0, 4));
  o.electric = lightType == 1 ? 1 : 0;
  o.gridAxis = gridAxis;
  o.search = c.search;
  return o;
}

// The nodes of one slice: each computed into `out` (flag 1 when done).
struct NodeResult {
  LightingResults results;
  Vector3D vector;
  float irc = 0.0f;
  // Set by the point run only: 1 finished, -1 stopped. The grid run returns its code to the driver
  // instead.
  int done = 0;
  std::vector<Vector3D> marks;  // test points, when they are shown
};

bool ShowsTestPoints(const LightingContext& c) {
  return c.markPoint && c.model->IsOptionSet(kOptionShowTestPoints);
}

// The test points waiting to be drawn, node by node in order, with the
// canvas shown after every 51 of them and at the end; then let go. A fine
// run leaves millions of them: Esc, polled as the canvas is shown, stops the
// drawing and the run.
void DrawTestPoints(LightingContext& c, std::vector<std::vector<Vector3D>>& pending) {
  WorkFeedback& fb = FeedbackOf(c);
  int drawn = 0;
  bool stopped = fb.StopRequested();
  for (std::size_t n = 0; n < pending.size() && !stopped; ++n)
    for (const Vector3D& p : pending[n]) {
      c.markPoint(p);
      if (++drawn % 51 != 0) continue;
      if (c.showCanvas) c.showCanvas();
      if (fb.Cancelled()) {
        fb.RequestStop();
        stopped = true;
        break;
      }
    }
  if (drawn % 51 != 0 && c.showCanvas) c.showCanvas();
  pending.clear();
}

// Sets up title and channels, then for each slice has the driver compute nodes in batches, store
// them and refresh the view. Returns 1 when finished and 0 when stopped; either way the display
// flags the grid came with are put back, apart from the results mark.
int GridCalculation(LightingContext& c, int full3D, int lightType) {
  BaseGridClass& g = *c.grid;
  WorkFeedback& fb = FeedbackOf(c);
  LegendClass& legend = *c.legend;
  const AnalysisSettings& settings = c.engine->settings;
  int slices = 1;
  if (full3D && g.Init3DData(g.nx, g.ny, g.nz) > 0) slices = g.LineCount(g.NormalAxis());
  else full3D = 0;
  const uint32_t keptFlags = g.header.displayFlags;
  g.ClearValues();
  g.SetDisplayFlag(kGridShowShading | kGridShowLines);
  g.ClearDisplayFlag(kGridShowContours);
  const char* title = LightingTitle(lightType);
  // The partial suffix is taken off before comparing, so repeating a stopped run of the same type
  // is no change of title and keeps the shown channel.
  std::string oldTitle = g.Title();
  if (oldTitle.size() > std::char_traits<char>::length(kPartial) &&
      oldTitle.compare(oldTitle.size() - std::char_traits<char>::length(kPartial), std::string::npos, kPartial) == 0)
    oldTitle.resize(oldTitle.size() - std::char_traits<char>::length(kPartial));
  const bool titleChanged = oldTitle != title;
  g.ClearDisplayFlag(kGridLightingResults);
  g.resultsPresent = 0;
  g.SetTitle(title);
  for (int ch = 0; ch < 5; ++ch) {
    const bool empty = full3D && ch >= 3;
    g.SetChannelName(ch, empty ? "" : kChannels[lightType][ch].name, empty ? "" : kChannels[lightType][ch].units,
                     lightType == 1 && ch == 4 ? 1 : 0);
  }
  g.header.vectorChannel = lightType == 1 ? 4 : -1;
  if (titleChanged) {
    g.header.shownChannel = 0;
    g.AutoRange(1.0f);
  }
  fb.Status("Calculating Light Levels...", "Press ESC to cancel...");
  fb.Progress(0.0f);

  const int cols = g.header.cols, rows = g.header.rows;
  GridBatchDriver driver(g, fb, c.parallel, slices);
  const int withData = driver.NodesWithData();

  LightingEngine engine(*c.model, *c.engine, c.library);
  // The plane axis decides whether lamps get the cosine of incidence: only axis 0, the horizontal
  // plane, does.
  engine.Prepare(OptionsOf(c, lightType, g.header.planeAxis));
  std::atomic<int>& stop = fb.Flag();
  // A start value above 1 means none found yet, hence the test for less than 1 before use.
  float minIRC = 1.1f;
  // The batch's results, node i at i % batch.
  const int batch = driver.BatchNodes();
  std::vector<NodeResult> out(static_cast<std::size_t>(batch));
  const bool marking = ShowsTestPoints(c);
  std::vector<std::vector<Vector3D>> pending;  // test points stored, not yet drawn
  for (int s = 0; s < slices && !driver.Stopped(); ++s) {
    if (full3D) g.SetPlaneToGridLine(s);
    GridBatchSteps steps;
    // May run on several threads, so it writes nothing but its own slot and leaves grid values to
    // the store step. Returns 0 for a node without a point, 1 when computed and -1 when stopped.
    steps.compute = [&](int i) {
      NodeResult& res = out[size_t(i % batch)];
      res.marks.clear();
      Vector3D p;
      if (!g.GetNodePoint(i % cols, i / cols, p)) return 0;
      // Seeded from node and slice, so a node's value does not depend on which thread takes it or
      // when.
      Random15 random(MixSeed(kLightingSeed, std::uint32_t(i), std::uint32_t(s)));
      return engine.Calc(p, random, res.results, res.vector, res.irc, &stop, marking ? &res.marks : nullptr) ? 1 : -1;
    };
    // In node order, so minIRC and the stored values repeat exactly.
    steps.store = [&](int i) {
      NodeResult& res = out[size_t(i % batch)];
      if (res.irc > 1e-6f && res.irc < minIRC) minIRC = res.irc;
      g.SetNodeVector(i % cols, i / cols, res.vector.x, res.vector.y, res.vector.z);
      g.SetNodeValues(i % cols, i / cols, res.results.v);
      if (marking) pending.push_back(std::move(res.marks));
    };
    steps.shown = [&](int, int) {
      if (!legend.scaleLocked) g.AutoRange(1.0f);
      legend.Invalidate();
      if (c.redraw) c.redraw();
      if (marking) DrawTestPoints(c, pending);
    };
    driver.RunSlice(steps);
    const bool aborted = driver.Stopped();
    // Nodes whose factor is practically zero are raised to the smallest internal component found
    // in this run so far. With minIRC = 0.004 and a design sky of 8500 lux they get 0.4 % and 34
    // lux. A stopped slice is left as it is.
    if (!aborted && withData > 0 && minIRC < 1.0f && (settings.flags & kSettingsRoomAveraged)) {
      for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) {
          Vector3D p;
          if (!g.GetNodePoint(col, r, p) || g.GetValue(col, r, 0) >= 0.001f) continue;
          g.SetValue(col, r, minIRC * 100.0f, 0);
          g.SetValue(col, r, float(settings.designSky) * minIRC, 1);
          // With electric light channel 2 holds lamp lux and must not be overwritten.
          if (lightType == 0) g.SetValue(col, r, minIRC * 100.0f, 2);
        }
    }
    if (full3D && !aborted) g.StoreSliceIn3D(s, 1);
  }

  if (driver.Stopped()) {
    // The flags come back, but not the mark of lighting results an earlier
    // run left: some nodes hold this run's values, the rest zeros or another
    // slice's, and autonomy or a design-sky change must not take them for results.
    g.header.displayFlags = keptFlags & ~std::uint32_t(kGridLightingResults);
    g.SetTitle(std::string(title) + kPartial);
    c.partial = true;
    c.lastMessage = "Calculation aborted!";
    // Otherwise the flag would still be up and end the next run at once.
    fb.ClearStop();
    fb.Status("Calculation aborted!", "");
    fb.Progress(-1.0f);
    // The nodes done are on show (the last batches were drawn as the run
    // stopped); the caller draws the grid once more in its own flags.
    legend.Invalidate();
    return 0;
  }
  if (!legend.scaleLocked || titleChanged) g.AutoRange(1.0f);
  g.resultsPresent = 1;
  g.header.displayFlags = keptFlags | kGridLightingResults;
  if (full3D) g.Update3DSlice(1, 1);
  legend.Invalidate();
  // The object values a point run left on show own the view's key corner:
  // the grid's new results would be drawn under their key.
  Model3DClass& m = *c.model;
  if (m.displayMode == kDisplayObjectValues) m.displayMode = 0;
  return 1;
}

// Computes points in visible zones only, though the no-points message depends on all points of
// zones that are on. Each batch may run in parallel and is stored here on the calling thread, so a
// stopped run keeps the points already finished.
int PointCalculation(LightingContext& c, int lightType) {
  Model3DClass& m = *c.model;
  WorkFeedback& fb = FeedbackOf(c);
  const AnalysisSettings& settings = c.engine->settings;
  std::vector<int> points;
  for (int o = 0; o < m.GetObjectCount(); ++o)
    if (m.objects[o].type == kPointType && !IsObjectOnZoneOff(m, o)) points.push_back(o);
  if (points.empty()) {
    c.lastMessage =
        "No point objects found.\nTo calculate light levels, either use the analysis grid or add one of more point "
        "objects to the model and try again.";
    if (c.inform) c.inform(c.lastMessage);
    return 0;
  }
  std::vector<int> shown;
  for (int o : points)
    if (m.IsZoneShown(m.objects[o].zone)) shown.push_back(o);
  fb.Status("Calculating Light Levels", "Please wait...");
  LightingEngine engine(m, *c.engine, c.library);
  engine.Prepare(OptionsOf(c, lightType, 0));
  std::vector<NodeResult> out(shown.size());
  const bool marking = ShowsTestPoints(c);
  std::atomic<int>& stop = fb.Flag();
  bool aborted = false;
  float minIRC = 1.1f;
  const int batch = 64;
  for (int b = 0; b < int(shown.size()) && !aborted; b += batch) {
    const int e = std::min(int(shown.size()), b + batch);
    // Esc is polled and the progress moves while the batch's points run.
    ForEachIndexPolled(
        c.parallel, b, e, fb,
        [&](int i) {
          const int o = shown[size_t(i)];
          // The object's number, not its place in the list, seeds the generator, so hiding a zone
          // does not change the jitter of the other points.
          Random15 random(MixSeed(kLightingSeed, std::uint32_t(o), 0));
          NodeResult& res = out[size_t(i)];
          res.done = engine.Calc(m.GetObjectCentre(o), random, res.results, res.vector, res.irc, &stop,
                                 marking ? &res.marks : nullptr) ? 1 : -1;
        },
        [&](int finished) { fb.Progress(float(b + finished) / float(shown.size())); });
    if (marking) {
      std::vector<std::vector<Vector3D>> pending;
      for (int i = b; i < e; ++i) pending.push_back(std::move(out[size_t(i)].marks));
      DrawTestPoints(c, pending);
    }
    for (int i = b; i < e; ++i) {
      const NodeResult& res = out[size_t(i)];
      if (res.done < 0) {
        aborted = true;
        continue;
      }
      const int o = shown[size_t(i)];
      // Values 4, 5 and 6 hold the daylight factor, the daylight lux, and the sky component or,
      // with lamps, the electric lux.
      m.SetObjectValue(o, 4, res.results[0]);
      m.SetObjectValue(o, 5, res.results[1]);
      m.SetObjectValue(o, 6, lightType == 1 ? res.results[2] : res.results[4]);
      if (res.irc > 1e-6f && res.irc < minIRC) minIRC = res.irc;
      // Later recalculations touch only objects with this tag, so points left out keep their old
      // values.
      m.objects[o].tags |= kTagValueSet;
    }
    fb.Progress(float(e) / float(shown.size()));
    if (fb.StopRequested() || fb.Cancelled()) aborted = true;
  }
  if (!aborted && minIRC < 1.0f && (settings.flags & kSettingsRoomAveraged))
    for (int o : shown)
      if (m.GetObjectValue(o, 4) < 0.001f) {
        m.SetObjectValue(o, 5, float(settings.designSky) * minIRC);
        m.SetObjectValue(o, 4, minIRC * 100.0f);
      }
  m.valueChannelCodes[0] = kKindDaylightFactor;
  m.valueChannelCodes[1] = kKindDaylightLevel;
  m.valueChannelCodes[2] = lightType == 1 ? kKindElectric : kKindSkyComponent;
  m.CalcValueRange(0);
  m.displayMode = kDisplayObjectValues;
  fb.Progress(-1.0f);
  if (aborted) {
    fb.ClearStop();
    c.partial = true;
    c.lastMessage = "Calculation aborted!";
    fb.Status("Calculation aborted!", "");
    return 0;
  }
  return 1;
}

}  // namespace

const char* LightingTitle(int lightType) { return lightType == 1 ? "Lighting Analysis" : "Daylight Analysis"; }

int CalcLightLevels(LightingContext& c, int full3D, int lightType) {
  if (!c.model || !c.engine || !c.grid || !c.legend) return 0;
  lightType = lightType == 1 ? 1 : 0;
  const auto start = std::chrono::steady_clock::now();
  c.partial = false;
  c.lastMessage.clear();
  WorkFeedback& fb = FeedbackOf(c);
  // Tags of an earlier run go first, or its values would later be rescaled as if they were this
  // run's.
  for (int o = 0; o < c.model->GetObjectCount(); ++o) c.model->objects[o].tags &= ~kTagValueSet;
  int done = 0;
  // A visible grid takes precedence; one without nodes ends the run rather than falling back to
  // point objects.
  if (c.grid->header.shownInViews && c.grid->HasNodes()) {
    done = GridCalculation(c, full3D, lightType);
  } else if (c.grid->header.shownInViews) {
    c.lastMessage = "The analysis grid has no nodes.";
    if (c.inform) c.inform(c.lastMessage);
    return 0;
  } else {
    done = PointCalculation(c, lightType);
  }
  c.model->SetModified(1);
  if (done) {
    c.lastMessage = ElapsedText(start);
    fb.Status(c.lastMessage.c_str(), "");
    fb.Progress(-1.0f);
  }
  return done;
}

// Rescales stored results instead of tracing again, as daylight lux is simply factor times sky: 2
// % at 8500 lux is 170. A value of 0 or less keeps the present design sky and only reapplies it.
int SetDesignSkyIlluminance(LightingContext& c, float lux) {
  if (!c.model || !c.engine || !c.grid) return 0;
  if (lux > 0.0f) {
    c.model->SetZoneProperty(0, kZoneDesignSkyValue, lux);
    c.engine->settings.designSky = int(lux);
  }
  // Read back from the settings, where lux has lost its fraction, so the levels match what a new
  // run would give.
  const float sky = float(c.engine->settings.designSky);
  BaseGridClass& g = *c.grid;
  if (g.header.shownInViews && g.IsDisplayFlagSet(kGridLightingResults)) {
    const bool lighting = g.Title() == LightingTitle(1), daylight = g.Title() == LightingTitle(0);
    if (!lighting && !daylight) return 1;
    // Autonomy results in channel 1 stay: they are not a daylight level.
    const bool autonomy = g.ChannelName(1).rfind(kAutonomyNameStart, 0) == 0;
    for (int r = 0; r < g.header.rows; ++r)
      for (int col = 0; col < g.header.cols; ++col) {
        Vector3D p;
        if (!g.GetNodePoint(col, r, p)) continue;
        const float level = g.GetValue(col, r, 0) * 0.01f * sky;
        if (!autonomy) g.SetValue(col, r, level, 1);
        if (lighting) g.SetValue(col, r, level + g.GetValue(col, r, 2), 3);
      }
    if (c.legend) c.legend->Invalidate();
    return 1;
  }
  Model3DClass& m = *c.model;
  if (m.valueChannelCodes[0] == kKindDaylightFactor)
    for (int o = 0; o < m.GetObjectCount(); ++o)
      if (m.objects[o].tags & kTagValueSet) m.SetObjectValue(o, 5, m.GetObjectValue(o, 4) * 0.01f * sky);
  return 1;
}

// --- Daylight autonomy.

std::vector<float> AutonomyHourIlluminances(const AutonomySettings& s, const SunPositionClass& site) {
  std::vector<float> hours;
  SunPositionClass sun = site;
  // Periods may cross midnight or the year end: start day 334 with stop day 58 becomes 334 to 423,
  // start hour 22 with stop hour 4 becomes 22 to 28.
  int stopDay = s.stopDay, stopHour = s.stopHour;
  while (stopDay < s.startDay) stopDay += 365;
  while (stopHour < s.startHour) stopHour += 24;
  // The stop day and hour are not included themselves, so equal start and stop give no hours.
  for (int d = s.startDay; d < stopDay; ++d) {
    int dd = d % 365;
    if (dd < 0) dd += 365;
    sun.SetHour(12.0f);
    sun.SetDay(d);
    if (s.weekdaysOnly && !IsWeekday(dd)) continue;
    for (int h = s.startHour; h < stopHour; ++h) {
      const int hh = h % 24;
      sun.SetHour(float(hh));
      // An hour outside sunrise..sunset, moved there by SetHour, is a night
      // hour: not daylit.
      if (sun.hour != float(hh) || !(sun.altitude > 0.0f)) continue;
      hours.push_back(CalcOutdoorIlluminance(sun.altitude));
    }
  }
  return hours;
}

// The share is of the hours with any light at the point, not of the clock. Outdoor values 5000,
// 10000 and 20000 at a factor of 0.02 give 100, 200 and 400 lux; a threshold of 200 is met by two
// of three, 0.67. A factor of 0 leaves no hours and returns 0.
float AutonomyFractionOf(const std::vector<float>& hours, float threshold, float daylightFactor) {
  int daylit = 0, satisfied = 0;
  for (float outdoor : hours) {
    const float e = outdoor * daylightFactor;
    if (!(e > 0.0f)) continue;
    ++daylit;
    satisfied += e >= threshold;
  }
  return daylit > 0 ? float(satisfied) / float(daylit) : 0.0f;
}

float CalcAutonomyFraction(const AutonomySettings& settings, const SunPositionClass& site, float daylightFactor) {
  return AutonomyFractionOf(AutonomyHourIlluminances(settings, site), settings.threshold, daylightFactor);
}

// Turns stored daylight factors into the percentage of daylit hours that reach the threshold. The
// outdoor hours are worked out once, as they are the same for all positions. The factor is only
// read and the level beside it overwritten, so the run can be repeated with another threshold.
int CalcDaylightAutonomy(LightingContext& c, const AutonomySettings& settings, const SunPositionClass& site) {
  if (!c.model || !c.engine || !c.grid) return 0;
  WorkFeedback& fb = FeedbackOf(c);
  fb.Status("Calculating Illuminance", "Please wait...");
  const std::vector<float> hours = AutonomyHourIlluminances(settings, site);
  BaseGridClass& g = *c.grid;
  Model3DClass& m = *c.model;
  int done = 0;
  // Without a finished lighting run on a visible grid, object values are tried; if there are none
  // either, the result is 0.
  if (g.header.shownInViews && g.IsDisplayFlagSet(kGridLightingResults)) {
    for (int r = 0; r < g.header.rows; ++r) {
      fb.Progress(float(r + 1) / float(std::max(1, g.header.rows)));
      for (int col = 0; col < g.header.cols; ++col) {
        Vector3D p;
        if (!g.GetNodePoint(col, r, p)) continue;
        g.SetValue(col, r, AutonomyFractionOf(hours, settings.threshold, g.GetValue(col, r, 0) * 0.01f) * 100.0f, 1);
      }
    }
    char name[64];
    std::snprintf(name, sizeof name, kAutonomyNameFormat, double(settings.threshold));
    g.SetChannelName(1, name, "%", 0);
    g.header.shownChannel = 1;
    g.AutoRange(1.0f);
    if (c.legend) c.legend->Invalidate();
    done = 1;
  } else if (m.valueChannelCodes[0] == kKindDaylightFactor) {
    for (int o = 0; o < m.GetObjectCount(); ++o)
      if (m.objects[o].tags & kTagValueSet)
        m.SetObjectValue(o, 5, AutonomyFractionOf(hours, settings.threshold, m.GetObjectValue(o, 4) * 0.01f) * 100.0f);
    // Slot 0 still says daylight factor, so a further autonomy run finds its input.
    m.valueChannelCodes[1] = kKindAutonomy;
    m.CalcValueRange(1);
    m.displayMode = kDisplayObjectValues;
    done = 1;
  }
  m.SetModified(1);
  fb.Progress(-1.0f);
  fb.Status(nullptr, "");
  return done;
}
