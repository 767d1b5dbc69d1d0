#pragma once
// The weather program's command line: "-min" minimises the window, "-pos"
// takes the next two words as its left and top, and every other word that
// names an existing file is opened (its format detected). When nothing
// names a file, the words joined by blanks are tried as one name (a path
// with blanks given unquoted).
#include <optional>
#include <string>
#include <vector>

struct SkyvaneCommandLine {
  bool minimise = false;
  std::optional<int> left, top;  // from "-pos"
  std::vector<std::string> files;
};

// `words` are the arguments after the program's name.
SkyvaneCommandLine ParseSkyvaneCommandLine(const std::vector<std::string>& words);
