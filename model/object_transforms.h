#pragma once
// Transforms of one object by kind (move, rotate, scale, mirror, extrude,
// revolve), the point formula the previews share, extrusion into linked side
// objects, and turning an object to an orientation. Every path of the
// program that moves objects ends here: the mouse tools, the numeric panel,
// the command language and the orientation commands.
#include "common/vector3d.h"
#include "model/model3d.h"

// Transform kinds (TransformData::kind).
enum TransformKind : int32_t {
  kTransformRotateReversed = -1,
  kTransformMove = 0,
  kTransformRotate = 1,
  kTransformTurn = 2,  // plan angle and tilt; -2 the reversed order
  kTransformScale = 3,
  kTransformMirror = 4,
  kTransformExtrude = 5,
  kTransformExtrudeNormal = 6,
  kTransformRevolve = 7,
};

// Transform flags (TransformData::flags).
enum TransformFlag : int32_t {
  kTransformAboutEach = 1,       // each object's own centre is the origin
  kTransformAboutSelection = 2,  // the selection's centre
  kTransformCopy = 4,
  kTransformProportional = 8,
  // Shift was held when the preview was drawn: a smooth handle mirrors the
  // carried one at equal length. Kept with the drawn preview so that drawing
  // it again (XOR) takes off exactly what was drawn.
  kTransformEqualHandles = 16,
};

// Model option bits of the first word read here.
inline constexpr int32_t kOptCapExtrusions = 1;
inline constexpr int32_t kOptTransformVectors = 2;

// The point moved by the record's kind about its origin (kinds 0 to 5, -1,
// -2; any other kind leaves the point as it is).
Vector3D TransformPoint(const TransformData& t, const Vector3D& p);

// Applies the transform to the object's nodes (in node mode its selected
// nodes), its extrusion vector when vectors follow, and its unselected
// linked children. 1 done, 0 for an invalid object, -1 when the user
// cancelled an extrusion (so that a walk over the selection stops). A
// constrained node that refuses a rotation leaves the object exactly as it
// was.
int ApplyTransform(Model3DClass& model, TransformData t, int object);

// Extrudes the object by the vector: one linked side per edge (a line for a
// lone node), optionally a top; an extruded object only takes the new
// vector. 1 done (or nothing to do), 0 invalid object, -1 cancelled.
int ExtrudeObject(Model3DClass& model, int object, float dx, float dy, float dz);
// The side over the edge from `node` to the next node (a line at a lone
// node). The side's index, 0 when it cannot be created, -1 for an invalid
// object, a failed node or nothing to make.
int ExtrudeEdge(Model3DClass& model, int object, int node, float dx, float dy, float dz, int force);
// Keeps the sides of an extruded object in step after `node` was inserted
// into it: the side that stood on the edge from the node before to the node
// after now stands on the edge up to the new node, and the edge from the new
// node on gets a side of its own (left unselected). 1.
int PropagateInsertedNode(Model3DClass& model, int object, int node);
// Renders a curved object into a linked child whose nodes follow the curve
// (a Floor for a closed surface, else a closed or open Line), asking for the
// points per curve (the model's curvePoints offered, else the object's own
// count; a script takes it without asking). 1 done or not curved; 0 for an
// invalid object, a cancelled or unreadable answer, fewer than 3 points or a
// child that cannot be made. With `select` the child is being selected and
// the curve being deselected. Without `ask` the model's curvePoints is
// taken as it is.
int RenderCurvedPolyline(Model3DClass& model, int object, int select, bool ask = true);

// ExtrudeObject up by the model's default height; 0 without extruding when
// that height is about 0.
int ExtrudeToDefaultHeight(Model3DClass& model, int object);

// Turns the object to an azimuth (from north, radians; the site's north
// angle given) and altitude with a spin about its normal; without `useAngles`
// only the spin is applied at its present orientation. 1, 0 invalid object.
int ReorientObject(Model3DClass& model, int object, int useAngles, float azimuth, float altitude,
                   float spin, float northAngle);

// While it lives, ApplyTransform finds linked children through the model's
// child lists (a transform of a large selection then costs no scan of every
// object per parent).
using ChildIndexScope = ChildListScope;
