#pragma once
// The files a script may open: only regular files. A pipe, a device or a
// socket would block the program in the open or the first read where no
// Esc can reach it (a FIFO without a writer never opens), so io.open
// refuses them without waiting, as it refuses a folder; the standard input
// is an empty stream (the program has no console to read from). A name
// holding a NUL is refused, never cut short there.
struct lua_State;

namespace olx::scripting {

// Replaces io.open of the state (the io library is open) and makes io.stdin
// and the default input an empty stream. The prelude routes every other
// way of opening a file by name (io.lines, io.input, io.output, loadfile,
// dofile, readfrom, writeto, appendto) through io.open.
void RestrictScriptFiles(lua_State* L);

// The older io library's remove and rename: a name holding a NUL (which
// read as a C string would name another file) fails as a missing file
// does, with its own message.
int RemoveScriptFile(lua_State* L);
int RenameScriptFile(lua_State* L);

}  // namespace olx::scripting
