// Conversations between a server in this test and clients in another
// process (dde_peer), and raw sockets that send what no client should.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/dde_server.h"
#include "testing/spin_until.h"

using namespace olx::dde;

// Readable failures for lists of lines.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  return olx::testing::SpinUntil(done, timeoutMs);
}

// Runs the event loop for a number of short turns (a window in which
// anything queued gets its chance to arrive).
void SpinTurns(int turns) {
  // For 5 turns the count runs 4, 3, 2, 1, 0, -1, so the condition first holds at the sixth check.
  int left = turns;
  SpinUntil([&] { return --left < 0; });
}

// The peer program, run with the given steps.
class Peer {
 public:
  // Starts the program and returns at once. The server lives in this process, so the peer gets no
  // answers until the test runs the event loop.
  explicit Peer(const QStringList& steps) {
    process_.setProgram(QStringLiteral(DDE_PEER_PATH));
    process_.setArguments(steps);
    process_.start();
  }
  // A test that stops at a failed ASSERT can leave its peer paused and waiting for input, so a
  // peer still running is killed here.
  ~Peer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // Waits until the peer has printed `line`.
  bool WaitFor(const QString& line) {
    // Looks through all output so far, so a line printed before the call is found too.
    return SpinUntil([&] { return Read().contains(line); });
  }
  // The newline on its standard input lets a peer go on from a "pause" step.
  void Continue() { process_.write("\n"); }
  bool Finished() { return process_.state() == QProcess::NotRunning; }
  // Waits for the end and gives every line the peer printed.
  QStringList Finish() {
    // Waits by running the event loop, because the server has to answer the peer meanwhile; a
    // blocking wait would leave both stuck until a time-out.
    EXPECT_TRUE(SpinUntil([&] { return Finished(); })) << "the peer did not end";
    return Read();
  }

 private:
  QStringList Read() {
    // Output is collected as one text and split afresh each time, so a line that arrives in two
    // pieces is joined.
    output_ += QString::fromLatin1(process_.readAllStandardOutput());
    return output_.split('\n', Qt::SkipEmptyParts);
  }
  QProcess process_;
  QString output_;
};

QStringList RunPeer(const QStringList& steps) { return Peer(steps).Finish(); }

// A server with handlers chosen by each test: by default the execute
// handler answers by the text's first word, the request handler knows
// "get.name".
class TestServer : public BaseDDEClass {
 public:
  using BaseDDEClass::BaseDDEClass;
  // When set, it replaces the answer by first word. Tests may change it between commands.
  std::function<int32_t(const QByteArray&)> onExecute;
  QList<QByteArray> executed;
  // The number of ExecuteCommand calls now running; `deepest` keeps the highest value, so 1 at the
  // end proves that no command ran inside another.
  int depth = 0;
  int deepest = 0;
  int requests = 0;

 protected:
  int32_t ExecuteCommand(const QByteArray&, const QByteArray& text) override {
    // Recorded before the handler runs, so the list shows the order in which commands started,
    // even if a handler runs the event loop.
    executed.append(text);
    ++depth;
    deepest = std::max(deepest, depth);
    int32_t result = kNotProcessed;
    if (onExecute) {
      result = onExecute(text);
    } else if (text.startsWith("ack")) {
      result = kAcknowledged;
    } else if (text.startsWith("busy")) {
      result = kBusy;
    }
    --depth;
    return result;
  }
  std::optional<QByteArray> Request(const QByteArray& topic, const QByteArray& item) override {
    ++requests;
    // The size is given because the data has a zero byte inside; all 9 bytes must arrive, which
    // shows that answers are carried by length and not as terminated text.
    if (topic == "request" && item == "get.name") return QByteArray("Orielux\0!", 9);
    // The largest answer, used to fill up a connection whose client does not read.
    if (item == "get.everything") return QByteArray(kMaxAnswerData, 'x');
    return std::nullopt;
  }
};

class DdeConversation : public ::testing::Test {
 protected:
  // Every test starts with a fresh server. A fatal failure here makes gtest skip the test's body,
  // so the tests can rely on a running service.
  void SetUp() override { ASSERT_TRUE(server.Initialize("ORIELUX_v5")) << server.LastError().toStdString(); }
  TestServer server;
};

// Builds the length numbers of a frame by hand, for frames that EncodeFrame would not make.
QByteArray Le32(uint32_t value) {
  char bytes[4];
  qToLittleEndian<uint32_t>(value, bytes);
  return QByteArray(bytes, 4);
}

// A raw connection of this process to the service.
class RawClient {
 public:
  RawClient() {
    // The connection can be completed before the server has run its event loop, because the
    // listening socket queues it.
    socket_.connectToServer(ServiceSocketPath("ORIELUX_v5"));
    EXPECT_TRUE(socket_.waitForConnected(5000));
  }
  void Send(const QByteArray& bytes) {
    socket_.write(bytes);
    // Pushes the bytes to the socket now, so a handler can send from inside a running command
    // without waiting for the event loop.
    socket_.flush();
  }
  // Keeps reading while it waits, so that answers sent before the close are still in Received
  // afterwards.
  bool WaitClosed() {
    return SpinUntil([&] {
      received_ += socket_.readAll();
      return socket_.state() == QLocalSocket::UnconnectedState;
    });
  }
  // The results of the next `count` answers.
  QList<int32_t> Answers(int count) {
    QList<int32_t> results;
    SpinUntil([&] {
      received_ += socket_.readAll();
      for (;;) {
        const DecodeResult decoded = DecodeFrame(received_);
        int32_t result = 0;
        if (decoded.status != DecodeStatus::Complete || !ParseAnswer(decoded.frame, &result, nullptr)) break;
        received_.remove(0, decoded.consumed);
        results.append(result);
      }
      return results.size() >= count;
    });
    return results;
  }
  const QByteArray& Received() const { return received_; }
  bool IsOpen() const { return socket_.state() == QLocalSocket::ConnectedState; }

 private:
  QLocalSocket socket_;
  QByteArray received_;
};

}  // namespace

// A plain TEST, without the fixture, because the folder must be swapped before any server has
// started in it.
TEST(DdeImpostor, AClientTalksOnlyThroughAPrivateFolderOfItsUser) {
  // Someone put a folder of theirs where the private folder goes, with a
  // socket of the right name in it.
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  QDir(runtime + "/orielux").removeRecursively();
  ASSERT_TRUE(QDir().mkpath(runtime + "/planted"));
  QLocalServer impostor;
  ASSERT_TRUE(impostor.listen(runtime + "/planted/ORIELUX_V5"));
  // The link takes the private folder's place, so following it would lead to a working socket of
  // the expected name.
  ASSERT_TRUE(QFile::link(runtime + "/planted", runtime + "/orielux"));
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack"}),
            (QStringList{"connect 0 unsafe-folder", "execute 0 not-connected"}));
  // Gives a connection attempt time to show up before the check that there was none.
  SpinTurns(5);
  EXPECT_FALSE(impostor.hasPendingConnections());
  TestServer server;
  // The server applies the same rule and does not start in a folder reached this way.
  EXPECT_FALSE(server.Initialize("ORIELUX_v5"));
  // Removes the link, not the folder it points to. Left in place, it would keep the servers of the
  // following tests from starting.
  EXPECT_TRUE(QFile::remove(runtime + "/orielux"));
}

TEST_F(DdeConversation, AnotherProgramDrivesTheServer) {
  // The peer prints results as numbers: 32768 for acknowledged, 16384 for busy and 0 for not
  // processed. Request data is printed in hex, where 4f7269656c75780021 is "Orielux", a zero byte
  // and "!".
  const QStringList lines = RunPeer({"connect", "orielux_V5", "request", "execute", "ack setlocname Here",
                                     "execute", "busy now", "execute", "set.unknown", "poke", "item", "data",
                                     "request", "get.name", "disconnect"});
  EXPECT_EQ(lines, (QStringList{"connect 1 none", "execute 32768 none", "execute 16384 none", "execute 0 none",
                                "poke 0 none", "request 1 none 4f7269656c75780021", "disconnect none"}));
  EXPECT_EQ(server.executed, (QList<QByteArray>{"ack setlocname Here", "busy now", "set.unknown"}));
  // The disconnect has ended the conversation, so none is remembered.
  EXPECT_EQ(server.ServerConversation(), 0u);
}

TEST_F(DdeConversation, ServiceNameInAnyLetterCaseAndAnyTopic) {
  for (const char* name : {"ORIELUX_V5", "orielux_v5", "OrIeLuX_v5"}) {
    for (const char* topic : {"", "request", "Geodex"}) {
      // value(0) is the peer's first line; it gives an empty string if the peer printed nothing,
      // so the comparison fails without a crash.
      EXPECT_EQ(RunPeer({"connect", name, topic, "request", "get.name"}).value(0), "connect 1 none")
          << name << " " << topic;
    }
  }
  // Only the "request" topic has this item.
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "other", "request", "get.name"}).value(1), "request 0 none -");
}

TEST_F(DdeConversation, UnknownOrUnsafeServiceNamesDoNotConnect) {
  EXPECT_EQ(RunPeer({"connect", "SKYVANE", "", "execute", "ack"}),
            (QStringList{"connect 0 no-server", "execute 0 not-connected"}));
  // Used as a path, this name would lead back to the running service's own socket, so the client
  // must refuse it for its form alone.
  EXPECT_EQ(RunPeer({"connect", "../orielux/ORIELUX_V5", ""}), QStringList{"connect 0 invalid-name"});
  // Another name on this service's socket is refused by the server itself.
  RawClient raw;
  // Goes past the client's checks by writing to the socket itself. The refused connect is answered
  // 0, and the execute after it is not processed because there is no conversation.
  raw.Send(EncodeFrame(kConnect, {"ORIELUX_v4", ""}) + EncodeFrame(kExecute, {"", "ack"}));
  EXPECT_EQ(raw.Answers(2), (QList<int32_t>{0, kNotProcessed}));
  EXPECT_TRUE(server.executed.isEmpty());
}

// The second peer may connect, but its execute and poke get the busy code. A request has no such
// code and comes back as failed without data.
TEST_F(DdeConversation, ATransactionDuringAHandlerIsAnsweredBusyWithoutReentering) {
  QStringList second;
  server.onExecute = [&](const QByteArray& text) {
    if (text != "slow") return kAcknowledged;
    // Like a calculation polling for Esc: the event loop runs inside the
    // handler while another program sends its commands.
    second = RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack", "poke", "i", "d", "request", "get.name"});
    return kAcknowledged;
  };
  const QStringList first = RunPeer({"connect", "ORIELUX_V5", "", "execute", "slow", "execute", "ack again"});
  EXPECT_EQ(second, (QStringList{"connect 1 none", "execute 16384 none", "poke 16384 none", "request 0 none -"}));
  EXPECT_EQ(first, (QStringList{"connect 1 none", "execute 32768 none", "execute 32768 none"}));
  EXPECT_EQ(server.executed, (QList<QByteArray>{"slow", "ack again"}));
  // The second peer's command was refused before ExecuteCommand, so it is neither in the list nor
  // counted in the depth.
  EXPECT_EQ(server.deepest, 1);
  EXPECT_FALSE(server.IsBusy());
}

// Unlike a command from another connection, one that arrives on the same connection while a
// command runs is not answered busy; it waits its turn.
TEST_F(DdeConversation, FramesOfOneConnectionAreAnsweredInOrderAfterAHandlerReturns) {
  RawClient raw;
  server.onExecute = [&](const QByteArray& text) {
    if (text == "slow") {
      raw.Send(EncodeFrame(kExecute, {"", "second"}));
      SpinTurns(20);
      // "slow" answers busy and "second" acknowledged, so swapped answers would show up in the
      // list.
      return kBusy;
    }
    return kAcknowledged;
  };
  raw.Send(EncodeFrame(kConnect, {"ORIELUX_V5", ""}) + EncodeFrame(kExecute, {"", "slow"}));
  EXPECT_EQ(raw.Answers(3), (QList<int32_t>{1, kBusy, kAcknowledged}));
  EXPECT_EQ(server.executed, (QList<QByteArray>{"slow", "second"}));
  EXPECT_EQ(server.deepest, 1);
}

// One write carries 3001 frames, so many arrive in a single read and each must be taken out in
// turn. Every third command, from 0 on, is not processed, which makes a lost or swapped answer
// visible.
TEST_F(DdeConversation, ManyFramesInOneWriteAreAllAnsweredInOrder) {
  RawClient raw;
  QByteArray stream = EncodeFrame(kConnect, {"ORIELUX_V5", ""});
  QList<int32_t> expected{1};
  for (int i = 0; i < 3000; ++i) {
    const bool ack = i % 3 != 0;
    stream += EncodeFrame(kExecute, {"", (ack ? "ack " : "no ") + QByteArray::number(i)});
    expected.append(ack ? kAcknowledged : kNotProcessed);
  }
  raw.Send(stream);
  EXPECT_EQ(raw.Answers(expected.size()), expected);
  ASSERT_EQ(server.executed.size(), 3000);
  EXPECT_EQ(server.executed.back(), "ack 2999");
}

TEST_F(DdeConversation, BusyFlagAnswersBusy) {
  // With the flag set, the answers are the same as while a handler is running, though none is;
  // connecting still works.
  server.SetBusy(true);
  EXPECT_EQ(RunPeer({"connect", "orielux_v5", "", "execute", "ack", "request", "get.name"}),
            (QStringList{"connect 1 none", "execute 16384 none", "request 0 none -"}));
  EXPECT_TRUE(server.executed.isEmpty());
}

TEST_F(DdeConversation, ExecuteTextIsCutTo512Bytes) {
  // 604 characters are sent, so what arrives is "ack " and 508 of the x's; the cut command is
  // still run.
  const QString text = "ack " + QString(600, 'x');
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", text}).value(1), "execute 32768 none");
  ASSERT_EQ(server.executed.size(), 1);
  EXPECT_EQ(server.executed[0], text.left(512).toLatin1());
}

TEST_F(DdeConversation, ALateAnswerIsSkippedAfterATimeOut) {
  server.onExecute = [](const QByteArray& text) {
    // Blocks the whole event loop, so no answer can leave before the client's 100 ms are over. The
    // client then raises its limit to 20000 ms, which lets the next command outlast the rest of
    // the sleep.
    if (text == "stuck") QThread::msleep(800);  // a handler that does not return in time
    return kAcknowledged;
  };
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "timeout", "100", "execute", "stuck", "timeout", "20000",
                     "execute", "set.next"}),
            (QStringList{"connect 1 none", "execute 0 timed-out", "execute 32768 none"}));
  EXPECT_EQ(server.executed, (QList<QByteArray>{"stuck", "set.next"}));
}

// The second conversation takes the place of the first. When the first ends, the remembered one
// must stay, because it is not the one that ended; it goes back to 0 when the second ends.
TEST_F(DdeConversation, OnlyTheLastConversationIsRememberedUntilItEnds) {
  Peer a({"connect", "ORIELUX_V5", "", "pause", "disconnect"});
  ASSERT_TRUE(a.WaitFor("paused"));
  const uint64_t first = server.ServerConversation();
  EXPECT_NE(first, 0u);
  Peer b({"connect", "ORIELUX_V5", "", "pause", "disconnect"});
  ASSERT_TRUE(b.WaitFor("paused"));
  const uint64_t second = server.ServerConversation();
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
  a.Continue();
  EXPECT_EQ(a.Finish().value(2), "disconnect none");
  EXPECT_EQ(server.ServerConversation(), second);
  b.Continue();
  b.Finish();
  EXPECT_EQ(server.ServerConversation(), 0u);
}

TEST_F(DdeConversation, ShutdownEndsOpenConversations) {
  Peer peer({"connect", "ORIELUX_V5", "", "pause", "execute", "ack"});
  ASSERT_TRUE(peer.WaitFor("paused"));
  EXPECT_TRUE(server.Shutdown());
  peer.Continue();
  const QStringList lines = peer.Finish();
  ASSERT_EQ(lines.size(), 3);
  // Both results are right: it depends on whether the client had already noticed the closed
  // connection when it sent the command.
  EXPECT_TRUE(lines[2] == "execute 0 lost" || lines[2] == "execute 0 not-connected") << lines[2].toStdString();
  EXPECT_TRUE(server.executed.isEmpty());
}

TEST_F(DdeConversation, AHandlerMayShutTheServerDown) {
  server.onExecute = [&](const QByteArray&) {
    // The connection is closed before the handler returns, so its acknowledgement can no longer be
    // delivered and the peer reports the command as lost.
    server.Shutdown();
    return kAcknowledged;
  };
  const QStringList lines = RunPeer({"connect", "ORIELUX_V5", "", "execute", "quit", "execute", "ack"});
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], "execute 0 lost");
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(server.executed.size(), 1);
}

TEST_F(DdeConversation, AClientMayLeaveWhileItsCommandRuns) {
  // The peer can start before the handler is set, because the server handles nothing until Finish
  // runs the event loop.
  Peer peer({"connect", "ORIELUX_V5", "", "timeout", "100", "execute", "long"});
  server.onExecute = [&](const QByteArray&) {
    SpinUntil([&] { return peer.Finished(); });
    SpinTurns(10);  // the server sees the connection end inside the handler
    return kAcknowledged;
  };
  EXPECT_EQ(peer.Finish(), (QStringList{"connect 1 none", "execute 0 timed-out"}));
  EXPECT_EQ(server.ServerConversation(), 0u);
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack"}).value(1), "execute 32768 none");
}

TEST_F(DdeConversation, AClientThatLeavesWhileItsCommandWaitsInANestedLoopIsForgottenSafely) {
  // A command that waits the way a dialog or a pause does: in an event loop
  // of its own, where the peer's leaving arrives and its connection is
  // closed. The socket whose read signal started the command must outlive
  // that loop (freed inside it, the server crashed once the command ended),
  // and the command's late answer goes nowhere.
  Peer peer({"connect", "ORIELUX_V5", "", "timeout", "100", "execute", "long"});
  server.onExecute = [&](const QByteArray&) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      // Waits for the peer to be gone and for the server to have dropped its connection, so the
      // command ends only after the close was handled inside this loop.
      if (peer.Finished() && server.ConnectionCount() == 0) loop.quit();
    });
    poll.start(10);
    // Ends the loop after 20 seconds if that does not happen, so the test fails instead of
    // hanging.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // Deferred deletions of the loop's level run before the command ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return kAcknowledged;
  };
  EXPECT_EQ(peer.Finish(), (QStringList{"connect 1 none", "execute 0 timed-out"}));
  // A depth of 0 means the command has returned, not merely started.
  ASSERT_TRUE(SpinUntil([&] { return server.executed.size() == 1 && server.depth == 0; }));
  SpinTurns(10);
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_EQ(server.ServerConversation(), 0u);
  // The service goes on serving.
  server.onExecute = nullptr;
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack"}).value(1), "execute 32768 none");
}

TEST_F(DdeConversation, BadFramesCloseTheirConnectionAndOthersAreStillServed) {
  const QByteArray connect = EncodeFrame(kConnect, {"ORIELUX_V5", ""});
  // A frame is a 4-byte little-endian length, a kind byte, and fields that each carry their own
  // 4-byte length. Read that way, "GET " is a length of 542393671, above the limit. In the "field
  // longer" case the frame has 8 bytes, 1 + 4 + 3, while its field claims 100. Cases that begin
  // with `connect` show that good frames before the bad one are still answered.
  const struct {
    const char* what;
    QByteArray bytes;
    int answers;  // answers to the good frames before the bad one
  } cases[] = {
      {"longer than 1 MiB", Le32(kMaxFrameLength + 1) + "E", 0},
      {"text that is no frame", "GET / HTTP/1.0\r\n\r\n", 0},
      {"zero length", connect + Le32(0), 1},
      {"unknown kind", connect + Le32(9) + "Q" + Le32(4) + "abcd", 1},
      {"field longer than the frame", Le32(1 + 4 + 3) + "E" + Le32(100) + "abc", 0},
      {"field length cut short", Le32(1 + 4 + 2) + "E" + Le32(0) + QByteArray("\x05\x00", 2), 0},
      {"fields short of the length", connect + Le32(1 + 8 + 6) + "E" + Le32(0) + Le32(0) + "extra!", 1},
      {"an answer sent to the server", EncodeAnswer(kAcknowledged), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient bad;
    bad.Send(c.bytes);
    EXPECT_TRUE(bad.WaitClosed());
    int answers = 0;
    QByteArray rest = bad.Received();
    // Counts the whole answers that came before the close; nothing may be left over, so the server
    // did not send half a frame.
    while (DecodeFrame(rest).status == DecodeStatus::Complete) {
      rest.remove(0, DecodeFrame(rest).consumed);
      ++answers;
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_TRUE(rest.isEmpty());
  }
  EXPECT_TRUE(server.executed.isEmpty());
  EXPECT_TRUE(server.IsRunning());
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack"}),
            (QStringList{"connect 1 none", "execute 32768 none"}));
}

// Each request asks for the largest answer, so the unread data piles up until the server gives up
// on the connection.
TEST_F(DdeConversation, AClientThatNeverReadsItsAnswersIsDropped) {
  // A plain socket: nothing in this process reads what the server sends.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = ServiceSocketPath("ORIELUX_V5").toLocal8Bit();
  std::memcpy(address.sun_path, path.constData(), path.size());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  QByteArray stream = EncodeFrame(kConnect, {"ORIELUX_V5", ""});
  for (int i = 0; i < 20; ++i) stream += EncodeFrame(kRequest, {"", "get.everything"});
  ASSERT_EQ(::write(fd, stream.constData(), stream.size()), stream.size());
  // The count of requests is needed because the conversation is also 0 before the server has seen
  // the connection.
  EXPECT_TRUE(SpinUntil([&] { return server.requests > 0 && server.ServerConversation() == 0; }));
  // The server stops working through the 20 requests once the client is dropped.
  EXPECT_LT(server.requests, 20);
  ::close(fd);
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack"}).value(1), "execute 32768 none");
}

TEST_F(DdeConversation, AFrameCutShortDoesNotHoldUpOthers) {
  RawClient slow;
  const QByteArray frame = EncodeFrame(kConnect, {"ORIELUX_V5", ""});
  // Holds back the last 3 bytes, so the server has to wait for the rest. That is no error: the
  // connection stays open, other clients are served, and the frame is answered once it is
  // complete.
  slow.Send(frame.left(frame.size() - 3));
  EXPECT_EQ(RunPeer({"connect", "ORIELUX_V5", "", "execute", "ack"}),
            (QStringList{"connect 1 none", "execute 32768 none"}));
  EXPECT_TRUE(slow.IsOpen());
  slow.Send(frame.right(3));
  EXPECT_EQ(slow.Answers(1), QList<int32_t>{1});
}
