// Skyvane starts, shows and closes with window places at the int limits in
// its settings file (a damaged or hostile file): its window lands on the
// screen. Run under the sanitizers too, where such places once overflowed.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "common/skyvane_settings_keys.h"
#include "testing/extreme_places.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/weather_data.h"

TEST(SkyvaneWindowPlaces, StartsOnTheScreenWithPlacesAtTheIntLimits) {
  for (int pattern = 0; pattern < olx::testing::kExtremePlacePatterns; ++pattern) {
    olx::testing::WriteExtremePlaces(skyvane_settings::kAll, pattern);
    WeatherDataClass weather;
    auto window = std::make_unique<SkyvaneWindow>(weather);
    window->show();
    QApplication::processEvents();
    olx::testing::ExpectOnScreen(*window, "pattern " + std::to_string(pattern));
    window->close();
    window.reset();
  }
}
