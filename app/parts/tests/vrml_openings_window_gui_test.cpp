// Walls with windows in an exported world, through the real main window
// (File > Export, VRML filter) on the sample house: view3dscene draws every
// face without failing to triangulate one, in VRML 2.0 and 1.0.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <string>

#include "app/parts/tests/vrml_export_window_fixture.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app::test_support;

namespace vrml_openings_window {

namespace fs = std::filesystem;

// What view3dscene says while it draws the world once (under xvfb-run).
std::string ViewerWarnings(const std::string& world, const std::string& shot) {
  const QString viewer = QStandardPaths::findExecutable(QStringLiteral("view3dscene"));
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (viewer.isEmpty() || xvfb.isEmpty()) return "skip";
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(xvfb, {QStringLiteral("-a"), viewer, QString::fromStdString(world), QStringLiteral("--screenshot"),
                 QStringLiteral("0"), QString::fromStdString(shot)});
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return "view3dscene did not finish";
  }
  return QString::fromLocal8Bit(p.readAll()).toStdString();
}

struct VrmlOpeningsWindowTest : VrmlExportWindowFixture {};

TEST_F(VrmlOpeningsWindowTest, WallsWithWindowsAreDrawnWithoutTriangulationFailures) {
  if (ViewerWarnings("/dev/null", "/dev/null") == "skip") GTEST_SKIP() << "view3dscene or xvfb-run is missing";
  OpenSample("small_house");
  for (int version : {0, 1}) {
    SCOPED_TRACE(version);
    const std::string folder = olx::testing::TestFolder() + "/openings" + std::to_string(version);
    fs::create_directories(folder);
    ExportWorld(folder + "/house.wrl", [version](olx::exchange::VrmlOptionsDialog& d) {
      d.List("ComboBoxWrlVersion")->setCurrentIndex(version);
    });
    ASSERT_FALSE(olx::testing::ReadText(folder + "/house.wrl").empty());
    const std::string said = ViewerWarnings(folder + "/house.wrl", folder + "/house.png");
    EXPECT_EQ(said.find("Triangulation"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(folder + "/house.png")) << said;
  }
}

}  // namespace vrml_openings_window
