// Thousands of seeded editing operations on a small model through the real
// undo store: after each one the model's tables must be consistent; every
// operation is at most one undo step; undoing a run of them gives back the
// written model file byte for byte, and redo gives back the first one.
#include <functional>
#include <string>
#include <vector>

#include "canvas/selection_editing.h"
#include "common/private_folder.h"
#include "common/random15.h"
#include "model/model_file.h"
#include "model/modelling_operations.h"
#include "model/object_transforms.h"
#include "model/undo_store.h"
#include "support/edit_fixture.h"

namespace {

// Puts the real undo store behind the shared editing bench. A run selects, takes the file bytes,
// operates and checks the tables, then undoes and compares the bytes.
struct UndoRun : ::testing::Test, EditBench {
  UndoRun() : run(PrivateBaseFolder()) {
    store.SetModel(&model);
    store.SetFolder(run.path());
    project.model = &model;
    canvas.view.gridStep = {100, 100, 100};
  }

  std::vector<uint8_t> File() { return ModelFileBytes(project); }

  // Every index in the tables names a record, the node ranges tile the node
  // table in object order, and the selection count is right.
  void ExpectConsistent(const std::string& where) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test asks
    // HasFailure() afterwards.
    SCOPED_TRACE(where);
    const Model3DClass& m = model;
    int end = 0, selected = 0;
    for (int i = 0; i < m.objects.Count(); ++i) {
      const ObjectData& o = m.objects[i];
      // Ranges are half open and must join without gaps: two squares take 0 to 4 and 4 to 8. An
      // empty range passes, since an offset point has no nodes.
      ASSERT_EQ(o.firstNode, end) << "object " << i;
      ASSERT_LE(o.firstNode, o.lastNode) << "object " << i;
      end = o.lastNode;
      ASSERT_TRUE(m.IsValidZone(o.zone)) << "object " << i;
      ASSERT_TRUE(o.link == -1 || m.IsValidObject(o.link)) << "object " << i << " link " << o.link;
      ASSERT_TRUE(o.group == -1 || m.IsValidObject(o.group)) << "object " << i << " group " << o.group;
      ASSERT_TRUE(o.state == kSelected || o.state == kNotSelected) << "object " << i;
      selected += o.state == kSelected;
    }
    ASSERT_EQ(end, m.nodes.Count());
    ASSERT_LE(m.nodes.Count(), m.nodes.Capacity());
    for (int n = 0; n < m.nodes.Count(); ++n) {
      const NodeData& d = m.nodes[n];
      if (d.link == -1) continue;
      // The same link field holds an object index or a node index depending on the node, so it is
      // checked against the matching table.
      if (d.LinksObject()) ASSERT_TRUE(m.IsValidObject(d.link)) << "node " << n;
      else ASSERT_TRUE(m.IsValidNode(d.link)) << "node " << n << " link " << d.link;
    }
    ASSERT_EQ(m.selectedCount, selected);
  }

  void SelectRandom() {
    model.SelectObject(-1, 0);
    cursor.CommitSelection(0);
    const int count = model.objects.Count();
    if (count == 0) return;
    // One to three picks that may hit the same object, so the count is taken from the states and
    // not from the picks.
    const int picks = 1 + random.Next() % 3;
    for (int k = 0; k < picks; ++k) model.SetObjectSelection(random.Next() % count, kSelected);
    int n = 0;
    for (int i = 0; i < count; ++i) n += model.objects[i].state == kSelected;
    model.selectedCount = n;
    model.nodeEditing = 0;
    model.selectedNodeCount = 0;
    for (int i = 0; i < model.nodes.Count(); ++i) model.nodes[i].state = kNotSelected;
  }

  float Value(float lo, float hi) { return lo + (hi - lo) * random.NextFraction(); }

  // One operation as its command runs it; returns its name.
  std::string Operate() {
    TransformData t;
    t.origin = {Value(0, 3000), Value(0, 3000), 0};
    // The step has to be stored before the change, since undo returns to the state at that moment.
    // Commands called without StoreUndo in the switch are left to store their own; a second step
    // here would break the limit of one.
    auto transform = [&](int kind, int code, int copies) {
      t.kind = kind;
      model.StoreUndo(code, kind);
      TransformSelection(cursor, t, copies);
    };
    ui.answer = random.Next() % 2 ? MessageSink::kResultYes : MessageSink::kResultNo;
    // Cases 0 to 18 are named and default takes the remaining 19.
    switch (random.Next() % 20) {
      case 0: t.values[0] = Value(-500, 500); t.values[1] = Value(-500, 500); transform(0, 5010, 0); return "move";
      case 1: t.values[2] = Value(-3, 3); transform(1, 5011, 0); return "rotate";
      case 2: t.values[0] = t.values[1] = Value(0.5f, 2); t.values[2] = 1; transform(3, 5013, 0); return "scale";
      case 3:
        t.plane = {0, 1, 0, 0, -Value(0, 3000)};
        transform(4, 5014, 0);
        return "mirror";
      case 4: t.values[0] = Value(100, 900); transform(0, 5010, 1 + random.Next() % 2); return "copies";
      case 5: t.values[2] = Value(-3000, 3000); transform(5, 5015, 0); return "extrude";
      case 6: NudgeSelection(cursor, 1 + random.Next() % 3); return "nudge";
      case 7: DuplicateSelection(cursor); return "duplicate";
      case 8: DeleteSelection(cursor); return "delete";
      case 9: OffsetObject(model, -1, Value(-200, 200)); return "offset";
      case 10: AlignToGrid(cursor, 250.0f, random.Next() % 2); return "align";
      case 11: ReverseNormals(cursor); return "reverse";
      case 12: MoveSelectionToZone(cursor, random.Next() % model.zones.Count(), 1); return "zone";
      case 13: model.StoreUndo(4051, -1); GroupSelection(cursor, random.Next() % 2); return "group";
      case 14: model.StoreUndo(4050, -1); UngroupSelection(cursor); return "ungroup";
      case 15: model.StoreUndo(4040, -1); LinkSelection(cursor, 384); return "link";
      case 16: model.StoreUndo(4041, -1); UnlinkSelection(cursor); return "unlink";
      case 17: CreateLightsAtCentres(cursor, kLight); return "lights";
      case 18: SimplifyObjects(model, random.Next() % 2, random.Next() % 2 ? 3.0f : 20.0f); return "simplify";
      default: {
        const int count = model.objects.Count();
        // Makes no undo step, which ends the run in the test's loop just as a joined nudge does.
        if (count < 2) return "interpolate (none)";
        InterpolateObjects(model, random.Next() % count, random.Next() % count, Value(0, 1));
        return "interpolate";
      }
    }
  }

  void Seed() {
    std::string name = "Second";
    model.AddZone(name);
    // Set again after adding the second zone, so that the seeded objects are built with the first
    // one current.
    model.currentZone = zone;
    for (int i = 0; i < 4; ++i) Square(float(i) * 1200, 0, float(i) * 1200 + 1000, 1000, 0, kFloor);
    Add(kLineType, 0, {{0, 2000, 0}, {1000, 2000, 0}, {1500, 2500, 0}});
    const int wall = Square(0, 3000, 3000, 3000.0f, 0.0f, kWall);
    const int window = Square(1000, 3000, 2000, 3000.0f, 0.0f, kWindow);
    model.LinkObjects(wall, window, 384);
    model.objects[window].state = kNotSelected;
    model.UpdateLinks(0);
  }

  // Declared before the store and so destroyed after it, as the store works in this folder.
  RunFolder run;
  UndoClass store;
  ModelProject project;
  Random15 random;
};

TEST_F(UndoRun, SeededOperationsUndoToTheByteAndStayConsistent) {
  Seed();
  random.Seed(1234);
  constexpr int kOperations = 2400;
  // At most one step per operation gives at most six to undo, which fits in the eight levels; a
  // longer run could lose its oldest step.
  constexpr int kRun = 6;  // the store keeps eight levels
  int done = 0, compared = 0;
  while (done < kOperations) {
    // The file as each operation of the run found it (after its selection),
    // then as the run left it.
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> names;
    int steps = 0;
    bool joined = false;
    for (int k = 0; k < kRun && done < kOperations; ++k, ++done) {
      SelectRandom();
      files.push_back(File());
      const int slot = store.currentSlot;
      names.push_back(Operate());
      // The slots form a ring, so the difference is taken modulo the number of levels: from slot 7
      // to slot 0 is (0 - 7 + 8) % 8 = 1.
      const int made = (store.currentSlot - slot + kUndoLevels) % kUndoLevels;
      ASSERT_LE(made, 1) << names.back() << " at " << done;
      steps += made;
      ExpectConsistent(names.back() + " at " + std::to_string(done));
      if (HasFailure()) return;
      // A nudge that joined the one before adds no step: the run ends.
      if (made == 0) {
        // The files no longer pair up with the steps, so the byte comparison is left out for this
        // run.
        joined = true;
        break;
      }
    }
    // Also makes sure that files[1] exists when the run had a single operation.
    files.push_back(File());
    for (int s = 0; s < steps; ++s) ASSERT_EQ(store.Undo(), 1);
    ExpectConsistent("after undoing the run ending at " + std::to_string(done));
    if (!joined && steps > 0) {
      const std::vector<uint8_t> undone = File();
      size_t first = 0;
      while (first < undone.size() && first < files[0].size() && undone[first] == files[0][first]) ++first;
      // Hides the fixture's folder of the same name inside this block.
      std::string run;
      for (const std::string& n : names) run += n + " ";
      ASSERT_TRUE(undone == files.front()) << "undo of the run ending at " << done << " (" << run << "): byte "
                                           << first << " of " << undone.size() << "/" << files[0].size();
      // The redo is asked for through StoreUndo with the restore code. It must give files[1], the
      // state the second operation found with its selection already made, or the final state of a
      // run of one.
      ASSERT_EQ(store.StoreUndo(kUndoRestoreModel, -1), 1);  // redo
      const std::vector<uint8_t> redone = File();
      size_t at = 0;
      while (at < redone.size() && at < files[1].size() && redone[at] == files[1][at]) ++at;
      ASSERT_TRUE(redone == files[1]) << "redo of " << names.front() << " at " << done << ": byte " << at << " of "
                                      << redone.size() << "/" << files[1].size() << " then " << (names.size() > 1 ? names[1] : "-") << " got "
                                      << int(redone[at]) << " want " << int(files[1][at]);
      ++compared;
    }
    // The next run goes on from here, so after a compared run the model keeps the effect of its
    // first operation and drifts away from the seed.
    ExpectConsistent("after redo at " + std::to_string(done));
    if (HasFailure()) return;
  }
  // Guards against a test that passes by comparing little: 2400 / 6 / 2 = 200, so more than 200
  // runs must have been compared.
  EXPECT_GT(compared, kOperations / kRun / 2);
}

}  // namespace
