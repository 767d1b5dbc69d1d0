// For window tests that run under a window manager (openbox) on the tests'
// own X server: when it is ready, and stopping it.
#pragma once

#include <QProcess>
#include <QTest>
#include <QWidget>

namespace olx::app::test_support {

// Whether the window manager frames windows: it is ready once it frames a
// window shown after it began (Qt learns a frame when a window is mapped).
inline bool WindowManagerFrames() {
  for (int attempt = 0; attempt < 10; ++attempt) {
    QWidget probe;
    probe.resize(200, 100);
    probe.show();
    if (QTest::qWaitFor([&] { return probe.frameGeometry().top() < probe.geometry().top(); }, 1000)) return true;
  }
  return false;
}

inline void StopWindowManager(QProcess& manager) {
  if (manager.state() == QProcess::NotRunning) return;
  manager.terminate();
  manager.waitForFinished(3000);
}

}  // namespace olx::app::test_support
