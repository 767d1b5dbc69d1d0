// The engine's calculation runs over one day or the whole year: the daily
// temperatures and gains, the annual temperature distribution and gain
// profiles, the monthly loads and discomfort with their comfort models, and
// the rounding of the graph axis.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "analysis/grid/grid_batches.h"
#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_axis.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_files.h"
#include "analysis/thermal/zone_solution.h"
#include "common/calendar.h"
#include "common/time_text.h"
#include "common/work_feedback.h"
#include "model/model3d.h"

namespace {

// Days solved together between two Esc polls: at most this many, fewer
// for a large model so that a batch's solutions stay within kBatchBytes
// (each holds every zone's gains and every surface's sun), but never fewer
// than the cores can work on at once.
constexpr int kDayBatch = 32;
constexpr std::size_t kBatchBytes = std::size_t(96) << 20;
// Loads are counted while the zone is this close to its thermostat limit.
constexpr float kRunSetPointMargin = 0.01f;
// The distribution bins: 2 degrees wide from 0 up to 48 degC.
constexpr int kBins = 24;
// The three constants must agree: 24 bins of 2 K end exactly at 48, so a temperature just under
// the top still lands in the last bin (47.9 / 2 = 23.95, bin 23).
constexpr float kBinWidth = 2.0f;
constexpr float kDistributionTop = 48.0f;
// The half-width of the comfort band of the neutrality models, K.
constexpr float kComfortHalfBand = 1.75f;
// The running mean of the monthly run spans 60 days centred on the day.
constexpr int kRunningMeanDays = 60;

const char* kAborted = "Calculation aborted!";

// A zone's monthly pair as one 24-value array (heating, then cooling): the
// temperature distribution keeps its bins there.
float& Bin(ZoneData& z, int k) {
  // k must lie in 0..23, as nothing checks it here. Bin 13, for 26 to 28 degC, is cooling[1].
  // Filling the bins therefore replaces any monthly loads the zone held.
  float* const halves[2] = {z.heating, z.cooling};
  return halves[k / 12][k % 12];
}

// Relies on the numeric order of SystemType: mixed mode (2) and the values above it are
// mechanical, while none (0) and natural ventilation (1) are not.
bool IsMechanical(const ZoneData& z) { return z.systemType >= kSystemMixedMode; }

bool IsWithinBand(const ZoneData& z, float t) {
  return t >= z.values[kValueComfortLower] && t <= z.values[kValueComfortUpper];
}

}  // namespace

// --- Storing a solved day.

namespace thermal_detail {

bool RunYear(ThermalAnalysisClass& engine, const DaySolver& solver, LoadGains loads, int showProgress,
             const char* statusFormat, const std::function<bool(const DaySolution&)>& take);

// Replaces the engine's results with the day's blocks and copies its temperatures, mean gains and
// success flag into the model's zones. Zone 0 gathers the sums of the other zones, so its totals
// are zeroed before the loop adds to them.
void ApplyDay(ThermalAnalysisClass& engine, const DaySolution& day, bool display) {
  Model3DClass& m = engine.Model();
  engine.results = day.blocks;
  const int zones = std::min<int>(m.GetZoneCount(), int(day.blocks.size()));
  if (zones == 0) return;
  ZoneData& outside = m.zones[0];
  outside.values[kValueInternal] = outside.values[kValueInterZonal] = outside.values[kValueSolar] = 0.0f;
  for (int z = 0; z < zones; ++z) {
    ZoneData& zone = m.zones[z];
    // An unsolved zone keeps its earlier temperatures, gains and flag, and adds nothing to the
    // totals of zone 0.
    if (!day.solved[std::size_t(z)]) continue;
    std::copy(day.temperatures[std::size_t(z)].begin(), day.temperatures[std::size_t(z)].end(), zone.temperature);
    if (z == 0) continue;
    const ZoneResultBlock& b = day.blocks[std::size_t(z)];
    outside.values[kValueInternal] += b.meanInternal;
    outside.values[kValueInterZonal] += b.meanInterZonal;
    outside.values[kValueSolar] += b.meanSolar;
    zone.values[kValueInternal] = b.meanInternal;
    zone.values[kValueSolar] = b.meanSolar;
    // A mean in watts over 24 hours becomes the day's energy: 50 W is stored as 1200 Wh.
    zone.values[kValueInterZonal] = b.meanInterZonal * 24.0f;
    if (day.ok) zone.flags |= kZoneDaySolved;
    else zone.flags &= ~kZoneDaySolved;
  }
  if (day.ok) outside.flags |= kZoneDaySolved;
  else outside.flags &= ~kZoneDaySolved;
  // The runs over the year pass false here, so stepping through their days leaves the values shown
  // on the objects alone.
  if (display)
    for (const auto& [object, value] : day.display) m.SetObjectValue(object, 6, value);
}

// Solves the year in batches of days on the workers and hands the days to
// `take` in day order on this thread, with the progress (the days solved)
// and the month in the status bar; false when `take` refused a day or Esc
// stopped the run (heard while a batch is solved and after each day taken).
bool RunYear(ThermalAnalysisClass& engine, const DaySolver& solver, LoadGains loads, int showProgress,
             const char* statusFormat, const std::function<bool(const DaySolution&)>& take) {
  WorkFeedback& feedback = engine.Feedback();
  // A stop request left over from earlier would make the workers skip the first batch and end this
  // run at once.
  feedback.ClearStop();
  const Model3DClass& m = engine.Model();
  // At least 1, because the batch size divides by it.
  const std::size_t dayBytes = std::max<std::size_t>(1, DaySolution::Bytes(m.GetZoneCount(), m.GetObjectCount()));
  const int cores = engine.links.parallel ? std::max(1, int(std::thread::hardware_concurrency())) : 1;
  // The lower bound is itself capped at kDayBatch, since std::clamp needs its low limit not to
  // exceed the high one. With 8 cores and 20 MiB a day, 96 / 20 gives 4, which is raised to 8;
  // with 1 MiB a day, 96 is cut to 32.
  const int batch = std::clamp(int(kBatchBytes / dayBytes), std::min(cores, kDayBatch), kDayBatch);
  std::vector<DaySolution> days(static_cast<std::size_t>(batch));
  int shownMonth = -1;
  for (int first = 0; first < kDaysInYear; first += batch) {
    // The last batch may be short: with 32 days a batch, eleven batches cover 352 days and the
    // twelfth solves 13.
    const int n = std::min(batch, kDaysInYear - first);
    // This thread hears Esc while the workers solve the batch; the bar
    // moves on with every day solved.
    const bool stopped = ForEachIndexPolled(
        engine.links.parallel, 0, n, feedback,
        [&](int i) {
          // Each index writes its own slot of `days`, so the workers share no output. After a stop
          // the remaining days are skipped, and their slots still hold an earlier batch or
          // nothing.
          if (!feedback.StopRequested()) solver.Solve(first + i, loads, days[std::size_t(i)]);
        },
        [&](int solved) {
          if (showProgress) feedback.Progress(float(first + solved) / float(kDaysInYear));
        });
    // Must come before any day is taken, because a stopped batch can contain slots that were not
    // solved this time.
    if (stopped || feedback.StopRequested()) {
      feedback.ClearStop();  // the run that heard the stop owns it
      return false;
    }
    // The order matters to the callers: the monthly run slides its running mean by one day per
    // call, and the annual run closes a month when the month number changes.
    for (int i = 0; i < n; ++i) {
      const DaySolution& day = days[std::size_t(i)];
      const int month = day.blocks.empty() ? 0 : day.blocks[0].month;
      if (showProgress && month != shownMonth) {
        shownMonth = month;
        char text[64];
        std::snprintf(text, sizeof text, statusFormat, GetMonthName(month));
        feedback.Status(text, nullptr);
      }
      // The day is handed over before the cancel test, so a caller may already have counted a day
      // when the run returns false; it has to treat its sums as incomplete.
      if (!take(day) || feedback.Cancelled()) return false;
    }
    // The zone records keep the year's last day, as after a daily solution.
    if (first + n == kDaysInYear) ApplyDay(engine, days[std::size_t(n - 1)], false);
  }
  return true;
}

}  // namespace thermal_detail

using thermal_detail::ApplyDay;
using thermal_detail::RunYear;

namespace {

// A run needs objects and a climate: a clear message (or the climate
// question) otherwise.
bool CanRun(ThermalAnalysisClass& engine) {
  // The link is tested first because Model() is used right after it.
  if (!engine.links.model || engine.Model().GetObjectCount() == 0) {
    engine.Message("There are no objects in the model to calculate.");
    return false;
  }
  return engine.CheckClimateLoaded() != 0;
}

}  // namespace

// --- Axis rounding.

float DecimalAxisMaximum(float v) {
  // The step is the power of ten of the value: 730 has a logarithm of 2.86, so the step is 100 and
  // 830 is rounded to it. Truncation goes towards zero, so 0.5 gets a step of 1. Zero or a
  // negative value skips the logarithm and uses a step of 10.
  const int e = v > 0.0f ? int(std::trunc(std::log10(v))) : 1;
  const float step = std::pow(10.0f, float(e));
  return RoundToStep(step + v, step);
}

// Half a step is added before rounding, and the step grows with the size: 230 passes 235 with step
// 10, 2300 passes 2350 with step 100, and 7200 passes 7700 with step 1000.
float BandAxisMaximum(float v) {
  if (v <= 500.0f) return RoundToStep(v + 5.0f, 10.0f);
  if (v <= 5000.0f) return RoundToStep(v + 50.0f, 100.0f);
  return RoundToStep(v + 500.0f, 1000.0f);
}

// --- The daily solution.

int ThermalAnalysisClass::CalcZoneTemperatures() {
  // Expects the result buffer to exist already, which CalcDailyTemperatures sees to; with empty
  // results it returns 0. A failed solution still reaches the zones through ApplyDay, but
  // graphCode keeps its earlier value.
  Model3DClass& m = Model();
  if (m.GetObjectCount() == 0 || results.empty()) {
    resultState = 0;
    return 0;
  }
  const DaySolver solver(*this);
  DaySolution day;
  solver.Solve(GraphDay(), LoadGains::kNone, day);
  ApplyDay(*this, day, true);
  resultState = day.ok;
  if (day.ok) graphCode = kGraphTemperatures;
  return day.ok;
}

int ThermalAnalysisClass::CalcDailyTemperatures() {
  if (!CanRun(*this)) return 0;
  if (!CreateResultBuffer(Model().GetZoneCount())) return 0;
  return CalcZoneTemperatures();
}

// Solves the graph day and sums the gains of the shown zones by path. The mode decides where they
// go: the hourly mode fills one table row per path, the resource mode adds heating and cooling to
// columns 1 and 2 of the day's row, and other modes add each path's daily sum to that row.
int ThermalAnalysisClass::CalcDailyGains(int mode, bool ctrlAndShift) {
  if (!CanRun(*this)) return 0;
  Model3DClass& m = Model();
  if (!CreateResultBuffer(m.GetZoneCount())) return 0;
  // The row is both the day solved and an index into the table, so a graph day outside the year is
  // brought to its nearest end.
  const int row = std::clamp(GraphDay(), 0, kDaysInYear - 1);
  char date[64];
  FormatDateText(date, sizeof date, row + 1, 0, 0, 0);
  char status[96];
  std::snprintf(status, sizeof status, " Working: %s", date);
  Feedback().Status(status, nullptr);
  const DaySolver solver(*this);
  DaySolution day;
  solver.Solve(row, ctrlAndShift ? LoadGains::kNone : LoadGains::kAll, day);
  ApplyDay(*this, day, true);
  float* dayRow = graph->rows[row];
  // Series 0 takes the signed system load, negative for heating and positive for cooling; series 1
  // to 6 take the gain paths.
  float series[7][kHoursInDay] = {};
  if (day.ok) {
    const bool everyHour = (m.options2 & kOpt2EverySystemHour) != 0;
    for (int z = 1; z < m.GetZoneCount(); ++z) {
      const ZoneData& zone = m.zones[z];
      if (!(zone.flags & kZoneThermal) || !day.solved[std::size_t(z)]) continue;
      const ZoneResultBlock& b = day.blocks[std::size_t(z)];
      const bool shown = selectedZone == 0 || selectedZone == z;
      for (int h = 0; h < kHoursInDay && shown; ++h) {
        series[1][h] += b.Conduction(h);
        series[2][h] += b.indirectSolar[h];
        series[3][h] += b.directSolar[h];
        series[4][h] += b.ventilation[h];
        series[5][h] += b.internal[h];
        series[6][h] += b.interZonal[h];
        bool on = solver.SystemRuns(z, row, h);
        // A mixed-mode system rests while the outdoor air is within the zone's own band, limits
        // included, so such an hour adds its gains to the paths but no load.
        if (zone.systemType == kSystemMixedMode && IsWithinBand(zone, ClimateData().GetTemperature(row, h))) on = false;
        if (!on) continue;
        const float F = b.Sum(h);
        const float t = day.temperatures[std::size_t(z)][std::size_t(h)];
        // A negative sum is heat lost, hence heating. A zone held at its lower limit of 18 must
        // count despite rounding, so the test accepts temperatures below 18.01; a zone floating
        // above that needs no heat. Cooling mirrors this at the upper limit.
        if (F < 0.0f && zone.systemType != kSystemCoolingOnly &&
            (everyHour || t < zone.values[kValueComfortLower] + kRunSetPointMargin)) {
          if (mode == kGraphResourceLoads) dayRow[1] += -F;
          series[0][h] += F;
        } else if (F > 0.0f && zone.systemType != kSystemHeatingOnly &&
                   (everyHour || t > zone.values[kValueComfortUpper] - kRunSetPointMargin)) {
          if (mode == kGraphResourceLoads) dayRow[2] += F;
          series[0][h] += F;
        }
      }
      if (Feedback().Cancelled()) {
        day.ok = 0;
        break;
      }
    }
  }
  float peak = 0.0f;
  if (mode == kGraphHourlyGains) {
    for (int s = 0; s < 7; ++s)
      for (int h = 0; h < kHoursInDay; ++h) {
        // In this mode the table's first index is the path and not the day, so rows 0 to 6 are
        // overwritten whatever day was solved.
        graph->rows[s][h] = series[s][h];
        peak = std::max(peak, std::fabs(series[s][h]));
      }
  } else if (mode != kGraphResourceLoads) {
    for (int s = 0; s < 7; ++s) {
      float sum = 0.0f;
      for (int h = 0; h < kHoursInDay; ++h) sum += series[s][h];
      // Adds to what the row already holds, so solving a day again without clearing its row would
      // count it twice.
      dayRow[s] += sum;
      if (s >= 4) peak = std::max(peak, std::fabs(sum));
    }
  }
  // The resource mode never raises the peak above 0, so the axis then comes from the fallback step
  // of 10.
  if (!scaleLock) graphMaximum = DecimalAxisMaximum(peak);
  resultState = day.ok;
  // The mode is stored as it is, so callers must pass a GraphCode value.
  if (day.ok) graphCode = mode;
  Feedback().Status(day.ok ? nullptr : kAborted, nullptr);
  return day.ok;
}

// --- Discomfort.

void ThermalAnalysisClass::ComfortBand(int zone, float tm, float& lower, float& upper) const {
  // The zone may be null, and every use below allows for that. The neutrality models find a
  // neutral temperature from the outdoor mean tm and put 1.75 K on either side: with
  // kComfortNeutrality and tm = 20, neutral is 23.8 and the band runs from 22.05 to 25.55.
  const ZoneData* z = Model().GetZone(zone);
  float neutral = 0.0f;
  switch (comfortModel) {
    case kComfortNeutrality:
      neutral = 0.31f * tm + 17.6f;
      break;
    case kComfortAdaptiveFreeRun:
      // Humphreys' free-running buildings (1978): 11.9 + 0.534 Tm.
      if (z && !IsMechanical(*z)) {
        neutral = 0.534f * tm + 11.9f;
      } else {
        // This branch serves mechanical zones and a null zone. The exponential flattens the
        // response away from 22 degC: at tm = 10, x is -12, the factor is about 0.88 and neutral
        // is about 20.8.
        const float x = tm - 22.0f;
        neutral = 23.9f + 0.295f * x * std::exp(-(x * 0.02946289149f) * (x * 0.02946289149f));
      }
      break;
    case kComfortAdaptiveAverage: {
      const float x = tm - 22.0f;
      neutral = 24.2f + 0.43f * x * std::exp(-(x * 0.03535567812f) * (x * 0.03535567812f));
      break;
    }
    default:
      // The zone's thermostat limits are the band itself, so this case returns before the
      // half-width is applied; without a zone it is 18 to 26.
      lower = z ? z->values[kValueComfortLower] : 18.0f;
      upper = z ? z->values[kValueComfortUpper] : 26.0f;
      return;
  }
  lower = neutral - kComfortHalfBand;
  upper = neutral + kComfortHalfBand;
}

namespace {

// One hour of discomfort of the zone (and, when asked, of zone 0): above
// the band into the heating array, below it into the cooling array.
void AddDiscomfort(ThermalAnalysisClass& e, int zone, int month, float t, float tm, bool toOutside) {
  Model3DClass& m = e.Model();
  if (!m.IsValidZone(zone) || month < 0 || month > 11) return;
  float lower = 0.0f, upper = 0.0f;
  e.ComfortBand(zone, tm, lower, upper);
  // Decides the unit of the monthly arrays: an hour at 27 with an upper limit of 25.5 adds 1 when
  // hours are counted, otherwise 1.5 degree-hours.
  const bool hours = (e.thermalOptions & kDiscomfortHours) != 0;
  float amount = 0.0f;
  if (t < lower) {
    amount = hours ? 1.0f : lower - t;
    m.zones[zone].cooling[month] += amount;
    // Zone 0 is left out here because the line above has already counted it.
    if (toOutside && zone != 0) m.zones[0].cooling[month] += amount;
  } else if (t > upper) {
    amount = hours ? 1.0f : t - upper;
    m.zones[zone].heating[month] += amount;
    if (toOutside && zone != 0) m.zones[0].heating[month] += amount;
  }
}

}  // namespace

// Counts one hour and always adds it to zone 0 as well. It returns 1 even when the zone or month
// is out of range and nothing was counted.
int ThermalAnalysisClass::CalcDiscomfort(int zone, int month, float temperature, float runningMean) {
  AddDiscomfort(*this, zone, month, temperature, runningMean, true);
  return 1;
}

// --- The annual distribution and the gain profiles.

int ThermalAnalysisClass::CalcAnnualDistribution(int showProgress, int kind, bool ctrl) {
  if (!CanRun(*this)) return 0;
  Model3DClass& m = Model();
  if (kind < 0 || kind > 6) return 0;
  if (!CreateResultBuffer(m.GetZoneCount())) return 0;
  const std::int64_t start = GetTimeSeconds();
  const int keptDay = GraphDay();
  for (int z = 0; z < m.GetZoneCount(); ++z) {
    ZoneData& zone = m.zones[z];
    // The monthly arrays are about to hold temperature bins, so they must no longer pass for loads
    // or discomfort.
    zone.flags &= ~kZoneMonthlyFilled;
    std::fill(zone.heating, zone.heating + 12, 0.0f);
    std::fill(zone.cooling, zone.cooling + 12, 0.0f);
  }
  for (int r = 0; r < 12; ++r) std::fill(graph->rows[r], graph->rows[r] + kHoursInDay, 0.0f);
  const DaySolver solver(*this);
  const LoadGains loads = gainsDisplay == 0 && kind > 0 ? LoadGains::kAll : LoadGains::kNone;
  double accumulator[kHoursInDay] = {};
  int daysCounted = 0, profileZones = 0, previousMonth = -1;
  float largest = -1e30f, smallest = 1e30f;
  bool shownOnce = false;
  // Closes a month by turning its sums into the mean per day and zone: 12400 W summed at one hour
  // over 31 days and 2 zones gives 200 W. The sums and the day count restart for the next month,
  // while the zone count holds for the year. The lower bounds of 1 avoid dividing by zero.
  auto flush = [&](int month) {
    const double divisor = double(std::max(1, daysCounted)) * double(std::max(1, profileZones));
    for (int h = 0; h < kHoursInDay; ++h) {
      const float v = float(accumulator[h] / divisor);
      graph->rows[month][h] = v;
      largest = std::max(largest, v);
      smallest = std::min(smallest, v);
      accumulator[h] = 0.0;
    }
    daysCounted = 0;
  };
  const bool done = RunYear(*this, solver, loads, showProgress, " Working: %s", [&](const DaySolution& day) {
    const int d = day.day;
    const int month = day.blocks[0].month;
    // The month closes before the first day of the next one is counted.
    if (kind > 0 && previousMonth >= 0 && month != previousMonth) flush(previousMonth);
    previousMonth = month;
    for (int h = 0; h < kHoursInDay; ++h) {
      const float t = day.temperatures[0][std::size_t(h)];
      // The cast truncates towards zero, so 21.5 goes to bin 10, and values between -2 and 0 fall
      // into bin 0. Anything at or below -2, or from 48 up, is not counted.
      if (t > -kBinWidth && t < kDistributionTop) Bin(m.zones[0], int(t / kBinWidth)) += 1.0f;
    }
    if (day.ok) {
      for (int z = 1; z < m.GetZoneCount(); ++z) {
        if (!day.solved[std::size_t(z)]) continue;
        const bool profiled = (selectedZone == 0 || selectedZone == z) && m.IsActiveThermalZone(z);
        // Counted on day 0 alone, which RunYear hands over first, so the divisor is ready before
        // any month is closed.
        if (d == 0 && profiled) ++profileZones;
        const ZoneResultBlock& b = day.blocks[std::size_t(z)];
        for (int h = 0; h < kHoursInDay; ++h) {
          // The bins take just the hours in which the zone's HVAC is on, whereas the gain profile
          // below takes every hour of the day.
          if (solver.Operation().IsZoneHvacOn(z, h, IsWeekday(d + 1), 0)) {
            const float t = day.temperatures[std::size_t(z)][std::size_t(h)];
            if (t > -kBinWidth && t < kDistributionTop) Bin(m.zones[z], int(t / kBinWidth)) += 1.0f;
          }
          if (kind == 0 || !profiled) continue;
          float v = 0.0f;
          switch (kind) {
            case 1: v = b.Fabric(h); break;
            case 2: v = b.indirectSolar[h]; break;
            case 3: v = b.directSolar[h]; break;
            case 4: v = b.ventilation[h]; break;
            case 5: v = b.internal[h]; break;
            default: v = b.interZonal[h]; break;
          }
          accumulator[h] += v;
        }
      }
    }
    ++daysCounted;
    if (ctrl && showProgress && host.showDay) {
      ApplyDay(*this, day, false);
      SetGraphDay(day.day);  // the graph names the day it shows
      resultState = day.ok;  // and draws its zones, as after a daily solution
      host.showDay(!shownOnce);
      shownOnce = true;
    }
    return day.ok != 0;
  });
  // No later month follows December to close it, so the last one is closed here.
  if (done && kind > 0 && previousMonth >= 0) flush(previousMonth);
  if (done && kind == 0) {
    for (int z = 0; z < m.GetZoneCount(); ++z)
      for (int k = 0; k < kBins; ++k) {
        largest = std::max(largest, Bin(m.zones[z], k));
        smallest = std::min(smallest, Bin(m.zones[z], k));
      }
  }
  if (done && !scaleLock) {
    // The axis is symmetric about zero because gains can be negative: the larger magnitude of the
    // two extremes sets both ends.
    graphMaximum = BandAxisMaximum(std::max(std::fabs(largest), std::fabs(smallest)));
    graphMinimum = -graphMaximum;
    if (graphMaximum == graphMinimum) graphMaximum = graphMinimum + 1.0f;
  }
  resultState = done ? 1 : 0;
  if (done) graphCode = kind + kGraphDistribution;
  m.zones[0].flags &= ~kZoneMonthlyFilled;
  SetGraphDay(keptDay);
  Feedback().Progress(-1.0f);
  Feedback().Status(done ? GetElapsedText(start).c_str() : kAborted, nullptr);
  return done ? 1 : 0;
}

// --- Monthly loads and discomfort.

int ThermalAnalysisClass::CalcMonthlyLoads(int showProgress, bool ctrl) {
  if (!CanRun(*this)) return 0;
  Model3DClass& m = Model();
  const std::int64_t start = GetTimeSeconds();
  const int keptDay = GraphDay();
  const int zones = m.GetZoneCount();
  // A single mechanical zone turns the whole run into a loads run, with zone 0 summing loads; with
  // none, it is a discomfort run and zone 0 averages discomfort.
  int conditioned = 0;
  for (int z = 0; z < zones; ++z) {
    ZoneData& zone = m.zones[z];
    zone.flags &= ~(kZoneMonthlyFilled | kZoneDiscomfort);
    std::fill(zone.heating, zone.heating + 12, 0.0f);
    std::fill(zone.cooling, zone.cooling + 12, 0.0f);
    zone.values[kValuePeakHeating] = zone.values[kValuePeakCooling] = 0.0f;
    zone.peakHeatingDay = zone.peakHeatingHour = zone.peakCoolingDay = zone.peakCoolingHour = 0;
    if (z > 0 && zone.systemType >= kSystemMixedMode) ++conditioned;
  }
  if (!CreateResultBuffer(zones)) return 0;
  const DaySolver solver(*this);
  // The running mean of the daily mean outdoor temperatures over 60 days
  // centred on the day, kept as the engine's running sum.
  runningMeanSum = 0.0f;
  for (int i = -kRunningMeanDays / 2; i < kRunningMeanDays / 2; ++i) runningMeanSum += solver.DailyMean(i);
  const bool percentage = (thermalOptions & kDiscomfortPercentage) != 0;
  const bool everyHour = (m.options2 & kOpt2EverySystemHour) != 0;
  const bool withInterZonal = (m.options2 & kOpt2InterZonalGains) != 0;
  std::unique_ptr<LoadsFileWriter> loadsFile;
  if (conditioned > 0 && (m.options2 & kOpt2SaveLoads)) {
    loadsFile = std::make_unique<LoadsFileWriter>(*this);
    if (!loadsFile->Start()) loadsFile.reset();  // reported once; the run goes on without it
  }
  peakHeatingLoad = peakCoolingLoad = 0.0f;
  bool shownOnce = false;
  const bool done = RunYear(
      *this, solver, conditioned > 0 ? LoadGains::kMechanical : LoadGains::kNone, showProgress,
      conditioned > 0 ? " Working: %s..." : " Working: %s", [&](const DaySolution& day) {
        const int Y = day.day;
        // The starting sum covers days -30 to 29, so after this step day 0 is judged by days -29
        // to 30. The sum is right only if each day passes here once and in order.
        runningMeanSum += solver.DailyMean(Y + kRunningMeanDays / 2) - solver.DailyMean(Y - kRunningMeanDays / 2);
        const float tm = runningMeanSum / float(kRunningMeanDays);
        if (!day.ok) return false;
        const int month = day.blocks[0].month;
        // Sums the visible zones hour by hour, because zone 0's peak is the largest load at one
        // time: 3000 W at 10 h in one zone and 2000 W at 15 h in another do not make a peak of
        // 5000 W.
        float heatingHour[kHoursInDay] = {}, coolingHour[kHoursInDay] = {};
        for (int z = 1; z < zones; ++z) {
          ZoneData& zone = m.zones[z];
          if (!m.IsActiveThermalZone(z) || !day.solved[std::size_t(z)]) continue;
          const auto& temperature = day.temperatures[std::size_t(z)];
          if (conditioned > 0 && zone.systemType > kSystemNaturalVentilation) {
            const ZoneResultBlock& b = day.blocks[std::size_t(z)];
            // A hidden zone still keeps its own loads and peaks and counts in the engine's peaks,
            // but stays out of zone 0.
            const bool shown = !(zone.flags & kZoneHidden);
            for (int h = 0; h < kHoursInDay; ++h) {
              if (!solver.SystemRuns(z, Y, h)) continue;
              if (zone.systemType == kSystemMixedMode && IsWithinBand(zone, ClimateData().GetTemperature(Y, h)))
                continue;
              const float F = b.SumWithoutInterZonal(h) + (withInterZonal ? b.interZonal[h] : 0.0f);
              const float t = temperature[std::size_t(h)];
              if (F > 0.0f && (everyHour || t > zone.values[kValueComfortUpper] - kRunSetPointMargin) &&
                  zone.systemType != kSystemHeatingOnly) {
                peakCoolingLoad = std::max(peakCoolingLoad, F);
                // The strict comparison keeps the earliest of equal peaks. The day is stored from
                // 1, the hour from 0.
                if (F > zone.values[kValuePeakCooling])
                  zone.values[kValuePeakCooling] = F, zone.peakCoolingDay = Y + 1, zone.peakCoolingHour = h;
                zone.cooling[month] += F;
                if (shown) m.zones[0].cooling[month] += F, coolingHour[h] += F;
              } else if (F < 0.0f && (everyHour || t < zone.values[kValueComfortLower] + kRunSetPointMargin) &&
                         zone.systemType != kSystemCoolingOnly) {
                peakHeatingLoad = std::max(peakHeatingLoad, -F);
                if (-F > zone.values[kValuePeakHeating])
                  zone.values[kValuePeakHeating] = -F, zone.peakHeatingDay = Y + 1, zone.peakHeatingHour = h;
                // Heating is stored as a positive amount: an hour at -1500 W adds 1500 Wh.
                zone.heating[month] += -F;
                if (shown) m.zones[0].heating[month] += -F, heatingHour[h] += -F;
              }
            }
          } else if (zone.occupants > 0) {
            for (int h = 0; h < kHoursInDay; ++h)
              if (solver.Operation().GetZoneOccupants(z, Y, h) > 0.0f)
                // With conditioned zones, zone 0 sums their loads: discomfort stays in its own zone.
                AddDiscomfort(*this, z, month, temperature[std::size_t(h)], tm, conditioned == 0);
          }
          // Runs after each zone on the sums so far. The loads added are positive, so the sums can
          // only grow, and the last zone's pass leaves the peak of the full sums.
          ZoneData& outside = m.zones[0];
          for (int h = 0; h < kHoursInDay; ++h) {
            if (coolingHour[h] > outside.values[kValuePeakCooling])
              outside.values[kValuePeakCooling] = coolingHour[h], outside.peakCoolingDay = Y + 1,
              outside.peakCoolingHour = h;
            if (heatingHour[h] > outside.values[kValuePeakHeating])
              outside.values[kValuePeakHeating] = heatingHour[h], outside.peakHeatingDay = Y + 1,
              outside.peakHeatingHour = h;
          }
        }
        if (loadsFile) loadsFile->AddDay(day);
        if (ctrl && showProgress && host.showDay) {
          ApplyDay(*this, day, false);
          SetGraphDay(day.day);  // the graph names the day it shows
          resultState = day.ok;  // and draws its zones, as after a daily solution
          host.showDay(!shownOnce);
          shownOnce = true;
        }
        return true;
      });
  // The zones keep their partial sums, but kZoneMonthlyFilled was cleared at the start and is not
  // set, which marks them as not filled.
  if (!done) {
    if (loadsFile) loadsFile->Cancel();
    resultState = 0;
    SetGraphDay(keptDay);
    Feedback().Progress(-1.0f);
    Feedback().Status(kAborted, nullptr);
    return 0;
  }
  if (loadsFile) loadsFile->Finish();
  auto daysOf = [](int month) { return float(GetMonthLength(month)); };
  float largest = 0.0f;
  if (conditioned > 0) {
    for (int z = 1; z < zones; ++z) {
      ZoneData& zone = m.zones[z];
      if (IsMechanical(zone) || zone.occupants == 0) continue;
      if (percentage && m.IsActiveThermalZone(z))
        for (int month = 0; month < 12; ++month) {
          // Hours over days x 24, times 100, is hours over days x 0.24: 186 hours in a month of 31
          // days give 186 / 7.44 = 25 percent.
          zone.heating[month] /= daysOf(month) * 0.24f;
          zone.cooling[month] /= daysOf(month) * 0.24f;
        }
      zone.flags |= kZoneMonthlyFilled | kZoneDiscomfort;
    }
    for (int z = 0; z < zones; ++z) {
      ZoneData& zone = m.zones[z];
      // Zones without a mechanical system hold discomfort, in another unit than the loads, so they
      // must not affect the axis.
      if (z > 0 && !IsMechanical(zone)) continue;
      if (z > 0) zone.flags |= kZoneMonthlyFilled;
      for (int month = 0; month < 12; ++month) largest = std::max({largest, zone.heating[month], zone.cooling[month]});
    }
    m.zones[0].flags |= kZoneMonthlyFilled;
    if (!scaleLock) graphMaximum = DecimalAxisMaximum(largest);
  } else {
    int counted = 0;
    for (int z = 1; z < zones; ++z) {
      ZoneData& zone = m.zones[z];
      if (m.IsActiveThermalZone(z) && !IsMechanical(zone) && zone.occupants > 0) {
        ++counted;
        if (percentage)
          for (int month = 0; month < 12; ++month) {
            zone.heating[month] /= daysOf(month) * 0.24f;
            zone.cooling[month] /= daysOf(month) * 0.24f;
          }
      }
      zone.flags |= kZoneMonthlyFilled | kZoneDiscomfort;
    }
    ZoneData& outside = m.zones[0];
    counted = std::max(1, counted);
    for (int month = 0; month < 12; ++month) {
      // Zone 0 holds the sum over the counted zones, so it is also divided by their number: 372
      // hours from 2 zones in 31 days give 372 / 14.88 = 25 percent.
      const float divisor = percentage ? daysOf(month) * float(counted) * 0.24f : float(counted);
      outside.heating[month] /= divisor;
      outside.cooling[month] /= divisor;
      largest = std::max({largest, outside.heating[month], outside.cooling[month]});
    }
    outside.flags |= kZoneMonthlyFilled | kZoneDiscomfort;
    if (!scaleLock) {
      graphMaximum = DecimalAxisMaximum(largest);
      // An axis rounded above 70 is set to 100, the full range of a percentage.
      if (percentage && graphMaximum > 70.0f) graphMaximum = 100.0f;
    }
  }
  resultState = 1;
  graphCode = kGraphMonthlyLoads;
  SetGraphDay(keptDay);
  Feedback().Progress(-1.0f);
  Feedback().Status(GetElapsedText(start).c_str(), nullptr);
  return 1;
}
