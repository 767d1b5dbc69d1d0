#pragma once
// Surface geometry as the simulators take it: the outward normal of a
// surface, its polygon split into portions of at most four corners (another
// program's limit) instead of cut, and the corners ordered from the upper
// left, counter-clockwise seen from outside.
#include <vector>

#include "common/vector3d.h"

class Model3DClass;
struct ObjectData;

// The unit normal pointing out of the surface (the reversed flag honoured).
Vector3D OutwardNormal(const ObjectData& object);
// The object's node positions (mm).
std::vector<Vector3D> ObjectPolygon(const Model3DClass& model, int object);
// The polygon whole when it has up to `maxCorners` corners, else its convex
// pieces in its own plane, each of more corners fanned into quads and
// triangles; the areas add up to the whole.
std::vector<std::vector<Vector3D>> SplitPolygon(const Model3DClass& model, int object, int maxCorners = 4);
std::vector<std::vector<Vector3D>> SplitPolygon(const std::vector<Vector3D>& polygon, const Vector3D& normal,
                                                int maxCorners = 4);
// The corners from the one nearest the upper-left corner seen from outside,
// counter-clockwise seen from outside. A horizontal surface (normal within
// 0.9 degrees of vertical) takes "up" along its first edge.
std::vector<Vector3D> IdfVertexOrder(const std::vector<Vector3D>& polygon, const Vector3D& normal);
// Area of a planar polygon (the units of its corners, squared).
double PolygonArea(const std::vector<Vector3D>& polygon);
