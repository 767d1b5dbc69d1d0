#pragma once
// One command as the interpreter's families read it (private to the
// interpreter's files).
#include <cstddef>
#include <string_view>

#include "commands/message_catalogue.h"
#include "scripting/script_interpreter.h"

namespace olx::scripting {

// The characters a command of the language may have; a longer one is
// refused whole.
inline constexpr std::size_t kCommandLength = olx::app::kLongestCommand;

struct ScriptInterpreter::Command {
  std::string_view text;  // the command, at most kCommandLength characters
  std::string_view args;  // the argument text: after the word and its blanks
  std::string_view verb;  // the text after the family's prefix
};

}  // namespace olx::scripting
