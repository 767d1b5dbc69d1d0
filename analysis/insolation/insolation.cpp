/*
 * Sums solar radiation through sky masks and writes the daily means to the analysis grid or to the
 * model's surfaces. CalcInsolation checks the context and takes the grid when it is shown, the
 * surfaces otherwise. The grid way marks the ray targets, builds one NodeSky after that and lets
 * the batch driver compute nodes into a buffer before they are stored; the surface way takes each
 * mask from a stored table or a fresh sky diagram. Both return 1 only for a completed run and
 * leave an abort in the context's lastMessage and partial.
 */
#include "analysis/insolation/insolation.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_batches.h"
#include "analysis/grid/legend.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sun_path_diagram.h"
#include "common/calendar.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr const char* kPartial = " (partial)";
constexpr int kDisplayObjectValues = 8;
constexpr int kValueCodeTotal = 10, kValueCodeDirect = 11, kValueCodeDiffuse = 12;

struct Channel {
  const char* name;
  const char* units;
};
// The daily radiation falls on each square metre (the surfaces' values
// say so as well): "Wh" alone named no quantity a reader could check.
constexpr Channel kChannels[5] = {{"Average Daily Total", "Wh/m\xB2"},
                                  {"Average Daily Direct", "Wh/m\xB2"},
                                  {"Average Daily Diffuse", "Wh/m\xB2"},
                                  {"Average Daily PAR", "MJ/m\xB2/d"},
                                  {"Diffuse Fraction", "%"}};

WorkFeedback& FeedbackOf(InsolationContext& c) { return c.feedback ? *c.feedback : c.engine->Feedback(); }

// An aborted run leaves "Insolation Analysis (partial)" on the grid; without the suffix it still
// equals kInsolationTitle, so a rerun is not taken for another analysis. A title made of the
// suffix alone is returned as it is.
std::string WithoutPartial(std::string title) {
  const std::size_t n = std::char_traits<char>::length(kPartial);
  if (title.size() > n && title.compare(title.size() - n, std::string::npos, kPartial) == 0) title.resize(title.size() - n);
  return title;
}

// Days of the year (1..365) of the month's first and last day.
void MonthDays(int month, int* first, int* last) {
  // Months count from 0. DateToDayOfYear takes both values by pointer, so the second call gets
  // freshly set ones rather than what the first may have left in them.
  int dom = 1, m = month;
  *first = DateToDayOfYear(&dom, &m);
  dom = 31;
  m = month;
  *last = DateToDayOfYear(&dom, &m);
}

void Fail(InsolationContext& c, const std::string& text) {
  c.lastMessage = text;
  if (c.inform) c.inform(text);
}

// The radiation of a node of one batch.
struct NodeResult {
  RadiationResult radiation;
};

// Casts the 1296 rays of a point's sky mask. Both users call MarkInsolationTargets before building
// one; Mask changes nothing in the object, so one instance serves all nodes of a run.
class NodeSky {
 public:
  NodeSky(InsolationContext& c) : shading_(*c.model, *c.engine) {
    shading_.SetCandidateSearch(c.search);
    shading_.PreparePointTargets();
    window_ = ObjectShading::CleanlinessFactor(std::clamp(int(c.engine->settings.windowCleanliness), 0, 2));
    // Cells are 5 by 5 degrees (360 / 72 and 90 / 18) and each ray goes through the cell's centre:
    // row 0, column 0 looks to azimuth 2.5, altitude 2.5. The push order, rows then columns, has
    // to match the index k in Mask.
    const float da = 360.0f / kInsolationSkyColumns, dh = 90.0f / kInsolationSkyRows;
    for (int i = 0; i < kInsolationSkyRows; ++i)
      for (int j = 0; j < kInsolationSkyColumns; ++j)
        directions_.push_back(ObjectShading::SunVector((float(j) + 0.5f) * da, (float(i) + 0.5f) * dh));
  }
  // False when stopped part way.
  bool Mask(const Vector3D& p, SkyMask& mask, const std::atomic<int>* stop) const {
    mask = SkyMask(kInsolationSkyRows, kInsolationSkyColumns);
    for (int i = 0; i < kInsolationSkyRows; ++i) {
      // Polled once a row, so at most 72 more rays are cast after a stop; the mask is then only
      // partly filled and must not be used.
      if (stop && stop->load()) return false;
      for (int j = 0; j < kInsolationSkyColumns; ++j) {
        const int k = i * kInsolationSkyColumns + j;
        mask.cells[std::size_t(k)] = shading_.PointShading(p, directions_[std::size_t(k)], window_);
      }
    }
    return true;
  }

 private:
  ObjectShading shading_;
  float window_ = 1.0f;
  std::vector<Vector3D> directions_;
};

int GridCalculation(InsolationContext& c, int period) {
  BaseGridClass& g = *c.grid;
  WorkFeedback& fb = FeedbackOf(c);
  const AnalysisSettings& s = c.engine->settings;
  const int skyModel = s.skyModel == 1 ? 1 : 0;
  // Slices: one a month for the animation item, the grid lines along the
  // normal for a full 3-D calculation, otherwise one pass.
  int slices = 1;
  bool volume = false, monthly = false;
  if (period == kPeriodAnimation) {
    if (g.Init3DData(g.nx, g.ny, g.nz) < 1) {
      Fail(c, "The grid's volume could not be set up for the monthly slices.");
      return 0;
    }
    slices = 12;
    volume = monthly = true;
  } else if ((s.flags & kInsolationFull3D) && g.Init3DData(g.nx, g.ny, g.nz) > 0) {
    // A volume that cannot be set up is no error here, unlike for the monthly slices: the run
    // falls back to one pass over the current plane.
    slices = std::max(1, g.LineCount(g.NormalAxis()));
    volume = true;
  }
  const uint32_t keptFlags = g.header.displayFlags;
  g.ClearValues();
  g.SetDisplayFlag(kGridShowShading | kGridShowLines);
  g.ClearDisplayFlag(kGridShowContours | kGridLightingResults);
  // Has to be read before the new title is set. When the grid held another analysis, channel 0 is
  // shown and the range is set anew before and after the run; a rerun keeps the channel and range
  // it had.
  const bool titleChanged = WithoutPartial(g.Title()) != kInsolationTitle;
  g.header.vectorChannel = -1;
  g.resultsPresent = 0;
  g.SetTitle(kInsolationTitle);
  for (int ch = 0; ch < 5; ++ch) g.SetChannelName(ch, kChannels[ch].name, kChannels[ch].units, 0);
  if (titleChanged) {
    g.header.shownChannel = 0;
    g.AutoRange(1500.0f);
  }
  fb.Status("Calculating Radiation...", "Press ESC to cancel...");
  fb.Progress(0.0f);

  const int cols = g.header.cols;
  GridBatchDriver driver(g, fb, c.parallel, slices);

  MarkInsolationTargets(*c.model);
  const NodeSky sky(c);
  std::atomic<int>& stop = fb.Flag();
  // The batch's results, node i at i % batch.
  const int batch = driver.BatchNodes();
  std::vector<NodeResult> out(static_cast<std::size_t>(batch));
  PeriodSun days;
  // The settings count days from 0, PreparePeriod from 1: 0..364 becomes 1..365. Monthly runs
  // prepare each month inside the loop instead, where MonthDays already counts from 1.
  if (!monthly) days = PreparePeriod(*c.site, *c.climate, s.startDay + 1, s.stopDay + 1);
  for (int slice = 0; slice < slices && !driver.Stopped(); ++slice) {
    if (monthly) {
      int first = 1, last = 31;
      MonthDays(slice, &first, &last);
      days = PreparePeriod(*c.site, *c.climate, first, last);
    } else if (volume) {
      // A monthly run leaves the plane where it is, so its twelve slices hold the same nodes in
      // different months.
      g.SetPlaneToGridLine(slice);
    }
    GridBatchSteps steps;
    // Returns 0 for a node without a position, -1 when the mask was stopped part way and 1 when
    // the slot holds a result; no radiation is summed from an unfinished mask.
    steps.compute = [&](int i) {
      Vector3D p;
      if (!g.GetNodePoint(i % cols, i / cols, p)) return 0;
      SkyMask mask;
      if (!sky.Mask(p, mask, &stop)) return -1;
      out[std::size_t(i % batch)].radiation = PeriodRadiation(mask, kGridReceiver, mask.VisibleSky(skyModel), days);
      return 1;
    };
    steps.store = [&](int i) { g.SetNodeValues(i % cols, i / cols, out[std::size_t(i % batch)].radiation.Values()); };
    steps.shown = [&](int, int) {
      if (c.legend) c.legend->Invalidate();
      if (c.redraw) c.redraw();
    };
    if (driver.RunSlice(steps) && volume) g.StoreSliceIn3D(slice, 1);
  }
  const bool aborted = driver.Stopped();
  g.header.displayFlags = keptFlags & ~uint32_t(kGridLightingResults);
  if (aborted) {
    g.SetTitle(std::string(kInsolationTitle) + kPartial);
    c.partial = true;
    c.lastMessage = "Calculation aborted!";
    // Cleared only after the driver's state was read; left set, the flag would still ask the next
    // run to stop.
    fb.ClearStop();
    fb.Status("Calculation aborted!", "");
    fb.Progress(-1.0f);
    // The nodes done are on show (the last batches were drawn as the run
    // stopped); the caller draws the grid once more in its own flags.
    if (c.legend) c.legend->Invalidate();
    return 0;
  }
  if (titleChanged) g.AutoRange(2000.0f);
  g.resultsPresent = 1;
  if (volume) g.Update3DSlice(1, 1);
  if (c.legend) c.legend->Invalidate();
  return 1;
}

// Collects one result per surface in a buffer and writes the object values at the end, after an
// interruption too, so the surfaces already calculated keep their new values.
int SurfaceCalculation(InsolationContext& c, int period) {
  Model3DClass& m = *c.model;
  WorkFeedback& fb = FeedbackOf(c);
  const AnalysisSettings& s = c.engine->settings;
  const int skyModel = s.skyModel == 1 ? 1 : 0;
  const bool detailed = (s.flags & kInsolationDetailedShading) != 0;
  // Past this check c.tables is not null in the loop below whenever detailed shading is off.
  if (!detailed && (c.tables == nullptr || c.tables->Count() == 0)) {
    std::string text =
        "ERROR: No shading masks have been generated.  Either re-run inter-zonal adjacencies or select the "
        "'Detailed Shading Calculations' option.";
    // The adjacency run makes the masks only with overshadowing on: say so,
    // or re-running it as told leaves the user where they were.
    if (!(m.options2 & kOption2DetailedShading))
      text += "\nThe inter-zonal adjacencies' Overshadowing Accuracy is None, so they make no shading masks: "
              "choose another accuracy before re-running them.";
    Fail(c, text);
    return 0;
  }
  std::vector<int> surfaces;
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    const ObjectData& d = m.objects[o];
    if ((d.flags & kObjSurface) && (d.flags & kObjClosed) && m.IsValidZone(d.zone) && m.IsActiveThermalZone(d.zone))
      surfaces.push_back(o);
  }
  if (surfaces.empty()) {
    Fail(c, "No surfaces of thermal zones to calculate.\nMake a zone thermal, or show the analysis grid to calculate "
            "on its nodes.");
    return 0;
  }
  fb.Status("Calculating Radiation...", "Press ESC to cancel...");
  fb.Progress(0.0f);
  const bool instant = period == kPeriodAnimation;
  PeriodSun days;
  SunHour now;
  if (instant) now = CurrentHour(*c.site, *c.climate);
  else days = PreparePeriod(*c.site, *c.climate, s.startDay + 1, s.stopDay + 1);
  ObjectShading shading(m, *c.engine);
  shading.SetCandidateSearch(c.search);
  shading.SetParallel(c.parallel);
  shading.SetAbortPoll([&fb] { return fb.Cancelled() ? 1 : 0; });
  shading.SetProgress(nullptr);
  auto diagram = std::make_unique<SunPathDiagram>();
  // A scratch table set: the detailed grid never replaces a stored table.
  ShadingTableSet scratch;
  std::vector<RadiationResult> results(surfaces.size());
  bool aborted = false;
  std::size_t done = 0;
  for (; done < surfaces.size() && !aborted; ++done) {
    const int o = surfaces[done];
    const ObjectData& d = m.objects[o];
    fb.Progress(float(done) / float(surfaces.size()));
    SkyMask mask;
    float visible = 1.0f;
    // The diffuse share by the surface's own facing: each sky cell by its
    // solid angle, luminance and cosine to the surface.
    const Vector3D n = FrontNormal(d);
    if (detailed) {
      diagram->rows = kInsolationSkyRows;
      diagram->columns = kInsolationSkyColumns;
      // Leaving here skips the loop's own increment, so done does not count this surface: it has
      // no full mask and its old values stay.
      if (!shading.CalcObjectSkyShading(o, *diagram, scratch, c.density, false)) {
        aborted = true;
        break;
      }
      mask = SkyMask::FromDiagram(*diagram);
      visible = mask.VisibleSky(skyModel, n);
    } else if (const ShadingTable* t = c.tables->Table(d.shadingMask)) {
      mask = SkyMask::FromTable(t->cells);
      visible = mask.VisibleSky(skyModel, n);
    } else {
      // No table: unshaded, the sky seen over the surface's own tilt.
      visible = SkyMask(kInsolationSkyRows, kInsolationSkyColumns).VisibleSky(skyModel, n);
    }
    results[done] = instant ? RadiationOfHour(mask, n, visible, now) : PeriodRadiation(mask, n, visible, days);
    if (fb.Cancelled()) {
      aborted = true;
      ++done;
    }
  }
  for (std::size_t i = 0; i < std::min(done, surfaces.size()); ++i) {
    const int o = surfaces[i];
    m.SetObjectValue(o, 4, std::fabs(results[i].total));
    m.SetObjectValue(o, 5, std::fabs(results[i].direct));
    m.SetObjectValue(o, 6, std::fabs(results[i].diffuse));
    m.objects[o].tags |= kTagValueSet;
  }
  // Set after an interrupted run as well, so that the values already written have their codes and
  // range; the display mode changes only when the run completed.
  m.valueChannelCodes[0] = kValueCodeTotal;
  m.valueChannelCodes[1] = kValueCodeDirect;
  m.valueChannelCodes[2] = kValueCodeDiffuse;
  m.CalcValueRange(0);
  fb.Progress(-1.0f);
  if (aborted) {
    fb.ClearStop();
    c.partial = true;
    c.lastMessage = " Calculation Interrupted.";
    fb.Status(c.lastMessage.c_str(), "");
    return 0;
  }
  m.displayMode = kDisplayObjectValues;
  return 1;
}

}  // namespace

// The results count from 0, hence the - 1 on days that MonthDays counts from 1. A refused period
// leaves both outputs untouched.
bool PeriodPresetDays(int period, float latitude, int* startDay, int* stopDay) {
  if (period < kPeriodFullYear || period > 11) return false;
  int firstMonth = 0, lastMonth = 11;
  if (period >= 0) {
    firstMonth = lastMonth = period;
  } else if (period > kPeriodFullYear) {
    // Summer, autumn, winter, spring in the north; six months on in the south.
    static constexpr int kNorth[4][2] = {{5, 7}, {8, 10}, {11, 1}, {2, 4}};
    // Summer (-4) gives row 0 and spring (-1) row 3. Northern winter is row 2, December to
    // February, so startDay comes out larger than stopDay and the period runs over the year's end.
    // Southern summer, 5 + 6 = 11 and (7 + 6) % 12 = 1, gives the same months.
    const int k = period + 4;
    const int shift = latitude > 0.0f ? 0 : 6;
    firstMonth = (kNorth[k][0] + shift) % 12;
    lastMonth = (kNorth[k][1] + shift) % 12;
  }
  int first = 1, last = 31, unused = 0;
  MonthDays(firstMonth, &first, &unused);
  MonthDays(lastMonth, &unused, &last);
  *startDay = first - 1;
  *stopDay = last - 1;
  return true;
}

// Also takes the kTagValueSet mark off every object and the target mark off those that do not
// qualify, so no mark from an earlier run remains. The return value counts the targets.
int MarkInsolationTargets(Model3DClass& m) {
  int marked = 0;
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    ObjectData& o = m.objects[k];
    o.tags &= ~kTagValueSet;
    if ((o.flags & kObjSurface) && (o.flags & kObjClosed) && !IsObjectOnZoneOff(m, k)) {
      o.tags |= kTagRayTarget;
      ++marked;
    } else {
      o.tags &= ~kTagRayTarget;
    }
  }
  return marked;
}

// Marks the model and builds a NodeSky on each call, so it changes the objects' tags and repeats
// the setup for every point. With no stop flag the mask is always filled to the end.
SkyMask PointSkyMask(InsolationContext& c, const Vector3D& point) {
  MarkInsolationTargets(*c.model);
  const NodeSky sky(c);
  SkyMask mask;
  sky.Mask(point, mask, nullptr);
  return mask;
}

int CalcInsolation(InsolationContext& c, int period) {
  if (!c.model || !c.engine || !c.grid || !c.site) return 0;
  c.partial = false;
  c.lastMessage.clear();
  if (c.climate == nullptr) {
    Fail(c, kNoClimateMessage);
    return 0;
  }
  if (period < kPeriodCustom || period > 11) period = kPeriodFullYear;
  const auto start = std::chrono::steady_clock::now();
  // Apart from the animation item the period is only recorded here: the days summed come from
  // startDay and stopDay in the settings, which have to be set before the call, for a preset from
  // PeriodPresetDays.
  c.engine->settings.insolationPeriod = period;
  int done = 0;
  if (c.grid->header.shownInViews) {
    if (!c.grid->HasNodes()) {
      Fail(c, "The analysis grid has no nodes.");
      return 0;
    }
    done = GridCalculation(c, period);
  } else {
    done = SurfaceCalculation(c, period);
  }
  c.model->SetModified(1);
  if (done) {
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char text[64];
    std::snprintf(text, sizeof text, "Calculation completed in %0.1f sec.", sec);
    c.lastMessage = text;
    FeedbackOf(c).Status(text, "");
    FeedbackOf(c).Progress(-1.0f);
  }
  return done;
}
