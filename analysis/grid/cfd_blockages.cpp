/*
 * Turns the surfaces of a model into flags on the cells of a volume grid. CalcCFDBlockages resets
 * the cells, casts rays one row at a time into a hit list per ray, and gives each cell the hit
 * nearest its lower line. RecordCellObject stores that object's number in the cell and derives the
 * flags from its type and material. ApplyCFDObjectsToCells then replays the stored numbers, adds
 * the point objects and runs the fill, so it can be called again without casting. Only the casting
 * runs in parallel; cells are written by the calling thread.
 */
#include "analysis/grid/cfd_blockages.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <utility>

#include "analysis/grid/base_grid.h"
#include "common/random15.h"
#include "common/work_feedback.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace {

struct Hit {
  int object;
  Vector3D point;
};

// The axes of the three passes: the ray runs along `along`; the cells of
// one ray are spanned by (a, b), in the order the passes walk them.
struct PassAxes {
  // The record field is the pass number that RecordCellObject expects, which differs from the
  // row's place in the table: the second row casts along x and records as 2.
  int along, a, b, record;
};
constexpr PassAxes kPasses[3] = {
    {2, 0, 1, 0},  // z: columns (x, y); recorded as pass 0
    {0, 2, 1, 2},  // x: rays for each (z, y); recorded as pass 2
    {1, 0, 2, 1},  // y: rays for each (x, z); recorded as pass 1
};

// Hit slots for a ray, growing with the model. Cast reads at most one less than this, so 10000
// objects allow 127 hits a ray.
int RayCapacity(int objects) {
  if (objects < 1001) return 64;
  if (objects < 10001) return 128;
  if (objects < 100001) return 256;
  return 512;
}

void Cast(RayBuffer& rays, const Vector3D& from, const Vector3D& to, std::vector<Hit>& out) {
  out.clear();
  rays.SetRayOrigin(0, to.x, to.y, to.z);
  rays.SetRayDirection(0, from.x, from.y, from.z);
  // Hits are numbered from 1, so the highest index that fits is capacity - 1; the clamp keeps the
  // loop inside the buffer.
  const int n = std::min(rays.CastRay(0), rays.capacity - 1);
  for (int k = 1; k <= n; ++k) out.push_back({rays.GetHitObject(k), rays.GetHitPoint(k)});
}

float Coordinate(const Vector3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

// The object is stored as its index plus one, which leaves 0 to mean none: object 41 is held as
// 42. The index must be valid, as it is not checked here. Returning 0 leaves the cell's flags and
// value as they were.
int RecordCellObject(const Model3DClass& model, GridCell3D& cell, int b, int pass) {
  const float held = float(b + 1);
  if (pass == 1) {
    if (CellZObject(cell) == held) return 0;
    CellYObject(cell) = held;
  } else if (pass == 2) {
    if (CellYObject(cell) == held || CellZObject(cell) == held) return 0;
    CellXObject(cell) = held;
  } else {
    CellZObject(cell) = held;
  }
  const ObjectData& o = model.objects[b];
  // Flags are built from nothing and replace the old ones, so the object recorded last decides the
  // cell's kind and value, and any fill result in the cell is lost.
  int32_t flags = 0;
  if (o.type == kVoid) flags |= kCellVoid;
  if (o.type == kWindow) flags |= kCellWindow;
  if (o.type == kPointType) flags |= kCellSolid;
  // A window is a surface as well as a window. A void or an appliance gets none of these three
  // flags, and a point type is solid without being a surface, so it does not stop a fill scan.
  if (o.type != kVoid && o.type != kPointType && o.type != kAppliance) flags |= kCellSolid | kCellSurface | kCellBlocked;
  const int m = o.material;
  if (CfdPresent(ElementPropertyOf(m, kCfdPressureCoefficient))) flags |= kCellPressure;
  if (CfdPresent(ElementPropertyOf(m, kCfdHeatGains))) flags |= kCellHeatGain;
  if (CfdPresent(ElementPropertyOf(m, kCfdOutflowRate))) flags |= kCellOutflow;
  if (CfdPresent(ElementPropertyOf(m, kCfdInflowRate))) flags |= kCellInflow;
  if (CfdPresent(ElementPropertyOf(m, kCfdContaminantGains))) flags |= kCellContaminant;
  cell.cellFlags = flags;
  CellValue(cell) = o.Value(4);
  return 1;
}

int CalcCFDBlockages(BaseGridClass& grid, Model3DClass& model, AnalysisClass& engine, CFDSettings& s,
                     WorkFeedback& feedback, const CfdRun& run) {
  if (grid.Init3DData(grid.LineCount(0), grid.LineCount(1), grid.LineCount(2)) != 1) return 0;
  grid.ClearValues();
  grid.SetTitle("CFD Input Data");
  grid.SetChannelName(1, "Surface Temp", "('C)", 0);
  grid.SetChannelName(2, "Outflow", "(m/s)", 0);
  grid.SetChannelName(3, "Inflow", "(g/s)", 0);
  s.options |= kCfdCalculated;
  // Cells that no ray reaches keep this internal temperature as their value.
  for (GridCell3D& c : grid.cells) {
    c = GridCell3D{};
    CellValue(c) = s.intTemp;
  }
  const int n[3] = {grid.LineCount(0), grid.LineCount(1), grid.LineCount(2)};
  const int capacity = RayCapacity(model.GetObjectCount());
  // Done once before any RayBuffer is made, since the worker threads share this engine.
  if (run.search == CandidateSearch::kIndexed) engine.PrepareRayIndex();
  feedback.Status("Determining Blockages...", "");
  feedback.Progress(0.0f);
  const double total = std::max(1.0, double(n[0]) * n[1] * 3);
  double done = 0;
  bool stopped = false;
  for (int pass = 0; pass < 3 && !stopped; ++pass) {
    const PassAxes& ax = kPasses[pass];
    const int along = ax.along, a = ax.a, b = ax.b;
    const int rowsA = n[a] - 1, rowsB = n[b] - 1, cellsAlong = n[along] - 1;
    // The three counts cover all three axes, so an axis with fewer than two lines makes every pass
    // skip.
    if (rowsA < 1 || rowsB < 1 || cellsAlong < 1) continue;
    const std::vector<GridLine>& lines = grid.Lines(along);
    // One list for each ray of a row. A ray writes only its own list, so the threads need no lock,
    // and Cast empties the list before refilling it for the next row.
    std::vector<std::vector<Hit>> hits{size_t(rowsB)};
    // One row of rays (fixed a) at a time: cast in parallel, recorded in order.
    for (int ia = 0; ia < rowsA && !stopped; ++ia) {
      auto castOne = [&](int ib, RayBuffer& rays) {
        float f[3] = {0, 0, 0};
        // The half steps aim the ray through the cell centres: in the z pass, ia = 2 and ib = 7
        // give the grid position (2.5, 7.5, 0).
        f[a] = float(ia) + 0.5f;
        f[b] = float(ib) + 0.5f;
        Vector3D P;
        grid.Cell3DToModel(f[0], f[1], f[2], &P);
        Vector3D from = P, to = P;
        // Both points are moved back below the first line, so a surface lying exactly on that line
        // is still ahead of them.
        if (along == 0) from.x -= 1000.0f, to.x -= 5.0f;
        if (along == 1) from.y -= 1000.0f, to.y -= 5.0f;
        if (along == 2) from.z -= 1000.0f, to.z -= 5.0f;
        std::vector<Hit>& out = hits[size_t(ib)];
        Cast(rays, from, to, out);
        if (out.empty()) {
          // Nudged sideways once: a ray along an edge may slip between surfaces.
          Random15 random(MixSeed(uint32_t(pass + 1), uint32_t(ia), uint32_t(ib)));
          // The seed depends only on pass, row and ray, so the shift is the same whichever thread
          // casts the ray.
          const float da = (random.NextFraction() - 0.5f) * 10.0f, db = (random.NextFraction() - 0.5f) * 10.0f;
          // Both points get the same shift on the two cross axes, which keeps the ray parallel to
          // its own axis.
          float* fa = a == 0 ? &from.x : a == 1 ? &from.y : &from.z;
          float* fb = b == 0 ? &from.x : b == 1 ? &from.y : &from.z;
          float* ta = a == 0 ? &to.x : a == 1 ? &to.y : &to.z;
          float* tb = b == 0 ? &to.x : b == 1 ? &to.y : &to.z;
          *fa += da, *ta += da, *fb += db, *tb += db;
          Cast(rays, from, to, out);
        }
      };
      if (run.parallel) {
        tbb::parallel_for(tbb::blocked_range<int>(0, rowsB), [&](const tbb::blocked_range<int>& r) {
          // Each block of rays has its own buffer, because a buffer holds the current ray and its
          // hits.
          RayBuffer rays(engine);
          rays.AllocRayBuffer(capacity);
          rays.SetCandidateSearch(run.search);
          for (int ib = r.begin(); ib != r.end(); ++ib) castOne(ib, rays);
        });
      } else {
        RayBuffer rays(engine);
        rays.AllocRayBuffer(capacity);
        rays.SetCandidateSearch(run.search);
        for (int ib = 0; ib < rowsB; ++ib) castOne(ib, rays);
      }
      for (int ib = 0; ib < rowsB; ++ib) {
        const std::vector<Hit>& h = hits[size_t(ib)];
        for (int k = 0; k < cellsAlong; ++k) {
          const float lo = lines[size_t(k)].position, hi = lines[size_t(k) + 1].position;
          int best = -1;
          float bestDistance = 0.0f;
          for (size_t e = 0; e < h.size(); ++e) {
            const float c = Coordinate(h[e].point, along);
            // Both ends count as inside, so a hit exactly on a shared line falls in both
            // neighbouring cells. The line positions must ascend, or no hit can match.
            if (c < lo || c > hi) continue;
            // The hit closest to the lower line wins, and a tie keeps the earlier one. In a cell
            // from 1000 to 2000, hits at 1200 and 1700 record the object at 1200.
            if (best < 0 || c - lo < bestDistance) {
              best = int(e);
              bestDistance = c - lo;
            }
          }
          if (best < 0) continue;
          int idx[3];
          idx[along] = k;
          idx[a] = ia;
          idx[b] = ib;
          GridCell3D& cell = grid.cells[size_t(grid.Cell3DIndex(idx[0], idx[1], idx[2]))];
          // The recording must stay the first operand: it has to happen even when no marker is
          // set.
          if (RecordCellObject(model, cell, h[size_t(best)].object, ax.record) && run.marker) {
            float f[3] = {0, 0, 0};
            f[a] = float(ia) + 0.5f;
            f[b] = float(ib) + 0.5f;
            f[along] = float(k);
            Vector3D m;
            grid.Cell3DToModel(f[0], f[1], f[2], &m);
            run.marker(m);
          }
        }
      }
      done += rowsB;
      // The total is an estimate from the x and y line counts, so a tall grid can pass it: 10 x 10
      // x 100 lines give 300 against 1863 rays. Hence the cap at 1.
      feedback.Progress(float(std::min(1.0, done / total)));
      // Checked after a whole row has been recorded, so a stop never leaves a row half done.
      if (feedback.Cancelled()) stopped = true;
    }
  }
  ApplyCFDObjectsToCells(grid, model, s);
  // The grid now shows its volume as CFD cells (the plan and 3-D views draw them).
  grid.volumeMode = kVolumeCells;
  feedback.Progress(-1.0f);
  feedback.Status("Done...", "");
  s.valid = 1;
  s.options &= ~kCfdFillChanged;
  return 1;
}

namespace {

// One step of a fill scan: 1 at a surface cell (the scan stops there unless
// it toggles).
bool ScanFillCell(GridCell3D& c, bool& state, bool toggle) {
  // Returns true to end the scan. The state says whether open cells are to be blocked; a surface
  // cell keeps its flags and, when toggling, flips the state for the cells after it.
  if (c.cellFlags & kCellSurface) {
    if (!toggle) return true;
    state = !state;
    return false;
  }
  if (state || (c.cellFlags & kCellSolid)) c.cellFlags |= kCellBlocked;
  else c.cellFlags &= ~kCellBlocked;
  return false;
}

}  // namespace

int ApplyCFDObjectsToCells(BaseGridClass& grid, const Model3DClass& model, CFDSettings& s) {
  s.options |= kCfdCalculated | kCfdEqualise;
  const int nx = grid.LineCount(0), ny = grid.LineCount(1), nz = grid.LineCount(2);
  // The stored volume must match the line counts, otherwise the cells are left untouched.
  if (grid.cells.size() != size_t(nx) * ny * nz) return 1;
  const int objects = model.GetObjectCount();
  auto cell = [&](int i, int j, int k) -> GridCell3D& { return grid.cells[size_t(grid.Cell3DIndex(i, j, k))]; };
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        GridCell3D& c = cell(i, j, k);
        if (c.cellFlags & kCellSolid) c.cellFlags |= kCellBlocked;
        // Undoes the plus one of RecordCellObject: an empty slot gives -1 and is skipped, as is a
        // number beyond the present object count. The z object is replayed last, so its flags win
        // where a cell holds several.
        const int y = int(CellYObject(c)) - 1, x = int(CellXObject(c)) - 1, z = int(CellZObject(c)) - 1;
        if (y >= 0 && y < objects) RecordCellObject(model, c, y, 1);
        if (x >= 0 && x < objects) RecordCellObject(model, c, x, 2);
        if (z >= 0 && z < objects) RecordCellObject(model, c, z, 0);
      }
  for (int o = 0; o < objects; ++o) {
    const ObjectData& ob = model.objects[o];
    // Only objects with both the point and the line bit and without the surface bit go on; they
    // are placed by their first node.
    if ((ob.flags & kObjSurface) || (ob.flags & (kObjPoint | kObjLine)) != (kObjPoint | kObjLine)) continue;
    if (model.IsZoneFlagSet(ob.zone, kZoneOff) || ob.NodeCount() < 1) continue;
    const Vector3D p = model.nodes[ob.firstNode].position;
    int i = 0, j = 0, k = 0;
    if (!grid.FindCell3D(p.x, p.y, p.z, &i, &j, &k)) continue;
    GridCell3D& c = cell(i, j, k);
    // A cell that already has flags is left alone, so a surface takes precedence over a point
    // object, and the first point object to set a flag keeps the cell.
    if (c.cellFlags != 0) continue;
    const int m = ob.material;
    if (CfdPresent(ElementPropertyOf(m, kCfdPressureCoefficient))) c.cellFlags |= kCellPressure;
    if (CfdPresent(ElementPropertyOf(m, kCfdHeatGains))) c.cellFlags |= kCellHeatGain;
    if (CfdPresent(ElementPropertyOf(m, kCfdOutflowRate))) c.cellFlags |= kCellOutflow;
    if (CfdPresent(ElementPropertyOf(m, kCfdInflowRate))) c.cellFlags |= kCellInflow;
    if (CfdPresent(ElementPropertyOf(m, kCfdContaminantGains))) c.cellFlags |= kCellContaminant;
  }
  const int cx = nx - 1, cy = ny - 1, cz = nz - 1;
  if (cx < 1 || cy < 1 || cz < 1) return 1;
  const bool toggle = s.options & kCfdFillToggle;
  if (s.options & kCfdFillInOut) {
    const bool outside = s.options & kCfdFillOutside;
    for (GridCell3D& c : grid.cells) {
      // The start is the opposite of what the scans do: all blocked when they open cells from the
      // outside, all but the solid cells open when they block from the outside.
      if (!outside || (c.cellFlags & kCellSolid)) c.cellFlags |= kCellBlocked;
      else c.cellFlags &= ~kCellBlocked;
    }
    // Each line of cells is scanned from both ends inward.
    auto scan = [&](int count, auto at) {
      // Without toggling, a line of 7 cells with surfaces at 2 and 5 is opened at 0 and 1 from the
      // front and at 6 from the back; 3 and 4 stay blocked. With outside set, 0, 1 and 6 are
      // blocked instead.
      bool state = outside;
      for (int t = 0; t < count; ++t)
        if (ScanFillCell(at(t), state, toggle)) break;
      state = outside;
      for (int t = count - 1; t >= 0; --t)
        if (ScanFillCell(at(t), state, toggle)) break;
    };
    for (int k = 0; k < cz; ++k)
      for (int i = 0; i < cx; ++i) scan(cy, [&](int j) -> GridCell3D& { return cell(i, j, k); });
    for (int k = 0; k < cz; ++k)
      for (int j = 0; j < cy; ++j) scan(cx, [&](int i) -> GridCell3D& { return cell(i, j, k); });
    // When toggling, no scan stops early and each rewrites the open cells, so this last direction
    // decides them.
    for (int i = 0; i < cx; ++i)
      for (int j = 0; j < cy; ++j) scan(cz, [&](int k) -> GridCell3D& { return cell(i, j, k); });
  } else if (s.options & kCfdFillCovered) {
    for (int i = 0; i < cx; ++i)
      for (int j = 0; j < cy; ++j) {
        bool covered = false;
        // Walks down from the top: with five layers and a surface at 3, layers 2, 1 and 0 are
        // blocked and 4 is unchanged.
        for (int k = cz - 1; k >= 0; --k) {
          GridCell3D& c = cell(i, j, k);
          if (c.cellFlags & kCellSurface) covered = true;
          else if (covered) c.cellFlags |= kCellBlocked;
        }
      }
  }
  return 1;
}
