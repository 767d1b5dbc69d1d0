// The audience term of the reverberation time in every octave band: seats
// and people by the figures of the seating tables (written out here), the
// same as the library's audience sum gives.
#include <gtest/gtest.h>

#include "analysis/acoustics/reverberation.h"
#include "libraries/building_physics.h"

TEST(AudienceAbsorptionBands, EveryBandTakesTheSeatAndPersonFigures) {
  // Per empty upholstered seat and per person, 63 Hz to 16 kHz (m2 sabins).
  const double seat[9] = {0.1, 0.12, 0.2, 0.28, 0.3, 0.32, 0.35, 0.36, 0.4};
  const double person[9] = {0.07, 0.06, 0.2, 0.18, 0.16, 0.19, 0.11, 0.08, 0.06};
  for (int band = 0; band < 9; ++band) {
    // 200 cloth-covered seats (half a seat's share), three quarters full.
    const double hand = 200 * seat[band] / 2 + 200 * 0.75 * person[band];
    EXPECT_NEAR(AudienceAbsorption(band, {200, 1, 0.75}), hand, 1e-9) << band;
    EXPECT_NEAR(CalcAudienceAbsorption(band, 200, 1, 0.75f), hand, 1e-4) << band;
  }
  EXPECT_EQ(AudienceAbsorption(9, {200, 1, 0.75}), 0.0);
  EXPECT_EQ(SeatAbsorption(9), 0.0);
  EXPECT_EQ(PersonAbsorption(-1), 0.0);
}
