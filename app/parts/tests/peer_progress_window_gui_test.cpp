// The status bar's progress bar during a long run started by another program
// over the real socket or by a script: the bar shows the run as it does for
// the menu (the step count of an operation over the selection, the fraction
// of an analysis) and is hidden again when the run ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QProgressBar>

#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "scripting/script_host.h"
#include "testing/file_contents.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::vector<int32_t> SendWords(const std::vector<std::string>& texts) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    for (const std::string& t : texts) answers.push_back(c.Execute(QByteArray::fromStdString(t), 60000));
    c.Disconnect(2000);
  });
  return answers;
}

// Every picture of the bar painted while it is shown: its value then.
class BarPaints : public QObject {
 public:
  explicit BarPaints(QProgressBar* bar) : bar_(bar) { bar_->installEventFilter(this); }
  ~BarPaints() override { bar_->removeEventFilter(this); }
  std::vector<int> values;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == bar_ && event->type() == QEvent::Paint && bar_->isVisible()) values.push_back(bar_->value());
    return false;
  }

 private:
  QProgressBar* bar_;
};

struct PeerProgressTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    StartWithSampleCopy("small_house");
    bar = window->findChild<QProgressBar*>("ProgressBar");
    ASSERT_NE(bar, nullptr);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  void RunScript(const std::string& words) {
    const std::string script = olx::testing::TestFolder() + "/progress.scr";
    olx::testing::WriteText(script, words);
    olx::scripting::RunDroppedScript(script);
    QApplication::processEvents();
  }
  QProgressBar* bar = nullptr;
  SunPositionClass kept;
};

}  // namespace

// Deleting every object of the house one by one counts its steps on the bar
// (a step in 21 moves it) whether a peer or a script asked for it.
TEST_F(PeerProgressTest, TheStepCountOfADeletionShowsForAPeerAndAScript) {
  const int objects = M().GetObjectCount();
  ASSERT_GE(objects, 21) << "the house has enough objects for a move of the bar";
  for (const char* how : {"peer", "script"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "script") {
      ASSERT_EQ(Do(cmd::kUndo), 1);
      ASSERT_EQ(M().GetObjectCount(), objects);
    }
    BarPaints paints(bar);
    if (std::string(how) == "peer")
      EXPECT_EQ(SendWords({"select.all", "selection.delete"}),
                (std::vector<int32_t>{olx::dde::kAcknowledged, olx::dde::kAcknowledged}));
    else
      RunScript("cmd('select.all')\ncmd('selection.delete')\n");
    EXPECT_EQ(M().GetObjectCount(), 0);
    ASSERT_FALSE(paints.values.empty()) << "the bar never showed";
    // 21 of the house's objects: the first move, by hand.
    EXPECT_EQ(paints.values.front(), 21 * 100 / objects);
    EXPECT_TRUE(bar->isHidden()) << "the bar goes when the run ends";
  }
}

// An insolation run over the grid from a peer and from a script shows how
// far it has come, as the menu's run does.
TEST_F(PeerProgressTest, AnInsolationRunShowsItsFractionForAPeerAndAScript) {
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  TheGrid.Resize(8, 6, TheGrid.nz);
  for (const char* how : {"peer", "script"}) {
    SCOPED_TRACE(how);
    BarPaints paints(bar);
    if (std::string(how) == "peer")
      EXPECT_EQ(SendWords({"calc.insol 0 30"}), (std::vector<int32_t>{olx::dde::kAcknowledged}));
    else
      RunScript("cmd('calc.insol 0 30')\n");
    EXPECT_EQ(TheGrid.resultsPresent, 1);
    ASSERT_FALSE(paints.values.empty()) << "the bar never showed";
    EXPECT_GT(paints.values.back(), 50) << "the bar followed the run to its end";
    EXPECT_TRUE(bar->isHidden());
  }
}
