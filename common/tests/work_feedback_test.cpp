/*
 * Checks where WorkFeedback takes a stop from and where it sends progress. Built on a flag of its
 * own it ignores the global AbortRequested; built without one it uses that global. Optional
 * callbacks supply the Esc poll and receive steps, progress and status.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/escape.h"
#include "common/work_feedback.h"

TEST(WorkFeedback, AQuietFeedbackStopsOnlyOnItsOwnFlag) {
  std::atomic<int> flag{0};
  WorkFeedback quiet(flag);
  AbortRequested = 1;  // the program's request is not this work's
  EXPECT_FALSE(quiet.Cancelled());
  // The global outlives this test, so it goes back to 0 for the tests that follow.
  AbortRequested = 0;
  quiet.RequestStop();
  EXPECT_TRUE(quiet.StopRequested());
  EXPECT_TRUE(quiet.Cancelled());
  EXPECT_EQ(flag.load(), 1);
  quiet.ClearStop();
  EXPECT_FALSE(quiet.Cancelled());
  // Progress without connections does nothing.
  quiet.Step(1);
  quiet.Progress(0.5f);
  quiet.Status("a", "b");
}

TEST(WorkFeedback, TheProgramFeedbackTakesTheProgramsAbortRequest) {
  WorkFeedback program;
  EXPECT_EQ(&program.Flag(), &AbortRequested);
  AbortRequested = 1;
  EXPECT_TRUE(program.Cancelled());
  // The Esc poll took the request, as CheckForEscape does.
  EXPECT_EQ(AbortRequested.load(), 0);
  // The first Cancelled() used up the request, so a caller must act on that one true.
  EXPECT_FALSE(program.Cancelled());
}

TEST(WorkFeedback, TheEscPollAndProgressGoThroughTheConnections) {
  std::atomic<int> flag{0};
  WorkFeedback f(flag);
  int polls = 0;
  f.escape = [&] { return ++polls == 3; };
  std::vector<std::string> seen;
  f.step = [&](int s) { seen.push_back("step " + std::to_string(s)); };
  f.progress = [&](float p) { seen.push_back("progress " + std::to_string(int(p * 100))); };
  f.status = [&](const char* m, const char* d) { seen.push_back(std::string(m) + "|" + (d ? d : "-")); };
  EXPECT_FALSE(f.Cancelled());
  EXPECT_FALSE(f.Cancelled());
  EXPECT_TRUE(f.Cancelled());
  // Each Cancelled() polls exactly once.
  EXPECT_EQ(polls, 3);
  f.Step(-2);
  f.Progress(0.25f);
  f.Status("Working", nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"step -2", "progress 25", "Working|-"}));
}
