// Trim Selection and Align to Grid asked by another program over the real
// socket: their question cannot be shown, so the form's default answer is
// taken ("&Trim", "&All Axis") and the word does its work in the real main
// window, as a user pressing Enter at the question would get.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "model/model3d.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::peer_trim_align {

constexpr int32_t kDone = olx::dde::kAcknowledged;

int32_t Send(const std::string& text) {
  const std::vector<int32_t> answers = SocketExecute({text});
  return answers.empty() ? -1 : answers.front();
}

struct PeerTrimAlignTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  int Add(int type, int flags, std::initializer_list<Vector3D> points) {
    Model3DClass& m = M();
    const int o = m.AddObject(type, flags);
    int k = 0;
    for (const Vector3D& p : points) m.AddObjectNode(o, k++, p.x, p.y, p.z);
    m.UpdateObjectGeometry(o);
    m.objects[o].state = kNotSelected;
    return o;
  }
  std::vector<Vector3D> Nodes(int o) {
    std::vector<Vector3D> v;
    for (int k = M().objects[o].firstNode; k < M().objects[o].lastNode; ++k) v.push_back(M().nodes[k].position);
    return v;
  }
  static std::string Select(int o) { return "set.object.select " + std::to_string(o) + " true"; }
};

// A 3000 x 2000 floor beside the house, cut by a line drawn in plan across it
// at x = 11500. The cutting plane holds the line and the view's up axis; its
// normal is (line direction) x up = (0, 4000, 0) x (0, 0, 1000), along +x, so
// the part of the floor beyond x = 11500 goes: the floor keeps (10000, 0),
// (11500, 0), (11500, 2000), (10000, 2000), 1500 x 2000 = 3 m2.
TEST_F(PeerTrimAlignTest, TrimFromAnotherProgramTakesTheDefaultTrim) {
  const int floor = Add(kFloor, kObjSurface | kObjClosed,
                        {{10000, 0, 0}, {13000, 0, 0}, {13000, 2000, 0}, {10000, 2000, 0}});
  const int line = Add(kLineType, 0, {{11500, -1000, 0}, {11500, 3000, 0}});
  ASSERT_EQ(Send("select.none"), kDone);
  ASSERT_EQ(Send(Select(line)), kDone);
  ASSERT_EQ(Send("select.tag.cutting"), kDone);
  ASSERT_EQ(M().cuttingPlane, line);
  ASSERT_EQ(Send("select.none"), kDone);
  ASSERT_EQ(Send(Select(floor)), kDone);

  EXPECT_EQ(Send("modify.trim"), kDone);

  const std::vector<Vector3D> kept = Nodes(floor);
  ASSERT_EQ(kept.size(), 4u);
  for (const Vector3D& p : kept) EXPECT_LE(p.x, 11500.0f + 0.01f);
  for (const Vector3D& corner : {Vector3D{10000, 0, 0}, Vector3D{11500, 0, 0}, Vector3D{11500, 2000, 0},
                                 Vector3D{10000, 2000, 0}}) {
    SCOPED_TRACE(corner.x);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const Vector3D& p) {
      return std::abs(p.x - corner.x) < 0.01f && std::abs(p.y - corner.y) < 0.01f && std::abs(p.z) < 0.01f;
    }));
  }
  EXPECT_NEAR(M().objects[floor].area, 3.0f, 1e-3f);  // m2
  EXPECT_EQ(Nodes(line).size(), 2u);                    // the plane object itself is never cut
}

// Align with the snap step 100 (the sample's "Grid:" field): every
// coordinate, z too ("&All Axis"), goes to the nearest multiple of 100,
// halves away from zero: (149.9, 150, 7) -> (100, 200, 0) and
// (1049.9, 250, 57) -> (1000, 300, 100).
TEST_F(PeerTrimAlignTest, AlignFromAnotherProgramTakesTheDefaultAllAxis) {
  const int line = Add(kLineType, 0, {{149.9f, 150, 7}, {1049.9f, 250, 57}});
  ASSERT_EQ(Send("select.none"), kDone);
  ASSERT_EQ(Send(Select(line)), kDone);

  EXPECT_EQ(Send("modify.align.grid"), kDone);

  const std::vector<Vector3D> n = Nodes(line);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_FLOAT_EQ(n[0].x, 100.0f);
  EXPECT_FLOAT_EQ(n[0].y, 200.0f);
  EXPECT_FLOAT_EQ(n[0].z, 0.0f);
  EXPECT_FLOAT_EQ(n[1].x, 1000.0f);
  EXPECT_FLOAT_EQ(n[1].y, 300.0f);
  EXPECT_FLOAT_EQ(n[1].z, 100.0f);
}

}  // namespace olx::app::test_support::peer_trim_align
