/*
 * Passes work from a script's thread to the main thread through one queue under one mutex, so that
 * calls and output are carried out in the order they were asked for. Call numbers its work and
 * sleeps until that number is reported done, while Post sleeps only when too many bytes wait. On
 * the other side WaitUntil sleeps and CarryOut empties the queue, running each piece with the
 * mutex released so that the script can queue more meanwhile. End closes the queue from the
 * script's side and GiveUp from the main thread's; after either, new work is refused.
 */
#include "scripting/script_thread.h"

#include <utility>

namespace olx::scripting {

// Blocks the script's thread, so `work` may refer to the caller's locals: by the time this
// returns, the work has finished or will never start. It must not be called on the main thread,
// which would then wait for itself.
bool ScriptThreadLink::Call(std::function<void()> work) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (over_ || givenUp_) return false;
  // Numbers start at 1 because 0 marks posted output. The first call gets 1 and waits until
  // doneCall_ goes from 0 to 1.
  const std::uint64_t call = ++lastCall_;
  waiting_.push_back(Work{std::move(work), call, 0});
  mainWakes_.notify_one();
  // The work may reach this thread's objects: it is waited for while the
  // main thread carries it out, even when the run is given up meanwhile.
  scriptWakes_.wait(lock, [&] { return doneCall_ >= call || (givenUp_ && runningCall_ != call); });
  // The wait ended by giving up before the work was begun; GiveUp has emptied the queue, so it
  // cannot run later either.
  if (doneCall_ < call) return false;
  // Taking the exception out leaves the link without a reference to it once it is thrown here.
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  return true;
}

bool ScriptThreadLink::Post(std::function<void()> work, std::size_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The limit is tested before the new bytes are added, so one large piece can pass it but never
  // waits for ever: with 1,048,575 bytes waiting, a post of 5,000 is still taken. The run's end or
  // giving up also ends the wait, and the next line then refuses the work.
  scriptWakes_.wait(lock, [&] { return waitingBytes_ < kMostWaitingBytes || over_ || givenUp_; });
  if (over_ || givenUp_) return false;
  waiting_.push_back(Work{std::move(work), 0, bytes});
  waitingBytes_ += bytes;
  mainWakes_.notify_one();
  return true;
}

// Holding the lock across the test and `handOver` means GiveUp comes either wholly before, and
// nothing is handed over, or wholly after. `handOver` must not use the link's locking methods,
// since the mutex is not recursive and the thread would block on itself.
bool ScriptThreadLink::End(const std::function<void()>& handOver) {
  std::lock_guard<std::mutex> lock(mutex_);
  over_ = true;
  // The main thread may wake now but needs the mutex to go on, so it sees the run as over only
  // after `handOver` has returned.
  mainWakes_.notify_one();
  if (givenUp_) return false;
  if (handOver) handOver();
  return true;
}

// False means that the queue is empty but the run goes on, so the caller has to wait and call
// again.
bool ScriptThreadLink::CarryOut() {
  for (;;) {
    Work next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // over_ is looked at only when the queue is empty, so output posted just before End is still
      // carried out.
      if (waiting_.empty()) return over_;
      next = std::move(waiting_.front());
      waiting_.pop_front();
      // The bytes leave the count together with the piece. GiveUp may set the count to 0 while the
      // work runs, and subtracting afterwards would wrap the unsigned value round.
      waitingBytes_ -= next.bytes;
      // Set under the same lock that takes the piece out, so a GiveUp from here on finds the call
      // marked as running and Call keeps waiting for it.
      runningCall_ = next.call;
      if (next.call == 0) scriptWakes_.notify_one();  // room for more output
    }
    std::exception_ptr thrown;
    try {
      next.work();
    } catch (...) {
      thrown = std::current_exception();
    }
    next.work = nullptr;  // its objects go on this thread, before the script's go on
    std::lock_guard<std::mutex> lock(mutex_);
    runningCall_ = 0;
    // Only a call has someone waiting for its outcome; an exception from posted output is dropped
    // here, and the loop goes on with the next piece.
    if (next.call != 0) {
      doneCall_ = next.call;
      // Also stored when null, which tells Call that the work ended normally.
      thrown_ = thrown;
      scriptWakes_.notify_one();
    }
  }
}

void ScriptThreadLink::WaitUntil(Clock::time_point when) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping, so work queued between CarryOut and this wait is not
  // missed. Nothing tells the caller why the wait ended; CarryOut finds that out.
  mainWakes_.wait_until(lock, when, [&] { return !waiting_.empty() || over_; });
}

void ScriptThreadLink::GiveUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The stop flag is atomic, so code that only polls Stopped sees it without taking the mutex.
  Stop();
  givenUp_ = true;
  // A piece already being carried out has left the queue, so it is not destroyed under its own
  // feet and runs to its end.
  waiting_.clear();
  waitingBytes_ = 0;
  // Wakes a script waiting in Post for room, or in Call for work that was just dropped; both then
  // return false.
  scriptWakes_.notify_all();
}

}  // namespace olx::scripting
