#pragma once
// A surface's outline as the faces of a DXF polyface mesh: triangles made
// by the GLU tessellator the OpenGL view draws surfaces with (so a concave
// outline is covered exactly, never by a fan over its notches), each
// wound as the outline is, with the edges inside the outline marked
// invisible.
#include <array>
#include <vector>

#include "common/vector3d.h"

struct DxfFaceMesh {
  // The outline's points, then any the tessellator made where the outline
  // crosses itself.
  std::vector<Vector3D> vertices;
  // 1-based vertex numbers; a negative one starts an invisible edge.
  std::vector<std::array<int, 3>> faces;
};

// The triangles of the closed outline; false when it covers no area.
bool TriangulateOutline(const Vector3D* points, int count, DxfFaceMesh& out);

// How the closed outline's turning (its normal by the right-hand rule, as
// long as twice its area) lines up with `normal`: > 0 along it, < 0 against
// it, 0 for an outline that covers no area or a normal of no length.
double OutlineFacing(const Vector3D* points, int count, const Vector3D& normal);

// Whether the closed, planar outline turns the same way at every corner.
bool IsConvexOutline(const Vector3D* points, int count);
