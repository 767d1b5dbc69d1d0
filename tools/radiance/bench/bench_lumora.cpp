// The run control's cost against starting the same Radiance programs by
// hand, opening a picture for the viewer, and making the steps and script of
// a render of many views.
//   BM_RenderThroughRunControl / BM_RenderByHand: oconv and rpict of a box
//     room (512 x 384, -ab 1) under an overcast sky; the run control's
//     figure should stay within 3 % of the hand-started one.
//   BM_OpenPicture: a 1024 x 768 picture read and tone-mapped (< 100 ms).
//   BM_WriteRenderSteps/29: the steps and script of a render of 29 views
//     with daylight-factor post-processing (< 5 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "testing/bench_main.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/run_control.h"

using namespace lumora;

namespace {

// Throws when the file cannot be opened or fewer bytes went out than the text holds, so a
// benchmark does not go on with a partial scene or picture.
void Write(const QString& path, const std::string& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.data(), qint64(text.size())) != qint64(text.size()))
    throw std::runtime_error("cannot write " + path.toStdString());
}

// The Radiance folder: above $ORIELUX_RADIANCE_BIN, else what
// scripts/build-radiance gives.
std::string RadianceFolder() {
  QString bin = QString::fromLocal8Bit(qgetenv("ORIELUX_RADIANCE_BIN"));
  if (bin.isEmpty()) {
    QProcess build;
    // The script's standard output is taken as the programs' folder. Waiting has no time limit
    // because a build may take long, and trimming drops the line end that would otherwise become
    // part of the path.
    build.start(QString(ORIELUX_SOURCE_DATA_DIR) + "/../scripts/build-radiance", {});
    build.waitForFinished(-1);
    bin = QString::fromLocal8Bit(build.readAllStandardOutput()).trimmed();
  }
  if (bin.isEmpty()) throw std::runtime_error("no Radiance: run scripts/build-radiance");
  // absolutePath resolves the "..", so "/opt/radiance/bin" becomes "/opt/radiance"; the callers
  // append "/bin/" again themselves.
  return QDir(bin + "/..").absolutePath().toStdString();
}

// A box room 4 x 3 x 2.7 m with a window in its wall y = 0 under an
// overcast sky, in a folder of its own.
struct BoxRoom {
  // Both members are initialized before the constructor body, which writes into dir and starts
  // gensky from radiance. The folder is removed with the room, so a BoxRoom must outlive the runs
  // that work in it.
  QTemporaryDir dir;
  std::string radiance = RadianceFolder();
  BoxRoom() {
    // Each polygon's 12 is its count of coordinates, four corners of x, y and z. Sill, head and
    // jambs leave the wall y = 0 open from x = 1 to 3 and z = 0.9 to 2.1, a window of 2 by 1.2 m.
    Write(dir.filePath("room.rad"),
          "void plastic white\n0\n0\n5 .6 .6 .6 0 0\n"
          "void plastic grey\n0\n0\n5 .3 .3 .3 0 0\n"
          "grey polygon floor\n0\n0\n12 0 0 0 0 3 0 4 3 0 4 0 0\n"
          "white polygon ceiling\n0\n0\n12 0 0 2.7 4 0 2.7 4 3 2.7 0 3 2.7\n"
          "white polygon back\n0\n0\n12 0 3 0 0 3 2.7 4 3 2.7 4 3 0\n"
          "white polygon west\n0\n0\n12 0 0 0 0 0 2.7 0 3 2.7 0 3 0\n"
          "white polygon east\n0\n0\n12 4 0 0 4 3 0 4 3 2.7 4 0 2.7\n"
          "white polygon sill\n0\n0\n12 0 0 0 4 0 0 4 0 .9 0 0 .9\n"
          "white polygon head\n0\n0\n12 0 0 2.1 4 0 2.1 4 0 2.7 0 0 2.7\n"
          "white polygon jamb1\n0\n0\n12 0 0 .9 1 0 .9 1 0 2.1 0 0 2.1\n"
          "white polygon jamb2\n0\n0\n12 3 0 .9 4 0 .9 4 0 2.1 3 0 2.1\n");
    // The glow is modified by skyfunc, which gensky's output defines, so gensky.rad has to precede
    // this file on oconv's command line. The two sources of 180 degrees are the upper and the
    // lower half of the surroundings. A glow of radius 0 casts no direct light, so the room is lit
    // only through the ambient bounce.
    Write(dir.filePath("sky.rad"), "skyfunc glow sky_glow\n0\n0\n4 1 1 1 0\nsky_glow source sky\n0\n0\n4 0 0 1 180\n"
                                   "sky_glow source ground\n0\n0\n4 0 0 -1 180\n");
    // The sky is made once per room, outside the timed loops. gensky writes to its standard
    // output, so the output file has to be set before the start.
    QProcess gensky;
    gensky.setWorkingDirectory(dir.path());
    gensky.setStandardOutputFile(dir.filePath("gensky.rad"));
    gensky.start(QString::fromStdString(radiance + "/bin/gensky"), {"3", "21", "12", "-c", "-B", "55.866"});
    gensky.waitForFinished(-1);
  }
  // Both render benchmarks take their rpict arguments from here, which keeps their pictures and
  // their work the same. The eye stands near the back wall at y = 2.8 and looks slightly downwards
  // at the window; the octree comes last.
  QStringList Rpict() const {
    return {"-x", "512", "-y", "384", "-ab", "1", "-ad", "256", "-as", "64", "-vp", "2", "2.8", "1.5", "-vd", "0",
            "-1", "-0.2", "-vh", "70", "-vv", "55", "room.oct"};
  }
};

// The room, the run control and the plan are made before the loop, so an iteration measures only
// queueing the plan and waiting for its end. The steps write the same room.oct and room.hdr as the
// hand-started programs.
void BM_RenderThroughRunControl(benchmark::State& state) {
  BoxRoom room;
  RunControl control;
  RunPlan plan;
  plan.name = "bench.sh";
  plan.folder = room.dir.path().toStdString();
  plan.radianceFolder = room.radiance;
  // gensky.rad stands first because sky.rad uses the modifier it defines.
  plan.steps.push_back(lumora::Run(Command{"oconv", {"gensky.rad", "sky.rad", "room.rad"}}, "room.oct"));
  std::vector<std::string> rpict;
  for (const QString& a : room.Rpict()) rpict.push_back(a.toStdString());
  plan.steps.push_back(lumora::Run(Command{"rpict", rpict}, "room.hdr"));
  for (auto _ : state) {
    const std::optional<RunResult> r = control.WaitFor(control.Queue(plan));
    if (!r || r->outcome != RunOutcome::kDone) state.SkipWithError("the run failed");
  }
}

// The reference figure: the same two programs, folder and environment, started directly through
// QProcess. Paths and environment are prepared before the loop and are not timed.
void BM_RenderByHand(benchmark::State& state) {
  BoxRoom room;
  const QString bin = QString::fromStdString(room.radiance + "/bin/");
  const QProcessEnvironment environment = RunControl::Environment(room.radiance);
  for (auto _ : state) {
    QProcess oconv, rpict;
    for (QProcess* p : {&oconv, &rpict}) {
      p->setWorkingDirectory(room.dir.path());
      p->setProcessEnvironment(environment);
    }
    oconv.setStandardOutputFile(room.dir.filePath("room.oct"));
    oconv.start(bin + "oconv", {"gensky.rad", "sky.rad", "room.rad"});
    // rpict reads the octree that oconv writes, so it may start only after oconv has ended.
    oconv.waitForFinished(-1);
    rpict.setStandardOutputFile(room.dir.filePath("room.hdr"));
    rpict.start(bin + "rpict", room.Rpict());
    rpict.waitForFinished(-1);
    if (oconv.exitCode() != 0 || rpict.exitCode() != 0) state.SkipWithError("a program failed");
  }
}

// Builds a picture of noise, writes it once, and then times reading it from disk, finding its
// stops and tone-mapping it.
void BM_OpenPicture(benchmark::State& state) {
  RadiancePicture p;
  p.width = 1024;
  p.height = 768;
  p.rgb.resize(std::size_t(p.width) * p.height * 3);
  unsigned seed = 7;
  for (float& v : p.rgb) {
    // A generator with a fixed seed gives the same picture on every run; its unsigned overflow
    // wraps by definition. Fifteen bits are scaled to values from 0 to just under 4, so 16384
    // becomes 2.0.
    seed = seed * 1103515245u + 12345u;
    v = float((seed >> 16) & 0x7fff) / 32768.0f * 4.0f;
  }
  QTemporaryDir dir;
  const std::string path = dir.filePath("big.hdr").toStdString();
  Write(QString::fromStdString(path), RadiancePictureBytes(p));
  for (auto _ : state) {
    RadiancePicture read;
    std::string error;
    if (!ReadRadiancePictureFile(path, read, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(ToneMapped(read, AutomaticStops(read)));
  }
  state.counters["pixels"] = double(p.width) * p.height;
}

// Times only the making of the plan and its script text; no Radiance program is started.
void BM_WriteRenderSteps(benchmark::State& state) {
  ToolState s;
  s.radianceFolder = "/opt/radiance";
  s.workingFolder = "/home/user/project";
  s.scenes = {"mats.rad", "zone01.rad", "zone02.rad", "sky.rad"};
  for (int i = 1; i <= state.range(0); ++i) {
    char view[128];
    // A view is its name followed by its rpict options. The number also serves as the eye's x, so
    // view 3 is "c3 -vtv -vp 3 1 1.5 ..." and no two views are alike.
    std::snprintf(view, sizeof view, "c%d -vtv -vp %d 1 1.5 -vd 0 1 0 -vu 0 0 1 -vh 60 -vv 45", i, i);
    s.views.push_back(view);
  }
  s.imageType = kIlluminance;
  s.postType = kDaylightFactor;
  s.skyIlluminance = 10000.0f;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const RunPlan plan = RenderPlan(s, RenderMode::kFullRender, {});
    bytes = ScriptText(plan).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["views"] = double(state.range(0));
}

}  // namespace

// Real time: the work is in the Radiance programs, not in this process.
BENCHMARK(BM_RenderThroughRunControl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
// Unit, clock and minimum time have to match the line above, or the two figures could not be
// compared.
BENCHMARK(BM_RenderByHand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_OpenPicture)->Unit(benchmark::kMillisecond);
// The argument is the number of views; one view beside 29 shows how the cost grows with them.
BENCHMARK(BM_WriteRenderSteps)->Arg(1)->Arg(29)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QCoreApplication>(argc, argv); }
