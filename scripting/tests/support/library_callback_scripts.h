#pragma once
// Scripts whose library functions call library functions the script gave
// them back, each call costly or endless where no hook of the interpreter
// fires: load reading its chunk from collectgarbage or clock (the lexer
// calls the reader), table.sort and string.gsub calling collectgarbage
// over a large heap. Each text is the second line on of a script whose
// first line is a command; `line` is the line Esc is to stop it on. Just
// before that line the script names zone 2 "Ready" (kCallbackReady), so
// that a test presses Esc once the costly call has begun, however slowly
// the heap was built.
#include <string>
#include <vector>

namespace olx::scripting::testing {

struct LibraryCallbackScript {
  const char* what;
  std::string text;
  int line;
};

inline constexpr const char* kCallbackReady = "Ready";

inline std::vector<LibraryCallbackScript> LibraryCallbackScripts() {
  const std::string heap = "local heap = {} for i = 1, 200000 do heap[i] = {} end\n";
  const std::string ready = std::string("cmd('set.zone.name 2 ") + kCallbackReady + "')\n";
  return {
      {"load reading from collectgarbage", ready + "local f, m = load(collectgarbage)\nwhile true do end", 3},
      {"load reading from clock", ready + "local f, m = load(clock)\nwhile true do end", 3},
      {"table.sort comparing with collectgarbage",
       heap + "local t = {} for i = 1, 20000 do t[i] = 'collect' end\n" + ready + "table.sort(t, collectgarbage)", 5},
      {"string.gsub replacing with collectgarbage",
       heap + ready + "string.gsub(string.rep('collect', 20000), 'collect', collectgarbage)", 4},
  };
}

}  // namespace olx::scripting::testing
