// The real Lumora freshly started on a run file where Radiance is not set
// up, under a window manager (openbox on the test's own X server): it asks
// "Lumora: RADIANCE Setup". A second start meanwhile (as the main program
// hands over its next exported run file) is acknowledged and ends; the
// file is read once the user has answered the question, not under it. It
// used to be acknowledged and then lost.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/desktop_session.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::DesktopSession;
using olx::testing::StopProcess;

std::string ReadTitle(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST(SetupQuestionHandOver, ARunFileHandedOverWhileTheQuestionWaitsIsReadOnceItIsAnswered) {
  if (!DesktopSession::Missing().isEmpty()) GTEST_SKIP() << "needs " << DesktopSession::Missing().toStdString();
  if (!QStandardPaths::findExecutable("rad", {"/usr/bin", "/bin"}).isEmpty()) GTEST_SKIP() << "rad is in /usr/bin";
  DesktopSession desktop;
  const QString home = QString::fromStdString(olx::testing::TestFolder()) + "/lumora-setup";
  ASSERT_TRUE(desktop.Start(home));
  const std::string runs = (home + "/runs").toStdString();
  std::filesystem::create_directories(runs);
  for (const char* name : {"first.rif", "second.rif"})
    std::ofstream(runs + "/" + name)
        << "scene= room.rad\nZONE= Interior 0 4 0 3 0 2.7\nview= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\n";
  const QString firstRif = home + "/runs/first.rif", secondRif = home + "/runs/second.rif";
  const std::string firstTitle = "LUMORA - " + firstRif.toStdString(),
                    secondTitle = "LUMORA - " + secondRif.toStdString();
  const QString titleFile = home + "/title";

  // Nothing tells where Radiance is: no settings, no rad on the search
  // path, and the command line names a folder without it.
  QProcessEnvironment environment = desktop.Environment();
  environment.insert("PATH", "/usr/bin:/bin");
  environment.insert("ORIELUX_TITLE_FILE", titleFile);
  QProcess first;
  first.setProcessEnvironment(environment);
  first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  first.start(LUMORA_PATH, {"-rad", home + "/no-radiance", firstRif});
  ASSERT_TRUE(first.waitForStarted(10000));
  const QString question = desktop.Window(first.processId(), "RADIANCE Setup");
  ASSERT_FALSE(question.isEmpty()) << "no set-up question";
  EXPECT_EQ(ReadTitle(titleFile), firstTitle);

  // The next export's run file, handed over by a second start.
  QProcess second;
  environment.remove("ORIELUX_TITLE_FILE");
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start(LUMORA_PATH, {secondRif});
  ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
  EXPECT_EQ(second.exitCode(), 0) << "the running one did not take the file";
  // Not read under the question.
  EXPECT_EQ(ReadTitle(titleFile), firstTitle);

  // Cancel: the question closes, and the handed file is read.
  desktop.Keys(question, "Escape");
  QDeadlineTimer read(15000);
  while (!read.hasExpired() && ReadTitle(titleFile) != secondTitle) QThread::msleep(50);
  EXPECT_EQ(ReadTitle(titleFile), secondTitle);
  EXPECT_EQ(first.state(), QProcess::Running);
  StopProcess(first);
}

}  // namespace
