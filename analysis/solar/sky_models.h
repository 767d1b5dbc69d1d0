#pragma once
// Small models of the sky: a relative luminance weight by altitude, the
// luminance-weighted visible sky of a shading table or sky grid, the design
// sky illuminance of a latitude, the outdoor horizontal illuminance for a
// solar altitude and the year's mean daylight illuminance at a site.
// Angles are radians.
#include <cstdint>

class SunPositionClass;

enum SkyModel : int { kSkyOvercast = 0, kSkyUniform = 1 };

// 1 for the uniform sky; for the CIE overcast sky (1 + 2 sin a) / 3 relative
// to the zenith above the horizon and 0 below it.
float SkyLuminanceWeight(int skyModel, float altitude);

// The weighted visible sky in percent (0..100) of a 9 x 36 shading table
// (row r spans altitudes 10r..10r+10 degrees); a negative cell enters by
// its magnitude.
float CalcTableVisibleSky(const std::int8_t* cells, int skyModel);
// The same over the first rows x columns cells of a sky grid whose rows are
// `stride` ints apart (rows span 90/rows degrees each).
float CalcGridVisibleSky(const std::int32_t* grid, int rows, int columns, int stride, int skyModel);

// 3.88 (90 - |latitude in degrees|)^1.9, to the nearest 500 lux.
float CalcDesignSkyIlluminance(float latitude);
// 0 at or below -0.087 rad; 10.5 (a + 5)^2.5 (a in degrees) up to 0.044 rad;
// 48800 sin(a)^1.105 above.
float CalcOutdoorIlluminance(float altitude);
// The mean outdoor illuminance over the daylight hours of the year at the
// site of `sun` (its copy is stepped; the object itself is not changed);
// 0 when the sun never rises.
float CalcAverageDaylightIlluminance(const SunPositionClass& sun);
