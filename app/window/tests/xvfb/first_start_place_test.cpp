// A first start with nothing stored, under a window manager (openbox on the
// test's own X server): the real program's window stands with its frame,
// title bar and all, at its first-start place (a share of the screen,
// centred), and closing it stores that place.
// Without the frame known at the first show, the X server took the place as
// the client's and the title bar stood above the screen.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#include <string>

#include "common/program_paths.h"
#include "common/suite_programs.h"
#include "common/window_place.h"
#include "testing/test_folder.h"

namespace {

// What a helper program prints (empty when it fails).
QString Output(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The number after `label` in xwininfo's text.
int Field(const QString& text, const QString& label) {
  const int at = text.indexOf(label);
  if (at < 0) return -100000;
  return text.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
}

struct FirstStart {
  const char* program;
  const char* valueName;  // the stored place
  int width, height;      // the size its default place gives
};

class FirstStartPlace : public ::testing::TestWithParam<FirstStart> {
 protected:
  QProcess manager;
  void TearDown() override {
    if (manager.state() != QProcess::NotRunning) {
      manager.terminate();
      manager.waitForFinished(3000);
    }
  }
};

TEST_P(FirstStartPlace, TheWholeWindowShowsAndItsPlaceIsStored) {
  const FirstStart& c = GetParam();
  // Where the frame stands: the default size grown to a share of the screen, centred.
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect place =
      ::FirstStartPlace(QSize(c.width, c.height), QGuiApplication::primaryScreen()->availableGeometry(), kFirstStartShare);
  const QString openbox = QStandardPaths::findExecutable("openbox");
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
  if (openbox.isEmpty() || xdotool.isEmpty() || xwininfo.isEmpty())
    GTEST_SKIP() << "needs openbox, xdotool and xwininfo";
  const std::string program = olx::FindSuiteProgram(c.program, ProgramFolder());
  ASSERT_FALSE(program.empty()) << c.program << " is not beside " << ProgramFolder();

  // Fresh settings and runtime folders: nothing stored.
  const QString home = QString::fromStdString(olx::testing::TestFolder()) + "/first-" + c.program;
  QDir(home).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(home + "/config") && QDir().mkpath(home + "/runtime"));
  QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  manager.start(openbox, {});
  ASSERT_TRUE(manager.waitForStarted(5000));
  QThread::msleep(500);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("XDG_CONFIG_HOME", home + "/config");
  environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(QString::fromStdString(program), {});
  ASSERT_TRUE(run.waitForStarted(10000));

  // The program's window once openbox has framed it, and where its frame stands.
  QString id, info;
  int frameLeft = -100000, frameTop = -100000;
  QDeadlineTimer deadline(60000);  // a busy machine starts it slowly
  while (!deadline.hasExpired()) {
    if (id.isEmpty())
      id = Output(xdotool, {"search", "--onlyvisible", "--pid", QString::number(run.processId())}).section('\n', 0, 0);
    if (!id.isEmpty()) {
      info = Output(xwininfo, {"-id", id});
      const int relativeTop = Field(info, "Relative upper-left Y:");
      frameLeft = Field(info, "Absolute upper-left X:") - Field(info, "Relative upper-left X:");
      frameTop = Field(info, "Absolute upper-left Y:") - relativeTop;
      if (relativeTop > 0 && frameLeft == place.x() && frameTop == place.y()) break;
    }
    QThread::msleep(50);
  }
  ASSERT_FALSE(id.isEmpty()) << c.program << " showed no window";
  EXPECT_GT(Field(info, "Relative upper-left Y:"), 0) << "no title bar: " << info.toStdString();
  EXPECT_EQ(frameLeft, place.x()) << info.toStdString();
  EXPECT_EQ(frameTop, place.y()) << "the title bar stands off the screen: " << info.toStdString();
  const int width = Field(info, "Width:"), height = Field(info, "Height:");
  EXPECT_EQ(QSize(width, height), place.size()) << info.toStdString();

  // Closed as a user closes it (openbox's Alt+F4): the place it has is stored.
  // Pressed again if a busy window manager let the key pass unseen.
  for (int press = 0; press < 3 && run.state() != QProcess::NotRunning; ++press) {
    Output(xdotool, {"key", "--window", id, "alt+F4"});
    run.waitForFinished(10000);
  }
  ASSERT_EQ(run.state(), QProcess::NotRunning) << c.program << " did not close";
  QString stored;
  QDirIterator files(home + "/config", {"*.ini"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
      if (line.startsWith(QString(c.valueName) + "=")) stored = line.section('=', 1).trimmed();
  }
  EXPECT_EQ(stored.toStdString(), QString("%1 %2 %3 %4").arg(place.x()).arg(place.y()).arg(width).arg(height).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Programs, FirstStartPlace,
                         ::testing::Values(FirstStart{"Orielux", "MainWindow", 800, 600},
                                           FirstStart{"Skyvane", "Skyvane_Pos", 690, 535}),
                         [](const ::testing::TestParamInfo<FirstStart>& info) { return std::string(info.param.program); });

}  // namespace
