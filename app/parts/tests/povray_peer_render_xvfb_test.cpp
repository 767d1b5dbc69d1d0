// A POV-Ray export with "Invoke POVRay program" asked for by another
// program on the real socket, and by a dropped script, on a screen (Xvfb):
// the real povray renders the picture beside the scene and then ends by
// itself. Nobody is there to close a picture window, so povray is not told
// to show one and wait (as it is for a user's own export): unattended
// exports used to leave one povray a run, each waiting for its window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "exchange/povray_export.h"
#include "model/model3d.h"
#include "scripting/script_host.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

namespace fs = std::filesystem;
using olx::exchange::PovRayExportSettings;
using olx::exchange::ThePovRaySettings;

int32_t SendToTheProgram(const std::string& text) {
  int32_t answer = -1;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    answer = c.Execute(QByteArray::fromStdString(text), 20000);
    c.Disconnect(2000);
  });
  return answer;
}

// The processes, by their /proc entries, with an argument that names
// `file` (as it is or in quotes).
std::vector<std::string> ProcessesNaming(const std::string& file) {
  std::vector<std::string> found;
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    pid.toInt(&number);
    if (!number) continue;
    QFile f("/proc/" + pid + "/cmdline");
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& a : f.readAll().split('\0'))
      if (a.toStdString().find(file) != std::string::npos) found.push_back(pid.toStdString());
  }
  return found;
}

// This process's children that have ended and were never reaped.
int UnreapedChildren() {
  int count = 0;
  const QByteArray self = QByteArray::number(::getpid());
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f("/proc/" + pid + "/stat");
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray stat = f.readAll();
    // pid (comm) state ppid ...: the name may hold blanks, so read after ')'.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 1 && rest[0] == "Z" && rest[1] == self) ++count;
  }
  return count;
}

struct PovRayPeerRenderTest : test_support::MainWindowTest {
  PovRayExportSettings kept;
  void SetUp() override {
    if (!fs::exists("/usr/bin/povray")) GTEST_SKIP() << "povray is not installed";
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("box_room");
    kept = ThePovRaySettings();
  }
  void TearDown() override {
    ThePovRaySettings() = kept;
    MainWindowTest::TearDown();
  }
};

TEST_F(PovRayPeerRenderTest, ARenderForAPeerOrAScriptEndsOnceThePictureIsWritten) {
  PovRayExportSettings& settings = ThePovRaySettings();
  settings.flags = olx::exchange::kPovRun | olx::exchange::kPovMaterials | olx::exchange::kPovGround |
                   olx::exchange::kPovCurrentView;
  settings.action = 0;  // "Render Image"
  settings.imageWidth = 80;
  settings.imageHeight = 60;
  const std::string folder = olx::testing::TestFolder() + "/unattended renders";
  fs::create_directories(folder);
  const std::string script = folder + "/export.scr";
  olx::testing::WriteText(script, "cmd('model.export.pov " + folder + "/by script.pov')\n");
  const struct {
    const char* what;
    std::string scene;
    std::function<void()> run;
  } cases[] = {
      {"another program on the socket", folder + "/by peer.pov",
       [&] { EXPECT_EQ(SendToTheProgram("model.export.pov " + folder + "/by peer.pov"), olx::dde::kAcknowledged); }},
      {"a dropped script", folder + "/by script.pov", [&] { olx::scripting::RunDroppedScript(script); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    EXPECT_EQ(M().remoteCommand, 0);
    ASSERT_TRUE(fs::exists(c.scene));
    // The picture is rendered beside the scene ...
    const std::string picture = c.scene.substr(0, c.scene.size() - 4) + ".png";
    ASSERT_EVENTUALLY_WITHIN(fs::exists(picture) && fs::file_size(picture) > 0, 60000);
    // ... and povray ends by itself, leaving nothing behind.
    ASSERT_EVENTUALLY_WITHIN(ProcessesNaming(c.scene).empty(), 30000);
    EXPECT_EQ(UnreapedChildren(), 0);
  }
}

}  // namespace
}  // namespace olx::app
