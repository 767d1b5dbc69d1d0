/*
 * Lays the analysis grid over closed surfaces of the model and marks which nodes carry data. The
 * order is fixed: questions about a volume or results already there, the box around the surfaces,
 * the extents and line positions, then a pass testing each node against the selected surfaces. All
 * of it is written into the grid passed in, and mode steers the stages, falling from 1 to 0 when
 * offsets can't be allocated. Progress, messages and Esc go through the grid's hooks.
 */
#include "analysis/grid/grid_fit.h"

#include <algorithm>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "common/geometry.h"
#include "model/model3d.h"

namespace {

bool IsFitSurface(Model3DClass& model, int o, bool selectedOnly) {
  const ObjectData* d = model.GetObject(o);
  return d && (d->flags & kObjSurface) && (d->flags & kObjClosed) && d->NodeCount() > 2 &&
         (!selectedOnly || d->state == kSelected);
}

}  // namespace

int FitGridToSelection(BaseGridClass& grid, Model3DClass& model, const GridFitCanvas& canvas, int mode,
                       const std::function<void(int mode)>& extentsFitted) {
  GridHooks fallback;
  GridHooks& h = grid.hooks ? *grid.hooks : fallback;
  if (!grid.HasNodes() && grid.Resize(-1, -1, -1) != 1) return 0;
  bool fitExtents = true;
  if (!grid.cells.empty()) {
    // Yes drops the volume. Any answer but Yes or Cancel keeps it, and in mode 1 the extents with
    // it, so that only offsets and node states follow the surfaces.
    const int answer = ConfirmGridChange(grid, mode == 1 ? 1 : 0);
    if (answer == GridHooks::kAnswerCancel) return 0;
    if (answer == GridHooks::kAnswerYes) grid.Free3DData();
    else if (mode == 1) fitExtents = false;
  } else if (grid.resultsPresent && ConfirmGridChange(grid, 293) != GridHooks::kAnswerOk) {
    return 0;
  }
  std::vector<int> surfaces;
  for (int o = 0; o < model.GetObjectCount(); ++o)
    if (IsFitSurface(model, o, true)) surfaces.push_back(o);
  const bool anySelected = !surfaces.empty();
  const int cols = grid.header.cols, rows = grid.header.rows;
  // Widened to 64 bits before multiplying, so a large grid can't overflow. 26 columns by 10 rows
  // over one surface make 260 and show progress; 25 by 10 make 250 and don't.
  const bool status = int64_t(cols) * rows * int64_t(surfaces.size()) > 250;
  if (status) {
    h.Status("Fitting Grid...", "");
    h.Progress(0.0f);
  }
  if (mode < 1) {
    grid.offsetsOn = 0;
  } else if (grid.AllocOffsets() == 1) {
    grid.offsetsOn = 1;
  } else {
    mode = 0;
  }
  // The extents: the selected surfaces, or every closed surface when no
  // object at all is selected. A selection without surfaces (lines only)
  // boxes nothing: the canvas's extents are taken below.
  bool anyObjectSelected = false;
  for (int o = 0; o < model.GetObjectCount() && !anyObjectSelected; ++o)
    anyObjectSelected = model.objects[o].state == kSelected;
  std::vector<int> boxed = surfaces;
  if (!anyObjectSelected)
    for (int o = 0; o < model.GetObjectCount(); ++o)
      if (IsFitSurface(model, o, false)) boxed.push_back(o);
  float mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
  for (size_t i = 0; i < boxed.size(); ++i) {
    float a[3], b[3];
    model.GetObjectExtents(boxed[i], a, b, 0);
    for (int k = 0; k < 3; ++k) {
      // The first box seeds the bounds; starting from the zeros would stretch them to the origin.
      mn[k] = i ? std::min(mn[k], a[k]) : a[k];
      mx[k] = i ? std::max(mx[k], b[k]) : b[k];
    }
  }
  int n = int(boxed.size());
  if (fitExtents) {
    const float cmin[3] = {canvas.modelMin.x, canvas.modelMin.y, canvas.modelMin.z};
    const float cmax[3] = {canvas.modelMax.x, canvas.modelMax.y, canvas.modelMax.z};
    const float step[3] = {canvas.gridStep.x, canvas.gridStep.y, canvas.gridStep.z};
    if (n == 0) {
      for (int k = 0; k < 3; ++k) {
        // With nothing to box, a fifth of the canvas comes off either side: 0 to 10000 with a step
        // of 1000 gives 2000 to 8000.
        const float shrink = RoundToStep(0.2f * (cmax[k] - cmin[k]), step[k]);
        mn[k] = cmin[k] + shrink;
        mx[k] = cmax[k] - shrink;
      }
      mn[2] = 0.0f;
    }
    bool failed = false;
    if (mode == -1) {
      for (int k = 0; k < 3; ++k) failed |= mx[k] - mn[k] <= 0.1f;
      grid.FreeOffsets();
      // Zero sends the node pass into its first branch, so a 3-D fit leaves every node active.
      n = 0;
    } else {
      const int normal = grid.NormalAxis(), ca = grid.ColumnAxis(), ra = grid.RowAxis();
      mn[normal] = cmin[normal];
      mx[normal] = cmax[normal];
      failed = mx[ca] - mn[ca] <= 0.1f || mx[ra] - mn[ra] <= 0.1f;
      if (!failed) {
        // Half a cell comes off each side, which puts the nodes at cell centres: 0 to 1000 with 5
        // columns loses 100 per side, and the nodes stand at 100, 300, 500, 700 and 900.
        const float insetC = (mx[ca] - mn[ca]) / float(cols * 2), insetR = (mx[ra] - mn[ra]) / float(rows * 2);
        mn[ca] += insetC, mx[ca] -= insetC;
        mn[ra] += insetR, mx[ra] -= insetR;
      }
    }
    if (failed) {
      if (status) h.ClearStatus();
      h.Message("Fit failed - one or more of the selected axis resulted in a zero distance.", GridHooks::kOk,
                GridHooks::kIconStop);
      return 0;
    }
    for (int k = 0; k < 3; ++k) {
      grid.header.minExtent[k] = mn[k];
      grid.header.maxExtent[k] = mx[k];
      std::vector<GridLine>& lines = grid.Lines(k);
      const int count = int(lines.size());
      for (int i = 0; i < count; ++i)
        lines[size_t(i)].position = count > 1 ? mn[k] + float(i) * (mx[k] - mn[k]) / float(count - 1) : mn[k];
    }
    if (extentsFitted) {
      extentsFitted(mode);
      // Clearing the old values redraws the views, which puts "Idle" in the
      // status bar: the nodes are still to be marked.
      if (status) {
        h.Status("Fitting Grid...", "");
        h.Progress(0.0f);
      }
    }
  }
  // The nodes: enabled over a selected surface, else without data.
  if (!anySelected || n == 0) {
    for (GridNode& node : grid.nodes) node.state = kNodeActive;
  } else {
    const int normal = grid.NormalAxis();
    for (int r = 0; r < rows; ++r) {
      if (status) h.Progress(float(r + 1) / float(rows));
      // Esc ends only the marking: finished rows keep their new states, later rows their old ones,
      // and the fit still returns 1.
      if (h.CheckEscape()) break;
      for (int c = 0; c < cols; ++c) {
        Vector3D p;
        grid.GridToDisplayPoint(float(c), float(r), &p);
        Vector3D q = p;
        float* qn = normal == 0 ? &q.x : normal == 1 ? &q.y : &q.z;
        *qn += 1000.0f;
        bool hit = false;
        Vector3D at = p;
        for (int o : surfaces) {
          const Vector3D x = model.IntersectObjectPlane(o, p, q);
          if (model.IsPointInObject(o, x, 1)) {
            hit = true;
            at = x;
            break;
          }
        }
        if (mode == 1) {
          const Vector3D off = hit ? at : p;
          grid.SetOffsetFromPoint(c, r, off.x, off.y, off.z);
        }
        // Hidden is -100, below the -98 limit of NodeHasData, so shading and contours pass over
        // the node.
        grid.SetNodeFlag(c, r, hit ? kNodeActive : kNodeHidden);
      }
    }
  }
  if (status) h.ClearStatus();
  if (!fitExtents && grid.volumeMode != kVolumeNone) grid.Update3DSlice(0, 1);
  return 1;
}
