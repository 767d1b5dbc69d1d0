#pragma once
// The library functions whose loops a script sizes by a number it gives
// (string.rep, table.insert, table.remove, table.move, table.concat,
// table.sort) for the script states: the language's own results and
// messages, but stoppable. Their loops run in C, where no hook of the
// interpreter fires: string.rep("", math.maxinteger) or table.move over
// the whole integer range would run for centuries. These ask `poll` every
// few thousand steps whether the run is to stop; string.rep of empty
// pieces makes its empty result at once.
struct lua_State;

namespace olx::scripting {

// Steps of a loop between two polls.
inline constexpr int kLoopStepsPerPoll = 4096;

// Replaces rep in the string table and insert, remove, move, concat and
// sort in the table library's table; `poll` may be null. `poll` raises the
// script's error (or suspends the run) to stop it.
void RegisterCountedLoops(lua_State* L, void (*poll)(lua_State* L));

}  // namespace olx::scripting
