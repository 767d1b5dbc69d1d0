#include "analysis/grid/grid_batches.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

#include "analysis/grid/base_grid.h"
#include "common/work_feedback.h"

void ForEachIndex(bool parallel, int begin, int end, const std::function<void(int)>& body) {
  if (!parallel) {
    for (int i = begin; i < end; ++i) body(i);
    return;
  }
  tbb::parallel_for(begin, end, [&](int i) { body(i); });
}

GridBatchDriver::GridBatchDriver(BaseGridClass& grid, WorkFeedback& feedback, bool parallel, int slices)
    : grid_(grid), feedback_(feedback), parallel_(parallel), cols_(grid.header.cols), rows_(grid.header.rows) {
  for (GridNode& n : grid_.nodes) {
    std::fill(std::begin(n.value), std::end(n.value), 0.0f);
    std::fill(std::begin(n.vector), std::end(n.vector), 0.0f);
  }
  for (int r = 0; r < rows_; ++r)
    for (int col = 0; col < cols_; ++col) {
      Vector3D p;
      withData_ += grid_.GetNodePoint(col, r, p);
    }
  total_ = std::max(1, withData_) * std::max(1, slices);
  // Whole rows with enough nodes to keep every core busy.
  batchRows_ = std::max(1, std::min(rows_, (64 + cols_ - 1) / std::max(cols_, 1)));
  done_.assign(std::size_t(BatchNodes()), 0);
}

namespace {

// The arena the polled loops' workers run in, kept for the program's life.
// TBB lets its worker threads go when the last thread taking part leaves;
// the loop's own thread (new every call) was often the only one, so every
// call started and ended a pool of threads, which cost short loops much of
// their gain on all cores.
tbb::task_arena& PolledLoopArena() {
  static tbb::task_arena* const arena = [] {
    auto* a = new tbb::task_arena;
    a->initialize();
    return a;
  }();
  return *arena;
}

}  // namespace

bool ForEachIndexPolled(bool parallel, int begin, int end, WorkFeedback& feedback,
                        const std::function<void(int)>& body, const std::function<void(int done)>& done,
                        IndexCost cost) {
  if (end <= begin) return feedback.StopRequested();
  if (!parallel) {
    for (int i = begin; i < end; ++i) {
      if (feedback.StopRequested()) return true;
      body(i);
      if (done) done(i + 1 - begin);
      if (feedback.Cancelled()) {
        feedback.RequestStop();
        return true;
      }
    }
    return feedback.StopRequested();
  }
  std::atomic<int> finished{0};
  if (cost == IndexCost::kShort) {
    using Clock = std::chrono::steady_clock;
    const std::thread::id caller = std::this_thread::get_id();
    bool stopped = false;
    auto lastPoll = Clock::now();
    tbb::parallel_for(begin, end, [&](int i) {
      body(i);
      finished.fetch_add(1, std::memory_order_relaxed);
      if (std::this_thread::get_id() != caller) return;
      const auto now = Clock::now();
      if (now - lastPoll < std::chrono::milliseconds(25)) return;
      lastPoll = now;
      if (done) done(finished.load(std::memory_order_relaxed));
      if (!stopped && feedback.Cancelled()) {
        feedback.RequestStop();
        stopped = true;
      }
    });
    if (done) done(end - begin);
    return stopped || feedback.StopRequested();
  }
  std::atomic<bool> over{false};
  std::exception_ptr failure;
  std::mutex mutex;
  std::condition_variable wake;
  // The workers run off this thread, which stays free to poll.
  std::thread work([&] {
    try {
      PolledLoopArena().execute([&] {
        tbb::parallel_for(begin, end, [&](int i) {
          body(i);
          finished.fetch_add(1, std::memory_order_relaxed);
        });
      });
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      over = true;
    }
    wake.notify_all();
  });
  bool stopped = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(25), [&] { return over.load(); });
    }
    if (over) break;
    if (done) done(finished.load(std::memory_order_relaxed));
    if (!stopped && feedback.Cancelled()) {
      // The flag tells the workers; it stays set for the caller.
      feedback.RequestStop();
      stopped = true;
    }
  }
  work.join();
  if (failure) std::rethrow_exception(failure);
  if (done) done(end - begin);
  return stopped || feedback.StopRequested();
}

bool GridBatchDriver::RunSlice(const GridBatchSteps& steps) {
  using Clock = std::chrono::steady_clock;
  auto lastShown = Clock::now();
  int pendingFirst = -1;
  auto show = [&](int last) {
    if (pendingFirst < 0 || !steps.shown) return;
    const auto start = Clock::now();
    steps.shown(pendingFirst, last);
    pendingFirst = -1;
    lastShown = Clock::now();
    shownCost_ = std::chrono::duration<double>(lastShown - start).count();
  };
  for (int r0 = 0; r0 < rows_ && !stopped_; r0 += batchRows_) {
    const int r1 = std::min(rows_, r0 + batchRows_);
    const int first = r0 * cols_, last = r1 * cols_;
    // A node the work did not reach (stopped in order) counts as no point.
    std::fill(done_.begin(), done_.begin() + (last - first), static_cast<signed char>(0));
    const auto batchStart = Clock::now();
    const bool polledStop = ForEachIndexPolled(
        parallel_, first, last, feedback_,
        [&](int i) { done_[std::size_t(i - first)] = static_cast<signed char>(steps.compute(i)); },
        [&](int finished) {
          // Nodes of the batch count in the progress as they finish.
          const int share = int(std::int64_t(finished) * withData_ / std::max(1, cols_ * rows_));
          feedback_.Progress(float(count_ + share) / float(total_));
        },
        shortNodes_ ? IndexCost::kShort : IndexCost::kLong);
    // Nodes that take a few hundredths of a second at most are shared with
    // this thread (it then polls that often); longer ones go back to the
    // workers alone.
    const double batchSeconds = std::chrono::duration<double>(Clock::now() - batchStart).count();
    const int threads = parallel_ ? std::max(1, tbb::this_task_arena::max_concurrency()) : 1;
    const double perNode = batchSeconds * std::min(threads, last - first) / std::max(1, last - first);
    shortNodes_ = perNode < (shortNodes_ ? 0.05 : 0.02);
    for (int i = first; i < last; ++i) {
      const int done = done_[std::size_t(i - first)];
      if (done == 0) continue;
      if (done < 0) {
        stopped_ = true;
        continue;
      }
      ++count_;
      if (steps.store) steps.store(i);
    }
    if (polledStop) stopped_ = true;
    feedback_.Progress(float(count_) / float(total_));
    if (pendingFirst < 0) pendingFirst = first;
    // The results are shown twice a second at most, less often when showing
    // them takes long, so that most of the time goes to the work.
    const double since = std::chrono::duration<double>(Clock::now() - lastShown).count();
    const bool lastBatch = r1 >= rows_;
    if (lastBatch || since >= std::max(0.4, 4.0 * shownCost_)) show(last);
    if (feedback_.StopRequested() || feedback_.Cancelled()) stopped_ = true;
    if (stopped_) show(last);
  }
  return !stopped_;
}
