// The help set: the menu pages are made from the command table (so they
// cannot drift from it), and every topic the program can ask for, and every
// link between pages, leads to a page and an anchor that exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "commands/command_dispatcher.h"
#include "commands/command_table.h"
#include "app/help_topics.h"
#include "testing/test_folder.h"

using namespace olx::app;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path HelpFolder() { return fs::path(olx::testing::SourceDir()) / "data" / "help"; }

std::vector<CommandPurpose> Purposes() {
  return ParseCommandPurposes(ReadText(fs::path(olx::testing::SourceDir()) / "docs/help/command-purposes.txt"));
}

// Whether a page (under the help folder) exists and holds the anchor ("" for none).
std::string CheckTopic(const std::string& topic) {
  std::string page = topic, anchor;
  if (size_t hash = page.find('#'); hash != std::string::npos) {
    anchor = page.substr(hash + 1);
    page.resize(hash);
  }
  const fs::path path = HelpFolder() / page;
  if (!fs::is_regular_file(path)) return "no page for \"" + topic + "\"";
  if (anchor.empty()) return "";
  const std::string html = ReadText(path);
  if (html.find("name=\"" + anchor + "\"") == std::string::npos && html.find("id=\"" + anchor + "\"") == std::string::npos)
    return "no anchor \"" + anchor + "\" in " + page;
  return "";
}

}  // namespace

TEST(HelpSet, MenuPagesMatchTheCommandTable) {
  const bool update = std::getenv("ORIELUX_UPDATE_HELP") != nullptr;
  const std::vector<CommandPurpose> purposes = Purposes();
  ASSERT_GT(purposes.size(), 150u);
  for (const MenuHelpPage& page : MenuHelpPages()) {
    std::vector<std::string> missing;
    const std::string html = MenuHelpPageHtml(page, purposes, &missing);
    for (const std::string& m : missing) ADD_FAILURE() << page.file << ": no purpose for " << m;
    const fs::path path = HelpFolder() / "menus" / (std::string(page.file) + ".htm");
    if (update) {
      std::ofstream(path, std::ios::binary) << html;
      continue;
    }
    EXPECT_EQ(ReadText(path), html) << path << " is not what the command table gives: run this test with "
                                    << "ORIELUX_UPDATE_HELP=1 to write it anew";
  }
}

TEST(HelpSet, MenuPagesGiveEveryCommandItsKeysAndPurpose) {
  const std::string file = ReadText(HelpFolder() / "menus/file.htm");
  EXPECT_NE(file.find("<a name=\"c1011\"></a>Save</td><td>Ctrl+S</td><td>Saves the model"), std::string::npos);
  const std::string edit = ReadText(HelpFolder() / "menus/edit.htm");
  // Link Objects sits on the Edit menu though its number is a Select one.
  EXPECT_NE(edit.find("name=\"c4040\""), std::string::npos);
  EXPECT_EQ(ReadText(HelpFolder() / "menus/select.htm").find("name=\"c4040\""), std::string::npos);
  // "&&" in a caption shows one ampersand.
  EXPECT_NE(ReadText(HelpFolder() / "menus/view.htm").find("Click &amp; Drag Grid"), std::string::npos);
  // The Tools menu lists the companion programs.
  const std::string tools = ReadText(HelpFolder() / "menus/tools.htm");
  EXPECT_NE(tools.find("Weather Analysis..."), std::string::npos);
  EXPECT_NE(tools.find("Starts Geodex"), std::string::npos);
  // The results viewer reads the simulators' results; the program's own are
  // in its results window.
  EXPECT_NE(tools.find("HTB2 Results Viewer...</td><td></td><td>Starts Heatlens, the viewer of the hourly results of "
                       "HTB2 and EnergyPlus simulations"),
            std::string::npos);
  EXPECT_NE(tools.find("This program's own thermal results are shown in its results window: Calculate &gt; "
                       "Thermal Analysis..."),
            std::string::npos)
      << tools;
}

TEST(HelpSet, EveryTopicTheProgramAsksForLeadsToAPageAndAnchor) {
  std::set<std::string> topics;
  for (const char* t : NamedHelpTopics()) topics.insert(t);
  for (int page = -1; page <= 9; ++page)
    if (const char* t = PanelHelpTopic(page)) topics.insert(t);
  // Context help: any number of the table, the tool bars' and panels' help
  // numbers, and a number nobody knows.
  for (const CommandEntry& e : CommandTable()) topics.insert(CommandHelpTopic(e.command));
  for (int n : {12010, 12020, 0, -5, 99999, 13000}) topics.insert(CommandHelpTopic(n));
  // Every topic spelled in the program's sources (dialogs of other folders).
  const std::regex literal("\"([A-Za-z0-9_.-]+/[A-Za-z0-9_./-]*\\.htm(#[A-Za-z0-9_-]+)?)\"");
  int spelled = 0;
  for (const char* folder : {"app", "panels", "libraries", "analysis", "canvas", "common", "model", "opengl", "exchange"}) {
    const fs::path root = fs::path(olx::testing::SourceDir()) / folder;
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (entry.path().string().find("/tests/") != std::string::npos) continue;
      const std::string text = ReadText(entry.path());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
        topics.insert((*it)[1]);
        ++spelled;
      }
    }
  }
  EXPECT_GT(spelled, 20);
  EXPECT_GT(topics.size(), 150u);
  for (const std::string& t : topics) EXPECT_EQ(CheckTopic(t), "") << t;
}

TEST(HelpSet, EveryLinkBetweenPagesLeadsToAPageAndAnchor) {
  const std::regex href("href=\"([^\"]*)\"");
  int pages = 0, links = 0;
  for (const auto& entry : fs::recursive_directory_iterator(HelpFolder())) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    const std::string html = ReadText(entry.path());
    EXPECT_NE(html.find("<title>"), std::string::npos) << entry.path();
    const fs::path dir = fs::relative(entry.path().parent_path(), HelpFolder());
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
      std::string link = (*it)[1];
      if (link.rfind("http", 0) == 0 || link.rfind("mailto:", 0) == 0) continue;
      ++links;
      std::string target;
      if (link[0] == '#')
        target = fs::relative(entry.path(), HelpFolder()).generic_string() + link;
      else
        target = (dir / link).lexically_normal().generic_string();
      EXPECT_EQ(target.rfind("..", 0), std::string::npos) << link << " leaves the help set in " << entry.path();
      EXPECT_EQ(CheckTopic(target), "") << link << " in " << entry.path();
    }
  }
  EXPECT_GT(pages, 40);
  EXPECT_GT(links, 100);
}

TEST(HelpSet, ContextHelpOpensTheRowOfTheMenuThatCarriesTheCommand) {
  EXPECT_EQ(CommandHelpTopic(1011), "menus/file.htm#c1011");
  EXPECT_EQ(CommandHelpTopic(4040), "menus/edit.htm#c4040");     // on the Edit menu
  EXPECT_EQ(CommandHelpTopic(1101), "menus/file.htm#c1101");     // a word of the file family
  EXPECT_EQ(CommandHelpTopic(12020), "technical/toolbars.htm");  // the tool bars menu
  EXPECT_EQ(CommandHelpTopic(98765), "Introduction/index.htm");
}

TEST(HelpSet, PurposeLinesAreReadWithTheirArguments) {
  const auto p = ParseCommandPurposes("# comment\r\n1011 Saves.\r\n3010,-2 Side.\nx12 bad\n12\n4060,  Snap.\n\n 7 ok\n");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].command, 1011);
  EXPECT_TRUE(p[0].anyArgument);
  EXPECT_EQ(p[0].text, "Saves.");
  EXPECT_EQ(p[1].command, 3010);
  EXPECT_EQ(p[1].argument, -2);
  EXPECT_FALSE(p[1].anyArgument);
  EXPECT_EQ(p[2].command, 7);
}

// The help says what the program does: drawing ends with Esc (a double-click
// does not), weather files are loaded from the Calculate menu (File > Import
// reads none), the preferences have no page of programs and a zone takes its
// height from the preferences (no dialog asks for it), and every page says
// more than one line about its subject.
TEST(HelpSet, PagesAreTrueToTheProgram) {
  struct Claim {
    const char* page;
    const char* wrong;  // a statement the program does not bear out
    const char* right;  // what the page says instead ("" for nothing)
  } claims[] = {
      {"menus/draw.htm", "double-click to end", "press Esc to end"},
      {"how-to/index.htm", "double-click to end", "press Esc to end it"},
      {"how-to/index.htm", "Set the zone height in the dialog", "default zone height"},
      {"how-to/index.htm", "File &gt; Import and choose the weather file",
       "Calculate &gt; Date/Time/Location... and press Load Climate Data..."},
      {"menus/file.htm", "Reads geometry, a weather file", "Weather files are loaded with Calculate"},
      {"how-to/index.htm", "Links page", "ToolsList1"},
      {"menus/tools.htm", "Links page", "ToolsList1"},
      {"technical/dialog-boxes/up-links-tab.htm", "The programs ORIELUX starts", "Fixing Links"},
      {"technical/dialog-boxes/error-msg-dlg.htm", "Save writes the list", "Clear Messages"},
      {"tutorials/index.htm", "open the sample weather year and look at its monthly summary; then draw",
       "Load Climate Data..."},
      {"technical/dialog-boxes/schedule.htm", "Assign</b> gives the chosen schedule to the selected objects",
       "press <b>&lt;&lt; Assign</b> to give them the kind of day"},
      {"technical/dialog-boxes/schedule.htm", "Right-click the list", "<b>Library</b> button's menu"},
      {"technical/dialog-boxes/ml-dialog-tab.htm", "ight-click the tree", "<b>...</b> button beside the tabs"},
  };
  for (const Claim& c : claims) {
    const std::string html = ReadText(HelpFolder() / c.page);
    EXPECT_EQ(html.find(c.wrong), std::string::npos) << c.page << " still says \"" << c.wrong << "\"";
    EXPECT_NE(html.find(c.right), std::string::npos) << c.page << " does not say \"" << c.right << "\"";
  }
  // Beyond its title and the links back, a page holds more than one
  // paragraph, list item or table row of its own.
  const std::regex item("<(p|li|tr|dd)[ >]");
  for (const auto& entry : fs::recursive_directory_iterator(HelpFolder())) {
    if (entry.path().extension() != ".htm") continue;
    std::string html = ReadText(entry.path());
    int items = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) ++items;
    // The two navigation paragraphs ("Contents" and the way back).
    const int navigation = int(html.find(">Contents</a>") != std::string::npos) +
                           int(html.find(">All dialog boxes</a>") != std::string::npos ||
                               html.find(">All side panels</a>") != std::string::npos);
    EXPECT_GT(items - navigation, 1) << entry.path() << " is a one-line stub";
  }
}
