// The undo ring, coalescing, redo swap, view history, step names, failures
// of the level files and the private folders they live in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/private_folder.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "model/undo_store.h"

namespace fs = std::filesystem;

namespace {

// Notes what the store asks of the program around it. Views are told apart by the x of the eye
// alone, and each restored one is added to a list so that a test can check the order.
class RecordingUndoHost : public UndoHost {
 public:
  TransformData GetTransform() override { return transform; }
  void SetTransform(const TransformData& t) override {
    transform = t;
    ++transformsSet;
  }
  bool GetView(ViewRecord& v) override {
    v = view;
    return true;
  }
  void SetView(const ViewRecord& v) override { restored.push_back(v.eye.x); }
  void CancelZoomDrag() override { ++dragsCancelled; }
  void ShowUndoList(const std::vector<std::string>& names, int selected, bool redo) override {
    list = names;
    listSelected = selected;
    redoEnabled = redo;
  }
  // Returns the index of the last node that is left, which the store takes as the current node:
  // with two nodes left this is 1.
  int AppendNodeUndone(int object, int nodesLeft) override {
    appendUndone.emplace_back(object, nodesLeft);
    return nodesLeft - 1;
  }
  bool WriteSettingsSnapshot(std::vector<uint8_t>& out) override {
    out = settings;
    return true;
  }
  bool ReadSettingsSnapshot(const std::vector<uint8_t>& in) override {
    settings = in;
    return true;
  }

  TransformData transform;
  int transformsSet = 0;
  ViewRecord view;
  std::vector<float> restored;
  int dragsCancelled = 0;
  std::vector<std::string> list;
  int listSelected = -2;
  bool redoEnabled = false;
  std::vector<std::pair<int, int>> appendUndone;
  std::vector<uint8_t> settings;
};

class UndoStore : public ::testing::Test, public ModelFixtureParts {
 protected:
  UndoStore() : run(PrivateBaseFolder()) {
    store.SetModel(&model);
    store.SetHost(&host);
    store.SetFolder(run.path());
  }

  // A square floor at x offset; returns its index.
  int Square(float x, int32_t zone = -1) {
    if (zone >= 0) model.currentZone = zone;
    return AddPolygon(kFloor, {{x, 0, 0}, {x + 1000, 0, 0}, {x + 1000, 1000, 0}, {x, 1000, 0}});
  }
  // The Add Object(s) step as a tool records it: store, then add.
  int AddRecorded(float x) {
    // The step has to come first, because it records the counts as they were and undo cuts the
    // model back to them. EXPECT is used since ASSERT returns without a value and cannot stand in
    // a function that returns one.
    EXPECT_EQ(store.StoreUndo(503, 0), 1);
    return Square(x);
  }
  // Selects objects but not their nodes. A test of a step that stores selected nodes must mark
  // those itself.
  void SelectOnly(std::initializer_list<int> objects) {
    for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kNotSelected;
    for (int i : objects) model.objects[i].state = kSelected;
  }

  RunFolder run;
  RecordingUndoHost host;
  UndoClass store;
};

// The slot number picks the last letter, A for 0 to H for 7, and a number below 0 is held at the
// first slot. The files hold the user's model, so no one else may read them, and Reset takes them
// away.
TEST_F(UndoStore, LevelFilesLiveInTheRunFolderAndAreTheUsersAlone) {
  ASSERT_TRUE(run.ok());
  AddRecorded(0);
  const std::string path = store.LevelPath(0);
  EXPECT_EQ(path, run.path() + "/OLXA.tmp");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(store.LevelPath(7), run.path() + "/OLXH.tmp");
  EXPECT_EQ(store.LevelPath(-3), run.path() + "/OLXA.tmp");
  store.Reset();
  EXPECT_FALSE(fs::exists(path));
}

// The eight slots hold seven steps that can be undone, so the eighth step pushes out the oldest.
// From eight objects, seven undos lead to one: its step is the one that was lost, and the object
// stays.
TEST_F(UndoStore, RingOfEightUndoesSevenStepsThenStops) {
  for (int i = 0; i < 8; ++i) AddRecorded(2000.0f * i);
  ASSERT_EQ(model.objects.Count(), 8);
  EXPECT_EQ(store.history.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(store.Undo(), 1) << i;
    EXPECT_EQ(model.objects.Count(), 7 - i);
  }
  EXPECT_EQ(store.Undo(), 0);
  EXPECT_EQ(model.objects.Count(), 1);
  EXPECT_EQ(store.canUndo, 0);
  // The ring still works after running dry.
  AddRecorded(50000);
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 1);
}

// Two steps in a ring of eight. The third undo must stop at the slot that was not used yet and not
// wrap round to it, since no level file stands behind it.
TEST_F(UndoStore, SlotsNeverRecordedAreNotUndone) {
  AddRecorded(0);
  AddRecorded(2000);
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 0);
  EXPECT_EQ(store.Undo(), 0);
  EXPECT_EQ(store.canUndo, 0);
  // The next step goes where the undone ones were.
  AddRecorded(0);
  EXPECT_EQ(store.history, std::vector<std::string>{"Add Object(s)"});
}

// Nodes appended to one object share a single level, so the history shows one name for three
// calls. Each undo takes one node from the end: three, two, one, and with the last node the object
// goes as well.
TEST_F(UndoStore, AppendedNodesCoalesceAndUndoOneByOne) {
  const int o = model.AddObject(kFloor, kObjSurface | kObjClosed);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(store.StoreUndo(502, o), 1);
    model.AddObjectNode(o, k, float(k) * 1000, 0, 0);
  }
  EXPECT_EQ(store.history, std::vector<std::string>{"Append Node(s)"});
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.GetObjectNodeCount(o), 2);
  EXPECT_EQ(model.nodes.Count(), 2);
  EXPECT_EQ(model.currentNode, 1);
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.GetObjectNodeCount(o), 1);
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 0);
  ASSERT_FALSE(host.appendUndone.empty());
  EXPECT_EQ(host.appendUndone.back().second, 0);  // the tool is told to end
  // The used-up level does not trap later undos.
  EXPECT_EQ(store.Undo(), 0);
}

// While an outline is drawn its nodes can be undone singly. Once the object is finished, the step
// for the whole object takes the slot of the append level, so one undo removes the object and the
// history does not show both.
TEST_F(UndoStore, FinishingAnObjectReplacesItsAppendLevel) {
  AddRecorded(0);
  const int o = model.AddObject(kFloor, kObjSurface | kObjClosed);
  store.StoreUndo(502, o);
  model.AddObjectNode(o, 0, 0, 0, 0);
  store.StoreUndo(502, o);
  model.AddObjectNode(o, 1, 1000, 0, 0);
  EXPECT_EQ(store.StoreUndo(6002, 0), 1);  // Add Plane, a counts step
  EXPECT_EQ(store.history, (std::vector<std::string>{"Add Object(s)", "Add Plane"}));
}

// Nudges in a row keep the first level, which holds the position before all of them. Code 501 adds
// no level of its own but ends the run, so the next nudge starts a second level.
TEST_F(UndoStore, RepeatedNudgesMakeOneLevelUntilTheSelectionChanges) {
  const int a = Square(0);
  SelectOnly({a});
  EXPECT_EQ(store.StoreUndo(516, 0), 1);
  EXPECT_EQ(store.StoreUndo(516, 0), 1);
  EXPECT_EQ(store.history.size(), 1u);
  EXPECT_EQ(store.StoreUndo(501, 0), 1);
  EXPECT_EQ(store.history.size(), 1u);
  EXPECT_EQ(store.StoreUndo(516, 0), 1);
  EXPECT_EQ(store.history, (std::vector<std::string>{"Nudge", "Nudge"}));
}

TEST_F(UndoStore, MoveUndoRedoAndUndoOfTheRedo) {
  const int a = Square(0);
  SelectOnly({a});
  // The move step stores selected nodes, so they have to be marked as well as the object.
  for (int n = 0; n < 4; ++n) model.nodes[n].state = kSelected;
  host.transform.values[0] = 42;
  ASSERT_EQ(store.StoreUndo(507, 0), 1);
  for (int n = 0; n < 4; ++n) model.nodes[n].position.x += 500;
  // The transform is cleared after the step so that the 42 found later can only have come from the
  // level.
  host.transform.values[0] = 0;

  ASSERT_EQ(store.Undo(), 1);
  EXPECT_FLOAT_EQ(model.nodes[1].position.x, 1000);
  EXPECT_FLOAT_EQ(host.transform.values[0], 42);  // the tool's transform is back
  EXPECT_EQ(store.redoAvailable, 1);
  EXPECT_TRUE(host.redoEnabled);
  EXPECT_EQ(ui.statuses.back().first, "Move Node(s) undone.");

  // The redo goes through StoreUndo, and it also records a level. That is why it can be undone:
  // node 1 goes 1500, 1000 with the undo, 1500 with the redo and 1000 again.
  ASSERT_EQ(store.StoreUndo(517, -1), 1);  // the redo command
  EXPECT_FLOAT_EQ(model.nodes[1].position.x, 1500);
  EXPECT_EQ(store.history, std::vector<std::string>{"Restore Model"});
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_FLOAT_EQ(model.nodes[1].position.x, 1000);
}

// The parts' hooks stand in for the host's methods of the same name (the
// host keeps its list too); an emptied store shows an empty list.
TEST_F(UndoStore, PartHooksTakeThePlaceOfTheHostsMethods) {
  // A hook that is set is used instead of the host's method, and the host's transform counter
  // stays at 0 to show it. The list is the exception and goes to both.
  UndoPartHooks& hooks = store.PartHooks();
  TransformData tool;
  tool.values[0] = 7;
  std::vector<uint8_t> grid = {1, 2, 3};
  std::vector<std::string> shown;
  hooks.getTransform = [&] { return tool; };
  hooks.setTransform = [&](const TransformData& t) { tool = t; };
  hooks.writeGridSettings = [&](std::vector<uint8_t>& out) {
    out = grid;
    return true;
  };
  hooks.readGridSettings = [&](const std::vector<uint8_t>& in) {
    grid = in;
    return true;
  };
  hooks.showUndoList = [&](const std::vector<std::string>& names, int, bool) { shown = names; };

  ASSERT_EQ(store.StoreUndo(5009, 0), 1);
  tool.values[0] = 0;
  // Undo works back from the newest step, so the grid returns first and the transform second. Each
  // step touches only its own part.
  ASSERT_EQ(store.StoreUndo(2044, 2), 1);
  grid = {9};
  EXPECT_EQ(shown, (std::vector<std::string>{"Move Origin", "Edit Analysis Grid"}));
  EXPECT_EQ(host.list, shown);
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(grid, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_FLOAT_EQ(tool.values[0], 7);
  EXPECT_EQ(host.transformsSet, 0);

  ASSERT_EQ(store.StoreUndo(5009, 0), 1);
  store.Reset();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(host.list.empty());
}

// The redo snapshot belongs to the model right after the undo. Once something new is added it no
// longer fits, so the store drops it and a later restore fails with a message instead of
// overwriting the new work.
TEST_F(UndoStore, AnyNewStepAfterAnUndoDisablesRedo) {
  AddRecorded(0);
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(store.redoAvailable, 1);
  AddRecorded(0);
  EXPECT_EQ(store.redoAvailable, 0);
  EXPECT_EQ(store.RestoreModel(), 0);
  EXPECT_EQ(messages.shown.back().text, "Attempt to restore model data failed.");
}

// With nothing to redo the command still reports 1 and leaves a level behind. Undoing that level
// puts back the same model, so the square is still there.
TEST_F(UndoStore, RedoWithoutSnapshotStillRecordsARestoreLevel) {
  Square(0);
  EXPECT_EQ(store.StoreUndo(517, -1), 1);
  EXPECT_EQ(store.history, std::vector<std::string>{"Restore Model"});
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 1);
}

// Restoring is a swap: the present model takes the place of the snapshot it replaces. One object
// is stored and three exist, so the first call gives one and the second brings back the three.
TEST_F(UndoStore, RestoreModelSwapsTablesBackAndForth) {
  Square(0);
  model.currentZone = 0;
  ASSERT_EQ(store.StoreRedo(), 1);
  Square(2000);
  Square(4000);
  ASSERT_EQ(store.RestoreModel(), 1);
  EXPECT_EQ(model.objects.Count(), 1);
  EXPECT_TRUE(ui.Saw(kEventZonesChanged));
  EXPECT_TRUE(ui.Saw(kEventZoneVisibility));
  EXPECT_EQ(ui.statuses.back().first, "Model restored.");
  ASSERT_EQ(store.RestoreModel(), 1);
  EXPECT_EQ(model.objects.Count(), 3);
}

// Up to nine selected objects are stored one by one under 504, with their former indices, and are
// put back between the ones that stayed. Ten or more take the way of the next test.
TEST_F(UndoStore, NineDeletionsAreStoredOneByOneAndComeBackSelectedInPlace) {
  for (int i = 0; i < 12; ++i) Square(2000.0f * i);
  // This value is the one whose place is used for the index in the stored record. A different
  // number per object shows whether the live record or the restored one ends up with an index
  // instead.
  for (int i = 0; i < 12; ++i) model.objects[i].attributes[3] = 100.0f + i;  // value 7
  std::vector<int> picked = {0, 2, 3, 5, 6, 7, 9, 10, 11};
  for (int i = 0; i < 12; ++i) model.objects[i].state = kNotSelected;
  for (int i : picked) model.objects[i].state = kSelected;
  const std::vector<ObjectData> before(model.objects.Data(), model.objects.Data() + 12);
  ASSERT_EQ(store.StoreUndo(504, 0), 1);
  EXPECT_EQ(store.levels[0].kind, 504);
  // The live records keep their value 7: the index is stored beside them.
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(model.objects[i].attributes[3], 100.0f + i);
  // Deletes from the highest index down, because each deletion moves the objects behind it. Going
  // upwards, the second index would already mean another object.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) model.DeleteObject(*it);
  ASSERT_EQ(model.objects.Count(), 3);

  ASSERT_EQ(store.Undo(), 1);
  ASSERT_EQ(model.objects.Count(), 12);
  for (int i = 0; i < 12; ++i) {
    const bool wasPicked = std::find(picked.begin(), picked.end(), i) != picked.end();
    EXPECT_FLOAT_EQ(model.objects[i].attributes[3], 100.0f + i) << i;
    EXPECT_EQ(model.objects[i].state, wasPicked ? kSelected : kNotSelected) << i;
    EXPECT_EQ(model.GetObjectNodeCount(i), 4);
    // The first corner was at 2000 times the index, so this shows both that the nodes came back
    // and that they belong to the right object.
    EXPECT_FLOAT_EQ(model.nodes[model.objects[i].firstNode].position.x, 2000.0f * i);
    if (wasPicked) {
      EXPECT_TRUE(model.objects[i].tags & kTagNeedsUpdate);
    }
  }
}

// One object more than in the test before, and the level becomes 505, the whole model, while the
// name shown stays the same. Since everything is stored, the deleted zone returns too, along with
// the 40 nodes of ten squares.
TEST_F(UndoStore, TenDeletionsStoreTheWholeModel) {
  for (int i = 0; i < 10; ++i) Square(2000.0f * i);
  std::string name = "Kitchen";
  model.AddZone(name);
  for (int i = 0; i < 10; ++i) model.objects[i].state = kSelected;
  ASSERT_EQ(store.StoreUndo(504, 0), 1);
  EXPECT_EQ(store.levels[0].kind, 505);
  EXPECT_EQ(store.history, std::vector<std::string>{"Delete Object(s)"});
  for (int i = 9; i >= 0; --i) model.DeleteObject(i);
  model.DeleteZone(1, 0);
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 10);
  EXPECT_EQ(model.nodes.Count(), 40);
  EXPECT_STREQ(model.zones[1].name, "Kitchen");
  EXPECT_EQ(model.modified, 1);
}

// Switching off asks first and drops the stored levels together with their files. Steps recorded
// while it is off would be missing from the history, so switching on again starts from nothing.
TEST_F(UndoStore, UndoOffRecordsNothingAndBackOnStartsEmpty) {
  AddRecorded(0);
  messages.answers = {MessageSink::kResultOk};
  EXPECT_EQ(store.ToggleUndo(), 0);
  EXPECT_EQ(store.StoreUndo(503, 0), 0);
  EXPECT_FALSE(fs::exists(store.LevelPath(0)));
  EXPECT_EQ(store.Undo(), 0);
  EXPECT_EQ(store.ToggleUndo(), 1);
  EXPECT_EQ(messages.shown.back().text, "Undo is now back on.");
  EXPECT_TRUE(store.history.empty());
  EXPECT_EQ(store.Undo(), 0);
}

// No answer is queued here: a remote command has no user to confirm the loss of the history, so
// the switch stays on and 1 is returned.
TEST_F(UndoStore, RemoteCommandNeverSwitchesUndoOffUnasked) {
  model.remoteCommand = kRemoteCommand;
  EXPECT_EQ(store.ToggleUndo(), 1);
  EXPECT_EQ(store.enabled, 1);
}

// A code the store does not accept leaves the model's next change without a step. Undo is
// therefore blocked, although the name of the older step is still in the history.
TEST_F(UndoStore, UnacceptedCodeStoresNothing) {
  AddRecorded(0);
  EXPECT_EQ(store.StoreUndo(3010, 0), 0);
  EXPECT_EQ(store.canUndo, 0);
  EXPECT_EQ(store.history.size(), 1u);
}

TEST_F(UndoStore, AStepThatCannotBeWrittenIsReportedAndOlderStepsStay) {
  AddRecorded(0);
  // A folder where the next level file should go: creating it fails, for
  // root as well.
  ASSERT_TRUE(fs::create_directory(store.LevelPath(store.currentSlot)));
  EXPECT_EQ(store.StoreUndo(503, 0), 0);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().text,
            "An error occured while writing to undo cache.\n\nCannot undo Add Object(s).");
  EXPECT_EQ(store.canUndo, 1);
  EXPECT_EQ(store.history, std::vector<std::string>{"Add Object(s)"});
  // This square has no step of its own. The older step goes back to the counts from before the
  // first square, so its undo removes both.
  Square(2000);
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 0);
}

// The step must not be reported as undone, and no redo may be offered, when its file is gone. The
// model keeps its object and the user is told which step failed.
TEST_F(UndoStore, ALevelFileThatCannotBeReadIsNotReportedAsUndone) {
  AddRecorded(0);
  ASSERT_EQ(::unlink(store.LevelPath(0).c_str()), 0);
  EXPECT_EQ(store.Undo(), 0);
  EXPECT_EQ(model.objects.Count(), 1);
  EXPECT_NE(ui.statuses.back().first, "Add Object(s) undone.");
  EXPECT_EQ(store.redoAvailable, 0);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_NE(messages.shown.back().text.find("Cannot undo Add Object(s)."), std::string::npos);
}

TEST_F(UndoStore, ATruncatedLevelFileChangesNothing) {
  for (int i = 0; i < 3; ++i) Square(2000.0f * i);
  for (int i = 0; i < 3; ++i) model.objects[i].state = kSelected;
  ASSERT_EQ(store.StoreUndo(4050, 0), 1);
  // Cuts the file within its records. The undo has to fail as a whole; the type set after the step
  // shows that no stored record was written over the model.
  fs::resize_file(store.LevelPath(0), 100);
  model.objects[1].type = kWindow;
  EXPECT_EQ(store.Undo(), 0);
  EXPECT_EQ(model.objects[1].type, kWindow);
}

// The two stores use the same file names, so it is the run folder alone that keeps them apart. One
// store's Reset must leave the other's level file where it is and usable.
TEST_F(UndoStore, TwoProgramsNeverTouchEachOthersFiles) {
  ModelFixtureParts other;
  RunFolder otherRun(PrivateBaseFolder());
  UndoClass second;
  second.SetModel(&other.model);
  second.SetFolder(otherRun.path());
  ASSERT_NE(run.path(), otherRun.path());

  AddRecorded(0);
  EXPECT_EQ(second.StoreUndo(503, 0), 1);
  other.AddPolygon(kFloor, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(second.StoreUndo(503, 0), 1);
  other.AddPolygon(kFloor, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_NE(store.LevelPath(0), second.LevelPath(0));

  second.Reset();  // as when the other program closes
  EXPECT_TRUE(fs::exists(store.LevelPath(0)));
  EXPECT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 0);
  EXPECT_EQ(other.model.objects.Count(), 2);
  // A sweep while both run removes neither.
  EXPECT_EQ(SweepStaleRunFolders(PrivateBaseFolder()), 0);
  EXPECT_TRUE(fs::exists(otherRun.path()));
}

TEST_F(UndoStore, ClearingTempFilesTakesOnlyFoldersOfEndedRuns) {
  AddRecorded(0);
  const std::string base = PrivateBaseFolder();
  const std::string dead = base + "/run-999999-7";
  fs::create_directories(dead);
  // The stream is a temporary that closes at the end of the statement, so the full size is on disk
  // before the files are counted: 2048 bytes here and 1 in the next, which the message gives as
  // 2.0K.
  std::ofstream(dead + "/OLXA.tmp") << std::string(2048, 'x');
  std::ofstream(dead + "/OLXB.tmp") << "y";
  messages.answers = {MessageSink::kResultCancel};
  // With the flag at 0 the files are counted and the user is asked; after Cancel the count is
  // returned but the folder stays. With the flag at 1 the files are deleted and the message gives
  // the results.
  EXPECT_EQ(ClearUnusedTempFiles(model, base, 0), 2);
  EXPECT_NE(messages.shown.back().text.find("2 unused temporary ORIELUX file(s)"), std::string::npos);
  EXPECT_TRUE(fs::exists(dead));
  EXPECT_EQ(ClearUnusedTempFiles(model, base, 1), 2);
  EXPECT_EQ(messages.shown.back().text,
            "Temporary File Clearance Results:\n\n  2 unused temporary ORIELUX files deleted.\n\n  2.0K freed.");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(store.LevelPath(0)));
  EXPECT_EQ(ClearUnusedTempFiles(model, base, 1), 0);
  EXPECT_NE(messages.shown.back().text.find("Nothing to delete."), std::string::npos);
}

// A folder of an ended run that holds no level file (the run stopped before
// it stored one) is not offered as "0 unused temporary ORIELUX file(s)"
// freeing 0.0K: nothing was found, and the empty folder goes with no question.
TEST_F(UndoStore, AnEndedRunsEmptyFolderIsNothingToReportOrAskAbout) {
  AddRecorded(0);
  const std::string base = PrivateBaseFolder();
  const std::string empty = base + "/run-999999-8";
  fs::create_directories(empty);
  for (int deleteFlag : {0, 1}) {
    SCOPED_TRACE(deleteFlag);
    // The pass before has removed the folder, so it is made anew for the second flag.
    fs::create_directories(empty);
    messages.shown.clear();
    // An OK is ready in case a question is put. That one message was shown, and that it is the
    // report, proves that none was.
    messages.answers = {MessageSink::kResultOk};
    EXPECT_EQ(ClearUnusedTempFiles(model, base, deleteFlag), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text,
              "Temporary File Clearance:\nNo unused temporary ORIELUX files were found in your system's "
              "temporary directory.  Nothing to delete.");
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(store.LevelPath(0))) << "this run's own files stay";
  }
}

// Eight views are kept. Storing the ninth drops view 1, so the views come back as 9 down to 2 and
// the next call returns 0. A zoom drag is cancelled once per view restored, not on the call that
// finds none.
TEST_F(UndoStore, NinthViewDropsTheOldestAndViewsComeBackNewestFirst) {
  for (int i = 1; i <= 9; ++i) {
    host.view.eye.x = float(i);
    EXPECT_EQ(store.StoreView(0), 1);
  }
  for (int i = 9; i >= 2; --i) EXPECT_EQ(store.RestorePreviousView(), 1);
  EXPECT_EQ(host.restored, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(store.RestorePreviousView(), 0);
  EXPECT_EQ(host.dragsCancelled, 8);
}

// A run of coalesced stores keeps its first view, the one from before the movement began: view 2
// is not stored and 1 is what comes back.
TEST_F(UndoStore, CoalescedViewStoresKeepOneView) {
  host.view.eye.x = 1;
  store.StoreView(1);
  host.view.eye.x = 2;
  store.StoreView(1);
  EXPECT_EQ(store.viewTop, 0);
  EXPECT_EQ(store.RestorePreviousView(), 1);
  host.view.eye.x = 3;
  store.StoreView(1);  // restoring ended the run of coalesced stores
  EXPECT_EQ(store.viewTop, 0);
  EXPECT_EQ(host.restored, std::vector<float>{1});
}

struct NameCase {
  int code, argument, nodeEditing;
  const char* name;
};

// The name depends on three things. The code gives the step, the argument picks the operation, as
// 507 with 0, 2 and 6 gives Move, Rotate and Extrude, and the last flag decides between nodes and
// objects for 5010. An unknown code has an empty name.
TEST(UndoStepNames, NamesOfStepsAndCommands) {
  const NameCase cases[] = {
      {5010, 0, 1, "Move Node(s)"},       {5010, 0, 0, "Move Object(s)"},
      {5017, 0, 0, "Revolve Object(s)"},  {507, 0, 0, "Move Node(s)"},
      {507, 2, 0, "Rotate Node(s)"},      {507, 6, 0, "Extrude Node(s)"},
      {507, 9, 1, "Transform Node(s)"},   {5053, 32, 0, "Lock Zones"},
      {5053, 1, 0, "Modify Zone"},        {504, 0, 0, "Delete Object(s)"},
      {505, 0, 0, "Delete Object(s)"},    {517, -1, 0, "Restore Model"},
      {5046, 0, 0, "Object Orientation"}, {8031, 0, 0, "Isolate Zone"},
      {11002, 0, 0, "Hints && Tips"},     {8021, 0, 0, "Elemment Detail"},
      {12345, 0, 0, ""},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(UndoClass::GetStepName(c.code, c.argument, c.nodeEditing), c.name) << c.code;
}

}  // namespace

namespace {

// Another program (a child process) with its own run folder and undo store:
// while it runs, a sweep of this program leaves its files alone; once it
// has ended, its folder is an old run's and goes.
TEST(UndoStoreProcesses, AnotherRunningProgramsFilesAreNeverSwept) {
  // One pipe carries the path of the level file to the parent, the other the signal to end.
  // Together they fix the order: the first sweep runs while the child is known to be alive, the
  // second after it has gone.
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child builds its own folder, model and store after the fork, so nothing here is shared
    // with the parent. It leaves through _exit on every path, which skips the destructors and also
    // keeps it from running the rest of the tests.
    RunFolder run(PrivateBaseFolder());
    Model3DClass model;
    model.NewModel();
    UndoClass undo;
    undo.SetModel(&model);
    undo.SetFolder(run.path());
    const int stored = undo.StoreUndo(503, 0);
    const std::string path = undo.LevelPath(0) + "\n";
    // The exit codes tell the steps apart for the parent: 1 means that storing or sending failed,
    // 2 that the signal did not arrive.
    if (stored != 1 || ::write(toParent[1], path.data(), path.size()) < 0) ::_exit(1);
    char go = 0;
    // Blocks until the parent writes its byte, which keeps the child running during the first
    // sweep.
    if (::read(toChild[0], &go, 1) != 1) ::_exit(2);
    ::_exit(0);  // ends without cleaning up, as a program that crashed
  }
  char buffer[512] = {};
  const ssize_t n = ::read(toParent[0], buffer, sizeof(buffer) - 1);
  ASSERT_GT(n, 0);
  // Leaves off the line end that the child put after the path, the last of the n bytes read.
  const std::string levelFile(buffer, size_t(n - 1));
  const std::string childFolder = fs::path(levelFile).parent_path().string();

  ModelFixtureParts here;
  EXPECT_EQ(ClearUnusedTempFiles(here.model, PrivateBaseFolder(), 1), 0);
  EXPECT_TRUE(fs::exists(levelFile));

  ASSERT_EQ(::write(toChild[1], "g", 1), 1);
  int status = 0;
  // Waiting does more than fetch the exit code: without it the second sweep could run while the
  // child is still ending and find its folder in use.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The child stored one step, so one file is counted, and its folder goes with it.
  EXPECT_EQ(ClearUnusedTempFiles(here.model, PrivateBaseFolder(), 1), 1);
  EXPECT_FALSE(fs::exists(childFolder));
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace
