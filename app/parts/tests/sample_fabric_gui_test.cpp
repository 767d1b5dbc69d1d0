// The shipped samples' fabric, opened in the real main window as a user
// opens them: after "Inter-Zonal Adjacencies..." each zone's U x A total is
// its net fabric, walls without their windows and doors, by a sum over the
// zone's surfaces worked out here from the nodes alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_records.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/warning_log.h"
#include "libraries/element_library.h"
#include "model/tests/support/polygon_area.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// A surface's nodes as the coordinate they share (axis 0..2, -1 for a
// sloping surface) and the bounding rectangle in the other two axes (mm).
struct Flat {
  int axis = -1;
  double at = 0, lo[2] = {0, 0}, hi[2] = {0, 0};
};

struct SampleFabricTest : MainWindowTest {
  static double Coordinate(const Vector3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

  // The polygon's area in m² by the vector sum of its edges' cross products.
  double PolygonArea(int object) { return testref::PolygonArea(M(), object); }
  std::vector<int> OpeningsOf(int object) {
    std::vector<int> openings;
    for (int c = 0; c < M().GetObjectCount(); ++c)
      if (c != object && (M().objects[c].flags & kObjLinkedChild) && M().objects[c].link == object)
        openings.push_back(c);
    return openings;
  }
  Flat FlatOf(int object) {
    const ObjectData& o = M().objects[object];
    Flat f;
    for (int axis = 0; axis < 3 && f.axis < 0; ++axis) {
      bool same = true;
      for (int i = o.firstNode + 1; i < o.lastNode; ++i)
        same = same && std::fabs(Coordinate(M().nodes[i].position, axis) - Coordinate(M().nodes[o.firstNode].position, axis)) < 1.0;
      if (same) f.axis = axis;
    }
    if (f.axis < 0) return f;
    f.at = Coordinate(M().nodes[o.firstNode].position, f.axis);
    for (int k = 0; k < 2; ++k) {
      const int axis = (f.axis + 1 + k) % 3;
      f.lo[k] = 1e30;
      f.hi[k] = -1e30;
      for (int i = o.firstNode; i < o.lastNode; ++i) {
        f.lo[k] = std::min(f.lo[k], Coordinate(M().nodes[i].position, axis));
        f.hi[k] = std::max(f.hi[k], Coordinate(M().nodes[i].position, axis));
      }
    }
    return f;
  }
  // The area (m²) of the surface that another zone's surface covers in the
  // same plane; the sample boxes are rectangles along the axes.
  double CoveredArea(int object) {
    const Flat f = FlatOf(object);
    if (f.axis < 0) return 0.0;
    double covered = 0.0;
    for (int k = 0; k < M().GetObjectCount(); ++k) {
      const ObjectData& other = M().objects[k];
      if (other.zone == M().objects[object].zone || other.zone <= 0 || !(other.flags & kObjSurface) ||
          (other.flags & kObjLinkedChild))
        continue;
      const Flat g = FlatOf(k);
      if (g.axis != f.axis || std::fabs(g.at - f.at) > 1.0) continue;
      double area = 1e-6;
      for (int a = 0; a < 2; ++a) area *= std::max(0.0, std::min(f.hi[a], g.hi[a]) - std::max(f.lo[a], g.lo[a]));
      covered += area;
    }
    return covered;
  }
  double U(int object) {
    return program.Library().GetElementProperty(M().objects[object].material, ElementProp::kUValue);
  }

  // The zone's U x A by hand: each surface's polygon less its openings and
  // less what another zone covers, a floor on the ground not at all; with
  // `ceilingsOut` the ceilings count as facing the roof space above them
  // rather than the outside air.
  double NetFabric(int zone, bool ceilingsOut) {
    double ua = 0.0;
    for (int k = 0; k < M().GetObjectCount(); ++k) {
      const ObjectData& o = M().objects[k];
      if (o.zone != zone || !(o.flags & kObjSurface) || !(o.flags & kObjClosed)) continue;
      if (o.type == kFloor && FlatOf(k).axis == 2 && std::fabs(FlatOf(k).at) < 1.0) continue;  // on the ground
      if (o.type == kCeiling && ceilingsOut) continue;
      double area = PolygonArea(k);
      const std::vector<int> openings = OpeningsOf(k);
      for (int c : openings) area -= PolygonArea(c);
      const double covered = CoveredArea(k);
      EXPECT_TRUE(covered == 0.0 || openings.empty()) << "object " << k << ": a shared wall with openings";
      ua += U(k) * std::max(0.0, area - covered);
    }
    return ua;
  }
  int ZoneNamed(const char* name) {
    for (int z = 1; z < M().GetZoneCount(); ++z)
      if (std::string(M().GetZoneName(z, 0)) == name) return z;
    ADD_FAILURE() << "no zone " << name;
    return -1;
  }
  // The adjacencies, going on after any warning; the samples give none.
  int Adjacencies() {
    boxes.answer = kResultOk;
    const int result =
        WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); });
    boxes.answer = -1;
    for (const std::string& line : window->ErrorLogView()->Log().Lines()) ADD_FAILURE() << line;
    return result;
  }
  // The zone's U x A total matches the hand sum with the ceilings facing
  // either the outside or the roof space (a roof space without floors of its
  // own may be taken as either); the windows and doors are not counted twice
  // in both.
  void ExpectNetFabric(const char* name) {
    const int z = ZoneNamed(name);
    ASSERT_GT(z, 0);
    const double engine = M().zones[z].values[kValueUATotal];
    const double outside = NetFabric(z, false), roofSpace = NetFabric(z, true);
    const double near = std::fabs(engine - outside) < std::fabs(engine - roofSpace) ? outside : roofSpace;
    EXPECT_NEAR(engine, near, 0.002 * near) << name << ": by hand " << outside << " W/K (" << roofSpace
                                            << " with the ceilings under the roof space)";
    EXPECT_GT(near, 10.0) << name;
  }
};

TEST_F(SampleFabricTest, TheHousesRoomsHaveTheirNetFabric) {
  StartWithSampleCopy("small_house");
  M().options2 &= ~kOpt2Overshadowing;
  // The rooms made thermal zones, as Zone Management does.
  for (const char* room : {"Living", "Kitchen", "Bedroom"}) M().zones[ZoneNamed(room)].flags |= kZoneThermal;
  ASSERT_EQ(Adjacencies(), 1);
  for (const char* room : {"Living", "Kitchen", "Bedroom"}) ExpectNetFabric(room);
}

TEST_F(SampleFabricTest, TheHallAndItsFoyerHaveTheirNetFabric) {
  StartWithSampleCopy("community_hall");
  M().options2 &= ~kOpt2Overshadowing;
  ASSERT_EQ(Adjacencies(), 1);
  for (const char* zone : {"Hall", "Foyer"}) ExpectNetFabric(zone);
}

}  // namespace
