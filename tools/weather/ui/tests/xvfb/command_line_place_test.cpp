// "-pos left top" on the command line puts the window's frame there, under a
// window manager (openbox on the test's own X server). A plain move before
// the first show was undone once the window was framed: the stored place
// came back and the numbers were lost.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "testing/test_folder.h"

namespace {

// What a helper program prints (empty when it fails).
QString HelperOutput(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The number after `label` in xwininfo's text.
int InfoField(const QString& text, const QString& label) {
  const int at = text.indexOf(label);
  if (at < 0) return -100000;
  return text.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
}

class CommandLinePlace : public ::testing::Test {
 protected:
  QProcess manager, run;
  void TearDown() override {
    for (QProcess* p : {&run, &manager}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(3000)) p->kill();
      p->waitForFinished(1000);
    }
  }
};

TEST_F(CommandLinePlace, PosPutsTheFrameAtTheGivenLeftAndTop) {
  const QString openbox = QStandardPaths::findExecutable("openbox");
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
  if (openbox.isEmpty() || xdotool.isEmpty() || xwininfo.isEmpty())
    GTEST_SKIP() << "needs openbox, xdotool and xwininfo";

  // Fresh settings: the stored place is the default one, far from 300, 200.
  const QString home = QString::fromStdString(olx::testing::TestFolder()) + "/skyvane-pos";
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
  run.setProcessEnvironment(environment);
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
        if (InfoField(HelperOutput(xwininfo, {"-id", found}), "Width:") > 50) id = found;
    if (id.isEmpty()) continue;
    info = HelperOutput(xwininfo, {"-id", id});
    if (InfoField(info, "Relative upper-left Y:") <= 0) continue;  // not framed yet
    const int left = InfoField(info, "Absolute upper-left X:") - InfoField(info, "Relative upper-left X:");
    const int top = InfoField(info, "Absolute upper-left Y:") - InfoField(info, "Relative upper-left Y:");
    still = (left == frameLeft && top == frameTop) ? still + 1 : 0;
    frameLeft = left;
    frameTop = top;
  }
  ASSERT_FALSE(id.isEmpty()) << "Skyvane showed no window";
  EXPECT_EQ(frameLeft, 300) << info.toStdString();
  EXPECT_EQ(frameTop, 200) << info.toStdString();
}

}  // namespace
