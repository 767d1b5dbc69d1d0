// The program's message service as a peer meets it over the real socket
// while the main window is up: it listens from the start under
// "ORIELUX_v5"; a connect naming that service in any letter case is
// accepted whatever the topic, any other name is refused; a poke is never
// processed; the last accepted conversation is the one remembered and it is
// forgotten when that peer says goodbye.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalSocket>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "common/dde_server.h"
#include "testing/serve_while.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// One frame over an open socket and the result of its answer (-1: none).
int32_t SocketTransact(QLocalSocket& s, char kind, const QList<QByteArray>& fields) {
  s.write(olx::dde::EncodeFrame(kind, fields));
  if (!s.waitForBytesWritten(3000)) return -1;
  QByteArray got;
  while (s.waitForReadyRead(3000)) {
    got += s.readAll();
    const auto decoded = olx::dde::DecodeFrame(got);
    if (decoded.status == olx::dde::DecodeStatus::Incomplete) continue;
    int32_t result = -1;
    if (decoded.status == olx::dde::DecodeStatus::Complete) olx::dde::ParseAnswer(decoded.frame, &result, nullptr);
    return result;
  }
  return -1;
}

struct SocketService : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(800, 600);
    OpenSample("small_house");
  }
};

TEST_F(SocketService, ListensFromTheStartUnderItsName) {
  ASSERT_TRUE(program.Service().IsListening());
  EXPECT_EQ(program.Service().ServiceName().toUpper(), QByteArray("ORIELUX_V5"));
  EXPECT_TRUE(std::filesystem::exists(program.Service().SocketPath().toStdString()));
  EXPECT_EQ(program.Service().SocketPath().section('/', -1), "ORIELUX_V5");
}

TEST_F(SocketService, ConnectsByItsNameInAnyCaseAndNeverTakesAPoke) {
  const QString path = program.Service().SocketPath();
  struct Case {
    QByteArray service, topic;
    int32_t connect;  // the connect's answer
  };
  const std::vector<Case> cases = {{"SKYVANE", "SYSTEM", 0},
                                   {"ORIELUX_v4", "SYSTEM", 0},
                                   {"", "SYSTEM", 0},
                                   {"orielux_v5", "anything at all", 1},
                                   {"ORIELUX_V5", "", 1}};
  for (const Case& c : cases) {
    std::vector<int32_t> answers;
    olx::testing::RunClientWhileServing([&] {
      QLocalSocket s;
      s.connectToServer(path);
      if (!s.waitForConnected(3000)) return;
      answers.push_back(SocketTransact(s, 'C', {c.service, c.topic}));
      answers.push_back(SocketTransact(s, 'P', {c.topic, "menu.view.set", "0"}));
      answers.push_back(SocketTransact(s, 'X', {}));
    });
    ASSERT_EQ(answers.size(), 3u) << c.service.toStdString();
    EXPECT_EQ(answers[0], c.connect) << c.service.toStdString();
    EXPECT_EQ(answers[1], 0) << "a poke is not processed: " << c.service.toStdString();
    EXPECT_EQ(program.Service().ServerConversation(), 0u) << "forgotten after goodbye: " << c.service.toStdString();
  }
}

TEST_F(SocketService, RemembersTheLastPeerThatConnectedUntilItLeaves) {
  const QString path = program.Service().SocketPath();
  // The client pauses after each step until this thread has read what the
  // service remembers (read here only: the service lives on this thread).
  std::atomic<int> step{0}, seen{0};
  std::vector<uint64_t> remembered;
  std::vector<int32_t> answers;
  std::thread client([&] {
    auto after = [&](int n) {
      step = n;
      for (int i = 0; i < 600 && seen < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    QLocalSocket first, second;
    first.connectToServer(path);
    second.connectToServer(path);
    if (first.waitForConnected(3000) && second.waitForConnected(3000)) {
      answers.push_back(SocketTransact(first, 'C', {"ORIELUX_v5", "SYSTEM"}));
      after(1);
      answers.push_back(SocketTransact(second, 'C', {"ORIELUX_v5", "SYSTEM"}));
      after(2);
      answers.push_back(SocketTransact(second, 'X', {}));
      after(3);
      // The first peer's conversation still answers.
      answers.push_back(SocketTransact(first, 'E', {"SYSTEM", "menu.view.set 0"}));
    }
    step = 99;
  });
  QDeadlineTimer deadline(20000);
  while (step != 99 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (step > seen && step != 99) {
      remembered.push_back(program.Service().ServerConversation());
      seen = int(step);
    }
  }
  client.join();
  ASSERT_EQ(answers.size(), 4u);
  ASSERT_EQ(remembered.size(), 3u);
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 1);
  EXPECT_NE(remembered[0], 0u);
  EXPECT_NE(remembered[1], 0u);
  EXPECT_NE(remembered[1], remembered[0]) << "each accepted connect replaces the remembered conversation";
  EXPECT_EQ(remembered[2], 0u) << "forgotten when that peer leaves";
  EXPECT_EQ(answers[3], olx::dde::kAcknowledged);
}

}  // namespace
