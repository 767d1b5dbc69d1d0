#pragma once
// A function of the test's in the script states, "stuck()", that blocks
// until the test releases it: it stands for library code stuck where no
// hook fires (the run's thread waits inside C). Once released it tries the
// model again through cmd and keeps what that gave.
#include <lua.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "scripting/script_host.h"

namespace olx::scripting::testing {

class StuckFunction {
 public:
  // Every new state of the host gets stuck().
  void Register(ScriptHost& host) {
    host.extraFunctions = [this](lua_State* L) {
      lua_pushlightuserdata(L, this);
      lua_pushcclosure(L, Block, 1);
      lua_setglobal(L, "stuck");
    };
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits (at most ten seconds) until stuck() returned once released; what
  // its cmd gave: "ran", or the error that refused it.
  bool Returned(std::string* afterwards = nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool returned = changed_.wait_for(lock, std::chrono::seconds(10), [this] { return returned_; });
    if (afterwards) *afterwards = afterwards_;
    return returned;
  }

 private:
  static int Block(lua_State* L) {
    auto* self = static_cast<StuckFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    {
      std::unique_lock<std::mutex> lock(self->mutex_);
      self->changed_.wait(lock, [self] { return self->released_; });
    }
    lua_getglobal(L, "cmd");
    lua_pushstring(L, "set.zone.name 1 After");
    const int status = lua_pcall(L, 1, 0, 0);
    const char* message = status == LUA_OK ? "ran" : lua_tostring(L, -1);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->afterwards_ = message ? message : "";
    self->returned_ = true;
    self->changed_.notify_all();
    return 0;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false, returned_ = false;
  std::string afterwards_;
};

}  // namespace olx::scripting::testing
