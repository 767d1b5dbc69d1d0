#pragma once
// The undo and redo store. Every operation that changes the building model
// calls StoreUndo with a step code first; the store keeps the last eight
// steps in a ring of level files, one file per step, holding just enough of
// the model to put it back. The level files live in the run's own private
// folder (common/private_folder.h), so two programs running at once never
// share a file. An undo first copies the model's tables into memory so that
// a following redo can swap them back in. The same object keeps the history
// of the last eight views for "Undo View" and names every step and command.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/view_record.h"
#include "common/undo_step_codes.h"
#include "model/model_interface.h"
#include "model/model_records.h"
#include "common/record_table.h"

class Model3DClass;
class LibraryClass;
class ScheduleClass;

constexpr int kUndoLevels = 8;
constexpr int kUndoViews = 8;

struct UndoLevel {
  int32_t kind = 0;
  int32_t argument = 0;
  int32_t nodeEditing = 0;
  // The view before the step refitted it, put back when the step is undone.
  bool viewKept = false;
  ViewRecord viewBefore;
};

// What the store needs from the program around the model: the editing
// tool's transform and node counter, the view, the history list, the
// settings snapshot and the analysis grid. Every method has a harmless
// default so that a program part (or a test) implements only what it has.
class UndoHost {
 public:
  virtual ~UndoHost() = default;
  // The editing tool's current transform record, and putting one back.
  virtual TransformData GetTransform() { return {}; }
  virtual void SetTransform(const TransformData& t) { (void)t; }
  // One appended node of `object` was taken back; `nodesLeft` remain (0:
  // the object was deleted and the current tool should end). Returns the
  // node to become the model's current node (the tool's lowered counter).
  virtual int AppendNodeUndone(int object, int nodesLeft) {
    (void)object;
    return nodesLeft - 1;
  }
  // The model canvas's view, and a zoom-window drag in progress.
  virtual bool GetView(ViewRecord& view) {
    (void)view;
    return false;
  }
  virtual void SetView(const ViewRecord& view) { (void)view; }
  virtual void CancelZoomDrag() {}
  // The main window's history list box and redo button.
  virtual void ShowUndoList(const std::vector<std::string>& names, int selected, bool redo) {
    (void)names; (void)selected; (void)redo;
  }
  // The settings snapshot (step 1030) and the analysis grid in its
  // settings-only form (step 2044): false when there is none to store or
  // the bytes cannot be taken back.
  virtual bool WriteSettingsSnapshot(std::vector<uint8_t>& out) {
    (void)out;
    return true;
  }
  virtual bool ReadSettingsSnapshot(const std::vector<uint8_t>& in) {
    (void)in;
    return true;
  }
  virtual bool WriteGridSettings(std::vector<uint8_t>& out) {
    (void)out;
    return true;
  }
  virtual bool ReadGridSettings(const std::vector<uint8_t>& in) {
    (void)in;
    return true;
  }
  // The surfaces' shading tables, which live beside the model and are
  // indexed by its objects: taken with every whole-model step (nothing
  // written: no tables kept) and put back with it. Reading must check the
  // bytes and change nothing when they are not sound.
  virtual bool WriteShadingTables(std::vector<uint8_t>& out) {
    (void)out;
    return true;
  }
  virtual bool ReadShadingTables(const std::vector<uint8_t>& in) {
    (void)in;
    return true;
  }
};

// Hooks that the program's parts install beside the host, each part where
// the thing reached lives: the editing tool's transform and node counter,
// the zoom drag and the history list (the main window), the analysis grid
// (the grid's part). A hook that is set takes the place of the host's method
// of the same name; each part clears its hooks when it goes.
struct UndoPartHooks {
  std::function<TransformData()> getTransform;
  std::function<void(const TransformData&)> setTransform;
  std::function<int(int object, int nodesLeft)> appendNodeUndone;
  std::function<void()> cancelZoomDrag;
  std::function<void(const std::vector<std::string>& names, int selected, bool redo)> showUndoList;
  std::function<bool(std::vector<uint8_t>&)> writeGridSettings;
  std::function<bool(const std::vector<uint8_t>&)> readGridSettings;
};

class UndoClass : public UndoSink {
 public:
  UndoClass();
  ~UndoClass() override;
  UndoClass(const UndoClass&) = delete;
  UndoClass& operator=(const UndoClass&) = delete;

  // The model the steps are taken from (messages and status go through it),
  // the libraries of the material and schedule steps and the host; none is
  // owned. Connecting also sets the model's undo sink to this store.
  void SetModel(Model3DClass* model);
  void SetLibraries(LibraryClass* elements, ScheduleClass* schedules) {
    elements_ = elements;
    schedules_ = schedules;
  }
  void SetHost(UndoHost* host) { hooked_.inner = host ? host : &defaultHost_; }
  // The parts' hooks (see UndoPartHooks).
  UndoPartHooks& PartHooks() { return hooked_.hooks; }

  // The level files are "<folder>/OLX<letter>.tmp" in the given private run
  // folder; without a call the program's own run folder is used at the
  // first store.
  void SetFolder(const std::string& runFolder);
  const std::string& Prefix() const { return prefix_; }
  std::string LevelPath(int slot) const;

  // --- Steps.
  int StoreUndo(int step, int argument) override;
  void KeepViewBeforeRefit() override;
  int Undo();
  int StoreRedo();
  int RestoreModel();
  int ToggleUndo();
  void Reset();
  void UpdateUndoList();
  static std::string GetStepName(int code, int argument, int nodeEditing);
  // Whether StoreUndo accepts the code.
  static bool IsAcceptedStep(int code);

  // --- Views.
  int StoreView(int coalesce);
  int RestorePreviousView();

  // --- Ring.
  int PreviousSlot() const { return currentSlot == 0 ? kUndoLevels - 1 : currentSlot - 1; }
  int NextSlot();
  // -1 on failure (negative slots count as 0).
  int OpenLevelForWrite(int slot);
  int OpenLevelForRead(int slot);

  // --- State (read by the main window and the tests).
  int enabled = 1;
  int canUndo = 0;
  int selectionChanged = 0;
  int redoAvailable = 0;
  int currentSlot = 0;
  UndoLevel levels[kUndoLevels];
  int listStart = 0;
  int lastArgument = 0;
  int lastKind = 0;
  ViewRecord views[kUndoViews];
  int viewTop = -1;
  int lastView = 0;
  int viewCoalescing = 0;
  // The names shown by the latest UpdateUndoList, oldest first.
  std::vector<std::string> history;

 private:
  struct RedoSnapshot {
    RecordTable<ZoneData> zones;
    RecordTable<ObjectData> objects;
    RecordTable<NodeData> nodes;
    int32_t selectedCount = 0;
    int32_t currentObject = -1;
    int32_t currentZone = 0;
    int32_t cuttingPlane = -1;
    std::vector<uint8_t> shadingTables;  // the host's, as WriteShadingTables gives them
    // The view a far move was refitted to, when the undone step kept the
    // view before it: redo shows it again (and keeps the one it leaves).
    bool viewKept = false;
    ViewRecord view;
  };

  bool EnsureFolder();
  // Builds the level bytes of the step; false when the step cannot be
  // stored (the reason in error).
  bool BuildLevel(int code, int argument, std::vector<uint8_t>& out, std::string& error);
  // Applies stored level bytes; false (model untouched) when they are not
  // a whole level of that code.
  bool ApplyLevel(const UndoLevel& level, const std::vector<uint8_t>& bytes);
  bool WriteLevelFile(int slot, const std::vector<uint8_t>& bytes, std::string& error);
  bool ReadLevelFile(int slot, std::vector<uint8_t>& bytes);
  void UndoAppendNode(const UndoLevel& level);
  void RemoveLevelFiles();
  int ShowMessage(const std::string& text, int buttons, int icon, int remoteAnswer = MessageSink::kResultOk);
  void ShowStatus(const char* message, const char* detail);

  Model3DClass* model_ = nullptr;
  LibraryClass* elements_ = nullptr;
  ScheduleClass* schedules_ = nullptr;
  // The host with the parts' hooks in front of it.
  class HookedHost : public UndoHost {
   public:
    explicit HookedHost(UndoHost* host) : inner(host) {}
    TransformData GetTransform() override { return hooks.getTransform ? hooks.getTransform() : inner->GetTransform(); }
    void SetTransform(const TransformData& t) override {
      hooks.setTransform ? hooks.setTransform(t) : inner->SetTransform(t);
    }
    int AppendNodeUndone(int object, int nodesLeft) override {
      return hooks.appendNodeUndone ? hooks.appendNodeUndone(object, nodesLeft)
                                    : inner->AppendNodeUndone(object, nodesLeft);
    }
    bool GetView(ViewRecord& view) override { return inner->GetView(view); }
    void SetView(const ViewRecord& view) override { inner->SetView(view); }
    void CancelZoomDrag() override { hooks.cancelZoomDrag ? hooks.cancelZoomDrag() : inner->CancelZoomDrag(); }
    void ShowUndoList(const std::vector<std::string>& names, int selected, bool redo) override {
      inner->ShowUndoList(names, selected, redo);
      if (hooks.showUndoList) hooks.showUndoList(names, selected, redo);
    }
    bool WriteSettingsSnapshot(std::vector<uint8_t>& out) override { return inner->WriteSettingsSnapshot(out); }
    bool ReadSettingsSnapshot(const std::vector<uint8_t>& in) override { return inner->ReadSettingsSnapshot(in); }
    bool WriteGridSettings(std::vector<uint8_t>& out) override {
      return hooks.writeGridSettings ? hooks.writeGridSettings(out) : inner->WriteGridSettings(out);
    }
    bool ReadGridSettings(const std::vector<uint8_t>& in) override {
      return hooks.readGridSettings ? hooks.readGridSettings(in) : inner->ReadGridSettings(in);
    }
    bool WriteShadingTables(std::vector<uint8_t>& out) override { return inner->WriteShadingTables(out); }
    bool ReadShadingTables(const std::vector<uint8_t>& in) override { return inner->ReadShadingTables(in); }

    UndoHost* inner;
    UndoPartHooks hooks;
  };

  UndoHost defaultHost_;
  HookedHost hooked_{&defaultHost_};
  UndoHost* host_ = &hooked_;
  std::string prefix_;
  RedoSnapshot redo_;
  std::vector<uint8_t> buffer_;  // the level being written or read
};

// Level-file kinds: which layout a step code is stored in.
enum class UndoLayout {
  kNone,          // nothing stored, code not accepted
  kNoFile,        // 501, 502, 517
  kCounts,        // 503 and the commands that add objects
  kDeleted,       // 504: the selected objects with their nodes
  kWholeModel,    // 505 family
  kAddNode,       // 506
  kNodePositions, // 507, 513: selected nodes
  kObjectNodes,   // 516 family: every node of the selected objects
  kTransformOnly, // 5009
  kDeletedNodes,  // 508
  kElements,      // 509
  kElementsUsers, // 1509
  kSchedules,     // 510
  kSchedulesUsers,// 1510
  kObjectRecords, // 511 family
  kRecordsNodes,  // 512
  kZoneRecords,   // 514
  kObjectsNodes,  // 4040-4042
  kObjectsOnly,   // 4050, 4051
  kSettings,      // 1030
  kGrid,          // 2044
};
UndoLayout UndoLayoutOf(int code);

// Removes the run folders of earlier runs in the private base folder (those
// whose run has ended; live runs, this one included, are never touched).
// Without the delete flag it counts them and asks first. Messages and
// status go through the model. Returns the number of files found (or
// deleted).
int ClearUnusedTempFiles(Model3DClass& model, const std::string& baseFolder, int deleteFlag);
