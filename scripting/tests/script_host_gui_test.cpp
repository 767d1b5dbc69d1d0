// The script host on the interpreter's small model: script files run with
// their output, errors name the script and line, Esc and the memory cap end
// runaway scripts, a run is one undo step, the older language's globals,
// the model script and its events, and the permission a model script needs.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/escape.h"
#include "common/sun_position.h"
#include "scripting/script_host.h"
#include "support/script_fixture.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::scripting::testing {
namespace {

namespace fs = std::filesystem;
using olx::testing::ReadText;
using olx::testing::TestFolder;
using olx::testing::WriteText;

struct ScriptHostTest : ScriptFixture {
  ScriptHostTest() {
    host.SetWindow(&window);
    host.links.escapePressed = [] { return 0; };
    p.undo.SetFolder(TestFolder());
  }
  int RunText(const std::string& text, const std::string& name = "test.scr") {
    const std::string path = TestFolder() + "/" + name;
    WriteText(path, text);
    return host.RunScriptFile(path);
  }
  std::vector<std::string> Lines() const { return {window.lines.begin(), window.lines.end()}; }
  // A model script as the user lets it run: it waits, then "Allow Script".
  int AllowModelScript(const std::string& notes) {
    if (host.LoadModelScript(notes) != 0) return -2;  // ran without permission
    if (!host.ModelScriptWaiting()) return 0;
    return host.AllowWaitingModelScript();
  }

  TextOutputWindow window;
  ScriptHost host{p, language};
};

TEST_F(ScriptHostTest, AScriptFileRunsWithItsOutputAndStatus) {
  EXPECT_EQ(RunText("print('one', 2, 3.0)\nprintf('%d items at %0.1f', 4, 2.25)\n_ALERT('part ')\n_ALERT('whole\\n')"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one, 2, 3", "4 items at 2.2", "part whole"}));
  EXPECT_EQ(window.label, TestFolder() + "/test.scr");
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(p.display.PanelText(3), "Script completed successfully.");
  // A script without output closes the window.
  window.shown = true;
  EXPECT_EQ(RunText("local a = 1"), 1);
  EXPECT_FALSE(window.shown);
  // The options go back after the run.
  EXPECT_EQ(RunText("script('delimiter', 9)\nscript('delay', 5000)\nprint(1, 2)"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1\t2"}));
  EXPECT_EQ(host.delimiter, ", ");
}

// Every error names the script and its line; the status says the run failed.
TEST_F(ScriptHostTest, ErrorsNameTheScriptAndLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"print('a')\nlocal x = = 2\n", {"bad.scr:2: unexpected symbol near '='"}},
      {"print('a')\n\nlocal t = nil\nprint(t.x)", {"a", "bad.scr:4: attempt to index a nil value (local 't')"}},
      {"print('a')\ncmd('frobnicate the model')\nprint('b')",
       {"a", "bad.scr:2: script aborted - unknown command.", "frobnicate the model"}},
      {"set('zone.nothing', 1)", {"bad.scr:1: script aborted - unknown command.", "set.zone.nothing 1"}},
      {"tostring = function() return {} end\nprint(1)",
       {"bad.scr:2: invalid paramater in function 'tostring'."}},
      {"local function f(n) return f(n + 1) + 1 end\nf(1)", {}},
      {"error({})", {"error: unresolved error message - cannot display."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunText(c.text, "bad.scr"), 0) << c.text;
    EXPECT_EQ(p.display.PanelText(3), "Script aborted with error!") << c.text;
    if (c.lines.empty()) {
      ASSERT_FALSE(Lines().empty());
      EXPECT_EQ(Lines().back().rfind("bad.scr:1: stack overflow", 0), 0u) << Lines().back();
    } else {
      EXPECT_EQ(Lines(), c.lines) << c.text;
    }
  }
  // A negative result lets the script go on.
  EXPECT_EQ(RunText("cmd('model.load /fail/none.olx')\nprint('on')"), 1);
  EXPECT_EQ(Lines().back(), "on");
}

TEST_F(ScriptHostTest, FilesThatAreNotScriptsAreRefused) {
  const std::string path = TestFolder() + "/binary.scr";
  WriteText(path, std::string("\x1bLua\x54\x00\x19\x93\r\n\x1a\n", 12) + std::string(100, '\x01'));
  EXPECT_EQ(host.RunScriptFile(path), 0);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NE(Lines()[0].find("binary chunk"), std::string::npos) << Lines()[0];
  EXPECT_EQ(host.RunScriptFile(TestFolder() + "/missing.scr"), 0);
  EXPECT_NE(Lines()[0].find("missing.scr"), std::string::npos);
  // Loading a binary chunk from a script is refused as well.
  EXPECT_EQ(RunText("local f = string.dump(function() return 1 end)\nprint(load(f))"), 1);
  EXPECT_EQ(Lines()[0].rfind("nil, ", 0), 0u) << Lines()[0];
}

TEST_F(ScriptHostTest, EscEndsARunawayLoop) {
  int polls = 0;
  host.escapePollMs = 0;
  // Esc is pressed once the loop has started (the script runs on its own
  // thread, which a loaded machine may not have scheduled yet).
  host.links.escapePressed = [this, &polls] { return !window.lines.empty() && ++polls > 50 ? 1 : 0; };
  EXPECT_EQ(RunText("print('start')\nwhile 1 do\nend", "loop.scr"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"start", "loop.scr:2: script aborted by user."}));
  // An abort request from elsewhere (a Cancel button) ends it too.
  host.links.escapePressed = [] {
    AbortRequested.store(1);
    return 0;
  };
  EXPECT_EQ(RunText("for i = 1, 1e9 do local x = i end", "loop.scr"), 0);
  EXPECT_EQ(Lines().back(), "loop.scr:1: script aborted by user.");
  // A timed pause and a line delay are ended as well.
  polls = 0;
  host.links.escapePressed = [&polls] { return ++polls > 3 ? 1 : 0; };
  EXPECT_EQ(RunText("pause(100000)", "loop.scr"), 0);
  EXPECT_EQ(Lines().back(), "loop.scr:1: script aborted by user.");
}

TEST_F(ScriptHostTest, MemoryBeyondTheCapEndsTheScript) {
  host.memoryLimit = std::size_t(16) << 20;
  EXPECT_EQ(RunText("local t = {}\nfor i = 1, 1e8 do t[i] = string.rep('x', 100) .. i end"), 0);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines().back(), "error: out of script memory!!!");
  // The next script has its memory again.
  EXPECT_EQ(RunText("local t = {}\nfor i = 1, 1000 do t[i] = i end\nprint(#t)"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1000"}));
}

// The cells a script puts in its workbook are its memory too: each range
// is bounded, but many ranges added up past the limit without end. 104,000
// cells a range, at least 96 bytes a cell (its map node), are 10 MB: the
// fourth range is beyond 16 MiB less what the state itself takes.
TEST_F(ScriptHostTest, SpreadsheetCellsCountAgainstTheScriptsMemory) {
  host.memoryLimit = std::size_t(16) << 20;
  EXPECT_EQ(RunText("for i = 1, 4 do\n"
                    "  excel('range A' .. (i * 4000 - 3999) .. ':Z' .. (i * 4000))\n"
                    "  excel('value x')\n"
                    "  print('range' .. i)\n"
                    "end\n"
                    "print('went on')"),
            0);
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "error: out of script memory!!!"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "went on"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "range2"), lines.end());
  // The next script has its memory again.
  EXPECT_EQ(RunText("excel('range A1:Z4000')\nexcel('value x')\nprint('ok')"), 1);
  EXPECT_EQ(Lines().back(), "ok");
}

TEST_F(ScriptHostTest, LongOutputAndArgumentsAreCut) {
  EXPECT_EQ(RunText("_ALERT(string.rep('a', 1200) .. '\\n')\nprint(string.rep('b', 600), 'c')"), 1);
  ASSERT_EQ(Lines().size(), 4u);
  EXPECT_EQ(Lines()[0].size(), 511u);
  EXPECT_EQ(Lines()[1].size(), 511u);
  EXPECT_EQ(Lines()[2].size(), 178u);
  // The joined arguments of print stop at 511 characters.
  EXPECT_EQ(Lines()[3], std::string(511, 'b'));
  // A 10 MB line of script text is read and run.
  EXPECT_EQ(RunText("local s = '" + std::string(10 << 20, 'z') + "'\nprint(#s)"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{std::to_string(10 << 20)}));
}

// A report line goes to the output window cut into lines as printed text
// is: a line of 64 MiB becomes lines of 511 characters (the window keeping
// its newest), not one line of megabytes to lay out.
TEST_F(ScriptHostTest, AReportLineIsCutAsPrintedLinesAre) {
  EXPECT_EQ(RunText("reportAddLine(string.rep('x', 2^26))\nreportAddLine('short', 'h1')"), 1) << host.lastError;
  const int pieces = (1 << 26) / 511 + 1;  // 131,328 lines of 511 and one of 256
  EXPECT_EQ(window.LineCount(), pieces + 1);
  ASSERT_EQ(window.lines.size(), std::size_t(kOutputLinesKept));
  for (const std::string& line : window.lines) ASSERT_LE(line.size(), 511u);
  EXPECT_EQ(window.lines.back(), "short");
  EXPECT_EQ(window.lines[window.lines.size() - 2], std::string((1 << 26) - 131328 * 511, 'x'));
  EXPECT_EQ(window.lines[window.lines.size() - 3], std::string(511, 'x'));
}

// A NUL inside a command's text is refused as in another program's command:
// read as a C string the command would stop there, and a save would write
// another file. The script hears it and goes on; NULs at the end are the
// end of a C string.
TEST_F(ScriptHostTest, ACommandHoldingANulIsRefused) {
  const std::string a = TestFolder() + "/a.olx", b = TestFolder() + "/b.olx";
  fs::remove(a);
  fs::remove(b);
  const std::string name = model.GetZoneName(1, 0);
  EXPECT_EQ(RunText("cmd('model.savea " + a + "\\0/../b.olx')\nset('zone.name 1 Cut\\0Short')\n"
                    "cmd('set.zone.name 2 Tail\\0\\0')\nexcel('saveas " + a + "\\0.xlsx')\nprint('went on')"),
            1)
      << host.lastError;
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_FALSE(fs::exists(a + ".xlsx"));
  EXPECT_EQ(model.GetZoneName(1, 0), name);
  EXPECT_STREQ(model.GetZoneName(2, 0), "Tail");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"warning: command not run: it holds a NUL character.",
                                               "warning: command not run: it holds a NUL character.",
                                               "warning: spreadsheet operation not run: it holds a NUL character.",
                                               "went on"}));
  ASSERT_EQ(p.log.lines.size(), 2u);
  EXPECT_NE(p.log.lines[0].find("holds a NUL character after its first " + std::to_string(12 + a.size()) +
                                " characters"),
            std::string::npos)
      << p.log.lines[0];
  EXPECT_NE(p.log.lines[1].find("after its first 19 characters"), std::string::npos) << p.log.lines[1];
}

// The script's questions: the prompt shows its first 511 characters (up
// to a NUL, as a C string is read) and the default text what the input
// line holds; the shell question is asked for a command (operation, blank,
// file) of up to 511 characters, and one longer or holding a NUL is not
// run, the script told.
TEST_F(ScriptHostTest, TheQuestionsShowBoundedTexts) {
  std::vector<std::string> prompts, texts, questions;
  host.links.userInput = [&](const std::string& prompt, const std::string& text) -> std::optional<std::string> {
    prompts.push_back(prompt);
    texts.push_back(text);
    return "answer";
  };
  host.links.confirmShell = [&](const std::string& question) {
    questions.push_back(question);
    return 1;
  };
  EXPECT_EQ(RunText("print(getUserInput(string.rep('p', 511), 'd'))\n"
                    "getUserInput(string.rep('q', 512), string.rep('d', 40000))\n"
                    "getUserInput('cut\\0here', 'text\\0more')\n"
                    "shell(string.rep('f', 506), 'open')\nshell(string.rep('f', 507), 'open')\n"
                    "shell('a.txt\\0/../b.txt', 'open')\nshell('a.txt', 'op\\0en')\nprint('went on')"),
            1)
      << host.lastError;
  EXPECT_EQ(prompts, (std::vector<std::string>{std::string(511, 'p'), std::string(511, 'q'), "cut"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"d", std::string(32767, 'd'), "text"}));
  EXPECT_EQ(questions, (std::vector<std::string>{"Allow script to run following shell command ?\n\nopen " +
                                                  std::string(506, 'f')}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"answer", "warning: shell command not run: it is longer than 511 characters.",
                                               "warning: shell command not run: it holds a NUL character.",
                                               "warning: shell command not run: it holds a NUL character.",
                                               "went on"}));
}

// A report table takes at most the rows of a spreadsheet's sheet: the rest
// are left out, and the script is told.
TEST_F(ScriptHostTest, AReportTableTakesAtMostASheetsRows) {
  EXPECT_EQ(RunText("reportAddTable('', string.rep('a|b\\n', 1048577), 2, 0, 0)\nprint('went on')"), 1)
      << host.lastError;
  // A separator line, the rows, the warning and the print.
  EXPECT_EQ(window.LineCount(), 1 + 1048576 + 2);
  EXPECT_EQ(Lines()[Lines().size() - 3], "a    b  ");
  EXPECT_EQ(Lines()[Lines().size() - 2], "warning: the table has more than 1048576 rows: the rest are left out.");
  EXPECT_EQ(Lines().back(), "went on");
}

// A folder's, a sound's or a report's name longer than a path can be (4095
// characters) is refused; one of 4095 is tried. The delimiter, no name,
// takes a long text as before.
TEST_F(ScriptHostTest, NamesLongerThanAPathAreRefused) {
  EXPECT_EQ(RunText("script('dir', string.rep('d', 4095))\nscript('dir', string.rep('d', 4096))\n"
                    "script('play', string.rep('p', 4096))\nprint(pcall(reportOpen, 'textf', string.rep('n', 4096)))\n"
                    "script('deli', string.rep('-', 4096))\nprint(1, 2)\nscript('deli', ';\\0x')\nprint(1, 2)"),
            1)
      << host.lastError;
  // The first message comes in lines of 511 characters, as any output does.
  const std::string tried = "error: directory '" + std::string(4095, 'd') + "' does not exist.";
  const std::size_t pieces = (tried.size() + 510) / 511;
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), pieces + 6);
  std::string joined;
  for (std::size_t i = 0; i < pieces; ++i) joined += lines[i];
  EXPECT_TRUE(joined == tried);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(pieces), lines.end()),
            (std::vector<std::string>{"error: invalid directory: its name is longer than 4095 characters.",
                                      "warning: the sound cannot be played: its name is longer than 4095 characters.",
                                      "warning: report not opened: its file name is longer than 4095 characters.",
                                      "false, could not initialise report generator.",
                                      // The delimiter is no name: its first 7 characters, up to a NUL.
                                      "1-------2", "1;2"}));
}

TEST_F(ScriptHostTest, ScanfSplitsNumbersAndTexts) {
  EXPECT_EQ(RunText("local a, b, c, d = scanf('1.5, \"a b\",-2,x')\n"
                    "print(type(a), a, b, c, d)\nprint(select('#', scanf('1')))"),
            1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"number, 1.5, a b, -2, x", "0"}));
}

TEST_F(ScriptHostTest, TheDelimiterFolderAndScanfOptionsAsWritten) {
  const std::string missing = TestFolder() + "/no such folder";
  EXPECT_EQ(RunText("script('deli', '')\nprint(1, 2)\n"
                    "script('DELIMITER', 'abcdefghij')\nprint(1, 2)\n"
                    "script('deli', 59)\nprint(1, 2)\n"
                    "script('dir', '')\n"
                    "script('dir', '" + missing + "')\n"
                    "script('trace', 1)\nscript('break', 1)\nscript('nosuch', 1)\nprint(3, 4)\n"
                    "print(select('#', scanf('x')), select('#', scanf('')))\n"
                    "local a, b, c = scanf('-.5 -x \"a,b\"')\nprint(type(a), a, b, c)\n"
                    "print(nil, true)"),
            1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1 2", "1abcdefg2", "1;2", "error: invalid directory.",
                                               "error: directory '" + missing + "' does not exist.", "3;4",
                                               "0;0", "string;-.5;-x;a,b", "nil;true"}));
}

// The globals of the older language over the libraries of this one.
TEST_F(ScriptHostTest, TheOlderGlobalsAreThere) {
  const std::string text = R"(
print(format('%d|%5.2f|%s', 2.7, 3.14159, 'x'), tostring(4.0), strlen('abc'), strsub('hello', 2, 3))
print(strfind('a.b', '.', 1, 1), gsub('aaa', 'a', 'b'), strupper('x'), getn({1, 2, 3}), getn({n = 7}))
local t = {} tinsert(t, 'a') tinsert(t, 1, 'b') print(t[1], t[2], tremove(t), floor(sin(90) + 0.5), abs(-2), mod(7, 3))
print(type(os), type(io.popen), type(execute), type(exit), true, false, type(date()), type(clock()))
write('one ', 2, '\n')
local f = writeto('notes.txt') write('kept') writeto()
readfrom('notes.txt') print(read('l')) readfrom()
print(getcwd())
)";
  EXPECT_EQ(RunText(text), 1) << (Lines().empty() ? "" : Lines().back());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2| 3.14|x, 4, 3, el", "2, bbb, X, 3, 7", "b, a, a, 1, 2, 1",
                                               "nil, nil, nil, nil, true, false, string, number", "one 2",
                                               "kept", TestFolder()}));
  // Relative file names are the script's folder's.
  EXPECT_EQ(ReadText(TestFolder() + "/notes.txt"), "kept");
}

// A script file run is one undo step: Undo gives the model back as before.
TEST_F(ScriptHostTest, AScriptRunIsOneUndoStep) {
  const Vector3D before[3] = {NodeOf(0, 0), NodeOf(1, 0), NodeOf(2, 1)};
  const std::string path = TestFolder() + "/move_objects.scr";
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/scripts/move_objects.scr", path,
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(host.RunScriptFile(path), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"moved 3 objects"}));
  EXPECT_FLOAT_EQ(NodeOf(0, 0).x, before[0].x + 1000.0f);
  EXPECT_FLOAT_EQ(NodeOf(2, 1).x, before[2].x + 1000.0f);
  EXPECT_EQ(p.undo.history.size(), 1u);
  ASSERT_EQ(p.undo.Undo(), 1);
  EXPECT_FLOAT_EQ(NodeOf(0, 0).x, before[0].x);
  EXPECT_FLOAT_EQ(NodeOf(1, 0).x, before[1].x);
  EXPECT_FLOAT_EQ(NodeOf(2, 1).x, before[2].x);
  // The model's own store is connected again: a later change is a step.
  EXPECT_EQ(model.Undo(), &p.undo);
  // A script that changes nothing leaves no step.
  const std::size_t steps = p.undo.history.size();
  EXPECT_EQ(RunText("print(1)"), 1);
  EXPECT_EQ(p.undo.history.size(), steps);
}

TEST_F(ScriptHostTest, GetAndAddSplitTheAnswer) {
  std::vector<std::string> asked;
  host.propertyQuery = [&asked](std::string_view q) -> std::string {
    asked.emplace_back(q);
    if (q == "get.opengl.eye") return "1.5,-2,3e2";
    if (q == "get.grid.min") return "100 200 300";
    if (q == "get.zone.name 1") return "\"Kitchen, east\"";
    if (q == "get.list") return " a b ,\t-x, 7";
    if (q == "add.zone Kitchen") return "3";
    return "";
  };
  EXPECT_EQ(RunText("print(get('opengl.eye'))\nprint(get('grid.min'))\nprint(get('zone.name', 1))\n"
                    "print(get('list'))\nprint(select('#', get('nothing')))\nprint(add('zone Kitchen'), add('cylinder'))\n"
                    "get('x')"),
            1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1.5, -2, 300", "100", "Kitchen, east", "a b, -x, 7", "0", "3, 0",
                                               "warning: invalid parameter(s) for 'get' function."}));
  EXPECT_EQ(asked[2], "get.zone.name 1");
  // Without the property queries nothing is answered.
  host.propertyQuery = nullptr;
  EXPECT_EQ(RunText("print(select('#', get('opengl.eye')), add('zone A'))"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0, 0"}));
}

TEST_F(ScriptHostTest, SampleScriptsRun) {
  const fs::path samples = fs::path(olx::testing::SourceDir()) / "data/samples/scripts";
  for (const char* name : {"hello.scr", "report_table.scr", "move_objects.scr", "workbook.scr"}) {
    const std::string copy = TestFolder() + "/" + name;
    fs::copy_file(samples / name, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(host.RunScriptFile(copy), 1) << name << ": " << host.lastError;
    if (std::string(name) != "workbook.scr") {
      EXPECT_FALSE(Lines().empty()) << name;
    }
  }
  EXPECT_TRUE(fs::exists(TestFolder() + "/workbook.xlsx"));
}

// The model script: sections joined, events by their bits, errors stop it.
TEST_F(ScriptHostTest, ModelScriptEvents) {
  const std::string notes =
      "Project notes\r\n!#SCRIPT-Start\r\nfunction OnDate(d, m, n) print('date', d, m, n) end\r\n!#SCRIPT-Stop\r\n"
      "more notes\r\n!#SCRIPT-Start\r\nfunction OnOpen() print('open') end function OnDate2() end\r\n"
      "print('loaded')\r\n!#SCRIPT-Stop\r\n";
  int bits = 0;
  EXPECT_EQ(ScriptHost::ModelScriptText(notes, &bits),
            "function OnDate(d, m, n) print('date', d, m, n) end\r\nfunction OnOpen() print('open') end function "
            "OnDate2() end\r\nprint('loaded')\r\n");
  EXPECT_EQ(bits, kOnDate | kOnOpen);
  EXPECT_EQ(AllowModelScript(notes), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"loaded", "open"}));
  EXPECT_EQ(window.label, "OUTPUT: Internal Script");
  EXPECT_EQ(host.FireScriptEvent(kOnTime), -1);  // not defined
  SunPosition.SetDayAndHour(172, 12.0f);
  EXPECT_EQ(host.FireScriptEvent(kOnDate), 1);
  EXPECT_EQ(Lines().back(), "date, 172, 21, 5");
  // A failing event reports its error; a failing start stops the events.
  EXPECT_EQ(host.RunModelScriptText("error('bad')"), 0);
  EXPECT_EQ(Lines().back(), "ModelScript:1: bad");
  EXPECT_EQ(AllowModelScript("!#SCRIPT-Start\nfunction OnDate() end\nx = = 1\n!#SCRIPT-Stop"), 0);
  EXPECT_FALSE(host.ModelScriptStarted());
  EXPECT_EQ(host.FireScriptEvent(kOnDate), -1);
  // The model script has no input or report functions.
  EXPECT_EQ(AllowModelScript("!#SCRIPT-Start\nprint(type(getUserInput), type(reportOpen), type(cmd))\n!#SCRIPT-Stop"), 1);
  EXPECT_EQ(Lines().back(), "nil, nil, function");
  // Notes without a script close it.
  EXPECT_EQ(host.LoadModelScript("just notes"), 0);
  EXPECT_FALSE(host.ModelScriptStarted());
}

// A model script from a file runs only once the user allowed that text.
TEST_F(ScriptHostTest, AModelScriptFromAFileWaitsForPermission) {
  std::string stored;
  int notices = 0;
  host.links.readAllowed = [&stored] { return stored; };
  host.links.writeAllowed = [&stored](const std::string& s) { stored = s; };
  host.links.modelScriptWaiting = [&notices] { ++notices; };
  const std::string notes = "!#SCRIPT-Start\r\ncmd('object.move 0 500 0 0') print('ran')\r\n!#SCRIPT-Stop\r\n";
  const float x = NodeOf(0, 0).x;
  EXPECT_EQ(host.LoadModelScript(notes), 0);
  EXPECT_TRUE(host.ModelScriptWaiting());
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_FLOAT_EQ(NodeOf(0, 0).x, x);
  EXPECT_EQ(host.AllowWaitingModelScript(), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ran"}));
  EXPECT_EQ(stored, ScriptHost::ScriptHash(ScriptHost::ModelScriptText(notes)));
  // The same text runs at once the next time; a changed one asks again.
  EXPECT_EQ(host.LoadModelScript(notes), 1);
  EXPECT_EQ(host.LoadModelScript(notes + "!#SCRIPT-Start\r\nprint(2)\r\n!#SCRIPT-Stop\r\n"), 0);
  EXPECT_EQ(notices, 2);
  EXPECT_FALSE(host.ModelScriptStarted());
  // Any other new text waits too.
  EXPECT_EQ(host.LoadModelScript("!#SCRIPT-Start\nprint('peer')\n!#SCRIPT-Stop"), 0);
  EXPECT_TRUE(host.ModelScriptWaiting());
}

}  // namespace
}  // namespace olx::scripting::testing
