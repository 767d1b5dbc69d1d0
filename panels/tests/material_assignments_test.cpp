// The Material Assignments page's rules: lists filtered by type with the
// chosen materials kept, choices that move together, and the assignment
// to the selected objects as one undo step.
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/element_library.h"
#include "panels/material_assignments.h"
#include "panels/tests/support/panel_model.h"

namespace {

// Runs the material page's rules against a small library of two walls and one floor, built anew
// for each test. FillMaterialLists is checked on the library alone, MaterialChoice on plain
// indices, and ApplyMaterialChoice on a model with its undo store from PanelModel.
ElementRecord Element(int type, const char* name) {
  ElementRecord r{};
  r.type = type;
  // Copies at most one byte less than the array holds; r{} has zeroed the record, so a longer name
  // still ends in a zero.
  std::strncpy(r.name, name, sizeof(r.name) - 1);
  return r;
}

struct Materials : ::testing::Test, PanelModel {
  LibraryClass library;
  int brick = 0, slab = 0, block = 0;
  void SetUp() override {
    brick = library.AddElement(Element(kWall, "Brick"), 0);
    slab = library.AddElement(Element(kFloor, "Slab"), 0);
    block = library.AddElement(Element(kWall, "Block"), 0);
  }
};

TEST_F(Materials, AFilterKeepsAChosenMaterialOfAnotherTypeAsAnExtraLine) {
  const MaterialLists walls = FillMaterialLists(library, kWall, slab, block);
  ASSERT_EQ(walls.primary.size(), 3u);
  EXPECT_EQ(walls.primary[0].text, "Brick");
  EXPECT_EQ(walls.primary[2].text, "<<Slab>>");
  EXPECT_EQ(walls.primary[2].element, slab);
  EXPECT_EQ(walls.primaryChosen, 2);
  EXPECT_EQ(walls.alternate.size(), 2u);
  EXPECT_EQ(walls.alternateChosen, 1);
  EXPECT_EQ(walls.primaryLabel, "Slab");
  // A filter of -1 lists every type. A choice of -1 selects no line, and 99 lies past the three
  // elements, so its label is "[Undefined]".
  const MaterialLists all = FillMaterialLists(library, -1, -1, 99);
  EXPECT_EQ(all.primary.size(), 3u);
  EXPECT_EQ(all.primaryChosen, -1);
  EXPECT_EQ(all.alternateLabel, "[Undefined]");
}

TEST_F(Materials, PrimaryAndAlternateMoveTogetherOnlyWhileTheSame) {
  MaterialChoice c{brick, brick};
  c.ChoosePrimary(block);
  EXPECT_EQ(c.alternate, block);
  c.ChooseAlternate(slab);
  c.ChoosePrimary(brick);
  EXPECT_EQ(c.primary, brick);
  EXPECT_EQ(c.alternate, slab);
}

TEST_F(Materials, ApplyingWritesOnlyWhatIsChosen) {
  const int zone = Zone("Room");
  const int a = Surface(zone, kWall, {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 2000}});
  const int b = Surface(zone, kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  model.objects[a].material = model.objects[b].material = -1;
  // The second argument is a line of the type list: 0 is "<<Varies>>" and type t is 1 + t. A
  // material of -1 is left unwritten.
  EXPECT_EQ(ApplyMaterialChoice(model, 0, brick, -1), 0) << "nothing selected";
  Select({a, b});
  EXPECT_EQ(ApplyMaterialChoice(model, 0, -1, -1), 0) << "nothing chosen";
  EXPECT_EQ(ApplyMaterialChoice(model, 0, brick, -1), 2);
  EXPECT_EQ(model.objects[a].material, brick);
  EXPECT_EQ(model.objects[b].type, kFloor) << "\"<<Varies>>\" leaves the types";
  EXPECT_EQ(ApplyMaterialChoice(model, 1 + kRoof, -1, -1), 2);
  EXPECT_EQ(model.objects[b].type, kRoof);
  EXPECT_EQ(model.objects[b].material, brick);
  // Takes back the last assignment alone, the roof type; the brick came from the step before it.
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(model.objects[b].type, kFloor);
}

}  // namespace
