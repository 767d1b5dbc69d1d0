/*
 * Lets a later start of a program pass its arguments over a local socket to the instance already
 * running. Start offers them at the socket path first, and only when no connection comes about
 * does it clear a leftover socket and listen there itself. On the serving side Accept admits a
 * connection, Read decodes one frame, answers it and queues the arguments, and HandKept gives them
 * to the handler. That side needs a running Qt event loop.
 */
#include "common/instance_hand_off.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/dde_frame.h"
#include "common/private_local_server.h"

namespace olx {

namespace {

// The poke that carries the arguments: topic and item say what it is, the
// data holds the arguments, each ended by a NUL (an argument never holds one).
constexpr char kTopic[] = "INSTANCE";
constexpr char kItem[] = "ARGUMENTS";

// What the server holds for later starts at most.
constexpr int kMaxPeers = 16;
constexpr int kPeerTimeoutMs = 10000;

// Holds an exclusive lock on a file beside the socket while one start
// decides whether to serve or hand over, so that two starts at the same
// moment never both serve (or remove each other's socket).
class DecisionLock {
 public:
  explicit DecisionLock(const QString& path) {
    // Close-on-exec keeps a program started meanwhile from inheriting the lock. The file stays
    // afterwards, so later starts lock the same one.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DecisionLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  DecisionLock(const DecisionLock&) = delete;
  DecisionLock& operator=(const DecisionLock&) = delete;

 private:
  int fd_ = -1;
};

// A relative name holds only in this process's working directory, which the running instance need
// not share. In /tmp, plan.txt becomes /tmp/plan.txt if it exists; a name without a file goes over
// unchanged.
std::string Absolute(const std::string& argument) {
  if (argument.empty() || argument.front() == '/') return argument;
  const QFileInfo info(QString::fromLocal8Bit(argument.c_str()));
  if (!info.exists()) return argument;
  return info.absoluteFilePath().toLocal8Bit().toStdString();
}

}  // namespace

// Asks the kernel who is at the other end, whatever the peer itself sends. The later start calls
// it before sending, the server before reading; a failed query counts as another user.
bool PeerIsSameUser(const QLocalSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  if (fd < 0) return false;
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return false;
  return credentials.uid == ::getuid();
}

// One accepted connection, owned through peers_. The socket pointer turns null when the socket is
// deleted, and the timer is the socket's child.
struct InstanceHandOff::Peer {
  QPointer<QLocalSocket> socket;
  QByteArray buffer;
  QTimer* timeout = nullptr;
};

InstanceHandOff::InstanceHandOff(const QByteArray& program) : program_(program) {}

InstanceHandOff::~InstanceHandOff() {
  // Iterates over a copy, because Drop erases from peers_.
  for (auto& peer : std::vector<std::shared_ptr<Peer>>(peers_)) Drop(peer);
  delete server_;  // closes and removes the socket
}

// An empty result means refusal. The arguments a and bc become a, NUL, b, c, NUL, five bytes; an
// empty argument is a lone NUL and so is not lost.
QByteArray InstanceHandOff::EncodeArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() > std::size_t(kMaxArguments)) return {};
  QByteArray data;
  for (const std::string& a : arguments) {
    if (a.find('\0') != std::string::npos) return {};
    if (data.size() + qsizetype(a.size()) + 1 > dde::kMaxFrameLength) return {};
    data.append(a.data(), qsizetype(a.size()));
    data.append('\0');
  }
  return dde::EncodeFrame(dde::kPoke, {QByteArray(kTopic), QByteArray(kItem), data});
}

std::optional<std::vector<std::string>> InstanceHandOff::DecodeArguments(QByteArrayView message) {
  const dde::DecodeResult decoded = dde::DecodeFrame(message);
  if (decoded.status != dde::DecodeStatus::Complete || decoded.consumed != message.size()) return std::nullopt;
  const dde::Frame& frame = decoded.frame;
  if (frame.kind != dde::kPoke || frame.fields.size() != 3 || frame.fields[0] != kTopic || frame.fields[1] != kItem)
    return std::nullopt;
  const QByteArray& data = frame.fields[2];
  // The loop below relies on the final NUL: without it indexOf would give -1 and the length would
  // wrap to a huge size. Empty data yields an empty list.
  if (!data.isEmpty() && !data.endsWith('\0')) return std::nullopt;
  std::vector<std::string> arguments;
  qsizetype start = 0;
  while (start < data.size()) {
    if (arguments.size() == std::size_t(kMaxArguments)) return std::nullopt;
    const qsizetype end = data.indexOf('\0', start);
    arguments.emplace_back(data.constData() + start, std::size_t(end - start));
    start = end + 1;
  }
  return arguments;
}

// Refused means somebody is there but the arguments were not acknowledged, and it keeps Start from
// removing a socket in use. NobodyServes leaves error untouched, so callers word that case
// themselves.
InstanceHandOff::Offer InstanceHandOff::OfferArguments(const QString& path, const QByteArray& program,
                                                        const std::vector<std::string>& arguments, int timeoutMs,
                                                        QString& error) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (socket.waitForConnected(1000)) {
    if (!PeerIsSameUser(socket)) {
      error = QStringLiteral("%1 is served by another user").arg(path);
      return Offer::Refused;
    }
    std::vector<std::string> absolute;
    absolute.reserve(arguments.size());
    for (const std::string& a : arguments) absolute.push_back(Absolute(a));
    const QByteArray message = EncodeArguments(absolute);
    if (message.isEmpty()) {
      error = QStringLiteral("Too many arguments to hand to the running %1").arg(QString::fromLatin1(program));
      return Offer::Refused;
    }
    socket.write(message);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    // One deadline covers both sending and waiting: of 5000 ms, 2000 spent writing leave 3000 for
    // the answer. An answer in pieces is collected until it decodes.
    while (!deadline.hasExpired()) {
      if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(int(deadline.remainingTime()))) break;
      if (socket.bytesToWrite() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime()))) break;
      answer += socket.readAll();
      const dde::DecodeResult decoded = dde::DecodeFrame(answer);
      if (decoded.status == dde::DecodeStatus::Incomplete) continue;
      int32_t result = 0;
      QByteArray data;
      if (decoded.status == dde::DecodeStatus::Complete && dde::ParseAnswer(decoded.frame, &result, &data) &&
          result == dde::kAcknowledged)
        return Offer::Taken;
      break;
    }
    error = QStringLiteral("The running %1 did not take the files").arg(QString::fromLatin1(program));
    return Offer::Refused;
  }
  return Offer::NobodyServes;
}

bool InstanceHandOff::HandOver(const QByteArray& program, const std::vector<std::string>& arguments, int timeoutMs,
                               QString* error) {
  QString why;
  const QString path = dde::ServiceSocketPath(program + ".instance", &why);
  bool taken = false;
  if (!path.isEmpty()) {
    switch (OfferArguments(path, program, arguments, timeoutMs, why)) {
      case Offer::Taken: taken = true; break;
      case Offer::Refused: break;
      case Offer::NobodyServes: why = QStringLiteral("No %1 is running").arg(QString::fromLatin1(program)); break;
    }
  }
  if (error) *error = why;
  return taken;
}

InstanceHandOff::Outcome InstanceHandOff::Start(const std::vector<std::string>& arguments, int timeoutMs) {
  lastError_.clear();
  if (server_) return Outcome::Serving;
  const QString path = dde::ServiceSocketPath(program_ + ".instance", &lastError_);
  if (path.isEmpty()) return Outcome::Alone;
  socketPath_ = path;
  // Held until Start returns, thus across the offer, the removal and the listening; a start
  // waiting here then finds the new server.
  DecisionLock lock(path + QStringLiteral(".lock"));

  switch (OfferArguments(path, program_, arguments, timeoutMs, lastError_)) {
    case Offer::Taken: return Outcome::HandedOver;
    case Offer::Refused: return Outcome::Alone;
    case Offer::NobodyServes: break;
  }

  // Nobody serves: a socket left there is a crashed instance's and goes.
  const QByteArray nativePath = path.toLocal8Bit();
  struct stat info;
  // lstat looks at the path itself, so a symbolic link counts as a non-socket and is left in
  // place.
  if (::lstat(nativePath.constData(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      lastError_ = QStringLiteral("%1 exists and is not a socket").arg(path);
      return Outcome::Alone;
    }
    ::unlink(nativePath.constData());
  }
  return Serve() ? Outcome::Serving : Outcome::Alone;
}

bool InstanceHandOff::Serve() {
  QLocalServer* server = ListenPrivately(socketPath_, lastError_);
  if (!server) return false;
  QObject::connect(server, &QLocalServer::newConnection, server, [this] { Accept(); });
  server_ = server;
  return true;
}

void InstanceHandOff::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (int(peers_.size()) >= kMaxPeers || !PeerIsSameUser(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto peer = std::make_shared<Peer>();
    peer->socket = socket;
    peer->timeout = new QTimer(socket);
    peer->timeout->setSingleShot(true);
    // The callbacks hold the peer weakly, so one that runs after Drop finds nothing; the locked
    // copy keeps it alive meanwhile.
    std::weak_ptr<Peer> weak = peer;
    QObject::connect(peer->timeout, &QTimer::timeout, socket, [this, weak] {
      if (auto p = weak.lock()) Drop(p);
    });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, weak] {
      if (auto p = weak.lock()) Read(p);
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, weak] {
      if (auto p = weak.lock()) Drop(p);
    });
    peer->timeout->start(kPeerTimeoutMs);
    peers_.push_back(peer);
    // Bytes may have come before readyRead was connected, so they are read here. The peer is
    // already listed, as Read may drop it.
    Read(peer);
  }
}

void InstanceHandOff::Read(const std::shared_ptr<Peer>& peer) {
  if (!peer->socket) return;
  peer->buffer += peer->socket->readAll();
  const dde::DecodeResult decoded = dde::DecodeFrame(peer->buffer);
  if (decoded.status == dde::DecodeStatus::Incomplete) return;  // DecodeFrame refuses oversized lengths at once
  std::optional<std::vector<std::string>> arguments;
  if (decoded.status == dde::DecodeStatus::Complete)
    arguments = DecodeArguments(QByteArrayView(peer->buffer).first(decoded.consumed));
  if (!arguments) {
    Drop(peer);
    return;
  }
  peer->timeout->stop();
  QLocalSocket* socket = peer->socket;
  // Nothing takes them now and too many wait already: the later start is
  // told they were not taken (it then says so) rather than acknowledged.
  const bool take = handler_ || int(kept_.size()) < kMaxKept;
  // The answer goes out before the handler runs, so the later start need not wait for its files to
  // be opened.
  socket->write(dde::EncodeAnswer(take ? dde::kAcknowledged : dde::kNotProcessed));
  socket->flush();
  socket->disconnectFromServer();  // after the answer is written
  if (!take) return;
  kept_.push_back(std::move(*arguments));
  // The handler runs from the event loop, not inside the socket's signal.
  QTimer::singleShot(0, server_, [this] { HandKept(); });
}

void InstanceHandOff::SetArgumentsHandler(ArgumentsHandler handler) {
  handler_ = std::move(handler);
  // Arguments that came before there was a handler go to it now, but not inside this call. With
  // server_ as context, a pending call falls away when the server is deleted.
  if (handler_ && !kept_.empty() && server_) QTimer::singleShot(0, server_, [this] { HandKept(); });
}

// Several calls may be pending; one that finds the queue empty does nothing. Clearing handler_
// from within the handler leaves the rest queued.
void InstanceHandOff::HandKept() {
  // One at a time, taken off first: a handler that waits in an event loop
  // of its own (a dialog) lets the next one through in order.
  while (handler_ && !kept_.empty()) {
    const std::vector<std::string> arguments = std::move(kept_.front());
    kept_.pop_front();
    ArgumentsHandler handler = handler_;  // the handler may replace itself
    handler(arguments);
  }
}

// The peer must not be a reference into peers_, since erasing shifts the elements; the callers
// pass copies of their own.
void InstanceHandOff::Drop(const std::shared_ptr<Peer>& peer) {
  peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
  if (QLocalSocket* socket = peer->socket) {
    // Cut first, because abort emits disconnected, which would call Drop again.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    // Deferred, as Drop may run inside a signal of this very socket.
    socket->deleteLater();
  }
}

}  // namespace olx
