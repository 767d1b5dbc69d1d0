// The site report beside the passive design charts, as "Passive Design
// Analysis..." shows it: the 12-point title "Comfort Percentages" and the
// 8-point lines below it stand apart. The NAME line was written over the
// title's lower part.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QSignalSpy>

#include <vector>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

// The runs of rows holding lit pixels in the picture's upper left part (the
// report's column, above the charts): one run per text line.
std::vector<std::pair<int, int>> TextRows(const QImage& picture) {
  std::vector<std::pair<int, int>> runs;
  const int width = picture.width() * 2 / 5, height = picture.height() * 2 / 5;
  bool inRun = false;
  for (int y = 0; y < height; ++y) {
    bool lit = false;
    for (int x = 0; x < width && !lit; ++x) lit = (picture.pixel(x, y) & 0xFFFFFF) != 0;
    if (lit && !inRun) runs.push_back({y, y});
    if (lit) runs.back().second = y;
    inRun = lit;
  }
  return runs;
}

TEST(PassiveSiteReport, TheTitleAndTheLinesBelowItStandApartAtTwoSizes) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(1100, 760);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  weather_test::ModalAnswers accept(weather_test::Accept);  // the import, the settings page, the rainfall warning
  ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  QAction* analysis = nullptr;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == "Passive Design &Analysis..." && !analysis) analysis = a;
  ASSERT_NE(analysis, nullptr);
  analysis->trigger();
  ASSERT_EQ(weather.displayCode, 7);

  for (const QSize size : {QSize(1100, 760), QSize(1500, 950)}) {
    SCOPED_TRACE(size.width());
    window.resize(size);
    window.Displays().Redraw();
    const QImage picture = window.Displays().Picture();
    // Kept in ORIELUX_PICTURE_DIR when set, for a person to look at.
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    picture.save(folder + QString("/passive-report-%1.png").arg(size.width()));
    // Title, NAME, LOCATION, WEEKDAYS, WEEKENDS and POSITION: six lines.
    const auto runs = TextRows(picture);
    ASSERT_EQ(runs.size(), 6u);
    // The title is the tallest line (12 points against 8).
    EXPECT_GT(runs[0].second - runs[0].first, runs[1].second - runs[1].first);
  }
}

}  // namespace
