#pragma once
// The acoustic response page's calculations: the time/level histogram of
// the stored rays' particles (graph code 45), the extents and report of the
// existing rays, and the reverberation times derived from a decay estimate
// through the effective volume V = l S / 4 (graph code 46 and the derived
// curve on the reverberation graph).
#include <array>
#include <string>
#include <vector>

#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/reverberation.h"

class LibraryClass;
class Model3DClass;

inline constexpr int kHistogramTimeBins = 100;
inline constexpr int kHistogramLevelBins = 24;

struct ResponseHistogram {
  // Rows of time bins, 24 level bins each (bin 23 holds the strongest),
  // scaled so the fullest cell is 100.
  std::vector<float> cells = std::vector<float>(size_t(kHistogramTimeBins) * kHistogramLevelBins, 0.0f);
  float maximum = 0.0f;
  float Cell(int time, int level) const { return cells[size_t(time) * kHistogramLevelBins + size_t(level)]; }
};
// Every ray's particle advanced 100 times by one time bin (1 % of the time
// range) along its path, then once at its last node. The 24 level bins
// share the graph's level range, from its floor (dB, negative) to 0, as the
// graph draws them. A level within half a bin of 0 dB falls in the top bin.
ResponseHistogram BuildResponseHistogram(const RayManagementClass& store, double timeRangeMs, double floorDb);

// The existing rays' graph: time from 0 to t (ms), level from the floor to 0.
struct ResponseExtents {
  double timeMs = 10.0;
  double floorDb = -60.0;
  double timeStep = 1.0, levelStep = 5.0;
};
ResponseExtents ExistingRaysExtents(const RayManagementClass& store);
// The report of the existing rays ("STATISTICAL RESPONSE - ...").
std::vector<std::string> ExistingRaysReport(const RayManagementClass& store, const std::string& modelPath);

// The surfaces hit in the estimate, weighted by their share of the hits.
struct WeightedSurface {
  double area = 0.0;
  BandValues alpha{};
  double weight = 0.0;  // percent of the hits
};
// Every object with values (tag 16) and a share above 0 gives its parts
// (SurfaceParts).
std::vector<WeightedSurface> HitSurfaces(const Model3DClass& model, const LibraryClass& library);

struct DerivedReverb {
  double area = 0.0;    // S, m2
  double volume = 0.0;  // effective, m3
  double series[3][kReverbBands] = {};  // ms: Sabine, Norris-Eyring, Millington-Sette
  double speechOptimumMs = 0.0, musicOptimumMs = 0.0, largest = 0.0;
  int mostSuitable = kSabine;
  std::vector<std::string> lines;
};
// With the estimate, the report also holds the T30 each band's decay curve
// gives, or why it gives none (FitDecayTime).
DerivedReverb DeriveReverbTimes(const RayManagementClass& store, const std::vector<WeightedSurface>& surfaces,
                                int depth, const std::string& modelPath, const DecayEstimate* estimate = nullptr);
