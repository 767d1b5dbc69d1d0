// object.move from another program carries the object's linked children
// along, selected or not, as moving the selection does; a child moved with
// its parent by selection.move is moved once.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Holds the linked pair that both tests act on: SetUp opens the sample, connects the peer that
// Send needs, then looks up the pair's indices.
struct ObjectMoveChildrenWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
    StartWithSampleCopy("small_house");
    ASSERT_TRUE(ConnectPeer(program));
    // A window of the house and the wall it sits in.
    for (int i = 0; i < M().GetObjectCount() && child < 0; ++i)
      if ((M().objects[i].flags & kObjLinkedChild) && M().IsValidObject(M().objects[i].link)) child = i;
    // child is still -1 when no object has a valid link; stopping here keeps that -1 from indexing
    // objects below, and a fatal failure in SetUp also skips the test body.
    ASSERT_GE(child, 0);
    parent = M().objects[child].link;
  }
  // One node is enough to measure a move, since the tests shift objects along x only.
  float X(int object) { return M().nodes[M().objects[object].firstNode].position.x; }
  int32_t Send(const std::string& text) { return PeerExecute(program, text.c_str()); }
  int child = -1, parent = -1;
};

}  // namespace

TEST_F(ObjectMoveChildrenWindowTest, TheChildFollowsItsParentSelectedOrNot) {
  for (const bool childSelected : {false, true}) {
    SCOPED_TRACE(childSelected ? "child selected" : "child not selected");
    ASSERT_EQ(Send("select.none"), olx::dde::kAcknowledged);
    if (childSelected) {
      ASSERT_EQ(Send("set.object.select " + std::to_string(child) + " 1"), olx::dde::kAcknowledged);
    }
    // Read afresh in each pass, because the second pass starts from where the first left the pair,
    // 1000 further along x.
    const float parentX = X(parent), childX = X(child);
    EXPECT_EQ(Send("object.move " + std::to_string(parent) + " 1000 0 0"), olx::dde::kAcknowledged);
    EXPECT_NEAR(X(parent), parentX + 1000.0f, 0.01f);
    // With the child selected too, a second shift would put it at childX + 2000 and fail here.
    EXPECT_NEAR(X(child), childX + 1000.0f, 0.01f);
    EXPECT_EQ(M().objects[child].state == kSelected, childSelected) << "the child's selection is kept";
  }
}

TEST_F(ObjectMoveChildrenWindowTest, SelectionMoveMovesAParentAndItsSelectedChildOnce) {
  ASSERT_EQ(Send("select.none"), olx::dde::kAcknowledged);
  ASSERT_EQ(Send("set.object.select " + std::to_string(parent) + " 1"), olx::dde::kAcknowledged);
  ASSERT_EQ(Send("set.object.select " + std::to_string(child) + " 1"), olx::dde::kAcknowledged);
  const float parentX = X(parent), childX = X(child);
  EXPECT_EQ(Send("selection.move 500 0 0"), olx::dde::kAcknowledged);
  EXPECT_NEAR(X(parent), parentX + 500.0f, 0.01f);
  // Moved once for itself and again with its parent, the child would end at childX + 1000.
  EXPECT_NEAR(X(child), childX + 500.0f, 0.01f);
}
