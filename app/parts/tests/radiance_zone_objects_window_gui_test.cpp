// The Radiance zone geometry through the real main window (File > Export,
// Radiance filter, the options dialog OK'd), read back by Radiance's own
// programs: a reversed wall is written from its last node to its first;
// planar lights shine to the side their normal (or reversed normal) faces;
// a closed rail is a ring of cylinders and spheres; an appliance with an
// octree beside the export is an instance of it, placed and turned as
// aimed; lights without a radius or without output are reported in the
// modelling-discrepancy log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>


#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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

}  // namespace radiance_zone_objects_window
