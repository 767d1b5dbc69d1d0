#pragma once
// The Esc test of long calculations. Calculations run on the GUI thread and
// call CheckForEscape between steps; it lets the application handle pending
// events now and then (timers, sockets, repaints keep running) while input
// that could start other work is held back, and reports an Esc key press.
//
// Who owns AbortRequested: anyone may set it to ask the running calculation
// to stop (Esc, a Cancel button, an importer that gives up, the command
// interpreter). CheckForEscape clears it when it reports 1. The outermost
// CalculationGuard clears it when the calculation starts, so a stale request
// never stops the next one, and again when it ends, so a request that came
// after the last poll is not left for a later calculation.
#include <atomic>

class QObject;

// Atomic so that the workers of a parallel loop may read it.
extern std::atomic<int> AbortRequested;
// While nonzero, left mouse-button presses and releases (and mouse moves)
// reach the widgets during a calculation: the model view sets it while a
// button is held, the 3-D view while an animation runs.
extern int ClickThroughAllowed;

// 1 when the running calculation is to stop (and the request is cleared),
// else 0. Pending events are processed at most every EscapePollInterval ms;
// between those times a call only reads the clock. Called on another
// thread (a worker of a parallel loop) it only reports the request and
// leaves it set for the other workers.
int CheckForEscape();

// Processes every pending event now, input included (unless a calculation
// guard holds input back): 1 when AbortRequested was set on entry or an Esc
// key press arrived; the request is left set for the caller's loop.
int PumpMessagesCheckEscape();

// Whether the Esc key is held down now, asked of the window system without
// processing any event (so it is safe where events must not run, as in the
// middle of a painting): 1 down, 0 up, -1 where the window system cannot be
// asked (no display, another platform).
int EscapeKeyState();

// Esc pressed after the watch began, heard by polling the key's state:
// work that must not process events (a view's drawing) stops on it. A key
// already held when the watch began (the press that started the work) does
// not count until it has been let go.  Polls taken closer together than
// kEscapePollIntervalMs reuse the last answer.
class EscapeKeyPoll {
 public:
  EscapeKeyPoll();
  // 1 once Esc has gone down since the key was last seen up; the window
  // system is asked at most every kEscapePollIntervalMs.
  int Pressed();

 private:
  bool armed_ = false;  // the key was seen up
  bool pressed_ = false;
  long long lastAsked_ = -1000000;
};

// Sets the mouse cursor to where it is, so that the window under it gets a
// fresh mouse move. Returns 1.
int NudgeCursor();

// The least time between two event-processing passes of CheckForEscape.
constexpr int kEscapePollIntervalMs = 30;

// A running calculation, for its scope. While any guard lives, an
// application event filter turns an Esc key press into AbortRequested and
// holds back keyboard input, shortcuts, left-button and move mouse input
// (unless ClickThroughAllowed) and the window system's close requests from
// every widget and window not allowed below; right and middle buttons and
// the wheel still reach views, and timers, sockets, paints and posted events
// are dispatched as usual. Guards nest; the outermost one owns the state.
class CalculationGuard {
 public:
  CalculationGuard();
  ~CalculationGuard();
  CalculationGuard(const CalculationGuard&) = delete;
  CalculationGuard& operator=(const CalculationGuard&) = delete;
};

// While one lives, an Esc key press becomes an abort request (and is
// counted) and goes no further, as under a calculation guard, while all
// other input reaches the widgets as usual: work that keeps the program
// usable meanwhile (a pause's event loop, a script's question) can still be
// stopped. Watches nest, and a guard inside one holds input back as usual.
class EscapeWatch {
 public:
  EscapeWatch();
  ~EscapeWatch();
  EscapeWatch(const EscapeWatch&) = delete;
  EscapeWatch& operator=(const EscapeWatch&) = delete;
};

// How many Esc key presses have become abort requests (under a guard, a
// watch or an Esc poll) since the program started. Whoever clears the
// request, a caller comparing the count before and after some work knows
// whether the user pressed Esc meanwhile.
unsigned EscapePresses();

// 1 while a calculation guard lives: the command dispatcher and the message
// server refuse new work then (the server answers busy).
int IsCalculationRunning();

// Input to this object and its children keeps reaching them while a
// calculation runs (a progress window with its Cancel button). The object
// is forgotten when it is destroyed.
void AllowInputDuringCalculation(QObject* object);
void DisallowInputDuringCalculation(QObject* object);
