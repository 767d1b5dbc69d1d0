// Ray files in the real main window: while the rays are written or read
// the status bar says " Saving Rays" or " Loading Rays" with
// "Please wait...", and goes back to "Idle" afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "commands/status_progress.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The window's status bar, with every message and detail shown on it kept.
class StatusLog : public StatusDisplay {
 public:
  explicit StatusLog(StatusDisplay& shown) : shown_(shown) {}
  std::vector<std::string> lines;  // "message|detail" of each status shown

  // An entry is made only when panel 3 is written, and it takes whatever panel 2 last held, so the
  // message has to arrive before its detail. " Saving Rays" to panel 2, then "Please wait..." to
  // panel 3, gives " Saving Rays|Please wait...".
  void SetPanelText(int panel, const std::string& text) override {
    if (panel == 2) message_ = text;
    if (panel == 3) lines.push_back(message_ + "|" + text);
    // Passed on after recording, so the real window still shows each text and can be checked
    // directly at the end of the test.
    shown_.SetPanelText(panel, text);
  }
  std::string PanelText(int panel) const override { return shown_.PanelText(panel); }
  bool BarVisible() const override { return shown_.BarVisible(); }
  void SetBarVisible(bool visible) override { shown_.SetBarVisible(visible); }
  int BarPosition() const override { return shown_.BarPosition(); }
  void SetBarPosition(int percent) override { shown_.SetBarPosition(percent); }
  std::string LabelText() const override { return shown_.LabelText(); }
  void SetLabelText(const std::string& text) override { shown_.SetLabelText(text); }
  void SetLabelVisible(bool visible) override { shown_.SetLabelVisible(visible); }
  void RepaintStatusBar() override { shown_.RepaintStatusBar(); }
  void RepaintProgress() override { shown_.RepaintProgress(); }
  bool IsMinimised() const override { return shown_.IsMinimised(); }
  void SetApplicationTitle(const std::string& title) override { shown_.SetApplicationTitle(title); }

 private:
  // Held by reference and not owned: the display must outlive this log.
  StatusDisplay& shown_;
  std::string message_;
};

struct RayFileStatusWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    AddBoxRoom(12000, 8000, 5000);
    AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    M().SelectObject(-1, 0);
  }
  void TearDown() override {
    // The log is a local of the test body and is already destroyed here, while the program's
    // status still points at it. The window is put back first, before the base teardown runs.
    program.Status().SetDisplay(window.get());
    MainWindowTest::TearDown();
  }
};

TEST_F(RayFileStatusWindow, SavingAndLoadingRaysSayWhatTheyDo) {
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  acoustics.RaysPanel()->AngleEdit()->setText("50");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(acoustics.Rays().GetCount(), 50);
  // Put in place only after the rays are generated, so that status texts from that run don't enter
  // the list, which is compared whole.
  StatusLog log(*window);
  program.Status().SetDisplay(&log);
  const std::string path = olx::testing::TestFolder() + "/hall.ray";
  ASSERT_EQ(program.ForeignFiles().Write(kFileRays, path), 1);
  ASSERT_EQ(program.ForeignFiles().Read(kFileRays, path, 0), 1);
  // Two entries for each operation, in order: the busy text, then "Idle" with an empty detail,
  // hence the bare "Idle|". The leading spaces count, and one extra write to panel 3 would fail
  // the comparison.
  const std::vector<std::string> wanted = {" Saving Rays|Please wait...", "Idle|", " Loading Rays|Please wait...",
                                           "Idle|"};
  EXPECT_EQ(log.lines, wanted);
  EXPECT_EQ(window->PanelText(2), "Idle");
}

}  // namespace
