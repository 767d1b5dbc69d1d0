// The acoustic ray store of the community hall in the real main window:
// rays generated from the Rays page, their counts and mean free path asked
// for by a peer, kept through a save and reopen of the model.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLineEdit>

#include <cstdlib>
#include <string>

#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayStoreReopen : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "rays-hall.olx");
    boxes.answer = kResultOk;
    ASSERT_TRUE(ConnectPeer(program));
  }
  std::string Request(const char* item) {
    const QByteArray frame = program.Service().DDEServerProc(olx::dde::Frame{'R', {"request", item}}, 7);
    int32_t result = 0;
    QByteArray data;
    EXPECT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(frame).frame, &result, &data)) << item;
    return result == 1 ? std::string(data.constData()) : std::string("?");
  }
};

// 400 random rays of the hall's speaker (12 x 8 x 4.5 m, closed: none
// escapes); a peer reads the counts and the mean free path, which in a
// box lies a little above 4V/S = 4 x 432 / 372 = 4.65 m; after Save As and
// a reopen the same rays are there.
TEST_F(RayStoreReopen, APeerReadsTheHallsRaysAndTheyComeBackWithTheModel) {
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  acoustics.RaysPanel()->AngleEdit()->setText("400");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = acoustics.Rays();
  ASSERT_EQ(rays.GetCount(), 400);
  const int nodes = rays.GetNodeCount();
  EXPECT_EQ(Request("get.rays.count"), "400");
  EXPECT_EQ(Request("get.rays.nodes"), std::to_string(nodes));
  const double mean = std::atof(Request("get.rays.mean").c_str());
  // In millimetres; every ray makes as many reflections, so the mean over
  // segments leans to the directions of long chords: 1 / the mean of
  // (|dx| / 12 + |dy| / 8 + |dz| / 4.5) over all directions is 4.86 m, a
  // little above 4V/S.
  EXPECT_GT(mean, 4645.0);
  EXPECT_LT(mean, 1.2 * 4645.0);
  const std::string path = olx::testing::TestFolder() + "/rays-again.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  rays.Clear();
  ASSERT_EQ(rays.GetCount(), 0);
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_EQ(acoustics.Rays().GetCount(), 400);
  EXPECT_EQ(Request("get.rays.count"), "400");
  EXPECT_EQ(Request("get.rays.nodes"), std::to_string(nodes));
}

}  // namespace
