#include "scripting/script_host.h"

#include <QCryptographicHash>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "common/escape.h"
#include "common/file_helpers.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/model_interface.h"
#include "common/undo_step_codes.h"
#include "common/sun_position.h"
#include "scripting/lua_counted_loops.h"
#include "scripting/lua_patterns.h"
#include "scripting/script_files.h"
#include "scripting/script_interpreter.h"
#include "scripting/script_prelude.h"
#include "scripting/property_query.h"
#include "scripting/record_accessors.h"
#include "scripting/script_state.h"
#include "scripting/script_thread.h"

namespace olx::scripting {

namespace fs = std::filesystem;

namespace {

// The largest script file read (a script is text; this is far beyond one).
constexpr std::uintmax_t kLargestScript = std::uintmax_t(64) << 20;
// The hook fires after this many instructions besides every line, so that a
// loop on one line or a long expression polls Esc too.
constexpr int kHookInstructions = 1000;
constexpr const char* kAborted = "script aborted by user.";
// The chunk name of the library's own globals.
constexpr const char* kPreludeChunk = "=prelude";
// How many allowed scripts are remembered.
constexpr std::size_t kRememberedScripts = 200;

// Within a script run every change of the model goes into one undo step:
// the first change records the whole model as it was, the rest are let
// through without steps of their own.
class ScriptUndo : public UndoSink {
 public:
  explicit ScriptUndo(UndoSink* store) : store_(store) {}
  int StoreUndo(int step, int argument) override {
    (void)argument;
    if (recorded_ || step == kUndoSelection || !store_) return 1;
    recorded_ = true;
    return store_->StoreUndo(kUndoModelChanges, 0);
  }

 private:
  UndoSink* store_;
  bool recorded_ = false;
};

// The output window takes lines in batches while the outermost run goes on
// (a nested run leaves it to the outer one).
class BatchedLines {
 public:
  BatchedLines(ScriptOutputWindow* window, bool outermost) : window_(outermost ? window : nullptr) {
    if (window_) window_->BatchLines(true);
  }
  ~BatchedLines() {
    if (window_) window_->BatchLines(false);
  }
  BatchedLines(const BatchedLines&) = delete;
  BatchedLines& operator=(const BatchedLines&) = delete;

 private:
  ScriptOutputWindow* window_;
};

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* s = static_cast<ScriptState*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    s->used -= old;
    return nullptr;
  }
  if (nsize > old && s->used + s->held - old + nsize > s->limit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  s->used = s->used - old + nsize;
  return p;
}

// Installed for the life of a state; fires on every line and every
// kHookInstructions instructions while a run goes on (on the run's thread).
void Hook(lua_State* L, lua_Debug* ar) {
  ScriptState& s = StateOf(L);
  if (RunStopped(s)) {
    EndStoppedRun(L, 0);
    return;  // suspended: the run ends here
  }
  if (ar->event == LUA_HOOKLINE && s.lineDelay > 0) WaitDelay(L, s.lineDelay, 0);
}

// The poll of the pattern functions and the counted loops: a stop suspends
// the run there, or raises the script's error where it cannot. A flag's
// look, cheap enough for every step of a loop.
void PatternPoll(lua_State* L) {
  if (RunStopped(StateOf(L))) EndStoppedRun(L, 1);
}

int StoppedForLua(lua_State* L) {
  lua_pushboolean(L, RunStopped(StateOf(L)));
  return 1;
}

int ResolveForLua(lua_State* L) {
  // Every byte: a NUL stays in the name, which io.open then refuses.
  std::size_t length = 0;
  const char* name = luaL_checklstring(L, 1, &length);
  const std::string path = ResolveScriptPath(StateOf(L), std::string(name, length));
  lua_pushlstring(L, path.data(), path.size());
  return 1;
}

// What a run's thread leaves for the main thread.
struct Outcome {
  bool ok = false;
  int code = LUA_OK;
  std::string error;
};

// Runs the text as a coroutine of the state (on the run's thread).
Outcome RunText(ScriptState& s, std::string_view text, const std::string& chunkName) {
  Outcome out;
  lua_State* L = s.L;
  out.code = luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
  if (out.code != LUA_OK) {
    const char* message = lua_tostring(L, -1);
    out.error = message ? message : "error: unresolved error message - cannot display.";
    lua_pop(L, 1);
    return out;
  }
  // A coroutine, which the hook can suspend (and the runner abandon) where
  // no pcall of the script reaches.
  lua_State* co = lua_newthread(L);
  lua_rotate(L, -2, 1);  // the thread below the chunk, which moves onto it
  lua_xmove(L, co, 1);
  int results = 0;
  out.code = lua_resume(co, L, 0, &results);
  out.ok = out.code == LUA_OK;
  if (out.code == LUA_YIELD) {
    out.code = LUA_ERRRUN;  // suspended by a stop
  } else if (out.code != LUA_OK) {
    const char* message = lua_tostring(co, -1);
    out.error = message ? message : "error: unresolved error message - cannot display.";
  }
  // A coroutine suspended by a stop, or ended by an error, still holds its
  // frames and their to-be-closed variables: resetting it closes those (a
  // file closes; a script's __close is a call that no longer yields, so the
  // stop raises at its first hook, and Esc still reaches one that loops
  // after an error: the run counts as running until then). Setting the top
  // of such a stack instead would close them on a suspended frame.
  lua_resetthread(co);
  lua_pop(L, 1);  // the thread
  // A stop the script caught and went past still ends it as stopped.
  if (RunStopped(s)) {
    out.ok = false;
    if (out.code == LUA_OK || out.code == LUA_ERRRUN) out.code = LUA_ERRRUN;
    out.error = s.stopMessage.empty() ? std::string(kAborted) : s.stopMessage;
  }
  return out;
}

}  // namespace

// A run going on: its link with the main thread, and what its thread
// leaves when it is over.
struct ScriptHost::Run {
  ScriptThreadLink link;
  Outcome outcome;
  std::unique_ptr<State> state;  // handed back after a kept state's run
};

std::string ResolveScriptPath(const ScriptState& s, const std::string& name) {
  if (name.empty() || s.folder.empty()) return name;
  const fs::path p(name);
  if (p.is_absolute()) return name;
  return (fs::path(s.folder) / p).string();
}

namespace {

// "name:line: " of the script's line at `level` or, where that is library
// code (the prelude's functions, a function of C), of the nearest script
// line that called it; "" when there is none.
std::string ScriptWhere(lua_State* L, int level) {
  lua_Debug ar;
  for (int at = level; lua_getstack(L, at, &ar); ++at) {
    if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) continue;
    if (std::strcmp(ar.source, kPreludeChunk) == 0) continue;
    return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
  }
  luaL_where(L, level);
  std::string where = lua_tostring(L, -1);
  lua_pop(L, 1);
  return where;
}

}  // namespace

int EndStoppedRun(lua_State* L, int level) {
  ScriptState& s = StateOf(L);
  if (s.stopMessage.empty()) s.stopMessage = ScriptWhere(L, level) + kAborted;
  // Suspended, the script cannot catch the stop; the runner abandons it.
  if (lua_isyieldable(L)) return lua_yield(L, 0);
  lua_pushstring(L, s.stopMessage.c_str());
  return lua_error(L);
}

void AbortScript(lua_State* L, int level) {
  ScriptState& s = StateOf(L);
  // Stopped for good: a pcall of the script that catches this ends at the
  // next hook.
  if (s.link) s.link->Stop();
  {
    const std::string message = ScriptWhere(L, level) + kAborted;
    if (s.link && s.stopMessage.empty()) s.stopMessage = message;
    lua_pushlstring(L, message.data(), message.size());
  }
  lua_error(L);
  __builtin_unreachable();
}

void WaitDelay(lua_State* L, int milliseconds, int level) {
  const ScriptState& s = StateOf(L);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (RunStopped(s)) AbortScript(L, level);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::function<int(const std::string& path)>& DroppedScriptRunner() {
  static std::function<int(const std::string&)> runner;
  return runner;
}

int RunDroppedScript(const std::string& path) {
  return DroppedScriptRunner() ? DroppedScriptRunner()(path) : 0;
}

ScriptHost::ScriptHost(olx::app::ProgramInterface& program, ScriptInterpreter& language)
    : program_(program), language_(language) {
  // get and add answer as the requests of other programs do.
  propertyQuery = [this](std::string_view query) {
    char answer[kAnswerSize] = {};
    AnswerPropertyQuery(language_, query, answer);
    return std::string(answer);
  };
  output_.SetWindow(&noWindow_);
  reports_.window = &noWindow_;
  reports_.excel = &excel_;
  reports_.warn = [this](const std::string& text) { output_.AddLine(text); };
  reports_.automationRunning = [this] { return Running() || program_.Model().remoteCommand >= kRemoteCommand; };
  reports_.openDocument = [this](const std::string& path) {
    if (links.openDocument) links.openDocument(path);
  };
  reports_.chooseFile = [this](const std::string& title, const std::string& filter) {
    // A running script's waiting lines are shown before it asks.
    if (!runs_.empty() && output_.Window()) {
      output_.Window()->BatchLines(false);
      output_.Window()->BatchLines(true);
    }
    return links.chooseFile ? links.chooseFile(title, filter) : std::string();
  };
  excel_.warn = [this](const std::string& text) { output_.AddLine(text); };
  excel_.openDocument = [this](const std::string& path) {
    if (links.openDocument) links.openDocument(path);
  };
  links.escapePressed = [] {
    // Esc becomes an abort request only while a calculation guard lives:
    // one is held for the poll, so that input waiting for the script is
    // held back and the message server answers busy meanwhile.
    CalculationGuard guard;
    return PumpMessagesCheckEscape();
  };
}

ScriptHost::~ScriptHost() {
  CloseModelScript();
  if (DroppedScriptRunner()) DroppedScriptRunner() = nullptr;
}

void ScriptHost::SetWindow(ScriptOutputWindow* window) {
  output_.SetWindow(window ? window : &noWindow_);
  reports_.window = output_.Window();
}

void ScriptHost::Status(const std::string& message, const std::string& detail) {
  program_.Status().ShowStatus(message.empty() ? nullptr : message.c_str(), detail.c_str());
}

std::string ScriptHost::ResolvePath(const std::string& name) const {
  if (name.empty() || folder.empty()) return name;
  const fs::path p(name);
  if (p.is_absolute()) return name;
  return (fs::path(folder) / p).string();
}

void ScriptHost::SetFolder(const std::string& path) {
  folder = path;
  // The command language's relative paths follow the script's folder.
  language_.ExecuteScriptCommand("set.model.dir " + path);
}

bool ScriptHost::EscapePolled() {
  if (AbortRequested.load(std::memory_order_relaxed)) {
    AbortRequested.store(0);
    return true;
  }
  return links.escapePressed && links.escapePressed() != 0;
}

void ScriptHost::CarryOutForRun(const std::function<void()>& work) {
  class Watched {
   public:
    explicit Watched(ScriptHost& host) : host_(host) {}
    ~Watched() {
      if (EscapePresses() != pressed_) host_.StopRuns();
    }

   private:
    ScriptHost& host_;
    const unsigned pressed_ = EscapePresses();
    EscapeWatch watch_;
  } watched(*this);
  work();
}

void ScriptHost::StoppableWork(const std::function<void()>& work) {
  class Stoppable {
   public:
    explicit Stoppable(ScriptHost& host) : host_(host) {
      host_.reports_.feedback = &feedback_;
      host_.excel_.feedback = &feedback_;
    }
    ~Stoppable() {
      host_.reports_.feedback = nullptr;
      host_.excel_.feedback = nullptr;
    }

   private:
    ScriptHost& host_;
    CalculationGuard guard_;
    WorkFeedback feedback_;  // Esc and the abort request
  } stoppable(*this);
  work();
}

void ScriptHost::StopRuns() {
  for (Run* run : runs_) run->link.Stop();
}

void ScriptHost::CloseElsewhere(std::unique_ptr<State> state) {
  if (!state) return;
  state->link = nullptr;  // a finaliser's host calls are refused
  State* s = state.release();
  try {
    std::thread([s] { delete s; }).detach();
  } catch (const std::system_error&) {
    // No thread to close it on: its memory is left rather than the
    // program held by a finaliser.
  }
}

int ScriptHost::RunScriptCommand(const std::string& text) {
  const int result = language_.ExecuteRemote(text);
  if (result < 0 || AbortRequested.load()) AbortRequested.store(0);
  return result;
}

lua_State* ScriptHost::NewState(bool modelScript, std::unique_ptr<State>& holder) {
  holder = std::make_unique<State>();
  holder->limit = memoryLimit;
  holder->host = this;
  lua_State* L = lua_newstate(Allocate, holder.get());
  if (!L) {
    holder.reset();
    return nullptr;
  }
  holder->L = L;
  *static_cast<State**>(lua_getextraspace(L)) = holder.get();
  // The model's records are read on the main thread, the script waiting;
  // their warnings go out in order with the script's output.
  State* s = holder.get();
  s->records.model = &program_.Model();
  s->records.onMainThread = [s](const std::function<void()>& read) {
    return s->link && s->link->Call(read);
  };
  s->records.output = [s](const std::string& line) {
    if (s->link) s->link->Post([host = s->host, line] { host->Output().AddLine(line); }, line.size());
  };
  // The four libraries of the older language (its table functions were part
  // of its base library); no os, no package loader.
  luaL_requiref(L, "_G", luaopen_base, 1);
  luaL_requiref(L, LUA_IOLIBNAME, luaopen_io, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  lua_pop(L, 5);
  // Pattern matching and the library's counted loops that can be stopped,
  // and files that cannot block.
  RegisterPatternFunctions(L, PatternPoll);
  RegisterCountedLoops(L, PatternPoll);
  RestrictScriptFiles(L);
  // The older io library's date, clock and getenv, taken from the os
  // library, which itself is not given to scripts; remove and rename refuse
  // names holding a NUL.
  luaopen_os(L);
  for (const char* name : {"date", "clock", "getenv"}) {
    lua_getfield(L, -1, name);
    lua_setglobal(L, name);
  }
  lua_pop(L, 1);
  lua_pushcfunction(L, RemoveScriptFile);
  lua_setglobal(L, "_olx_remove");
  lua_pushcfunction(L, RenameScriptFile);
  lua_setglobal(L, "_olx_rename");
  lua_pushcfunction(L, ResolveForLua);
  lua_setglobal(L, "_olx_path");
  lua_pushcfunction(L, StoppedForLua);
  lua_setglobal(L, "_olx_stopped");
  RegisterHostFunctions(L, modelScript);
  // getZoneData, getObjectData, getNodeData and getGridData over the model.
  RegisterRecordAccessors(L);
  SetRecordAccess(L, &s->records);
  if (extraFunctions) extraFunctions(L);
  // The library's own globals, before any hook: setting up is no run.
  const std::string_view prelude = ScriptPreludeText();
  if (luaL_loadbufferx(L, prelude.data(), prelude.size(), kPreludeChunk, "t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
    output_.AddLine("error: the script library could not be set up.");
    holder.reset();
    return nullptr;
  }
  // The hook stays for the state's life; the coroutines of runs inherit it.
  lua_sethook(L, Hook, LUA_MASKLINE | LUA_MASKCOUNT, kHookInstructions);
  return L;
}

bool ScriptHost::Serve(Run& run) {
  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(std::max(0, escapePollMs));
  auto nextPoll = Clock::now() + interval;
  std::optional<Clock::time_point> giveUpAt;
  for (;;) {
    if (run.link.CarryOut()) return true;
    const auto now = Clock::now();
    if (now >= nextPoll) {
      nextPoll = now + interval;
      if (EscapePolled()) StopRuns();
    }
    if (run.link.Stopped() && !giveUpAt) giveUpAt = now + std::chrono::milliseconds(std::max(0, stopGraceMs));
    if (giveUpAt && now >= *giveUpAt) {
      // Stuck where no hook reaches: the program goes on without it.
      run.link.GiveUp();
      return false;
    }
    run.link.WaitUntil(giveUpAt ? std::min(nextPoll, *giveUpAt) : nextPoll);
  }
}

int ScriptHost::RunOnThread(std::unique_ptr<State>& state, bool keep, std::string text, const std::string& chunkName,
                            int& code, bool* stopped) {
  auto run = std::make_shared<Run>();
  State* s = state.get();
  s->link = &run->link;
  s->stopMessage.clear();
  s->delimiter = delimiter;
  s->lineDelay = lineDelay;
  s->folder = folder;
  // A run inside a stopped one is stopped too.
  if (!runs_.empty() && runs_.back()->link.Stopped()) run->link.Stop();
  bool started = false;
  try {
    std::thread([run, owned = std::move(state), keep, text = std::move(text), chunkName]() mutable {
      Outcome outcome = RunText(*owned, text, chunkName);
      text.clear();
      run->link.End([&] {
        run->outcome = std::move(outcome);
        if (keep) run->state = std::move(owned);
      });
      // A state not handed back (a file script's, or given up) closes here,
      // off the main thread: its finalisers run with the hooks off.
      owned.reset();
    }).detach();
    started = true;
  } catch (const std::system_error&) {
    started = false;
  }
  if (!started) {
    // The state went with the thread that could not start.
    lastError = "error: the script could not be started.";
    code = LUA_ERRRUN;
    return 0;
  }
  runs_.push_back(run.get());
  const bool over = Serve(*run);
  runs_.pop_back();
  // A stopped run stops the runs it was inside of.
  if (run->link.Stopped()) StopRuns();
  if (stopped) *stopped = run->link.Stopped();
  if (!over) {
    // Given up: the state stays with its thread, which closes it whenever
    // it comes back.
    lastError = kAborted;
    code = LUA_ERRRUN;
    return 0;
  }
  if (keep) {
    state = std::move(run->state);
    if (state) state->link = nullptr;
  }
  code = run->outcome.code;
  lastError = run->outcome.error;
  return run->outcome.ok ? 1 : 0;
}

int ScriptHost::RunScriptFile(const std::string& path) {
  if (Running()) {
    output_.AddLine("error: a script is already running.");
    return 0;
  }
  Model3DClass& m = program_.Model();
  // 1. The values a script may change and the runner gives back.
  const int savedTemp = reports_.useTempFile;
  const int savedDelay = lineDelay;
  const std::string savedDelimiter = delimiter;
  const std::string savedFolder = folder;
  // 2. Message boxes go to the error log with their default answers.
  const int savedAutomation = m.remoteCommand;
  m.remoteCommand = kRemoteCommand;
  reportOpenCount = 0;
  lastError.clear();
  // 3. Relative names resolve against the script's folder.
  const fs::path scriptPath(path);
  SetFolder(scriptPath.has_parent_path() ? scriptPath.parent_path().string() : std::string());
  // 4. The output window, not shown until there is output.
  ScriptOutputWindow* window = output_.Window();
  window->Prepare(0, false);
  window->SetLabel(path);
  // One undo step for the whole run.
  ScriptUndo undo(m.Undo());
  UndoSink* savedSink = m.Undo();
  m.SetUndoSink(&undo);

  // 5. A fresh state.
  Status("Executing script...", "");
  output_.Clear();
  AbortRequested.store(0);
  RunScriptCommand("script");
  if (soundPlaying && links.stopSound) links.stopSound();
  soundPlaying = false;

  int code = LUA_OK;
  bool ok = false, stopped = false;
  std::string bytes, why;
  std::optional<BatchedLines> batched;
  batched.emplace(window, runs_.empty());
  fileRunning_ = true;
  std::unique_ptr<State> state;
  if (!ReadUserFile(path, kLargestScript, bytes, &why)) {
    lastError = UserFileMessage(path, why);
    output_.AddLine(lastError);
  } else if (!NewState(false, state)) {
    code = LUA_ERRMEM;
  } else {
    // 7. Run the text under the hook; the chunk's name is the file's.
    ok = RunOnThread(state, false, std::move(bytes), "@" + scriptPath.filename().string(), code, &stopped) == 1;
    if (!ok) output_.Write(lastError + "\n");
  }
  bytes.clear();
  // 8. The end of the run.
  output_.Flush();
  language_.ExecuteScriptCommand("end");
  fileRunning_ = false;
  m.remoteCommand = savedAutomation;
  if (m.Undo() == &undo) m.SetUndoSink(savedSink);

  // 9. The outcome.
  const std::string fileName = fs::path(program_.CurrentFile()).filename().string();
  if (!ok) {
    if (code == LUA_ERRMEM) output_.AddLine("error: out of script memory!!!");
    Status(fileName, "Script aborted with error!");
    if (soundPlaying && links.stopSound) links.stopSound();
    soundPlaying = false;
  } else {
    if (reportOpenCount > 0) StoppableWork([this] { reports_.Close(); });
    Status(fileName, "Script completed successfully.");
  }
  // The script's workbook, unless it saved it, is shown now; a stopped
  // script's is not (writing a large one would hold the program past Esc).
  if (stopped && excel_.Started()) {
    if (excel_.HasUnsaved()) output_.AddLine("warning: the script's workbook was not shown: the script was stopped.");
    excel_.Abandon();
  }
  if (excel_.Started()) {
    StoppableWork([this] {
      try {
        excel_.Finish();
      } catch (const std::exception& e) {
        output_.AddLine(std::string("warning: ") + e.what());
      }
    });
  }
  // What the end of the run wrote (a report's or a workbook's warnings,
  // which may name a file of megabytes) comes in one batch too.
  batched.reset();
  // 10. The window shows the output, or goes when there is none.
  if (window->Exists()) {
    if (window->LineCount() == 0)
      window->Close();
    else
      window->ShowKeepingText(0);
  }
  // 11.
  reports_.useTempFile = savedTemp;
  lineDelay = savedDelay;
  delimiter = savedDelimiter;
  folder = savedFolder;
  return ok ? 1 : 0;
}

std::string ScriptHost::ModelScriptText(const std::string& notes, int* eventBits) {
  std::string text;
  int bits = 0;
  bool collecting = false;
  std::istringstream in(notes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("!#SCRIPT-Start") != std::string::npos) {
      collecting = true;
    } else if (line.find("!#SCRIPT-Stop") != std::string::npos) {
      collecting = false;
    } else if (collecting) {
      if (line.find("OnOpen(") != std::string::npos) bits |= kOnOpen;
      else if (line.find("OnSave(") != std::string::npos) bits |= kOnSave;
      else if (line.find("OnDate(") != std::string::npos) bits |= kOnDate;
      else if (line.find("OnTime(") != std::string::npos) bits |= kOnTime;
      else if (line.find("OnModel(") != std::string::npos) bits |= kOnModel;
      text += line;
      text += "\r\n";
    }
  }
  if (eventBits) *eventBits = bits;
  return text;
}

std::string ScriptHost::ScriptHash(std::string_view text) {
  return QCryptographicHash::hash(QByteArray(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

void ScriptHost::LoadAllowed() {
  if (allowedLoaded_) return;
  allowedLoaded_ = true;
  if (!links.readAllowed) return;
  std::istringstream in(links.readAllowed());
  std::string hash;
  while (in >> hash) allowed_.insert(hash);
}

void ScriptHost::Remember(const std::string& hash) {
  LoadAllowed();
  if (!allowed_.insert(hash).second || !links.writeAllowed) return;
  // The newest are kept; the list is written whole.
  std::string text = links.readAllowed ? links.readAllowed() : std::string();
  std::vector<std::string> list;
  std::istringstream in(text);
  for (std::string h; in >> h;) list.push_back(h);
  list.push_back(hash);
  if (list.size() > kRememberedScripts) list.erase(list.begin(), list.end() - long(kRememberedScripts));
  std::string joined;
  for (const std::string& h : list) joined += (joined.empty() ? "" : " ") + h;
  links.writeAllowed(joined);
}

int ScriptHost::LoadModelScript(const std::string& notes) {
  // Not inside the model script's own run (its command renewed or opened a
  // model): taken up when it returned.
  if (modelRunDepth_ > 0) {
    deferredLoad_ = true;
    deferredNotes_ = notes;
    pendingScript_.clear();
    return 0;
  }
  int bits = 0;
  const std::string text = ModelScriptText(notes, &bits);
  pendingScript_.clear();
  if (text.empty()) {
    CloseModelScript();
    return 0;
  }
  const std::string hash = ScriptHash(text);
  LoadAllowed();
  if (!allowed_.count(hash)) {
    // Kept until the user allows it; nothing of it runs meanwhile.
    CloseModelScript();
    pendingScript_ = notes;
    if (links.modelScriptWaiting) links.modelScriptWaiting();
    return 0;
  }
  eventBits_ = bits;
  const int started = StartModelScript(text);
  if (eventBits_ & kOnOpen) FireScriptEvent(kOnOpen);
  return started;
}

int ScriptHost::AllowWaitingModelScript() {
  if (pendingScript_.empty() || modelRunDepth_ > 0) return 0;
  const std::string notes = std::move(pendingScript_);
  pendingScript_.clear();
  // The one place where a script's permission is stored.
  Remember(ScriptHash(ModelScriptText(notes)));
  return LoadModelScript(notes);
}

void ScriptHost::TakeUpDeferredNotes() {
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    CloseModelScript();
  }
  if (!deferredLoad_) return;
  deferredLoad_ = false;
  const std::string notes = std::move(deferredNotes_);
  deferredNotes_.clear();
  CloseModelScript();
  if (ModelScriptText(notes).empty()) return;
  // The model the script put in place may hold a script of its own: it
  // waits for the user, allowed before or not, so that scripts cannot chain
  // models and scripts without end.
  pendingScript_ = notes;
  if (links.modelScriptWaiting) links.modelScriptWaiting();
}

int ScriptHost::StartModelScript(const std::string& text) {
  if (modelRunDepth_ > 0) return 0;
  CloseModelScript();
  if (!NewState(true, model_)) return 0;
  modelStarted_ = true;
  if (RunModelScriptText(text) != 1) modelStarted_ = false;
  return modelStarted_ ? 1 : 0;
}

int ScriptHost::RunModelScriptText(const std::string& text) {
  // Never inside itself: an event its own command raises is skipped.
  if (!modelStarted_ || !model_ || modelRunDepth_ > 0) return -1;
  ScriptOutputWindow* window = output_.Window();
  const int before = window->Exists() ? window->LineCount() : 0;
  Model3DClass& m = program_.Model();
  const int savedAutomation = m.remoteCommand;
  m.remoteCommand = kRemoteCommand;
  output_.Clear();
  AbortRequested.store(0);
  int code = 0;
  std::optional<BatchedLines> batched;
  batched.emplace(window, runs_.empty());
  ++modelRunDepth_;
  const int ok = RunOnThread(model_, true, text, "=ModelScript", code);
  --modelRunDepth_;
  // Given up, the state stays with its thread: no more events.
  if (!model_) modelStarted_ = false;
  if (!ok) {
    output_.Write(lastError + "\n");
    if (code == LUA_ERRMEM) output_.Write("error: out of script memory!!!\n");
  }
  m.remoteCommand = savedAutomation;
  output_.Flush();
  batched.reset();
  if (window->Exists() && window->LineCount() > before) {
    window->SetLabel("OUTPUT: Internal Script");
    window->ShowKeepingText(0);
  }
  // What the run asked of the model script (closed, other notes) now.
  TakeUpDeferredNotes();
  return ok;
}

int ScriptHost::FireScriptEvent(int event) {
  if (!modelStarted_ || !(eventBits_ & event)) return -1;
  char call[96];
  switch (event) {
    case kOnOpen: std::snprintf(call, sizeof call, "OnOpen()\n"); break;
    case kOnSave: std::snprintf(call, sizeof call, "OnSave()\n"); break;
    case kOnDate:
      std::snprintf(call, sizeof call, "OnDate(%d, %d, %d)\n", SunPosition.dayOfYear, SunPosition.dayOfMonth,
                    SunPosition.month);
      break;
    case kOnTime: std::snprintf(call, sizeof call, "OnTime(%g)\n", double(SunPosition.hour)); break;
    case kOnModel: {
      std::snprintf(call, sizeof call, "OnModel(%d, %d)\n", modelCommand, modelArgument);
      break;
    }
    default: return -1;
  }
  return RunModelScriptText(call);
}

int ScriptHost::CloseModelScript() {
  modelStarted_ = false;
  // The running state is closed once its run returned.
  if (modelRunDepth_ > 0) {
    closeAfterRun_ = true;
    return 1;
  }
  CloseElsewhere(std::move(model_));
  return 1;
}

}  // namespace olx::scripting
