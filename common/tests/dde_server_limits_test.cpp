// A service under a flood of connections: it holds at most its limit of
// connections, closes idle ones, bounds the bytes of unfinished frames, and
// listens again after the system refused an accept; afterwards it serves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "common/dde_server.h"

using namespace olx::dde;

namespace {

class AckServer : public BaseDDEClass {
 protected:
  int32_t ExecuteCommand(const QByteArray&, const QByteArray&) override { return kAcknowledged; }
};

// A client socket that never blocks: -1 when the system refuses one.
int RawConnect(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = path.toLocal8Bit();
  std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void Pump(int ms, const std::function<bool()>& done = {}) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done && done()) return;
    QThread::msleep(1);
  }
}

// Sends a frame and waits for its answer while the server runs; -1 when none
// came.
int32_t Transact(int fd, const QByteArray& frame) {
  if (::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) != frame.size()) return -1;
  QByteArray got;
  int32_t result = -1;
  Pump(3000, [&] {
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n > 0) got.append(buffer, n);
    const DecodeResult d = DecodeFrame(got);
    return d.status == DecodeStatus::Complete && ParseAnswer(d.frame, &result, nullptr);
  });
  return result;
}

// The service still answers a new client in full.
void ExpectServes(const QString& path) {
  const int fd = RawConnect(path);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Transact(fd, EncodeFrame(kConnect, {"FLOODTEST", "system"})), 1);
  EXPECT_EQ(Transact(fd, EncodeFrame(kExecute, {"system", "hello"})), kAcknowledged);
  ::close(fd);
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++count;
    ::closedir(d);
  }
  return count;
}

}  // namespace

TEST(DdeServiceLimits, AFloodIsHeldWithinItsLimitsAndTheServiceServesAfterwards) {
  AckServer server;
  ServiceLimits limits;
  limits.maxConnections = 8;
  limits.idleTimeoutMs = 600;
  limits.maxPartialBytes = 64 * 1024;
  limits.checkIntervalMs = 50;
  server.SetLimits(limits);
  ASSERT_TRUE(server.Initialize("FLOODTEST"));

  std::vector<int> clients;
  for (int i = 0; i < 40; ++i)
    if (const int fd = RawConnect(server.SocketPath()); fd >= 0) clients.push_back(fd);
  ASSERT_GE(clients.size(), 20u);
  Pump(200);
  EXPECT_EQ(server.ConnectionCount(), 8);

  // Every client starts a frame that promises 1 MiB and sends 20 KiB of it:
  // the unfinished bytes stay within the bound.
  QByteArray partial(20 * 1024, 'x');
  const uint32_t length = 1 << 20;
  std::memcpy(partial.data(), &length, 4);
  for (int fd : clients) (void)::send(fd, partial.constData(), size_t(partial.size()), MSG_NOSIGNAL);
  Pump(200);
  EXPECT_LE(server.PartialBytes(), limits.maxPartialBytes);
  EXPECT_LT(server.ConnectionCount(), 8);

  // Silent connections go after the idle time.
  Pump(2000, [&] { return server.ConnectionCount() == 0; });
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_EQ(server.PartialBytes(), 0);
  for (int fd : clients) ::close(fd);

  EXPECT_TRUE(server.IsListening());
  ExpectServes(server.SocketPath());
}

TEST(DdeServiceLimits, ListensAgainAfterTheSystemRefusedAnAccept) {
  AckServer server;
  ServiceLimits limits;
  limits.checkIntervalMs = 50;
  server.SetLimits(limits);
  ASSERT_TRUE(server.Initialize("FLOODTEST"));

  // Descriptors run out: the clients take the last ones, so the server's
  // accept fails (the socket library then closes its listener).
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = rlim_t(OpenDescriptors() + 6);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> clients;
  for (int i = 0; i < 20; ++i)
    if (const int fd = RawConnect(server.SocketPath()); fd >= 0) clients.push_back(fd);
  server.SetLimits([] {
    ServiceLimits slow;
    slow.checkIntervalMs = 100000;  // no check while the descriptors are out
    return slow;
  }());
  Pump(200);
  const bool lost = !server.IsListening();
  for (int fd : clients) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_TRUE(lost) << "the accept did not fail; the flood was too small";

  server.CheckConnections();
  EXPECT_TRUE(server.IsListening());
  Pump(100);
  ExpectServes(server.SocketPath());
}

// Clients that connect and never send cannot lock a new client out: it takes
// the place of the one silent longest, at once, not after the idle time.
TEST(DdeServiceLimits, SilentClientsDoNotLockANewClientOut) {
  AckServer server;
  ServiceLimits limits;  // the shipped limits: 64 connections, 120 s idle time
  limits.maxConnectionsPerPeer = 1000;  // every client here is this one process
  server.SetLimits(limits);
  ASSERT_TRUE(server.Initialize("FLOODTEST"));
  // Connected a few at a time, so that the listener's backlog takes them all.
  std::vector<int> silent;
  for (int i = 0; i < limits.maxConnections + 8; ++i) {
    if (const int fd = RawConnect(server.SocketPath()); fd >= 0) silent.push_back(fd);
    if (i % 8 == 7) Pump(20);
  }
  Pump(1000, [&] { return server.ConnectionCount() == limits.maxConnections; });
  ASSERT_EQ(server.ConnectionCount(), limits.maxConnections);

  QElapsedTimer clock;
  clock.start();
  ExpectServes(server.SocketPath());
  EXPECT_LT(clock.elapsed(), 5000);
  for (int fd : silent) ::close(fd);
}

// One program cannot take every place: beyond its share its own connection
// silent longest goes, and others still get in.
TEST(DdeServiceLimits, OneProgramHoldsAtMostItsShareOfConnections) {
  AckServer server;
  ServiceLimits limits;
  limits.maxConnectionsPerPeer = 4;
  server.SetLimits(limits);
  ASSERT_TRUE(server.Initialize("FLOODTEST"));
  std::vector<int> silent;
  for (int i = 0; i < 20; ++i)
    if (const int fd = RawConnect(server.SocketPath()); fd >= 0) silent.push_back(fd);
  Pump(300, [&] { return false; });
  EXPECT_EQ(server.ConnectionCount(), limits.maxConnectionsPerPeer);
  ExpectServes(server.SocketPath());
  for (int fd : silent) ::close(fd);
}

// A flood of frames from one client does not hold up another: the second
// client's answer comes while most of the flood is still unanswered.
TEST(DdeServiceLimits, AFloodFromOneClientDoesNotHoldUpAnother) {
  AckServer server;
  ASSERT_TRUE(server.Initialize("FLOODTEST"));
  const int flood = RawConnect(server.SocketPath());
  const int other = RawConnect(server.SocketPath());
  ASSERT_GE(flood, 0);
  ASSERT_GE(other, 0);
  ASSERT_EQ(Transact(flood, EncodeFrame(kConnect, {"FLOODTEST", "system"})), 1);

  // Many executes written at once (the socket takes as many as it holds).
  const QByteArray one = EncodeFrame(kExecute, {"system", "flood"});
  QByteArray many;
  for (int i = 0; i < 4000; ++i) many += one;
  qsizetype sent = 0;
  while (sent < many.size()) {
    const ssize_t n = ::send(flood, many.constData() + sent, size_t(many.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += n;
  }
  const int frames = int(sent / one.size());
  ASSERT_GT(frames, 200);

  // Answers to the flood, counted as they are read; the other client asks.
  qsizetype floodAnswers = 0;
  auto readFlood = [&] {
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(flood, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) floodAnswers += n;
  };
  const QByteArray ask = EncodeFrame(kConnect, {"FLOODTEST", "system"});
  ASSERT_EQ(::send(other, ask.constData(), size_t(ask.size()), MSG_NOSIGNAL), ask.size());
  QByteArray got;
  int32_t result = -1;
  Pump(5000, [&] {
    readFlood();
    char buffer[256];
    const ssize_t n = ::recv(other, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n > 0) got.append(buffer, n);
    const DecodeResult d = DecodeFrame(got);
    return d.status == DecodeStatus::Complete && ParseAnswer(d.frame, &result, nullptr);
  });
  EXPECT_EQ(result, 1);
  const qsizetype answerSize = EncodeAnswer(kAcknowledged).size();
  EXPECT_LT(floodAnswers / answerSize, frames / 2) << "the other client waited for the flood";
  ::close(flood);
  ::close(other);
}
