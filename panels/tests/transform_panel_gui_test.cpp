// The numeric transform page's rules: layouts by kind, records from typed
// texts, applying to the selection or to copies as one undo step, the typed
// orientation and the polar array.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/tests/support/panel_model.h"
#include "panels/transform_panel.h"

namespace {

// The checks pick out where the kinds differ: polar locks its third entry, mirror locks its first
// and offers planes, and only some kinds can make an array.
TEST(TransformLayouts, EachKindShowsItsEntries) {
  LengthUnits metres;
  metres.SetUnitMode(LengthUnits::kMetres);
  const TransformLayout move = TransformLayoutFor(kPanelMove, metres);
  EXPECT_STREQ(move.labels[2], "Z Move:");
  // The trailing space belongs to the length format, so a comparison without it would fail.
  EXPECT_EQ(move.texts[0], "0.000 ");
  EXPECT_TRUE(move.createArray);
  const TransformLayout polar = TransformLayoutFor(kPanelRotatePolar, metres);
  EXPECT_FALSE(polar.edits[2]);
  // The degree sign is the single byte B0, not a UTF-8 pair.
  EXPECT_EQ(polar.texts[0], "0.0\xB0");
  const TransformLayout mirror = TransformLayoutFor(kPanelMirror, metres);
  EXPECT_TRUE(mirror.planeChoice);
  EXPECT_STREQ(mirror.fourthChoice, "Cutting Plane");
  EXPECT_FALSE(mirror.edits[0]);
  const TransformLayout revolve = TransformLayoutFor(kPanelRevolve, metres);
  EXPECT_STREQ(revolve.fourthChoice, "");
  EXPECT_EQ(revolve.texts[2], "0");
  EXPECT_FALSE(revolve.createArray);
  EXPECT_TRUE(TransformLayoutFor(kPanelExtrudeNormal, metres).cap);
  EXPECT_FALSE(TransformLayoutFor(kPanelSpin, metres).vectors);
}

// One record t is reused through all the calls, so each check also shows what the next call must
// overwrite or leave alone.
TEST(TransformLayouts, TypedTextsBecomeTheRecord) {
  LengthUnits metres;
  metres.SetUnitMode(LengthUnits::kMetres);
  TransformData t;
  std::string message;
  const std::string move[3] = {"1.5", "2*2", "-0.25"};
  ASSERT_TRUE(BuildPanelTransform(kPanelMove, move, 0, metres, t, message));
  EXPECT_EQ(t.kind, kTransformMove);
  // Texts are read in the unit shown, here metres, while the record holds millimetres: 1.5 becomes
  // 1500, and the expression 2*2 is worked out first and becomes 4000.
  EXPECT_FLOAT_EQ(t.values[0], 1500.0f);
  EXPECT_FLOAT_EQ(t.values[1], 4000.0f);
  EXPECT_FLOAT_EQ(t.values[2], -250.0f);
  const std::string rotate[3] = {"0", "0", "90\xB0"};
  ASSERT_TRUE(BuildPanelTransform(kPanelRotateAxis, rotate, 0, metres, t, message));
  // Angles are typed in degrees but kept in radians, so 90 becomes half of pi. The degree sign
  // after the number is accepted.
  EXPECT_NEAR(t.values[2], 1.5707963f, 1e-6f);
  // Kept so that the refused scale below can be shown not to have touched the record, although its
  // first text, 1, was good.
  const TransformData before = t;
  const std::string bad[3] = {"1", "left", "2"};
  EXPECT_FALSE(BuildPanelTransform(kPanelScale, bad, 0, metres, t, message));
  EXPECT_EQ(message, "'left' is not a number.");
  EXPECT_FLOAT_EQ(t.values[2], before.values[2]) << "a refused text leaves the record";
  // A mirror needs no typed numbers, so empty texts pass. Choice 3 sets the about-each flag, and
  // choice 1 has to clear it again because t still carries it.
  const std::string mirror[3] = {"", "", ""};
  ASSERT_TRUE(BuildPanelTransform(kPanelMirror, mirror, 3, metres, t, message));
  EXPECT_TRUE(t.flags & kTransformAboutEach);
  ASSERT_TRUE(BuildPanelTransform(kPanelMirror, mirror, 1, metres, t, message));
  EXPECT_FALSE(t.flags & kTransformAboutEach);
  // The angle of 180 is sound here; the zero in the count entry is what cannot make a revolve.
  const std::string revolve[3] = {"", "180", "0"};
  EXPECT_FALSE(BuildPanelTransform(kPanelRevolve, revolve, 0, metres, t, message));
  EXPECT_FALSE(BuildPanelTransform(9, mirror, 0, metres, t, message));
}

// The key kinds go with the meaning of each entry, not its position: the third entry is a distance
// for a move, an angle for an axis rotation and a count for a revolve.
TEST(TransformLayouts, EachEntryStepsAsItsValue) {
  LengthUnits mm;
  struct Case {
    int kind;
    TransformEntryKeys keys[3];
  };
  const Case cases[] = {
      {kPanelMove, {kEntryDistance, kEntryDistance, kEntryDistance}},
      {kPanelRotateAxis, {kEntryAngle, kEntryAngle, kEntryAngle}},
      {kPanelRotatePolar, {kEntryAngle, kEntryAngle, kEntryPlain}},
      {kPanelScale, {kEntryValue, kEntryValue, kEntryValue}},
      {kPanelMirror, {kEntryPlain, kEntryPlain, kEntryPlain}},
      {kPanelExtrudeVector, {kEntryDistance, kEntryDistance, kEntryDistance}},
      {kPanelExtrudeNormal, {kEntryDistance, kEntryPlain, kEntryPlain}},
      {kPanelRevolve, {kEntryPlain, kEntryAngle, kEntryCount}},
      {kPanelSpin, {kEntryAngle, kEntryPlain, kEntryPlain}},
  };
  for (const Case& c : cases) {
    const TransformLayout l = TransformLayoutFor(c.kind, mm);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.keys[i], c.keys[i]) << c.kind << " entry " << i;
  }
}

// PanelModel is a base, so the model exists before the cursor that is built on it. Within the
// fixture, canvas and host must stay declared ahead of cursor for the same reason. Each test gets
// a fresh fixture, and with it an empty undo store.
struct Transforms : ::testing::Test, PanelModel {
  Canvas3DClass canvas;
  EditHost host;
  EditCursorClass cursor{model, canvas, host};
  LengthUnits units;
  int zone = 0, wall = 0;
  void SetUp() override {
    zone = Zone("Room");
    // An upright rectangle in the plane y = 0. The node order matters, as later tests take
    // firstNode + 1 as (1000, 0, 0) and firstNode + 2 as (1000, 0, 2000).
    wall = Surface(zone, kWall, {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 2000}, {0, 0, 2000}});
  }
  // The node range is half open: lastNode itself is not the object's. An object without nodes
  // would give 1e9.
  float MinX(int object) const {
    float x = 1e9f;
    const ObjectData& o = model.objects[object];
    for (int n = o.firstNode; n < o.lastNode; ++n) x = std::min(x, model.nodes[n].position.x);
    return x;
  }
};

TEST_F(Transforms, AMoveIsOneUndoStep) {
  Select({wall});
  TransformData t;
  std::string message;
  const std::string texts[3] = {"500", "0", "0"};
  ASSERT_TRUE(BuildPanelTransform(kPanelMove, texts, 0, units, t, message));
  // A count of 0 moves the selected wall itself; a count above 0 makes that many copies instead.
  EXPECT_EQ(ApplyPanelTransform(cursor, kPanelMove, t, 0), 1);
  EXPECT_FLOAT_EQ(MinX(wall), 500.0f);
  // The slot is read before Undo, while the move is still the latest step.
  EXPECT_EQ(undo.levels[undo.PreviousSlot()].kind, 5010);
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_FLOAT_EQ(MinX(wall), 0.0f);
}

// The record is filled by hand, so this test does not depend on how texts are read.
TEST_F(Transforms, CreateArrayMakesTheCopiesAsOneStep) {
  Select({wall});
  TransformData t;
  t.kind = kTransformMove;
  t.values[0] = 1500.0f;
  const int before = model.GetObjectCount();
  EXPECT_GT(ApplyPanelTransform(cursor, kPanelMove, t, 3), 0);
  EXPECT_EQ(model.GetObjectCount(), before + 3);
  EXPECT_EQ(undo.levels[undo.PreviousSlot()].kind, 503);
  // A single Undo takes away all three copies, which shows that they were not stored one by one.
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(model.GetObjectCount(), before);
  EXPECT_EQ(ApplyPanelTransform(cursor, kPanelExtrudeVector, t, 2), 0) << "no array for extrusions";
  Select({});
  EXPECT_EQ(ApplyPanelTransform(cursor, kPanelMove, t, 0), 0) << "nothing selected";
}

// A text that is only partly a number, like 4a5, is refused whole rather than read as 4, and an
// empty one is refused too. The last call has good texts and fails only because nothing is
// selected.
TEST_F(Transforms, TypedOrientationsAcceptTheDegreeSignAndRefuseLetters) {
  Select({wall});
  EXPECT_FALSE(ApplyOrientationTexts(model, "4a5", "0", 0.0f));
  EXPECT_FALSE(ApplyOrientationTexts(model, "", "0", 0.0f));
  EXPECT_TRUE(ApplyOrientationTexts(model, "45\xB0", "0\xB0", 0.0f));
  Select({});
  EXPECT_FALSE(ApplyOrientationTexts(model, "45", "0", 0.0f));
}

TEST_F(Transforms, ASpinAndATypedOrientationAreEachUndoneInOneStep) {
  Select({wall});
  // Positions are copied by value, since the nodes themselves are about to move.
  const std::vector<Vector3D> before = {model.nodes[model.objects[wall].firstNode].position,
                                        model.nodes[model.objects[wall].firstNode + 1].position};
  TransformData t;
  std::string message;
  const std::string spin[3] = {"90", "", ""};
  ASSERT_TRUE(BuildPanelTransform(kPanelSpin, spin, 0, units, t, message));
  ASSERT_EQ(ApplyPanelTransform(cursor, kPanelSpin, t, 0), 1);
  // The two limits are far apart on purpose: more than 100 mm proves a real turn, while 0.01 mm
  // only allows for float rounding after the undo.
  EXPECT_GT(Distance3D(model.nodes[model.objects[wall].firstNode].position, before[0]), 100.0f);
  ASSERT_EQ(undo.Undo(), 1) << "the spin left a step";
  EXPECT_LT(Distance3D(model.nodes[model.objects[wall].firstNode].position, before[0]), 0.01f);

  // Selects again so that the second half does not lean on the selection the undo left behind.
  Select({wall});
  ASSERT_TRUE(ApplyOrientationTexts(model, "90", "0", 0.0f));
  EXPECT_GT(Distance3D(model.nodes[model.objects[wall].firstNode + 1].position, before[1]), 100.0f);
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_LT(Distance3D(model.nodes[model.objects[wall].firstNode + 1].position, before[1]), 0.01f);
}

TEST_F(Transforms, APolarArrayWithNoCountMakesOneRingWithoutAGroup) {
  Select({wall});
  const int before = model.GetObjectCount();
  // A count of 0 is taken as one ring, so one copy is made and returned.
  EXPECT_EQ(PolarArray(model, 0, 90.0f, 0, false, TransformData{}), 1);
  ASSERT_EQ(model.GetObjectCount(), before + 1);
  // New objects go at the end of the list, so the old count is the index of the first copy.
  const int copy = before;
  EXPECT_EQ(model.objects[copy].group, -1);
  // Turned a quarter about z: the copy now runs along y.
  const ObjectData& o = model.objects[copy];
  // The corner (1000, 0, 0) turned 90 degrees about the origin lands on (0, 1000, 0).
  EXPECT_NEAR(model.nodes[o.firstNode + 1].position.y, 1000.0f, 1.0f);
  EXPECT_NEAR(model.nodes[o.firstNode + 1].position.x, 0.0f, 1.0f);
  Select({wall});  // copies are left pending for the caller's commit
  EXPECT_EQ(PolarArray(model, 0, 45.0f, 3, true, TransformData{}), 3);
  // With grouping on, the group number is the index of the first new copy. The earlier copy sits
  // at before, so the three new ones start at before + 1.
  EXPECT_EQ(model.objects[before + 1].group, before + 1);
  EXPECT_EQ(model.objects[before + 3].group, before + 1);
  // Only the second array is undone; the single copy from the first stays, hence before + 1.
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(model.GetObjectCount(), before + 1);
}

// Each ring turns the copies about the chosen axis by the increment times
// the ring's number; about each copy's own centre when the record says so.
TEST_F(Transforms, PolarArraysTurnEachRingAboutTheChosenAxisOrEachCopysCentre) {
  struct Case {
    int axis;
    int32_t flags;
    Vector3D second;  // where the wall's second corner (1000, 0, 0) goes in ring 1
    Vector3D third;   // and its top corner (1000, 0, 2000)
  };
  // In the last row the second corner lies 500 along x from the centre. The quarter turn makes
  // that 500 along y, so it goes to (500, 500, 0), its height unchanged.
  const Case cases[] = {
      {0, 0, {0, 1000, 0}, {0, 1000, 2000}},        // Z: a quarter turn in plan
      {1, 0, {1000, 0, 0}, {1000, -2000, 0}},       // X: the top swings down to -y
      {2, 0, {0, 0, 1000}, {-2000, 0, 1000}},       // Y: x turns towards z
      {0, kTransformAboutEach, {500, 500, 0}, {500, 500, 2000}},  // about the wall's centre (500, 0, 1000)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis * 10 + c.flags);
    Select({wall});
    TransformData base;
    base.flags = c.flags;
    base.origin = {0, 0, 0};
    const int before = model.GetObjectCount();
    ASSERT_EQ(PolarArray(model, c.axis, 90.0f, 1, false, base), 1);
    const ObjectData& o = model.objects[before];
    // A copy keeps the node order of the wall, so the same offsets find the same corners.
    const Vector3D b = model.nodes[o.firstNode + 1].position, d = model.nodes[o.firstNode + 2].position;
    EXPECT_NEAR(b.x, c.second.x, 0.01f);
    EXPECT_NEAR(b.y, c.second.y, 0.01f);
    EXPECT_NEAR(b.z, c.second.z, 0.01f);
    EXPECT_NEAR(d.x, c.third.x, 0.01f);
    EXPECT_NEAR(d.y, c.third.y, 0.01f);
    EXPECT_NEAR(d.z, c.third.z, 0.01f);
    // Takes the copy away so that every case starts from the same objects.
    ASSERT_EQ(undo.Undo(), 1);
  }
}

TEST_F(Transforms, APolarArrayDropsTheZonesWorkedVolumesAndShowsItsProgressWhenLong) {
  // Set by hand so that its clearing can be seen.
  model.zones[zone].flags |= kZoneVolumeDone;
  std::vector<int> steps;
  std::vector<float> fractions;
  // Both handlers write to locals by reference, so they are good only while this test body runs.
  model.Feedback().step = [&](int s) { steps.push_back(s); };
  model.Feedback().progress = [&](float f) { fractions.push_back(f); };
  Select({wall});
  // At 10 degrees a ring the copies pass a full turn; only their number matters here.
  ASSERT_EQ(PolarArray(model, 0, 10.0f, 100, true, TransformData{}), 100);
  EXPECT_FALSE(model.zones[zone].flags & kZoneVolumeDone) << "the zone's volume is worked out again";
  EXPECT_TRUE(steps.empty()) << "100 copies are quick";
  EXPECT_TRUE(fractions.empty());
  ASSERT_EQ(undo.Undo(), 1);

  // 105 copies: the count restarts, moves at every 21st copy, then hides.
  Select({wall});
  ASSERT_EQ(PolarArray(model, 0, 10.0f, 105, true, TransformData{}), 105);
  EXPECT_EQ(steps, std::vector<int>{-2});
  // Copies 21, 42, 63, 84 and 105 report 0.2 up to 1.0, which makes five, and the negative value
  // that hides the display is the sixth.
  ASSERT_EQ(fractions.size(), 6u);
  EXPECT_FLOAT_EQ(fractions[0], 21.0f / 105.0f);
  EXPECT_FLOAT_EQ(fractions[4], 1.0f);
  EXPECT_LT(fractions[5], 0.0f);
}

TEST_F(Transforms, EscDuringAPolarArrayKeepsTheCopiesMadeAndOneUndoRemovesThem) {
  int polls = 0;
  // Only the third poll answers yes and later ones would say no again, so the array has to stop at
  // the first yes.
  model.Feedback().escape = [&] { return ++polls == 3; };
  Select({wall});
  const int before = model.GetObjectCount();
  bool cancelled = false;
  // The result is the number of copies made, 3, not the 6 asked for.
  EXPECT_EQ(PolarArray(model, 0, 30.0f, 6, true, TransformData{}, &cancelled), 3);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(model.GetObjectCount(), before + 3);
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(model.GetObjectCount(), before);
}

}  // namespace
