// Inserting child objects and taking them back through the real undo store:
// undo gives the model file's bytes back exactly (parents' children flag,
// their state tag, the selection) and redo the inserted state.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <string>
#include <vector>

#include "common/chunk_file.h"
#include "common/private_folder.h"
#include "model/child_objects.h"
#include "model/model_chunks.h"
#include "model/tests/support/model_doubles.h"
#include "model/undo_store.h"

namespace {

class ChildObjectUndo : public ::testing::Test, public ModelFixtureParts {
 protected:
  ChildObjectUndo() : run(PrivateBaseFolder()) {
    elements.types = {kWall, kWindow, kDoor, kVoid, kPanel};
    store.SetModel(&model);
    store.SetFolder(run.path());
  }

  // The model as the model file holds it.
  QByteArray Bytes() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ChunkWriter writer(buffer);
    WriteModelChunk(writer, model);
    EXPECT_FALSE(writer.WriteError());
    return buffer.data();
  }

  RunFolder run;
  UndoClass store;
};

struct InsertCase {
  const char* name;
  int type;
  int walls;  // selected walls: 0 makes a free-standing object
  const char* step;
};

TEST_F(ChildObjectUndo, UndoGivesTheModelBackByteForByteAndRedoTheInsertion) {
  const InsertCase cases[] = {
      {"a window in one wall", kWindow, 1, "Insert Window"},
      {"doors in two walls", kDoor, 2, "Insert Door"},
      {"a void in one wall", kVoid, 1, "Insert Void"},
      {"a free-standing panel", kPanel, 0, "Insert Panel"},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    store.Reset();
    store.history.clear();
    const int a = AddWall(0, 4000, 0, 3000);
    const int b = AddWall(5000, 9000, 0, 3000, 2000);
    AddWall(0, 4000, 0, 3000, 6000);  // never selected
    for (int w = 0; w < c.walls; ++w) model.objects[w == 0 ? a : b].state = kSelected;
    model.selectedCount = c.walls;
    model.currentObject = c.walls > 0 ? a : -1;
    const QByteArray before = Bytes();

    ASSERT_EQ(CreateChildObject(model, c.type, {1200, 900, 0, 0, 2000, 0, 1500}), 1);
    if (c.walls > 0) {
      ASSERT_TRUE(model.objects[a].flags & kObjHasChildren);
      ASSERT_TRUE(model.objects[a].tags & kTagWasSelected);
    }
    const QByteArray after = Bytes();
    ASSERT_NE(after, before);
    EXPECT_EQ(store.history, std::vector<std::string>{c.step});

    ASSERT_EQ(store.Undo(), 1);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(model.objects[a].flags & kObjHasChildren);
    EXPECT_FALSE(model.objects[a].tags & kTagWasSelected);
    EXPECT_EQ(model.selectedCount, c.walls);

    ASSERT_EQ(store.RestoreModel(), 1);
    EXPECT_EQ(Bytes(), after);
  }
}

}  // namespace
