// Reverberation times by the three formulas, the audience, the optimum and
// the page's choice, report and graph maximum.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/reverberation.h"
#include "libraries/building_physics.h"

namespace {

BandValues All(double alpha) {
  BandValues b;
  b.fill(alpha);
  return b;
}

// A box room of l x w x h m with walls, ceiling and floor coefficients.
RoomAbsorption Box(double l, double w, double h, double walls, double ceiling, double floor) {
  RoomAbsorption r;
  r.Add(2 * (l + w) * h, All(walls));
  r.Add(l * w, All(ceiling));
  r.Add(l * w, All(floor));
  return r;
}

TEST(Reverberation, TheThreeFormulasWithoutAir) {
  struct Case {
    RoomAbsorption room;
    double volume, absorption, sabine, eyring, millington;
  } cases[] = {
      {Box(10, 5, 4, 0.35, 0.60, 0.15), 200.0, 79.5, 0.405, 0.326, 0.305},
      {Box(10, 7.5, 3.5, 0.517, 0.517, 0.517), 262.5, 0.0, 0.300, 0.213, 0.213},
  };
  for (const Case& c : cases) {
    ReverbInputs in;
    in.volume = c.volume;
    in.air = false;
    if (c.absorption > 0) {
      EXPECT_NEAR(c.room.sabine[3], c.absorption, 1e-9);
    }
    EXPECT_NEAR(ReverbTime(kSabine, 3, c.room, in), c.sabine, 0.0005);
    EXPECT_NEAR(ReverbTime(kNorrisEyring, 3, c.room, in), c.eyring, 0.0005);
    EXPECT_NEAR(ReverbTime(kMillingtonSette, 3, c.room, in), c.millington, 0.0005);
  }
}

TEST(Reverberation, EyringTakesTheAreaWeightedMeanSoEmptyPartsWeighNothing) {
  RoomAbsorption r = Box(10, 5, 4, 0.35, 0.60, 0.15);
  const double before = ReverbTime(kNorrisEyring, 3, r, {200.0, {}, false});
  r.Add(0.0, All(0.0001));  // an alternate part of no area
  r.Add(0.0, All(0.0001));
  EXPECT_EQ(r.parts, 5);
  EXPECT_DOUBLE_EQ(ReverbTime(kNorrisEyring, 3, r, {200.0, {}, false}), before);
  EXPECT_NEAR(r.MeanAlpha(3), 79.5 / 220.0, 1e-12);
}

TEST(Reverberation, SeatsOccupantsAndAir) {
  struct Case {
    Audience audience;
    double absorption;
  } cases[] = {
      {{100, 0, 0.0}, 28.0},   // upholstered, empty
      {{100, 0, 1.0}, 46.0},   // full
      {{100, 1, 0.0}, 14.0},   // cloth-covered: half the seat share
      {{100, -1, 0.0}, 0.0},   // None: no seats
      {{100, 65535, 1.0}, 18.0},  // None as stored: the occupants only
      {{0, 0, 1.0}, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AudienceAbsorption(3, c.audience), c.absorption, 1e-9) << c.audience.seating;
  // The air term is 4 m V, m the energy attenuation of the dB-per-metre table
  // (ISO 9613-1 at 4 kHz, 20 C and 50 %: 29.67 dB/km).
  EXPECT_NEAR(AirAbsorptionTerm(6, 1000.0), 4.0 * 0.0296655 / 4.3429448 * 1000.0, 0.01);
  RoomAbsorption r = Box(10, 5, 4, 0.35, 0.60, 0.15);
  const double dry = ReverbTime(kSabine, 6, r, {200.0, {}, false});
  const double wet = ReverbTime(kSabine, 6, r, {200.0, {}, true});
  EXPECT_NEAR(wet, 0.161 * 200.0 / (79.5 + AirAbsorptionTerm(6, 200.0)), 1e-9);
  EXPECT_LT(wet, dry);
}

TEST(Reverberation, OneCoefficientMakesMillingtonSetteEyring) {
  for (double alpha : {0.05, 0.3, 0.7, 0.95}) {
    RoomAbsorption r = Box(8, 6, 3, alpha, alpha, alpha);
    ReverbInputs in{144.0, {}, false};
    EXPECT_NEAR(ReverbTime(kMillingtonSette, 2, r, in), ReverbTime(kNorrisEyring, 2, r, in), 1e-9) << alpha;
  }
  // A surface of coefficient 1 adds to the Sabine sum only; a room that
  // absorbs everything has no Eyring time.
  RoomAbsorption full;
  full.Add(50.0, All(1.0));
  EXPECT_EQ(full.millington[0], 0.0);
  EXPECT_EQ(ReverbTime(kNorrisEyring, 0, full, {100.0, {}, false}), 0.0);
  EXPECT_EQ(ReverbTime(kMillingtonSette, 0, full, {100.0, {}, false}), 0.0);
  EXPECT_NEAR(ReverbTime(kSabine, 0, full, {100.0, {}, false}), 0.161 * 100.0 / 50.0, 1e-12);
}

TEST(Reverberation, OptimumTimesAndMostSuitableFormula) {
  EXPECT_NEAR(CalcOptimumReverbTime(300.0f, 1), 0.64, 0.005);
  EXPECT_NEAR(CalcOptimumReverbTime(30000.0f, 1), 1.25, 0.005);
  EXPECT_NEAR(CalcOptimumReverbTime(3000.0f, 0), 1.60, 0.005);
  struct Case {
    RoomAbsorption room;
    int formula;
  } cases[] = {
      // Sabine for a room that absorbs little (a mean of 0.2 at most at
      // 500 Hz and 1 kHz), Norris-Eyring above, where Sabine runs long
      // (at 0.3 it takes 0.3 S for Eyring's 0.357 S).
      {Box(10, 5, 4, 0.1, 0.1, 0.1), kSabine},
      {Box(10, 5, 4, 0.2, 0.2, 0.2), kSabine},
      {Box(10, 5, 4, 0.05, 0.6, 0.05), kSabine},  // spread, but a mean of 0.18
      {Box(10, 5, 4, 0.3, 0.3, 0.3), kNorrisEyring},
      {Box(10, 5, 4, 0.5, 0.5, 0.5), kNorrisEyring},
      {Box(10, 5, 4, 0.1, 0.7, 0.1), kMillingtonSette},  // a mean of 0.24, spread by 0.6
      {Box(10, 5, 4, 0.9, 0.9, 0.85), kNorrisEyring},
      {Box(10, 5, 4, 0.8, 0.8, 0.8), kNorrisEyring},  // not above 0.8, but a mean of 0.8
  };
  for (const Case& c : cases) EXPECT_EQ(MostSuitableFormula(c.room), c.formula) << c.room.MidMeanAlpha();
}

TEST(Reverberation, GraphMaximumRounding) {
  struct Case {
    double largest, speech;
    bool locked;
    double current, maximum;
  } cases[] = {
      {2345, 0, false, 1000, 3000}, {850, 0, false, 1000, 1000}, {95, 0, false, 1000, 110},
      {0, 0, false, 1, 1000},       {0, 0, false, 700, 700},     {400, 640, false, 1000, 700},
      {2345, 0, true, 500, 500},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ReverbGraphMaximum(c.largest, c.speech, c.locked, c.current), c.maximum) << c.largest;
}

TEST(Reverberation, ThePageReportAndSeries) {
  RoomAbsorption room = Box(10, 5, 4, 0.35, 0.60, 0.15);
  ReverbPageInputs in;
  in.zoneName = "Hall";
  in.modelPath = "/tmp/hall.olx";
  in.volume = 200.0;
  in.seats = 100;
  in.percentageFull = 50;
  in.air = false;
  in.displayType = 0;
  ReverbPageResult all = CalculateReverbPage(room, in);
  ASSERT_GE(all.lines.size(), 20u);
  EXPECT_EQ(all.lines[0], "STATISTICAL ACOUSTICS - Hall");
  EXPECT_EQ(all.lines[3], "Volume:  \t200.000 m\xC2\xB3");
  EXPECT_EQ(all.lines[5], "Occupancy:\t50\t(100 x 50%)");
  // A mean coefficient of 79.5 / 220 = 0.36, spread by 0.45: Norris-Eyring.
  EXPECT_EQ(all.lines.back(), "Selected: Norris-Eyring (Highly absorbant)");
  EXPECT_EQ(all.lines[all.lines.size() - 3], "Mean Absorption (500Hz-1kHz):\t0.361");
  EXPECT_NEAR(all.series[0][3], 1000.0 * 0.161 * 200.0 / (79.5 + 28.0 + 9.0), 1e-6);
  EXPECT_EQ(all.used, kNorrisEyring);
  in.displayType = 2;
  in.method = kSabine;
  in.percentageFull = 0;
  ReverbPageResult range = CalculateReverbPage(room, in);
  bool heading = false;
  for (const std::string& l : range.lines) heading |= l == "      \t     TOT.\tEMPTY\t50%\tFULL";
  EXPECT_TRUE(heading);
  EXPECT_NEAR(range.series[1][3], 1000.0 * 0.161 * 200.0 / (79.5 + 28.0 + 9.0), 1e-6);  // half full
  EXPECT_NEAR(range.series[2][3], 1000.0 * 0.161 * 200.0 / (79.5 + 46.0), 1e-6);
  in.volume = 0.0;
  in.bareSurfaces = 2;
  ReverbPageResult none = CalculateReverbPage(room, in);
  EXPECT_EQ(none.lines[3], "Volume: Undefined.");
  EXPECT_EQ(none.lines[5].rfind("Type the zone's volume", 0), 0u) << none.lines[5];
  bool bare = false;
  for (const std::string& l : none.lines) bare |= l == "Without Material:\t2 surfaces, absorption 0.5 taken";
  EXPECT_TRUE(bare);
  EXPECT_EQ(none.graphMaximum, 1000.0);
}

}  // namespace
