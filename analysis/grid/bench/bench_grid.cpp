// The grid's costly paths against their size: drawing a shaded grid with
// contours and the legend, saving and loading a volume, and trilinear
// sampling.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "common/draw3d.h"
#include "common/random15.h"

namespace {

// Text needs a GUI application; the benchmarks make one without a display.
void EnsureApplication() {
  // Qt allows one application object per process, so the first call makes it and later calls reuse
  // it. Qt also keeps referring to argc and argv for the application's lifetime, which is why they
  // are static.
  static QGuiApplication* app = [] {
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = {name, nullptr};
    // Has to come before the constructor, which reads the variable to choose the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

// Fills the grid with a smooth peak and a ripple, so that contours curve. At x = 0.4, y = 0.5 the
// value is 100 + 20 * sin(3.6) * cos(3.5), about 108.3. Rows and columns must each number at least
// two, as the scaling divides by one less.
void FillHill(BaseGridClass& g) {
  for (int r = 0; r < g.header.rows; ++r)
    for (int c = 0; c < g.header.cols; ++c) {
      const float x = float(c) / float(g.header.cols - 1), y = float(r) / float(g.header.rows - 1);
      g.SetValue(c, r, 100.0f * std::exp(-6.0f * ((x - 0.4f) * (x - 0.4f) + (y - 0.5f) * (y - 0.5f))) +
                           20.0f * std::sin(9.0f * x) * std::cos(7.0f * y), 0);
    }
}

void BM_GridDraw(benchmark::State& state) {
  EnsureApplication();
  const int n = int(state.range(0));
  BaseGridClass g;
  LegendClass legend;
  g.legend = &legend;
  g.Resize(n, n, 2);
  FillHill(g);
  g.header.displayFlags = kGridShowShading | kGridShowContours | kGridShowAverage;
  // The contour step below is a hundredth of the display range, so the range has to be settled
  // first, and that after FillHill has set the values.
  g.AutoRange(1.0f);
  // A hundred contour levels over the range.
  g.header.contourStep = (g.header.displayMax - g.header.displayMin) / 100.0f;
  DrawCanvas canvas(1280, 1024);
  Draw3DClass d;
  d.AttachImage(&canvas, nullptr);
  d.width = 1280;
  d.height = 1024;
  d.SetMinExtents(3000, 2000, 0);
  d.SetMaxExtents(13000, 8000, 3000);
  d.ViewKey(kPlan, 0, KeyModifiers{});
  g.canvas = &d;
  for (auto _ : state) {
    // The image is wiped and the legend invalidated before each draw, so no frame builds on the
    // one before.
    canvas.Image()->fill(Qt::white);
    legend.Invalidate();
    g.Draw();
    canvas.Flush();
    benchmark::DoNotOptimize(canvas.Image()->constBits());
  }
  // Items are grid points, 40000 a frame for n = 200; the 64-bit cast keeps the product from
  // overflowing int.
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}
BENCHMARK(BM_GridDraw)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_GridVolumeFile(benchmark::State& state) {
  const int n = int(state.range(0));
  BaseGridClass g;
  g.Resize(n, n, n);
  g.Init3DData(n, n, n);
  // 977 is prime and divides none of the grid sizes, so neighbouring rows hold different values,
  // and whole numbers this small are exact in a float.
  for (size_t i = 0; i < g.cells.size(); ++i) g.cells[i].value[0] = float(i % 977);
  const std::string path = (std::filesystem::temp_directory_path() / "bench_volume.grd").string();
  // Kept across iterations, so from the second one on the load replaces a volume that is already
  // there.
  BaseGridClass loaded;
  for (auto _ : state) {
    g.WriteGridFile(path);
    loaded.LoadFile(path, kLoadReplace);
    benchmark::DoNotOptimize(loaded.cells.data());
  }
  std::filesystem::remove(path);
  // A cell written and read back counts as one item, so the rate covers saving and loading
  // together.
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}
BENCHMARK(BM_GridVolumeFile)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_TrilinearSample(benchmark::State& state) {
  const int samples = int(state.range(0));
  BaseGridClass g;
  g.Resize(40, 30, 20);
  g.Init3DData(40, 30, 20);
  for (size_t i = 0; i < g.cells.size(); ++i) g.cells[i].value[1] = float(i % 101);
  Random15 random(12345);
  // The points are drawn before the timed loop, so the cost of the random numbers stays out of the
  // result.
  std::vector<Vector3D> points(static_cast<size_t>(samples));
  for (Vector3D& p : points)
    p = Vector3D(4000.0f + 8000.0f * random.NextFraction(), 2500.0f + 5000.0f * random.NextFraction(),
                 3600.0f * random.NextFraction());
  for (auto _ : state) {
    // The sum is handed to DoNotOptimize so that the compiler cannot drop the sampling; a double
    // loses little precision over a million additions.
    double sum = 0.0;
    for (const Vector3D& p : points) {
      float v = 0.0f;
      g.Sample3D(p.x, p.y, p.z, &v, 1);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(samples));
}
BENCHMARK(BM_TrilinearSample)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
