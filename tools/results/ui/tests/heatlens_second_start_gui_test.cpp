// The real Heatlens started twice, as the main program's HTB2 exports start
// it: the second start hands its file to the first and ends with 0, and the
// first runs on, so a user sees one viewer however many exports open files.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <string>

#include "tools/results/tests/support/sample_results.h"
#include "testing/test_folder.h"

using namespace heatlens::testing;

namespace {

TEST(HeatlensProgram, ASecondStartHandsItsFileToTheRunningOneAndEnds) {
  const std::string blk = WriteSample("second-start/year.blk", SampleBlockFile(2));
  const QString titleFile = QString::fromStdString(olx::testing::TestFolder() + "/heatlens-title");
  QFile::remove(titleFile);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ORIELUX_TITLE_FILE", titleFile);
  QProcess first;
  first.setProcessEnvironment(environment);
  first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  first.start(HEATLENS_PATH, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Its window is shown (the title written) after it serves its socket.
  QDeadlineTimer shown(30000);
  while (!shown.hasExpired() && !QFile::exists(titleFile)) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(titleFile)) << "the first start shows no window";

  QProcess second;
  environment.remove("ORIELUX_TITLE_FILE");
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start(HEATLENS_PATH, {QString::fromStdString(blk)});
  ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end: two viewers run";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running) << "the first start runs on";
  first.kill();
  first.waitForFinished(10000);
}

}  // namespace
