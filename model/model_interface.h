#pragma once
// What the building model needs from the program around it, as small virtual
// interfaces: the five interface callbacks, the message routine, the undo
// store, the model view and the element library. The main program implements
// them; tests use the doubles in model/tests/support/.
#include <cstdint>
#include <string>

#include "common/vector3d.h"

struct TransformData;

// Interface event codes sent through ModelInterface::UpdateInterface.
enum InterfaceEvent : int {
  kEventZonesChanged = 285,
  kEventObjectChanged = 286,
  kEventZoneVisibility = 288,
  kEventSelectionChanged = 288,  // the same notice: the selection to show again
  kEventModelLoaded = 289,
  kEventDeselected = 290,
  kEventObjectCounts = 290,  // the same notice: the object counts to show again
};

// The model's five callbacks, in slot order.
class ModelInterface {
 public:
  virtual ~ModelInterface() = default;
  // "Save changes to current model?"; 0 when the user cancels.
  virtual int QuerySave() = 0;
  virtual int UpdateInterface(int code) = 0;
  // Either text may be null (null message: the model file name; null detail:
  // clear the detail).
  virtual int ShowStatus(const char* message, const char* detail) = 0;
  // -2 resets the step counter, 1 counts one step, 0 or less hides the bar.
  virtual void StepProgress(int step) = 0;
  // A fraction of 0 or more shows the bar; negative hides it.
  virtual int SetProgress(float fraction) = 0;
};

// The program's one message routine and the error log behind it.
class MessageSink {
 public:
  // Button sets, icons and results of the message routine.
  enum Buttons : int { kButtonsOk = 0, kButtonsOkCancel = 1, kButtonsYesNoCancel = 3, kButtonsYesNo = 4 };
  enum Icon : int { kIconStop = 16, kIconQuestion = 32, kIconWarning = 48, kIconInformation = 64 };
  enum Result : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

  virtual ~MessageSink() = default;
  // Shows the text modally; returns the button pressed.
  virtual int ShowMessageDialog(const std::string& text, int buttons, int icon) = 0;
  // The same under a caller's own caption (a reader that names its box);
  // a sink without captions shows the plain one.
  virtual int ShowCaptionedMessage(const std::string& caption, const std::string& text, int buttons, int icon) {
    (void)caption;
    return ShowMessageDialog(text, buttons, icon);
  }
  // Writes the text to the error-log window (used instead of a box while a
  // remote command runs).
  virtual void LogMessage(const std::string& text) = 0;
  // An input box; false when cancelled (text then unchanged).
  virtual bool InputText(const std::string& title, const std::string& prompt, std::string& text) = 0;
  // The request to quit the program (after the empty model cannot be made).
  virtual void PostQuit() {}
};

// The message text of an error kind, with the caller's text in it; a kind
// without a catalogue text gives the text as it is.
std::string FormatErrorMessage(const std::string& text, int kind);

// The undo store: records a step before the model changes.
class UndoSink {
 public:
  virtual ~UndoSink() = default;
  // 1 when recorded (or nothing needed recording), 0 when not.
  virtual int StoreUndo(int step, int argument) = 0;
  // The view is about to be refitted to what the step just recorded did (a
  // move far out of the perspective): undoing that step puts this view back.
  virtual void KeepViewBeforeRefit() {}
};

// The model view (and the few editing-cursor and keyboard facts the model
// reads).
class ViewHooks {
 public:
  virtual ~ViewHooks() = default;
  // Redraws the model sketch; full also redraws the editing overlays.
  virtual void Redraw(int full) = 0;
  // The view's model extents (minimum and maximum corners).
  virtual void GetModelExtents(Vector3D& min, Vector3D& max) = 0;
  // Takes new model extents; the view widens them by the background and the
  // analysis grid and snaps them to its grid step.
  virtual void SetModelExtents(const Vector3D& min, const Vector3D& max) = 0;
  // Recentres or otherwise moves the view by key code (-99 fits the model).
  virtual void ViewKey(int code) = 0;
  // Projects a model point to the screen.
  virtual Point2D ModelToScreen(const Vector3D& p) = 0;
  // The eye from which the view sees the model point (for a perspective the
  // eye itself, else a point far back along the view direction): false when
  // there is no view to ask.
  virtual bool GetEyePosition(const Vector3D& p, Vector3D& eye) {
    (void)p;
    (void)eye;
    return false;
  }
  // Draws (on) or removes the handles of the given node.
  virtual void DrawNodeHandle(int node, int on) { (void)node; (void)on; }
  // The editing cursor's current tool (102 while nodes are being added).
  virtual int GetToolMode() { return 0; }
  // Whether the Alt key is held.
  virtual bool IsAltHeld() { return false; }
  // Polls for Esc between steps of a long operation (by default the
  // program's own poll).
  virtual bool CheckForEscape();
  // Turns the handles of a curved object's nodes marked smooth so that the
  // curve runs on through them without a corner.
  virtual void SmoothCurveNodes(int object) { (void)object; }
  // Regenerates the nodes of the child that holds a curved object's
  // rendered curve.
  virtual void UpdateCurveNodes(int object) { (void)object; }
  // The point transformed by the record's kind (the transform tools).
  virtual Vector3D TransformPoint(const TransformData& t, const Vector3D& p) {
    (void)t;
    return p;
  }
  // XOR-draws the object as it would be after the transform.
  virtual void DrawTransformPreview(int object, const TransformData& t) {
    (void)object; (void)t;
  }
  // Hides the legend of the value channel.
  virtual void HideValueLegend() {}
  // The colour at a fraction 0..1 of the value legend.
  virtual int32_t ValueLegendColour(float fraction) {
    (void)fraction;
    return 0;
  }
  // Extrudes an object by a vector (side surfaces per edge).
  virtual void ExtrudeObject(int object, float dx, float dy, float dz) {
    (void)object; (void)dx; (void)dy; (void)dz;
  }
};

// The element library as the model uses it.
class ElementCatalog {
 public:
  virtual ~ElementCatalog() = default;
  // The default element of an element type, -1 none.
  virtual int GetDefaultElement(int type) = 0;
  // The next element of the same type after e, -1 none.
  virtual int FindNextOfType(int element) = 0;
  // The element's name ("<<No_Material>>" for -1).
  virtual std::string GetName(int element) = 0;
  // Deletes the element; 0 when refused.
  virtual int DeleteElement(int element) = 0;
};
