/*
 * Turns the cell grid into the text of the solver's geometry file, section by section, and writes
 * it together with a control file that is fixed apart from its header. GeoWriter gathers the text
 * and holds the lookups and row writers; WriteCFDInputFiles runs the sections in file order. The
 * cells carry state from one section to the next: kCellWritten marks cells that were given a row,
 * so that sections testing it pass them by, and the wind inflow leaves amounts in the lee cells
 * for the outflow section. CfdSolverArguments needs the file names that a successful write puts in
 * the result.
 */
#include "analysis/grid/cfd_solver_files.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_blockages.h"
#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "common/numeric_edit.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace {


// Gathers the geometry text in memory, so that nothing reaches the disk until every section is
// done. It keeps references to the grid, model and settings, which must outlive it, and marks the
// grid's cells while it writes.
class GeoWriter {
 public:
  GeoWriter(BaseGridClass& g, const Model3DClass& m, CFDSettings& s) : g_(g), m_(m), s_(s) {
    for (int a = 0; a < 3; ++a) n_[a] = g.LineCount(a);
  }
  std::string text;

  void Put(const std::string& t) { text += t; }
  // There is no range check here: callers keep i, j and k inside the grid. The result is a
  // reference into the grid, so changed flags are seen by the sections that follow.
  GridCell3D& Cell(int i, int j, int k) { return g_.cells[size_t(g_.Cell3DIndex(i, j, k))]; }
  float Line(int a, int i) const { return g_.Lines(a)[size_t(i)].position; }
  // Lines bound the cells, so an axis with 21 lines has 20 cells. The cell array is sized by the
  // line counts, which leaves an extra entry at the end of each axis that the loops must not
  // reach.
  int Cells(int a) const { return n_[a] - 1; }
  // The file counts from 1 and takes first and last index per axis; a row covers a single cell, so
  // cell (0, 2, 4) gives "1, 1, 3, 3, 5, 5".
  std::string Range(int i, int j, int k) const {
    return FormatInCLocale("%d, %d, %d, %d, %d, %d", i + 1, i + 1, j + 1, j + 1, k + 1, k + 1);
  }
  // An index outside the model reads as 0, which CfdPresent then treats as no property, so callers
  // may pass an empty slot.
  float Prop(int object, int property) const {
    return object >= 0 && object < m_.GetObjectCount() ? ElementPropertyOf(m_.objects[object].material, property)
                                                       : 0.0f;
  }
  // The objects recorded in a cell: y, x, z held (index or -1).
  void Held(GridCell3D& c, int out[3]) const {
    // The slots store the object index plus 1, so that 0 means none: 8 is object 7 and 0 becomes
    // -1. A lee cell's slot can hold minus a wind flow, which also comes out below zero and so
    // names no object.
    out[0] = int(CellYObject(c)) - 1;
    out[1] = int(CellXObject(c)) - 1;
    out[2] = int(CellZObject(c)) - 1;
  }
  // The unit normal of the object (its outward side when reversed).
  Vector3D Direction(int object) const {
    const ObjectData& o = m_.objects[object];
    Vector3D nrm = o.plane.Normal();
    if (o.flags & kObjReversed) nrm = nrm * -1.0f;
    const float len = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z);
    // A degenerate plane gives the zero vector rather than a division by zero.
    return len > 0 ? nrm * (1.0f / len) : Vector3D(0, 0, 0);
  }
  bool PointObject(int o) const {
    const ObjectData& ob = m_.objects[o];
    // Both the point and the line flag must be set; either one alone does not count. The node
    // count is tested because PointCell reads the first node without checking, so call this before
    // PointCell.
    return !(ob.flags & kObjSurface) && (ob.flags & (kObjPoint | kObjLine)) == (kObjPoint | kObjLine) &&
           !m_.IsZoneFlagSet(ob.zone, kZoneOff) && ob.NodeCount() >= 1;
  }
  bool PointCell(int o, int& i, int& j, int& k) const {
    const Vector3D p = m_.nodes[m_.objects[o].firstNode].position;
    // The upper limits are tested as well, to drop the extra entry past the last real cell of an
    // axis.
    return g_.FindCell3D(p.x, p.y, p.z, &i, &j, &k) && i < Cells(0) && j < Cells(1) && k < Cells(2);
  }

  void Spacing(int a, const char* title) {
    Put(title);
    const int n = n_[a];
    // Joins equal steps into one row. Rows name 1-based lines, each with its distance from the
    // line before, so the first row starts at 2. Lines at 0, 100, 200 and 350 mm give "2, 3, 0.1"
    // and then "4, 4, 0.15".
    double d = n >= 2 ? Line(a, 1) - Line(a, 0) : 1.0;
    int start = 1;
    for (int m = 2; m <= n - 1; ++m) {
      const double e = Line(a, m) - Line(a, m - 1);
      // The step is compared with the first step of the run, not with the one just before, so
      // small differences cannot add up unnoticed along a run.
      if (std::fabs(e - d) > 0.01) {
        Put(FormatInCLocale("%d, %d, %g\n", start + 1, m, d * 0.001));
        start = m;
        // A change at the very last step has no later pass to write it, so its row is written at
        // once.
        if (m == n - 1) Put(FormatInCLocale("%d, %d, %g\n", m + 1, m + 1, e * 0.001));
        d = e;
      } else if (m == n - 1) {
        Put(FormatInCLocale("%d, %d, %g\n", start + 1, m + 1, d * 0.001));
      }
    }
    Put("0, 0, 0\n");
  }

  // Heat or contaminant gains of the cells with `flag`.
  void CellGains(int32_t flag, int property) {
    for (int i = 0; i < Cells(0); ++i)
      for (int j = 0; j < Cells(1); ++j)
        for (int k = 0; k < Cells(2); ++k) {
          GridCell3D& c = Cell(i, j, k);
          if (!(c.cellFlags & flag)) continue;
          // Only the z slot supplies gains here; objects in the other two slots are not asked.
          const int z = int(CellZObject(c)) - 1;
          if (z < 0) continue;
          // The factor 0.001 comes before the presence test, so a property of 0.001 or less in
          // size counts as none.
          const double gain = Prop(z, property) * 0.001;
          if (!CfdPresent(float(gain))) continue;
          int tk = k;
          // With the offset option, or where the cell itself carries a flow, the gain moves to a
          // neighbour in z: the cell above if it is neither blocked nor written, else the one
          // below. If neither is free, the gain is left out.
          if ((s_.options & kCfdOffsetGains) || (c.cellFlags & (kCellOutflow | kCellInflow))) {
            auto free = [&](int kk) {
              return kk >= 0 && kk < Cells(2) && kk != k && !(Cell(i, j, kk).cellFlags & (kCellBlocked | kCellWritten));
            };
            if (free(k + 1)) tk = k + 1;
            else if (free(k - 1)) tk = k - 1;
            else continue;
          }
          Put(Range(i, j, tk) + FormatInCLocale(", %g, 1, 1, 0\n", gain));
          Cell(i, j, tk).cellFlags |= kCellWritten;
        }
  }
  void PointGains(int property) {
    for (int o = 0; o < m_.GetObjectCount(); ++o) {
      int i, j, k;
      // The order of the tests matters: PointCell sets i, j and k, which the flag test then uses.
      // When several point objects share a cell, the first one with the property gets the row and
      // the mark stops the others.
      if (!PointObject(o) || !PointCell(o, i, j, k) || (Cell(i, j, k).cellFlags & kCellWritten)) continue;
      const float v = Prop(o, property);
      if (!CfdPresent(v)) continue;
      Put(Range(i, j, k) + FormatInCLocale(", %g, 0, 0, 0\n", double(v)));
      Cell(i, j, k).cellFlags |= kCellWritten;
    }
  }
  // The faces of a slot towards the neighbours that are other, unblocked cells.
  void Faces(int slot, int i, int j, int k, const std::function<void(int face)>& write) {
    // Face numbers follow from slot and side: slot 0 has faces 1 and 2, slot 1 has 3 and 4, slot 2
    // has 5 and 6. Slot 2 towards k + 1 is 2 * 2 + 1 + 1 = 6. Neighbours beyond the grid give no
    // face.
    const int axis = slot == 0 ? 0 : slot == 1 ? 1 : 2;  // y slot: faces 1, 2 across i
    for (int side = 0; side < 2; ++side) {
      int idx[3] = {i, j, k};
      idx[axis] += side == 0 ? -1 : 1;
      if (idx[axis] < 0 || idx[axis] >= Cells(axis)) continue;
      if (Cell(idx[0], idx[1], idx[2]).cellFlags & kCellBlocked) continue;
      write(2 * slot + side + 1);
    }
  }

  BaseGridClass& g_;
  const Model3DClass& m_;
  CFDSettings& s_;
  // Line counts taken at construction; the grid's lines must not change while the writer is in
  // use.
  int n_[3];
};

}  // namespace

// Besides writing the files, this changes its arguments: monitor cell and wind direction are
// brought into range in `s`, and conflicting flags are cleared in the grid's cells.
int WriteCFDInputFiles(BaseGridClass& grid, const Model3DClass& model, CFDSettings& s, const CfdFileInputs& in,
                       const std::string& path, CfdFileResult& r, std::string& error) {
  CNumericLocale cLocale;
  // Clears the totals and file names of an earlier run, since the sections below add to them.
  r = {};
  std::string geo = path, con = path;
  SetFileExtension(geo, "geo", 1);
  SetFileExtension(con, "con", 1);
  const int nx = grid.LineCount(0), ny = grid.LineCount(1), nz = grid.LineCount(2);
  // Two lines on each axis are the least that make a cell, and the array must match the line
  // counts for the cell indexing to hold.
  if (grid.cells.size() != size_t(nx) * ny * nz || nx < 2 || ny < 2 || nz < 2) {
    error = "There is no CFD cell grid to write: run the CFD grid analysis first.";
    return 0;
  }
  ApplyCFDObjectsToCells(grid, model, s);
  GeoWriter w(grid, model, s);
  w.Put("ORIELUX: > Ventara(GEOMETRY)");
  if (!in.projectJob.empty()) w.Put("\nPROJECT: " + in.projectJob);
  if (in.modelFile.size() >= 3) w.Put("\nMODEL: " + in.modelFile);
  w.Put("\nDATE: " + in.date + "\n");
  int32_t* monitor[3] = {&s.monitorX, &s.monitorY, &s.monitorZ};
  const int lines[3] = {nx, ny, nz};
  // The monitor cell counts from 1. A value outside the cells, such as the default 0, becomes the
  // middle one: 21 lines give 10. The new value stays in the caller's settings.
  for (int a = 0; a < 3; ++a)
    if (*monitor[a] < 1 || *monitor[a] > lines[a] - 1) *monitor[a] = lines[a] / 2;
  w.Put(FormatInCLocale("-------------- array sizes, ni nj nk\n%d, %d, %d\n", nx - 1, ny - 1, nz - 1));
  w.Put(FormatInCLocale("--------------- monitor i,j,k\n%d, %d, %d\n", s.monitorX, s.monitorY, s.monitorZ));
  w.Put("--------------- gravity (m/s2)\n0, 0, -9.81\n");
  w.Put(FormatInCLocale("--------------- external temp (C), external contaminant\n%g, %g\n", double(s.extTemp),
                        double(s.extContaminant)));
  w.Put(FormatInCLocale("--------------- fluid density (kg/m3), viscosity (poise)\n%g, %g\n", double(s.airDensity),
                        double(s.airViscosity)));
  w.Put(FormatInCLocale("--------------- initial domain temp (c)\n%g\n", double(s.intTemp)));
  w.Spacing(0, "--------------- x grid  i1 i2 distance (m)\n");
  w.Spacing(1, "--------------- y grid  j1 j2 distance (m)\n");
  w.Spacing(2, "--------------- z grid  k1 k2 distance (m)\n");
  const int cx = nx - 1, cy = ny - 1, cz = nz - 1;
  for (int k = 0; k < cz; ++k)
    for (int j = 0; j < cy; ++j)
      for (int i = 0; i < cx; ++i) {
        int32_t& f = w.Cell(i, j, k).cellFlags;
        // Settles conflicts before any section reads the flags. A pressure cell loses its gains
        // and flows, so 4 + 8 + 32 = 44 becomes 4; a cell with both inflow and outflow keeps the
        // inflow, so 48 becomes 32.
        if (f >= 2 && (f & kCellPressure)) f &= ~(kCellHeatGain | kCellOutflow | kCellInflow | kCellContaminant);
        else if ((f & kCellInflow) && (f & kCellOutflow)) f &= ~kCellOutflow;
      }
  w.Put("--------------- grid blockages i1, i2, j1, j2, k1, k2, value\n");
  for (int k = 0; k < cz; ++k)
    for (int j = 0; j < cy; ++j)
      for (int i = 0; i < cx; ++i) {
        GridCell3D& c = w.Cell(i, j, k);
        if (!(c.cellFlags & (kCellBlocked | kCellSolid))) continue;
        w.Put(w.Range(i, j, k) + ", 0.0\n");
        // Blockages come first, so the mark keeps these cells out of the flow, pressure and
        // surface temperature sections.
        c.cellFlags |= kCellWritten;
      }
  w.Put("0, 0, 0, 0, 0, 0, 0.0\n");
  // This section is written empty, with just its closing row of zeros.
  w.Put("--------------- face blockages i1, i2, j1, j2, k1, k2, fu, fv, fw\n0, 0, 0, 0, 0, 0, 0.0, 0.0, 0.0\n");

  // Inflows.
  w.Put("-------------------- inflow i1, i2, j1, j2, k1, k2, flow(m3/s), u,v,w(m/s) temp(c)\n");
  const bool horizontal = s.options & kCfdHorizontal;
  for (int i = 0; i < cx; ++i)
    for (int j = 0; j < cy; ++j)
      for (int k = 0; k < cz; ++k) {
        GridCell3D& c = w.Cell(i, j, k);
        if (!(c.cellFlags & kCellInflow) || (c.cellFlags & kCellWritten)) continue;
        // Grid lines are in millimetres; the factor turns the area into square metres.
        const double area = (w.Line(0, i + 1) - w.Line(0, i)) * (w.Line(1, j + 1) - w.Line(1, j)) * 0.000001;
        int held[3];
        w.Held(c, held);
        double rate = 0, temp = 0, u = 0, v = 0, ww = 0;
        int count = 0;
        for (int sl = 0; sl < 3; ++sl) {
          const int o = held[sl];
          if (o < 0 || o >= model.GetObjectCount()) continue;
          double rr = w.Prop(o, kCfdInflowRate);
          // An object without an inflow rate is left out of the mean, so it does not dilute rate
          // or temperature.
          if (!CfdPresent(float(rr))) continue;
          if (sl == 0 && horizontal && rr < 0.000001) rr = 0.000001;
          rate += rr;
          temp += w.Prop(o, kCfdInflowTemp);
          if (horizontal) {
            ww += area > 0 ? rr / area : 0.0;
          } else {
            const Vector3D d = w.Direction(o);
            u += d.x, v += d.y, ww += d.z;
          }
          ++count;
        }
        if (count == 0) continue;
        // Everything is a plain mean over the counted objects: rates 0.2 and 0.4 give 0.3.
        // Averaged normals are not made unit length again, so (1, 0, 0) and (0, 1, 0) give (0.5,
        // 0.5, 0).
        rate /= count, temp /= count, u /= count, v /= count, ww /= count;
        w.Put(w.Range(i, j, k) + FormatInCLocale(", %g, %g, %g, %g, %g\n", rate, u, v, ww, temp));
        c.cellFlags |= kCellWritten;
        // Wind is totalled apart from this, because the equalised outflows share out only this
        // sum.
        r.inflow += rate;
      }
  // Point objects come after the cells, so one lying in a cell that already has an inflow row adds
  // nothing.
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    int i, j, k;
    if (!w.PointObject(o) || !w.PointCell(o, i, j, k) || (w.Cell(i, j, k).cellFlags & kCellWritten)) continue;
    const double rate = w.Prop(o, kCfdInflowRate);
    if (!CfdPresent(float(rate))) continue;
    const ObjectData& ob = model.objects[o];
    Vector3D d(0, 0, 0);
    if (horizontal) {
      const Vector3D p = model.nodes[ob.firstNode].position;
      d = Vector3D(0, 0, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    } else if (ob.NodeCount() >= 2) {
      // The aim of the point object: from its first node to its second.
      Vector3D a = model.nodes[ob.firstNode + 1].position - model.nodes[ob.firstNode].position;
      const float len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
      if (len > 0) d = a * (1.0f / len);
    }
    w.Put(w.Range(i, j, k) + FormatInCLocale(", %g, %g, %g, %g, %g\n", rate, double(d.x), double(d.y), double(d.z),
                                             double(w.Prop(o, kCfdInflowTemp))));
    w.Cell(i, j, k).cellFlags |= kCellWritten;
    r.inflow += rate;
  }
  // Wind on the faces the wind blows onto, with its height profile.
  const bool wind = s.windSpeed > 0.0f;
  // Height in millimetres at which the wind reaches its full speed, and the exponent of the power
  // law below it; rougher terrain has a higher and slower profile.
  double gradient = 275000.0, exponent = 0.16;
  if (in.terrainClass == 2) gradient = 400000.0, exponent = 0.28;
  if (in.terrainClass == 3) gradient = 500000.0, exponent = 0.40;
  double windX = 0, windY = 0;
  if (wind) {
    while (s.windDir > 180.0f) s.windDir -= 360.0f;
    while (s.windDir < -180.0f) s.windDir += 360.0f;
    // Direction 0 blows towards +y and 90 towards +x, hence the 90 minus.
    const double a = (90.0 - s.windDir) * kPi / 180.0;
    windX = std::cos(a) * s.windSpeed, windY = std::sin(a) * s.windSpeed;
    // Rounding leaves tiny remainders at right angles; they are set to zero so that the file does
    // not carry them.
    if (std::fabs(windX) < 0.000001) windX = 0;
    if (std::fabs(windY) < 0.000001) windY = 0;
  }
  const bool southFace = s.windDir < -90.0f || s.windDir > 90.0f;  // inflow row j = ny - 2
  const bool westFace = s.windDir < 0.0f || s.windDir > 180.0f;    // inflow column i = nx - 2
  const int inRow = southFace ? ny - 2 : 0, leeRow = southFace ? 0 : ny - 2;
  const int inCol = westFace ? nx - 2 : 0, leeCol = westFace ? 0 : nx - 2;
  if (wind) {
    const double speed = s.windSpeed;
    // Cosine between the wind and a face's inward direction. The wind components already contain
    // the speed, so it is divided out again. At 60 degrees the row gets 0.5 and the column 0.866.
    auto faceCos = [&](double fx, double fy) {
      const double l = std::sqrt(fx * fx + fy * fy) * speed;
      return l > 0 ? (fx * windX + fy * windY) / l : 0.0;
    };
    const double cRow = faceCos(0, southFace ? -1000 : 1000);
    // The loops leave out the end cells and the bottom layer, so no corner cell takes wind from
    // both faces.
    for (int i = 1; i <= nx - 3; ++i)
      for (int k = 1; k <= nz - 2 && k < cz; ++k) {
        GridCell3D& c = w.Cell(i, inRow, k);
        // Any flag keeps the wind out, including the written mark of a point inflow.
        if (c.cellFlags != 0) continue;
        const double h = std::fabs((w.Line(2, k) + w.Line(2, k + 1)) / 2.0);
        // At a mean height of 10,000 mm over open terrain this is (10000 / 275000) ^ 0.16, about
        // 0.59, so a wind of 5 m/s gives about 2.9 m/s there.
        const double f = std::pow(h / gradient, exponent);
        const double a = (w.Line(0, i + 1) - w.Line(0, i)) * (w.Line(2, k + 1) - w.Line(2, k)) * 0.000001;
        const double flow = f * speed * (cRow * a);
        if (!CfdPresent(float(flow))) continue;
        w.Put(w.Range(i, inRow, k) +
              FormatInCLocale(", %g, %g, %g, %g, %g\n", flow, f * windX, f * windY, 0.0, double(s.extTemp)));
        c.cellFlags |= kCellWritten;
        CellWindInflow(c) = float(flow);
        // The opposite cell remembers the same amount, negated, for the outflow section. A
        // negative value cannot be mistaken for an object number, which is positive.
        CellYObject(w.Cell(i, leeRow, k)) = float(-flow);
        r.windInflow += flow;
      }
    const double cCol = faceCos(westFace ? -1000 : 1000, 0);
    for (int j = 1; j <= ny - 3; ++j)
      for (int k = 1; k <= nz - 2 && k < cz; ++k) {
        GridCell3D& c = w.Cell(inCol, j, k);
        if (c.cellFlags != 0) continue;
        const double h = std::fabs((w.Line(2, k) + w.Line(2, k + 1)) / 2.0);
        const double f = std::pow(h / gradient, exponent);
        const double a = (w.Line(1, j + 1) - w.Line(1, j)) * (w.Line(2, k + 1) - w.Line(2, k)) * 0.000001;
        const double flow = f * speed * (cCol * a);
        if (!CfdPresent(float(flow))) continue;
        w.Put(w.Range(inCol, j, k) +
              FormatInCLocale(", %g, %g, %g, %g, %g\n", flow, f * windX, f * windY, 0.0, double(s.extTemp)));
        c.cellFlags |= kCellWritten;
        CellWindInflow(c) = float(flow);
        CellYObject(w.Cell(leeCol, j, k)) = float(-flow);
        r.windInflow += flow;
      }
  }
  w.Put("0, 0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0\n");

  // Outflows.
  w.Put("-------------------- outflow i1, i2, j1, j2, k1, k2, flow (m3/s)\n");
  // Visits the outflow cells still without a row. Marks are set only by the callback, so a pass
  // that just counts leaves the same cells for the next one.
  auto outflowCells = [&](auto each) {
    for (int i = 0; i < cx; ++i)
      for (int j = 0; j < cy; ++j)
        for (int k = 0; k < cz; ++k) {
          GridCell3D& c = w.Cell(i, j, k);
          if ((c.cellFlags & kCellOutflow) && !(c.cellFlags & kCellWritten)) each(i, j, k, c);
        }
  };
  if (s.options & kCfdEqualise) {
    int count = 0;
    outflowCells([&](int, int, int, GridCell3D&) { ++count; });
    // Shares the object inflow evenly: 0.6 over 3 cells is 0.2 each. The objects' own outflow
    // rates are not read in this mode, and the max avoids a division by zero when there is no
    // outflow cell.
    const double each = r.inflow / std::max(count, 1);
    outflowCells([&](int i, int j, int k, GridCell3D& c) {
      w.Put(w.Range(i, j, k) + FormatInCLocale(", %g\n", -each));
      c.cellFlags |= kCellWritten;
      r.outflow += each;
    });
  } else {
    outflowCells([&](int i, int j, int k, GridCell3D& c) {
      int held[3];
      w.Held(c, held);
      double sum = 0;
      int count = 0;
      for (int o : held)
        if (o >= 0 && o < model.GetObjectCount()) sum += w.Prop(o, kCfdOutflowRate), ++count;
      const double mean = count ? sum / count : 0.0;
      if (!CfdPresent(float(mean))) return;
      // Outflows are written as negative numbers whatever the sign of the property, while the
      // total adds their size.
      w.Put(w.Range(i, j, k) + FormatInCLocale(", %g\n", -std::fabs(mean)));
      c.cellFlags |= kCellWritten;
      r.outflow += std::fabs(mean);
    });
    for (int o = 0; o < model.GetObjectCount(); ++o) {
      int i, j, k;
      if (!w.PointObject(o) || !w.PointCell(o, i, j, k) || (w.Cell(i, j, k).cellFlags & kCellWritten)) continue;
      const double rate = w.Prop(o, kCfdOutflowRate);
      if (!CfdPresent(float(rate))) continue;
      w.Put(w.Range(i, j, k) + FormatInCLocale(", %g\n", -std::fabs(rate)));
      w.Cell(i, j, k).cellFlags |= kCellWritten;
      r.outflow += std::fabs(rate);
    }
  }
  if (wind) {
    auto leeward = [&](int i, int j, int k) {
      GridCell3D& c = w.Cell(i, j, k);
      // Only an empty cell with an amount left by the windward loops gets a row. A lee cell in use
      // is passed over, and its share then shows up in the flow check.
      if (c.cellFlags != 0 || !(CellYObject(c) < -0.000001f)) return;
      w.Put(w.Range(i, j, k) + FormatInCLocale(", %g\n", double(CellYObject(c))));
      c.cellFlags |= kCellWritten;
      r.outflow += std::fabs(double(CellYObject(c)));
    };
    for (int i = 1; i <= nx - 3; ++i)
      for (int k = 1; k <= nz - 2 && k < cz; ++k) leeward(i, leeRow, k);
    for (int j = 1; j <= ny - 3; ++j)
      for (int k = 0; k < cz; ++k) leeward(leeCol, j, k);
  }
  w.Put("0, 0, 0, 0, 0, 0, 0.0\n");

  // Pressure bounds.
  w.Put("-------------------- pressure bounds i1, i2, j1, j2, k1, k2, face, cv, pext (Pa), flow exp\n");
  for (int i = 0; i < cx; ++i)
    for (int j = 0; j < cy; ++j)
      for (int k = 0; k < cz; ++k) {
        GridCell3D& c = w.Cell(i, j, k);
        if (!(c.cellFlags & kCellPressure) || (c.cellFlags & kCellWritten)) continue;
        int held[3];
        w.Held(c, held);
        for (int sl = 0; sl < 3; ++sl) {
          const int o = held[sl];
          if (o < 0 || o >= model.GetObjectCount() || !CfdPresent(w.Prop(o, kCfdPressureCoefficient))) continue;
          const double p = w.Prop(o, kCfdBoundaryPressure), e = w.Prop(o, kCfdFlowExponent),
                       cv = w.Prop(o, kCfdPressureCoefficient);
          w.Faces(sl, i, j, k, [&](int face) {
            w.Put(w.Range(i, j, k) + FormatInCLocale(", %d, %g, %g, %g\n", face, p, e, cv));
          });
        }
      }
  w.Put("0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0.0\n");

  w.Put("-------------------- internal heat gains i1, i2, j1, j2, k1, k2, flux (kw, kw/m2 or kw/m3), i,j,k\n");
  w.CellGains(kCellHeatGain, kCfdHeatGains);
  w.PointGains(kCfdHeatGains);
  w.Put("0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0\n");

  w.Put("-------------------- temperature/uval i1, i2, j1, j2, k1, k2, face (1:6), uval (kw/m2/c), temp(c)\n");
  for (int i = 0; i < cx; ++i)
    for (int j = 0; j < cy; ++j)
      for (int k = 0; k < cz; ++k) {
        GridCell3D& c = w.Cell(i, j, k);
        // Cells with a heat gain are left out, as are those an earlier section has marked.
        if (!(c.cellFlags & kCellSurface) || (c.cellFlags & (kCellHeatGain | kCellWritten))) continue;
        int held[3];
        w.Held(c, held);
        bool wrote = false;
        for (int sl = 0; sl < 3; ++sl) {
          const int o = held[sl];
          if (o < 0 || o >= model.GetObjectCount()) continue;
          const float t = model.objects[o].Value(4);
          // Zero counts as no temperature, so a surface at exactly 0 gets no row.
          if (!CfdPresent(t)) continue;
          w.Faces(sl, i, j, k, [&](int face) {
            w.Put(w.Range(i, j, k) + FormatInCLocale(", %d, %g, %g\n", face, 0.003, double(t)));
            wrote = true;
          });
        }
        // The mark is set only if a face was really written; a cell whose neighbours are all
        // blocked or outside the grid stays free for later sections.
        if (wrote) c.cellFlags |= kCellWritten;
      }
  w.Put("0, 0, 0, 0, 0, 0, 0, 0.0, 0.0\n");

  w.Put("-------------------- internal contam gains i1, i2, j1, j2, k1, k2, flux (g/s, g/s/m2 or g/s/m3), i,j,k\n");
  w.CellGains(kCellContaminant, kCfdContaminantGains);
  w.PointGains(kCfdContaminantGains);
  w.Put("0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0\n");
  w.Put("\n");
  // The marks serve this run only. They are removed before the files are written, so a failed
  // write does not leave them in the grid, where they would hide cells from the next run.
  for (GridCell3D& c : grid.cells) c.cellFlags &= ~kCellWritten;

  if (!WriteFileAtomically(geo, w.text)) {
    error = "Could not create file: " + geo;
    r.cannotCreate = true;
    return 0;
  }
  r.geometryFile = geo;
  std::string control = "ORIELUX: > Ventara(CONTROL)";
  if (in.modelFile.size() >= 3) control += "\nMODEL: " + in.modelFile;
  control += "\nDATE: " + in.date + "\n";
  control +=
      "------------- turbulence model (1 mult, 2 zeroeqn) , multiplier, prandtl number\n1 200.0  0.9\n"
      "------------- convergence criteria momentum, mass, energy, concentration\n0.1 0.1 0.1 0.3\n"
      "------------- number sweeps\n8\n"
      "------------- solve for temperature (1) number sweeps\n1 4\n"
      "------------- solve for concentration (1) number sweeps\n1 4\n"
      "------------- transient (1), timestep (s)\n0 0\n"
      "------------- relaxation factors; momentum, temperature, pressure, mass, conc.\n0.2  0.5  1.0  1.0  1.0\n"
      "------------- print residuals\n0\n"
      "------------- time at end\n1.0\n\n";
  // If this write fails, the geometry file already exists and its name stays in the result,
  // although 0 is returned.
  if (!WriteFileAtomically(con, control)) {
    error = "Could not create file: " + con;
    r.cannotCreate = true;
    return 0;
  }
  r.controlFile = con;
  const double inflow = r.windInflow + r.inflow;
  // A mismatch is only reported and the files stand: 1.2 in and 1.0 out gives the warning, while a
  // difference of 0.005 passes.
  if (std::fabs(inflow - r.outflow) <= 0.01)
    r.flowCheck = "Done...";
  else
    r.flowCheck = FormatInCLocale("WARNING: Flows do not match - Inflow = %g, Outflow = %g (Dif = %g)", inflow,
                                  r.outflow, inflow - r.outflow);
  return 1;
}

std::vector<std::string> CfdSolverArguments(const CFDSettings& s, const CfdFileResult& r) {
  // The folder goes in once with "-D" and both files by name alone, which works because they were
  // derived from the same path.
  const std::filesystem::path geo(r.geometryFile), con(r.controlFile);
  std::vector<std::string> args = {"-D", geo.parent_path().string(), "-I", geo.filename().string(),
                                   "-C", con.filename().string(),    "-N", std::to_string(s.iterations),
                                   "-S", std::to_string(s.saveInterval)};
  if (s.options & kCfdAutoStart) args.push_back("-G");
  return args;
}
