// Deleting sent by another program over the real socket, on the shipped
// house: the questions cannot be shown, so each takes its form's default.
// "One or more zones have all their objects selected.\nDelete these zones
// as well?" takes Yes (the zone goes with its objects, one undo brings both
// back); in node mode a selected node is removed from its object, and with
// no node selected "No nodes curently selected.\nDelete selected object(s)
// instead?" takes OK, so the whole object goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "model/model3d.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::peer_delete {

constexpr int32_t kDone = olx::dde::kAcknowledged;

struct PeerDeleteTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  static std::string Select(int o) { return "set.object.select " + std::to_string(o) + " true"; }
  // Every answer of the texts sent on one conversation is "done".
  void SendAll(const std::vector<std::string>& texts) {
    const std::vector<int32_t> answers = SocketExecute(texts);
    ASSERT_EQ(answers.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(answers[i], kDone) << texts[i];
  }
  std::vector<int> ObjectsOfZone(int zone) {
    std::vector<int> v;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].zone == zone) v.push_back(i);
    return v;
  }
};

TEST_F(PeerDeleteTest, AZoneWhoseObjectsAreAllDeletedGoesToo) {
  // The last zone of the house holding objects.
  int zone = -1;
  for (int z = M().zones.Count() - 1; z >= 1 && zone < 0; --z)
    if (!ObjectsOfZone(z).empty()) zone = z;
  ASSERT_GE(zone, 1);
  const std::string name = M().GetZoneName(zone, 0);
  const int zones = M().zones.Count();
  const int objects = M().objects.Count();
  const std::vector<int> members = ObjectsOfZone(zone);
  std::vector<std::string> texts = {"select.none"};
  for (int o : members) texts.push_back(Select(o));
  texts.push_back("edit.delete");
  SendAll(texts);
  EXPECT_EQ(M().objects.Count(), objects - int(members.size()));
  EXPECT_EQ(M().zones.Count(), zones - 1) << "the zone left with none of its objects stays";
  for (int z = 0; z < M().zones.Count(); ++z) EXPECT_NE(M().GetZoneName(z, 0), name);

  SendAll({"edit.undo"});
  EXPECT_EQ(M().objects.Count(), objects);
  ASSERT_EQ(M().zones.Count(), zones);
  EXPECT_EQ(M().GetZoneName(zone, 0), name);
  EXPECT_EQ(ObjectsOfZone(zone).size(), members.size());
}

TEST_F(PeerDeleteTest, InNodeModeTheSelectedNodeGoesAndWithoutOneTheObject) {
  // A four-node wall of the house.
  int wall = -1;
  for (int i = 0; i < M().objects.Count() && wall < 0; ++i)
    if (M().objects[i].type == kWall && M().objects[i].NodeCount() == 4) wall = i;
  ASSERT_GE(wall, 0);
  const ObjectData& o = M().objects[wall];
  const Vector3D second = M().nodes[o.firstNode + 1].position;
  const int objects = M().objects.Count();
  const int zones = M().zones.Count();
  ASSERT_EQ(M().nodeEditing, 0);
  SendAll({"select.none", Select(wall), "menu.select.mode", "set.node.select " + std::to_string(o.firstNode) + " true",
           "edit.delete"});
  ASSERT_EQ(M().nodeEditing, 1);
  EXPECT_EQ(M().objects.Count(), objects) << "only a node was to go";
  ASSERT_EQ(M().objects[wall].NodeCount(), 3);
  EXPECT_EQ(M().nodes[M().objects[wall].firstNode].position, second) << "the first node went";

  // No node selected now: OK, the wall goes; no zone is emptied by it.
  for (int n = 0; n < M().nodes.Count(); ++n) ASSERT_NE(M().nodes[n].state, kSelected);
  SendAll({"select.none", Select(wall), "edit.delete"});
  EXPECT_EQ(M().objects.Count(), objects - 1);
  EXPECT_EQ(M().zones.Count(), zones);
}

// A node selected by name in node mode counts as selected, so a node type
// sent next changes it rather than answering done with nothing changed.
TEST_F(PeerDeleteTest, ANodeSelectedByNameTakesTheNodeTypeSentNext) {
  int wall = -1;
  for (int i = 0; i < M().objects.Count() && wall < 0; ++i)
    if (M().objects[i].type == kWall && M().objects[i].NodeCount() == 4) wall = i;
  ASSERT_GE(wall, 0);
  const int first = M().objects[wall].firstNode;
  ASSERT_NE(M().nodes[first + 2].type, kNodeBezier);
  SendAll({"select.none", Select(wall), "menu.select.mode"});
  ASSERT_EQ(M().nodeEditing, 1);
  ASSERT_EQ(M().selectedNodeCount, 0);
  SendAll({"set.node.select " + std::to_string(first + 2) + " true"});
  EXPECT_EQ(M().selectedNodeCount, 1);
  SendAll({"context.node.type 7"});
  EXPECT_EQ(M().nodes[first + 2].type, kNodeBezier);
  EXPECT_NE(M().nodes[first + 1].type, kNodeBezier) << "only the selected node changes";

  SendAll({"set.node.select " + std::to_string(first + 2) + " false"});
  EXPECT_EQ(M().selectedNodeCount, 0);
}

}  // namespace olx::app::test_support::peer_delete
