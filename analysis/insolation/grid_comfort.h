#pragma once
// Thermal comfort on the analysis grid at the current hour: each node's mean
// radiant temperature (from the surfaces it sees, at their zones' air
// temperature plus their solar gain, and the sun reaching it), PMV, PPD, the
// air velocity that would bring PMV within 0.1 of neutral, and the solar
// radiation reaching it.
//
// What a node sees comes from its radiant views (radiant_views.h), built
// once per geometry in parallel batches with Esc and kept in memory and in
// the "mrt" side file; a cancelled build stores nothing. The comfort pass
// then only looks up those records, so it runs again on every redraw to
// follow the clock. A node that sees no surface of a zone is outdoors: its
// air and radiant temperatures are the climate's dry-bulb of the hour and it
// takes the default clothing and activity with the climate's humidity. A
// zone whose temperatures were never calculated takes the defaults below.
#include <cstdint>
#include <functional>
#include <string>

#include "analysis/insolation/radiant_views.h"
#include "analysis/solar/comfort.h"
#include "model/analysis.h"

class BaseGridClass;
class LegendClass;
class Model3DClass;
class SunPositionClass;
class WorkFeedback;
struct LocationData;

inline constexpr const char* kComfortTitle = "Thermal Comfort";

struct GridComfortContext {
  Model3DClass* model = nullptr;
  AnalysisClass* engine = nullptr;
  BaseGridClass* grid = nullptr;
  LegendClass* legend = nullptr;          // may be null
  const SunPositionClass* site = nullptr;  // the current day and hour
  const LocationData* climate = nullptr;   // null: no climate loaded
  // The climate as it stands after the checks of `zoneDay` (whose climate
  // check may have loaded a weather file); empty: `climate` as given.
  std::function<const LocationData*()> currentClimate;
  WorkFeedback* feedback = nullptr;        // the engine's when null
  bool parallel = true;
  CandidateSearch search = CandidateSearch::kIndexed;
  std::string sidePath;          // the "mrt" file ("" keeps the views in memory only)
  RadiantViews* views = nullptr;  // the views kept between runs (required)
  std::int32_t* keptStamp = nullptr;  // the stamp of the views last built (required)
  std::function<std::int32_t()> clock;  // calendar seconds; the system clock when empty
  // The zones' temperatures of a day (0..364) from the thermal engine; `ask`
  // lets its adjacency and climate checks ask the user (the comfort
  // command), the redraws pass false. 0 when a check was refused. Empty: the
  // zones keep what they hold.
  std::function<int(int day, bool ask)> zoneDay;
  // With the model's "Display Test Points": marks where the radiant pass's
  // rays stopped (in lime) and shows the canvas after each batch of nodes.
  // Empty: the host's (TheComfortHost).
  std::function<void(const Vector3D&)> markPoint;
  std::function<void()> showCanvas;

  std::string lastMessage;
  // Zones seen whose temperatures were never calculated (the last pass).
  int fallbackZones = 0;
};

// What the main window provides to every comfort calculation: where the
// stamp of the last side file built is kept with the model file (so a
// model opened again reads its side file instead of rebuilding it), and the
// canvas marks of the test points. A context's own fields come first, but
// the host's stamp, when set, is the one compared and kept.
struct ComfortHost {
  std::int32_t* keptStamp = nullptr;
  std::function<void(const Vector3D&)> markPoint;
  std::function<void()> showCanvas;
};
ComfortHost& TheComfortHost();

// The thermal engine's daily zone temperatures (GridComfortContext::zoneDay):
// set by the thermal parts, which build after this library; empty without
// them.
std::function<int(int day, bool ask)>& TheComfortZoneDays();

// Rebuilds the radiant views when they do not fit the grid (or `rebuild`),
// then runs the comfort pass. 1 when done (also when the grid is not shown),
// 0 when refused (no climate, no nodes, the side file cannot be written) or
// cancelled while building the views (nothing changed).
int CalcGridComfort(GridComfortContext& context, bool rebuild);
// Whether the radiant views fit the grid: those in memory, or the side
// file's when its stamp and header fit (read into memory then).
bool ComfortViewsAvailable(GridComfortContext& context);
// The comfort pass alone (what each redraw runs): over the views in memory,
// or over the side file when its stamp and header fit the grid (read once,
// never rebuilt here); 0 when neither fits.
int GridComfortPass(GridComfortContext& context);

// The air velocity that brings the PMV within 0.1 of neutral, from 0.5 m/s
// in steps of +0.25 (warm) or -0.05 (cool), at most 50, held to 0..2; `io`
// holds the conditions and gets the last PMV and PPD.
float RequiredAirVelocity(struct ComfortInputs& io);
