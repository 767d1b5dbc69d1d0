#pragma once
// The command language's reference in the help set (help/commands/): a page
// per family of words, made from the word tables themselves, so that the
// pages cannot drift from what the interpreter reads.
#include <string>
#include <vector>

namespace olx::scripting {

struct ReferencePage {
  std::string file;   // "set.htm"
  std::string title;
  std::string html;
};

// Every page, the index first.
std::vector<ReferencePage> CommandReferencePages();

// How a word is shown on its page: "<code>set.zone.name</code>".
std::string ReferenceWordHtml(const std::string& word);

}  // namespace olx::scripting
