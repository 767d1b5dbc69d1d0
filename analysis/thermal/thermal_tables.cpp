/*
 * Turns results the engine already holds into lines of text for the thermal page. ThermalTables
 * branches on the engine's graph code and returns one finished table, while WriteZoneSummary
 * appends a block about one zone and serves two of those tables. The temperature table is tried
 * first because it has an answer for a missing zone selection; the tables after it need results
 * and a valid zone, and share one early return. An empty list means there is nothing to show.
 */
#include "analysis/thermal/thermal_tables.h"
#include "common/numeric_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "model/model3d.h"

namespace {

// Kept apart from the text that follows it: inside one literal a hex escape swallows further hex
// digits, so the C of the unit would be read as part of the number.
const std::string kDeg = "\xb0";  // the degree sign, one Latin-1 byte
const std::string kSq = "\xb2";   // superscript two

// The zone value of the HVAC efficiency (a fraction).
constexpr int kEfficiencyValue = 3;

// "Jan" .. "Dec".

// "12.345 m² (67.8% flr area)." or "12.345 m²".
std::string AreaText(float area, float floor) {
  // Without a floor of more than 0.001 the percentage is left out, which also keeps the division
  // away from zero. An area of 12.345 over a floor of 18.2 gives 0.678 and prints as 67.8%.
  if (floor > 0.001f) return FormatInCLocale("%0.3f m", double(area)) + kSq + FormatInCLocale("\t(%0.1f%% flr area).", double(area / floor * 100.0f));
  return FormatInCLocale("%0.3f m", double(area)) + kSq;
}

// An empty text means that no named model applies, and WriteZoneSummary then falls back on zonal
// bands. The space after the sign ends the hex escape before the digits of 1.75.
std::string ComfortModelText(int model) {
  switch (model) {
    case kComfortNeutrality: return "Thermal Neutrality (\xb1 1.75)";
    case kComfortAdaptiveFreeRun: return "Adaptive - Free Running (\xb1 1.75)";
    case kComfortAdaptiveAverage: return "Adaptive - Average (\xb1 1.75)";
    default: return "";
  }
}

// Prints whole hours in two digits, so 8 to 18 on weekdays and 0 to 0 at weekends reads "Weekdays
// 08-18, Weekends 00-00."
std::string Hours(const ZoneData& z) {
  return FormatInCLocale("Weekdays %02d-%02d, Weekends %02d-%02d.", int(z.systemWeekdayStart), int(z.systemWeekdayStop),
           int(z.systemWeekendStart), int(z.systemWeekendStop));
}

}  // namespace

// Appends to lines and keeps what is already there. A code below 3 gives areas and conductances,
// any other the comfort or operating block framed by blank lines; ThermalTables passes 1 and 3.
void WriteZoneSummary(ThermalAnalysisClass& e, SunPositionClass& sun, int zone, int code,
                      std::vector<std::string>& lines, const std::string& allZones) {
  Model3DClass& m = e.Model();
  // Has to stand before the zone is indexed.
  if (!m.IsValidZone(zone)) return;
  const ZoneData& z = m.zones[zone];
  if (code < 3) {
    const float floor = m.GetZoneValue(zone, kValueFloorArea);
    lines.push_back("Total Surface Area:\t" + AreaText(m.GetZoneValue(zone, kValueSurfaceArea), floor));
    lines.push_back("Total Exposed Area:\t" + AreaText(m.GetZoneValue(zone, kValueExposedArea), floor));
    // The value is for windows facing the equator, which lies to the north of a southern site, so
    // the label changes with the hemisphere and the value key does not.
    lines.push_back(std::string(sun.IsSouthern() ? "Total North Window:\t" : "Total South Window:\t") +
                    AreaText(m.GetZoneValue(zone, kValueEquatorWindowArea), floor));
    lines.push_back("Total Window Area:\t" + AreaText(m.GetZoneValue(zone, kValueWindowArea), floor));
    lines.push_back(FormatInCLocale("Total Conductance:\t%0.1f W/K", double(m.GetZoneValue(zone, kValueUATotal))));
    lines.push_back(FormatInCLocale("Total Admittance:\t%0.1f W/K", double(m.GetZoneValue(zone, kValueAdmittanceTotal))));
    if (zone > 0) lines.push_back(FormatInCLocale("Response Factor:\t%0.2f", double(m.GetZoneValue(zone, kValueResponseFactor))));
    return;
  }
  lines.push_back("");
  lines.push_back("Zone: " + (zone > 0 ? std::string(m.GetZoneName(zone, 0)) : allZones));
  const std::string comfort = ComfortModelText(e.comfortModel);
  const float lower = z.values[kValueComfortLower], upper = z.values[kValueComfortUpper];
  // The order of these tests matters. Zone 0 has no occupancy of its own and is taken out first,
  // then the unoccupied discomfort zone before the general one; what is left at the end is a
  // conditioned zone.
  if (zone <= 0) {
    lines.push_back("Comfort: " + (comfort.empty() ? std::string("Zonal Bands") : comfort));
  } else if ((z.flags & kZoneDiscomfort) && z.occupants == 0) {
    // Discomfort counts only the hours people are in the zone: with nobody
    // in it every month is 0, whatever its operating hours.
    lines.push_back("Zone is not air-conditioned or occupied.");
    lines.push_back("Occupants: 0. Discomfort counts only");
    lines.push_back("occupied hours, so every month is 0.");
    lines.push_back("Set occupants in Zone Settings...");
  } else if (z.flags & kZoneDiscomfort) {
    lines.push_back("Zone is not air-conditioned.");
    lines.push_back("Occupancy: " + Hours(z));
    // The zone's own limits are printed when no comfort model gives a text: 18 and 26 read "Band =
    // 18.0 - 26.0" and the unit.
    lines.push_back("Comfort: " + (comfort.empty() ? FormatInCLocale("Band = %0.1f - %0.1f ", double(lower), double(upper)) + kDeg + "C"
                                                   : comfort));
  } else if (z.systemType < kSystemMixedMode) {
    // Reached with the discomfort flag clear and no conditioning system. For such a zone the
    // monthly table below adds nothing after this summary.
    lines.push_back("Zone is not air-conditioned or occupied.");
  } else {
    lines.push_back("Operation: " + Hours(z));
    // The two comfort limits double as the thermostat settings once the zone is conditioned.
    lines.push_back(FormatInCLocale("Thermostat Settings: %0.1f - %0.1f ", double(lower), double(upper)) + kDeg + "C");
  }
  lines.push_back("");
}

std::vector<std::string> ThermalTables(ThermalAnalysisClass& e, SunPositionClass& sun, const ThermalTableInput& in) {
  std::vector<std::string> lines;
  Model3DClass& m = e.Model();
  const int code = e.graphCode;
  const int sel = e.selectedZone;
  // A zone count of 1 leaves zone 0 alone, which counts as having no results.
  const bool results = e.resultState != 0 && m.GetZoneCount() > 1;
  const bool valid = m.IsValidZone(sel) != 0;
  // Null for an invalid selection, so it may be followed only after valid has been tested. It
  // points into the model's zones and holds as long as they stay in place.
  const ZoneData* zone = valid ? &m.zones[sel] : nullptr;
  const LocationData& w = e.ClimateData();
  const int day = e.GraphDay();
  auto dateTitle = [&](const char* what) {
    // The engine's day counts from 0 and the date text from 1, so day 0 is titled as day 1.
    return FormatInCLocale("%s - %s (%d)", what, sun.GetDateText(day + 1, 0, 0, 1), day + 1);
  };
  if (code == kGraphTemperatures && results) {
    lines.push_back(dateTitle("HOURLY TEMPERATURES"));
    if (sel > 0 && valid) {
      lines.push_back("");
      lines.push_back(FormatInCLocale("Zone: %s", zone ? zone->name : in.zoneText.c_str()));
      // The line needs the first result entry for its ground figure, which is the annual outdoor
      // mean; with no entries the average is dropped as well.
      if (!e.results.empty()) {
        float mean = 0.0f;
        for (int h = 0; h < 24; ++h) mean += zone->temperature[h];
        // Twelve hours at 18 and twelve at 22 add up to 480 and give 20.0.
        mean /= 24.0f;
        const float ground = e.results[0].annualOutdoorMean;
        lines.push_back(FormatInCLocale("Avg. Temperature:\t%0.1f", double(mean)) + kDeg + "C  \t" + FormatInCLocale("(Ground %0.1f", double(ground)) +
                        kDeg + "C)");
      }
      WriteZoneSummary(e, sun, sel, 1, lines);
      lines.push_back("");
      lines.push_back("HOUR   \t INSIDE\tOUTSIDE\tTEMP.DIF");
      lines.push_back("-------\t-------\t-------\t--------");
      for (int h = 0; h < 24; ++h) {
        const float inside = zone->temperature[h], outside = w.GetTemperature(day, h);
        // Positive when the zone is warmer than outdoors. The difference is taken before rounding,
        // so 20.04 and 10.06 print as 20.0 and 10.1 with a difference of 10.0.
        lines.push_back(FormatInCLocale("%02d\t%6.1f\t%6.1f\t  [%5.1f]", h, double(inside), double(outside), double(inside - outside)));
      }
    } else {
      lines.push_back("");
      lines.push_back(in.zoneText);
      // With no usable selection the areas are those of zone 0, the sums over the zones, and a
      // prompt takes the place of the hourly rows.
      WriteZoneSummary(e, sun, 0, 1, lines);
      lines.push_back("");
      lines.push_back("Select a zone to display internal temperatures.");
    }
    return lines;
  }
  // The branches below follow the zone pointer without testing it and rely on this return.
  if (!(results && valid)) return lines;
  const GraphData& g = *e.graph;
  if (code == kGraphHourlyGains) {
    lines.push_back(dateTitle("HOURLY GAINS"));
    lines.push_back("Zone: " + in.hint);
    lines.push_back("");
    lines.push_back("HOUR   \t   HVAC\t FABRIC\t  SOLAR\t  VENT.\t INTERN\t  ZONAL");
    const std::string dash = "-------\t-------\t-------\t-------\t-------\t-------\t-------";
    lines.push_back(dash);
    double sum[6] = {};
    for (int h = 0; h < 24; ++h) {
      // Seven graph rows become six columns: rows 1 and 2 are added together under FABRIC, so 120
      // and 30 show as 150, and rows 3 to 6 move one column to the left.
      const double v[6] = {g.rows[0][h], double(g.rows[1][h]) + g.rows[2][h], g.rows[3][h], g.rows[4][h], g.rows[5][h],
                           g.rows[6][h]};
      // Sums the unrounded values. Twenty-four hours of 0.4 each print as 0, yet their total
      // prints as 10.
      for (int i = 0; i < 6; ++i) sum[i] += v[i];
      lines.push_back(FormatInCLocale("%02d\t%7.0f\t%7.0f\t%7.0f\t%7.0f\t%7.0f\t%7.0f", h, v[0], v[1], v[2], v[3], v[4], v[5]));
    }
    lines.push_back(dash);
    lines.push_back(FormatInCLocale("TOTAL\t%7.0f\t%7.0f\t%7.0f\t%7.0f\t%7.0f\t%7.0f", sum[0], sum[1], sum[2], sum[3], sum[4], sum[5]));
    return lines;
  }
  if (code == kGraphMonthlyLoads) {
    // The flag decides what the zone's two monthly arrays mean: discomfort figures when it is set,
    // heating and cooling loads when it is clear.
    const bool discomfort = (zone->flags & kZoneDiscomfort) != 0;
    const int opt = e.thermalOptions;
    if (discomfort) lines.push_back((opt & kDiscomfortHours) ? "DISCOMFORT PERIOD" : "DISCOMFORT DEGREE HOURS");
    else lines.push_back("MONTHLY HEATING/COOLING LOADS");
    WriteZoneSummary(e, sun, sel, 3, lines, in.zoneText);
    if (discomfort) {
      lines.push_back("       \t     TOO HOT \t    TOO COOL \t       TOTAL");
      // Percentages are headed as such only with both options set; the percentage option alone
      // still gives the degree hours heading.
      if ((opt & kDiscomfortHours) && (opt & kDiscomfortPercentage))
        lines.push_back("MONTH  \t         (%)\t         (%)\t         (%)");
      else if (opt & kDiscomfortHours)
        lines.push_back("MONTH  \t        (Hrs)\t        (Hrs)\t        (Hrs)");
      else
        lines.push_back("MONTH  \t     (DegHrs)\t     (DegHrs)\t     (DegHrs)");
      const std::string dash = "-------\t-------------\t-------------\t-------------";
      lines.push_back(dash);
      const bool decimals = (opt & (kDiscomfortHours | kDiscomfortPercentage)) != 0;
      double hot = 0, cool = 0;
      for (int i = 0; i < 12; ++i) {
        // Here heating holds the too hot figures and cooling the too cool ones, whatever the array
        // names suggest.
        const double a = zone->heating[i], b = zone->cooling[i];
        hot += a;
        cool += b;
        lines.push_back(GetMonthShortName(i) + FormatInCLocale(decimals ? "\t%12.2f\t%12.2f\t%12.2f" : "\t%12.0f\t%12.0f\t%12.0f", a, b, a + b));
      }
      lines.push_back(dash);
      lines.push_back(FormatInCLocale("TOTAL\t%12.0f\t%12.0f\t%12.0f", hot, cool, hot + cool));
    } else if (sel == 0 || zone->systemType >= kSystemMixedMode) {
      // Zone 0 and conditioned zones come here. Peaks are held in watts, so 3450 prints as 3.45
      // kW.
      const float heat = zone->values[kValuePeakHeating], cool = zone->values[kValuePeakCooling];
      // The peaks' days are kept as days of the year from 1, as the date
      // text takes them.
      if (std::fabs(heat) <= 0.009f) lines.push_back("Max Heating: 0.00 kW - No Heating.");
      else
        lines.push_back(FormatInCLocale("Max Heating: %0.2f kW  at %02d:00 on %s", double(heat * 0.001f), zone->peakHeatingHour,
                          sun.GetDateText(zone->peakHeatingDay, 0, 0, 0)));
      // The magnitude is tested, so a peak of either sign is reported; one within 0.009 W of zero
      // counts as none and gets no hour or date.
      if (std::fabs(cool) <= 0.009f) lines.push_back("Max Cooling: 0.00kW - No Cooling.");
      else
        lines.push_back(FormatInCLocale("Max Cooling: %0.2f kW at %02d:00 on %s", double(cool * 0.001f), zone->peakCoolingHour,
                          sun.GetDateText(zone->peakCoolingDay, 0, 0, 0)));
      lines.push_back("");
      lines.push_back("       \t       HEATING \t       COOLING");
      lines.push_back("MONTH  \t      LOAD(kWh)\t      LOAD(kWh)");
      const std::string dash = "-------\t---------------\t---------------";
      lines.push_back(dash);
      float& efficiency = m.zones[sel].values[kEfficiencyValue];
      if (!(efficiency >= 0.01f)) efficiency = 0.01f;
      double heating = 0, cooling = 0;
      for (int i = 0; i < 12; ++i) {
        // Months are stored in watt hours and shown in kWh: 125000 becomes 125.00.
        const double a = zone->heating[i] * 0.001, b = zone->cooling[i] * 0.001;
        heating += a;
        cooling += b;
        lines.push_back(GetMonthShortName(i) + FormatInCLocale("\t%14.2f\t%14.2f", a, b));
      }
      lines.push_back(dash);
      lines.push_back(FormatInCLocale("TOTAL\t%14.2f\t%14.2f", heating, cooling));
      const float floor = zone->values[kValueFloorArea];
      // Skips the division for a zone without floor area. A year of 2400 kWh over 80 square metres
      // gives 30.00.
      if (floor > 0.0f) {
        lines.push_back("PER M" + kSq + FormatInCLocale("\t%14.2f\t%14.2f", heating / floor, cooling / floor));
        lines.push_back(dash);
        lines.push_back(FormatInCLocale("Floor Area: %0.2f m", double(floor)) + kSq);
      }
    }
    return lines;
  }
  if (code == kGraphDistribution) {
    lines.push_back("ANNUAL TEMPERATURE DISTRIBUTION");
    if (sel > 0) {
      lines.push_back("");
      lines.push_back(in.zoneText);
      lines.push_back("Operation: " + Hours(*zone));
      const float lower = zone->values[kValueComfortLower], upper = zone->values[kValueComfortUpper];
      lines.push_back(FormatInCLocale("Comfort Band: %0.1f - %0.1f ", double(lower), double(upper)) + kDeg + "C");
      double bins[24], total = 0, comfort = 0;
      for (int i = 0; i < 24; ++i) {
        // The 24 bins are split over two arrays of twelve, the first half in heating and the
        // second in cooling. Bin 13 is cooling[1] and stands for 26 degrees, as bins are 2 degrees
        // apart.
        bins[i] = i < 12 ? zone->heating[i] : zone->cooling[i - 12];
        total += bins[i];
        // Compares the bin's label with the band, both ends included: a band of 18 to 26 counts
        // the bins 18, 20, 22, 24 and 26.
        if (float(2 * i) >= lower && float(2 * i) <= upper) comfort += bins[i];
      }
      // Avoids dividing by zero when no hours were counted; the percentages then come out as 0.
      if (total < 1.0) total = 1.0;
      lines.push_back(FormatInCLocale("In Comfort: %0.0fhrs (%0.1f%%)", comfort, comfort / total * 100.0));
      lines.push_back("");
      lines.push_back("TEMP.  \t  HOURS\t PERCENT");
      lines.push_back("-------\t-------\t--------");
      for (int i = 0; i < 24; ++i)
        lines.push_back(FormatInCLocale("%2d", 2 * i) + kDeg + FormatInCLocale("C\t%7.0f\t%7.1f%%", bins[i], bins[i] / total * 100.0));
      lines.push_back("-------\t-------\t--------");
      lines.push_back(FormatInCLocale("COMFORT\t%7.0f\t%7.1f%%", comfort, comfort / total * 100.0));
    } else {
      lines.push_back("");
      lines.push_back("Select a zone to display frequency data.");
    }
    return lines;
  }
  // Takes every graph code from this value upwards, so the numeric order of the codes matters: a
  // new code placed above it would land here.
  if (code >= kGraphFabricProfile) {
    lines.push_back(e.gainsDisplay == 0 ? "ANNUAL LOADS TABLE" : "ADMITTANCE FACTOR TABLE");
    lines.push_back(in.typeText);
    lines.push_back(in.hint);
    lines.push_back("");
    lines.push_back(
        "HOUR   \t    JAN\t    FEB\t    MAR\t    APR\t    MAY\t    JUN\t    JUL\t    AUG\t    SEP\t    OCT\t    NOV\t    "
        "DEC ");
    lines.push_back(
        "-------\t-------\t-------\t-------\t-------\t-------\t-------\t-------\t-------\t-------\t-------\t-------\t---"
        "---- ");
    for (int h = 0; h < 24; ++h) {
      std::string line = FormatInCLocale("%02d", h);
      // In this table a graph row is a month, whereas in the hourly gains table it is a kind of
      // gain.
      for (int mo = 0; mo < 12; ++mo) line += FormatInCLocale("\t%7.0f", double(g.rows[mo][h]));
      lines.push_back(line + " ");
    }
  }
  return lines;
}
