// The acoustics of the shipped samples as they come, worked out by hand from
// their materials. Their floors, ceilings and shared walls have no
// alternate material: the part of them against the ground, the roof space
// or the next room absorbs at their own (primary) material, not at the 0.5
// taken for a surface without any material.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SampleRoomAbsorption : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;  // "Recalculate now?" of the adjacency check
  }
  TFormGraph& Form() { return window->Part<ResultsParts>()->Window(); }
  ReverberationPage& Page() { return window->Part<AcousticPages>()->Reverberation(); }
  std::string Memo() { return Form().Memo(kPageReverberation)->toPlainText().toStdString(); }
  // The reverberation page on the zone named, Recalculate pressed.
  void Reverberation(const std::string& zone) {
    boxes.shown.clear();
    ASSERT_EQ(Do(cmd::kReverberationTime), 1);
    const int item = Page().ComboBoxRTZone->findText(QString::fromStdString(zone));
    ASSERT_GE(item, 0) << zone;
    Page().ComboBoxRTZone->setCurrentIndex(item);
    Q_EMIT Page().ComboBoxRTZone->activated(item);  // as the user's choice from the list
    Page().ComboBoxRTCalc->setCurrentIndex(0);
    Page().ButtonRTCalc->click();
    QApplication::processEvents();
  }
  // Absorption and the three times of a band's row of a table (the
  // reverberation page's unless another is given).
  std::vector<double> Row(const std::string& band, const std::string& table = {}) {
    std::istringstream lines(table.empty() ? Memo() : table);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(band + ":", 0) == 0) {
        double a = 0, t0 = 0, t1 = 0, t2 = 0;
        if (std::sscanf(line.c_str() + band.size() + 1, "%lf %lf %lf %lf", &a, &t0, &t1, &t2) == 4)
          return {a, t0, t1, t2};
      }
    return {};
  }
  bool Warned() const {
    for (const std::string& text : boxes.shown)
      if (text.find("no material") != std::string::npos) return true;
    return false;
  }
};

// The air term of the page: 4 m V, m = a / 4.343 with a the air's loss in
// dB/m (2.7281 dB/km at 500 Hz, 0.12245 dB/km at 63 Hz).
double AirTerm(double dbPerKm, double volume) { return 4.0 * (dbPerKm * 0.001 / 4.3429448) * volume; }

// The living room, 6 x 5 x 2.7 m: V = 81 m3; a carpeted slab and a
// plasterboard ceiling of 30 m2 each, brick walls of 59.4 m2 less two
// single-glazed windows of 2.4 x 1.4 and 1.2 x 1.4 m (5.04 m2): 54.36 m2;
// S = 119.4 m2. The library's coefficients:
//            63 Hz   500 Hz
//   carpet   0.02    0.57
//   plaster  0.30    0.05
//   brick    0.01    0.02
//   glazing  0.35    0.18
// A(500) = 30 x 0.57 + 30 x 0.05 + 54.36 x 0.02 + 5.04 x 0.18 = 20.594 m2,
// A(63)  = 30 x 0.02 + 30 x 0.30 + 54.36 x 0.01 + 5.04 x 0.35 = 11.908 m2.
// The room is empty. None of its floor, ceiling and walls has an alternate
// material, and the house's zones are not thermal zones, so none of their
// area counts as exposed: all of it is the alternate's part. It used to
// read 58.087 m2 and 0.22 s at 500 Hz, and 0.22 s at 63 Hz, those six
// surfaces taken at 0.5. A floor with only an alternate material (the
// carpet) counts the same; a floor with neither takes 0.5 for its 30 m2.
TEST_F(SampleRoomAbsorption, TheHousesLivingRoomAbsorbsAtItsOwnMaterials) {
  StartWithSampleCopy("small_house", "absorption-house.olx");
  int floor = -1;
  for (int o = 0; o < M().GetObjectCount() && floor < 0; ++o)
    if (M().objects[o].type == kFloor && std::string(M().GetZoneName(M().objects[o].zone, 0)) == "Living") floor = o;
  ASSERT_GE(floor, 0);
  const int carpet = M().objects[floor].material;
  ASSERT_GE(carpet, 0);
  ASSERT_EQ(M().objects[floor].alternate, -1);
  struct Case {
    const char* floor;
    int material, alternate;
    double carpet500, carpet63;  // the floor's coefficient taken
    const char* bare;            // the report's line of surfaces without material
  };
  const Case cases[] = {
      {"as shipped", carpet, -1, 0.57, 0.02, nullptr},
      {"only an alternate", -1, carpet, 0.57, 0.02, nullptr},
      {"no material", -1, -1, 0.5, 0.5, "Without Material:\t1 surface, absorption 0.5 taken"},
  };
  const double V = 81.0, S = 119.4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    M().objects[floor].material = c.material;
    M().objects[floor].alternate = c.alternate;
    Reverberation("Living");
    const std::string memo = Memo();
    EXPECT_NE(memo.find("Volume:  \t81.000 m\u00b3"), std::string::npos) << memo;
    EXPECT_NE(memo.find("Surface Area:\t119.400 m\u00b2"), std::string::npos) << memo;
    if (c.bare) {
      EXPECT_NE(memo.find(c.bare), std::string::npos) << memo;
      EXPECT_TRUE(Warned());
    } else {
      EXPECT_EQ(memo.find("Without Material"), std::string::npos) << memo;
      EXPECT_FALSE(Warned());
    }
    const double A500 = 30 * c.carpet500 + 30 * 0.05 + 54.36 * 0.02 + 5.04 * 0.18;
    const double A63 = 30 * c.carpet63 + 30 * 0.30 + 54.36 * 0.01 + 5.04 * 0.35;
    const std::vector<double> r500 = Row("500Hz"), r63 = Row(" 63Hz");
    ASSERT_EQ(r500.size(), 4u) << memo;
    ASSERT_EQ(r63.size(), 4u) << memo;
    EXPECT_NEAR(r500[0], A500, 0.001) << memo;
    EXPECT_NEAR(r500[1], 0.161 * V / (A500 + AirTerm(2.7281, V)), 0.006) << memo;  // 0.63 s
    EXPECT_NEAR(r500[2], 0.161 * V / (-S * std::log(1 - A500 / S) + AirTerm(2.7281, V)), 0.006) << memo;  // 0.57 s
    EXPECT_NEAR(r63[0], A63, 0.001) << memo;
    EXPECT_NEAR(r63[1], 0.161 * V / (A63 + AirTerm(0.12245, V)), 0.006) << memo;  // 1.10 s
  }
}

// The hall, 12 x 8 x 4.5 m: V = 432 m3; a carpeted slab on the ground and
// a tiled roof with a plasterboard ceiling of 96 m2 each; brick walls of
// 180 m2 less three double-glazed windows of 3 x 1.8, 3 x 1.8 and 3 x 1.6 m
// (15.6 m2): 164.4 m2, 24 m2 of them shared with the foyer; S = 372 m2.
// At 500 Hz: carpet 0.57, ceiling 0.05, brick 0.02, glazing 0.03:
//   A = 96 x 0.57 + 96 x 0.05 + 164.4 x 0.02 + 15.6 x 0.03 = 63.276 m2;
//   Millington-Sette: -96 ln 0.43 - 96 ln 0.95 - 164.4 ln 0.98 - 15.6 ln 0.97;
// 120 upholstered seats half full: 120 x 0.28 / 2 + 60 x 0.18 = 27.6 m2.
// The slab and the shared wall used to count at 0.5: 68.076 m2, 0.72 s.
TEST_F(SampleRoomAbsorption, TheHallAbsorbsAtItsOwnMaterials) {
  StartWithSampleCopy("community_hall", "absorption-hall.olx");
  Reverberation("Hall");
  const std::string memo = Memo();
  EXPECT_NE(memo.find("Volume:  \t432.000 m\u00b3"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Surface Area:\t372.000 m\u00b2"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Occupancy:\t60\t(120 x 50%)"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("Without Material"), std::string::npos) << memo;
  EXPECT_FALSE(Warned());
  const double V = 432.0, S = 372.0;
  const double A = 96 * 0.57 + 96 * 0.05 + 164.4 * 0.02 + 15.6 * 0.03;
  const double Ams = -96 * std::log(0.43) - 96 * std::log(0.95) - 164.4 * std::log(0.98) - 15.6 * std::log(0.97);
  const double extra = 120 * 0.28 / 2 + 60 * 0.18 + AirTerm(2.7281, V);
  const std::vector<double> r = Row("500Hz");
  ASSERT_EQ(r.size(), 4u) << memo;
  EXPECT_NEAR(r[0], A, 0.001) << memo;
  EXPECT_NEAR(r[1], 0.161 * V / (A + extra), 0.006) << memo;                          // 0.76 s
  EXPECT_NEAR(r[2], 0.161 * V / (-S * std::log(1 - A / S) + extra), 0.006) << memo;  // 0.71 s
  EXPECT_NEAR(r[3], 0.161 * V / (Ams + extra), 0.006) << memo;                       // 0.59 s
}

// The hall's speaker, traced: the rays lose at each reflection what the
// surface's primary material absorbs (the hall's surfaces all have one), so
// a node's reflected level lies 10 log10 (1 - alpha) below its incident
// one (levels are kept to a tenth of a dB), and the existing rays' mean
// coefficient is that of the surfaces counted by their hits. The estimated
// reverberation weighs each surface hit by its share of the estimate's
// samples; Millington-Sette takes the mean of -ln (1 - alpha) so weighted
// over the hall's surfaces: T = 0.161 V / (S mean), with V and S the
// effective volume and area of the report. The slab and the shared east
// wall used to count half at 0.5 there (their hidden parts), which put
// the 500 Hz time at about two thirds of this.
TEST_F(SampleRoomAbsorption, TheHallsRaysAbsorbAtItsOwnMaterials) {
  StartWithSampleCopy("community_hall", "absorption-rays.olx");
  // 500 Hz: carpeted slab 0.57, tiled roof 0.05, brick 0.02, double glazing 0.03.
  const std::map<int, double> alpha = {{kFloor, 0.57}, {kRoof, 0.05}, {kWall, 0.02}, {kWindow, 0.03}};
  auto alphaOf = [&](int object) {
    const auto at = alpha.find(M().objects[object].type);
    return at == alpha.end() ? -1.0 : at->second;
  };
  AcousticsParts& acoustics = *window->Part<AcousticsParts>();
  acoustics.RaysPanel()->AngleEdit()->setText("2000");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  ASSERT_EQ(page.ComboBoxResponseMethod->currentIndex(), 1);  // "Existing Rays/Particles"
  page.ComboBoxFrequency->setCurrentIndex(3);                 // 500 Hz
  page.ButtonAcousticResponse->click();
  QApplication::processEvents();
  std::string memo = Form().Memo(kPageAcoustic)->toPlainText().toStdString();
  const RayManagementClass& rays = acoustics.Rays();
  ASSERT_EQ(rays.GetCount(), 2000);
  int nodes = 0, off = 0;
  for (int r = 0; r < rays.GetCount(); ++r) {
    const RayRecord& ray = rays.Ray(r);
    for (int k = ray.firstNode; k <= ray.firstNode + ray.lastNode; ++k) {
      const RayNode& n = rays.Node(k);
      const double a = alphaOf(n.object);
      ASSERT_GE(a, 0.0) << "ray " << r << " met object " << n.object;
      ++nodes;
      off += std::fabs(n.GetReflectedLevel() - n.GetIncidentLevel() - 10.0 * std::log10(1.0 - a)) > 0.2;
    }
  }
  EXPECT_GT(nodes, 2000 * 10);
  EXPECT_EQ(off, 0) << "of " << nodes << " nodes";
  double hits = 0, sum = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    const double count = M().GetObjectValue(o, 5);
    if (!(count > 0.0)) continue;
    hits += count;
    sum += count * alphaOf(o);
  }
  ASSERT_GT(hits, 0.0);
  const char* head = "Average Absorption Coefficient:  ";
  const size_t at = memo.find(head);
  ASSERT_NE(at, std::string::npos) << memo;
  EXPECT_NEAR(std::atof(memo.c_str() + at + std::strlen(head)), sum / hits, 0.0006) << memo;

  page.ComboBoxResponseMethod->setCurrentIndex(0);  // "Estimated Reverberation"
  page.ButtonAcousticResponse->click();
  QApplication::processEvents();
  memo = Form().Memo(kPageAcoustic)->toPlainText().toStdString();
  auto number = [&memo](const char* label) {
    const size_t p = memo.find(label);
    return p == std::string::npos ? -1.0 : std::atof(memo.c_str() + p + std::strlen(label));
  };
  const double S = number("Effective Surface Area:\t"), V = number("Effective Volume:\t");
  EXPECT_NEAR(S, 372.0, 0.0005) << memo;
  ASSERT_GT(V, 0.0) << memo;
  double weight = 0, weighted = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    const double share = M().GetObjectValue(o, 4);
    if (!(share > 0.0)) continue;
    ASSERT_GE(alphaOf(o), 0.0) << o;
    weight += share;
    weighted += share * -std::log(1.0 - alphaOf(o));
  }
  ASSERT_GT(weight, 0.0);
  const std::vector<double> r = Row("500Hz", memo);
  ASSERT_EQ(r.size(), 4u) << memo;
  EXPECT_NEAR(r[3], 0.161 * V / (S * weighted / weight), 0.006) << memo;
}

}  // namespace
