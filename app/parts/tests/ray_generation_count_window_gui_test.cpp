// The ray count of the Rays page while rays are generated in the real main
// window: a generation replaces the stored rays, and the count follows the
// rays that will be stored (those that hit a surface) as the run goes on,
// looked at on each step of the progress bar. It showed the count of the
// generation before until the run ended.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <algorithm>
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

// The hall: 40 random rays, then 150000 with "Generate Rays...".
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
  ASSERT_GT(before, 30);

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
  ASSERT_GT(after, 145000);
  EXPECT_EQ(page->NumberLabel()->text(), QString::number(after));
  ASSERT_GE(seen.size(), 3u) << "steps of the progress bar";
  std::set<int> counts(seen.begin(), seen.end());
  EXPECT_GE(counts.size(), 3u) << "the count moves with the run (first " << seen.front() << ")";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it only grows";
  EXPECT_LE(seen.back(), after);
}

}  // namespace
