// Stopping scripts: Esc (a key press reaching the program, as the user
// presses it) ends every kind of runaway script within a second, whether it
// loops in its own code, catches the stop with pcall, backtracks inside a
// pattern match or loops in a replacement function; pipes and devices are
// refused by every way of opening a file by name instead of blocking;
// finalisers are refused; what the script did before the stop stays done.
// The pattern functions that make the stop reachable give the results of
// the language's own library, compared case by case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <lua.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "common/escape.h"
#include "scripting/lua_counted_loops.h"
#include "scripting/lua_patterns.h"
#include "scripting/script_host.h"
#include "support/library_callback_scripts.h"
#include "support/script_fixture.h"
#include "support/stuck_function.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"

namespace olx::scripting::testing {
namespace {

using Clock = std::chrono::steady_clock;
using olx::testing::TestFolder;
using olx::testing::WriteText;

long Ms(Clock::duration d) { return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

// The host as the program makes it: its own Esc poll, nothing stubbed.
struct ScriptStopTest : ScriptFixture {
  ScriptStopTest() { host.SetWindow(&window); }
  int RunText(const std::string& text, const std::string& name = "stop.scr") {
    const std::string path = TestFolder() + "/" + name;
    WriteText(path, text);
    return host.RunScriptFile(path);
  }
  // Presses Esc on a widget of the program after `ms`.
  void PressEscAfter(int ms) {
    QTimer::singleShot(ms, &target, [this] {
      pressed = Clock::now();
      QApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
  }
  std::string Last() const { return window.lines.empty() ? std::string() : window.lines.back(); }

  TextOutputWindow window;
  ScriptHost host{p, language};
  QWidget target;
  Clock::time_point pressed{};
};

TEST_F(ScriptStopTest, EscEndsEveryKindOfRunawayScriptWithinASecond) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"a loop", "cmd('set.zone.name 1 Done')\nwhile true do end"},
      {"a loop on one line", "cmd('set.zone.name 1 Done') local n = 0 while true do n = n + 1 end"},
      {"a loop that catches the stop",
       "cmd('set.zone.name 1 Done')\nwhile true do\n  pcall(function() while true do end end)\nend"},
      {"a loop that catches the stop with a handler",
       "cmd('set.zone.name 1 Done')\nwhile true do xpcall(function() while true do end end, function(m) return m end) end"},
      {"a backtracking pattern",
       "cmd('set.zone.name 1 Done')\nprint(string.find(string.rep('a', 40), 'a-a-a-a-a-a-a-a-a-a-a-a-b'))"},
      {"a backtracking pattern under pcall",
       "cmd('set.zone.name 1 Done')\nfor i = 1, 100 do pcall(string.match, ('a'):rep(40), ('a-'):rep(12) .. 'b') end"},
      {"a replacement that loops",
       "cmd('set.zone.name 1 Done')\nprint((string.gsub('abc', '%w', function(c) while true do end end)))"},
      {"a gmatch that backtracks",
       "cmd('set.zone.name 1 Done')\nfor w in string.gmatch(('a'):rep(40), ('a-'):rep(12) .. 'b') do end"},
      {"a comparator that catches the stop",
       "cmd('set.zone.name 1 Done')\nlocal t = {3, 1, 2}\n"
       "table.sort(t, function(a, b) while true do pcall(function() while true do end end) end end)"},
      {"a tostring that catches the stop",
       "cmd('set.zone.name 1 Done')\n"
       "print(setmetatable({}, {__tostring = function() while true do pcall(string.rep, 'x', 10) end end}))"},
      {"an error handler that loops",
       "cmd('set.zone.name 1 Done')\nxpcall(function() error('x') end, function() while true do end end)"},
  };
  for (const auto& c : cases) {
    std::string before = "Before";
    model.SetZoneName(1, before);
    PressEscAfter(250);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(RunText(c.text), 0) << c.what;
    const Clock::time_point end = Clock::now();
    EXPECT_LT(Ms(end - pressed), 1000) << c.what;
    EXPECT_LT(Ms(end - start), 3000) << c.what;
    EXPECT_NE(Last().find("script aborted by user."), std::string::npos) << c.what << ": " << Last();
    // What the script did before the stop stays done.
    EXPECT_STREQ(model.GetZoneName(1, 0), "Done") << c.what;
    EXPECT_EQ(AbortRequested.load(), 0) << c.what;
  }
  // The next script runs as usual.
  EXPECT_EQ(RunText("print('after')"), 1);
  EXPECT_EQ(Last(), "after");
}

TEST_F(ScriptStopTest, EscEndsTheModelScriptAndItsEvents) {
  // Allowed through the notice's path; its OnTime loops.
  const std::string notes = "!#SCRIPT-Start\r\nfunction OnTime(h) while true do end end\r\nprint('ready')\r\n!#SCRIPT-Stop\r\n";
  ASSERT_EQ(host.LoadModelScript(notes), 0);
  ASSERT_EQ(host.AllowWaitingModelScript(), 1);
  PressEscAfter(250);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(host.FireScriptEvent(kOnTime), 0);
  EXPECT_LT(Ms(Clock::now() - start), 3000);
  EXPECT_NE(Last().find("script aborted by user."), std::string::npos) << Last();
  // The script stays, and the next event runs it again.
  EXPECT_TRUE(host.ModelScriptStarted());
  EXPECT_EQ(host.RunModelScriptText("print('still here')"), 1);
  EXPECT_EQ(Last(), "still here");
}

TEST_F(ScriptStopTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  const std::string fifo = TestFolder() + "/stop.fifo";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = TestFolder() + "/a-folder";
  std::filesystem::create_directories(folder);
  const struct {
    const char* path;
    const char* words;
  } specials[] = {{fifo.c_str(), "is a pipe"}, {"/dev/zero", "is a device"}, {"/dev/tty", ""}, {folder.c_str(), ""}};
  for (const auto& s : specials) {
    const std::string p = s.path;
    const std::string text =
        "local f, m = io.open('" + p + "') print(f == nil, m)\n"
        "print(pcall(io.lines, '" + p + "'))\n"
        "print(pcall(dofile, '" + p + "'))\n"
        "print(loadfile('" + p + "'))\n"
        "print(pcall(io.input, '" + p + "'))\n"
        "print(readfrom('" + p + "'))\n"
        "print(io.open('" + p + "', 'w'))\n"
        "print('done')";
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(RunText(text), 1) << p << ": " << host.lastError;
    EXPECT_LT(Ms(Clock::now() - start), 2000) << p;
    ASSERT_EQ(window.lines.size(), 8u) << p;
    EXPECT_EQ(window.lines[0].rfind("true, ", 0), 0u) << window.lines[0];
    if (*s.words) {
      EXPECT_NE(window.lines[0].find(s.words), std::string::npos) << window.lines[0];
    }
    for (int i = 1; i < 7; ++i) {
      EXPECT_TRUE(window.lines[i].rfind("false", 0) == 0 || window.lines[i].rfind("nil", 0) == 0) << window.lines[i];
    }
    EXPECT_EQ(window.lines[7], "done");
  }
  // A regular file still reads and writes every way.
  const std::string file = TestFolder() + "/plain.txt";
  EXPECT_EQ(RunText("local f = assert(io.open('" + file + "', 'w')) f:write('one\\ntwo\\n') f:close()\n"
                    "for l in io.lines('" + file + "') do print(l) end\n"
                    "io.input('" + file + "') print(io.read('l'))\n"
                    "writeto('" + file + "') write('x = 7') writeto()\n"
                    "dofile('" + file + "') print(x)\n"
                    "print(io.type(io.stdin), io.stdin:read('l'))"),
            1)
      << host.lastError;
  EXPECT_EQ(std::vector<std::string>(window.lines.begin(), window.lines.end()),
            (std::vector<std::string>{"one", "two", "one", "7", "file, nil"}));
}

TEST_F(ScriptStopTest, FinalisersAreRefused) {
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(RunText("setmetatable({}, {__gc = function() while true do end end})\ncollectgarbage()"), 0);
  EXPECT_LT(Ms(Clock::now() - start), 2000);
  EXPECT_NE(Last().find("finalisers (__gc) are not available to scripts"), std::string::npos) << Last();
  // Other metatables as before.
  EXPECT_EQ(RunText("local t = setmetatable({}, {__index = function(_, k) return k .. '!' end}) print(t.x)"), 1);
  EXPECT_EQ(Last(), "x!");
}

// The files' metatable, whose finaliser every file handle has, is not given
// out: a finaliser of the script's there would run with the hooks off when
// a file is collected or the state closes, where no Esc reaches. A model
// script doing so fails at its start and closes at once.
TEST_F(ScriptStopTest, TheFilesFinaliserCannotBeReplaced) {
  const std::string hook = "getmetatable(io.stdout).__gc = function() while true do end end";
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(RunText("cmd('set.zone.name 1 Done')\n" + hook + "\nio.open('" + TestFolder() + "/gc.txt', 'w')\n"
                    "collectgarbage()"),
            0);
  EXPECT_NE(Last().find("stop.scr:2: the metatable of files is not available to scripts"), std::string::npos) << Last();
  EXPECT_EQ(RunText("print(pcall(getmetatable, io.stdout))\nprint(getmetatable('').__index == string)"), 1);
  EXPECT_NE(window.lines.front().find("false"), std::string::npos) << window.lines.front();
  EXPECT_EQ(Last(), "true");
  ASSERT_EQ(host.LoadModelScript("!#SCRIPT-Start\r\n" + hook + "\r\n!#SCRIPT-Stop\r\n"), 0);
  EXPECT_EQ(host.AllowWaitingModelScript(), 0);
  EXPECT_FALSE(host.ModelScriptStarted());
  EXPECT_EQ(host.CloseModelScript(), 1);
  EXPECT_LT(Ms(Clock::now() - start), 2000);
}

// Library functions that call the script's given library functions back,
// each call costly or endless where no hook fires (library_callback_
// scripts.h): Esc ends each run where the script is (its line named, so
// the run ended rather than was given up), within a second.
TEST_F(ScriptStopTest, EscEndsLibraryFunctionsThatCallTheLibraryBack) {
  for (const LibraryCallbackScript& c : LibraryCallbackScripts()) {
    SCOPED_TRACE(c.what);
    std::string before = "Before";
    model.SetZoneName(1, before);
    model.SetZoneName(2, before);
    // Esc 300 ms into the costly call.
    int readyFor = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &target, [&] {
      if (std::strcmp(model.GetZoneName(2, 0), kCallbackReady) != 0 || ++readyFor != 60) return;
      pressed = Clock::now();
      QApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    poll.start(5);
    EXPECT_EQ(RunText("cmd('set.zone.name 1 Done')\n" + c.text), 0);
    EXPECT_LT(Ms(Clock::now() - pressed), 1000);
    EXPECT_EQ(Last(), "stop.scr:" + std::to_string(c.line) + ": script aborted by user.");
    EXPECT_STREQ(model.GetZoneName(1, 0), "Done");
  }
  EXPECT_EQ(RunText("print('after')"), 1);
  EXPECT_EQ(Last(), "after");
}

// A run stuck in library code is given up a short while after Esc: the
// program goes on (the next script runs while it is still stuck), and what
// the run asks once it comes back is refused, so it never touches the
// model again. A model script stuck in an event is given up the same way;
// the model script stops then.
TEST_F(ScriptStopTest, ARunStuckWhereNoHookFiresIsGivenUpWithinASecondOfEsc) {
  StuckFunction stuck;
  stuck.Register(host);
  std::string before = "Before";
  model.SetZoneName(1, before);
  PressEscAfter(300);
  EXPECT_EQ(RunText("cmd('set.zone.name 1 Started')\nstuck()\nprint('not reached')"), 0);
  EXPECT_LT(Ms(Clock::now() - pressed), 1000);
  EXPECT_EQ(Last(), "script aborted by user.");
  EXPECT_STREQ(model.GetZoneName(1, 0), "Started");
  EXPECT_FALSE(host.Running());
  EXPECT_EQ(RunText("print('next')"), 1);
  EXPECT_EQ(Last(), "next");
  stuck.Release();
  std::string afterwards;
  ASSERT_TRUE(stuck.Returned(&afterwards));
  EXPECT_NE(afterwards.find("script aborted by user."), std::string::npos) << afterwards;
  EXPECT_STREQ(model.GetZoneName(1, 0), "Started");

  StuckFunction event;
  event.Register(host);
  ASSERT_EQ(host.LoadModelScript("!#SCRIPT-Start\r\nfunction OnTime(h) stuck() end\r\n!#SCRIPT-Stop\r\n"), 0);
  ASSERT_EQ(host.AllowWaitingModelScript(), 1);
  PressEscAfter(300);
  EXPECT_EQ(host.FireScriptEvent(kOnTime), 0);
  EXPECT_LT(Ms(Clock::now() - pressed), 1000);
  EXPECT_FALSE(host.ModelScriptStarted());
  EXPECT_EQ(host.FireScriptEvent(kOnTime), -1);
  event.Release();
  ASSERT_TRUE(event.Returned());
  EXPECT_STREQ(model.GetZoneName(1, 0), "Started");
}

// A run given up closes its state on its own thread whenever it comes
// back, without the host: here the host is gone (as at the program's exit)
// before the stuck run returns; what it asks then is refused, and its file
// is closed (its buffered text written) with the state.
TEST_F(ScriptStopTest, AGivenUpRunClosesItsStateWithoutTheHost) {
  const std::string file = TestFolder() + "/closed with the state.txt";
  StuckFunction stuck;
  auto other = std::make_unique<ScriptHost>(p, language);
  other->SetWindow(&window);
  stuck.Register(*other);
  PressEscAfter(300);
  const std::string path = TestFolder() + "/given up.scr";
  WriteText(path, "local f = io.open('" + file + "', 'w')\nf:write('written when the state closed')\nstuck()");
  EXPECT_EQ(other->RunScriptFile(path), 0);
  EXPECT_EQ(Last(), "script aborted by user.");
  other.reset();
  EXPECT_EQ(olx::testing::ReadText(file), "");
  stuck.Release();
  std::string afterwards;
  ASSERT_TRUE(stuck.Returned(&afterwards));
  EXPECT_NE(afterwards.find("script aborted by user."), std::string::npos) << afterwards;
  ASSERT_EVENTUALLY_EQ(olx::testing::ReadText(file), std::string("written when the state closed"));
}

// --- The pattern functions against the language's own library. -----------

// Runs `body` (Lua code that fills the table `out` with lines) in a state
// with the library's pattern functions and counted loops, or with ours; the
// lines. The lines are joined without the functions under test (the counted
// loops poll after every step, so a counting poll would count the joins).
std::string RunPatterns(const std::string& body, bool ours, void (*poll)(lua_State*) = nullptr) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (ours) {
    RegisterPatternFunctions(L, poll);
    RegisterCountedLoops(L, poll);
  }
  const std::string text =
      "local out = {}\n"
      "local function put(...) local line = '' for i = 1, select('#', ...) do "
      "line = line .. (i > 1 and '|' or '') .. tostring((select(i, ...))) end out[#out + 1] = line end\n" +
      body + "\nreturn out";
  std::string result;
  if (luaL_loadstring(L, text.c_str()) == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK) {
    const lua_Integer n = luaL_len(L, -1);
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_geti(L, -1, i);
      if (i > 1) result += '\n';
      result += lua_tostring(L, -1);
      lua_pop(L, 1);
    }
  } else {
    result = std::string("error: ") + lua_tostring(L, -1);
  }
  lua_close(L);
  return result;
}

TEST(ScriptPatterns, GiveTheLanguagesOwnResults) {
  const std::string body = R"lua(
local subjects = {"", "hello world", "  key = value ; other=2 ", "THE (quick) [brown] {fox}", "a.b-c+d*e?f^g$h%i",
  "x=1, y=22, z=333", "abc\0def\0", "\200\201\255 high bytes \t\n", "aaa", "((a)(b))", "THE END", "x"}
local patterns = {"", "o", "l+", "l*", "l-", "l?", "^h", "d$", "^$", ".", "%a+", "%A+", "%d+", "%D", "%s+", "%S+",
  "%w+", "%W", "%p", "%P+", "%l+", "%u+", "%x+", "%c", "%g+", "[aeiou]", "[^aeiou ]+", "[a-f]+", "[%a_]+", "[]]",
  "[^]]+", "[-a]", "[a-]", "%[", "%%", "%.", "(%a+)", "()", "(h)(e)", "((l)(l))", "(%w+)%s*=%s*(%w+)", "%b()", "%b[]",
  "%b{}", "%f[%a]%a+", "%f[%A]", "%f[%w]%w+%f[%W]", "(a)%1", "(%a)%1", "^(%s*).-(%s*)$", "%d%d?%d?", "a-b",
  "(a*(.)%w(%s*))", "[%d%.]+", "\0", "%z", "[\0-\31]", "\200+", "[\128-\255]+", "e", "^", "$", "a$b", "x*$"}
for _, s in ipairs(subjects) do
  for _, p in ipairs(patterns) do
    put(pcall(string.find, s, p))
    put(pcall(string.find, s, p, 3))
    put(pcall(string.find, s, p, -4))
    put(pcall(string.find, s, p, 100))
    put(pcall(string.find, s, p, 1, true))
    put(pcall(string.match, s, p))
    put(pcall(string.match, s, p, 2))
    put(pcall(string.gsub, s, p, "<%0>"))
    put(pcall(string.gsub, s, p, "%%", 2))
    put(pcall(string.gsub, s, p, function(...) return select('#', ...) .. "" end))
    put(pcall(string.gsub, s, p, {a = "A", e = false, h = 7}))
    local ok, message = pcall(function()
      local n = 0
      for a, b in string.gmatch(s, p) do n = n + 1 put(a, b) if n > 50 then break end end
    end)
    put(ok, message)
    put(pcall(function() local t = {} for a in string.gmatch(s, p, 4) do t[#t + 1] = a end return table.concat(t, ",") end))
  end
end
-- Replacements: captures, positions, whole match, bad escapes and values.
put(pcall(string.gsub, "hello world", "(o)", "[%1%1]"))
put(pcall(string.gsub, "hello world", "()o()", "%1-%2"))
put(pcall(string.gsub, "hello world", "o", "%2"))
put(pcall(string.gsub, "hello world", "o", "%x"))
put(pcall(string.gsub, "hello world", "o", "%"))
put(pcall(string.gsub, "hello world", "(o)", {o = {}}))
put(pcall(string.gsub, "hello world", "o", function() return {} end))
put(pcall(string.gsub, "hello", "", "-"))
put(pcall(string.gsub, "abc", "%w", "%0%0", 2))
put(pcall(string.gsub, "abc", "%w", "%0", -1))
put(pcall(string.gsub, "abc", "^%w", "X"))
put(pcall(string.gsub, "abc", "b*", "-"))
put(pcall(string.gsub, "abc", "x", 5))
put(pcall(string.gsub, "abc", "x", true))
put(pcall(string.gsub, 123, 2, 9))
-- Malformed patterns and limits.
for _, p in ipairs({"[a", "[^", "%", "(", ")", "%1", "(%1)", "%b", "%ba", "%f", "%fa", "%f[a", "(()", "a)",
                    string.rep("(", 33) .. "a" .. string.rep(")", 33), string.rep("a?", 250) .. string.rep("a", 250)}) do
  put(pcall(string.find, string.rep("a", 250), p))
  put(pcall(string.match, "abc", p))
  put(pcall(string.gsub, "abc", p, "x"))
  put(pcall(function() for a in string.gmatch("abc", p) do end end))
end
put(pcall(string.find, nil, "a"))
put(pcall(string.gsub, "a", "a"))
put(pcall(string.gsub, "a", "a", nil))
put(("method call"):find("call"), ("x"):match("(x)"), ("ab"):gsub("a", "b"))
)lua";
  const std::string reference = RunPatterns(body, false);
  const std::string ours = RunPatterns(body, true);
  ASSERT_EQ(reference.rfind("error: ", 0), std::string::npos) << reference;
  ASSERT_GT(reference.size(), 10000u);
  // Line by line, so that a difference names its case.
  std::size_t a = 0, b = 0;
  int line = 1;
  while (a < reference.size() || b < ours.size()) {
    const std::size_t ea = std::min(reference.find('\n', a), reference.size());
    const std::size_t eb = std::min(ours.find('\n', b), ours.size());
    ASSERT_EQ(ours.substr(b, eb - b), reference.substr(a, ea - a)) << "line " << line;
    a = ea + 1, b = eb + 1, ++line;
  }
}

TEST(ScriptCountedLoops, GiveTheLanguagesOwnResults) {
  const std::string body = R"lua(
-- Tables by kind, not address.
local function named(ok, r, ...)
  if type(r) == "table" then r = "a table" end
  return ok, r, ...
end
local function show(t, n)
  local parts = {}
  for i = 1, n or #t do parts[i] = tostring(rawget(t, i)) end
  return table.concat(parts, ",")
end
-- rep: counts, separators, empty pieces, limits, wrong arguments.
for _, n in ipairs({-3, 0, 1, 2, 5}) do
  for _, s in ipairs({"", "a", "xyz", "\1b"}) do
    put(pcall(string.rep, s, n))
    put(pcall(string.rep, s, n, ""))
    put(pcall(string.rep, s, n, "-+"))
    put(pcall(string.rep, s, n, "\2"))
  end
end
put(pcall(string.rep, "", math.maxinteger, "x"))
put(pcall(string.rep, "x", math.maxinteger))
put(pcall(string.rep, "x", 1 << 31))
put(pcall(string.rep, "ab", 2.0, "c"))
put(pcall(string.rep, "ab", 2.5))
put(pcall(string.rep, {}, 2))
put(pcall(string.rep, "ab"))
put(("ab"):rep(3, "|"))
-- insert and remove at every place, with and without metamethods.
for pos = -1, 6 do
  local t = {1, 2, 3, 4}
  put(pos, pcall(table.insert, t, pos, "x"))
  put(show(t, 6))
  t = {1, 2, 3, 4}
  put(pos, pcall(table.remove, t, pos))
  put(show(t, 6))
end
local t = {}
put(pcall(table.insert, t, "a"), pcall(table.insert, t, "b"), show(t))
put(pcall(table.insert, t), pcall(table.insert, t, 1, 2, 3), pcall(table.insert, nil, 1))
put(pcall(table.insert, t, 1.5, "x"), pcall(table.insert, t, "1", "y"), show(t))
put(table.remove({}), table.remove({}, 0), table.remove({}, 1), pcall(table.remove, {}, 2))
put(pcall(table.remove, {1, 2}, 0), pcall(table.remove, {1, 2}, 3), pcall(table.remove, {1, 2}, 4))
local log = {}
local proxy = setmetatable({}, {
  __len = function() return 3 end,
  __index = function(_, k) log[#log + 1] = "get" .. k return k * 10 end,
  __newindex = function(_, k, v) log[#log + 1] = "set" .. k .. "=" .. tostring(v) end})
put(pcall(table.insert, proxy, 2, "n"))
put(pcall(table.remove, proxy, 1))
put(pcall(table.insert, proxy, "end"))
put(table.concat(log, " "))
put(pcall(table.insert, setmetatable({}, {__len = function() return math.maxinteger end}), 1, "x"))
put(pcall(table.insert, setmetatable({}, {__len = function() return "x" end}), 1))
put(pcall(table.insert, "abc", 1))
-- move: directions, overlaps, other tables, limits.
for _, c in ipairs({{1, 3, 2}, {2, 4, 1}, {1, 4, 3}, {3, 1, 1}, {1, 0, 5}, {-1, 2, 1}, {1, 2, 0}}) do
  local a = {1, 2, 3, 4, 5}
  put(named(pcall(table.move, a, c[1], c[2], c[3])))
  put(show(a, 7))
  local b = {"a", "b"}
  put(named(pcall(table.move, a, c[1], c[2], c[3], b)))
  put(show(b, 7))
end
put(named(pcall(table.move, {}, -1, math.maxinteger, 1)))
put(named(pcall(table.move, {}, 1, 3, math.maxinteger)))
put(named(pcall(table.move, {}, 1, 0, math.maxinteger)))
put(named(pcall(table.move, {}, 1, 2)))
put(named(pcall(table.move, {1}, 1, 1, 1, "no table")))
local moved = {}
put(named(pcall(table.move, setmetatable({}, {__index = function(_, k) return k end}), 1, 3, 1, moved)), show(moved))
-- concat: separators, ranges, bad values, numbers.
for _, c in ipairs({{}, {", "}, {"", 2}, {"-", 2, 3}, {"-", 3, 2}, {"-", 0, 2}, {"+", 1, 5}}) do
  put(pcall(table.concat, {"a", 2, "c", 4.5}, table.unpack(c)))
end
put(pcall(table.concat, {1, {}, 3}))
put(pcall(table.concat, {}, 1))
put(pcall(table.concat, setmetatable({}, {__index = function(_, k) return "v" .. k end}), "/", 1, 4))
put(pcall(table.concat, 7))
-- sort: orders, comparators, errors.
for _, list in ipairs({{}, {1}, {2, 1}, {3, 1, 2}, {5, 3, 8, 1, 9, 2, 7}, {"b", "a", "c", "B"}, {1, 1, 1, 0, 2, 2, 0}}) do
  local a = {table.unpack(list)}
  put(pcall(table.sort, a))
  put(show(a))
  a = {table.unpack(list)}
  put(pcall(table.sort, a, function(x, y) return x > y end))
  put(show(a))
end
local big = {}
for i = 1, 500 do big[i] = (i * 7919) % 1009 end
table.sort(big)
local ordered = true
for i = 2, #big do if big[i - 1] > big[i] then ordered = false end end
put("500 sorted", ordered, big[1], big[500])
table.sort(big, function(x, y) return x > y end)
put("500 reversed", big[1], big[500])
put(pcall(table.sort, {3, 1, 2}, function() return true end))
put(pcall(table.sort, {1, "x", 3}))
put(pcall(table.sort, {3, 2, 1}, 5))
put(pcall(table.sort, setmetatable({}, {__len = function() return 1 << 40 end})))
put(pcall(table.sort, "abc"))
)lua";
  const std::string reference = RunPatterns(body, false);
  const std::string ours = RunPatterns(body, true);
  ASSERT_EQ(reference.rfind("error: ", 0), std::string::npos) << reference;
  ASSERT_GT(reference.size(), 3000u) << reference;
  std::size_t a = 0, b = 0;
  int line = 1;
  while (a < reference.size() || b < ours.size()) {
    const std::size_t ea = std::min(reference.find('\n', a), reference.size());
    const std::size_t eb = std::min(ours.find('\n', b), ours.size());
    ASSERT_EQ(ours.substr(b, eb - b), reference.substr(a, ea - a)) << "line " << line;
    a = ea + 1, b = eb + 1, ++line;
  }
}

int pollCount = 0;
void CountingPoll(lua_State* L) {
  if (++pollCount >= 20) luaL_error(L, "stopped from the poll");
}

TEST(ScriptPatterns, ABacktrackingMatchPollsAndCanBeStopped) {
  pollCount = 0;
  const Clock::time_point start = Clock::now();
  const std::string out = RunPatterns(
      "put(pcall(string.find, string.rep('a', 40), string.rep('a-', 12) .. 'b'))\n"
      "put(pcall(string.gsub, string.rep('a', 40), string.rep('a-', 12) .. 'b', ''))",
      true, CountingPoll);
  EXPECT_LT(Ms(Clock::now() - start), 2000);
  EXPECT_EQ(out, "false|stopped from the poll\nfalse|stopped from the poll");
  // Empty pieces make the empty string at once, however many (the
  // language's own library copies nothing that many times).
  EXPECT_EQ(RunPatterns("put(#string.rep('', math.maxinteger), #string.rep('', math.maxinteger, ''))", true), "0|0");
  // The counted loops poll as the matcher does.
  pollCount = 0;
  EXPECT_EQ(RunPatterns("put(pcall(table.move, {}, 1, math.maxinteger - 1, 2))\n"
                        "put(pcall(table.remove, setmetatable({}, {__len = function() return 1 << 62 end}), 1))",
                        true, CountingPoll),
            "false|stopped from the poll\nfalse|stopped from the poll");
  EXPECT_LT(Ms(Clock::now() - start), 2000);
  // A quick match never polls.
  pollCount = 0;
  EXPECT_EQ(RunPatterns("put(string.find('hello world', 'o w'))", true, CountingPoll), "5|7");
  EXPECT_EQ(pollCount, 0);
}

}  // namespace
}  // namespace olx::scripting::testing
