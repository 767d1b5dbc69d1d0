/*
 * Turns the tables of command words, menu paths and keywords into the HTML pages of the command
 * language's reference. CommandReferencePages drives it: it builds a page for each command family,
 * then the menu and keyword pages, and last the index, whose links are read from the finished
 * pages. The pages are returned in memory as file name, title and text, and nothing is written to
 * disk here. Each page starts with Head and must end with kFoot, which closes what Head opened.
 * Words and descriptions from the tables are escaped on their way in, while the long explanations
 * are ready-made HTML.
 */
#include "scripting/command_reference.h"

#include <string_view>

#include "commands/command_table.h"
#include "common/html_text.h"
#include "common/text_compare.h"
#include "scripting/command_words.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace {

// A short name for the many calls below. A null pointer must not be passed, since a string_view
// cannot be made from one.
std::string Escape(std::string_view text) { return HtmlEscaped(text); }

// Leaves the body open for the caller to fill. The title is escaped here in both places, so
// callers pass it as plain text. The index page leaves out the second link, which would lead to
// itself.
std::string Head(const std::string& title, bool index) {
  std::string h = "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escape(title) +
                  "</title>\n</head>\n<body>\n<p><a href=\"../Introduction/index.htm\">Contents</a>";
  if (!index) h += " | <a href=\"index.htm\">Command language</a>";
  return h + "</p>\n<h1>" + Escape(title) + "</h1>\n";
}

constexpr const char* kFoot = "</body>\n</html>\n";
// Opens a table and nothing more: whoever appends it must also append the closing tag.
constexpr const char* kTable = "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n";

// The letters compared of a word: "rand" of "randomcolo".
std::string Significant(const CommandWord& w) {
  // A count of letters longer than the word gives the whole word: 7 for "pause" still gives
  // "pause".
  const std::string_view word(w.word);
  return std::string(word.substr(0, std::size_t(w.significant) < word.size() ? std::size_t(w.significant) : word.size()));
}

// Whether an earlier row of the table takes every text this row would
// (its letters begin this row's).
template <class Row, class Letters>
bool Hidden(const Row* rows, std::size_t at, Letters letters) {
  // The direction of the comparison matters. With "sel" before "select", any text that begins with
  // "select" also begins with "sel", so the later row is never reached. In the opposite order
  // "select" is tried first and both rows can be reached. Two rows with equal letters hide the
  // second.
  const std::string mine = letters(rows[at]);
  // Only the rows before this one are looked at, as a table is searched from its top, so the first
  // row is never hidden.
  for (std::size_t i = 0; i < at; ++i)
    if (StartsWithIgnoringCase(mine, letters(rows[i]))) return true;
  return false;
}

// Makes one heading and table for a group of words. The rows keep the table's order, which is also
// the order that decides which word wins.
std::string GroupTable(const WordGroup& g) {
  std::string h = "<h2>" + Escape(g.title) + "</h2>\n";
  // An empty note adds no paragraph.
  if (g.note[0]) h += "<p>" + Escape(g.note) + "</p>\n";
  h += kTable;
  h += "<tr><th>Word</th><th>Letters compared</th><th>Arguments</th><th>What it does</th><th>Result</th>"
       "<th>In test mode</th></tr>\n";
  for (std::size_t i = 0; i < g.words.size(); ++i) {
    const CommandWord& w = g.words[i];
    // Escaped here, before the remark is added, so the cell below takes it as it is. Escaping it a
    // second time would show the entities as text.
    std::string does = Escape(w.action);
    if (Hidden(g.words.data(), i, Significant)) does += " (An earlier word of the table takes this spelling.)";
    // The prefix is joined to the word in the first column only; the letters compared are those of
    // the word without its prefix.
    h += "<tr><td>" + ReferenceWordHtml(std::string(g.prefix) + w.word) + "</td><td>" + Escape(Significant(w)) +
         "</td><td>" + Escape(w.arguments) + "</td><td>" + does + "</td><td>" + Escape(w.result) + "</td><td>" +
         (w.test == TestMode::kSkips ? "skips its change" : "") + "</td></tr>\n";
  }
  return h + "</table>\n";
}

// The page name becomes the file name, and the index links to it. It must differ from "menu",
// "keywords" and "index", which the other builders use, or two pages would share one file.
ReferencePage FamilyPage(const FamilyReference& f) {
  ReferencePage page{std::string(f.page) + ".htm", f.title, Head(f.title, false)};
  page.html += "<p>" + Escape(f.intro) + "</p>\n";
  for (const WordGroup& g : f.groups) page.html += GroupTable(g);
  page.html += kFoot;
  return page;
}

ReferencePage MenuPage() {
  ReferencePage page{"menu.htm", "menu. and the menu paths", Head("menu. and the menu paths", false)};
  // This text is already HTML, with its angle brackets written as entities, so it must not go
  // through Escape. It is also fixed: only the rows below follow the table, so a change in how
  // menu commands run or answer has to be written here by hand.
  page.html +=
      "<p><code>menu.&lt;path&gt; [argument]</code> runs the menu command of the path with the argument (a "
      "whole number, 0 when left out); a row with an argument of its own gives that one. "
      "<code>menu.&lt;number&gt; [argument]</code> runs a command by its number. Only the commands of the "
      "program's menus and of this table run; any other number is refused (result 0). "
      "<code>app.menu &lt;path&gt; &lt;argument&gt;</code> does the same. Result: 1 when a command ran, -1 "
      "(failed) when it ran and did not do its work (an export that wrote nothing, nothing or the wrong thing "
      "selected, a question nobody could answer: the error log says why), else 0. A row whose command this program does not carry runs nothing: the answer is 0 and the error log "
      "says so. In test mode the command is not run and the answer is 1.</p>\n"
      "<p>A path matches every text that begins with it (what follows it is ignored); of the rows that match, "
      "the longest path wins, so <code>menu.file.saveas</code> is Save As and not Save. While another program's "
      "or a script's command runs, a command that would ask for a file (Open, Save As, Import, Export) "
      "does nothing: the answer is -1 and the error log names the dialog that was not shown. A path of the "
      "table typed without <code>menu.</code> in front runs as it does with it, unless a family's word takes the "
      "text (<code>select.object</code> is the selection mode; <code>select.tag.cutting</code> is the menu "
      "command).</p>\n";
  page.html += kTable;
  page.html += "<tr><th>Word</th><th>Command</th><th>Argument</th><th>Menu item</th></tr>\n";
  const auto rows = MenuCommandTable();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MenuCommandEntry& r = rows[i];
    // A row may have no matching menu entry. The pointer is then null and the menu item's cell
    // stays empty, but the row is still listed.
    const olx::app::CommandEntry* e = olx::app::FindCommand(r.command, r.argument);
    const std::string item = e ? Escape(olx::app::PlainCaption(e->caption)) : std::string();
    // An argument of 0 is shown as an empty cell, in keeping with the text above, where 0 is what
    // a left-out argument means.
    page.html += "<tr><td>" + ReferenceWordHtml(std::string("menu.") + r.name) + "</td><td>" +
                 std::to_string(r.command) + "</td><td>" + (r.argument ? std::to_string(r.argument) : "") +
                 "</td><td>" + item + "</td></tr>\n";
  }
  page.html += "</table>\n";
  page.html += kFoot;
  return page;
}

ReferencePage KeywordPage() {
  ReferencePage page{"keywords.htm", "Keyword tables", Head("Keyword tables", false)};
  page.html +=
      "<p>Words that stand for a mode, kind, property or flag in the arguments of commands. A word matches when "
      "it begins with the name shown (case ignored), names tried in order; a name placed after another that "
      "begins it is never reached. A one-letter word, or one without letters, is read as a number instead.</p>\n";
  for (const NamedKeywordTable& t : KeywordTables()) {
    // The full stop is added here, so the table's own text should not end with one.
    page.html += "<h2>" + Escape(t.title) + "</h2>\n<p>Read by: " + Escape(t.usedBy) + ".</p>\n" + kTable;
    page.html += "<tr><th>Name</th><th>Value</th></tr>\n";
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      const KeywordEntry& r = t.rows[i];
      std::string value = std::to_string(r.value);
      // Keywords are compared by their whole name, so Hidden is given the full name and not a
      // shortened one as for command words. If "node" stood before "nodes", the second would get
      // the remark.
      if (Hidden(t.rows.data(), i, [](const KeywordEntry& k) { return std::string(k.name); }))
        value += " (never reached: an earlier name takes it)";
      page.html += "<tr><td>" + ReferenceWordHtml(r.name) + "</td><td>" + value + "</td></tr>\n";
    }
    page.html += "</table>\n";
  }
  page.html += kFoot;
  return page;
}

// Lists the pages it is handed and not itself, so it has to be called once all the others are in
// the vector.
ReferencePage IndexPage(const std::vector<ReferencePage>& pages) {
  ReferencePage page{"index.htm", "The command language", Head("The command language", true)};
  // The limit of 511 characters, the result values, the keys and the file names are typed in as
  // text and come from no table. When one of those rules changes, this passage must change with
  // it. The link to "#shortcuts" works only while the anchor further down keeps that name.
  page.html +=
      "<p>Text commands drive the program from scripts and from other programs, with the same words and "
      "results: a script runs them through its host functions (<code>cmd</code>, <code>set</code>, "
      "<code>get</code>, <code>add</code>; see <a href=\"../technical/scripts.htm\">Scripts</a>), and "
      "another program sends them to the message service \"ORIELUX_v5\" (the place search Geodex and the "
      "weather program send theirs so). The command entry box on the status bar does not take these words "
      "directly: it runs <a href=\"#shortcuts\">shortcuts</a>, each of which stands for a command text "
      "written with them.</p>\n"
      "<p>A command is one line: a word, then its arguments. Words are compared on their first letters (the "
      "letters compared, shown on each page) without regard to case, so longer spellings work too "
      "(<code>pause</code>, <code>pausing</code>). A command text may hold several commands separated by "
      "\";\". A command may be at most 511 characters long (blanks at its end do not count): a longer one is "
      "not run at all, with a message in the error log, since cut short its file name could name another "
      "file.</p>\n"
      "<h2>Results</h2>\n<ul>\n<li>0: the word was not recognised, an argument was missing or invalid (an index "
      "out of range, an empty file name), or there was nothing to do.</li>\n<li>1: done.</li>\n"
      "<li>2: done, and the model view is to be redrawn (the command entry box redraws it).</li>\n"
      "<li>Below 0: the command failed (a file could not be written or read) or was stopped with Esc.</li>\n"
      "</ul>\n<p>Another program gets \"acknowledged\" for a result above 0, \"busy\" for a result below 0 (or "
      "while a calculation runs or a dialog waits), and \"not processed\" for 0. While its command runs, or "
      "a script's, nothing waits for a person: messages go to the error log instead of a box with their default "
      "answers, a program or file the command would ask you to locate counts as not found, an options dialog "
      "takes the stored options, and the error log names each dialog that was not shown. A program that leaves "
      "before its answer is simply forgotten.</p>\n"
      "<h2>Test mode</h2>\n<p><code>test</code> starts a dry run: every command that would change the model, "
      "the material library or a file skips that change and answers as done, until <code>abort</code>, "
      "<code>done</code> or <code>end</code>.</p>\n"
      "<h2><a name=\"shortcuts\"></a>Shortcuts and the command entry box</h2>\n"
      "<p>The command entry box (Tools &gt; Command Entry Box, F11, or a double click on the status bar) "
      "takes shortcut words from the shortcut file \"ORIELUX z520.cmd\". Each line of the file holds a "
      "shortcut word, then the command text it stands for; \"#\" begins a comment line. For example the "
      "line</p>\n"
      "<pre>fit      menu.view.zoom.all</pre>\n"
      "<p>makes <code>fit</code> a shortcut for the command <code>menu.view.zoom.all</code>, and</p>\n"
      "<pre>topview  menu.view.set 0; display.model</pre>\n"
      "<p>runs two commands, one after the other.</p>\n"
      "<p>As you type, the box lists the shortcuts that begin with what you typed and shows the chosen "
      "one's command text as its hint; the arrow keys move through the list. Enter or the space bar runs "
      "the chosen shortcut's command text; a text that matches no shortcut runs nothing (\"[No Match]\"). "
      "Typing <code>select.all</code> or <code>model.load house.olx</code> into the box therefore does "
      "nothing unless a line of the file begins with that word: put the command into the file under a "
      "shortcut of your own, or run it from a script.</p>\n"
      "<p>Type <code>edit</code> in the box and press Enter to change your own copy of the file (made in "
      "your settings folder the first time; the copy that comes with the program stays as it is). A line "
      "you add works as soon as the file is saved.</p>\n"
      "<p>While the box is not in its edit mode, single keys work as shortcuts of their own: the snap "
      "letters A, C, G, I, L, M, O and P switch snaps, N switches all snaps off and on, 1 to 5 recall "
      "stored views, X, Y and Z (with Shift: backwards) nudge the selection, and Enter shows the "
      "selection's properties.</p>\n"
      "<h2>Pages</h2>\n<ul>\n";
  // The file name goes into the link unescaped, so a page name must hold only characters that may
  // stand in a quoted link.
  for (const ReferencePage& p : pages) page.html += "<li><a href=\"" + p.file + "\">" + Escape(p.title) + "</a></li>\n";
  page.html += "</ul>\n";
  page.html += kFoot;
  return page;
}

}  // namespace

// Stands outside the unnamed namespace, so that other code can mark up a command word exactly as
// these pages do.
std::string ReferenceWordHtml(const std::string& word) { return "<code>" + Escape(word) + "</code>"; }

std::vector<ReferencePage> CommandReferencePages() {
  std::vector<ReferencePage> pages;
  // The order of the families here is the order of their links in the index.
  for (const FamilyReference& f : FamilyReferences()) pages.push_back(FamilyPage(f));
  pages.push_back(MenuPage());
  pages.push_back(KeywordPage());
  // The index is built in full before the insertion changes the vector, so it sees only the other
  // pages. It then goes to the front, which makes it the first page a caller gets.
  pages.insert(pages.begin(), IndexPage(pages));
  return pages;
}

}  // namespace olx::scripting
