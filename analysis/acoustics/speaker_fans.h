#pragma once
// The speaker ray fans ("Linked Acoustic Rays"): from every speaker on a
// shown zone a fan of rays in a plane through its aim (its first node
// towards its second), each traced for the set number of reflections. The
// paths are drawn over the model in display mode 7 on each full redraw;
// nothing is stored. The fans are traced on all cores, the paths kept in
// speaker and ray order.
#include <functional>
#include <vector>

#include "analysis/solar/ray_cost_settings.h"
#include "common/vector3d.h"
#include "model/project_info.h"

class AnalysisClass;
class Model3DClass;
class WorkFeedback;

// The fans' settings are the linked-ray settings of the model file.
using LinkedRaySettings = SprayRaySettings;

inline constexpr char kNoFanSourceMessage[] =
    "No sound sources found.\nTo display acoustics rays, add one or more SPEAKER objects to the model and try again.";

struct FanPath {
  int speaker = -1;
  std::vector<Vector3D> points;  // the speaker's first node, then each reflection
};

struct FanResult {
  int speakers = 0;          // speakers on shown zones
  int raysPerFan = 0;
  std::vector<FanPath> paths;  // rays that hit something
  bool stopped = false;
};

// The program's one record of the fans' settings (the dialog edits it, a
// model file brings its own).
LinkedRaySettings& TheLinkedRaySettings();

// The fans' settings in the model file's general record: increment, start,
// stop, rotation and reflections as floats, then the band and display
// indices (the tag mask is not kept there). Taking them keeps every field
// that is out of range or not a number as it is, and a record without fans
// (all zero, as files saved before the fans were kept) changes nothing; a
// count of reflections stored as a whole number is read as one. True when
// the record held fans.
bool TakeFanSettings(const GeneralPayload& general, LinkedRaySettings& fans);
void GiveFanSettings(const LinkedRaySettings& fans, GeneralPayload& general);

// Corrects the settings as the fans use them (an increment below 0.001
// becomes 0.001; a stop angle not above the start becomes start +
// increment) and gives the rays per fan (at least 1).
int FanRayCount(LinkedRaySettings& settings);
// Traces the fans. The tracer's trace depth becomes the fans' reflections
// and stays so; -1 (nothing traced) when it cannot be set. The rays go in
// blocks (on all cores); `traced`, when given, gets each path that hit
// something as soon as its block is done, in speaker and ray order, so the
// window draws the fans as they are traced. The progress runs once over
// the rays of all the fans.
inline constexpr int kFanBlock = 512;
int TraceSpeakerFans(Model3DClass& model, AnalysisClass& analysis, LinkedRaySettings& settings,
                     WorkFeedback& feedback, FanResult& out, bool parallel = true,
                     const std::function<void(const FanPath&)>& traced = {});
