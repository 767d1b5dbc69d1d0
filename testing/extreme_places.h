#pragma once
// Window and bar places at the int limits, written into a program's
// settings file as a damaged or hostile file could hold them, for the
// start-up runs of the windowed programs (under the sanitizers too: once
// they overflowed the window's rectangle there).
//
//   for (int pattern = 0; pattern < kExtremePlacePatterns; ++pattern) {
//     WriteExtremePlaces(skyvane_settings::kAll, pattern);
//     ... start the window, show it, close it ...
//   }
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <climits>
#include <sstream>
#include <string>

#include "common/settings_keys.h"

namespace olx::testing {

// INT_MAX everywhere, INT_MIN everywhere, and the two alternations.
inline constexpr int kExtremePlacePatterns = 4;

// The place text of `count` numbers in the pattern.
inline std::string ExtremePlaceText(int count, int pattern) {
  std::ostringstream out;
  for (int i = 0; i < count; ++i) {
    const bool high = pattern == 0 || (pattern == 2 && i % 2 == 0) || (pattern == 3 && i % 2 == 1);
    out << (i ? " " : "") << (high ? INT_MAX : INT_MIN);
  }
  return out.str();
}

// Every place value of the program's declarations (as many numbers as its
// default holds; six, as the bars keep, where it holds none).
template <std::size_t N>
void WriteExtremePlaces(const SettingKey* const (&keys)[N], int pattern) {
  for (const SettingKey* key : keys) {
    if (key->type != SettingType::kPlace) continue;
    std::istringstream in(key->defaultText);
    int count = 0;
    for (long long v; in >> v;) ++count;
    WriteSetting(*key, ExtremePlaceText(count > 0 ? count : 6, pattern));
  }
}

// A shown window lies on the screen with a size it can be drawn at.
inline void ExpectOnScreen(const QWidget& window, const std::string& what) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->virtualGeometry();
  const QRect place = window.geometry();
  EXPECT_TRUE(area.intersects(place)) << what << ": " << place.x() << " " << place.y() << " " << place.width() << " "
                                      << place.height();
  EXPECT_LE(place.width(), area.width()) << what;
  EXPECT_LE(place.height(), area.height()) << what;
  EXPECT_GT(place.width(), 0) << what;
}

}  // namespace olx::testing
