#pragma once
// A Skyvane window shown at a size with the sample climate open, as a user
// gets it: the start of the tests of its displays.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSize>
#include <QString>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"

namespace weather_test {

// Shows the window at size, waits for its first paint and opens the sample
// climate (tmy_45.000_8.000_2005_2023.epw), accepting what it asks.
inline ::testing::AssertionResult ShowWithSampleClimate(SkyvaneWindow& window, QSize size) {
  window.resize(size);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  if (!(painted.count() > 0 || painted.wait(2000))) return ::testing::AssertionFailure() << "the window was not painted";
  ModalAnswers answers(Accept);
  if (!window.OpenFile(QString::fromStdString(DataPath("tmy_45.000_8.000_2005_2023.epw")))) {
    return ::testing::AssertionFailure() << "the sample climate did not open";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace weather_test
