// The climate record as a peer reads it (get.weather.*) after the sample
// weather file is loaded, against the file's bytes read here on their own:
// a 16-byte signature, the two 32-byte names, then eight little-endian
// int16 values for every hour at 64 + day x 384 + hour x 16 (temperature
// and wind speed in tenths, humidity, wind sector, diffuse, direct, cloud,
// rain).
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

int32_t SendWeatherWord(const std::string& text) {
  int32_t answer = -1;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    answer = c.Execute(QByteArray::fromStdString(text), 5000);
    c.Disconnect(2000);
  });
  return answer;
}
std::string AskWeatherWord(const std::string& item) {
  std::optional<QByteArray> answer;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    answer = c.Request(QByteArray::fromStdString(item), 5000);
    c.Disconnect(2000);
  });
  return answer ? std::string(answer->constData()) : std::string("(no data)");
}

struct PeerWeatherRecordTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 600);
  }
};

std::string Fixed3(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%0.3f", v);
  return text;
}

TEST_F(PeerWeatherRecordTest, EveryValueIsTheFilesHourAtItsPlace) {
  const std::string path = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 141608u);
  auto slot = [&](int day, int hour, int s) {
    const std::size_t at = 16 + 64 + std::size_t(day) * 384 + std::size_t(hour) * 16 + std::size_t(s) * 2;
    return int(std::int16_t(std::uint16_t(bytes[at] | (bytes[at + 1] << 8))));
  };
  ASSERT_GT(SendWeatherWord("weather.load " + path), 0);
  // Days as the peer counts them (1..365), hours 0..23.
  const int days[] = {1, 32, 172, 200, 365}, hours[] = {0, 7, 12, 15, 23};
  for (int d : days)
    for (int h : hours) {
      const std::string at = " " + std::to_string(d) + " " + std::to_string(h);
      EXPECT_EQ(AskWeatherWord("get.weather.tem" + at), Fixed3(slot(d - 1, h, 0) * 0.1)) << at;
      EXPECT_EQ(AskWeatherWord("get.weather.rel" + at), Fixed3(slot(d - 1, h, 1))) << at;
      EXPECT_EQ(AskWeatherWord("get.weather.spe" + at), Fixed3(slot(d - 1, h, 2) * 0.1)) << at;
      EXPECT_EQ(AskWeatherWord("get.weather.dif" + at), Fixed3(slot(d - 1, h, 4))) << at;
      EXPECT_EQ(AskWeatherWord("get.weather.bea" + at), Fixed3(slot(d - 1, h, 5))) << at;
      EXPECT_EQ(AskWeatherWord("get.weather.dir" + at), Fixed3(slot(d - 1, h, 3))) << at;
    }
}

}  // namespace
