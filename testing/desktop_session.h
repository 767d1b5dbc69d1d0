#pragma once
// A test's own desktop on its X server (the Xvfb tests that start the
// programs themselves): openbox as the window manager, fresh settings and
// runtime folders for the programs started, and xdotool to find their
// windows and press keys in them, as a user at the screen would.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <initializer_list>

namespace olx::testing {

// What a helper program prints (empty when it fails or takes over 5 s).
inline QString HelperOutput(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The number after `label` in xwininfo's text (-100000 when not there).
inline int WindowInfoField(const QString& text, const QString& label) {
  const int at = text.indexOf(label);
  if (at < 0) return -100000;
  return text.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
}

// Ends a process the test started, when it still runs.
inline void StopProcess(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(3000)) p.kill();
  p.waitForFinished(1000);
}

class DesktopSession {
 public:
  DesktopSession() : xdotool(QStandardPaths::findExecutable("xdotool")) {}
  ~DesktopSession() { StopProcess(manager_); }
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The tools among openbox, xdotool and `more` that are not installed,
  // named in one text; empty when all are.
  static QString Missing(std::initializer_list<const char*> more = {}) {
    QStringList missing;
    for (const char* tool : {"openbox", "xdotool"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    for (const char* tool : more)
      if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    return missing.join(", ");
  }

  // Fresh folders under `home` ("config", and "runtime" open to this user
  // only) and the window manager started; false when it did not start.
  bool Start(const QString& home) {
    home_ = home;
    QDir(home).removeRecursively();
    if (!QDir().mkpath(home + "/config") || !QDir().mkpath(home + "/runtime")) return false;
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    manager_.start(QStandardPaths::findExecutable("openbox"), {});
    if (!manager_.waitForStarted(5000)) return false;
    QThread::msleep(500);  // openbox takes the screen
    return true;
  }

  // The environment of a program started on this desktop.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", home_ + "/config");
    environment.insert("XDG_RUNTIME_DIR", home_ + "/runtime");
    return environment;
  }

  // The first shown window of process `pid` whose title matches `title` (a
  // pattern of xdotool's), waited for; Qt's own 1x1 helper window, which
  // carries the program's name too, is passed over. Empty when none came.
  QString Window(qint64 pid, const QString& title, int ms = 15000) const {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      const QStringList ids =
          HelperOutput(xdotool, {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", title})
              .trimmed()
              .split('\n', Qt::SkipEmptyParts);
      for (const QString& id : ids) {
        const QString shape = HelperOutput(xdotool, {"getwindowgeometry", "--shell", id});
        const int at = shape.indexOf("WIDTH=");
        if (at >= 0 && shape.mid(at + 6).section('\n', 0, 0).toInt() > 50) return id;
      }
      QThread::msleep(50);
    }
    return {};
  }

  // Activates the window and presses `keys` (xdotool's names) in it.
  void Keys(const QString& window, const QString& keys) const {
    // Not "--sync": a modal box is not reported active and the wait runs out.
    HelperOutput(xdotool, {"windowactivate", window});
    QThread::msleep(200);
    HelperOutput(xdotool, {"key", keys});
  }

  const QString xdotool;

 private:
  QProcess manager_;
  QString home_;
};

}  // namespace olx::testing
