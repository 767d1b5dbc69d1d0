#pragma once
// The spatial acoustic response: every listener point (the nodes of the
// displayed analysis grid) rated from the stored rays. A ray segment that
// passes within the capture radius of a point is an arrival there; each
// distinct reflection path (the same surfaces in the same order) counts once
// per point, the direct sound included. From the arrivals: relative
// loudness, clarity C50, centre time, a speech intelligibility rating and an
// echo score. The points are rated on all cores, each with its own marks;
// the results are kept in point order.
#include <functional>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_store.h"
#include "common/vector3d.h"

class BaseGridClass;
class WorkFeedback;

inline constexpr int kSpatialBins = 100;
inline constexpr char kSpatialTitle[] = "Spatial Acoustic Response";
inline constexpr char kNoGridMessage[] = "This calculation requires a displayed analysis grid.";

struct SpatialValues {
  float loudness = -180.0f;  // dB
  float clarity = -180.0f;   // C50, dB
  float centreTime = 0.0f;   // ms
  float intelligibility = 98.24f;  // %
  float echo = 0.0f;
};

struct SpatialSettings {
  float captureRadius = 0.0f;  // mm
  float binMs = 10.0f;         // one percent of the graph's time range
  float sourceLevel = 80.0f;
  float noiseLevel = 40.0f;
  // The speaker's directivity (dB) towards a ray leaving at `angle` (rad)
  // from its aim; none: 0 dB.
  std::function<double(double angle)> directivity;
  Vector3D aim;  // a point along the speaker's axis
  bool parallel = true;
  // Each point as it is rated, in point order on the calling thread: its
  // values and its arrival energy per time bin (the window draws that
  // point's decay while the run goes on). With it the points are rated in
  // batches of `batch` (0: a few per core), the points of a batch on all
  // cores, and Esc ends the run after the batch.
  std::function<void(int point, const SpatialValues& values, const std::vector<double>& bins)> pointDone;
  int batch = 0;
};

struct SpatialResult {
  std::vector<SpatialValues> values;     // per point
  std::vector<double> lastPointEnergy;   // the last point's energy per bin
  std::vector<double> binEnergy;         // over all points
  std::vector<int> binArrivals;
  bool stopped = false;
};

// Rates the points; Esc leaves the points not reached at their defaults.
SpatialResult CalcSpatialResponse(const RayManagementClass& store, const std::vector<Vector3D>& points,
                                  const SpatialSettings& settings, WorkFeedback& feedback);
// The values of one point's arrivals (energy e, time s, level L dB, ...).
SpatialValues SpatialValuesOf(double w, double weightedTime, double early, double late, double weightedEarly,
                              double echo, double noiseRatio);

// Over the displayed grid: its nodes (flags below -98 left out), its five
// channels named and written as the points are rated, column by column;
// after each column the grid's range follows the values so far and
// `columnDone` (when given) shows them. After Esc the nodes rated keep their
// values and the others 0. 1, 0 after Esc, -1 without a grid.
int CalcGridSpatialResponse(const RayManagementClass& store, BaseGridClass& grid, const SpatialSettings& settings,
                            WorkFeedback& feedback, SpatialResult* result = nullptr,
                            const std::function<void(int column)>& columnDone = {});
