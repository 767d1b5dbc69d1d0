#pragma once
// A script's Lua state with what its run's thread keeps for it: the memory
// account of its allocator, the link to the main thread of the run going
// on, and the run's own copies of the options the script sets (the host
// keeps the program's copies, which the main thread reads). Everything here
// is used on the thread that runs the state; `host` and `records.model` are
// reached only by work carried out on the main thread.
#include <lua.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "scripting/record_accessors.h"
#include "scripting/script_host.h"
#include "scripting/script_thread.h"

namespace olx::scripting {

struct ScriptHost::State {
  std::size_t used = 0;
  std::size_t limit = 0;
  // What the script holds outside its state (its workbooks' cells), counted
  // against the same limit.
  std::size_t held = 0;
  lua_State* L = nullptr;
  ScriptHost* host = nullptr;
  // The run going on; none between runs (calls are refused then).
  ScriptThreadLink* link = nullptr;
  RecordAccess records;
  std::string delimiter = ", ";
  std::string folder;
  int lineDelay = 0;
  // Where and why the run was stopped.
  std::string stopMessage;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (L) lua_close(L);
  }
};

using ScriptState = ScriptHost::State;

inline ScriptState& StateOf(lua_State* L) { return **static_cast<ScriptState**>(lua_getextraspace(L)); }

// Whether the run going on is to stop (Esc, Cancel, given up).
inline bool RunStopped(const ScriptState& s) { return s.link && s.link->Stopped(); }

// Thrown by a host function whose run stopped (its work on the main thread
// refused), raised as the stop once the function's objects are gone.
struct RunStoppedError {};

// Carries `work` out on the main thread with the host, the script's thread
// waiting; throws RunStoppedError when the run is over or was given up, or
// when it was stopped meanwhile (Esc pressed while the work went on: the
// run ends at the call).
template <class F>
void OnMainThread(lua_State* L, F&& work) {
  ScriptState& s = StateOf(L);
  ScriptHost* host = s.host;
  if (!s.link || !s.link->Call([&work, host] { host->CarryOutForRun([&] { work(*host); }); }) || RunStopped(s))
    throw RunStoppedError{};
}

// Queues `work` for the main thread (output: `bytes` long) without waiting.
inline void LaterOnMainThread(lua_State* L, std::function<void(ScriptHost&)> work, std::size_t bytes) {
  ScriptState& s = StateOf(L);
  ScriptHost* host = s.host;
  if (!s.link || !s.link->Post([work = std::move(work), host] { work(*host); }, bytes)) throw RunStoppedError{};
}

// A name relative to the run's folder.
std::string ResolveScriptPath(const ScriptState& s, const std::string& name);

// Ends the stopped run at this point of the script: suspends it when it can
// be (returns the value a C function returns then), else raises "script
// aborted by user." (`level` names the script's line: 0 in the hook, 1 in a
// host function).
int EndStoppedRun(lua_State* L, int level);
// Stops the run (for good) with "script aborted by user." at `level`.
[[noreturn]] void AbortScript(lua_State* L, int level);
// Waits on the script's thread, raising "script aborted by user." at
// `level` once the run is stopped.
void WaitDelay(lua_State* L, int milliseconds, int level);

}  // namespace olx::scripting
