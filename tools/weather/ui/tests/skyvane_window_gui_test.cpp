// The weather program's window: start, open the real EnergyPlus file, draw
// the monthly summary, close; and its message service over a real socket.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QDialog>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/settings_keys.h"
#include "common/skyvane_settings_keys.h"
#include "common/window_place.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

// Runs a peer on its own thread while this thread serves the window's
// event loop (the client calls wait without running an event loop).
void RunPeer(const std::function<void()>& peer) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    peer();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  thread.join();
}

int32_t Send(DDEClient& client, const char* text) { return client.Execute(text, 2000); }

int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

TEST(SkyvaneWindow, StartsOpensTheRealEpwDrawsTheSummaryAndCloses) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  const QImage empty = window.SummaryImage();

  weather_test::ModalAnswers answers(weather_test::Accept);
  const QString path = QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  QSignalSpy said(window.statusBar(), &QStatusBar::messageChanged);
  ASSERT_TRUE(window.OpenFile(path));
  // The status says what the import does, then "Idle".
  QStringList texts;
  for (const QList<QVariant>& message : said) texts << message.at(0).toString();
  EXPECT_GE(texts.indexOf("Loading EPW File..."), 0) << texts.join('|').toStdString();
  EXPECT_GT(texts.indexOf("Idle"), texts.indexOf("Loading EPW File..."));
  EXPECT_EQ(weather.record.latitude, 45.0f);
  EXPECT_TRUE(window.windowTitle().contains("tmy_45.000_8.000_2005_2023.epw"));
  EXPECT_TRUE(window.SiteText().contains("Lat: 45.0"));
  // A northern site: July is warmer than January in the table drawn.
  EXPECT_GT(weather.record.Monthly(kRowAverageTemperature, 6), weather.record.Monthly(kRowAverageTemperature, 0));
  const QImage drawn = window.SummaryImage();
  ASSERT_EQ(drawn.size(), empty.size());
  EXPECT_NE(drawn, empty);
  EXPECT_GT(DistinctColours(drawn), 4);

  // A file that cannot be read leaves the data and the window as they were.
  const LocationData before = weather.record;
  EXPECT_FALSE(window.OpenFile("/nonexistent/file.epw"));
  EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0);
  EXPECT_TRUE(window.windowTitle().contains("tmy_45"));
  EXPECT_TRUE(window.close());
}

TEST(SkyvaneWindow, ThePlaceIsKeptUnderSkyvanePos) {
  // The first start takes the default size grown to a share of the screen;
  // closing writes the window's place, and the next start takes it back.
  WriteSetting(skyvane_settings::kWindow, "");
  QSize shown;
  {
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.size(), FirstStartPlace(QSize(690, 535), screen, kFirstStartShare).size());
    window.show();
    window.setGeometry(40, 50, 700, 560);  // as far as the screen and controls allow
    shown = window.size();
    EXPECT_TRUE(window.close());
  }
  const std::string kept = ReadSetting(skyvane_settings::kWindow);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(kept.c_str(), "%d %d %d %d", &left, &top, &width, &height), 4) << kept;
  EXPECT_EQ(width, shown.width());
  EXPECT_EQ(height, shown.height());
  WeatherDataClass weather;
  SkyvaneWindow again(weather);
  EXPECT_EQ(again.size(), shown);
  EXPECT_STREQ(skyvane_settings::kWindow.name, "Skyvane_Pos");
  EXPECT_STREQ(skyvane_settings::kWindow.defaultText, "10 10 690 535");
}

TEST(SkyvaneWindow, TheToolBarAndShiftCtrlSReachTheirCommands) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  EXPECT_EQ(window.statusBar()->currentMessage(), "Idle");
  QStringList captions;
  for (const char* name : {"AboutButton", "OpenButton", "SaveButton", "SettingsButton", "PrintButton", "HelpButton"})
    captions << window.findChild<QToolBar*>("ToolBar")->findChild<QToolButton*>(name)->text();
  EXPECT_EQ(captions, QStringList({"&About...", "&Open", "&Save", "&Settings", "&Print...", " &Help..."}));
  EXPECT_EQ(window.findChild<QToolButton*>("SettingsButton")->menu(), window.ApplicationMenu());
  EXPECT_EQ(window.findChild<QToolButton*>("SaveButton")->menu()->actions().at(0)->text(), "Save &As...");
  // Shift+Ctrl+S runs "Scale Data...": its dialog opens (and is cancelled).
  weather_test::ModalAnswers answers([](QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(answers.titles.size(), 1u);
  EXPECT_EQ(answers.titles[0], "Skyvane: Scale Data");
}

TEST(SkyvaneWindow, ServiceSetsTheSiteAndSurvivesGarbage) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(window.StartService()) << window.Service().LastError().toStdString();
  const QString socketPath = window.Service().SocketPath();

  RunPeer([&] {
    DDEClient client;
    ASSERT_TRUE(client.Connect("skyvane", "Location", 2000));
    EXPECT_EQ(Send(client, "setlocname Perth,Western Australia"), olx::dde::kAcknowledged);
    EXPECT_EQ(Send(client, "setlocation -31.9 115.9 120.0 1"), olx::dde::kAcknowledged);
    EXPECT_EQ(Send(client, "end"), olx::dde::kNotProcessed);
    client.Disconnect();
  });
  EXPECT_EQ(weather.Name(), "Perth");
  EXPECT_EQ(weather.Place(), "Western Australia");
  EXPECT_FLOAT_EQ(weather.record.latitude, -31.9f);
  EXPECT_FLOAT_EQ(weather.record.longitude, 115.9f);
  EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, 120.0f);
  EXPECT_TRUE(window.SiteText().contains("Perth"));
  EXPECT_TRUE(window.SiteText().contains("Zone: +8.0 hrs"));
  // The location panel shows the place sent.
  EXPECT_EQ(window.findChild<QLineEdit*>("EditName")->text(), "Perth");
  EXPECT_EQ(window.findChild<QLineEdit*>("EditLat")->text(), "-31.9");
  EXPECT_EQ(window.findChild<QComboBox*>("ComboTimeZone")->currentText(), "+8:00 Perth");

  // Garbage frames: an absurd length, an unknown kind, a truncated frame.
  const QList<QByteArray> garbage = {QByteArray("\xff\xff\xff\x7fjunk", 8), QByteArray("\x05\x00\x00\x00Zabcd", 9),
                                     QByteArray("\x20\x00\x00\x00" "E", 5), QByteArray(3000, '\x01')};
  for (const QByteArray& bytes : garbage) {
    RunPeer([&] {
      QLocalSocket socket;
      socket.connectToServer(socketPath);
      ASSERT_TRUE(socket.waitForConnected(2000));
      socket.write(bytes);
      socket.waitForBytesWritten(1000);
      socket.waitForReadyRead(200);
      socket.disconnectFromServer();
    });
  }
  // Still serving; values out of range are not taken, the others are.
  RunPeer([&] {
    DDEClient client;
    ASSERT_TRUE(client.Connect("SKYVANE", "Location", 2000));
    EXPECT_EQ(Send(client, "setlocation 999 -74.0 -75.0"), olx::dde::kAcknowledged);
    EXPECT_EQ(Send(client, "SETLOCNAME New York"), olx::dde::kAcknowledged);
  });
  EXPECT_TRUE(window.Service().IsRunning());
  EXPECT_FLOAT_EQ(weather.record.latitude, -31.9f);
  EXPECT_FLOAT_EQ(weather.record.longitude, -74.0f);
  EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, -75.0f);
  EXPECT_EQ(weather.Name(), "New York");
  EXPECT_EQ(weather.Place(), "Western Australia");
}

}  // namespace
