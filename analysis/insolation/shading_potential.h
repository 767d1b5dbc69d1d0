#pragma once
// Shading potential: where shading would do the most good. Over a period of
// dates and hours the sun's rays that reach the selected surfaces are
// followed and weighed by the radiation of the moment.
//
// - On the analysis grid each node is a cell of a possible shading device
//   (the cellular shading method): the sun's ray through the node is taken
//   to the selected surfaces behind it, and the node adds up what that ray
//   delivers (five channels). The script steps (set up, one sun position
//   with a weight, finish) and plume shadowing are callable on their own.
// - On objects, rays from sample points of the selected surfaces towards the
//   sun leave a node on every obstruction they cross, with the radiation
//   that arrives there.
//
// The period is read from the analysis settings into local copies: a time
// range through midnight or a date range over the new year changes nothing
// stored. Sun times are jittered within their step from a fixed seed, so a
// run repeats exactly. An aborted grid run is marked "(partial)".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/vector3d.h"
#include "model/analysis.h"

class BaseGridClass;
class LegendClass;
class Model3DClass;
class SunPositionClass;
class WorkFeedback;
struct LocationData;

inline constexpr std::int32_t kSprayBothSides = 1;  // analysis settings flag
inline constexpr std::uint32_t kShadingPotentialSeed = 4151;

// One sun position of the period with the radiation it brings (W/m2).
struct ShadingSun {
  int dateIndex = 0;
  int day = 0;  // climate day 0..364
  float hour = 0.0f;
  Vector3D toSun;  // unit
  float radiation = 0.0f;
};

// The period on local copies: day and time steps defaulted (7 days, 0.1 h),
// a stop hour before the start hour runs through midnight, a stop day before
// the start day over the new year. The dates in order (0..364 each), and
// for each its sun positions with the sun up. `climate` may be null only for
// source 2 (clear sky).
struct ShadingPeriod {
  std::vector<int> dates;
  std::vector<std::vector<ShadingSun>> suns;  // per date
};
ShadingPeriod PrepareShadingPeriod(const AnalysisSettings& settings, const SunPositionClass& site,
                                   const LocationData* climate, std::uint32_t seed = kShadingPotentialSeed);

struct ShadingPotentialContext {
  Model3DClass* model = nullptr;
  AnalysisClass* engine = nullptr;
  BaseGridClass* grid = nullptr;
  LegendClass* legend = nullptr;          // may be null
  const SunPositionClass* site = nullptr;
  const LocationData* climate = nullptr;  // null: no climate loaded
  WorkFeedback* feedback = nullptr;       // the engine's when null
  bool parallel = true;
  CandidateSearch search = CandidateSearch::kIndexed;
  std::function<void()> redraw;  // after each date (may be empty)

  std::string lastMessage;
  bool partial = false;
};

// Grid set-up: values cleared, shaded squares on and contours off, the
// channels named (cumulative: the script's names and the title "Cellular
// Shading Method"), and the obstructions of the selected surfaces tagged.
// 1.
int SetupCellularShading(ShadingPotentialContext& context, int cumulative);
// One sun position with a weight (the script step): every node with every
// selected surface, the side of the surface always tested. 0 when the
// weight is negligible (|w| < 1e-6) or there is no climate, else 1.
int RunCellularShading(ShadingPotentialContext& context, const SunPositionClass& sun, float weight);
// Channel 1 becomes the mean per contribution (W/m2), the range is set and
// the results marked present. 1.
int FinishCellularShading(ShadingPotentialContext& context);
// The grid form over the period of the analysis settings. 1 when finished,
// 0 when refused (no climate, no grid nodes, no selected surface) or
// aborted (results marked partial).
int CalcGridShadingPotential(ShadingPotentialContext& context);

// Plume shadowing at the sun's position: each node gets 0 when the sun is
// visible from it, 1 when only surfaces of the building's zones are in the
// way, 2 when a surface of the outside zone (zone 0) is; `add` adds to the
// shown channel instead of replacing it. 1, or 0 when aborted.
int CalcPlumeShadowing(ShadingPotentialContext& context, const SunPositionClass& sun, int add);

// Ray nodes of the object form.
struct ShadingRayNode {
  Vector3D point;
  float level = 0.0f;  // W/m2 arriving there
  int object = -1;
};
// Why the object form cannot run (no climate where its intensities need
// one, no surface selected); empty when it can. Asked before anything held
// (the rays the nodes replace) is given up.
std::string ObjectShadingPotentialRefusal(const ShadingPotentialContext& context);
// Rays from the sample points (spacing: the settings' sample grid) of each
// selected surface towards every sun position of the period; the nodes per
// the settings' ray mode (0 until the first opaque obstruction, 1 on objects
// tagged as shaded, 2 through all). 1 when finished, 0 when refused or
// aborted (the nodes made so far stay in `nodes`).
int CalcObjectShadingPotential(ShadingPotentialContext& context, std::vector<ShadingRayNode>& nodes);
// Where the object form's nodes are shown: the acoustic ray store takes them
// as a coloured point list when the acoustics are installed (empty: not
// shown). The number of nodes shown.
std::function<int(const std::vector<ShadingRayNode>& nodes)>& ShadingRayNodeDisplay();
