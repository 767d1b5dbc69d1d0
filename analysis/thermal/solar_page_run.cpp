/*
 * Runs the solar calculation for the selected objects and turns its hourly records into table
 * lines, graph rows and engine state. RunSolarExposurePage settles the options, the warnings and
 * the climate first, then takes one of two paths. A single day adds up the objects' records,
 * averages them and leaves the result in the engine's solar record for the hourly graph. Longer
 * periods send each calculated day through takeDay, which adds it to the month's sums and the
 * graph, while closeMonth writes a month's line once the next month begins. Days must therefore
 * arrive in ascending order.
 */
#include "analysis/thermal/solar_page_run.h"
#include "common/numeric_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/sun_position.h"
#include "common/time_text.h"
#include "common/work_feedback.h"
#include "model/model3d.h"

const char* const kPartitionExposureWarning =
    "One or more selected objects are INTERNAL PARTITIONs, which are assumed not to collect solar radiation and are "
    "therefore assigned a zero exposed surface area.  Any diffuse solar radiation will be ignored as a result.  "
    "Continue anyway?";
const char* const kNoExposureWarning =
    "One or more selected objects has no exposed surface area.  This could mean that it is a floor object on the "
    "ground, the child of an internal partition, or that you have not yet calculated inter-zonal adjacencies.  If you "
    "continue, diffuse solar radiation levels will be ignored.  Continue?";

namespace {

constexpr float kDegrees = 180.0f / 3.14159265f;
constexpr int kPartitionType = 5;

// Option bit 256 (both sides of surfaces) is off for the run and comes back
// on every way out.
struct BothSidesOff {
  Model3DClass& m;
  const bool was;
  // The old setting is read before the bit is cleared; the destructor needs it to put the bit
  // back.
  explicit BothSidesOff(Model3DClass& model) : m(model), was(model.IsOption2Set(kOpt2BothSides) != 0) {
    m.SetOption2(kOpt2BothSides, 0);
  }
  ~BothSidesOff() { m.SetOption2(kOpt2BothSides, was ? 1 : 0); }
};

// The exposed area of a selected object: a surface's, at most its whole
// area; other objects have none (the word holds other values for them).
float ExposedSurfaceArea(const Model3DClass& m, int k) {
  if (!(m.objects[k].flags & kObjSurface)) return 0.0f;
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires. An exposed
  // area of 14 on a surface of 13.5 gives 13.5.
  return std::clamp(m.GetObjectExposedArea(k), 0.0f, std::max(0.0f, m.GetObjectArea(k)));
}

// Adds shading fractions and sun angles as well, which mean nothing as sums: with more than one
// object, DivideRecord has to follow before they are shown.
void AddRecord(SolarExposureResult& sum, const SolarExposureResult& r) {
  sum.area += r.area;
  for (int h = 0; h < kHoursInDay; ++h) {
    sum.reflected[h] += r.reflected[h];
    sum.available[h] += r.available[h];
    sum.shading[h] += r.shading[h];
    sum.received[h] += r.received[h];
    sum.angle[h] += r.angle[h];
  }
}

// Turns sums over n objects into plain means: 100 and 200 W/m² give 150, whatever the areas. The
// area is left as the sum, because callers multiply the mean by it to get the collected total.
void DivideRecord(SolarExposureResult& r, float n) {
  if (n <= 0.0f) return;
  for (int h = 0; h < kHoursInDay; ++h) {
    r.reflected[h] /= n;
    r.available[h] /= n;
    r.shading[h] /= n;
    r.received[h] /= n;
    r.angle[h] /= n;
  }
}


}  // namespace

// Shading is turned round into unobstructed sun: a fraction of 0.25 gives 75 percent. A kind
// outside 1 to 3 shows received radiation.
float SolarDayValue(int kind, const SolarExposureResult& r, int h) {
  switch (kind) {
    case 1: return r.available[h];
    case 2: return r.reflected[h];
    case 3: return (1.0f - r.shading[h]) * 100.0f;
    default: return r.received[h];
  }
}

SolarPageResult RunSolarExposurePage(ThermalAnalysisClass& e, SunPositionClass& sun, const SolarPageInput& in) {
  SolarPageResult out;
  Model3DClass& m = e.Model();
  WorkFeedback& fb = e.Feedback();
  BothSidesOff bothSides(m);
  // The ground option is inverted because its bit switches reflection off. Unlike the both-sides
  // bit, these two keep their new values after the run.
  m.SetOption2(kOpt2NoGroundReflection, in.groundReflection ? 0 : 1);
  m.SetOption2(kOpt2DirectOnly, in.directOnly ? 1 : 0);

  float exposed = 0.0f;
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    if (m.objects[k].state != kSelected) continue;
    const float a = ExposedSurfaceArea(m, k);
    if (a > 1e-12f) {
      exposed += a;
      continue;
    }
    // Once the marker is set, further objects without exposed area pass without a question. If the
    // caller gives no marker, the question comes up for each such object.
    if (in.warningMarker && *in.warningMarker) continue;
    const char* text = m.GetObjectType(k) == kPartitionType ? kPartitionExposureWarning : kNoExposureWarning;
    if (in.confirm && !in.confirm(text)) {
      out.cancelled = true;
      return out;
    }
    if (in.warningMarker) *in.warningMarker = true;
  }
  // The climate is checked only after the warnings, so a run cancelled there does not reach it.
  if (!e.CheckClimateLoaded()) {
    out.cancelled = true;
    return out;
  }
  const std::string location = in.locationTitleNow ? in.locationTitleNow() : in.locationTitle;
  std::vector<std::string>& lines = out.lines;
  // Single Latin-1 bytes for the superscript two and the degree sign; the table's lines are
  // therefore not UTF-8.
  const char* sq = "\xb2";
  const char* deg = "\xb0";

  if (in.period == 0) {
    int dom = 0, month = 0;
    // GraphDay counts from 0 and DayOfYearToDate from 1, hence the added day. The month comes back
    // counted from 0, so December is 11.
    DayOfYearToDate(e.GraphDay() + 1, &dom, &month);
    SolarExposureResult sum{}, r{};
    int count = 0;
    for (int k = 0; k < m.GetObjectCount(); ++k) {
      if (m.objects[k].state != kSelected) continue;
      if (e.CalcSolarExposure(k, dom, month, r, 0) < 0) continue;  // Esc: this object is left out
      AddRecord(sum, r);
      ++count;
    }
    // With no object calculated, the run ends with written still false and leaves the graph code,
    // scale and result state as they were.
    if (count == 0) return out;
    const float areaSum = sum.area;
    lines.push_back("HOURLY SOLAR EXPOSURE");
    e.resultState = 1;
    // A locked scale is kept only while the same graph stays on show; coming from another graph,
    // the lock is dropped and the maximum goes back to 1200.
    if (e.graphCode != kGraphSolarDay) e.scaleLock = 0;
    if (!e.scaleLock) e.graphMaximum = 1200.0f;
    e.graphCode = kGraphSolarDay;
    lines.push_back(location);
    if (count == 1) {
      const int o = m.currentObject;
      out.hint = FormatInCLocale("Object %d", o);
      lines.push_back(FormatInCLocale("Object: %d\t(%0.1f m%s, Azi: %0.1f%s, Alt: %0.1f%s)", o, double(m.GetObjectArea(o)), sq,
                        double(m.GetObjectOrientation(o, 3) * kDegrees), deg,
                        double(m.GetObjectOrientation(o, 1) * kDegrees), deg));
    } else {
      out.hint = FormatInCLocale("%d Objects", count);
      lines.push_back(FormatInCLocale("Objects: %d\t(Exposed Area: %0.1f m%s)", count, double(exposed), sq));
      DivideRecord(sum, float(count));
    }
    lines.push_back(std::string("Date: ") + sun.GetDateText(e.GraphDay() + 1, 0, 0, 0));
    lines.push_back("");
    lines.push_back("       \t GLOBAL\t   SUN \t  SOLAR\tREFLECT\t      COLLECTED");
    lines.push_back(FormatInCLocale("HOUR   \t (W/m%s)\t  ANGLE\t  SHADE\t (W/m%s)\t (W/m%s)\t       (W)", sq, sq, sq));
    lines.push_back("-------\t-------\t-------\t-------\t-------\t-------\t----------");
    // The engine's record: hours without a row keep the last object's
    // values, which before sunrise and after sunset are nothing received
    // and the beam wholly shaded (the hourly graph's shading area and the
    // results file's shading column read them).
    SolarExposureResult& shown = e.solar;
    shown = r;
    // The copy above brought the area of the last object alone, so the sum over the objects is put
    // in its place.
    shown.area = areaSum;
    double available = 0, reflected = 0, received = 0;
    for (int h = 0; h < kHoursInDay; ++h) {
      // Only hours with radiation and a sun angle other than 0 get a row, and the totals cover
      // just these rows. The last column is the mean times the summed area: 200 W/m² on 40 m²
      // gives 8000 W.
      if (!(sum.available[h] > 0.0f) || sum.angle[h] == 0.0f) continue;
      lines.push_back(FormatInCLocale("%02d:\t%7.0f\t%7.1f\t%6.0f%%\t%7.0f\t%7.0f\t%10.0f", h, double(sum.available[h]),
                        double(sum.angle[h] * kDegrees), double(sum.shading[h] * 100.0f), double(sum.reflected[h]),
                        double(sum.received[h]), double(sum.received[h] * areaSum)));
      available += sum.available[h];
      reflected += sum.reflected[h];
      received += sum.received[h];
      shown.shading[h] = sum.shading[h];
      shown.reflected[h] = sum.reflected[h];
      shown.received[h] = sum.received[h];
      shown.available[h] = sum.available[h];
      shown.angle[h] = sum.angle[h];
    }
    lines.push_back("-------\t-------\t-------\t-------\t-------\t-------\t----------");
    lines.push_back(FormatInCLocale("TOTALS\t%7.0f\t       \t       \t%7.0f\t%7.0f\t%10.0f", available, reflected, received,
                      received * areaSum));
    e.resultState = 1;
    out.written = true;
    return out;
  }

  // The longer periods.
  const int p = std::clamp(in.period, 1, 3);
  const std::int64_t started = GetTimeSeconds();
  e.ClearSolarExposureResults();
  e.graph->Clear();
  e.storedGraphCode = 0;
  // The state stays 0 until startYear has returned, so a repaint by DrawMonthHourGraph in between
  // draws no cells from the cleared graph.
  e.resultState = 0;
  if (e.graphCode != kGraphSolarYear) e.scaleLock = 0;
  e.graphCode = kGraphSolarYear;
  const int kind = in.displayKind;
  if (p == 3) {
    // Days are drawn before the year's highest value is known, so a fixed maximum for each kind
    // serves meanwhile. It also has to be above 0 for DrawSolarDayColumn to draw at all.
    e.graphMaximum = kind == 2 ? 500.0f : kind == 3 ? 100.0f : 1000.0f;
    if (in.startYear) in.startYear();
  }
  e.resultState = p;
  lines.push_back(p == 1 ? "AVERAGE DAILY SOLAR EXPOSURE" : "TOTAL MONTHLY SOLAR EXPOSURE");
  lines.push_back(location);
  if (m.selectedCount == 1) {
    const int o = m.currentObject;
    lines.push_back(FormatInCLocale("Object: %d (%0.1f m%s) (Azi: %0.1f%s, Alt: %0.1f%s)", o, double(m.GetObjectArea(o)), sq,
                      double(m.GetObjectOrientation(o, 3) * kDegrees), deg,
                      double(m.GetObjectOrientation(o, 1) * kDegrees), deg));
  } else {
    lines.push_back(FormatInCLocale("Objects: %d\t(Exposed Area: %0.1f m%s)", m.selectedCount, double(exposed), sq));
  }
  lines.push_back("");
  lines.push_back("       \t GLOBAL\t   AVG \tREFLECT\t    COLLECTED  ");
  if (p == 1) lines.push_back(FormatInCLocale("MONTH\t  Wh/m%s\t  SHADE\t  Wh/m%s\t  Wh/m%s\t TOTAL(Wh)", sq, sq, sq));
  else lines.push_back(FormatInCLocale("MONTH\t kWh/m%s\t  SHADE\t kWh/m%s\t kWh/m%s\tTOTAL(kWh)", sq, sq, sq));
  lines.push_back("-------\t-------\t-------\t-------\t-------\t----------");
  fb.Status("Shading: January", "");
  double sumAvailable = 0, sumReflected = 0, sumReceived = 0, sumShading = 0;
  int sunlit = 0;
  double yearAvailable = 0, yearReflected = 0, yearReceived = 0;
  float lastArea = 0.0f;
  int current = 0;
  // Writes the month's line, adds it to the year and clears the sums for the next month. Shading
  // is averaged over the sunlit hours: a sum of 77.5 over 310 hours gives 25 percent, and a month
  // without sun divides by 1 instead of 0. Monthly and full-year runs change Wh to kWh first, so
  // the year's sums are in kWh too.
  auto closeMonth = [&](int month) {
    const double shade = sumShading / double(sunlit > 0 ? sunlit : 1);
    if (p >= 2) sumAvailable *= 0.001, sumReflected *= 0.001, sumReceived *= 0.001;
    yearAvailable += sumAvailable;
    yearReflected += sumReflected;
    yearReceived += sumReceived;
    lines.push_back(GetMonthShortName(month) + FormatInCLocale(p == 1 ? ":\t%7.0f\t%6.0f%%\t%7.0f\t%7.0f\t%10.0f"
                                             : ":\t%7.1f\t%6.0f%%\t%7.1f\t%7.1f\t%10.2f",
                                      sumAvailable, shade * 100.0, sumReflected, sumReceived,
                                      sumReceived * double(lastArea)));
    sumAvailable = sumReflected = sumReceived = sumShading = 0.0;
    sunlit = 0;
  };
  bool aborted = false;
  // One day's record into the month's sums, the graph and the drawing.
  auto takeDay = [&](int d, const SolarExposureResult& day) {
    int dom = 0, month = 0;
    DayOfYearToDate(d + 1, &dom, &month);
    if (month != current) {
      closeMonth(current);
      fb.Status((std::string("Shading: ") + GetMonthName(month)).c_str(), nullptr);
      current = month;
    }
    fb.Progress(float(d) / 365.0f);
    lastArea = day.area;
    const int daysInMonth = GetMonthLength(month);
    for (int h = 0; h < kHoursInDay; ++h) {
      sumAvailable += day.available[h];
      sumReflected += day.reflected[h];
      // Dark hours count as wholly shaded and would push the average up, so only hours with
      // radiation enter it.
      if (day.available[h] > 0.0f) {
        sumShading += day.shading[h];
        ++sunlit;
      }
      sumReceived += day.received[h];
      if (p <= 2) {
        float& cell = e.graph->rows[month][h];
        switch (kind) {
          case 1: cell += day.available[h]; break;
          case 2: cell += day.reflected[h]; break;
          case 3:
            // Each day adds its share of the monthly mean: 40 percent shade in a 30-day month adds
            // 2 a day, 60 in all. Days when the hour is dark add nothing but still count in the
            // divisor. The average day is a single day and is not divided.
            if (day.available[h] > 0.0f)
              cell += (1.0f - day.shading[h]) * 100.0f / (p == 1 ? 1.0f : float(daysInMonth));
            break;
          default: cell += day.received[h]; break;
        }
      }
    }
    if (p == 3) {
      // Each day has a row of its own here, so values are assigned and not added up; the row is
      // filled before dayDone is called.
      for (int h = 0; h < kHoursInDay; ++h) e.graph->rows[d][h] = SolarDayValue(kind, day, h);
      if (in.dayDone) in.dayDone(d, day);
    }
  };
  if (p == 3 && m.selectedCount <= 1) {
    // The whole year at once on all cores; each day is taken (and drawn)
    // in order as soon as it and the days before it are done.
    std::vector<SolarExposureResult> year;
    if (e.CalcSolarExposureDays(m.currentObject, 0, kDaysInYear - 1, year, takeDay) < 0) aborted = true;
  } else {
    for (int d = 0; d < kDaysInYear && !aborted; ++d) {
      int dom = 0, month = 0;
      DayOfYearToDate(d + 1, &dom, &month);
      // The 15th stands for the whole month. Skipped days still close the month when a new one
      // begins, and since current moves on with it, takeDay does not close it again.
      if (p == 1 && dom != 15) {
        if (month != current) {
          closeMonth(current);
          fb.Status((std::string("Shading: ") + GetMonthName(month)).c_str(), nullptr);
          current = month;
        }
        continue;
      }
      SolarExposureResult day{}, r{};
      if (m.selectedCount <= 1) {
        if (e.CalcSolarExposure(m.currentObject, dom, month, r, p == 1) < 0) {
          aborted = true;
          break;
        }
        day = r;
      } else {
        int count = 0;
        for (int k = 0; k < m.GetObjectCount() && !aborted; ++k) {
          if (m.objects[k].state != kSelected) continue;
          if (e.CalcSolarExposure(k, dom, month, r, p == 1) < 0) aborted = true;
          AddRecord(day, r);
          ++count;
        }
        // A stopped object's record has already been added by now, so the whole day is dropped
        // before a partial mean can reach the table.
        if (aborted) break;
        DivideRecord(day, float(count));
      }
      takeDay(d, day);
      // The stop request is looked at after the day has been taken, so that day stays in the
      // graph. Clearing it keeps the request from lingering after this run.
      if (fb.Cancelled()) {
        fb.ClearStop();
        aborted = true;
      }
    }
  }
  // Reached after a stop as well, since the breaks above only leave the loops.
  e.EndSolarExposureDays();
  if (!aborted) {
    fb.Status("Calculating Totals", nullptr);
    // No later month follows to close December, so it is closed here. After a stop this is
    // skipped, and the unfinished month gets no line.
    closeMonth(11);
    // Twelve average days do not add up to a year, so that period gets no totals line.
    if (p >= 2) {
      lines.push_back("-------\t-------\t-------\t-------\t-------\t----------");
      lines.push_back(FormatInCLocale("TOTALS\t%7.1f\t     \t%7.1f\t%7.1f\t%10.2f", yearAvailable, yearReflected, yearReceived,
                        yearReceived * double(lastArea)));
    }
  }
  if (!e.scaleLock) {
    float most = 0.0f;
    const int rows = p == 3 ? kDaysInYear : 12;
    for (int r = 0; r < rows; ++r)
      for (int h = 0; h < kHoursInDay; ++h) most = std::max(most, e.graph->rows[r][h]);
    // Radiation scales go up to the next hundred: 734 gives 800, and an empty graph still gets
    // 100. The percentage of unobstructed sun uses its highest value as it is.
    e.graphMaximum = kind == 3 ? most : float(int(most * 0.01f) + 1) * 100.0f;
  }
  // A stopped run still returns its table, with the months finished so far.
  out.statusDetail = aborted ? "Calculation aborted by user!" : GetElapsedText(started);
  fb.Status(nullptr, out.statusDetail.c_str());
  static const char* const kHints[4] = {"RECEIVED SOLAR RADIATION - ", "AVAILABLE SOLAR RADIATION - ",
                                        "REFLECTED SOLAR RADIATION - ", "UNOBSTRUCTED SUN - "};
  // The titles follow the order of displayKind; the clamp keeps the index within the four.
  out.hint = std::string(kHints[std::clamp(kind, 0, 3)]) + in.periodText;
  out.aborted = aborted;
  out.written = true;
  return out;
}
