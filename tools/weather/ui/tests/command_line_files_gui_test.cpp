// The real program started with each kind of file on its command line: a
// weather file, a location library (its dialog taken as it stands, with no
// place picked), separated values, a station file, two files (opened in
// turn, the last one shown) and a name that is no file (skipped without a
// word). Each run is a screenshot run: it reads the files, shows the window
// once and ends; its caption says what was opened.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstring>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace command_line_files_test {

#ifdef SKYVANE_PATH
struct Started {
  QString caption, log;
  int exitCode = -1;
};

Started Start(const QString& name, const QStringList& arguments) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString title = folder + "/" + name + ".title";
  QFile::remove(title);
  QProcess skyvane;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ORIELUX_SCREENSHOT", folder + "/" + name + ".png");
  environment.insert("ORIELUX_TITLE_FILE", title);
  environment.insert("XDG_CONFIG_HOME", folder + "/" + name + "-config");
  skyvane.setProcessEnvironment(environment);
  skyvane.start(SKYVANE_PATH, arguments);
  Started s;
  if (!skyvane.waitForStarted(10000)) return s;
  if (!skyvane.waitForFinished(30000)) {
    skyvane.kill();
    skyvane.waitForFinished(5000);
  }
  s.exitCode = skyvane.exitCode();
  s.log = QString::fromLocal8Bit(skyvane.readAllStandardError());
  QFile in(title);
  if (in.open(QIODevice::ReadOnly)) s.caption = QString::fromUtf8(in.readAll());
  return s;
}

TEST(CommandLineFiles, EachKindOfFileOpensAsWhatItIs) {
  // The files, written from the real EnergyPlus year by the window's Save As.
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  {
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    std::memset(weather.record.name, 0, sizeof weather.record.name);
    std::strcpy(weather.record.name, "Library Place");
    for (const char* file : {"/turin-year.wea", "/turin-year.csv", "/turin-year.loc"})
      ASSERT_TRUE(window.SaveFile(folder + file)) << file;
  }
  std::string station = "STN_NUM YEAR DAY MIN HOUR RH X X TEMP X DIR SPEED\n";
  for (int d = 1; d <= 365; ++d)
    for (int h = 0; h < 24; h += 6) station += "94610 2001 " + std::to_string(d) + " 0 " + std::to_string(h) + " 50 0 0 12.5 0 90 3.0\n";
  const QString stn = QString::fromStdString(weather_test::WriteTemp("perth-obs.txt", station));

  const struct {
    const char* name;
    QStringList arguments;
    QString caption;
  } runs[] = {
      {"wea", {folder + "/turin-year.wea"}, "Skyvane - " + folder + "/turin-year.wea"},
      // The place dialog taken as it stands: OK with no place picked loads
      // nothing, and says nothing.
      {"loc", {folder + "/turin-year.loc"}, "Skyvane - [NoName]"},
      {"csv", {folder + "/turin-year.csv"}, "Skyvane - turin-year.csv"},
      {"stn", {stn}, "Skyvane - perth-obs.txt"},
      {"two", {folder + "/turin-year.csv", folder + "/turin-year.wea"}, "Skyvane - " + folder + "/turin-year.wea"},
      {"missing", {folder + "/no-such-file.wea"}, "Skyvane - [NoName]"},
  };
  for (const auto& run : runs) {
    const Started s = Start(run.name, run.arguments);
    EXPECT_EQ(s.exitCode, 0) << run.name;
    EXPECT_TRUE(s.caption.startsWith(run.caption)) << run.name << ": " << s.caption.toStdString() << "\n"
                                                   << s.log.toStdString();
    EXPECT_FALSE(s.log.contains("Error", Qt::CaseInsensitive)) << run.name << ": " << s.log.toStdString();
  }
}
#endif

}  // namespace command_line_files_test
