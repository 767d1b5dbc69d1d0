/*
 * Keeps one process-wide title and prefixes messages with its first word; leading blanks are
 * skipped, and a blank title leaves just ": " before the message.
 */
#include "common/app_title.h"

namespace {
std::string g_title = "Orielux";
}

void SetApplicationTitle(const char* title) { g_title = title ? title : ""; }
const char* GetApplicationTitle() { return g_title.c_str(); }

std::string GetTitledText(const char* message) {
  const size_t start = g_title.find_first_not_of(' ');
  std::string word = start == std::string::npos ? std::string() : g_title.substr(start);
  word = word.substr(0, word.find(' '));
  return word + ": " + (message ? message : "");
}
