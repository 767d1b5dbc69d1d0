#pragma once
// The node-level gestures of the editing cursor: drawing a new object node
// by node, inserting a node into an edge, dragging a node with its rubber
// band, and the XOR preview of a transform that follows the mouse. The
// previews are drawn twice to erase; a preview pass over a large selection
// stops as soon as more mouse input waits.
#include <functional>

#include "common/drawing.h"
#include "common/vector3d.h"
#include "model/appended_geometry.h"
#include "model/model_records.h"

class EditCursorClass;

class NodeEditor {
 public:
  explicit NodeEditor(EditCursorClass& cursor) : c_(cursor) {}

  // Prepares a node add (tools 101, 102: the new node follows `node`) or a
  // node move (other tools): neighbours, anchor, start point and the work
  // plane, locked to the parent surface of an opening.
  void StartNodeEdit(int object, int node, int anchorObject);
  // Adds the node at the start point (tool 101: a new object at the first
  // click; tool 102: into the edge after the previous node). The node, or
  // -1 when nothing was added.
  int AddNodeAtCursor();
  // The handle of the tool rectangle under the pixel: 1..4 its corners
  // (within the snap radius), 5 its inside (on the horizontal plane at its
  // height, widened by 1), 0 none. With `start` the drag of that handle
  // begins (a new roof, argument 302, starts its rectangle at the press and
  // drags corner 3).
  int PickRectangleHandle(int x, int y, int start);
  // Erases the band drawn last and (unless erasing only) draws it at the
  // cursor point put to the node's constraint.
  void DrawNodeRubberBand(int eraseOnly);
  // One XOR preview frame of the selection under the drag transform.
  // Returns the number of objects drawn.
  int PreviewTransform();

  // The nodes whose geometry update took the running sums of the object
  // being drawn rather than a walk over all its nodes.
  int IncrementalUpdates() const { return appended_.incremental; }

  // Whether more mouse input waits (the preview stops early); none by default.
  std::function<bool()> inputPending;
  // The colour of the preview's dimension line (from the transform's
  // reference point to where the start point goes).
  TColor dimensionColour = 0xFF0000;  // blue

 private:
  void DrawBand(const Vector3D& at);
  void DrawPreview(const TransformData& t, int last);
  void DrawDimension(const Vector3D& from, const Vector3D& to);

  EditCursorClass& c_;
  AppendedGeometry appended_;
  bool bandShown_ = false;
  Vector3D bandAt_;
  bool previewShown_ = false;
  TransformData shown_;
  int shownExtent_ = -1;
  bool lineShown_ = false;
  Vector3D lineFrom_, lineTo_;
};

// Moves the tool rectangle's handle to the point (typed values): corner 1
// takes A's x and y, 2 B's x and A's y, 3 B's x and y, 4 A's x and B's y, 5
// moves the whole rectangle by the point's offset from the start point (the
// point becoming the start); `heightOnly` gives both corners its height
// instead. B stays at least 1 beyond A in x and y. The overlay is redrawn.
void MoveRectangleHandle(EditCursorClass& cursor, const Vector3D& p, bool heightOnly);

// The transform the drag gives: move and extrude by cursor - anchor, rotate
// by the pending angles, scale by the ratio to the start point about the
// origin (in 0.05 steps with grid snap and no object snap), mirror in the
// plane through the origin, the cursor and the viewing axis.
TransformData BuildDragTransform(EditCursorClass& cursor, const Vector3D& cursorPoint);
