// The polled loop of long grid work: while the workers are busy with nodes
// that take long, the calling thread goes on polling for Esc and showing
// the progress, so that a stop reaches the workers at once instead of after
// the batch; the driver shows results between batches and stops after Esc.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_batches.h"
#include "common/work_feedback.h"

namespace {

// A node that runs until the work is stopped (or a long safety time, so
// that a loop that never polls fails instead of hanging).
bool WaitForStop(const std::atomic<int>& flag) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (flag.load()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace

TEST(PolledLoop, EscDuringLongNodesReachesTheWorkers) {
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  int polls = 0, reports = 0;
  // Esc comes at the third poll, while every node is still busy.
  feedback.escape = [&] { return ++polls >= 3; };
  std::atomic<int> heard{0}, ran{0};
  const bool stopped = ForEachIndexPolled(
      true, 0, 8, feedback,
      [&](int) {
        ran.fetch_add(1);
        if (WaitForStop(flag)) heard.fetch_add(1);
      },
      [&](int) { ++reports; });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(flag.load(), 1);  // left set for the caller
  EXPECT_GE(polls, 3);
  EXPECT_GT(reports, 0);
  // Every node that ran heard the stop (none ran out its time).
  EXPECT_GT(ran.load(), 0);
  EXPECT_EQ(heard.load(), ran.load());
}

TEST(PolledLoop, InOrderEscStopsBetweenIndices) {
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  int polls = 0, ran = 0;
  feedback.escape = [&] { return ++polls >= 3; };
  EXPECT_TRUE(ForEachIndexPolled(false, 0, 8, feedback, [&](int) { ++ran; }));
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(flag.load(), 1);
}

TEST(PolledLoop, WithoutEscEveryIndexRunsOnceAndTheLastReportIsTheWhole) {
  for (bool parallel : {true, false}) {
    std::atomic<int> flag{0};
    WorkFeedback feedback(flag);
    std::vector<std::atomic<int>> runs(500);
    int last = 0;
    EXPECT_FALSE(ForEachIndexPolled(parallel, 0, 500, feedback, [&](int i) { runs[std::size_t(i)].fetch_add(1); },
                                    [&](int done) { last = done; }));
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    EXPECT_EQ(last, 500);
  }
}

TEST(PolledLoop, TheDriverStopsAfterEscAndShowsWhatWasStored) {
  BaseGridClass grid;
  grid.SetExtents(0, 0, 0, 10000, 10000, 1000);
  ASSERT_EQ(grid.Resize(40, 40, 2), 1);
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  int batches = 0;
  feedback.escape = [&] { return batches >= 2; };
  GridBatchDriver driver(grid, feedback, true, 1);
  int stored = 0, shownUpTo = 0;
  GridBatchSteps steps;
  steps.compute = [&](int) { return 1; };
  steps.store = [&](int) { ++stored; };
  steps.shown = [&](int first, int last) {
    EXPECT_LE(first, shownUpTo);
    shownUpTo = last;
  };
  // Count batches through the progress between them.
  feedback.progress = [&](float) { ++batches; };
  EXPECT_FALSE(driver.RunSlice(steps));
  EXPECT_TRUE(driver.Stopped());
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, 40 * 40);
  // What was stored has been shown.
  EXPECT_EQ(shownUpTo, stored);
}

TEST(PolledLoop, ShortIndicesAreSharedWithTheCallingThreadWhichStillPolls) {
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  int polls = 0;
  feedback.escape = [&] { return ++polls >= 3; };
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> onCaller{0}, ran{0};
  const bool stopped = ForEachIndexPolled(
      true, 0, 400, feedback,
      [&](int) {
        if (std::this_thread::get_id() == caller) onCaller.fetch_add(1);
        ran.fetch_add(1);
        // Short, but long enough for the polls to come due while it runs.
        if (flag.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      },
      {}, IndexCost::kShort);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(flag.load(), 1);
  EXPECT_GE(polls, 3);
  EXPECT_GT(onCaller.load(), 0);
  EXPECT_EQ(ran.load(), 400);  // a stop is the body's to hear; every index still ran once
}

TEST(PolledLoop, TheDriverLetsTheCallingThreadWorkOnceBatchesProveShort) {
  BaseGridClass grid;
  grid.SetExtents(0, 0, 0, 10000, 10000, 1000);
  ASSERT_EQ(grid.Resize(40, 40, 2), 1);
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  feedback.escape = [] { return false; };
  GridBatchDriver driver(grid, feedback, true, 1);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<char> onCaller(std::size_t(driver.NodeCount()), 0);
  GridBatchSteps steps;
  steps.compute = [&](int i) {
    onCaller[std::size_t(i)] = std::this_thread::get_id() == caller ? 1 : 0;
    return 1;
  };
  int stored = 0;
  steps.store = [&](int) { ++stored; };
  EXPECT_TRUE(driver.RunSlice(steps));
  EXPECT_EQ(stored, driver.NodesWithData());
  // The first batch runs on the workers alone; later ones take this thread too.
  const int firstBatch = 2 * 40;
  for (int i = 0; i < firstBatch; ++i) EXPECT_EQ(onCaller[std::size_t(i)], 0) << i;
  int laterOnCaller = 0;
  for (std::size_t i = firstBatch; i < onCaller.size(); ++i) laterOnCaller += onCaller[i];
  EXPECT_GT(laterOnCaller, 0);
}
