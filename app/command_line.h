#pragma once
// The program's command line: model files to open (quoted paths may hold
// blanks) and "-pos left top" for the main window's place.
#include <functional>
#include <string>
#include <vector>

namespace olx::app {

struct CommandLineActions {
  std::function<bool(const std::string&)> fileExists;
  // Opens a model file; false when it exists but could not be read.
  std::function<bool(const std::string&)> openModel;
  std::function<void(int left, int top)> setPosition;
};

// Runs the line's requests in order; returns how many files were opened.
// The whole line is taken as one path when no file opened and it names an
// existing file (an unquoted path with blanks). "-pos" without two following
// tokens is ignored; a value that is not a number gives 0.
int ParseCommandLine(const std::string& line, const CommandLineActions& actions);

// The program's arguments as one line: an argument holding a blank is
// quoted, so that a path the shell handed over whole stays whole.
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace olx::app
