// The run control with the system's own small programs: pipelines and
// files, failures that stop a run and leave no partial output, programs
// that are missing, Cancel ending a program and everything it started, the
// queue behind a run, progress, and the environment of the Radiance folder.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <string>
#include <vector>

#include "tools/radiance/run_control.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// The default Radiance folder does not exist, so a plan made with one argument must find its
// programs further along the search path. Tests that use a stub pass their own folder. The steps
// are left empty for the caller.
RunPlan Plan(const std::string& folder, const std::string& radiance = "/nonexistent/radiance") {
  RunPlan plan;
  plan.name = "test.sh";
  plan.folder = folder;
  plan.radianceFolder = radiance;
  return plan;
}

// Signal 0 delivers nothing: kill only reports whether the process exists and may be signalled.
bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

}  // namespace

TEST(LumoraRunControl, PipelinesReadAndWriteFilesAndOwnStepsFollow) {
  const std::string folder = NewFolder("pipes");
  WriteText(folder + "/in.txt", "radiance\n");
  RunPlan plan = Plan(folder);
  plan.steps.push_back(Section("first"));
  // The input file feeds the first program and the output file takes what the last one prints, so
  // "radiance" passes through cat and tr and lands in out.txt as "RADIANCE". Both names are
  // relative to the plan's folder.
  plan.steps.push_back(Pipe({Command{"cat", {}}, Command{"tr", {"a-z", "A-Z"}}}, "out.txt", "in.txt"));
  plan.steps.push_back(Rename("out.txt", "renamed.txt"));
  // Inside a TEST body a plain Run would be found as gtest's own Test::Run, hence the namespace.
  // The two files made here both match old*.tmp, so the later Delete has to expand its pattern.
  plan.steps.push_back(lumora::Run(Command{"printf", {"%s", "x"}}, "old1.tmp"));
  plan.steps.push_back(lumora::Run(Command{"printf", {"%s", "y"}}, "old2.tmp"));
  plan.steps.push_back(Delete("old*.tmp"));
  plan.steps.push_back(ShowPicture("renamed.txt"));
  // A missing picture does not fail the run: the step is still counted, the outcome is still kDone
  // and the hook is not called for it.
  plan.steps.push_back(ShowPicture("missing.hdr"));
  RunControl control;
  std::vector<std::string> shown;
  control.hooks.showPicture = [&](const std::string& p) { shown.push_back(p); };
  std::vector<int> steps;
  // Connected before Queue, so that the start of the first step cannot be missed.
  QObject::connect(&control, &RunControl::stepStarted, [&](int, int k, int n, const QString&) {
    steps.push_back(k);
    // Eight entries were pushed but the total is seven: the Section is a heading and takes no step
    // number. Numbering starts at 1.
    EXPECT_EQ(n, 7);
  });
  const int id = control.Queue(plan);
  const auto result = control.WaitFor(id, 10000);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, RunOutcome::kDone) << result->message << result->log;
  EXPECT_EQ(ReadText(folder + "/renamed.txt"), "RADIANCE\n");
  EXPECT_FALSE(Exists(folder + "/old1.tmp"));
  EXPECT_FALSE(Exists(folder + "/old2.tmp"));
  ASSERT_EQ(shown.size(), 1u) << "a picture that is not there is not shown";
  EXPECT_EQ(shown[0], folder + "/renamed.txt");
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // The section title "first" reaches the log in capitals, behind the LUMORA prefix.
  EXPECT_NE(result->log.find("LUMORA: FIRST"), std::string::npos);
}

TEST(LumoraRunControl, AFailingProgramStopsTheRunAndLeavesNoPartialOutput) {
  const std::string folder = NewFolder("failing");
  RunPlan plan = Plan(folder);
  // The program writes half its output and its reason, then fails.
  Step failing = lumora::Run(Command{"sh", {"-c", "printf half; echo 'bad scene' >&2; printf x > made.tmp; exit 4"}}, "out.hdr");
  // The pattern matches both made.tmp and made.old. Only the first is written by the step, so the
  // clean-up cannot go by the pattern alone.
  failing.makes = {"made.*"};
  WriteText(folder + "/made.old", "kept: not made by the step");
  plan.steps.push_back(failing);
  plan.steps.push_back(lumora::Run(Command{"printf", {"late"}}, "late.txt"));
  RunControl control;
  const auto result = control.WaitFor(control.Queue(plan), 10000);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, RunOutcome::kFailed);
  // The message carries both the exit status and what the program wrote to standard error.
  EXPECT_NE(result->message.find("exit status 4"), std::string::npos) << result->message;
  EXPECT_NE(result->message.find("bad scene"), std::string::npos) << result->message;
  EXPECT_FALSE(Exists(folder + "/out.hdr"));
  EXPECT_FALSE(Exists(folder + "/made.tmp"));
  EXPECT_TRUE(Exists(folder + "/made.old"));
  EXPECT_FALSE(Exists(folder + "/late.txt"));
}

TEST(LumoraRunControl, AMissingProgramOrInputIsNamed) {
  const std::string folder = NewFolder("missing");
  RunControl control;
  RunPlan plan = Plan(folder);
  plan.steps.push_back(lumora::Run(Command{"no-such-radiance-program", {}}));
  auto result = control.WaitFor(control.Queue(plan), 10000);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, RunOutcome::kFailed);
  EXPECT_NE(result->message.find("'no-such-radiance-program'"), std::string::npos);
  // The list is replaced, not extended, so this run has one step. cat itself can be found, which
  // leaves the absent input as the cause. Using the same control again also shows that a failed
  // run does not block the next one.
  plan.steps = {lumora::Run(Command{"cat", {}}, "out.txt", "absent.pts")};
  result = control.WaitFor(control.Queue(plan), 10000);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, RunOutcome::kFailed);
  EXPECT_NE(result->message.find("absent.pts"), std::string::npos);
}

TEST(LumoraRunControl, CancelEndsTheProgramAndAllItStartedAndTheQueueGoesOn) {
  const std::string folder = NewFolder("cancel");
  // The stub stores the pid of its background sleep from $! and its own from $$, then waits, so
  // both processes stay up until something ends them.
  const std::string radiance = NewFolder("stubs");
  // A program that starts another, as rad starts rpict, and hangs.
  MakeStub(radiance, "rad",
           "sleep 60 &\necho $! > child.pid\necho $$ > parent.pid\nprintf partial > LUM_c1.unf\nwait");
  RunPlan hanging = Plan(folder, radiance);
  Step rad = lumora::Run(Command{"rad", {"LUM.rif"}}, "rad.log");
  rad.makes = {"LUM_*.unf"};
  hanging.steps.push_back(rad);
  RunPlan next = Plan(folder);
  next.steps.push_back(lumora::Run(Command{"printf", {"after"}}, "after.txt"));
  RunControl control;
  control.graceMs = 500;
  const int first = control.Queue(hanging);
  const int second = control.Queue(next);
  QElapsedTimer clock;
  clock.start();
  // The stub writes child.pid, parent.pid and LUM_c1.unf in that order. Once the last one exists,
  // both pid files are complete and can be parsed below.
  while (!(Exists(folder + "/child.pid") && Exists(folder + "/LUM_c1.unf")) && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(Exists(folder + "/child.pid"));
  const pid_t child = pid_t(std::stol(ReadText(folder + "/child.pid")));
  const pid_t parent = pid_t(std::stol(ReadText(folder + "/parent.pid")));
  ASSERT_TRUE(Alive(child));
  // The running plan is not counted among the waiting ones, so only the second is left in the
  // queue.
  EXPECT_EQ(control.RunningId(), first);
  ASSERT_EQ(control.Waiting().size(), 1u);
  // Cancel takes no id: it ends the run in progress and leaves the queued one to start afterwards.
  control.Cancel();
  const auto result = control.WaitFor(first, 10000);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, RunOutcome::kCancelled);
  // The group is gone: the program and the one it started.
  clock.restart();
  while ((Alive(child) || Alive(parent)) && clock.elapsed() < 5000) usleep(20000);
  // An ended process still answers signal 0 until it has been reaped, which is why the loop above
  // polls for up to five seconds instead of checking once.
  EXPECT_FALSE(Alive(child));
  EXPECT_FALSE(Alive(parent));
  EXPECT_FALSE(Exists(folder + "/LUM_c1.unf")) << "the step's partial output is removed";
  // rad.log is not listed in makes; it goes because it is the step's own output file.
  EXPECT_FALSE(Exists(folder + "/rad.log"));
  const auto after = control.WaitFor(second, 10000);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->outcome, RunOutcome::kDone);
  EXPECT_EQ(ReadText(folder + "/after.txt"), "after");
}

TEST(LumoraRunControl, ProgressFollowsTheStepsAndRpictsReports) {
  const std::string folder = NewFolder("progress");
  const std::string radiance = NewFolder("reporting");
  // The reports go to standard error while "done" goes to standard output, so progress is read
  // from a stream that is kept apart from the picture.
  MakeStub(radiance, "rpict",
           "echo 'rpict: 1000 rays, 25.00% after 0.001u 0.000s 0.001r hours on host (PID 1)' >&2\n"
           "echo 'rpict: 2000 rays, 50.50% after 0.002u 0.000s 0.002r hours on host (PID 1)' >&2\nprintf done");
  RunPlan plan = Plan(folder, radiance);
  plan.steps.push_back(lumora::Run(Command{"rpict", {}}, "out.hdr"));
  // A pattern that matches no file is no failure. The step brings the total to two, so the handler
  // can check that percentages come from step 1 alone.
  plan.steps.push_back(Delete("nothing"));
  RunControl control;
  std::vector<double> percents;
  QObject::connect(&control, &RunControl::progress, [&](int, int k, int n, double percent) {
    EXPECT_EQ(n, 2);
    // A negative percent means that the signal carries no figure from a program, as when a step
    // merely starts.
    if (percent >= 0) {
      EXPECT_EQ(k, 1);
      percents.push_back(percent);
    }
  });
  const auto result = control.WaitFor(control.Queue(plan), 10000);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, RunOutcome::kDone) << result->message;
  // 25.0 and 50.5 are exact in binary, so the vectors can be compared without a tolerance.
  EXPECT_EQ(percents, (std::vector<double>{25.0, 50.5}));
  EXPECT_DOUBLE_EQ(RunControl::ReportedPercent("rpict: 1 rays, 100.00% after 1u"), 100.0);
  // A line from rpict without a percentage gives a negative value, not 0, which would read as real
  // progress.
  EXPECT_LT(RunControl::ReportedPercent("rpict: warning - no light sources"), 0.0);
}

TEST(LumoraRunControl, ProgramsRunWithTheRadianceFolderFirst) {
  const std::string folder = NewFolder("env");
  const std::string radiance = NewFolder("myradiance");
  // The stub prints RAYPATH on the first line and PATH on the second; the checks below split the
  // output at that newline.
  MakeStub(radiance, "oconv", "printf '%s\\n%s\\n' \"$RAYPATH\" \"$PATH\"");
  RunPlan plan = Plan(folder, radiance);
  plan.steps.push_back(lumora::Run(Command{"oconv", {}}, "env.txt"));
  RunControl control;
  const auto result = control.WaitFor(control.Queue(plan), 10000);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->outcome, RunOutcome::kDone) << result->message;
  const std::string env = ReadText(folder + "/env.txt");
  EXPECT_EQ(env.substr(0, env.find('\n')), ".:" + radiance + "/lib");
  // The 5 is the length of "/bin:". The colon shows that more of the search path follows the
  // Radiance folder.
  EXPECT_EQ(env.substr(env.find('\n') + 1, radiance.size() + 5), radiance + "/bin:");
}

TEST(LumoraRunControl, AQueuedRunCanBeTakenOutBeforeItStarts) {
  const std::string folder = NewFolder("unqueue");
  RunControl control;
  // The sleep keeps the first run busy, so the second is still waiting when it is taken out.
  RunPlan slow = Plan(folder);
  slow.steps.push_back(lumora::Run(Command{"sleep", {"0.3"}}));
  RunPlan later = Plan(folder);
  later.steps.push_back(lumora::Run(Command{"printf", {"x"}}, "later.txt"));
  const int first = control.Queue(slow);
  const int second = control.Queue(later);
  EXPECT_TRUE(control.Unqueue(second));
  EXPECT_FALSE(control.Unqueue(second));
  ASSERT_TRUE(control.WaitFor(first, 10000));
  // A run taken out of the queue still gets a result under its id, although it never started.
  EXPECT_EQ(control.Result(second)->outcome, RunOutcome::kCancelled);
  EXPECT_FALSE(Exists(folder + "/later.txt"));
}
