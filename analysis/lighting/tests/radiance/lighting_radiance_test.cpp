// The daylight factor of the lighting analysis against Radiance's rtrace in
// the same room: the first room of the sky-component table (support/
// room_scene.h), its four points on the working plane (all at least 1 m
// from the window wall), the same opening (unglazed), the same finishes and
// the same CIE overcast sky. Radiance traces the interreflections the
// analysis takes from the split-flux formula; that formula's ground-reflected
// term assumes a ground of reflectance 0.1, so Radiance's ground glows with
// that. The finishes are the usual ones of an office (floor 0.2, walls 0.5,
// ceiling 0.7).
//
// Radiance comes from scripts/build-radiance (built once per machine into a
// cache outside the clone): $ORIELUX_RADIANCE_BIN names its bin folder, or
// the script is run (and builds it the first time). The test is skipped, and
// says why, only when Radiance cannot be had.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/lighting/lighting.h"
#include "analysis/lighting/tests/support/room_scene.h"
#include "analysis/solar/sky_models.h"
#include "testing/test_folder.h"

using namespace roomtest;

namespace {

// The sky's horizontal diffuse irradiance, W/m2 (10,000 lux at 179 lm/W).
constexpr double kSkyIrradiance = 55.866;
// Sampling good enough that runs with other random numbers differ by less
// than 2 %: seven bounces, no ambient cache (every value computed afresh).
const QStringList kRtraceOptions = {"-h", "-I+", "-ab", "7", "-ad", "32768", "-as", "8192", "-aa", "0", "-lw", "1e-6"};

struct Radiance {
  QString bin, lib;
  QProcessEnvironment environment;
};

// The Radiance programs, or an empty bin folder with the reason.
Radiance FindRadiance(std::string& why) {
  Radiance r;
  QString bin = QString::fromLocal8Bit(qgetenv("ORIELUX_RADIANCE_BIN"));
  if (bin.isEmpty()) {
    // The script's cache lies under the user's own home; the test main has
    // pointed HOME at this process's private folder.
    const QString script = QString::fromStdString(olx::testing::SourceDir() + "/scripts/build-radiance");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) env.insert("HOME", user->pw_dir);
    QProcess build;
    build.setProcessEnvironment(env);
    build.start(script, {});
    if (!build.waitForFinished(-1) || build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0) {
      why = "scripts/build-radiance could not provide Radiance: " +
            QString::fromLocal8Bit(build.readAllStandardError()).trimmed().toStdString() + build.errorString().toStdString();
      return r;
    }
    bin = QString::fromLocal8Bit(build.readAllStandardOutput()).trimmed();
  }
  if (!QFileInfo(bin + "/rtrace").isExecutable() || !QFileInfo(bin + "/oconv").isExecutable() ||
      !QFileInfo(bin + "/gensky").isExecutable()) {
    why = "no rtrace, oconv and gensky in " + bin.toStdString();
    return r;
  }
  r.bin = bin;
  r.lib = QDir(bin + "/../lib").absolutePath();
  r.environment = QProcessEnvironment::systemEnvironment();
  r.environment.insert("PATH", bin + ":" + r.environment.value("PATH"));
  r.environment.insert("RAYPATH", r.lib + ":.");
  return r;
}

// Runs a Radiance program in `folder` with `input` on its standard input and
// gives its standard output.
std::string RunProgram(const Radiance& radiance, const QString& folder, const QString& program, const QStringList& args,
                const std::string& input = {}) {
  QProcess p;
  p.setProcessEnvironment(radiance.environment);
  p.setWorkingDirectory(folder);
  p.start(radiance.bin + "/" + program, args);
  EXPECT_TRUE(p.waitForStarted()) << program.toStdString();
  p.write(input.data(), qint64(input.size()));
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

void WriteText(const QString& path, const std::string& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(text.data(), qint64(text.size())), qint64(text.size()));
}

std::string Material(const char* name, double reflectance) {
  char text[160];
  std::snprintf(text, sizeof text, "void plastic %s\n0\n0\n5 %.6f %.6f %.6f 0 0\n", name, reflectance, reflectance,
                reflectance);
  return text;
}

// A rectangle (metres) by its four corners in order.
std::string Polygon(const char* material, const char* name, const std::vector<Vector3D>& corners) {
  std::string text = std::string(material) + " polygon " + name + "\n0\n0\n" + std::to_string(corners.size() * 3);
  char number[64];
  for (const Vector3D& c : corners) {
    std::snprintf(number, sizeof number, " %.6f %.6f %.6f", c.x * 0.001, c.y * 0.001, c.z * 0.001);
    text += number;
  }
  return text + "\n";
}

// The room of the model in Radiance: the window wall as the rectangles round
// the opening.
std::string RoomText(const Room& room, const RoomScene& scene) {
  const float X = room.size.x, Y = room.size.y, Z = room.size.z;
  const float x0 = float(room.opening.x0), x1 = float(room.opening.x1);
  const float z0 = float(room.opening.z0), z1 = float(room.opening.z1);
  std::string text = Material("floor_finish", scene.Reflectance(kFloorFinish)) +
                     Material("wall_finish", scene.Reflectance(kWallFinish)) +
                     Material("ceiling_finish", scene.Reflectance(kCeilingFinish));
  text += Polygon("floor_finish", "floor", {{0, 0, 0}, {X, 0, 0}, {X, Y, 0}, {0, Y, 0}});
  text += Polygon("ceiling_finish", "ceiling", {{0, 0, Z}, {0, Y, Z}, {X, Y, Z}, {X, 0, Z}});
  text += Polygon("wall_finish", "back", {{0, Y, 0}, {X, Y, 0}, {X, Y, Z}, {0, Y, Z}});
  text += Polygon("wall_finish", "left", {{0, 0, 0}, {0, Y, 0}, {0, Y, Z}, {0, 0, Z}});
  text += Polygon("wall_finish", "right", {{X, 0, 0}, {X, 0, Z}, {X, Y, Z}, {X, Y, 0}});
  if (z0 > 0) text += Polygon("wall_finish", "below", {{0, 0, 0}, {X, 0, 0}, {X, 0, z0}, {0, 0, z0}});
  if (z1 < Z) text += Polygon("wall_finish", "above", {{0, 0, z1}, {X, 0, z1}, {X, 0, Z}, {0, 0, Z}});
  if (x0 > 0) text += Polygon("wall_finish", "beside_left", {{0, 0, z0}, {x0, 0, z0}, {x0, 0, z1}, {0, 0, z1}});
  if (x1 < X) text += Polygon("wall_finish", "beside_right", {{x1, 0, z0}, {X, 0, z0}, {X, 0, z1}, {x1, 0, z1}});
  return text;
}

// The daylight factors (%) rtrace gives at the points, in their order.
std::vector<double> TraceDaylightFactors(const Radiance& radiance, const QString& folder, const QStringList& options,
                                         const std::vector<Vector3D>& points) {
  std::string input;
  char line[128];
  for (const Vector3D& p : points) {
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0 0 1\n", p.x * 0.001, p.y * 0.001, p.z * 0.001);
    input += line;
  }
  std::istringstream out(RunProgram(radiance, folder, "rtrace", QStringList(options) << "room.oct", input));
  std::vector<double> factors;
  double r = 0, g = 0, b = 0;
  while (out >> r >> g >> b) factors.push_back((0.265 * r + 0.670 * g + 0.065 * b) / kSkyIrradiance * 100.0);
  EXPECT_EQ(factors.size(), points.size());
  factors.resize(points.size(), 0.0);
  return factors;
}

}  // namespace

TEST(LightingRadiance, DaylightFactorsAgreeWithRtraceInTheSameRoom) {
  std::string why;
  const Radiance radiance = FindRadiance(why);
  if (radiance.bin.isEmpty()) GTEST_SKIP() << "Radiance cannot be had here: " << why;

  const Room& room = kRooms[0];
  Finish finish;
  finish.floor = 51;     // 0.2
  finish.walls = 128;    // 0.5
  finish.ceiling = 179;  // 0.7
  RoomScene scene(room, finish);
  std::vector<Vector3D> points;
  for (const Vector3D& f : kPoints) {
    points.push_back(PointIn(room, f));
    ASSERT_GE(points.back().y, 1000.0f);
  }

  const QString folder = QString::fromStdString(olx::testing::TestFolder()) + "/radiance";
  ASSERT_TRUE(QDir().mkpath(folder));
  std::string sky = RunProgram(radiance, folder, "gensky",
                        {"3", "21", "12", "-c", "-B", QString::number(kSkyIrradiance, 'f', 3), "-g", "0.1"});
  sky += "skyfunc glow sky_glow\n0\n0\n4 1 1 1 0\n"
         "sky_glow source sky\n0\n0\n4 0 0 1 180\n"
         "sky_glow source ground\n0\n0\n4 0 0 -1 180\n";
  WriteText(folder + "/sky.rad", sky);
  WriteText(folder + "/room.rad", RoomText(room, scene));
  const std::string octree = RunProgram(radiance, folder, "oconv", {"sky.rad", "room.rad"});
  ASSERT_FALSE(octree.empty());
  WriteText(folder + "/room.oct", octree);

  // Twice, the second time with the points the other way round, so with
  // other random numbers. With these samples one run's own noise at the dim
  // back of the room stays near 1 % (it reached 2 % with half as many, and
  // two runs then once differed by 4.4 %), so two runs must agree within 8 %,
  // several times their spread. Their mean, the reference, is then good to
  // about 1 %, well inside the 10 % asked of the analysis below.
  const std::vector<double> first = TraceDaylightFactors(radiance, folder, kRtraceOptions, points);
  std::vector<Vector3D> reversed(points.rbegin(), points.rend());
  std::vector<double> second = TraceDaylightFactors(radiance, folder, kRtraceOptions, reversed);
  std::reverse(second.begin(), second.end());
  // The sky component alone: one bounce, the room's surfaces dark.
  const std::vector<double> sky1 = TraceDaylightFactors(
      radiance, folder, {"-h", "-I+", "-ab", "1", "-ad", "16384", "-as", "4096", "-aa", "0"}, points);

  for (size_t k = 0; k < points.size(); ++k) {
    const Vector3D& p = points[k];
    const double rtrace = (first[k] + second[k]) / 2.0;
    float irc = 0.0f;
    const LightingResults r = scene.At(p, kSkyOvercast, PrecisionOfIndex(0), &irc);
    std::printf("point %.0f %.0f: rtrace DF %.3f %% (runs %.3f, %.3f), sky component %.3f %%; analysis DF %.3f %% "
                "(sky %.3f, internally reflected %.3f) %+.1f %%; exact sky component %.3f %%\n",
                p.x, p.y, rtrace, first[k], second[k], sky1[k], r[0], r[4], r[2], (r[0] / rtrace - 1.0) * 100.0,
                ExactSkyComponent(room.opening, p, kSkyOvercast) * 100.0);
    EXPECT_LT(std::fabs(first[k] - second[k]), 0.08 * rtrace) << "repeat runs at " << p.x << " " << p.y;
    EXPECT_NEAR(r[0], rtrace, 0.10 * rtrace) << "at " << p.x << " " << p.y;
    // rtrace's sky component and the analysis' agree closely as well.
    EXPECT_NEAR(r[4], sky1[k], std::max(0.03 * sky1[k], 0.1)) << "at " << p.x << " " << p.y;
  }
}
