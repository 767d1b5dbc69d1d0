/*
 * Checks a local message server that answers framed transactions over a Unix socket. Most tests
 * skip the socket: Make builds a frame, DDEServerProc takes it with a conversation number picked
 * by the test, and AnswerOf decodes the returned bytes. Initialize has to come first, then an
 * accepted connect on that number, before an execute reaches the handler. RecordingServer logs
 * what got that far, which separates a refusal by the server from one by the handler. The last
 * tests look at the socket file itself: its mode, its owner, and what happens when the path is
 * already taken.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/dde_server.h"
#include "common/escape.h"

using namespace olx::dde;

namespace {

// A server whose execute handler answers by the text's first word.
class RecordingServer : public BaseDDEClass {
 public:
  using BaseDDEClass::BaseDDEClass;
  // Holds the text as the handler got it, after any cut; topics grows in step with it, one entry a
  // call.
  QList<QByteArray> executed;
  QList<QByteArray> topics;

 protected:
  // Logs before choosing the answer, so busy and unprocessed calls count too. The match is on a
  // prefix: "ack" followed by 600 x's is still acknowledged.
  int32_t ExecuteCommand(const QByteArray& topic, const QByteArray& text) override {
    topics.append(topic);
    executed.append(text);
    if (text.startsWith("ack")) return kAcknowledged;
    if (text.startsWith("busy")) return kBusy;
    return kNotProcessed;
  }
};

// Gives -1 when the bytes are not one complete frame or do not parse as an answer.
int32_t AnswerOf(const QByteArray& answer, QByteArray* data = nullptr) {
  const DecodeResult decoded = DecodeFrame(answer);
  int32_t result = -1;
  if (decoded.status != DecodeStatus::Complete || !ParseAnswer(decoded.frame, &result, data)) return -1;
  return result;
}

Frame Make(char kind, QList<QByteArray> fields) { return Frame{kind, std::move(fields)}; }

// Uses lstat, so a symbolic link would be judged itself and not its target. The mask drops the
// file type and keeps the permission, set-id and sticky bits. On failure the result is -1 and
// owner is not written.
int Mode(const QString& path, uid_t* owner = nullptr) {
  struct stat info;
  if (lstat(path.toLocal8Bit().constData(), &info) != 0) return -1;
  if (owner) *owner = info.st_uid;
  return int(info.st_mode & 07777);
}

}  // namespace

// The argument keeps its inner spaces: "  get.zone \t 3 4" loses the leading blanks, the word and
// the white space after it, leaving "3 4". Without an argument the text comes back whole, leading
// blanks included.
TEST(DdeSkipFirstWord, GivesTheArgumentPart) {
  const struct {
    QByteArray text, expected;
  } cases[] = {
      {"get.nodelist 12", "12"},
      {"get.graphdata", "get.graphdata"},
      {"   ", "   "},
      {"", ""},
      {"  get.zone \t 3 4", "3 4"},
      {"get.zone   ", "get.zone   "},        // nothing after the white space
      {"  get.zone", "  get.zone"},          // whole text, from its start
      {"a\tb", "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(BaseDDEClass::SkipFirstWord(c.text), c.expected) << c.text.constData();
  EXPECT_EQ(BaseDDEClass::SkipFirstWord(QByteArray()), QByteArray());
}

TEST(DdeServer, NeverInitialisedShutsDownQuietly) {
  RecordingServer server;
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(server.ServerConversation(), 0u);
  EXPECT_TRUE(server.ServiceName().isEmpty());
  EXPECT_EQ(server.ExecuteLimit(), 512);
  EXPECT_TRUE(server.Shutdown());
  EXPECT_FALSE(server.IsRunning());
}

TEST(DdeServer, ConnectAcceptsItsOwnNameInAnyCaseAndAnyTopic) {
  RecordingServer server;
  ASSERT_TRUE(server.Initialize("ORIELUX_v5")) << server.LastError().toStdString();
  const struct {
    QByteArray service, topic;
    int32_t accepted;
  } cases[] = {
      {"ORIELUX_v5", "", 1}, {"orielux_v5", "request", 1}, {"Orielux_V5", "anything at all", 1},
      {"ORIELUX_v4", "", 0}, {"ORIELUX_v5 ", "", 0},       {"SKYVANE", "request", 0},
      {"", "", 0},  // no wildcard connections
  };
  // Each case gets its own number, so the remembered one shows which connect set it: it goes 1, 2,
  // 3 and stays 3 through the four refusals.
  uint64_t conversation = 1, lastAccepted = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {c.service, c.topic}), conversation)), c.accepted)
        << c.service.constData();
    if (c.accepted) lastAccepted = conversation;
    // A refused connect leaves the remembered conversation as it was.
    EXPECT_EQ(server.ServerConversation(), lastAccepted);
    ++conversation;
  }
}

TEST(DdeServer, TransactionsNeedAnAcceptedConnect) {
  RecordingServer server;
  ASSERT_TRUE(server.Initialize("ORIELUX_v5"));
  // The handler would acknowledge this text, so the answer shows that the server stopped it first.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"", "ack"}), 1)), kNotProcessed);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {"OTHER", ""}), 1)), 0);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"", "ack"}), 1)), kNotProcessed);
  EXPECT_TRUE(server.executed.isEmpty());
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {"orielux_v5", "t"}), 1)), 1);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"t", "ack"}), 1)), kAcknowledged);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"t", "busy"}), 1)), kBusy);
  // Here the handler itself declines. The call is still logged, which makes three in all.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"t", "set.x 1"}), 1)), kNotProcessed);
  EXPECT_EQ(server.topics, (QList<QByteArray>{"t", "t", "t"}));
  // The base classes' poke and request: not processed, no data.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kPoke, {"t", "item", "data"}), 1)), kNotProcessed);
  // Filled beforehand so that the empty check proves the answer replaced it.
  QByteArray data = "unchanged";
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kRequest, {"request", "get.x"}), 1), &data), 0);
  EXPECT_TRUE(data.isEmpty());
  // A disconnect ends the conversation.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kDisconnect, {}), 1)), 1);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"t", "ack"}), 1)), kNotProcessed);
  EXPECT_EQ(server.executed.size(), 3);
}

TEST(DdeServer, FramesThatAreNotTransactionsGetNoAnswer) {
  RecordingServer server;
  ASSERT_TRUE(server.Initialize("ORIELUX_v5"));
  // Even a transaction without a connect gets an encoded answer, so empty bytes here mean that no
  // reply is sent at all.
  EXPECT_TRUE(server.DDEServerProc(Make(kAnswer, {"1234", ""}), 1).isEmpty());
  EXPECT_TRUE(server.DDEServerProc(Make('Z', {}), 1).isEmpty());
  EXPECT_TRUE(server.DDEServerProc(Make(kExecute, {"only one field"}), 1).isEmpty());
}

TEST(DdeServer, ExecuteTextIsCutToTheLimitAndAtANul) {
  // With a limit of 8 the 14 bytes of "ack 5678901234" become "ack 5678", and a text of exactly 8
  // bytes passes whole.
  RecordingServer server(8);
  ASSERT_TRUE(server.Initialize("SKYVANE"));
  ASSERT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {"skyvane", ""}), 1)), 1);
  server.DDEServerProc(Make(kExecute, {"", "ack 5678901234"}), 1);
  // The length is given because a plain C string would already end at the NUL.
  server.DDEServerProc(Make(kExecute, {"", QByteArray("ack\0hidden", 10)}), 1);
  server.DDEServerProc(Make(kExecute, {"", "ack 5678"}), 1);
  EXPECT_EQ(server.executed, (QList<QByteArray>{"ack 5678", "ack", "ack 5678"}));

  RecordingServer main;
  ASSERT_TRUE(main.Initialize("ORIELUX_v5"));
  ASSERT_EQ(AnswerOf(main.DDEServerProc(Make(kConnect, {"ORIELUX_V5", ""}), 1)), 1);
  main.DDEServerProc(Make(kExecute, {"", "ack" + QByteArray(600, 'x')}), 1);
  ASSERT_EQ(main.executed.size(), 1);
  EXPECT_EQ(main.executed[0].size(), 512);
}

TEST(DdeServer, BusyAnswersWithoutCallingTheHandler) {
  RecordingServer server;
  ASSERT_TRUE(server.Initialize("ORIELUX_v5"));
  ASSERT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {"ORIELUX_v5", ""}), 1)), 1);
  server.SetBusy(true);
  EXPECT_TRUE(server.IsBusy());
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"", "ack"}), 1)), kBusy);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kPoke, {"", "i", "d"}), 1)), kBusy);
  // A request has no busy code: it answers 0, as it does when there is no data.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kRequest, {"request", "i"}), 1)), 0);
  // A connect is still answered while busy.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {"ORIELUX_v5", ""}), 2)), 1);
  EXPECT_TRUE(server.executed.isEmpty());
  server.SetBusy(false);
  // Conversation 1 still works after 2 has connected, so several can be open at once.
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"", "ack"}), 1)), kAcknowledged);
  {
    // Busy lasts only for this block; the guard's end lifts it without a SetBusy call.
    CalculationGuard calculation;  // a calculation makes the server busy too
    EXPECT_TRUE(server.IsBusy());
    EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kExecute, {"", "ack"}), 1)), kBusy);
  }
  EXPECT_FALSE(server.IsBusy());
  EXPECT_EQ(server.executed.size(), 1);
}

TEST(DdeServer, RequestDataTooLargeForAFrameIsNotSent) {
  class Large : public BaseDDEClass {
   protected:
    // Sits exactly on the limit or one byte over it, to pin down the boundary.
    std::optional<QByteArray> Request(const QByteArray&, const QByteArray& item) override {
      return QByteArray(item == "fits" ? kMaxAnswerData : kMaxAnswerData + 1, 'x');
    }
  } server;
  ASSERT_TRUE(server.Initialize("ORIELUX_v5"));
  ASSERT_EQ(AnswerOf(server.DDEServerProc(Make(kConnect, {"ORIELUX_v5", ""}), 1)), 1);
  QByteArray data;
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kRequest, {"", "fits"}), 1), &data), 1);
  EXPECT_EQ(data.size(), kMaxAnswerData);
  EXPECT_EQ(AnswerOf(server.DDEServerProc(Make(kRequest, {"", "too large"}), 1), &data), 0);
  EXPECT_TRUE(data.isEmpty());
}

TEST(DdeServer, RemembersTheLastConversationUntilThatOneEnds) {
  RecordingServer server;
  ASSERT_TRUE(server.Initialize("ORIELUX_v5"));
  server.DDEServerProc(Make(kConnect, {"ORIELUX_v5", ""}), 1);
  EXPECT_EQ(server.ServerConversation(), 1u);
  server.DDEServerProc(Make(kConnect, {"ORIELUX_v5", ""}), 2);
  EXPECT_EQ(server.ServerConversation(), 2u);
  // The first one ending leaves the second remembered.
  server.DDEServerProc(Make(kDisconnect, {}), 1);
  EXPECT_EQ(server.ServerConversation(), 2u);
  server.DDEServerProc(Make(kDisconnect, {}), 2);
  EXPECT_EQ(server.ServerConversation(), 0u);
}

TEST(DdeServer, InvalidServiceNamesAreNotServed) {
  // The name becomes the socket's file name, so "../x" would lead out of its directory. A length
  // of 64 is already too long.
  for (const QByteArray& name : {QByteArray(), QByteArray("../x"), QByteArray("a b"), QByteArray(64, 'N')}) {
    RecordingServer server;
    EXPECT_FALSE(server.Initialize(name)) << name.constData();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(server.LastError().isEmpty());
  }
}

TEST(DdeServer, SocketIsPrivateToTheUserAndGoesAtShutdown) {
  RecordingServer server;
  ASSERT_TRUE(server.Initialize("orielux_v5"));
  EXPECT_TRUE(server.IsRunning());
  const QString path = server.SocketPath();
  // The file name is in upper case, so spellings that differ only in case share one socket.
  EXPECT_EQ(path, ServiceSocketPath("ORIELUX_V5"));
  EXPECT_EQ(QFileInfo(path).fileName(), "ORIELUX_V5");
  uid_t owner = 0;
  EXPECT_EQ(Mode(QFileInfo(path).path(), &owner), 0700);
  EXPECT_EQ(owner, geteuid());
  const int socketMode = Mode(path, &owner);
  // A failed lstat would leave owner holding the directory's value, so the file must be found
  // before the checks below mean anything.
  ASSERT_GE(socketMode, 0);
  EXPECT_EQ(socketMode & 077, 0) << std::oct << socketMode;
  EXPECT_EQ(owner, geteuid());
  EXPECT_TRUE(server.Shutdown());
  EXPECT_FALSE(server.IsRunning());
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(server.Shutdown());
}

TEST(DdeServer, StaleSocketIsReplacedButALiveServiceIsNot) {
  const QString path = ServiceSocketPath("SKYVANE");
  ASSERT_FALSE(path.isEmpty());
  // A socket file whose program has gone: bound, never listened, closed.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = path.toLocal8Bit();
  std::memcpy(address.sun_path, native.constData(), native.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing a bound Unix socket does not remove its file, which leaves the stale entry this test
  // needs.
  close(fd);
  ASSERT_TRUE(QFileInfo::exists(path));

  RecordingServer first;
  ASSERT_TRUE(first.Initialize("SKYVANE")) << first.LastError().toStdString();
  RecordingServer second;
  // The other spelling leads to the same path, where the first server is listening. The failed
  // start must leave that server and its file in place.
  EXPECT_FALSE(second.Initialize("skyvane"));
  EXPECT_FALSE(second.LastError().isEmpty());
  EXPECT_TRUE(first.IsRunning());
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(DdeServer, AFileThatIsNotASocketIsLeftAlone) {
  const QString path = ServiceSocketPath("SKYVANE");
  ASSERT_FALSE(path.isEmpty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep");
  file.close();
  RecordingServer server;
  EXPECT_FALSE(server.Initialize("SKYVANE"));
  // Reads the contents back, since a file emptied or replaced under the same name would pass a
  // mere check that it exists.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "keep");
}
