#pragma once
// The editing operations of the editing cursor that act on the selection as
// a whole: transforms (with copies), node moves, the nudge, duplicate,
// delete, reverse normals, move to a zone, group and ungroup, tags, align
// to the snap grid, link, unlink and fix links, and lights at the centres of
// the selected objects. Each walks the objects whose selection byte is 1,
// records one undo step before it changes anything (the transform and node
// moves leave that to their caller, the gesture or command that started
// them), polls Esc between objects and updates the links at the end.
#include "model/model_records.h"
#include "model/object_tags.h"

class EditCursorClass;
class UndoSink;

// Undo steps recorded here beside the model's own.
inline constexpr int kUndoLightsAtCentres = 2012;
inline constexpr int kUndoAlignToGrid = 5020;
inline constexpr int kUndoReverseNormals = 5030;
inline constexpr int kUndoMoveToZone = 5049;
inline constexpr int kUndoFixLinks = 4042;

// Applies the transform to every selected object (extrusions walk backwards
// so that the sides they append are left alone); copies > 0 makes that many
// transformed copies in a chain instead. Returns the number of objects
// transformed or copied. `stepSink`: the undo store of a caller that holds
// the model's store aside while it records one step for the whole transform;
// a far move in the perspective view still leaves that step the view to put
// back.
int TransformSelection(EditCursorClass& cursor, const TransformData& t, int copies, UndoSink* stepSink = nullptr);
// Moves every selected node of the selected objects; an object whose node
// refuses is left exactly as it was. Returns the number of nodes moved.
int MoveSelectedNodes(EditCursorClass& cursor, const TransformData& t);
// Moves the selection one grid-snap step along +-x (1), +-y (2), +-z (3);
// a series of nudges with no selection change between them is one undo step.
// 0 for a direction out of range.
int NudgeSelection(EditCursorClass& cursor, int direction);

int DuplicateSelection(EditCursorClass& cursor);
int CreateLightsAtCentres(EditCursorClass& cursor, int type);
// 1 deleted (or the drawing tool ended), 0 refused or cancelled.
int DeleteSelection(EditCursorClass& cursor);
int ReverseNormals(EditCursorClass& cursor);
int MoveSelectionToZone(EditCursorClass& cursor, int zone, int report);
int GroupSelection(EditCursorClass& cursor, int restore);
int UngroupSelection(EditCursorClass& cursor);
// Mode 0 takes the modifier held (18 Alt, 17 Ctrl, 16 Shift); -1 clears
// the bits everywhere, 17 from the selection, 16 adds them to it; any
// other mode makes the tag exactly the selection's.
int TagSelection(EditCursorClass& cursor, int32_t flagFilter, int32_t tagBits, int mode);
int AlignToGrid(EditCursorClass& cursor, float step, int includeZ);
int LinkSelection(EditCursorClass& cursor, int32_t linkKind);
int UnlinkSelection(EditCursorClass& cursor);
int FixLinks(EditCursorClass& cursor);

// Makes `object` the model's cutting plane, or clears it with -1 (the cleared
// one is deselected); the plane it replaces is drawn again as an ordinary
// object.
void ChangeCuttingPlane(EditCursorClass& cursor, int object);
