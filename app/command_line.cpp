#include "app/command_line.h"

#include "common/text_compare.h"

#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace olx::app {
namespace {

std::vector<std::string> SplitAtBlanks(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : line) {
    if (c == ' ') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// Cuts the text at its first double quote: true when there was one.
bool CutAtQuote(std::string& text) {
  size_t q = text.find('"');
  if (q == std::string::npos) return false;
  text.resize(q);
  return true;
}

}  // namespace

int ParseCommandLine(const std::string& line, const CommandLineActions& actions) {
  if (line.size() < 3) return 0;
  auto exists = [&](const std::string& p) { return actions.fileExists && actions.fileExists(p); };
  auto open = [&](const std::string& p) { return actions.openModel && actions.openModel(p); };
  // An unquoted path with blanks is tried whole first: its pieces are not
  // files of their own, and each would replace the model in turn.
  if (line.find('"') == std::string::npos && line.find(' ') != std::string::npos && exists(line))
    return open(line) ? 1 : 0;

  std::vector<std::string> tokens = SplitAtBlanks(line);
  int opened = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token[0] == '"') {
      std::string path = token.substr(1);
      bool closed = CutAtQuote(path);
      while (!closed && i + 1 < tokens.size()) {
        std::string piece = tokens[++i];
        closed = CutAtQuote(piece);
        path += ' ';
        path += piece;
      }
      if (closed && exists(path) && open(path)) ++opened;
    } else if (EqualsIgnoringCase(token, "-pos")) {
      if (i + 2 < tokens.size()) {
        int left = std::atoi(tokens[i + 1].c_str());
        int top = std::atoi(tokens[i + 2].c_str());
        i += 2;
        if (actions.setPosition) actions.setPosition(left, top);
      } else {
        break;  // incomplete: nothing more to read
      }
    } else if (exists(token) && open(token)) {
      ++opened;
    }
  }
  if (opened == 0 && exists(line) && open(line)) return 1;
  return opened;
}

int RunArguments(const std::vector<std::string>& arguments, const CommandLineActions& actions) {
  if (arguments.empty()) return 0;
  if (arguments.size() == 1) {
    const std::string& only = arguments[0];
    std::error_code ec;
    const bool names = std::filesystem::exists(std::filesystem::symlink_status(only, ec));
    if (!names && only.find_first_of(" \"") != std::string::npos) return ParseCommandLine(only, actions);
  }
  // The paths named, apart from "-pos left top".
  std::vector<std::string> paths;
  std::vector<std::string> position;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (EqualsIgnoringCase(arguments[i], "-pos")) {
      if (i + 2 >= arguments.size()) break;  // incomplete: nothing more to read
      position = {arguments[i + 1], arguments[i + 2]};  // the last one holds
      i += 2;
      continue;
    }
    paths.push_back(arguments[i]);
  }
  // The window is placed after the files are opened.
  auto place = [&] {
    if (!position.empty() && actions.setPosition)
      actions.setPosition(std::atoi(position[0].c_str()), std::atoi(position[1].c_str()));
  };
  auto problemOf = [&](const std::string& p) { return actions.fileProblem ? actions.fileProblem(p) : std::string(); };
  // What is not there at all is skipped without a word; what is there but
  // cannot be opened as a model (a folder, a pipe, a broken link) is named.
  auto there = [&](const std::string& p) { return !actions.fileExists || actions.fileExists(p); };
  auto openOrReport = [&](const std::string& p) {
    if (const std::string problem = problemOf(p); !problem.empty()) {
      if (actions.report) actions.report(problem);
      return 0;
    }
    return actions.openModel && actions.openModel(p) ? 1 : 0;
  };
  // Pieces of one path with blanks (a launcher that did not quote it): the
  // whole path is tried first, so that no piece is opened on its own.
  if (paths.size() > 1) {
    std::string whole;
    for (const std::string& p : paths) whole += (whole.empty() ? "" : " ") + p;
    if (there(whole)) {
      const int opened = openOrReport(whole);
      place();
      return opened;
    }
  }
  int opened = 0;
  for (const std::string& a : paths)
    if (there(a)) opened += openOrReport(a);
  place();
  return opened;
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    if (a.find(' ') != std::string::npos && a.find('"') == std::string::npos)
      line += '"' + a + '"';
    else
      line += a;
  }
  return line;
}

bool IsNewWindowStart(const std::vector<std::string>& arguments) {
  return arguments.size() == 3 && EqualsIgnoringCase(arguments[0], "-pos");
}

}  // namespace olx::app
