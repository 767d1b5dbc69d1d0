#pragma once
// Zone volumes for one zone or a list of them, with the zone's surface and
// floor areas.
//
// A zone whose surfaces close a shell (its own, or its own with lids of
// other zones: see zone_shell.h) gets the divergence-theorem volume of that
// shell. Every zone also gets the jittered grid of parallel rays that the
// user sees drawn; for a zone that does not close, the rays give its
// volume: each ray counts the stretches between the zone's own surfaces
// where it enters and leaves, and where it only leaves (or only enters) the
// zone through its own surface, the stretch from the nearest surface of
// another zone on the other side (the ceiling under a roof space).
//
// One run indexes the model once, so a list of zones costs time linear in
// the model. The rays of a zone are cast on all cores with the results of
// one (the jitter drawn and the lengths summed in the serial order). Drawing
// shows a regular few of each zone's rays (6 x 6) as they are cast, repaints
// the view only a few times a second and redraws it whole once, at the end.
// The progress bar runs once over the list.
#include <chrono>
#include <string>
#include <vector>

class AnalysisClass;
class Model3DClass;
class ZoneShellFinder;

class ZoneVolumeRun {
 public:
  // `draw`: the rays are drawn on the analysis's canvas.
  ZoneVolumeRun(AnalysisClass& analysis, int draw);
  ~ZoneVolumeRun();
  ZoneVolumeRun(const ZoneVolumeRun&) = delete;
  ZoneVolumeRun& operator=(const ZoneVolumeRun&) = delete;

  // One zone by AnalysisClass::CalcZoneVolume's rules: 0 when the ray
  // buffer cannot be sized or the run was stopped, else 1.
  int Calc(int zone, int precision, int axis);
  // Every shown zone of the list whose precision is not negative, with its
  // own precision and axis, while each succeeds; clears the abort flag at
  // the end. The AND of the results.
  int CalcZones(const std::vector<int>& zones);

  // The progress bar runs from `from` to `to` (0 to 1 by default) and, when
  // that is part of a longer calculation, stays shown at the end.
  void SetProgressSpan(float from, float to) {
    from_ = from;
    to_ = to;
    embedded_ = true;
  }

  // The active thermal zones calculated whose surfaces leave them open
  // (not even closed by other zones' surfaces): their volumes are estimates.
  const std::vector<int>& OpenZones() const { return open_; }

 private:
  int CalcOne(int zone, int precision, int axis);
  void Progress(float withinZone);
  void Repaint();
  void Finish();

  struct Workers;
  AnalysisClass& analysis_;
  Model3DClass& model_;
  const int draw_;
  Workers* workers_;
  ZoneShellFinder* finder_ = nullptr;
  std::vector<int> tagged_;  // objects of the last zone marked as ray targets
  std::vector<int> open_;
  int part_ = 0, parts_ = 1;
  bool statusShown_ = false;
  float from_ = 0.0f, to_ = 1.0f;
  bool embedded_ = false;
  float shownProgress_ = -1.0f;
  std::chrono::steady_clock::time_point lastProgress_, lastPaint_;
};

// The error-log line of a zone whose surfaces leave it open.
std::string OpenZoneLine(const Model3DClass& model, int zone);
// Logs the line of each open zone after a run that ended with `done`; Esc
// while they are listed ends the listing with "Action aborted!" and returns
// 0, else `done`.
int ListOpenZones(AnalysisClass& analysis, const std::vector<int>& open, int done);
