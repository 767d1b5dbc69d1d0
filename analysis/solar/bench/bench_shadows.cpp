// The shadow display of the model view at 1280 x 1024 in the axonometric
// view: N casters (standing panels and canopies over a site) onto 100
// tagged ground tiles, and a town of houses whose every roof, wall and plot
// takes shadows, by polygon count (through the index of the casters and
// through the plain walk of every caster for every receiver); a full redraw
// of shadows with the sun in the afternoon; and the wind rose drawn on the
// canvas.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <utility>
#include <vector>

#include "analysis/solar/shadow_display.h"
#include "common/wind_rose.h"
#include "analysis/solar/wind_rose_drawing.h"
#include "common/draw3d.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/bench_main.h"

namespace {

constexpr float kSite = 100000.0f;

struct ShadowScene {
  explicit ShadowScene(int casters) : canvas(1280, 1024) {
    raytest::ResetModel(model);
    model.backgroundColour = 0xFFFFFF;
    const int zone = raytest::AddZone(model, "Site");
    // 10 x 10 tiles of ground that receive shadows.
    const float tile = kSite / 10.0f;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        const int t = raytest::AddRectangle(model, zone, kRoof, 0, 0.0f, i * tile, j * tile, (i + 1) * tile, (j + 1) * tile);
        model.SetObjectState(t, kTagShaded);
      }
    raytest::TestRandom random(99);
    for (int k = 0; k < casters; ++k) {
      const float x = random.Uniform(2000.0f, kSite - 6000.0f), y = random.Uniform(2000.0f, kSite - 6000.0f);
      const float w = random.Uniform(1000.0f, 4000.0f), h = random.Uniform(1500.0f, 6000.0f);
      if (k % 3 == 0)
        raytest::AddRectangle(model, zone, kRoof, 0, h, x, y, x + w, y + w);  // a canopy
      else
        raytest::AddRectangle(model, zone, kWall, k % 2 ? 1 : 2, k % 2 ? x : y, k % 2 ? y : x, 0.0f,
                              (k % 2 ? y : x) + w, h);  // a standing panel
    }
    canvas.Image()->fill(Qt::white);
    d.AttachImage(&canvas, nullptr);
    d.width = 1280;
    d.height = 1024;
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(kSite, kSite, 8000);
    d.SetGridSpacing(1000);
    d.ViewKey(kAxonometric, 0, KeyModifiers{});
    sun.SetLocation(51.5f * 0.017453292f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 15.0f);
  }
  raytest::ScopedTestElements elements;
  Model3DClass model;
  DrawCanvas canvas;
  Draw3DClass d;
  SunPositionClass sun;
  ShadowSettings settings;
  ShadowDisplay display{model, d, sun, settings};
};

void BM_ShadowRedrawSite(benchmark::State& state) {
  ShadowScene s(int(state.range(0)));
  for (auto _ : state) {
    s.canvas.Image()->fill(Qt::white);
    benchmark::DoNotOptimize(s.display.DrawShadows(0));
    s.canvas.Flush();
  }
  state.counters["polygons"] = s.display.polygonsDrawn;
  state.counters["receivers"] = s.display.receiversCounted;
}
BENCHMARK(BM_ShadowRedrawSite)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// Houses of eight polygons on a square grid of 14 m plots: the plot, a box
// of floor, roof and four walls 3 to 6 m high, and a window in the south
// wall. The plots take shadows (with `everySurface` the roofs and walls
// too).
struct TownScene {
  TownScene(int polygons, bool everySurface) : canvas(1280, 1024) {
    raytest::ResetModel(model);
    model.backgroundColour = 0xFFFFFF;
    const int zone = raytest::AddZone(model, "Town");
    const int houses = std::max(1, polygons / 8);
    int side = 1;
    while (side * side < houses) ++side;
    std::vector<std::pair<int, int>> windows;
    for (int h = 0; h < houses; ++h) {
      const float x = float(h % side) * 14000.0f, y = float(h / side) * 14000.0f;
      const int plot = raytest::AddRectangle(model, zone, kRoof, 0, 0.0f, x, y, x + 14000.0f, y + 14000.0f);
      model.SetObjectState(plot, kTagShaded);
      const float height = 3000.0f + 1000.0f * float(h % 4);
      const int first = raytest::AddBox(model, zone, {x + 3000, y + 4000, 0}, {x + 11000, y + 10000, height});
      if (everySurface)
        for (int k = 1; k < 6; ++k) model.SetObjectState(first + k, kTagShaded);
      const float wy = y + 4000.0f;
      const int window = raytest::AddSurface(
          model, zone, kWindow, {{x + 5000, wy, 900}, {x + 8000, wy, 900}, {x + 8000, wy, 2100}, {x + 5000, wy, 2100}});
      windows.emplace_back(first + 2, window);
    }
    // Linked as the window dialog links them, then one geometry pass.
    for (const auto& [wall, window] : windows) {
      ObjectData& c = model.objects[window];
      c.flags |= kObjLinkedChild | kObjHeldInPlane;
      c.link = wall;
      model.objects[wall].flags |= kObjHasChildren;
    }
    model.UpdateAllObjectGeometry();
    canvas.Image()->fill(Qt::white);
    d.AttachImage(&canvas, nullptr);
    d.width = 1280;
    d.height = 1024;
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(float(side) * 14000.0f, float(side) * 14000.0f, 6000);
    d.SetGridSpacing(1000);
    d.ViewKey(kAxonometric, 0, KeyModifiers{});
    sun.SetLocation(51.5f * 0.017453292f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 15.0f);
  }
  raytest::ScopedTestElements elements;
  Model3DClass model;
  DrawCanvas canvas;
  Draw3DClass d;
  SunPositionClass sun;
  ShadowSettings settings;
  ShadowDisplay display{model, d, sun, settings};
};

void RedrawTown(benchmark::State& state, bool indexed, bool everySurface) {
  TownScene s(int(state.range(0)), everySurface);
  s.display.indexed = indexed;
  for (auto _ : state) {
    s.canvas.Image()->fill(Qt::white);
    benchmark::DoNotOptimize(s.display.DrawShadows(0));
    s.canvas.Flush();
  }
  state.counters["objects"] = s.model.GetObjectCount();
  state.counters["receivers"] = s.display.receiversCounted;
  state.counters["polygons drawn"] = s.display.polygonsDrawn;
}

void BM_ShadowRedraw(benchmark::State& state) { RedrawTown(state, true, false); }
BENCHMARK(BM_ShadowRedraw)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_ShadowRedrawEverySurface(benchmark::State& state) { RedrawTown(state, true, true); }
BENCHMARK(BM_ShadowRedrawEverySurface)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every caster for every receiver, for comparison at the sizes it can finish.
void BM_ShadowRedrawPlainWalk(benchmark::State& state) { RedrawTown(state, false, false); }
BENCHMARK(BM_ShadowRedrawPlainWalk)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
void BM_ShadowRedrawEverySurfacePlainWalk(benchmark::State& state) { RedrawTown(state, false, true); }
BENCHMARK(BM_ShadowRedrawEverySurfacePlainWalk)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_WindRoseDrawing(benchmark::State& state) {
  DrawCanvas canvas(1280, 1024);
  Draw3DClass d;
  d.AttachImage(&canvas, nullptr);
  d.width = 1280;
  d.height = 1024;
  d.SetMinExtents(-30000, -30000, 0);
  d.SetMaxExtents(30000, 30000, 3000);
  d.ViewKey(kPlan, 0, KeyModifiers{});
  WindRose rose;
  for (int dir = 0; dir < WindRose::kDirections; ++dir)
    for (int c = 0; c < WindRose::kSpeedClasses; ++c) rose.shares[dir][c] = 0.005f, rose.values[dir][c] = float(dir + c);
  rose.maximum = 25.0f;
  WindRoseText text;
  for (auto _ : state) {
    canvas.Image()->fill(Qt::white);
    benchmark::DoNotOptimize(DrawWindRose(rose, d, text));
    canvas.Flush();
  }
}
BENCHMARK(BM_WindRoseDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
