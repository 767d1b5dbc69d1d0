#pragma once
// The batch loop of the calculations over the analysis grid's nodes. The
// GUI thread drives batches of whole rows (enough nodes to keep every core
// busy); each batch's nodes are computed in parallel on TBB (or in order),
// then stored in node order, so results and reductions repeat a serial run
// exactly; between batches progress is shown and Esc polled.
//
//   GridBatchDriver driver(grid, feedback, parallel, slices);
//   std::vector<MyResult> out(driver.NodeCount());
//   for (int s = 0; s < slices && !driver.Stopped(); ++s) {
//     ...                                          // the slice's plane or period
//     driver.RunSlice({.compute = [&](int i) { ...; return 1; },   // on workers
//                      .store = [&](int i) { ... out[i] ... },     // in node order
//                      .shown = [&](int first, int last) { redraw(); }});
//   }
//   if (driver.Stopped()) ...                      // leave the results partial
#include <algorithm>
#include <functional>
#include <vector>

class BaseGridClass;
class WorkFeedback;

// Runs body(i) for i in [begin, end): on TBB when parallel, else in order.
void ForEachIndex(bool parallel, int begin, int end, const std::function<void(int)>& body);

// The same for long work that must hear Esc while it runs: the calling
// thread keeps polling `feedback` (every few tens of milliseconds, so the
// window repaints and Esc is seen at once) while the workers compute, and
// a stop request reaches the body through the feedback's flag, which the
// body reads. `done(count)` reports on the calling thread how many indices
// are finished. In order (not parallel) the poll runs between indices.
// True when the work was asked to stop (the flag is then left set).
// Indices that each take well under the poll interval (`IndexCost::kShort`)
// are shared with the calling thread, which polls between the ones it
// takes: handing the work to other threads costs each call a start-up that
// short work notices. Long ones leave the calling thread free to poll.
enum class IndexCost { kLong, kShort };
bool ForEachIndexPolled(bool parallel, int begin, int end, WorkFeedback& feedback,
                        const std::function<void(int)>& body, const std::function<void(int done)>& done = {},
                        IndexCost cost = IndexCost::kLong);

// What a calculation does with a batch; nodes are numbered row * cols + col.
struct GridBatchSteps {
  // Computes one node (on a worker when parallel): 1 computed, 0 no point
  // there, -1 stopped part way (the run then ends after this batch).
  std::function<int(int node)> compute;
  // Takes a computed node's result, on the calling thread in node order.
  std::function<void(int node)> store;
  // After batches' results are stored and the progress shown: the nodes
  // [first, last) are done (redraw, legend, marks). Called at most every
  // few tenths of a second (a redraw of a large grid takes its time) and
  // after the slice's last batch.
  std::function<void(int first, int last)> shown;
};

class GridBatchDriver {
 public:
  // Zeroes every node's values and vector and counts the nodes that have a
  // point, for the progress over `slices` passes.
  GridBatchDriver(BaseGridClass& grid, WorkFeedback& feedback, bool parallel, int slices = 1);

  // One pass over the nodes; false when stopped (Esc between batches or a
  // node that stopped), and no further pass then runs.
  bool RunSlice(const GridBatchSteps& steps);

  bool Stopped() const { return stopped_; }
  // Nodes with a point (in one slice), and nodes stored over all slices.
  int NodesWithData() const { return withData_; }
  int Count() const { return count_; }
  // Nodes of the grid (rows * cols).
  int NodeCount() const { return cols_ * rows_; }
  // Nodes of one batch at most: a batch's nodes are [k B, (k + 1) B) for a
  // whole number k, so node i's place in a table of the batch is i % B. A
  // calculation keeps its results per batch in such a table (a table of
  // the whole grid took seconds to allocate on large grids before the
  // first Esc poll).
  int BatchNodes() const { return std::max(1, batchRows_ * cols_); }

 private:
  BaseGridClass& grid_;
  WorkFeedback& feedback_;
  bool parallel_;
  int cols_ = 0, rows_ = 0;
  int batchRows_ = 1;
  int withData_ = 0;
  int total_ = 1;
  int count_ = 0;
  bool stopped_ = false;
  double shownCost_ = 0.0;  // seconds the last `shown` took
  // Whether the nodes of the last batch were short enough for the calling
  // thread to take its share of the next (polling between its nodes).
  bool shortNodes_ = false;
  std::vector<signed char> done_;  // of the batch's nodes
};
