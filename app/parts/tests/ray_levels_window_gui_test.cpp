// The levels, times and decay fits of rays sprayed from the Rays page of the
// real main window in a closed box hall, worked out again here from each
// ray's path, the surfaces' absorption and the air's: relative and absolute
// levels, node times, the mean absorption and free path, the least squares
// fit of the reverberation time and the early decay of the energy summed
// backwards (ISO 3382-1); choosing another band or level reference on the
// page works them out again at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_store.h"
#include "app/parts/tests/iso_early_decay.h"
#include "app/parts/tests/peer_commands.h"
#include "common/dde_frame.h"
#include "common/length_units.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "libraries/building_physics.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayLevelsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    AddBoxRoom(12000, 8000, 5000);
    AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    M().SelectObject(-1, 0);
    QApplication::processEvents();
  }
  AcousticsParts& A() { return *window->Part<AcousticsParts>(); }
  RaysPage* Page() { return A().RaysPanel(); }
  void Spray(int rays, int bounces) {
    Page()->Generation()->setCurrentIndex(kRaysRandom);
    Page()->AngleEdit()->setText(QString::number(rays));
    Page()->BouncesEdit()->setText(QString::number(bounces));
    Page()->findChild<QPushButton*>("ButtonRaySpray")->click();
  }
  static double Distance(const Vector3D& a, const Vector3D& b) {
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) + double(a.z - b.z) * (a.z - b.z));
  }
  // Every node's time and levels as the path gives them (levels are kept in
  // tenths of a decibel, cut towards zero).
  void CheckNodes(bool relative) {
    const RayManagementClass& rays = A().Rays();
    const int band = rays.results.band;
    const double c = rays.results.speedOfSound, air = GetAirAbsorption(band);
    const Vector3D s = rays.results.sourcePoint;
    double alphaSum = 0.0, freePath = 0.0;
    int reflections = 0, segments = 0, checked = 0;
    for (const RayRecord& r : rays.Rays()) {
      double m = 1.0, path = 0.0;
      Vector3D previous = s;
      for (int b = 0; b <= r.lastNode; ++b) {
        const RayNode& node = rays.Node(r.firstNode + b);
        const Vector3D p = node.Position();
        const double direct = Distance(p, s), d = Distance(p, previous);
        path += d;
        freePath += d;
        ++segments;
        previous = p;
        EXPECT_NEAR(node.time, (relative ? path - direct : path) / c, 1e-3 + path * 1e-6);
        // Energy decibels; relative to the direct sound only the air of the
        // extra path counts.
        const double loss = air * (relative ? path - direct : path) * 0.001;
        const double spread = relative ? std::pow(std::max(direct, 1e-6) / path, 2.0) : 1.0;
        const double alpha = program.Library().GetAbsorption(M().GetObjectMaterial(node.object), band);
        alphaSum += alpha;
        ++reflections;
        const double incident = 10.0 * std::log10(m * spread) - loss;
        m *= 1.0 - std::min(alpha, 0.999);
        const double reflected = 10.0 * std::log10(m * spread) - loss;
        EXPECT_NEAR(node.GetIncidentLevel(), incident, 0.11) << "ray node " << r.firstNode + b;
        EXPECT_NEAR(node.GetReflectedLevel(), reflected, 0.11) << "ray node " << r.firstNode + b;
        ++checked;
      }
    }
    ASSERT_GT(checked, 100);
    EXPECT_NEAR(rays.results.meanAbsorption[band], alphaSum / reflections, 1e-4);
    EXPECT_NEAR(rays.results.meanFreePath, freePath / segments, freePath / segments * 1e-4);
  }
};

// The least squares line through the (time, level) points of the nodes in
// the fit window above `floor` dB; the time at which it reaches -60 dB in s.
double DecayTime(const RayManagementClass& rays, double floor) {
  double n = 0, st = 0, stt = 0, stl = 0, sl = 0;
  for (const RayNode& node : rays.Nodes()) {
    const double t = node.time, l = node.GetReflectedLevel();
    if (t < rays.results.fitStart || t > rays.results.fitEnd || l <= floor) continue;
    n += 1, st += t, stt += t * t, stl += t * l, sl += l;
  }
  const double slope = (stl - st * sl / n) / (stt - st * st / n);
  const double intercept = sl / n - st / n * slope;
  return (-60.0 - intercept) / slope * 0.001;
}

}  // namespace

TEST_F(RayLevelsWindow, EachNodesTimeAndLevelsFollowFromItsPathAndTheFitsFromTheNodes) {
  Spray(200, 6);
  const RayManagementClass& rays = A().Rays();
  ASSERT_EQ(rays.GetCount(), 200);
  ASSERT_EQ(rays.results.levelReference, 1);
  CheckNodes(true);
  EXPECT_NEAR(rays.results.earlyDecayTime, IsoEarlyDecayOf(rays).seconds, 1e-3);
  EXPECT_NEAR(rays.results.reverbTime, DecayTime(rays, -60.0), 1e-3);

  // Absolute levels and another band chosen on the page: the levels are
  // worked out again at once.
  QComboBox* reference = Page()->findChild<QComboBox*>("ComboBoxResponseRelative");
  QComboBox* frequency = Page()->findChild<QComboBox*>("ComboBoxRayFrequency");
  ASSERT_NE(reference, nullptr);
  ASSERT_NE(frequency, nullptr);
  reference->setCurrentIndex(0);
  frequency->setCurrentIndex(7);
  QApplication::processEvents();
  ASSERT_EQ(rays.results.levelReference, 0);
  ASSERT_EQ(rays.results.band, 7);
  CheckNodes(false);
  EXPECT_NEAR(rays.results.reverbTime, DecayTime(rays, -60.0), 1e-3);
}

namespace {

// The ray settings a peer sets over the real socket by their names, seen
// on the Rays page and in the store: the animation step, the surface
// precision, "Only Test Reflectors" ("tes"), the level reference ("rel");
// "rays.dist" puts every particle that far along its path (worked out here
// from the nodes), and a distance past the longest path stops at its end.
TEST_F(RayLevelsWindow, APeersRaySettingsShowOnThePageAndPlaceTheParticles) {
  Spray(50, 6);
  RayManagementClass& rays = A().Rays();
  ASSERT_EQ(rays.GetCount(), 50);
  const std::vector<int32_t> answers = SocketExecute(
      {"set.rays.incr 500", "set.rays.prec 125", "set.rays.flag tes 1", "set.rays.flag rel 0", "set.rays.dist 7000"});
  ASSERT_EQ(answers.size(), 5u);
  for (int32_t a : answers) EXPECT_EQ(a, olx::dde::kAcknowledged);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(rays.animationStep, 500.0f);
  EXPECT_EQ(ParseLengthText(GlobalLengthUnits, Page()->AnimationEdit()->text().toStdString()), 500.0f)
      << Page()->AnimationEdit()->text().toStdString();
  EXPECT_FLOAT_EQ(rays.meshSpacing, 125.0f);
  EXPECT_TRUE(Page()->findChild<QCheckBox*>("CheckBoxRayReflectors")->isChecked());
  EXPECT_EQ(rays.results.levelReference, 0);
  EXPECT_EQ(Page()->RelativeList()->currentIndex(), 0);
  EXPECT_EQ(AskPeer("get.rays.dist"), "7000");
  EXPECT_EQ(AskPeer("get.rays.flag tes"), "1");
  EXPECT_EQ(AskPeer("get.rays.flag rel"), "0");
  const Vector3D s = rays.results.sourcePoint;
  int placed = 0;
  for (const RayRecord& r : rays.Rays()) {
    // Walk 7000 mm along the path from the source.
    double left = 7000.0;
    Vector3D from = s, at = s;
    bool inside = false;
    for (int i = 0; i <= r.lastNode; ++i) {
      const Vector3D to = rays.Node(r.firstNode + i).Position();
      const double e = Distance(from, to);
      if (left < e && i < r.lastNode) {
        const float f = float(left / e);
        at = Vector3D(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f);
        inside = true;
        break;
      }
      left -= e;
      from = to;
    }
    if (!inside) continue;
    ++placed;
    EXPECT_LT(Distance(r.Particle(), at), 1.0) << "ray " << &r - rays.Rays().data();
  }
  EXPECT_GT(placed, 25);
  EXPECT_EQ(SocketExecute({"set.rays.dist 1e9"}), std::vector<int32_t>{olx::dde::kAcknowledged});
  EXPECT_FLOAT_EQ(rays.animationDistance, rays.results.longestPath);
}

}  // namespace
