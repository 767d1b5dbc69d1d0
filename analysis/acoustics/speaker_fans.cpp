/*
 * Traces a flat fan of rays from each speaker on a shown zone and collects the paths that hit
 * something. TraceSpeakerFans relies on FanRayCount to correct the settings in place before it
 * steps through the angles, then traces the aims in blocks so that progress, stopping and drawing
 * can happen between them. TakeFanSettings and GiveFanSettings move the same settings out of and
 * into the model file's record.
 */
#include "analysis/acoustics/speaker_fans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/acoustics/ray_generation.h"
#include "common/geometry.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"

// A function-local static is built on the first call and lives until the program ends, so the
// reference stays valid for every caller.
LinkedRaySettings& TheLinkedRaySettings() {
  static LinkedRaySettings fans;
  return fans;
}

// Each field is checked by itself, so one bad value does not discard the others. The result is
// true even if every field was rejected, because it only reports that the record was not empty.
bool TakeFanSettings(const GeneralPayload& g, LinkedRaySettings& fans) {
  const float angles[4] = {g.sprayAngleStep, g.sprayStartAngle, g.sprayStopAngle, g.sprayRotation};
  const bool empty = angles[0] == 0.0f && angles[1] == 0.0f && angles[2] == 0.0f && angles[3] == 0.0f &&
                     g.sprayReflections == 0.0f && g.sprayBand == 0 && g.sprayDisplay == 0;
  if (empty) return false;
  auto angle = [](float v, float low, float high, float& field) {
    // The finite test turns away NaN and infinities, and the field then keeps its previous value.
    if (std::isfinite(v) && v >= low && v <= high) field = v;
  };
  angle(angles[0], 0.0f, 360.0f, fans.increment);  // 0 is corrected to 0.001 when drawn
  angle(angles[1], -3600.0f, 3600.0f, fans.startAngle);
  angle(angles[2], -3600.0f, 3600.0f, fans.stopAngle);
  angle(angles[3], -3600.0f, 3600.0f, fans.rotation);
  // A float holding a whole number of reflections, or (an older writer) the
  // number itself as a 32-bit integer, whose bits read as a tiny float.
  const float r = g.sprayReflections;
  int32_t whole = 0;
  // memcpy reads the bits without breaking the aliasing rules. An integer 12 appears as a float
  // near 1.7e-44: not zero, below 1, so the last branch takes 12. A true 0.5 has bits far above
  // 100000 and changes nothing.
  std::memcpy(&whole, &r, sizeof whole);
  if (std::isfinite(r) && r >= 1.0f && r <= 100000.0f)
    fans.reflections = int32_t(r);
  else if (r == 0.0f)
    fans.reflections = 0;
  else if (whole > 0 && whole <= 100000)
    fans.reflections = whole;
  if (g.sprayBand >= 0 && g.sprayBand <= 5) fans.frequencyBand = g.sprayBand;
  if (g.sprayDisplay >= 0 && g.sprayDisplay <= 2) fans.display = g.sprayDisplay;
  return true;
}

void GiveFanSettings(const LinkedRaySettings& fans, GeneralPayload& g) {
  g.sprayAngleStep = fans.increment;
  g.sprayStartAngle = fans.startAngle;
  g.sprayStopAngle = fans.stopAngle;
  g.sprayRotation = fans.rotation;
  // Whole numbers up to 2^24 are exact in a float, so any count TakeFanSettings accepts comes back
  // unchanged.
  g.sprayReflections = float(fans.reflections);
  g.sprayBand = fans.frequencyBand;
  g.sprayDisplay = fans.display;
}

int FanRayCount(LinkedRaySettings& s) {
  // Written as a negated comparison so that NaN is corrected too. The stop angle comes second
  // because it uses the corrected increment: start 10, stop 10, step 5 becomes stop 15 and one
  // ray.
  if (!(s.increment >= 0.001f)) s.increment = 0.001f;
  if (!(s.stopAngle > s.startAngle)) s.stopAngle = s.startAngle + s.increment;
  const double n = (double(s.stopAngle) - s.startAngle) / s.increment;
  return n < 1.0 ? 1 : int(std::min(std::round(n), 1e8));  // 360 / 0.001 is 359,999.98 in single precision
}

int TraceSpeakerFans(Model3DClass& model, AnalysisClass& analysis, LinkedRaySettings& s, WorkFeedback& feedback,
                     FanResult& out, bool parallel, const std::function<void(const FanPath&)>& traced) {
  // Cleared before anything can fail, so a return of -1 leaves no paths from an earlier run.
  out = FanResult{};
  // The tracer's depth is shared by all its users: the fans leave theirs
  // set, as every user sets its own before it traces.
  const int depth = analysis.SetMaxReflections(s.reflections);
  if (depth < 0) return -1;
  out.raysPerFan = FanRayCount(s);
  // A stop left over from earlier work would otherwise end this run at once.
  feedback.ClearStop();
  feedback.Status("Tracing Acoustic Rays", nullptr);
  std::vector<int> speakers;
  for (int o = 0; o < model.GetObjectCount(); ++o)
    if (model.GetObjectType(o) == kSpeakerType && model.IsZoneShown(model.GetObjectZone(o))) speakers.push_back(o);
  const double r = double(s.rotation) * 3.14159265358979323846 / 180.0;
  // Multiplied as doubles, since the rays of many fans can exceed an int.
  const double total = double(out.raysPerFan) * double(std::max<size_t>(speakers.size(), 1));
  double done = 0.0;
  RayGenerationOptions options;
  options.parallel = parallel;
  // Each block reports its share of the whole run, and hears Esc as the run
  // does.
  WorkFeedback block(feedback.Flag());
  block.escape = feedback.escape;
  for (const int o : speakers) {
    if (feedback.StopRequested()) break;
    ++out.speakers;
    const int first = model.GetObjectFirstNode(o);
    const Vector3D p = model.GetNodePosition(first), q = model.GetNodePosition(first + 1);
    RotationClass rotation(AngleInPlan(p, q), AngleOfElevation(p, q));
    std::vector<RayAim> aims;
    // The fan angles summed in single precision, as stored.
    for (float theta = s.startAngle; theta < s.stopAngle; theta += s.increment) {
      const double t = double(theta) * 3.14159265358979323846 / 180.0;
      // A 1000-long vector in the fan's plane, with the speaker's axis along x and the plane
      // tilted about it by r. At 90 degrees it is (0, 1000, 0) for r = 0 and (0, 0, 1000) for r =
      // 90 degrees.
      const Vector3D local(float(1000.0 * std::cos(t)), float(1000.0 * std::sin(t) * std::cos(r)),
                           float(1000.0 * std::sin(t) * std::sin(r)));
      const Vector3D d = rotation.RotatePoint(p + local, p) - p;
      const double l = std::sqrt(Dot(d, d));
      aims.push_back({l > 0.0 ? d * float(1.0 / l) : Vector3D(1, 0, 0)});
      // Bounds memory, and also ends the loop if the increment is too small to change theta in
      // single precision.
      if (aims.size() > 100000000u) break;
    }
    const int mask = s.taggedOnly > 0 ? kTagAcousticReflector : 0;
    for (size_t b = 0; b < aims.size() && !feedback.StopRequested(); b += kFanBlock) {
      const size_t e = std::min(aims.size(), b + kFanBlock);
      const std::vector<RayAim> part(aims.begin() + std::ptrdiff_t(b), aims.begin() + std::ptrdiff_t(e));
      // Maps the block's 0 to 1 onto the whole run: with two fans of 1000 rays, halfway through
      // the second fan's first block is (1000 + 256) / 2000 = 0.628.
      block.progress = [&](float f) { feedback.Progress(float((done + f * double(e - b)) / total)); };
      std::vector<TracedPath> paths;
      // A depth of 0 is raised to 1 so that each ray can still reach its first surface. The |=
      // keeps a stop reported by an earlier block.
      out.stopped |= TraceBundle(analysis, p, part, std::max(depth, 1), mask, block, options, paths);
      for (TracedPath& t : paths) {
        // The first point is the speaker itself, so fewer than two means the ray hit nothing.
        if (t.hits.size() < 2) continue;
        FanPath f;
        f.speaker = o;
        for (const auto& h : t.hits) f.points.push_back(h.point);
        out.paths.push_back(std::move(f));
        // The reference points into a vector that later paths may reallocate, so the callback must
        // not keep it.
        if (traced) traced(out.paths.back());
      }
      done += double(e - b);
      // A block may end before its own loop first polls for Esc: hear it
      // here too, between blocks.
      if (feedback.Cancelled()) feedback.RequestStop();
    }
  }
  // Has to be read before ClearStop below wipes the flag. The return value is 1 even after a stop;
  // out.stopped tells the two apart.
  if (feedback.StopRequested()) out.stopped = true;
  feedback.Status(nullptr, "");
  feedback.Progress(-1.0f);
  feedback.ClearStop();
  return 1;
}
