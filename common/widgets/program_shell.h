#pragma once
// What every program of the suite does at start-up and exit, in one place:
// the display check, the application with the C numeric locale, the
// first-paint hook (start-up timing and screenshots), the hand-over of a
// second start to the running instance and the exit status after a fatal
// error. A program's main is then only its own parts:
//
//   int main(int argc, char** argv) {
//     return olx::RunProgram(argc, argv, {"Skyvane", "SKYVANE 1.0"}, [](QApplication&) { ... });
//   }
#include <functional>

class QApplication;
class QObject;
class QWidget;

namespace olx {

class InstanceHandOff;

struct ProgramIdentity {
  const char* name;   // the executable's and the application's name
  const char* title;  // the product title shown in captions and boxes
};

// Whether a display is there to show windows on (or an offscreen or minimal
// platform was asked for).
bool HaveDisplay();

// Exit statuses of the shell.
inline constexpr int kExitFatalError = 1;
inline constexpr int kExitNoDisplay = 2;

// Runs a program: without a display it says so on stderr and gives
// kExitNoDisplay; otherwise it makes the application, sets the C numeric
// locale (file and setting numbers never take a decimal comma) and the
// names, and runs `body`, whose result is the exit status. An exception
// out of `body` is shown in a message box and gives kExitFatalError.
int RunProgram(int argc, char** argv, const ProgramIdentity& identity,
               const std::function<int(QApplication&)>& body);

// RunProgram for a program that keeps one instance per user: a start while
// an instance runs hands its arguments (absolute paths of the files it was
// given) to that one and ends with 0; the first start serves the later ones
// through `handOff` (set its handler in `body`). When neither can be done
// (a running instance that does not answer, say) the program runs on its
// own. While the first-paint hook is asked for, nothing is handed over or
// served, so a screenshot or timing run always shows its own window.
int RunSingleInstanceProgram(int argc, char** argv, const ProgramIdentity& identity,
                             const std::function<int(QApplication&, InstanceHandOff& handOff)>& body);

// Brings a window to the front (restored when minimised), as after a
// second start handed it files.
void BringToFront(QWidget& window);

// Runs `work` now, or once no modal dialog or pop-up menu of this program
// waits for the user and `busy` (when given) says no, looking again every
// 250 ms for as long as `context` lives. For files a later start hands
// over: they are neither lost nor read under a dialog that works on the
// file open before.
void RunWhenNoDialogIsOpen(QObject* context, std::function<bool()> busy, std::function<void()> work);

// The guarded part of RunProgram, over the running application: `body`'s
// result, or after an exception a message box (and stderr) and
// kExitFatalError.
int RunGuarded(const ProgramIdentity& identity, const std::function<int()>& body);

// The first-paint hook, for the window's first paint:
//   ORIELUX_STARTUP_PROBE=1  prints "first-paint <ms>" and closes the window;
//   ORIELUX_SCREENSHOT=path  saves a picture of the window, then closes it.
// Whether either is asked for:
bool FirstPaintHookWanted();
// Called once the window first painted, `elapsedMs` after the start;
// `beforeClose` runs just before the window is closed (say, to mark the
// model unmodified so that nothing is asked).
void RunFirstPaintHook(QWidget& window, long long elapsedMs, const std::function<void()>& beforeClose);

// The title hook, for tests of the running program:
//   ORIELUX_TITLE_FILE=path  keeps the window's title in that file, written
//                            whole (through a temporary file) at each change.
void RunTitleHook(QWidget& window);

}  // namespace olx
