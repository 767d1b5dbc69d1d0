#pragma once
// The run control: runs the plans of run_steps.h one after another, each
// program started by argument list (never through a shell) in the plan's
// folder, with the Radiance folder's bin/ before the search path and RAYPATH
// ".:<folder>/lib". Pipelines join their programs' standard output and
// input directly. Each program leads a process group of its own, so Cancel
// ends it and every program it started (rad's rpict and pfilt among them),
// removes what the cancelled step had written and marks the run cancelled;
// runs queued behind it then start. A program that fails stops its run the
// same way, with its exit status and last words in the message.
//
// Progress: step k of n (programs and the program's own file steps), and
// rpict's percentage when it reports one ("rpict: ... 45.2% after ...").
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/radiance/run_steps.h"

class QProcess;
class QTimer;

namespace lumora {

enum class RunOutcome { kDone = 0, kFailed = 1, kCancelled = 2 };

// What the program's own steps hand to the window.
struct RunHooks {
  std::function<void(const std::string& picture)> showPicture;                         // a Radiance picture
  std::function<void(const std::string& viewer, const std::string& file)> showConverted;  // viewer "" = the desktop's
  std::function<void(const std::string& file)> openText;
  std::function<void(double lux)> skyIlluminance;
};

struct RunResult {
  RunOutcome outcome = RunOutcome::kDone;
  std::string message;  // why it failed, "Cancelled.", or "Done."
  std::string log;      // what its programs and steps said (the last megabyte)
};

class RunControl : public QObject {
  Q_OBJECT

 public:
  explicit RunControl(QObject* parent = nullptr);
  // Ends a running program's process groups at once.
  ~RunControl() override;

  // Queues a run; it starts when the runs before it have ended. Its id.
  int Queue(RunPlan plan);
  // Ends the running run: its programs and all they started, the step's
  // partial output removed, the run marked cancelled. Queued runs go on.
  void Cancel();
  // Takes a queued run out before it starts (false: not queued).
  bool Unqueue(int id);

  bool Busy() const { return running_ != nullptr; }
  int RunningId() const;
  // The waiting runs: id and script name, in order.
  std::vector<std::pair<int, std::string>> Waiting() const;
  // The result of a finished run.
  std::optional<RunResult> Result(int id) const;
  // Runs the event loop until the run has finished (or the time is up:
  // nothing then). For tests, benchmarks and the program's own waits.
  std::optional<RunResult> WaitFor(int id, int timeoutMs = -1);

  // The environment programs run in: this process's, with the Radiance
  // folder's bin/ first on PATH and RAYPATH set.
  static QProcessEnvironment Environment(const std::string& radianceFolder);
  // The program a name stands for: a path as given; a bare name in the
  // Radiance folder's bin/, else on the search path; "" when none.
  static std::string FindProgram(const std::string& name, const std::string& radianceFolder);
  // rpict's percentage in a line of its report, or -1.
  static double ReportedPercent(const QString& line);

  RunHooks hooks;
  // How long a cancelled program gets to end before it is killed.
  int graceMs = 1500;

 signals:
  void runStarted(int id, const QString& name, int steps);
  void stepStarted(int id, int step, int steps, const QString& caption);
  void output(int id, const QString& text);
  void progress(int id, int step, int steps, double percent);
  void runFinished(int id, int outcome, const QString& message);
  void queueChanged();

 private:
  struct Active;
  void StartNext();
  void Advance();
  bool RunOwnStep(const Step& step, std::string* error);
  void StartPrograms(const Step& step);
  void ProgramEnded();
  void Say(const QString& text);
  void ReadOutput(QProcess* process, bool errors);
  void EndStepFailed(const std::string& message);
  void RemovePartialOutput();
  void Finish(RunOutcome outcome, const std::string& message);
  void KillGroups(int signal);

  int nextId_ = 1;
  std::deque<std::pair<int, RunPlan>> queue_;
  std::unique_ptr<Active> running_;
  std::map<int, RunResult> results_;
};

}  // namespace lumora
