// Mutations of property queries and request items: every key with random
// and hostile arguments (huge, negative and non-numbers, binary bytes, long
// texts), answered into a buffer fenced on both sides. The answer always
// ends inside the 260 bytes, nothing is written past them, and the model
// stays whole after add. requests with arguments of any kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "common/random15.h"
#include "scripting/property_query.h"
#include "scripting/request_handler.h"
#include "support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

// Builds 4000 command texts from a fixed seed, each a query key, an add request or a data item
// with up to eight arguments, and damages some of them. Each text goes through
// AnswerPropertyQuery, and one in four through AnswerRequest as well. All of them meet the same
// model, so a text works on whatever earlier ones left there. The answer's fences and the model's
// indices are checked after each text, and a failed check prints that text. The model is built
// anew once it has grown too large.
const char* const kKeys[] = {
    "disp", "app.path", "app.win", "view.visi", "view.size", "view.grid.min", "view.pen", "view.font",
    "opengl.visi", "opengl.eye", "opengl.flag", "opengl.size", "graph.size", "sunpath.size", "ray.src",
    "ray.maxd", "ray.dep", "ray.pos", "ray.obj", "rays.count", "north", "daylight", "skylight", "dat", "timestr",
    "tim", "day", "mon", "sunr", "suns", "sun", "locn", "loc", "orig", "dist", "azim", "alti", "model.path",
    "model.file", "model.dir", "model.zones", "model.currentz", "model.objects", "model.currento", "model.nexto",
    "model.prevo", "model.materials", "model.nodes", "model.currentn", "model.lastn", "model.nextn", "model.prevn",
    "project.title", "project.notes", "project.note", "project.type", "material.index", "material.type",
    "material.name", "material.elem", "material.descr", "material.costt", "material.used", "material.reflect",
    "material.colo", "material.data", "material.uva", "schedule.index", "schedule.name", "schedule.day",
    "weather.file", "weather.tem", "weather.sol", "grid.titl", "grid.size", "grid.data", "grid.cell", "grid.pos",
    "grid.desc", "grid.unit", "grid.min", "grid.max", "grid.scale", "grid.aver", "grid.base", "grid.axis",
    "grid.rang", "grid.flag", "grid3d.cell", "grid3d.vect", "grid3d.stat", "grid3d.pos", "grid3d.inde",
    "grid3d.valu", "results.array", "results.gains.ven", "results.solar.are", "attribute.name", "attribute.scale",
    "attribute.flags", "attribute.flag", "zone.name", "zone.index", "zone.curr", "zone.hidd", "zone.col",
    "zone.occu", "zone.oper", "zone.temp", "zone.heat", "zone.cool", "zone.dist", "zone.comf", "zone.vol",
    "zone.lux", "object.angle", "object.type", "object.flag", "object.tag", "object.equ", "object.nodes",
    "object.first", "object.last", "object.node.p", "object.node.t", "object.node", "object.norm", "object.vect",
    "object.cent", "object.distance", "object.reflect", "object.coplanar", "object.inside", "object.intersect",
    "object.sameside", "object.pt.init", "object.pt.rand", "object.pt.next", "object.area", "object.index",
    "selection.type", "selection.mat", "selection.cou", "selection.nex", "selection.pre", "selection.area",
    "node.pos", "node.type", "shading.ang", "shading.bot", "shading.ray", "shading.sha", "shading.dir",
    "shading.dif", "shading.sky", "shading.rang 300 301"};
// Used as they stand, without the "get." that the test puts before a word from kKeys.
const char* const kAdds[] = {"add.zone", "add.obj", "add.node", "add.plume", "add.bric", "add.cyli", "add.cone"};
const char* const kItems[] = {"get.zonedata", "get.objectdata", "get.nodedata", "get.nodelist", "get.matdata",
                              "get.griddata", "get.solardata", "get.graphdata", "get.internal.script"};

class PropertyQueryFuzz : public ScriptFixture {};

TEST_F(PropertyQueryFuzz, MutatedQueriesStayInTheirBufferAndKeepTheModelWhole) {
  // TheGrid is global, so the test gives it a small plane and a volume for the grid words to work
  // on, and empties it again at the end.
  TheGrid = BaseGridClass();
  TheGrid.Resize(5, 4, 3);
  TheGrid.Init3DData(3, 3, 3);
  // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
  Random15 random(9161);
  // Gives 0 to n - 1 from two joined draws; n must be at least 1, because a remainder by zero is
  // undefined.
  auto below = [&](int n) { return int((unsigned(random.Next()) << 15 | unsigned(random.Next())) % unsigned(n)); };
  // Among these, 2147483647 is the largest 32-bit int, 99999999999 does not fit one, and 1e39 is
  // beyond a float. The %s%n%n would be acted on by a printf call that took the text as its
  // format.
  const char* hostile[] = {"-1", "0", "1", "2", "3", "5", "23", "24", "364", "365", "-2147483648", "2147483647",
                           "99999999999", "1e39", "-1e39", "nan", "inf", "0x7fffffff", "-0", "1.5", "wall",
                           "true", "", " ", "%s%n%n", "\"", "1000000000"};
  constexpr std::size_t kFence = 32;
  for (int i = 0; i < 4000; ++i) {
    const int family = below(10);
    // Of ten families, 0 to 6 take a query key, 7 an add request, and 8 and 9 a data item.
    std::string text = family < 7 ? std::string("get.") + kKeys[below(int(std::size(kKeys)))]
                       : family < 8 ? std::string(kAdds[below(int(std::size(kAdds)))])
                                    : std::string(kItems[below(int(std::size(kItems)))]);
    for (int a = below(9); a > 0; --a) {
      text += ' ';
      switch (below(4)) {
        case 0: text += hostile[below(int(std::size(hostile)))]; break;
        case 1: text += std::to_string(below(40) - 5); break;
        case 2:
          // Up to seven bytes from 1 to 255; a zero byte can come only from the byte change
          // further down.
          for (int b = below(8); b > 0; --b) text += char(1 + below(255));
          break;
        // One letter repeated up to 399 times, so a single argument can be longer than the whole
        // answer buffer.
        default: text += std::string(size_t(below(400)), char('a' + below(26))); break;
      }
    }
    // The new length is below the old one and may be 0, which is why the next line tests for an
    // empty text again before it calls below.
    if (below(10) == 0 && !text.empty()) text.resize(size_t(below(int(text.size()))));
    if (below(10) == 0 && !text.empty()) text[size_t(below(int(text.size())))] = char(below(256));

    char buffer[kAnswerSize + 2 * kFence];
    std::memset(buffer, 0x5A, sizeof buffer);
    char* answer = buffer + kFence;
    // Without this preset, a query that writes nothing would leave only fence bytes, and the
    // search for the terminator would fail.
    std::strcpy(answer, "nil");
    AnswerPropertyQuery(language, text, answer);
    ASSERT_NE(std::memchr(answer, 0, kAnswerSize), nullptr) << text;
    for (std::size_t k = 0; k < kFence; ++k) {
      ASSERT_EQ(buffer[k], 0x5A) << text;
      ASSERT_EQ(buffer[kFence + kAnswerSize + k], 0x5A) << text;
    }
    if (i % 4 == 0) {
      // The QByteArray is built with the string's full length, so a zero byte inside the text does
      // not cut it short.
      const auto block = AnswerRequest(language, "request", QByteArray::fromStdString(text));
      if (block) {
        ASSERT_LE(block->size(), 1 << 20) << text;
      }
    }
    for (int o = 0; o < model.GetObjectCount(); ++o) {
      const ObjectData& d = model.objects[o];
      // An object's node run may be empty (lastNode equal to firstNode) and may end at the node
      // count, but not beyond it.
      ASSERT_TRUE(d.firstNode >= 0 && d.lastNode >= d.firstNode && d.lastNode <= model.GetNodeCount()) << text;
      ASSERT_TRUE(d.zone >= 0 && d.zone < model.GetZoneCount()) << text;
    }
    // Growth is capped because the loop above visits each object after each text. The zone indices
    // are taken again from the new model; squares 0 to 2 go to zoneA and 3 to 5 to zoneB, 2000
    // apart.
    if (model.GetObjectCount() > 300 || model.GetNodeCount() > 3000) {
      model.NewModel();
      std::string a = "Office", b = "Store";
      zoneA = model.AddZone(a);
      zoneB = model.AddZone(b);
      for (int k = 0; k < 6; ++k) AddSquare(k < 3 ? zoneA : zoneB, float(k) * 2000.0f);
    }
    // Sets -1 to 6: in a rebuilt model with squares 0 to 5, both ends lie just outside the valid
    // indices.
    if (below(50) == 0) model.currentObject = below(8) - 1;
  }
  // Read once after the loop, so it shows that a state was left set, but not by which text.
  EXPECT_EQ(model.remoteCommand, 0);
  TheGrid = BaseGridClass();
}

}  // namespace
}  // namespace olx::scripting::testing
