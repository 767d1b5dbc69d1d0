#pragma once
// The string library's pattern functions (string.find, string.match,
// string.gmatch, string.gsub) for the script states, with the language's
// own pattern rules and results, but stoppable: a pattern that backtracks
// for minutes ("a-a-a-a-a-a-b" over a long subject) runs in C where no
// hook of the interpreter fires, so the matcher itself asks `poll` every
// few thousand steps whether the run is to stop, and gsub asks it after
// every replacement that called out (a function or a table's __index may
// cost anything, such as a full collection of a large heap). `poll` raises
// the script's error to stop it (it is called with no C++ object of the
// matcher alive).
struct lua_State;

namespace olx::scripting {

// Steps of the matcher between two polls.
inline constexpr int kPatternStepsPerPoll = 4096;

// Replaces find, match, gmatch and gsub of the string table (which is also
// the strings' method table) in the state; `poll` may be null.
void RegisterPatternFunctions(lua_State* L, void (*poll)(lua_State* L));

}  // namespace olx::scripting
