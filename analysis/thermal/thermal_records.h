#pragma once
// The records of the thermal engine: the hourly gains of a zone for one day
// by path (a ZoneResultBlock per zone, block 0 also holding the date, the
// outdoor means and the totals), the year-long table of derived results that
// the results graphs draw, the solar exposure of one surface, and the codes,
// flags and zone value indices the calculations share.
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int kDaysInYear = 365;
inline constexpr int kHoursInDay = 24;

// What the engine holds and the results graph draws (ThermalAnalysisClass::graphCode).
enum GraphCode : int {
  kGraphNone = 0,
  kGraphTemperatures = 1,
  kGraphHourlyGains = 2,
  kGraphMonthlyLoads = 3,
  kGraphDistribution = 4,
  kGraphFabricProfile = 5,        // annual gain profiles 5..10 (kind + 4)
  kGraphInterZonalProfile = 10,
  kGraphSolarDay = 20,
  kGraphSolarYear = 21,
  kGraphCosts = 30,
  kGraphReverberation = 40,
  kGraphAcousticResponse = 45,
  kGraphResources = 50,
  kGraphResourceLoads = 61,       // daily gains mode of the resource calculation
};

// Zone flags the thermal runs keep (beside those of model_records.h).
enum ThermalZoneFlag : std::int32_t {
  kZoneDiscomfort = 4096,       // the monthly values are discomfort
  kZoneDaySolved = 8192,        // the daily solution succeeded
  kZoneMonthlyFilled = 16384,   // the monthly values were filled by the loads run
};

// Indices of ZoneData::values that the thermal engine reads and writes.
enum ThermalZoneValue : int {
  kValueVolume = 0,
  kValueSurfaceArea = 1,
  kValueFloorArea = 2,
  kValueComfortUpper = 4,
  kValueComfortLower = 5,
  kValueInfiltration = 6,
  kValueResponseFactor = 8,
  kValueAdmittanceTotal = 9,    // sum of admittance x area, W/K
  kValueUATotal = 10,           // sum of U x exposed area, W/K
  kValueLatentGains = 11,
  kValueSensibleGains = 12,
  kValueInterZonal = 13,        // the day's inter-zonal gain, Wh
  kValueInternal = 14,          // the day's mean internal gain, W
  kValueSolar = 15,             // the day's mean solar gain, W
  kValuePeakHeating = 16,
  kValuePeakCooling = 17,
  kValueAppliancePower = 18,
  kValueLightingPower = 19,
  kValueExposedArea = 20,
  kValueWindowArea = 21,
  kValueEquatorWindowArea = 22,
};

// Model options, second word, read by the thermal calculations.
enum ThermalOption2 : std::int32_t {
  kOpt2Overshadowing = 1,
  kOpt2InterZonalGains = 4,
  kOpt2SolarRadiation = 8,
  kOpt2NoGroundReflection = 32,
  kOpt2DirectOnly = 64,
  kOpt2SaveLoads = 128,
  kOpt2BothSides = 256,
  kOpt2EverySystemHour = 4096,
};

// HVAC system types (ZoneData::systemType).
enum SystemType : std::int32_t {
  kSystemNone = 0,
  kSystemNaturalVentilation = 1,
  kSystemMixedMode = 2,
  kSystemFullAirConditioning = 3,
  kSystemHeatingOnly = 4,
  kSystemCoolingOnly = 5,
};

// One zone's hourly gains by path for one day, W. 712 bytes.
struct ZoneResultBlock {
  std::int32_t month;           // 0..11 of the calculated day
  std::int32_t dayOfMonth;      // 1..31
  float ventilation[kHoursInDay];         // sQv
  float glazingConduction[kHoursInDay];   // first part of sQc
  float fabricConduction[kHoursInDay];    // second part of sQc (decrement and lag)
  float directSolar[kHoursInDay];         // sQg
  float indirectSolar[kHoursInDay];       // sQs
  float internal[kHoursInDay];            // sQi; a swing about its mean after the admittance gains
  float interZonal[kHoursInDay];          // sQz
  float meanSolar;
  float meanInternal;
  float meanInterZonal;
  float meanIncidentSolar;      // W/m2 of the surface last processed
  float startOutdoorMean;       // degC
  float outdoorMean;            // the day and the two before it, degC
  float annualOutdoorMean;      // degC
  float meanVentilationConductance;  // W/K

  // The six paths without the inter-zonal one, at hour h.
  float SumWithoutInterZonal(int h) const {
    return ventilation[h] + glazingConduction[h] + fabricConduction[h] + directSolar[h] + indirectSolar[h] +
           internal[h];
  }
  float Sum(int h) const { return SumWithoutInterZonal(h) + interZonal[h]; }
  // "Fabric": glazing and fabric conduction and indirect solar.
  float Fabric(int h) const { return glazingConduction[h] + fabricConduction[h] + indirectSolar[h]; }
  float Conduction(int h) const { return glazingConduction[h] + fabricConduction[h]; }
  // Zeroes the seven hourly arrays.
  void ClearHours();
};
static_assert(std::is_trivially_copyable_v<ZoneResultBlock>);
static_assert(sizeof(ZoneResultBlock) == 178 * 4);
static_assert(offsetof(ZoneResultBlock, ventilation) == 8);
static_assert(offsetof(ZoneResultBlock, interZonal) == 8 + 6 * 96);
static_assert(offsetof(ZoneResultBlock, meanSolar) == 8 + 7 * 96);

// The year-long table of derived results (graph data), with the row read
// as the day before day 0 kept explicitly zero.
struct GraphData {
  float leadIn[kHoursInDay];
  float rows[kDaysInYear][kHoursInDay];
  void Clear();
};

// The solar radiation on one surface for one day (or the mean day of a month).
struct SolarExposureResult {
  float area;             // m2
  float meanReflected;    // mean over the sunlit hours of the radiation reflected onto it, W/m2
  float reflected[kHoursInDay];  // from other surfaces, W/m2
  float available[kHoursInDay];  // direct + diffuse of the climate, W/m2
  float shading[kHoursInDay];    // shaded fraction of the beam 0..1
  float received[kHoursInDay];   // W/m2
  float angle[kHoursInDay];      // angle of incidence, radians
  void Clear();
};
static_assert(std::is_trivially_copyable_v<SolarExposureResult>);
