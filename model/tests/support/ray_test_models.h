#pragma once
// Models for the geometry and ray tests, built through the model's own API:
// boxes, rooms with windows, houses with zones and roofs, sites with
// buildings, and random surfaces from a fixed seed.
#include <cstdint>
#include <map>
#include <vector>

#include "common/vector3d.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace raytest {

// Element properties by element index: transparency, radius, specularity,
// colour; reflectance = the colour's mean channel / 255 x (1 - transparency).
class TestElements : public ElementProperties {
 public:
  struct Element {
    float transparency = 0.0f;
    float radius = 0.0f;
    float specularity = 0.0f;
    int32_t colour = 0x808080;
  };
  std::map<int, Element> elements;

  float GetElementProperty(int element, int property) const override;
  int32_t GetElementColour(int element, int side) const override;
  float ColourToReflectance(int32_t colour, float transparency) const override;
};

// Element indices used by the builders.
enum TestMaterial : int { kOpaque = 0, kGlass = 1, kHalfGlass = 2, kLightBulb = 3 };
// Installs a TestElements with the materials above for the life of the object.
class ScopedTestElements {
 public:
  ScopedTestElements();
  ~ScopedTestElements();
  TestElements elements;
};

// A fresh empty model.
void ResetModel(Model3DClass& m);
int AddZone(Model3DClass& m, const char* name, int32_t flags = 0);
// A closed planar surface with the nodes in the given order; geometry updated.
int AddSurface(Model3DClass& m, int zone, int type, const std::vector<Vector3D>& points,
               int material = kOpaque);
// Any object with the given flags and nodes; geometry updated.
int AddObjectWithNodes(Model3DClass& m, int zone, int type, int32_t flags,
                       const std::vector<Vector3D>& points, int material = kOpaque);
// A rectangle in the plane of the given axis (0: z = w, 1: x = w, 2: y = w)
// from (u0, v0) to (u1, v1), anticlockwise seen from the positive axis.
int AddRectangle(Model3DClass& m, int zone, int type, int axis, float w, float u0, float v0, float u1,
                 float v1, int material = kOpaque);
// Links an opening into its parent in the parent's plane and updates both.
void LinkOpening(Model3DClass& m, int parent, int child);
// Six surfaces round a box: floor, roof and four walls; normals outwards.
// Returns the first object.
int AddBox(Model3DClass& m, int zone, const Vector3D& lo, const Vector3D& hi);

// Sample-like models.
void BuildBoxRoomWithWindow(Model3DClass& m);
void BuildHouse(Model3DClass& m);
void BuildSite(Model3DClass& m, int buildings, uint32_t seed);
// count random quadrilaterals and triangles in a cube of the given size,
// some of them glazing.
void BuildRandomModel(Model3DClass& m, int count, uint32_t seed, float size = 100000.0f);

// A small deterministic generator for test data.
class TestRandom {
 public:
  explicit TestRandom(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() % 1000000) / 1000000.0f; }

 private:
  uint32_t state_;
};

}  // namespace raytest
