#pragma once
// A room for the acoustic tests: a closed box of six surfaces and a point
// speaker inside it, built through the model's own API, with one absorption
// coefficient on every face.
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace acoustictest {

struct BoxRoom {
  // A box from the origin to `size` (mm) with the speaker at `speaker`.
  BoxRoom(const Vector3D& size, const Vector3D& speaker, float alpha = 0.2f);
  Model3DClass model;
  raytest::ScopedTestElements elements;
  AnalysisClass analysis{&model};
  ObjectAbsorption absorption;
  int zone = 0;
  int firstFace = 0;
  int speaker = -1;
};

// A store with rays of the given node counts; node k of ray r at
// (1000 (r + 1), 100 k, 0), object k.
RayManagementClass StoreWithRays(std::initializer_list<int> nodesPerRay);

}  // namespace acoustictest
