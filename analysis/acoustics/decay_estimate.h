#pragma once
// The ray-traced decay estimate: random rays from the source, their energy
// followed in 150 time steps over the graph's time range and per octave
// band, and nine decay curves by Schroeder's backward integration of the
// mean energy per step over all rays sent (10 log10 of energy). A few pilot rays first adapt
// the trace depth (enough reflections to fall below -40 dB, or -70 dB for
// the wide range) and the time range to the room.
//
// The rays are traced on all cores in fixed blocks whose sums are added in
// block order, so a parallel run gives what a serial one does.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"

class AnalysisClass;
class Model3DClass;
class WorkFeedback;

inline constexpr int kDecaySteps = 150;
inline constexpr int kDecayCurvePoints = 100;

struct DecayEstimateSettings {
  int rays = 2000;             // traced after the pilot rays
  int pilotRays = 24;
  double timeRangeMs = 1500.0;  // the graph's x maximum
  int depth = 16;               // the trace depth to start from
  bool wideRange = false;       // -70 dB pilot threshold instead of -40 dB
  uint32_t seed = 0;            // 0: from the clock
  bool parallel = true;
};

struct DecayEstimate {
  double timeRangeMs = 0.0;
  int depth = 0;
  double pilotMaximumMs = 0.0;
  int rays = 0;  // traced with hits
  // Per step and band: the summed energy and the number of samples.
  std::vector<double> energy;   // kDecaySteps x 9
  std::vector<int> samples;     // kDecaySteps x 9
  // The decay curves (dB, 0 at the start), kDecayCurvePoints x 9.
  std::vector<double> curves;
  double Curve(int step, int band) const { return curves[size_t(step) * kOctaveBands + size_t(band)]; }
  double StepMs() const { return timeRangeMs / kDecaySteps; }
};

// The time range rounded up to hold the pilot rays' longest time: steps of
// 1000 ms above 6000, 500 above 2000, 250 above 500, else 100 (700 ms and a
// pilot of 750 ms give 1000).
double DecayTimeRange(double rangeMs, double pilotMs);

// Runs the estimate; 1, or 0 with the message (no source). The statistics
// (mean absorption in all bands, mean free path, reflection and segment
// counts) go into the store's results, the hits per surface into the
// model's object values when a model is given. Esc ends it with what was
// gathered.
int EstimateDecay(RayManagementClass& store, Model3DClass& model, AnalysisClass& analysis,
                  const ObjectAbsorption& absorption, WorkFeedback& feedback, const DecayEstimateSettings& settings,
                  DecayEstimate& out, std::string& message);
// The curves from the sums.
void CalcDecayCurves(DecayEstimate& estimate);
// The fall rate of a band's curve (dB per second) fitted between two levels.
double DecayRate(const DecayEstimate& estimate, int band, double upper, double lower);
