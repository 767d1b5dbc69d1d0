// The add. requests a peer sends on the "request" topic of the real main
// window: a new object is the current one, so the nodes that follow for
// "the current object" (-1) land on it, selected or not.
#include <gtest/gtest.h>

#include <string>

#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AddRequestsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
    OpenSample("small_house");
    ASSERT_EQ(olx::dde::DecodeFrame(program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "request"}}, 9))
                  .frame.kind,
              'A');
  }
  // The text of the answer to a request item.
  std::string Request(const std::string& item) {
    QByteArray data;
    int32_t result = 0;
    olx::dde::ParseAnswer(olx::dde::DecodeFrame(program.Service().DDEServerProc(
                                                    olx::dde::Frame{'R', {"request", QByteArray::fromStdString(item)}}, 9))
                              .frame,
                          &result, &data);
    return data.left(data.indexOf('\0') >= 0 ? data.indexOf('\0') : data.size()).toStdString();
  }
};

}  // namespace

TEST_F(AddRequestsWindowTest, NodesForTheCurrentObjectFollowTheObjectJustAdded) {
  for (const char* add : {"add.obj lin vec true", "add.obj spe poi false"}) {
    SCOPED_TRACE(add);
    const int objects = M().GetObjectCount();
    ASSERT_EQ(Request(add), std::to_string(objects));
    EXPECT_EQ(Request("get.model.currento"), std::to_string(objects));
    const std::string first = Request("add.node -1 -1 1000 2000 300 0 -1");
    ASSERT_NE(first, "nil");
    EXPECT_NE(Request("add.node -1 1 4000 2000 300 0 -1"), "nil");
    EXPECT_EQ(M().objects[objects].NodeCount(), 2);
    EXPECT_EQ(Request("get.object.node.p " + std::to_string(objects) + " 0"), "1000, 2000, 300");
    EXPECT_EQ(Request("get.object.node.p " + std::to_string(objects) + " 1"), "4000, 2000, 300");
  }
}
