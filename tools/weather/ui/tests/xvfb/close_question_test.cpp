// Closing the program with changed weather data, as a user does under a
// window manager (openbox's Alt+F4 on the test's own X server): the program
// asks whether to save them first. Cancel keeps it open with the data; No
// closes it. It used to close at once and the imported year was lost.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

QString ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class CloseQuestion : public ::testing::Test {
 protected:
  QProcess manager, run;
  QString xdotool;
  // The first shown window of the program whose title matches, waited for
  // (Qt's own 1x1 helper window carries the program's name too).
  QString Window(const QString& title, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      const QStringList ids = ToolOutput(xdotool, {"search", "--onlyvisible", "--pid", QString::number(run.processId()),
                                                   "--name", title})
                                  .split('\n', Qt::SkipEmptyParts);
      for (const QString& id : ids) {
        const QString shape = ToolOutput(xdotool, {"getwindowgeometry", "--shell", id});
        const int at = shape.indexOf("WIDTH=");
        if (at >= 0 && shape.mid(at + 6).section('\n', 0, 0).toInt() > 50) return id;
      }
      QThread::msleep(50);
    }
    return {};
  }
  void Keys(const QString& id, const QString& keys) {
    // Not "--sync": a modal box is not reported active and the wait runs out.
    ToolOutput(xdotool, {"windowactivate", id});
    QThread::msleep(200);
    ToolOutput(xdotool, {"key", keys});
  }
  void TearDown() override {
    for (QProcess* p : {&run, &manager}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(3000)) p->kill();
      p->waitForFinished(1000);
    }
  }
};

TEST_F(CloseQuestion, ChangedDataAreNotLostWhenTheUserClosesTheWindow) {
  const QString openbox = QStandardPaths::findExecutable("openbox");
  xdotool = QStandardPaths::findExecutable("xdotool");
  if (openbox.isEmpty() || xdotool.isEmpty()) GTEST_SKIP() << "needs openbox and xdotool";

  const QString home = QString::fromStdString(olx::testing::TestFolder()) + "/skyvane-close";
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
  // An EnergyPlus year given on the command line: imported, not yet saved.
  run.start(SKYVANE_PATH, {QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))});
  ASSERT_TRUE(run.waitForStarted(10000));
  const QString columns = Window("Load EnergyPlus Weather Data");
  ASSERT_FALSE(columns.isEmpty()) << "no column dialog";
  Keys(columns, "Return");  // Import File
  const QString main = Window("^Skyvane - ");
  ASSERT_FALSE(main.isEmpty());
  QThread::msleep(300);

  // Alt+F4: the question; Cancel (Esc) keeps the program and its data.
  Keys(main, "alt+F4");
  QString question = Window("^Skyvane$", 5000);
  ASSERT_FALSE(question.isEmpty()) << "closed without asking";
  Keys(question, "Escape");
  EXPECT_FALSE(run.waitForFinished(1000));
  EXPECT_EQ(run.state(), QProcess::Running);

  // Alt+F4 again, No: the program closes without saving.
  Keys(main, "alt+F4");
  question = Window("^Skyvane$", 5000);
  ASSERT_FALSE(question.isEmpty());
  Keys(question, "alt+n");
  EXPECT_TRUE(run.waitForFinished(5000));
  EXPECT_EQ(run.exitCode(), 0);
}

}  // namespace
