#pragma once
// Scripts whose library functions call library functions the script gave
// them back, each call costly or endless where no hook of the interpreter
// fires: load reading its chunk from collectgarbage or clock (the lexer
// calls the reader), table.sort and string.gsub calling collectgarbage
// over a large heap. Each text is the second line on of a script whose
// first line is a command; `line` is the line Esc is to stop it on.
#include <string>
#include <vector>

namespace olx::scripting::testing {

struct LibraryCallbackScript {
  const char* what;
  std::string text;
  int line;
};

inline std::vector<LibraryCallbackScript> LibraryCallbackScripts() {
  const std::string heap = "local heap = {} for i = 1, 200000 do heap[i] = {} end\n";
  return {
      {"load reading from collectgarbage", "local f, m = load(collectgarbage)\nwhile true do end", 2},
      {"load reading from clock", "local f, m = load(clock)\nwhile true do end", 2},
      {"table.sort comparing with collectgarbage",
       heap + "local t = {} for i = 1, 20000 do t[i] = 'collect' end\ntable.sort(t, collectgarbage)", 4},
      {"string.gsub replacing with collectgarbage",
       heap + "string.gsub(string.rep('collect', 20000), 'collect', collectgarbage)", 3},
  };
}

}  // namespace olx::scripting::testing
