#pragma once
// The editing cursor of the model canvas: which mouse tool is active (the
// tool mode), what the current gesture is doing (the drag state), the snaps,
// the points of the gesture and the transformation-origin marker. The canvas
// widget hands it presses, moves and releases; the commands start and end
// its tools. Selection is two-phase: rules mark objects and nodes (255 being
// selected, 2 being deselected) and a commit turns the marks into 1 or 0 and
// redraws only what changed. Moving feedback is drawn in XOR and erased by
// drawing it again.
#include <cstdint>
#include <string>
#include <vector>

#include "common/draw3d.h"
#include "common/vector3d.h"
#include "model/model_records.h"
#include "model/undo_store.h"

class Canvas3DClass;
class Model3DClass;

// Tool modes.
enum EditTool : int {
  kToolSelect = 0,
  kToolTransform = 100,
  kToolAddObject = 101,
  kToolAddNode = 102,
  kToolMeasure = 103,
  kToolSun = 104,
  kToolRectangle = 105,
  kToolGridNodes = 106,
};

// Drag states (0: no gesture).
enum DragState : int {
  kDragNone = 0,
  kDragArmed = -200,
  kDragRubberBand = 201,
  kDragTransform = 203,
  kDragNode = 204,
  kDragRectangle = 205,
  kDragNudge = 206,
  kDragOrigin = 207,
  kDragSun = 208,
  kDragGrid = 210,
  kDragMeasureFirst = 211,
  kDragMeasure = 212,
  kDragCycle = 288,
};

// Bits of the snap flags word.
enum SnapBit : int32_t {
  kSnapGrid = 1,
  kSnapAlign = 2,
  kSnapOrthogonal = 4,
  kSnapCentre = 8,
  kSnapPoints = 32,
  kSnapMidPoints = 64,
  kSnapIntersections = 128,
  kSnapLines = 256,
};
constexpr int32_t kDefaultSnapFlags = 245;

// Snap results (also the kinds of construction guide the canvas draws).
enum SnapResult : int {
  kSnapToNothing = 0,
  kSnapToOrigin = 1024,
  kSnapToCentre = 256,
  kSnapToNode = 8,
  kSnapToMidPoint = 128,
  kSnapToCrossing = 32,
  kSnapToLine = 16,
  kGuideAlongX = -2,
  kGuideAlongY = -1,
  kGuideAlongZ = -4,
};

// Interface events the cursor sends through the model.
enum EditEvent : int {
  kEvCursorMoved = 200,
  kEvRubberBand = 201,
  kEvCursorTracked = 202,
  kEvNodeChanged = 204,
  kEvRectangleDone = 205,
  kEvNudgeEnded = 206,
  kEvSunDragged = 208,
  kEvSunPathRefresh = 209,
  kEvMeasured = 212,
  kEvNodeData = 284,
  kEvEditObjects = 286,
  kEvEditSelection = 288,
  kEvGridState = 293,
  kEvArmed = -200,
  kEvRectangleStarted = -205,
};

// Mouse cursor shapes the canvas control shows.
enum EditMouseCursor : int {
  kCursorArrow = -2,
  kCursorZoom = 2,
  kCursorSelect = 3,
  kCursorPlus = 4,
  kCursorMinus = 5,
  kCursorMove = 6,
  kCursorAdd = 7,
};

// Object state bits the selection uses (ObjectData::tags).
constexpr int32_t kTagPickMark = 1;


// The grid tool's questions (tool 106), answered by the analysis grid's
// parts when they are installed: the grid's edit mode, a press (-999),
// hover (0) or finished rubber band (-11) at a pixel, a drag step, and
// leaving the tool.
class EditGridHooks {
 public:
  virtual ~EditGridHooks() = default;
  virtual int SelectionState() = 0;
  virtual int NodeSelection(int x, int y, int mode) = 0;
  virtual void DragLines(int x, int y, int mode) = 0;
  virtual int EndNodeSelection() = 0;
  // A nudge key in the grid tool: the selected nodes' offsets (when the grid
  // has offsets) or the picked line move by the step instead of the model.
  virtual void Nudge(int direction, const Vector3D& offset) {
    (void)direction;
    (void)offset;
  }
};

// What the editing cursor asks of the program around it. Each has a quiet
// default, so that the tests (and a program still without a part, such as
// the analysis grid or the sun display) only override what they need.
class EditHost {
 public:
  virtual ~EditHost() = default;
  // The first modifier held: 18 Alt, 17 Ctrl, 16 Shift, 0 none.
  virtual int ModifierKey() { return 0; }
  // The status caption and detail (null caption: the file name).
  virtual void ShowStatus(const char* caption, const char* detail) {
    (void)caption;
    (void)detail;
  }
  // Only the detail panel, repainted at once.
  virtual void ShowStatusDetail(const char* detail) { (void)detail; }
  // The tool buttons go back to the select tool.
  virtual void PressSelectButton() {}
  virtual void SetMouseCursor(int shape) { (void)shape; }
  virtual bool CheckForEscape() { return false; }
  // A full redraw of the canvas (model and overlays) / a repaint of the
  // control from the canvas's picture.
  virtual void Redraw() {}
  virtual void Repaint() {}
  // The view history before a zoom rectangle.
  virtual void StoreView() {}
  // The Cursor Input panel is hidden after the origin moved.
  virtual void OriginMoveEnded() {}

  // --- The transform and node tools (moving, adding and previewing).
  virtual void TransformSelection(const TransformData& t, int copies) {
    (void)t;
    (void)copies;
  }
  virtual void PreviewTransform() {}
  virtual void MoveSelectedNodes(const TransformData& t) { (void)t; }
  virtual void StartNodeEdit(int object, int node, int anchorObject) {
    (void)object;
    (void)node;
    (void)anchorObject;
  }
  // Adds the node at the start point; 1 when added.
  virtual int AddNodeAtCursor() { return 0; }
  virtual void DrawNodeRubberBand(int erase) { (void)erase; }
  // 1..4 a corner, 5 the inside, 0 none.
  virtual int PickRectangleHandle(int x, int y, int start) {
    (void)x;
    (void)y;
    (void)start;
    return 0;
  }

  // --- The sun of the shadow display.
  // mode -2: whether the sun lies under the pixel; 1: drag it there (1 when
  // it moved).
  virtual int DragSunToPoint(int x, int y, int mode) {
    (void)x;
    (void)y;
    (void)mode;
    return 0;
  }

  // --- The analysis grid's node selection (through `grid` when set).
  virtual int GridSelectionState() { return grid ? grid->SelectionState() : 0; }
  virtual int GridNodeSelection(int x, int y, int mode) { return grid ? grid->NodeSelection(x, y, mode) : 0; }
  virtual void GridDragLines(int x, int y, int mode) {
    if (grid) grid->DragLines(x, y, mode);
  }
  // Leaves grid-node selection (markers erased, state 0); 1 when it was on.
  virtual int EndGridNodeSelection() { return grid ? grid->EndNodeSelection() : 0; }
  EditGridHooks* grid = nullptr;  // not owned
};

class EditCursorClass {
 public:
  EditCursorClass(Model3DClass& model, Canvas3DClass& canvas, EditHost& host);

  int GetToolMode() const { return toolMode; }
  int GetDragState() const { return dragState; }

  // --- Tools and gestures.
  // Ends the current tool and starts another (option: the transform kind
  // for 100, the add flags for 101); 1 started, 0 refused.
  int StartTool(int tool, int option, int argument);
  // Finishes (cancel 0) or abandons (cancel 1) the pending gesture; 1 when
  // a gesture ended here.
  int CompleteAction(int cancel);
  int ShowModeStatus(int mode, const char* detail);
  // Starts a zoom rectangle: the next drag zooms.
  void StartZoomRectangle();

  // --- Mouse (canvas pixels).
  int MouseDown(int x, int y);
  int MouseMove(int x, int y);
  int MouseUp();
  int MouseHover(int x, int y);
  // A double click: the next press is ignored once.
  void DoubleClicked() { skipNextPress = 1; }

  // --- Snapping and picking.
  int SnapToObjects(int filter, int x, int y, int mark);
  int PickAtCursor(int x, int y, int mark);
  int TrackCursor(int event, int x, int y);
  int SnapAlign(Vector3D& point);
  int SnapOrthogonal(Vector3D& point);
  Vector3D PointOnScreenSegment(int x, int y, const Vector3D& p1, const Vector3D& p2);
  int IsOverOriginMarker(int x, int y);
  int PickNearestNode(int object, int filter, int x, int y);

  // --- Overlays, origin marker and cursor text.
  void DrawToolOverlay(int mode);
  // While the origin is being moved: its marker leaves the start point for
  // `to`, which becomes the start point (the mouse and the typed
  // coordinates move it alike).
  void MoveOriginMarker(const Vector3D& to);
  void ShowOriginMarker(int state);
  void SetOriginMarker(float x, float y, float z);
  const std::string& GetCursorPositionText();
  void DrawDistanceLabel(const Vector3D& p1, const Vector3D& p2);
  // What the canvas draws after a redraw: the tool overlay and the marker.
  void RedrawOverlays(int full);

  // --- Selection.
  int UpdateSelection(int mode, int value);
  void MarkObjectSelection(int object, int hit, int modifier, int withGroup);
  int IsObjectInRubberBand(int object);
  void CommitSelection(int keepCurrent);
  int SelectNodes(int mode);
  void CommitNodeSelection(int quiet);
  int SelectNextObject(int direction);

  // --- State (fields in the order of the record).
  int toolMode = 0;
  int dragState = 0;
  int hitNode = -1;
  int edgeNode1 = -1, edgeNode2 = -1;
  int objectUnderCursor = -1;
  int savedObject = 0;  // also the cycle distance while cycling
  int nextNode = -1, previousNode = -1;
  int previewExtent = 0;
  TransformData transform;
  Vector3D duplicateOffset{1000.0f, 0.0f, 0.0f};
  Vector3D cursorPoint;
  Vector3D startPoint;
  float angleSnap = 0.0174533f;
  float pendingValues[3] = {0.0f, 0.0f, 0.0f};
  // The scale factors (bits 1 x, 2 y, 4 z) that the Cursor Input boxes gave
  // at their last reading: a drag keeps them as typed, off the snap's steps.
  int32_t typedAxes = 0;
  int32_t snapFlags = kDefaultSnapFlags;
  int32_t savedSnapFlags = 0;
  int32_t dontAsk = 0;
  int originShown = 1;
  int coordinateDisplay = 0;
  float measuredDistance = 0.0f, measureSpare = 0.0f;
  int32_t addFlags = 0;
  int skipNextPress = 0;
  float parameters[10] = {8000.0f, 5000.0f, 600.0f, 250.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  Vector3D rectangle[2];
  int rectangleHandle = -1;
  int loading = 0;
  int toolArgument = 0;
  float savedZoom = 0.0f;
  int zooming = 0;
  // Set when a gesture begins: the first XOR draw erases nothing and
  // distance labels are left out.
  int overlayStart = 0;
  // The mouse y remembered for cycling through stacked objects.
  int lastMouseY = 0;
  // The index list of the select-by-index rule (kept apart from the cursor
  // text, which every mouse move rewrites).
  std::string text;

  Model3DClass& model;
  Canvas3DClass& canvas;
  EditHost& host;

 private:
  // A second nearest edge of another object, kept only during a search.
  struct EdgePick {
    int node1 = -1, node2 = -1, object = -1;
  };
  Vector3D PlainPoint(int x, int y);
  Vector3D SelectionCentre() const;
  void DrawOriginIndicator(const Vector3D& at, int kind);
  void SelectNodeRange(int mode, int modifier);
  int IsNodeLocked(int node) const;
  bool TransformNeedsOrigin() const;
  void HoverShape(int modifier);
  void SetAnchor(const Vector3D& p);
  // The canvas pixel of every node as last projected, with the position it
  // was projected from: a move projects again only the nodes that moved
  // since, until the view changes. Grows with the node table, never per move.
  struct NodePixel {
    Vector3D at;
    float x = 0.0f, y = 0.0f;
    uint32_t generation = 0;
  };
  void PrepareNodePixels();
  const NodePixel& NodePixelOf(int node);
  std::vector<NodePixel> pixels_;
  // Objects the swap with the remembered selection made selected again: they
  // skip the being-selected mark (they do not become current), so the commit
  // that follows draws them from this list.
  std::vector<int> restored_;
  ViewRecord pixelView_;
  int pixelHeight_ = -1;
  uint32_t pixelGeneration_ = 1;

  // The face under the mouse in an elevation (the nearest to the eye, the
  // smaller on a tie), or -1; its depth towards the eye at the mouse goes
  // to `depth`. Filter as for SnapToObjects.
  int FaceUnderCursor(int filter, int x, int y, float* depth);

  EdgePick secondEdge_;
  std::string cursorText_;
  // The add-node tool showed the nodes itself: leaving it hides them again,
  // so the objects, not their unselected nodes, are what the next tool works on.
  bool addNodeShowedNodes_ = false;
};

// The node is locked for moving: type "Locked" or "Bound", or
// "Constrained" with node flag 16.
int IsLockedNode(const NodeData& node);
