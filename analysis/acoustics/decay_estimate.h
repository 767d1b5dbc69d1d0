#pragma once
// The ray-traced decay estimate: random rays from the source, their energy
// followed per octave band in 150 time steps of a hundredth of the time
// range, and nine decay curves over the time range (its first 100 steps) by
// Schroeder's backward integration of the mean energy per step over all
// rays sent (10 log10 of energy); the half range gathered beyond the curves
// holds their ends up. A few pilot rays first adapt the trace depth (enough
// reflections to fall below -40 dB, or -70 dB for the wide range) and the
// time range to the room: a pilot that falls below the threshold asks for
// the reflections and the time that took; one still above it at the depth
// raises the depth by 12 (so 24 pilots add at most 288) and leaves the time
// range as it is.
//
// The rays are traced on all cores in fixed blocks whose sums are added in
// block order, so a parallel run gives what a serial one does.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"
#include "common/vector3d.h"

class AnalysisClass;
class Model3DClass;
class WorkFeedback;

inline constexpr int kDecaySteps = 150;
inline constexpr int kDecayCurvePoints = 100;

struct DecayEstimateSettings {
  int rays = 2000;             // traced after the pilot rays
  int pilotRays = 24;
  double timeRangeMs = 1500.0;  // the curves' time range (the graph's x maximum)
  int depth = 16;               // the trace depth to start from
  bool wideRange = false;       // -70 dB pilot threshold instead of -40 dB
  uint32_t seed = 0;            // 0: from the clock
  bool parallel = true;
};

// The longest time a pilot ray may ask for (a room that hardly absorbs).
inline constexpr double kDecayLongestRangeMs = 30000.0;

struct DecayEstimate {
  double timeRangeMs = 0.0;  // of the curves; the energy is gathered over 1.5 times it
  int depth = 0;
  double pilotMaximumMs = 0.0;
  int rays = 0;  // traced with hits
  // Per band, the rays whose trace the depth ended while the energy was
  // still gathered and the ray still above -45 dB.
  int cutShort[kOctaveBands] = {};
  // Per step and band: the summed energy and the number of samples.
  std::vector<double> energy;   // kDecaySteps x 9
  std::vector<int> samples;     // kDecaySteps x 9
  // The decay curves (dB, 0 at the start), kDecayCurvePoints x 9.
  std::vector<double> curves;
  // The rays' own statistics (as the store's results keep them): the mean
  // absorption per reflection per band, the mean free path (mm) and the
  // speed of sound (m/s); 0 before a run.
  double meanAbsorption[kOctaveBands] = {};
  double meanFreePathMm = 0.0;
  double speedOfSound = 0.0;
  double Curve(int step, int band) const { return curves[size_t(step) * kOctaveBands + size_t(band)]; }
  double StepMs() const { return timeRangeMs / kDecayCurvePoints; }
};

// The direction of ray i of a run from its seed (area-uniform over the
// sphere): the pilot rays are 0 .. pilots - 1, the traced rays follow.
Vector3D DecayRayDirection(uint32_t seed, int i);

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
// The reverberation time (s) a diffuse field gives with the rays' own mean
// absorption and mean free path, and the air (Eyring: the energy falls by
// (1 - mean absorption) every mean free path); 0 without them.
double DiffuseDecayTime(const DecayEstimate& estimate, int band);

// A reverberation time fitted to a band's curve between two levels (T30:
// -5 to -35 dB) and taken to 60 dB. The fit is made only when the curve
// reaches the lower level within its range, the energy still arriving at
// the end of the gathering lies at least 10 dB below that level (the end
// of the backward integral then bends the fit range by less than half a
// decibel), the trace depth carried the rays to the end and at least ten of
// the curve's points lie in the fit range (a fast fall over a long range
// has too few); otherwise `reached` is false and the reason is kept.
// Nor is a fit given as the room's when it lies beyond half as much again
// as the diffuse field's time, either way: the rays reflect like mirrors,
// and in a room whose absorption lies on a few surfaces (a carpeted hall)
// those that travel along them keep a late decay many times the room's,
// which the scattering of real surfaces and people does not let last.
struct DecayFit {
  enum Reason { kReached, kCurveTooShort, kDecayCut, kTraceTooShallow, kTooFewPoints, kNoDecay, kNotDiffuse };
  Reason reason = kNoDecay;
  bool reached() const { return reason == kReached; }
  double seconds = 0.0;   // when reached, and the mirror-like rays' time when not diffuse
  double diffuseSeconds = 0.0;  // DiffuseDecayTime, when known
  double lowestDb = 0.0;  // the curve's lowest level within its range
  double tailDb = 0.0;    // the mean energy at the end of the gathering
};
DecayFit FitDecayTime(const DecayEstimate& estimate, int band, double upper = -5.0, double lower = -35.0);
// The report block of the T30 fits of all bands (a heading, a line a band
// and, when some band was not reached, what to change).
std::vector<std::string> DecayFitReport(const DecayEstimate& estimate);
