// Requests of another program over the real local socket: a client on its
// own thread decodes the zone, object, node, node-list and grid blocks by
// their published offsets and compares them with the model; text answers are
// the whole 260-byte buffer; another topic gets no data; bad items, a node
// list of 10^9 nodes, garbage frames and a flood leave the server serving.
#include <gtest/gtest.h>

#include <QLocalSocket>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/dde_server.h"
#include "scripting/record_layouts.h"
#include "scripting/request_handler.h"
#include "scripting/tests/support/script_fixture.h"
#include "testing/serve_while.h"

namespace olx::scripting::testing {
namespace {

class RequestServer : public BaseDDEClass {
 public:
  explicit RequestServer(ScriptInterpreter& s) : s_(s) {}

 protected:
  std::optional<QByteArray> Request(const QByteArray& topic, const QByteArray& item) override {
    return AnswerRequest(s_, topic, item);
  }

 private:
  ScriptInterpreter& s_;
};

template <class T>
T At(const QByteArray& block, int offset) {
  T v{};
  std::memcpy(&v, block.constData() + offset, sizeof v);
  return v;
}

class RequestSocket : public ScriptFixture {
 protected:
  RequestSocket() : server(language) {
    TheGrid = BaseGridClass();
    service = "OLXREQ_" + QByteArray::number(qint64(::getpid()));
  }
  ~RequestSocket() override { TheGrid = BaseGridClass(); }

  // Each item's answer (nullopt: no data) on one conversation.
  std::vector<std::optional<QByteArray>> Ask(const std::vector<QByteArray>& items, const QByteArray& topic = "request") {
    std::vector<std::optional<QByteArray>> answers;
    olx::testing::RunClientWhileServing([&] {
      DDEClient client;
      if (!client.Connect(service, topic, 5000)) return;
      for (const QByteArray& item : items) answers.push_back(client.Request(item, 5000));
    });
    return answers;
  }
  std::optional<QByteArray> AskOne(const QByteArray& item, const QByteArray& topic = "request") {
    auto answers = Ask({item}, topic);
    return answers.empty() ? std::nullopt : answers.front();
  }
  static QByteArray Text(const char* text) {
    QByteArray out(int(kAnswerSize), '\0');
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
  }

  RequestServer server;
  QByteArray service;
};

TEST_F(RequestSocket, RecordBlocksDecodeByTheirOffsetsToTheModelsRecords) {
  ASSERT_TRUE(server.Initialize(service)) << server.LastError().toStdString();
  ZoneData& z = model.zones[zoneA];
  z.values[0] = 75.5f;
  z.temperature[23] = 24.25f;
  z.heating[11] = 900.0f;
  z.occupants = 33;
  z.systemWeekdayStart = 8;
  model.nodes[5].modifier = 2.5f;
  TheGrid.SetTitle("Sky factor");
  TheGrid.header.cols = 7, TheGrid.header.rows = 5, TheGrid.header.displayMax = 80.0f;
  const auto answers = Ask({"get.zonedata 1", "get.objectdata 2", "get.nodedata 5", "get.nodelist 4 3",
                            "get.griddata", "get.matdata 0"});
  ASSERT_EQ(answers.size(), 6u);
  for (const auto& a : answers) ASSERT_TRUE(a.has_value());

  const QByteArray& zone = *answers[0];
  ASSERT_EQ(zone.size(), kZoneBlock);
  EXPECT_EQ(std::memcmp(zone.constData(), &z, sizeof z), 0);
  EXPECT_STREQ(zone.constData(), "Office");
  EXPECT_EQ(At<float>(zone, 56), 75.5f);
  EXPECT_EQ(At<float>(zone, 152 + 23 * 4), 24.25f);
  EXPECT_EQ(At<float>(zone, 248 + 11 * 4), 900.0f);
  EXPECT_EQ(At<std::int8_t>(zone, 478), 8);
  EXPECT_EQ(At<std::uint16_t>(zone, 480), 33);

  const QByteArray& object = *answers[1];
  ASSERT_EQ(object.size(), kObjectBlock);
  const ObjectData& o = model.objects[2];
  EXPECT_EQ(std::memcmp(object.constData(), &o, sizeof o), 0);
  EXPECT_EQ(At<std::int32_t>(object, 0), kWall);
  EXPECT_EQ(At<std::int32_t>(object, 24), 8);   // first node
  EXPECT_EQ(At<std::int32_t>(object, 28), 12);  // one past the last
  EXPECT_EQ(At<float>(object, 64), o.center.x);
  EXPECT_EQ(At<float>(object, 92), o.plane.a);
  EXPECT_EQ(At<float>(object, 116), o.area);

  const QByteArray& node = *answers[2];
  ASSERT_EQ(node.size(), kNodeBlock);
  EXPECT_EQ(At<float>(node, 8), model.nodes[5].position.x);
  EXPECT_EQ(At<float>(node, 20), 2.5f);
  EXPECT_EQ(At<std::int32_t>(node, 4), model.nodes[5].link);

  const QByteArray& list = *answers[3];
  ASSERT_EQ(list.size(), 3 * kNodeBlock);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(std::memcmp(list.constData() + k * 32, &model.nodes[4 + k], 32), 0);

  const QByteArray& grid = *answers[4];
  ASSERT_EQ(grid.size(), kGridBlock);
  EXPECT_STREQ(grid.constData(), "Sky factor");
  EXPECT_EQ(At<std::int32_t>(grid, 464), 7);
  EXPECT_EQ(At<std::int32_t>(grid, 468), 5);
  EXPECT_EQ(At<float>(grid, 516), 80.0f);

  ASSERT_EQ(answers[5]->size(), kMaterialBlock);
  EXPECT_EQ(std::memcmp(answers[5]->constData(), p.library.GetElement(0), kMaterialBlock), 0);
}

TEST_F(RequestSocket, ItemsMatchByPrefixInAnyCaseAndOtherTopicsGetNoData) {
  ASSERT_TRUE(server.Initialize(service));
  const auto answers = Ask({"GET.ZONEDATA 1", "get.zonedataxyz 2", "get.nodelist 5 0", "get.nodelist 5",
                            "get.zone.name 1", "get.nothing", "zone.name 1", "get.graphdata", "get.solardata"});
  ASSERT_EQ(answers.size(), 9u);
  ASSERT_TRUE(answers[0] && answers[1]);
  EXPECT_STREQ(answers[0]->constData(), "Office");
  EXPECT_STREQ(answers[1]->constData(), "Store");
  ASSERT_TRUE(answers[2] && answers[3]);
  EXPECT_EQ(answers[2]->size(), kNodeBlock);
  EXPECT_EQ(answers[3]->size(), kNodeBlock);
  EXPECT_EQ(answers[4], Text("\"Office\""));
  EXPECT_EQ(answers[5], Text("nil"));
  EXPECT_EQ(answers[6], Text("nil"));
  EXPECT_FALSE(answers[7].has_value());  // no thermal engine behind it yet
  EXPECT_FALSE(answers[8].has_value());  // object -1
  // A valid item on another topic: no data.
  EXPECT_FALSE(AskOne("get.zonedata 1", "system").has_value());
  EXPECT_TRUE(AskOne("get.zonedata 1", "REQUEST").has_value());
}

// A zone's temperature of an hour outside 0..23 is 0: no hour the thermal
// calculation fills.
TEST_F(RequestSocket, AZoneTemperatureOutsideTheDayIsZero) {
  ASSERT_TRUE(server.Initialize(service));
  model.zones[zoneA].temperature[5] = 21.5f;
  const auto answers = Ask({"get.zone.temp 1 5", "get.zone.temp 1 24", "get.zone.temp 1 -1", "get.zone.temp 1 99999"});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], Text("21.5"));
  EXPECT_EQ(answers[1], Text("0"));
  EXPECT_EQ(answers[2], Text("0"));
  EXPECT_EQ(answers[3], Text("0"));
}

// The shaded part of the sky at the sun for a roof over everything else:
// its table's lowest row (0..10 degrees up) is open sky. A sun held at the
// horizon at night, or under it by less than that row, reads the row; a sun
// ten degrees or more under the horizon is fully shaded.
TEST_F(RequestSocket, TheSunUnderTheHorizonIsFullyShaded) {
  ASSERT_TRUE(server.Initialize(service));
  // 3 m up, over the 1 m walls; its nodes run anticlockwise seen from above.
  const int roof = model.AddObject(kRoof, kObjSurface | kObjClosed);
  const float corners[4][2] = {{0, -500}, {1000, -500}, {1000, 500}, {0, 500}};
  for (int k = 0; k < 4; ++k) model.AddObjectNode(roof, k, corners[k][0], corners[k][1], 3000.0f);
  model.UpdateObjectGeometry(roof);
  ASSERT_GT(model.objects[roof].normal.z, 0.99f);
  model.currentObject = roof;
  constexpr float kRadians = 3.14159265f / 180.0f;
  struct Case {
    const char* what;
    float latitude;
    int day;
    float hour;
    float altitude;  // degrees, by hand
    const char* answer;
  } cases[] = {
      // Perth in June at 23:00: the sun object keeps the day's last hour of
      // daylight, sunset, with the sun on the horizon.
      {"Perth, 23:00", -32.0f, 172, 23.0f, 0.0f, "0"},
      // A polar night's noon: 90 - latitude - 23.44 (the declination then).
      {"71.5 N at noon on 21 December", 71.5f, 355, 12.0f, 90.0f - 71.5f - 23.44f, "0"},
      {"80 N at noon on 21 December", 80.0f, 355, 12.0f, 90.0f - 80.0f - 23.44f, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SunPosition = SunPositionClass();
    if (c.latitude > 0.0f) SunPosition.SetLocation(c.latitude * kRadians, 0.0f, 0.0f);
    SunPosition.SetDayAndHour(c.day, c.hour);
    ASSERT_NEAR(SunPosition.altitude / kRadians, c.altitude, 0.1f);
    EXPECT_EQ(AskOne("get.shading.sha"), Text(c.answer));
  }
}

TEST_F(RequestSocket, TheModelScriptIsSentAsItsLinesWithoutANul) {
  ASSERT_TRUE(server.Initialize(service));
  p.project.notes = "plain\r\nthe !#SCRIPT-Start here\r\nabc\r\n!#SCRIPT-Stop\r\nafter";
  EXPECT_EQ(AskOne("get.internal.script"), QByteArray("abc\r\n"));
  p.project.notes = "a\n!#SCRIPT-Start\none\n!#SCRIPT-Stop\nb\n!#SCRIPT-Start\ntwo\n";
  EXPECT_EQ(AskOne("GET.INTERNAL.SCRIPT"), QByteArray("one\r\ntwo\r\n"));
  p.project.notes = "no script here";
  EXPECT_EQ(AskOne("get.internal.script"), Text("nil"));
}

TEST_F(RequestSocket, BadItemsAnswerNilOrNoDataAndLeaveTheModelAsItWas) {
  ASSERT_TRUE(server.Initialize(service));
  const int objects = model.GetObjectCount(), nodes = model.GetNodeCount();
  const auto answers = Ask({QByteArray(256, 'g'), "get.zone.name " + QByteArray(300, '9'), "get.nodelist 0 1000000000",
                            "get.nodelist -5 2", "get.nodelist 999999 1", "get.nodelist 22 99",
                            "get.zonedata 99999999999", "get.objectdata -3", "get.zone.temp abc",
                            "get.object.node.p 1 1e39", "add.node 999 0 1 2 3", "get.dist 1e39 0 0 0 0 0",
                            "get.objectdata"});
  ASSERT_EQ(answers.size(), 13u);
  EXPECT_EQ(answers[0], Text("nil"));
  EXPECT_EQ(answers[1], Text("\"<<Varies>>\""));
  ASSERT_TRUE(answers[2]);
  EXPECT_EQ(answers[2]->size(), nodes * kNodeBlock);  // cut to the node table
  EXPECT_FALSE(answers[3].has_value());
  EXPECT_FALSE(answers[4].has_value());
  ASSERT_TRUE(answers[5]);
  EXPECT_EQ(answers[5]->size(), 2 * kNodeBlock);
  ASSERT_TRUE(answers[6] && answers[7]);
  EXPECT_EQ(*answers[6], QByteArray(kZoneBlock, '\0'));  // names no zone: zero-filled
  EXPECT_EQ(*answers[7], QByteArray(kObjectBlock, '\0'));
  ASSERT_TRUE(answers[8] && answers[11]);
  EXPECT_EQ(answers[8]->size(), int(kAnswerSize));
  EXPECT_STREQ(answers[8]->constData(), "0");  // zone 0, hour 0, as atol reads "abc"
  EXPECT_EQ(answers[10], Text("nil"));
  EXPECT_STREQ(answers[11]->constData(), "0");
  ASSERT_TRUE(answers[12]);
  EXPECT_EQ(std::memcmp(answers[12]->constData(), &model.objects[0], kObjectBlock), 0);  // no index: object 0
  EXPECT_EQ(model.GetObjectCount(), objects);
  EXPECT_EQ(model.GetNodeCount(), nodes);
}

TEST_F(RequestSocket, GarbageFramesAndAFloodLeaveTheServerServing) {
  ASSERT_TRUE(server.Initialize(service));
  olx::testing::RunClientWhileServing([&] {
    QLocalSocket raw;
    raw.connectToServer(server.SocketPath());
    if (raw.waitForConnected(2000)) {
      raw.write(QByteArray("\x05\x00\x00\x00Zgarbage", 12));
      raw.write(QByteArray(64, '\xFF'));
      raw.waitForBytesWritten(1000);
      raw.waitForDisconnected(2000);
    }
  });
  std::vector<QByteArray> items;
  for (int i = 0; i < 1000; ++i) items.push_back(i % 2 ? "get.zone.name 1" : "get.nodedata 3");
  std::vector<double> ms;
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient client;
    if (!client.Connect(service, "request", 5000)) return;
    for (const QByteArray& item : items) {
      const auto t0 = std::chrono::steady_clock::now();
      answers.push_back(client.Request(item, 5000));
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  });
  ASSERT_EQ(answers.size(), items.size());
  for (std::size_t i = 0; i < answers.size(); ++i) ASSERT_TRUE(answers[i].has_value()) << i;
  EXPECT_EQ(answers[1], Text("\"Office\""));
  std::sort(ms.begin(), ms.end());
  RecordProperty("median_ms", std::to_string(ms[ms.size() / 2]));
  RecordProperty("max_ms", std::to_string(ms.back()));
  std::printf("1000 requests on one connection: median %.3f ms, slowest %.3f ms\n", ms[ms.size() / 2], ms.back());
  EXPECT_LT(ms[ms.size() / 2], 5.0);
  EXPECT_LT(ms.back(), 200.0);
}

}  // namespace
}  // namespace olx::scripting::testing
