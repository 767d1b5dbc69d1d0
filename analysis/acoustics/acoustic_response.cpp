/*
 * Turns the traced rays and the decay estimate into the numbers and report lines that accompany
 * the acoustic graphs. One part works on the stored rays alone, giving their time and level
 * histogram, axis extents and report. The other goes from the model to reverberation times:
 * HitSurfaces collects the surfaces the rays reached, and DeriveReverbTimes combines them with the
 * store's mean free path and absorption. The ray store is only read, so its results must be filled
 * in beforehand.
 */
#include "analysis/acoustics/acoustic_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/geometry.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace {

// Cuts the text at 255 characters, which is why the model path is appended as a string instead.
// The values go through C varargs and must match the format exactly; pass a char pointer, not a
// std::string.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof(text), format, values...);
  return text;
}

}  // namespace

ResponseHistogram BuildResponseHistogram(const RayManagementClass& s, double rangeMs, double floorDb) {
  ResponseHistogram h;
  const double tb = std::max(rangeMs * 0.01, 1e-6);
  double lb = floorDb / double(kHistogramLevelBins);
  // Keeps the bin height negative, so the division below can't hit zero or turn the levels upside
  // down.
  if (lb > -1e-6) lb = -1e-6;
  auto add = [&](double t, double level) {
    const double ti = std::trunc(t / tb + 0.5);
    // Rounds to the nearest bin, counted down from the top. With bins of -2.5 dB, a level of -10
    // gives 24 - 4 = 20, and -1 gives 24, which the next line moves to 23.
    double li = double(kHistogramLevelBins) - std::trunc(level / lb + 0.5);
    if (li == kHistogramLevelBins) li = kHistogramLevelBins - 1;  // the strongest arrivals, round 0 dB
    // Samples outside the graph are dropped, not pushed into an edge bin. The test comes before
    // the casts, since a negative index would wrap round.
    if (ti >= 0 && ti < kHistogramTimeBins && li >= 0 && li < kHistogramLevelBins)
      h.cells[size_t(ti) * kHistogramLevelBins + size_t(li)] += 1.0f;
  };
  // Lengths are in millimetres and times in milliseconds, so a speed in m/s has the same number in
  // mm/ms: at 343, a 1 ms bin moves the particle 343 mm.
  const double step = tb * s.results.speedOfSound;
  for (const RayRecord& r : s.Rays()) {
    // A ray without nodes has no path to follow.
    if (r.lastNode < 0) continue;
    Vector3D from = s.results.sourcePoint;
    int k = 0;  // the node ahead
    double along = 0.0;  // distance along the current segment
    for (int n = 0; n < kHistogramTimeBins; ++n) {
      double move = step;
      bool done = false;
      // One step may pass several nodes, so this repeats until the distance is used up or the path
      // ends.
      for (;;) {
        const RayNode& to = s.Node(r.firstNode + k);
        const double e = Distance3D(from, to.Position());
        if (along + move < e) {
          along += move;
          const double f = e > 0 ? along / e : 0.0;
          // A segment runs from the last node's reflected level to the next node's incident level,
          // and the first starts from 0 dB at time 0. Halfway between -4 and -10 dB the sample is
          // -7.
          const double l0 = k < 1 ? 0.0 : s.Node(r.firstNode + k - 1).GetReflectedLevel();
          const double t0 = k < 1 ? 0.0 : s.Node(r.firstNode + k - 1).time;
          add(t0 + (to.time - t0) * f, l0 + (to.GetIncidentLevel() - l0) * f);
          break;
        }
        // Carries the rest of the step past the node. On a 500 mm segment, a particle at 343 uses
        // 157 of its next 343 and takes 186 into the following segment.
        move -= e - along;
        along = 0.0;
        from = to.Position();
        // lastNode counts from the ray's first node, as k does, and is itself part of the path.
        if (++k > r.lastNode) {
          add(to.time, to.GetReflectedLevel());  // the final sample at the last node
          done = true;
          break;
        }
      }
      if (done) break;
    }
  }
  // Starting at 1 avoids dividing by zero when no sample was counted; the maximum then stays 0,
  // and the histogram graph draws no cells.
  float m = 1.0f;
  for (float c : h.cells) m = std::max(m, c);
  for (float& c : h.cells) {
    c = c / m * 100.0f;
    h.maximum = std::max(h.maximum, c);
  }
  return h;
}

ResponseExtents ExistingRaysExtents(const RayManagementClass& s) {
  ResponseExtents e;
  // The longest path over the speed is the latest arrival in milliseconds.
  double t = s.results.speedOfSound > 0 ? s.results.longestPath / s.results.speedOfSound : 0.0;
  // The floor goes below -60 only when the weakest level does. Half a rounding step is taken off
  // first, as half a step is added to the times below.
  e.floorDb = s.results.minLevel < -60.0f ? RoundToStep(s.results.minLevel - 5.0f, 10.0f) : -60.0;
  if (t < 10.0)
    t = 10.0;
  else if (t < 100.0)
    t = RoundToStep(float(t + 5.0), 10.0f);
  else
    t = RoundToStep(float(t + 50.0), 100.0f);
  e.timeMs = t;
  e.timeStep = t * 0.1;
  e.levelStep = -e.floorDb / 10.0;  // ten grid lines down to the floor
  return e;
}

std::vector<std::string> ExistingRaysReport(const RayManagementClass& s, const std::string& modelPath) {
  static const int kFrequencies[kReverbBands] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  // The stored band indexes two arrays here, so it is forced into their range.
  const int band = std::clamp(s.results.band, 0, kReverbBands - 1);
  std::vector<std::string> l;
  l.push_back(std::string("STATISTICAL RESPONSE - ") +
              (s.results.levelReference == 0 ? "Absolute Sound Levels" : "Relative Sound Levels"));
  l.push_back("Model: " + modelPath);
  l.push_back(Format("Number of Rays: %d (%d Reflections)", s.GetCount(), s.maxReflections));
  l.push_back("");
  l.push_back(Format("Frequency:  %0.0f Hz", double(kFrequencies[band])));
  l.push_back(Format("Best Fit Reverb. Time (60dB):  %0.3f sec", double(s.results.reverbTime)));
  l.push_back(Format("Best Fit Early Decay Time (10dB): %0.3f sec", double(s.results.earlyDecayTime)));
  l.push_back(Format("Average Absorption Coefficient:  %0.3f", double(s.results.meanAbsorption[band])));
  l.push_back(Format("Mean Free Path Length:  %0.2f m", double(s.results.meanFreePath) * 0.001));
  return l;
}

std::vector<WeightedSurface> HitSurfaces(const Model3DClass& model, const LibraryClass& library) {
  std::vector<WeightedSurface> out;
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    const double share = model.GetObjectValue(o, 4);
    // Written as a negated test so that a NaN share is skipped as well.
    if (!model.IsObjectStateSet(o, kTagValueSet) || !(share > 0.0)) continue;
    SurfacePart parts[2];
    const int n = SurfaceParts(model, library, o, parts);
    for (int k = 0; k < n; ++k) {
      WeightedSurface w;
      w.area = parts[k].area;
      w.weight = share;
      for (int b = 0; b < kReverbBands; ++b) w.alpha[size_t(b)] = library.GetAbsorption(parts[k].material, b);
      out.push_back(w);
    }
  }
  return out;
}

DerivedReverb DeriveReverbTimes(const RayManagementClass& s, const std::vector<WeightedSurface>& surfaces, int depth,
                                const std::string& modelPath, const DecayEstimate* estimate) {
  DerivedReverb d;
  auto& l = d.lines;
  l.push_back("ESTIMATED REVERBERATION");
  l.push_back("Model: " + modelPath);
  // The count covers nine bands, so the integer division gives the points of one.
  l.push_back(Format("Number of Points: %d (%d Reflections)", s.reflectionCount / 9, depth));
  l.push_back("");
  l.push_back(Format("Mean Free Path Length:\t%0.2f m", double(s.results.meanFreePath) * 0.001));
  if (estimate && estimate->rays > 0) {
    l.push_back("");
    for (std::string& line : DecayFitReport(*estimate)) l.push_back(std::move(line));
  }
  BandValues wms{}, w{};
  RoomAbsorption room;
  for (const WeightedSurface& f : surfaces) {
    room.Add(f.area, f.alpha);
    for (int b = 0; b < kReverbBands; ++b) {
      const double a = f.alpha[size_t(b)];
      // Full absorption would make the logarithm infinite. Such a surface is left out of the
      // weight too, so the mean covers just the surfaces that were summed.
      if (a < 1.0) {
        wms[size_t(b)] += -f.weight * std::log(1.0 - a);
        w[size_t(b)] += f.weight;
      }
    }
  }
  d.area = room.area;
  d.mostSuitable = MostSuitableFormula(room);
  // The mean free path is 4V / S, solved here for V. A path of 4000 mm and 100 m² give 4 * 100 / 4
  // = 100 m³.
  d.volume = s.results.meanFreePath * 0.001 * d.area * 0.25;
  // With no surfaces or no mean free path, the series and optimum times keep their zeros.
  if (d.volume > 0.0) {
    l.push_back(Format("Effective Surface Area:\t%0.3f m\xC2\xB2", d.area));
    l.push_back(Format("Effective Volume:\t%0.3f m\xC2\xB3", d.volume));
    l.push_back("");
    l.push_back("      \t     TOT.\tSABINE\tNOR-ER\tMIL-SE");
    l.push_back(" FREQ.\t     ABS.\tRT(60)\tRT(60)\tRT(60)");
    for (int b = 0; b < kReverbBands; ++b) {
      const double a = s.results.meanAbsorption[b];
      const double S = d.area;
      const double ts = S > 0 && a > 0 ? 0.161 * d.volume / (S * a) : 0.0;
      // Replaces Sabine's absorption a with -ln(1 - a), so it needs a below 1. For 100 m³, 100 m²
      // and a = 0.2, Sabine gives 0.81 s and this gives 0.72 s.
      const double te = S > 0 && a > 0 && a < 1 ? 0.161 * d.volume / (-S * std::log(1.0 - a)) : 0.0;
      // Averages the logarithm surface by surface, weighted by each one's share of the hits,
      // instead of taking it from the mean absorption.
      const double tm = wms[size_t(b)] > 0 && w[size_t(b)] > 0 ? 0.161 * d.volume / (wms[size_t(b)] / w[size_t(b)] * S) : 0.0;
      l.push_back(Format("%5s:\t%9.3f\t%5.2f\t%5.2f\t%5.2f\tsec ", OctaveBandName(b), S * a, ts, te, tm));
      const double t[3] = {ts, te, tm};
      for (int c = 0; c < 3; ++c) {
        // The report lines are in seconds, the graph's series in milliseconds.
        d.series[c][b] = t[c] * 1000.0;
        d.largest = std::max(d.largest, d.series[c][b]);
      }
    }
    l.push_back("");
    l.push_back(std::string("Most Suitable: ") + ReverbFormulaText(d.mostSuitable));
    d.speechOptimumMs = CalcOptimumReverbTime(float(d.volume), 1) * 1000.0;
    d.musicOptimumMs = CalcOptimumReverbTime(float(d.volume), 0) * 1000.0;
    d.largest = std::max(d.largest, d.speechOptimumMs);
  } else {
    l.push_back("");
    l.push_back("Effective Volume: Undefined.");
    l.push_back("RT not calculated.");
  }
  return d;
}
