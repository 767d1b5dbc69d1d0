// Editing the grid: node selection states and the actions on them, the edit
// markers, dragging grid lines (with the elastic pull of their neighbours)
// and re-spacing selected lines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/grid/base_grid.h"
#include "common/draw3d.h"

namespace {

constexpr uint8_t kLineSelected = 1, kLineToDeselect = 2, kLineToSelect = 255;

int8_t CommitNode(int8_t s) {
  switch (s) {
    case kNodeToDeselect: return kNodeActive;
    case kNodeToSelect: return kNodeSelected;
    case kNodeHiddenToDeselect: return kNodeHidden;
    case kNodeHiddenToSelect: return kNodeHiddenSelected;
    default: return s;
  }
}

bool LineIsSelected(uint8_t s) { return s == kLineSelected || s == kLineToDeselect; }

// A selected node (hidden or not) marked to be deselected; others unchanged.
int8_t Deselected(int8_t s) {
  if (s == kNodeSelected) return kNodeToDeselect;
  if (s == kNodeHiddenSelected) return kNodeHiddenToDeselect;
  return s;
}

// A node not selected yet marked to be selected (hidden ones stay hidden).
int8_t Selected(int8_t s) {
  if (s == kNodeSelected || s == kNodeHiddenSelected) return s;
  return s < kNodeExcluded ? int8_t(kNodeHiddenToSelect) : int8_t(kNodeToSelect);
}

}  // namespace

int BaseGridClass::UpdateNodeSelection(int action) {
  if (action == 0) {
    for (GridNode& n : nodes) n.state = CommitNode(n.state);
    for (int a = 0; a < 3; ++a)
      for (GridLine& l : Lines(a)) l.state = l.state == kLineToDeselect ? 0 : l.state == kLineToSelect ? kLineSelected : l.state;
    if (canvas && editMode == 1) {
      Draw3DClass& d = *canvas;
      d.SetPen(d.cursorColour, psSolid, 1);
      for (int r = 0; r < header.rows; ++r)
        for (int c = 0; c < header.cols; ++c) {
          const int s = nodes[size_t(NodeIndex(c, r))].state;
          if (s == kNodeActive || s == kNodeExcluded) continue;
          Vector3D p;
          GridToDisplayPoint(float(c), float(r), &p);
          if (s == kNodeSelected || s == kNodeHiddenSelected) d.DrawSquareMarker(p.x, p.y, p.z, 0, -3.5f);
          if (s == kNodeHidden || s == kNodeHiddenSelected) d.DrawCrossMarker(p.x, p.y, p.z);
        }
    } else if (canvas && (editMode == 2 || editMode == 3)) {
      Draw3DClass& d = *canvas;
      d.SetPen(d.cursorColour, psSolid, 1);
      const float* mn = header.minExtent;
      for (const GridLine& l : linesX) d.DrawSquareMarker(l.position, mn[1], mn[2], l.state == 1, -3.5f);
      for (const GridLine& l : linesY) d.DrawSquareMarker(mn[0], l.position, mn[2], l.state == 1, -3.5f);
      for (const GridLine& l : linesZ) d.DrawSquareMarker(mn[0], mn[1], l.position, l.state == 1, -3.5f);
    }
    return 1;
  }
  for (GridNode& n : nodes) {
    switch (action) {
      case -100:
        if (n.state == kNodeSelected) n.state = kNodeHiddenSelected;
        break;
      case 99:
        if (n.state == kNodeHiddenSelected) n.state = kNodeSelected;
        break;
      case -99:
        if (n.state == kNodeSelected || n.state == kNodeHiddenSelected) n.state = kNodeExcluded;
        break;
      default:
        if (NodeHasData(n.state)) n.state = kNodeActive;
        break;
    }
  }
  return 1;
}

int BaseGridClass::DragNodeSelection(int x, int y, int action, int modifier, float pickRadius, int x0, int y0) {
  if (!canvas || !HasNodes()) return 0;
  const bool ctrl = modifier == 17;
  auto pixel = [&](int c, int r) {
    Vector3D p;
    GridToDisplayPoint(float(c), float(r), &p);
    float s[2];
    canvas->ModelToScreen(s, p.x, p.y, p.z);
    return std::pair<float, float>(s[0], s[1]);
  };
  if (action == -11) {
    const int left = std::min(x0, x), right = std::max(x0, x), top = std::min(y0, y), bottom = std::max(y0, y);
    int picked = 0;
    for (int r = 0; r < header.rows; ++r)
      for (int c = 0; c < header.cols; ++c) {
        int8_t& s = nodes[size_t(NodeIndex(c, r))].state;
        if (s == kNodeExcluded) continue;
        const auto [px, py] = pixel(c, r);
        const bool inside = px >= float(left) && px <= float(right) && py >= float(top) && py <= float(bottom);
        if (inside) {
          ++picked;
          if (ctrl) s = Deselected(s);
          else if (s < kNodeExcluded && s != kNodeHiddenSelected) s = kNodeHiddenToSelect;
          else if (s == kNodeActive) s = kNodeToSelect;
        } else if (modifier == 0) {
          s = Deselected(s);
        }
      }
    UpdateNodeSelection(0);
    return picked;
  }
  // The nearest node within the pick radius.
  int best = -1;
  float bestDistance = pickRadius;
  for (int r = 0; r < header.rows; ++r)
    for (int c = 0; c < header.cols; ++c) {
      if (nodes[size_t(NodeIndex(c, r))].state == kNodeExcluded) continue;
      const auto [px, py] = pixel(c, r);
      const float d = std::hypot(px - float(x), py - float(y));
      if (d < bestDistance) bestDistance = d, best = NodeIndex(c, r);
    }
  if (action == 0) return best >= 0 ? 1 : 0;
  for (int i = 0; i < int(nodes.size()); ++i) {
    int8_t& s = nodes[size_t(i)].state;
    if (s == kNodeExcluded) continue;
    if (i == best) {
      s = ctrl ? Deselected(s) : Selected(s);
    } else if (modifier == 0) {
      s = Deselected(s);
    }
  }
  UpdateNodeSelection(0);
  return best >= 0 ? 1 : 0;
}

int BaseGridClass::SelectNodes(int action, int ctrl) {
  (void)ctrl;
  if (editMode == 3) {
    for (int a = 0; a < 3; ++a)
      for (GridLine& l : Lines(a)) {
        const bool sel = LineIsSelected(l.state);
        if (action == -1 && sel) l.state = kLineToDeselect;
        else if (action == -2 && !sel) l.state = kLineToSelect;
        else if (action == -3) l.state = sel ? kLineToDeselect : kLineToSelect;
      }
    return UpdateNodeSelection(0);
  }
  for (GridNode& n : nodes) {
    const int s = n.state;
    if (s == kNodeExcluded) continue;
    switch (action) {
      case -15:
        if (s == kNodeHiddenSelected) n.state = kNodeHiddenToDeselect;
        else if (s == kNodeActive) n.state = kNodeToSelect;
        break;
      case -3:
        n.state = s == kNodeHidden ? kNodeHiddenToSelect : s == kNodeHiddenSelected ? kNodeHiddenToDeselect
                  : s == kNodeSelected ? kNodeToDeselect : kNodeToSelect;
        break;
      case -2:
        if (s < kNodeExcluded && s != kNodeHiddenSelected) n.state = kNodeHiddenToSelect;
        else if (s == kNodeActive) n.state = kNodeToSelect;
        break;
      case -1:
        if (s == kNodeHiddenSelected) n.state = kNodeHiddenToDeselect;
        else if (s == kNodeSelected) n.state = kNodeToDeselect;
        break;
      default: break;
    }
  }
  return UpdateNodeSelection(0);
}

void EvenlySpaceSelectedLines(GridLine* lines, int count) {
  int i = 0;
  while (i < count) {
    if (!LineIsSelected(lines[i].state)) {
      ++i;
      continue;
    }
    int j = i;
    while (j + 1 < count && LineIsSelected(lines[j + 1].state)) ++j;
    const int last = j == count - 1 ? count - 1 : j;
    if (last > i) {
      const float a = lines[i].position, b = lines[last].position;
      for (int k = i + 1; k < last; ++k) lines[k].position = a + (b - a) * float(k - i) / float(last - i);
    }
    i = j + 1;
  }
}

void FixedSpaceSelectedLines(GridLine* lines, int count, float spacing, float minGap) {
  for (int i = 1; i < count; ++i) {
    if (LineIsSelected(lines[i].state) && LineIsSelected(lines[i - 1].state))
      lines[i].position = lines[i - 1].position + spacing;
    lines[i].position = std::max(lines[i].position, lines[i - 1].position + minGap);
  }
}

void SineSpaceSelectedLines(GridLine* lines, int count, float minGap, int ctrl) {
  int i = 1;
  while (i < count) {
    lines[i].position = std::max(lines[i].position, lines[i - 1].position + minGap);
    if (!LineIsSelected(lines[i].state)) {
      ++i;
      continue;
    }
    const int j = i;
    int k = j + 1;
    while (k < count && LineIsSelected(lines[k].state)) ++k;
    if (k >= count) k = count - 1;
    const float a = lines[j].position, b = lines[k].position;
    for (int m = j + 1; m < k; ++m) {
      const double x = double(m - j) / double(k - j) * std::numbers::pi / 2.0;
      const double f = ctrl ? 1.0 - std::cos(x) : std::sin(x);
      lines[m].position = a + float(double(b - a) * f);
    }
    i = k + 1;
  }
}

void BaseGridClass::RespaceGridLines(int kind, float spacing, int ctrl) {
  for (int a = 0; a < 3; ++a) {
    std::vector<GridLine>& l = Lines(a);
    if (l.empty()) continue;
    if (kind == 0) EvenlySpaceSelectedLines(l.data(), int(l.size()));
    else if (kind == 1) FixedSpaceSelectedLines(l.data(), int(l.size()), std::max(spacing, minLineGap), minLineGap);
    else SineSpaceSelectedLines(l.data(), int(l.size()), minLineGap, ctrl);
  }
  AlignLinesToExtents();
  Hooks().Redraw();
}

void BaseGridClass::AlignLinesToExtents() {
  if (linesX.empty() || linesY.empty() || linesZ.empty()) return;
  for (int a = 0; a < 3; ++a) {
    std::vector<GridLine>& l = Lines(a);
    const float shift = header.minExtent[a] - l.front().position;
    if (std::fabs(shift) > 0.1f)
      for (GridLine& g : l) g.position += shift;
    for (size_t i = 1; i + 1 < l.size(); ++i) l[i].position = std::max(l[i].position, l[i - 1].position + minLineGap);
    header.maxExtent[a] = l.back().position;
  }
}

int BaseGridClass::DragLine(int axis, int line, float d, int elastic) {
  if (axis < 0 || axis > 2) return 0;
  std::vector<GridLine>& L = Lines(axis);
  const int n = int(L.size());
  if (line < 0 || line >= n) return 0;
  if (line == 0) {
    // The origin handle moves the whole grid along this axis.
    for (GridLine& l : L) l.position += d;
    header.minExtent[axis] += d;
    header.maxExtent[axis] += d;
    return 1;
  }
  const float m = header.minExtent[axis], oldM = header.maxExtent[axis], g = minLineGap;
  float M = oldM;
  float f = 1.0f;
  if (LineIsSelected(L[size_t(n - 1)].state) || line == n - 1) {
    M = std::max(oldM + d, m + float(n - 1) * g);
    if (oldM != m) f = (M - m) / (oldM - m);
  }
  const float reach = (M - m) * 0.25f;
  std::vector<float> before(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) before[size_t(i)] = L[size_t(i)].position;
  auto selected = [&](int i) { return LineIsSelected(L[size_t(i)].state) || i == line; };
  for (int i = 1; i < n; ++i) {
    float& p = L[size_t(i)].position;
    if (selected(i)) {
      if (i == n - 1) {
        p = M;
        continue;
      }
      p = std::max(before[size_t(i)] + d, m + float(i) * g);
      p = std::min(p, M - float(n - i - 1) * g);
    } else if (i != n - 1) {
      if (elastic && reach > 0.0f) {
        float pull = 0.0f;
        for (int dir : {1, -1}) {
          for (int k = i + dir; k > 0 && k < n; k += dir) {
            if (!selected(k)) continue;
            const float dist = std::fabs(before[size_t(k)] - before[size_t(i)]);
            if (dist < reach) pull += float(std::cos(dist / reach * std::numbers::pi / 2.0)) * d;
            break;
          }
        }
        p = before[size_t(i)] + pull;
      }
      p = m + (p - m) * f;
      p = std::max(p, L[size_t(i - 1)].position + g);
    }
  }
  for (int i = n - 2; i >= 0; --i) L[size_t(i)].position = std::min(L[size_t(i)].position, L[size_t(i + 1)].position - g);
  header.maxExtent[axis] = M;
  AlignLinesToExtents();
  return 1;
}
