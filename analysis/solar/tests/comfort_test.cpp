#include "analysis/solar/comfort.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// The computer listing of ISO 7730:2005, Annex D (Fanger's PMV and PPD), line
// for line: the check against which CalcPMV is measured. It differs from
// CalcPMV only in its first guesses (TCLA = TAA + (35.5 - TA) / (3.5 ICL +
// 0.1), XF = TCLA / 50) and its iteration limit (150), so both converge to
// the same clothing temperature within the listing's tolerance (EPS
// 0.00015), which moves the PMV by less than 0.01.
struct IsoResult {
  double pmv = 0.0, ppd = 0.0;
  bool converged = false;
};
IsoResult IsoListingPmv(double ta, double tr, double vel, double rh, double met, double clo) {
  const double pa = rh * 10.0 * std::exp(16.6536 - 4030.183 / (ta + 235.0));
  const double icl = 0.155 * clo, m = met * 58.15, w = 0.0, mw = m - w;
  const double fcl = icl < 0.078 ? 1.0 + 1.29 * icl : 1.05 + 0.645 * icl;
  const double hcf = 12.1 * std::sqrt(vel);
  const double taa = ta + 273.0, tra = tr + 273.0;
  const double tcla = taa + (35.5 - ta) / (3.5 * icl + 0.1);
  const double p1 = icl * fcl, p2 = p1 * 3.96, p3 = p1 * 100.0, p4 = p1 * taa;
  const double p5 = 308.7 - 0.028 * mw + p2 * std::pow(tra / 100.0, 4.0);
  double xn = tcla / 100.0, xf = tcla / 50.0, hc = hcf;
  IsoResult r;
  for (int n = 1; n <= 150; ++n) {
    xf = (xf + xn) / 2.0;
    const double hcn = 2.38 * std::pow(std::fabs(100.0 * xf - taa), 0.25);
    hc = hcf > hcn ? hcf : hcn;
    xn = (p5 + p4 * hc - p2 * std::pow(xf, 4.0)) / (100.0 + p3 * hc);
    if (std::fabs(xn - xf) <= 0.00015) {
      r.converged = true;
      break;
    }
  }
  const double tcl = 100.0 * xn - 273.0;
  const double hl1 = 3.05 * 0.001 * (5733.0 - 6.99 * mw - pa);
  const double hl2 = mw > 58.15 ? 0.42 * (mw - 58.15) : 0.0;
  const double hl3 = 1.7 * 0.00001 * m * (5867.0 - pa);
  const double hl4 = 0.0014 * m * (34.0 - ta);
  const double hl5 = 3.96 * fcl * (std::pow(xn, 4.0) - std::pow(tra / 100.0, 4.0));
  const double hl6 = fcl * hc * (tcl - ta);
  const double ts = 0.303 * std::exp(-0.036 * m) + 0.028;
  r.pmv = ts * (mw - hl1 - hl2 - hl3 - hl4 - hl5 - hl6);
  r.ppd = 100.0 - 95.0 * std::exp(-0.03353 * std::pow(r.pmv, 4.0) - 0.2179 * r.pmv * r.pmv);
  return r;
}

// The example conditions of the standard's table of PMV and PPD values
// (ISO 7730:2005, Table D.1: air and radiant temperature, relative air
// velocity, humidity, metabolic rate, clothing) with the PMV to two
// decimals and the PPD in whole percent that the Annex D listing above
// gives for them (0.434 and -0.166 round to 0.43 and -0.17).
struct IsoCase {
  float ta, tr, vel, rh, met, clo, pmv, ppd;
};
const IsoCase kIsoTable[] = {
    {22.0f, 22.0f, 0.10f, 60, 1.2f, 0.5f, -0.75f, 17}, {27.0f, 27.0f, 0.10f, 60, 1.2f, 0.5f, 0.77f, 17},
    {27.0f, 27.0f, 0.30f, 60, 1.2f, 0.5f, 0.43f, 9},   {23.5f, 25.5f, 0.10f, 60, 1.2f, 0.5f, -0.01f, 5},
    {23.5f, 25.5f, 0.30f, 60, 1.2f, 0.5f, -0.55f, 11}, {19.0f, 19.0f, 0.10f, 40, 1.2f, 1.0f, -0.60f, 13},
    {23.5f, 23.5f, 0.10f, 40, 1.2f, 1.0f, 0.36f, 8},   {23.5f, 23.5f, 0.30f, 40, 1.2f, 1.0f, 0.12f, 5},
    {23.0f, 21.0f, 0.10f, 40, 1.2f, 1.0f, 0.05f, 5},   {23.0f, 21.0f, 0.30f, 40, 1.2f, 1.0f, -0.17f, 6},
    {22.0f, 22.0f, 0.10f, 60, 1.6f, 0.5f, 0.05f, 5},   {27.0f, 27.0f, 0.10f, 60, 1.6f, 0.5f, 1.17f, 34},
    {27.0f, 27.0f, 0.30f, 60, 1.6f, 0.5f, 0.95f, 24},
};

TEST(Comfort, MatchesTheStandardsCheckTable) {
  for (const IsoCase& c : kIsoTable) {
    // The table's values are the listing's, rounded as printed.
    const IsoResult iso = IsoListingPmv(c.ta, c.tr, c.vel, c.rh, c.met, c.clo);
    ASSERT_TRUE(iso.converged);
    EXPECT_NEAR(iso.pmv, c.pmv, 0.005) << c.ta << " " << c.tr << " " << c.vel << " " << c.met;
    EXPECT_NEAR(iso.ppd, c.ppd, 0.5) << c.ta << " " << c.tr << " " << c.vel << " " << c.met;
    ComfortInputs io;
    io.ta = c.ta;
    io.tr = c.tr;
    io.vel = c.vel;
    io.rh = c.rh;
    io.met = c.met;
    io.clo = c.clo;
    ASSERT_EQ(CalcPMV(&io), 1);
    EXPECT_NEAR(io.pmv, c.pmv, 0.0101) << c.ta << " " << c.tr << " " << c.vel << " " << c.met;
    EXPECT_NEAR(io.ppd, c.ppd, 0.6) << c.ta << " " << c.tr << " " << c.vel << " " << c.met;
  }
}

// Across the conditions the index is meant for (PMV within -3..3), CalcPMV
// and the standard's listing agree within the listing's own convergence.
TEST(Comfort, AgreesWithTheStandardsListingAcrossConditions) {
  int compared = 0;
  for (float ta : {10.0f, 16.0f, 20.0f, 24.0f, 28.0f, 32.0f})
    for (float dt : {-5.0f, 0.0f, 5.0f})
      for (float vel : {0.0f, 0.05f, 0.1f, 0.3f, 1.0f})
        for (float rh : {10.0f, 50.0f, 90.0f})
          for (float met : {0.8f, 1.2f, 2.0f, 3.0f})
            for (float clo : {0.0f, 0.05f, 0.5f, 1.0f, 2.0f}) {
              const IsoResult iso = IsoListingPmv(ta, ta + dt, vel, rh, met, clo);
              if (!iso.converged || std::fabs(iso.pmv) > 3.0) continue;
              ComfortInputs io;
              io.ta = ta;
              io.tr = ta + dt;
              io.vel = vel;
              io.rh = rh;
              io.met = met;
              io.clo = clo;
              CalcPMV(&io);
              ASSERT_NEAR(io.pmv, iso.pmv, 0.01) << ta << " " << dt << " " << vel << " " << rh << " " << met << " " << clo;
              ASSERT_NEAR(io.ppd, iso.ppd, 0.6) << ta << " " << dt << " " << vel << " " << rh << " " << met << " " << clo;
              ++compared;
            }
  EXPECT_GT(compared, 1000);
}

TEST(Comfort, DefaultsAndWorkedValues) {
  ComfortInputs io;
  CalcPMV(&io);
  EXPECT_NEAR(io.pmv, -1.23f, 0.01f);
  EXPECT_NEAR(io.ppd, 36.7f, 0.1f);
  ComfortInputs warm;
  warm.tr = 26.0f;
  CalcPMV(&warm);
  EXPECT_NEAR(warm.pmv, -0.66f, 0.01f);
  EXPECT_NEAR(warm.ppd, 14.3f, 0.1f);
}

TEST(Comfort, NeutralVoteGivesFivePercent) {
  // Find a neutral air temperature by bisection, then read the PPD there.
  float lo = 15.0f, hi = 35.0f;
  ComfortInputs io;
  for (int i = 0; i < 60; ++i) {
    io = ComfortInputs{};
    io.ta = io.tr = (lo + hi) / 2;
    CalcPMV(&io);
    (io.pmv < 0 ? lo : hi) = io.ta;
  }
  EXPECT_NEAR(io.pmv, 0.0f, 1e-3f);
  EXPECT_NEAR(io.ppd, 5.0f, 1e-3f);
}

TEST(Comfort, InputsAreClampedAndWrittenBack) {
  ComfortInputs io;
  io.clo = -1.0f;
  io.met = 6.0f;
  io.vel = 3.0f;
  io.tr = 90.0f;
  io.ta = 150.0f;  // not limited
  CalcPMV(&io);
  EXPECT_EQ(io.clo, 0.0f);
  EXPECT_EQ(io.met, 4.0f);
  EXPECT_EQ(io.vel, 2.0f);
  EXPECT_EQ(io.tr, 70.0f);
  EXPECT_EQ(io.ta, 150.0f);
  io.tr = -50.0f;
  CalcPMV(&io);
  EXPECT_EQ(io.tr, -30.0f);
}

class ZoneComfort : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Room");
    ZoneData& z = model.zones[zone];
    for (int h = 0; h < 24; ++h) z.temperature[h] = 10.0f + h;
    z.temperature[0] = 30.0f;
    model.SetZoneDesignValue(zone, 8, 0.2f);
    model.SetZoneDesignValue(zone, 9, 45.0f);
    model.SetZoneDesignValue(zone, 10, 0.7f);
    z.occupantActivity = 3;
  }
  Model3DClass model;
  int zone = -1;
};

TEST_F(ZoneComfort, WithoutSurfacesRadiantEqualsAirAndHourTwentyThreeRunsOnToMidnight) {
  ComfortInputs io;
  ASSERT_EQ(CalcZoneComfort(model, zone, 23.5f, &io), 1);
  EXPECT_FLOAT_EQ(io.ta, (33.0f + 30.0f) / 2);
  EXPECT_FLOAT_EQ(io.tr, io.ta);
  EXPECT_FLOAT_EQ(io.rh, 45.0f);
  EXPECT_FLOAT_EQ(io.clo, 0.7f);
  EXPECT_FLOAT_EQ(io.met, 4.0f);  // strenuous
  EXPECT_FLOAT_EQ(io.vel, 0.2f);
  ASSERT_EQ(CalcZoneComfort(model, zone, 5.25f, &io), 1);
  EXPECT_FLOAT_EQ(io.ta, 15.25f);
}

TEST_F(ZoneComfort, SurfacesWeightTheRadiantTemperatureByArea) {
  const int a = raytest::AddRectangle(model, zone, kWall, 0, 0, 0, 0, 1000, 1000);
  const int b = raytest::AddRectangle(model, zone, kWall, 0, 10, 0, 0, 1000, 1000);
  const int light = raytest::AddRectangle(model, zone, kLight, 0, 20, 0, 0, 1000, 1000);
  model.SetObjectValue(a, 0, 1.0f);
  model.SetObjectValue(a, 7, 10.0f / 0.123f);  // 10 degrees above the air
  model.SetObjectValue(b, 0, 3.0f);
  model.SetObjectValue(b, 7, 0.0f);
  model.SetObjectValue(light, 0, 100.0f);  // lights do not count
  model.SetObjectValue(light, 7, 1000.0f);
  ComfortInputs io;
  ASSERT_EQ(CalcZoneComfort(model, zone, 12.0f, &io), 1);
  EXPECT_FLOAT_EQ(io.ta, 22.0f);
  EXPECT_NEAR(io.tr, 22.0f + 10.0f / 4.0f, 1e-4f);
}

TEST_F(ZoneComfort, TheRequestedDayReachesThePreparationAndARefusalStops) {
  int asked = -1;
  ComfortInputs io;
  EXPECT_EQ(CalcZoneComfort(model, zone, 41, 12.0f, &io, [&](int day) { asked = day; return true; }), 1);
  EXPECT_EQ(asked, 41);
  EXPECT_EQ(CalcZoneComfort(model, zone, 41, 12.0f, &io, [](int) { return false; }), 0);
  EXPECT_EQ(CalcZoneComfort(model, 99, 41, 12.0f, &io, [](int) { return true; }), 0);
}

}  // namespace
