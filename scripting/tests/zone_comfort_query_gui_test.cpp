// The zone comfort query ("get.zone.comf zone day hour"): the air
// temperature between two of the zone's hours, the mean radiant temperature
// from its surfaces' area-weighted temperatures, the occupants' clothing,
// activity, humidity and air speed, and PMV and PPD as the computer listing
// of ISO 7730 (Annex D) gives them, written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "scripting/property_query.h"
#include "scripting/tests/support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

// ISO 7730:2005, Annex D, line for line (no external work).
void IsoPmv(double ta, double tr, double vel, double rh, double met, double clo, double* pmv, double* ppd) {
  const double pa = rh * 10.0 * std::exp(16.6536 - 4030.183 / (ta + 235.0));
  const double icl = 0.155 * clo, m = met * 58.15, mw = m;
  const double fcl = icl < 0.078 ? 1.0 + 1.29 * icl : 1.05 + 0.645 * icl;
  const double hcf = 12.1 * std::sqrt(vel), taa = ta + 273.0, tra = tr + 273.0;
  const double tcla = taa + (35.5 - ta) / (3.5 * icl + 0.1);
  const double p1 = icl * fcl, p2 = p1 * 3.96, p3 = p1 * 100.0, p4 = p1 * taa;
  const double p5 = 308.7 - 0.028 * mw + p2 * std::pow(tra / 100.0, 4.0);
  double xn = tcla / 100.0, xf = tcla / 50.0, hc = hcf;
  for (int n = 0; n < 150; ++n) {
    xf = (xf + xn) / 2.0;
    const double hcn = 2.38 * std::pow(std::fabs(100.0 * xf - taa), 0.25);
    hc = hcf > hcn ? hcf : hcn;
    xn = (p5 + p4 * hc - p2 * std::pow(xf, 4.0)) / (100.0 + p3 * hc);
    if (std::fabs(xn - xf) <= 0.00015) break;
  }
  const double tcl = 100.0 * xn - 273.0;
  const double hl1 = 3.05e-3 * (5733.0 - 6.99 * mw - pa), hl2 = mw > 58.15 ? 0.42 * (mw - 58.15) : 0.0;
  const double hl3 = 1.7e-5 * m * (5867.0 - pa), hl4 = 0.0014 * m * (34.0 - ta);
  const double hl5 = 3.96 * fcl * (std::pow(xn, 4.0) - std::pow(tra / 100.0, 4.0)), hl6 = fcl * hc * (tcl - ta);
  const double ts = 0.303 * std::exp(-0.036 * m) + 0.028;
  *pmv = ts * (mw - hl1 - hl2 - hl3 - hl4 - hl5 - hl6);
  *ppd = 100.0 - 95.0 * std::exp(-0.03353 * std::pow(*pmv, 4.0) - 0.2179 * *pmv * *pmv);
}

class ZoneComfortQuery : public ScriptFixture {
 protected:
  std::string Ask(const std::string& query) {
    char buffer[kAnswerSize];
    std::strcpy(buffer, "nil");
    AnswerPropertyQuery(language, query, buffer);
    return buffer;
  }
};

// At 23.5 the air lies halfway between hour 23 (20 degC) and hour 0 (24):
// 22. Of the zone's three walls, 2 m2 at 6 K and 6 m2 at 2 K above the air
// weigh in (the third has no area): tr = 22 + (2 x 6 + 6 x 2) / 8 = 25.
// Activity "Walking" (1) gives met 2.0.
TEST_F(ZoneComfortQuery, AnswersTheStandardsVoteForTheZonesConditions) {
  ZoneData& z = model.zones[zoneA];
  z.temperature[23] = 20.0f;
  z.temperature[0] = 24.0f;
  z.designValues[8] = 0.15f;  // air speed, m/s
  z.designValues[9] = 50.0f;  // relative humidity, %
  z.designValues[10] = 0.7f;  // clothing, clo
  z.occupantActivity = 1;
  const float areas[3] = {2.0f, 6.0f, 0.0f}, above[3] = {6.0f, 2.0f, 9.0f};
  int walls = 0;
  for (int o = 0; o < model.GetObjectCount() && walls < 3; ++o) {
    if (model.objects[o].zone != zoneA) continue;
    model.SetObjectValue(o, 0, areas[walls]);
    model.SetObjectValue(o, 7, areas[walls] > 0.0f ? above[walls] * areas[walls] / 0.123f : 50.0f);
    ++walls;
  }
  ASSERT_EQ(walls, 3);
  const std::string answer = Ask("get.zone.comf " + std::to_string(zoneA) + " 1 23.5");
  double pmv = 0, ppd = 0, tr = 0, ta = 0;
  ASSERT_EQ(std::sscanf(answer.c_str(), "%lf, %lf, %lf, %lf", &pmv, &ppd, &tr, &ta), 4) << answer;
  EXPECT_NEAR(ta, 22.0, 1e-4);
  EXPECT_NEAR(tr, 25.0, 1e-3);
  double isoPmv = 0, isoPpd = 0;
  IsoPmv(22.0, 25.0, 0.15, 50.0, 2.0, 0.7, &isoPmv, &isoPpd);
  EXPECT_NEAR(pmv, isoPmv, 0.01) << answer;
  EXPECT_NEAR(ppd, isoPpd, 0.2) << answer;
}

}  // namespace
}  // namespace olx::scripting::testing
