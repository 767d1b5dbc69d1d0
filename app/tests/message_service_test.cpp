#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <string>
#include <vector>

#include "app/program.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "commands/tests/support/recording_status.h"

#ifdef DDE_PEER_PATH

namespace {

QString RunPeer(const QStringList& args) {
  QProcess peer;
  QEventLoop loop;
  QObject::connect(&peer, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  peer.start(DDE_PEER_PATH, args);
  loop.exec();
  EXPECT_EQ(peer.state(), QProcess::NotRunning);
  return QString::fromLatin1(peer.readAllStandardOutput());
}

// Another program connects to "ORIELUX_v5" and sends the place search's
// three executes, as the place search formats them: the site takes the name, latitude, longitude and meridian, the
// status bar says the automation is complete, and each is acknowledged. A
// word the language does not know is answered "not processed".
TEST(MessageService, ThePlaceSearchsExecutesSetTheSite) {
  olx::app::OrieluxProgram program;
  program.Start(false);
  ASSERT_TRUE(program.Service().IsRunning());
  olx::app::testing::RecordingStatus bar;
  program.Status().SetDisplay(&bar);
  std::vector<std::string> statuses;
  program.Service().showStatus = [&](const char* m, const char*) {
    if (m) statuses.push_back(m);
  };

  const QString out = RunPeer({"connect", "orielux_v5", "request", "execute",
                               "setlocname TURIN, PIEDMONT, IT", "execute", "setlocation 45.07 7.68 15.0 1",
                               "execute", "end", "execute", "hello", "disconnect"});
  program.Status().SetDisplay(nullptr);
  EXPECT_TRUE(out.contains("connect 1")) << out.toStdString();
  EXPECT_EQ(out.count(QString("execute %1 ").arg(olx::dde::kAcknowledged)), 3) << out.toStdString();
  EXPECT_TRUE(out.contains("execute 0 ")) << out.toStdString();
  EXPECT_EQ(program.Service().ExecuteCount(), 4);
  EXPECT_EQ(statuses, std::vector<std::string>(4, "Processing Command..."));
  EXPECT_STREQ(SunPosition.GetPlaceName(), "TURIN, PIEDMONT, IT");
  constexpr double kDegree = 0.017453292519943295;
  EXPECT_NEAR(SunPosition.latitude / kDegree, 45.07, 1e-4);
  EXPECT_NEAR(SunPosition.longitude / kDegree, 7.68, 1e-4);
  EXPECT_NEAR(SunPosition.meridian / kDegree, 15.0, 1e-4);
  EXPECT_EQ(bar.PanelText(3), "Automation complete.");
  EXPECT_EQ(program.Model().remoteCommand, 0) << "the automation state ends with the transaction";
}

// The program's service takes its own name in any letter case and refuses
// others; a poke is never processed.
TEST(MessageService, ConnectsForItsOwnNameInAnyCaseAndLeavesPokesUnprocessed) {
  olx::app::OrieluxProgram program;
  program.Start(false);
  ASSERT_TRUE(program.Service().IsRunning());
  auto runPeer = RunPeer;
  QString out = runPeer({"connect", "Orielux_V5", "ANY", "poke", "location", "Perth", "disconnect"});
  EXPECT_TRUE(out.contains("connect 1")) << out.toStdString();
  EXPECT_TRUE(out.contains("poke 0 ")) << out.toStdString();
  out = runPeer({"connect", "SKYVANE", "SYSTEM"});
  EXPECT_TRUE(out.contains("connect 0")) << out.toStdString();
  EXPECT_EQ(program.Service().ExecuteCount(), 0);
}

}  // namespace

#endif
