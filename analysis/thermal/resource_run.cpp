/*
 * Adds up what the model's lights, speakers, appliances and solar collectors use or make over the
 * chosen days, giving a monthly text table and a graph grid with one row per day. After the checks
 * and the graph reset, each day takes its optional heating and cooling loads first, then the
 * objects' amounts, and a table line is written whenever the month changes. For the two daily
 * kinds the slots of a row are separate quantities, for the others they are hours. Period, rates
 * and schedules are read from the engine, and the graph, its scale and the result codes are
 * written back to it.
 */
#include "analysis/thermal/resource_run.h"
#include "common/numeric_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analysis/thermal/thermal_axis.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/zone_operation.h"

// Indexed directly by the resource kind, so the order here has to match the kind values; the text
// goes both into the report heading and into the engine's result label.
const char* const kResourceKindNames[11] = {
    "Daily Energy Use",   "Daily Load Matching", "Hourly Solar Collection", "Hourly Electricity Use",
    "Hourly Nat. Gas Use", "Hourly LP Gas Use",   "Hourly Coal Use",         "Hourly Fuel Oil Use",
    "Hourly Kerosene Use", "Hourly Water Use",    "Hourly Waste Water"};

namespace {

// These turn litres or kilograms into Wh, so that the fossil fuels can be added to electricity and
// gas in the Daily Energy Use rows. The hourly fuel kinds don't use them and stay in the element's
// own units.
constexpr float kFuelOilEnergy = 11200.0f;   // Wh per litre
constexpr float kKeroseneEnergy = 11300.0f;  // Wh per litre
constexpr float kCoalEnergy = 7800.0f;       // Wh per kg
// Carbon per Wh in the table's scaling, so a fuel given by volume or weight needs its energy
// factor first. One litre of fuel oil gives 11200 x 0.021944, about 245.8, which the table prints
// as 0.25 after its 0.001 scaling.
constexpr float kCarbonElectricity = 0.031944f;
constexpr float kCarbonNaturalGas = 0.015f;
constexpr float kCarbonLpGas = 0.019167f;
constexpr float kCarbonFuelOil = 0.021944f;
constexpr float kCarbonKerosene = 0.020161f;
constexpr float kCarbonCoal = 0.0225f;

// Element properties of the resource objects.
enum : int {
  kPropElectricity = 1,  // speakers and lights: W; appliances: fuel oil l/h
  kPropKerosene = 2,
  kPropNaturalGas = 3,
  kPropLpGas = 4,
  kPropCoal = 5,
  kPropElectricityUse = 11,
  kPropElectricityMade = 12,
  kPropWaterUse = 13,
  kPropWaterMade = 14,
  kPropEfficacy = 0,  // solar collectors: %
};
constexpr int kCountedByItem = 2;
constexpr int kSpeakerType = 10, kLightType = 11, kApplianceType = 12, kCollectorType = 14;

// Folds a running day number back into the year, since a period passing New Year counts on beyond
// the last day. In a 365-day year 370 becomes 5; a negative number becomes 0.
int DayOf(int n) {
  while (n >= kDaysInYear) n -= kDaysInYear;
  return n < 0 ? 0 : n;
}

}  // namespace

// A failed check returns with ran still false and before the labels or graph are touched. A
// stopped run keeps ran true, sets aborted as well, and still publishes the graph as far as it
// got. storedKind is the kind of the comparison already held in the graph and decides whether its
// slots survive.
ResourceResult RunResourceConsumption(ThermalAnalysisClass& e, SunPositionClass& sun, const ResourceInput& in,
                                      int storedKind) {
  (void)sun;
  ResourceResult out;
  Model3DClass& m = e.Model();
  WorkFeedback& fb = e.Feedback();
  const LibraryClass* lib = e.links.elements;
  const int kind = std::clamp(in.kind, 0, 10);
  const bool energy = kind == kResourceDailyEnergy || kind == kResourceLoadMatching;
  // Climate data is demanded only where it can matter: for heating and cooling loads, which also
  // need the zone adjacencies, or for the two collector kinds when the library has a collector
  // element at all. Other runs work without a climate file.
  if (in.hvac && energy) {
    if (!e.CheckAdjacencies(0) || !e.CheckClimateLoaded()) return out;
  } else if ((kind == kResourceLoadMatching || kind == kResourceSolarCollection) && lib &&
             lib->FindNextOfType(-1, kCollectorType) >= 0) {
    if (!e.CheckClimateLoaded()) return out;
  }
  out.ran = true;
  // What the results file names and how it lays out the rows: Daily Load
  // Matching holds each day's electricity used and collected.
  e.resourceLabel = kResourceKindNames[kind];
  e.resourceIndex = kind;
  e.resourceIsElectricity = kind == kResourceLoadMatching;
  std::vector<std::string>& lines = out.lines;
  lines.push_back(FormatInCLocale("RESOURCE USAGE - %s", kResourceKindNames[kind]));
  lines.push_back("Model: " + in.modelName);
  const int start = std::clamp(e.startDay, 0, kDaysInYear - 1);
  int end = std::clamp(e.endDay, 0, kDaysInYear - 1);
  // An end before the start means the period passes New Year. With 365 days, start 350 and end 10
  // gives end 375, so 26 days are run and DayOf maps 365 to day 0.
  if (end < start) end += kDaysInYear;
  const char* cur = e.currency.c_str();
  if (kind == kResourceLoadMatching || kind == kResourceSolarCollection) {
    float area = 0.0f;
    int count = 0;
    for (int k = 0; k < m.GetObjectCount(); ++k) {
      // Same zone test as in the daily loop, so the area in the heading covers the collectors that
      // are counted.
      if (m.GetObjectType(k) != kCollectorType || m.IsZoneFlagSet(m.GetObjectZone(k), kZoneOff)) continue;
      area += m.GetObjectArea(k);
      ++count;
    }
    if (area >= 1e-6f) lines.push_back(FormatInCLocale("Collector Area:\t%0.3f m\xb3 \t[%d 0bject(s)]", double(area), count));
    else lines.push_back("No solar collector found.");
  }
  lines.push_back("");
  std::string dashes;
  if (kind == kResourceDailyEnergy) {
    lines.push_back("       \t      HEATING\t      COOLING\t     ELECTRIC\t        GAS  \t   FOSSIL FUEL ");
    lines.push_back(in.co2 ? "MONTH  \t       (tonC) \t       (tonC) \t       (tonC) \t       (tonC) \t        (tonC)"
                           : "MONTH  \t       (kWh) \t       (kWh) \t       (kWh) \t       (kWh) \t         (kWh)");
    dashes = "-------\t-------------\t-------------\t-------------\t-------------\t---------------";
  } else if (kind == kResourceLoadMatching) {
    lines.push_back("       \t        ELECTRICITY USE\t       SOLAR COLLECTION");
    lines.push_back(FormatInCLocale("MONTH  \t        (kWh)       (%s)\t        (kWh)       (%s)", cur, cur));
    dashes = "-------\t-----------------------\t-----------------------";
  } else if (kind <= kResourceElectricity) {
    lines.push_back("       \t    ELECTRICITY\t      SCHEDULED\t      FLAT-RATE");
    lines.push_back(FormatInCLocale("MONTH  \t          (kWh)\t            (%s)\t            (%s)", cur, cur));
    dashes = "-------\t---------------\t---------------\t---------------";
  } else {
    const char* unit = kind >= kResourceFuelOil ? "kLt" : kind == kResourceCoal ? "tom" : "kWh";
    lines.push_back(FormatInCLocale("MONTH  \t   AMOUNT (%s)\t       COST (%s)", unit, cur));
    dashes = "-------\t---------------\t---------------";
  }
  lines.push_back(dashes);
  fb.Status("Calculating Resources", "Please wait...");
  fb.Progress(-1.0f);

  // The graph data: zeroed, except the slots of a comparison stored from a
  // run of the same kind; one of another kind is dropped.
  GraphData& g = *e.graph;
  // Only the two daily kinds leave slots free for a comparison: 10 to 17 for Daily Energy Use, 2
  // and 3 for Daily Load Matching. The hourly kinds need the whole row, so nothing stored can be
  // kept for them.
  const bool keepStored = e.storedGraphCode == kGraphResources && storedKind == kind && kind <= 1;
  if (e.storedGraphCode == kGraphResources && !keepStored) e.storedGraphCode = 0;
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) {
      const bool stored = keepStored && (kind == 0 ? (h >= 10 && h < 18) : (h == 2 || h == 3));
      if (!stored) g.rows[d][h] = 0.0f;
    }
  std::fill(g.leadIn, g.leadIn + kHoursInDay, 0.0f);

  const ScheduleClass& schedules = e.Schedules();
  const ZoneOperation operation(m, schedules);
  // Daily Energy Use fills sums with heating, cooling, electricity, gas and fossil fuel, each one
  // place lower than its graph slot because slot 0 is the day's total. Load Matching pairs use and
  // collection in places 0 and 1 of both arrays; the other kinds use sums[0], with money[0] and
  // money[1] as scheduled and flat-rate cost where electricity is concerned.
  double sums[5] = {}, money[4] = {};
  double runningAmount = 0, runningScheduled = 0, runningFlat = 0, runningCost = 0;
  auto zeroSums = [&] {
    std::fill(sums, sums + 5, 0.0);
    std::fill(money, money + 4, 0.0);
  };
  // Writes one table line from the current sums. The two daily kinds leave the sums alone, so in a
  // cumulative run their month lines show the total so far. The other kinds move the month into
  // the running totals and clear it, so their lines stay monthly and only the TOTAL line
  // accumulates.
  auto writeMonth = [&](int month) {
    const std::string name = GetMonthShortName(month);
    if (kind == kResourceDailyEnergy) {
      lines.push_back(name + FormatInCLocale("\t %12.2f\t %12.2f\t %12.2f\t %12.2f\t %12.2f", sums[0] * 0.001, sums[1] * 0.001,
                               sums[2] * 0.001, sums[3] * 0.001, sums[4] * 0.001));
    } else if (kind == kResourceLoadMatching) {
      lines.push_back(name + FormatInCLocale("\t%13.1f %9.2f\t%13.1f %9.2f", sums[0] * 0.001, money[0], sums[1] * 0.001, money[1]));
    } else if (kind <= kResourceElectricity) {
      runningAmount += sums[0];
      lines.push_back(name + FormatInCLocale("\t%14.1f\t%14.2f\t%14.2f", sums[0] * 0.001, money[0], money[1]));
      runningScheduled += money[0];
      runningFlat += money[1];
      sums[0] = money[0] = money[1] = 0.0;
    } else {
      runningCost += money[0];
      runningAmount += sums[0];
      lines.push_back(name + FormatInCLocale("\t%14.3f\t%14.2f", sums[0] * 0.001, money[0]));
      sums[0] = money[0] = 0.0;
    }
  };
  const float co2 = in.co2 ? 1.0f : 0.0f;
  // Gives 1 when carbon is not asked for, so the same sums serve for both energy and carbon.
  auto carbon = [co2](float factor) { return co2 > 0.0f ? factor : 1.0f; };
  auto property = [lib](int element, int index) { return lib ? lib->GetElementProperty(element, index) : 0.0f; };
  int previousMonth = -1;
  bool aborted = false;
  for (int n = start; n <= end; ++n) {
    const int d = DayOf(n);
    fb.Progress(float(n - start) / float(end - start + 1));
    int dom = 0, month = 0;
    DayOfYearToDate(d + 1, &dom, &month);
    // The finished month must be written before its sums are cleared. The -1 start value keeps an
    // empty line from appearing ahead of the first month. A period that wraps round into its
    // starting month gets two lines for that month, one at each end.
    if (month != previousMonth) {
      if (previousMonth >= 0) writeMonth(previousMonth);
      previousMonth = month;
      if (!in.cumulative) zeroSums();
    }
    float* row = g.rows[d];
    if (in.hvac && energy) {
      // The day has to be set before the gains are calculated, because the loads are then read
      // from slots 1 and 2 of this same row. A false result ends the run before any object of the
      // day is added.
      e.SetGraphDay(d);
      if (!e.CalcDailyGains(kGraphResourceLoads)) {
        aborted = true;
        break;
      }
      if (in.co2) row[1] *= kCarbonElectricity, row[2] *= kCarbonElectricity;
      row[0] += row[1] + row[2];
      if (kind == kResourceDailyEnergy) {
        sums[0] += row[1];
        sums[1] += row[2];
      } else {
        sums[0] += row[1] + row[2];
        // Slot 1 holds collected electricity in Load Matching, so the load is folded into the use
        // in slot 0 and the slot emptied before the collectors add to it.
        row[1] = row[2] = 0.0f;
      }
    }
    for (int k = 0; k < m.GetObjectCount() && !aborted; ++k) {
      const int type = m.GetObjectType(k);
      if (m.IsZoneFlagSet(m.GetObjectZone(k), kZoneOff)) continue;
      const int el = m.GetObjectMaterial(k);
      // Properties are per item or per square metre depending on the element's cost measure. A 10
      // W light counted by item adds 10 W whatever its size, while one measured by area adds 10 W
      // for each square metre.
      const float q = lib && lib->GetElementCostMeasure(el) == kCountedByItem ? 1.0f : m.GetObjectArea(k);
      if ((type == kSpeakerType && in.speakers) || (type == kLightType && in.lights)) {
        if (kind != kResourceDailyEnergy && kind != kResourceLoadMatching && kind != kResourceElectricity) continue;
        for (int h = 0; h < kHoursInDay; ++h) {
          float P = property(el, kPropElectricity) * operation.GetObjectOperation(k, d, h) * q;
          if (kind == kResourceDailyEnergy) {
            P *= carbon(kCarbonElectricity);
            row[3] += P, row[0] += P, sums[2] += P;
          } else if (kind == kResourceLoadMatching) {
            // Rates are per kWh and P is in Wh, hence the 0.001: 100 Wh at 0.12 costs 0.012. Load
            // Matching has one cost column, so the flat rate is handed to the schedule lookup; the
            // hourly kinds pass 0 there and total the flat-rate cost separately in money[1].
            money[0] += schedules.GetValue(e.baseRateSchedule, d, h, e.electricityBaseRate) * 0.001 * P;
            row[0] += P, sums[0] += P;
          } else {
            money[0] += schedules.GetValue(e.baseRateSchedule, d, h, 0.0f) * 0.001 * P;
            money[1] += 0.001 * P * e.electricityBaseRate;
            row[h] += P, sums[0] += P;
          }
        }
      } else if (type == kApplianceType && in.appliances) {
        for (int h = 0; h < kHoursInDay; ++h) {
          const float f = operation.GetObjectOperation(k, d, h);
          // Hourly amount of one property: the element's value scaled by the object's operation in
          // this hour and by its quantity. A value of 200 at operation 0.5 over 3 square metres
          // gives 300.
          auto amount = [&](int prop) { return property(el, prop) * f * q; };
          switch (kind) {
            case kResourceDailyEnergy: {
              const float E = amount(kPropElectricityUse) * carbon(kCarbonElectricity);
              const float gas = amount(kPropNaturalGas) * carbon(kCarbonNaturalGas) + amount(kPropLpGas) * carbon(kCarbonLpGas);
              const float fossil = amount(kPropElectricity) * kFuelOilEnergy * carbon(kCarbonFuelOil) +
                                   amount(kPropKerosene) * kKeroseneEnergy * carbon(kCarbonKerosene) +
                                   amount(kPropCoal) * kCoalEnergy * carbon(kCarbonCoal);
              row[3] += E, row[4] += gas, row[5] += fossil;
              row[0] += E + gas + fossil;
              sums[2] += E, sums[3] += gas, sums[4] += fossil;
              break;
            }
            case kResourceLoadMatching: {
              const float U = amount(kPropElectricityUse);
              money[0] += schedules.GetValue(e.baseRateSchedule, d, h, e.electricityBaseRate) * 0.001 * U;
              row[0] += U, sums[0] += U;
              const float G = amount(kPropElectricityMade);
              money[1] += schedules.GetValue(e.buyBackSchedule, d, h, e.electricityBuyBackRate) * 0.001 * G;
              row[1] += G, sums[1] += G;
              break;
            }
            case kResourceSolarCollection: {
              const float G = amount(kPropElectricityMade);
              money[0] += schedules.GetValue(e.buyBackSchedule, d, h, 0.0f) * 0.001 * G;
              money[1] += 0.001 * G * e.electricityBuyBackRate;
              row[h] += G, sums[0] += G;
              break;
            }
            case kResourceElectricity: {
              const float U = amount(kPropElectricityUse);
              money[0] += schedules.GetValue(e.baseRateSchedule, d, h, 0.0f) * 0.001 * U;
              money[1] += 0.001 * U * e.electricityBaseRate;
              row[h] += U, sums[0] += U;
              break;
            }
            case kResourceNaturalGas:
            case kResourceLpGas:
            case kResourceCoal:
            case kResourceFuelOil:
            case kResourceKerosene: {
              // Both tables run in the order of the kinds from natural gas to kerosene, so a new
              // fuel kind has to be added to both at the same place. Coal, for example, is index 2
              // and picks kPropCoal and coalPrice.
              static const int kProp[5] = {kPropNaturalGas, kPropLpGas, kPropCoal, kPropElectricity, kPropKerosene};
              const float price[5] = {e.fuelPrices[2], e.fuelPrices[3], e.coalPrice, e.fuelPrices[0], e.fuelPrices[1]};
              const int i = kind - kResourceNaturalGas;
              const float V = amount(kProp[i]);
              row[h] += V, sums[0] += V;
              // The price applies to the amount in the element's own unit, without the 0.001 used
              // for electricity.
              money[0] += double(V) * price[i];
              break;
            }
            default: {
              const float V = amount(kind == kResourceWater ? kPropWaterUse : kPropWaterMade);
              row[h] += V, sums[0] += V;
              break;
            }
          }
        }
      } else if (type == kCollectorType && (kind == kResourceLoadMatching || kind == kResourceSolarCollection)) {
        SolarExposureResult r{};
        // A negative total is a stop signal and must be tested before it is used as energy. The
        // break leaves only the object loop; the abort test after that loop then ends the days.
        const int total = e.CalcSolarExposure(k, dom, month, r, 0);
        if (total < 0) {  // Esc inside the overshadowing: the run ends, the day is not counted
          aborted = true;
          break;
        }
        if (kind == kResourceLoadMatching) {
          // Efficacy is a percentage: 15 % of a total of 4000 on 10 square metres gives 6000,
          // printed as 6.0. Only the daily total is used here, so the income takes the flat
          // buy-back rate; the hourly kind below works from the hourly values and can apply the
          // schedule.
          const float G = property(el, kPropEfficacy) * 0.01f * float(total) * q;
          money[1] += e.electricityBuyBackRate * 0.001 * G;
          row[1] += G, sums[1] += G;
        } else {
          for (int h = 0; h < kHoursInDay; ++h) {
            const float G = property(el, kPropEfficacy) * 0.01f * q * r.received[h];
            money[0] += schedules.GetValue(e.buyBackSchedule, d, h, 0.0f) * 0.001 * G;
            money[1] += 0.001 * G * e.electricityBuyBackRate;
            row[h] += G, sums[0] += G;
          }
        }
      }
    }
    if (aborted) break;
    // No later month change will write the last month, so the last day does it. This stands after
    // the abort test, so a day broken off halfway doesn't put its month in the table.
    if (n == end && previousMonth >= 0) writeMonth(previousMonth);
    if (in.cumulative && n > start) {
      // Running totals continue from the day before within the period; the
      // first day of the period keeps its own values.
      const float* before = g.rows[DayOf(n - 1)];
      if (kind >= kResourceSolarCollection) {
        // Hourly kinds accumulate through the hours, and the last slot of the day before already
        // holds everything up to midnight. If that is 500 and today starts with 10 and 20, the row
        // becomes 510, 530 and so on.
        row[0] += before[23];
        for (int h = 1; h < kHoursInDay; ++h) row[h] += row[h - 1];
      } else {
        for (int h = 0; h < kHoursInDay; ++h) {
          // The daily kinds accumulate slot by slot, since each slot is its own quantity. The
          // stored comparison's slots are left out, or its values would be added up a second time.
          const bool stored = keepStored && (kind == 0 ? (h >= 10 && h < 18) : (h == 2 || h == 3));
          if (!stored) row[h] += before[h];
        }
      }
    } else if (in.cumulative && kind >= kResourceSolarCollection) {
      for (int h = 1; h < kHoursInDay; ++h) row[h] += row[h - 1];
    }
    if (fb.Cancelled()) {
      aborted = true;
      break;
    }
  }
  if (aborted) {
    fb.ClearStop();
    out.aborted = true;
    out.statusDetail = "Calculation aborted by user!";
  } else if (in.cumulative) {
    lines.push_back(dashes);
    // Daily Energy Use can print its sums as the total because a cumulative run never clears them.
    // The hourly kinds have cleared theirs with each month line and take the running totals
    // instead.
    if (kind == kResourceDailyEnergy) {
      lines.push_back(FormatInCLocale("TOTAL\t %12.2f\t %12.2f\t %12.2f\t %12.2f\t %12.2f", sums[0] * 0.001, sums[1] * 0.001,
                        sums[2] * 0.001, sums[3] * 0.001, sums[4] * 0.001));
    } else if (kind == kResourceLoadMatching) {
      lines.pop_back();
      lines.push_back(dashes);
    } else if (kind <= kResourceElectricity) {
      lines.push_back(FormatInCLocale("TOTAL\t%14.1f\t%14.2f\t%14.2f", runningAmount * 0.001, runningScheduled, runningFlat));
    } else {
      lines.push_back(FormatInCLocale("TOTAL\t%14.3f\t%14.2f", runningAmount * 0.001, runningCost));
    }
  }
  if (!e.scaleLock) {
    // The search covers the kept comparison slots too, so the scale fits both runs. A locked scale
    // skips this and keeps the maximum already set.
    float most = 0.0f;
    for (int d = 0; d < kDaysInYear; ++d)
      for (int h = 0; h < kHoursInDay; ++h) most = std::max(most, g.rows[d][h]);
    e.graphMaximum = DecimalAxisMaximum(most);
  }
  // Applies to a locked scale as well: an empty or very small graph gets an axis up to 100 instead
  // of one of almost no height.
  if (e.graphMaximum <= 1.0f) e.graphMaximum = 100.0f;
  e.resultState = 1;
  e.graphCode = kGraphResources;
  fb.Status(nullptr, out.statusDetail.c_str());
  fb.Progress(-1.0f);
  return out;
}
