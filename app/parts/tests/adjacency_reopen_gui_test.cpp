// The adjacency question after a model is saved and opened again through
// the real main window: an unchanged model whose side files are current is
// not asked to recalculate, whether it had a name when it was calculated or
// got its first one when it was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/solar/shading_tables.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr const char* kRecalculate = "Recalculate now?";

struct AdjacencyReopenTest : MainWindowTest {
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  // Calculate > Inter-Zonal Adjacencies..., going on past any warnings.
  void Calculate() {
    boxes.answer = kResultOk;
    EXPECT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 1);
    boxes.answer = -1;
  }
  // File > Save As... under the given path.
  void SaveAs(const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    Do(cmd::kSaveAs);
    SetFileDialogFunction({});
  }
  // File > Open... of the path under the model filter.
  void Open(const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    Do(cmd::kOpen);
    SetFileDialogFunction({});
    ASSERT_EQ(program.CurrentFile(), path);
  }
  // What a thermal run asks first; true when it went on without asking.
  bool CheckedWithoutQuestion() {
    boxes.asked.clear();
    boxes.shown.clear();
    boxes.answer = kResultCancel;  // a question would stop the run
    const int checked = Engine().CheckAdjacencies(0);
    boxes.answer = -1;
    return checked == 1 && !boxes.Saw(kRecalculate);
  }
};

TEST_F(AdjacencyReopenTest, ACalculatedModelSavedAndOpenedAgainIsNotAskedAgain) {
  const std::string path = StartWithSampleCopy("small_house", "house.olx");
  Calculate();
  ASSERT_TRUE(CheckedWithoutQuestion());
  Do(cmd::kSave);
  ASSERT_EQ(M().modified, 0);
  Open(path);
  EXPECT_TRUE(CheckedWithoutQuestion()) << (boxes.shown.empty() ? std::string() : boxes.shown.front());
  // And again, after a second save of the reopened model.
  Do(cmd::kSave);
  Open(path);
  EXPECT_TRUE(CheckedWithoutQuestion());
}

TEST_F(AdjacencyReopenTest, AModelCalculatedBeforeItsFirstSaveIsNotAskedAfterOpeningIt) {
  ASSERT_TRUE(program.CurrentFile().empty());
  M().options2 |= kOpt2Overshadowing;
  std::string name = "Room";
  const int zone = M().AddZone(name);
  M().zones[zone].flags |= kZoneThermal;
  M().currentZone = zone;
  const int32_t f = kObjSurface | kObjClosed;
  const Vector3D lo{0, 0, 0}, hi{5000, 4000, 3000};
  AddObject(kFloor, f, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
  AddObject(kRoof, f, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
  AddObject(kWall, f, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
  AddObject(kWall, f, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
  AddObject(kWall, f, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
  AddObject(kWall, f, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
  Calculate();
  ASSERT_TRUE(CheckedWithoutQuestion());
  const std::string path = olx::testing::TestFolder() + "/first_save.olx";
  for (const char* ext : {".adj", ".shd"}) std::filesystem::remove(olx::testing::TestFolder() + "/first_save" + ext);
  SaveAs(path);
  ASSERT_EQ(program.CurrentFile(), path);
  Open(path);
  EXPECT_TRUE(CheckedWithoutQuestion()) << (boxes.shown.empty() ? std::string() : boxes.shown.front());
}

// The neighbours' shading of each surface, worked out with the adjacencies
// and kept in the "shd" side file under the model's stamp, comes back from
// that file when the saved model is opened again (the tables are not
// recalculated); a "shd" file of another calculation is not taken.
TEST_F(AdjacencyReopenTest, TheShadingTablesComeBackFromTheirSideFile) {
  const std::string path = StartWithSampleCopy("site_with_neighbours", "site.olx");
  M().options2 |= kOpt2Overshadowing;
  Calculate();
  ASSERT_GT(Engine().Tables().Count(), 0);
  const std::vector<std::uint8_t> before = Engine().Tables().EncodeTables(M().adjacencyStamp);
  Do(cmd::kSave);
  ASSERT_EQ(M().modified, 0);
  const std::string shd = path.substr(0, path.size() - 4) + ".shd";
  ASSERT_TRUE(std::filesystem::exists(shd));
  Open(path);
  Engine().Tables().FreeTables();
  EXPECT_TRUE(CheckedWithoutQuestion());
  EXPECT_EQ(Engine().Tables().EncodeTables(M().adjacencyStamp), before);

  // The file of another calculation (its stamp one second older) is left.
  std::fstream f(shd, std::ios::in | std::ios::out | std::ios::binary);
  std::int32_t stamp = 0;
  f.read(reinterpret_cast<char*>(&stamp), 4);
  ASSERT_EQ(stamp, M().adjacencyStamp);
  stamp -= 1;
  f.seekp(0);
  f.write(reinterpret_cast<const char*>(&stamp), 4);
  f.close();
  Engine().Tables().FreeTables();
  CheckedWithoutQuestion();
  EXPECT_EQ(Engine().Tables().Count(), 0);
}

}  // namespace
