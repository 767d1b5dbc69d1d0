// The psychrometric chart's frequency grid under the multiple-techniques
// overlay counts only the hours of operation, as its hourly points do, also
// when the hours were set before the overlay was chosen, and every hour
// counts again once it is removed (by another overlay or by clearing the
// data display). Before, the grid of the other filter stayed on the chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/weather/psych_chart.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/psychrometry_part.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

using CellShares = std::vector<std::array<double, 20>>;

// The file's dry bulb (column 7) and humidity (column 9) of every hour, as
// the weather record keeps them (tenths of a degree and whole per cent, cut
// toward zero), counted into 1 K by 5 % cells from 0 degrees; `counts`
// picks the hours. Each cell is its share of all hours counted.
CellShares HandFrequencyGrid(bool (*counts)(int day, int hour)) {
  const std::string text = weather_test::ReadAll(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  CellShares grid(50);
  for (auto& column : grid) column.fill(0.0);
  double total = 0.0;
  std::size_t at = 0;
  int line = 0, index = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (line++ >= 8) {
      std::vector<std::string> f(1);
      for (char c : text.substr(at, end - at))
        if (c == ',')
          f.emplace_back();
        else
          f.back() += c;
      const double t = std::trunc(std::stod(f[6]) * 10.0 + (f[6][0] == '-' ? -1e-6 : 1e-6)) / 10.0;
      const double rh = std::trunc(std::stod(f[8]) + 1e-6);
      const int day = index / 24, hour = index % 24;
      ++index;
      int column = int(std::floor(t)), row = int(std::floor(0.2 * rh));
      if (row == 20) row = 19;  // saturated air is the top row's
      if (counts(day, hour) && column >= 0 && column < 50 && row >= 0 && row < 20) {
        grid[std::size_t(column)][std::size_t(row)] += 1.0;
        total += 1.0;
      }
    }
    at = end + 1;
  }
  EXPECT_EQ(index, 8760);
  for (auto& column : grid)
    for (double& cell : column) cell /= total;
  return grid;
}

void ExpectChartGrid(const PsychChartClass& chart, const CellShares& expected, const char* when) {
  SCOPED_TRACE(when);
  ASSERT_EQ(chart.frequencyColumns, 50);
  int differing = 0;
  for (int c = 0; c < 50; ++c)
    for (int r = 0; r < 20; ++r)
      if (std::fabs(chart.FrequencyValue(c, r) - expected[std::size_t(c)][std::size_t(r)]) > 1e-6) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST(MultipleTechniquesGrid, CountsOnlyTheHoursOfOperationOnceTheOverlayIsChosen) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  QTest::mouseClick(window.findChild<SidePanel*>("PanelPsychrometry")->Header(), Qt::LeftButton);
  auto* part = window.Displays().Part<PsychrometryPart>();
  ASSERT_NE(part, nullptr);
  PsychChartClass& chart = part->Chart();
  chart.dataMode = kDataFrequency;
  // Weekdays 09:00-17:00, weekends left out, set while no overlay is shown:
  // the grid is built from every hour of the year.
  const int hours[4] = {9, 0, 17, 0};
  std::copy(std::begin(hours), std::end(hours), chart.operatingHours);
  chart.frequencyColumns = 0;
  window.Displays().Redraw();
  ExpectChartGrid(chart, HandFrequencyGrid([](int, int) { return true; }), "no overlay");

  QAction *multiple = nullptr, *plain = nullptr;
  for (QAction* a : window.findChild<QMenu*>("PopupMenuComfort")->findChildren<QAction*>()) {
    if (a->text() == "&Multiple Techniques...") multiple = a;
    if (a->text() == "&Psychrometric Chart") plain = a;
  }
  ASSERT_NE(multiple, nullptr);
  ASSERT_NE(plain, nullptr);
  {
    weather_test::ModalAnswers answers(weather_test::Accept);  // the passive page, its hours kept
    multiple->trigger();
    ASSERT_EQ(answers.titles.size(), 1u);
  }
  ASSERT_EQ(chart.currentOverlay, kOverlayMultiple);
  window.Displays().Redraw();
  // Days 5 and 6 of each week are the weekend; the working hours are 9 to 16.
  ExpectChartGrid(chart, HandFrequencyGrid([](int day, int hour) { return day % 7 < 5 && hour >= 9 && hour < 17; }),
                  "multiple techniques");

  // The plain chart again: every hour counts again.
  plain->trigger();
  ASSERT_EQ(chart.currentOverlay, kOverlayNone);
  window.Displays().Redraw();
  ExpectChartGrid(chart, HandFrequencyGrid([](int, int) { return true; }), "plain chart");

  // The overlay once more, then the data list's "[Clear Display]", which
  // removes it, and the frequency again: every hour counts.
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    multiple->trigger();
    ASSERT_EQ(answers.titles.size(), 1u);
  }
  window.Displays().Redraw();
  ExpectChartGrid(chart, HandFrequencyGrid([](int day, int hour) { return day % 7 < 5 && hour >= 9 && hour < 17; }),
                  "multiple techniques again");
  auto* data = window.findChild<QComboBox*>("ComboBoxPsychro");
  ASSERT_NE(data, nullptr);
  for (int item : {0, 1}) {
    data->setCurrentIndex(item);
    data->activated(item);
  }
  ASSERT_EQ(chart.currentOverlay, kOverlayNone);
  window.Displays().Redraw();
  ExpectChartGrid(chart, HandFrequencyGrid([](int, int) { return true; }), "cleared and shown again");
}

}  // namespace
