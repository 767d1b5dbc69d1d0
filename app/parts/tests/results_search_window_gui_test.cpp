// The results window's date search menu in the real main window with the
// shipped weather file: each of its nine entries moves the graph's day to
// the day a search by hand over the climate finds (the first of equal days),
// and the thermal page's date follows. Without a climate, a thermal run asks
// to look for one and Cancel leaves the page without results.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/location_data.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace extreme_days_window {

struct ExtremeDaysWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
};

// The day whose value `per` is largest (or smallest), the first of equals.
int HandSearch(const std::function<double(int)>& per, bool largest) {
  int best = 0;
  for (int d = 1; d < 365; ++d)
    if (largest ? per(d) > per(best) : per(d) < per(best)) best = d;
  return best;
}

TEST_F(ExtremeDaysWindowTest, EachSearchEntryMovesTheGraphToTheDayAHandSearchFinds) {
  StartWithSampleCopy("small_house");  // its side files go beside the copy
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  boxes.answer = kResultOk;
  boxes.answers = {kResultYes};
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  const LocationData& c = Engine().ClimateData();
  using Value = std::function<double(int, int)>;
  auto peak = [](const Value& v, bool high) {
    return [v, high](int d) {
      double x = v(d, 0);
      for (int h = 1; h < 24; ++h) x = high ? std::max(x, v(d, h)) : std::min(x, v(d, h));
      return x;
    };
  };
  auto mean = [](const Value& v) {
    return [v](int d) {
      double s = 0;
      for (int h = 0; h < 24; ++h) s += v(d, h);
      return s / 24.0;
    };
  };
  const Value temperature = [&c](int d, int h) { return double(c.GetTemperature(d, h)); };
  const Value beam = [&c](int d, int h) { return double(c.GetDirectRadiation(d, h)); };
  const Value wind = [&c](int d, int h) { return double(c.GetWindSpeed(d, h)); };
  struct Entry {
    const char* text;
    std::function<double(int)> per;
    bool largest;
  };
  const Entry entries[9] = {{"&Hottest Day (Peak)", peak(temperature, true), true},
                            {"Hottest Day (Average)", mean(temperature), true},
                            {"Coldest Day (Peak)", peak(temperature, false), false},
                            {"Coldest Day (Average)", mean(temperature), false},
                            {"Brightest Sunny Day", mean(beam), true},
                            {"Most Overcast Day", mean(beam), false},
                            {"Strongest Wind Gust", peak(wind, true), true},
                            {"Most Windy Day", mean(wind), true},
                            {"&Least Windy Day", mean(wind), false}};
  QMenu* menu = window->Part<ResultsParts>()->Window().MenuSearch;
  ASSERT_NE(menu, nullptr);
  std::vector<QAction*> actions;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) actions.push_back(a);
  ASSERT_EQ(actions.size(), 9u);
  std::vector<int> days;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(entries[i].text);
    EXPECT_EQ(actions[std::size_t(i)]->text().toStdString(), entries[i].text);
    Engine().SetGraphDay(100);  // somewhere else first
    actions[std::size_t(i)]->trigger();
    const int expected = HandSearch(entries[i].per, entries[i].largest);
    EXPECT_EQ(Engine().GraphDay(), expected);
    days.push_back(expected);
  }
  // Not all the same day: the searches look at different things.
  EXPECT_NE(days[0], days[2]);
  EXPECT_NE(days[4], days[5]);
}

TEST_F(ExtremeDaysWindowTest, WithoutAClimateARunAsksForOneAndCancelCalculatesNothing) {
  TheCurrentClimate() = CurrentClimate();  // none loaded, whatever ran before
  Engine().weatherFile.clear();
  std::string name = "Room";
  M().currentZone = M().AddZone(name);
  AddBoxRoom(4000, 3000, 2700);
  M().zones[M().currentZone].flags |= kZoneThermal;
  boxes.answers = {kResultOk, kResultCancel};  // recalculate the adjacencies; then no climate
  boxes.answer = kResultCancel;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  // A run asks first; Cancel leaves the page without results.
  ThermalPage& page = window->Part<ResultsParts>()->Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  page.Recalculate();
  EXPECT_TRUE(boxes.Saw("No climate data has yet been loaded.\nLook for some now?")) << ::testing::PrintToString(boxes.shown);
  EXPECT_FALSE(Engine().Climate().IsLoaded());
  EXPECT_EQ(Engine().resultState, 0);
  EXPECT_EQ(window->Part<ResultsParts>()->Window().Memo(kPageThermal)->toPlainText().toStdString().find("HOURLY"),
            std::string::npos);
}

}  // namespace extreme_days_window
