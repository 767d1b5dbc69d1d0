// The adjacency question after a model is saved and opened again through
// the real main window: an unchanged model whose side files are current is
// not asked to recalculate, whether it had a name when it was calculated or
// got its first one when it was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
