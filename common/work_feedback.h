#pragma once
// What a long piece of work (an analysis, an import, an export, a companion
// program's batch) is handed so that it can hear "stop" and say how far it
// has come: the abort flag, the Esc poll and the progress and status
// callbacks in one small object. Work takes it by reference and never
// reaches for AbortRequested or CheckForEscape itself, so that a test runs
// it with a quiet feedback of its own and the program with the one over its
// status bar.
#include <atomic>
#include <functional>

class WorkFeedback {
 public:
  // Over the program's own flag (AbortRequested) and Esc poll
  // (CheckForEscape), with no progress shown.
  WorkFeedback();
  // Over the given flag, which must outlive the feedback; no Esc poll (only
  // the flag stops the work) and no progress.
  explicit WorkFeedback(std::atomic<int>& flag);

  // Whether the work is to stop: polls for Esc (which may process pending
  // events) and reads the flag. On a worker thread of a parallel loop call
  // StopRequested instead.
  bool Cancelled();
  // Reads the flag only (any thread).
  bool StopRequested() const { return flag_->load() != 0; }
  void RequestStop() { flag_->store(1); }
  void ClearStop() { flag_->store(0); }
  std::atomic<int>& Flag() const { return *flag_; }

  // The progress protocol of the model's callbacks: Step(-2) resets the
  // count, Step(1) counts one, Step(0) hides the bar; Progress(f) shows a
  // fraction 0..1 (negative hides it); Status(message, detail) the status
  // texts (either may be null).
  void Step(int step) const;
  void Progress(float fraction) const;
  void Status(const char* message, const char* detail) const;

  // The connections (each may be empty). `escape` is the Esc poll (true:
  // stop); by default it is CheckForEscape, for the quiet feedback none.
  std::function<bool()> escape;
  std::function<void(int step)> step;
  std::function<void(float fraction)> progress;
  std::function<void(const char* message, const char* detail)> status;

 private:
  std::atomic<int>* flag_;
};
