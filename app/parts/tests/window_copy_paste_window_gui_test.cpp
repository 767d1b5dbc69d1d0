// A window copied without its wall travels with "abslink:", the index of its
// wall in the model it was copied from. Pasted back into that model it is
// linked to that wall, whose area then leaves it out; pasted into another
// model, where that index names some other object, it is pasted unlinked and
// stays where it was put (Fix Links does not move it onto that object).
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/preferences_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/vector3d.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct WindowCopyPaste : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenSample("small_house");
  }
  // The index of the window whose first node is at `p`, -1 when none.
  int WindowAt(const Vector3D& p) {
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].type == kWindow && M().objects[i].NodeCount() > 0 &&
          Distance3D(M().nodes[M().objects[i].firstNode].position, p) < 0.5f)
        return i;
    return -1;
  }
  std::vector<Vector3D> NodesOf(int object) {
    std::vector<Vector3D> out;
    for (int n = M().objects[object].firstNode; n < M().objects[object].lastNode; ++n)
      out.push_back(M().nodes[n].position);
    return out;
  }
};

TEST_F(WindowCopyPaste, PastedIntoItsOwnModelTheWindowIsLinkedToItsWallWhoseAreaLeavesItOut) {
  // The living room's south wall, 6000 x 2700 mm, holds a 2400 x 1400 and a
  // 1200 x 1400 mm window: 16.2 - 3.36 - 1.68 = 11.16 m2.
  const int big = WindowAt({800, 0, 800});
  ASSERT_GE(big, 0);
  const int wall = M().objects[big].link;
  ASSERT_GE(wall, 0);
  ASSERT_NEAR(M().objects[wall].area, 11.16f, 0.001f);
  SelectOnly(big);
  boxes.answer = kResultNo;
  ASSERT_EQ(Do(cmd::kCopy), 1);
  const int objects = M().objects.Count();
  ASSERT_EQ(Do(cmd::kPaste), 1);
  ASSERT_EQ(M().objects.Count(), objects + 1);
  const ObjectData& pasted = M().objects[objects];
  EXPECT_EQ(pasted.link, wall);
  EXPECT_TRUE(pasted.flags & kObjLinkedChild);
  // One more 3.36 m2 window in the wall: 11.16 - 3.36 = 7.8 m2.
  EXPECT_NEAR(M().objects[wall].area, 7.8f, 0.001f);
}

TEST_F(WindowCopyPaste, PastedIntoAnotherModelTheWindowIsUnlinkedAndStaysWhereItWas) {
  // The kitchen's east window (x = 10000 mm) in the kitchen's east wall.
  const int east = WindowAt({10000, 1500, 1000});
  ASSERT_GE(east, 0);
  const int wall = M().objects[east].link;
  ASSERT_GE(wall, 0);
  const std::vector<Vector3D> before = NodesOf(east);
  SelectOnly(east);
  boxes.answer = kResultNo;
  ASSERT_EQ(Do(cmd::kCopy), 1);

  // The hall has an object at the wall's index too: the foyer's south wall.
  OpenSample("community_hall");
  ASSERT_TRUE(M().IsValidObject(wall));
  const int32_t hallWallFlags = M().objects[wall].flags;
  const float hallWallArea = M().objects[wall].area;
  const int objects = M().objects.Count();
  ASSERT_EQ(Do(cmd::kPaste), 1);
  ASSERT_EQ(M().objects.Count(), objects + 1);
  const int pasted = objects;
  EXPECT_EQ(M().objects[pasted].link, -1);
  EXPECT_FALSE(M().objects[pasted].flags & kObjLinkedChild);
  EXPECT_EQ(M().objects[wall].flags, hallWallFlags) << "the foyer's wall gains no child";
  EXPECT_FLOAT_EQ(M().objects[wall].area, hallWallArea);

  // Edit > Fix Links, going on from the link settings it shows first.
  SelectOnly(pasted);
  WithDialog<PreferencesDialog>(cmd::kFixLinks, 0, [](PreferencesDialog& d) { d.accept(); });
  const std::vector<Vector3D> after = NodesOf(pasted);
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < after.size(); ++k) EXPECT_LT(Distance3D(after[k], before[k]), 0.01f) << k;
  EXPECT_NEAR(M().objects[pasted].area, 2.2f, 0.001f) << "2000 x 1100 mm, as copied";
}

}  // namespace
