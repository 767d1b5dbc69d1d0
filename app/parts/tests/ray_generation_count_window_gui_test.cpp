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

}  // namespace
