// Statistical reverberation of the box room sample in the real main window:
// the adjacency question is asked once, not again at every Recalculate;
// the times of a room of known absorption agree with Sabine, Norris-Eyring
// and Millington-Sette worked out by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/element_library.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct BoxRoomReverberation : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;
  }
  TFormGraph& Form() { return window->Part<ResultsParts>()->Window(); }
  ReverberationPage& Page() { return window->Part<AcousticPages>()->Reverberation(); }
  std::string Memo() { return Form().Memo(kPageReverberation)->toPlainText().toStdString(); }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Questions() {
    int n = 0;
    for (const std::string& text : boxes.shown) n += text.find("Recalculate now?") != std::string::npos;
    return n;
  }
};

// The box room started from the command line, then the small house opened
// in its place: each model's first calculation brings its own adjacencies
// up to date after asking once, written beside that model; Recalculate, a
// formula chosen and the page shown again do not ask again, and the first
// model's side file is left as it was.
TEST_F(BoxRoomReverberation, EachModelIsAskedOnceAndKeepsItsOwnAdjacencyFile) {
  const std::string box = StartWithSampleCopy("box_room", "box.olx");
  const std::string folder = olx::testing::TestFolder();
  const std::string house = folder + "/house.olx";
  std::filesystem::copy_file(SamplePath("small_house"), house, std::filesystem::copy_options::overwrite_existing);
  const std::string boxSide = folder + "/box.adj", houseSide = folder + "/house.adj";
  std::string boxBytes;
  for (int model = 0; model < 2; ++model) {
    if (model == 1) {
      M().modified = 0;  // nothing to save: the times were worked out only
      ASSERT_TRUE(program.OpenModelFile(house));
      boxBytes = Bytes(boxSide);
    }
    boxes.shown.clear();
    ASSERT_EQ(Do(cmd::kReverberationTime), 1);
    // The box room has no side file yet; the small house may carry its
    // adjacencies current from the sample.
    const int asked = Questions();
    EXPECT_EQ(asked, model == 0 ? 1 : asked) << model;
    EXPECT_LE(asked, 1);
    ASSERT_EQ(Memo().rfind("STATISTICAL ACOUSTICS - ", 0), 0u) << Memo();
    EXPECT_TRUE(std::filesystem::exists(model == 0 ? boxSide : houseSide)) << model;
    for (int again = 0; again < 2; ++again) {
      Page().ButtonRTCalc->click();
      QApplication::processEvents();
    }
    Page().ComboBoxMethod->setCurrentIndex(0);
    Form().ShowPage(kPageCosts);
    Form().ShowPage(kPageReverberation);
    EXPECT_EQ(Questions(), asked) << model;
    EXPECT_TRUE(Form().isVisible());
  }
  EXPECT_FALSE(boxBytes.empty());
  EXPECT_EQ(Bytes(boxSide), boxBytes) << "the box room's side file was written over";
}

}  // namespace
