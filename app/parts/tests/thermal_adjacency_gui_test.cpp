// "Inter-Zonal Adjacencies..." through the real main window: the settings
// dialog, then the thermal engine's adjacency calculation with its side
// file, its numbered warnings in the error log and "Continue anyway?".
#include <gtest/gtest.h>
#include <iterator>
#include <fstream>

#include <filesystem>
#include <string>

#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/warning_log.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AdjacencyWindowTest : MainWindowTest {
  int ThermalZone(const char* name) {
    std::string text = name;
    const int zone = M().AddZone(text);
    M().zones[zone].flags |= kZoneThermal;
    return zone;
  }
  // Six faces round a box, normals outwards; the first object.
  int Box(int zone, const Vector3D& lo, const Vector3D& hi) {
    M().currentZone = zone;
    const int32_t f = kObjSurface | kObjClosed;
    const int first = AddObject(kFloor, f, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
    AddObject(kRoof, f, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
    AddObject(kWall, f, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
    AddObject(kWall, f, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
    AddObject(kWall, f, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
    AddObject(kWall, f, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
    return first;
  }
  int Adjacencies() {
    return WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); });
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  const std::vector<std::string>& LogLines() { return window->ErrorLogView()->Log().Lines(); }
};

TEST_F(AdjacencyWindowTest, TwoRoomsSharingAWallAreCalculatedWithoutAQuestion) {
  M().options2 &= ~kOpt2Overshadowing;
  const int a = ThermalZone("West"), b = ThermalZone("East");
  const int firstA = Box(a, {0, 0, 1000}, {5000, 4000, 4000});
  Box(b, {5000, 0, 1000}, {10000, 4000, 4000});
  const std::string path = Engine().SidePath("adj");
  std::filesystem::remove(path);
  EXPECT_EQ(Adjacencies(), 1);
  EXPECT_FALSE(boxes.Saw("Continue anyway?"));
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 4u + 16u * 14u);
  EXPECT_TRUE(M().zones[a].flags & kZoneCalcDone);
  EXPECT_TRUE(M().zones[b].flags & kZoneCalcDone);
  // The shared wall is adjacent over its whole area.
  EXPECT_FLOAT_EQ(M().objects[firstA + 5].exposed, 0.0f);
  EXPECT_NEAR(M().objects[firstA + 2].exposed, 15.0f, 1e-3f);
  // Everything but the shared wall (the room stands 1 m off the ground).
  EXPECT_NEAR(M().zones[a].values[kValueExposedArea], M().zones[a].values[kValueSurfaceArea] - 12.0f, 1e-3f);
  // Current now: the engine asks nothing before a calculation.
  EXPECT_EQ(Engine().CheckAdjacencies(0), 1);
  EXPECT_FALSE(boxes.Saw("Recalculate now?"));
}

TEST_F(AdjacencyWindowTest, WarningsGoToTheErrorLogAndTheUserDecidesWhetherToGoOn) {
  M().options2 &= ~kOpt2Overshadowing;
  const int zone = ThermalZone("Room");
  const int first = Box(zone, {0, 0, 1000}, {5000, 4000, 4000});
  M().currentZone = zone;
  const int second = AddObject(kFloor, kObjSurface | kObjClosed,
                               {{0, 0, 1000}, {0, 2000, 1000}, {2000, 2000, 1000}, {2000, 0, 1000}});
  boxes.answers = {kResultCancel};
  EXPECT_EQ(Adjacencies(), 0);
  ASSERT_TRUE(boxes.Saw("Possible modelling discrepancies were detected which may affect thermal and cost analysis "
                        "functions.\nContinue anyway?"));
  const std::string expected = "1010: WARNING: Floor objects " + std::to_string(first) + " and " +
                               std::to_string(second) + " overlap, which is likely to be a modelling error.";
  EXPECT_NE(std::find(LogLines().begin(), LogLines().end(), expected), LogLines().end())
      << (LogLines().empty() ? std::string("(no lines)") : LogLines().front());
  EXPECT_EQ(window->ErrorLogView()->Log().Caption(), kDiscrepancyCaption);
  // Going on keeps what was calculated.
  boxes.answers = {kResultOk};
  EXPECT_EQ(Adjacencies(), 1);
  EXPECT_TRUE(M().zones[zone].flags & kZoneCalcDone);
}

// An "adj" file beside the model that the user made read-only is neither
// replaced nor made writable behind their back: the calculation says the
// file could not be created because it is read-only, and the file keeps
// its bytes and its permissions.
TEST_F(AdjacencyWindowTest, AReadOnlyAdjacencyFileIsReportedAndLeftAsItWas) {
  M().options2 &= ~kOpt2Overshadowing;
  const int zone = ThermalZone("Room");
  Box(zone, {0, 0, 1000}, {5000, 4000, 4000});
  const std::string path = Engine().SidePath("adj");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "kept";
  }
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::perms before = fs::status(path).permissions();
  EXPECT_EQ(Adjacencies(), 0);
  EXPECT_TRUE(boxes.Saw("Could not create inter-zonal adjacency file.\n" + path + " is read-only."))
      << ::testing::PrintToString(boxes.asked);
  EXPECT_EQ(fs::status(path).permissions(), before);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "kept");
  EXPECT_FALSE(M().zones[zone].flags & kZoneCalcDone);
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(AdjacencyWindowTest, CancellingTheSettingsCalculatesNothing) {
  const int zone = ThermalZone("Room");
  Box(zone, {0, 0, 1000}, {5000, 4000, 4000});
  const std::string path = Engine().SidePath("adj");
  std::filesystem::remove(path);
  EXPECT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.reject(); }), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(M().zones[zone].flags & kZoneCalcDone);
}

}  // namespace
