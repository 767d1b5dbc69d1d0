#pragma once
// Generators that build new objects from an existing one: revolving it about
// an axis (a surface of triangles, or an arc of nodes from a single point),
// duplicating it by an offset (plain, or as a linked extrusion copy), and the
// offset position of one node from which the offset command builds a
// parallel outline.
#include "common/vector3d.h"
#include "model/model3d.h"

// Undo steps recorded by the generators ("Revolve", "Duplicate").
inline constexpr int kUndoRevolve = 5017;
inline constexpr int kUndoDuplicate = 2020;

// Revolves the object about the axis of `t`: values[0] the axis code (rounded:
// 1 x, 2 y, else z), values[1] the total angle (radians), values[2] the number
// of segments (rounded); `origin` a point on the axis. A single node becomes
// a Line of one node per segment start; otherwise every edge sweeps two
// triangles per segment. The new objects are selected (pending), linked
// children of the object and of its group. 1, or 0 (nothing changed, no undo
// step) for an invalid object or fewer than one segment.
int RevolveObject(Model3DClass& model, int object, const TransformData& t);

// Duplicates the object moved by (dx, dy, dz). With `link` (and links on) the
// copy is a linked extrusion copy whose nodes follow the object's nodes plus
// its vector, which becomes (dx, dy, dz); otherwise a plain copy, with the
// object's selected linked children copied along. Asks first when linking
// would conflict with an existing extrusion. The index of the copy, or -1
// when the object is invalid, the user cancelled or the model is full.
int DuplicateObject(Model3DClass& model, int object, float dx, float dy, float dz, int link);

// The position of node `node` of the object moved by `distance` away from its
// edges, on the side given by the reference point (callers pass the point
// 1000 along the object's normal from its centre). 1 with `out` set, or 0
// for an invalid object or node, or a node without neighbours.
int CalcOffsetNode(const Model3DClass& model, int object, int node, float distance, float rx,
                   float ry, float rz, Vector3D& out);
