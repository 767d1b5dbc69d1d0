/*
 * Decides which value labels can be drawn without running into each other. LabelSteps picks an
 * even lattice from the boxes of the whole grid, while LabelRoom takes labels one at a time and
 * remembers them in buckets. LabelsMeet is the test behind both.
 */
#include "analysis/grid/label_room.h"

#include <algorithm>
#include <cmath>

// Standing exactly the gap apart does not count as meeting: boxes 10 wide at left 0 and 12 stay
// clear with a gap of 2, since 12 < 12 fails.
bool LabelsMeet(const LabelBox& a, const LabelBox& b, float gap) {
  return a.left - gap < b.left + b.width && b.left < a.left + a.width + gap && a.top - gap < b.top + b.height &&
         b.top < a.top + a.height + gap;
}

bool LabelRoom::Take(const LabelBox& box) {
  const float left = box.left - gap_, top = box.top - gap_;
  const float right = box.left + box.width + gap_, bottom = box.top + box.height + gap_;
  // The first box, gap included, fixes the bucket size for good; the floor of 1 keeps the
  // divisions below from zero.
  if (cell_ <= 0) cell_ = std::max({1.0f, box.width + 2 * gap_, box.height + 2 * gap_});
  const int x0 = int(std::floor(left / cell_)), x1 = int(std::floor(right / cell_));
  const int y0 = int(std::floor(top / cell_)), y1 = int(std::floor(bottom / cell_));
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      const auto found = buckets_.find(Key(x, y));
      if (found == buckets_.end()) continue;
      // A refused box leaves nothing behind, since boxes are stored only after this search.
      for (int i : found->second)
        if (LabelsMeet(box, boxes_[size_t(i)], gap_)) return false;
    }
  const int index = int(boxes_.size());
  boxes_.push_back(box);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) buckets_[Key(x, y)].push_back(index);
  return true;
}

std::pair<int, int> LabelSteps(int cols, int rows, const std::vector<LabelBox>& boxes,
                               const std::vector<char>& shown, float gap) {
  if (cols <= 0 || rows <= 0 || boxes.size() < size_t(cols) * size_t(rows) || shown.size() < boxes.size())
    return {1, 1};
  auto at = [cols](int c, int r) { return size_t(r) * size_t(cols) + size_t(c); };
  // Whether the labels `step` apart along a row (or a column) stay clear.
  auto clear = [&](int step, bool alongRow, int across) {
    const int length = alongRow ? cols : rows, lines = alongRow ? rows : cols;
    for (int line = 0; line < lines; line += alongRow ? 1 : across)
      for (int i = 0; i + step < length; i += step) {
        const size_t a = alongRow ? at(i, line) : at(line, i);
        const size_t b = alongRow ? at(i + step, line) : at(line, i + step);
        if (shown[a] && shown[b] && LabelsMeet(boxes[a], boxes[b], gap)) return false;
      }
    return true;
  };
  int columnStep = 1;
  while (columnStep < cols && !clear(columnStep, true, 1)) ++columnStep;
  // Only the columns kept above are checked, so the rows can often stay closer.
  int rowStep = 1;
  while (rowStep < rows && !clear(rowStep, false, columnStep)) ++rowStep;
  return {columnStep, rowStep};
}
