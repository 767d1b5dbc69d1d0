#pragma once
// The insolation analysis: the solar radiation that reaches the nodes of
// the analysis grid (when it is shown) or the exposed surfaces of the
// thermal zones over a period, with the model's overshadowing.
//
// Each grid node first gets its own 72 x 18 sky mask (5-degree cells, rays
// to the closed surfaces of the zones that are on, on the ray engine's
// index) and the period's hours are then summed through it into five
// channels: the daily means of total, direct and diffuse radiation (Wh/m2),
// PAR (MJ/m2 a day) and the weighted visible sky (%). Nodes run in parallel
// on TBB in batches of rows; between batches the calling thread polls Esc,
// reports progress and redraws. An aborted run keeps the nodes done so far,
// clears the results-present flag and marks the title "(partial)".
//
// Surfaces use their shading tables from the adjacency run, or with
// detailed shading a fresh 72 x 18 sky grid of their own (which never
// replaces a stored table); their values go to object values 4, 5 and 6.
//
// Days in the analysis settings are 0..364 (the sun's day of the year less
// one), as for every other analysis.
#include <functional>
#include <string>

#include "analysis/insolation/solar_radiation.h"
#include "model/analysis.h"

class BaseGridClass;
class LegendClass;
class Model3DClass;
class ShadingTableSet;
class SunPositionClass;
class WorkFeedback;
struct LocationData;

// Analysis settings flags read here.
inline constexpr std::int32_t kInsolationFull3D = 4;
inline constexpr std::int32_t kInsolationDetailedShading = 8;

// The period values of the dialog's list (item - 7).
enum InsolationPeriod : int {
  kPeriodCustom = -7,
  kPeriodAnimation = -6,  // the grid: one volume slice a month; surfaces: the current hour
  kPeriodFullYear = -5,
  kPeriodSummer = -4,
  kPeriodAutumn = -3,
  kPeriodWinter = -2,
  kPeriodSpring = -1,
  // 0..11: January..December
};

inline constexpr const char* kInsolationTitle = "Insolation Analysis";
inline constexpr int kInsolationSkyRows = 18;
inline constexpr int kInsolationSkyColumns = 72;

// The slider days (0..364) of a preset period at a site (southern seasons
// when the latitude is not above 0): false for the custom and animation
// items, which keep the days as they are.
bool PeriodPresetDays(int period, float latitude, int* startDay, int* stopDay);

struct InsolationContext {
  Model3DClass* model = nullptr;
  AnalysisClass* engine = nullptr;  // its settings are the analysis settings
  BaseGridClass* grid = nullptr;
  LegendClass* legend = nullptr;         // may be null
  const SunPositionClass* site = nullptr;
  const LocationData* climate = nullptr;  // null: no climate loaded
  ShadingTableSet* tables = nullptr;      // the adjacency run's tables (may be null)
  float density = 0.25f;                  // sample density of detailed shading
  WorkFeedback* feedback = nullptr;       // the engine's when null
  bool parallel = true;
  CandidateSearch search = CandidateSearch::kIndexed;
  std::function<void()> redraw;                      // after each batch (may be empty)
  std::function<void(const std::string&)> inform;    // error messages (may be empty)

  // What the last run reported.
  std::string lastMessage;
  bool partial = false;
};

// Runs the analysis for a period value; 1 when it completed, 0 when it was
// refused (no climate, no nodes, no shading tables: lastMessage says why)
// or aborted.
int CalcInsolation(InsolationContext& context, int period);

// The 72 x 18 sky mask of a point with the targets marked in the model
// (state bit 1024), for tests and the comfort pass.
SkyMask PointSkyMask(InsolationContext& context, const Vector3D& point);
// Marks the ray targets: every closed surface of a zone that is on.
int MarkInsolationTargets(Model3DClass& model);
