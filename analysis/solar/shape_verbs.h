#pragma once
// Two modelling verbs of the command language's selection family: inflating
// a polyline into a tube of triangular facets whose radius follows the
// values of its nodes, and flattening an object's inner nodes onto the plane
// through its end nodes.
class Model3DClass;

// The per-node value (the node record's float; 0 for an invalid node) and
// its setter (returns the value stored, 0 for an invalid node).
float GetNodeValue(const Model3DClass& model, int node);
float SetNodeValue(Model3DClass& model, int node, float value);

// A ring of 24 sides round every node (radius: the node's value), joined
// segment by segment by 48 unselected Wall facets of three nodes. 1; an
// object with fewer than two nodes makes nothing.
int InflateObject(Model3DClass& model, int object);
// Moves the inner nodes onto the plane through the end nodes that holds the
// vertical (mode 0) or the x direction (other modes). 1; 0 with the object
// unchanged when the end nodes and that direction span no plane (the ends
// coincide or lie along that direction).
int FlattenObjectNodes(Model3DClass& model, int object, int mode);

// The verbs on every selected object (index order, objects present at the
// start), as one undo step. The number of objects changed; flatten reports
// objects it had to leave unchanged in one message.
int InflateSelection(Model3DClass& model);
int FlattenSelection(Model3DClass& model, int mode);

inline constexpr const char* kFlattenRefusedMessage =
    "The end nodes of an object lie along the flattening direction, so they define no plane.\n"
    "That object was left unchanged.";
