// Editing the grid: node selection states and the actions on them, the edit
// markers, dragging grid lines (with the elastic pull of their neighbours)
// and re-spacing selected lines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/grid/base_grid.h"
#include "common/draw3d.h"

namespace {

// Line states: 0 is not selected and 1 selected, while 2 and 255 are pending marks that
// UpdateNodeSelection(0) turns into 0 and 1.
constexpr uint8_t kLineSelected = 1, kLineToDeselect = 2, kLineToSelect = 255;
constexpr TColor kLineBlue = 0xFF0000;
constexpr TColor kMarkerMagenta = 0xFF00FF;

// Turns a pending node mark into the settled state it stands for. Settled states pass through
// unchanged, so committing twice does no harm.
int8_t CommitNode(int8_t s) {
  switch (s) {
    case kNodeToDeselect: return kNodeActive;
    case kNodeToSelect: return kNodeSelected;
    case kNodeHiddenToDeselect: return kNodeHidden;
    case kNodeHiddenToSelect: return kNodeHiddenSelected;
    default: return s;
  }
}

// A line marked for deselection still counts as selected until the marks are committed, while one
// marked for selection does not count yet. Code that reads the selection between marking and
// committing therefore sees the old one.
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
  // The hidden states are those below kNodeExcluded. An excluded node would fall on the visible
  // side and be brought back, so callers must skip excluded nodes first.
  return s < kNodeExcluded ? int8_t(kNodeHiddenToSelect) : int8_t(kNodeToSelect);
}

}  // namespace

// Action 0 commits pending marks of nodes and lines and draws the markers. The other actions
// change node states without drawing: -100 hides the selected nodes, 99 shows hidden selected ones
// again, -99 excludes selected nodes, hidden or not, and any other value makes nodes with data
// active.
int BaseGridClass::UpdateNodeSelection(int action) {
  if (action == 0) {
    for (GridNode& n : nodes) n.state = CommitNode(n.state);
    for (int a = 0; a < 3; ++a)
      for (GridLine& l : Lines(a)) l.state = l.state == kLineToDeselect ? 0 : l.state == kLineToSelect ? kLineSelected : l.state;
    DrawNodeMarkers();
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

void BaseGridClass::DrawNodeMarkers() {
  if (!canvas) return;
  Draw3DClass& d = *canvas;
  if (editMode == 1) {
    d.SetPen(d.cursorColour, psSolid, 1);
    for (int r = 0; r < header.rows; ++r)
      for (int c = 0; c < header.cols; ++c) {
        const int s = nodes[size_t(NodeIndex(c, r))].state;
        // Plain active nodes and excluded ones get no marker. Of the rest, a selected node has a
        // square, a hidden one a cross, and a hidden selected one both.
        if (s == kNodeActive || s == kNodeExcluded) continue;
        Vector3D p;
        GridToDisplayPoint(float(c), float(r), &p);
        if (s == kNodeSelected || s == kNodeHiddenSelected) d.DrawSquareMarker(p.x, p.y, p.z, 0, -3.5f);
        if (s == kNodeHidden || s == kNodeHiddenSelected) d.DrawCrossMarker(p.x, p.y, p.z);
      }
    return;
  }
  if ((editMode != 2 && editMode != 3) || linesX.empty() || linesY.empty() || linesZ.empty()) return;
  const float* mn = header.minExtent;
  const float* mx = header.maxExtent;
  const int view = d.view.kind;
  // The grid lines on the faces of the grid box through its minimum corner.
  d.SetPen(kLineBlue, psSolid, 1);
  // Lines of an axis are left out in the view that looks along that axis, where they would all
  // fall on one another.
  if (view != kSideElevation)
    for (const GridLine& l : linesX) {
      d.DrawLine3D(l.position, mn[1], mn[2], l.position, mx[1], mn[2]);
      d.DrawLine3D(l.position, mn[1], mn[2], l.position, mn[1], mx[2]);
    }
  if (view != kFrontElevation)
    for (const GridLine& l : linesY) {
      d.DrawLine3D(mn[0], l.position, mn[2], mx[0], l.position, mn[2]);
      d.DrawLine3D(mn[0], l.position, mn[2], mn[0], l.position, mx[2]);
    }
  if (view != kPlan)
    for (size_t i = 1; i < linesZ.size(); ++i) {
      const float z = linesZ[i].position;
      d.DrawLine3D(mn[0], mn[1], z, mx[0], mn[1], z);
      d.DrawLine3D(mn[0], mn[1], z, mn[0], mx[1], z);
    }
  // The handles, filled while their line is selected.
  d.SetPen(editMode == 3 && IsDisplayFlagSet(kGridElasticDrag) ? kMarkerMagenta : d.cursorColour, psSolid, 1);
  for (const LineHandleRef& h : EditHandles()) {
    const Vector3D p = LineHandle(h.axis, h.line);
    d.DrawSquareMarker(p.x, p.y, p.z, LineIsSelected(Lines(h.axis)[size_t(h.line)].state) ? 1 : 0, -3.5f);
  }
  d.DrawBox(mn[0], mn[1], mn[2], mx[0], mx[1], mx[2], 1, 0);
}

Vector3D BaseGridClass::LineHandle(int axis, int line) const {
  const float* mn = header.minExtent;
  const std::vector<GridLine>& l = Lines(axis);
  const float at = l.empty() ? mn[axis] : l[size_t(std::clamp(line, 0, int(l.size()) - 1))].position;
  if (axis == 0) return {at, mn[1], mn[2]};
  if (axis == 1) return {mn[0], at, mn[2]};
  return {mn[0], mn[1], at};
}

// The order matters to DragLineSelection: in mode 2 entry 0 is the origin handle, and it is
// recognised by that index. Mode 3 lists all lines, x first, then y, then z.
std::vector<BaseGridClass::LineHandleRef> BaseGridClass::EditHandles() const {
  std::vector<LineHandleRef> out;
  if (linesX.empty() || linesY.empty() || linesZ.empty()) return out;
  if (editMode == 2) {
    // The origin corner and the far line of each axis.
    out = {{0, 0}, {0, int(linesX.size()) - 1}, {1, int(linesY.size()) - 1}, {2, int(linesZ.size()) - 1}};
  } else if (editMode == 3) {
    for (int a = 0; a < 3; ++a)
      for (int i = 0; i < int(Lines(a).size()); ++i) out.push_back({a, i});
  }
  return out;
}

// Handles hovering, clicks and selection bands for grid lines. Returns 0 when no handle is hit, 1
// for a hit and 2 when the line hit was selected already; a band in mode 3 returns 1 in any case.
// Action 0 only tests, and -11 is a band from (x0, y0) to (x, y).
int BaseGridClass::DragLineSelection(int x, int y, int action, int modifier, float pickRadius, int x0, int y0) {
  if (!canvas || linesX.empty() || linesY.empty() || linesZ.empty()) return 0;
  const bool ctrl = modifier == 17;
  // Actions -1, -2 and -3 (deselect all, select all, invert) need no position, so they go straight
  // to SelectNodes.
  if (editMode == 3 && (action == -1 || action == -2 || action == -3)) {
    SelectNodes(action, ctrl ? 1 : 0);
    return 1;
  }
  const std::vector<LineHandleRef> handles = EditHandles();
  auto pixel = [&](const LineHandleRef& h) {
    const Vector3D p = LineHandle(h.axis, h.line);
    float s[2];
    canvas->ModelToScreen(s, p.x, p.y, p.z);
    return std::pair<float, float>(s[0], s[1]);
  };
  auto state = [&](const LineHandleRef& h) -> uint8_t& { return Lines(h.axis)[size_t(h.line)].state; };
  // The band may be dragged in any direction, so its corners are put in order first.
  const int left = std::min(x0, x), right = std::max(x0, x), top = std::min(y0, y), bottom = std::max(y0, y);
  auto inside = [&](const LineHandleRef& h) {
    const auto [px, py] = pixel(h);
    return px >= float(left) && px <= float(right) && py >= float(top) && py <= float(bottom);
  };
  auto pick = [&](const LineHandleRef& h) {
    dragAxis = h.axis;
    dragLine = h.line;
  };
  // In mode 3 a plain band replaces the selection, Ctrl takes the lines inside out of it, and any
  // other modifier adds to it. The last line newly marked becomes the one to drag.
  if (action == -11 && editMode == 3) {
    for (const LineHandleRef& h : handles) {
      uint8_t& s = state(h);
      if (inside(h)) {
        if (ctrl) {
          if (s == kLineSelected) s = kLineToDeselect;
        } else if (!LineIsSelected(s)) {
          s = kLineToSelect;
          pick(h);
        }
      } else if (modifier == 0 && s == kLineSelected) {
        s = kLineToDeselect;
      }
    }
    UpdateNodeSelection(0);
    return 1;
  }
  int best = -1;
  if (action == -11) {
    // Mode 2: the band counts as a click on the last handle inside it.
    for (int i = 0; i < int(handles.size()); ++i)
      if (inside(handles[size_t(i)])) best = i;
  } else {
    float nearest = pickRadius;
    for (int i = 0; i < int(handles.size()); ++i) {
      if (editMode == 2 && ctrl && i == 0) continue;  // the origin is not picked with Ctrl
      const auto [px, py] = pixel(handles[size_t(i)]);
      const float d = std::hypot(px - float(x), py - float(y));
      if (d < nearest) nearest = d, best = i;
    }
  }
  if (best < 0) return 0;
  const LineHandleRef h = handles[size_t(best)];
  uint8_t& picked = state(h);
  // Hovering reports what a click would hit without changing any state. In mode 2 the origin gives
  // 1 even when its line is selected.
  if (action == 0) {
    if (editMode == 2 && best == 0) return 1;
    return LineIsSelected(picked) ? 2 : 1;
  }
  int result = 1;
  auto deselectOthers = [&] {
    for (int a = 0; a < 3; ++a)
      for (GridLine& l : Lines(a))
        if (&l.state != &picked && LineIsSelected(l.state)) l.state = kLineToDeselect;
  };
  if (editMode == 2) {
    deselectOthers();
    if (LineIsSelected(picked)) result = 2;
    else picked = kLineToSelect;
  } else {
    const bool selected = LineIsSelected(picked) || (h.line == 0 && LineIsSelected(linesX[0].state));
    // A plain click on a line already selected keeps the whole selection, so that a group can be
    // dragged by any of its members. The result 2 tells the caller so.
    if (modifier == 0 && selected) {
      result = 2;
    } else {
      if (ctrl) {
        if (LineIsSelected(picked)) picked = kLineToDeselect;
      } else if (!LineIsSelected(picked)) {
        picked = kLineToSelect;
      }
      if (modifier == 0) deselectOthers();
    }
  }
  // Marks are committed before returning, so that the drag that follows finds the new line among
  // the selected ones.
  UpdateNodeSelection(0);
  pick(h);
  return result;
}

// Moves lines by the cursor's step since the last call, not since the start of the drag: from x =
// 10 to 12 the step is 2. dragLast must hold the starting point before the first call, and
// dragAxis and dragLine come from the selection step.
int BaseGridClass::DragGridLines(const Vector3D& cursor, int elastic) {
  if ((editMode != 2 && editMode != 3) || dragAxis < 0 || dragAxis > 2) return 0;
  if (linesX.empty() || linesY.empty() || linesZ.empty()) return 0;
  const float delta[3] = {cursor.x - dragLast.x, cursor.y - dragLast.y, cursor.z - dragLast.z};
  if (dragLine == 0) {
    // The origin handle moves the whole grid.
    for (int a = 0; a < 3; ++a) {
      // The lines and both extents move together. Were minExtent left behind, AlignLinesToExtents
      // would shift the lines back to it.
      for (GridLine& l : Lines(a)) l.position += delta[a];
      header.minExtent[a] += delta[a];
      header.maxExtent[a] += delta[a];
    }
  } else {
    DragLine(dragAxis, dragLine, delta[dragAxis], elastic);
  }
  dragLast = cursor;
  AlignLinesToExtents();
  return 1;
}

// Node selection by click or band; modes 2 and 3 pass the call on to the grid lines. A band
// returns how many nodes lie inside it, including those already selected or being deselected; a
// click or a hover returns 1 or 0.
int BaseGridClass::DragNodeSelection(int x, int y, int action, int modifier, float pickRadius, int x0, int y0) {
  if (editMode == 2 || editMode == 3) return DragLineSelection(x, y, action, modifier, pickRadius, x0, y0);
  if (!canvas || !HasNodes()) return 0;
  const bool ctrl = modifier == 17;
  if (action == -1 || action == -2 || action == -3 || action == -15) return SelectNodes(action, ctrl ? 1 : 0);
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
          // Without a modifier the band replaces the selection, so selected nodes outside it are
          // dropped.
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
  // Action 0 asks whether a node is within reach and leaves the states alone.
  if (action == 0) return best >= 0 ? 1 : 0;
  for (int i = 0; i < int(nodes.size()); ++i) {
    int8_t& s = nodes[size_t(i)].state;
    if (s == kNodeExcluded) continue;
    // With no node in reach `best` is -1 and matches no index, so a plain click on empty space
    // deselects everything.
    if (i == best) {
      s = ctrl ? Deselected(s) : Selected(s);
    } else if (modifier == 0) {
      s = Deselected(s);
    }
  }
  UpdateNodeSelection(0);
  return best >= 0 ? 1 : 0;
}

// Applies one action to all lines in mode 3, or otherwise to all nodes, by setting pending marks
// and then committing them. Excluded nodes are passed over, so neither selecting all nor inverting
// brings them back.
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
        // Leaves the visible nodes selected and the hidden ones not: hidden selected nodes lose
        // their selection, and active ones gain it.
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

// Spreads the lines of each unbroken selected run evenly between the run's two ends, which stay
// put: selected lines at 0, 1, 5 and 9 move to 0, 3, 6 and 9. Runs of one or two lines have
// nothing between their ends and do not change.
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
    // When the run reaches the last line, that line is the end point. If the run is that line
    // alone, k equals j and the loop below does not run, so there is no division by zero.
    if (k >= count) k = count - 1;
    const float a = lines[j].position, b = lines[k].position;
    for (int m = j + 1; m < k; ++m) {
      const double x = double(m - j) / double(k - j) * std::numbers::pi / 2.0;
      // Halfway between 0 and 10 the sine gives 7.07, with gaps that narrow towards the end; with
      // Ctrl the cosine form gives 2.93, with gaps that widen.
      const double f = ctrl ? 1.0 - std::cos(x) : std::sin(x);
      lines[m].position = a + float(double(b - a) * f);
    }
    i = k + 1;
  }
}

// Respaces the selected lines on all three axes: kind 0 evenly, 1 by a fixed spacing, anything
// else by the sine. The fixed spacing is raised to minLineGap if it is smaller.
void BaseGridClass::RespaceGridLines(int kind, float spacing, int ctrl) {
  for (int a = 0; a < 3; ++a) {
    std::vector<GridLine>& l = Lines(a);
    if (l.empty()) continue;
    if (kind == 0) EvenlySpaceSelectedLines(l.data(), int(l.size()));
    else if (kind == 1) FixedSpaceSelectedLines(l.data(), int(l.size()), std::max(spacing, minLineGap), minLineGap);
    else SineSpaceSelectedLines(l.data(), int(l.size()), minLineGap, ctrl);
  }
  // The spacing functions work on bare lines and know nothing of the extents. This call restores
  // the gaps between inner lines, which the even and sine spacing do not check, and brings
  // maxExtent up to date.
  AlignLinesToExtents();
  Hooks().Redraw();
}

// Makes the lines and extents agree again after an edit. minExtent leads and the first line
// follows it, whereas maxExtent is taken from the last line.
void BaseGridClass::AlignLinesToExtents() {
  if (linesX.empty() || linesY.empty() || linesZ.empty()) return;
  for (int a = 0; a < 3; ++a) {
    std::vector<GridLine>& l = Lines(a);
    const float shift = header.minExtent[a] - l.front().position;
    // The axis moves as a whole, keeping its spacing, and differences up to 0.1 are left as they
    // are.
    if (std::fabs(shift) > 0.1f)
      for (GridLine& g : l) g.position += shift;
    // Going upwards, a line is compared with its neighbour's corrected position, so one push can
    // carry on: 0, 1, 1.01 with a gap of 0.1 becomes 0, 1, 1.1. The last line is not moved here.
    for (size_t i = 1; i + 1 < l.size(); ++i) l[i].position = std::max(l[i].position, l[i - 1].position + minLineGap);
    header.maxExtent[a] = l.back().position;
  }
}

// Moves line `line` and all selected lines of the axis by d, then fits the others in between. Line
// order and minLineGap limit how far a line can go. With `elastic`, unselected lines near a moved
// one are drawn along.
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
    // The end cannot come closer than n - 1 gaps from the start: 5 lines from 0 with a gap of 0.5
    // need at least 2.
    M = std::max(oldM + d, m + float(n - 1) * g);
    // When the last line moves, the unselected lines scale with the grid: an end going from 10 to
    // 12 gives 1.2, and a line at 5 goes to 6. A grid of zero length keeps the factor at 1.
    if (oldM != m) f = (M - m) / (oldM - m);
  }
  const float reach = (M - m) * 0.25f;
  // Positions before the drag are kept because the loop overwrites them as it goes; distances and
  // shifts must not depend on which neighbours have moved already.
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
  // The loop above only pushes lines upwards, so one may now stand too close to, or beyond, a line
  // fixed above it. Going down from the last line restores the gaps from that side.
  for (int i = n - 2; i >= 0; --i) L[size_t(i)].position = std::min(L[size_t(i)].position, L[size_t(i + 1)].position - g);
  header.maxExtent[axis] = M;
  AlignLinesToExtents();
  return 1;
}
