#pragma once
// The help set's map: the pages of the main menus (generated from the
// command table, so they list every command with its keys), the page and
// anchor that a command number's context help opens, and the topics that
// dialogs and panels ask for by name.
#include <span>
#include <string>
#include <vector>

namespace olx::app {

// One page of the menu reference: "menus/<file>.htm".
struct MenuHelpPage {
  const char* file;   // "file" for menus/file.htm
  const char* title;  // "File menu"
};
std::span<const MenuHelpPage> MenuHelpPages();

// The topic ("menus/edit.htm#c2010") that context help shows for a command
// number: the menu page that lists it, at its row. Numbers the table does
// not list open the help contents.
std::string CommandHelpTopic(int command);

// The anchor name of a command's row ("c2010").
std::string CommandAnchor(int command);

// Topics asked for by name: Help Topics, How Do I, the tutorials, the panel
// pages and the dialogs' Help buttons. (Topics that other folders' dialogs
// ask for are checked against the help set by the tests as well.)
std::span<const char* const> NamedHelpTopics();

// The purposes of the commands, read from the help set's source text
// ("<number>[,<argument>] <text>" a line; '#' starts a comment).
struct CommandPurpose {
  int command = 0;
  int argument = 0;
  bool anyArgument = true;
  std::string text;
};
std::vector<CommandPurpose> ParseCommandPurposes(const std::string& text);

// The HTML of one menu page, from the menu layout, the command table and
// the purposes. Rows without a purpose are reported in `missing`.
std::string MenuHelpPageHtml(const MenuHelpPage& page, const std::vector<CommandPurpose>& purposes,
                             std::vector<std::string>* missing = nullptr);

}  // namespace olx::app
