// The script host's costs: line events under the Esc-polling line hook; a
// script moving each of 10,000 objects with cmd (one undo step) and the
// undo of it; the model summary as HTML for 1,000 zones and 10,000 objects;
// a script reading each of 10,000 objects and writing a 9-column row each
// into a workbook report, the objects read with getObjectData.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/model3d.h"
#include "model/undo_store.h"
#include "scripting/model_summary_report.h"
#include "scripting/report_writer.h"
#include "scripting/script_host.h"
#include "scripting/script_interpreter.h"
#include "scripting/tests/support/test_program.h"
#include "testing/bench_main.h"

namespace {

namespace fs = std::filesystem;
using olx::scripting::ScriptHost;
using olx::scripting::ScriptInterpreter;
using olx::scripting::TextOutputWindow;
using olx::scripting::testing::TestProgram;

// The folder is made on the first call and its path kept for the rest of the process. The process
// id in the name keeps runs side by side apart.
std::string Folder() {
  static const std::string folder = [] {
    const fs::path p = fs::temp_directory_path() / ("bench_scripting_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return folder;
}

// Writes in binary mode, so the line ends stay as given. A name used again replaces the earlier
// script, as happens with "move.scr".
std::string WriteScript(const std::string& name, const std::string& text) {
  const std::string path = Folder() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

// The zones argument counts zone 0, which is not added here: 1000 zones means 999 calls of
// AddZone.
void BuildModel(Model3DClass& model, int zones, int objects) {
  model.NewModel();
  for (int z = 1; z < zones; ++z) {
    std::string name = "Zone " + std::to_string(z);
    model.AddZone(name);
  }
  const float pts[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  for (int i = 0; i < objects; ++i) {
    // Deals the objects out in turn to the zones after zone 0. With 10 zones, objects 0 to 8 go to
    // zones 1 to 9 and object 9 to zone 1 again. A single zone takes the other branch, which also
    // avoids a remainder by zero.
    model.currentZone = zones > 1 ? 1 + i % (zones - 1) : 0;
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    for (int k = 0; k < 4; ++k)
      model.AddObjectNode(o, k, float(i % 100) * 1500.0f + pts[k][0], float(i / 100) * 1500.0f, pts[k][1]);
    model.UpdateObjectGeometry(o);
  }
  model.modified = 0;
}

// The order of the members matters: language is built on program, and host on both, while window
// is declared before host so that it is still there when host is destroyed.
struct Host {
  TestProgram program;
  ScriptInterpreter language{program};
  TextOutputWindow window;
  ScriptHost host{program, language};
  Host() {
    // The undo store, the reports and the workbooks are all pointed at the temporary folder, away
    // from the folders of a normal session.
    program.undo.SetFolder(Folder());
    host.SetWindow(&window);
    host.Reports().privateFolder = Folder();
    host.Excel().privateFolder = Folder();
  }
};

void BM_ScriptLines(benchmark::State& state) {
  Host h;
  // One run of the script makes 4,000,000 line events, so reading and starting it weighs little in
  // the rate.
  const long n = 2000000;
  const std::string path = WriteScript("lines.scr", "local s = 0\nfor i = 1, " + std::to_string(n) +
                                                        " do\n  s = s + i\nend\n");
  for (auto _ : state) {
    if (h.host.RunScriptFile(path) != 1) state.SkipWithError("the script failed");
  }
  // Each pass of the loop is two line events (its body and the jump back).
  state.counters["line_events_per_s"] =
      benchmark::Counter(double(2 * n) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptEditsObjects(benchmark::State& state) {
  const int objects = int(state.range(0));
  Host h;
  const std::string path = WriteScript(
      "move.scr", "for i = 0, " + std::to_string(objects - 1) + " do cmd('object.move', i, 10, 0, 0) end\n");
  for (auto _ : state) {
    // The script shifts the objects and leaves an undo step behind, so each pass gets a fresh
    // model with the clock stopped.
    state.PauseTiming();
    BuildModel(h.program.model, 2, objects);
    // Emptied after the build, so that the store holds only what the script records.
    h.program.undo.Reset();
    state.ResumeTiming();
    if (h.host.RunScriptFile(path) != 1) state.SkipWithError("the script failed");
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_ScriptEditsObjects)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoScriptRun(benchmark::State& state) {
  const int objects = int(state.range(0));
  Host h;
  const std::string path = WriteScript(
      "move.scr", "for i = 0, " + std::to_string(objects - 1) + " do cmd('object.move', i, 10, 0, 0) end\n");
  for (auto _ : state) {
    state.PauseTiming();
    BuildModel(h.program.model, 2, objects);
    h.program.undo.Reset();
    // Here the script is only the preparation and runs with the clock stopped; the timed part is
    // the single Undo below.
    h.host.RunScriptFile(path);
    state.ResumeTiming();
    // One call is expected to take back the whole run, since a script's edits form one step.
    if (h.program.undo.Undo() != 1) state.SkipWithError("nothing to undo");
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_UndoScriptRun)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelSummaryHtml(benchmark::State& state) {
  const int zones = int(state.range(0));
  Host h;
  // The object count stays at 10,000 whatever the zone count. With 1000 zones, zones 1 to 10 get
  // 11 objects and the other 989 get 10.
  BuildModel(h.program.model, zones, 10000);
  // A reference to the host's own report settings, so the two assignments below act on the host.
  olx::scripting::ReportClass& r = h.host.Reports();
  r.kind = olx::scripting::kReportHtml;
  r.useTempFile = 1;
  for (auto _ : state) {
    if (!olx::scripting::WriteModelSummaryReport(r, h.program.model, 0, nullptr)) state.SkipWithError("failed");
  }
  state.counters["zones"] = zones;
}
BENCHMARK(BM_ModelSummaryHtml)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptObjectReport(benchmark::State& state) {
  const int objects = int(state.range(0));
  Host h;
  // Built once, outside the loop, because the script only reads the model.
  BuildModel(h.program.model, 10, objects);
  // The rows are gathered in a table and joined once, which spares copying a growing text 10,000
  // times. Each row has nine fields parted by "|", matching the 9 given to reportAddTable. The
  // doubled backslash leaves \n for the script to read; a real line end there would break its
  // quoted string.
  const std::string path = WriteScript(
      "objects.scr",
      "reportOpen('excel', '')\nlocal rows = {'Object|Type|Zone|Nodes|Nx|Ny|Nz|Area|Material'}\n"
      "for i = 0, " + std::to_string(objects - 1) + " do\n"
      "  local o = getObjectData(i)\n"
      "  rows[#rows + 1] = format('%d|%s|%d|%d|%0.3f|%0.3f|%0.3f|%0.1f|%d', i, o.type, o.zone, o.nodes,\n"
      "                          o.normalX, o.normalY, o.normalZ, o.area, o.material)\n"
      "end\nreportAddTable('Objects', table.concat(rows, '\\n'), 9, 1, 0)\nreportClose()\n"
      "excel('saveas objects.xlsx')\n");
  for (auto _ : state) {
    if (h.host.RunScriptFile(path) != 1) state.SkipWithError(h.host.lastError.c_str());
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_ScriptObjectReport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Names no benchmark, since each one is registered by its BENCHMARK line.
int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QCoreApplication>(argc, argv); }
