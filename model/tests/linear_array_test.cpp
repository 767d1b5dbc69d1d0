// The linear array of the selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/linear_array.h"
#include "model/tests/support/model_doubles.h"

namespace {

// Runs RunLinearArray on a small model and checks the copies together with the undo step, the
// status text, the progress and the messages. A test places walls with SelectedWall, calls Run,
// which packs counts, offset and grouping into one request, and then reads back the model and the
// recording doubles that ModelFixtureParts supplies. New copies are appended after the existing
// objects, so the tests find them by index from the last source onward. SetUp makes the zone
// current before any wall is added.
class LinearArray : public ::testing::Test, public ModelFixtureParts {
 protected:
  void SetUp() override {
    std::string name = "Room";
    zone = model.AddZone(name);
    model.currentZone = zone;
  }
  // The selection is written straight into the object's state; selectedCount is not adjusted here.
  int SelectedWall(float x0) {
    const int o = AddWall(x0, x0 + 500.0f, 0.0f, 1000.0f);
    model.objects[o].state = kSelected;
    return o;
  }
  // The counts are passed on as doubles, just as typed, so a test can hand over zero, negative or
  // fractional values and leave the conversion to the array.
  LinearArrayResult Run(double nx, double ny, double nz, Vector3D d, bool group = false) {
    LinearArrayRequest r;
    r.counts[0] = nx;
    r.counts[1] = ny;
    r.counts[2] = nz;
    r.offset = d;
    r.group = group;
    return RunLinearArray(model, r);
  }
  int zone = 0;
};

TEST_F(LinearArray, ThreeAlongXCopiesTheObjectAtOneAndTwoOffsets) {
  const int o = SelectedWall(0.0f);
  const LinearArrayResult r = Run(3, 1, 1, {1000.0f, 0.0f, 0.0f});
  EXPECT_EQ(r.copies, 2);
  // A count includes the source itself: 3 along x means the source plus two copies, at indices o +
  // 1 and o + 2.
  ASSERT_EQ(model.GetObjectCount(), o + 3);
  EXPECT_FLOAT_EQ(model.GetNodePosition(model.objects[o + 1].firstNode).x, 1000.0f);
  EXPECT_FLOAT_EQ(model.GetNodePosition(model.objects[o + 2].firstNode).x, 2000.0f);
  EXPECT_FLOAT_EQ(model.GetNodePosition(model.objects[o].firstNode).x, 0.0f);  // the source stays
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0], std::make_pair(kUndoArrayStep, kArrayCommandCode));
}

TEST_F(LinearArray, TheLatticeRunsXFastestThenYThenZ) {
  SelectedWall(0.0f);
  const int first = model.GetObjectCount();
  const LinearArrayResult r = Run(2, 2, 2, {1000.0f, 2000.0f, 3000.0f});
  ASSERT_EQ(r.copies, 7);
  // Of the 2 x 2 x 2 = 8 lattice points the one at zero is the source, which leaves 7. Copy c sits
  // at lattice number c + 1 = x + 2y + 4z: for c = 4 that is 5 = 1 + 0 + 4, so the offset is
  // (1000, 0, 3000).
  const Vector3D want[7] = {{1000, 0, 0}, {0, 2000, 0},    {1000, 2000, 0}, {0, 0, 3000},
                            {1000, 0, 3000},     {0, 2000, 3000}, {1000, 2000, 3000}};
  for (int c = 0; c < 7; ++c) {
    const Vector3D p = model.GetNodePosition(model.objects[first + c].firstNode);
    EXPECT_FLOAT_EQ(p.x, want[c].x) << c;
    EXPECT_FLOAT_EQ(p.y, want[c].y) << c;
    EXPECT_FLOAT_EQ(p.z, want[c].z) << c;
  }
}

TEST_F(LinearArray, TypedCountsAreTruncatedAndRaisedToOne) {
  struct Case {
    double typed;
    int count;
  } cases[] = {{2.9, 2}, {0.0, 1}, {-4.0, 1}, {1.0, 1}, {7.0, 7}, {1e30, 1000000000}};
  for (const Case& c : cases) EXPECT_EQ(ArrayAxisCount(c.typed), c.count) << c.typed;
  // NaN compares false with everything and has no defined conversion to int, so it needs its own
  // way to the count of one.
  EXPECT_EQ(ArrayAxisCount(std::nan("")), 1);
}

TEST_F(LinearArray, AllCountsOneMakesNoCopyButRecordsTheStepAndTheStatus) {
  SelectedWall(0.0f);
  const int before = model.GetObjectCount();
  // All three counts come out as one, so the lattice holds just the source.
  const LinearArrayResult r = Run(1, 0, -3, {1000.0f, 0.0f, 0.0f});
  EXPECT_EQ(r.copies, 0);
  EXPECT_EQ(model.GetObjectCount(), before);
  EXPECT_EQ(undo.stored.size(), 1u);
  ASSERT_FALSE(ui.statuses.empty());
  EXPECT_EQ(ui.statuses.front().first, "Creating Array");
}

TEST_F(LinearArray, NothingSelectedCopiesNothing) {
  AddWall(0.0f, 500.0f, 0.0f, 1000.0f);
  const int before = model.GetObjectCount();
  EXPECT_EQ(Run(4, 4, 1, {1000.0f, 1000.0f, 0.0f}).copies, 0);
  EXPECT_EQ(model.GetObjectCount(), before);
}

TEST_F(LinearArray, GroupedCopiesShareTheFirstCopyAndTheSourcesStayOut) {
  const int a = SelectedWall(0.0f);
  const int b = SelectedWall(600.0f);
  // Two sources at two further lattice points each give 2 x 2 = 4 copies.
  ASSERT_EQ(Run(3, 1, 1, {2000.0f, 0.0f, 0.0f}, true).copies, 4);
  // The sources are the last objects before the run, so the first copy follows b directly. Its
  // index is the group key of all the copies, its own included.
  const int head = b + 1;
  for (int c = head; c < model.GetObjectCount(); ++c) EXPECT_EQ(model.objects[c].group, head) << c;
  EXPECT_EQ(model.objects[a].group, -1);
  EXPECT_EQ(model.objects[b].group, -1);
}

TEST_F(LinearArray, UngroupedCopiesHaveNoGroup) {
  const int a = SelectedWall(0.0f);
  // The source is the key of its own group, so a copy that kept the source's record unchanged
  // would wrongly join that group.
  model.objects[a].group = a;
  ASSERT_EQ(Run(2, 1, 1, {2000.0f, 0.0f, 0.0f}).copies, 1);
  EXPECT_EQ(model.objects[a + 1].group, -1);
}

TEST_F(LinearArray, ProgressAdvancesEveryTwentyFirstCopyAboveAHundred) {
  SelectedWall(0.0f);
  ASSERT_EQ(Run(11, 11, 1, {1000.0f, 1000.0f, 0.0f}).copies, 120);
  ASSERT_FALSE(ui.steps.empty());
  EXPECT_EQ(ui.steps.front(), -2);
  // 11 x 11 points less the source make 120 copies; the next multiple of 21 after 105 is 126, past
  // the end. The fraction below is taken of the 121 lattice points, not of the 120 copies.
  ASSERT_EQ(ui.fractions.size(), 5u);  // copies 21, 42, 63, 84, 105
  EXPECT_FLOAT_EQ(ui.fractions[0], 21.0f / 121.0f);
}

TEST_F(LinearArray, EscMidwayPutsTheModelBackAsItWas) {
  const int a = SelectedWall(0.0f);
  SelectedWall(600.0f);
  // Cleared after the walls are added, so that a nonzero value at the end could come only from the
  // cancelled run.
  model.modified = 0;
  const int objects = model.GetObjectCount(), nodes = model.GetNodeCount();
  const int objectCapacity = model.objects.Capacity();
  // Copied out before the run because the tables themselves are changed, and may be moved, while
  // copies are added.
  std::vector<ObjectData> records(model.objects.Data(), model.objects.Data() + objects);
  std::vector<ZoneData> zones(model.zones.Data(), model.zones.Data() + model.GetZoneCount());
  view.escapeAfter = 30;
  // Run to its end this would make 2 x 99 = 198 copies; the escape has to come before that for the
  // cancel to be tested.
  const LinearArrayResult r = Run(10, 10, 1, {1000.0f, 1000.0f, 0.0f});
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.copies, 0);
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(model.GetNodeCount(), nodes);
  EXPECT_EQ(model.objects.Capacity(), objectCapacity);
  // A byte comparison covers all fields of the sources, so a changed flag, link or count fails
  // here even where no test names it.
  EXPECT_EQ(std::memcmp(records.data(), model.objects.Data(), records.size() * sizeof(ObjectData)), 0);
  EXPECT_EQ(std::memcmp(zones.data(), model.zones.Data(), zones.size() * sizeof(ZoneData)), 0);
  EXPECT_EQ(model.objects[a].tags & kTagArraySource, 0);
  EXPECT_EQ(model.modified, 0);
  ASSERT_FALSE(ui.statuses.empty());
  EXPECT_EQ(ui.statuses.back().second, "Array cancelled by user.");
}

TEST_F(LinearArray, AMillionCopiesAreRefusedWithAMessageAndNothingChanges) {
  SelectedWall(0.0f);
  const int before = model.GetObjectCount();
  const LinearArrayResult r = Run(100, 100, 100, {1000.0f, 1000.0f, 1000.0f});
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(r.copies, 0);
  EXPECT_EQ(model.GetObjectCount(), before);
  // A refused run must leave no undo step, unlike a run of zero copies, which does record one.
  EXPECT_TRUE(undo.stored.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("999999 copies is too large"), std::string::npos) << messages.shown[0].text;
}

TEST_F(LinearArray, CopiesAreNotCopiedAgainInTheSameRun) {
  SelectedWall(0.0f);
  // The copies inherit the selection; a second lattice point must not copy them.
  EXPECT_EQ(Run(4, 1, 1, {1000.0f, 0.0f, 0.0f}).copies, 3);
  // Copying whatever is selected at each lattice point would double the objects each time, 1, 2,
  // 4, 8; the right total is one source and three copies.
  EXPECT_EQ(model.GetObjectCount(), 4);
}

}  // namespace
