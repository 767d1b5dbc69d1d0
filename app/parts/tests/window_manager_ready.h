// For window tests that run under a window manager (openbox) on the tests'
// own X server: when it is ready, and stopping it.
#pragma once

#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "common/widgets/window_place_widget.h"

namespace olx::app::test_support {

// A window's frame as the window system knows it: the widget's own copy of
// the frame's margins can lag many seconds behind under load.
inline QRect WindowFrame(const QWidget& w) {
  return w.windowHandle() ? w.windowHandle()->frameGeometry() : w.frameGeometry();
}

// Framed, and placed by the program: only then does a user move it (a test
// moving it while the program still waited for the frame raced the program).
inline bool FramedAndPlaced(const QWidget& w, int timeoutMs = 30000) {
  return QTest::qWaitFor(
      [&] { return w.isVisible() && WindowFrame(w).top() < w.geometry().top() && !WindowPlacePending(&w); }, timeoutMs);
}

// Whether the window manager frames windows: it is ready once it frames a
// window shown after it began (Qt learns a frame when a window is mapped).
inline bool WindowManagerFrames() {
  for (int attempt = 0; attempt < 10; ++attempt) {
    QWidget probe;
    probe.resize(200, 100);
    probe.show();
    if (QTest::qWaitFor([&] { return WindowFrame(probe).top() < probe.geometry().top(); }, 1000)) return true;
  }
  return false;
}

inline void StopWindowManager(QProcess& manager) {
  if (manager.state() == QProcess::NotRunning) return;
  manager.terminate();
  manager.waitForFinished(3000);
}

}  // namespace olx::app::test_support
