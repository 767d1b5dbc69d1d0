// Random rays in the shipped box room (5 x 4 x 3 m, closed, its window a
// pane in the south wall) from the Rays page of the real main window,
// followed ray by ray with a mirror tracer of the box written out here: no
// ray leaves the room, a ray stops short of its reflections only where its
// next leg would be shorter than the model's snap radius (8 mm: a hit that
// close to an edge, heading into the face beside it), and the counts, the
// mean free path and the longest path a peer reads over the socket are
// those of the hand trace.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr double kRoom[3] = {5000.0, 4000.0, 3000.0};

// A ray from `from` along `d` mirrored off the faces of the box: the number
// of hits made (at most `hits`), a leg shorter than `snap` ending the ray
// before it, and the path's length.
struct HandTrace {
  int hits = 0;
  double length = 0.0;
};

HandTrace TraceTheBox(const double from[3], const double dir[3], int hits, double snap) {
  double p[3] = {from[0], from[1], from[2]}, d[3] = {dir[0], dir[1], dir[2]};
  HandTrace h;
  for (int k = 0; k < hits; ++k) {
    double t = std::numeric_limits<double>::infinity();
    int face = -1;
    for (int a = 0; a < 3; ++a) {
      const double ta = d[a] > 0.0 ? (kRoom[a] - p[a]) / d[a] : d[a] < 0.0 ? -p[a] / d[a] : t;
      if (ta < t) t = ta, face = a;
    }
    if (face < 0 || (k > 0 && t < snap)) break;
    for (int a = 0; a < 3; ++a) p[a] += d[a] * t;
    d[face] = -d[face];
    h.length += t;
    ++h.hits;
  }
  return h;
}

struct BoxRoomRays : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("box_room", "rays-box.olx");
  }
};

TEST_F(BoxRoomRays, StayInTheRoomAndEndOnlyAtItsEdges) {
  const double s[3] = {1200.0, 2900.0, 1400.0};
  AddObject(kSpeaker, kObjPoint, {Vector3D(float(s[0]), float(s[1]), float(s[2]))});
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  constexpr int kRays = 2000, kReflections = 200;
  acoustics.seed = 29;
  acoustics.RaysPanel()->AngleEdit()->setText(QString::number(kRays));
  acoustics.RaysPanel()->BouncesEdit()->setText(QString::number(kReflections));
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  const RayManagementClass& rays = acoustics.Rays();
  ASSERT_EQ(rays.GetCount(), kRays);  // none escaped before its first hit
  const double snap = M().GetSnapRadius();
  long nodes = 0, segments = 0, differ = 0, offTheShell = 0;
  double length = 0.0, longest = 0.0;
  for (int r = 0; r < kRays; ++r) {
    const RayRecord& ray = rays.Ray(r);
    // The hit count the tracer is asked for: one more than the reflections.
    ASSERT_LE(ray.lastNode + 1, kReflections + 1);
    for (int k = ray.firstNode; k < ray.endNode; ++k) {
      const RayNode& n = rays.Node(k);
      const double q[3] = {n.x, n.y, n.z};
      bool inside = true, onAFace = false;
      for (int a = 0; a < 3; ++a) {
        inside = inside && q[a] > -1.0 && q[a] < kRoom[a] + 1.0;
        onAFace = onAFace || std::fabs(q[a]) < 1.0 || std::fabs(q[a] - kRoom[a]) < 1.0;
      }
      offTheShell += !(inside && onAFace);
    }
    // The ray's way out of the speaker, from its first hit.
    const RayNode& first = rays.Node(ray.firstNode);
    double d[3] = {first.x - s[0], first.y - s[1], first.z - s[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) c /= l;
    const HandTrace h = TraceTheBox(s, d, kReflections + 1, snap);
    // Stored points are floats and the hand trace runs in doubles, so after
    // a hundred reflections the two paths lie a few tenths of a millimetre
    // apart: a leg that close to the snap distance may end the one and not
    // the other. Each ray ends between where a snap distance 2 mm longer
    // and one 2 mm shorter end it.
    const int fewest = TraceTheBox(s, d, kReflections + 1, snap + 2.0).hits;
    const int most = TraceTheBox(s, d, kReflections + 1, snap - 2.0).hits;
    differ += ray.lastNode + 1 < fewest || ray.lastNode + 1 > most;
    nodes += h.hits;
    segments += h.hits;
    length += h.length;
    longest = std::max(longest, h.length);
  }
  EXPECT_EQ(offTheShell, 0) << "nodes off the room's faces";
  EXPECT_EQ(differ, 0) << "rays whose length in hits is not the hand trace's";
  EXPECT_NEAR(double(rays.GetNodeCount()), double(nodes), 0.005 * double(nodes));
  // About one ray in four ends at an edge before its 201 hits.
  EXPECT_LT(double(rays.GetNodeCount()), 0.9 * kRays * (kReflections + 1));
  // The mean free path, over every leg from the speaker on, in mm; in a
  // box of mirrors each ray keeps its direction's chords, so it lies a
  // little above 4V/S = 4 x 60 / 94 = 2.553 m.
  const double mean = std::atof(AskPeer("get.rays.mean").c_str());
  EXPECT_NEAR(mean, length / double(segments), 0.005 * length / double(segments));
  EXPECT_GT(mean, 2553.0);
  EXPECT_NEAR(std::atof(AskPeer("get.rays.maxd").c_str()), longest, 0.001 * longest);
  EXPECT_EQ(AskPeer("get.rays.nodes"), std::to_string(rays.GetNodeCount()));
}

}  // namespace
