// The psychrometric chart against psychrolib 1.1.1 (npm; the ASHRAE
// Handbook 2017 formulas), an implementation we did not write: the cursor
// read-out, the drawn line families and the comfort zone's edges at sea
// level (101.325 kPa) and at 84 kPa (about 1,600 m up), over the chart's
// default range of 0..50 degrees and 0..35 g/kg.
//
// psychrolib comes from scripts/install-psychrolib (installed once per
// machine into a cache outside the clone): $ORIELUX_PSYCHROLIB names the
// folder holding its node_modules, or the script is run. The tests skip,
// and say why, only when Node.js or the package cannot be had.
//
// The chart's own formulas are simpler than the Handbook's (an Antoine
// saturation pressure, enthalpy as 2.525 w + t, a linear volume), so each
// quantity is held to the tolerance of its kind. Its humidity is the
// fraction of saturation w / ws (psychrolib's degree of saturation), and its
// dew points are over water (as weather files give them) where psychrolib's
// are over ice below 0 degrees: dew points are compared from 0 degrees up.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "testing/test_folder.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

// The folder holding node_modules/psychrolib, or empty with the reason.
std::string FindPsychrolib(std::string& why) {
  QString folder = QString::fromLocal8Bit(qgetenv("ORIELUX_PSYCHROLIB"));
  if (folder.isEmpty()) {
    const QString script = QString::fromStdString(olx::testing::SourceDir() + "/scripts/install-psychrolib");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The cache lies under the user's own home; the test main points HOME elsewhere.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) env.insert("HOME", user->pw_dir);
    QProcess install;
    install.setProcessEnvironment(env);
    install.start(script, {});
    if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
      why = "scripts/install-psychrolib could not provide psychrolib: " +
            QString::fromLocal8Bit(install.readAllStandardError()).trimmed().toStdString() +
            install.errorString().toStdString();
      return {};
    }
    folder = QString::fromLocal8Bit(install.readAllStandardOutput()).trimmed();
  }
  if (!QFileInfo(folder + "/node_modules/psychrolib/psychrolib.js").exists()) {
    why = "no psychrolib in " + folder.toStdString();
    return {};
  }
  return folder.toStdString();
}

// Asks psychrolib: one question a line, one answer a line.
std::vector<std::string> Ask(const std::string& folder, const std::string& questions) {
  QProcess node;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NODE_PATH", QString::fromStdString(folder + "/node_modules"));
  node.setProcessEnvironment(env);
  node.start("node", {QString::fromStdString(olx::testing::SourceDir() +
                                             "/tools/weather/tests/support/psychrolib_reference.js")});
  EXPECT_TRUE(node.waitForStarted(10000)) << node.errorString().toStdString();
  node.write(questions.data(), qint64(questions.size()));
  node.closeWriteChannel();
  EXPECT_TRUE(node.waitForFinished(60000));
  EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
  std::vector<std::string> answers;
  std::istringstream in(node.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(in, line);) answers.push_back(line);
  return answers;
}

struct Reference {
  double saturation, wetBulb, dewPoint, vapourPa, volume, enthalpyJ;
};

Reference Parse(const std::string& line) {
  std::istringstream in(line);
  Reference r{};
  in >> r.saturation >> r.wetBulb >> r.dewPoint >> r.vapourPa >> r.volume >> r.enthalpyJ;
  return r;
}

std::string StateQuestion(double t, double w, double kPa) {
  std::ostringstream q;
  q.precision(12);
  q << "state " << t << " " << w / 1000.0 << " " << kPa * 1000.0 << "\n";
  return q.str();
}

class PsychrolibReference : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    std::string why;
    folder_ = FindPsychrolib(why);
    if (folder_.empty()) GTEST_SKIP() << why;
    PsychStateFrom.pressure = PsychStateTo.pressure = GetParam();
  }
  void TearDown() override { PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure; }
  std::string folder_;
};

// How near the wet bulb must come to psychrolib's: 0.5 K, except where the
// bulb freezes. There psychrolib's wet bulb steps from a water bulb to an
// ice bulb at 0 degrees, so that the balance has a root on each side and its
// bisection lands on either (or on 0 itself); ours passes from the one to
// the other over the bulb's first 2 K below 0 without a step. Where
// psychrolib's wet bulb lies within that band (-2 to +1 degrees) the two may
// be a kelvin apart.
double WetBulbTolerance(double theirs) { return theirs > -2.0 && theirs < 1.0 ? 1.0 : 0.5; }

// Relative agreement with a floor for values near 0.
void ExpectClose(double ours, double theirs, double fraction, double floor, const std::string& what) {
  EXPECT_LE(std::fabs(ours - theirs), std::max(fraction * std::fabs(theirs), floor))
      << what << ": ours " << ours << ", psychrolib " << theirs;
}

TEST_P(PsychrolibReference, CursorReadoutAgreesOverTheDefaultChart) {
  const double kPa = GetParam();
  WeatherDataClass weather;
  PsychChartClass chart(weather);
  struct Point {
    double t, w;
  };
  std::vector<Point> points;
  std::string questions;
  for (double t = 0.5; t <= 50.0; t += 1.5) {
    const double ws = CalcSaturationMoisture(PsychStateFrom, t);
    std::ostringstream sat;
    sat.precision(12);
    sat << "sat " << t << " " << kPa * 1000.0 << "\n";
    questions += sat.str();
    for (double f : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95, 1.0}) {
      const double w = std::min(35.0, f * ws);
      points.push_back({t, w});
      questions += StateQuestion(t, w, kPa);
    }
  }
  const std::vector<std::string> answers = Ask(folder_, questions);
  ASSERT_EQ(answers.size(), points.size() + points.size() / 7);
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i % 7 == 0) {
      const double ws = CalcSaturationMoisture(PsychStateFrom, points[i].t);
      ExpectClose(ws, std::stod(answers[k++]) * 1000.0, 0.01, 0.0, "saturation moisture at " + std::to_string(points[i].t));
    }
    const Point p = points[i];
    const PsychState s = chart.ReadoutState(p.t, p.w);
    const Reference r = Parse(answers[k++]);
    const std::string at = std::to_string(p.t) + " C, " + std::to_string(p.w) + " g/kg";
    EXPECT_NEAR(s.dryBulb, p.t, 1e-9);
    EXPECT_NEAR(s.relativeHumidity, 100.0 * r.saturation, 1.0) << at;
    EXPECT_NEAR(s.wetBulb, r.wetBulb, WetBulbTolerance(r.wetBulb)) << at;
    if (r.dewPoint >= 0.0) {
      EXPECT_NEAR(s.dewPoint, r.dewPoint, 0.3) << at;
    }
    ExpectClose(s.vapourPressure, r.vapourPa / 1000.0, 0.01, 0.001, "vapour pressure at " + at);
    ExpectClose(s.specificVolume, r.volume, 0.005, 0.0, "volume at " + at);
    ExpectClose(s.enthalpy, r.enthalpyJ / 1000.0, 0.02, 0.1, "enthalpy at " + at);
  }
}

TEST_P(PsychrolibReference, MoistureContentIsWherePsychrolibPutsTheWetBulbAndDewPoint) {
  // Moisture contents of the chart against psychrolib's for air saturated
  // at the chart's dew point of that content (above 0 degrees), within 1 %.
  const double kPa = GetParam();
  std::string questions;
  std::vector<double> moistures;
  for (double w = 6.0; w <= 35.0; w += 1.0) {
    const double dew = CalcDewPoint(PsychStateFrom, w);
    if (dew > 49.0) continue;
    moistures.push_back(w);
    // The state at its own dew point is saturated: psychrolib's saturation
    // ratio there is the moisture content.
    std::ostringstream q;
    q.precision(12);
    q << "sat " << dew << " " << kPa * 1000.0 << "\n";
    questions += q.str();
  }
  const std::vector<std::string> answers = Ask(folder_, questions);
  ASSERT_EQ(answers.size(), moistures.size());
  for (std::size_t i = 0; i < moistures.size(); ++i)
    ExpectClose(moistures[i], std::stod(answers[i]) * 1000.0, 0.01, 0.0, "moisture of dew point " + std::to_string(i));
}

TEST_P(PsychrolibReference, DrawnLinesLieWherePsychrolibPutsTheirStates) {
  const double kPa = GetParam();
  WeatherDataClass weather;
  PsychChartClass chart(weather);
  struct Check {
    double t, w;
    int family;  // 0 fraction of saturation, 1 wet bulb, 2 volume
    double value;
  };
  std::vector<Check> checks;
  const std::vector<ChartLine> curves = chart.HumidityCurves();
  ASSERT_EQ(curves.size(), 10u);
  for (const ChartLine& curve : curves)
    for (const ChartPoint& p : curve.points)
      if (p.w < chart.ahMax - 1e-6 && p.w > 0.3) checks.push_back({p.t, p.w, 0, curve.value});
  // Straight lines: points along each, away from a clipped end.
  auto along = [&](const std::vector<ChartLine>& lines, int family) {
    for (const ChartLine& line : lines) {
      ASSERT_EQ(line.points.size(), 2u);
      for (double f : {0.02, 0.25, 0.5, 0.75, 0.98}) {
        const ChartPoint& a = line.points[0];
        const ChartPoint& b = line.points[1];
        const double t = a.t + f * (b.t - a.t), w = a.w + f * (b.w - a.w);
        if (w > 0.3 && t >= chart.dbMin && t <= chart.dbMax) checks.push_back({t, w, family, line.value});
      }
    }
  };
  const std::vector<ChartLine> wetBulbs = chart.WetBulbLines();
  const std::vector<ChartLine> volumes = chart.VolumeLines();
  // One wet-bulb line a degree from the left edge on.
  ASSERT_FALSE(wetBulbs.empty());
  EXPECT_EQ(wetBulbs.front().value, chart.dbMin);
  for (std::size_t i = 1; i < wetBulbs.size(); ++i) EXPECT_EQ(wetBulbs[i].value - wetBulbs[i - 1].value, 1.0);
  ASSERT_EQ(volumes.size(), 7u);
  along(wetBulbs, 1);
  along(volumes, 2);
  std::string questions;
  for (const Check& c : checks) questions += StateQuestion(c.t, c.w, kPa);
  const std::vector<std::string> answers = Ask(folder_, questions);
  ASSERT_EQ(answers.size(), checks.size());
  int volumesSeen = 0;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const Check& c = checks[i];
    const Reference r = Parse(answers[i]);
    const std::string at = std::to_string(c.t) + " C, " + std::to_string(c.w) + " g/kg";
    switch (c.family) {
      case 0: EXPECT_NEAR(100.0 * r.saturation, 100.0 * c.value, 1.0) << "humidity curve " << c.value << " at " << at; break;
      case 1:
        EXPECT_NEAR(r.wetBulb, c.value, WetBulbTolerance(r.wetBulb)) << "wet-bulb line " << c.value << " at " << at;
        break;
      default:
        ++volumesSeen;
        ExpectClose(c.value, r.volume, 0.005, 0.0, "volume line " + std::to_string(c.value) + " at " + at);
        break;
    }
  }
  EXPECT_GT(volumesSeen, 10);  // the volume lines cross the chart at both pressures
}

TEST_P(PsychrolibReference, ComfortZoneEdgesPassThroughHalfSaturationAtTnPlusAndMinusN) {
  const double kPa = GetParam();
  WeatherDataClass weather;
  PsychChartClass chart(weather);
  chart.neutralTemperature = 20.0f;  // a year whose mean dry bulb is 7.74 degrees
  const PsychChartClass::ComfortEdges e = chart.ComfortLimits();
  ASSERT_DOUBLE_EQ(e.n, 2.0);
  std::ostringstream q;
  q.precision(12);
  q << "sat " << e.tn - e.n << " " << kPa * 1000.0 << "\nsat " << e.tn + e.n << " " << kPa * 1000.0 << "\n";
  const std::vector<std::string> answers = Ask(folder_, q.str());
  ASSERT_EQ(answers.size(), 2u);
  const double lower = 0.5 * std::stod(answers[0]) * 1000.0, upper = 0.5 * std::stod(answers[1]) * 1000.0;
  // The edges run from 12 g/kg (H, I) down to 4 g/kg (K, J).
  const double left = e.h + (12.0 - lower) / 8.0 * (e.k - e.h);
  const double right = e.i + (12.0 - upper) / 8.0 * (e.j - e.i);
  EXPECT_NEAR(left, e.tn - e.n, 0.05);
  EXPECT_NEAR(right, e.tn + e.n, 0.05);
  // And the zone built is bounded by those edges.
  Polygon3DClass zone;
  chart.BuildZone(0, zone);
  EXPECT_TRUE(zone.ContainsPoint(float(e.tn), float(0.5 * (lower + upper)), 0.0f));
  EXPECT_FALSE(zone.ContainsPoint(float(left - 0.2), float(lower), 0.0f));
  EXPECT_FALSE(zone.ContainsPoint(float(right + 0.2), float(upper), 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Pressures, PsychrolibReference, ::testing::Values(101.325, 84.0));

}  // namespace
