#pragma once
// Rebuilds the node and object tables in one pass from a plan: objects to
// remove and, per object, the new order of its nodes (kept old nodes and new
// plain nodes). Operations that insert and delete thousands of nodes or
// objects (merging triangles) use it instead of one table shift per change;
// every index that names a node or an object is re-pointed exactly as the
// single-step insertion and deletion do.
#include <cstdint>
#include <vector>

#include "common/vector3d.h"
#include "model/model3d.h"

struct NodeTablePlan {
  explicit NodeTablePlan(const Model3DClass& m)
      : sequences(size_t(m.objects.Count())), changed(size_t(m.objects.Count()), 0),
        removed(size_t(m.objects.Count()), 0) {}
  // Per object with `changed` set: an entry >= 0 keeps that old node (of
  // any object), an entry < 0 is a new plain node at positions[-entry - 1].
  std::vector<std::vector<int32_t>> sequences;
  std::vector<char> changed;
  std::vector<char> removed;
  std::vector<Vector3D> positions;
};

// Applies the plan; false (model unchanged, message shown) when the node
// table cannot grow. The geometry of changed objects is left to the caller;
// parents that lost a child are recomputed.
bool ApplyNodeTablePlan(Model3DClass& model, const NodeTablePlan& plan);
