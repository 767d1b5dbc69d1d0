// Wire-frame redraw of a model view: quads projected through the perspective
// view and drawn as closed polylines on a 1280 x 1024 image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/draw3d.h"

namespace {

struct Quad {
  Vector3D p[4];
};

// Walls of a block of buildings: four quads per 6 x 6 m building on a 10 m
// grid, heights stepping from 3 to 12 m.
std::vector<Quad> MakeWalls(int count) {
  std::vector<Quad> quads;
  quads.reserve(size_t(count));
  const int side = 1 + int(std::sqrt(double(count) / 4.0));
  for (int i = 0; quads.size() < size_t(count); ++i) {
    const float x0 = float(i % side) * 10000.0f, y0 = float(i / side) * 10000.0f;
    const float x1 = x0 + 6000.0f, y1 = y0 + 6000.0f, h = 3000.0f * float(1 + i % 4);
    const Vector3D c[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    for (int k = 0; k < 4 && quads.size() < size_t(count); ++k) {
      const Vector3D& a = c[k];
      const Vector3D& b = c[(k + 1) % 4];
      quads.push_back({{a, b, {b.x, b.y, h}, {a.x, a.y, h}}});
    }
  }
  return quads;
}

void BM_WireframeRedraw(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::vector<Quad> quads = MakeWalls(count);
  DrawCanvas canvas(1280, 1024);
  Draw3DClass view;
  view.AttachImage(&canvas, nullptr);
  view.width = 1280;
  view.height = 1024;
  view.modifierSource = [] { return KeyModifiers{}; };
  Vector3D mn{1e30f, 1e30f, 0}, mx{-1e30f, -1e30f, -1e30f};
  for (const Quad& q : quads) {
    for (const Vector3D& p : q.p) {
      mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), 0};
      mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    }
  }
  view.SetMinExtents(mn.x, mn.y, mn.z);
  view.SetMaxExtents(mx.x, mx.y, mx.z);
  view.ViewKey(3, 0, {});
  for (auto _ : state) {
    canvas.Image()->fill(Qt::black);
    view.SetPen(clWhite, psSolid, 1);
    for (const Quad& q : quads) {
      view.MoveTo3D(q.p[0].x, q.p[0].y, q.p[0].z);
      for (int k = 1; k <= 4; ++k) view.LineTo3D(q.p[k % 4].x, q.p[k % 4].y, q.p[k % 4].z);
    }
    benchmark::DoNotOptimize(canvas.Image()->constBits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
  state.counters["quads"] = double(count);
}
BENCHMARK(BM_WireframeRedraw)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
