// The VRML export's viewpoints through the real main window: the quick
// export with "Use current model view" and "Include camera views" ticked in
// its options dialog writes the model view as "Model" and each camera as a
// viewpoint named after its material (numbered when cameras share one),
// turned as a hand calculation of the look-at rotation gives, and the world
// loads in an independent reader (tovrmlx3d) without a warning.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/solar/shadow_projection.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/vrml_settings_keys.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

struct VrmlViewpointsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    WriteSetting(orielux_settings::kVrmlBrowser, "/bin/true");
    saved = olx::exchange::TheVrmlSettings();
  }
  void TearDown() override {
    // The dialog's OK keeps its options for the rest of the run: the next
    // tests start from the ones before.
    olx::exchange::TheVrmlSettings() = saved;
    SetFileDialogFunction({});
    WriteSetting(orielux_settings::kVrmlBrowser, "");
    MainWindowTest::TearDown();
  }
  // The quick export to `path` with the dialog's boxes for the current view,
  // the cameras and (when `v1`) VRML 1.0 set; the file's text.
  std::string Export(const std::string& path, bool v1) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    bool asked = false;
    WhenShown<olx::exchange::VrmlOptionsDialog>([&asked, v1](olx::exchange::VrmlOptionsDialog* d) {
      asked = true;
      d->Box(olx::exchange::kVrmlCurrentView)->setChecked(true);
      d->Box(olx::exchange::kVrmlCameraViews)->setChecked(true);
      d->Box(olx::exchange::kVrmlSeparateFiles)->setChecked(false);
      d->Box(olx::exchange::kVrmlRunBrowser)->setChecked(false);
      if (QComboBox* version = d->List("ComboBoxWrlVersion")) version->setCurrentIndex(v1 ? 1 : 0);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "&OK") return b->click();
      ADD_FAILURE() << "no OK button";
    });
    Do(cmd::kQuickVrml);
    EXPECT_TRUE(asked);
    return fs::exists(path) ? olx::testing::ReadText(path) : std::string();
  }
  // Problems tovrmlx3d reports reading `file` ("skip" when not installed).
  static std::string ReaderProblems(const std::string& file) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("tovrmlx3d"));
    if (reader.isEmpty()) return "skip";
    QProcess p;
    p.start(reader, {QString::fromStdString(file), QStringLiteral("--encoding"), QStringLiteral("classic")});
    if (!p.waitForFinished(30000)) return "tovrmlx3d did not finish";
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.exitCode() != 0 || err.contains("Warning", Qt::CaseInsensitive) || err.contains("Error", Qt::CaseInsensitive))
      return "exit " + std::to_string(p.exitCode()) + ": " + err.toStdString();
    return "";
  }
  olx::exchange::VrmlExportSettings saved;
};

TEST_F(VrmlViewpointsWindowTest, TheModelViewAndTheCamerasAreViewpointsTurnedAsALookAtGives) {
  OpenSample("small_house");
  // Two cameras of one material: one looking south (eye north of its target,
  // along model -y), one looking north (along +y, VRML's own -z).
  const int element = M().objects[0].material;
  const int south = AddObject(kCamera, kObjLine, {{3000, 9000, 1500}, {3000, 2000, 1500}});
  const int north = AddObject(kCamera, kObjLine, {{3000, -5000, 1500}, {3000, 2000, 1500}});
  M().objects[south].material = element;
  M().objects[north].material = element;
  const std::string name = program.Library().GetName(element);
  const std::string folder = olx::testing::TestFolder() + "/views";
  fs::create_directories(folder);

  const std::string v2 = Export(folder + "/house.wrl", false);
  ASSERT_FALSE(v2.empty());
  EXPECT_NE(v2.find("\n# Camera Views."), std::string::npos);
  EXPECT_NE(v2.find("\nViewpoint { # -1.\n\tdescription\t\"Model\"\n"), std::string::npos) << v2.substr(0, 1500);
  // Looking along model -y: a half turn about the up axis; along +y: no turn.
  const std::string first = "\nViewpoint { # " + std::to_string(south) + ".\n\tdescription\t\"" + name + " [1]\"\n";
  const std::string second = "\nViewpoint { # " + std::to_string(north) + ".\n\tdescription\t\"" + name + " [2]\"\n";
  const size_t a = v2.find(first), b = v2.find(second);
  ASSERT_NE(a, std::string::npos) << v2.substr(0, 2000);
  ASSERT_NE(b, std::string::npos);
  EXPECT_NE(v2.find("\torientation 0.000  1.000  0.000  3.142\n", a), std::string::npos);
  EXPECT_EQ(v2.find("\torientation 1.000  0.000  0.000  0.000\n", b), v2.find("\torientation", b));
  EXPECT_EQ(ReaderProblems(folder + "/house.wrl"), "") << "tovrmlx3d reads the VRML 2.0 world";

  const std::string v1 = Export(folder + "/house1.wrl", true);
  ASSERT_EQ(v1.rfind("#VRML V1.0 ascii\n", 0), 0u) << v1.substr(0, 200);
  EXPECT_NE(v1.find("PerspectiveCamera { # -1.\n"), std::string::npos);
  EXPECT_NE(v1.find("PerspectiveCamera { # " + std::to_string(south) + ".\n"), std::string::npos);
  EXPECT_EQ(ReaderProblems(folder + "/house1.wrl"), "") << "tovrmlx3d reads the VRML 1.0 world";
}

// With the shadows shown and their daily sun path on, the world carries the
// site's sun-path diagram: date lines and hour lines, as lines a reader takes.
TEST_F(VrmlViewpointsWindowTest, WithTheShadowsSunPathShownTheWorldCarriesTheSunPathDiagram) {
  OpenSample("small_house");
  ShadowSettings& shadows = TheShadowSettings();
  const int32_t flags = shadows.displayFlags;
  const int mode = M().displayMode;
  shadows.displayFlags |= kShadeDaySunPath;
  M().displayMode = 1;
  const std::string folder = olx::testing::TestFolder() + "/sunpath";
  fs::create_directories(folder);
  const std::string v2 = Export(folder + "/house.wrl", false);
  shadows.displayFlags = flags;
  M().displayMode = mode;
  ASSERT_FALSE(v2.empty());
  const size_t dates = v2.find("\n\t\t# Date Lines.\n"), hours = v2.find("\n\t\t# Hour Lines.\n");
  ASSERT_NE(dates, std::string::npos);
  ASSERT_NE(hours, std::string::npos);
  EXPECT_LT(dates, hours);
  EXPECT_NE(v2.find("IndexedLineSet", hours), std::string::npos) << "hour lines are drawn";
  // Every hour-line segment runs above the horizon (model z 0): none joins
  // the sunrise or sunset points the sun is held at for an hour when it is
  // not up (before, 109 of the 566 segments lay on the horizon).
  const olx::exchange::VrmlExportSettings& used = olx::exchange::TheVrmlSettings();
  const double horizon = (0.0 - double(used.origin.z)) * double(used.scale);
  int segments = 0, onHorizon = 0;
  for (size_t at = v2.find("point [", hours); at != std::string::npos; at = v2.find("point [", at + 1)) {
    double a[3] = {}, b[3] = {};
    if (std::sscanf(v2.c_str() + at, "point [ %lf %lf %lf, %lf %lf %lf", a, a + 1, a + 2, b, b + 1, b + 2) != 6)
      continue;
    ++segments;
    if (a[1] - horizon < 1e-4 || b[1] - horizon < 1e-4) ++onHorizon;
  }
  EXPECT_GT(segments, 100);
  EXPECT_EQ(onHorizon, 0) << "of " << segments << " hour-line segments";
  EXPECT_EQ(ReaderProblems(folder + "/house.wrl"), "");
}

}  // namespace
