#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <string>

#include "common/dde_client.h"
#include "testing/test_folder.h"
#include "tools/location/ui/geodex_window.h"
#include "tools/location/ui/world_map_view.h"

namespace {

QString DataFolder() { return QString(ORIELUX_SOURCE_DATA_DIR) + "/location"; }

int RowNamed(const GeodexWindow& window, const std::string& name) {
  for (std::size_t i = 0; i < window.Rows().size(); ++i)
    if (window.Rows()[i].name == name) return int(i);
  return -1;
}

TEST(GeodexWindow, FindsPlacesListsThemAndMarksTheChosenOneOnTheMap) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.show();
  window.SetSearchText("pert");
  window.RunSearch();
  const int perth = RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU");
  ASSERT_GE(perth, 0);
  QTreeWidgetItem* item = window.ResultList()->topLevelItem(perth);
  EXPECT_EQ(item->text(3), "+8.0 hrs");
  EXPECT_EQ(item->text(1), "-31.95");
  const QImage before = window.Map()->Image().copy();
  window.SelectRow(perth);
  const QImage marked = window.Map()->Image().copy();
  EXPECT_NE(before, marked);
  // The mark is drawn by exclusive-or: moving it away restores the map.
  window.SelectRow(0);
  window.SelectRow(perth);
  EXPECT_EQ(window.Map()->Image(), marked);
  // The pointer over Perth names it; over the open sea it reads the position.
  const QPointF at = window.Map()->PixelOf(-31.95, 115.86);
  QTest::mouseMove(window.Map(), at.toPoint());
  EXPECT_TRUE(window.StatusText(1).startsWith("PERTH") || window.StatusText(1).contains("PERTH"));
  QTest::mouseMove(window.Map(), window.Map()->PixelOf(-40.0, -140.0).toPoint());
  EXPECT_TRUE(window.StatusText(1).startsWith("Lat: -40.")) << window.StatusText(1).toStdString();
}

TEST(GeodexWindow, PositionSearchesAndTheirMistakes) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.SetSearchText("-32.5 116");
  window.RunSearch();
  EXPECT_TRUE(window.ByPosition());
  EXPECT_FALSE(window.Rows().empty());
  window.SetSearchText("");
  window.RunSearch();
  ASSERT_EQ(window.ResultList()->topLevelItemCount(), 1);
  EXPECT_EQ(window.ResultList()->topLevelItem(0)->text(0), "ERROR: No search string entered...");
  window.ResultList()->setCurrentItem(window.ResultList()->topLevelItem(0));
  EXPECT_FALSE(window.SendSelected());  // a message row is no place
}

TEST(GeodexWindow, AMissingDatabaseIsAMessageRowAndTheWindowStaysUsable) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.UseDatabase(QString::fromStdString(olx::testing::TestFolder()) + "/gone.dat");
  window.SetSearchText("perth");
  window.RunSearch();
  ASSERT_EQ(window.ResultList()->topLevelItemCount(), 1);
  EXPECT_TRUE(window.ResultList()->topLevelItem(0)->text(0).startsWith("ERROR: Could not open"));
  window.UseDatabase(DataFolder() + "/Geodex.datz");
  window.RunSearch();
  EXPECT_GE(RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU"), 0);
}

TEST(GeodexWindow, AServiceThatIsNotRunningIsSaidSo) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  EXPECT_FALSE(window.ConnectService());
  EXPECT_EQ(window.StatusText(0), "GEODEX_NOBODY is not running.");
  window.SetSearchText("adelaide");
  window.RunSearch();
  const int adelaide = RowNamed(window, "ADELAIDE, SOUTH AUSTRALIA, AU");
  ASSERT_GE(adelaide, 0);
  EXPECT_EQ(window.Rows()[adelaide].TimeZoneText(), "+9.5 hrs");
  window.SelectRow(adelaide);
  EXPECT_FALSE(window.SendSelected());
  EXPECT_EQ(window.StatusText(0), "GEODEX_NOBODY is not running.");
  window.SetSearchText("new york");
  window.RunSearch();  // still searching
  const int newYork = RowNamed(window, "NEW YORK CITY, NEW YORK, US");
  ASSERT_GE(newYork, 0);
  EXPECT_EQ(window.Rows()[newYork].TimeZoneText(), "-5.0 hrs");
}

TEST(GeodexWindow, DroppedFilesOtherThanDatabasesAreRefused) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.DropFiles({QUrl::fromLocalFile("/tmp/a.txt")});
  EXPECT_TRUE(window.StatusText(1).startsWith("ERROR:"));
  window.DropFiles({QUrl::fromLocalFile("/tmp/a.dat"), QUrl::fromLocalFile("/tmp/b.dat")});
  EXPECT_TRUE(window.StatusText(1).startsWith("ERROR: Only single"));
  EXPECT_EQ(window.Search().DatabasePath(), (DataFolder() + "/Geodex.datz").toStdString());
}

#ifdef SKYVANE_PATH
// Two programs: the weather program runs on its own; the place search
// finds "pert" and sends Perth to it; the weather program's site is then
// Perth's position and time zone.
TEST(GeodexAndSkyvane, PerthGoesToTheRunningWeatherProgram) {
  QProcess skyvane;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  skyvane.setProcessEnvironment(environment);
  skyvane.start(SKYVANE_PATH, {});
  ASSERT_TRUE(skyvane.waitForStarted(10000));
  DDEClient probe;
  QDeadlineTimer deadline(20000);
  while (!probe.Connect("SKYVANE", "request", 500) && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(probe.IsConnected()) << "the weather program's service did not come up";

  GeodexWindow window("SKYVANE", DataFolder());
  ASSERT_TRUE(window.ConnectService());
  EXPECT_EQ(window.StatusText(0), "Connected to SKYVANE");
  window.SetSearchText("pert");
  window.RunSearch();
  const int perth = RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU");
  ASSERT_GE(perth, 0);
  window.SelectRow(perth);
  EXPECT_TRUE(window.SendSelected());

  const std::optional<QByteArray> site = probe.Request("location", 2000);
  ASSERT_TRUE(site) << DDEClient::ErrorName(probe.LastError());
  const QList<QByteArray> parts = site->split('\t');
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0], "PERTH,WESTERN AUSTRALIA");
  const QList<QByteArray> numbers = parts[1].split(' ');
  ASSERT_GE(numbers.size(), 3);
  EXPECT_NEAR(numbers[0].toDouble(), -31.95, 0.006);
  EXPECT_NEAR(numbers[1].toDouble(), 115.86, 0.006);
  EXPECT_NEAR(numbers[2].toDouble(), 120.0, 1e-6);  // +8 hours as a meridian in degrees

  probe.Disconnect();
  skyvane.terminate();
  if (!skyvane.waitForFinished(5000)) {
    skyvane.kill();
    skyvane.waitForFinished(5000);
  }
}
#endif

}  // namespace
