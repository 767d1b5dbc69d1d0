/*
 * EditBench joins a model, canvas, sketch and cursor, and tests drive the cursor through pixel
 * positions with Press, Drag and Click. What the cursor asks of its window lands in
 * RecordingEditHost, and what the model reports lands in EditingHost. Both give preset answers, so
 * a test sets the answer fields first, runs the gesture, then reads the recorded fields or the
 * model itself. Square and Add place objects in model units, while PX and PY turn model
 * coordinates into the pixels the mouse calls take.
 */
#pragma once
// The editing cursor over a small model on a real (offscreen) canvas in a
// fixed plan view, with a recording host in place of the main window:
// model point (X, Y) lies at pixel (X / 10, 300 - Y / 10).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_sketch.h"
#include "model/model3d.h"

class RecordingEditHost : public EditHost {
 public:
  int ModifierKey() override { return modifier; }
  void ShowStatus(const char* c, const char* d) override {
    caption = c ? c : "<file>";
    detail = d ? d : "";
    captions.push_back(caption);
  }
  bool CheckForEscape() override {
    ++escapePolls;
    return escapeHeld;
  }
  void ShowStatusDetail(const char* d) override { detail = d ? d : ""; }
  void PressSelectButton() override { ++selectButton; }
  void SetMouseCursor(int shape) override { mouseCursor = shape; }
  void Redraw() override { ++redraws; }
  void TransformSelection(const TransformData& t, int copies) override {
    transforms.push_back({t.kind, copies});
  }
  void MoveSelectedNodes(const TransformData&) override { ++nodeMoves; }
  // Counts the request and reports 1 without touching the model, so node counts in the model do
  // not change through this call.
  int AddNodeAtCursor() override {
    ++nodesAdded;
    return 1;
  }
  // The handle is latched into rectangleHandle when start is nonzero; a plain query returns the
  // handle and leaves the latched one alone.
  int PickRectangleHandle(int, int, int start) override {
    if (start) rectangleHandle = handle;
    return handle;
  }
  int DragSunToPoint(int, int, int mode) override { return mode == -2 ? sunUnderMouse : 1; }
  int GridSelectionState() override { return gridState; }
  int GridNodeSelection(int, int, int mode) override {
    gridCalls.push_back(mode);
    return gridHit;
  }

  int modifier = 0;
  std::string caption, detail;
  std::vector<std::string> captions;  // every caption shown, in order
  bool escapeHeld = false;
  int escapePolls = 0;
  int selectButton = 0;
  int mouseCursor = 0;
  int redraws = 0;
  std::vector<std::pair<int, int>> transforms;
  int nodeMoves = 0;
  int nodesAdded = 0;
  int handle = 0;
  int rectangleHandle = 0;
  int sunUnderMouse = 0;
  int gridState = 0;
  int gridHit = 0;
  std::vector<int> gridCalls;
};

// One object serves as all three of the model's outlets, so dialog texts and log messages share
// one list in the order they arrive.
class EditingHost : public ModelInterface, public UndoSink, public MessageSink {
 public:
  int QuerySave() override { return 1; }
  int UpdateInterface(int code) override {
    events.push_back(code);
    return 1;
  }
  int ShowStatus(const char*, const char*) override { return 1; }
  void StepProgress(int) override {}
  int SetProgress(float fraction) override {
    progress.push_back(fraction);
    return 1;
  }
  int StoreUndo(int step, int argument) override {
    undo.push_back({step, argument});
    return 1;
  }
  int ShowMessageDialog(const std::string& text, int, int) override {
    messages.push_back(text);
    return answer;
  }
  void LogMessage(const std::string& text) override { messages.push_back(text); }
  bool InputText(const std::string&, const std::string&, std::string&) override { return false; }
  bool Sent(int code) const {
    for (int e : events)
      if (e == code) return true;
    return false;
  }

  std::vector<int> events;
  std::vector<std::pair<int, int>> undo;
  std::vector<std::string> messages;
  std::vector<float> progress;  // each fraction shown (negative: hidden)
  int answer = MessageSink::kResultOk;
};

class EditBench {
 public:
  static constexpr int kWidth = 400, kHeight = 300;

  // NewModel runs before ui is connected, so nothing it reports appears in the recorded lists;
  // adding the zone comes after.
  EditBench() {
    model.NewModel();
    model.SetInterface(&ui);
    model.SetUndoSink(&ui);
    model.SetMessageSink(&ui);
    std::string name = "Room";
    zone = model.AddZone(name);
    model.currentZone = zone;
    canvas.SetCanvasSize(kWidth, kHeight);
    ViewRecord& v = canvas.view;
    v.kind = 0;
    v.modelMin = {0.0f, 0.0f, 0.0f};
    v.modelMax = {4000.0f, 3000.0f, 3000.0f};
    // 0.1 pixel per model unit makes the 4000 by 3000 extents fill the 400 by 300 canvas exactly.
    v.scale = {0.1f, 0.1f};
    v.origin = {0.0f, 0.0f};
    v.markerSize = 100.0f;
    canvas.fittedScale = v.scale;
    canvas.sketch = &sketch;
    model.snapRadius = 8.0f;
  }
  // A closed surface between the corners at height z.
  int Square(float x1, float y1, float x2, float y2, float z = 0.0f, int type = kWall) {
    return Add(type, kObjSurface | kObjClosed, {{x1, y1, z}, {x2, y1, z}, {x2, y2, z}, {x1, y2, z}});
  }
  int Add(int type, int32_t flags, const std::vector<Vector3D>& points) {
    const int o = model.AddObject(type, flags);
    for (size_t k = 0; k < points.size(); ++k)
      model.AddObjectNode(o, int(k), points[k].x, points[k].y, points[k].z);
    // Zone and tags are settled first and the geometry is computed last, when all nodes are in
    // place.
    model.objects[o].zone = zone;
    model.objects[o].tags &= ~kTagNeedsUpdate;
    model.UpdateObjectGeometry(o);
    return o;
  }
  static int PX(float x) { return int(x / 10.0f); }
  // Model y runs up and pixel y runs down, so y = 2000 gives 300 - 200 = 100. The division is
  // truncated before the subtraction: y = 1005 gives 200.
  static int PY(float y) { return kHeight - int(y / 10.0f); }
  void Press(int x, int y) { cursor.MouseDown(x, y); }
  void Drag(int x1, int y1, int x2, int y2) {
    cursor.MouseDown(x1, y1);
    // One stop at the integer midpoint gives the cursor a move in progress before the end point.
    // MouseUp takes no position, so the last move decides where the drag ends.
    cursor.MouseMove((x1 + x2) / 2, (y1 + y2) / 2);
    cursor.MouseMove(x2, y2);
    cursor.MouseUp();
  }
  void Click(int x, int y) {
    cursor.MouseDown(x, y);
    cursor.MouseUp();
  }
  // Indexes come back in ascending object order, whatever order the objects were selected in.
  std::vector<int> Selected() const {
    std::vector<int> s;
    for (int i = 0; i < model.objects.Count(); ++i)
      if (model.objects[i].state == kSelected) s.push_back(i);
    return s;
  }

  Model3DClass model;
  EditingHost ui;
  Canvas3DClass canvas;
  // The sketch and the cursor are built from the members declared above them, so this declaration
  // order has to stay.
  ModelSketch sketch{model, canvas.surface};
  RecordingEditHost host;
  EditCursorClass cursor{model, canvas, host};
  int zone = 0;
};
