// The real Lumora freshly started on a run file where Radiance is not set
// up, under a window manager (openbox on the test's own X server): it asks
// "Lumora: RADIANCE Setup". A second start meanwhile (as the main program
// hands over its next exported run file) is acknowledged and ends; the
// file is read once the user has answered the question, not under it. It
// used to be acknowledged and then lost.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fstream>
#include <string>

#include "testing/test_folder.h"

namespace {

QString ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString ReadTitle(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SetupQuestionHandOver : public ::testing::Test {
 protected:
  QProcess manager, first;
  QString xdotool;
  // The first shown window of the first start whose title matches `title`.
  QString Window(const QString& title, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      const QString ids = ToolOutput(xdotool, {"search", "--onlyvisible", "--pid", QString::number(first.processId()),
                                               "--name", title});
      if (!ids.isEmpty()) return ids.section('\n', 0, 0);
      QThread::msleep(50);
    }
    return {};
  }
  void TearDown() override {
    for (QProcess* p : {&first, &manager}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(3000)) p->kill();
      p->waitForFinished(1000);
    }
  }
};

TEST_F(SetupQuestionHandOver, ARunFileHandedOverWhileTheQuestionWaitsIsReadOnceItIsAnswered) {
  const QString openbox = QStandardPaths::findExecutable("openbox");
  xdotool = QStandardPaths::findExecutable("xdotool");
  if (openbox.isEmpty() || xdotool.isEmpty()) GTEST_SKIP() << "needs openbox and xdotool";

  const QString home = QString::fromStdString(olx::testing::TestFolder()) + "/lumora-setup";
  QDir(home).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(home + "/config") && QDir().mkpath(home + "/runtime") && QDir().mkpath(home + "/runs"));
  QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::string runs = (home + "/runs").toStdString();
  for (const char* name : {"first.rif", "second.rif"})
    std::ofstream(runs + "/" + name) << "scene= room.rad\nZONE= Interior 0 4 0 3 0 2.7\nview= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\n";
  const QString firstRif = home + "/runs/first.rif", secondRif = home + "/runs/second.rif";
  const QString titleFile = home + "/title";

  manager.start(openbox, {});
  ASSERT_TRUE(manager.waitForStarted(5000));
  QThread::msleep(500);

  // Nothing tells where Radiance is: no settings, no rad on the search
  // path, and the command line names a folder without it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("XDG_CONFIG_HOME", home + "/config");
  environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
  environment.insert("PATH", "/usr/bin:/bin");
  if (!QStandardPaths::findExecutable("rad", {"/usr/bin", "/bin"}).isEmpty()) GTEST_SKIP() << "rad is in /usr/bin";
  environment.insert("ORIELUX_TITLE_FILE", titleFile);
  first.setProcessEnvironment(environment);
  first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  first.start(LUMORA_PATH, {"-rad", home + "/no-radiance", firstRif});
  ASSERT_TRUE(first.waitForStarted(10000));
  const QString question = Window("RADIANCE Setup");
  ASSERT_FALSE(question.isEmpty()) << "no set-up question";
  EXPECT_EQ(ReadTitle(titleFile), "LUMORA - " + firstRif);

  // The next export's run file, handed over by a second start.
  QProcess second;
  environment.remove("ORIELUX_TITLE_FILE");
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start(LUMORA_PATH, {secondRif});
  ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
  EXPECT_EQ(second.exitCode(), 0) << "the running one did not take the file";
  // Not read under the question.
  EXPECT_EQ(ReadTitle(titleFile), "LUMORA - " + firstRif);

  // Cancel: the question closes, and the handed file is read.
  ToolOutput(xdotool, {"windowactivate", question});
  QThread::msleep(200);
  ToolOutput(xdotool, {"key", "Escape"});
  QDeadlineTimer read(15000);
  while (!read.hasExpired() && ReadTitle(titleFile) != "LUMORA - " + secondRif) QThread::msleep(50);
  EXPECT_EQ(ReadTitle(titleFile), "LUMORA - " + secondRif);
  EXPECT_EQ(first.state(), QProcess::Running);
}

}  // namespace
