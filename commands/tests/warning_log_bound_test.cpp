// The error log's bound: past its line limit the oldest lines go, a step at
// a time, counted; the newest lines stay in order and the warnings are all
// counted; emptying the log starts the count again.
#include <gtest/gtest.h>

#include <string>

#include "commands/warning_log.h"
#include "model/model3d.h"

using namespace olx::app;

namespace {

std::string Numbered(int i) { return "line " + std::to_string(i); }

TEST(WarningLogBound, TheOldestLinesGoAndAreCounted) {
  Model3DClass model;
  WarningLog log{{&model, {}, {}, {}}};
  // Just under, at, and past the bound (by a step and a half).
  struct Case {
    int added;
    long long dropped;  // a step goes each time a line would pass the bound
  };
  const Case cases[] = {
      {kLogLineLimit, 0},
      {kLogLineLimit + 1, kLogDropStep},
      {kLogLineLimit + kLogDropStep, kLogDropStep},
      {kLogLineLimit + kLogDropStep + 1, 2 * kLogDropStep},
  };
  for (const Case& c : cases) {
    log.AddMessage(nullptr);
    const long long generation = log.Generation();
    for (int i = 0; i < c.added; ++i) log.AddMessage(Numbered(i).c_str());
    EXPECT_EQ(log.Generation(), generation) << "appending never starts the log again";
    EXPECT_EQ(log.Dropped(), c.dropped) << c.added;
    ASSERT_EQ(log.Lines().size(), std::size_t(c.added - c.dropped)) << c.added;
    EXPECT_LE(log.Lines().size(), std::size_t(kLogLineLimit));
    EXPECT_EQ(log.Lines().front(), Numbered(int(c.dropped)));
    EXPECT_EQ(log.Lines().back(), Numbered(c.added - 1));
  }
  log.ClearLines();
  EXPECT_EQ(log.Dropped(), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(WarningLogBound, EveryWarningIsCountedThoughOldLinesGo) {
  Model3DClass model;
  WarningLog log{{&model, {}, {}, {}}};
  log.AddWarning(kWarningBatchStart, 0, 0);
  const int warnings = kLogLineLimit + 10;
  for (int i = 0; i < warnings; ++i) log.AddWarning(1102, i, 0);
  EXPECT_EQ(log.WarningCount(), warnings);
  EXPECT_EQ(log.Lines().back(), "1102: WARNING: Window object " + std::to_string(warnings - 1) +
                                    " is assigned a non-window primary material.");
  EXPECT_EQ(log.Dropped() + (long long)log.Lines().size(), warnings);
}

TEST(WarningLogBound, TheDroppedLinesText) {
  EXPECT_EQ(DroppedLinesText(0), "");
  EXPECT_EQ(DroppedLinesText(1), "1 earlier line is not kept: the log keeps the newest 10000 lines.");
  EXPECT_EQ(DroppedLinesText(2001), "2001 earlier lines are not kept: the log keeps the newest 10000 lines.");
}

}  // namespace
