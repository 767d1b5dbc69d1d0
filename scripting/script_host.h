#pragma once
// The script host: Lua states for script files (one fresh state a run) and
// for the model script kept in the project notes (one state that stays
// while the model is loaded), the host functions they call (output, input,
// commands, queries, reports, the spreadsheet link), the hook that polls
// Esc, and the outcome of a run. A script file run is one undo step.
//
// Threads: a run's Lua state is used on a thread of the run's own, while
// the main thread serves the run: it carries out what the script asks of the
// program (commands, queries, output, dialogs, the model's records: the host
// functions hand that work over and wait), keeps the program's events going
// under a calculation guard (input held back, peers answered busy) and
// polls Esc. Only the main thread touches the model and the windows. An Esc
// pressed while the main thread carries out a script's work (a command's
// own event loop such as a pause, a calculation's poll) stops the run too,
// which then ends at that call.
//
// Stopping: a run executes as a coroutine under a hook that fires on every
// line and every thousand instructions. Esc (or Cancel at a prompt) stops
// the run for good: the hook then suspends the coroutine where it is,
// which no pcall of the script can catch, and where it cannot suspend
// (inside a call from C) every later hook and host call raises until it
// can, the script's pcall and xpcall passing the stop on. The pattern
// functions and the library's counted loops (string.rep, table.insert,
// remove, move, concat, sort) look at the stop inside their loops, after
// every step that may have called the script back; files that could block
// (pipes, devices) do not open, and no object gets a finaliser of the
// script's (setmetatable refuses __gc, and the files' metatable is not
// given out). The runner then resets the run's coroutine, which closes its
// to-be-closed variables: a script's __close is stopped at its first hook
// like any other code. What the script did before the stop stays done.
// A run still going a short while after its stop (stuck in library code
// where no hook fires) is given up: the program goes on at once, nothing
// the run asks afterwards is carried out, and its thread closes its state
// whenever it returns (or is left at the program's exit: it holds nothing
// but its own memory). States are always closed off the main thread, since
// closing runs the library's finalisers with the hooks off.
//
// A model script comes with a model file from outside: its text reaches the
// interpreter only after the user chose "Allow Script" for it (the answer
// kept against the script's content hash), however the notes came to hold
// it (a file, the project information dialog, a command). A model script
// never runs inside itself: events that arrive while it runs are skipped,
// and a model replaced by its own command (New, Open) gets its script once
// the running one returned, waiting for permission again.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/excel_link.h"
#include "scripting/record_accessors.h"
#include "scripting/report_writer.h"
#include "scripting/script_output.h"

struct lua_State;

namespace olx::app {
class ProgramInterface;
}

namespace olx::scripting {

class ScriptInterpreter;

// The answer of a property query ("get.<key>" or "add.<request>"); "" when
// the query is not answered. Connected to the property queries.
using PropertyQuery = std::function<std::string(std::string_view query)>;

// The model script's events.
enum ScriptEvent : int { kOnOpen = 1, kOnSave = 2, kOnDate = 4, kOnTime = 8, kOnModel = 16 };

// What the host asks of the window; every member may be empty.
struct ScriptHostLinks {
  // "SCRIPT: User Input": the text entered, nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& prompt, const std::string& text)> userInput;
  // The shell prompt: 0 Yes, 1 No, 2 Cancel.
  std::function<int(const std::string& question)> confirmShell;
  // Starts a program (by argument list) or opens a document with the
  // desktop's program.
  std::function<bool(const std::string& operation, const std::string& file)> startFile;
  std::function<void(const std::string& path)> openDocument;
  // Plays a sound file (false: cannot), stops it.
  std::function<bool(const std::string& file)> playSound;
  std::function<void()> stopSound;
  // A save dialog for the report files ("" cancelled).
  std::function<std::string(const std::string& title, const std::string& filter)> chooseFile;
  // 1 when Esc was pressed (events are processed meanwhile).
  std::function<int()> escapePressed;
  // Waits for a key press; its key code (27 Esc).
  std::function<int()> waitForKey;
  // A model script waits for the user's permission (the notice shows).
  std::function<void()> modelScriptWaiting;
  // The allowed scripts' hashes are kept between runs.
  std::function<std::string()> readAllowed;
  std::function<void(const std::string&)> writeAllowed;
};

class ScriptHost {
 public:
  ScriptHost(olx::app::ProgramInterface& program, ScriptInterpreter& language);
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Runs a script file to its end: 1 without error, else 0.
  int RunScriptFile(const std::string& path);
  bool Running() const { return fileRunning_; }

  // The model script in the notes (between "!#SCRIPT-Start" and
  // "!#SCRIPT-Stop"): 1 when found, allowed before and run, else 0 (also
  // while it waits for the user's permission, and while the model script
  // runs: then the notes are taken up when it returned).
  int LoadModelScript(const std::string& notes);
  int StartModelScript(const std::string& text);
  // -1 when no model script is started or it runs now (no re-entry).
  int RunModelScriptText(const std::string& text);
  int FireScriptEvent(int event);
  int CloseModelScript();
  bool ModelScriptStarted() const { return modelStarted_; }
  bool ModelScriptRunning() const { return modelRunDepth_ > 0; }
  int ModelScriptEvents() const { return eventBits_; }
  // A model script waits for permission; allowing runs it (and OnOpen).
  bool ModelScriptWaiting() const { return !pendingScript_.empty(); }
  int AllowWaitingModelScript();
  void RefuseWaitingModelScript() { pendingScript_.clear(); }
  const std::string& WaitingNotes() const { return pendingScript_; }
  static std::string ScriptHash(std::string_view text);
  // The model script's lines from the notes (empty: none).
  static std::string ModelScriptText(const std::string& notes, int* eventBits = nullptr);

  ScriptOutput& Output() { return output_; }
  ReportClass& Reports() { return reports_; }
  ExcelLink& Excel() { return excel_; }
  olx::app::ProgramInterface& Program() { return program_; }
  ScriptInterpreter& Language() { return language_; }

  ScriptHostLinks links;
  PropertyQuery propertyQuery;
  // The scripts' memory (256 MiB), the least time between Esc polls, and
  // how long a stopped run has to end before it is given up.
  std::size_t memoryLimit = std::size_t(256) << 20;
  int escapePollMs = 30;
  int stopGraceMs = 400;
  // Registers functions of the caller's in each new state (tests).
  std::function<void(lua_State*)> extraFunctions;
  // The script options, the report-open count and the sound flag.
  std::string delimiter = ", ";
  int lineDelay = 0;
  int reportOpenCount = 0;
  bool soundPlaying = false;
  // The folder relative file names of scripts resolve against ("" the
  // program's working folder).
  std::string folder;
  // The number and argument of the last command that changed the model
  // (OnModel's values).
  int modelCommand = 0;
  int modelArgument = 0;
  // The last run's error message ("" after a run without error).
  std::string lastError;

  // --- For the host functions' work on the main thread
  // (script_host_functions.cpp).
  int RunScriptCommand(const std::string& text);
  std::string ResolvePath(const std::string& name) const;
  void Status(const std::string& message, const std::string& detail);
  void SetFolder(const std::string& path);
  // Carries out a script's work: an Esc the user presses meanwhile,
  // wherever the program takes it (a pause's event loop, a calculation's
  // poll), stops the runs before the script hears that the work is done.
  void CarryOutForRun(const std::function<void()>& work);
  // Report and spreadsheet work that may be long (a table of a million
  // rows, a workbook's file): a calculation (peers answered busy, input
  // held back) that Esc stops between its rows and cells.
  void StoppableWork(const std::function<void()>& work);

 public:
  // A state, its memory account and what its run's thread keeps for it
  // (script_state.h).
  struct State;

 private:
  struct Run;
  lua_State* NewState(bool modelScript, std::unique_ptr<State>& holder);
  // Runs the text as a coroutine of the state, on a thread of its own: 1
  // without error (and not stopped), else 0 with lastError set. The state
  // comes back when `keep` and the run was not given up; else its thread
  // closes it. `stopped` (may be null): whether the run was stopped.
  int RunOnThread(std::unique_ptr<State>& state, bool keep, std::string text, const std::string& chunkName,
                  int& code, bool* stopped = nullptr);
  // Serves the run on the main thread until it is over (true) or given up.
  bool Serve(Run& run);
  // Esc (or another stop request) now: every run going on stops.
  bool EscapePolled();
  void StopRuns();
  // Closes a state on a thread of its own (its finalisers may never end).
  static void CloseElsewhere(std::unique_ptr<State> state);
  void LoadAllowed();
  void Remember(const std::string& hash);
  // The notes taken up after the model script returned.
  void TakeUpDeferredNotes();

  olx::app::ProgramInterface& program_;
  ScriptInterpreter& language_;
  ScriptOutput output_;
  TextOutputWindow noWindow_;
  ReportClass reports_;
  ExcelLink excel_;
  std::unique_ptr<State> model_;
  bool fileRunning_ = false;
  bool modelStarted_ = false;
  int eventBits_ = 0;
  std::string pendingScript_;
  // The runs going on, outermost first (a file script's command may run the
  // model script).
  std::vector<Run*> runs_;
  // The model script runs now; what was asked of it meanwhile.
  int modelRunDepth_ = 0;
  bool deferredLoad_ = false;
  std::string deferredNotes_;
  bool closeAfterRun_ = false;
  std::set<std::string> allowed_;
  bool allowedLoaded_ = false;

 public:
  // The output window (a window of lines when the program has none).
  void SetWindow(ScriptOutputWindow* window);
  ScriptOutputWindow* Window() const { return output_.Window(); }
};

// The runner of dropped and named script files, connected by the window's
// script part: 0 when none is connected.
std::function<int(const std::string& path)>& DroppedScriptRunner();
int RunDroppedScript(const std::string& path);

// Registers the host functions of both kinds of state (the model script's
// lack the input and report functions).
void RegisterHostFunctions(lua_State* L, bool modelScript);

}  // namespace olx::scripting
