#pragma once
// Iterators that hand out sample points on one object, one per call: a grid
// over a closed surface, points along a line or open chain, or a single point.
// Each point is delivered in the ray engine's currentPoint.
//
// Calling pattern: Next... with a valid object index starts a walk (1); each
// later call with a negative argument delivers the next point and returns 1
// (a point on the object), -1 (a grid point outside the polygon or inside
// one of its openings: skip it) or 0 (the walk has ended). -3 asks for
// jittered grid points.
#include "common/vector3d.h"

class Model3DClass;
class AnalysisClass;

class ObjectSampleIterator {
 public:
  // scaled: the spacing follows the object's size and the density instead of
  // the model's sampleSpacing.
  ObjectSampleIterator(Model3DClass& model, AnalysisClass& analysis, bool scaled);

  // GetObjectSamplePoint (a) / GetObjectSamplePointScaled (a, density).
  int GetSamplePoint(int a, float density = 1.0f);

 private:
  int Start(int object, float density);
  int NextSurfacePoint(int a);
  int NextLinePoint();
  void Deliver(const Vector3D& p);
  Vector3D Node(int k) const;

  Model3DClass& model_;
  AnalysisClass& analysis_;
  const bool scaled_;

  int object_ = -1;
  int nodeCount_ = -1;  // -1: no walk
  float min_[3] = {0, 0, 0};
  float max_[3] = {0, 0, 0};
  // Closed surfaces.
  int uAxis_ = 0, vAxis_ = 1, wAxis_ = 2;
  float u0_ = 0, u_ = 0, v_ = 0, uEnd_ = 0, vEnd_ = 0, spacing_ = 0;
  bool gridStarted_ = false;
  // Lines: the edge being walked and the fraction along it.
  int edge_ = 0;
  int edgeCount_ = 0;
  int step_ = 0;  // points delivered on the current edge
  float fractionStep_ = 0;
  bool centreDelivered_ = false;
  int calls_ = 0;
};
