#pragma once
// The benchmarks' town: closed ten-sided surfaces on a square grid 1.5 m
// apart, in 16 zones, their heights varying so that the views overlap them.
#include <cmath>
#include <string>

#include "model/model3d.h"

namespace bench {

constexpr int kTownNodesPerObject = 10;

struct TownShape {
  float radius = 600.0f;       // of each surface
  float rise = 0.0f;           // the node at angle a is lifted by rise sin a
  bool colouredZones = false;  // each zone its own colour
};

inline void BuildTown(Model3DClass& model, int count, const TownShape& shape) {
  constexpr int kNodesPerObject = kTownNodesPerObject;
  model.NewModel();
  for (int z = 1; z <= 16; ++z) {
    std::string name = "Zone " + std::to_string(z);
    const int zone = model.AddZone(name);
    if (shape.colouredZones) model.zones[zone].color = int32_t(0x404040 + z * 0x0B0D07);
  }
  const int nodes = count * kNodesPerObject;
  model.nodes.Resize(nodes + 16);
  model.nodes.SetCount(nodes);
  model.objects.Resize(count + 16);
  model.objects.SetCount(count);
  const int side = int(std::ceil(std::sqrt(double(count))));
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    o.Reset();
    o.type = kWall;
    o.flags = kObjSurface | kObjClosed;
    o.zone = 1 + i % 16;
    o.firstNode = i * kNodesPerObject;
    o.lastNode = o.firstNode + kNodesPerObject;
    const float cx = float(i % side) * 1500.0f, cy = float(i / side) * 1500.0f;
    const float h = float((i * 37) % 11) * 300.0f;
    for (int k = 0; k < kNodesPerObject; ++k) {
      NodeData& n = model.nodes[o.firstNode + k];
      n = NodeData::Default();
      const float a = float(k) * 6.2831853f / kNodesPerObject;
      n.position = {cx + shape.radius * std::cos(a), cy + shape.radius * std::sin(a), h + shape.rise * std::sin(a)};
    }
    o.center = {cx, cy, h};
    o.normal = {0.0f, 0.0f, 1.0f};
  }
}

}  // namespace bench
