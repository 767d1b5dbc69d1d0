// Heatlens starts, shows and closes with window places at the int limits in
// its settings file (a damaged or hostile file): its window lands on the
// screen. Run under the sanitizers too, where such places once overflowed.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>

#include "common/heatlens_settings_keys.h"
#include "testing/extreme_places.h"
#include "tools/results/ui/heatlens_window.h"

TEST(HeatlensWindowPlaces, StartsOnTheScreenWithPlacesAtTheIntLimits) {
  for (int pattern = 0; pattern < olx::testing::kExtremePlacePatterns; ++pattern) {
    olx::testing::WriteExtremePlaces(heatlens_settings::kAll, pattern);
    auto window = std::make_unique<heatlens::HeatlensWindow>();
    window->show();
    QApplication::processEvents();
    olx::testing::ExpectOnScreen(*window, "pattern " + std::to_string(pattern));
    window->close();
    window.reset();
  }
}
