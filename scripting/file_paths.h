#pragma once
// The paths that file commands take: the argument text as written (no
// shell, no expansion of "~" or variables); a relative path resolves
// against the folder set.model.dir set, never by changing the process's
// working folder.
#include <string>
#include <string_view>

namespace olx::scripting {

// The path for the text: absolute or without a base folder as given, else
// the base folder joined with it; with an extension when `extension` is
// given and the path has none.
std::string ResolvePath(std::string_view text, const std::string& baseFolder, const char* extension = nullptr);

}  // namespace olx::scripting
