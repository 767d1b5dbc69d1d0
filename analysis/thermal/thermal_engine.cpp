/*
 * Keeps the settings and shared objects that the thermal calculations work from. TakeGeneral and
 * GiveGeneral move the price, schedule, comfort and weather file settings between the model file's
 * general record and the engine. The accessors resolve each optional link to a given object or a
 * fallback, and Ask, Message and Warn do the same for the optional host callbacks.
 * CheckClimateLoaded has to succeed before climate data is of use to a run, and the result buffer
 * has to be sized to the zone count before blocks are filled.
 */
#include "analysis/thermal/thermal_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "analysis/solar/climate.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "common/chunk_file.h"
#include "common/file_helpers.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/project_info.h"

void ZoneResultBlock::ClearHours() {
  for (float* a : {ventilation, glazingConduction, fabricConduction, directSolar, indirectSolar, internal, interZonal})
    std::fill(a, a + kHoursInDay, 0.0f);
}

// Zeroes every byte of the object, so the struct may hold plain numbers only; a string or vector
// member would be corrupted by this.
void GraphData::Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

void SolarExposureResult::Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

ThermalAnalysisClass::ThermalAnalysisClass() : graph(std::make_unique<GraphData>()) { graph->Clear(); }

// Defined here because deleting the ObjectShading held by a unique_ptr needs its complete type,
// which the engine's header only forward-declares.
ThermalAnalysisClass::~ThermalAnalysisClass() = default;

ThermalAnalysisClass& TheThermalEngine() {
  static ThermalAnalysisClass engine;
  return engine;
}

// --- Model file settings.

void ThermalAnalysisClass::TakeGeneral(const GeneralPayload& g, const std::string& fileCurrency) {
  std::copy(std::begin(g.fuelPrices), std::end(g.fuelPrices), fuelPrices);
  electricityBaseRate = g.electricityBaseRate;
  electricityBuyBackRate = g.electricityBuyBackRate;
  buyBackSchedule = g.buyBackSchedule;
  baseRateSchedule = g.baseRateSchedule;
  // This assigns through a reference to the program's one precision value, so reading a model
  // changes it for every user of that value, not just this engine.
  OvershadowingPrecision() = g.overshadowingAccuracy;
  weatherFile = std::string(TextOfField(g.weatherFile, sizeof g.weatherFile));
  NormaliseStoredPath(weatherFile);
  currency = fileCurrency.substr(0, 4);
  // A stored number outside the known comfort models is pulled to the nearest one: 7 becomes 3 and
  // -1 becomes 0.
  comfortModel = std::clamp<std::int32_t>(g.thermalResults, kComfortFlatBands, kComfortAdaptiveAverage);
  comfortGridStamp = g.comfortStamp;
  thermalOptions = g.graphOptions;
  // A zone chosen in the model read before is not one of this model's: the
  // results start again from all visible thermal zones.
  selectedZone = 0;
}

void ThermalAnalysisClass::GiveGeneral(GeneralPayload& g, std::string& fileCurrency) const {
  std::copy(std::begin(fuelPrices), std::end(fuelPrices), g.fuelPrices);
  g.electricityBaseRate = electricityBaseRate;
  g.electricityBuyBackRate = electricityBuyBackRate;
  g.buyBackSchedule = buyBackSchedule;
  g.baseRateSchedule = baseRateSchedule;
  g.overshadowingAccuracy = OvershadowingPrecision();
  CopyTextField(g.weatherFile, sizeof g.weatherFile, weatherFile);
  fileCurrency = currency.substr(0, 4);
  g.thermalResults = comfortModel;
  g.comfortStamp = comfortGridStamp;
  g.graphOptions = thermalOptions;
}

// --- Links and host.

CurrentClimate& ThermalAnalysisClass::Climate() const {
  return links.climate ? *links.climate : TheCurrentClimate();
}
const LocationData& ThermalAnalysisClass::ClimateData() const { return Climate().data; }
const ScheduleClass& ThermalAnalysisClass::Schedules() const {
  // The empty library is static because a reference to it is returned and must outlive the call.
  static const ScheduleClass none;
  return links.schedules ? *links.schedules : none;
}
SunPositionClass& ThermalAnalysisClass::Sun() const { return links.sun ? *links.sun : SunPosition; }
ShadingTableSet& ThermalAnalysisClass::Tables() const { return links.tables ? *links.tables : TheShadingTables(); }
WorkFeedback& ThermalAnalysisClass::Feedback() const {
  if (links.feedback) return *links.feedback;
  if (links.analysis) return links.analysis->Feedback();
  static WorkFeedback program;  // the program's Esc poll and abort flag
  return program;
}
float& ThermalAnalysisClass::OvershadowingPrecision() const { return ShadingMaskAccuracy(); }
int ThermalAnalysisClass::GraphDay() const { return Climate().GetGraphDay(); }
void ThermalAnalysisClass::SetGraphDay(int day) { Climate().SetGraphDay(day); }

ThermalAnswer ThermalAnalysisClass::Ask(const std::string& text, ThermalButtons buttons,
                                        ThermalAnswer unattended) const {
  return host.ask ? host.ask(text, buttons, unattended) : unattended;
}

void ThermalAnalysisClass::Message(const std::string& text) const {
  if (host.message) host.message(text);
}

void ThermalAnalysisClass::Warn(int code, int a, int b) {
  // The start and close codes steer the log and are not counted; the start code also resets the
  // count, so warningsSent_ covers the current batch.
  if (code != kWarningsStart && code != kWarningsClose) ++warningsSent_;
  if (code == kWarningsStart) warningsSent_ = 0;
  if (host.warning) host.warning(code, a, b);
}

// --- Climate.

int ThermalAnalysisClass::CheckClimateLoaded() {
  CurrentClimate& climate = Climate();
  if (climate.IsLoaded()) return 1;
  // The link is tested before *links.model is formed in the call below, so the order of these
  // conditions matters.
  if (weatherFile.size() > 2 && FileExists(weatherFile) && links.model &&
      LoadWeatherFile(climate, weatherFile, -1, Sun(), *links.model)) {
    // Results worked out before this weather was loaded no longer count as valid.
    resultState = 0;
    return 1;
  }
  // Nobody to choose a file: no climate.
  if (Ask("No climate data has yet been loaded.\nLook for some now?", ThermalButtons::kOkCancel,
          ThermalAnswer::kCancel) != ThermalAnswer::kOk)
    return 0;
  if (!host.chooseWeatherFile) return 0;
  // The dialog's success is not enough by itself; the climate must also report that it is loaded.
  return host.chooseWeatherFile() && climate.IsLoaded() ? 1 : 0;
}

int ThermalAnalysisClass::FindExtremeDay(int kind) const {
  if (kind < kHottestPeak || kind > kLeastWindy) return 0;
  const LocationData& c = ClimateData();
  // The slot is picked by ranges of the kind's number, so the order of ExtremeDayKind matters: 0
  // to 3 read temperature, 4 and 5 direct radiation, 6 to 8 wind speed.
  const int slot = kind <= kColdestAverage ? kSlotTemperature
                   : kind <= kMostOvercast ? kSlotDirect
                                           : kSlotWindSpeed;
  const bool peak = kind == kHottestPeak || kind == kColdestPeak || kind == kStrongestGust;
  const bool largest = kind == kHottestPeak || kind == kHottestAverage || kind == kBrightestDay ||
                       kind == kStrongestGust || kind == kMostWindy;
  // Reduces a day to one number: its extreme hour for the peak and gust kinds, otherwise its
  // 24-hour mean. For kMostOvercast that is the mean direct radiation, and the smallest wins.
  auto value = [&](int d) {
    if (peak) {
      int best = c.hourly[d][0].slot[slot];
      for (int h = 1; h < kHoursInDay; ++h) {
        const int v = c.hourly[d][h].slot[slot];
        best = largest ? std::max(best, v) : std::min(best, v);
      }
      return float(best);
    }
    float sum = 0.0f;
    for (int h = 0; h < kHoursInDay; ++h) sum += float(c.hourly[d][h].slot[slot]);
    return sum * (1.0f / 24.0f);
  };
  int day = 0;
  float kept = value(0);
  for (int d = 1; d < kDaysInYear; ++d) {
    const float v = value(d);
    // The strict comparisons keep the earlier of two equal days.
    if (largest ? v > kept : v < kept) kept = v, day = d;
  }
  return day;
}

// --- Result buffer.

int ThermalAnalysisClass::CreateResultBuffer(int zoneCount) {
  if (zoneCount < 0) return 0;
  // A buffer that already fits is kept with its old contents, so a caller that needs zeroes must
  // clear the blocks itself.
  if (int(results.size()) == zoneCount && zoneCount > 0) return 1;
  try {
    // The new blocks are built before the swap, so running out of memory leaves the old results in
    // place.
    std::vector<ZoneResultBlock> fresh(std::size_t(zoneCount), ZoneResultBlock{});
    results.swap(fresh);
  } catch (const std::bad_alloc&) {
    Message("ERROR: Out of memory.\nCannot create thermal result buffer.\nCalculation aborted.");
    return 0;
  }
  return 1;
}

int ThermalAnalysisClass::FreeResultBuffer() {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<ZoneResultBlock>().swap(results);
  return 1;
}
