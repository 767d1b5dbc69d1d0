// A first start serving and later starts handing over, in one process: the
// later start runs on a thread of its own, as it would in its own program,
// while the test's event loop serves it.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "common/dde_frame.h"
#include "common/instance_hand_off.h"
#include "testing/spin_until.h"
#include "testing/test_folder.h"

using olx::InstanceHandOff;
using Outcome = InstanceHandOff::Outcome;
using Arguments = std::vector<std::string>;

namespace {

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  return olx::testing::SpinUntil(done, timeoutMs);
}

// A later start of `program` on a thread of its own, served meanwhile by
// this thread's event loop; its outcome.
Outcome LaterStart(const char* program, const Arguments& arguments, int timeoutMs = 5000) {
  auto later = std::async(std::launch::async, [&] {
    InstanceHandOff second(program);
    return second.Start(arguments, timeoutMs);
  });
  EXPECT_TRUE(SpinUntil([&] { return later.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
  return later.get();
}

// Leaves a socket file at `path` that nothing listens on, as a program that
// crashed leaves it.
void LeaveDeadSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = path.toLocal8Bit();
  ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // the file stays
}

// Where `program`'s instance socket lies (nothing serves it afterwards).
QString SocketPathOf(const char* program) {
  InstanceHandOff probe(program);
  EXPECT_EQ(probe.Start({}), Outcome::Serving);
  return probe.SocketPath();
}

bool IsSocket(const QString& path) {
  struct stat info;
  return ::lstat(path.toLocal8Bit().constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

TEST(InstanceHandOff, ALaterStartHandsItsFilesToTheFirstAndTheyArriveAbsolute) {
  InstanceHandOff first("HandOffTest");
  ASSERT_EQ(first.Start({}), Outcome::Serving) << first.LastError().toStdString();
  std::vector<Arguments> received;
  first.SetArgumentsHandler([&](const Arguments& a) { received.push_back(a); });

  // A file named relative to the later start's folder, a path with a blank,
  // the window place and a name that is no file (kept as given).
  const std::string folder = olx::testing::TestFolder();
  std::ofstream(folder + "/house one.olx") << "x";
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  const Arguments given = {"house one.olx", "-pos", "100", "50", "missing.olx"};
  EXPECT_EQ(LaterStart("HandOffTest", given), Outcome::HandedOver);
  ASSERT_TRUE(SpinUntil([&] { return !received.empty(); }));
  const Arguments expected = {QDir(QString::fromStdString(folder)).absoluteFilePath("house one.olx").toStdString(),
                              "-pos", "100", "50", "missing.olx"};
  EXPECT_EQ(received[0], expected);

  // Another later start, with nothing to open: still handed over.
  EXPECT_EQ(LaterStart("HandOffTest", {}), Outcome::HandedOver);
  ASSERT_TRUE(SpinUntil([&] { return received.size() == 2; }));
  EXPECT_TRUE(received[1].empty());
  EXPECT_TRUE(first.IsServing());
}

// A program whose start-up waits on a question before it takes files (its
// handler not yet set): the later starts that come meanwhile are
// acknowledged and kept, and the handler set afterwards gets them all, in
// order. Past the most it keeps, a later start is told they were not taken.
TEST(InstanceHandOff, LaterStartsBeforeTheHandlerIsSetAreKeptForIt) {
  InstanceHandOff first("HandOffKept");
  ASSERT_EQ(first.Start({}), Outcome::Serving) << first.LastError().toStdString();
  std::vector<Arguments> sent;
  for (int i = 0; i < InstanceHandOff::kMaxKept; ++i) {
    sent.push_back({"/run" + std::to_string(i) + ".rif"});
    EXPECT_EQ(LaterStart("HandOffKept", sent.back()), Outcome::HandedOver) << i;
  }
  EXPECT_EQ(LaterStart("HandOffKept", {"/one too many.rif"}), Outcome::Alone);
  std::vector<Arguments> received;
  first.SetArgumentsHandler([&](const Arguments& a) { received.push_back(a); });
  ASSERT_TRUE(SpinUntil([&] { return received.size() == sent.size(); }));
  EXPECT_EQ(received, sent);
  // With the handler set, later starts are taken as they come.
  EXPECT_EQ(LaterStart("HandOffKept", {"/later.rif"}), Outcome::HandedOver);
  ASSERT_TRUE(SpinUntil([&] { return received.size() == sent.size() + 1; }));
  EXPECT_EQ(received.back(), Arguments{"/later.rif"});
  // Taken away: it is called no more; what comes is kept for the next one.
  first.SetArgumentsHandler(nullptr);
  EXPECT_EQ(LaterStart("HandOffKept", {"/meanwhile.rif"}), Outcome::HandedOver);
  std::vector<Arguments> next;
  first.SetArgumentsHandler([&](const Arguments& a) { next.push_back(a); });
  ASSERT_TRUE(SpinUntil([&] { return !next.empty(); }));
  EXPECT_EQ(next, std::vector<Arguments>{{"/meanwhile.rif"}});
  EXPECT_EQ(received.size(), sent.size() + 1);
}

TEST(InstanceHandOff, ProgramsServeApartAndTheSocketGoesWithTheServer) {
  QString path;
  {
    InstanceHandOff one("HandOffOne");
    ASSERT_EQ(one.Start({}), Outcome::Serving);
    InstanceHandOff two("HandOffTwo");
    EXPECT_EQ(two.Start({}), Outcome::Serving);  // another program: not handed over
    path = one.SocketPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("HANDOFFONE.INSTANCE")));
    EXPECT_TRUE(IsSocket(path));
  }
  EXPECT_FALSE(QFile::exists(path));
  // The program starts afresh and serves again.
  InstanceHandOff again("HandOffOne");
  EXPECT_EQ(again.Start({}), Outcome::Serving);
}

TEST(InstanceHandOff, ASocketLeftByACrashIsRemovedAndTheStartServes) {
  const QString path = SocketPathOf("HandOffCrash");
  InstanceHandOff probe("HandOffCrash");
  LeaveDeadSocket(path);
  ASSERT_TRUE(IsSocket(path));

  EXPECT_EQ(probe.Start({"a.olx"}), Outcome::Serving) << probe.LastError().toStdString();
  std::vector<Arguments> received;
  probe.SetArgumentsHandler([&](const Arguments& a) { received.push_back(a); });
  EXPECT_EQ(LaterStart("HandOffCrash", {"/b.olx"}), Outcome::HandedOver);
  ASSERT_TRUE(SpinUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0], Arguments{"/b.olx"});
}

TEST(InstanceHandOff, SomethingElseAtTheSocketPathIsLeftAloneAndTheProgramRunsOnItsOwn) {
  const QString path = SocketPathOf("HandOffFile");
  InstanceHandOff probe("HandOffFile");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a socket");
  }
  EXPECT_EQ(probe.Start({}), Outcome::Alone);
  EXPECT_FALSE(probe.LastError().isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "not a socket");
}

TEST(InstanceHandOff, AnInstanceThatNeverAnswersLeavesTheLaterStartOnItsOwnInTime) {
  const QString path = SocketPathOf("HandOffMute");
  QLocalServer mute;  // accepts, reads nothing, answers nothing
  ASSERT_TRUE(mute.listen(path));
  QDeadlineTimer clock(4000);
  EXPECT_EQ(LaterStart("HandOffMute", {"/x.olx"}, 300), Outcome::Alone);
  EXPECT_FALSE(clock.hasExpired());
}

TEST(InstanceHandOff, BadMessagesCloseTheirConnectionAndTheServerGoesOn) {
  InstanceHandOff first("HandOffBad");
  ASSERT_EQ(first.Start({}), Outcome::Serving);
  int calls = 0;
  first.SetArgumentsHandler([&](const Arguments&) { ++calls; });

  const QByteArray good = InstanceHandOff::EncodeArguments({"/a.olx"});
  QByteArray wrongTopic = good;
  wrongTopic.replace("INSTANCE", "INSTANCX");
  const QByteArray huge("\xff\xff\xff\x7f" "P", 5);  // claims far more than a frame may hold
  for (const QByteArray& bad : {huge, wrongTopic, QByteArray("\x02\x00\x00\x00" "AB", 6)}) {
    QLocalSocket raw;
    raw.connectToServer(first.SocketPath());
    ASSERT_TRUE(raw.waitForConnected(1000));
    raw.write(bad);
    raw.flush();
    EXPECT_TRUE(SpinUntil([&] { return raw.state() == QLocalSocket::UnconnectedState; }, 3000)) << bad.toHex().toStdString();
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LaterStart("HandOffBad", {"/c.olx"}), Outcome::HandedOver);
  EXPECT_TRUE(SpinUntil([&] { return calls == 1; }));
}

TEST(InstanceHandOff, MessagesRoundTripAndDecodingChecksEveryLength) {
  for (const Arguments& a : {Arguments{}, Arguments{""}, Arguments{"/a b/c.olx", "-pos", "1", "2"},
                             Arguments(InstanceHandOff::kMaxArguments, "x")}) {
    const QByteArray m = InstanceHandOff::EncodeArguments(a);
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(InstanceHandOff::DecodeArguments(m), a);
    // Every cut of the message and the message with a byte after it are refused.
    if (a.size() < 10) {
      for (qsizetype n = 0; n < m.size(); ++n) EXPECT_FALSE(InstanceHandOff::DecodeArguments(m.first(n))) << n;
      EXPECT_FALSE(InstanceHandOff::DecodeArguments(m + "x"));
    }
  }
  EXPECT_TRUE(InstanceHandOff::EncodeArguments(Arguments(InstanceHandOff::kMaxArguments + 1, "x")).isEmpty());
  EXPECT_TRUE(InstanceHandOff::EncodeArguments({std::string(2 << 20, 'x')}).isEmpty());
  EXPECT_TRUE(InstanceHandOff::EncodeArguments({std::string("a\0b", 3)}).isEmpty());
  // Data whose last argument is not ended.
  EXPECT_FALSE(InstanceHandOff::DecodeArguments(
      olx::dde::EncodeFrame(olx::dde::kPoke, {QByteArray("INSTANCE"), QByteArray("ARGUMENTS"), QByteArray("abc")})));
  // Another kind of frame.
  EXPECT_FALSE(InstanceHandOff::DecodeArguments(
      olx::dde::EncodeFrame(olx::dde::kExecute, {QByteArray("INSTANCE"), QByteArray("a")})));
}
