/*
 * Rates listener points from stored rays and writes the ratings into an analysis grid.
 * CalcGridSpatialResponse turns the grid's nodes into a point list and hands it to
 * CalcSpatialResponse, which first works out a directivity per ray and a path key per node, then
 * sums each point's arrivals in parallel. SpatialValuesOf converts those sums into the five
 * figures. Results flow back through the pointDone callback on the calling thread, batch by batch,
 * so the grid is not touched by the workers. A stop request leaves the remaining points at their
 * defaults.
 */
#include "analysis/acoustics/spatial_response.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <tbb/task_arena.h>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_batches.h"
#include "common/geometry.h"
#include "common/work_feedback.h"

namespace {

// Zero, negative and NaN inputs all give -18, which becomes -180 dB after the callers' factor of
// ten, the same figure SpatialValues uses for silence.
double Log10OrFloor(double x) { return x > 0.0 ? std::log10(x) : -18.0; }

// The running sums of one point. Only the worker rating that point writes to them, so they need no
// lock. t is energy times arrival time in seconds, and dividing it by w gives the centre time.
struct PointSums {
  double w = 0, t = 0, early = 0, late = 0, weighted = 0, echo = 0;
  std::vector<double> bins = std::vector<double>(kSpatialBins, 0.0);
  std::vector<int> arrivals = std::vector<int>(kSpatialBins, 0);
};

}  // namespace

// With every sum at zero this returns exactly the defaults of SpatialValues (-180, -180, 0, 98.24,
// 0), so a point without arrivals and a point never rated look alike.
SpatialValues SpatialValuesOf(double w, double t, double early, double late, double weighted, double echo,
                              double q) {
  SpatialValues v;
  v.loudness = float(10.0 * Log10OrFloor(w));
  const double x = w > 0.0 ? early / w : 0.0;
  // x / (1 - x) is early energy against all the rest: x = 0.8 gives 4, or about 6 dB. At x = 1 the
  // division would be by zero, so the result is 0 instead.
  v.clarity = x < 1.0 ? float(10.0 * Log10OrFloor(x / (1.0 - x))) : 0.0f;
  v.centreTime = w > 0.0 ? float(t / w * 1000.0) : 0.0f;
  const double z0 = late > 0.0 ? 10.0 * Log10OrFloor(weighted / late) : 0.0;
  // The noise ratio q pulls z towards zero as noise grows. With q = 0.0001 a z0 of 10 barely
  // changes, to 9.99.
  const double z = z0 / ((z0 + 1.0) * q + 1.0);
  // The rating's parabola peaks (100.4) at z = 0.861 / (2 x 0.0863) and
  // falls on either side: below z = -29.1 it goes negative (a point that
  // hears only late arrivals has z near -180 and read -2958 %), and past
  // the peak more useful energy would lower it. So z is held at the peak
  // and the rating within 0..100.
  const double zPeak = 0.861 / (2.0 * 0.0863);
  const double zr = std::min(z, zPeak);
  // For example z = -10 gives 98.24 - 8.61 - 8.63 = 81 %, and z held at the peak gives 100.39,
  // which the clamp brings to 100.
  v.intelligibility = float(std::clamp(98.24 + 0.861 * zr - 0.0863 * zr * zr, 0.0, 100.0));
  v.echo = float(echo);
  return v;
}

SpatialResult CalcSpatialResponse(const RayManagementClass& store, const std::vector<Vector3D>& points,
                                  const SpatialSettings& st, WorkFeedback& feedback) {
  SpatialResult out;
  out.values.assign(points.size(), SpatialValues{});
  out.lastPointEnergy.assign(kSpatialBins, 0.0);
  out.binEnergy.assign(kSpatialBins, 0.0);
  out.binArrivals.assign(kSpatialBins, 0);
  const Vector3D s = store.results.sourcePoint;
  const int rays = store.GetCount();
  // Per ray: its directivity and the key of its path up to each node (the
  // surfaces it hit, in order), so a path counts once per point.
  std::vector<double> directivity(size_t(rays), 0.0);
  std::vector<uint64_t> keys(size_t(store.GetNodeCount()), 0);
  for (int r = 0; r < rays; ++r) {
    const RayRecord& ray = store.Ray(r);
    if (st.directivity && ray.lastNode >= 0)
      directivity[size_t(r)] = st.directivity(AngleAtVertex(s, st.aim, store.Node(ray.firstNode).Position()));
    // The key is stored before the node's own object is mixed in, so it names the surfaces left
    // behind and not the one about to be hit. All first segments therefore share one key, and the
    // direct sound counts once per point. Multiplying after each mix makes the order of surfaces
    // matter.
    uint64_t h = 1469598103934665603ull;
    for (int b = 0; b <= ray.lastNode; ++b) {
      keys[size_t(ray.firstNode + b)] = h ^ (uint64_t(b) << 56);
      h = (h ^ uint64_t(uint32_t(store.Node(ray.firstNode + b).object))) * 1099511628211ull;
    }
  }
  // Noise to source as an energy ratio: 40 dB against 80 dB gives 10^4 / 10^8 = 0.0001.
  const double q = std::pow(10.0, 0.1 * st.noiseLevel) / std::pow(10.0, 0.1 * st.sourceLevel);
  // Keeps the slot division below from dividing by zero.
  const double bin = std::max(double(st.binMs), 1e-6);
  std::vector<PointSums> sums(points.size());
  // char and not bool: vector<bool> packs its elements into shared words, and workers marking
  // neighbouring points would then race.
  std::vector<char> rated(points.size(), 0);
  const int n = int(points.size());
  auto rate = [&](int i) {
    if (feedback.StopRequested()) return;
    PointSums& p = sums[size_t(i)];
    // Private to the point, and rays are visited in store order, so which of several equal paths
    // is counted does not depend on thread timing.
    std::unordered_set<uint64_t> counted;
    const Vector3D at = points[size_t(i)];
    for (int r = 0; r < rays; ++r) {
      const RayRecord& ray = store.Ray(r);
      const double d = directivity[size_t(r)];
      const double reference = std::pow(10.0, 0.05 * d);
      Vector3D from = s;
      for (int b = 0; b <= ray.lastNode; ++b) {
        const int k = ray.firstNode + b;
        const RayNode& node = store.Node(k);
        const Vector3D to = node.Position();
        const bool near = DistancePointToSegment3D(at, from, to) < st.captureRadius;
        // Must advance before the skip below, or the next segment would start from the wrong node.
        from = to;
        // The key is inserted only when the segment is near, so a ray that passes outside the
        // radius does not use up the path for a later one.
        if (!near || !counted.insert(keys[size_t(k)]).second) continue;
        double level = node.GetIncidentLevel();
        const double t = std::fabs(node.time) * 0.001;
        const double e = std::pow(10.0, 0.1 * (level + d));
        const double a = std::sqrt(e);
        p.w += e;
        p.t += t * e;
        // Arrivals under -120 dB still add to w, t and the bins, but to neither early nor late;
        // their level is then set to 0 so that they land in row 0 and cannot score as an echo.
        if (level >= -120.0) {
          if (t >= 0.05) {
            p.late += e;
          } else {
            // The directivity cancels here, leaving y = 10^(level / 20): -20 dB gives 0.1. The
            // weight thus depends on the incident level and time alone.
            const double y = a / reference;
            const double weight = (2.3 - 0.6 * std::pow(y, 0.7)) + (0.0248 * t * 1000.0 - 0.00177 * std::pow(y, 1.35) * t * 1000.0);
            p.weighted += weight * e;
            p.early += e;
          }
        } else {
          level = 0.0;
        }
        // Tested as a double before it becomes an index, so a huge time cannot overflow an int.
        // With 10 ms bins 34 ms falls in slot 3, and arrivals from 1000 ms on are left out of the
        // bins though not out of the sums.
        const double slot = std::trunc(t * 1000.0 / bin);
        if (slot >= 0.0 && slot < kSpatialBins) {
          p.bins[size_t(slot)] += e;
          ++p.arrivals[size_t(slot)];
        }
        // Rows are 5 dB deep and columns 10 ms wide: -12 dB at 37 ms is row 2, column 3. Times
        // from 150 ms on share column 15, and column 0 is not scored.
        const double row = std::trunc(-level * 0.2);
        const int column = int(std::min(15.0, std::trunc(std::fabs(node.time) * 0.1)));
        // Row 0 (0 to -5 dB) is the direct sound's level: no echo.
        if (column > 0 && row > 0.0 && row < 5.0) {
          const int c = RayClassAt(int(row), column);
          p.echo += c == kClassBorder ? 0.5 : c == kClassEcho ? 1.0 : 0.0;
        }
      }
    }
    out.values[size_t(i)] = SpatialValuesOf(p.w, p.t, p.early, p.late, p.weighted, p.echo, q);
    rated[size_t(i)] = 1;
  };
  // Without a watcher one batch of all points; with one, batches of a few
  // points per core, each shown point by point when it is done.
  const int cores = std::max(1, tbb::this_task_arena::max_concurrency());
  const int batch = !st.pointDone ? std::max(n, 1) : st.batch > 0 ? st.batch : 4 * cores;
  for (int first = 0; first < n && !out.stopped; first += batch) {
    const int last = std::min(n, first + batch);
    out.stopped = ForEachIndexPolled(st.parallel, first, last, feedback, rate, [&](int done) {
      feedback.Progress(float(first + done) / float(std::max(n, 1)));
    });
    // A batch may end before its own loop first polls for Esc: hear it
    // here too, between batches.
    if (!out.stopped && feedback.Cancelled()) {
      feedback.RequestStop();
      out.stopped = true;
    }
    // Runs for a stopped batch too, so points finished before the stop are still delivered; the
    // rated marks leave out the others.
    if (!st.pointDone) continue;
    for (int i = first; i < last; ++i)
      if (rated[size_t(i)]) st.pointDone(i, out.values[size_t(i)], sums[size_t(i)].bins);
  }
  int lastRated = -1;
  for (int i = 0; i < n; ++i)
    if (rated[size_t(i)]) lastRated = i;
  // Added up in point order on one thread, so the floating-point totals do not vary with
  // scheduling. Unrated points add zeros.
  for (const PointSums& p : sums)
    for (int b = 0; b < kSpatialBins; ++b) {
      out.binEnergy[size_t(b)] += p.bins[size_t(b)];
      out.binArrivals[size_t(b)] += p.arrivals[size_t(b)];
    }
  if (lastRated >= 0) out.lastPointEnergy = sums[size_t(lastRated)].bins;
  feedback.Progress(-1.0f);
  return out;
}

int CalcGridSpatialResponse(const RayManagementClass& store, BaseGridClass& grid, const SpatialSettings& st,
                            WorkFeedback& feedback, SpatialResult* result,
                            const std::function<void(int column)>& columnDone) {
  if (!grid.HasNodes()) return -1;
  grid.ClearValues();
  if (grid.Title() != kSpatialTitle) {
    const char* names[5][2] = {{"Relative Loudness", "(dB)"}, {"Clarity", "(c50)"}, {"Centre Time", "(msec)"},
                               {"Speech Intelligibility", "(%)"}, {"Potential Echo Disturbance", "(-)"}};
    for (int c = 0; c < 5; ++c) grid.SetChannelName(c, names[c][0], names[c][1], 0);
    grid.SetTitle(kSpatialTitle);
  }
  // points and where run in step, index for index. Columns form the outer loop because the
  // callback below detects a finished column by the change of column number.
  std::vector<Vector3D> points;
  std::vector<std::pair<int, int>> where;
  for (int i = 0; i < grid.header.cols; ++i)
    for (int j = 0; j < grid.header.rows; ++j) {
      if (grid.GetNodeFlag(i, j) < -98) continue;
      Vector3D p;
      grid.GridToDisplayPoint(float(i), float(j), &p);
      points.push_back(p);
      where.push_back({i, j});
    }
  // Each node's values as soon as it is rated; after each column the range
  // and the caller's display follow.
  SpatialSettings run = st;
  int column = -1;
  auto columnEnds = [&] {
    grid.AutoRange(1.0f);
    if (columnDone) columnDone(column);
  };
  run.pointDone = [&](int k, const SpatialValues& v, const std::vector<double>& bins) {
    // A column is closed when the first point of another arrives, before that point's values are
    // written. The last column has no successor, so it is closed after the run.
    if (column >= 0 && where[size_t(k)].first != column) columnEnds();
    column = where[size_t(k)].first;
    const float values[5] = {v.loudness, v.clarity, v.centreTime, v.intelligibility, v.echo};
    grid.SetNodeValues(where[size_t(k)].first, where[size_t(k)].second, values);
    if (st.pointDone) st.pointDone(k, v, bins);
  };
  SpatialResult r = CalcSpatialResponse(store, points, run, feedback);
  if (column >= 0) columnEnds();
  const bool stopped = r.stopped;
  if (result) *result = std::move(r);
  return stopped ? 0 : 1;
}
