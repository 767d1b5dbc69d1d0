#pragma once
// The thermal engine: one object that holds what the thermal calculations
// share (the energy prices, the thermal result buffer with one block of
// hourly gains per zone, the year-long graph data and the state of the
// results graphs, the solar exposure of one surface) and runs them: the
// inter-zonal adjacency calculation with its "adj" side file and the zone
// fabric totals, the daily admittance solution, the year runs (monthly loads
// and discomfort, temperature distribution, gain profiles), the solar
// exposure of a surface, the material cost tally and the loads and results
// files.
//
// The engine reaches the program only through what it is given: the model,
// its element and schedule libraries, the climate, the sun, the shading
// tables (ThermalLinks) and the program's question box, message box, error
// log and commands (ThermalHost). Modifier keys arrive as parameters. Long
// runs report through a WorkFeedback and honour its stop request; an aborted
// run leaves its results marked as not valid and writes no file.
//
// The year runs solve the days in parallel batches with the model read-only
// and reduce them in day order on the calling thread, so a parallel run
// gives exactly the results of a serial one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/thermal/thermal_records.h"
#include "model/analysis.h"
#include "model/project_info.h"

struct CurrentClimate;
class LibraryClass;
class Model3DClass;
class ObjectShading;
class ScheduleClass;
class ShadingTableSet;
class SideFileCopies;
class SunPositionClass;
class WorkFeedback;
struct GeneralPayload;
struct LocationData;
struct AdjacencyRecord;

// The buttons of a question and the answers.
enum class ThermalButtons { kOkCancel, kOkCancelSettings };
enum class ThermalAnswer { kOk, kCancel, kSettings };

// Codes of the error log's AddWarning that are not warnings.
inline constexpr int kWarningsStart = -1;  // empties the log for a new batch
inline constexpr int kWarningsClose = 0;   // closes the log window
inline constexpr int kWarningsAborted = 9999;  // the line "Action aborted!"

// What the engine asks of the program; every member may be empty.
struct ThermalHost {
  // A question, with the answer to take when nobody can be asked (a remote
  // or script command runs, or there is no host).
  std::function<ThermalAnswer(const std::string& text, ThermalButtons buttons, ThermalAnswer unattended)> ask;
  // A message box with an OK button.
  std::function<void(const std::string& text)> message;
  // The error log, as the program's log takes its numbered warnings:
  // (code, a, b); kWarningsStart and kWarningsClose as above.
  std::function<int(int code, int a, int b)> warning;
  // The number of warnings in the log; without it the engine counts the
  // warnings it sent.
  std::function<int()> warningCount;
  // The adjacency command with its settings ("&Settings..."); its result.
  std::function<int()> adjacencySettings;
  // The weather file dialog; 1 when a weather file was loaded.
  std::function<int()> chooseWeatherFile;
  // Calendar seconds for the adjacency stamp; the system clock when empty.
  std::function<std::int32_t()> clock;
  // The graph shown after a day of a year run while Ctrl is held (the
  // animation through the year); `first` for the first such day.
  std::function<void(bool first)> showDay;
};

// The objects the engine works on; not owned. Empty members take the
// program's globals where there are ones (climate, sun, shading tables,
// the ray engine's feedback).
struct ThermalLinks {
  Model3DClass* model = nullptr;
  AnalysisClass* analysis = nullptr;
  LibraryClass* elements = nullptr;
  ScheduleClass* schedules = nullptr;
  CurrentClimate* climate = nullptr;
  SunPositionClass* sun = nullptr;
  ShadingTableSet* tables = nullptr;
  WorkFeedback* feedback = nullptr;
  // The model file's path; "" for a model not yet saved, whose side files
  // and loads file then go into `privateFolder` (the run's own folder when
  // empty) under the name "Orielux".
  std::string modelPath;
  std::string privateFolder;
  // Off: every loop runs on the calling thread (the reference).
  bool parallel = true;
  // The candidates of the adjacency test: from an index, or every pair of
  // objects (the reference; the same "adj" bytes).
  CandidateSearch adjacencySearch = CandidateSearch::kIndexed;
};

// Kinds of the extreme-day search.
enum ExtremeDayKind : int {
  kHottestPeak = 0,
  kHottestAverage = 1,
  kColdestPeak = 2,
  kColdestAverage = 3,
  kBrightestDay = 4,
  kMostOvercast = 5,
  kStrongestGust = 6,
  kMostWindy = 7,
  kLeastWindy = 8,
};

// The comfort models of the discomfort count.
enum ComfortModel : std::int32_t {
  kComfortFlatBands = 0,
  kComfortNeutrality = 1,
  kComfortAdaptiveFreeRun = 2,
  kComfortAdaptiveAverage = 3,
};

// Thermal option bits: discomfort in hours instead of degree-hours, and as
// a percentage of the month's hours (hours set too).
inline constexpr std::int32_t kDiscomfortHours = 1;
inline constexpr std::int32_t kDiscomfortPercentage = 2;

class ThermalAnalysisClass {
 public:
  ThermalAnalysisClass();
  ~ThermalAnalysisClass();
  ThermalAnalysisClass(const ThermalAnalysisClass&) = delete;
  ThermalAnalysisClass& operator=(const ThermalAnalysisClass&) = delete;

  ThermalLinks links;
  ThermalHost host;

  // --- Settings travelling in the model file's general chunk: taken when a
  // model is read, given back when it is written.
  void TakeGeneral(const GeneralPayload& general, const std::string& currency);
  void GiveGeneral(GeneralPayload& general, std::string& currency) const;

  // --- Climate (thermal_engine.cpp).
  // 1 when the climate holds a loaded weather year; else loads the weather
  // file named by the model (silently), else asks whether to look for one.
  // 0 when none could be had.
  int CheckClimateLoaded();
  // The day 0..364 of the current climate with the extreme value of the
  // kind; ties keep the earlier day; day 0 for another kind.
  int FindExtremeDay(int kind) const;

  // --- Result buffer: one block per zone.
  int CreateResultBuffer(int zoneCount);
  int FreeResultBuffer();
  int ResultBlockCount() const { return int(results.size()); }
  ZoneResultBlock* Block(int zone) {
    return zone >= 0 && zone < int(results.size()) ? &results[std::size_t(zone)] : nullptr;
  }

  // --- Side files and adjacency (adjacency.cpp).
  // The path of a side file of the model with the given extension.
  std::string SidePath(const std::string& extension) const;
  // The same for a model at `modelPath` (empty: an unnamed model's, in the
  // run folder).
  std::string SidePathOf(const std::string& modelPath, const std::string& extension) const;
  // The model that was at `from` (empty when it had no name) is being
  // saved as `to`: its adjacency, shading and radiant-view side files go along, so that
  // the model opened from `to` finds them current and is not asked to
  // recalculate. They are copied into `copies`, to be put in place once
  // the model is saved (see side_file_copies.h); saved onto its own name,
  // the files are already there. False, with `why` saying which file and
  // why, when one cannot be copied.
  bool CopySideFiles(const std::string& from, const std::string& to, SideFileCopies& copies,
                     std::string& why) const;
  // Finds the surfaces touching other zones or the ground, writes the "adj"
  // file, the exposed, underground and panel areas, zone flags 2 and 512,
  // the fabric totals and (with overshadowing) the shading tables. 1 when
  // done and either no modelling warnings came up or the user chose to go
  // on; 0 when the file cannot be written, after Esc (nothing is changed
  // then) or when the user cancelled after the warnings.
  int CalcInterZonalAdjacencies();
  // 1 when the adjacency data is current or has been made so; 0 when the
  // user cancelled or the calculation failed. Silent recalculates without
  // asking.
  int CheckAdjacencies(int silent);
  // The zone totals (U x A, admittance x A, response factor, areas) from
  // the objects' exposed areas; 1.
  int CalcZoneFabricTotals();
  // The records of the "adj" file when it belongs to the model's current
  // adjacency stamp; false (records empty) when it is missing, foreign,
  // stale or corrupt.
  bool ReadAdjacencyRecords(std::vector<AdjacencyRecord>& records) const;
  // The surfaces of active thermal zones that close another such zone whose
  // own surfaces leave it open (the ceilings under a roof space), as
  // {object, the zone they close}, in zone order. Found from the geometry
  // once for the adjacency data and the zones' thermal settings, and kept
  // (call it from one thread at a time).
  std::vector<std::pair<int, int>> RoofSpaceLids() const;

  // --- The daily solution and the runs (zone_solution.cpp, thermal_runs.cpp).
  // Every run returns 1 on success and 0 on failure or Esc.
  int CalcZoneTemperatures();
  int CalcDailyTemperatures();
  // Mode 2 (the gains graph), 61 (the resource calculation: heating and
  // cooling into positions 1 and 2 of the day's row) or any other value
  // (daily sums). With Ctrl and Shift held the admittance gains are shown
  // instead of the steady-state ones.
  int CalcDailyGains(int mode, bool ctrlAndShift = false);
  // Kind 0 the temperature distribution, 1..6 the mean daily gain profiles
  // per month. Ctrl held animates the temperatures through the year.
  int CalcAnnualDistribution(int showProgress, int kind, bool ctrl = false);
  int CalcMonthlyLoads(int showProgress, bool ctrl = false);
  // One hour of discomfort of a zone in month m at temperature t.
  int CalcDiscomfort(int zone, int month, float temperature, float runningMean);
  // The comfort band of a zone for the engine's comfort model.
  void ComfortBand(int zone, float runningMean, float& lower, float& upper) const;

  // --- Solar exposure of one surface (solar_exposure.cpp): the received
  // radiation of the day (or of the mean day of the month) into `result`;
  // the day's total, truncated, 0 when negative or above 20000; -1 after Esc.
  int CalcSolarExposure(int object, int dayOfMonth, int month, SolarExposureResult& result, int monthAverage);
  // The days firstDay..lastDay (0..364) of one object into `out` (one
  // record a day), on all cores when links.parallel and no surface reflects
  // the sun, with exactly the numbers of a serial run. `ready`, when given,
  // takes each day's record on the calling thread in day order as soon as
  // that day and the ones before it are done, while later days are still
  // being worked out (a whole year runs as one batch and is still shown as
  // it goes). -1 after Esc (the records are then partial and the days not
  // handed over are not taken), else 1.
  int CalcSolarExposureDays(int object, int firstDay, int lastDay, std::vector<SolarExposureResult>& out,
                            const std::function<void(int day, const SolarExposureResult&)>& ready = {});
  // Ends a run of CalcSolarExposureDays calls (the overshadowing prepared
  // for its object is dropped); call it when the run is over.
  void EndSolarExposureDays();
  void ClearSolarExposureResults();

  // --- Cost tally (cost_tally.cpp): graph code 30; 1 (0 without a model).
  int CalcMaterialCosts(int zoneChoice);

  // --- Files (thermal_files.cpp).
  // The loads file of the monthly run: the path it is written to.
  std::string LoadsFilePath() const;
  // Whether there are results to save (a calculation succeeded).
  bool HasResults() const;
  // Writes the results the engine holds; 1 when written.
  int SaveResultsFile(const std::string& path, int headerFlag);
  // The results file's text (what SaveResultsFile writes), UTF-8 like the
  // suite's other text files; empty when there are no results.
  std::string ResultsText(int headerFlag) const;

  // --- Engine state (fields of the engine record).
  std::string currency = "$";
  std::string weatherFile;
  SolarExposureResult solar{};
  float fuelPrices[4] = {kDefaultFuelPrices[0], kDefaultFuelPrices[1], kDefaultFuelPrices[2],
                         kDefaultFuelPrices[3]};  // fuel oil, kerosene, natural gas, LP gas
  float coalPrice = 0.010f;
  float electricityBaseRate = kDefaultElectricityBaseRate;
  float electricityBuyBackRate = kDefaultElectricityBuyBackRate;
  std::int32_t buyBackSchedule = -1;
  std::int32_t baseRateSchedule = -1;
  float peakHeatingLoad = 0.0f;
  float peakCoolingLoad = 0.0f;
  std::int32_t startDay = 0;
  std::int32_t endDay = 364;
  std::vector<ZoneResultBlock> results;
  // By object, from the last adjacency calculation: the object covering
  // the largest share of it (-1 the ground or outside, -999 none).
  std::vector<int> adjacentObjects;
  std::int32_t graphCode = kGraphNone;
  std::int32_t resultState = 0;
  std::int32_t gainsDisplay = 0;  // 0 "Show As Loads", 1 "Show As Factors"
  std::int32_t selectedZone = 0;
  std::int32_t storedGraphCode = -1;
  std::int32_t storedDiscomfort = 0;
  std::unique_ptr<GraphData> graph;
  float graphMaximum = 1.0f;
  float graphMinimum = 0.0f;
  std::int32_t scaleLock = 0;
  float runningMeanSum = 0.0f;
  std::int32_t comfortModel = kComfortFlatBands;
  std::int32_t comfortGridStamp = -1;
  std::int32_t thermalOptions = 0;
  std::int32_t partLOptions = 831;
  // The resource graph's choice, for the results file (graph code 50): the
  // resource box's text, its index (below 3 energy in Wh, else litres) and
  // whether it is electricity (used and collected per day).
  std::string resourceLabel;
  std::int32_t resourceIndex = 0;
  bool resourceIsElectricity = false;

  // Resolved links (the globals for empty members).
  Model3DClass& Model() const { return *links.model; }
  CurrentClimate& Climate() const;
  const LocationData& ClimateData() const;
  SunPositionClass& Sun() const;
  // The schedules (an empty library without a link).
  const ScheduleClass& Schedules() const;
  ShadingTableSet& Tables() const;
  WorkFeedback& Feedback() const;
  // The sample density of the shading tables and the solar exposure: the
  // program's one value, which the adjacency settings edit ("Full (25x25)"
  // 1.0 ... "Low (1pt)" -1.0).
  float& OvershadowingPrecision() const;
  int GraphDay() const;
  void SetGraphDay(int day);

  // Host helpers: the question (the unattended answer without a host), a
  // message, a warning.
  ThermalAnswer Ask(const std::string& text, ThermalButtons buttons, ThermalAnswer unattended) const;
  void Message(const std::string& text) const;
  void Warn(int code, int a, int b);

 private:
  // The overshadowing of an object prepared for its days (its ray targets
  // marked, the ray index built); null without overshadowing.
  std::unique_ptr<ObjectShading> PrepareShading(int object, bool parallel);
  // One day of one object; `stop` is asked after every shaded hour.
  int ExposureOfDay(int object, int dayOfMonth, int month, SolarExposureResult& result, int monthAverage,
                    const ObjectShading* shading, bool reflections, const std::function<bool()>& stop);
  int warningsSent_ = 0;
  mutable std::vector<std::pair<int, int>> lids_;
  mutable std::uint64_t lidsKey_ = 0;
  std::unique_ptr<ObjectShading> daysShading_;
  int daysObject_ = -1;
  bool daysParallel_ = false;
};

// The program's one thermal engine.
ThermalAnalysisClass& TheThermalEngine();
