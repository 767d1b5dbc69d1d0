// TBB before Qt: Qt's emit macro breaks TBB's headers.
#include <tbb/global_control.h>
#include "common/angles.h"
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "tools/weather/solar_orientation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/geometry.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"

namespace {


// One sun sample of the year: the hours the analyses visit.
struct SunSample {
  // The altitude is kept as its cosine so that the many orientations need not work it out again.
  float azimuth, cosAltitude, direct;
};

// The daylight whole hours of a day (from trunc(sunrise) to trunc(sunset))
// with the sun placed at each, by day.
struct YearOfSun {
  std::vector<SunSample> samples;
  std::array<int, 366> first{};  // day q's samples are first[q]..first[q + 1]
};

// Each day is sampled into its own vector and the vectors are then joined in day order, so the
// result is the same however the tasks were scheduled.
YearOfSun SampleYear(const LocationData& record, const SunPositionClass& site) {
  std::array<std::vector<SunSample>, kClimateDays> days;
  tbb::parallel_for(0, kClimateDays, [&](int q) {
    // SetDay and SetHour change the object, so each task needs its own.
    SunPositionClass sun;
    // Sun days start at 1, so record day 0 is raised to 1. CalcAnnualRadiation maps days the same
    // way; keep the two alike.
    sun.CopyFrom(site, q == 0 ? 1 : q);
    sun.SetDay(q == 0 ? 1 : q);
    const int from = int(sun.sunrise), to = int(sun.sunset);
    for (int p = from; p <= to; ++p) {
      sun.SetHour(float(p));
      days[std::size_t(q)].push_back({sun.azimuth, std::cos(sun.altitude),
                                      p >= 0 && p < kClimateHours ? record.GetDirectRadiation(q, p) : 0.0f});
    }
  });
  YearOfSun year;
  for (int q = 0; q < kClimateDays; ++q) {
    year.first[std::size_t(q)] = int(year.samples.size());
    year.samples.insert(year.samples.end(), days[std::size_t(q)].begin(), days[std::size_t(q)].end());
  }
  // The closing entry gives the last day an end, so that first[q + 1] can be read for every day.
  year.first[kClimateDays] = int(year.samples.size());
  return year;
}

// The strict comparison keeps the lowest index among equal values.
int Largest(const OrientationResults& r, int column) {
  int index = 0;
  for (int i = 1; i < kOrientations; ++i)
    if (r.table[std::size_t(i)][std::size_t(column)] > r.table[std::size_t(index)][std::size_t(column)]) index = i;
  return index;
}

// Brings an index back onto the circle of directions: 144 becomes 0 and -1 becomes 143.
int Wrap(int index) {
  while (index < 0) index += kOrientations;
  while (index >= kOrientations) index -= kOrientations;
  return index;
}

}  // namespace

bool DayInPeriod(const DayPeriod& period, int day) {
  // Period days count from 1 and record days from 0. A period of 335 to 59 gives s = 334 and e =
  // 58, so days 334..364 and 0..58 match, 90 in all.
  const int s = period.start - 1, e = period.stop - 1;
  if (s <= e) return day >= s && day <= e;
  return day >= s || day <= e;
}

// The wall's normal is horizontal, so the angle splits into two factors: a sun 60 degrees high and
// 60 degrees to the side gives 0.5 x 0.5 = 0.25.
double WallIncidenceCosine(const SunPositionClass& sun, float orientation) {
  return std::cos(double(sun.altitude)) * std::cos(double(sun.azimuth) - double(orientation));
}

AnnualRadiation CalcAnnualRadiation(const LocationData& record, const SunPositionClass& site, float orientation,
                                    const DayPeriod& under, const DayPeriod& over) {
  AnnualRadiation out;
  SunPositionClass sun;
  for (int m = 0; m < kClimateDays; ++m) {
    sun.CopyFrom(site, m == 0 ? 1 : m);
    sun.SetDay(m == 0 ? 1 : m);
    double total = 0.0;
    // Truncation takes in the hour sunrise falls in: 6.7 to 17.3 visits hours 6..17.
    const int from = int(sun.sunrise), to = int(sun.sunset);
    for (int r = from; r <= to; ++r) {
      sun.SetHour(float(r));
      const double c = WallIncidenceCosine(sun, orientation);
      const double diffuse = 0.5 * record.GetDiffuseRadiation(m, r);
      // Half the diffuse counts even with the sun behind the wall. With c = 0.5, direct 600 and
      // diffuse 100 the hour adds 300 + 50; with c negative it adds 50.
      total += c > 0.0 ? c * record.GetDirectRadiation(m, r) + diffuse : diffuse;
    }
    out.daily[std::size_t(m)] = float(total);
    out.annual += total;
    if (DayInPeriod(under, m)) out.underheated += total;
    if (DayInPeriod(over, m)) out.overheated += total;
  }
  // 30-day running mean, over the year's end.
  double sum = 0.0;
  // The sum starts one day early, on days -15..14; the loop below drops the oldest day and adds
  // the next before storing. Day 0 thus averages days 351..364 and 0..15.
  for (int d = -15; d < 15; ++d) sum += out.daily[std::size_t((d + kClimateDays) % kClimateDays)];
  for (int d = 0; d < kClimateDays; ++d) {
    sum -= out.daily[std::size_t((d - 15 + kClimateDays) % kClimateDays)];
    sum += out.daily[std::size_t((d + 15) % kClimateDays)];
    out.runningMean[std::size_t(d)] = float(sum / 30.0);
  }
  return out;
}

// Slides a 60-day window over the year, and adds up how far its mean daily maximum falls below or
// rises above the neutral band. `mean` holds each day's sum of 24 temperatures, hence the division
// by 1440 (60 x 24).
ThermalStress CalcThermalStress(const LocationData& record) {
  std::array<double, kClimateDays> mean{}, peak{};
  for (int d = 0; d < kClimateDays; ++d) {
    double s = 0.0, m = -1e30;
    for (int h = 0; h < kClimateHours; ++h) {
      const double t = record.GetTemperature(d, h);
      s += t;
      m = std::max(m, t);
    }
    mean[std::size_t(d)] = s;
    peak[std::size_t(d)] = m;
  }
  // The remainder of a negative number is negative in C++, so the year is added before the second
  // one: -30 gives 335.
  auto wrap = [](int d) { return std::size_t((d % kClimateDays + kClimateDays) % kClimateDays); };
  double hours = 0.0, maxima = 0.0;
  for (int d = -30; d < 30; ++d) hours += mean[wrap(d)], maxima += peak[wrap(d)];
  ThermalStress stress;
  for (int f = 0; f < kClimateDays; ++f) {
    hours -= mean[wrap(f - 30)], maxima -= peak[wrap(f - 30)];
    hours += mean[wrap(f + 30)], maxima += peak[wrap(f + 30)];
    const double p = maxima / 60.0;
    // A window mean of 10 degrees gives tn = 20.7 and a band of 18.95 to 22.45; a mean maximum of
    // 15 then adds 3.95 to under, one of 25 adds 2.55 to over.
    const double tn = 17.6 + 0.31 * (hours / 1440.0);
    if (tn - 1.75 > p) stress.under += tn - 1.75 - p;
    if (p > tn + 1.75) stress.over += p - (tn + 1.75);
  }
  return stress;
}

float ShownDegrees(float degrees) { return degrees < 0.0f ? degrees + 360.0f : degrees; }

// d is how far best and worst are from a right angle. The two share that turn by stress: the
// larger the underheated share, the less the best winter direction moves. With best 70, worst 110,
// under 300 and over 100, d is 10 degrees; the first sense gives 69 and 113, the second 71 and
// 107, which are 36 entries or 90 degrees apart.
void FindCompromise(OrientationResults& r) {
  const int b = r.best, w = r.worst;
  const double d = std::fabs(2.5 * w - 2.5 * b) - 90.0;
  double j = r.stress.under, i = r.stress.over;
  // Without any stress all the weight goes to the cold side, so the compromise stays at best.
  if (!(j + i > 0.0)) j = 1.0;
  const double a = j / (j + i), c = i / (j + i), ad = std::fabs(d);
  auto toward = [&](bool first) {
    // d > 0: the first sense turns them towards each other.
    const bool closer = (d > 0.0) == first;
    r.partner = int(std::trunc((2.5 * w + (closer ? a : -a) * ad) * 0.4));
    r.compromise = int(std::trunc((2.5 * b + (closer ? -c : c) * ad) * 0.4));
  };
  r.partner = w;
  if (d == 0.0) {
    r.compromise = b;
  } else {
    toward(true);
    if (std::abs(r.compromise - r.partner) != 36) toward(false);
  }
  // Wrapping must follow the test for 36: -1 and 35 pass it, but 143 and 35 would not.
  r.compromise = Wrap(r.compromise);
  r.partner = Wrap(r.partner);
}

// Needs the whole table and r.stress filled in; FindCompromise comes last because it reads best
// and worst.
void FinishOrientationResults(OrientationResults& r) {
  r.best = Largest(r, 0);
  r.worst = Largest(r, 1);
  r.bestAnnual = Largest(r, 2);
  float s = 0.0f;
  for (const auto& entry : r.table)
    for (float v : entry) s = std::max(s, v);
  // An all-zero table must not reach the logarithm. A maximum of 3450 gives q = 3 and a step of
  // 1000.
  const int q = s > 0.0f ? int(std::log10(s)) : 1;
  const float step = float(std::pow(10.0, q));
  s = step + RoundToStep(s, step);
  r.scale = s < 1e-6f ? 1.0f : s;
  FindCompromise(r);
}

bool AnalyseOrientations(const LocationData& record, const SunPositionClass& site, const DayPeriod& under,
                         const DayPeriod& over, WorkFeedback& feedback, OrientationResults& out, int threads) {
  OrientationResults r;
  // Every core runs in the caller's arena; a limited run in one of its own.
  std::unique_ptr<tbb::task_arena> limited;
  if (threads > 0) limited = std::make_unique<tbb::task_arena>(threads);
  auto run = [&](auto&& work) {
    if (limited)
      limited->execute(work);
    else
      work();
  };
  feedback.Status(" Analysing Temperatures...", nullptr);
  feedback.Progress(0.0f);
  r.stress = CalcThermalStress(record);
  feedback.Status(" Analysing Orientations...", nullptr);
  YearOfSun year;
  // The sun is sampled once, and the orientations then only read `year`.
  run([&] { year = SampleYear(record, site); });

  int underDays = 0, overDays = 0;
  for (int q = 0; q < kClimateDays; ++q) underDays += DayInPeriod(under, q), overDays += DayInPeriod(over, q);
  auto analyse = [&](int i) {
    const float a = float(OrientationDegrees(i) * kRadiansPerDegree);
    double annual = 0.0, cold = 0.0, hot = 0.0;
    for (int q = 0; q < kClimateDays; ++q) {
      double day = 0.0;
      for (int k = year.first[std::size_t(q)]; k < year.first[std::size_t(q) + 1]; ++k) {
        const SunSample& s = year.samples[std::size_t(k)];
        // The same product as WallIncidenceCosine, from the stored cosine.
        const double c = double(s.cosAltitude) * std::cos(double(s.azimuth) - double(a));
        if (c > 0.0) day += double(s.direct) * c;
      }
      annual += day;
      if (DayInPeriod(under, q)) cold += day;
      if (DayInPeriod(over, q)) hot += day;
    }
    // Each orientation writes only its own row, so the parallel loop needs no lock.
    auto& entry = r.table[std::size_t(i)];
    // A period holding no record day divides by 1 and gives 0.
    entry[0] = float(cold / std::max(1, underDays));
    entry[1] = float(hot / std::max(1, overDays));
    entry[2] = float(annual / kClimateDays);
  };
  // Feedback is called only between batches, outside the parallel loop: Esc is looked at before
  // entries 0, 48 and 96.
  constexpr int kBatch = 48;  // orientations between the looks at Esc
  for (int first = 0; first < kOrientations; first += kBatch) {
    if (feedback.Cancelled()) {
      feedback.Progress(-1.0f);
      feedback.Status("Calculation aborted by user.", nullptr);
      return false;
    }
    const int last = std::min(kOrientations, first + kBatch);
    run([&] { tbb::parallel_for(first, last, analyse); });
    feedback.Progress(float(last) / float(kOrientations));
  }
  FinishOrientationResults(r);
  r.valid = 1;
  // `out` is assigned only here, so a cancelled run leaves the caller's earlier results as they
  // were.
  out = r;
  feedback.Progress(-1.0f);
  feedback.Status("Idle", nullptr);
  return true;
}
