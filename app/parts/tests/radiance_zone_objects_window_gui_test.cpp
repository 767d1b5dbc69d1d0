// The Radiance zone geometry through the real main window (File > Export,
// Radiance filter, the options dialog OK'd), read back by Radiance's own
// programs: a reversed wall is written from its last node to its first;
// planar lights shine to the side their normal (or reversed normal) faces;
// a closed rail is a ring of cylinders and spheres; an appliance with an
// octree beside the export is an instance of it, placed and turned as
// aimed; lights without a radius or without output are reported in the
// modelling-discrepancy log. On the sample house, reversing every normal
// turns every polygon, the walls holding windows too; a light whose nodes
// are at one spot is a sphere Radiance traces.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>


#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "exchange/radiance_settings.h"
#include "exchange/tests/support/radiance_programs.h"
#include "exchange/widgets/radiance_export_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace radiance_zone_objects_window {

namespace fs = std::filesystem;

// Radiance's bin folder as the project's build script made it, with the
// programs this test runs ("" when it has not been built on this machine).
std::string RadianceBinFolder() {
  const std::string bin = olx::exchange::testing::RadianceBin();
  return !bin.empty() && fs::exists(bin + "/oconv") && fs::exists(bin + "/rtrace") ? bin : "";
}

struct RadianceZoneObjectsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    bin = RadianceBinFolder();
    ShowWindow(1000, 700);
    saved = TheRadianceSettings();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    TheRadianceSettings() = saved;
    MainWindowTest::TearDown();
  }
  // An element of `type` named `name` with property 8 (radius, mm) and
  // property 4 (a light's output, lm).
  int Element(const char* name, int type, float radius, float output = 0.0f) {
    LibraryClass& library = program.Library();
    const int e = library.AddElementSlot();
    ElementRecord* el = library.GetElement(e);
    el->type = type;
    std::snprintf(el->name, sizeof el->name, "%s", name);
    el->internalColour = 0xFFFFFF;
    el->properties[8] = radius;
    el->properties[4] = output;
    for (float& p : el->profile) p = 1.0f;
    return e;
  }
  int Add(int type, int32_t flags, int element, std::initializer_list<Vector3D> points) {
    const int o = AddObject(type, flags, points);
    M().objects[o].material = element;
    M().UpdateObjectGeometry(o);
    return o;
  }
  // File > Export to `path` with the Radiance filter: one scene file,
  // lights as `lightMode` gives (1: luminaires), user scene files looked for.
  void Export(const std::string& path, int lightMode = 1) {
    SetFileDialogFunction([path](const FileDialogRequest& q) {
      for (std::size_t i = 0; i < q.filters.size(); ++i)
        if (q.filters[i].second == "*.rad") return FileDialogAnswer{int(i) + 1, path};
      ADD_FAILURE() << "no Radiance filter";
      return FileDialogAnswer{};
    });
    bool asked = false;
    WhenShown<RadianceExportDialog>([&asked, lightMode](RadianceExportDialog* d) {
      asked = true;
      d->Box(kRadZoneFiles)->setChecked(false);
      d->Box(kRadMaterials)->setChecked(true);
      d->Box(kRadMaterialFiles)->setChecked(true);
      d->List("ComboBoxRadLights")->setCurrentIndex(lightMode);
      d->List("ComboBoxRadAction")->setCurrentIndex(kRadSaveOnly);
      d->StoreControls();
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kExport, 0);
    EXPECT_TRUE(asked) << "the options dialog was not shown";
  }
  // Runs a Radiance program in `folder`; its exit code (-1 when it did not
  // finish), its output in `out`, what it said in `err`.
  int Run(const std::string& folder, const std::string& name, const QStringList& args, std::string& out,
          const std::string& input = "") {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RAYPATH", QString::fromStdString(".:" + fs::path(bin).parent_path().string() + "/lib"));
    p.setProcessEnvironment(env);
    if (!input.empty()) {
      p.start(QString::fromStdString(bin + "/" + name), args);
      p.write(input.data(), qint64(input.size()));
      p.closeWriteChannel();
    } else {
      p.setStandardInputFile(QProcess::nullDevice());
      p.start(QString::fromStdString(bin + "/" + name), args);
    }
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    out = p.readAllStandardOutput().toStdString();
    err = p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // The numbers rtrace gives, one row per ray.
  std::vector<std::vector<double>> Trace(const std::string& folder, const QStringList& options,
                                         const std::string& rays) {
    std::string out;
    QStringList args = {"-h"};
    args << options << "scene.oct";
    EXPECT_EQ(Run(folder, "rtrace", args, out, rays), 0) << err;
    std::vector<std::vector<double>> rows;
    std::size_t at = 0;
    while (at < out.size()) {
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
      std::vector<double> row;
      char* p = const_cast<char*>(line.c_str());
      for (char* next = p;; p = next) {
        const double v = std::strtod(p, &next);
        if (next == p) break;
        row.push_back(v);
      }
      if (!row.empty()) rows.push_back(row);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return rows;
  }
  std::string bin, err;
  RadianceExportSettings saved;
};

// The primitive of object `o` with `type` in `text`: from its header line to
// the next blank line.
std::string Primitive(const std::string& text, const std::string& type, int o) {
  char id[32];
  std::snprintf(id, sizeof id, "%05d", o);
  for (std::size_t at = text.find(" " + type + " "); at != std::string::npos; at = text.find(" " + type + " ", at + 1)) {
    const std::size_t line = text.find('\n', at);
    if (text.compare(line - 5, 5, id) != 0) continue;
    const std::size_t start = text.rfind('\n', at) + 1;
    return text.substr(start, text.find("\n\n", line) - start);
  }
  return "";
}

TEST_F(RadianceZoneObjectsTest, ReversedFacesPlanarLightsRailsAppliancesAndTheLightWarnings) {
  if (bin.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const int plain = Element("Plain", kWall, 0.0f);
  const int panel = Element("Panel", kLight, 0.0f, 2000.0f);
  const int thin = Element("Thin", kLight, 0.3f, 1000.0f);
  const int dark = Element("Dark", kLight, 50.0f, 0.0f);
  const int rail = Element("Rail", kLineType, 20.0f);
  const int desk = Element("Desk", kAppliance, 0.0f);
  const int tube = Element("Tube", kLight, 13.0f, 1000.0f);
  // A wall whose normal is reversed: written from its fourth node to its first.
  const int wall = Add(kWall, kObjSurface | kObjClosed | kObjReversed, plain,
                       {{0, 8000, 0}, {4000, 8000, 0}, {4000, 8000, 3000}, {0, 8000, 3000}});
  // Two 600 mm square panels drawn anticlockwise seen from above (normal
  // up); the first, 2.7 m up, is reversed and so shines down; the second,
  // 5 m up and 10 m away, shines up (neither sees the other's test points).
  const int down = Add(kLight, kObjSurface | kObjClosed | kObjReversed, panel,
                       {{1000, 1000, 2700}, {1600, 1000, 2700}, {1600, 1600, 2700}, {1000, 1600, 2700}});
  const int up = Add(kLight, kObjSurface | kObjClosed, panel,
                     {{11000, 1000, 5000}, {11600, 1000, 5000}, {11600, 1600, 5000}, {11000, 1600, 5000}});
  const int ring = Add(kLineType, kObjClosed, rail, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const int thinLight = Add(kLight, kObjPoint, thin, {{2000, 2000, 2400}});
  const int darkLight = Add(kLight, kObjPoint, dark, {{3000, 2000, 2400}});
  // A tube light 1.2 m long: its area is its length.
  const int tubeLight = Add(kLight, 0, tube, {{7000, 1000, 2500}, {8200, 1000, 2500}});
  // An appliance at (5, 5, 0) m aimed along +y: azimuth 90 degrees.
  const int unit = Add(kAppliance, kObjLine, desk, {{5000, 5000, 0}, {5000, 6000, 0}});
  (void)unit;

  const std::string folder = olx::testing::TestFolder() + "/zone_objects";
  fs::create_directories(folder);
  // The appliance's own scene: a box 1 m along x, 0.4 m along y, 0.7 m
  // high from its origin, frozen into Desk.oct beside the export.
  std::string box;
  ASSERT_EQ(Run(folder, "genbox", {"wood", "desk", "1", "0.4", "0.7"}, box), 0) << err;
  olx::testing::WriteText(folder + "/desk_source.rad", "void plastic wood\n0\n0\n5 .5 .3 .1 0 0\n" + box);
  std::string octree;
  ASSERT_EQ(Run(folder, "oconv", {"-f", "desk_source.rad"}, octree), 0) << err;
  olx::testing::WriteText(folder + "/Desk.oct", octree);

  Export(folder + "/house.rad");
  const std::string text = olx::testing::ReadText(folder + "/house.rad");
  ASSERT_FALSE(text.empty());

  // The reversed wall, fourth node to first, in metres.
  EXPECT_NE(Primitive(text, "polygon", wall)
                .find("12\n \t0.00000  8.00000  3.00000\n \t4.00000  8.00000  3.00000\n"
                      " \t4.00000  8.00000  0.00000\n \t0.00000  8.00000  0.00000"),
            std::string::npos)
      << Primitive(text, "polygon", wall);
  // The closed rail: cylinder 0-1, sphere 1, cylinder 1-2, sphere 2,
  // cylinder 2-3, sphere 3, cylinder 3-0, sphere 0, each of radius 0.020.
  std::string kinds;
  for (std::size_t at = text.find("\nRail "); at != std::string::npos; at = text.find("\nRail ", at + 1))
    kinds += text.substr(at + 6, 2);
  EXPECT_EQ(kinds, "cyspcyspcyspcysp");
  EXPECT_NE(Primitive(text, "cylinder", ring), "");
  EXPECT_NE(text.find(" \t0.00000  1.00000  0.00000\n \t0.00000  0.00000  0.00000\n \t0.020\n"), std::string::npos)
      << "the closing cylinder from the last node to the first";
  // The tube light: its light is 1000 lm / 179 / pi / 1.2 m = 1.482, aimed
  // down, then a cylinder of 13 mm from end to end.
  EXPECT_NE(text.find("8 corr light"), std::string::npos) << text;
  EXPECT_NE(text.find("Tube_dist light Tube\n0\n0\n3 \t1.482 1.482 1.482\n"), std::string::npos) << text;
  EXPECT_NE(Primitive(text, "cylinder", tubeLight)
                .find("7\n \t7.00000  1.00000  2.50000\n \t8.20000  1.00000  2.50000\n \t0.013"),
            std::string::npos)
      << Primitive(text, "cylinder", tubeLight);
  // The appliance is an instance of its octree: -ry 0 (level), -rz 90, at
  // its first node.
  EXPECT_NE(text.find("void instance "), std::string::npos) << text;
  EXPECT_NE(text.find("9 Desk.oct -ry "), std::string::npos);

  // Warnings: the thin light has no usable radius (3010); the dark one
  // gives no light (3020).
  const QString log = window->ErrorLogView()->Text();
  EXPECT_TRUE(log.contains(QString::asprintf(
      "3010: WARNING: Light object %d has a zero radius - not exported as a light.", thinLight)))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QString::asprintf(
      "3020: WARNING: Light object %d is producing no light - check color and lumen output.", darkLight)))
      << log.toStdString();
  EXPECT_EQ(Primitive(text, "sphere", thinLight), "") << "a light without a radius is left out";

  // Radiance compiles the scene without a word.
  ASSERT_EQ(Run(folder, "oconv", {"house.rad"}, octree), 0) << err;
  EXPECT_EQ(err, "");
  olx::testing::WriteText(folder + "/scene.oct", octree);
  std::string info;
  ASSERT_EQ(Run(folder, "getinfo", {"scene.oct"}, info), 0) << err;
  EXPECT_NE(info.find("oconv"), std::string::npos) << info;

  // Irradiance 1 m below and 1 m above each panel, facing it: the reversed
  // panel lights only below, the other only above; by hand, each gives
  // L f (integral of h / r^3 dA) with L = 2000 lm / 179 / pi / 0.36 m2, the flat
  // profile's factor f = 4 pi / 19 and the integral over the 0.6 m square
  // 1 m away (flatcorr takes out the panel's own cosine).
  const auto lit = Trace(folder, {"-I", "-ab", "0", "-ov"},
                         "1.3 1.3 1.7 0 0 1\n1.3 1.3 3.7 0 0 -1\n11.3 1.3 4.0 0 0 1\n11.3 1.3 6.0 0 0 -1\n");
  ASSERT_EQ(lit.size(), 4u);
  double integral = 0;
  for (int i = 0; i < 300; ++i)
    for (int j = 0; j < 300; ++j) {
      const double x = -0.3 + (i + 0.5) * 0.002, y = -0.3 + (j + 0.5) * 0.002;
      integral += 0.002 * 0.002 / std::pow(1.0 + x * x + y * y, 1.5);
    }
  const double byHand = 2000.0 / 179.0 / M_PI / 0.36 * (4.0 * M_PI / 19.0) * integral;
  EXPECT_NEAR(lit[0][0], byHand, 0.01 * byHand) << "below the panel shining down";
  EXPECT_LT(lit[1][0], 1e-4 * byHand) << "above the panel shining down (the tube light far off gives a trace)";
  EXPECT_LT(lit[2][0], 1e-4 * byHand) << "below the panel shining up";
  EXPECT_NEAR(lit[3][0], byHand, 0.01 * byHand) << "above the panel shining up";

  // The appliance's box, turned 90 degrees about z, spans x 4.6..5.0 and
  // y 5.0..6.0 with its top at 0.7 m: a ray down from 3 m at (4.8, 5.5) hits
  // it after 2.3 m; one at (5.5, 5.2), where the unturned box would be,
  // meets nothing of it.
  const auto hits = Trace(folder, {"-oL"}, "4.8 5.5 3 0 0 -1\n5.5 5.2 3 0 0 -1\n");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[0][0], 2.3, 1e-3);
  EXPECT_GT(std::abs(hits[1][0] - 2.3), 0.1);
  (void)down;
  (void)up;
}

// Every way of writing lights gives a scene Radiance compiles without a
// word: "Turn Lights Off" (0: the lights are left out, as they get no
// modifier), luminaires (1), luminaire spheres (2) and markers (3).
TEST_F(RadianceZoneObjectsTest, EachLightModeGivesASceneOconvReadsSilently) {
  if (bin.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const int panel = Element("Panel", kLight, 0.0f, 2000.0f);
  const int lamp = Element("Lamp", kLight, 50.0f, 1200.0f);
  const int tube = Element("Tube", kLight, 13.0f, 1000.0f);
  const int plain = Element("Plain", kFloor, 0.0f);
  Add(kFloor, kObjSurface | kObjClosed, plain, {{0, 0, 0}, {9000, 0, 0}, {9000, 4000, 0}, {0, 4000, 0}});
  Add(kLight, kObjSurface | kObjClosed | kObjReversed, panel,
      {{1000, 1000, 2700}, {1600, 1000, 2700}, {1600, 1600, 2700}, {1000, 1600, 2700}});
  Add(kLight, kObjPoint, lamp, {{3000, 2000, 2400}});
  Add(kLight, kObjLine, lamp, {{4000, 2000, 2400}, {4000, 2000, 0}});
  Add(kLight, 0, tube, {{7000, 1000, 2500}, {8200, 1000, 2500}});
  for (const int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE("light mode " + std::to_string(mode));
    const std::string folder = olx::testing::TestFolder() + "/lights" + std::to_string(mode);
    fs::create_directories(folder);
    Export(folder + "/house.rad", mode);
    const std::string text = olx::testing::ReadText(folder + "/house.rad");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("#LightMarker: ") != std::string::npos, mode == 3);
    EXPECT_EQ(text.find(" brightdata ") != std::string::npos, mode == 1 || mode == 2);
    // Turned off, the lights are left out (they have no modifier).
    for (const char* fitting : {"\nPanel ", "\nLamp ", "\nTube "})
      EXPECT_EQ(text.find(fitting) != std::string::npos, mode != 0) << fitting;
    std::string octree;
    ASSERT_EQ(Run(folder, "oconv", {"house.rad"}, octree), 0) << err;
    EXPECT_EQ(err, "");
  }
}

// The polygons of a scene text: each primitive's identifier with its
// vertices (metres), in file order.
struct WrittenPolygon {
  std::string id;
  std::vector<Vector3D> points;
};
std::vector<WrittenPolygon> Polygons(const std::string& text) {
  std::vector<WrittenPolygon> out;
  for (std::size_t at = text.find(" polygon "); at != std::string::npos; at = text.find(" polygon ", at + 1)) {
    const std::size_t idStart = at + 9, idEnd = text.find('\n', idStart);
    WrittenPolygon p;
    p.id = text.substr(idStart, idEnd - idStart);
    // "0", "0", the count of reals, the reals.
    const char* c = text.c_str() + idEnd;
    char* next = nullptr;
    std::strtol(c, &next, 10);
    std::strtol(next, &next, 10);
    const long n = std::strtol(next, &next, 10);
    for (long k = 0; k + 2 < n; k += 3) {
      const double x = std::strtod(next, &next), y = std::strtod(next, &next), z = std::strtod(next, &next);
      p.points.push_back({float(x), float(y), float(z)});
    }
    out.push_back(p);
  }
  return out;
}

// Twice the area vector of a loop (Newell), in double: the way it faces.
std::vector<double> AreaVector(const std::vector<Vector3D>& loop) {
  std::vector<double> a(3, 0.0);
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const Vector3D& p = loop[k];
    const Vector3D& q = loop[(k + 1) % loop.size()];
    a[0] += (double(p.y) - q.y) * (double(p.z) + q.z);
    a[1] += (double(p.z) - q.z) * (double(p.x) + q.x);
    a[2] += (double(p.x) - q.x) * (double(p.y) + q.y);
  }
  return a;
}

double Cosine(const std::vector<double>& a, const Vector3D& b) {
  const double dot = a[0] * b.x + a[1] * b.y + a[2] * b.z;
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
  return la > 0 && lb > 0 ? dot / (la * lb) : 0.0;
}

// The luminaire's distribution file beside the scene: "1", "0 180 19", then
// the 19 candela values scaled to sum to 4 pi, five a line. Candela 0, 1, ...
// 18 sum to 171, so value i is i x 4 pi / 171 (worked out here), each with
// and without short file names.
TEST_F(RadianceZoneObjectsTest, TheDistributionFileHoldsTheCandelaScaledToFourPi) {
  const int lamp = Element("Spot", kLight, 50.0f, 800.0f);
  for (int i = 0; i < 19; ++i) program.Library().GetElement(lamp)->profile[i] = float(i);
  Add(kLight, kObjLine, lamp, {{1000, 1000, 2400}, {1000, 1000, 0}});
  for (const bool shortNames : {true, false}) {
    SCOPED_TRACE(shortNames);
    const std::string folder = olx::testing::TestFolder() + "/distribution" + (shortNames ? "1" : "0");
    fs::create_directories(folder);
    TheRadianceSettings().flags = shortNames ? (TheRadianceSettings().flags | kRadShortNames)
                                             : (TheRadianceSettings().flags & ~kRadShortNames);
    Export(folder + "/spot.rad");
    std::string expected = "1\n0 180 19\n\n";
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 19; ++i) {
      char value[32];
      std::snprintf(value, sizeof value, "%0.7f  ", i * 4.0 * pi / 171.0);
      if (i % 5 == 0) expected += "\n\t";
      expected += value;
  }
  expected += "\n";
  // Short names: "light" and the element's index; else the element's name.
  char shortName[32];
  std::snprintf(shortName, sizeof shortName, "light%03d.dat", lamp);
  const std::string name = (TheRadianceSettings().flags & kRadShortNames) ? shortName : "Spot.dat";
  EXPECT_EQ(olx::testing::ReadText(folder + "/" + name), expected) << name;
  EXPECT_NE(olx::testing::ReadText(folder + "/spot.rad").find(name + " source.cal src_theta"), std::string::npos);
  }
}

// The sample house, all of it selected and its normals reversed (Ctrl+A,
// Modify > Reverse Normals), then File > Export as Radiance: every polygon
// faces where its object's normal now points, the walls holding windows
// too (before, those three kept their old facing while the other polygons
// turned). Checked on the written vertices (their winding's area vector
// against the model's normal) and by rtrace: a ray from 1 mm in front of
// each surface meets that surface, whose own normal (rtrace's unflipped
// -oN) points back at the ray; one from 1 mm behind meets its back.
TEST_F(RadianceZoneObjectsTest, ReversingTheWholeSampleHouseTurnsEveryPolygonItsWallsWithWindowsToo) {
  if (bin.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  StartWithSampleCopy("small_house");
  const std::string folder = olx::testing::TestFolder() + "/reversed";
  fs::create_directories(folder);
  Export(folder + "/before.rad");
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);  // Edit > Select > All (Ctrl+A)
  ASSERT_EQ(Do(cmd::kReverseNormals), 1);
  Export(folder + "/house.rad");
  const std::vector<WrittenPolygon> before = Polygons(olx::testing::ReadText(folder + "/before.rad"));
  const std::vector<WrittenPolygon> after = Polygons(olx::testing::ReadText(folder + "/house.rad"));
  ASSERT_EQ(after.size(), 29u);
  ASSERT_EQ(before.size(), after.size());
  int turned = 0, withWindows = 0;
  std::vector<std::string> rays;  // a polygon's two: from in front, from behind
  std::vector<Vector3D> normals;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const WrittenPolygon& p = after[i];
    SCOPED_TRACE(p.id);
    ASSERT_EQ(p.id, before[i].id);
    const int o = std::atoi(p.id.substr(p.id.size() - 5).c_str());
    ASSERT_TRUE(M().IsValidObject(o));
    const ObjectData& object = M().objects[o];
    EXPECT_TRUE(object.flags & kObjSurface);
    withWindows += (object.flags & kObjHasChildren) != 0;
    EXPECT_GT(Cosine(AreaVector(p.points), object.normal), 0.999) << "the polygon does not face its normal";
    turned += Cosine(AreaVector(before[i].points), object.normal) < -0.999;
    // A point 2 % in from the object's first corner along its two edges.
    const int first = object.firstNode, n = object.NodeCount();
    const Vector3D c = M().nodes[first].position;
    const Vector3D at =
        (c + (M().nodes[first + 1].position - c) * 0.02f + (M().nodes[first + n - 1].position - c) * 0.02f) * 0.001f;
    const Vector3D u = object.normal;
    normals.push_back(u);
    char line[256];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.6f %.6f\n%.6f %.6f %.6f %.6f %.6f %.6f\n",
                  double(at.x + u.x * 0.001f), double(at.y + u.y * 0.001f), double(at.z + u.z * 0.001f), double(-u.x),
                  double(-u.y), double(-u.z), double(at.x - u.x * 0.001f), double(at.y - u.y * 0.001f),
                  double(at.z - u.z * 0.001f), double(u.x), double(u.y), double(u.z));
    rays.push_back(line);
  }
  EXPECT_EQ(turned, 29) << "of 29 polygons, these turned with their normals";
  EXPECT_EQ(withWindows, 3);

  std::string octree;
  ASSERT_EQ(Run(folder, "oconv", {"house.rad"}, octree), 0) << err;
  EXPECT_EQ(err, "");
  // Each polygon as written, alone in a scene of its own (walls of two
  // zones lie on one another), traced from in front and from behind.
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(after[i].id);
    std::string scene = "void plastic grey 0 0 5 .5 .5 .5 0 0\ngrey polygon " + after[i].id + " 0 0 " +
                        std::to_string(3 * after[i].points.size());
    for (const Vector3D& q : after[i].points)
      scene += " " + std::to_string(q.x) + " " + std::to_string(q.y) + " " + std::to_string(q.z);
    olx::testing::WriteText(folder + "/one.rad", scene + "\n");
    ASSERT_EQ(Run(folder, "oconv", {"one.rad"}, octree), 0) << err;
    olx::testing::WriteText(folder + "/scene.oct", octree);
    std::string out;
    ASSERT_EQ(Run(folder, "rtrace", {"-h", "-ab", "0", "-oNs", "scene.oct"}, out, rays[i]), 0) << err;
    std::istringstream rows(out);
    for (const char* side : {"from the front", "from behind"}) {
      double nx = 0, ny = 0, nz = 0;
      std::string surface;
      ASSERT_TRUE(rows >> nx >> ny >> nz >> surface) << out;
      EXPECT_EQ(surface, after[i].id) << side;
      // rtrace gives the surface's own normal, whichever side the ray met.
      EXPECT_GT(Cosine({nx, ny, nz}, normals[i]), 0.999) << side;
    }
  }
}

// A light whose two nodes are at one spot has no length for a tube: it is
// written as a light of one node is, a sphere of its radius (a zero-length
// cylinder stopped rtrace with "illegal source for cylinder"); a repeated
// node inside a tube light's polyline writes no cylinder either. Radiance
// compiles and traces the scene without a word, and the floor 2.4 m under
// the lamp gets by hand pi L f (r / d)^2, with L = 1000 lm / 179 / pi /
// (4 pi r^2), the flat profile's factor f = 4 pi / 19, r = 0.05 m and
// d = 2.4 m.
TEST_F(RadianceZoneObjectsTest, ALightWithItsNodesTogetherIsASphereRadianceTraces) {
  if (bin.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const int lamp = Element("Lamp", kLight, 50.0f, 1000.0f);
  const int tube = Element("Tube", kLight, 13.0f, 1000.0f);
  const int plain = Element("Plain", kFloor, 0.0f);
  Add(kFloor, kObjSurface | kObjClosed, plain, {{0, 0, 0}, {9000, 0, 0}, {9000, 4000, 0}, {0, 4000, 0}});
  const int together = Add(kLight, 0, lamp, {{2000, 2000, 2400}, {2000, 2000, 2400}});
  // Far off, so that it adds nothing to be seen at the lamp's test point.
  const int bent =
      Add(kLight, 0, tube, {{60000, 1000, 2500}, {61000, 1000, 2500}, {61000, 1000, 2500}, {61000, 2000, 2500}});
  for (const int mode : {1, 2, 3}) {
    SCOPED_TRACE("light mode " + std::to_string(mode));
    const std::string folder = olx::testing::TestFolder() + "/together" + std::to_string(mode);
    fs::create_directories(folder);
    Export(folder + "/house.rad", mode);
    const std::string text = olx::testing::ReadText(folder + "/house.rad");
    EXPECT_EQ(Primitive(text, "cylinder", together), "");
    EXPECT_NE(Primitive(text, "sphere", together).find("4\n \t2.00000 2.00000 2.40000\n \t0.05000"), std::string::npos)
        << text;
    // The bent tube: one cylinder to the corner, the sphere there (twice:
    // at each node of the two), one cylinder on.
    std::string kinds;
    for (std::size_t at = text.find("\nTube "); at != std::string::npos; at = text.find("\nTube ", at + 1))
      kinds += text.substr(at + 6, 2);
    EXPECT_EQ(kinds, "cyspspcy");
    EXPECT_NE(Primitive(text, "cylinder", bent), "");
    std::string octree;
    ASSERT_EQ(Run(folder, "oconv", {"house.rad"}, octree), 0) << err;
    EXPECT_EQ(err, "");
    if (mode == 3) continue;  // markers: no light until the run control puts fittings in
    olx::testing::WriteText(folder + "/scene.oct", octree);
    const auto lit = Trace(folder, {"-I", "-ab", "0", "-ov"}, "2 2 0 0 0 1\n");
    EXPECT_EQ(err, "");
    ASSERT_EQ(lit.size(), 1u);
    const double r = 0.05, d = 2.4;
    const double L = 1000.0 / 179.0 / M_PI / (4.0 * M_PI * r * r);
    const double byHand = M_PI * L * (4.0 * M_PI / 19.0) * (r / d) * (r / d);
    EXPECT_NEAR(lit[0][0], byHand, 0.005 * byHand);
  }
}

}  // namespace radiance_zone_objects_window
