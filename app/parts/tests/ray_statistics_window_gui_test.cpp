// Rays sprayed from the Rays page of the real main window in a closed box
// hall: the hit statistics each surface carries as its attribute values,
// the node times and levels, and the decay fits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <string>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayStatisticsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    AddBoxRoom(12000, 8000, 5000);
    speaker = AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    M().SelectObject(-1, 0);
    QApplication::processEvents();
  }
  AcousticsParts& A() { return *window->Part<AcousticsParts>(); }
  void Spray(int rays, int bounces) {
    RaysPage* page = A().RaysPanel();
    page->Generation()->setCurrentIndex(kRaysRandom);
    page->AngleEdit()->setText(QString::number(rays));
    page->BouncesEdit()->setText(QString::number(bounces));
    page->findChild<QPushButton*>("ButtonRaySpray")->click();
  }
  int speaker = -1;
};

TEST_F(RayStatisticsWindow, EachSurfaceCarriesItsShareCountAndEnergyOfTheReflections) {
  Spray(300, 5);
  RayManagementClass& rays = A().Rays();
  ASSERT_EQ(rays.GetCount(), 300);
  // Every node is a reflection off one surface.
  int nodes = 0;
  for (const RayRecord& r : rays.Rays()) nodes += r.lastNode + 1;
  ASSERT_GT(nodes, 300);
  EXPECT_EQ(rays.reflectionCount, nodes);
  double share = 0.0, count = 0.0;
  for (int k = 0; k < M().GetObjectCount(); ++k) {
    const double c = M().GetObjectValue(k, 5);
    count += c;
    share += M().GetObjectValue(k, 4);
    // Attribute 1 is attribute 2 as a percentage of all reflections.
    EXPECT_NEAR(M().GetObjectValue(k, 4), c / nodes * 100.0, 1e-3) << k;
    if (k == speaker) {
      EXPECT_EQ(c, 0.0);
    }
  }
  EXPECT_NEAR(share, 100.0, 1e-3);
  EXPECT_EQ(count, double(nodes));

  // Relative levels: a first reflection's time is its extra path over the
  // direct distance, by the speed of sound, and its level never above 0 dB.
  const Vector3D s = rays.results.sourcePoint;
  for (const RayRecord& r : rays.Rays()) {
    const RayNode& n0 = rays.Node(r.firstNode);
    const Vector3D p = n0.Position();
    const double direct = std::sqrt((p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y) + (p.z - s.z) * (p.z - s.z));
    EXPECT_NEAR(n0.time, 0.0, 1e-3 + direct * 1e-6);
    EXPECT_LE(n0.GetReflectedLevel(), 0.0);
  }
  // A closed hall gives falling fits: finite early decay and reverberation.
  EXPECT_LT(rays.results.reverbTime, 999.0f);
  EXPECT_GT(rays.results.reverbTime, 0.0f);
  EXPECT_LT(rays.results.earlyDecayTime, 999.0f);
}

}  // namespace
