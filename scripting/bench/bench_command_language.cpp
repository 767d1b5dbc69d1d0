// The interpreter's cost per command on a large model: texts that mix the
// set. words peers send most (node positions, the current object, material
// values, attribute flags), control words, words the language does not know
// and indices out of range, on a model of 10,000 objects. And the round trip
// of executes over a real local socket, one connection, as the place search
// and scripts send them (its counters: the median and the longest, in ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/dde_server.h"
#include "testing/serve_while.h"

#include "scripting/script_interpreter.h"
#include "scripting/tests/support/test_program.h"

namespace {

using olx::scripting::ScriptInterpreter;
using olx::scripting::testing::TestProgram;

// Lays the walls out in rows of 100 on a 1500 grid, each 1000 wide and 1000 high, so no two
// coincide: object 250 starts at x = 75000, y = 3000.
void BuildModel(Model3DClass& model, int objects) {
  model.NewModel();
  const float pts[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  for (int i = 0; i < objects; ++i) {
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    for (int k = 0; k < 4; ++k) model.AddObjectNode(o, k, float(i % 100) * 1500.0f + pts[k][0], float(i / 100) * 1500.0f, pts[k][1]);
    // Runs once all four nodes are in, since the geometry is worked out from them.
    model.UpdateObjectGeometry(o);
  }
  model.modified = 0;
}

// Gives the same texts for the same arguments, so runs can be compared. Both objects and nodes
// must be above zero, as they are divisors here.
std::vector<std::string> Texts(int count, int objects, int nodes) {
  std::vector<std::string> texts;
  texts.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    switch (i % 8) {
      // The factor 7 spreads the edits over the nodes, and the remainder keeps the index valid: i
      // = 8 edits node 56.
      case 0: texts.push_back("set.node.pos " + std::to_string((i * 7) % nodes) + " 10 20 30"); break;
      case 1: texts.push_back("set.object.curr " + std::to_string((i * 13) % objects)); break;
      case 2: texts.push_back("set.material.data 3 " + std::to_string(i % 38) + " 0.5"); break;
      case 3: texts.push_back("set.attribute.flag legend " + std::to_string(i % 2)); break;
      // The two words alternate: i = 4 sends test, i = 12 done, i = 20 test again.
      case 4: texts.push_back(i % 16 == 4 ? "test" : "done"); break;
      case 5: texts.push_back("no.such.word " + std::to_string(i)); break;
      // Lands past the last object: with 10,000 objects, i = 6 asks for 10006.
      case 6: texts.push_back("set.object.curr " + std::to_string(objects + i)); break;
      default: texts.push_back("set.node.pos -" + std::to_string(i) + " 1 2 3"); break;
    }
  }
  return texts;
}

// Model, interpreter and texts are built before the timed loop, so only execution is measured.
// Every pass works on the model as the previous one left it.
void BM_ExecuteCommands(benchmark::State& state) {
  TestProgram program;
  constexpr int kObjects = 10000;
  BuildModel(program.model, kObjects);
  ScriptInterpreter language(program);
  const std::vector<std::string> texts = Texts(int(state.range(0)), kObjects, program.model.GetNodeCount());
  for (auto _ : state) {
    int sum = 0;
    for (const std::string& text : texts) sum += language.ExecuteScriptCommand(text);
    // Keeps the summed results in use, so the compiler cannot drop them.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExecuteCommands)->Arg(10000)->Unit(benchmark::kMillisecond);

// A service that runs executes through the interpreter, as the program's.
class LanguageService : public BaseDDEClass {
 public:
  explicit LanguageService(ScriptInterpreter& language) : language_(language) {}

 protected:
  // Turns the interpreter's sign convention into a protocol answer: positive is acknowledged,
  // negative busy, zero not processed. The view takes an explicit length and copies nothing, so it
  // holds only while text lives.
  int32_t ExecuteCommand(const QByteArray&, const QByteArray& text) override {
    const int result = language_.ExecuteRemote(std::string_view(text.constData(), std::size_t(text.size())));
    return result > 0 ? olx::dde::kAcknowledged : result < 0 ? olx::dde::kBusy : olx::dde::kNotProcessed;
  }

 private:
  // Not owned: the interpreter must outlive the service, hence its earlier declaration in the
  // benchmark below.
  ScriptInterpreter& language_;
};

void BM_SocketRoundTrip(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench_command_language";
  char* argv[] = {name, nullptr};
  // Qt allows one application object per process, and the benchmark library may call this function
  // several times, so it is created once and kept.
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  TestProgram program;
  BuildModel(program.model, 1000);
  ScriptInterpreter language(program);
  LanguageService service(language);
  // The process id keeps benchmarks running side by side from claiming the same service name.
  const QByteArray serviceName = "OLXBENCH" + QByteArray::number(QCoreApplication::applicationPid());
  if (!service.Initialize(serviceName)) {
    state.SkipWithError("the service could not start");
    return;
  }
  const int count = int(state.range(0));
  const std::vector<std::string> texts = Texts(count, 1000, program.model.GetNodeCount());
  std::vector<double> times;
  for (auto _ : state) {
    std::vector<double> round;
    olx::testing::RunClientWhileServing([&] {
      DDEClient c;
      // A failed connection leaves this round empty, adding no times.
      if (!c.Connect(serviceName, "SYSTEM", 5000)) return;
      for (const std::string& t : texts) {
        const auto start = std::chrono::steady_clock::now();
        c.Execute(QByteArray::fromStdString(t), 5000);
        round.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      c.Disconnect(2000);
    });
    times.insert(times.end(), round.begin(), round.end());
  }
  service.Shutdown();
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  // With an even count this is the upper of the two middle values: of 200 times, the 101st
  // smallest.
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["longest_ms"] = times.back();
  // Counts executes actually timed, not those planned.
  state.SetItemsProcessed(std::int64_t(times.size()));
}
// Wall-clock time is used because much of a round trip is waiting, which CPU time would miss.
BENCHMARK(BM_SocketRoundTrip)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
