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
#include "testing/desktop_session.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::DesktopSession;
using olx::testing::HelperOutput;
using olx::testing::WindowInfoField;

struct FirstStart {
  const char* program;
  const char* valueName;  // the stored place
  int width, height;      // the size its default place gives
};

class FirstStartPlace : public ::testing::TestWithParam<FirstStart> {};

TEST_P(FirstStartPlace, TheWholeWindowShowsAndItsPlaceIsStored) {
  const FirstStart& c = GetParam();
  // Where the frame stands: the default size grown to a share of the screen, centred.
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect place =
      ::FirstStartPlace(QSize(c.width, c.height), QGuiApplication::primaryScreen()->availableGeometry(), kFirstStartShare);
  const QString missing = DesktopSession::Missing({"xwininfo"});
  if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
  const std::string program = olx::FindSuiteProgram(c.program, ProgramFolder());
  ASSERT_FALSE(program.empty()) << c.program << " is not beside " << ProgramFolder();

  // Fresh settings and runtime folders: nothing stored.
  DesktopSession desktop;
  const QString home = QString::fromStdString(olx::testing::TestFolder()) + "/first-" + c.program;
  ASSERT_TRUE(desktop.Start(home));
  const QProcessEnvironment environment = desktop.Environment();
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
      id = HelperOutput(xdotool, {"search", "--onlyvisible", "--pid", QString::number(run.processId())}).section('\n', 0, 0);
    if (!id.isEmpty()) {
      info = HelperOutput(xwininfo, {"-id", id});
      const int relativeTop = WindowInfoField(info, "Relative upper-left Y:");
      frameLeft = WindowInfoField(info, "Absolute upper-left X:") - WindowInfoField(info, "Relative upper-left X:");
      frameTop = WindowInfoField(info, "Absolute upper-left Y:") - relativeTop;
      if (relativeTop > 0 && frameLeft == place.x() && frameTop == place.y()) break;
    }
    QThread::msleep(50);
  }
  ASSERT_FALSE(id.isEmpty()) << c.program << " showed no window";
  EXPECT_GT(WindowInfoField(info, "Relative upper-left Y:"), 0) << "no title bar: " << info.toStdString();
  EXPECT_EQ(frameLeft, place.x()) << info.toStdString();
  EXPECT_EQ(frameTop, place.y()) << "the title bar stands off the screen: " << info.toStdString();
  const int width = WindowInfoField(info, "Width:"), height = WindowInfoField(info, "Height:");
  EXPECT_EQ(QSize(width, height), place.size()) << info.toStdString();

  // Closed as a user closes it (openbox's Alt+F4): the place it has is stored.
  // Pressed again if a busy window manager let the key pass unseen.
  for (int press = 0; press < 3 && run.state() != QProcess::NotRunning; ++press) {
    HelperOutput(xdotool, {"key", "--window", id, "alt+F4"});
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
