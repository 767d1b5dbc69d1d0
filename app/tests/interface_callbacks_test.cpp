/*
 * Runs the model's callbacks through a real OrieluxInterface whose surroundings only record. Calls
 * enter at the model (QuerySave, UpdateInterface, StepProgress) and come out at the message
 * presenter, the status panels, the listener or a bound command, where the tests look for them.
 * The fixture binds the save command 1011, so a save can be made to work or fail. The model's
 * remoteCommand is shared by pointer with the message service, so setting it on the model also
 * changes how questions are handled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commands/command_dispatcher.h"
#include "app/interface_callbacks.h"
#include "commands/message_catalogue.h"
#include "commands/status_progress.h"
#include "model/model3d.h"

using namespace olx::app;

namespace {

// Gives a preset answer and counts the questions, so a test can prove that none was put to the
// user.
struct Answer : MessagePresenter {
  int answer = kResultCancel;
  int asked = 0;
  int Present(const std::string&, const std::string&, const ButtonLayout&, int) override {
    ++asked;
    return answer;
  }
};
struct Log : ErrorLog {
  std::vector<std::string> lines;
  void AddMessage(const std::string& t) override { lines.push_back(t); }
};
struct Panels : StatusDisplay {
  // SetPanelText and PanelText index this without a check, so panel numbers must stay within 0 to
  // 3.
  std::string panel[4];
  bool bar = false;
  void SetPanelText(int p, const std::string& t) override { panel[p] = t; }
  std::string PanelText(int p) const override { return panel[p]; }
  bool BarVisible() const override { return bar; }
  void SetBarVisible(bool v) override { bar = v; }
  int BarPosition() const override { return 0; }
  void SetBarPosition(int) override {}
  std::string LabelText() const override { return {}; }
  void SetLabelText(const std::string&) override {}
  void SetLabelVisible(bool) override {}
  void RepaintStatusBar() override {}
  void RepaintProgress() override {}
  bool IsMinimised() const override { return false; }
  void SetApplicationTitle(const std::string&) override {}
};

struct CallbacksTest : ::testing::Test {
  // messages, status and ui take pointers or references to members declared above them. Keep this
  // order, because members are constructed in the order of their declaration.
  Model3DClass model;
  Answer presenter;
  Log log;
  MessageService messages{&presenter, &log, &model.remoteCommand};
  Panels panels;
  StatusProgress status{&panels};
  CommandDispatcher dispatcher;
  OrieluxInterface ui{model, messages, status, dispatcher};
  int saves = 0;
  bool saveWorks = true;
  void SetUp() override {
    model.SetInterface(&ui);
    dispatcher.Bind(1011, [this](int) {
      ++saves;
      // The command returns 1 either way. The only sign of a failed save is that modified stays at
      // 1.
      if (saveWorks) model.modified = 0;
      return Direct(1);
    });
    model.modified = 1;
  }
};

}  // namespace

TEST_F(CallbacksTest, SaveQuestionAnswers) {
  // Result 1 lets the model go and 0 keeps it. No lets it go without saving, while Yes depends on
  // the save: in the last row one save is tried, modified remains set and the result is 0.
  const struct {
    int answer;
    bool saveWorks;
    int result, saves;
  } cases[] = {
      {kResultCancel, true, 0, 0},
      {kResultNo, true, 1, 0},
      {kResultYes, true, 1, 1},
      {kResultYes, false, 0, 1},  // a failed save keeps the model
  };
  for (const auto& c : cases) {
    // A successful save in an earlier row cleared this flag, and an unmodified model would not
    // lead to a question.
    model.modified = 1;
    saves = 0;
    presenter.answer = c.answer;
    saveWorks = c.saveWorks;
    EXPECT_EQ(model.QuerySave(), c.result) << c.answer;
    EXPECT_EQ(saves, c.saves) << c.answer;
  }
}

TEST_F(CallbacksTest, NoOneToAskDuringARemoteCommandKeepsAModifiedModel) {
  // The question is not shown: it leaves one line in the log and counts as refused.
  model.remoteCommand = kRemoteCommand;
  EXPECT_EQ(model.QuerySave(), 0);
  EXPECT_EQ(presenter.asked, 0);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(log.lines.size(), 1u);
  // With nothing to lose there is no question, so even a remote command gets 1.
  model.modified = 0;
  EXPECT_EQ(model.QuerySave(), 1);
  // Freeing the model (a scripted New or Open) is refused with it.
  model.modified = 1;
  EXPECT_EQ(model.FreeModel(), 0);
}

TEST_F(CallbacksTest, ObjectCountsInTheStatusBar) {
  EXPECT_EQ(model.UpdateInterface(kEvObjectCounts), 1);
  EXPECT_EQ(panels.panel[0], "None");
  EXPECT_EQ(OrieluxInterface::ObjectCountText(3, 120), "3/120");
}

TEST_F(CallbacksTest, EventsWithoutAnEntryReturnOne) {
  EXPECT_EQ(model.UpdateInterface(207), 1);
  EXPECT_EQ(model.UpdateInterface(-205), 1);
}

TEST_F(CallbacksTest, StepsCountTheSelectedObjects) {
  // StepProgress(-2) starts a run, 1 advances it and 0 ends it. After 21 steps of 42 the bar must
  // still be visible; only the closing 0 hides it.
  model.selectedCount = 42;
  model.StepProgress(-2);
  for (int i = 0; i < 21; ++i) model.StepProgress(1);
  EXPECT_TRUE(panels.bar);
  model.StepProgress(0);
  EXPECT_FALSE(panels.bar);
}

namespace {
struct RecordingListener : InterfaceListener {
  // The order is kept because the time and day test compares whole sequences. ViewFromSun is a
  // query and leaves no entry.
  std::vector<std::string> calls;
  bool fromSun = false;
  void RedrawSunPathWindow() override { calls.push_back("sunpath"); }
  void FireScriptEvent(int kind) override { calls.push_back("script" + std::to_string(kind)); }
  void ShowTime() override { calls.push_back("time"); }
  void ShowDate() override { calls.push_back("date"); }
  bool ViewFromSun() override { return fromSun; }
  void RedrawView() override { calls.push_back("redraw"); }
};
}  // namespace

TEST_F(CallbacksTest, TimeAndDayRedrawTheSunPathTwiceUnlessFromAScript) {
  RecordingListener l;
  ui.SetListener(&l);
  // The sign tells where the change came from: a negative event is a script's and leaves the sun
  // path window alone, while a positive one redraws it before and after. The script event and the
  // shown time or date are the same for both signs.
  const struct {
    int event;
    std::vector<std::string> calls;
  } cases[] = {
      {295, {"sunpath", "script8", "time", "sunpath"}},
      {-295, {"script8", "time"}},
      {296, {"sunpath", "script4", "date", "sunpath"}},
      {-296, {"script4", "date"}},
  };
  for (const auto& c : cases) {
    l.calls.clear();
    EXPECT_EQ(model.UpdateInterface(c.event), 1);
    EXPECT_EQ(l.calls, c.calls) << c.event;
  }
  // Shadows shown: the view follows the new time.
  model.displayMode = 1;
  l.calls.clear();
  model.UpdateInterface(-295);
  EXPECT_EQ(l.calls.back(), "redraw");
  // Looking from the sun: the view is taken again (8053).
  int fromSun = 0;
  dispatcher.Bind(8053, [&](int) {
    ++fromSun;
    return Direct(1);
  });
  l.fromSun = true;
  model.UpdateInterface(296);
  EXPECT_EQ(fromSun, 1);
  // The listener is a local while ui belongs to the fixture and outlives it, so it must be
  // detached before the test returns.
  ui.SetListener(nullptr);
}

TEST(RaysPanel, TitleCountAndMemory) {
  // The title follows what exists: any rays are counted as rays, points are counted only when
  // there are no rays, and with neither the title goes back to rays.
  RaysPanelText t = MakeRaysPanelText(10, 500);
  EXPECT_EQ(t.title, "Number of Rays:");
  EXPECT_EQ(t.number, "10");
  EXPECT_EQ(t.memory, "12k");
  t = MakeRaysPanelText(0, 200000);
  EXPECT_EQ(t.title, "Number of Points:");
  EXPECT_EQ(t.number, "200000");
  EXPECT_EQ(t.memory, "4,687k");
  EXPECT_EQ(MakeRaysPanelText(0, 0).title, "Number of Rays:");
}
