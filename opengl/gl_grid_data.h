#pragma once
// The analysis grid in the OpenGL view: plane results as a coloured surface
// (triangles between the nodes that hold data), grid lines and vectors, and
// a value volume as translucent cubes or stacked slices drawn from the far
// side towards the eye, so that blending shows the nearer cells over the
// farther ones.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/vector3d.h"
#include "common/work_feedback.h"

class BaseGridClass;
class Model3DClass;
class DrawGLClass;
class SimpleLegendClass;

// Face bits of a volume cell: the faces at minimum and maximum x, y and z.
enum GLCellFace : int {
  kFaceMinX = 1, kFaceMaxX = 2, kFaceMinY = 4, kFaceMaxY = 8, kFaceMaxZ = 0x10, kFaceMinZ = 0x20,
};

// One cell of the drawing order with the faces that look at the eye.
struct GLVolumeCell {
  int ix = 0, iy = 0, iz = 0;
  int faces = 0;
};

// The cells of an nx x ny x nz volume from the far side towards the eye:
// on each axis descending when the eye lies below the centre; the x loop
// outermost when the eye is further from the centre in x than in y; each
// cell's faces towards the eye, limited to `allowed`. `lower(axis, i)`
// gives the coordinate of the cell's first grid line on the axis.
template <class Lower>
std::vector<GLVolumeCell> VolumeDrawingOrder(int nx, int ny, int nz, const Vector3D& eye, const Vector3D& centre,
                                             int allowed, Lower lower);

// The corners of a cell as bits (1 the far side on x, 2 on y, 4 on z) and
// the four corners of each face in the order its quad is drawn; the face of
// bit 1 << f is row f.
inline constexpr int kGLFaceCorners[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {4, 5, 7, 6}, {0, 2, 3, 1}};

// For smooth cells: the cells whose values colour the eight corners of cell
// (ix, iy, iz) of an nx x ny x nz volume (indices into the grid's cells,
// z fastest). Corner k takes the next cell along each axis whose bit is set
// in k; a cell on the far boundary stands for its own far side.
void VolumeCornerCells(int nx, int ny, int nz, int ix, int iy, int iz, std::size_t out[8]);

// The alpha of a value in the volume: 0.75 x its fraction of the range,
// limited to 0..1 (cells below 0.01 are not drawn).
float VolumeAlpha(float value, float minimum, float maximum);

// The objects' analysis values as cones standing on the objects that hold
// one (closed surfaces): height 12 x the marker size x the value's fraction
// of the model's value range, into the surface for a reversed object, in
// the model legend's colour. 1 (drawn).
int DrawObjectValueCones(DrawGLClass& gl, const Model3DClass& model);

// How CFD cells show: the highlight mask of cell types (0 every active
// type, 1 the blocked cells only) and whether cells are see-through.
struct GLCfdView {
  int highlightMask = 0;
  bool transparent = false;
};

// What a CFD cell of type `type` (the CFD analysis's bits: 1 blocked, 2
// surface, 4 pressure boundary, 8 heat gain, 16 outflow, 32 inflow, 64
// contaminant, 128 window, 256 void) shows as under a highlight mask: none,
// a cube (surface cells; every passing cell with mask 1) or a marker at its
// centre, and its colour (0x00BBGGRR).
struct GLCfdCellLook {
  enum Kind { kNone = 0, kCube = 1, kMarker = 2 } kind = kNone;
  int32_t colour = 0x666666;
};
GLCfdCellLook CfdCellLook(int type, int highlightMask);

// The grid as the scene pass draws it with the "show analysis grid" option:
// 1 drawn, 0 stopped with Esc.
int DrawGridDataGL(DrawGLClass& gl, const BaseGridClass& grid, const SimpleLegendClass& legend,
                   WorkFeedback& feedback, const GLCfdView& cfd = {});

// --- Implementation of the template.

template <class Lower>
std::vector<GLVolumeCell> VolumeDrawingOrder(int nx, int ny, int nz, const Vector3D& eye, const Vector3D& centre,
                                             int allowed, Lower lower) {
  std::vector<GLVolumeCell> order;
  if (nx <= 0 || ny <= 0 || nz <= 0) return order;
  order.reserve(std::size_t(nx) * std::size_t(ny) * std::size_t(nz));
  const bool xOuter = std::abs(eye.x - centre.x) > std::abs(eye.y - centre.y);
  auto index = [](int i, int n, bool descending) { return descending ? n - 1 - i : i; };
  const bool dx = eye.x < centre.x, dy = eye.y < centre.y, dz = eye.z < centre.z;
  const int outerN = xOuter ? nx : ny, middleN = xOuter ? ny : nx;
  for (int a = 0; a < outerN; ++a)
    for (int b = 0; b < middleN; ++b)
      for (int c = 0; c < nz; ++c) {
        GLVolumeCell cell;
        cell.ix = xOuter ? index(a, nx, dx) : index(b, nx, dx);
        cell.iy = xOuter ? index(b, ny, dy) : index(a, ny, dy);
        cell.iz = index(c, nz, dz);
        int faces = eye.x > lower(0, cell.ix) ? kFaceMaxX : kFaceMinX;
        faces |= eye.y > lower(1, cell.iy) ? kFaceMaxY : kFaceMinY;
        faces |= eye.z > lower(2, cell.iz) ? kFaceMaxZ : kFaceMinZ;
        cell.faces = faces & allowed;
        order.push_back(cell);
      }
  return order;
}
