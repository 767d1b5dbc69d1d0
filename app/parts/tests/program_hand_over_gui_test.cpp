// The companions a peer's exports open, through the real main window's
// command server: the HTB2 export's Heatlens and the Radiance export's
// Lumora are started once, and every later file goes to the running one
// over its single-instance socket, also while it is still starting. The
// companion here is a stand-in: its start is counted, and a thread of the
// test serves its socket as the started program would, a moment later.
#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "common/instance_hand_off.h"
#include "common/sun_position.h"
#include "exchange/radiance_settings.h"
#include "exchange/widgets/exchange_installation.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;

// A companion program as seen from outside: its single-instance socket,
// served on a thread of its own from `delayMs` after Start, and the
// arguments each later start handed it.
class StandInProgram {
 public:
  explicit StandInProgram(const char* name) : name_(name) {}
  ~StandInProgram() {
    stop_ = true;
    if (thread_) thread_->wait();
  }
  void Start(int delayMs) {
    thread_.reset(QThread::create([this, delayMs] {
      QThread::msleep(unsigned(delayMs));
      olx::InstanceHandOff handOff(name_);
      if (handOff.Start({}) != olx::InstanceHandOff::Outcome::Serving) return;
      handOff.SetArgumentsHandler([this](const std::vector<std::string>& a) {
        std::lock_guard<std::mutex> hold(lock_);
        received_.push_back(a);
      });
      serving_ = true;
      QEventLoop loop;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stop_) loop.quit();
      });
      poll.start(10);
      loop.exec();
    }));
    thread_->start();
  }
  bool Serving() const { return serving_; }
  std::vector<std::vector<std::string>> Received() {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
  }

 private:
  QByteArray name_;
  std::unique_ptr<QThread> thread_;
  std::atomic<bool> serving_{false}, stop_{false};
  std::mutex lock_;
  std::vector<std::vector<std::string>> received_;
};

struct ProgramHandOverTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    savedHtb2 = TheHTB2ExportSettings();
    savedRadiance = TheRadianceSettings();
    kept = SunPosition;
    StartWithSampleCopy("small_house");
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    out = olx::testing::TestFolder() + "/out";
    fs::create_directories(out);
    ASSERT_TRUE(ConnectPeer(program));
  }
  void TearDown() override {
    TheHTB2ExportSettings() = savedHtb2;
    TheRadianceSettings() = savedRadiance;
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  // Two exports from the peer, one after the other, while `companion` is
  // started by the first (serving 300 ms later); the starts counted.
  void ExportTwice(StandInProgram& companion, std::function<int&()> starts, const std::string& word,
                   const std::string& first, const std::string& second) {
    ModalDialogsSeen dialogs;
    EXPECT_EQ(PeerExecute(program, (word + " " + out + "/" + first).c_str()), olx::dde::kAcknowledged);
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(PeerExecute(program, (word + " " + out + "/" + second).c_str()), olx::dde::kAcknowledged);
    EXPECT_EQ(starts(), 1) << "the second export started the program again";
    EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
    EXPECT_TRUE(companion.Serving());
  }

  std::string out;
  HTB2ExportSettings savedHtb2;
  RadianceExportSettings savedRadiance;
  SunPositionClass kept;
};

}  // namespace

// Two HTB2 exports start one Heatlens: the first starts it on its top file,
// the second hands its top file to it (it was still starting).
TEST_F(ProgramHandOverTest, TwoHtb2ExportsFromAPeerStartOneHeatlens) {
  TheHTB2ExportSettings().fileFlags = 0x7FFF;  // every file, and the viewer started on the top file
  StandInProgram heatlens("Heatlens");
  int starts = 0;
  std::vector<std::string> startedWith;
  window->Part<ThermalExportParts>()->startHeatlens = [&](const std::string& parameters) {
    ++starts;
    startedWith.push_back(parameters);
    heatlens.Start(300);
    return 1;
  };
  ExportTwice(heatlens, [&]() -> int& { return starts; }, "model.export.htb", "first.bld", "second.bld");
  ASSERT_EQ(startedWith.size(), 1u);
  EXPECT_EQ(startedWith[0], "\"" + out + "/first.top\"");
  ASSERT_EVENTUALLY(!heatlens.Received().empty());
  EXPECT_EQ(heatlens.Received(), (std::vector<std::vector<std::string>>{{out + "/second.top"}}));
}

// Two Radiance exports that hand their run file to Lumora open one Lumora
// window: the second run file goes to the one the first started.
TEST_F(ProgramHandOverTest, TwoRadianceExportsFromAPeerOpenOneLumora) {
  RadianceExportSettings& radiance = TheRadianceSettings();
  radiance.flags |= kRadRunFile;
  radiance.action = kRadRunLumora;
  StandInProgram lumora("Lumora");
  int starts = 0;
  window->Part<olx::exchange::ExchangeParts>()->RadianceHooks().startLumora = [&](const std::string&) {
    ++starts;
    lumora.Start(300);
    return 1;
  };
  ExportTwice(lumora, [&]() -> int& { return starts; }, "model.export.rad", "first.rad", "second.rad");
  ASSERT_EVENTUALLY(!lumora.Received().empty());
  EXPECT_EQ(lumora.Received(), (std::vector<std::vector<std::string>>{{out + "/second.rif"}}));
}

// A Lumora already running takes every run file: nothing is started.
TEST_F(ProgramHandOverTest, ARunningLumoraTakesEveryRunFile) {
  RadianceExportSettings& radiance = TheRadianceSettings();
  radiance.flags |= kRadRunFile;
  radiance.action = kRadRunLumora;
  StandInProgram lumora("Lumora");
  lumora.Start(0);
  ASSERT_EVENTUALLY(lumora.Serving());
  int starts = 0;
  window->Part<olx::exchange::ExchangeParts>()->RadianceHooks().startLumora = [&](const std::string&) {
    ++starts;
    return 1;
  };
  for (const char* name : {"a.rad", "b.rad"})
    EXPECT_EQ(PeerExecute(program, ("model.export.rad " + out + "/" + name).c_str()), olx::dde::kAcknowledged);
  EXPECT_EQ(starts, 0);
  ASSERT_EVENTUALLY_EQ(lumora.Received().size(), 2u);
  EXPECT_EQ(lumora.Received(), (std::vector<std::vector<std::string>>{{out + "/a.rif"}, {out + "/b.rif"}}));
}
