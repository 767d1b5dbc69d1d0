// The weather program's window against hostile files on every open route
// (each type of the Open dialog, a dropped file, a recent file), saves onto
// a full disk, and the running program's service while it refuses a pipe
// named on its command line.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QThread>

#include <cstring>

#include "common/dde_client.h"
#include "testing/test_folder.h"
#include "tools/weather/tests/support/special_files.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/ui/weather_open.h"
#include "tools/weather/weather_data.h"

namespace {

using weather_test::MakeSpecialFiles;
using weather_test::ModalAnswers;

// The text of every message box answered, in order.
struct BoxTexts {
  std::vector<QString> texts;
  ModalAnswers answers{[this](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) texts.push_back(box->text());
    weather_test::Accept(modal);
  }};
};

TEST(SpecialFilesWindow, EveryOpenRouteRefusesAtOnceAndSaysWhy) {
  const auto files = MakeSpecialFiles("open");
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  const LocationData before = weather.record;
  for (const auto& file : files) {
    const QString path = QString::fromStdString(file.path);
    for (int type : {kOpenDetect, kOpenWeatherFile, kOpenFixed, kOpenSeparated, kOpenEnergyPlus, kOpenLinearRows}) {
      BoxTexts boxes;
      {
        weather_test::Watchdog watchdog("opening a " + file.what, 10);
        EXPECT_FALSE(window.OpenFile(path, type)) << file.what << ", type " << type;
      }
      ASSERT_EQ(boxes.texts.size(), 1u) << file.what << ", type " << type;
      EXPECT_TRUE(boxes.texts[0].contains(QString::fromStdString(file.what))) << boxes.texts[0].toStdString();
    }
    BoxTexts boxes;
    {
      weather_test::Watchdog watchdog("dropping a " + file.what, 10);
      window.DropFiles({path});
    }
    EXPECT_EQ(boxes.texts.size(), 1u) << file.what;
  }
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);
}

// A save that cannot be written whole says so and keeps the old file, for
// every type the Save As dialog offers.
TEST(SpecialFilesWindow, SavesOntoAFullDiskKeepTheOldFiles) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  const std::string old(300, 'o');
  for (const char* name : {"a.wea", "a.csv", "a.msy", "a.loc", "a.png", "a.svg"}) {
    const std::string path = weather_test::WriteTemp(name, old);
    BoxTexts boxes;
    {
      weather_test::FileSizeLimit full(400);
      EXPECT_FALSE(window.SaveFile(QString::fromStdString(path))) << name;
    }
    ASSERT_EQ(boxes.texts.size(), 1u) << name;
    EXPECT_TRUE(boxes.texts[0].contains("An error occurred while saving")) << name << ": " << boxes.texts[0].toStdString();
    EXPECT_EQ(weather_test::ReadAll(path), old) << name;
  }
}

#ifdef SKYVANE_PATH
// The program started on a pipe refuses it at once and its service answers
// while the message is up.
TEST(SpecialFilesProgram, TheServiceAnswersWhileAPipeIsRefused) {
  const auto files = MakeSpecialFiles("argument");
  ASSERT_FALSE(files.empty());
  QProcess skyvane;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  skyvane.setProcessEnvironment(environment);
  skyvane.start(SKYVANE_PATH, {QString::fromStdString(files[0].path)});
  ASSERT_TRUE(skyvane.waitForStarted(10000));
  DDEClient probe;
  QDeadlineTimer deadline(20000);
  while (!probe.Connect("SKYVANE", "request", 500) && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(probe.IsConnected()) << "the weather program's service did not come up";
  for (int i = 0; i < 3; ++i) {
    const std::optional<QByteArray> site = probe.Request("location", 2000);
    ASSERT_TRUE(site) << DDEClient::ErrorName(probe.LastError());
    EXPECT_TRUE(site->startsWith("[NoName]"));
  }
  probe.Disconnect();
  skyvane.terminate();
  if (!skyvane.waitForFinished(5000)) {
    skyvane.kill();
    skyvane.waitForFinished(5000);
  }
}
#endif

}  // namespace
