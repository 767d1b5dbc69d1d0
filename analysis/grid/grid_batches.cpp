#include "analysis/grid/grid_batches.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <iterator>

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
  done_.assign(std::size_t(std::max(0, cols_ * rows_)), 0);
}

bool GridBatchDriver::RunSlice(const GridBatchSteps& steps) {
  for (int r0 = 0; r0 < rows_ && !stopped_; r0 += batchRows_) {
    const int r1 = std::min(rows_, r0 + batchRows_);
    const int first = r0 * cols_, last = r1 * cols_;
    ForEachIndex(parallel_, first, last, [&](int i) { done_[std::size_t(i)] = static_cast<signed char>(steps.compute(i)); });
    for (int i = first; i < last; ++i) {
      const int done = done_[std::size_t(i)];
      if (done == 0) continue;
      if (done < 0) {
        stopped_ = true;
        continue;
      }
      ++count_;
      if (steps.store) steps.store(i);
    }
    feedback_.Progress(float(count_) / float(total_));
    if (steps.shown) steps.shown(first, last);
    if (feedback_.Cancelled()) stopped_ = true;
  }
  return !stopped_;
}
