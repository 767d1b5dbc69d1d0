/*
 * Stands in for the user interface, dialogs, undo store, view and element list around a
 * Model3DClass, so a test can drive the model without a real program. Calls from the model append
 * their arguments to public lists or raise public counters, and results come from public fields
 * that a test sets beforehand. The lists keep call order and are never emptied here, so entries
 * build up over a test. ModelFixtureParts connects one of each double to its own model and starts
 * a new model, after which its helpers add surfaces with their geometry worked out.
 */
#pragma once
// Test doubles of the hooks the building model calls: they record what the
// model asked for and answer as the test tells them.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "model/model3d.h"

class RecordingInterface : public ModelInterface {
 public:
  int QuerySave() override {
    ++saveQueries;
    return saveAnswer;
  }
  int UpdateInterface(int code) override {
    events.push_back(code);
    return 1;
  }
  int ShowStatus(const char* message, const char* detail) override {
    // A null pointer is stored as the text <null>, so a test can tell it from an empty string, and
    // no std::string is built from null.
    statuses.emplace_back(message ? message : "<null>", detail ? detail : "<null>");
    return 1;
  }
  void StepProgress(int step) override { steps.push_back(step); }
  int SetProgress(float fraction) override {
    fractions.push_back(fraction);
    return 1;
  }
  bool Saw(int code) const {
    for (int e : events)
      if (e == code) return true;
    return false;
  }

  int saveAnswer = 1;
  int saveQueries = 0;
  std::vector<int> events;
  std::vector<std::pair<std::string, std::string>> statuses;
  std::vector<int> steps;
  std::vector<float> fractions;
};

class RecordingMessages : public MessageSink {
 public:
  // Takes scripted answers from the front of the queue, one for each dialog; once the queue is
  // empty, further dialogs get kResultOk. With answers {a, b}, the third dialog is answered OK.
  // The dialog is recorded either way.
  int ShowMessageDialog(const std::string& text, int buttons, int icon) override {
    shown.push_back({text, buttons, icon});
    if (answers.empty()) return MessageSink::kResultOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void LogMessage(const std::string& text) override { logged.push_back(text); }
  bool InputText(const std::string& title, const std::string& prompt, std::string& text) override {
    // Recorded before text is overwritten, so the entry holds the value the caller offered as its
    // default. On a cancel the caller's text stays as it was.
    inputs.push_back(title + "|" + prompt + "|" + text);
    if (inputCancelled) return false;
    text = inputAnswer;
    return true;
  }
  void PostQuit() override { ++quitRequests; }

  struct Shown {
    std::string text;
    int buttons;
    int icon;
  };
  std::vector<Shown> shown;
  std::vector<std::string> logged;
  std::vector<std::string> inputs;
  std::deque<int> answers;
  std::string inputAnswer;
  bool inputCancelled = false;
  int quitRequests = 0;
};

class RecordingUndo : public UndoSink {
 public:
  int StoreUndo(int step, int argument) override {
    // The request is recorded whatever the answer, so a test that sets answer to 0 still sees what
    // was asked for.
    stored.emplace_back(step, argument);
    return answer;
  }
  int answer = 1;
  std::vector<std::pair<int, int>> stored;
};

class FakeView : public ViewHooks {
 public:
  void Redraw(int full) override { redraws.push_back(full); }
  void GetModelExtents(Vector3D& min, Vector3D& max) override {
    min = extentsMin;
    max = extentsMax;
  }
  void SetModelExtents(const Vector3D& min, const Vector3D& max) override {
    extentsMin = min;
    extentsMax = max;
    ++extentsSet;
  }
  void ViewKey(int code) override { keys.push_back(code); }
  // A front elevation: x across, z up.
  Point2D ModelToScreen(const Vector3D& p) override { return {p.x * scale, p.z * scale}; }
  bool GetEyePosition(const Vector3D&, Vector3D& at) override {
    // The eye is written even when hasEye is false; only the return value tells the caller whether
    // to use it.
    at = eye;
    return hasEye;
  }
  void DrawNodeHandle(int node, int on) override { handles.emplace_back(node, on); }
  int GetToolMode() override { return toolMode; }
  bool IsAltHeld() override { return altHeld; }
  // Counts polls only while escapeAfter is 0 or more. With 2, the first two polls return false and
  // the third and later ones true; with 0 the very first poll is true; the default of -1 never
  // escapes and leaves polls at 0.
  bool CheckForEscape() override { return escapeAfter >= 0 && ++polls > escapeAfter; }
  Vector3D TransformPoint(const TransformData& t, const Vector3D& p) override {
    // Only the first three values are read, as x, y and z offsets.
    return p + Vector3D(t.values[0], t.values[1], t.values[2]);  // a move
  }
  void DrawTransformPreview(int object, const TransformData&) override { previews.push_back(object); }
  void UpdateCurveNodes(int object) override { curveUpdates.push_back(object); }
  void HideValueLegend() override { ++legendHidden; }
  // A grey ramp: the fraction in percent.
  int32_t ValueLegendColour(float fraction) override { return int32_t(fraction * 100.0f + 0.5f); }
  void ExtrudeObject(int object, float dx, float dy, float dz) override {
    // One row per call: the object index, held as a float, then the three offsets.
    extrusions.push_back({float(object), dx, dy, dz});
  }

  Vector3D extentsMin{-50000.0f, -50000.0f, -50000.0f};
  Vector3D extentsMax{50000.0f, 50000.0f, 50000.0f};
  int extentsSet = 0;
  float scale = 0.01f;  // 1 pixel = 100 mm
  bool hasEye = false;
  Vector3D eye;
  int toolMode = 0;
  bool altHeld = false;
  int escapeAfter = -1;
  int polls = 0;
  std::vector<int> redraws;
  std::vector<int> keys;
  std::vector<std::pair<int, int>> handles;
  std::vector<std::vector<float>> extrusions;
  std::vector<int> previews;
  std::vector<int> curveUpdates;
  int legendHidden = 0;
};

// A list of elements whose index is its place in types. The names list runs parallel to it, and a
// deletion moves the later elements down by one in both.
class FakeElements : public ElementCatalog {
 public:
  // Elements 0..types.size()-1, each of the given element type.
  std::vector<int> types;
  std::vector<std::string> names;
  std::vector<int> deleted;
  int refuseDelete = 0;

  int GetDefaultElement(int type) override {
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i] == type) return int(i);
    return -1;
  }
  // Searches only after the given element and does not wrap round. With types {1, 2, 1}, element 0
  // gives 2 and element 2 gives -1.
  int FindNextOfType(int element) override {
    if (element < 0 || element >= int(types.size())) return -1;
    for (size_t i = element + 1; i < types.size(); ++i)
      if (types[i] == types[element]) return int(i);
    return -1;
  }
  std::string GetName(int element) override {
    if (element < 0 || element >= int(names.size())) return "<<No_Material>>";
    return names[element];
  }
  // A refused or out-of-range deletion returns 0 and records nothing. Otherwise names must have an
  // entry for the element too, since both lists are erased at the same place. The recorded index
  // is the one valid at the time of the call: deleting 1 twice records 1, 1 but removes two
  // different elements.
  int DeleteElement(int element) override {
    if (refuseDelete || element < 0 || element >= int(types.size())) return 0;
    deleted.push_back(element);
    types.erase(types.begin() + element);
    names.erase(names.begin() + element);
    return 1;
  }
};

// A model wired to all the doubles.
struct ModelFixtureParts {
  Model3DClass model;
  RecordingInterface ui;
  RecordingMessages messages;
  RecordingUndo undo;
  FakeView view;
  FakeElements elements;

  ModelFixtureParts() {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.SetUndoSink(&undo);
    model.SetViewHooks(&view);
    model.SetElementCatalog(&elements);
    // Called after the hooks are connected, so anything it reports is already in the lists when
    // the test body starts.
    model.NewModel();
  }

  // Adds a closed surface with the given corners; returns its index.
  int AddPolygon(int type, std::initializer_list<Vector3D> corners, int32_t extraFlags = 0) {
    // The geometry is updated once, after the last corner is in. extraFlags are added to the
    // surface and closed flags and cannot take those away.
    const int o = model.AddObject(type, kObjSurface | kObjClosed | extraFlags);
    int k = 0;
    for (const Vector3D& c : corners) model.AddObjectNode(o, k++, c.x, c.y, c.z);
    model.UpdateObjectGeometry(o);
    return o;
  }
  // A rectangle in the plane y = y0 (a wall), x in [x0, x1], z in [z0, z1].
  int AddWall(float x0, float x1, float z0, float z1, float y0 = 0.0f, int type = kWall) {
    // With x0 < x1 and z0 < z1 the corners run along +x and then up, so by the right-hand rule the
    // wall faces -y.
    return AddPolygon(type, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}});
  }
};
