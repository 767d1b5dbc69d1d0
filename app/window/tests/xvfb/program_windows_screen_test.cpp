// The five programs' windows as a new user meets them, each on a screen of
// its own size (a private X server with openbox): a first start opens the
// window at a share of the screen, centred, rather than small in the top left
// corner; a window the user left maximised comes back maximised after a
// restart, and returns to its place when the user restores it.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <string>

#include "common/program_paths.h"
#include "common/suite_programs.h"
#include "testing/test_folder.h"

namespace program_windows {
namespace {

// A screen of its own: Xvfb of the given size, openbox on it, and fresh
// settings and runtime folders for the programs started there.
class PrivateDesktop {
 public:
  PrivateDesktop(int width, int height, const QString& name) : width_(width), height_(height) {
    home_ = QString::fromStdString(olx::testing::TestFolder()) + "/" + name;
    QDir(home_).removeRecursively();
    QDir().mkpath(home_ + "/config");
    QDir().mkpath(home_ + "/runtime");
    QFile::setPermissions(home_ + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ~PrivateDesktop() { Stop(); }
  void Stop() {
    for (QProcess* p : {&manager_, &server_})
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(3000)) p->kill();
        p->waitForFinished(1000);
      }
  }
  // Starts the X server (it names its display on its output) and the window
  // manager; tried again when a server started beside many others on a busy
  // machine gives up.
  bool Start() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (StartOnce()) return true;
      Stop();
    }
    return false;
  }
  bool StartOnce() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (xvfb.isEmpty() || openbox.isEmpty()) return false;
    server_.start(xvfb, {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width_).arg(height_), "-nolisten",
                         "tcp"});
    if (!server_.waitForStarted(5000)) return false;
    QDeadlineTimer deadline(20000);
    QString number;
    while (!deadline.hasExpired() && !number.contains('\n')) {
      server_.waitForReadyRead(200);
      number += QString::fromUtf8(server_.readAllStandardOutput());
    }
    if (!number.contains('\n')) return false;
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("DISPLAY", ":" + number.trimmed());
    environment_.insert("QT_QPA_PLATFORM", "xcb");
    environment_.insert("XDG_CONFIG_HOME", home_ + "/config");
    environment_.insert("XDG_RUNTIME_DIR", home_ + "/runtime");
    manager_.setProcessEnvironment(environment_);
    manager_.start(openbox, {});
    if (!manager_.waitForStarted(5000)) return false;
    // Ready once the window manager has announced itself on the root window:
    // a window mapped before that stands unframed where the server put it.
    return QTest_WaitFor(
        [&] { return Output("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); });
  }
  // What a helper program prints on this screen (empty when it fails).
  QString Output(const QString& program, const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment_);
    p.start(QStandardPaths::findExecutable(program), arguments);
    if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  void StartProgram(QProcess& run, const std::string& program) const {
    run.setProcessEnvironment(environment_);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromStdString(program), {});
  }
  // The stored value of the program's settings (empty when none).
  QString Stored(const QString& file, const QString& name) const {
    QFile f(home_ + "/config/Vantrel/" + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
      if (line.startsWith(name + "=")) return line.section('=', 1).trimmed();
    return {};
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  template <class F>
  static bool QTest_WaitFor(F done, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      if (done()) return true;
      QThread::msleep(50);
    }
    return done();
  }

 private:
  int width_, height_;
  QString home_;
  QProcess server_, manager_;
  QProcessEnvironment environment_;
};

// The number after `label` in xwininfo's text.
int InfoField(const QString& text, const QString& label) {
  const int at = text.indexOf(label);
  if (at < 0) return -100000;
  return text.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
}

// A program's window as the window manager shows it.
struct Shown {
  QString id;
  int frameLeft = -100000, frameTop = -100000;  // the frame's top left corner
  int width = 0, height = 0;                      // what it holds
  int titleHeight = 0;
  bool maximised = false;
};

Shown Look(const PrivateDesktop& desktop, const QString& id) {
  Shown s;
  s.id = id;
  const QString info = desktop.Output("xwininfo", {"-id", id});
  s.titleHeight = InfoField(info, "Relative upper-left Y:");
  s.frameLeft = InfoField(info, "Absolute upper-left X:") - InfoField(info, "Relative upper-left X:");
  s.frameTop = InfoField(info, "Absolute upper-left Y:") - s.titleHeight;
  s.width = InfoField(info, "Width:");
  s.height = InfoField(info, "Height:");
  const QString wm = desktop.Output("xwininfo", {"-wm", "-id", id});
  s.maximised = wm.contains("Maximized Vert") && wm.contains("Maximized Horz");
  return s;
}

// The program's main window once openbox has framed it and `ready` holds.
template <class F>
Shown AwaitWindow(const PrivateDesktop& desktop, const QProcess& run, const char* title, F ready) {
  Shown s;
  PrivateDesktop::QTest_WaitFor(
      [&] {
        const QString id = desktop
                               .Output("xdotool", {"search", "--onlyvisible", "--pid", QString::number(run.processId()),
                                                   "--name", title})
                               .section('\n', 0, 0);
        if (id.isEmpty()) return false;
        s = Look(desktop, id);
        return s.titleHeight > 0 && ready(s);
      },
      60000);  // a busy machine starts a program slowly
  return s;
}

// A double click on the title bar, openbox's maximise and restore.
void ClickTitle(const PrivateDesktop& desktop, const Shown& s) {
  desktop.Output("xdotool", {"mousemove", QString::number(s.frameLeft + s.width / 2),
                             QString::number(s.frameTop + s.titleHeight / 2), "click", "--repeat", "2", "--delay",
                             "80", "1"});
}

// Closed as a user closes it (openbox's Alt+F4), pressed again if a busy
// window manager let the key pass unseen.
bool CloseByKeys(const PrivateDesktop& desktop, QProcess& run, const Shown& s) {
  for (int press = 0; press < 3 && run.state() != QProcess::NotRunning; ++press) {
    desktop.Output("xdotool", {"key", "--window", s.id, "alt+F4"});
    run.waitForFinished(10000);
  }
  return run.state() == QProcess::NotRunning;
}

void Stop(QProcess& run) {
  if (run.state() == QProcess::NotRunning) return;
  run.terminate();
  if (!run.waitForFinished(5000)) run.kill();
  run.waitForFinished(2000);
}

bool HaveTools() {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
  return true;
}

struct FirstStartCase {
  const char* program;
  const char* title;  // what its main window's caption starts with
  double share;       // of the screen its window takes at least
  int screenWidth, screenHeight;
};

class ProgramFirstStart : public ::testing::TestWithParam<FirstStartCase> {};

TEST_P(ProgramFirstStart, TheWindowTakesAShareOfTheScreenCentred) {
  const FirstStartCase& c = GetParam();
  if (!HaveTools()) GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo and xprop";
  const std::string program = olx::FindSuiteProgram(c.program, ProgramFolder());
  ASSERT_FALSE(program.empty()) << c.program << " is not beside " << ProgramFolder();
  PrivateDesktop desktop(c.screenWidth, c.screenHeight, QString("first-%1-%2").arg(c.program).arg(c.screenWidth));
  ASSERT_TRUE(desktop.Start()) << "no private screen";

  QProcess run;
  desktop.StartProgram(run, program);
  ASSERT_TRUE(run.waitForStarted(10000));
  // Placed once it stands where it stays: the program puts the frame again
  // once the window manager has framed it.
  Shown last;
  const Shown s = AwaitWindow(desktop, run, c.title, [&](const Shown& now) {
    const bool settled = now.frameLeft == last.frameLeft && now.frameTop == last.frameTop && now.width == last.width &&
                         now.height == last.height && now.frameTop > 0;
    last = now;
    if (!settled) QThread::msleep(300);
    return settled;
  });
  Stop(run);
  ASSERT_FALSE(s.id.isEmpty()) << c.program << " showed no window";
  SCOPED_TRACE(QString("%1: frame at %2,%3, %4 x %5 on %6 x %7")
                   .arg(c.program)
                   .arg(s.frameLeft)
                   .arg(s.frameTop)
                   .arg(s.width)
                   .arg(s.height)
                   .arg(c.screenWidth)
                   .arg(c.screenHeight)
                   .toStdString());
  // At least its share of the screen, and wholly on it.
  EXPECT_GE(s.width, int(c.share * c.screenWidth) - 1);
  EXPECT_GE(s.height, int(c.share * c.screenHeight) - 1);
  EXPECT_GE(s.frameLeft, 0);
  EXPECT_GE(s.frameTop, 0);
  EXPECT_LE(s.frameLeft + s.width, c.screenWidth);
  EXPECT_LE(s.frameTop + s.titleHeight + s.height, c.screenHeight);
  // Centred across the screen, and standing well away from its top left corner.
  EXPECT_NEAR(s.frameLeft, (c.screenWidth - s.width) / 2, 2);
  EXPECT_GT(s.frameTop, c.screenHeight / 20);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramFirstStart,
    ::testing::Values(FirstStartCase{"Orielux", "^ORIELUX", 0.8, 1920, 1080}, FirstStartCase{"Orielux", "^ORIELUX", 0.8, 1280, 800},
                      FirstStartCase{"Skyvane", "^Skyvane", 0.8, 1920, 1080}, FirstStartCase{"Lumora", "run control", 0.8, 1920, 1080},
                      FirstStartCase{"Heatlens", "^Heatlens", 0.8, 1920, 1080},
                      FirstStartCase{"Geodex", "^Geodex", 0.6, 1920, 1080}),
    [](const ::testing::TestParamInfo<FirstStartCase>& info) {
      return std::string(info.param.program) + "On" + std::to_string(info.param.screenWidth);
    });

struct MaximisedCase {
  const char* program;
  const char* title;
  const char* settingsFile;
  const char* maximisedValue;
};

class ProgramLeftMaximised : public ::testing::TestWithParam<MaximisedCase> {};

TEST_P(ProgramLeftMaximised, ComesBackMaximisedAndRestoresToItsPlace) {
  const MaximisedCase& c = GetParam();
  if (!HaveTools()) GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo and xprop";
  const std::string program = olx::FindSuiteProgram(c.program, ProgramFolder());
  ASSERT_FALSE(program.empty()) << c.program << " is not beside " << ProgramFolder();
  PrivateDesktop desktop(1920, 1080, QString("maximised-%1").arg(c.program));
  ASSERT_TRUE(desktop.Start()) << "no private screen";

  // First start: placed, then maximised by the user and closed so.
  QProcess run;
  desktop.StartProgram(run, program);
  ASSERT_TRUE(run.waitForStarted(10000));
  const Shown first = AwaitWindow(desktop, run, c.title, [](const Shown& s) { return s.frameTop > 0; });
  ASSERT_FALSE(first.id.isEmpty()) << c.program << " showed no window";
  QThread::msleep(500);  // the program puts the frame again once framed
  const Shown placed = Look(desktop, first.id);
  ClickTitle(desktop, placed);
  const Shown maximised = AwaitWindow(desktop, run, c.title, [](const Shown& s) { return s.maximised; });
  ASSERT_TRUE(maximised.maximised) << "openbox did not maximise the window";
  EXPECT_EQ(maximised.width, 1920);
  ASSERT_TRUE(CloseByKeys(desktop, run, maximised)) << c.program << " did not close";
  EXPECT_EQ(desktop.Stored(c.settingsFile, c.maximisedValue).toStdString(), "1.000000");

  // Started again: maximised as it was left.
  QProcess again;
  desktop.StartProgram(again, program);
  ASSERT_TRUE(again.waitForStarted(10000));
  const Shown back = AwaitWindow(desktop, again, c.title, [](const Shown& s) { return s.maximised; });
  ASSERT_FALSE(back.id.isEmpty()) << c.program << " showed no window";
  EXPECT_TRUE(back.maximised) << "the window came back unmaximised";
  EXPECT_EQ(back.width, 1920);

  // Restored by the user: it stands where it stood before it was maximised.
  ClickTitle(desktop, back);
  const Shown restored = AwaitWindow(desktop, again, c.title, [](const Shown& s) { return !s.maximised; });
  EXPECT_FALSE(restored.maximised);
  EXPECT_EQ(restored.width, placed.width);
  EXPECT_EQ(restored.height, placed.height);
  EXPECT_EQ(restored.frameLeft, placed.frameLeft);
  EXPECT_EQ(restored.frameTop, placed.frameTop);
  // Closed in its normal state: it is no longer stored as maximised.
  ASSERT_TRUE(CloseByKeys(desktop, again, restored)) << c.program << " did not close";
  EXPECT_EQ(desktop.Stored(c.settingsFile, c.maximisedValue).toStdString(), "0.000000");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramLeftMaximised,
                         ::testing::Values(MaximisedCase{"Orielux", "^ORIELUX", "Orielux-5.00.ini", "MainWindowMaximised"},
                                           MaximisedCase{"Skyvane", "^Skyvane", "Skyvane-1.10.ini", "Skyvane_Maximised"}),
                         [](const ::testing::TestParamInfo<MaximisedCase>& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace program_windows
