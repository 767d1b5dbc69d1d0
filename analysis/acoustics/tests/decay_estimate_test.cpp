// The ray-traced decay estimate: energy integration at Eyring's rate, the
// time range rounding, the pilot depth, and all cores against one.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"
#include "libraries/building_physics.h"

using acoustictest::BoxRoom;

namespace {

// The T30 of a box room with specular walls, worked out without the ray
// engine: a ray of direction d crosses the walls at right angles to an axis
// every L / |d| of its path, the two in turn, so after a path r its energy
// is the product of (1 - alpha) of each face for each crossing, times the
// air's loss (dB per metre). The mean over the rays' directions, integrated
// backwards (Schroeder), gives the decay curve; T30 is its fall between -5
// and -35 dB, fitted by least squares and taken to 60 dB. Sizes in metres;
// alpha: x low, x high, y low, y high, z low, z high. (In such a room the
// late decay belongs to the few rays that graze the absorbing faces, so
// the reference takes the estimate's own directions, not a sample of its
// own.)
double SpecularBoxT30(const double size[3], const double source[3], const double alpha[6], double airDbPerM,
                      const std::vector<Vector3D>& directions) {
  const double c = 343.7, dt = 0.002;  // m/s, s
  const int steps = 15000;             // 30 s
  std::vector<double> mean(steps, 0.0);
  const double air = std::pow(10.0, -0.1 * airDbPerM * dt * c);
  for (const Vector3D& v : directions) {
    const double d[3] = {v.x, v.y, v.z};
    // Per axis: the path to the next crossing, the path between crossings,
    // and what the faces keep in turn (the one it heads for first).
    double next[3], period[3], keep[3][2];
    for (int a = 0; a < 3; ++a) {
      const double m = std::fabs(d[a]);
      next[a] = m < 1e-12 ? 1e300 : (d[a] > 0 ? size[a] - source[a] : source[a]) / m;
      period[a] = m < 1e-12 ? 1e300 : size[a] / m;
      keep[a][0] = 1.0 - alpha[2 * a + (d[a] > 0 ? 1 : 0)];
      keep[a][1] = 1.0 - alpha[2 * a + (d[a] > 0 ? 0 : 1)];
    }
    int crossings[3] = {0, 0, 0};
    double e = 1.0;
    for (int j = 0; j < steps && e > 1e-14; ++j) {
      const double r = j * dt * c;
      for (int a = 0; a < 3; ++a)
        while (r >= next[a]) {
          e *= keep[a][crossings[a]++ % 2];
          next[a] += period[a];
        }
      mean[size_t(j)] += e / double(directions.size());
      e *= air;
    }
  }
  std::vector<double> left(steps + 1, 0.0);
  for (int j = steps - 1; j >= 0; --j) left[size_t(j)] = left[size_t(j + 1)] + mean[size_t(j)];
  double n = 0, st = 0, stt = 0, sl = 0, stl = 0;
  for (int j = 0; j < steps; ++j) {
    const double l = 10.0 * std::log10(left[size_t(j)] / left[0]);
    if (l > -5.0 || l < -35.0) continue;
    const double t = j * dt;
    n += 1, st += t, stt += t * t, sl += l, stl += t * l;
  }
  const double rate = -(stl - st * sl / n) / (stt - st * st / n);
  return 60.0 / rate;
}

class DecayEstimateTest : public ::testing::Test {
 protected:
  std::atomic<int> flag{0};
  WorkFeedback quiet{flag};
  std::string message;
};

TEST_F(DecayEstimateTest, TheTimeRangeGrowsToHoldThePilotRays) {
  struct Case {
    double range, pilot, result;
  } cases[] = {{700, 750, 1000}, {1500, 750, 1500}, {300, 420, 500}, {1000, 2200, 2500}, {1000, 6100, 7000}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DecayTimeRange(c.range, c.pilot), c.result) << c.pilot;
}

TEST_F(DecayEstimateTest, TheCurvesFallAtEyringsRate) {
  struct Case {
    float alpha;
    double eyring;
  } cases[] = {{0.2f, 1.20}, {0.1f, 2.55}};
  for (const Case& c : cases) {
    BoxRoom room({10000, 10000, 10000}, {4300, 5200, 4700}, c.alpha);
    RayManagementClass store;
    DecayEstimateSettings settings;
    settings.rays = 3000;
    settings.seed = 17;
    settings.timeRangeMs = 1500.0;
    settings.depth = 16;
    DecayEstimate d;
    ASSERT_EQ(EstimateDecay(store, room.model, room.analysis, room.absorption, quiet, settings, d, message), 1);
    EXPECT_GT(d.depth, 16);  // the pilots asked for enough reflections to fall 40 dB
    EXPECT_EQ(d.Curve(0, 0), 0.0);
    const double rate = DecayRate(d, 0, -5.0, -25.0);  // dB per second at 63 Hz
    EXPECT_NEAR(rate, 60.0 / c.eyring, 0.15 * 60.0 / c.eyring) << c.alpha;
    EXPECT_NEAR(store.results.meanFreePath / 1000.0, 6.667, 0.03 * 6.667);
    EXPECT_NEAR(store.results.meanAbsorption[4], c.alpha, 1e-5);
  }
}

// Pilot rays that never fall below the threshold (walls that absorb
// nothing, the air only a fraction of a decibel over their paths) each
// raise the depth by 12 (4 more reflections, 8 to spare), from 3 to
// 3 + 24 x 12 = 291, and leave the time range as set: only a pilot that
// fell through the threshold says how long the room takes.
TEST_F(DecayEstimateTest, PilotsThatDoNotFallRaiseTheDepthByStepsAndKeepTheRange) {
  BoxRoom room({12000, 8000, 4500}, {3000, 4000, 1500}, 0.0f);
  RayManagementClass store;
  DecayEstimateSettings settings;
  settings.rays = 40;
  settings.seed = 5;
  settings.timeRangeMs = 2000.0;
  settings.depth = 3;
  DecayEstimate d;
  ASSERT_EQ(EstimateDecay(store, room.model, room.analysis, room.absorption, quiet, settings, d, message), 1);
  EXPECT_EQ(d.depth, 291);
  EXPECT_EQ(d.timeRangeMs, 2000.0);
  EXPECT_EQ(d.pilotMaximumMs, 10.0);
}

// A slow room, 8 x 6 x 3 m with a carpeted floor, a tile ceiling and
// plastered walls (the coefficients of the library's elements): its rays
// that graze the floor and ceiling take many seconds to die away. Each
// band's T30 is the box's own (worked out above) or plainly not given; the
// pilots deepen the trace by steps. Without them a curve cut at 1.5 s
// never yields one for the low bands. Where that mirror-like decay is far slower
// than the room's diffuse one (Eyring), it is not given as the room's.
TEST_F(DecayEstimateTest, ASlowRoomsT30IsRightOrNotGiven) {
  const double carpet[9] = {0.02, 0.08, 0.24, 0.57, 0.69, 0.71, 0.73, 0.73, 0.73};
  const double tile[9] = {0.3, 0.29, 0.1, 0.05, 0.04, 0.07, 0.09, 0.1, 0.1};
  const double plaster[9] = {0.01, 0.01, 0.01, 0.02, 0.02, 0.02, 0.03, 0.03, 0.03};
  const double size[3] = {8.0, 6.0, 3.0}, source[3] = {2.3, 2.6, 1.4};
  BoxRoom room({8000, 6000, 3000}, {2300, 2600, 1400});
  for (int k = 0; k < 9; ++k) {
    room.absorption.Set(room.firstFace, k, float(carpet[k]));
    room.absorption.Set(room.firstFace + 1, k, float(tile[k]));
    for (int w = 2; w < 6; ++w) room.absorption.Set(room.firstFace + w, k, float(plaster[k]));
  }
  struct Run {
    const char* what;
    int pilots;
    int depth;
  } runs[] = {{"default settings", 24, 16}, {"cut at 1.5 s, no pilots", 0, 400}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    RayManagementClass store;
    DecayEstimateSettings settings;
    settings.rays = 1000;
    settings.seed = 23;
    settings.pilotRays = run.pilots;
    settings.timeRangeMs = 1500.0;
    settings.depth = run.depth;
    DecayEstimate d;
    ASSERT_EQ(EstimateDecay(store, room.model, room.analysis, room.absorption, quiet, settings, d, message), 1);
    std::vector<Vector3D> directions;
    for (int i = 0; i < settings.rays; ++i) directions.push_back(DecayRayDirection(settings.seed, run.pilots + i));
    int given = 0, mirrored = 0;
    for (int band = 0; band < 9; ++band) {
      const double alpha[6] = {plaster[band], plaster[band], plaster[band], plaster[band], carpet[band], tile[band]};
      const DecayFit fit = FitDecayTime(d, band);
      if (!fit.reached() && fit.reason != DecayFit::kNotDiffuse) {
        EXPECT_NE(fit.reason, DecayFit::kNoDecay) << OctaveBandName(band);
        continue;
      }
      ++given;
      const double reference = SpecularBoxT30(size, source, alpha, GetAirAbsorption(band), directions);
      EXPECT_NEAR(fit.seconds, reference, 0.05 * reference) << OctaveBandName(band);
      // The box's diffuse time by Eyring: 144 m3, 180 m2 (48 of carpet, 48
      // of tiles, 84 of plaster), the air as 4 m V.
      const double absorption = 48.0 * carpet[band] + 48.0 * tile[band] + 84.0 * plaster[band];
      const double m = GetAirAbsorption(band) / (10.0 * std::log10(std::exp(1.0)));
      const double eyring = 0.161 * 144.0 / (-180.0 * std::log(1.0 - absorption / 180.0) + 4.0 * m * 144.0);
      // (The rays' mean free path, over traces of a set number of
      // reflections, reads some 8 % over the box's 4 V / S of 3.2 m.)
      EXPECT_NEAR(fit.diffuseSeconds, eyring, 0.15 * eyring) << OctaveBandName(band);
      // Where the mirror-like rays' time is twice the room's or more, it is
      // not given as the room's.
      if (reference > 2.0 * eyring) {
        EXPECT_EQ(fit.reason, DecayFit::kNotDiffuse) << OctaveBandName(band);
      }
      mirrored += fit.reason == DecayFit::kNotDiffuse;
    }
    if (run.pilots > 0) {
      // Each pilot raises the depth by at most 12 (8 past the reflections
      // it needed, or 4 more and 8 to spare when it did not fall enough).
      EXPECT_GT(d.depth, 16);
      EXPECT_LE(d.depth, 16 + 24 * 12);
      EXPECT_GE(given, 3);
      EXPECT_GE(mirrored, 2) << "the rays that skim the carpet keep these slow";
      for (int band = 0; band < 3; ++band) EXPECT_FALSE(FitDecayTime(d, band).reached()) << "these take some 15 s";
    } else {
      EXPECT_EQ(d.timeRangeMs, 1500.0);
      for (int band = 0; band < 4; ++band) EXPECT_FALSE(FitDecayTime(d, band).reached()) << OctaveBandName(band);
      // The report says which bands have no T30 and why.
      const std::vector<std::string> report = DecayFitReport(d);
      ASSERT_EQ(report.size(), mirrored > 0 ? 12u : 11u);
      EXPECT_EQ(report[0], "Decay Fit T30 (-5 to -35 dB):");
      EXPECT_EQ(report[1].rfind(" 63Hz:\tnot reached (", 0), 0u) << report[1];
      EXPECT_EQ(report.back(), "A time range that fits the decay, the -60dB range or more bounces fits the rest.");
    }
  }
}

TEST_F(DecayEstimateTest, AllCoresGiveWhatOneDoes) {
  BoxRoom room({8000, 6000, 4000}, {2000, 2500, 1500}, 0.3f);
  DecayEstimateSettings settings;
  settings.rays = 700;
  settings.seed = 5;
  DecayEstimate a, b;
  RayManagementClass s1, s2;
  settings.parallel = true;
  ASSERT_EQ(EstimateDecay(s1, room.model, room.analysis, room.absorption, quiet, settings, a, message), 1);
  settings.parallel = false;
  ASSERT_EQ(EstimateDecay(s2, room.model, room.analysis, room.absorption, quiet, settings, b, message), 1);
  EXPECT_EQ(a.energy, b.energy);
  EXPECT_EQ(a.curves, b.curves);
  EXPECT_EQ(s1.results.meanFreePath, s2.results.meanFreePath);
}

TEST_F(DecayEstimateTest, NoSpeakerSaysSo) {
  BoxRoom room({4000, 4000, 3000}, {2000, 2000, 1500});
  room.model.DeleteObject(room.speaker);
  RayManagementClass s;
  DecayEstimate d;
  EXPECT_EQ(EstimateDecay(s, room.model, room.analysis, room.absorption, quiet, {}, d, message), 0);
  EXPECT_EQ(message, kNoSourceMessage);
}

}  // namespace
