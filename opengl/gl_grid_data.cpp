/*
 * Draws an analysis grid, its plane of nodes or its volume of cells, with immediate-mode OpenGL,
 * so a context must be current. DrawGridDataGL sets the shared GL state and picks the path:
 * translucent cubes through DrawVolume, or arrows, surface and lines from a PlaneNodes snapshot,
 * with CFD cells added last. Both volume paths take their cells from far to near out of
 * VolumeDrawingOrder, because blending depends on that order. A result of 0 means that the
 * feedback poll reported a stop, and it makes the later stages drop out. DrawObjectValueCones
 * stands apart and reads a model's objects instead.
 */
#include "opengl/gl_grid_data.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"

namespace {

// The colour is 0x00BBGGRR with red in the low byte, so 0x00FFFF gives red 1, green 1, blue 0,
// which is yellow.
void Colour(int32_t c, float alpha) {
  glColor4f(float(c & 0xff) / 255.0f, float((c >> 8) & 0xff) / 255.0f, float((c >> 16) & 0xff) / 255.0f, alpha);
}

// The nodes of the plane that hold data (and, with the clip flag, are not
// below the range): their display points and values.
struct PlaneNodes {
  int cols = 0, rows = 0;
  // The three vectors run in parallel, row by row: node (c, r) is at r * cols + c.
  std::vector<Vector3D> points;
  std::vector<float> values;
  std::vector<char> available;
  // The bounds test lets callers ask for c + 1 or r + 1 at the last column or row and get false. P
  // and V have no such test, so call them only for a node that At has accepted.
  bool At(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows && available[std::size_t(r * cols + c)]; }
  const Vector3D& P(int c, int r) const { return points[std::size_t(r * cols + c)]; }
  float V(int c, int r) const { return values[std::size_t(r * cols + c)]; }
};

PlaneNodes ReadNodes(const BaseGridClass& grid, float minimum) {
  PlaneNodes n;
  n.cols = grid.header.cols;
  n.rows = grid.header.rows;
  // A negative count is raised to 0 before the conversion, since as an unsigned size it would
  // become huge.
  const std::size_t count = std::size_t(std::max(0, n.cols)) * std::size_t(std::max(0, n.rows));
  n.points.resize(count);
  n.values.resize(count);
  n.available.assign(count, 0);
  const bool clip = grid.IsDisplayFlagSet(kGridClipToMinimum);
  const int channel = grid.header.shownChannel;
  for (int r = 0; r < n.rows; ++r)
    for (int c = 0; c < n.cols; ++c) {
      const std::size_t i = std::size_t(r * n.cols + c);
      // A node without a display point keeps its available mark at 0, so its default point and
      // value are not drawn.
      if (!grid.GetDisplayNodePoint(c, r, &n.points[i])) continue;
      n.values[i] = grid.GetValue(c, r, channel);
      // The finite test is needed besides the clip, as NaN < minimum is false and would let NaN
      // through. A value equal to the minimum stays.
      n.available[i] = std::isfinite(n.values[i]) && !(clip && n.values[i] < minimum);
    }
  return n;
}

// A corner of the box lo..hi by its bits (1 x, 2 y, 4 z at hi).
inline void CornerVertex(const Vector3D& lo, const Vector3D& hi, int corner) {
  // For example corner 5 (bits 1 and 4) is hi.x, lo.y, hi.z.
  glVertex3f(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
}

// Row f belongs to face bit 1 << f, as in kGLFaceCorners. Maximum z therefore comes before minimum
// z, unlike on x and y.
constexpr float kFaceNormals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};

// One face of a box as a quad with its outward normal (inside glBegin(GL_QUADS)).
void Face(const Vector3D& lo, const Vector3D& hi, int face) {
  for (int f = 0; f < 6; ++f) {
    // The argument must be a single face bit: a mask of several bits equals none of the six and
    // draws nothing.
    if (face != 1 << f) continue;
    glNormal3fv(kFaceNormals[f]);
    for (int corner : kGLFaceCorners[f]) CornerVertex(lo, hi, corner);
  }
}

// A cell's colour and alpha as the bytes GL takes.
struct CellRGBA {
  GLubyte c[4];
};

CellRGBA PackColour(int32_t colour, float alpha) {
  // Alpha is clamped before the scaling so that the byte cannot wrap; 0.75 becomes 191.25 and is
  // stored as 191.
  return {{GLubyte(colour & 0xff), GLubyte((colour >> 8) & 0xff), GLubyte((colour >> 16) & 0xff),
           GLubyte(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f))}};
}

// Expects the caller to have enabled blending. An empty or incomplete volume counts as drawn (1);
// only a stop gives 0, and both ways out of the loop close the quads and put smooth shading back.
int DrawVolume(DrawGLClass& gl, const BaseGridClass& grid, const SimpleLegendClass& legend, WorkFeedback& feedback) {
  const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
  if (nx <= 0 || ny <= 0 || nz <= 0 || grid.cells.size() < std::size_t(nx) * ny * nz) return 1;
  int allowed = 63;
  if (gl.HasOption(kGLOptGridSlices)) {
    const int axis = grid.NormalAxis();
    // For slices only the two faces across the normal axis remain, so each layer of cells shows as
    // a flat sheet without side walls. The initial 63 is all six face bits.
    allowed = axis == 0 ? (kFaceMinX | kFaceMaxX) : axis == 1 ? (kFaceMinY | kFaceMaxY) : (kFaceMinZ | kFaceMaxZ);
  }
  // The grid lines' coordinates on each axis, worked out once.
  std::vector<float> lines[3];
  const int counts[3] = {nx, ny, nz};
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 0; i <= counts[axis]; ++i) {
      Vector3D p;
      grid.Cell3DToModel(axis == 0 ? float(i) : 0.0f, axis == 1 ? float(i) : 0.0f, axis == 2 ? float(i) : 0.0f, &p);
      lines[axis].push_back(axis == 0 ? p.x : axis == 1 ? p.y : p.z);
    }
  auto lower = [&lines](int axis, int i) { return lines[axis][std::size_t(i)]; };
  const Vector3D eye = gl.view.eye, centre = gl.GetModelCentre();
  const std::vector<GLVolumeCell> order = VolumeDrawingOrder(nx, ny, nz, eye, centre, allowed, lower);
  // Keeps the index within 0 to 2 for the value arrays of the cells.
  const int channel = std::clamp(int(grid.header.shownChannel), 0, 2);
  const float lo = legend.minimum, hi = legend.maximum;
  const bool clip = gl.HasOption(kGLOptClipToGrid);
  const int axis = grid.NormalAxis();
  const float plane = grid.planePosition;
  const float eyeOnAxis = axis == 0 ? eye.x : axis == 1 ? eye.y : eye.z;
  const std::size_t perRow = std::size_t(nz);
  // Smooth cells: every corner takes the colour and alpha of its own cell,
  // and GL shades between them. The cells' colours are worked out once.
  const bool smooth = grid.IsDisplayFlagSet(kGridShowContours) != 0;
  std::vector<CellRGBA> rgba;
  std::vector<float> alphas;
  if (smooth) {
    const std::size_t count = std::size_t(nx) * std::size_t(ny) * std::size_t(nz);
    rgba.resize(count);
    alphas.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const float v = grid.cells[i].value[channel];
      alphas[i] = VolumeAlpha(v, lo, hi);
      rgba[i] = PackColour(int32_t(legend.GetValueColour(v)), alphas[i]);
    }
  }
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  glBegin(GL_QUADS);
  for (std::size_t k = 0; k < order.size(); ++k) {
    // The poll comes before any cell is skipped, so invisible cells count too. With nz = 50 it
    // happens every 3200 cells.
    if (k % (perRow * 64) == 0 && k > 0) {
      // Esc is polled outside the quads (polling may run other events).
      glEnd();
      if (feedback.Cancelled()) {
        glShadeModel(GL_SMOOTH);
        return 0;
      }
      glBegin(GL_QUADS);
    }
    const GLVolumeCell& c = order[k];
    if (!c.faces) continue;
    std::size_t corners[8];
    float v = 0.0f, alpha = 0.0f;
    if (smooth) {
      VolumeCornerCells(nx, ny, nz, c.ix, c.iy, c.iz, corners);
      // A smooth cell is dropped only when its most opaque corner is at 0.09 or less, that is 12
      // percent of the legend's range (0.09 / 0.75). One stronger neighbour is enough to keep it.
      for (std::size_t corner : corners) alpha = std::max(alpha, alphas[corner]);
      if (!(alpha > 0.09f)) continue;
    } else {
      // Cells are stored with z fastest, then y, then x: with ny = 4 and nz = 10, cell (1, 2, 3)
      // is at 10 * (2 + 1 * 4) + 3 = 63.
      v = grid.cells[std::size_t(nz * (c.iy + c.ix * ny) + c.iz)].value[channel];
      alpha = VolumeAlpha(v, lo, hi);
      if (!(alpha >= 0.01f)) continue;
    }
    const Vector3D a{lines[0][std::size_t(c.ix)], lines[1][std::size_t(c.iy)], lines[2][std::size_t(c.iz)]};
    const Vector3D b{lines[0][std::size_t(c.ix + 1)], lines[1][std::size_t(c.iy + 1)], lines[2][std::size_t(c.iz + 1)]};
    if (clip) {
      const float first = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
      // Cuts away the cells on the eye's side of the plane, judged by their first grid line alone.
      // With the plane at 5 and the eye at 20, a cell starting at 7 goes and one starting at 3
      // stays. With the eye exactly on the plane nothing is cut.
      if ((first > plane && eyeOnAxis > plane) || (first < plane && eyeOnAxis < plane)) continue;
    }
    if (smooth) {
      for (int f = 0; f < 6; ++f) {
        if (!(c.faces & (1 << f))) continue;
        glNormal3fv(kFaceNormals[f]);
        for (int corner : kGLFaceCorners[f]) {
          // GL attaches the current colour to a vertex when the vertex is issued, so the colour
          // must come first.
          glColor4ubv(rgba[corners[corner]].c);
          CornerVertex(a, b, corner);
        }
      }
      continue;
    }
    Colour(int32_t(legend.GetValueColour(v)), alpha);
    for (int f = 1; f <= 0x20; f <<= 1)
      if (c.faces & f) Face(a, b, f);
  }
  glEnd();
  glShadeModel(GL_SMOOTH);
  return 1;
}

// The CFD cells from the far side towards the eye, with one face mask for
// all of them from the eye against the grid's box.
int DrawCfdCells(DrawGLClass& gl, const BaseGridClass& grid, const GLCfdView& cfd, WorkFeedback& feedback) {
  const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
  if (nx <= 0 || ny <= 0 || nz <= 0 || grid.cells.size() < std::size_t(nx) * ny * nz) return 1;
  std::vector<float> lines[3];
  const int counts[3] = {nx, ny, nz};
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 0; i <= counts[axis]; ++i) {
      Vector3D p;
      grid.Cell3DToModel(axis == 0 ? float(i) : 0.0f, axis == 1 ? float(i) : 0.0f, axis == 2 ? float(i) : 0.0f, &p);
      lines[axis].push_back(axis == 0 ? p.x : axis == 1 ? p.y : p.z);
    }
  const Vector3D eye = gl.view.eye, centre = gl.GetModelCentre();
  const Vector3D boxLo{lines[0].front(), lines[1].front(), lines[2].front()};
  const Vector3D boxHi{lines[0].back(), lines[1].back(), lines[2].back()};
  // At most one face per axis is chosen, and none on an axis where the eye lies between the box's
  // ends. This mask replaces the faces that VolumeDrawingOrder works out for each cell.
  int faces = 0;
  if (eye.x > boxHi.x) faces |= kFaceMaxX;
  else if (eye.x < boxLo.x) faces |= kFaceMinX;
  if (eye.y > boxHi.y) faces |= kFaceMaxY;
  else if (eye.y < boxLo.y) faces |= kFaceMinY;
  if (eye.z > boxHi.z) faces |= kFaceMaxZ;
  else if (eye.z < boxLo.z) faces |= kFaceMinZ;
  auto lower = [&lines](int axis, int i) { return lines[axis][std::size_t(i)]; };
  const std::vector<GLVolumeCell> order = VolumeDrawingOrder(nx, ny, nz, eye, centre, 63, lower);
  const float alpha = cfd.transparent ? 0.5f : 1.0f;
  const bool lit = gl.HasDisplayFlag(kGLShade) != 0;
  const bool clip = gl.HasOption(kGLOptClipToGrid);
  const int axis = grid.NormalAxis();
  const float plane = grid.planePosition;
  const float eyeOnAxis = axis == 0 ? eye.x : axis == 1 ? eye.y : eye.z;
  if (cfd.transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // No colour from CfdCellLook is negative, so -1 makes the first call set the GL state. After
  // that a run of cells of one colour costs no further GL calls.
  int32_t last = -1;
  auto setColour = [&](int32_t c) {
    if (c == last) return;
    last = c;
    const float rgba[4] = {float(c & 0xff) / 255.0f, float((c >> 8) & 0xff) / 255.0f, float((c >> 16) & 0xff) / 255.0f,
                           alpha};
    // Under lighting the material decides the colour, without it the current colour does, so the
    // material is set only when lit.
    if (lit) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, rgba);
    glColor4fv(rgba);
  };
  const std::size_t perRow = std::size_t(nz) * std::size_t(std::max(nx, ny));
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Each cell opens and closes its own glBegin pair, so the poll here falls outside any pair.
    if (k > 0 && k % perRow == 0 && feedback.Cancelled()) return 0;
    const GLVolumeCell& c = order[k];
    const int type = grid.cells[std::size_t(nz * (c.iy + c.ix * ny) + c.iz)].cellFlags;
    const GLCfdCellLook look = CfdCellLook(type, cfd.highlightMask);
    if (look.kind == GLCfdCellLook::kNone) continue;
    const Vector3D a{lines[0][std::size_t(c.ix)], lines[1][std::size_t(c.iy)], lines[2][std::size_t(c.iz)]};
    const Vector3D b{lines[0][std::size_t(c.ix + 1)], lines[1][std::size_t(c.iy + 1)], lines[2][std::size_t(c.iz + 1)]};
    setColour(look.colour);
    // Markers are handled before the plane test, so the cut applies to cubes only.
    if (look.kind == GLCfdCellLook::kMarker) {
      gl.DrawDiamond((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 0.0f, 0.5f);
      continue;
    }
    if (clip) {
      const float first = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
      if ((first > plane && eyeOnAxis > plane) || (first < plane && eyeOnAxis < plane)) continue;
    }
    glBegin(GL_QUADS);
    for (int f = 1; f <= 0x20; f <<= 1)
      if (faces & f) Face(a, b, f);
    glEnd();
  }
  return 1;
}

}  // namespace

GLCfdCellLook CfdCellLook(int t, int mask) {
  GLCfdCellLook look;
  // With mask 0 the test t > 1 leaves out type 0 and cells whose only bit is 1 (blocked).
  // Otherwise one bit shared with the mask is enough.
  const bool drawn = mask == 0 ? t > 1 : (t > 0 && (mask & t) != 0);
  if (!drawn) return look;
  if (mask == 1) {
    look.kind = GLCfdCellLook::kCube;
    look.colour = 0x660066;
    return look;
  }
  // The first matching entry wins, so the order is a priority: type 48 (16 and 32) takes the
  // colour of 32. Types with none of these bits, such as 2 or 256, keep the default grey.
  const std::pair<int, int32_t> order[] = {{4, 0xFF0000}, {8, 0x0000FF}, {32, 0x00FF00},
                                           {16, 0x00FFFF}, {64, 0x00FF66}, {128, 0xFF8888}};
  for (auto [bit, colour] : order)
    if (t & bit) {
      look.colour = colour;
      break;
    }
  // Type 6 (surface and pressure boundary) becomes a cube in the colour of bit 4, while type 4
  // alone becomes a marker. Type 1 under a mask such as 3 passes the first test but matches
  // neither branch and stays kNone.
  if (t & 2) look.kind = GLCfdCellLook::kCube;
  else if (t > 1) look.kind = GLCfdCellLook::kMarker;
  return look;
}

int DrawObjectValueCones(DrawGLClass& gl, const Model3DClass& m) {
  const bool lit = gl.HasDisplayFlag(kGLShade) != 0;
  if (lit) glEnable(GL_LIGHTING);
  const float lo = m.valueRangeMin, range = m.valueRangeMax - m.valueRangeMin;
  const float size = gl.view.textSize;
  for (int i = 0; i < m.GetObjectCount(); ++i) {
    const ObjectData& o = m.objects[i];
    // Both flags must be set, so an object that is only a surface or only closed is passed over.
    if (!(o.tags & kTagValueSet) || (o.flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed)) continue;
    const float value = o.attributes[m.valueChannel & 3];
    // An empty or inverted range gives f = 0, which the next test rejects, so no cones appear at
    // all.
    const float f = range > 0.0f ? (value - lo) / range : 0.0f;
    if (!(f > 1e-9f) || !std::isfinite(f)) continue;  // the range's minimum draws no cone
    const int32_t colour = int32_t(TheModelLegend.GetColour(std::min(f, 1.0f)));  // the model legend's colour of f
    gl.SetGLColor(colour, 1.0f);
    gl.SetMaterialColor(glmode::kFrontAndBack, colour, 1.0f);
    // The colour stops at the range's maximum, but the height grows on up to ten times the range.
    // With size 2, f = 0.5 gives 12 and f = 30 is held at 240. The negative sign turns the cone
    // against the normal.
    const float height = size * std::min(f, 10.0f) * 12.0f * ((o.flags & kObjReversed) ? -1.0f : 1.0f);
    const Vector3D a = o.center, b = o.center + o.normal * height;
    gl.DrawCone(a.x, a.y, a.z, b.x, b.y, b.z, size, 4, 0);
  }
  return 1;
}

void VolumeCornerCells(int nx, int ny, int nz, int ix, int iy, int iz, std::size_t out[8]) {
  // The far corner of one cell and the near corner of the next read the same cell, so smooth
  // colours meet without a seam. With 3 x 4 x 5 cells, corner 5 of cell (2, 0, 1) has x held at 2
  // and z = 2, giving 5 * (0 + 2 * 4) + 2 = 42.
  const int x[2] = {ix, std::min(ix + 1, nx - 1)};
  const int y[2] = {iy, std::min(iy + 1, ny - 1)};
  const int z[2] = {iz, std::min(iz + 1, nz - 1)};
  for (int k = 0; k < 8; ++k)
    out[k] = std::size_t(nz) * (std::size_t(y[(k >> 1) & 1]) + std::size_t(x[k & 1]) * std::size_t(ny)) +
             std::size_t(z[(k >> 2) & 1]);
}

float VolumeAlpha(float value, float minimum, float maximum) {
  const float range = maximum - minimum;
  // An alpha of 0 makes DrawVolume skip the cell, so an empty range or a value that is not finite
  // draws nothing.
  if (!(range > 0.0f) || !std::isfinite(value)) return 0.0f;
  // For a range of 0 to 10, the value 4 gives 0.3 and the maximum 0.75. Full opacity is reached
  // only at a third of the range above the maximum.
  return std::clamp((value - minimum) / range * 0.75f, 0.0f, 1.0f);
}

int DrawGridDataGL(DrawGLClass& gl, const BaseGridClass& grid, const SimpleLegendClass& legend,
                   WorkFeedback& feedback, const GLCfdView& cfd) {
  if (!grid.HasNodes() && grid.cells.empty()) return 1;
  // Pushes filled polygons slightly back in depth so that lines lying on them are not hidden.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  glLineWidth(gl.view.lineWidth);
  const bool lit = gl.HasDisplayFlag(kGLShade) != 0;
  // Plane and cubes take their colours straight from glColor, so lighting is off until just before
  // the CFD cells, which also set a material.
  if (lit) glDisable(GL_LIGHTING);
  int result = 1;
  // CFD cells are not a value volume: in that mode the plane is drawn by the branch for nodes, and
  // the cells follow at the end.
  const bool volume = grid.volumeMode != kVolumeNone && grid.volumeMode != kVolumeCells;
  const bool holds3D = grid.volumeMode != kVolumeNone && !grid.cells.empty();
  // The plane's edge in blue where the drawing leaves the plane: a height
  // field, or volume cubes or CFD cells cut open at the plane.
  if (grid.HasNodes() && (grid.IsDisplayFlagSet(kGridShow3D) ||
                          (holds3D && gl.HasOption(kGLOptClipToGrid) &&
                           (gl.HasOption(kGLOptGridCubes) || grid.volumeMode == kVolumeCells)))) {
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float cols = float(grid.header.cols - 1), rows = float(grid.header.rows - 1);
    glBegin(GL_LINE_LOOP);
    for (auto [c, r] : {std::pair{0.0f, 0.0f}, {cols, 0.0f}, {cols, rows}, {0.0f, rows}}) {
      Vector3D p;
      grid.GridToModelPoint(c, r, &p);
      glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
  }
  if (volume && gl.HasOption(kGLOptGridCubes)) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    result = DrawVolume(gl, grid, legend, feedback);
  } else if (grid.HasNodes()) {
    const PlaneNodes n = ReadNodes(grid, legend.minimum);
    const float range = legend.maximum - legend.minimum;
    // Vectors: with shaded cells an arrow of one length along each vector
    // in the colour of its size, else arrows scaled to the range; a cross
    // where a node has no vector, unless nodes below the range are clipped.
    if (grid.header.vectorChannel == int(grid.header.shownChannel)) {
      const bool shaded = grid.IsDisplayFlagSet(kGridShowShading);
      const bool clip = grid.IsDisplayFlagSet(kGridClipToMinimum);
      // Scales a vector as long as the whole range to ten marker sizes: with range 5 and marker
      // size 1, s is 2 and a length of 5 is drawn as 10. The fallback avoids dividing by an empty
      // range.
      const float s = range > 0.0f ? 10.0f * grid.markerSize / range : gl.view.textSize * 10.0f;
      const float fixedLength = 2.0f * gl.view.textSize;
      for (int r = 0; r < n.rows && result; ++r) {
        for (int c = 0; c < n.cols; ++c) {
          if (!n.At(c, r)) continue;
          float v[3];
          if (!grid.GetNodeVector(c, r, v)) continue;
          const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
          const float k = shaded ? (length > 0.0f ? fixedLength / length : 0.0f) : s;
          const Vector3D p = n.P(c, r), q{p.x + v[0] * k, p.y + v[1] * k, p.z + v[2] * k};
          Colour(int32_t(legend.GetValueColour(length)), 1.0f);
          // Shaded arrows all have the same drawn length, so the vector's own length is tested;
          // otherwise the scaled length decides whether the arrow is too short to draw.
          if (shaded ? length > 0.009f : length * s > 0.009f) gl.DrawArrow(p.x, p.y, p.z, q.x, q.y, q.z, 0.25f);
          if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && !clip) gl.DrawCrossMarker(p.x, p.y, p.z, 1.0f);
        }
        if (feedback.Cancelled()) result = 0;
      }
    }
    // The surface: two triangles a cell between the nodes that hold data.
    const bool smooth = grid.IsDisplayFlagSet(kGridShowContours);
    if (result && (grid.IsDisplayFlagSet(kGridShowShading) || (smooth && grid.IsDisplayFlagSet(kGridShowLines)))) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
      const float a = 224.0f / 255.0f;
      for (int h = 0; h + 1 < n.rows && result; ++h) {
        glBegin(GL_TRIANGLES);
        for (int o = 1; o < n.cols; ++o) {
          // Nodes (o, h) and (o - 1, h + 1) are the diagonal that both triangles share, so without
          // either of them the cell has no triangle.
          if (!n.At(o, h) || !n.At(o - 1, h + 1)) continue;
          const bool left = n.At(o - 1, h), up = n.At(o, h + 1);
          float sum = n.V(o, h) + n.V(o - 1, h + 1);
          int count = 2;
          if (left) sum += n.V(o - 1, h), ++count;
          if (up) sum += n.V(o, h + 1), ++count;
          // The flat colour is that of the mean over the corners present: values 2, 4 and 6 with
          // the fourth missing give 4. Both triangles of a cell share it.
          const int32_t mean = int32_t(legend.GetValueColour(sum / float(count)));
          auto vertex = [&](int c, int r) {
            Colour(smooth ? int32_t(legend.GetValueColour(n.V(c, r))) : mean, a);
            const Vector3D& p = n.P(c, r);
            glVertex3f(p.x, p.y, p.z);
          };
          if (left) vertex(o, h), vertex(o - 1, h + 1), vertex(o - 1, h);
          if (up) vertex(o, h), vertex(o, h + 1), vertex(o - 1, h + 1);
        }
        glEnd();
        // Polled once per row, after glEnd, because polling may run other events. The zero result
        // also ends the outer loop and leaves out the grid lines.
        if (feedback.Cancelled()) result = 0;
      }
      glShadeModel(GL_SMOOTH);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 0.0f);
    // Grid lines between neighbouring nodes.
    if (result && grid.IsDisplayFlagSet(kGridShowLines)) {
      glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
      glLineWidth(std::max(0.5f, gl.view.lineWidth * 0.5f));
      glBegin(GL_LINES);
      for (int r = 0; r < n.rows; ++r)
        for (int c = 0; c < n.cols; ++c) {
          if (!n.At(c, r)) continue;
          const Vector3D& p = n.P(c, r);
          // Only the next node in the column and row directions is looked at, so each edge is
          // drawn once, and At answers false past the border.
          if (n.At(c + 1, r)) glVertex3f(p.x, p.y, p.z), glVertex3f(n.P(c + 1, r).x, n.P(c + 1, r).y, n.P(c + 1, r).z);
          if (n.At(c, r + 1)) glVertex3f(p.x, p.y, p.z), glVertex3f(n.P(c, r + 1).x, n.P(c, r + 1).y, n.P(c, r + 1).z);
        }
      glEnd();
      glLineWidth(gl.view.lineWidth);
    }
  }
  // Repeated here because the cubes' path does not pass through the reset in the branch for nodes.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.0f, 0.0f);
  if (lit) glEnable(GL_LIGHTING);
  if (result && grid.volumeMode == kVolumeCells) result = DrawCfdCells(gl, grid, cfd, feedback);
  return result;
}
