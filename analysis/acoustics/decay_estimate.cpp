/*
 * Estimates how sound dies away in each octave band by sending random rays from a source and
 * following their energy through fixed time steps. EstimateDecay lets pilot rays settle the trace
 * depth and time range, traces the main rays in blocks through Accumulate, adds the blocks in
 * order and has CalcDecayCurves turn the sums into curves. FitDecayTime then reads a finished
 * estimate, using DecayRate for the slope and DiffuseDecayTime as a check, and DecayFitReport
 * words its result for each band. A run also overwrites statistics in the ray store and object
 * values 4 to 6 in the model.
 */
#include "analysis/acoustics/decay_estimate.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/acoustics/ray_generation.h"
#include "analysis/grid/grid_batches.h"
#include "common/geometry.h"
#include "common/random15.h"
#include "common/work_feedback.h"
#include "libraries/building_physics.h"
#include "model/analysis.h"
#include "model/model3d.h"

namespace {

// Rays per block. The block limits depend on the ray count alone, not on the number of threads,
// which keeps the rounding of the floating-point sums the same in parallel and serial runs.
constexpr int kBlock = 64;
// -45 dB: the fits' lower end (-35 dB) and 10 dB to spare.
constexpr double kCutAudible = 3.1622776601683795e-5;

}  // namespace

// Each ray seeds a generator of its own from the run's seed and its index, so its direction does
// not depend on which thread asks or in what order. A uniform height z with a uniform angle u
// spreads the directions evenly over the sphere's area; z = 0.6, for instance, gives a circle of
// radius 0.8.
Vector3D DecayRayDirection(uint32_t seed, int i) {
  Random15 random(MixSeed(seed, uint32_t(i), 7));
  const double u = (2.0 * Fraction30(random) - 1.0) * kPi;
  const double z = 2.0 * Fraction30(random) - 1.0;
  // The lower limit of zero keeps rounding near the poles from handing the root a negative number.
  const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
  return {float(r * std::cos(u)), float(r * std::sin(u)), float(z)};
}

namespace {

// What one block of rays adds up. Only the task that runs the block writes to it, so no locking is
// needed until the blocks are merged. The vectors are indexed by step * kOctaveBands + band.
struct BlockSums {
  std::vector<double> energy = std::vector<double>(size_t(kDecaySteps) * kOctaveBands, 0.0);
  std::vector<int> samples = std::vector<int>(size_t(kDecaySteps) * kOctaveBands, 0);
  double absorption[kOctaveBands] = {};
  double freePath = 0.0;
  int reflections = 0, segments = 0, rays = 0;
  int cutShort[kOctaveBands] = {};
  // Kept as a list because the model is shared by all blocks; EstimateDecay applies it to the
  // objects afterwards on one thread.
  std::vector<std::pair<int, double>> hits;  // object, energy in the store's band
};

// The air's share of the energy left after each step, per band.
using AirTable = std::vector<double>;  // kDecaySteps x 9
// The absorption is in dB per metre and the step in mm, hence the 0.001. At 0.01 dB/m and a step
// of 5,155.5 mm, step 100 has travelled 515.55 m and lost 5.16 dB, which leaves a share of about
// 0.305.
AirTable MakeAirTable(double stepMm) {
  AirTable t(size_t(kDecaySteps) * kOctaveBands);
  for (int j = 0; j < kDecaySteps; ++j)
    for (int k = 0; k < kOctaveBands; ++k)
      t[size_t(j) * kOctaveBands + size_t(k)] = std::pow(10.0, -0.1 * GetAirAbsorption(k) * j * stepMm * 0.001);
  return t;
}

void Accumulate(const std::vector<RayManagementClass::Hit>& path, const ObjectAbsorption& absorption, double stepMm,
                const AirTable& air, int band, int depth, BlockSums& sums) {
  const int count = int(path.size()) - 1;
  // A path without a second point has no segment and is not counted in rays, so it does not pull
  // the mean energy down either.
  if (count < 1) return;
  ++sums.rays;
  for (int c = 0; c < count; ++c) {
    sums.freePath += Distance3D(path[size_t(c)].point, path[size_t(c + 1)].point);
    ++sums.segments;
  }
  double e[kOctaveBands];
  std::fill(std::begin(e), std::end(e), 1.0);
  int q = 1;  // the entry the particle heads to
  double left = Distance3D(path[0].point, path[1].point);
  // Gathering begins at step 1 and step 0 stays empty, which is why the first two points of a
  // finished curve are both 0 dB.
  for (int j = 1; j < kDecaySteps; ++j) {
    double move = stepMm;
    bool done = false;
    // One step may cross several reflections. With a move of 5,155 mm, 2,000 mm left and a next
    // segment of 2,500 mm, two reflections are taken and 655 mm remain to travel on the third
    // segment.
    while (move >= left) {
      move -= left;
      // The reflection at entry q.
      for (int k = 0; k < kOctaveBands; ++k) {
        double alpha = absorption.Get(path[size_t(q)].object, k);
        sums.absorption[k] += alpha;
        // The statistics above take the absorption as it is, but the energy loses at most 30 dB
        // per reflection, so it never becomes zero.
        alpha = std::min(alpha, 0.999);
        e[k] *= 1.0 - alpha;
      }
      ++sums.reflections;
      ++q;
      if (q > count) {
        // A ray stopped by the depth rather than lost from the room: its
        // energy is missing from the rest of the steps, which matters while
        // it is still above the fits' reach.
        if (count >= depth)
          for (int k = 0; k < kOctaveBands; ++k)
            sums.cutShort[k] += e[k] * air[size_t(j) * kOctaveBands + size_t(k)] > kCutAudible;
        done = true;
        break;
      }
      left = Distance3D(path[size_t(q - 1)].point, path[size_t(q)].point);
    }
    if (done) break;
    left -= move;
    for (int k = 0; k < kOctaveBands; ++k) {
      const double energy = e[k] * air[size_t(j) * kOctaveBands + size_t(k)];
      sums.energy[size_t(j) * kOctaveBands + size_t(k)] += energy;
      ++sums.samples[size_t(j) * kOctaveBands + size_t(k)];
      // The sample is booked on the surface the particle is heading for. A segment longer than a
      // step therefore counts several times for the same surface.
      if (k == band) sums.hits.push_back({path[size_t(q)].object, energy});
    }
  }
}

}  // namespace

double DecayTimeRange(double rangeMs, double pilotMs) {
  // Written as a negation so that a pilot time that is not a number also leaves the range alone.
  if (!(pilotMs > rangeMs)) return rangeMs;
  const double step = pilotMs > 6000 ? 1000 : pilotMs > 2000 ? 500 : pilotMs > 500 ? 250 : 100;
  // Half a step is added first so that the result lies above the pilot's time: 2,100 ms uses steps
  // of 500, and 2,350 becomes 2,500.
  return RoundToStep(float(pilotMs + step / 2), float(step));
}

// Starts from the total over all 150 steps and takes the steps away one by one, which equals
// integrating backward from the end. Mean energies of 0, 0.9, 0.09 and 0.01 give 0, 0, -10 and -20
// dB.
void CalcDecayCurves(DecayEstimate& d) {
  d.curves.assign(size_t(kDecayCurvePoints) * kOctaveBands, 0.0);
  for (int k = 0; k < kOctaveBands; ++k) {
    double mean[kDecaySteps];
    double total = 0.0;
    for (int j = 0; j < kDecaySteps; ++j) {
      const size_t at = size_t(j) * kOctaveBands + size_t(k);
      // The mean over every ray sent: a ray whose trace ended (escaped, or
      // at the depth, below the threshold) carries no more energy; a mean
      // over the rays still traced would favour the slowest ones.
      const double rays = d.rays > 0 ? double(d.rays) : double(d.samples[at]);
      mean[j] = rays > 0.0 ? d.energy[at] / rays : 0.0;
      total += mean[j];
    }
    // A band without energy keeps its flat curve at 0 dB, which FitDecayTime recognises as no
    // decay.
    if (!(total > 0.0)) continue;
    double left = total;
    for (int j = 0; j < kDecayCurvePoints; ++j) {
      d.curves[size_t(j) * kOctaveBands + size_t(k)] = 10.0 * SafeLog10(left / total);
      left -= mean[j];
    }
  }
}

// The negated slope of a least-squares line through the points between the two levels. Points at
// exactly 0 dB are left out because they belong to the flat start or to an empty band. Levels of
// -10 dB at 0.1 s and -20 dB at 0.2 s give 100 dB per second; fewer than two points give 0.
double DecayRate(const DecayEstimate& d, int band, double upper, double lower) {
  double n = 0, st = 0, stt = 0, sl = 0, stl = 0;
  for (int j = 0; j < kDecayCurvePoints; ++j) {
    const double l = d.Curve(j, band);
    if (l > upper || l < lower || l == 0.0) continue;
    const double t = j * d.StepMs() * 0.001;
    n += 1, st += t, stt += t * t, sl += l, stl += t * l;
  }
  const double sxx = stt - st * st / std::max(n, 1.0);
  return n > 1 && sxx > 0 ? -(stl - st * sl / n) / sxx : 0.0;
}

double DiffuseDecayTime(const DecayEstimate& d, int band) {
  if (band < 0 || band >= kOctaveBands) return 0.0;
  // Full absorption would make the logarithm below infinite, hence the limit.
  const double alpha = std::min(d.meanAbsorption[band], 0.999);
  const double path = d.meanFreePathMm * 0.001;
  if (!(alpha > 0.0) || !(path > 0.0) || !(d.speedOfSound > 0.0)) return 0.0;
  // dB per metre of path: the reflections' share and the air's.
  const double perMetre = -10.0 * std::log10(1.0 - alpha) / path + GetAirAbsorption(band);
  return 60.0 / (perMetre * d.speedOfSound);
}

namespace {
constexpr int kFitPoints = 10;
// How far the rays' own T30 may lie from the diffuse field's, either way.
constexpr double kDiffuseFactor = 1.5;
int FitPoints(const DecayEstimate& d, int band, double upper, double lower) {
  int n = 0;
  for (int j = 1; j < kDecayCurvePoints; ++j) n += d.Curve(j, band) <= upper && d.Curve(j, band) >= lower;
  return n;
}
}  // namespace

// The tests run in a fixed order and the first that applies gives the reason, so a curve that is
// both short and cut is reported as short. The early returns leave the default reason, no decay.
DecayFit FitDecayTime(const DecayEstimate& d, int band, double upper, double lower) {
  DecayFit fit;
  if (d.curves.empty() || band < 0 || band >= kOctaveBands || d.rays <= 0) return fit;
  const size_t last = size_t(kDecaySteps - 1) * kOctaveBands + size_t(band);
  // No energy at the last step counts as a tail far below any level, so it passes the tail test.
  fit.tailDb = d.energy[last] > 0.0 ? 10.0 * std::log10(d.energy[last] / d.rays) : -999.0;
  for (int j = 0; j < kDecayCurvePoints; ++j) fit.lowestDb = std::min(fit.lowestDb, d.Curve(j, band));
  if (fit.lowestDb >= 0.0) return fit;
  if (fit.lowestDb > lower) {
    fit.reason = DecayFit::kCurveTooShort;
  } else if (fit.tailDb > lower - 10.0) {
    // Whole-number division sets the limit: with 2,000 rays 21 cut ones are needed to refuse the
    // fit, and with fewer than 100 rays a single one is enough.
    fit.reason = DecayFit::kDecayCut;
  } else if (d.cutShort[band] > d.rays / 100) {
    fit.reason = DecayFit::kTraceTooShallow;
  } else if (FitPoints(d, band, upper, lower) < kFitPoints) {
    fit.reason = DecayFit::kTooFewPoints;
  } else {
    const double rate = DecayRate(d, band, upper, lower);
    if (!(rate > 0.0)) return fit;
    fit.reason = DecayFit::kReached;
    fit.seconds = 60.0 / rate;
    fit.diffuseSeconds = DiffuseDecayTime(d, band);
    // The time stays in seconds even when the fit is refused, because the report prints both.
    // Against a diffuse 1.0 s, 0.7 s passes while 0.6 s and 1.6 s do not; an unknown diffuse time
    // of 0 skips the comparison.
    if (fit.diffuseSeconds > 0.0 &&
        (fit.seconds > kDiffuseFactor * fit.diffuseSeconds || fit.seconds * kDiffuseFactor < fit.diffuseSeconds))
      fit.reason = DecayFit::kNotDiffuse;
  }
  return fit;
}

std::vector<std::string> DecayFitReport(const DecayEstimate& d) {
  std::vector<std::string> lines{"Decay Fit T30 (-5 to -35 dB):"};
  bool missing = false, mirrored = false;
  for (int k = 0; k < kOctaveBands; ++k) {
    const DecayFit f = FitDecayTime(d, k);
    char text[160];
    switch (f.reason) {
      case DecayFit::kReached:
        std::snprintf(text, sizeof text, "%5s:\t%0.2f sec", OctaveBandName(k), f.seconds);
        break;
      case DecayFit::kCurveTooShort:
        std::snprintf(text, sizeof text, "%5s:\tnot reached (the curve ends at %0.0f dB)", OctaveBandName(k),
                      f.lowestDb);
        break;
      case DecayFit::kDecayCut:
        std::snprintf(text, sizeof text, "%5s:\tnot reached (the decay is cut at %0.0f dB)", OctaveBandName(k),
                      f.tailDb);
        break;
      case DecayFit::kTooFewPoints:
        std::snprintf(text, sizeof text, "%5s:\tno fit (the curve falls through the range in too few points)",
                      OctaveBandName(k));
        break;
      case DecayFit::kNotDiffuse:
        std::snprintf(text, sizeof text, "%5s:\tnot given (mirror-like rays %0.2f sec; diffuse %0.2f sec)",
                      OctaveBandName(k), f.seconds, f.diffuseSeconds);
        mirrored = true;
        break;
      case DecayFit::kTraceTooShallow:
        std::snprintf(text, sizeof text, "%5s:\tnot reached (the trace depth ends the rays early)",
                      OctaveBandName(k));
        break;
      default:
        std::snprintf(text, sizeof text, "%5s:\tno decay", OctaveBandName(k));
        break;
    }
    // Bands refused as not diffuse have a closing line of their own; all other unreached ones,
    // including those without decay, call for the advice on range and bounces.
    missing = missing || (!f.reached() && f.reason != DecayFit::kNotDiffuse);
    lines.push_back(text);
  }
  if (mirrored)
    lines.push_back("Mirror-like rays miss the absorbing surfaces: use the times below.");
  if (missing) lines.push_back("A time range that fits the decay, the -60dB range or more bounces fits the rest.");
  return lines;
}

int EstimateDecay(RayManagementClass& store, Model3DClass& model, AnalysisClass& analysis,
                  const ObjectAbsorption& absorption, WorkFeedback& feedback, const DecayEstimateSettings& settings,
                  DecayEstimate& out, std::string& message) {
  // Must come first, since it fills in the source point used for all traces. On failure the
  // caller's estimate is left untouched.
  if (!FindSource(store, model)) {
    message = kNoSourceMessage;
    return 0;
  }
  const Vector3D s = store.results.sourcePoint;
  const double c = store.results.speedOfSound > 0.0f ? store.results.speedOfSound : 343.7;
  const uint32_t seed = settings.seed ? settings.seed : ClockSeed();
  out = DecayEstimate{};
  out.energy.assign(size_t(kDecaySteps) * kOctaveBands, 0.0);
  out.samples.assign(size_t(kDecaySteps) * kOctaveBands, 0);
  out.timeRangeMs = std::max(settings.timeRangeMs, 0.0);
  int depth = AnalysisClass::ClampReflections(settings.depth);
  // Drops a stop left over from earlier work. It is not cleared again before the main rays, so Esc
  // during the pilots also skips those.
  feedback.ClearStop();
  feedback.Status(" Testing Acoustic Rays", "Use ESC key to cancel...");

  // Pilot rays: the depth that brings every band below the threshold, and
  // the time that takes.
  const double threshold = settings.wideRange ? -70.0 : -40.0;
  // One pilot at a time, each traced at the depth the ones before asked for.
  std::vector<RayAim> aims;
  RayGenerationOptions serial;
  serial.parallel = false;
  for (int i = 0; i < settings.pilotRays && !feedback.StopRequested(); ++i) {
    std::vector<TracedPath> traced;
    TraceBundle(analysis, s, {RayAim{DecayRayDirection(seed, i)}}, depth, 0, feedback, serial, traced);
    const TracedPath& p = traced.front();
    const int count = int(p.hits.size()) - 1;
    if (count < 1) continue;
    double e[kOctaveBands];
    std::fill(std::begin(e), std::end(e), 1.0);
    // The path in mm divided by the speed in m/s gives ms directly. Each pilot that counts asks
    // for at least 10 ms.
    double path = 0.0, tMax = 10.0, lMax = 0.0;
    int needed = 0;
    bool below = false;
    for (int h = 0; h < count; ++h) {
      path += Distance3D(p.hits[size_t(h)].point, p.hits[size_t(h + 1)].point);
      // Restarted at each hit to find the loudest band there: the pilot is finished only when all
      // bands lie below the threshold.
      lMax = -1e300;
      for (int k = 0; k < kOctaveBands; ++k) {
        e[k] *= 1.0 - std::min(double(absorption.Get(p.hits[size_t(h + 1)].object, k)), 0.999);
        lMax = std::max(lMax, 10.0 * SafeLog10(e[k]) - GetAirAbsorption(k) * path * 0.001);
      }
      if (lMax < threshold) {
        needed = h;
        tMax = std::max(tMax, path / c);
        below = true;
        break;
      }
    }
    if (count <= depth - 4) continue;  // escaped well before the depth
    // Still above the threshold at the depth: a few more reflections next
    // time, so the depth grows by steps and stays near what the room needs
    // (it stays raised for the traces that follow).
    if (!below) needed = depth + 4;
    // The 8 comes on top of the 4 above: a pilot still too loud at depth 16 needs 20 and raises
    // the depth to 28, unless ClampReflections limits it.
    if (needed > depth) depth = AnalysisClass::ClampReflections(needed + 8);
    out.pilotMaximumMs = std::max(out.pilotMaximumMs, tMax);
  }
  // The cap restrains only what the pilots ask for. A caller who sets 35,000 ms keeps it, although
  // the cap is 30,000.
  out.timeRangeMs = std::min(DecayTimeRange(out.timeRangeMs, out.pilotMaximumMs),
                             std::max(out.timeRangeMs, kDecayLongestRangeMs));
  out.depth = depth;

  // The rays, in blocks.
  for (int i = 0; i < settings.rays; ++i) aims.push_back({DecayRayDirection(seed, settings.pilotRays + i)});
  // Rounded up so that the last block takes the remainder: 2,000 rays make 32 blocks, the last
  // with 16 rays.
  const int blocks = (settings.rays + kBlock - 1) / kBlock;
  std::vector<BlockSums> sums(static_cast<size_t>(blocks));
  const double stepMm = out.StepMs() * c;
  const AirTable air = MakeAirTable(stepMm);
  const int band = std::clamp(store.results.band, 0, kOctaveBands - 1);
  RayGenerationOptions each;
  // The blocks already run in parallel, so the trace inside each one stays serial.
  each.parallel = false;
  // Gives the inner traces a stop flag that nothing here sets. Esc is looked at only between
  // blocks, so a block is either traced whole or left at zero.
  std::atomic<int> never{0};
  ForEachIndexPolled(settings.parallel, 0, blocks, feedback, [&](int b) {
    if (feedback.StopRequested()) return;
    const int first = b * kBlock, last = std::min(settings.rays, first + kBlock);
    std::vector<RayAim> part(aims.begin() + first, aims.begin() + last);
    std::vector<TracedPath> paths;
    WorkFeedback inner(never);
    TraceBundle(analysis, s, part, depth, 0, inner, each, paths);
    for (const TracedPath& p : paths) Accumulate(p.hits, absorption, stepMm, air, band, depth, sums[size_t(b)]);
  }, [&](int done) { feedback.Progress(float(done) / float(std::max(blocks, 1))); });

  // Block order: the same sums as a serial run.
  double meanAbsorption[kOctaveBands] = {};
  double freePath = 0.0;
  int reflections = 0, segments = 0;
  // Values and tags of an earlier run must go first, because the hits below are added to what the
  // objects hold.
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    for (int v = 4; v <= 6; ++v) model.SetObjectValue(o, v, 0.0f);
    model.ClearObjectState(o, kTagValueSet);
  }
  for (const BlockSums& b : sums) {
    for (size_t i = 0; i < out.energy.size(); ++i) {
      out.energy[i] += b.energy[i];
      out.samples[i] += b.samples[i];
    }
    for (int k = 0; k < kOctaveBands; ++k) meanAbsorption[k] += b.absorption[k];
    freePath += b.freePath;
    reflections += b.reflections;
    segments += b.segments;
    out.rays += b.rays;
    for (int k = 0; k < kOctaveBands; ++k) out.cutShort[k] += b.cutShort[k];
    for (const auto& [object, energy] : b.hits) {
      if (!model.IsValidObject(object)) continue;
      // Values 4 and 5 both start as the number of samples; 4 is turned into a percentage further
      // down while 5 stays a count and 6 holds the energy.
      model.SetObjectValue(object, 4, model.GetObjectValue(object, 4) + 1.0f);
      model.SetObjectValue(object, 5, model.GetObjectValue(object, 5) + 1.0f);
      model.SetObjectValue(object, 6, model.GetObjectValue(object, 6) + float(energy));
      model.SetObjectState(object, kTagValueSet);
    }
  }
  store.reflectionCount = reflections * kOctaveBands;  // one per band, as the report counts points
  store.segmentCount = segments;
  for (int k = 0; k < kOctaveBands; ++k)
    store.results.meanAbsorption[k] = reflections > 0 ? float(meanAbsorption[k] / reflections) : 0.0f;
  store.results.meanFreePath = segments > 0 ? float(freePath / segments) : 0.0f;
  for (int k = 0; k < kOctaveBands; ++k) out.meanAbsorption[k] = store.results.meanAbsorption[k];
  out.meanFreePathMm = store.results.meanFreePath;
  out.speedOfSound = c;
  if (reflections > 0) {
    // The total has to be complete before the first value is replaced. Counts of 30 and 10 become
    // 75 and 25 percent.
    double total = 0.0;
    for (int o = 0; o < model.GetObjectCount(); ++o)
      if (model.IsObjectStateSet(o, kTagValueSet)) total += model.GetObjectValue(o, 4);
    for (int o = 0; o < model.GetObjectCount(); ++o)
      if (model.IsObjectStateSet(o, kTagValueSet) && total > 0.0)
        model.SetObjectValue(o, 4, float(model.GetObjectValue(o, 4) / total * 100.0));
  }
  // Needs the final ray count, since the mean energies are divided by it.
  CalcDecayCurves(out);
  feedback.Status(nullptr, "");
  feedback.Progress(-1.0f);
  feedback.ClearStop();
  return 1;
}
