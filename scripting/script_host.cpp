#include "scripting/script_host.h"

#include <QCryptographicHash>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "common/escape.h"
#include "common/file_helpers.h"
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

namespace olx::scripting {

namespace fs = std::filesystem;

namespace {

// The largest script file read (a script is text; this is far beyond one).
constexpr std::uintmax_t kLargestScript = std::uintmax_t(64) << 20;
// The hook fires after this many instructions besides every line, so that a
// loop on one line or a long expression polls Esc too.
constexpr int kHookInstructions = 1000;
constexpr const char* kAborted = "script aborted by user.";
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

}  // namespace

// A state and its memory account.
struct ScriptHost::State {
  std::size_t used = 0;
  std::size_t limit = 0;
  lua_State* L = nullptr;
  ~State() {
    if (L) lua_close(L);
  }
};

namespace {

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* s = static_cast<ScriptHost::State*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    s->used -= old;
    return nullptr;
  }
  if (nsize > old && s->used - old + nsize > s->limit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  s->used = s->used - old + nsize;
  return p;
}

// Installed for the life of a state; fires on every line and every
// kHookInstructions instructions while a run goes on.
void Hook(lua_State* L, lua_Debug* ar) {
  ScriptHost& h = ScriptHost::Of(L);
  if (h.PollStop()) {
    h.EndStoppedRun(L, 0);
    return;  // suspended: the run ends here
  }
  if (ar->event == LUA_HOOKLINE && h.lineDelay > 0) h.WaitDelay(L, h.lineDelay, 0);
}

// The poll of the pattern functions and the counted loops: a stop suspends
// the run there, or raises the script's error where it cannot.
void PatternPoll(lua_State* L) {
  ScriptHost& h = ScriptHost::Of(L);
  if (h.PollStop()) h.EndStoppedRun(L, 1);
}

int StoppedForLua(lua_State* L) {
  lua_pushboolean(L, ScriptHost::Of(L).StopRequested());
  return 1;
}

int ResolveForLua(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_pushstring(L, ScriptHost::Of(L).ResolvePath(name).c_str());
  return 1;
}

}  // namespace

std::function<int(const std::string& path)>& DroppedScriptRunner() {
  static std::function<int(const std::string&)> runner;
  return runner;
}

int RunDroppedScript(const std::string& path) {
  return DroppedScriptRunner() ? DroppedScriptRunner()(path) : 0;
}

ScriptHost::ScriptHost(olx::app::ProgramInterface& program, ScriptInterpreter& language)
    : program_(program), language_(language) {
  recordAccess_.model = &program_.Model();
  recordAccess_.output = [this](const std::string& line) { output_.AddLine(line); };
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
    if (runDepth_ > 0 && output_.Window()) {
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

ScriptHost& ScriptHost::Of(lua_State* L) { return **static_cast<ScriptHost**>(lua_getextraspace(L)); }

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

bool ScriptHost::PollStop() {
  if (runDepth_ == 0) return false;
  if (stopped_) return true;
  if (!EscapePolled()) return false;
  stopped_ = true;
  return true;
}

int ScriptHost::EndStoppedRun(lua_State* L, int level) {
  if (stopMessage_.empty()) {
    luaL_where(L, level);
    stopMessage_ = std::string(lua_tostring(L, -1)) + kAborted;
    lua_pop(L, 1);
  }
  // Suspended, the script cannot catch the stop; the runner abandons it.
  if (lua_isyieldable(L)) return lua_yield(L, 0);
  lua_pushstring(L, stopMessage_.c_str());
  return lua_error(L);
}

bool ScriptHost::EscapePolled() {
  if (AbortRequested.load(std::memory_order_relaxed)) {
    AbortRequested.store(0);
    return true;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPoll_ < std::chrono::milliseconds(escapePollMs)) return false;
  lastPoll_ = now;
  return links.escapePressed && links.escapePressed() != 0;
}

void ScriptHost::AbortScript(lua_State* L, int level) {
  ScriptHost& h = Of(L);
  // Stopped for good: a pcall of the script that catches this ends at the
  // next hook.
  if (h.runDepth_ > 0) h.stopped_ = true;
  luaL_where(L, level);
  lua_pushstring(L, kAborted);
  lua_concat(L, 2);
  if (h.runDepth_ > 0 && h.stopMessage_.empty()) h.stopMessage_ = lua_tostring(L, -1);
  lua_error(L);
  __builtin_unreachable();
}

void ScriptHost::WaitDelay(lua_State* L, int milliseconds, int level) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (EscapePolled()) AbortScript(L, level);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5, escapePollMs > 0 ? escapePollMs : 1)));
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
  lua_State* L = lua_newstate(Allocate, holder.get());
  if (!L) {
    holder.reset();
    return nullptr;
  }
  holder->L = L;
  *static_cast<ScriptHost**>(lua_getextraspace(L)) = this;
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
  // The older io library's date, clock, getenv, remove and rename, taken
  // from the os library, which itself is not given to scripts.
  luaopen_os(L);
  for (const char* name : {"date", "clock", "getenv"}) {
    lua_getfield(L, -1, name);
    lua_setglobal(L, name);
  }
  lua_getfield(L, -1, "remove");
  lua_setglobal(L, "_olx_remove");
  lua_getfield(L, -1, "rename");
  lua_setglobal(L, "_olx_rename");
  lua_pop(L, 1);
  lua_pushcfunction(L, ResolveForLua);
  lua_setglobal(L, "_olx_path");
  lua_pushcfunction(L, StoppedForLua);
  lua_setglobal(L, "_olx_stopped");
  RegisterHostFunctions(L, modelScript);
  // getZoneData, getObjectData, getNodeData and getGridData over the model.
  RegisterRecordAccessors(L);
  SetRecordAccess(L, &recordAccess_);
  // The library's own globals, before any hook: setting up is no run.
  const std::string_view prelude = ScriptPreludeText();
  if (luaL_loadbufferx(L, prelude.data(), prelude.size(), "=prelude", "t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
    output_.AddLine("error: the script library could not be set up.");
    holder.reset();
    return nullptr;
  }
  // The hook stays for the state's life; the coroutines of runs inherit it.
  lua_sethook(L, Hook, LUA_MASKLINE | LUA_MASKCOUNT, kHookInstructions);
  return L;
}

int ScriptHost::RunChunk(lua_State* L, std::string_view text, const std::string& chunkName, int& code) {
  code = luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
  if (code != LUA_OK) {
    const char* message = lua_tostring(L, -1);
    lastError = message ? message : "error: unresolved error message - cannot display.";
    lua_pop(L, 1);
    return 0;
  }
  // A coroutine, which the hook can suspend (and the runner abandon) where
  // no pcall of the script reaches.
  lua_State* co = lua_newthread(L);
  lua_rotate(L, -2, 1);  // the thread below the chunk, which moves onto it
  lua_xmove(L, co, 1);
  if (runDepth_++ == 0) {
    stopped_ = false;
    stopMessage_.clear();
  }
  int results = 0;
  code = lua_resume(co, L, 0, &results);
  bool ok = code == LUA_OK;
  if (code == LUA_YIELD) {
    code = LUA_ERRRUN;  // suspended by a stop
  } else if (code != LUA_OK) {
    const char* message = lua_tostring(co, -1);
    lastError = message ? message : "error: unresolved error message - cannot display.";
  }
  // A coroutine suspended by a stop, or ended by an error, still holds its
  // frames and their to-be-closed variables: resetting it closes those (a
  // file closes; a script's __close is a call that no longer yields, so the
  // stop raises at its first hook, and Esc still reaches one that loops
  // after an error: the run counts as running until then). Setting the top
  // of such a stack instead would close them on a suspended frame.
  lua_resetthread(co);
  --runDepth_;
  lua_pop(L, 1);  // the thread
  // A stop the script caught and went past still ends it as stopped.
  if (stopped_) {
    ok = false;
    if (code == LUA_OK || code == LUA_ERRRUN) code = LUA_ERRRUN;
    lastError = stopMessage_.empty() ? std::string(kAborted) : stopMessage_;
  }
  return ok ? 1 : 0;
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
  lastPoll_ = std::chrono::steady_clock::now();
  RunScriptCommand("script");
  if (soundPlaying && links.stopSound) links.stopSound();
  soundPlaying = false;

  int code = LUA_OK;
  bool ok = false;
  std::string bytes, why;
  std::optional<BatchedLines> batched;
  batched.emplace(window, runDepth_ == 0);
  if (!ReadUserFile(path, kLargestScript, bytes, &why)) {
    lastError = UserFileMessage(path, why);
    output_.AddLine(lastError);
  } else if (!NewState(false, file_)) {
    code = LUA_ERRMEM;
  } else {
    fileState_ = file_->L;
    // 7. Run the text under the hook; the chunk's name is the file's.
    ok = RunChunk(fileState_, bytes, "@" + scriptPath.filename().string(), code) == 1;
    if (!ok) output_.Write(lastError + "\n");
  }
  bytes.clear();
  // 8. The end of the run.
  output_.Flush();
  batched.reset();
  language_.ExecuteScriptCommand("end");
  fileState_ = nullptr;
  file_.reset();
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
    if (reportOpenCount > 0) reports_.Close();
    Status(fileName, "Script completed successfully.");
  }
  // The script's workbook, unless it saved it, is shown now.
  try {
    excel_.Finish();
  } catch (const std::exception& e) {
    output_.AddLine(std::string("warning: ") + e.what());
  }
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
  modelState_ = model_->L;
  modelStarted_ = true;
  if (RunModelScriptText(text) != 1) modelStarted_ = false;
  return modelStarted_ ? 1 : 0;
}

int ScriptHost::RunModelScriptText(const std::string& text) {
  // Never inside itself: an event its own command raises is skipped.
  if (!modelStarted_ || !modelState_ || modelRunDepth_ > 0) return -1;
  ScriptOutputWindow* window = output_.Window();
  const int before = window->Exists() ? window->LineCount() : 0;
  Model3DClass& m = program_.Model();
  const int savedAutomation = m.remoteCommand;
  m.remoteCommand = kRemoteCommand;
  output_.Clear();
  AbortRequested.store(0);
  lastPoll_ = std::chrono::steady_clock::now();
  int code = 0;
  std::optional<BatchedLines> batched;
  batched.emplace(window, runDepth_ == 0);
  ++modelRunDepth_;
  const int ok = RunChunk(modelState_, text, "=ModelScript", code);
  --modelRunDepth_;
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
  modelState_ = nullptr;
  model_.reset();
  return 1;
}

}  // namespace olx::scripting
