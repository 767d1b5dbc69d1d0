// The VRML export's file layout through the real main window (File >
// Export, VRML filter): part files per
// material or per zone chosen in its options dialog, inlined by the main
// file and each read by an independent reader (tovrmlx3d); lights written as
// lights, the attribute legend beside the model, and Display > As VRML Scene
// writing the preview world and handing it to the stored browser.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>

#include <sys/stat.h>

#include <filesystem>
#include <cstdio>
#include <functional>
#include <regex>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/parts/tests/vrml_export_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/vrml_settings_keys.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_view_record.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_view.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace vrml_parts_window {

namespace fs = std::filesystem;
using olx::exchange::VrmlOptionsDialog;

struct VrmlPartsWindowTest : VrmlExportWindowFixture {
  void Export(const std::string& path, const std::function<void(VrmlOptionsDialog&)>& set) { ExportWorld(path, set); }
  // The names a main file inlines ("url" in 2.0, "name" in 1.0).
  static std::set<std::string> Inlined(const std::string& text, bool v1) {
    std::set<std::string> names;
    const std::regex line(v1 ? "\\tWWWInline \\{\\n\\t\\tname \"([^\"]+)\"" : "\\nInline \\{\\n\\turl \"([^\"]+)\"");
    for (std::sregex_iterator i(text.begin(), text.end(), line), end; i != end; ++i) names.insert((*i)[1]);
    return names;
  }
};

TEST_F(VrmlPartsWindowTest, SeparateFilesPerMaterialOrZoneAreInlinedAndEachReads) {
  OpenSample("small_house");
  struct Case {
    const char* folder;
    bool v1, byMaterial, shortNames;
  };
  for (const Case c : {Case{"material2", false, true, false}, Case{"zone1", true, false, false},
                       Case{"short2", false, false, true}}) {
    SCOPED_TRACE(c.folder);
    const std::string folder = olx::testing::TestFolder() + "/" + c.folder;
    fs::create_directories(folder);
    Export(folder + "/house.wrl", [c](VrmlOptionsDialog& d) {
      d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(true);
      d.Box(olx::exchange::kVrmlShortNames)->setChecked(c.shortNames);
      d.List("ComboBoxWrlVersion")->setCurrentIndex(c.v1 ? 1 : 0);
      d.List("ComboBoxWrlSeparate")->setCurrentIndex(c.byMaterial ? 0 : 1);
    });
    const std::string main = olx::testing::ReadText(folder + "/house.wrl");
    ASSERT_FALSE(main.empty());
    EXPECT_NE(main.find(c.byMaterial ? "\n# Materials." : "\n# Model Zones."), std::string::npos) << main.substr(0, 2000);
    const std::set<std::string> parts = Inlined(main, c.v1);
    ASSERT_FALSE(parts.empty()) << main.substr(0, 3000);
    if (!c.byMaterial) {
      // One part per shown zone holding objects.
      std::set<int> zones;
      for (int k = 0; k < M().GetObjectCount(); ++k)
        if (M().objects[k].type != kVoid && M().objects[k].type != kCamera && M().objects[k].type != kSpeaker)
          zones.insert(M().objects[k].zone);
      EXPECT_EQ(parts.size(), zones.size());
    }
    for (const std::string& part : parts) {
      if (c.shortNames) {
        EXPECT_TRUE(std::regex_match(part, std::regex("Part[0-9]{3}\\.wrl"))) << part;
      }
      const std::string text = olx::testing::ReadText(folder + "/" + part);
      ASSERT_EQ(text.rfind(c.v1 ? "#VRML V1.0 ascii\n" : "#VRML V2.0 utf8\n", 0), 0u) << part;
      EXPECT_NE(text.find("# Object List."), std::string::npos) << part;
      EXPECT_EQ(Problems(folder + "/" + part), "") << part;
    }
    EXPECT_EQ(Problems(folder + "/house.wrl"), "");
  }
}

TEST_F(VrmlPartsWindowTest, LightsAreLightsAndTheAttributeLegendStandsBesideTheModel) {
  OpenSample("small_house");
  const int element = M().objects[0].material;
  const int point = AddObject(kLight, 0, {{2000, 2000, 2400}});
  const int spot = AddObject(kLight, kObjLine, {{3000, 3000, 2400}, {3000, 3000, 0}});
  M().objects[point].material = M().objects[spot].material = element;
  M().displayMode = 8;  // the model view shows object attribute values
  M().valueRangeMin = 0.0f;
  M().valueRangeMax = 50.0f;
  const std::string folder = olx::testing::TestFolder() + "/lights";
  fs::create_directories(folder);
  Export(folder + "/lit.wrl", [](VrmlOptionsDialog& d) {
    d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
    d.Box(olx::exchange::kVrmlLights)->setChecked(true);
    d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
  });
  const std::string text = olx::testing::ReadText(folder + "/lit.wrl");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\nPointLight {\n"), std::string::npos);
  EXPECT_NE(text.find("\nSpotLight {\n"), std::string::npos);
  // The spot hangs 2.4 m up and points straight down: along VRML's -y.
  const std::size_t spotAt = text.find("\nSpotLight {\n");
  ASSERT_NE(spotAt, std::string::npos);
  float dx = 1, dy = 0, dz = 1;
  ASSERT_EQ(std::sscanf(text.c_str() + text.find("\tdirection ", spotAt), "\tdirection %f %f %f", &dx, &dy, &dz), 3);
  EXPECT_NEAR(dx, 0.0f, 1e-3f);
  EXPECT_NEAR(dz, 0.0f, 1e-3f);
  EXPECT_LT(dy, 0.0f);
  // Eleven legend labels from the top of the range down: 50.0, 45.0 ... 0.0.
  std::size_t at = 0;
  for (int i = 10; i >= 0; --i) {
    char label[32];
    std::snprintf(label, sizeof label, "\"%0.1f\"", 5.0 * i);
    const std::size_t next = text.find(label, at);
    ASSERT_NE(next, std::string::npos) << label;
    at = next;
  }
  EXPECT_EQ(Problems(folder + "/lit.wrl"), "");
}

// "Simulate current OpenGL display settings" with the OpenGL view in the
// sketch style (repeated strokes in segments): the outlines are written as
// strokes, several to an edge, each a polyline of segments.
TEST_F(VrmlPartsWindowTest, TheOpenGLSketchStyleIsWrittenAsStrokesOfSegments) {
  OpenSample("small_house");
  GLViewRecord& view = window->Part<OpenGLParts>()->View().Renderer().view;
  view.displayFlags |= kGLSketchLines | kGLSegmentLines;
  view.strokeCount = 3;
  view.segmentLength = 500.0f;
  const std::string folder = olx::testing::TestFolder() + "/sketch";
  fs::create_directories(folder);
  Export(folder + "/sketch.wrl", [](VrmlOptionsDialog& d) {
    d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
    d.Box(olx::exchange::kVrmlSimulateOpenGL)->setChecked(true);
    d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
  });
  const std::string text = olx::testing::ReadText(folder + "/sketch.wrl");
  ASSERT_FALSE(text.empty());
  std::size_t outlines = 0, at = 0, longest = 0;
  while ((at = text.find("\nShape { # Outline ", at)) != std::string::npos) {
    ++outlines;
    const std::size_t index = text.find("coordIndex [ \n", at), end = text.find("]", index);
    std::istringstream numbers(text.substr(index + 15, end - index - 15));
    std::size_t n = 0;
    for (int k; numbers >> k;) ++n;
    longest = std::max(longest, n);
    at = end;
  }
  EXPECT_GT(outlines, 30u) << text.substr(0, 3000);
  EXPECT_GT(longest, 3u) << "a long edge is a stroke of several segments";
  EXPECT_EQ(Problems(folder + "/sketch.wrl"), "");
}

// Sketch outlines with a jitter of 0 move no point: the world is the one
// written with unjittered strokes (line ends extended by nothing in place of
// sketch outlines), number for number; with a jitter of 80 mm it is not.
TEST_F(VrmlPartsWindowTest, SketchOutlinesWithNoJitterWriteTheUnjitteredWorld) {
  OpenSample("small_house");
  DrawGLClass& gl = window->Part<OpenGLParts>()->View().Renderer();
  GLViewRecord& view = gl.view;
  view.strokeCount = 1;
  view.segmentLength = 500.0f;
  const std::string folder = olx::testing::TestFolder() + "/still";
  fs::create_directories(folder);
  auto world = [&](const std::string& name, bool sketch, float jitter) {
    view.displayFlags = (view.displayFlags & ~(kGLSketchLines | kGLExtendLines)) | kGLSegmentLines;
    view.displayFlags |= sketch ? kGLSketchLines : kGLExtendLines;
    view.extension = 0.0f;
    gl.extensionSize = 0.0f;
    view.jitter = jitter;
    gl.jitterSize = jitter;
    Export(folder + "/" + name, [](VrmlOptionsDialog& d) {
      d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
      d.Box(olx::exchange::kVrmlSimulateOpenGL)->setChecked(true);
      d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
    });
    // The header's date line and the Info node's date aside: two exports
    // may fall in different seconds.
    const std::regex date("\n#[^\n]*[0-9]{1,2}:[0-9]{2}[^\n]*"), infoDate("Date: [^\"\n]*");
    return std::regex_replace(std::regex_replace(olx::testing::ReadText(folder + "/" + name), date, "\n#"), infoDate,
                              "Date:");
  };
  const std::string plain = world("plain.wrl", false, 0.0f);
  ASSERT_NE(plain.find("\nShape { # Outline "), std::string::npos);
  EXPECT_EQ(world("none.wrl", true, 0.0f), plain);
  EXPECT_NE(world("shaky.wrl", true, 80.0f), plain);
  EXPECT_EQ(Problems(folder + "/none.wrl"), "");
}

// The options dialog's sky, "&No collision detection" and polygon
// transparency: each sky choice writes its sun and background, no collision
// wraps the scene in a Collision group that collides with nothing, and the
// transparency slider is a floor under every material's own (t + (1 - t) m).
TEST_F(VrmlPartsWindowTest, SkyCollisionAndTransparencyFollowTheDialog) {
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/sky";
  fs::create_directories(folder);
  struct Case {
    int sky;
    const char* background;  // "" none
    bool sun;
  };
  const Case cases[] = {{0, "", false},
                        {1, "\nBackground {\n\t}\n", true},
                        {2, "\tskyColor [ 0.4 0.4 1.0 ]\n", true},
                        {3, "\tskyColor [ 0.1 0.1 1.0 ]\n", true},
                        {4, "\tskyColor [ 0.5 0.25 0.0 ]\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sky);
    const std::string path = folder + "/sky" + std::to_string(c.sky) + ".wrl";
    Export(path, [&c](VrmlOptionsDialog& d) {
      d.Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
      d.Box(olx::exchange::kVrmlNoCollision)->setChecked(c.sky == 4);
      d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
      d.List("ComboBoxWrlSky")->setCurrentIndex(c.sky);
      d.findChild<QSlider*>("TrackBarWrlTansp")->setValue(c.sky == 4 ? 50 : 0);
    });
    const std::string text = olx::testing::ReadText(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("\nDirectionalLight { # Direct Sun.\n") != std::string::npos, c.sun);
    if (*c.background) EXPECT_NE(text.find(c.background), std::string::npos) << text.substr(0, 1500);
    else EXPECT_EQ(text.find("Background {"), std::string::npos);
    const bool collision = text.find("\nCollision {\n") != std::string::npos;
    EXPECT_EQ(collision, c.sky == 4);
    if (c.sky == 4) {
      EXPECT_NE(text.find("\tcollide FALSE\n"), std::string::npos);
      // Opaque materials at the floor, the glazing of 0.86 at 0.5 + 0.5 x 0.86.
      EXPECT_NE(text.find("transparency  0.500\n"), std::string::npos);
      EXPECT_NE(text.find("transparency  0.930\n"), std::string::npos);
      EXPECT_EQ(text.find("transparency  0.000\n"), std::string::npos);
    } else {
      EXPECT_NE(text.find("transparency  0.860\n"), std::string::npos);
    }
    EXPECT_EQ(Problems(path), "");
  }
}

TEST_F(VrmlPartsWindowTest, AsVrmlSceneWritesThePreviewWorldAndHandsItToTheStoredBrowser) {
  OpenSample("small_house");
  const std::string noted = olx::testing::TestFolder() + "/browser-got";
  const std::string browser = olx::testing::TestFolder() + "/browser.sh";
  olx::testing::WriteText(browser, "#!/bin/sh\nprintf '%s' \"$1\" > '" + noted + "'\n");
  ::chmod(browser.c_str(), 0755);
  WriteSetting(orielux_settings::kVrmlBrowser, browser);
  WhenShown<VrmlOptionsDialog>([](VrmlOptionsDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == "&OK") return b->click();
  });
  EXPECT_EQ(Do(cmd::kVrmlPreview), 1);
  ASSERT_EVENTUALLY_WITHIN(fs::exists(noted), 10000);
  const std::string world = olx::testing::ReadText(noted);
  EXPECT_EQ(fs::path(world).filename(), "Orielux.wrl");
  ASSERT_TRUE(fs::exists(world)) << world;
  const std::string text = olx::testing::ReadText(world);
  EXPECT_EQ(text.rfind("#VRML V", 0), 0u);
  EXPECT_NE(text.find("Created by: "), std::string::npos);
  EXPECT_EQ(Problems(world), "");
}

}  // namespace vrml_parts_window
