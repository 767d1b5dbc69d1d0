#pragma once
// The library functions whose loops a script sizes by a number it gives
// (string.rep, table.insert, table.remove, table.move, table.concat,
// table.sort) for the script states: the language's own results and
// messages, but stoppable. Their loops run in C, where no hook of the
// interpreter fires: string.rep("", math.maxinteger) or table.move over
// the whole integer range would run for centuries. The table functions ask
// `poll` after every step whether the run is to stop, since a step may cost
// anything: an element's access or a comparison can call the script back,
// or a library function such as collectgarbage (a full collection of a
// large heap); `poll` is to be cheap (a flag's look). string.rep, whose
// steps only copy, asks every few thousand steps, and makes the empty
// result of empty pieces at once.
struct lua_State;

namespace olx::scripting {

// Replaces rep in the string table and insert, remove, move, concat and
// sort in the table library's table; `poll` may be null. `poll` raises the
// script's error (or suspends the run) to stop it.
void RegisterCountedLoops(lua_State* L, void (*poll)(lua_State* L));

}  // namespace olx::scripting
