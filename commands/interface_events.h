#pragma once
// The interface events that every part of the main program shares: the
// numbers the model's change notices carry, what a listener (the window, a
// subsystem's parts) refreshes for them, and the bridge to the OpenGL view.
#include <string>

namespace olx::app {

// Interface events (the numbers every editing path shares).
enum AppEvent : int {
  kEvCursorMoved = 200,
  kEvRubberBand = 201,
  kEvDragCursor = 202,
  kEvNodeEdit = 204,
  kEvRectangle = 205,
  kEvNudgeEnd = 206,
  kEvSunDragged = 208,
  kEvSunPath = 209,
  kEvMeasure = 212,
  kEvRays = 213,
  kEvNodeData = 284,
  kEvZones = 285,
  kEvObjects = 286,
  kEvSelection = 288,
  kEvModelData = 289,
  kEvObjectCounts = 290,
  kEvNewModel = 291,
  kEvGridChannels = 292,
  kEvGridState = 293,
  kEvZoneState = 294,
  kEvTime = 295,
  kEvDay = 296,
};

// What the window refreshes for the events (all optional).
class InterfaceListener {
 public:
  virtual ~InterfaceListener() = default;
  virtual void ZonesChanged() {}
  virtual void ObjectsChanged() {}
  virtual void SelectionChanged() {}
  // A model or model data was loaded (newModel: started or opened).
  virtual void ModelLoaded(bool newModel) { (void)newModel; }
  virtual void RedrawView() {}
  // The measure tool placed a further point (the measurement panel).
  virtual void MeasurementTaken() {}
  // A node was moved or added by the mouse (204): the node panel, the
  // date/time panel back in place of the Cursor Input boxes.
  virtual void NodeEdited() {}
  // A nudge by keys ended (206): the node panel in node mode.
  virtual void NudgeEnded() {}
  // The analysis grid's value channels (292) and its state (293: created,
  // loaded, shown, its node selection): the grid panel follows.
  virtual void GridChannelsChanged() {}
  virtual void GridStateChanged() {}
  // The closing step of an event: the Cursor Input lock boxes left grey by
  // a typed value are unchecked.
  virtual void ReleaseGreyLocks() {}
  // The sun-path window, when it exists and is shown.
  virtual void RedrawSunPathWindow() {}
  virtual void UpdateSunPathDiagram() {}
  // The model script's time (8) and date (4) events.
  virtual void FireScriptEvent(int kind) { (void)kind; }
  // The user changed the project notes (which may hold the model script).
  virtual void ProjectNotesChanged() {}
  // The date and time boxes of the main window.
  virtual void ShowTime() {}
  virtual void ShowDate() {}
  // Whether the view is taken from the sun (shading flag 0x8000) and the
  // main window is the active one.
  virtual bool ViewFromSun() { return false; }
  virtual bool MainWindowActive() { return true; }
  // The rectangle tool finished a gesture (a roof footprint, the grid).
  virtual void RectangleDone() {}
  // The rays panel texts.
  virtual void ShowRays(const std::string& title, const std::string& number, const std::string& memory) {
    (void)title; (void)number; (void)memory;
  }
  // The Cursor Input boxes after the editing cursor's events 200, 202,
  // -200 and -205; the mask of the values read from them.
  virtual int CursorInput(int event) {
    (void)event;
    return 1;
  }
  // The ray store's counts (0 until it exists).
  virtual int RayCount() { return 0; }
  virtual int RayNodeCount() { return 0; }
};

// The main window's bridges to the OpenGL view; each does nothing and
// answers 0 while that view does not exist.
class GLViewBridge {
 public:
  virtual ~GLViewBridge() = default;
  virtual int GetGLDragState() { return 0; }
  virtual int SaveGLViewImage(const std::string& file, int kind) {
    (void)file; (void)kind;
    return 0;
  }
  virtual int SetGLSliderPosition(float fraction, int tag) {
    (void)fraction; (void)tag;
    return 0;
  }
  virtual int RedrawGLView(int reason) {
    (void)reason;
    return 0;
  }
};

}  // namespace olx::app
