// Geodex starts, shows and closes with window places at the int limits in
// its settings file (a damaged or hostile file): its window lands on the
// screen. Run under the sanitizers too, where such places once overflowed.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>

#include "common/geodex_settings_keys.h"
#include "testing/extreme_places.h"
#include "tools/location/ui/geodex_window.h"

TEST(GeodexWindowPlaces, StartsOnTheScreenWithPlacesAtTheIntLimits) {
  for (int pattern = 0; pattern < olx::testing::kExtremePlacePatterns; ++pattern) {
    olx::testing::WriteExtremePlaces(geodex_settings::kAll, pattern);
    auto window = std::make_unique<GeodexWindow>("GEODEX_NOBODY", QString(ORIELUX_SOURCE_DATA_DIR) + "/location");
    window->show();
    QApplication::processEvents();
    olx::testing::ExpectOnScreen(*window, "pattern " + std::to_string(pattern));
    window->close();
    window.reset();
  }
}
