// The volume of a thermal zone, with its surface and floor areas: from the
// shell of its surfaces when they close it, else from a jittered grid of
// parallel rays.
#include "model/zone_volume.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/random15.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "model/zone_shell.h"

namespace {

using Clock = std::chrono::steady_clock;

// The view shows the rays drawn so far at most this often; it is redrawn
// whole (which clears them, and shows a bar of its own on a large model)
// once, when the run ends.
constexpr auto kPaintInterval = std::chrono::milliseconds(100);
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
// Crossings of one ray closer than this (mm) are one crossing.
constexpr double kSameCrossing = 2.0;

// Rays cast together between two looks at Esc and the progress.
constexpr int kRaysPerBatch = 4096;
// Fewer rays than this are cast on the calling thread.
constexpr int kParallelRays = 256;
// Rays drawn across each axis of a zone's grid.
constexpr int kDrawnPerAxis = 6;

// One crossing of a ray: where along it, and whether it enters the zone
// (-1), leaves it (+1) or meets a surface of another zone (0).
struct Crossing {
  double at;
  int kind;
};

// What one ray found: the length inside the zone and where its first
// stretch begins and its last ends (along the ray from `from`).
struct RayOutcome {
  Vector3D from;
  double length = 0.0, first = -1.0, last = -1.0;
  std::vector<Crossing> crossings;  // kept between rays: no allocation per ray
};

// The length of the ray inside the zone from its crossings in order.
double LengthInside(std::vector<Crossing>& crossings, double& from, double& to) {
  // Merge what lies within the tolerance: two crossings of the zone's own of
  // one kind (a shared edge) are one, of opposite kinds (a grazed corner)
  // none; another zone's surface where the zone's own is counts no more.
  std::vector<Crossing> merged;
  for (const Crossing& c : crossings) {
    if (!merged.empty() && c.at - merged.back().at < kSameCrossing) {
      Crossing& last = merged.back();
      if (c.kind == 0) continue;
      if (last.kind == 0) {
        last = c;
        continue;
      }
      if (last.kind == c.kind) continue;
      merged.pop_back();
      continue;
    }
    merged.push_back(c);
  }
  double length = 0.0;
  bool inside = false;
  double start = 0.0, before = -1.0, after = -1.0;
  bool haveBefore = false, haveAfter = false;
  from = to = -1.0;
  auto add = [&](double a, double b) {
    length += b - a;
    if (from < 0.0) from = a;
    to = b;
  };
  for (const Crossing& c : merged) {
    if (c.kind == 0) {
      if (inside) {
        if (!haveAfter) after = c.at, haveAfter = true;
      } else {
        before = c.at, haveBefore = true;
      }
    } else if (c.kind < 0) {
      if (!inside) inside = true, start = c.at, haveAfter = false;
    } else if (inside) {
      add(start, c.at);
      inside = false;
      haveBefore = false;
    } else if (haveBefore) {
      // Leaving without having entered: the zone began at the surface of
      // another zone just before (a ceiling under a roof space).
      add(before, c.at);
      haveBefore = false;
    }
  }
  if (inside && haveAfter) add(start, after);
  return length;
}

}  // namespace

// A ray buffer for each worker of the pool, made once per run.
struct ZoneVolumeRun::Workers {
  tbb::enumerable_thread_specific<std::unique_ptr<RayBuffer>> buffers;
  RayBuffer& Buffer(AnalysisClass& a) {
    std::unique_ptr<RayBuffer>& b = buffers.local();
    if (!b) {
      b = std::make_unique<RayBuffer>(a);
      b->SetMaxReflections(32);
    }
    return *b;
  }
  template <class F>
  void Run(AnalysisClass& a, int n, F&& f) {
    if (n < kParallelRays) {
      RayBuffer& b = Buffer(a);
      for (int i = 0; i < n; ++i) f(b, i);
      return;
    }
    tbb::parallel_for(tbb::blocked_range<int>(0, n, 64), [&](const tbb::blocked_range<int>& range) {
      RayBuffer& b = Buffer(a);
      for (int i = range.begin(); i < range.end(); ++i) f(b, i);
    });
  }
};

std::string OpenZoneLine(const Model3DClass& m, int zone) {
  char line[200];
  std::snprintf(line, sizeof line,
                "1052: WARNING: Thermal zone %d [%s] is not closed by its surfaces, so its volume is only estimated.",
                zone + 1, m.GetZoneName(zone, 0));
  return line;
}

int ListOpenZones(AnalysisClass& a, const std::vector<int>& open, int done) {
  MessageSink* messages = a.GetModel()->Messages();
  if (messages == nullptr) return done;
  // A large model left open lists many lines: Esc while they are listed ends
  // the listing and the run as the user's stop (0); the volumes stay.
  for (int z : open) {
    if (a.Feedback().Cancelled()) {
      messages->LogMessage("Action aborted!");
      a.AbortFlag().store(1);
      return 0;
    }
    messages->LogMessage(OpenZoneLine(*a.GetModel(), z));
  }
  return done;
}

ZoneVolumeRun::ZoneVolumeRun(AnalysisClass& analysis, int draw)
    : analysis_(analysis), model_(*analysis.GetModel()), draw_(draw), workers_(new Workers) {
  const Clock::time_point now = Clock::now();
  lastProgress_ = lastPaint_ = now;
}

ZoneVolumeRun::~ZoneVolumeRun() {
  delete finder_;
  delete workers_;
}

void ZoneVolumeRun::Progress(float withinZone) {
  const float f = from_ + (to_ - from_) * (float(part_) + std::clamp(withinZone, 0.0f, 1.0f)) /
                             float(std::max(parts_, 1));
  const Clock::time_point now = Clock::now();
  if (shownProgress_ >= 0.0f && f - shownProgress_ < 0.005f && now - lastProgress_ < kProgressInterval) return;
  shownProgress_ = f;
  lastProgress_ = now;
  // Through the run's feedback, whose bar shows however the run was started
  // (the menu, a script, a peer's command).
  WorkFeedback& feedback = analysis_.Feedback();
  if (!statusShown_) {
    statusShown_ = true;
    feedback.Status("Calculating volume", nullptr);
  }
  feedback.Progress(f);
}

void ZoneVolumeRun::Repaint() {
  if (!draw_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastPaint_ < kPaintInterval || !analysis_.GetCanvas()) return;
  analysis_.GetCanvas()->UpdateControl();
  lastPaint_ = now;
}

void ZoneVolumeRun::Finish() {
  if (statusShown_ && !embedded_) analysis_.Feedback().Progress(-1.0f);
  if (draw_ && model_.View()) model_.View()->Redraw(1);
  if (statusShown_ && !embedded_) analysis_.Feedback().Status(nullptr, "");
  statusShown_ = false;
}

int ZoneVolumeRun::Calc(int zone, int precision, int axis) {
  part_ = 0;
  parts_ = 1;
  const int done = CalcOne(zone, precision, axis);
  Finish();
  return done;
}

int ZoneVolumeRun::CalcZones(const std::vector<int>& zones) {
  Model3DClass& m = model_;
  std::vector<int> list;
  for (int zone : zones)
    if (m.IsValidZone(zone) && m.IsZoneShown(zone) && m.zones[zone].volumePrecision >= 0) list.push_back(zone);
  parts_ = std::max(int(list.size()), 1);
  int result = 1;
  for (part_ = 0; part_ < int(list.size()) && result == 1; ++part_) {
    const int zone = list[std::size_t(part_)];
    result &= CalcOne(zone, m.zones[zone].volumePrecision, m.zones[zone].volumeAxis);
  }
  analysis_.AbortFlag().store(0);
  Finish();
  return result;
}

int ZoneVolumeRun::CalcOne(int zone, int precision, int axis) {
  AnalysisClass& a = analysis_;
  Model3DClass& m = model_;
  if (a.SetMaxReflections(32) < 0 || a.AbortFlag().load()) return 0;
  if (precision < 0) return 1;
  a.AbortFlag().store(0);
  SeedRandom(4);
  const int g = (std::min(precision, 3) * 2 + 3) * 10;
  if (!m.IsZoneShown(zone)) return 1;
  if (!finder_) {
    // The first zone of the run: no object is a ray target yet.
    finder_ = new ZoneShellFinder(m);
    for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].tags &= ~kTagRayTarget;
    tagged_.clear();
  }
  Progress(0.0f);

  // Only the objects of the zone calculated last stay ray targets.
  for (int k : tagged_) m.objects[k].tags &= ~kTagRayTarget;
  tagged_.clear();
  double floorArea = 0.0, surfaceArea = 0.0, volume = 0.0;
  for (int k : finder_->ObjectsOf(zone)) {
    ObjectData& o = m.objects[k];
    if (o.type == kFloor) floorArea += o.area;
    if (o.type != kPartition) surfaceArea += o.area;
    o.tags |= kTagRayTarget;
    tagged_.push_back(k);
  }

  bool aborted = false;
  if (m.IsActiveThermalZone(zone)) {
    // Esc is heard while a zone of many faces is searched, too.
    const ZoneShell shell = finder_->Find(zone, [&a] { return a.Feedback().Cancelled(); });
    if (shell.stopped) {
      a.AbortFlag().store(1);
      aborted = true;
    }
    // The outward normal of each of the zone's surfaces the rays may meet
    // (openings take their parent's side), and the other zones' surfaces.
    std::unordered_map<int, Vector3D> own;
    for (const ZoneShellFace& f : shell.faces)
      if (!f.lid) own[f.object] = m.objects[f.object].plane.Normal() * float(f.outward);
    for (int k : finder_->ObjectsOf(zone)) {
      const ObjectData& o = m.objects[k];
      if (!m.IsChildOpening(k, -1) || !own.count(o.link)) continue;
      const Vector3D parent = own[o.link];
      const Vector3D n = o.plane.Normal();
      own[k] = Dot(n, parent) >= 0.0 ? n : n * -1.0f;
    }
    std::vector<int> neighbours = finder_->Neighbours(zone);
    for (int k : neighbours) m.objects[k].tags |= kTagRayTarget;

    // The zone's box: the union of its objects' boxes.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (int k : finder_->ObjectsOf(zone)) {
      if (m.objects[k].NodeCount() <= 0) continue;
      m.GetObjectExtents(k, lo, hi, any ? 1 : 0);
      any = true;
    }
    // Grid plane (u, v) and ray axis w.
    int uAxis = 0, vAxis = 1, wAxis = 2;
    if (axis == 1) {
      uAxis = 1, vAxis = 2, wAxis = 0;
    } else if (axis == 2) {
      uAxis = 0, vAxis = 2, wAxis = 1;
    }
    Vector3D direction;
    (&direction.x)[wAxis] = 1.0f;
    double rayVolume = 0.0;
    if (any && !aborted) {
      a.PrepareRayIndex();
      const float uMin = lo[uAxis], uMax = hi[uAxis], vMin = lo[vAxis], vMax = hi[vAxis];
      const float du = std::max((uMax - uMin) / float(g), 0.000001f);
      const float dv = std::max((vMax - vMin) / float(g), 0.000001f);
      const float vExtent = vMax - vMin;
      // Rows and columns by count (g each when the box has an extent), so
      // that float steps never add a row or column past the box.
      const int rows = vMax > vMin ? int(std::ceil((double(vMax) - vMin) / dv - 1e-4)) : 0;
      const int columns = uMax > uMin ? int(std::ceil((double(uMax) - uMin) / du - 1e-4)) : 0;
      // The length of one ray inside the zone, on a buffer of the worker's.
      auto cast = [&](RayBuffer& buffer, float ju, float jv, RayOutcome& out) {
        std::vector<Crossing>& crossings = out.crossings;
        const Vector3D from = PointOnAxes(uAxis, ju, vAxis, jv, wAxis, lo[wAxis] - 1000.0f);
        const Vector3D start = PointOnAxes(uAxis, ju, vAxis, jv, wAxis, lo[wAxis] - 900.0f);
        buffer.SetRayDirection(0, from.x, from.y, from.z);
        buffer.SetRayOrigin(0, start.x, start.y, start.z);
        buffer.pathLength = 0;
        const int count = std::min(buffer.CastRay(1), buffer.capacity - 1);
        crossings.clear();
        for (int k = 1; k <= count; ++k) {
          const int object = buffer.GetHitObject(k);
          if (!m.IsValidObject(object)) continue;
          const Vector3D hit = buffer.GetHitPoint(k);
          const double at = double((&hit.x)[wAxis]) - double((&from.x)[wAxis]);
          const auto found = own.find(object);
          if (found != own.end()) {
            const double along = Dot(found->second, direction);
            if (std::fabs(along) < 1e-6) continue;  // a surface along the ray
            crossings.push_back({at, along > 0.0 ? 1 : -1});
          } else if (m.objects[object].zone != zone) {
            crossings.push_back({at, 0});
          }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) { return x.at < y.at; });
        out.from = from;
        out.length = LengthInside(crossings, out.first, out.last);
      };
      // Rows go in batches: the jitter drawn in the serial order, the rays
      // cast on all cores, the volume summed and the rays drawn in the
      // serial order, so the results are those of one core; Esc and the
      // progress between batches.
      const int batchRows = std::max(1, kRaysPerBatch / std::max(columns, 1));
      const int drawStep = std::max(1, g / kDrawnPerAxis);
      std::vector<float> jitter;
      std::vector<RayOutcome> outcomes;
      for (int row0 = 0; row0 < rows; row0 += batchRows) {
        const float v0 = float(vMin + double(dv) * row0);
        if (a.Feedback().Cancelled()) a.AbortFlag().store(1);
        Progress(vExtent > 0.0f ? (v0 - vMin) / vExtent : 0.0f);
        if (a.AbortFlag().load()) {
          aborted = true;
          break;
        }
        const int rowEnd = std::min(rows, row0 + batchRows);
        const int n = (rowEnd - row0) * columns;
        jitter.resize(std::size_t(n) * 2);
        for (int row = row0, i = 0; row < rowEnd; ++row) {
          const float v = float(vMin + double(dv) * row);
          for (int column = 0; column < columns; ++column, ++i) {
            const float u = float(uMin + double(du) * column);
            jitter[std::size_t(2 * i)] = RandomFraction() * du + u;
            jitter[std::size_t(2 * i + 1)] = RandomFraction() * dv + v;
          }
        }
        outcomes.resize(std::size_t(n));
        workers_->Run(a, n, [&](RayBuffer& buffer, int i) {
          cast(buffer, jitter[std::size_t(2 * i)], jitter[std::size_t(2 * i + 1)], outcomes[std::size_t(i)]);
        });
        for (int i = 0; i < n; ++i) {
          const RayOutcome& r = outcomes[std::size_t(i)];
          if (!(r.length > 0.0)) continue;
          rayVolume += r.length * du * dv * 1e-9;
          if (!draw_ || a.GetCanvas() == nullptr) continue;
          // A regular few of the rays show the work: drawing them all would
          // cost more than casting them.
          const int row = row0 + i / columns, column = i % columns;
          if (row % drawStep != 0 || column % drawStep != 0) continue;
          // The span drawn: entry 0 where the zone begins, entry 1 where it ends.
          Vector3D p0 = r.from, p1 = r.from;
          (&p0.x)[wAxis] += float(r.first);
          (&p1.x)[wAxis] += float(r.last);
          a.SetRayPoint(0, p0.x, p0.y, p0.z, -1);
          a.SetRayPoint(1, p1.x, p1.y, p1.z, -1);
          a.DrawRayPath(1, 0);
          Repaint();
        }
      }
    }
    for (int k : neighbours)
      if (m.objects[k].zone != zone) m.objects[k].tags &= ~kTagRayTarget;
    volume = shell.closed ? shell.volume : rayVolume;
    if (!aborted && !shell.closed && !shell.overhanging &&
        std::find(open_.begin(), open_.end(), zone) == open_.end())
      open_.push_back(zone);
  }

  if (!aborted) {
    m.SetZoneVolume(zone, float(volume), 2048);
    m.SetZoneProperty(zone, 1, float(surfaceArea));
    m.SetZoneProperty(zone, 2, float(floorArea));
  }
  Progress(1.0f);
  return aborted ? 0 : 1;
}

int AnalysisClass::CalcZoneVolume(int draw, int zone, int precision, int axis) {
  if (model_ == nullptr) return 0;
  ZoneVolumeRun run(*this, draw);
  const int done = run.Calc(zone, precision, axis);
  return ListOpenZones(*this, run.OpenZones(), done);
}

int AnalysisClass::CalcZoneVolumes(int draw) {
  if (model_ == nullptr) return 0;
  std::vector<int> zones;
  for (int zone = 1; zone < model_->zones.Count(); ++zone) zones.push_back(zone);
  ZoneVolumeRun run(*this, draw);
  const int done = run.CalcZones(zones);
  return ListOpenZones(*this, run.OpenZones(), done);
}
