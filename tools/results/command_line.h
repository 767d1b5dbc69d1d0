#pragma once
// The viewer's command line: files to open and "-pos LEFT TOP" (any letter
// case) to place the window. A path that begins with a double quote runs to
// its closing quote, blanks included, and is opened whether or not a file of
// that name exists (the reader then says so); a quoted path without its
// closing quote is dropped. An unquoted word is opened only when a file of
// that name exists, and ignored otherwise. "-pos" without two whole numbers
// after it is ignored with what follows it.
#include <functional>
#include <string>
#include <vector>

namespace heatlens {

struct CommandLineStep {
  enum Kind { kOpen, kPlace } kind = kOpen;
  std::string path;
  int left = 0, top = 0;
};

// The steps of a command-line text (the text after the program's name); a
// text of 2 characters or fewer gives none.
std::vector<CommandLineStep> ParseCommandLine(const std::string& text,
                                              const std::function<bool(const std::string&)>& exists);
// The command-line text of arguments already split by the caller (the
// program's argv): words holding blanks are put in double quotes.
std::string CommandLineText(const std::vector<std::string>& arguments);

}  // namespace heatlens
