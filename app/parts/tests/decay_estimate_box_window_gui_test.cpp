// The acoustic response page's decay estimate in the real main window on
// rooms whose decay is worked out by hand: a shoebox of one absorption
// against Eyring's and Sabine's formulas, and the community hall whose
// uneven absorption makes its specular decay far longer than Sabine's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DecayEstimateBoxWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;
  }
  std::string Memo() {
    return window->Part<ResultsParts>()->Window().Memo(kPageAcoustic)->toPlainText().toStdString();
  }
  // The T30 the page's memo gives for a band, or -1.
  double MemoT30(const std::string& memo, int band) {
    char head[32];
    std::snprintf(head, sizeof head, "%5s:\t", OctaveBandName(band));
    const size_t at = memo.find(head);
    if (at == std::string::npos) return -1.0;
    double seconds = -1.0;
    if (std::sscanf(memo.c_str() + at + std::strlen(head), "%lf sec", &seconds) != 1) return -1.0;
    return seconds;
  }
};

// By hand, the decay of a box room whose walls reflect specularly: a ray
// of direction d crosses the faces at right angles to axis a every
// L_a / |d_a| metres, taking (1 - alpha) of the face it meets, so its
// energy falls as exp(-k t) with k = c (sum over the axes of |d_a| / L_a
// times the mean of -ln(1 - alpha) of the two faces, plus the air's
// m = dB per metre / 4.343). Averaged over all directions, k is Eyring's
// rate c (-S ln(1 - mean alpha) + 4 m V) / 4V for a room of one alpha; the
// spread of k about it makes the later decay a little slower. The
// backward integral of the mean, exp(-k t) / k averaged, is fitted between
// -5 and -35 dB as the page does, and taken to 60 dB. The late decay
// belongs to the few rays that travel nearly along a face, so the
// directions are the estimate's own (its seed's rays after the pilots).
double SpecularBoxT30ByHand(const double size[3], const double alpha[3][2], double airDbPerMetre, uint32_t seed) {
  const double c = 343.7;
  const DecayEstimateSettings settings;
  std::vector<double> rates;
  for (int i = 0; i < settings.rays; ++i) {
    const Vector3D v = DecayRayDirection(seed, settings.pilotRays + i);
    const double d[3] = {v.x, v.y, v.z};
    double k = airDbPerMetre / 4.3429448;
    for (int a = 0; a < 3; ++a)
      k += std::fabs(d[a]) / size[a] * 0.5 * (-std::log(1.0 - alpha[a][0]) - std::log(1.0 - alpha[a][1]));
    rates.push_back(c * k);
  }
  auto left = [&](double t) {
    double sum = 0.0;
    for (double k : rates) sum += std::exp(-k * t) / k;
    return sum;
  };
  const double start = left(0.0), dt = 0.005;
  double n = 0, st = 0, stt = 0, sl = 0, stl = 0;
  for (int j = 0;; ++j) {
    const double t = j * dt, l = 10.0 * std::log10(left(t) / start);
    if (l < -35.0) break;
    if (l > -5.0) continue;
    n += 1, st += t, stt += t * t, sl += l, stl += t * l;
  }
  return 60.0 * (stt - st * st / n) / -(stl - st * sl / n);
}

// The box room sample (5 x 4 x 3 m, a window in a wall) with every surface
// of one element absorbing 0.05 ... 0.7 by band and a speaker: Calculate >
// Acoustic Response, "Estimated Reverberation", Recalculate. Each T30 the
// memo gives is the box's own worked out above, a little above Eyring's
// and close to Sabine's, never far from either: the estimate's timing,
// energy and integration are sound.
TEST_F(DecayEstimateBoxWindow, AShoeboxsT30IsEyringsForItsDirections) {
  StartWithSampleCopy("box_room", "decay-box.olx");
  const double alphas[9] = {0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  ElementRecord* r = program.Library().GetElement(0);
  ASSERT_NE(r, nullptr);
  for (int b = 0; b < 9; ++b) r->profile[b] = float(alphas[b]);
  for (int i = 0; i < M().GetObjectCount(); ++i) M().objects[i].material = M().objects[i].alternate = 0;
  AddObject(kSpeaker, kObjLine, {{1200, 1700, 1400}, {1900, 1700, 1400}});
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 31;
  page.ComboBoxResponseMethod->setCurrentIndex(0);
  ASSERT_EQ(page.ComboBoxResponseMethod->currentText(), "Estimated Reverberation");
  page.ButtonAcousticResponse->click();
  const std::string memo = Memo();
  const double size[3] = {5.0, 4.0, 3.0}, V = 60.0, S = 94.0;
  int given = 0;
  for (int b = 0; b < 9; ++b) {
    const double t30 = MemoT30(memo, b);
    if (t30 < 0.0) continue;  // 63 Hz outlasts the depth, 2 kHz and up fall too fast for the range
    ++given;
    const double air = 4.0 * (GetAirAbsorption(b) / 4.3429448) * V;
    const double sabine = 0.161 * V / (S * alphas[b] + air);
    const double eyring = 0.161 * V / (-S * std::log(1.0 - alphas[b]) + air);
    const double faces[3][2] = {{alphas[b], alphas[b]}, {alphas[b], alphas[b]}, {alphas[b], alphas[b]}};
    const double box = SpecularBoxT30ByHand(size, faces, GetAirAbsorption(b), page.seed);
    EXPECT_NEAR(t30, box, 0.05 * box) << OctaveBandName(b) << "\n" << memo;
    EXPECT_GT(t30, eyring) << OctaveBandName(b);
    EXPECT_LT(t30, 1.25 * eyring) << OctaveBandName(b);
    EXPECT_NEAR(t30, sabine, 0.15 * sabine) << OctaveBandName(b);
  }
  EXPECT_GE(given, 4) << memo;  // 125 Hz to 1 kHz
  // 63 Hz needs some 180 reflections to fall 40 dB: the pilots deepen the
  // trace by steps to about that, which ends its slowest rays early.
  EXPECT_NE(memo.find(" 63Hz:\tnot reached (the trace depth ends the rays early)"), std::string::npos) << memo;
}

// The community hall as it ships: at 1 kHz its carpet absorbs 0.69 and its
// plastered walls 0.02, so Sabine gives about 1 s, but rays that travel
// nearly level between the walls meet the carpet seldom and die away over
// seconds. The T30 the page gives there (several seconds) is what the box
// worked out above gives for these faces: the hall's long estimate is its
// specular geometry's, not a fault of the estimate (given a range and a
// depth that hold those rays). Being no time the hall
// itself has, it is named as the mirror-like rays' beside the diffuse
// field's, not given as the hall's T30.
TEST_F(DecayEstimateBoxWindow, TheHallsLongT30IsItsSpecularBoxs) {
  StartWithSampleCopy("community_hall", "decay-hall.olx");
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 31;
  page.ComboBoxResponseMethod->setCurrentIndex(0);
  // A range and a depth that hold the slowest rays, as a user sets them.
  page.EditResponseTime->setText("16");
  page.EditBounces->setText("1024");
  page.ButtonAcousticResponse->click();
  const std::string memo = Memo();
  const LibraryClass& library = program.Library();
  const int band = 4;  // 1 kHz
  auto alpha = [&](const char* element) { return double(library.GetAbsorption(library.FindElement(element), band)); };
  const double floor = alpha("ConcreteSlab_OnGround"), roof = alpha("TiledRoof_Insulated");
  const double wall = alpha("BrickCavity_Plastered"), glass = alpha("DoubleGlazed_AluminiumFrame");
  ASSERT_NEAR(floor, 0.69, 1e-6);
  // 12 x 8 x 4.5 m; the south wall holds 10.8 m2 of glass, the north 4.8 m2
  // (each face's -ln(1 - alpha) weighted by area).
  auto face = [&](double area, double glazed) {
    return 1.0 - std::exp(((area - glazed) * std::log(1.0 - wall) + glazed * std::log(1.0 - glass)) / area);
  };
  const double size[3] = {12.0, 8.0, 4.5};
  const double faces[3][2] = {{wall, wall}, {face(54.0, 10.8), face(54.0, 4.8)}, {floor, roof}};
  const double box = SpecularBoxT30ByHand(size, faces, GetAirAbsorption(band), page.seed);
  // The page names that time as the mirror-like rays' and gives no T30
  // as the hall's.
  EXPECT_EQ(MemoT30(memo, band), -1.0) << memo;
  const size_t at = memo.find(" 1kHz:\t");
  ASSERT_NE(at, std::string::npos) << memo;
  double t30 = -1.0, diffuse = -1.0;
  ASSERT_EQ(std::sscanf(memo.c_str() + at, " 1kHz:\tnot given (mirror-like rays %lf sec; diffuse %lf sec)",
                        &t30, &diffuse),
            2)
      << memo;
  EXPECT_NEAR(t30, box, 0.08 * box) << memo;
  const double sabine = 0.161 * 432.0 / (96.0 * floor + 96.0 * roof + 180.0 * wall);
  EXPECT_GT(t30, 4.0 * sabine);
  EXPECT_NEAR(diffuse, sabine, 0.15 * sabine) << memo;
}

// The hall from "Max Bounces" 3 and 2.00 s: each of the 24 pilot rays
// deepens the trace by at most 12 (8 past the reflections it needed to fall
// 40 dB, or 4 more and 8 to spare), so the depth ends at 4 + 24 x 12 = 292
// traced entries (291 bounces) at most, and the time range grows only to
// hold pilots that did fall that far. The depth stays for the next traces.
TEST_F(DecayEstimateBoxWindow, ThePilotsDeepenTheHallsTraceByStepsFromThreeBounces) {
  StartWithSampleCopy("community_hall", "decay-hall.olx");
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 31;
  page.ComboBoxResponseMethod->setCurrentIndex(0);
  page.EditResponseTime->setText("2.00");
  page.EditBounces->setText("3");
  page.ButtonAcousticResponse->click();
  const std::string memo = Memo();
  const int bounces = page.EditBounces->text().toInt();
  EXPECT_GT(bounces, 3) << memo;
  EXPECT_LE(bounces, 291) << memo;
  EXPECT_EQ(program.Analysis().GetMaxReflections(), bounces + 1);
  EXPECT_LT(page.EditResponseTime->text().toDouble(), 16.0) << memo;
}

}  // namespace
