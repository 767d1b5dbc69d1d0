// Another program's creation requests over the real socket, in the order a
// script sends them: an empty object first (which leaves the add-object
// tool running, as the menu's add does), then a brick. The brick must come
// with its four sides all the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PeerBrickRequestTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("box_room", "box_room.olx");
  }
};

// The objects made after `first` whose parent link is `brick` and whose
// normal is horizontal: the brick's upright sides.
int UprightSidesOf(int brick, int first) {
  const int count = std::atoi(AskPeer("get.model.objects").c_str());
  int sides = 0;
  for (int i = first; i < count; ++i) {
    if (AskPeer("get.object.link " + std::to_string(i)) != std::to_string(brick)) continue;
    const std::vector<double> normal = AnswerNumbers(AskPeer("get.object.norm " + std::to_string(i)));
    if (normal.size() == 3 && std::abs(normal[2]) < 1e-6) ++sides;
  }
  return sides;
}

}  // namespace

// A brick of 2 m x 1 m on plan, 3 m high, has four edges and so four
// upright sides, whether or not an add.obj came before it; its base keeps
// its four corners, (1, 2), (3, 2), (3, 3), (1, 3) m.
TEST_F(PeerBrickRequestTest, ABrickAfterAnAddedObjectHasItsFourSides) {
  const int first = std::atoi(AskPeer("get.model.objects").c_str());
  ASSERT_GT(first, 0);
  EXPECT_EQ(AskPeer("add.bric 1 2 2 1 0 3"), std::to_string(first));
  EXPECT_EQ(UprightSidesOf(first, first + 1), 4);

  const std::string empty = AskPeer("add.obj floor");
  ASSERT_EQ(empty, std::to_string(std::atoi(AskPeer("get.model.objects").c_str()) - 1));
  const int next = std::atoi(AskPeer("get.model.objects").c_str());
  const std::string brick = AskPeer("add.bric 1 2 2 1 0 3");
  ASSERT_EQ(brick, std::to_string(next));
  EXPECT_EQ(AskPeer("get.object.nodes " + brick), "4");
  EXPECT_EQ(AskPeer("get.object.node.p " + brick + " 2"), "3000, 3000, 0");
  EXPECT_EQ(UprightSidesOf(next, next + 1), 4);
}
