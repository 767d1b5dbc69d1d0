#pragma once
// The real main window with the sample house for the tests of what scripts
// can do to the program: scripts run as Tools > Run Script File... runs
// them (with Esc pressed by QTest while they run), dropped, or as the
// model's own script; whether the program answers its peers and saves.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "scripting/script_host.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::app::test_support {

using olx::scripting::ScriptHostParts;

// A run that may never return (a loop in C polls nothing, so not even the
// timer that presses Esc fires) ends the test program with a message after
// `seconds`, instead of leaving it to the test's timeout.
class HangWatch {
 public:
  HangWatch(std::string what, int seconds)
      : what_(std::move(what)), thread_([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "HANG: %s did not end within %d s of its start\n", what_.c_str(), seconds);
            std::fflush(stderr);
            std::_Exit(3);
          }
        }) {}
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

struct ScriptSafetyWindowTest : MainWindowTest {
  using Clock = std::chrono::steady_clock;
  static long Ms(Clock::duration d) { return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    parts = window->Part<ScriptHostParts>();
    ASSERT_NE(parts, nullptr);
  }
  ProjectInfo& Info() { return *program.ProjectInformation(); }
  // The sample with these notes (and options) saved under `name`; the path.
  std::string ModelWithNotes(const std::string& name, const std::string& notes, int32_t options = 0) {
    Info().notes = notes;
    M().SetOption(options, 1);
    const std::string path = olx::testing::TestFolder() + "/" + name;
    EXPECT_TRUE(program.SaveModelFileAs(path));
    M().SetOption(options, 0);
    EXPECT_EQ(Do(cmd::kNew), 1);
    return path;
  }
  std::string ZoneName() { return M().GetZoneName(1, 0); }
  bool Waiting() { return parts->Notice()->isVisibleTo(window.get()) && parts->Host().ModelScriptWaiting(); }
  std::string Allowed() { return ReadSetting(orielux_settings::kAllowedModelScripts); }
  std::string Memo() { return parts->OutputWindow().OutputMemo->toPlainText().toStdString(); }
  // A ".scr" file dropped on the window runs through the drop's runner.
  void Drop(const std::string& path) { olx::scripting::RunDroppedScript(path); }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    olx::testing::WriteText(path, text);
    return path;
  }

  // A bound on how soon a run ends after Esc: the sanitizers' build runs
  // the same steps several times slower, so its bound is wider.
  static long Within(long ms) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    return ms * 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return ms * 5;
#else
    return ms;
#endif
#else
    return ms;
#endif
  }

  // Runs the script as Tools > Run Script File... does (the file chosen in
  // its dialog), QTest pressing Esc on the main window `escMs` after the
  // start unless the run ended before.
  struct Run {
    long total = 0;        // ms from the start to the end of the run
    long sincePress = -1;  // ms from Esc to the end (-1: not pressed)
  };
  // `pressWhen`, when given, presses Esc instead the first time it holds
  // (asked every few milliseconds while the program handles events).
  Run RunFromToolsMenu(const std::string& path, int escMs, const std::function<void()>& meanwhile = {},
                       const std::function<bool()>& pressWhen = {}) {
    QAction* item = nullptr;
    if (QMenu* tools = window->MenuNamed("MenuTools"))
      for (QAction* a : tools->actions())
        if (a->text() == "R&un Script File...") item = a;
    EXPECT_NE(item, nullptr);
    if (!item) return Run{};
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    const Run run = WithEsc(path, escMs, [item] { item->trigger(); }, meanwhile, pressWhen);
    SetFileDialogFunction(nullptr);
    return run;
  }
  // Does `start` (which returns once the run it starts ended), QTest
  // pressing Esc on the main window `escMs` after the start unless the run
  // ended before, and doing `meanwhile` (what the user or a peer does while
  // the script runs) 300 ms after the start.
  Run WithEsc(const std::string& what, int escMs, const std::function<void()>& start,
              const std::function<void()>& meanwhile = {}, const std::function<bool()>& pressWhen = {}) {
    Run run;
    Clock::time_point pressed{};
    bool wasPressed = false;
    QTimer esc;
    esc.setSingleShot(!pressWhen);
    QObject::connect(&esc, &QTimer::timeout, [&] {
      if (wasPressed || (pressWhen && !pressWhen())) return;
      pressed = Clock::now();
      wasPressed = true;
      QTest::keyClick(window.get(), Qt::Key_Escape);
    });
    esc.start(pressWhen ? 5 : escMs);
    QTimer during;
    during.setSingleShot(true);
    if (meanwhile) {
      QObject::connect(&during, &QTimer::timeout, meanwhile);
      during.start(300);
    }
    const Clock::time_point begin = Clock::now();
    {
      HangWatch watch(what, 30);
      start();
    }
    const Clock::time_point end = Clock::now();
    esc.stop();
    during.stop();
    run.total = Ms(end - begin);
    if (wasPressed) run.sincePress = Ms(end - pressed);
    return run;
  }
  // Runs "library.scr" (a command, then `text`) from the Tools menu with Esc
  // after 700 ms (or the first time `pressWhen` holds): the run ends within
  // `withinMs` of Esc, what it did before stays done, and the program
  // answers its peers. The output's text.
  std::string EscEndsRun(const std::string& text, long withinMs, const std::function<bool()>& pressWhen = {}) {
    std::string name = "Before";
    M().SetZoneName(1, name);
    const Run run = RunFromToolsMenu(Script("library.scr", "cmd('set.zone.name 1 Looping')\n" + text), 700, {}, pressWhen);
    EXPECT_GE(run.sincePress, 0) << "the run ended before Esc: " << Memo();
    EXPECT_LT(run.sincePress, Within(withinMs));
    EXPECT_EQ(ZoneName(), "Looping");
    EXPECT_TRUE(PeerAnswers()) << ZoneName();
    return Memo();
  }
  // The model is open and saves.
  bool Saves() {
    const std::string path = olx::testing::TestFolder() + "/saved after the script.olx";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return program.SaveModelFileAs(path) && std::filesystem::file_size(path, ec) > 0 && program.CurrentFile() == path;
  }
  // A peer's command is answered (the program is not held by a script).
  bool PeerAnswers() {
    std::string name = "Unanswered";
    M().SetZoneName(1, name);
    const bool answered = ConnectPeer(program) && PeerExecute(program, "set.zone.name 1 Answered") == olx::dde::kAcknowledged;
    return answered && ZoneName() == "Answered";
  }

  ScriptHostParts* parts = nullptr;
};

}  // namespace olx::app::test_support
