// The community hall's decay estimate in the real main window: the surfaces
// the estimate's rays reach are the hall's alone, so the report's
// "Effective Surface Area" is the hall's (12 x 8 x 4.5 m: 372 m²) and its
// "Effective Volume" near the hall's 432 m³, with no part of the foyer
// built against its east wall.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct HallDecaySurfacesWindow : MainWindowTest {};

double MemoNumber(const std::string& memo, const char* head) {
  const size_t at = memo.find(head);
  if (at == std::string::npos) return -1.0;
  double value = -1.0;
  return std::sscanf(memo.c_str() + at + std::strlen(head), "%lf", &value) == 1 ? value : -1.0;
}

// Calculate > Acoustic Response, "Estimated Reverberation", Recalculate.
TEST_F(HallDecaySurfacesWindow, OnlyTheHallsSurfacesCount) {
  ShowWindow(1000, 700);
  boxes.answer = kResultOk;
  StartWithSampleCopy("community_hall", "decay-surfaces.olx");
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 31;
  page.ComboBoxResponseMethod->setCurrentIndex(0);
  page.ButtonAcousticResponse->click();
  const std::string memo =
      window->Part<ResultsParts>()->Window().Memo(kPageAcoustic)->toPlainText().toStdString();
  // By hand: floor and roof 2 x 96, the long walls 2 x 54, the end walls
  // 2 x 36 (windows included: they are hit too).
  EXPECT_NEAR(MemoNumber(memo, "Effective Surface Area:\t"), 372.0, 0.0005) << memo;
  // The effective volume is the mean free path's: within a tenth of the
  // hall's.
  EXPECT_NEAR(MemoNumber(memo, "Effective Volume:\t"), 432.0, 43.2) << memo;
  // No surface of the foyer was hit.
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    if (M().objects[o].zone == M().objects[0].zone) continue;
    EXPECT_EQ(M().GetObjectValue(o, 4), 0.0f) << "object " << o << " of zone " << M().objects[o].zone;
  }
}

}  // namespace
