#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "app/program.h"

#ifdef DDE_PEER_PATH

// Another program connects to "ORIELUX_v5" and sends an execute: it reaches
// the program (status text), and is answered "not processed" until the
// command language runs such texts.
TEST(MessageService, AnExecuteFromAnotherProgramIsAnswered) {
  olx::app::OrieluxProgram program;
  program.Start(false);
  ASSERT_TRUE(program.Service().IsRunning());
  std::vector<std::string> statuses;
  program.Service().showStatus = [&](const char* m, const char*) {
    if (m) statuses.push_back(m);
  };

  QProcess peer;
  QEventLoop loop;
  QObject::connect(&peer, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  peer.start(DDE_PEER_PATH, {"connect", "orielux_v5", "SYSTEM", "execute", "setlocname Perth", "disconnect"});
  loop.exec();
  ASSERT_EQ(peer.state(), QProcess::NotRunning);
  const QString out = QString::fromLatin1(peer.readAllStandardOutput());
  EXPECT_TRUE(out.contains("connect 1")) << out.toStdString();
  EXPECT_TRUE(out.contains("execute 0 ")) << out.toStdString();
  EXPECT_EQ(program.Service().ExecuteCount(), 1);
  EXPECT_EQ(statuses, std::vector<std::string>{"Processing Command..."});
}

// The program's service takes its own name in any letter case and refuses
// others; a poke is never processed.
TEST(MessageService, ConnectsForItsOwnNameInAnyCaseAndLeavesPokesUnprocessed) {
  olx::app::OrieluxProgram program;
  program.Start(false);
  ASSERT_TRUE(program.Service().IsRunning());
  auto runPeer = [](const QStringList& args) {
    QProcess peer;
    QEventLoop loop;
    QObject::connect(&peer, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    peer.start(DDE_PEER_PATH, args);
    loop.exec();
    EXPECT_EQ(peer.state(), QProcess::NotRunning);
    return QString::fromLatin1(peer.readAllStandardOutput());
  };
  QString out = runPeer({"connect", "Orielux_V5", "ANY", "poke", "location", "Perth", "disconnect"});
  EXPECT_TRUE(out.contains("connect 1")) << out.toStdString();
  EXPECT_TRUE(out.contains("poke 0 ")) << out.toStdString();
  out = runPeer({"connect", "SKYVANE", "SYSTEM"});
  EXPECT_TRUE(out.contains("connect 0")) << out.toStdString();
  EXPECT_EQ(program.Service().ExecuteCount(), 0);
}

#endif
