/*
 * Carries a program from its start to its exit status. RunProgram checks for a display, creates
 * the application and calls the body under RunGuarded, which turns an exception into a message and
 * a status. The single-instance variant wraps the body to try a hand-over first. The remaining
 * functions serve a running window: raising it, delaying work while a dialog is open, and hooks
 * driven by environment variables.
 */
#include "common/widgets/program_shell.h"

#include <QApplication>
#include <QMessageBox>
#include <QSaveFile>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "common/instance_hand_off.h"

namespace olx {

// An empty DISPLAY or WAYLAND_DISPLAY counts as not set. The platform name must match exactly.
bool HaveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::string_view(platform) == "offscreen" || std::string_view(platform) == "minimal"))
    return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int RunProgram(int argc, char** argv, const ProgramIdentity& identity,
               const std::function<int(QApplication&)>& body) {
  // This must come before the application is created, because Qt ends the process itself when it
  // cannot reach a display.
  if (!HaveDisplay()) {
    std::fprintf(stderr,
                 "%s: no display to show its window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                 "Run it from a desktop session, or under a virtual one: xvfb-run -a %s\n",
                 identity.name, identity.name);
    return kExitNoDisplay;
  }
  QApplication application(argc, argv);
  // QApplication's constructor takes over the user's locale on Unix, so this must follow it. Under
  // a German locale strtod would otherwise read "1.5" as 1.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(identity.name);
  // No display name: the desktop would append it to every caption, which
  // already starts with the program's title.
  return RunGuarded(identity, [&] { return body(application); });
}

int RunSingleInstanceProgram(int argc, char** argv, const ProgramIdentity& identity,
                             const std::function<int(QApplication&, InstanceHandOff&)>& body) {
  // Copied before QApplication exists, since its constructor removes the options it knows from
  // argv.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return RunProgram(argc, argv, identity, [&](QApplication& application) {
    // Lives inside the guarded body: it outlasts the program's own part, is gone before the
    // application, and an exception from it is reported like any other.
    InstanceHandOff handOff(identity.name);
    if (!FirstPaintHookWanted()) {
      switch (handOff.Start(arguments)) {
        case InstanceHandOff::Outcome::HandedOver:
          return 0;
        case InstanceHandOff::Outcome::Alone:
          std::fprintf(stderr, "%s: %s; starting on its own.\n", identity.name,
                       handOff.LastError().toLocal8Bit().constData());
          break;
        case InstanceHandOff::Outcome::Serving:
          break;
      }
    }
    return body(application, handOff);
  });
}

void BringToFront(QWidget& window) {
  // Clears only the minimised bit, so a window that was maximised comes back maximised.
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
}

void RunWhenNoDialogIsOpen(QObject* context, std::function<bool()> busy, std::function<void()> work) {
  if ((busy && busy()) || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    // The timer is tied to the context, so destroying the context drops the waiting work. The
    // callbacks can be moved on because a single shot fires once; the next round gets its own
    // timer.
    QTimer::singleShot(250, context, [context, busy = std::move(busy), work = std::move(work)]() mutable {
      RunWhenNoDialogIsOpen(context, std::move(busy), std::move(work));
    });
    return;
  }
  work();
}

int RunGuarded(const ProgramIdentity& identity, const std::function<int()>& body) {
  QString failure;
  try {
    return body();
  } catch (const std::exception& e) {
    failure = QString::fromLocal8Bit(e.what());
  } catch (...) {
    failure = QStringLiteral("An unexpected error stopped the program.");
  }
  // Written before the message box, which blocks until the user closes it.
  std::fprintf(stderr, "%s: %s\n", identity.name, failure.toLocal8Bit().constData());
  QMessageBox::critical(nullptr, identity.title, failure);
  return kExitFatalError;
}

bool FirstPaintHookWanted() {
  const char* probe = std::getenv("ORIELUX_STARTUP_PROBE");
  const char* shot = std::getenv("ORIELUX_SCREENSHOT");
  return (probe && *probe) || (shot && *shot);
}

void RunFirstPaintHook(QWidget& window, long long elapsedMs, const std::function<void()>& beforeClose) {
  const char* shot = std::getenv("ORIELUX_SCREENSHOT");
  const std::string shotPath = shot ? shot : "";
  std::printf("first-paint %lld\n", elapsedMs);
  // Output to a pipe is buffered; flushing lets a waiting reader see the time before the window
  // closes.
  std::fflush(stdout);
  QWidget* w = &window;
  // Even a delay of 0 runs only after control returns to the event loop, so the window is not
  // closed inside its own paint event. beforeClose is captured by value because the caller's
  // function may be gone by then.
  QTimer::singleShot(shotPath.empty() ? 0 : 300, w, [w, shotPath, beforeClose] {
    if (!shotPath.empty()) w->grab().save(QString::fromStdString(shotPath));
    if (beforeClose) beforeClose();
    w->close();
  });
}

void RunTitleHook(QWidget& window) {
  const char* file = std::getenv("ORIELUX_TITLE_FILE");
  if (!file || !*file) return;
  const QString path = QString::fromLocal8Bit(file);
  const auto write = [path](const QString& title) {
    // The target is replaced only by commit(), so a reader sees the old title or the new one, not
    // a part. A file that cannot be opened is skipped silently.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(title.toUtf8());
    out.commit();
  };
  write(window.windowTitle());
  QObject::connect(&window, &QWidget::windowTitleChanged, &window, write);
}

}  // namespace olx
