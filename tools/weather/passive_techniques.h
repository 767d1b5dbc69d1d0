#pragma once
// The six passive design techniques of the psychrometric chart and the
// passive design display: numbers 1..6, their selection bits (2, 4, 8, 16,
// 32, 64) in the chart's technique selection, names and zone colours.
#include "common/drawing.h"

inline constexpr int kPassiveSolarHeating = 1;
inline constexpr int kThermalMass = 2;
inline constexpr int kNightPurgeVentilation = 3;
inline constexpr int kNaturalVentilation = 4;
inline constexpr int kDirectEvaporativeCooling = 5;
inline constexpr int kIndirectEvaporativeCooling = 6;
inline constexpr int kTechniqueCount = 6;

// The selection bit of technique t (1..6): 2 to the power t.
inline constexpr int TechniqueBit(int technique) { return 1 << technique; }

// "PASSIVE SOLAR HEATING" ... "INDIRECT EVAPORATIVE COOLING"; any other
// number "MULTIPLE PASSIVE DESIGN TECHNIQUES".
const char* PassiveTechniqueName(int technique);
// The technique's zone colour; any other number yellow.
TColor PassiveTechniqueColour(int technique);
