// The real program started twice: the second start hands its file to the
// first and ends with 0, and the first then has that file open (its window
// title, kept in a file by the program's title hook, names it).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <string>

#include "app/window/tests/main_window_fixture.h"
#include "common/program_paths.h"
#include "common/suite_programs.h"
#include "testing/test_folder.h"

namespace {

// The window title in `file` once `done` holds for it, or what it last was
// after `ms`.
template <class Done>
QString TitleWhen(const QString& file, Done done, int ms) {
  QString title;
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) title = QString::fromUtf8(in.readAll());
    if (done(title)) break;
    QThread::msleep(20);
  }
  return title;
}

TEST(SecondStart, HandsItsFileToTheRunningProgramAndEnds) {
  // The program is built beside this test.
  const std::string program = olx::FindSuiteProgram("Orielux", ProgramFolder());
  ASSERT_FALSE(program.empty()) << "Orielux is not beside " << ProgramFolder();
  const QString titleFile = QString::fromStdString(olx::testing::TestFolder() + "/first-title");
  QFile::remove(titleFile);
  // The test's own private settings and runtime folders and offscreen
  // platform go to both starts.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ORIELUX_TITLE_FILE", titleFile);

  QProcess first;
  first.setProcessEnvironment(environment);
  first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  first.start(QString::fromStdString(program), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  const QString before = TitleWhen(titleFile, [](const QString& t) { return !t.isEmpty(); }, 30000);
  ASSERT_FALSE(before.isEmpty()) << "the first start shows no window";
  EXPECT_FALSE(before.contains("small_house"));

  QProcess second;
  environment.remove("ORIELUX_TITLE_FILE");  // only the first may write it
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start(QString::fromStdString(program), {QString::fromStdString(olx::app::test_support::SamplePath("small_house"))});
  ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  const QString after = TitleWhen(titleFile, [](const QString& t) { return t.contains("small_house"); }, 30000);
  EXPECT_TRUE(after.contains("small_house")) << after.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running) << "the first start runs on";
  first.kill();
  first.waitForFinished(10000);
}

}  // namespace
