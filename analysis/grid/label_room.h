#pragma once
// Room for the value labels of a grid's nodes: where the nodes lie closer on
// the canvas than their labels are wide (or high), only an even lattice of
// them keeps its label (every k-th column of every m-th row, k and m as
// small as the labels allow), so that each value can be read instead of all
// running together. A last check takes no label that meets one taken before.
#include <unordered_map>
#include <utility>
#include <vector>

// A label's box on the canvas, in pixels.
struct LabelBox {
  float left = 0, top = 0, width = 0, height = 0;
};

// Whether two labels come closer than `gap` pixels.
bool LabelsMeet(const LabelBox& a, const LabelBox& b, float gap);

class LabelRoom {
 public:
  // `gap`: the clear pixels kept round each label.
  explicit LabelRoom(float gap) : gap_(gap) {}
  // True (and the box is taken) when it meets no box taken before.
  bool Take(const LabelBox& box);

 private:
  float gap_;
  float cell_ = 0;  // the side of the buckets, from the first box
  std::vector<LabelBox> boxes_;
  std::unordered_map<long long, std::vector<int>> buckets_;
  long long Key(int x, int y) const { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(y); }
};

// The steps (columns, rows) of the lattice of labels of a cols x rows grid,
// whose node c, r has the label boxes[r * cols + c] when shown[...] is set:
// the smallest column step at which no two labels of a row meet, then the
// smallest row step at which no two labels of those columns meet.
std::pair<int, int> LabelSteps(int cols, int rows, const std::vector<LabelBox>& boxes,
                               const std::vector<char>& shown, float gap);
