// Closing the program with changed weather data, as a user does under a
// window manager (openbox's Alt+F4 on the test's own X server): the program
// asks whether to save them first. Cancel keeps it open with the data; No
// closes it. It used to close at once and the imported year was lost.
#include <gtest/gtest.h>

#include <QProcess>

#include "testing/desktop_session.h"
#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

using olx::testing::DesktopSession;

TEST(CloseQuestion, ChangedDataAreNotLostWhenTheUserClosesTheWindow) {
  if (!DesktopSession::Missing().isEmpty()) GTEST_SKIP() << "needs " << DesktopSession::Missing().toStdString();
  DesktopSession desktop;
  ASSERT_TRUE(desktop.Start(QString::fromStdString(olx::testing::TestFolder()) + "/skyvane-close"));
  QProcess run;
  run.setProcessEnvironment(desktop.Environment());
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // An EnergyPlus year given on the command line: imported, not yet saved.
  run.start(SKYVANE_PATH, {QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))});
  ASSERT_TRUE(run.waitForStarted(10000));
  const QString columns = desktop.Window(run.processId(), "Load EnergyPlus Weather Data");
  ASSERT_FALSE(columns.isEmpty()) << "no column dialog";
  desktop.Keys(columns, "Return");  // Import File
  const QString main = desktop.Window(run.processId(), "^Skyvane - ");
  ASSERT_FALSE(main.isEmpty());
  QThread::msleep(300);

  // Alt+F4: the question; Cancel (Esc) keeps the program and its data.
  desktop.Keys(main, "alt+F4");
  QString question = desktop.Window(run.processId(), "^Skyvane$", 5000);
  ASSERT_FALSE(question.isEmpty()) << "closed without asking";
  desktop.Keys(question, "Escape");
  EXPECT_FALSE(run.waitForFinished(1000));
  EXPECT_EQ(run.state(), QProcess::Running);

  // Alt+F4 again, No: the program closes without saving.
  desktop.Keys(main, "alt+F4");
  question = desktop.Window(run.processId(), "^Skyvane$", 5000);
  ASSERT_FALSE(question.isEmpty());
  desktop.Keys(question, "alt+n");
  EXPECT_TRUE(run.waitForFinished(5000));
  EXPECT_EQ(run.exitCode(), 0);
}

}  // namespace
