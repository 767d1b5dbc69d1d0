#pragma once
// The program's command line: model files to open (quoted paths may hold
// blanks) and "-pos left top" for the main window's place.
#include <functional>
#include <string>
#include <vector>

namespace olx::app {

struct CommandLineActions {
  // Whether anything is there by that name (what is not is skipped
  // silently).
  std::function<bool(const std::string&)> fileExists;
  // Why a path that is there cannot be opened as a model ("" when it can);
  // such a path is reported instead of opened.
  std::function<std::string(const std::string&)> fileProblem;
  std::function<void(const std::string& message)> report;
  // Opens a model file; false when it exists but could not be read.
  std::function<bool(const std::string&)> openModel;
  std::function<void(int left, int top)> setPosition;
};

// Runs the line's requests in order; returns how many files were opened.
// An unquoted line with blanks that names an existing file is opened whole
// first (a path with blanks); the whole line is also tried when no file
// opened. "-pos" without two following tokens is ignored; a value that is
// not a number gives 0. Paths named that are not there are skipped without
// a message.
int ParseCommandLine(const std::string& line, const CommandLineActions& actions);

// The program's arguments as the shell separated them: each argument is one
// path (its bytes as given, blanks and all) or "-pos left top". A single
// argument that names nothing and holds blanks or quotes is a whole command
// line handed over as one text (a desktop launcher): it goes through
// ParseCommandLine. Several arguments that together name a path with
// blanks are that path, tried before its pieces. A path that is not there
// is skipped silently; one that is there but cannot be opened is reported.
// The window is placed after the files are opened. Returns how many files
// were opened.
int RunArguments(const std::vector<std::string>& arguments, const CommandLineActions& actions);

// Whether the arguments ask for a window of its own: "-pos left top" and no
// file, as File > New Window starts the program. Such a start never hands
// itself to the running program (which would only move its window).
bool IsNewWindowStart(const std::vector<std::string>& arguments);

// The program's arguments as one line: an argument holding a blank is
// quoted, so that a path the shell handed over whole stays whole.
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace olx::app
