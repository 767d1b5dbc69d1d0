#pragma once
// The link between a script run's own thread and the main thread. A
// script's Lua state is used by its run's thread alone, and everything the
// script asks of the program (commands, queries, output, dialogs, the
// model's records) is carried out on the main thread: the script's thread
// hands the work over and waits for it (Call), or queues output without
// waiting (Post), while the main thread serves the run until it ends. So
// only the main thread ever touches the model and the windows, and a script
// stuck in library code where no hook fires cannot hold the program: the
// main thread gives the run up (GiveUp) and goes on, and nothing the run
// asks afterwards is carried out.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace olx::scripting {

class ScriptThreadLink {
 public:
  using Clock = std::chrono::steady_clock;
  // Output waiting for the main thread beyond this holds the script back.
  static constexpr std::size_t kMostWaitingBytes = std::size_t(1) << 20;

  // --- On the script's thread.
  // Carries `work` out on the main thread and waits for it; an exception it
  // throws is thrown here again. False when the run is over or was given
  // up: the work was not done.
  bool Call(std::function<void()> work);
  // Queues `work` (of `bytes` of output) for the main thread, in order with
  // the calls, without waiting for it; waits while much output waits
  // already. False when the run is over or was given up.
  bool Post(std::function<void()> work, std::size_t bytes);
  // The run is over: nothing more is carried out for it. `handOver` runs
  // first, under the link's lock, unless the run was given up (false then).
  bool End(const std::function<void()>& handOver = {});

  // --- On either thread.
  void Stop() { stop_.store(true, std::memory_order_relaxed); }
  bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

  // --- On the main thread.
  // Carries out what waits, in order; true once the run is over and nothing
  // of it waits.
  bool CarryOut();
  // Sleeps until work waits, the run is over, or the time.
  void WaitUntil(Clock::time_point when);
  // Gives the run up: stopped, and nothing it asked or asks is carried out.
  void GiveUp();

 private:
  struct Work {
    std::function<void()> work;
    std::uint64_t call = 0;  // 0: posted output
    std::size_t bytes = 0;
  };

  std::mutex mutex_;
  std::condition_variable mainWakes_, scriptWakes_;
  std::deque<Work> waiting_;
  std::size_t waitingBytes_ = 0;
  std::uint64_t lastCall_ = 0, doneCall_ = 0, runningCall_ = 0;
  std::exception_ptr thrown_;
  bool over_ = false, givenUp_ = false;
  std::atomic<bool> stop_{false};
};

}  // namespace olx::scripting
