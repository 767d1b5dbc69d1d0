/*
 * Runs queued plans one at a time on the event loop. StartNext moves the front plan into running_
 * and Advance walks its steps, doing the file and window steps on the spot and handing program
 * steps to StartPrograms, which returns while they run. The process signals then lead to
 * ProgramEnded, which goes back to Advance once the whole pipeline has ended, or ends the run.
 * Finish empties running_, stores the result and schedules the next start. Signals and hooks can
 * run code that ends the run, so later callbacks check running_ again before using it.
 */
#include "tools/radiance/run_control.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>

#include "common/file_helpers.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/sky_runs.h"

namespace lumora {

namespace {

// In bytes. Say drops the oldest text beyond this, so the end of a long log survives.
constexpr std::size_t kMaxLog = 1 << 20;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The files of a folder matching a pattern with at most one '*'.
QStringList Matching(const QString& folder, const QString& pattern) {
  const int star = pattern.indexOf('*');
  if (star < 0) return QFileInfo::exists(folder + "/" + pattern) ? QStringList{pattern} : QStringList{};
  const QString head = pattern.left(star), tail = pattern.mid(star + 1);
  QStringList found;
  // Names are compared as plain text instead of by a QDir name filter, so '?' or '[' in a pattern
  // stands for itself.
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // The size test keeps head and tail from sharing characters: "ab*ba" needs four, so "aba" does
  // not match although it starts and ends right.
  for (const QString& name : names)
    if (name.size() >= head.size() + tail.size() && name.startsWith(head) && name.endsWith(tail)) found << name;
  return found;
}

}  // namespace

// Everything that belongs to the run in progress. StartNext makes it and Finish takes it away, so
// a non-null running_ is what "busy" means.
struct RunControl::Active {
  int id = 0;
  RunPlan plan;
  QString folder;
  // Index of the step Advance takes next. It runs ahead of the count in step, which leaves out the
  // steps CountsAsStep rejects.
  std::size_t next = 0;
  int step = 0, steps = 0;
  // Points into plan.steps, so that vector must not change during the run. It is null between
  // program steps once one has succeeded, which tells RemovePartialOutput to leave finished output
  // alone.
  const Step* current = nullptr;
  // Entry i here, in ended and in partialLines belongs to program i of the current pipeline; the
  // three are filled and indexed together.
  std::vector<QProcess*> processes;
  std::vector<bool> ended;
  std::vector<QByteArray> partialLines;
  std::map<QString, QDateTime> before;  // the step's "makes" files before it ran
  bool cancelling = false;
  std::string failure;
  std::string lastWords;  // the last line a program wrote to its error output
  // Its last few lines that say what went wrong ("oconv: fatal - ..."): a
  // program that runs others (rad) ends with its own line, which rarely
  // names the cause.
  std::vector<std::string> faults;
  std::string log;
  // Set only while a cancelled run waits for its programs to end.
  QTimer* killTimer = nullptr;
  QProcessEnvironment environment;
};

namespace {

constexpr std::size_t kFaultLines = 4;

// Radiance's programs say "prog: fatal - ...", "prog: user error - ...",
// "prog: system error - ...".
bool SaysWhatWentWrong(const QString& line) {
  // A loose test, but it only chooses lines for the failure message; whether a program failed is
  // decided by its exit status.
  return line.contains("fatal", Qt::CaseInsensitive) || line.contains("error", Qt::CaseInsensitive);
}

// ": <the last line>", or ":\n<what went wrong>\n<the last line>", for the
// failure message ("." when the program said nothing).
std::string FailureWords(const std::vector<std::string>& faults, const std::string& last) {
  // With faults {"A"} and last "A" the result is ": A"; with faults {"A"} and last "B" it is
  // ":\nA\nB". The comparison with the newest fault keeps a line from appearing twice.
  std::string words;
  for (const std::string& f : faults) words += (words.empty() ? "" : "\n") + f;
  if (!last.empty() && (faults.empty() || faults.back() != last)) words += (words.empty() ? "" : "\n") + last;
  if (words.empty()) return ".";
  return (words.find('\n') == std::string::npos ? ": " : ":\n") + words;
}

}  // namespace

RunControl::RunControl(QObject* parent) : QObject(parent) {}

RunControl::~RunControl() {
  if (!running_) return;
  // Disconnected first, because waitForFinished below can emit finished, and its handler would
  // carry on with the run while the object is being destroyed.
  for (QProcess* p : running_->processes) p->disconnect(this);
  KillGroups(SIGKILL);
  for (QProcess* p : running_->processes) {
    p->waitForFinished(2000);
    delete p;
  }
  running_->processes.clear();
}

QProcessEnvironment RunControl::Environment(const std::string& radianceFolder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString path = env.value("PATH");
  // The colon is added only when there is an old PATH: an empty entry at the end would make the
  // shell search the current folder.
  env.insert("PATH", Q(RadianceBinFolder(radianceFolder)) + (path.isEmpty() ? QString() : ":" + path));
  env.insert("RAYPATH", Q(RayPathValue(radianceFolder)));
  return env;
}

std::string RunControl::FindProgram(const std::string& name, const std::string& radianceFolder) {
  if (name.empty()) return {};
  // A name with a slash is taken as a path: it is checked as it stands and never looked up in the
  // bin folder or on PATH.
  if (name.find('/') != std::string::npos) {
    const QFileInfo info(Q(name));
    return info.isFile() && info.isExecutable() ? name : std::string();
  }
  const std::string inFolder = RadianceProgram(radianceFolder, name);
  if (!inFolder.empty()) return inFolder;
  return QStandardPaths::findExecutable(Q(name)).toStdString();
}

double RunControl::ReportedPercent(const QString& line) {
  // "45.2% after 0.010 hours" gives 45.2, while "45.2% done" gives -1 because "after" must follow
  // the sign. The expression is built once and kept for later lines.
  static const QRegularExpression report(R"(([0-9]+(?:\.[0-9]+)?)%\s+after)");
  const QRegularExpressionMatch m = report.match(line);
  if (!m.hasMatch()) return -1.0;
  return std::clamp(m.captured(1).toDouble(), 0.0, 100.0);
}

int RunControl::Queue(RunPlan plan) {
  const int id = nextId_++;
  queue_.emplace_back(id, std::move(plan));
  Q_EMIT queueChanged();
  // Started from the event loop, so the caller has the id before runStarted is emitted. Several
  // calls may be scheduled this way; StartNext ignores those that find a run in progress.
  if (!running_) QTimer::singleShot(0, this, &RunControl::StartNext);
  return id;
}

bool RunControl::Unqueue(int id) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (it->first == id) {
      queue_.erase(it);
      // Stored before the signal, so a slot, or WaitFor, finds the result when it asks.
      results_[id] = RunResult{RunOutcome::kCancelled, "Cancelled before it started.", {}};
      Q_EMIT runFinished(id, int(RunOutcome::kCancelled), "Cancelled before it started.");
      Q_EMIT queueChanged();
      return true;
    }
  return false;
}

// Ids start at 1, so 0 can stand for no run.
int RunControl::RunningId() const { return running_ ? running_->id : 0; }

std::vector<std::pair<int, std::string>> RunControl::Waiting() const {
  std::vector<std::pair<int, std::string>> waiting;
  for (const auto& [id, plan] : queue_) waiting.emplace_back(id, plan.name);
  return waiting;
}

std::optional<RunResult> RunControl::Result(int id) const {
  auto it = results_.find(id);
  if (it == results_.end()) return std::nullopt;
  return it->second;
}

std::optional<RunResult> RunControl::WaitFor(int id, int timeoutMs) {
  // A run that has already finished emits no further runFinished, so the result must be looked up
  // before waiting.
  if (auto r = Result(id)) return r;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The loop is the receiver, so the connection ends with it and cannot call into a loop that is
  // gone. With a negative timeout only this signal ends the wait, so the id must be that of a run
  // still queued or running.
  connect(this, &RunControl::runFinished, &loop, [&loop, id](int finished) {
    if (finished == id) loop.quit();
  });
  if (timeoutMs >= 0) timer.start(timeoutMs);
  loop.exec();
  return Result(id);
}

void RunControl::StartNext() {
  if (running_ || queue_.empty()) return;
  running_ = std::make_unique<Active>();
  running_->id = queue_.front().first;
  running_->plan = std::move(queue_.front().second);
  queue_.pop_front();
  Active& a = *running_;
  a.folder = Q(a.plan.folder.empty() ? std::string(".") : a.plan.folder);
  a.environment = Environment(a.plan.radianceFolder);
  // Counted with the same test Advance uses for its step number, so the last counted step is
  // reported as n of n.
  for (const Step& s : a.plan.steps) a.steps += CountsAsStep(s) ? 1 : 0;
  Q_EMIT queueChanged();
  Q_EMIT runStarted(a.id, Q(a.plan.name), a.steps);
  Say("LUMORA: " + Q(a.plan.name) + " in " + a.folder + "\n");
  Advance();
}

void RunControl::Say(const QString& text) {
  if (!running_) return;
  std::string& log = running_->log;
  // The log is trimmed, but the signal carries the whole text to its receivers.
  log += text.toStdString();
  if (log.size() > kMaxLog) log.erase(0, log.size() - kMaxLog);
  Q_EMIT output(running_->id, text);
}

// Goes on through the plan until a program step starts or the run ends. ProgramEnded calls it
// again after a program step, and next tells it where to resume. A plan without steps ends at once
// as done.
void RunControl::Advance() {
  while (running_ && running_->next < running_->plan.steps.size()) {
    Active& a = *running_;
    // Copied because the run, and a with it, may be gone when RunOwnStep returns.
    const int id = a.id;
    const Step& s = a.plan.steps[a.next++];
    if (CountsAsStep(s)) {
      ++a.step;
      Q_EMIT stepStarted(id, a.step, a.steps, Q(StepCaption(s)));
      // -1 means that no percentage is known yet.
      Q_EMIT progress(id, a.step, a.steps, -1.0);
    }
    if (s.kind == StepKind::kRun) {
      StartPrograms(s);
      return;
    }
    std::string error;
    const bool ok = RunOwnStep(s, &error);
    if (!running_ || running_->id != id) return;  // a hook cancelled or replaced the run
    if (!ok) {
      Finish(RunOutcome::kFailed, error);
      return;
    }
  }
  if (running_) Finish(RunOutcome::kDone, "Done.");
}

// Does a step that needs no program. Only a failed rename or an unreadable illuminance returns
// false and sets error; a delete that matches nothing or a picture that is not there counts as
// done.
bool RunControl::RunOwnStep(const Step& s, std::string* error) {
  Active& a = *running_;
  const auto path = [&](const std::string& name) {
    return !name.empty() && name[0] == '/' ? Q(name) : a.folder + "/" + Q(name);
  };
  switch (s.kind) {
    case StepKind::kSection:
      Say("LUMORA: " + Q(s.text) + "\n");
      return true;
    case StepKind::kEcho:
      Say(Q(s.text) + "\n");
      return true;
    case StepKind::kDelete:
      for (const QString& name : Matching(a.folder, Q(s.file))) QFile::remove(a.folder + "/" + name);
      return true;
    case StepKind::kRename: {
      const QString from = path(s.file), to = path(s.target);
      if (!QFileInfo(from).isFile()) {
        *error = "Cannot rename '" + s.file + "' to '" + s.target + "': it does not exist.";
        return false;
      }
      // QFile::rename does not overwrite, so an existing target has to be removed first.
      if (QFileInfo::exists(to) && !QFile::remove(to)) {
        *error = "Cannot replace '" + s.target + "'.";
        return false;
      }
      if (!QFile::rename(from, to)) {
        *error = "Cannot rename '" + s.file + "' to '" + s.target + "'.";
        return false;
      }
      return true;
    }
    case StepKind::kShowPicture:
      // The hooks are optional; an unset one makes the step do nothing.
      if (QFileInfo(path(s.file)).isFile() && hooks.showPicture) hooks.showPicture(path(s.file).toStdString());
      return true;
    case StepKind::kShowConverted:
      if (QFileInfo(path(s.file)).isFile() && hooks.showConverted)
        hooks.showConverted(s.viewer, path(s.file).toStdString());
      return true;
    case StepKind::kOpenText:
      if (hooks.openText) hooks.openText(path(s.file).toStdString());
      return true;
    // A pause has no effect here: only the written script waits for a key.
    case StepKind::kPause:
    case StepKind::kRemoveScript:
      if (s.kind == StepKind::kRemoveScript) QFile::remove(a.folder + "/" + Q(a.plan.name));
      return true;
    case StepKind::kSkyIlluminance: {
      std::string text;
      double lux = 0.0;
      if (!ReadUserFile(path(s.file).toStdString(), 1 << 16, text) || !SkyIlluminanceFromTrace(text, lux)) {
        *error = "rtrace gave no illuminance in '" + s.file + "'.";
        return false;
      }
      // The log shows whole lux, while the hook receives the unrounded value.
      Say(QString("LUMORA: SKY ILLUMINANCE %1 LUX\n").arg(lux, 0, 'f', 0));
      if (hooks.skyIlluminance) hooks.skyIlluminance(lux);
      return true;
    }
    // Advance sends these steps to StartPrograms instead.
    case StepKind::kRun:
      break;
  }
  return true;
}

// Checks that every program and the input exist before creating a process, so a pipeline is never
// half started for lack of one of them. It then notes the existing output files, wires the
// processes together and starts them. It returns without waiting.
void RunControl::StartPrograms(const Step& s) {
  Active& a = *running_;
  a.current = &s;
  a.failure.clear();
  a.lastWords.clear();
  a.faults.clear();
  std::vector<QString> programs;
  for (const Command& c : s.pipeline) {
    const std::string found = FindProgram(c.program, a.plan.radianceFolder);
    if (found.empty()) {
      EndStepFailed("Cannot find the program '" + c.program + "' in '" + RadianceBinFolder(a.plan.radianceFolder) +
                    "' or on the search path.");
      return;
    }
    programs.push_back(Q(found));
  }
  const auto path = [&](const std::string& name) {
    return !name.empty() && name[0] == '/' ? Q(name) : a.folder + "/" + Q(name);
  };
  if (!s.input.empty() && !QFileInfo(path(s.input)).isFile()) {
    EndStepFailed("Cannot read '" + s.input + "': it does not exist.");
    return;
  }
  // Times of the files the step may overwrite, kept so that RemovePartialOutput can tell them from
  // files the step wrote.
  a.before.clear();
  for (const std::string& pattern : s.makes)
    for (const QString& name : Matching(a.folder, Q(pattern)))
      a.before[name] = QFileInfo(a.folder + "/" + name).lastModified();
  Say("  " + Q(StepCaption(s)) + "\n");

  const std::size_t n = s.pipeline.size();
  a.processes.clear();
  a.ended.assign(n, false);
  a.partialLines.assign(n, QByteArray());
  for (std::size_t i = 0; i < n; ++i) {
    // Made without a parent: the processes list owns it, and whoever clears that list must also
    // delete its entries.
    auto* p = new QProcess;
    p->setProcessEnvironment(a.environment);
    p->setWorkingDirectory(a.folder);
    // Each program leads a group of its own: cancelling reaches all it starts.
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    p->setProgram(programs[i]);
    QStringList arguments;
    for (const std::string& argument : s.pipeline[i].arguments) arguments << Q(argument);
    p->setArguments(arguments);
    a.processes.push_back(p);
  }
  for (std::size_t i = 0; i + 1 < n; ++i) a.processes[i]->setStandardOutputProcess(a.processes[i + 1]);
  // Without an input file the first program reads the null device, so one that reads standard
  // input meets its end instead of waiting.
  if (!s.input.empty()) a.processes.front()->setStandardInputFile(path(s.input));
  else a.processes.front()->setStandardInputFile(QProcess::nullDevice());
  if (!s.output.empty()) a.processes.back()->setStandardOutputFile(path(s.output), QIODevice::Truncate);
  for (std::size_t i = 0; i < n; ++i) {
    QProcess* p = a.processes[i];
    // Error output is read from each program, but standard output only from the last one, and only
    // when it does not go to a file.
    connect(p, &QProcess::readyReadStandardError, this, [this, p] { ReadOutput(p, true); });
    if (i + 1 == n && s.output.empty())
      connect(p, &QProcess::readyReadStandardOutput, this, [this, p] { ReadOutput(p, false); });
    connect(p, &QProcess::finished, this, [this, p, i](int code, QProcess::ExitStatus status) {
      // Drops a late signal from a process that no longer holds slot i, and keeps a program from
      // being counted as ended twice.
      if (!running_ || i >= running_->ended.size() || running_->processes[i] != p || running_->ended[i]) return;
      // Reads what is left before the message is built, since FailureWords needs the program's
      // last lines.
      ReadOutput(p, true);
      running_->ended[i] = true;
      // The first failure is kept: the other programs are then terminated by ProgramEnded, and
      // their abnormal ends would hide the cause.
      if (running_->failure.empty() && !running_->cancelling) {
        const std::string name = running_->current->pipeline[i].program;
        if (status != QProcess::NormalExit)
          running_->failure = "The program '" + name + "' stopped abnormally.";
        else if (code != 0)
          running_->failure = "The program '" + name + "' failed (exit status " + std::to_string(code) + ")" +
                              FailureWords(running_->faults, running_->lastWords);
      }
      ProgramEnded();
    });
    connect(p, &QProcess::errorOccurred, this, [this, p, i](QProcess::ProcessError error) {
      // A program that fails to start emits no finished signal, so it is marked ended here. Other
      // errors, such as a crash, are left to the finished handler.
      if (error != QProcess::FailedToStart || !running_ || i >= running_->ended.size() ||
          running_->processes[i] != p || running_->ended[i])
        return;
      running_->ended[i] = true;
      if (running_->failure.empty())
        running_->failure = "Cannot start the program '" + running_->current->pipeline[i].program + "': " +
                            p->errorString().toStdString();
      ProgramEnded();
    });
  }
  // Started only now, because the pipes and redirections must be set before a process starts.
  for (QProcess* p : a.processes) p->start();
}

void RunControl::ReadOutput(QProcess* p, bool errors) {
  if (!running_) return;
  Active& a = *running_;
  const QByteArray data = errors ? p->readAllStandardError() : p->readAllStandardOutput();
  if (data.isEmpty()) return;
  Say(QString::fromLocal8Bit(data));
  if (!errors) return;
  // The position in the list gives the program's own buffer, so error lines of two programs are
  // not mixed.
  const auto it = std::find(a.processes.begin(), a.processes.end(), p);
  if (it == a.processes.end()) return;
  QByteArray& partial = a.partialLines[std::size_t(it - a.processes.begin())];
  partial += data;
  int end;
  // After "abc\nde" the line "abc" is handled and "de" waits for more. Text above 4096 bytes
  // without a line end is handled as one line, so the buffer stays bounded.
  while ((end = partial.indexOf('\n')) >= 0 || partial.size() > 4096) {
    const QByteArray line = end >= 0 ? partial.left(end) : partial;
    partial = end >= 0 ? partial.mid(end + 1) : QByteArray();
    const QString text = QString::fromLocal8Bit(line).trimmed();
    if (text.isEmpty()) continue;
    a.lastWords = text.toStdString().substr(0, 300);
    if (SaysWhatWentWrong(text)) {
      a.faults.push_back(a.lastWords);
      if (a.faults.size() > kFaultLines) a.faults.erase(a.faults.begin());
    }
    const double percent = ReportedPercent(text);
    if (percent >= 0) Q_EMIT progress(a.id, a.step, a.steps, percent);
  }
}

// Called for each program that ends. Nothing more happens until all have ended; then the processes
// are released and the run is cancelled, failed or continued.
void RunControl::ProgramEnded() {
  if (!running_) return;
  Active& a = *running_;
  if (!a.failure.empty() && !a.cancelling) {
    // One program of a pipeline failed: the others need not go on.
    for (std::size_t i = 0; i < a.processes.size(); ++i)
      if (!a.ended[i] && a.processes[i]->state() != QProcess::NotRunning) {
        // The negative number addresses the program's group, the positive one the program itself.
        // The test for a positive pid matters: kill with 0 would signal this application's own
        // group.
        const pid_t pid = pid_t(a.processes[i]->processId());
        if (pid > 0) {
          ::kill(-pid, SIGTERM);
          ::kill(pid, SIGTERM);
        }
      }
  }
  if (!std::all_of(a.ended.begin(), a.ended.end(), [](bool e) { return e; })) return;
  if (a.killTimer) {
    a.killTimer->stop();
    a.killTimer->deleteLater();
    a.killTimer = nullptr;
  }
  for (QProcess* p : a.processes) {
    // Deleted later, since this can run inside a signal of that very process.
    p->disconnect(this);
    p->deleteLater();
  }
  a.processes.clear();
  a.ended.clear();
  // Tested before failure, so a cancelled run is reported as cancelled even if a program had
  // already failed.
  if (a.cancelling) {
    RemovePartialOutput();
    Finish(RunOutcome::kCancelled, "Cancelled.");
  } else if (!a.failure.empty()) {
    RemovePartialOutput();
    Finish(RunOutcome::kFailed, a.failure);
  } else {
    a.current = nullptr;
    // Unwind the process's signal first, then go on with the next step.
    QTimer::singleShot(0, this, [this, id = a.id] {
      // The run may have been cancelled and another begun before the timer fires; the id keeps the
      // old call from advancing the new run.
      if (running_ && running_->id == id) Advance();
    });
  }
}

// For a step refused before its programs start. Unlike ProgramEnded it removes no output: the step
// has written nothing, so files from earlier runs stay.
void RunControl::EndStepFailed(const std::string& message) {
  for (QProcess* p : running_->processes) delete p;
  running_->processes.clear();
  Finish(RunOutcome::kFailed, message);
}

// Needs running_ and current, so it has to be called before Finish.
void RunControl::RemovePartialOutput() {
  Active& a = *running_;
  if (!a.current) return;
  const Step& s = *a.current;
  if (!s.output.empty()) {
    const QString out = !s.output.empty() && s.output[0] == '/' ? Q(s.output) : a.folder + "/" + Q(s.output);
    QFile::remove(out);
  }
  for (const std::string& pattern : s.makes)
    for (const QString& name : Matching(a.folder, Q(pattern))) {
      auto it = a.before.find(name);
      // If "a_1" has its old time and "a_2" was not there before, only "a_2" is removed.
      if (it == a.before.end() || QFileInfo(a.folder + "/" + name).lastModified() != it->second)
        QFile::remove(a.folder + "/" + name);
    }
}

void RunControl::KillGroups(int signal) {
  if (!running_) return;
  for (QProcess* p : running_->processes)
    if (p->state() != QProcess::NotRunning) {
      const pid_t pid = pid_t(p->processId());
      if (pid > 0) {
        ::kill(-pid, signal);
        ::kill(pid, signal);
      }
    }
}

void RunControl::Cancel() {
  if (!running_) return;
  Active& a = *running_;
  if (a.cancelling) return;
  // Set before any signal is sent, so the finished handler does not record the terminated programs
  // as failures.
  a.cancelling = true;
  Say("LUMORA: CANCELLING...\n");
  const bool anyRunning = std::any_of(a.processes.begin(), a.processes.end(),
                                      [](QProcess* p) { return p->state() != QProcess::NotRunning; });
  if (!anyRunning) {
    // Between programs, or a program that has ended and not yet been read.
    for (QProcess* p : a.processes) {
      p->disconnect(this);
      p->deleteLater();
    }
    a.processes.clear();
    RemovePartialOutput();
    Finish(RunOutcome::kCancelled, "Cancelled.");
    return;
  }
  // Programs get graceMs to end by themselves before SIGKILL. The run is not finished here but in
  // ProgramEnded, which also stops the timer.
  KillGroups(SIGTERM);
  a.killTimer = new QTimer(this);
  a.killTimer->setSingleShot(true);
  connect(a.killTimer, &QTimer::timeout, this, [this] { KillGroups(SIGKILL); });
  a.killTimer->start(graceMs);
}

void RunControl::Finish(RunOutcome outcome, const std::string& message) {
  if (!running_) return;
  // Taken out first, so slots called below see no running run. Say would do nothing from here on,
  // which is why the last line is logged and emitted by hand.
  std::unique_ptr<Active> a = std::move(running_);
  if (a->killTimer) a->killTimer->deleteLater();
  a->log += "LUMORA: " + message + "\n";
  Q_EMIT output(a->id, "LUMORA: " + Q(message) + "\n");
  results_[a->id] = RunResult{outcome, message, a->log};
  Q_EMIT runFinished(a->id, int(outcome), Q(message));
  Q_EMIT queueChanged();
  QTimer::singleShot(0, this, &RunControl::StartNext);
}

}  // namespace lumora
