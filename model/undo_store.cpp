// The undo ring, redo snapshot, view history and step names. What each step
// stores is in undo_steps.cpp.
#include "model/undo_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "common/private_folder.h"
#include "model/model3d.h"
#include "model/selection_count.h"

namespace fs = std::filesystem;

namespace {

// Gives null for a code it does not know, which sends GetStepName on to its other sources. 507 is
// left to GetStepName because its wording depends on the step's argument.
const char* OwnStepName(int code) {
  switch (code) {
    case 501: return "Selection";
    case 502: return "Append Node(s)";
    case 503: return "Add Object(s)";
    case 504: case 505: return "Delete Object(s)";
    case 506: return "Add Node";
    case 508: return "Delete Node(s)";
    case 509: return "Material Changes";
    case 510: return "Schedule Changes";
    case 511: case 512: return "Object Properties";
    case 513: return "Node Properties";
    case 514: return "Zone Properties";
    case 515: return "Model Changes";
    case 516: return "Nudge";
    case 517: return "Restore Model";
    default: return nullptr;
  }
}

// One row of the fixed table that GetStepName falls back on when a code has no wording of its own.
struct CommandName {
  int code;
  const char* name;
};

// The rows are not in numeric order (5046 follows 5003, 8031 follows 5052), so the lookup has to
// stay a linear scan that takes the first match.
constexpr CommandName kCommandNames[] = {
    {1000, "New File"}, {1001, "New Window"}, {1010, "Open"}, {1011, "Save"}, {1012, "Save As"},
    {1013, "Revert"}, {1020, "Import"}, {1021, "Export"}, {1030, "Preferences"},
    {1040, "Print Setup"}, {1041, "Print"}, {1090, "Exit"}, {1509, "Delete Material"},
    {1510, "Delete Schedule"}, {2000, "Undo"}, {2001, "Repeat"}, {2010, "Cut"}, {2011, "Copy"},
    {2012, "Paste"}, {2013, "Delete"}, {2020, "Duplicate"}, {2021, "Offset"},
    {2030, "No Linking"}, {2040, "Select Nodes"}, {2041, "Hide Nodes"}, {2042, "Unhide Nodes"},
    {2044, "Edit Analysis Grid"}, {3000, "Undo View"}, {3010, "Set View"}, {3020, "Zoom All"},
    {3021, "Zoom Window"}, {3022, "Fit Grid"}, {3023, "Drag Grid"}, {3024, "Grid Settings"},
    {3030, "Bitmap Settings"}, {3031, "Copy Metafile"}, {3032, "Copy Bitmap"},
    {3040, "Recall View"}, {3041, "Store View"}, {3042, "Edit View"}, {4000, "Toggle Mode"},
    {4001, "Measure"}, {4010, "Selection Set"}, {4011, "Adjacent Object"},
    {4012, "Select Objects"}, {4020, "Select Zone"}, {4021, "Select Index"},
    {4022, "Select Material"}, {4023, "Select Element"}, {4030, "Cutting Plane"},
    {4031, "Shaded Surface"}, {4032, "Solar Reflector"}, {4033, "Acoustic Reflector"},
    {4040, "Link Objects"}, {4041, "Unlink Objects"}, {4042, "Fix Links"},
    {4050, "Ungroup Objects"}, {4051, "Group Objects"}, {4061, "Toggle Snaps"},
    {4062, "Snap Settings"}, {5000, "Object Properties"}, {5001, "Add Node"},
    {5002, "Delete Node"}, {5003, "Object Orientation"}, {5046, "Object Orientation"},
    {5004, "Object Schedule"}, {5005, "About Origin"}, {5006, "About Selection"},
    {5007, "About Centre"}, {5009, "Move Origin"}, {5018, "Reset Origin"},
    {5020, "Align to Grid"}, {5022, "Merge"}, {5023, "Simplify"}, {5030, "Reverse"},
    {5031, "Orthogonalise"}, {5032, "Point Grid"}, {5033, "Subdivide"}, {5035, "Morph Objects"},
    {5040, "Trim Object(s)"}, {5041, "Extend Object(s)"}, {5042, "Break Line"},
    {5043, "Intersect Lines"}, {5044, "Join Lines"}, {5045, "Float/Drop Nodes"},
    {5049, "Change Zone"}, {5051, "Set Current Zone"}, {5052, "Isolate Zone"},
    {8031, "Isolate Zone"}, {5060, "Orientation"}, {6000, "Add Point"}, {6001, "Add Line"},
    {6002, "Add Plane"}, {6003, "Add Partition"}, {6004, "Add Zone"}, {6010, "Add Light"},
    {6011, "Add Speaker"}, {6012, "Add Appliance"}, {6013, "Library Object"},
    {6014, "Math Function"}, {6015, "Add Roof"}, {6019, "Add Child Object"},
    {6020, "Insert Window"}, {6021, "Insert Void"}, {6022, "Insert Panel"},
    {6023, "Insert Door"}, {7000, "Edit Zones"}, {7010, "Edit Materials"},
    {7011, "Edit Schedules"}, {7020, "Model Settings"}, {8000, "Set Display"},
    {8005, "OpenGL View"}, {8010, "VRML Output"}, {8020, "Shadow Options"},
    {8021, "Elemment Detail"}, {8030, "Toggle Zone"}, {8032, "Show Zones"}, {9000, "Volumes"},
    {9001, "Adjacencies"}, {9010, "Date/Time/Location"}, {9020, "Shading Device"},
    {9021, "Hourly Sun-Path"}, {9022, "Hour Analema"}, {9023, "View from Sun"},
    {9024, "Extrude to Sun"}, {9025, "Full Sun-Path"}, {9026, "Shading Profile"},
    {9028, "Overshadowing"}, {9029, "Solar Analysis"}, {9030, "Lighting Analysis"},
    {9031, "Thermal Analysis"}, {9032, "Wind Analysis"}, {9035, "Reverberation Time"},
    {9040, "Material Costs"}, {9041, "Resource Consumption"}, {9050, "Model Summary"},
    {9060, "Fit Area"}, {9061, "Reset Area"}, {10000, "Run Tool"}, {10010, "Add Tool"},
    {11000, "Help"}, {11001, "Web Support"}, {11002, "Hints && Tips"}, {11003, "Tutorials"},
    {11011, "About Orielux"},
};

// Only kNoFile counts as having no file, so this is also true for a code that is not accepted.
// StoreUndo therefore checks IsAcceptedStep before it asks here.
bool HasFile(int code) { return UndoLayoutOf(code) != UndoLayout::kNoFile; }

// Probes the lock that a live run holds on the ".lock" file in its folder. A lock file that cannot
// be opened counts as a run that has ended.
bool IsRunFolderStale(const std::string& path) {
  const std::string lock = path + "/.lock";
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return true;
  // LOCK_NB makes the probe fail at once instead of waiting for the other run to end. A flock lock
  // belongs to the open file, not the process, so a lock this program holds through another
  // descriptor also reads as taken.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);  // closing releases a lock taken just to look
  return free;
}

}  // namespace

// The prefix is still empty here, so Reset touches no file, and the host is the built-in default,
// so its call to show the empty list is harmless.
UndoClass::UndoClass() { Reset(); }

UndoClass::~UndoClass() { RemoveLevelFiles(); }

void UndoClass::SetModel(Model3DClass* model) {
  model_ = model;
  if (model_) model_->SetUndoSink(this);
}

// The order matters: the old level files can only be found while the old prefix is still set, and
// the Reset at the end clears files of the same names under the new one. An empty folder name
// leaves the prefix empty, so the next store falls back to the run folder.
void UndoClass::SetFolder(const std::string& runFolder) {
  RemoveLevelFiles();
  prefix_ = runFolder.empty() ? std::string() : runFolder + "/OLX";
  Reset();  // levels recorded elsewhere are gone
}

// Picks the folder as late as the first write, so a store that records no level file needs no run
// folder. False means there is nowhere to write.
bool UndoClass::EnsureFolder() {
  if (prefix_.empty()) {
    const std::string& run = CurrentRunFolder();
    if (run.empty()) return false;
    prefix_ = run + "/OLX";
  }
  return true;
}

// Slots map to the letters A to H: slot 3 ends in "OLXD.tmp", and slot 9 wraps to 1 and ends in
// "OLXB.tmp".
std::string UndoClass::LevelPath(int slot) const {
  if (slot < 0) slot = 0;
  return prefix_ + char('A' + (slot % kUndoLevels)) + ".tmp";
}

// The caller owns the returned descriptor and must close it. Because the old file is unlinked
// first, O_EXCL fails only if something else has appeared under that name in between or the unlink
// did not work.
int UndoClass::OpenLevelForWrite(int slot) {
  if (!EnsureFolder()) return -1;
  const std::string path = LevelPath(slot);
  // Made anew, never truncated in place (file systems flush a truncated
  // file on close) and never through a planted link; the user's alone.
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Does not choose a folder as the write side does: with no prefix set, no level file can have been
// written.
int UndoClass::OpenLevelForRead(int slot) {
  if (prefix_.empty()) return -1;
  return ::open(LevelPath(slot).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

// Leaves either a whole file or, after a failed write or close, an attempt to remove the partial
// one. StoreUndo records the level only when this returns true.
bool UndoClass::WriteLevelFile(int slot, const std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = OpenLevelForWrite(slot);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked for, so the loop goes on from what was accepted:
    // with 100 bytes and 60 taken, the next call starts at byte 60 with 40 to go.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      ok = false;
      break;
    }
    done += size_t(n);
  }
  // Some file systems report a failed write only at close, so a failure here fails the level too.
  // The close stands first in the condition so that it runs even after an error, while the earlier
  // error text is kept.
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(LevelPath(slot).c_str());
  return ok;
}

// On failure the buffer may be partly filled, so the caller must look at the result before using
// the bytes.
bool UndoClass::ReadLevelFile(int slot, std::vector<uint8_t>& bytes) {
  const int fd = OpenLevelForRead(slot);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    // Caught here rather than passed on, so that the descriptor is still closed below.
    try {
      bytes.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat gave, which makes the level incomplete and
    // counts as a failure just like a read error.
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  ::close(fd);
  return ok;
}

// Tries each slot whether or not it was used; unlinking a missing file does no harm, so the
// results are ignored.
void UndoClass::RemoveLevelFiles() {
  if (prefix_.empty()) return;
  for (int slot = 0; slot < kUndoLevels; ++slot) ::unlink(LevelPath(slot).c_str());
}

// Without a model there is nobody to ask, so the remote answer is returned as if it had been
// chosen.
int UndoClass::ShowMessage(const std::string& text, int buttons, int icon, int remoteAnswer) {
  return model_ ? model_->ShowMessage(text, buttons, icon, remoteAnswer) : remoteAnswer;
}

void UndoClass::ShowStatus(const char* message, const char* detail) {
  if (model_) model_->ShowStatus(message, detail);
}

bool UndoClass::IsAcceptedStep(int code) { return UndoLayoutOf(code) != UndoLayout::kNone; }

// Moves to the slot the next step will be written to, 7 going back to 0. listStart moves with it
// and marks where Undo must stop after going round the ring, so use this only after recording a
// level, not to step the slot alone.
int UndoClass::NextSlot() {
  currentSlot = currentSlot >= kUndoLevels - 1 ? 0 : currentSlot + 1;
  listStart = currentSlot;
  return currentSlot;
}

// Must run before the model changes, as the level is built from the model as it stands. It returns
// 1 when the step is covered, which includes steps merged into the newest level without writing
// anything, and 0 when undo is off or nothing was recorded.
int UndoClass::StoreUndo(int code, int argument) {
  if (!enabled) return 0;
  switch (code) {
    // A selection change takes no slot. It only sets the flag that stops the next nudge or record
    // step from merging into the one before.
    case kUndoSelection:
      selectionChanged = 1;
      return 1;
    // Further nodes on the same object share one level, which UndoAppendNode then takes back node
    // by node. Another object in argument starts a new level.
    case kUndoAppendNode:
      if (lastKind == kUndoAppendNode && argument == lastArgument) return 1;
      break;
    // A run of equal steps on an unchanged selection keeps only its first level. That level holds
    // the state before the run, so ten nudges in a row go back with one undo.
    case kUndoObjectRecords:
    case kUndoNudge:
      if (lastKind == code && !selectionChanged) return 1;
      break;
    default:
      break;
  }
  int result = 0;
  if (IsAcceptedStep(code) && model_) {
    const int savedSlot = currentSlot;
    // If the appends were recorded in slot 2, currentSlot is 3 and goes back to 2 here. The new
    // level overwrites that slot, and NextSlot then returns to 3.
    if (UndoLayoutOf(code) == UndoLayout::kCounts && lastKind == kUndoAppendNode)
      currentSlot = PreviousSlot();  // the finished object replaces its appends
    // A redo is recorded as a step of its own: the swap happens now, and afterwards the snapshot
    // holds the model as it was before the redo. Undoing the step swaps the two again, which is
    // why it needs no level file.
    if (code == kUndoRestoreModel && redoAvailable) RestoreModel();
    int stored = code;
    // Nine selected objects are stored by themselves; from ten on, the whole model is stored. The
    // changed code goes into the level, so that Undo reads the file in the layout it was written
    // in.
    if (code == kUndoDeleteObjects) {
      int selected = 0;
      for (int i = 0; i < model_->objects.Count(); ++i)
        if (model_->objects[i].state == kSelected) ++selected;
      if (selected >= 10) stored = kUndoDeleteModel;
    }
    std::string error;
    bool ok = true;
    if (HasFile(stored)) {
      std::vector<uint8_t>& bytes = buffer_;  // kept between steps: no fresh pages
      bytes.clear();
      try {
        // The file is written only if the level could be built, so a step that fails in BuildLevel
        // leaves the slot's old file alone.
        ok = BuildLevel(stored, argument, bytes, error) && WriteLevelFile(currentSlot, bytes, error);
      } catch (const std::bad_alloc&) {
        ok = false;
        error = "out of memory";
      }
    }
    if (ok) {
      // The bookkeeping changes only once the file is complete, so a level does not point at a
      // file that failed to be written.
      selectionChanged = 0;
      levels[currentSlot] = UndoLevel{};
      levels[currentSlot].kind = stored;
      levels[currentSlot].argument = argument;
      levels[currentSlot].nodeEditing = model_->nodeEditing;
      lastArgument = argument;
      lastKind = stored;
      // A new change makes the redo snapshot out of date. A restore step is the exception, because
      // its own undo needs the snapshot.
      if (code != kUndoRestoreModel) redoAvailable = 0;
      NextSlot();
      result = 1;
    } else {
      // The step is not recorded and the user is told; the older steps stay
      // undoable (the ring is unchanged).
      currentSlot = savedSlot;
      // The system's reason is shown for this layout only; the general error message below follows
      // for the others as well.
      if (UndoLayoutOf(code) == UndoLayout::kCounts && !error.empty())
        ShowMessage("GetLastError\n\n" + error, MessageSink::kButtonsOk, MessageSink::kIconStop);
      model_->ShowErrorMessage(GetStepName(code, argument, model_->nodeEditing), 5);
      canUndo = levels[PreviousSlot()].kind > 0 && PreviousSlot() != listStart ? 1 : 0;
      UpdateUndoList();
      return 0;
    }
  }
  canUndo = result;
  UpdateUndoList();
  return result;
}

// Call it after StoreUndo has recorded the step and before the view is refitted, since it takes
// the view as it is at that moment.
void UndoClass::KeepViewBeforeRefit() {
  // Only a transform step just recorded takes the view: with undo off or a
  // step not recorded, the newest level is an older one.
  UndoLevel& l = levels[PreviousSlot()];
  // A level never recorded has kind 0 and can equal an empty lastKind, but the code ranges then
  // turn it away.
  if (!enabled || l.kind != lastKind || !((l.kind >= 5010 && l.kind <= 5017) || l.kind == kUndoAddObjects)) return;
  l.viewKept = host_->GetView(l.viewBefore);
}

// Takes one node off the object named by the level's argument, or the whole object when a single
// node is left. Undo has already moved currentSlot back onto this level when it gets here.
void UndoClass::UndoAppendNode(const UndoLevel& level) {
  Model3DClass& m = *model_;
  const int object = level.argument;
  bool consumed = true;
  if (m.IsValidObject(object)) {
    ObjectData& o = m.objects[object];
    const int left = o.NodeCount() - 1;
    if (left > 0) {
      // lastNode is one past the object's end: with lastNode 15 the node to go is 14.
      const int last = o.lastNode - 1;
      // Only when both the node and the object are the last in their tables can the table simply
      // be shortened. In other cases DeleteObjectNode does the removal.
      if (last == m.nodes.Count() - 1 && object == m.objects.Count() - 1) {
        // The object being drawn is last: its last node simply leaves.
        o.lastNode--;
        m.nodes.Zero(last, last + 1);
        m.nodes.SetCount(last);
      } else {
        m.DeleteObjectNode(object, last);
      }
      // The host answers with the node that becomes current; its default is one less than the
      // number left, so 1 when two nodes remain.
      m.currentNode = host_->AppendNodeUndone(object, left);
      // The slot is then moved forward by hand and not through NextSlot, which would also move
      // listStart and so change where undo stops.
      consumed = false;
    } else {
      m.DeleteObject(object);
      host_->AppendNodeUndone(object, 0);
    }
  }
  // While nodes remain the same level stays the newest, so each further
  // undo takes one more node. A level whose object is gone is used up (else
  // every later undo would stop at it).
  if (!consumed) currentSlot = currentSlot >= kUndoLevels - 1 ? 0 : currentSlot + 1;
}


// Returns 1 only when the step was really undone. A level that cannot be read or applied has still
// been stepped past, so the next call tries the one before it.
int UndoClass::Undo() {
  if (!enabled || !model_) return 0;
  const int from = currentSlot;
  currentSlot = PreviousSlot();
  // The ring ends at listStart, or earlier at a slot never recorded (fewer
  // than eight steps so far): an empty level is not "undone".
  if (currentSlot == listStart || levels[currentSlot].kind <= 0) {
    // With nothing left to undo there is no level to merge into, so the next append, nudge or
    // record step has to write its own.
    lastArgument = lastKind = 0;
    currentSlot = from;
    canUndo = 0;
    return 0;
  }
  const UndoLevel level = levels[currentSlot];
  // Named from the editing mode saved with the step, as the model may have switched between nodes
  // and objects since.
  const std::string name = GetStepName(level.kind, level.argument, level.nodeEditing);
  char detail[300];
  std::snprintf(detail, sizeof(detail), "%s  - please wait...", name.c_str());
  ShowStatus("Undoing Action", detail);

  // The level is read whole before anything changes: a file that cannot be
  // read is reported and the model is left alone.
  std::vector<uint8_t>& bytes = buffer_;
  bytes.clear();
  bool ok = !HasFile(level.kind) || ReadLevelFile(currentSlot, bytes);
  if (ok) {
    // The snapshot must be taken before the level changes the model. A restore step skips it,
    // because StoreRedo would overwrite the very tables that RestoreModel is about to swap back.
    // If the snapshot fails, the undo goes on without a redo.
    if (level.kind != kUndoRestoreModel && StoreRedo() && level.viewKept)
      redo_.viewKept = host_->GetView(redo_.view);
    if (level.kind == kUndoAppendNode) {
      UndoAppendNode(level);
    } else if (level.kind == kUndoRestoreModel) {
      if (redoAvailable) RestoreModel();
    } else {
      try {
        ok = ApplyLevel(level, bytes);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
      if (!ok) redoAvailable = 0;  // nothing to redo: the model is unchanged
    }
  }
  if (ok) {
    // The counts follow the objects that are there now (an undone import
    // takes its selected objects away with it).
    RecountSelection(*model_);
    model_->UpdateInterface(kEventDeselected);
    // A far move refitted the view to the moved objects: with them back,
    // so is the view they were seen in.
    if (level.viewKept) {
      host_->CancelZoomDrag();
      host_->SetView(level.viewBefore);
    }
  }
  if (model_->View()) model_->View()->Redraw(1);
  // The level that is now newest becomes the one to merge into. After one of several appended
  // nodes is undone, this is still the same append level, so drawing on with that object adds no
  // new one.
  const UndoLevel& before = levels[PreviousSlot()];
  lastKind = before.kind;
  lastArgument = before.argument;
  canUndo = before.kind > 0 && PreviousSlot() != listStart ? 1 : 0;
  if (ok) {
    char text[300];
    std::snprintf(text, sizeof(text), "%s undone.", name.c_str());
    ShowStatus(text, nullptr);
  } else {
    ShowStatus("Undo failed.", nullptr);
    ShowMessage("The undo cache of \"" + name + "\" could not be read.\n\nCannot undo " + name + ".",
                MessageSink::kButtonsOk, MessageSink::kIconStop);
  }
  UpdateUndoList();
  return ok ? 1 : 0;
}

namespace {

// Copies a table into the snapshot's block, reusing it when it has the
// same capacity (a fresh block costs a page fault per page).
template <class T>
void CopyTable(RecordTable<T>& to, const RecordTable<T>& from) {
  // A table the model does not have must be absent from the snapshot too, or a later swap would
  // bring back old records.
  if (!from.Exists()) {
    to.Release();
    return;
  }
  // Thrown, not returned, so that StoreRedo has one place to drop a half-made snapshot.
  if (to.Capacity() != from.Capacity() && !to.Allocate(from.Capacity())) throw std::bad_alloc();
  // Copies the full capacity and not just the records in use, so both blocks must have the same
  // capacity by now. The byte copy also requires record types that can be copied as plain memory.
  std::memcpy(static_cast<void*>(to.Data()), from.Data(), sizeof(T) * size_t(from.Capacity()));
  to.SetCount(from.Count());
}

}  // namespace

// Copies the tables, counters and shading tables as they are now. It returns 0 when memory runs
// out, and the caller may carry on without a redo.
int UndoClass::StoreRedo() {
  if (!model_) return 0;
  try {
    CopyTable(redo_.zones, model_->zones);
    CopyTable(redo_.objects, model_->objects);
    CopyTable(redo_.nodes, model_->nodes);
    redo_.selectedCount = model_->selectedCount;
    redo_.currentObject = model_->currentObject;
    redo_.currentZone = model_->currentZone;
    redo_.cuttingPlane = model_->cuttingPlane;
    // Cleared here because Undo fills in the view afterwards, and only for a step that kept one.
    redo_.viewKept = false;
    // Emptied first, so that a host that writes nothing leaves it empty, which RestoreModel takes
    // as no tables kept.
    redo_.shadingTables.clear();
    host_->WriteShadingTables(redo_.shadingTables);
  } catch (const std::bad_alloc&) {
    // A snapshot with some tables new and some old would not fit together, so it is dropped as a
    // whole.
    redo_ = RedoSnapshot{};
    redoAvailable = 0;
    ShowMessage("Attempt to store redo data failed.", MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  redoAvailable = 1;
  return 1;
}

// Exchanges the model with the snapshot instead of copying it, so a second call puts the first
// state back. redoAvailable stays set for that reason: StoreUndo uses the swap to redo and Undo
// uses it to take the redo back.
int UndoClass::RestoreModel() {
  if (!model_ || !redoAvailable) {
    ShowMessage("Attempt to restore model data failed.", MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  Model3DClass& m = *model_;
  std::swap(m.zones, redo_.zones);
  std::swap(m.objects, redo_.objects);
  std::swap(m.nodes, redo_.nodes);
  std::swap(m.selectedCount, redo_.selectedCount);
  std::swap(m.currentObject, redo_.currentObject);
  std::swap(m.currentZone, redo_.currentZone);
  std::swap(m.cuttingPlane, redo_.cuttingPlane);
  // The shading tables change places with the model's tables.
  std::vector<uint8_t> tables;
  // The present tables must be written out before the stored ones are read in, since reading puts
  // others in their place.
  host_->WriteShadingTables(tables);
  if (!redo_.shadingTables.empty()) host_->ReadShadingTables(redo_.shadingTables);
  redo_.shadingTables = std::move(tables);
  // A far move's view changes places with the view shown, as the tables do.
  ViewRecord shown;
  if (redo_.viewKept && host_->GetView(shown)) {
    host_->CancelZoomDrag();
    host_->SetView(redo_.view);
    redo_.view = shown;
  }
  // The swapped-in number may not fit the zones that are now in the model, so zone 0 is used
  // instead.
  if (!m.IsValidZone(m.currentZone)) m.currentZone = 0;
  if (m.View()) m.View()->Redraw(1);
  m.UpdateInterface(kEventZonesChanged);
  m.UpdateInterface(kEventZoneVisibility);
  ShowStatus("Model restored.", nullptr);
  return 1;
}

// Returns the new state, 1 for on. Switching off needs an OK; with no model the answer is Cancel
// and undo stays on.
int UndoClass::ToggleUndo() {
  if (enabled) {
    // A remote command never switches undo off unasked.
    const int answer = ShowMessage(
        "WARNING: Turning off undo.\nThis will reset and erase the current undo history.\nContinue?",
        MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion, MessageSink::kResultCancel);
    if (answer != MessageSink::kResultOk) return enabled;
    // While undo is off, StoreUndo records nothing, so older levels would no longer match the
    // model when it is switched on again.
    Reset();
    UpdateUndoList();
  } else {
    ShowMessage("Undo is now back on.", MessageSink::kButtonsOk, MessageSink::kIconInformation);
  }
  enabled = enabled ? 0 : 1;
  return enabled;
}

// Empties steps, redo, views and level files but leaves the enabled flag as it is, which
// ToggleUndo relies on. It runs from the constructor too, so it must work without a model.
void UndoClass::Reset() {
  redoAvailable = 0;
  canUndo = 0;
  selectionChanged = 0;
  redo_ = RedoSnapshot{};
  RemoveLevelFiles();
  for (UndoLevel& l : levels) l = UndoLevel{};
  for (ViewRecord& v : views) v = ViewRecord{};
  // Slot and listStart are both 0 in an empty store. An undo would then look at slot 7, and it is
  // that level's kind of 0 that stops it.
  currentSlot = listStart = lastView = viewCoalescing = 0;
  lastKind = lastArgument = 0;
  viewTop = -1;
  UpdateUndoList();  // the history list shows the emptied store
}

// Rebuilds the names from the ring, oldest first. After three steps in slots 0 to 2, currentSlot
// and listStart are 3: the walk passes the empty slots 4 to 7 and then lists 0, 1 and 2.
void UndoClass::UpdateUndoList() {
  history.clear();
  for (int slot = listStart >= kUndoLevels - 1 ? 0 : listStart + 1; slot != currentSlot;
       slot = slot >= kUndoLevels - 1 ? 0 : slot + 1) {
    const UndoLevel& l = levels[slot];
    if (l.kind > 0) history.push_back(GetStepName(l.kind, l.argument, l.nodeEditing));
  }
  // The newest step is the selected one; an empty history gives -1, meaning no selection.
  host_->ShowUndoList(history, int(history.size()) - 1, redoAvailable != 0);
}

// Tries the store's own steps first, then the codes whose wording depends on the argument or
// editing mode, then the command table. An unknown code gives an empty string.
std::string UndoClass::GetStepName(int code, int argument, int nodeEditing) {
  if (const char* own = OwnStepName(code)) return own;
  // The argument picks the verb: 3 gives "Scale Node(s)", and a value not listed, such as 9, gives
  // "Transform Node(s)".
  if (code == 507) {
    const char* verb = "Transform";
    switch (argument) {
      case 0: verb = "Move"; break;
      case 1: case 2: verb = "Rotate"; break;
      case 3: verb = "Scale"; break;
      case 4: verb = "Mirror"; break;
      case 5: case 6: verb = "Extrude"; break;
      default: break;
    }
    return std::string(verb) + " Node(s)";
  }
  const char* verb = nullptr;
  switch (code) {
    case 5010: verb = "Move"; break;
    case 5011: verb = "Rotate"; break;
    case 5013: verb = "Scale"; break;
    case 5014: verb = "Mirror"; break;
    case 5015: verb = "Extrude"; break;
    case 5016: verb = "Transform"; break;
    case 5017: verb = "Revolve"; break;
    default: break;
  }
  // The same code names both modes: 5013 is "Scale Node(s)" in node editing and "Scale Object(s)"
  // otherwise.
  if (verb) return std::string(verb) + (nodeEditing ? " Node(s)" : " Object(s)");
  if (code == 5053) {
    // Compared as whole values and not bit by bit, so 48 gives "Modify Zone" and not the names for
    // 16 or 32.
    switch (argument) {
      case 16: return "Turn Off Zones";
      case 32: return "Lock Zones";
      case 128: return "Hide Zones";
      default: return "Modify Zone";
    }
  }
  for (const CommandName& c : kCommandNames)
    if (c.code == code) return c.name;
  return {};
}

// A run of calls with coalesce set stores only the view before the first of them, so one "Undo
// View" goes back over the whole run. A call with 0 stores a view and ends the run.
int UndoClass::StoreView(int coalesce) {
  if (coalesce && viewCoalescing) return 1;
  viewCoalescing = coalesce;
  ViewRecord current;
  host_->GetView(current);
  // When full, viewTop is 7: the oldest view drops out, the other seven move down, and viewTop
  // becomes 6 so that the new view lands in place 7.
  if (viewTop >= kUndoViews - 1) {
    for (int i = 1; i < kUndoViews; ++i) views[i - 1] = views[i];
    viewTop = kUndoViews - 2;
  }
  views[++viewTop] = current;
  lastView = viewTop;
  return 1;
}

// Takes the newest view off the history as it shows it, so repeated calls go further back. It
// returns 0 when none is left.
int UndoClass::RestorePreviousView() {
  if (viewTop < 0 || viewTop >= kUndoViews) return 0;
  host_->CancelZoomDrag();
  host_->SetView(views[viewTop]);
  --viewTop;
  // Ends a run of merged views, so that the next StoreView call stores again even with coalesce
  // set.
  viewCoalescing = 0;
  if (model_ && model_->View()) model_->View()->Redraw(1);
  return 1;
}

// Without the delete flag it counts and asks; on OK it calls itself with the flag set and scans
// again, so the result reported comes from the second scan.
int ClearUnusedTempFiles(Model3DClass& model, const std::string& baseFolder, int deleteFlag) {
  model.ShowStatus("Working", "Seaching for unused temporary files...");
  // Only folders of runs that have ended count: a live run holds the lock
  // of its folder, so another program's undo files are never touched.
  struct Stale {
    std::string path;
  };
  std::vector<Stale> stale;
  int count = 0;
  double bytes = 0;
  std::error_code ec;
  if (!baseFolder.empty()) {
    for (const fs::directory_entry& entry : fs::directory_iterator(baseFolder, ec)) {
      const std::string name = entry.path().filename().string();
      // The rfind from position 0 tests that the name starts with "run-". Links are passed over
      // because is_directory follows them and could lead out of the base folder.
      if (name.rfind("run-", 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec)) continue;
      if (!IsRunFolderStale(entry.path().string())) continue;
      stale.push_back({entry.path().string()});
      for (const fs::directory_entry& f : fs::recursive_directory_iterator(entry.path(), ec)) {
        // The lock file only marks the run, so a folder holding nothing else counts as empty.
        if (!f.is_regular_file(ec) || f.path().filename() == ".lock") continue;
        ++count;
        bytes += double(f.file_size(ec));
      }
    }
  }
  if (count == 0) {
    // Folders of ended runs that hold no files (a run that stopped before it
    // stored a level) are nothing to report or ask about: they go quietly.
    if (!stale.empty()) SweepStaleRunFolders(baseFolder);
    model.ShowMessage(
        "Temporary File Clearance:\nNo unused temporary ORIELUX files were found in your system's "
        "temporary directory.  Nothing to delete.",
        MessageSink::kButtonsOk, MessageSink::kIconInformation);
    model.ShowStatus(nullptr, "");
    return 0;
  }
  char text[400];
  if (deleteFlag) {
    // The sweep comes after the count, since the files can no longer be measured once they are
    // gone. The message therefore gives what was found: 1536 bytes show as 1.5K.
    SweepStaleRunFolders(baseFolder);
    std::snprintf(text, sizeof(text),
                  "Temporary File Clearance Results:\n\n  %d unused temporary ORIELUX files "
                  "deleted.\n\n  %0.1fK freed.",
                  count, bytes / 1024.0);
    model.ShowMessage(text, MessageSink::kButtonsOk, MessageSink::kIconInformation);
    model.ShowStatus(nullptr, "");
    return count;
  }
  std::snprintf(text, sizeof(text),
                "Temporary File Clearance:\n%d unused temporary ORIELUX file(s) were found in your "
                "system's temporary directory.  These can be safely deleted to free %0.1fK of disk "
                "space.",
                count, bytes / 1024.0);
  // The remote answer is Cancel, so a remote command gets the count back and deletes nothing
  // unless it passes the flag itself.
  if (model.ShowMessage(text, MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion, MessageSink::kResultCancel) == MessageSink::kResultOk)
    return ClearUnusedTempFiles(model, baseFolder, 1);
  model.ShowStatus(nullptr, "");
  return count;
}
