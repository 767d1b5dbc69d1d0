#pragma once
// Cutting by a plane: the plane taken from the model's cutting-plane object
// (a closed surface's own plane, or the vertical plane through a line's
// first segment along the view axis), trimming the selection to the inner
// side of it or drawing line segments along the cut (a sectional profile),
// and extending line ends onto it. The shared cut of one object's outline
// by a half-space also trims tiles to a surface's outline.
#include <vector>

#include "common/vector3d.h"
#include "model/model3d.h"

struct NodeTablePlan;

inline constexpr int kUndoTrimSelection = 5040;
inline constexpr int kUndoExtendSelection = 5041;

// Trim modes.
enum CutMode : int { kCutTrim = 0, kCutInsertOnly = 1, kCutProfile = 2 };

struct CuttingPlane {
  PlaneEquation plane;
  Vector3D outside;  // a point on the side that is cut away
  int object = -1;
};

// The plane of the model's cutting-plane object. 0 with the message when
// there is none; -1 (nothing to do) when it has fewer than two nodes; 1.
// `viewKind`: 1 side elevation (+x), 2 front elevation (+y), else +z.
int FindCuttingPlane(Model3DClass& model, int viewKind, CuttingPlane& out);

// The new node order of one object cut by the plane (into `plan`): the
// crossings of its edges inserted, and with `removeOutside` the nodes on
// the outside point's side dropped. The crossing points, in the order found
// (the nodes walked from the last), go to `crossings` when given. False
// when nothing changes.
bool CutObjectOutline(const Model3DClass& model, int object, const PlaneEquation& plane, const Vector3D& outside,
                      bool removeOutside, NodeTablePlan& plan, std::vector<Vector3D>* crossings);

// Applies a plan of cut outlines: objects left with no node go, one left
// with a single node becomes a point. False when the node table cannot grow.
bool ApplyCutPlan(Model3DClass& model, NodeTablePlan& plan);

// Trims (kCutTrim), inserts the cut points only (kCutInsertOnly) or makes
// the profile lines (kCutProfile, the objects unchanged and deselected) for
// every selected object but the plane object. 1 done; 0 without a cutting
// plane or when Esc stopped it (the model as it was). The plane used is
// stored in `planeOut` when given.
int CutByPlane(Model3DClass& model, int mode, int viewKind, PlaneEquation* planeOut = nullptr);

// Moves the ends of selected lines (and the edges of closed objects) that
// run steeply enough towards the plane onto it. 1 done, 0 refused (message)
// or stopped by Esc (the model as it was).
int ExtendToPlane(Model3DClass& model, int viewKind, PlaneEquation* planeOut = nullptr);
