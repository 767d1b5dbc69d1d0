/*
 * Checks the dispatcher through a fixture whose bound actions write down what they were called
 * with, next to a fake help service and a list of reports. The tests send numbers through
 * DoCommand and then compare four things: the returned value, the recorded calls, the last command
 * and argument kept for Repeat Last, and the hooks that fired. One test reads the command table
 * directly, and the last ones cover how bindings are made and released.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "commands/command_dispatcher.h"
#include "commands/command_table.h"
#include "common/escape.h"

using namespace olx::app;

namespace {

// Notes topics and contexts in separate lists, so a test can tell which of the two kinds of lookup
// the dispatcher chose.
struct FakeHelp : HelpService {
  std::vector<std::string> topics;
  std::vector<int> contexts;
  int ShowHelpTopic(const std::string& t) override {
    topics.push_back(t);
    return 1;
  }
  int ShowHelpContext(int c) override {
    contexts.push_back(c);
    return 1;
  }
};

// Each test gets a new fixture, so the dispatcher and the lists start fresh. The three bindings
// cover the cases needed below: 1030 ends as recorded, 3010 as direct, and 2019 is recorded under
// another number.
struct DispatcherTest : ::testing::Test {
  CommandDispatcher d;
  FakeHelp help;
  std::vector<std::pair<int, int>> calls;
  std::vector<std::string> reports;
  void SetUp() override {
    d.SetHelpService(&help);
    d.Hooks().report = [this](const std::string& t) { reports.push_back(t); };
    // A recorded dialog command and a direct view command.
    d.Bind(1030, [this](int a) {
      calls.push_back({1030, a});
      return Recorded(1);
    });
    d.Bind(3010, [this](int a) {
      calls.push_back({3010, a});
      return Direct(1);
    });
    d.Bind(2019, [this](int a) {
      calls.push_back({2019, a});
      return Recorded(1);
    });
  }
};

}  // namespace

TEST_F(DispatcherTest, NumbersThatSelectNothingAreRecordedAndReturnZero) {
  for (int number : {0, 5000, 99999}) {
    // Puts a real command in place first, so that the checks below show it being overwritten by
    // the number and its argument 7.
    d.SetLastCommand(1030, 0);
    EXPECT_EQ(d.DoCommand(number, 7), 0) << number;
    EXPECT_EQ(d.LastCommand(), number);
    EXPECT_EQ(d.LastArgument(), 7);
  }
  // Repeat Last now repeats nothing.
  calls.clear();
  // The last number recorded is 99999, so there is no action to repeat. The single report counted
  // below also shows that the repeat does not report that number a second time.
  EXPECT_EQ(d.DoCommand(2001, 0), 1);
  EXPECT_TRUE(calls.empty());
  // Unknown numbers are reported (so that scripts and peers learn of them),
  // but not the program's own 0 and 5000.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.back().find("99999"), std::string::npos);
}

TEST_F(DispatcherTest, RepeatLastAtStartDoesNothing) {
  EXPECT_EQ(d.DoCommand(2001, 0), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(d.LastCommand(), 0);
}

TEST_F(DispatcherTest, DirectCommandsLeaveTheLastCommandForRepeat) {
  d.DoCommand(1030, 3);
  // A direct ending must not replace 1030 with its argument 3; the repeat below has to bring back
  // both.
  d.DoCommand(3010, 1);
  EXPECT_EQ(d.LastCommand(), 1030);
  calls.clear();
  d.DoCommand(2001, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(1030, 3));
  // Repeat Last itself is never recorded.
  EXPECT_EQ(d.LastCommand(), 1030);
}

// The action answers Recorded(1) for 2019, so the change to 2020 is made by the dispatcher and not
// by the binding.
TEST_F(DispatcherTest, QuickDuplicateRecordsTheDuplicateDialog) {
  d.DoCommand(2019, 0);
  EXPECT_EQ(d.LastCommand(), 2020);
}

TEST_F(DispatcherTest, CommonEndingClearsTheAbortFlagDirectEndingDoesNot) {
  // The flag is a global and not part of the fixture. The direct command has to run first, while
  // the flag is still 1; the recorded one then clears it, which also leaves it at 0 for later
  // tests.
  AbortRequested = 1;
  d.DoCommand(3010, 0);
  EXPECT_EQ(AbortRequested.load(), 1);
  d.DoCommand(1030, 0);
  EXPECT_EQ(AbortRequested.load(), 0);
}

TEST_F(DispatcherTest, ContextHelpTurnsTheNextCommandIntoAHelpLookup) {
  int ended = 0;
  d.Hooks().helpModeEnded = [&] { ++ended; };
  d.DoCommand(11004, 0);
  EXPECT_EQ(d.ContextHelpMode(), 1);
  EXPECT_EQ(d.DoCommand(1030, 0), 1);
  EXPECT_TRUE(calls.empty());  // the command itself did not run
  EXPECT_EQ(help.contexts, std::vector<int>{1030});
  EXPECT_EQ(d.ContextHelpMode(), 0);
  EXPECT_EQ(d.LastCommand(), 11004);  // help lookups are not recorded

  // For 12010 the argument decides the lookup: 0 and 3 lead to a topic page, while 9 and -1 fall
  // back to the context of the command number.
  const struct {
    int command, argument;
    std::vector<std::string> topics;
    std::vector<int> contexts;
  } cases[] = {
      {12010, 9, {}, {12010}},
      {12010, -1, {}, {12010}},
      {12010, 3, {"technical/panels/shadows.htm"}, {}},
      {12010, 0, {"technical/panels/select.htm"}, {}},
      {-1, 0, {}, {}},  // Esc: only leaves the mode
  };
  for (const auto& c : cases) {
    help.topics.clear();
    help.contexts.clear();
    // The mode lasts for one command only, so each case has to switch it on again.
    d.DoCommand(11004, 0);
    EXPECT_EQ(d.DoCommand(c.command, c.argument), 1);
    EXPECT_EQ(help.topics, c.topics) << c.command << " " << c.argument;
    EXPECT_EQ(help.contexts, c.contexts) << c.command << " " << c.argument;
    EXPECT_EQ(d.ContextHelpMode(), 0);
  }
  // One lookup before the table and five in it, the Esc case included, make six.
  EXPECT_EQ(ended, 6);
}

TEST_F(DispatcherTest, AListedCommandNotYetBuiltSaysSoAndIsNotRecorded) {
  d.SetLastCommand(1030, 0);
  // The fixture does not bind 5030, but the table lists it, so the report can name it by its
  // caption.
  EXPECT_FALSE(d.IsAvailable(5030));
  EXPECT_EQ(d.DoCommand(5030, 0), 0);
  EXPECT_EQ(d.LastCommand(), 1030);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Reverse Normals"), std::string::npos);
  EXPECT_NE(reports[0].find("not available"), std::string::npos);
  // Listed numbers without an action are available (help lookups only).
  EXPECT_TRUE(d.IsAvailable(11001));
  // Returns 0 just as 5030 does, but this number is recorded as the last command.
  EXPECT_EQ(d.DoCommand(11001, 0), 0);
  EXPECT_EQ(d.LastCommand(), 11001);
}

TEST_F(DispatcherTest, OutsideCommandsAreRefusedWhileACalculationRunsNestedOnesGoOn) {
  bool calculating = false;
  d.Hooks().calculationRunning = [&] { return calculating; };
  std::vector<bool> busy;
  d.Hooks().busyChanged = [&](bool b) { busy.push_back(b); };
  std::vector<std::pair<int, int>> done;
  d.Hooks().commandDone = [&](int command, int argument) { done.push_back({command, argument}); };
  // The outer action raises the flag and then dispatches 1030 from inside itself. The inner call
  // must still run and return 1, which the outer one passes on as its own result.
  d.Bind(9000, [&](int) {
    calculating = true;
    int inner = d.DoCommand(1030, 0);  // dispatched by the running command
    calculating = false;
    return Recorded(inner);
  });
  EXPECT_EQ(d.DoCommand(9000, 0), 1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));  // only the outermost
  EXPECT_EQ(done, (std::vector<std::pair<int, int>>{{9000, 0}}));

  // The same flag with no command under way: now 1030 counts as coming from outside and is refused
  // with 0.
  calculating = true;
  calls.clear();
  EXPECT_EQ(d.DoCommand(1030, 0), 0);
  EXPECT_TRUE(calls.empty());
}

TEST(CommandTable, ListsEveryFamilyOnceWithTheRecordedEndings) {
  std::set<int> numbers;
  std::set<std::pair<int, int>> pairs;
  for (const CommandEntry& e : CommandTable()) {
    numbers.insert(e.command);
    // A number may have several rows, one per argument, so the pair must be unique; the set of
    // numbers counted below holds each number once.
    EXPECT_TRUE(pairs.insert({e.command, e.argument}).second) << e.command << " " << e.argument;
    EXPECT_NE(CommandFamily(e.command), 0) << e.command;
  }
  EXPECT_EQ(numbers.size(), 253u);  // with Tools > Run Script File... (10102) and the Proportional box's help (12006)
  // A few rows checked against their captions, keys and endings.
  const struct {
    int command, argument;
    const char* caption;
    const char* shortcut;
    CommandEnding ending;
  } rows[] = {
      {1010, 0, "&Open...", "Ctrl+O", CommandEnding::kDirect},
      {1030, 0, "&User Preferences...", "Ctrl+Shift+P", CommandEnding::kRecorded},
      {2001, 0, "&Repeat Last", "F2", CommandEnding::kDirect},
      {3010, 2, "&Front [xz]", "F7", CommandEnding::kDirect},
      {4023, -17, "&Zero Area Planes", "", CommandEnding::kDirect},
      {5053, 128, "&Hide Selected Zone(s)", "Ctrl+Shift+H", CommandEnding::kRecorded},
      {8000, 2, "Surface &Normals", "Ctrl+F9", CommandEnding::kRecorded},
      {11004, 0, "Context &Help", "", CommandEnding::kRecorded},
  };
  for (const auto& r : rows) {
    const CommandEntry* e = FindCommand(r.command, r.argument);
    ASSERT_NE(e, nullptr) << r.command;
    EXPECT_STREQ(e->caption, r.caption);
    EXPECT_STREQ(e->shortcut, r.shortcut);
    EXPECT_EQ(e->ending, r.ending) << r.command;
  }
  // These numbers lie within the ranges of the families but have no row of their own.
  for (int dead : {5000, 5003, 5012, 5055, 9053, 9054, 9062})
    EXPECT_FALSE(IsKnownCommand(dead)) << dead;
  EXPECT_EQ(RecordedCommandNumber(5061), 5060);
  // A doubled ampersand becomes a single one, while the shortcut mark and the closing dots are
  // dropped.
  EXPECT_EQ(PlainCaption("&Click && Drag Grid..."), "Click & Drag Grid");
}

TEST_F(DispatcherTest, ASecondBindingOfANumberIsRefusedAndTheFirstStays) {
  EXPECT_THROW(d.Bind(1030, [](int) { return Recorded(99); }), std::logic_error);
  // The result 1, and not 99, shows that the refused binding left the first action in place.
  EXPECT_EQ(d.DoCommand(1030, 4), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(1030, 4));
  // The dispatcher's own commands are bound once too.
  EXPECT_THROW(d.Bind(2001, [](int) { return Direct(0); }), std::logic_error);
  EXPECT_THROW(d.Bind(11004, [](int) { return Direct(0); }), std::logic_error);
}

TEST_F(DispatcherTest, ACommandSetUnbindsItsCommandsWhenItGoes) {
  // Declared before both sets, because their actions hold a reference to it and must be unbound
  // before it goes.
  int runs = 0;
  {
    CommandSet set(d);
    set.Bind(7010, [&](int) { return Recorded(++runs); });
    set.Bind(7011, [&](int) { return Recorded(++runs); });
    EXPECT_EQ(set.Commands(), (std::vector<int>{7010, 7011}));
    EXPECT_EQ(d.DoCommand(7010, 0), 1);
    // A number bound outside the set is refused inside it as well.
    EXPECT_THROW(set.Bind(1030, [](int) { return Direct(0); }), std::logic_error);
    // The refused 1030 was not added to the set's list, so the set does not unbind it when it
    // goes.
    EXPECT_EQ(set.Commands().size(), 2u);
  }
  EXPECT_FALSE(d.IsBound(7010));
  EXPECT_FALSE(d.IsBound(7011));
  EXPECT_TRUE(d.IsBound(1030));  // not the set's
  // Installed again after it went.
  CommandSet again(d);
  again.Bind(7010, [&](int) { return Recorded(++runs); });
  // The first run made the count 1 and 7011 never ran, so the new binding returns 2.
  EXPECT_EQ(d.DoCommand(7010, 0), 2);
}
