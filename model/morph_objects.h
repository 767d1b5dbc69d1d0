#pragma once
// Geometry made from two objects or folded into one: morphs between two
// selected objects (interim copies, or a skin of triangles over the space
// between them) and the merge of coplanar triangles into the closed surfaces
// they share an edge with.
#include "model/model3d.h"

inline constexpr int kUndoMorph = 5035;
inline constexpr int kUndoMergeTriangles = 5022;
// The status detail of a merge that Esc stopped.
inline constexpr const char* kMergeAbortedText = "Merge aborted by user.";

// Needs exactly two selected objects (A the first, B the second in object
// order) and steps above 0. facets 0: `steps` copies of A at the fractions
// 1/(steps+1) .. steps/(steps+1) of the way to B; facets 1: triangles
// (Partition, closed surfaces) over the strips from A to B. Everything made
// is one group, selected. 1 done, 0 refused (nothing changed) or when a copy
// could not be made.
int MorphObjects(Model3DClass& model, int steps, int facets);

// Folds every coplanar closed triangle that shares an edge (exactly the
// same points) with a closed surface into that surface, which may take in
// any number of them; with `selectedOnly` only selected objects take part.
// One undo step; Esc puts the model back as it was and returns 0, else 1.
// Runs in about n log n on the triangles' edges sorted once into flat tables.
int MergeCoplanarTriangles(Model3DClass& model, int selectedOnly);
// The same merge by the plain walk (every surface against every later
// object, starting again after each insertion): the reference the fast
// merge is tested against.
int MergeCoplanarTrianglesReference(Model3DClass& model, int selectedOnly);
