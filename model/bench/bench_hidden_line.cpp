// Hidden-line redraw of a whole model (ground outline and every object) in a
// 1280 x 1024 perspective view, sampled at the sketch step of sketch mode 1:
// blocks of buildings (six surfaces each) and random surfaces, by object
// count, with the lines of sight through the ray index and, for the smaller
// models, through the walk over every surface.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "common/draw3d.h"
#include "model/analysis.h"
#include "model/bench/bench_models.h"
#include "model/hidden_line.h"

namespace {

// Boxes of 6 x 6 m on a 10 m grid, 3 to 12 m high: floor, roof, four walls.
void BuildBlocks(Model3DClass& m, int objects) {
  m.modified = 0;
  m.NewModel();
  std::string name = "Blocks";
  const int zone = m.AddZone(name);
  // Rounded up to whole boxes, so the model can hold a few more objects than asked for: 250 gives
  // 42 boxes, which are 252 objects.
  const int boxes = (objects + 5) / 6;
  // Finds the smallest square grid that holds all the boxes: 42 boxes need a side of 7, with the
  // last places left empty.
  int side = 1;
  while (side * side < boxes) ++side;
  for (int i = 0; i < boxes; ++i) {
    const float x0 = float(i % side) * 10000.0f, y0 = float(i / side) * 10000.0f;
    const float x1 = x0 + 6000.0f, y1 = y0 + 6000.0f, h = 3000.0f * float(1 + i % 4);
    const int32_t f = kObjSurface | kObjClosed;
    // In all six surfaces the nodes run so that the right-hand normal points out of the box: down
    // for this floor, up for the roof. Keep that order when changing a corner.
    bench::AppendObject(m, zone, kFloor, f, {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
    bench::AppendObject(m, zone, kRoof, f, {{x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}});
    bench::AppendObject(m, zone, kWall, f, {{x0, y0, 0}, {x1, y0, 0}, {x1, y0, h}, {x0, y0, h}});
    bench::AppendObject(m, zone, kWall, f, {{x1, y1, 0}, {x0, y1, 0}, {x0, y1, h}, {x1, y1, h}});
    bench::AppendObject(m, zone, kWall, f, {{x0, y1, 0}, {x0, y0, 0}, {x0, y0, h}, {x0, y1, h}});
    bench::AppendObject(m, zone, kWall, f, {{x1, y0, 0}, {x1, y1, 0}, {x1, y1, h}, {x1, y0, h}});
  }
  // The objects were appended as bare records, so their geometry is computed here once all of them
  // are in place.
  for (int i = 0; i < m.objects.Count(); ++i) m.UpdateObjectGeometry(i);
}

// The engine is given the model's address and the view the canvas's, so a scene must stay where it
// was built. Members are destroyed in reverse order, which lets the engine go before its model.
struct Scene {
  Model3DClass model;
  std::unique_ptr<AnalysisClass> engine;
  DrawCanvas canvas{1280, 1024};
  Draw3DClass view;
};

// Builds a scene on first request and keeps it until the program ends, so the indexed and walk
// cases with the same kind and count draw the same model. Kind 0 is the blocks, any other the
// random surfaces.
Scene& SceneOf(int kind, int objects) {
  static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[{kind, objects}];
  if (!s) {
    s = std::make_unique<Scene>();
    if (kind == 0) {
      BuildBlocks(s->model, objects);
    } else {
      bench::BuildRandomSurfaces(s->model, objects, 12345);
    }
    s->engine = std::make_unique<AnalysisClass>(&s->model);
    // The bounds start inside out, so the first node sets both ends on each axis.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < s->model.nodes.Count(); ++i) {
      const Vector3D& p = s->model.nodes[i].position;
      const float c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], c[a]);
        hi[a] = std::max(hi[a], c[a]);
      }
    }
    s->view.AttachImage(&s->canvas, nullptr);
    s->view.width = 1280;
    s->view.height = 1024;
    s->view.SetMinExtents(lo[0], lo[1], lo[2]);
    s->view.SetMaxExtents(hi[0], hi[1], hi[2]);
    s->view.ViewKey(kPerspective, 0, KeyModifiers{});
  }
  return *s;
}

void Redraw(benchmark::State& state, int kind, CandidateSearch search) {
  const int objects = int(state.range(0));
  Scene& s = SceneOf(kind, objects);
  HiddenLineDrawing h(s.model, s.view, s.engine.get());
  h.SetCandidateSearch(search);
  h.SetStepFromView(1);
  h.feedback.escape = [] { return 0; };
  // Called on every run and not just when the scene is built, because building another scene in
  // between moves the geometry revision on. Done before the loop, it keeps an index rebuild out of
  // the timed iterations.
  s.engine->PrepareRayIndex();
  for (auto _ : state) {
    // Each pass starts from a blank image; the fill is part of the measured time.
    s.canvas.Image()->fill(Qt::white);
    h.DrawGridOutlineHidden();
    for (int o = 0; o < s.model.objects.Count(); ++o) h.DrawObjectHidden(o);
  }
  // The real number of objects, which for blocks may exceed the argument.
  state.counters["objects"] = double(s.model.objects.Count());
  state.SetItemsProcessed(state.iterations() * s.model.objects.Count());
}

void BM_HiddenLineBlocks(benchmark::State& state) { Redraw(state, 0, CandidateSearch::kIndexed); }
void BM_HiddenLineBlocksWalk(benchmark::State& state) { Redraw(state, 0, CandidateSearch::kBruteForce); }
void BM_HiddenLineRandom(benchmark::State& state) { Redraw(state, 1, CandidateSearch::kIndexed); }
void BM_HiddenLineRandomWalk(benchmark::State& state) { Redraw(state, 1, CandidateSearch::kBruteForce); }

BENCHMARK(BM_HiddenLineBlocks)->Arg(250)->Arg(1000)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenLineBlocksWalk)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenLineRandom)->Arg(250)->Arg(1000)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenLineRandomWalk)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
