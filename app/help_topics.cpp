/*
 * Ties command numbers to the help set in two directions: it turns a number into the page and
 * anchor that context help opens, and it generates the menu pages that hold those anchors. Both
 * sides go through PageOfCommand and CommandAnchor, so a topic and the row it points at agree as
 * long as the two stay shared. The purpose text is parsed into a list first, and MenuHelpPageHtml
 * joins that list with the menu layout and the command table. Text comes in and HTML goes out as
 * strings.
 */
#include "app/help_topics.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "common/html_text.h"
#include "app/menu_layout.h"
#include "app/tool_programs.h"

namespace olx::app {
namespace {

// In menu-bar order; the menus of families 1 to 11 sit in the same order.
const MenuHelpPage kPages[] = {
    {"file", "File menu"},       {"edit", "Edit menu"},         {"view", "View menu"},
    {"select", "Select menu"},   {"modify", "Modify menu"},     {"draw", "Draw menu"},
    {"model", "Model menu"},     {"display", "Display menu"},   {"calculate", "Calculate menu"},
    {"tools", "Tools menu"},     {"help", "Help menu"},
};
// Eleven pages, indices 0 to 10. The index doubles as a position in MainMenus() and as the family
// number minus one, so a page added or moved here must match both.
constexpr int kPageCount = int(std::size(kPages));

// The tool bars menu's help number (its items' help field).
constexpr int kToolbarHelp = 12020;

// Paths are relative to the help folder, without a leading slash or "..", which FileHelpService
// refuses. It also refuses a page that is not on the disk, so an entry here needs its file.
const char* const kNamedTopics[] = {
    "Introduction/index.htm",
    "how-to/index.htm",
    "tutorials/index.htm",
    "menus/index.htm",
    "technical/status-bar.htm",
    "technical/toolbars.htm",
    "technical/panels/index.htm",
    "technical/panels/select.htm",
    "technical/panels/zone.htm",
    "technical/panels/materials.htm",
    "technical/panels/shadows.htm",
    "technical/panels/grid.htm",
    "technical/panels/rays.htm",
    "technical/panels/objects.htm",
    "technical/panels/transform.htm",
    "technical/panels/export.htm",
    "technical/dialog-boxes/index.htm",
    "technical/dialog-boxes/about.htm",
    "technical/dialog-boxes/find.htm",
    "technical/dialog-boxes/object-library.htm",
    "technical/dialog-boxes/calcset-duplicate-tab.htm",
    "technical/dialog-boxes/error-msg-dlg.htm",
    "technical/dialog-boxes/sun-path-diag.htm",
    "technical/dialog-boxes/up-general-tab.htm",
    "technical/dialog-boxes/up-modelling-tab.htm",
    "technical/dialog-boxes/up-snaps-tab.htm",
    "technical/dialog-boxes/up-links-tab.htm",
    "technical/dialog-boxes/up-misc-tab.htm",
    "technical/dialog-boxes/ms-grid-tab.htm",
    "technical/dialog-boxes/ms-view-tab.htm",
    "technical/dialog-boxes/ms-bitmap-tab.htm",
    "technical/dialog-boxes/calcset-analysis-grid-tab.htm",
    "technical/dialog-boxes/ms-location-tab.htm",
    "technical/dialog-boxes/ml-dialog-tab.htm",
    "technical/dialog-boxes/schedule.htm",
};

// The page (index into kPages) where a command's row sits: the first menu
// that carries it, else the page of its family.
int PageOfCommand(int command) {
  // The menus decide before the family number, so a command carried by another family's menu gets
  // the page where its row is. Menus beyond the eleventh have no page and are not searched.
  const auto menus = MainMenus();
  for (size_t m = 0; m < menus.size() && int(m) < kPageCount; ++m)
    for (const MenuItemSpec& item : menus[m].items)
      if (item.kind == MenuItemSpec::kItem && item.command == command) return int(m);
  const int family = CommandFamily(command);
  // Family 1 gives index 0 and family 11 gives index 10, the Help page, which family 12 shares.
  if (family >= 1 && family <= 11) return family - 1;
  if (family == 12) return kPageCount - 1;  // panel help sits with Help
  return -1;
}

// Drops the '&' that marks a shortcut letter: "Save &As" becomes "Save As", and "Cut && Paste"
// becomes "Cut & Paste". The result is plain text and still needs Html() before it goes into a
// page.
std::string MenuText(const char* caption) {
  std::string out;
  for (const char* c = caption; *c; ++c) {
    if (*c == '&') {
      if (c[1] == '&') out += '&', ++c;  // "&&" shows one
      continue;
    }
    out += *c;
  }
  return out;
}

std::string Html(const std::string& text) { return HtmlEscaped(text); }

// Looks for the exact argument first and takes a line without argument only as a fallback, so
// "2010,1 ..." wins over "2010 ..." for argument 1 wherever the two stand in the text. Among
// equals the first line wins. The pointer is into `purposes` and lives no longer than that list's
// contents.
const CommandPurpose* FindPurpose(const std::vector<CommandPurpose>& purposes, int command, int argument) {
  for (const CommandPurpose& p : purposes)
    if (p.command == command && !p.anyArgument && p.argument == argument) return &p;
  for (const CommandPurpose& p : purposes)
    if (p.command == command && p.anyArgument) return &p;
  return nullptr;
}

// What the menu items that run a window part's handler do.
const char* PartItemPurpose(std::string_view name) {
  if (name == "MenuAnalysisAnimate")
    return "Steps the plane of the shown analysis grid through its 3-D data from the offset on the grid page, "
           "drawing each position, until Esc.";
  return "";
}

const char* HowReached(const CommandEntry& e) {
  // Tested before the source, so such an entry is called a help lookup whatever its source says.
  if (e.selectsNothing) return "help lookups only";
  switch (e.source) {
    case CommandSource::kMenu: return "menu";
    case CommandSource::kPanel: return "side panel, tool button or pop-up menu";
    case CommandSource::kWord: return "command language word";
    case CommandSource::kInternal: return "asked for by other commands";
  }
  return "";
}

// The links are relative to the menus folder: "../" climbs to the help root and "index.htm" is
// menus/index.htm.
std::string PageHead(const std::string& title) {
  return "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(title) +
         "</title>\n</head>\n<body>\n<p><a href=\"../Introduction/index.htm\">Contents</a> | "
         "<a href=\"index.htm\">Menus</a></p>\n<h1>" +
         Html(title) + "</h1>\n";
}

}  // namespace

std::span<const MenuHelpPage> MenuHelpPages() { return kPages; }

std::string CommandAnchor(int command) { return "c" + std::to_string(command); }

std::string CommandHelpTopic(int command) {
  // These three numbers lead to fixed topics, so they must be caught before the lookup that would
  // look for a menu page.
  if (command == kToolbarHelp) return "technical/toolbars.htm";
  if (command == cmd::kPanelHelp) return "technical/panels/index.htm";
  if (command == cmd::kApplyToCopyHelp) return "technical/panels/transform.htm#options";
  // An unlisted number skips the page search, since its family alone could still name a page that
  // has no row for it.
  const int page = IsKnownCommand(command) ? PageOfCommand(command) : -1;
  if (page < 0) return "Introduction/index.htm";
  return std::string("menus/") + kPages[page].file + ".htm#" + CommandAnchor(command);
}

std::span<const char* const> NamedHelpTopics() { return kNamedTopics; }

std::vector<CommandPurpose> ParseCommandPurposes(const std::string& text) {
  std::vector<CommandPurpose> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const char* s = line.c_str();
    char* end = nullptr;
    const long number = std::strtol(s, &end, 10);
    // No digits leave end at s. The range also keeps the cast to int exact, even when strtol
    // saturates on a huge number.
    if (end == s || number <= 0 || number > 99999) continue;
    CommandPurpose p;
    p.command = int(number);
    // "2010,1 Text" gives command 2010 with argument 1 and clears anyArgument; "2010 Text" leaves
    // it set, so that line serves arguments without a line of their own. A comma with no number
    // after it drops the line.
    if (*end == ',') {
      const char* a = end + 1;
      const long argument = std::strtol(a, &end, 10);
      if (end == a) continue;
      p.argument = int(argument);
      p.anyArgument = false;
    }
    while (*end == ' ' || *end == '\t') ++end;
    p.text = end;
    if (!p.text.empty()) out.push_back(std::move(p));
  }
  return out;
}

// Builds the page in two parts: the menu's own items from top to bottom, then the table entries
// that belong to this page but that no menu carries. `missing` may be null; it is appended to, not
// cleared.
std::string MenuHelpPageHtml(const MenuHelpPage& page, const std::vector<CommandPurpose>& purposes,
                             std::vector<std::string>* missing) {
  int index = -1;
  for (int i = 0; i < kPageCount; ++i)
    if (std::string_view(kPages[i].file) == page.file) index = i;
  std::string html = PageHead(page.title);
  std::vector<int> anchored;
  // Gives the anchor once per command and only on the page PageOfCommand names, so the link from
  // CommandHelpTopic has one target. Repeats, such as a command listed with several arguments, and
  // commands at home on another page get an empty string. Both parts of the page must share this
  // one list.
  auto anchorFor = [&](int command) {
    for (int c : anchored)
      if (c == command) return std::string();
    if (PageOfCommand(command) != index) return std::string();
    anchored.push_back(command);
    return "<a name=\"" + CommandAnchor(command) + "\"></a>";
  };

  if (index >= 0 && index < kPageCount && size_t(index) < MainMenus().size()) {
    const MenuSpec& menu = MainMenus()[size_t(index)];
    html += "<p>The commands of the " + Html(MenuText(menu.title)) +
            " menu from top to bottom: what each does, and the keys that give it without the menu.</p>\n";
    html += "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n"
            "<tr><th>Command</th><th>Keys</th><th>What it does</th><th>No.</th></tr>\n";
    // Used as a stack of the open submenus; while it is not empty, rows are indented.
    std::vector<std::string> submenus;
    for (const MenuItemSpec& item : menu.items) {
      switch (item.kind) {
        case MenuItemSpec::kSeparator: break;
        case MenuItemSpec::kSubmenu:
          submenus.push_back(MenuText(item.caption));
          html += "<tr><td colspan=\"4\"><b>" + Html(submenus.back()) + "</b> (submenu)</td></tr>\n";
          break;
        case MenuItemSpec::kEnd:
          if (!submenus.empty()) submenus.pop_back();
          break;
        case MenuItemSpec::kItem: {
          const CommandEntry* e = FindCommand(item.command, item.argument);
          // Leaves the switch only: a menu item without a table entry gets no row and the loop
          // goes on.
          if (!e) break;
          const std::string caption = MenuText(e->caption);
          const CommandPurpose* p = FindPurpose(purposes, item.command, item.argument);
          if (!p && missing)
            missing->push_back(std::to_string(item.command) + "," + std::to_string(item.argument) + " " + caption);
          html += "<tr><td>" + anchorFor(item.command) + (submenus.empty() ? "" : "&nbsp;&nbsp;") +
                  Html(caption) + "</td><td>" + Html(e->shortcut) + "</td><td>" + (p ? Html(p->text) : "") +
                  "</td><td>" + std::to_string(item.command) + "</td></tr>\n";
          break;
        }
        case MenuItemSpec::kUserTools:
          for (const ToolProgram& t : ToolPrograms())
            if (t.visible)
              html += "<tr><td>" + Html(MenuText(t.caption)) + "</td><td></td><td>" + Html(t.purpose) +
                      "</td><td>" + std::to_string(item.command) + "</td></tr>\n";
          html += "<tr><td>1 to 9</td><td></td><td>Your own tools, as set by the values ToolsList1 to "
                  "ToolsList9 of the program's settings file (~/.config/Vantrel/Orielux-5.00.ini): a program "
                  "path and, after a bar, its caption. Each starts its program with \"-dde ORIELUX_v5\" so "
                  "that it can talk to this program.</td><td>" +
                  std::to_string(item.command) + "</td></tr>\n";
          break;
        case MenuItemSpec::kPartItem:
          html += std::string("<tr><td>") + (submenus.empty() ? "" : "&nbsp;&nbsp;") + Html(MenuText(item.caption)) +
                  "</td><td></td><td>" + Html(PartItemPurpose(item.name)) + "</td><td>" +
                  std::to_string(item.command) + "</td></tr>\n";
          break;
        case MenuItemSpec::kWeb:
          html += "<tr><td>" + Html(MenuText(item.caption)) +
                  "</td><td></td><td>Opens the web page in your web browser.</td><td>" +
                  std::to_string(item.command) + "</td></tr>\n";
          break;
      }
    }
    html += "</table>\n";
  }
  if (index == kPageCount - 1)
    html += "<p>Tool bars and side panels have help pages of their own: see <a href=\"../technical/toolbars.htm\">"
            "tool bars</a> and <a href=\"../technical/panels/index.htm\">side panels</a>.</p>\n";

  // The family's numbers that no menu carries: panel buttons, command
  // words and the numbers other commands ask for.
  std::string others;
  for (const CommandEntry& e : CommandTable()) {
    if (PageOfCommand(e.command) != index) continue;
    // Compared by number alone: once a menu carries a command with one argument, its entries with
    // other arguments are left out here too.
    bool onMenu = false;
    for (const MenuSpec& m : MainMenus())
      for (const MenuItemSpec& item : m.items)
        if (item.kind == MenuItemSpec::kItem && item.command == e.command) onMenu = true;
    if (onMenu) continue;
    const CommandPurpose* p = FindPurpose(purposes, e.command, e.argument);
    others += "<tr><td>" + anchorFor(e.command) + Html(MenuText(e.caption)) + "</td><td>" + Html(e.shortcut) +
              "</td><td>" + (p ? Html(p->text) : "") + "</td><td>" + HowReached(e) + "</td><td>" +
              std::to_string(e.command) + (e.argument ? " " + std::to_string(e.argument) : std::string()) +
              "</td></tr>\n";
  }
  // The rows are collected first so that a page without such commands gets no empty heading and
  // table.
  if (!others.empty())
    html += "<h2>Other commands of this group</h2>\n<p>Commands that no menu carries: they are given by "
            "side-panel controls, tool buttons, pop-up menus, the command language (menu.&lt;number&gt;) or "
            "other commands.</p>\n<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n"
            "<tr><th>Command</th><th>Keys</th><th>What it does</th><th>Given by</th><th>No.</th></tr>\n" +
            others + "</table>\n";
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace olx::app
