#pragma once
// The node-level gestures of the editing cursor: drawing a new object node
// by node, inserting a node into an edge, dragging a node with its rubber
// band, and the XOR preview of a transform that follows the mouse. The
// previews are drawn twice to erase; a preview pass over a large selection
// stops as soon as more mouse input waits.
#include <functional>

#include "common/vector3d.h"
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
  // Erases the band drawn last and (unless erasing only) draws it at the
  // cursor point put to the node's constraint.
  void DrawNodeRubberBand(int eraseOnly);
  // One XOR preview frame of the selection under the drag transform.
  // Returns the number of objects drawn.
  int PreviewTransform();

  // Whether more mouse input waits (the preview stops early); none by default.
  std::function<bool()> inputPending;

 private:
  void DrawBand(const Vector3D& at);
  void DrawPreview(const TransformData& t, int last);

  EditCursorClass& c_;
  bool bandShown_ = false;
  Vector3D bandAt_;
  bool previewShown_ = false;
  TransformData shown_;
  int shownExtent_ = -1;
};

// The transform the drag gives: move and extrude by cursor - anchor, rotate
// by the pending angles, scale by the ratio to the start point about the
// origin (in 0.05 steps with grid snap and no object snap), mirror in the
// plane through the origin, the cursor and the viewing axis.
TransformData BuildDragTransform(EditCursorClass& cursor, const Vector3D& cursorPoint);
