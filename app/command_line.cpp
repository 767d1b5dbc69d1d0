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
  if (opened == 0 && exists(line) && open(line)) ++opened;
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
  int opened = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (EqualsIgnoringCase(a, "-pos")) {
      if (i + 2 >= arguments.size()) break;  // incomplete: nothing more to read
      const int left = std::atoi(arguments[i + 1].c_str());
      const int top = std::atoi(arguments[i + 2].c_str());
      i += 2;
      if (actions.setPosition) actions.setPosition(left, top);
      continue;
    }
    const std::string problem = actions.fileProblem ? actions.fileProblem(a) : std::string();
    if (!problem.empty()) {
      if (actions.report) actions.report(problem);
      continue;
    }
    if (actions.openModel && actions.openModel(a)) ++opened;
  }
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
  return arguments.size() == 3 && arguments[0] == "-pos";
}

}  // namespace olx::app
