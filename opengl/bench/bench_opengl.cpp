// Frames of the OpenGL view of the benchmarks' town at 1280 x 1024, on
// Mesa's software renderer under an X server (run it through
// scripts/with-xvfb): a full frame (surfaces in material colours with their
// outlines, lit), the outline frame of a drag, and the model canvas's full
// redraw of the same town for comparison.
//
//   scripts/with-xvfb build/opengl/bench_opengl
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>

#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <map>
#include <memory>

#include "canvas/bench/bench_town.h"
#include "canvas/canvas3d.h"
#include "common/sun_position.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_scene.h"
#include "opengl/gl_scene_source.h"
#include "opengl/gl_grid_data.h"
#include "opengl/gl_stencil_shadows.h"
#include "opengl/gl_sun_animation.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "opengl/offscreen_target.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// Eight materials of their own colours.
class TownMaterials : public ElementProperties {
 public:
  float GetElementProperty(int, int) const override { return 0.0f; }
  int32_t GetElementColour(int element, int) const override { return 0x203040 + (element % 8) * 0x161A1C; }
  float ColourToReflectance(int32_t, float) const override { return 0.5f; }
};

// The town, the model canvas's view of it and the OpenGL view taken from it.
struct Town {
  explicit Town(int count) {
    bench::BuildTown(model, count, {.radius = 1200.0f, .rise = 1500.0f, .colouredZones = true});
    for (int i = 0; i < count; ++i) model.objects[i].material = i % 8;
    canvas.SetCanvasSize(kWidth, kHeight);
    canvas.sketch = &sketch;
    UpdateCanvasExtents(model, canvas, nullptr);
    canvas.view.eyeDistance = 2.0f;
    canvas.view.azimuth = -0.6f;
    canvas.view.tilt = -0.45f;  // looking down on the model
    canvas.view.fillFactor = 0.95f;
    canvas.ViewKey(kPerspective, 0, KeyModifiers{});
  }
  Model3DClass model;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
};

struct GLTown : Town {
  explicit GLTown(int count) : Town(count), target(kWidth, kHeight) {
    SetElementProperties(&materials);
    gl.CreateContext(&target);
    scene = std::make_unique<GLScene>(gl, model, host, feedback);
    scene->sun = &sun;
    gl.renderScene = [this](int reason) { return scene->RenderScene(reason); };
    gl.scene = &source;
    gl.modifierSource = [] { return KeyModifiers{}; };
    sun.SetDayAndHour(172, 10.0f);
    const GLStartCamera c = StartCameraFromCanvas(canvas, 0x808080);
    gl.view.fieldOfView = 30.0f;
    gl.view.fitFactor = 0.65f;
    gl.SetCamera(kGLPerspective, c.azimuth, c.altitude, c.distance, 1.0f, c.target, c.extentsMin, c.extentsMax,
                 c.gridStep);
    FitViewToModel(gl, source, c.gridStep, false);
    gl.UpdateDepthRange();
    gl.view.surfaceMode = kGLColourMaterial;
    gl.view.outlineMode = kGLColourBackground;
    gl.view.displayFlags = kGLShade;
  }
  ~GLTown() {
    gl.ReleaseContext();
    SetElementProperties(nullptr);
  }
  // One frame, waited for: the software renderer draws behind the calls.
  bool Frame(int reason) {
    const int done = gl.Redraw(reason);
    target.MakeCurrent();
    glFinish();
    return done == 1;
  }
  OffscreenGLTarget target;
  TownMaterials materials;
  DrawGLClass gl;
  GLSceneHost host;
  std::atomic<int> stop{0};
  WorkFeedback feedback{stop};
  SunPositionClass sun;
  ModelSceneSource source{model};
  std::unique_ptr<GLScene> scene;
};

void Keep(GLTown& town, const char* variable) {
  if (const char* file = std::getenv(variable)) town.gl.GrabImage().save(file);
}

void BM_GLFullFrame(benchmark::State& state) {
  GLTown town(int(state.range(0)));
  if (!town.target.ContextReady()) {
    state.SkipWithError(town.target.ContextProblem().c_str());
    return;
  }
  town.Frame(1);  // the batches are made once, with the model
  for (auto _ : state)
    if (!town.Frame(1)) state.SkipWithError("the frame was not drawn");
  Keep(town, "ORIELUX_BENCH_PICTURE");
  state.counters["objects"] = double(state.range(0));
  state.counters["batches_made"] = double(town.scene->batchesMade);
}
BENCHMARK(BM_GLFullFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The outline frame while the view is dragged round the town.
void BM_GLFastFrame(benchmark::State& state) {
  GLTown town(int(state.range(0)));
  if (!town.target.ContextReady()) {
    state.SkipWithError(town.target.ContextProblem().c_str());
    return;
  }
  town.Frame(0);
  for (auto _ : state) {
    town.gl.view.azimuth += 0.01f;
    town.gl.PlaceEye(1.0f);
    if (!town.Frame(0)) state.SkipWithError("the frame was not drawn");
  }
  Keep(town, "ORIELUX_BENCH_FAST_PICTURE");
  state.counters["objects"] = double(state.range(0));
  state.counters["batches_made"] = double(town.scene->batchesMade);
}
BENCHMARK(BM_GLFastFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A full frame with stencil shadows of every building.
void BM_GLShadowFrame(benchmark::State& state) {
  GLTown town(int(state.range(0)));
  if (!town.target.ContextReady()) {
    state.SkipWithError(town.target.ContextProblem().c_str());
    return;
  }
  GLStencilShadows shadows(town.gl, *town.scene, town.model, town.feedback);
  shadows.sun = &town.sun;
  town.scene->layers.stencilShadows = [&shadows](DrawGLClass&, bool) { return shadows.Draw(false); };
  town.gl.view.displayFlags |= kGLShadows;
  town.Frame(1);
  for (auto _ : state)
    if (!town.Frame(1)) state.SkipWithError("the frame was not drawn");
  Keep(town, "ORIELUX_BENCH_SHADOW_PICTURE");
  state.counters["objects"] = double(state.range(0));
  state.counters["volumes"] = double(shadows.volumesDrawn);
}
BENCHMARK(BM_GLShadowFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A value volume of 50 x 50 x 20 cells over the town as cubes, back to
// front; one colour a cell, or (smooth) each corner its own.
void VolumeFrame(benchmark::State& state, bool smooth) {
  GLTown town(1000);
  if (!town.target.ContextReady()) {
    state.SkipWithError(town.target.ContextProblem().c_str());
    return;
  }
  BaseGridClass grid;
  const Vector3D lo = town.gl.view.extentsMin, hi = town.gl.view.extentsMax;
  grid.SetExtents(lo.x, lo.y, 0.0f, hi.x, hi.y, std::max(hi.z, 3000.0f));
  grid.Resize(50, 50, 20);
  if (grid.Init3DData(50, 50, 20) <= 0) {
    state.SkipWithError("the volume could not be made");
    return;
  }
  for (int ix = 0; ix < 50; ++ix)
    for (int iy = 0; iy < 50; ++iy)
      for (int iz = 0; iz < 20; ++iz)
        grid.cells[std::size_t(grid.Cell3DIndex(ix, iy, iz))].value[0] = float((ix * 7 + iy * 3 + iz * 5) % 100);
  grid.volumeMode = kVolumeSlice;
  if (smooth) grid.header.displayFlags |= kGridShowContours;
  else grid.header.displayFlags &= ~kGridShowContours;
  LegendClass legend;
  legend.SetRange(0.0f, 100.0f, 10.0f, 10);
  town.gl.SetOption(kGLOptShowGrid | kGLOptGridCubes, true);
  town.scene->layers.analysisData = [&](DrawGLClass& gl, int) { return DrawGridDataGL(gl, grid, legend, town.feedback); };
  town.Frame(1);
  for (auto _ : state)
    if (!town.Frame(1)) state.SkipWithError("the frame was not drawn");
  Keep(town, smooth ? "ORIELUX_BENCH_SMOOTH_VOLUME_PICTURE" : "ORIELUX_BENCH_VOLUME_PICTURE");
  state.counters["cells"] = double(grid.cells.size());
}
void BM_GLVolumeFrame(benchmark::State& state) { VolumeFrame(state, false); }
BENCHMARK(BM_GLVolumeFrame)->Arg(50000)->Unit(benchmark::kMillisecond);
void BM_GLVolumeFrameSmooth(benchmark::State& state) { VolumeFrame(state, true); }
BENCHMARK(BM_GLVolumeFrameSmooth)->Arg(50000)->Unit(benchmark::kMillisecond);

// One hourly sun animation at speed 1 with shadows: the pass of 2.5 s and
// its 0.5 s pause, whatever a frame costs.
void BM_GLHourlyAnimation(benchmark::State& state) {
  GLTown town(int(state.range(0)));
  if (!town.target.ContextReady()) {
    state.SkipWithError(town.target.ContextProblem().c_str());
    return;
  }
  GLStencilShadows shadows(town.gl, *town.scene, town.model, town.feedback);
  shadows.sun = &town.sun;
  town.scene->layers.stencilShadows = [&shadows](DrawGLClass&, bool) { return shadows.Draw(false); };
  town.gl.view.displayFlags |= kGLShadows;
  town.Frame(1);
  GLSunAnimation a;
  a.redraw = [&town] { town.Frame(1); };
  a.wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  for (auto _ : state) a.Hourly(town.sun, 1);
  state.counters["frames"] = double(a.frames);
  state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_GLHourlyAnimation)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The model canvas's full redraw of the same town, for comparison.
void BM_CanvasRedrawSameModel(benchmark::State& state) {
  Town town(int(state.range(0)));
  for (auto _ : state) {
    town.canvas.Redraw(1);
    benchmark::DoNotOptimize(town.canvas.canvas->Image()->constBits());
  }
  state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_CanvasRedrawSameModel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A real X server (Xvfb) gives the software renderer a context.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // The software renderer's threads: one a core this program may run on.
  cpu_set_t cores;
  if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS") && sched_getaffinity(0, sizeof cores, &cores) == 0)
    qputenv("LP_NUM_THREADS", QByteArray::number(CPU_COUNT(&cores)));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
