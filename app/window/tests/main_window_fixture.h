#pragma once
// What the main window's GUI tests share: the program with its files, the
// real main window as the program builds it, a message-box layer that
// records every box and answers as scripted, and helpers that answer the
// dialogs a command opens.
//
//   struct MyWindowTest : olx::app::test_support::MainWindowTest {
//     void SetUp() override {
//       MainWindowTest::SetUp();
//       ShowWindow(1000, 700);       // when the test needs it painted
//       OpenSample("small_house");
//     }
//   };
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/message_catalogue.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "common/file_dialog.h"
#include "common/vector3d.h"

namespace olx::app::test_support {

// The message boxes of a test: each is recorded, then answered with the next
// of `answers`, or `answer` when none is left and it is set, or else the
// box's Escape answer (its safe choice).
struct RecordingBoxes : MessagePresenter {
  std::vector<std::string> asked;  // "title|text" of each box
  std::vector<std::string> shown;  // the text of each box
  std::vector<std::string> captions;  // the first button's caption of each box
  std::vector<int> answers;        // given in turn
  int answer = -1;                 // afterwards; -1: the box's Escape answer
  // Whether the user ticks "Don't show me this again." on the boxes that
  // show it, given in turn (none left: not ticked); each such box counts.
  std::vector<bool> ticks;
  int dontShowBoxes = 0;

  int Present(const std::string& title, const std::string& text, const ButtonLayout& buttons, int) override;
  int PresentWithDontShow(const std::string& title, const std::string& text, const ButtonLayout& buttons, int kind,
                          bool& checked) override;
  // Whether a box's title or text held `part`.
  bool Saw(const std::string& part) const;
};

// The number of tests ended so far in this test program: a WhenShown asked
// for by a test stops looking when that test ends, so that it can neither
// answer a later test's dialog nor touch the ended test's locals.
int& EndedTests();

// Once a top-level widget of type T is visible, does `act` on it (looking
// again every `ms` until then, for as long as the asking test runs).
template <class T>
void WhenShown(std::function<void(T*)> act, int ms = 20, int test = -1) {
  if (test < 0) test = EndedTests();
  QTimer::singleShot(ms, [act, ms, test] {
    if (test != EndedTests()) return;  // its test has ended
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<T*>(w); d && d->isVisible()) return act(d);
    WhenShown<T>(act, ms, test);  // not shown yet: look again
  });
}

// Closes the first visible dialog of type T with `result` and remembers it
// was there.
template <class T>
void CloseWhenShown(bool& seen, int result) {
  WhenShown<T>(
      [&seen, result](T* d) {
        seen = true;
        static_cast<QDialog*>(d)->done(result);
      },
      50);
}

// Answers the modal dialog of type D that the next command opens: `set`
// fills it in, then it is accepted.
template <class D, class F>
void AnswerDialog(F set) {
  QTimer::singleShot(0, [set] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    set(*d);
    d->accept();
  });
}

// Each test of a whole program run starts as it would in a process of its
// own: on an empty test folder (a sample copy's side files, a stored setting
// or a temporary file of an earlier test are not there), with the
// program-wide analysis grid, legend, colour scale, site and sun, length
// units, expression variables, sun-path diagram, wind rose and the export
// and compliance choices and the thermal results pages' view (loads or
// factors, comfort model, graph, scale and its lock, zone, period) as the
// program starts them.
struct AsAFreshProcess {
  AsAFreshProcess();
};

// The program, its files and its main window, with `boxes` answering.
struct MainWindowTest : ::testing::Test, AsAFreshProcess {
  OrieluxProgram program;
  ProjectFiles files;
  RecordingBoxes boxes;
  std::unique_ptr<MainWindow> window;

  MainWindowTest();
  // The seed of the random acoustic rays (Generate Rays and the decay
  // estimate) that SetUp gives the window.
  static constexpr uint32_t kRaySeed = 7;
  // Starts the program and builds the window (not shown).
  void SetUp() override;
  // Leaves nothing to ask, ends any remote command, closes the window and
  // gives the file dialogs back to the user.
  void TearDown() override;

  // Shows the window at the given size and waits until it is on screen.
  void ShowWindow(int width, int height);
  // Opens data/samples/<name>.olx from the source tree.
  void OpenSample(const std::string& name);
  // File > Preferences as the user picks it: `choose` acts on the dialog,
  // which is then closed with OK.
  void ChangePreferences(const std::function<void(PreferencesDialog&)>& choose);
  // Copies data/samples/<name>.olx into the test folder as `copy` and opens
  // it through the command line, as a start with that file does. The copy's
  // path.
  std::string StartWithSampleCopy(const std::string& name, const std::string& copy = "house.olx");
  // The samples open in the view they were saved with. Tests that place the
  // mouse by the view a new model starts in take its angles, eye
  // distance and fill back; the view kind stays, fitted to the model.
  void UseNewModelView();
  // Sizes the analysis grid to cells of 1 x 1 x 0.5 m over the model's
  // nodes, with a margin of a cell and a half on every side.
  void CellGridOverTheModel();
  // Makes the south-most window (its normal furthest towards -y) the only
  // selected object; its index, or -1 when the model has no window facing
  // south.
  int SelectSouthWindow();
  Model3DClass& M() { return program.Model(); }
  int Do(int command, int argument = 0);
  // Runs the command; while the modal dialog of type D that it opens is up,
  // `act` gets it and closes it (one left open is rejected). The command's
  // result; a command that opened no such dialog fails the test.
  template <class D, class F>
  int WithDialog(int command, int argument, F act) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, act] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      act(*d);
      if (d->isVisible()) d->reject();
    });
    const int result = Do(command, argument);
    EXPECT_TRUE(seen);
    return result;
  }

  // From now on the program's own text prompt (the dialog it shows) is
  // recorded in `prompts` as "title|prompt|offered text" and answered: with
  // `typedFor` of its title when given, else with the offered text when
  // `keepOffered`, else with `typed`; an empty `typed` cancels it when
  // `emptyCancels`.
  void AnswerPrompts(bool emptyCancels = false);
  std::vector<std::string> prompts;
  std::string typed;
  std::map<std::string, std::string> typedFor;
  bool keepOffered = false;
  std::unique_ptr<QObject> promptAnswerer;

  // Adds an object of `type` through `points` (in order) to the current zone
  // and works out its geometry; returns its index.
  int AddObject(int type, int32_t flags, std::initializer_list<Vector3D> points);
  // A closed box room, length L along x, width W along y, height H, from the
  // origin: floor, roof and four walls facing in. Returns the last wall's
  // index (the one at x = L).
  int AddBoxRoom(float L, float W, float H);
  // Makes `object` the only selected object, as a click on it does.
  void SelectOnly(int object);
  // Shows the model view in plan over the box from `min` to `max`.
  void ShowPlan(const Vector3D& min, const Vector3D& max);
  // Clicks the model view where it shows each point in turn, as a user puts
  // the nodes of an outline down with the drawing tool, then presses Esc,
  // which finishes the object.
  void DrawByClicks(std::initializer_list<Vector3D> points);
  // One such click (the mouse moved there, pressed and released).
  void ClickAt(const Vector3D& p);
  // The model view's pixel nearest a model point.
  QPoint Pixel(const Vector3D& p);
  // Drops the file on the main window, as from a file manager.
  void DropOnWindow(const std::string& path);
  // Drops the files together, in this order; whether the window took the
  // drag as it entered.
  bool DropOnWindow(const std::vector<std::string>& paths);
};

// The main window at 1000 x 700 with the shipped small house open; the file
// dialog given back to the program afterwards.
struct SmallHouseWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
};

// data/samples/<name>.olx in the source tree.
std::string SamplePath(const std::string& name);

}  // namespace olx::app::test_support
