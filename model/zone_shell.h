#pragma once
// The shell of a thermal zone: the surfaces that enclose its air, which side
// of each faces into the zone, whether they close, and the volume they hold.
//
// A zone's own surfaces need not close it alone: a roof space is closed by
// the ceilings of the rooms below, which belong to those rooms. Where the own
// surfaces leave a planar opening, the surfaces of other zones lying in that
// plane inside the opening are the zone's lids. A shell is closed when every
// stretch of every edge is shared by an even number of faces; its volume is
// then the divergence-theorem volume of the faces, turned outwards. A shell
// that stays open only in the plane of its lids (a roof running on past the
// walls below) is overhanging: nearly closed, its volume comes from rays.
//
// The finder indexes the model once (objects by zone, surfaces in a box
// index), and a zone's edges and faces are indexed for its own questions
// (which edges run along one another, which faces a ray can meet), so a
// zone of many faces does not ask every pair of them.
#include <functional>
#include <vector>

#include "common/vector3d.h"
#include "model/box_index.h"
#include "model/plane_region.h"

class Model3DClass;

struct ZoneShellFace {
  int object = -1;
  bool lid = false;  // a surface of another zone
  // +1 when the object's plane normal points out of the zone, -1 into it.
  int outward = 1;
};

struct ZoneShell {
  int zone = -1;
  std::vector<ZoneShellFace> faces;  // the zone's own surfaces in object order, then the lids
  bool closed = false;
  bool overhanging = false;
  double openLength = 0.0;  // mm of edges shared by an odd number of faces
  double volume = 0.0;      // m3, when closed
  bool stopped = false;     // the search was stopped part way: nothing above holds
};

// Edges within this distance (mm) of each other are one edge.
inline constexpr float kShellTolerance = 2.0f;

class ZoneShellFinder {
 public:
  explicit ZoneShellFinder(const Model3DClass& model);

  // Whether the object can bound a zone's air: a closed planar surface of at
  // least three nodes and some area that is neither a partition nor an
  // opening in another surface.
  static bool IsShellSurface(const Model3DClass& model, int object);

  // Every object of the zone, in object order.
  const std::vector<int>& ObjectsOf(int zone) const;
  // The surfaces of other zones (not switched off, openings included) whose
  // boxes touch the zone's own surfaces' box, in object order.
  std::vector<int> Neighbours(int zone) const;
  // `stop` is asked now and then (Esc); when it answers true the search ends
  // with the shell marked stopped.
  ZoneShell Find(int zone, const std::function<bool()>& stop = {}) const;
  // Which way the object's plane normal points for the zone, from rays cast
  // from the object across the zone's own surfaces (and, where those leave
  // it open, the neighbours'): +1 out of the zone, -1 into it.
  int Outward(int zone, int object) const;

 private:
  struct Face;
  class FaceRays;
  Face MakeFace(int object) const;
  int OutwardAmong(int object, const std::vector<Face>& own, const std::vector<Face>& near, const FaceRays& ownRays,
                   const FaceRays& nearRays) const;
  bool ZoneBox(int zone, IndexBox& box) const;

  const Model3DClass& model_;
  std::vector<std::vector<int>> byZone_;
  BoxIndex surfaces_;  // surfaces of zones that are on
  std::vector<int> empty_;
};
