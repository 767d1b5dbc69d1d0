// The NatHERS export reached by another program over the command server:
// `model.export.nat` writes the card file without showing the options
// dialog, with the options this run's dialog last took (its climate zone and
// description flag), and answers done; a peer's File > Export, which can only
// ask, writes nothing and answers failed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include <filesystem>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/nathers_export.h"
#include "app/parts/tests/peer_commands.h"
#include "app/project_options.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;

struct NatHersPeerExportTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    keptSettings = TheNatHERSSettings();
    keptChoices = TheNatHersChoices();
    StartWithSampleCopy("small_house");
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    boxes.answer = kResultOk;
    out = olx::testing::TestFolder() + "/nathers";
    fs::create_directories(out);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    TheNatHERSSettings() = keptSettings;
    TheNatHersChoices() = keptChoices;
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  SunPositionClass kept;
  NatHERSSettings keptSettings;
  NatHersChoices keptChoices;
  std::string out;
};

}  // namespace

TEST_F(NatHersPeerExportTest, APeersExportTakesTheOptionsTheDialogLastTookWithoutShowingIt) {
  // The user exports once through File > Export, choosing climate zone 21
  // and the building description in the options dialog.
  const std::string first = out + "/by-hand";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].first.find("CheNATH") != std::string::npos) return FileDialogAnswer{int(i) + 1, first};
    return FileDialogAnswer{};
  });
  WhenShown<NatHersDialog>([](NatHersDialog* d) {
    d->Climate()->setCurrentIndex(20);  // climate zone 21
    if (auto* description = d->findChild<QCheckBox*>("CheckBoxDescription")) description->setChecked(true);
    d->StoreControls();
    d->accept();
  });
  Do(cmd::kExport);
  const std::string byHand = olx::testing::ReadText(first);
  ASSERT_NE(byHand.find("\\CLIMATE\\CLIMAT21"), std::string::npos) << byHand.substr(0, 400);

  // Then another program asks for the same export: no dialog, the same
  // options, the answer done.
  ASSERT_TRUE(ConnectPeer(program));
  ModalDialogsSeen dialogs;
  boxes.shown.clear();
  const std::string second = out + "/by-peer";
  EXPECT_EQ(PeerExecute(program, ("model.export.nat " + second).c_str()), olx::dde::kAcknowledged);
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  const std::string byPeer = olx::testing::ReadText(second);
  ASSERT_FALSE(byPeer.empty()) << second;
  EXPECT_NE(byPeer.find("\\CLIMATE\\CLIMAT21"), std::string::npos) << byPeer.substr(0, 400);
  // The first card ends in "1" and the description flag: 1, as by hand.
  EXPECT_EQ(TheNatHERSSettings().description, 1);
  auto firstCardEnd = [](const std::string& text) { return text.substr(0, text.find('\n')).substr(text.find('\n') - 2); };
  EXPECT_EQ(firstCardEnd(byHand), "11");
  EXPECT_EQ(firstCardEnd(byPeer), "11");
  EXPECT_NE(byPeer.find("\n9\n", byPeer.size() - 4), std::string::npos) << "the last card";
  EXPECT_EQ(M().remoteCommand, 0);

  // A peer's File > Export can only ask: it writes nothing.
  dialogs.titles.clear();
  EXPECT_NE(PeerExecute(program, "menu.file.export"), olx::dde::kAcknowledged);
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
  EXPECT_TRUE(ErrorLogHolds(*window, "\"Export\" was not shown"));
}
