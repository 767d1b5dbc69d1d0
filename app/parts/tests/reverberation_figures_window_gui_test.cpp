// The acoustic figures of the building-physics functions as the program
// shows them: Calculate > Reverberation Time on a 12 x 8 x 5 m hall with 100
// upholstered seats half full. Hand calculations:
//   optimum RT, r = log10(480 / 300) / log10(100) = 0.10206:
//     speech 0.61 r + 0.64 = 0.70 s, music 0.8 r + 1.2 = 1.28 s;
//   minimum volume per seat, N = 100, x = 0.02 N = 2:
//     speech log10(2) / log10(4) x 0.3 + 4.4 = 4.55 m3,
//     music log10(2) / log10(120) x 1.4 + 8.3 = 8.50 m3;
//   the audience at 500 Hz: 100 x 0.28 / 1 + 100 x 0.5 x 0.18 = 37 m2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ReverberationFiguresWindow : MainWindowTest {
  int hall = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = hall = M().AddZone(name);
    const int last = AddBoxRoom(12000, 8000, 5000);
    // Bare surfaces: each absorbs 0.5 in every band.
    for (int i = last - 5; i <= last; ++i) M().objects[i].material = M().objects[i].alternate = -1;
    M().zones[hall].values[0] = 12.0f * 8.0f * 5.0f;  // m3
    boxes.answer = kResultOk;  // "Recalculate now?" of the adjacency check
  }
  std::string Memo() {
    auto& results = *window->Part<ResultsParts>();
    return results.Window().Memo(kPageReverberation)->toPlainText().toStdString();
  }
  // The figures of a band's row of the table: absorption and three times.
  std::vector<double> Row(const std::string& band) {
    std::istringstream lines(Memo());
    for (std::string line; std::getline(lines, line);) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string head = line.substr(0, colon);
      head.erase(0, head.find_first_not_of(' '));
      if (head != band) continue;
      double a = 0, t0 = 0, t1 = 0, t2 = 0;
      if (std::sscanf(line.c_str() + colon + 1, "%lf %lf %lf %lf", &a, &t0, &t1, &t2) == 4) return {a, t0, t1, t2};
    }
    return {};
  }
};

TEST_F(ReverberationFiguresWindow, OptimumTimesVolumesPerSeatAndTheAudiencesAbsorption) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ReverberationPage& page = window->Part<AcousticPages>()->Reverberation();
  page.EditSeating->setText("100");
  page.ComboBoxRTSeating->setCurrentIndex(1);  // Upholstered
  page.EditFull->setText("50");
  page.ComboBoxRTCalc->setCurrentIndex(0);
  page.ComboBoxMethod->setCurrentIndex(0);  // Sabine
  page.ButtonRTCalc->click();
  QApplication::processEvents();
  const std::string memo = Memo();
  for (const char* line : {"Optimum RT (500Hz - Speech):\t0.70s", "Optimum RT (500Hz - Music):\t1.28s",
                           "Volume per Seat:\t4.800 m\xC2\xB3", "Minimum (Speech):\t4.55 m\xC2\xB3",
                           "Minimum (Music):\t8.50 m\xC2\xB3"})
    EXPECT_NE(memo.find(line), std::string::npos) << line << "\n" << memo;
  // The bands by name, 63Hz to 16kHz.
  for (const char* band : {"63Hz", "125Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz", "16kHz"})
    EXPECT_NE(memo.find(std::string(band) + ":"), std::string::npos) << band;
  // 392 m2 of surfaces at 0.5 in the total; the Sabine time counts the
  // audience's 37 besides (and a little air, at most 4 x 0.003 x 480):
  // 0.161 x 480 / (196 + 37) = 0.332 s, with the air 0.324 s.
  const std::vector<double> row = Row("500Hz");
  ASSERT_EQ(row.size(), 4u) << memo;
  EXPECT_NEAR(row[0], 196.0, 0.01);
  EXPECT_GE(row[1], 0.32 - 0.005);
  EXPECT_LE(row[1], 0.33 + 0.005);
}

}  // namespace
