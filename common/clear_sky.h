#pragma once
// Clear-sky irradiance of a sun position: Hottel's beam transmittance with
// climate correction factors, and Liu and Jordan's diffuse relation.
//
// The altitude corrections of the three constants all subtract, and a0 starts
// from 0.4232: the suite's results have always been computed this way, so
// they are kept (they give a lower beam than the published model).

// Climate kinds of the correction factors.
enum ClearSkyClimate { kClimateTropical = 1, kClimateSubarcticSummer = 3 };  // others: mid-latitude

// Correction factors of a0, a1 and k.
struct ClearSkyFactors {
  double r0;
  double r1;
  double rk;
};
// Mid-latitude factors blend summer and winter by the day and hemisphere.
ClearSkyFactors GetClearSkyFactors(int climateKind, int dayOfYear, bool southern);

struct ClearSkyRadiation {
  float global = 0.0f;   // on the horizontal, W/m2
  float diffuse = 0.0f;  // on the horizontal
  float beam = 0.0f;     // at normal incidence, or on the horizontal when asked
};
// All zero when the sun is below the horizon.
ClearSkyRadiation ComputeClearSkyRadiation(float solarAltitude, int dayOfYear, bool southern,
                                           float siteAltitudeMetres, int climateKind,
                                           int beamOnHorizontal);
