// The ray count of the Rays page while rays are generated in the real main
// window: a generation replaces the stored rays, and the count follows the
// rays that will be stored (those that hit a surface) as the run goes on,
// looked at on each step of the progress bar. It showed the count of the
// generation before until the run ended. The community hall is closed: it
// keeps every ray.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/work_feedback.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayGenerationCountWindow : MainWindowTest {};

// The hall's box, 12 x 8 x 4.5 m from the origin: how many of its faces lie
// within `reach` of a point.
int HallFacesWithin(const RayNode& n, float reach) {
  const float c[3] = {n.x, n.y, n.z}, size[3] = {12000.0f, 8000.0f, 4500.0f};
  int faces = 0;
  for (int axis = 0; axis < 3; ++axis)
    faces += (std::fabs(c[axis]) <= reach) + (std::fabs(c[axis] - size[axis]) <= reach);
  return faces;
}

// The hall: 40 random rays, then 150000 with "Generate Rays...". Every ray
// is stored, every node lies on the hall's shell, and a ray ends before its
// depth only in a corner, where its next hit would lie within the snap
// radius (8 mm) of its last: its last node within that of two faces. About
// one leg in 45,000 used to leave the hall where it met a wall just outside
// the edge of one of its windows (one ray in 90,000 on its first leg, which
// then was not stored).
TEST_F(RayGenerationCountWindow, TheCountFollowsTheRaysAsTheyAreTraced) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "ray-count.olx");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  RayManagementClass& rays = window->Part<AcousticsParts>()->Rays();
  QPushButton* generate = page->findChild<QPushButton*>("ButtonRaySpray");
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("40");
  generate->click();
  ASSERT_EQ(page->NumberLabel()->text(), QString::number(rays.GetCount()));
  const int before = rays.GetCount();
  ASSERT_EQ(before, 40);

  std::vector<int> seen;
  WorkFeedback& feedback = program.Feedback();
  const auto progress = feedback.progress;
  feedback.progress = [&](float f) {
    if (progress) progress(f);
    if (f > 0.0f && f < 1.0f) seen.push_back(page->NumberLabel()->text().toInt());
  };
  page->AngleEdit()->setText("150000");
  generate->click();
  feedback.progress = progress;
  const int after = rays.GetCount();
  ASSERT_EQ(after, 150000);
  EXPECT_EQ(page->NumberLabel()->text(), QString::number(after));
  ASSERT_GE(seen.size(), 3u) << "steps of the progress bar";
  std::set<int> counts(seen.begin(), seen.end());
  EXPECT_GE(counts.size(), 3u) << "the count moves with the run (first " << seen.front() << ")";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it only grows";
  EXPECT_LE(seen.back(), after);

  int strays = 0, first = -1;
  for (int r = 0; r < after; ++r) {
    const RayRecord& ray = rays.Ray(r);
    const RayNode& last = rays.Node(ray.firstNode + ray.lastNode);
    bool kept = ray.lastNode == rays.maxReflections || HallFacesWithin(last, 8.0f) >= 2;
    for (int k = ray.firstNode; k <= ray.firstNode + ray.lastNode && kept; ++k) {
      const RayNode& n = rays.Node(k);
      kept = n.x > -1 && n.x < 12001 && n.y > -1 && n.y < 8001 && n.z > -1 && n.z < 4501 &&
             HallFacesWithin(n, 1.0f) >= 1;
    }
    if (!kept && strays++ == 0) first = r;
  }
  EXPECT_EQ(strays, 0) << "rays that left the hall or ended off a corner, the first " << first;
}

// The first legs of a random spray over the whole sphere (azimuth range
// 180°, altitude range 90°), read back from the stored rays: directions
// spread evenly over the sphere's area. By hand: for a point uniform on a
// unit sphere its height z is uniform on -1..1 (Archimedes: a zone's area is
// 2 pi h) and its bearing atan2(y, x) uniform round the circle; so 10 bands
// of z and 12 sectors of bearing each hold a tenth and a twelfth of the rays,
// and each component of the mean direction has a standard deviation of
// sqrt(1/3n). Angles drawn evenly in altitude would put 20.6 % of the rays
// in the top band (37° of 180°) in place of 10 %. Two sprays of the same
// model are seeded from the clock, so they trace different rays (the test
// seeds the statistics' two runs so they repeat, then lets the clock seed
// two more). The limits are chi-squared's at about one chance in 100,000.
TEST_F(RayGenerationCountWindow, TwoRandomSpraysSpreadEvenlyOverTheSphereAndDiffer) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "ray-spread.olx");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  RayManagementClass& rays = window->Part<AcousticsParts>()->Rays();
  QPushButton* generate = page->findChild<QPushButton*>("ButtonRaySpray");
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AzimuthBar()->setValue(180);
  page->AltitudeBar()->setValue(90);
  ASSERT_FLOAT_EQ(rays.azimuthRange, 180.0f);
  ASSERT_FLOAT_EQ(rays.altitudeRange, 90.0f);
  constexpr int n = 24000;
  page->AngleEdit()->setText(QString::number(n));
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  std::vector<std::vector<Vector3D>> sprays;
  for (int run = 0; run < 4; ++run) {
    acoustics.seed = run < 2 ? uint32_t(kRaySeed + run) : 0u;  // 0: the program's own clock seed
    generate->click();
    ASSERT_EQ(rays.GetCount(), n) << "the hall keeps every ray";
    const Vector3D s = rays.results.sourcePoint;
    std::vector<Vector3D> first;
    double mean[3] = {0, 0, 0};
    std::vector<double> bands(10, 0.0), sectors(12, 0.0);
    for (int r = 0; r < n; ++r) {
      const RayNode& hit = rays.Node(rays.Ray(r).firstNode);
      const double d[3] = {hit.x - s.x, hit.y - s.y, hit.z - s.z};
      const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      ASSERT_GT(l, 0.0);
      const double z = d[2] / l, bearing = std::atan2(d[1], d[0]);
      for (int k = 0; k < 3; ++k) mean[k] += d[k] / l / n;
      bands[std::clamp(int((z + 1.0) / 0.2), 0, 9)] += 1.0;
      sectors[std::clamp(int((bearing + M_PI) / (2.0 * M_PI) * 12.0), 0, 11)] += 1.0;
      first.push_back(Vector3D(float(d[0] / l), float(d[1] / l), float(d[2] / l)));
    }
    sprays.push_back(first);
    if (run >= 2) continue;
    auto chi2 = [](const std::vector<double>& counts, double expected) {
      double c = 0.0;
      for (double k : counts) c += (k - expected) * (k - expected) / expected;
      return c;
    };
    // 9 and 11 degrees of freedom: 39.3 and 44.3 are exceeded once in
    // 100,000 times by chance.
    EXPECT_LT(chi2(bands, n / 10.0), 39.3) << "run " << run << ": top band " << bands[9] << " of " << n;
    EXPECT_LT(chi2(sectors, n / 12.0), 44.3) << "run " << run;
    const double sd = std::sqrt(1.0 / (3.0 * n));
    for (int k = 0; k < 3; ++k) EXPECT_LT(std::fabs(mean[k]), 4.5 * sd) << "run " << run << " axis " << k;
  }
  auto same = [&](int a, int b) {
    int k = 0;
    for (int r = 0; r < n; ++r) {
      const Vector3D d = sprays[size_t(a)][size_t(r)] - sprays[size_t(b)][size_t(r)];
      k += Dot(d, d) < 1e-8f;
    }
    return k;
  };
  EXPECT_EQ(same(0, 1), 0) << "two seeds, the same rays";
  EXPECT_EQ(same(2, 3), 0) << "rays the second clock-seeded spray repeated from the first";
}

// Esc while 150000 random rays are traced in the hall: the run ends early
// and still keeps what it traced: fewer rays than asked but some, the count
// on the page the rays stored, processed (their longest path and the fit's
// end), and the view showing the rays.
TEST_F(RayGenerationCountWindow, EscMidwayKeepsAndShowsTheRaysTracedSoFar) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "ray-esc.olx");
  RaysPage* page = window->Part<AcousticsParts>()->RaysPanel();
  RayManagementClass& rays = window->Part<AcousticsParts>()->Rays();
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("150000");
  WorkFeedback& feedback = program.Feedback();
  const auto progress = feedback.progress;
  bool pressed = false;
  feedback.progress = [&](float f) {
    if (progress) progress(f);
    if (f > 0.2f && f < 1.0f && !pressed) {
      pressed = true;
      feedback.RequestStop();  // as Esc does
    }
  };
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  feedback.progress = progress;
  ASSERT_TRUE(pressed) << "the run reported its progress";
  const int kept = rays.GetCount();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 150000);
  EXPECT_EQ(page->NumberLabel()->text(), QString::number(kept));
  EXPECT_EQ(M().displayMode, kDisplayGeneratedRays);
  // The rays kept are processed: their longest path sets the fit's end.
  EXPECT_GT(rays.results.longestPath, 0.0f);
  ASSERT_GT(rays.results.speedOfSound, 0.0f);
  EXPECT_FLOAT_EQ(rays.results.fitEnd, rays.results.longestPath / rays.results.speedOfSound);
  EXPECT_FALSE(feedback.Cancelled()) << "the next run starts afresh";
}

}  // namespace
