/*
 * Gives the acoustic tests their two starting points: a box room with one point speaker, and a ray
 * store filled by hand without tracing.
 */
#include "analysis/acoustics/tests/support/acoustic_scene.h"

namespace acoustictest {

BoxRoom::BoxRoom(const Vector3D& size, const Vector3D& at, float alpha) {
  raytest::ResetModel(model);
  zone = raytest::AddZone(model, "Hall");
  firstFace = raytest::AddBox(model, zone, {0, 0, 0}, size);
  speaker = raytest::AddObjectWithNodes(model, zone, kSpeaker, kObjPoint, {at});
  absorption = ObjectAbsorption::Uniform(model.GetObjectCount(), alpha);
}

RayManagementClass StoreWithRays(std::initializer_list<int> nodesPerRay) {
  RayManagementClass s;
  s.AllocateBuffers();
  int r = 0;
  for (int n : nodesPerRay) {
    // Each ray opens with a start entry of object -1, so n = 2 passes three hits.
    std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}};
    for (int k = 0; k < n; ++k) hits.push_back({k, {1000.0f * float(r + 1), 100.0f * float(k), 0.0f}});
    s.AddRay(hits, n, 1025);
    ++r;
  }
  return s;
}

}  // namespace acoustictest
