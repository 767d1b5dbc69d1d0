#pragma once
// Line editing on polylines: break an object into pieces at its selected
// nodes, join two lines into one at their nearest (or selected) ends, and
// move the nearest ends of two lines to where their end segments cross.
#include "model/model3d.h"

inline constexpr int kUndoBreak = 5042;
inline constexpr int kUndoIntersect = 5043;
inline constexpr int kUndoJoin = 5044;

// Breaks the object at its selected nodes (never at its first); an index
// that names no object breaks every selected object as one undo step.
// Pieces copy the object's record, open, selected. 1.
int BreakAtSelectedNodes(Model3DClass& model, int object);
// Joins A and B (with invalid indices: the two selected objects, in object
// order) into a new line that takes A's record; A and B go. 1 done, 0
// refused (not two objects, or the new line could not be made: A and B
// stay). The caller records the undo step.
int JoinTwoLines(Model3DClass& model, int a, int b);
// Moves A's and B's nearest (or selected) ends to the point where A's end
// segment meets the plane through B's end segment that stands square to the
// plane of the three end points. 1 done; 0 refused: not two objects, fewer
// than two nodes, or end segments that never meet (parallel), which is
// reported and changes nothing. The caller records the undo step.
int IntersectTwoLines(Model3DClass& model, int a, int b);
