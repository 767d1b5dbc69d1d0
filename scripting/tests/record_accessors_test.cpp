// The scripts' data functions on a bare Lua state: the tables' keys and
// values, the sub-tables' keys, the size fields by kind of object, and the
// warning line with no result for an index that names nothing.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "model/model3d.h"
#include "scripting/record_accessors.h"

namespace olx::scripting {
namespace {

// Fills a small model and a grid with known numbers and exposes both to a fresh Lua state, so each
// test can read them back through script expressions. The constructor sets every value the cases
// expect, then links the state to the records and registers the functions. Eval runs one
// expression as its own chunk and returns text, while warnings collect in output instead of on the
// Lua stack. Each test gets its own fixture, so nothing carries over between them.
class RecordAccessors : public ::testing::Test {
 protected:
  RecordAccessors() {
    model.NewModel();
    std::string office = "Office";
    model.AddZone(office);
    // Index 0 is taken already, since the cases read "Outside" there, so the added zone is 1.
    ZoneData& z = model.zones[1];
    z.flags = 64 | 32;
    z.values[0] = 120.5f;
    // C++ slots 0 and 23 are read back as Lua keys 1 and 24; key 0 gives nil.
    z.temperature[0] = 18.0f, z.temperature[23] = 23.5f;
    z.heating[0] = 1000.0f, z.cooling[11] = 2000.0f;
    z.peakHeatingDay = 190, z.peakHeatingHour = 7;
    z.occupants = 40;
    wall = model.AddObject(kWall, kObjSurface | kObjClosed);
    // An upright rectangle in the plane y = 0, so its normal lies along y. Its 2000 by 1000 units
    // are 2,000,000 square units, which the script reads as an area of 2.0.
    const float pts[4][3] = {{0, 0, 0}, {2000, 0, 0}, {2000, 0, 1000}, {0, 0, 1000}};
    for (int k = 0; k < 4; ++k) model.AddObjectNode(wall, k, pts[k][0], pts[k][1], pts[k][2]);
    model.UpdateObjectGeometry(wall);
    line = model.AddObject(kLineType, kObjLine);
    // For a line object the script gets these two fields as radius and length, and its area reads
    // 0.0.
    model.objects[line].area = 25.0f, model.objects[line].exposed = 4000.0f;
    model.nodes[2].modifier = 1.5f;
    grid.SetTitle("Illuminance");
    grid.header.cols = 12, grid.header.rows = 8;
    grid.header.displayMax = 500.0f, grid.header.displayMin = 100.0f, grid.header.contourStep = 50.0f;
    grid.SetChannelName(0, "Daylight", "lux", 0);
    access.model = &model;
    access.grid = &grid;
    access.output = [this](const std::string& line) { output.push_back(line); };
    L = luaL_newstate();
    // The test expressions themselves need tostring and select from the standard libraries.
    luaL_openlibs(L);
    SetRecordAccess(L, &access);
    RegisterRecordAccessors(L);
  }
  // The body runs before the members are destroyed, so the state closes while access, model and
  // grid still exist.
  ~RecordAccessors() override { lua_close(L); }

  // The value the expression gives, as text ("nil" for nil).
  std::string Eval(const std::string& expression) {
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
      // The message is copied before the pop, because Lua may free the string once it leaves the
      // stack.
      std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + error;
    }
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
  }

  Model3DClass model;
  BaseGridClass grid;
  RecordAccess access;
  std::vector<std::string> output;
  lua_State* L = nullptr;
  int wall = -1, line = -1;
};

// Comparing text also pins the number type: an integer prints as 40, a float as 18.0. 'cells.x' is
// one key containing a dot, whereas scale.max goes through a sub-table.
TEST_F(RecordAccessors, TablesCarryTheRecordsFieldsUnderTheirKeys) {
  const struct {
    const char* expression;
    const char* value;
  } cases[] = {
      {"getZoneData(1).name", "Office"},
      {"getZoneData(1).index", "1"},
      {"getZoneData(1).thermal", "1"},
      {"getZoneData(1).flags", "96"},
      {"getZoneData(1).volume", "120.5"},
      {"getZoneData(1).temperature[1]", "18.0"},
      {"getZoneData(1).temperature[24]", "23.5"},
      {"getZoneData(1).temperature[0]", "nil"},
      {"getZoneData(1).heating[1]", "1000.0"},
      {"getZoneData(1).cooling[12]", "2000.0"},
      {"getZoneData(1).peakHeatingDay", "190"},
      {"getZoneData(1).peakHeatingHour", "7"},
      {"getZoneData(1).occupants", "40"},
      {"getZoneData().name", "Outside"},
      {"getZoneData(1.9).name", "Office"},
      {"getZoneData('x', 1).name", "Office"},
      {"getObjectData(0).firstNode", "0"},
      {"getObjectData(0).nodes", "4"},
      {"getObjectData(0).area", "2.0"},
      {"getObjectData(0).radius", "0.0"},
      {"getObjectData(0).planeB ~= nil", "true"},
      {"getObjectData(0).normalY ~= 0", "true"},
      {"getObjectData(1).radius", "25.0"},
      {"getObjectData(1).length", "4000.0"},
      {"getObjectData(1).area", "0.0"},
      {"getObjectData(1).planeA", "nil"},
      {"getObjectData(1).attributes[1]", "0.0"},
      {"getNodeData(1).pos.x", "2000.0"},
      {"getNodeData(2).pos.z", "1000.0"},
      {"getNodeData(2).modifier", "1.5"},
      {"getNodeData(2).link", "-1"},
      {"getGridData().title", "Illuminance"},
      {"getGridData()['cells.x']", "12"},
      {"getGridData()['cells.y']", "8"},
      {"getGridData().description[0]", "Daylight"},
      {"getGridData().units[0]", "lux"},
      {"getGridData().scale.max", "500.0"},
      {"getGridData().scale.inc", "50.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
  EXPECT_TRUE(output.empty());
}

// 0/0 is NaN and 1e300 exceeds any int, so neither can simply be cast to an index.
TEST_F(RecordAccessors, AnIndexThatNamesNothingWarnsAndGivesNothing) {
  const struct {
    const char* call;
    const char* function;
  } cases[] = {{"getZoneData(99)", "getZoneData"},     {"getZoneData(-1)", "getZoneData"},
               {"getObjectData(5)", "getObjectData"}, {"getObjectData(1e300)", "getObjectData"},
               {"getNodeData(0/0)", "getNodeData"},    {"getNodeData(100000)", "getNodeData"}};
  for (const auto& c : cases) {
    output.clear();
    // The parentheses turn an empty result list into one nil; without them tostring would raise an
    // error for its missing argument.
    EXPECT_EQ(Eval(std::string("(") + c.call + ")"), "nil") << c.call;
    EXPECT_EQ(Eval(std::string("select('#', ") + c.call + ")"), "0") << c.call;  // no result at all
    // The call ran twice since the clear, once in each Eval, with one warning each time.
    ASSERT_EQ(output.size(), 2u) << c.call;
    EXPECT_EQ(output[0], std::string("warning: invalid parameter(s) for '") + c.function + "' function.");
  }
  // The script goes on after the warning.
  EXPECT_EQ(Eval("(getZoneData(99) == nil) and getZoneData(1).name"), "Office");
}

}  // namespace
}  // namespace olx::scripting
