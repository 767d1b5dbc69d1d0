#pragma once
// The scripts' data functions getZoneData, getObjectData, getNodeData and
// getGridData: a whole zone, object, node or the analysis grid's header as
// one Lua table, keyed as the record layouts name their fields. An index
// that names nothing writes "warning: invalid parameter(s) for '<name>'
// function." to the script output and returns nothing; the script goes on.
#include <functional>
#include <string>

struct lua_State;
class Model3DClass;
class BaseGridClass;

namespace olx::scripting {

// What the functions read, kept with the Lua state (SetRecordAccess); the
// model missing: every call warns.
struct RecordAccess {
  Model3DClass* model = nullptr;
  BaseGridClass* grid = nullptr;  // the program's grid when null
  // The script output's line; unset: the state's print function.
  std::function<void(const std::string&)> output;
  // Carries out a copy of a record where the model may be read (a script
  // on a thread of its own waits for the main thread); false when it cannot
  // be (the run is over): the function then returns nothing. Unset: here.
  std::function<bool(const std::function<void()>& read)> onMainThread;
};

// Keeps `access` (which must outlive the state's calls) for the functions.
void SetRecordAccess(lua_State* L, RecordAccess* access);

int getZoneData(lua_State* L);
int getObjectData(lua_State* L);
int getNodeData(lua_State* L);
int getGridData(lua_State* L);

// Registers the four as globals of the state.
void RegisterRecordAccessors(lua_State* L);

}  // namespace olx::scripting
