// Traced rays at the corners of a room: a ray that meets a floor or a wall
// within a few millimetres of the wall that closes the room there, or right
// on their shared edge, must not go on through that wall; and a surface of
// the room next door whose edge touches the wall must not catch a ray inside
// this room. The community hall sample (a 12 x 8 x 4.5 m hall with a 4 x 8 x
// 3 m foyer built against its east wall) lost about one ray in a hundred into
// the foyer that way.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

namespace {

struct HallProject {
  HallProject() {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    for (const ElementRecord& e : DefaultElements()) elements.AddElement(e, 0);
    project.model = &model;
    project.elements = &elements;
    project.schedules = &schedules;
    project.sun = &sun;
  }
  RecordingInterface ui;
  RecordingMessages messages;
  Model3DClass model;
  LibraryClass elements;
  ScheduleClass schedules;
  SunPositionClass sun;
  ModelProject project;
};

class TracedRaysInTheHall : public ::testing::TestWithParam<CandidateSearch> {};

// Random rays from the hall's speaker, each followed for 300 reflections:
// every surface hit belongs to the hall.
TEST_P(TracedRaysInTheHall, NeverReachTheFoyer) {
  HallProject p;
  ASSERT_EQ(ReadModelFile(p.project, olx::testing::SourceDir() + "/data/samples/community_hall.olx"), 1);
  const Model3DClass& m = p.model;
  int hall = -1;
  for (int z = 1; z < m.GetZoneCount(); ++z)
    if (m.GetZoneName(z, 0) == std::string("Hall")) hall = z;
  ASSERT_GT(hall, 0);
  AnalysisClass analysis(&p.model);
  analysis.SetCandidateSearch(GetParam());
  RayBuffer b(analysis);
  b.SetMaxReflections(300);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const Vector3D s(1200, 4000, 1800);  // the speaker's first node
  const int rays = GetParam() == CandidateSearch::kIndexed ? 6000 : 1500;
  long hits = 0;
  int outside = 0;
  std::ostringstream first;
  for (int r = 0; r < rays; ++r) {
    double x, y, z, n;
    do {
      x = u(random), y = u(random), z = u(random), n = x * x + y * y + z * z;
    } while (n > 1.0 || n < 1e-6);
    n = std::sqrt(n);
    b.SetRayOrigin(0, s.x, s.y, s.z);
    b.SetRayDirection(0, float(s.x - 100 * x / n), float(s.y - 100 * y / n), float(s.z - 100 * z / n));
    b.SetRayObject(0, -1);
    b.pathLength = 0;
    b.TraceRay(0);
    hits += b.pathLength;
    for (int k = 1; k <= b.pathLength; ++k) {
      if (m.objects[b.GetHitObject(k)].zone == hall) continue;
      if (outside++ < 3) {
        first << "\nray " << r << ", hit " << k << ":";
        for (int j = std::max(1, k - 2); j <= k; ++j) {
          const Vector3D h = b.GetHitPoint(j);
          first << std::setprecision(9) << " object " << b.GetHitObject(j) << " at (" << h.x << ", " << h.y << ", " << h.z << ")";
        }
      }
      break;
    }
  }
  EXPECT_EQ(outside, 0) << first.str();
  // A closed hall: most rays are followed to the depth (a few end where a
  // hit falls within the snap radius of a corner).
  EXPECT_GT(hits, long(rays) * 250);
}

INSTANTIATE_TEST_SUITE_P(Searches, TracedRaysInTheHall,
                         ::testing::Values(CandidateSearch::kIndexed, CandidateSearch::kBruteForce));

}  // namespace
