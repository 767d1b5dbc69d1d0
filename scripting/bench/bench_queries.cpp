// The property queries' cost: 10,000 mixed get. queries on a model of
// 10,000 objects; the radiation on one surface over the year (its shading
// table worked out each time) on a model of 1,000 surfaces; and requests
// over a real local socket, one connection (counters: the median and the
// longest, in ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "common/dde_client.h"
#include "common/dde_server.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "scripting/property_query.h"
#include "scripting/query_shading.h"
#include "scripting/request_handler.h"
#include "scripting/script_interpreter.h"
#include "scripting/tests/support/test_program.h"
#include "testing/serve_while.h"

namespace {

using olx::scripting::ScriptInterpreter;
using olx::scripting::testing::TestProgram;

// A program with a climate: a clear, mild year.
class ClimateProgram : public TestProgram {
 public:
  // Fills every hour of the year with the same day, repeated 365 times. The sine is above zero
  // between hours 6 and 18 and peaks at 12, and the clamp holds it at 0 for the night. Hour 0
  // gives 150, 0 and 0 in the three slots, hour 9 gives 185, 494 and 84 (fractions are cut off),
  // and hour 12 gives 200, 700 and 120.
  ClimateProgram() {
    for (int d = 0; d < 365; ++d)
      for (int h = 0; h < 24; ++h) {
        HourRecord* r = climate.Hour(d, h);
        const double sun = std::max(0.0, std::sin((h - 6) * 3.14159265358979 / 12.0));
        r->slot[kSlotTemperature] = std::int16_t(150 + 50 * sun);
        r->slot[kSlotDirect] = std::int16_t(700 * sun);
        r->slot[kSlotDiffuse] = std::int16_t(120 * sun);
      }
  }
  // Points into this object, so the answer is good only while the program lives.
  const LocationData* Climate() override { return &climate; }
  LocationData climate;
};

// Walls in rows of 100 (standing in the x-z plane), every fifth one
// turned to face along x, so that they shade one another.
void BuildModel(Model3DClass& model, int objects) {
  model.NewModel();
  const float pts[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  for (int i = 0; i < objects; ++i) {
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    // The column comes from the remainder and the row from the quotient: object 1234 stands at
    // column 34, row 12, so x is 51000 and y is 18000. The step of 1500 leaves a gap of 500 beside
    // a wall 1000 wide.
    const float x = float(i % 100) * 1500.0f, y = float(i / 100) * 1500.0f;
    for (int k = 0; k < 4; ++k) {
      // A turned wall runs its first coordinate along y instead of x; the second is the height in
      // both cases.
      if (i % 5 == 4)
        model.AddObjectNode(o, k, x, y + pts[k][0], pts[k][1]);
      else
        model.AddObjectNode(o, k, x + pts[k][0], y, pts[k][1]);
    }
    // Called after the fourth node, so that the geometry is worked out from the whole outline.
    model.UpdateObjectGeometry(o);
  }
  model.modified = 0;
}

// Builds the same list on each call, a tenth of it for each kind of query, so that runs can be
// compared. Both objects and nodes must be above 0, since they are used as divisors.
std::vector<std::string> Queries(int count, int objects, int nodes) {
  static const char* const kObjectKeys[] = {"type", "mat", "nodes", "cent", "norm", "equ", "area", "node.p"};
  std::vector<std::string> out;
  out.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const std::string o = std::to_string((i * 37) % objects);
    switch (i % 10) {
      case 0: out.push_back("get.object." + std::string(kObjectKeys[i % 8]) + " " + o + " 1"); break;
      case 1: out.push_back("get.node.pos " + std::to_string((i * 11) % nodes)); break;
      case 2: out.push_back("get.zone.name " + std::to_string(i % 3)); break;
      case 3: out.push_back("get.model.objects"); break;
      case 4: out.push_back("get.sun"); break;
      case 5: out.push_back("get.material.name " + std::to_string(i % 20)); break;
      case 6: out.push_back("get.dist 0 0 0 " + std::to_string(i) + " 4000 0"); break;
      case 7: out.push_back("get.object.type " + std::to_string(objects + i)); break;  // names nothing
      case 8: out.push_back("get.selection.cou"); break;
      default: out.push_back("get.nothing.at.all"); break;
    }
  }
  return out;
}

void BM_PropertyQueries(benchmark::State& state) {
  TestProgram program;
  constexpr int kObjects = 10000;
  BuildModel(program.model, kObjects);
  ScriptInterpreter language(program);
  // The model has to stand before this call, because its node count bounds the node numbers asked
  // for. The texts are made outside the timed loop, so only the answering is measured.
  const std::vector<std::string> queries =
      Queries(int(state.range(0)), kObjects, program.model.GetNodeCount());
  char answer[olx::scripting::kAnswerSize];
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const std::string& q : queries) {
      // Four bytes, the terminator included. A query that writes nothing then leaves "nil" and not
      // the answer before it.
      std::memcpy(answer, "nil", 4);
      olx::scripting::AnswerPropertyQuery(language, q, answer);
      // Reading one character of each answer gives the loop a result, which DoNotOptimize keeps
      // the compiler from discarding.
      sum += std::size_t(answer[0]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropertyQueries)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RangeRadiation(benchmark::State& state) {
  ClimateProgram program;
  BuildModel(program.model, int(state.range(0)));
  ScriptInterpreter language(program);
  // SunPosition is shared by the whole process, so it is put back to its defaults rather than left
  // as an earlier benchmark had it.
  SunPosition = SunPositionClass();
  // With 1000 objects this is object 50: row 0, column 50, and not one of the turned walls.
  program.model.currentObject = 1050 % int(state.range(0));  // a wall amid the others
  char answer[olx::scripting::kAnswerSize];
  for (auto _ : state) {
    language.shading.reset();  // the table worked out each time
    std::memcpy(answer, "nil", 4);
    olx::scripting::AnswerPropertyQuery(language, "get.shading.rang 1 365", answer);
    benchmark::DoNotOptimize(answer[0]);
  }
  // The label shows the last answer and whether a shading table stood behind it, so a run that
  // took another path can be told apart. The pointer is tested first because the loop resets it.
  state.SetLabel(std::string(answer) + (language.shading && language.shading->table >= 0 ? " (table)" : " (no table)"));
}
BENCHMARK(BM_RangeRadiation)->Arg(1000)->Unit(benchmark::kMillisecond);

// The program's service: requests answered as the program answers them.
class RequestService : public BaseDDEClass {
 public:
  // Keeps a reference only, so the interpreter must outlive the service; the benchmark below
  // declares it first for that reason.
  explicit RequestService(ScriptInterpreter& language) : language_(language) {}

 protected:
  std::optional<QByteArray> Request(const QByteArray& topic, const QByteArray& item) override {
    return olx::scripting::AnswerRequest(language_, topic, item);
  }

 private:
  ScriptInterpreter& language_;
};

void BM_RequestRoundTrip(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench_queries";
  char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  TestProgram program;
  BuildModel(program.model, 1000);
  ScriptInterpreter language(program);
  RequestService service(language);
  // The process id keeps two runs at the same time from claiming one service name.
  const QByteArray serviceName = "OLXQBENCH" + QByteArray::number(QCoreApplication::applicationPid());
  if (!service.Initialize(serviceName)) {
    state.SkipWithError("the service could not start");
    return;
  }
  const int count = int(state.range(0));
  std::vector<QByteArray> items;
  // The numbers fit the model built above: 1000 objects of four nodes make 4000 nodes, so a node
  // number below 3000 exists.
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0: items.push_back("get.objectdata " + QByteArray::number(i % 1000)); break;
      case 1: items.push_back("get.nodelist " + QByteArray::number(i % 3000) + " 8"); break;
      case 2: items.push_back("get.object.cent " + QByteArray::number(i % 1000)); break;
      default: items.push_back("get.zonedata 0"); break;
    }
  }
  std::vector<double> times;
  for (auto _ : state) {
    std::vector<double> round;
    olx::testing::RunClientWhileServing([&] {
      DDEClient c;
      // A failed connection leaves this round empty. If that happens in every round, no times are
      // gathered and the counters are left out.
      if (!c.Connect(serviceName, "request", 5000)) return;
      for (const QByteArray& item : items) {
        // The clock runs around one request at a time, so connecting and disconnecting count in
        // the benchmark's own time but not in the median or the longest.
        const auto start = std::chrono::steady_clock::now();
        c.Request(item, 5000);
        round.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      c.Disconnect(2000);
    });
    times.insert(times.end(), round.begin(), round.end());
  }
  service.Shutdown();
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  // With an even count this is the upper of the two middle values: of 1000 sorted times, the one
  // at index 500.
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["longest_ms"] = times.back();
  state.SetItemsProcessed(std::int64_t(times.size()));
}
// Real time is measured because a round trip is partly waiting, which processor time would not
// show.
BENCHMARK(BM_RequestRoundTrip)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
