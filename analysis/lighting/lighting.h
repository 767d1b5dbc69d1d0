#pragma once
// The lighting calculation over the analysis grid (every node holding data,
// slice by slice for a full 3-D calculation) or, when the grid is not
// shown, over the model's point objects; the design-sky rescale of stored
// daylight factors; and daylight autonomy, the share of daylit working
// hours in which the daylight alone reaches a required level.
//
// Nodes run in parallel on TBB in batches of rows; between batches the
// calling thread polls Esc, steps the progress and redraws. Each node draws
// its jitter from its own generator seeded from the run's seed and the
// node, so serial and parallel runs give the same numbers. An aborted run
// keeps the nodes done so far, clears the results-present flag and marks
// the grid's title "(partial)".
#include <functional>
#include <string>

#include "analysis/lighting/light_at_point.h"
#include "model/analysis.h"

class BaseGridClass;
class LegendClass;
class LibraryClass;
class Model3DClass;
class WorkFeedback;
class SunPositionClass;

// The seed of the lighting calculation's generators.
inline constexpr std::uint32_t kLightingSeed = 25363;
// Analysis settings flags read here.
inline constexpr std::int32_t kSettingsExcludeWeekends = 2;
inline constexpr std::int32_t kSettingsFull3D = 4;
inline constexpr std::int32_t kSettingsRoomAveraged = 16;

struct LightingContext {
  Model3DClass* model = nullptr;
  AnalysisClass* engine = nullptr;  // its settings are the analysis settings
  BaseGridClass* grid = nullptr;
  LegendClass* legend = nullptr;
  const LibraryClass* library = nullptr;  // the lights' distributions
  WorkFeedback* feedback = nullptr;       // the engine's when null
  bool parallel = true;
  CandidateSearch search = CandidateSearch::kIndexed;
  // Redraws the canvas after a batch of rows (may be empty).
  std::function<void()> redraw;
  // The information box (may be empty: the text is only kept).
  std::function<void(const std::string&)> inform;
  // With the model's "Display Test Points" option: marks a point where a
  // ray stopped on the model canvas, and shows the canvas as drawn so far
  // (after every 51 marks and at the end of each batch). Either may be
  // empty; the marks of a batch are drawn after its redraw, node by node.
  std::function<void(const Vector3D&)> markPoint;
  std::function<void()> showCanvas;

  // What the last run reported.
  std::string lastMessage;
  bool partial = false;
};

// Channel layout of a light type (0 daylight only, 1 with electric light).
const char* LightingTitle(int lightType);

// 1 when the calculation finished; 0 when it was aborted or could not
// start (no grid nodes, no point objects: lastMessage says why).
int CalcLightLevels(LightingContext& context, int full3D, int lightType);
// Stores the design sky illuminance (zone 0's value 11) and rescales the
// illuminance channels of stored lighting results. 1.
int SetDesignSkyIlluminance(LightingContext& context, float lux);

// Daylight autonomy.
struct AutonomySettings {
  float threshold = 300.0f;
  std::uint16_t startHour = 9, stopHour = 17;
  std::uint16_t startDay = 0, stopDay = 364;
  std::uint16_t weekdaysOnly = 0;
};
// Fraction 0..1 of the daylit hours of the period at or above the
// threshold for a daylight factor given as a fraction. Hours with the sun
// below the horizon are not daylit.
float CalcAutonomyFraction(const AutonomySettings& settings, const SunPositionClass& site, float daylightFactor);
// The outdoor illuminance of every hour of the period (0 for an hour that
// does not count: night, or a weekend day when left out), in period order.
std::vector<float> AutonomyHourIlluminances(const AutonomySettings& settings, const SunPositionClass& site);
// The fraction from hour illuminances made by AutonomyHourIlluminances.
float AutonomyFractionOf(const std::vector<float>& hours, float threshold, float daylightFactor);
// Fills the grid's autonomy channel (or the point objects' value 5) from the
// stored daylight factors. 1, or 0 when there was nothing to compute.
int CalcDaylightAutonomy(LightingContext& context, const AutonomySettings& settings, const SunPositionClass& site);
