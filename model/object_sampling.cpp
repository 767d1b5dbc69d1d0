#include "model/object_sampling.h"

#include <algorithm>

#include "common/geometry.h"
#include "common/random15.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

ObjectSampleIterator::ObjectSampleIterator(Model3DClass& model, AnalysisClass& analysis, bool scaled)
    : model_(model), analysis_(analysis), scaled_(scaled) {}

Vector3D ObjectSampleIterator::Node(int k) const {
  return model_.GetNodePosition(model_.objects[object_].firstNode + k);
}

void ObjectSampleIterator::Deliver(const Vector3D& p) { analysis_.currentPoint() = p; }

int ObjectSampleIterator::GetSamplePoint(int a, float density) {
  if (a >= 0) return model_.IsValidObject(a) ? Start(a, density) : 0;
  if (nodeCount_ < 0 || !model_.IsValidObject(object_)) return 0;
  ++calls_;
  if (scaled_ && density < 0.0f) {
    if (centreDelivered_) return 0;
    centreDelivered_ = true;
    Deliver(model_.GetObjectCentre(object_));
    return 1;
  }
  if (nodeCount_ == 1) {
    nodeCount_ = -1;
    Deliver(Node(0));
    return 1;
  }
  const ObjectData& o = model_.objects[object_];
  if ((o.flags & kObjSurface) && (o.flags & kObjClosed)) return NextSurfacePoint(a);
  return NextLinePoint();
}

int ObjectSampleIterator::Start(int object, float density) {
  object_ = object;
  calls_ = 0;
  centreDelivered_ = false;
  gridStarted_ = false;
  if (model_.options2 & 512) SeedRandom(scaled_ ? 14256 : 26527);
  model_.GetObjectExtents(object, min_, max_, 0);
  const ObjectData& o = model_.objects[object];
  nodeCount_ = o.NodeCount();
  if (nodeCount_ <= 0) {
    nodeCount_ = -1;
    return 1;
  }
  if (scaled_) {
    const float d = density < 0.1f ? 0.1f : density;
    const float extent = std::max({max_[0] - min_[0], max_[1] - min_[1], max_[2] - min_[2]});
    spacing_ = extent / (d * 25.0f);
  } else {
    spacing_ = model_.sampleSpacing;
  }
  if ((o.flags & kObjSurface) && (o.flags & kObjClosed)) {
    switch (o.plane.axis) {
      case 1: uAxis_ = 1, vAxis_ = 2, wAxis_ = 0; break;
      case 2: uAxis_ = 0, vAxis_ = 2, wAxis_ = 1; break;
      default: uAxis_ = 0, vAxis_ = 1, wAxis_ = 2; break;
    }
    u0_ = u_ = min_[uAxis_];
    v_ = min_[vAxis_];
    uEnd_ = max_[uAxis_];
    vEnd_ = max_[vAxis_];
    if (!(spacing_ > 0.0f)) nodeCount_ = 1;
    return 1;
  }
  if (nodeCount_ > 1) {
    edge_ = 0;
    step_ = 0;
    edgeCount_ = nodeCount_ - 1;
    if ((o.flags & kObjClosed) && nodeCount_ > 2) edgeCount_ = nodeCount_;
    // A chain of zero length, or no spacing, gives its one point.
    float total = 0.0f;
    for (int e = 0; e < edgeCount_; ++e) total += Distance3D(Node(e), Node((e + 1) % nodeCount_));
    if (!(total > 0.0f) || !(spacing_ > 0.0f)) nodeCount_ = 1;
  }
  return 1;
}

// Each row is walked one spacing at a time and takes one point past the
// row's end; the next row starts at the grid's u start. The plain grid's
// first row starts one spacing in, the scaled grid's at the corner. The
// last row's wrap hands one more point past the v end (outside the box,
// refused) before the walk ends.
int ObjectSampleIterator::NextSurfacePoint(int a) {
  if (v_ > vEnd_) return 0;
  if (scaled_ && !gridStarted_) {
    gridStarted_ = true;
  } else if (u_ > uEnd_) {
    v_ += spacing_;
    u_ = u0_;
  } else {
    u_ += spacing_;
  }
  float ju = 0.0f, jv = 0.0f;
  if (a == -3) {
    ju = RandomFraction() * spacing_;
    jv = RandomFraction() * spacing_;
  }
  const float base = min_[wAxis_];
  const Vector3D p1 = PointOnAxes(uAxis_, u_ + ju, vAxis_, v_ + jv, wAxis_, scaled_ ? base + 1000.0f : base - 1000.0f);
  const Vector3D p2 = PointOnAxes(uAxis_, u_ + ju, vAxis_, v_ + jv, wAxis_, scaled_ ? base - 1000.0f : base - 900.0f);
  const Vector3D x = model_.IntersectObjectPlane(object_, p1, p2);
  Deliver(x);
  return model_.IsPointInObject(object_, x, 1) ? 1 : -1;
}

// Every edge of the chain once: the first node, then points at the spacing
// along each edge and each edge's end node (the closing edge of a closed
// chain ends at the first node, already delivered).
int ObjectSampleIterator::NextLinePoint() {
  for (;;) {
    if (edge_ >= edgeCount_) {
      nodeCount_ = -1;
      return 0;
    }
    const Vector3D a = Node(edge_);
    const Vector3D b = Node((edge_ + 1) % nodeCount_);
    const float length = Distance3D(a, b);
    const bool closing = edge_ == nodeCount_ - 1;
    if (edge_ == 0 && step_ == 0) {
      step_ = 1;
      Deliver(a);
      return 1;
    }
    if (length > 0.0f) {
      const float t = float(step_) * spacing_ / length;
      if (t < 1.0f - 1e-6f) {
        ++step_;
        Deliver(a + (b - a) * t);
        return 1;
      }
    }
    ++edge_;
    step_ = 1;
    if (!closing && length > 0.0f) {
      Deliver(b);
      return 1;
    }
  }
}
