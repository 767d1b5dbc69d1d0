#pragma once
// The polygon tessellator of the OpenGL view: the contours of one polygon
// collected as double-precision vertices and handed to the GLU tessellator
// in one pass (odd winding: contours inside the outer one become holes),
// which emits triangles to a sink. Besides plain contours it adds a contour
// clipped by a plane and projected along the sun's rays onto it, the caps
// of the shadow volumes. The GLU tessellator needs no GL context.
#include <cstdint>
#include <vector>

#include "analysis/solar/shadow_projection.h"
#include "common/vector3d.h"
#include "model/model_records.h"

class GLSink;

struct TessVertex {
  int32_t contourStart = 0;  // 1 on the first vertex of a contour
  double x = 0.0, y = 0.0, z = 0.0;
};

// The planes and sides a shadow cap is clipped and projected with.
struct ShadowCapPlanes {
  PlaneEquation first;    // pass 1: the plane just beyond the near plane
  PlaneEquation section;  // other passes: the section plane
  bool eyeOnSunSide = true;        // the eye lies on the sun's side of the first plane
  bool sunOnPositiveSide = false;  // the sun lies on the positive side of the section axis
};

class TessPolyClass {
 public:
  TessPolyClass() = default;
  ~TessPolyClass() {
    DeleteTessellator();
    Free();
  }
  TessPolyClass(const TessPolyClass&) = delete;
  TessPolyClass& operator=(const TessPolyClass&) = delete;

  // Starts a polygon (empties the list): 1, or 0 when the GLU tessellator
  // cannot be made (the caller draws nothing then).
  int Begin();
  // Appends a contour of nodes, from the last to the first when reverse > 0.
  void AddContour(const NodeData* nodes, int count, int reverse);
  void AddContour(const Vector3D* points, int count, int reverse);
  // Appends the contour clipped by the pass's plane and projected along
  // the sun's rays onto it (pass 1 the first plane, others the section).
  void AddShadowContour(int pass, const Vector3D* points, int count, int reverse, const ShadowCapPlanes& planes,
                        const ShadowProjector& sun);
  // Appends one vertex (its contour-start field as it is in the buffer).
  void AddVertex(double x, double y, double z);
  // Feeds the contours to the tessellator, which emits to the sink; then the
  // list is empty and every contour mark cleared. Returns 0 when the
  // tessellator could not be made.
  int Render(GLSink& sink);

  int Allocate(int capacity);
  int Grow(int capacity);
  void Free();
  int Count() const { return count_; }
  int Capacity() const { return int(vertices_.size()); }
  const TessVertex* Vertices() const { return vertices_.data(); }
  // The GLU error of the last Render (0 none).
  int lastError = 0;

 private:
  bool MakeRoom(long long needed);
  void Append(double x, double y, double z, bool start);

  std::vector<TessVertex> vertices_;  // capacity = size; count_ in use
  int count_ = 0;
  void DeleteTessellator();
  void* tess_ = nullptr;  // the GLU tessellator between Begin and Render
  bool dropped_ = false;  // the buffer could not grow: the polygon is dropped
};

// The program's one tessellator (the drawing code shares it).
TessPolyClass& TheTessellator();
