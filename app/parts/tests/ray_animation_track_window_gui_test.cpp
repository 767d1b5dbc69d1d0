// The animation's track bar on the Rays page of the real main window: after
// the particles have run to the end, moving the bar back puts every
// particle at the bar's distance along its ray again, and the canvas shows
// them there. The bar only stored the distance before: the particles stayed
// finished and the canvas stayed empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayAnimationTrackWindow : MainWindowTest {
  AcousticsParts& A() { return *window->Part<AcousticsParts>(); }
  // Where a particle is, walked along the ray by hand: from the source
  // through nodes 0 .. lastNode - 1 (the last piece belongs to the static
  // arrow); none when the distance lies past that.
  static bool Walk(const RayManagementClass& rays, const RayRecord& r, double d, Vector3D& at) {
    if (d > r.pathLength) return false;
    Vector3D from = rays.results.sourcePoint;
    for (int k = 0; k < r.lastNode; ++k) {
      const Vector3D to = rays.Node(r.firstNode + k).Position();
      const double e = std::sqrt(double(to.x - from.x) * (to.x - from.x) + double(to.y - from.y) * (to.y - from.y) +
                                 double(to.z - from.z) * (to.z - from.z));
      if (d < e) {
        const double f = d / e;
        at = Vector3D(float(from.x + (to.x - from.x) * f), float(from.y + (to.y - from.y) * f),
                      float(from.z + (to.z - from.z) * f));
        return true;
      }
      d -= e;
      from = to;
    }
    return false;
  }
  int ColouredPixels() {
    window->Canvas().canvas.Redraw(1);
    QApplication::processEvents();
    const QImage image = window->View()->grab().toImage();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/ray-track-back.png");
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));  // not black, white or grey
      }
    return n;
  }
};

// The hall's rays (Rays page, 300 random rays), "Animated Particles", ">"
// to the end; then the bar taken back to its middle.
TEST_F(RayAnimationTrackWindow, MovingTheBarBackPutsTheParticlesWhereItPoints) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "ray-track.olx");
  RaysPage* page = A().RaysPanel();
  RayManagementClass& rays = A().Rays();
  page->Generation()->setCurrentIndex(kRaysRandom);
  page->AngleEdit()->setText("300");
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  ASSERT_GT(rays.GetCount(), 250);
  QTest::mouseClick(page->findChild<QRadioButton*>("RadioButtonRayType3"), Qt::LeftButton);
  ASSERT_EQ(rays.displayMode, kRaysParticles);
  rays.animationStep = rays.results.longestPath / 40.0f;
  QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
  QSlider* bar = page->AnimationBar();
  ASSERT_EQ(bar->value(), bar->maximum()) << "the particles ran to the end";
  for (const RayRecord& r : rays.Rays()) ASSERT_GE(r.segment, r.lastNode);
  const int withoutParticles = ColouredPixels();  // every particle finished

  bar->setValue(bar->maximum() / 2);
  QApplication::processEvents();
  const double d = rays.animationDistance;
  EXPECT_NEAR(d, rays.results.longestPath * 0.5, rays.results.longestPath * 0.02);
  int travelling = 0, checked = 0;
  for (const RayRecord& r : rays.Rays()) {
    Vector3D expected;
    const bool on = Walk(rays, r, d, expected);
    EXPECT_EQ(r.segment < r.lastNode, on) << "ray of " << r.pathLength << " mm at " << d << " mm";
    if (!on || r.segment >= r.lastNode) continue;
    ++travelling;
    const Vector3D p = r.Particle();
    EXPECT_NEAR(p.x, expected.x, 1.0);
    EXPECT_NEAR(p.y, expected.y, 1.0);
    EXPECT_NEAR(p.z, expected.z, 1.0);
    ++checked;
  }
  EXPECT_GT(travelling, 20) << "half way most rays still travel";
  EXPECT_EQ(checked, travelling);
  EXPECT_EQ(page->DistanceLabel()->text().toStdString(), RayTravelTimeText(d));
  // The canvas shows them: coloured points over the bare model.
  EXPECT_GE(ColouredPixels(), withoutParticles + travelling / 2);
}

}  // namespace

namespace {

// One ray, worked by hand: a line source in the hall (12 x 8 x 4.5 m from
// the origin) from (6000, 4000, 3000) aimed along +x, the circular pattern
// with no azimuth range (a single ray), 3 bounces. It meets the east wall
// after 6000 mm, is reflected there, at the west and at the east wall again
// and ends at the west wall: 6000 + 3 x 12000 = 42000 mm, the longest path.
// The animation bar's scale follows: with a step of 343.7 mm its maximum is
// trunc(42000 / 343.7) = 122, ticks every 12.
TEST_F(RayAnimationTrackWindow, TheBarsScaleIsTheLongestPathOverTheStep) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "ray-scale.olx");
  const int line = AddObject(kLineType, kObjLine, {{6000, 4000, 3000}, {7000, 4000, 3000}});
  SelectOnly(line);
  ASSERT_EQ(Do(cmd::kSoundSource), 1);
  RaysPage* page = A().RaysPanel();
  RayManagementClass& rays = A().Rays();
  ASSERT_EQ(rays.source, line);
  page->Generation()->setCurrentIndex(kRaysCircular);
  page->AzimuthBar()->setValue(0);
  page->AltitudeBar()->setValue(0);
  page->AngleEdit()->setText("10");
  page->BouncesEdit()->setText("3");
  page->findChild<QPushButton*>("ButtonRaySpray")->click();
  ASSERT_EQ(rays.GetCount(), 1);
  const RayRecord& ray = rays.Rays()[0];
  ASSERT_EQ(ray.lastNode, 3) << "three reflections, then the end";
  for (int k = 0; k <= ray.lastNode; ++k)
    EXPECT_NEAR(rays.Node(ray.firstNode + k).Position().x, k % 2 ? 0.0f : 12000.0f, 0.5f) << k;
  EXPECT_NEAR(rays.results.longestPath, 42000.0f, 1.0f);
  QTest::mouseClick(page->findChild<QRadioButton*>("RadioButtonRayType3"), Qt::LeftButton);
  page->AnimationEdit()->setText("343.7");
  QSlider* bar = page->AnimationBar();
  EXPECT_EQ(bar->maximum(), 122);
  EXPECT_EQ(bar->tickInterval(), 12);
}

}  // namespace
