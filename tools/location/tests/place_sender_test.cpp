/*
 * Checks how a place row is turned into the texts sent over DDE, how the command line picks the
 * service, and how a sender behaves with and without a running service. The sending test runs its
 * own recording service and compares what arrived with the formats that the message test fixes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/dde_server.h"
#include "testing/serve_while.h"
#include "tools/location/place_sender.h"

namespace {

// A service that records the texts it is sent.
class RecordingService : public BaseDDEClass {
 public:
  QList<QByteArray> texts;

 protected:
  // Acknowledges whatever comes, so the sender counts its texts as taken.
  int32_t ExecuteCommand(const QByteArray&, const QByteArray& text) override {
    texts.push_back(text);
    return olx::dde::kAcknowledged;
  }
};

// The third number is the zone's minutes divided by 4, since 1440 minutes span 360 degrees: 570 /
// 4 = 142.5 and -300 / 4 = -75.0.
TEST(PlaceMessages, NameThenPositionWithTheMeridianInDegreesThenEnd) {
  const QList<QByteArray> texts = PlaceMessages(PlaceRow{"ADELAIDE, SOUTH AUSTRALIA, AU", -34.93, 138.6, 570});
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[0], "setlocname ADELAIDE, SOUTH AUSTRALIA, AU");
  EXPECT_EQ(texts[1], "setlocation -34.93 138.60 142.5 1");
  EXPECT_EQ(texts[2], "end");
  EXPECT_EQ(PlaceMessages(PlaceRow{"NY", 40.7, -74.0, -300})[1], "setlocation 40.70 -74.00 -75.0 1");
  // Quarter-hour zones keep their meridian whole; +14 h goes past 180 degrees.
  EXPECT_EQ(PlaceMessages(PlaceRow{"KATHMANDU", 27.7, 85.32, 345})[1], "setlocation 27.70 85.32 86.25 1");
  EXPECT_EQ(PlaceMessages(PlaceRow{"CHATHAM", -43.95, -176.56, 765})[1], "setlocation -43.95 -176.56 191.25 1");
  EXPECT_EQ(PlaceMessages(PlaceRow{"KIRITIMATI", 1.87, -157.47, 840})[1], "setlocation 1.87 -157.47 210.0 1");
}

TEST(PlaceMessages, TheServiceOfTheCommandLine) {
  EXPECT_EQ(ServiceFromArguments({"-dde", "SKYVANE"}), "SKYVANE");
  EXPECT_EQ(ServiceFromArguments({"-DDE", "skyvane", "other"}), "skyvane");
  EXPECT_EQ(ServiceFromArguments({"-dde"}), kMainProgramService);
  EXPECT_EQ(ServiceFromArguments({}), kMainProgramService);
}

using olx::testing::RunClientWhileServing;

TEST(PlaceSender, AServiceThatIsNotRunningIsSaidSoAndFoundOnceItRuns) {
  const PlaceRow perth{"PERTH, WESTERN AUSTRALIA, AU", -31.95, 115.86, 480};
  int sent = 0;
  RunClientWhileServing([&] {
    PlaceSender sender("GEODEX_TEST_TARGET");
    EXPECT_FALSE(sender.Connect());
    sent = sender.Send(perth);
  });
  // -1 stands for no conversation at all, which differs from 0 texts taken.
  EXPECT_EQ(sent, -1);

  RecordingService service;
  ASSERT_TRUE(service.Initialize("GEODEX_TEST_TARGET"));
  RunClientWhileServing([&] {
    // The lower-case name must reach the service registered in capitals.
    PlaceSender sender("geodex_test_target");
    sent = sender.Send(perth);
  });
  EXPECT_EQ(sent, PlaceSender::kSiteTexts);
  ASSERT_EQ(service.texts.size(), 3);
  EXPECT_EQ(service.texts[0], "setlocname PERTH, WESTERN AUSTRALIA, AU");
  EXPECT_EQ(service.texts[1], "setlocation -31.95 115.86 120.0 1");
}

}  // namespace
