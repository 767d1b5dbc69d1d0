/*
 * Maps technique numbers to names and colours through two switches that the chart title, the
 * passive charts and the site report share. Numbers outside 1..6 are valid input and take the
 * default branch.
 */
#include "tools/weather/passive_techniques.h"

const char* PassiveTechniqueName(int technique) {
  switch (technique) {
    case kPassiveSolarHeating: return "PASSIVE SOLAR HEATING";
    case kThermalMass: return "THERMAL MASS EFFECTS";
    case kNightPurgeVentilation: return "EXPOSED MASS + NIGHT-PURGE VENTILATION";
    case kNaturalVentilation: return "NATURAL VENTILATION";
    case kDirectEvaporativeCooling: return "DIRECT EVAPORATIVE COOLING";
    case kIndirectEvaporativeCooling: return "INDIRECT EVAPORATIVE COOLING";
    // DrawPassiveChart depends on this branch: it passes 0 for the combined chart and prints this
    // as its heading.
    default: return "MULTIPLE PASSIVE DESIGN TECHNIQUES";
  }
}

TColor PassiveTechniqueColour(int technique) {
  // The first four were palette-relative colours on palette screens; here
  // every device shows the colour itself.
  switch (technique) {
    case kPassiveSolarHeating: return RGBColour(255, 34, 34);
    case kThermalMass: return RGBColour(34, 34, 255);
    case kNightPurgeVentilation: return RGBColour(170, 34, 68);
    case kNaturalVentilation: return RGBColour(255, 136, 136);
    case kDirectEvaporativeCooling: return RGBColour(128, 0, 128);
    case kIndirectEvaporativeCooling: return RGBColour(0, 128, 128);
    // Also the answer for 0, so a combined zone can ask for its colour without a special case.
    default: return RGBColour(255, 255, 0);
  }
}
