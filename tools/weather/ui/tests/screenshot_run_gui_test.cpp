// A screenshot run of the weather program with a file that opens an import
// dialog: the program reads the file with the dialog as it stands, saves a
// picture of the window holding its data, and ends on its own; a file that
// is refused does not hold the run either.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

#ifdef SKYVANE_PATH
struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QImage shot;
  QString title, log;
};

// Runs the program with ORIELUX_SCREENSHOT and the files; a run that has not
// ended after 30 s is stopped (and reported as not finished).
ProgramRun RunScreenshot(const QString& name, const QStringList& files) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString shot = folder + "/" + name + ".png", title = folder + "/" + name + ".title";
  QProcess skyvane;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ORIELUX_SCREENSHOT", shot);
  environment.insert("ORIELUX_TITLE_FILE", title);
  skyvane.setProcessEnvironment(environment);
  skyvane.start(SKYVANE_PATH, files);
  ProgramRun run;
  if (!skyvane.waitForStarted(10000)) return run;
  run.finished = skyvane.waitForFinished(30000);
  if (!run.finished) {
    skyvane.kill();
    skyvane.waitForFinished(5000);
  }
  run.exitCode = skyvane.exitCode();
  run.log = QString::fromLocal8Bit(skyvane.readAllStandardError());
  run.shot = QImage(shot);
  QFile file(title);
  if (file.open(QIODevice::ReadOnly)) run.title = QString::fromUtf8(file.readAll());
  return run;
}

// The share of pixels that differ between two pictures of one size.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0.0;
  long differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  return double(differ) / double(a.width() * a.height());
}

// The refused file leaves the window as it starts; the EnergyPlus file's
// picture shows its year instead.
TEST(ScreenshotRun, AFileWithAnImportDialogIsShownAndNoDialogHoldsTheRun) {
  const std::string junk = weather_test::WriteTemp("junk.txt", std::string(400, 'x') + "\n");
  const ProgramRun refused = RunScreenshot("junk", {QString::fromStdString(junk)});
  ASSERT_TRUE(refused.finished) << "the run waited behind a message";
  EXPECT_EQ(refused.exitCode, 0);
  ASSERT_FALSE(refused.shot.isNull());
  EXPECT_TRUE(refused.log.contains("Skyvane: File Error.")) << refused.log.toStdString();

  const ProgramRun epw =
      RunScreenshot("epw", {QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))});
  ASSERT_TRUE(epw.finished) << "the run waited behind the import dialog";
  EXPECT_EQ(epw.exitCode, 0) << epw.log.toStdString();
  ASSERT_FALSE(epw.shot.isNull());
  EXPECT_TRUE(epw.title.contains("tmy_45.000_8.000_2005_2023.epw")) << epw.title.toStdString();
  // The year's charts and site, not the window of a fresh start.
  ASSERT_EQ(epw.shot.size(), refused.shot.size());
  EXPECT_GT(DifferentShare(epw.shot, refused.shot), 0.01);
}
#endif

}  // namespace
