#pragma once
// The daily solution by the admittance method: for one day, the hourly heat
// gains of every thermal zone by path and the zone temperatures that follow
// (the mean from the mean gains over the steady-state losses, the hourly
// swing from the gains over the zone's admittance, held within the
// thermostat band while the zone's system runs), with a second pass that adds
// the inter-zonal gains; and the steady-state gains, every path measured
// against the comfort band, that the load runs use.
//
// A DaySolver reads the model, the libraries, the climate and the shading
// tables and changes nothing: it solves any day on any thread and hands the
// day over as a DaySolution, which the engine stores in the model and its
// result buffer (ApplyDay) or reduces into the year's results in day order.
#include <array>
#include <memory>
#include <vector>

#include "analysis/thermal/adjacency_file.h"
#include "analysis/thermal/day_sun.h"
#include "analysis/thermal/thermal_records.h"
#include "common/sun_position.h"
#include "model/zone_operation.h"

class LibraryClass;
class Model3DClass;
class ScheduleClass;
class ShadingTableSet;
class ThermalAnalysisClass;
struct LocationData;

// Which zones get the steady-state gains after the daily solution.
enum class LoadGains {
  kNone,        // the admittance gains stay
  kMechanical,  // active thermal zones with a mechanical system (the monthly loads)
  kAll,         // every zone from 1 (the daily gains, the gain profiles)
};

// The incident solar radiation of the day's surfaces, each worked out when
// first asked and kept for the rest of the day (the admittance and the
// steady-state gains both read it).
struct DaySolar {
  DaySun sun;
  std::vector<int> slot;  // by object: -1 not yet
  std::vector<std::array<float, kHoursInDay + 1>> values;  // 24 hours and the daily total
  // Starts a day; the tables keep their room from the day before.
  void Start(const SunPositionClass& site, int dayOfMonth, int month, int objects);
};

// One solved day. A year run reuses its solutions day after day: their
// tables keep their room, so a day allocates nothing once the first is done.
struct DaySolution {
  int day = 0;
  int ok = 0;
  std::vector<ZoneResultBlock> blocks;  // block 0: the date, the means and the totals
  std::vector<std::array<float, kHoursInDay>> temperatures;  // zone 0: outdoors
  std::vector<char> solved;             // the zone's temperatures were computed
  // Attribute 3 of surfaces (their gain at the site's current hour), for
  // the display of the day.
  std::vector<std::pair<int, float>> display;
  DaySolar solar;  // the surfaces' incident solar of the day
  // The bytes a solution holds for a model of this many zones and objects.
  static std::size_t Bytes(int zones, int objects);
};

class DaySolver {
 public:
  // Takes what the engine's links name; the inter-zonal gains use the
  // engine's "adj" records when they are current and the option is on.
  explicit DaySolver(const ThermalAnalysisClass& engine);
  ~DaySolver();
  DaySolver(const DaySolver&) = delete;
  DaySolver& operator=(const DaySolver&) = delete;

  // Solves day 0..364; out.ok is 0 when there are no objects.
  void Solve(int day, LoadGains loads, DaySolution& out) const;

  // The admittance (steadyState false) or steady-state gains of one zone for
  // the day into the block, whose outdoor means must be set; the
  // inter-zonal array is left alone. 1, also for a non-thermal zone (its
  // arrays zeroed); 0 for an invalid zone.
  int ZoneGains(int zone, int day, ZoneResultBlock& block, bool steadyState,
                std::vector<std::pair<int, float>>* display = nullptr, DaySolar* solar = nullptr) const;
  // The inter-zonal and ground gains from the first pass's temperatures:
  // the difference of the daily means through the full conductance, the
  // swings about them through the damped one.
  void InterZonalGains(const DaySolution& day, std::vector<ZoneResultBlock>& blocks) const;
  // The coupled daily means are iterated until none moves by more than
  // this, K.
  static constexpr float kMeanTolerance = 1e-4f;

  float DailyMean(int day) const { return dailyMeans_[std::size_t(((day % 365) + 365) % 365)]; }
  float AnnualMean() const { return annualMean_; }
  bool HasAdjacency() const { return !adjacency_.empty(); }
  // The element that faces another zone or the ground: the object's
  // alternate, or its primary when it has none.
  int Facing(int object) const;
  // The area of the object that faces the outside air: its exposed area,
  // less what faces a roof space above it.
  float FacingOutside(int object) const { return facingOutside_[std::size_t(object)]; }
  // The zone's sum of U x area facing the outside air (its fabric total
  // less the ceilings under a roof space).
  float OutsideUA(int zone) const { return outsideUA_[std::size_t(zone)]; }
  // The surfaces that close a roof space: {object, the roof space's zone}.
  const std::vector<std::pair<int, int>>& RoofSpaceLids() const { return lids_; }
  // Whether the zone's system runs at hour h of the day (mechanical
  // systems only).
  bool SystemRuns(int zone, int day, int hour) const;
  // The wind-driven part of the zone's ventilation conductance (W/K) for a
  // wind speed in m/s: the model's ventilation conductance less the
  // infiltration part it holds, which the infiltration term counts already.
  float WindConductance(int zone, int day, int hour, float windSpeed) const;
  // The conductance (W/K) of the air an opening lets through.
  float OpeningConductance(int object, int day, int hour, float windSpeed) const;
  const ZoneOperation& Operation() const { return ops_; }

 private:
  float Property(int element, int index) const;
  float Lerp(float f, int primary, int alternate, int index) const;
  // Lerp of one property for many operating fractions.
  struct Blend {
    Blend(const DaySolver& solver, int primary, int alternate, int index);
    float At(float f) const { return same ? p : a + (p - a) * f; }
    bool same;
    float p, a;
  };
  float Operated(float f, int primary, int alternate, int index) const;
  // The object's hourly incident solar of the day (and its total in [24]).
  const std::array<float, kHoursInDay + 1>& Incident(int object, DaySolar& solar) const;
  void Temperatures(int zone, int day, const ZoneResultBlock& b, float mean, bool withInterZonal,
                    std::array<float, kHoursInDay>& out) const;
  // The paths between zones and to the ground from the adjacency records,
  // and the roof spaces' lids.
  void FindCouplings();
  void FindRoofSpaces(const ThermalAnalysisClass& engine);
  // Iterates the coupled daily means of the first pass (`means` holds each
  // zone's own, uncoupled, on entry).
  void CoupleMeans(int day, DaySolution& out, std::vector<float>& means) const;

  // A path between a zone and another zone or the ground.
  struct Coupling {
    int zone = 0;         // the zone whose balance it enters
    int other = -1;       // the zone across it; -1 the ground
    float mean = 0.0f;    // W/K for the difference of the means: U x A (and the air of an opening)
    float swing = 0.0f;   // W/K for the swings: damped by the decrement on opaque fabric
    int shift = 0;        // hours the swing across arrives late
  };

  const Model3DClass& model_;
  const LibraryClass* elements_;
  ZoneOperation ops_;
  const LocationData& climate_;
  SunPositionClass site_;
  const ShadingTableSet& tables_;
  std::vector<std::vector<int>> zoneObjects_;
  std::vector<AdjacencyRecord> adjacency_;
  std::vector<Coupling> couplings_;
  std::vector<std::vector<int>> zoneCouplings_;  // by zone: its couplings
  std::vector<std::pair<int, int>> lids_;
  std::vector<float> facingOutside_;  // by object
  std::vector<float> outsideUA_;      // by zone
  float dailyMeans_[kDaysInYear] = {};
  float annualMean_ = 0.0f;
  int selectedZone_ = 0;
  int currentHour_ = -1;
  std::int32_t options2_ = 0;
};

namespace thermal_detail {
// Stores a solved day in the model (zone temperatures, the zones' day
// values and flags; with `display` the surfaces' gains at the current hour
// as attribute 3) and in the engine's result buffer.
void ApplyDay(ThermalAnalysisClass& engine, const DaySolution& day, bool display);
}  // namespace thermal_detail
