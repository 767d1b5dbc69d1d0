#pragma once
// What the tests of the grid analyses over sun and weather share: a fresh
// model with the test elements, its ray engine, a site, an empty weather
// year to fill, a grid with its legend, and the run's feedback, wired into
// an analysis' context.
#include <atomic>
#include <memory>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

struct InsolationScene {
  // The grid is nx x ny x nz nodes.
  InsolationScene(int nx, int ny, int nz) : t(nx, ny, nz), feedback(flag) {
    raytest::ResetModel(model);
    engine.SetModel(&model);
    climate = std::make_unique<LocationData>();
  }
  // Points the context's model, engine, grid, legend, site, weather and
  // feedback at the scene's.
  template <class Context>
  void Wire(Context& c) {
    c.model = &model;
    c.engine = &engine;
    c.grid = &t.grid;
    c.legend = &t.legend;
    c.site = &site;
    c.climate = climate.get();
    c.feedback = &feedback;
  }

  raytest::ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass engine;
  SunPositionClass site;
  std::unique_ptr<LocationData> climate;
  TestGrid t;
  std::atomic<int> flag{0};
  WorkFeedback feedback;
};
