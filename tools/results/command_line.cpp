/*
 * Turns command-line text into an ordered list of steps that open files or place the window, and
 * joins split arguments back into such text. ParseCommandLine walks the text with one index that
 * its two helpers share and move, so the order of their calls decides which word is read.
 */
#include "tools/results/command_line.h"

#include <charconv>
#include <strings.h>

namespace heatlens {

namespace {

bool WholeNumber(const std::string& word, int& out) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars takes a minus sign but no plus, so a plus is stepped over first. The whole word
  // must be used up: "12px" is refused.
  if (first != last && *first == '+') ++first;
  const auto r = std::from_chars(first, last, out);
  return r.ec == std::errc() && r.ptr == last && first != last;
}

}  // namespace

std::vector<CommandLineStep> ParseCommandLine(const std::string& text,
                                              const std::function<bool(const std::string&)>& exists) {
  std::vector<CommandLineStep> steps;
  if (text.size() <= 2) return steps;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  const auto nextWord = [&] {
    skipBlanks();
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    return text.substr(start, i - start);
  };
  for (;;) {
    skipBlanks();
    if (i >= text.size()) break;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) break;  // no closing quote: the rest is dropped
      CommandLineStep step;
      step.path = text.substr(i + 1, close - i - 1);
      i = close + 1;
      if (!step.path.empty()) steps.push_back(step);
      continue;
    }
    const std::string word = nextWord();
    if (strcasecmp(word.c_str(), "-pos") == 0) {
      // Remembered so that a failed placement gives both words back: in "-pos a.blk", a.blk is
      // still opened if it exists.
      const std::size_t after = i;
      const std::string left = nextWord(), top = nextWord();
      CommandLineStep step;
      step.kind = CommandLineStep::kPlace;
      if (WholeNumber(left, step.left) && WholeNumber(top, step.top)) {
        steps.push_back(step);
      } else {
        i = after;  // the words after a bare -pos are handled as usual
      }
      continue;
    }
    if (exists && exists(word)) {
      CommandLineStep step;
      step.path = word;
      steps.push_back(step);
    }
  }
  return steps;
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) {
    if (!text.empty()) text += ' ';
    // A word that already holds a quote is passed on unchanged, as the parser knows no escape for
    // one inside quotes.
    if (a.find_first_of(" \t") != std::string::npos && a.find('"') == std::string::npos) text += '"' + a + '"';
    else text += a;
  }
  return text;
}

}  // namespace heatlens
