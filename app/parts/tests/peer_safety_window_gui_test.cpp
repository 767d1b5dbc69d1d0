// Another program on the program's real socket, as the place search or a
// user's tool talks to it: a client that leaves while its command waits in
// an event loop of its own is forgotten without harm (its late answer goes
// nowhere, the next client is served); a command longer than the language
// allows is refused whole instead of saving to a cut path; and commands
// that once opened "Please Locate ..." and options dialogs (the Radiance
// scene and octree exports, the EnergyPlus export, the adjacency
// calculation) now run without any modal dialog, taking their defaults and
// saying in the error log what was not asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <chrono>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/thermal/energyplus_export.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/error_log_window.h"
#include "app/window/preferences_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "exchange/radiance_settings.h"
#include "model/model3d.h"
#include "scripting/script_host.h"
#include "testing/file_contents.h"
#include "testing/long_paths.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One conversation of a client on its own thread: each text's answer.
std::vector<int32_t> Send(const std::vector<std::string>& texts, int timeoutMs = 20000) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing(
      [&] {
        DDEClient c;
        if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
        for (const std::string& t : texts) answers.push_back(c.Execute(QByteArray::fromStdString(t), timeoutMs));
        c.Disconnect(2000);
      },
      timeoutMs * int(texts.size()) + 10000);
  return answers;
}

struct PeerSafetyWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
  }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }
};

}  // namespace

TEST_F(PeerSafetyWindowTest, AClientThatLeavesWhileItsCommandWaitsIsForgottenSafely) {
  for (int round = 0; round < 3; ++round) {
    DDEClient::Error error = DDEClient::Error::None;
    int32_t answer = -1;
    olx::testing::RunClientWhileServing([&] {
      DDEClient c;
      if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
      // The command waits in an event loop of its own, as a dialog or a
      // long run does; the client gives up and goes meanwhile.
      answer = c.Execute("pause 600", 100);
      error = c.LastError();
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(error, DDEClient::Error::TimedOut);
    // The command ended after the client had left: its answer went nowhere,
    // and the connection is gone.
    const Clock::time_point start = Clock::now();
    while (program.Service().ConnectionCount() > 0 && Clock::now() - start < std::chrono::seconds(5))
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(program.Service().ConnectionCount(), 0);
  }
  // The service goes on serving.
  EXPECT_EQ(Send({"set.zone.name 1 Served", "end"}), (std::vector<int32_t>{olx::dde::kAcknowledged, olx::dde::kAcknowledged}));
  EXPECT_STREQ(M().GetZoneName(1, 0), "Served");
}

TEST_F(PeerSafetyWindowTest, ACommandLongerThan511CharactersIsRefusedWholeAndNothingIsReplaced) {
  const std::string keep = olx::testing::LongFolder("model.savea ", "/keep.olx", 511) + "/keep.olx";
  olx::testing::WriteText(keep, "unrelated file");
  // Cut at 511 characters this would be "model.savea .../keep.olx".
  const std::string command = "model.savea " + keep + ".new-version.olx";
  ASSERT_EQ(("model.savea " + keep).size(), 511u);
  EXPECT_EQ(Send({command}), (std::vector<int32_t>{olx::dde::kBusy}));
  EXPECT_EQ(olx::testing::ReadText(keep), "unrelated file");
  EXPECT_FALSE(fs::exists(keep + ".new-version.olx"));
  EXPECT_NE(Log().find("Command not run: it is " + std::to_string(command.size()) + " characters long"),
            std::string::npos)
      << Log();
  // 511 characters exactly still run.
  const std::string exact = "model.savea " + keep;
  EXPECT_EQ(Send({exact}), (std::vector<int32_t>{olx::dde::kAcknowledged}));
  EXPECT_NE(olx::testing::ReadText(keep), "unrelated file");
}

TEST_F(PeerSafetyWindowTest, ExportsAndCalculationsNeverWaitOnADialog) {
  // Nothing configured: no Radiance folder, no EP-Launch, no Lumora found,
  // so each would ask the user to locate a program.
  WriteSetting(orielux_settings::kRadianceFolder, olx::testing::TestFolder() + "/no-radiance");
  olx::app::RadianceExportSettings& radiance = olx::app::TheRadianceSettings();
  const olx::app::RadianceExportSettings savedRadiance = radiance;
  EnergyPlusOptions& energyPlus = TheEnergyPlusOptions();
  const int32_t savedEnergyPlus = energyPlus.flags;
  energyPlus.flags |= kIdfAutoRun;
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  ASSERT_EQ(Send({"weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"}),
            (std::vector<int32_t>{olx::dde::kAcknowledged}));
  const std::string out = olx::testing::TestFolder() + "/exports";
  fs::create_directories(out);

  // What each would have asked is named in the error log (which a command
  // that checks the model may start afresh, so it is read after each).
  const struct {
    const char* what;
    std::string command;
    int action;  // the Radiance export's action
    const char* written;
    const char* notAsked;
    int32_t answer = olx::dde::kAcknowledged;
  } cases[] = {
      {"the Radiance scene, rendered", "model.export.rad " + out + "/render.rad", olx::app::kRadInteractive,
       "render.rad", "\"Please Locate RADIANCE Application - rad\" was not shown"},
      // No octree without Radiance: the answer is failed.
      {"the Radiance octree", "model.export.oct " + out + "/scene.oct", olx::app::kRadSaveOnly, nullptr,
       "\"Please Locate RADIANCE Application - rad\" was not shown", olx::dde::kBusy},
      {"the EnergyPlus file, run", "model.export.doe " + out + "/house.idf", olx::app::kRadSaveOnly, "house.idf",
       "was not shown"},
      {"the adjacencies", "calc.adj", olx::app::kRadSaveOnly, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    radiance.flags |= olx::app::kRadRunFile;
    radiance.action = c.action;
    ModalDialogsSeen dialogs;
    const Clock::time_point start = Clock::now();
    const std::vector<int32_t> answers = Send({c.command}, 15000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], c.answer) << Log();
    EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 15000);
    if (c.written) {
      EXPECT_TRUE(fs::exists(out + "/" + c.written));
    }
    if (c.notAsked) {
      EXPECT_NE(Log().find(c.notAsked), std::string::npos) << Log();
    }
    EXPECT_EQ(M().remoteCommand, 0);
  }
  // A peer's menu command that opens an options dialog takes the stored
  // options rather than waiting.
  {
    ModalDialogsSeen dialogs;
    EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.adj"), 1);
    EXPECT_TRUE(dialogs.titles.empty());
  }
  radiance = savedRadiance;
  energyPlus.flags = savedEnergyPlus;
}

// The safety net: a modal dialog that some part shows while a peer's
// command runs is closed with its Cancel at once and named in the log; the
// command and the conversation go on.
TEST_F(PeerSafetyWindowTest, AModalDialogShownDuringAPeersCommandIsClosedAndNamed) {
  QDialog dialog(window.get());
  dialog.setWindowTitle("Some Options");
  M().remoteCommand = kRemoteCommand;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  M().remoteCommand = 0;
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 2000);
  EXPECT_NE(Log().find("\"Some Options\" was not shown"), std::string::npos) << Log();
}

// The same for a script's commands: a dropped script that computes the
// adjacencies and exports a scene to render meets no dialog, the error log
// (which the adjacencies start afresh) names what was not asked, and the
// script goes on to its end.
TEST_F(PeerSafetyWindowTest, AScriptsCommandsNeverWaitOnADialog) {
  WriteSetting(orielux_settings::kRadianceFolder, olx::testing::TestFolder() + "/no-radiance");
  olx::app::RadianceExportSettings& radiance = olx::app::TheRadianceSettings();
  const olx::app::RadianceExportSettings saved = radiance;
  radiance.flags |= olx::app::kRadRunFile;
  radiance.action = olx::app::kRadInteractive;
  const std::string out = olx::testing::TestFolder() + "/script-exports";
  fs::create_directories(out);
  const std::string script = olx::testing::TestFolder() + "/exports.scr";
  olx::testing::WriteText(script, "cmd('calc.adj')\ncmd('model.export.rad " + out + "/render.rad')\n"
                                  "cmd('set.zone.name 1 WentOn')\n");
  ModalDialogsSeen dialogs;
  const Clock::time_point start = Clock::now();
  olx::scripting::RunDroppedScript(script);
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 15000);
  EXPECT_TRUE(fs::exists(out + "/render.rad"));
  EXPECT_NE(Log().find("\"Please Locate RADIANCE Application - rad\" was not shown"), std::string::npos) << Log();
  EXPECT_STREQ(M().GetZoneName(1, 0), "WentOn");
  EXPECT_EQ(M().remoteCommand, 0);
  radiance = saved;
}

// A request that arrives while the user has a dialog of the program open
// (Edit > Preferences here) is answered as at any other time: the place
// search and the script editor read the model then too. Only an "add."
// request, which would make a model element under the dialog, is held: it
// answers "nil", makes nothing and says why in the error log; after the
// dialog it is carried out.
TEST_F(PeerSafetyWindowTest, RequestsAreAnsweredWhileADialogOfTheProgramIsOpen) {
  const int zones = M().GetZoneCount();
  std::string zoneName(M().GetZoneName(1, 0));
  ASSERT_FALSE(zoneName.empty());
  auto ask = [](const std::vector<QByteArray>& items) {
    std::vector<std::optional<QByteArray>> answers;
    olx::testing::RunClientWhileServing([&] {
      DDEClient c;
      if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
      for (const QByteArray& item : items) answers.push_back(c.Request(item, 10000));
      c.Disconnect(2000);
    });
    return answers;
  };
  std::vector<std::optional<QByteArray>> during;
  bool shown = false;
  WhenShown<PreferencesDialog>([&](PreferencesDialog* d) {
    shown = true;
    during = ask({"get.model.zones", "get.zonedata 1", "add.zone Plant room"});
    d->reject();
  });
  Do(cmd::kPreferences);
  ASSERT_TRUE(shown);
  ASSERT_EQ(during.size(), 3u);
  ASSERT_TRUE(during[0].has_value()) << "a query got no answer while the dialog was open";
  EXPECT_STREQ(during[0]->constData(), std::to_string(zones).c_str());
  ASSERT_TRUE(during[1].has_value());
  ASSERT_EQ(during[1]->size(), 488);
  EXPECT_STREQ(during[1]->constData(), zoneName.c_str());
  ASSERT_TRUE(during[2].has_value());
  EXPECT_STREQ(during[2]->constData(), "nil");
  EXPECT_EQ(M().GetZoneCount(), zones);
  EXPECT_NE(Log().find("Request not carried out while a dialog of the program is open"), std::string::npos) << Log();
  EXPECT_NE(Log().find("add.zone Plant room"), std::string::npos) << Log();
  // With the dialog closed the same request makes the zone.
  const std::vector<std::optional<QByteArray>> after = ask({"add.zone Plant room"});
  ASSERT_EQ(after.size(), 1u);
  ASSERT_TRUE(after[0].has_value());
  EXPECT_STREQ(after[0]->constData(), std::to_string(zones).c_str());
  EXPECT_EQ(M().GetZoneCount(), zones + 1);
}
