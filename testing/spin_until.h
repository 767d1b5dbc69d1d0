#pragma once
// Runs the event loop until a condition holds, for tests without QtTest
// (QTest::qWaitFor does the same for the widget tests).
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace olx::testing {

// False when `done` still does not hold after `timeoutMs`.
inline bool SpinUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace olx::testing
