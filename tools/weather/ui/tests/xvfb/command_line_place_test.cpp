// "-pos left top" on the command line puts the window's frame there, under a
// window manager (openbox on the test's own X server). A plain move before
// the first show was undone once the window was framed: the stored place
// came back and the numbers were lost.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "testing/desktop_session.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::DesktopSession;
using olx::testing::HelperOutput;
using olx::testing::WindowInfoField;

TEST(CommandLinePlace, PosPutsTheFrameAtTheGivenLeftAndTop) {
  const QString missing = DesktopSession::Missing({"xwininfo"});
  if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  const QString xwininfo = QStandardPaths::findExecutable("xwininfo");

  // Fresh settings: the stored place is the default one, far from 300, 200.
  DesktopSession desktop;
  ASSERT_TRUE(desktop.Start(QString::fromStdString(olx::testing::TestFolder()) + "/skyvane-pos"));
  QProcess run;
  run.setProcessEnvironment(desktop.Environment());
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(SKYVANE_PATH, {"-pos", "300", "200"});
  ASSERT_TRUE(run.waitForStarted(10000));

  // The frame's place once openbox has framed the window, watched until it
  // has stood still for a second (the stored place came back after the frame).
  QString id, info;
  int frameLeft = -100000, frameTop = -100000, still = 0;
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired() && still < 20) {
    QThread::msleep(50);
    // The main window: Qt's own 1x1 helper window belongs to the program too.
    if (id.isEmpty())
      for (const QString& found : HelperOutput(xdotool, {"search", "--onlyvisible", "--pid", QString::number(run.processId())})
                                      .split('\n', Qt::SkipEmptyParts))
        if (WindowInfoField(HelperOutput(xwininfo, {"-id", found}), "Width:") > 50) id = found;
    if (id.isEmpty()) continue;
    info = HelperOutput(xwininfo, {"-id", id});
    if (WindowInfoField(info, "Relative upper-left Y:") <= 0) continue;  // not framed yet
    const int left = WindowInfoField(info, "Absolute upper-left X:") - WindowInfoField(info, "Relative upper-left X:");
    const int top = WindowInfoField(info, "Absolute upper-left Y:") - WindowInfoField(info, "Relative upper-left Y:");
    still = (left == frameLeft && top == frameTop) ? still + 1 : 0;
    frameLeft = left;
    frameTop = top;
  }
  ASSERT_FALSE(id.isEmpty()) << "Skyvane showed no window";
  EXPECT_EQ(frameLeft, 300) << info.toStdString();
  EXPECT_EQ(frameTop, 200) << info.toStdString();
}

}  // namespace
