#include "common/dde_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "common/escape.h"
#include "common/private_local_server.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>
#include <unistd.h>

using namespace olx::dde;

struct BaseDDEClass::Connection {
  uint64_t id = 0;
  qint64 peer = 0;  // the peer's process id (0 when unknown)
  QPointer<QLocalSocket> socket;
  QMetaObject::Connection onReadyRead;
  QMetaObject::Connection onDisconnected;
  QByteArray buffer;
  QElapsedTimer lastActive;  // since the last bytes arrived
  bool processing = false;  // a frame of this connection is being handled
  bool closed = false;
};

namespace {

// Marks a handler as running for as long as the scope lasts.
class HandlerScope {
 public:
  explicit HandlerScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~HandlerScope() { flag_ = before_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// A transaction let in while another's handler waits: the door it came in by
// is closed while it runs, and open again after.
class NestedScope {
 public:
  NestedScope(int& openings, bool& letIn) : openings_(openings), letIn_(letIn), before_(openings), wasLetIn_(letIn) {
    letIn_ = openings_ > 0;
    openings_ = 0;
  }
  ~NestedScope() {
    openings_ = before_;
    letIn_ = wasLetIn_;
  }
  NestedScope(const NestedScope&) = delete;
  NestedScope& operator=(const NestedScope&) = delete;

 private:
  int& openings_;
  bool& letIn_;
  int before_;
  bool wasLetIn_;
};

// Answers a connection may leave unread before it is dropped.
constexpr qint64 kMaxUnreadAnswers = 8 * kMaxFrameLength;
// Frames of one connection served in one turn, and the time a turn may
// take, before the other connections get theirs.
constexpr int kFramesPerTurn = 16;
constexpr qint64 kTurnNs = 2'000'000;

// The process at the other end of a local socket (0 when unknown).
qint64 PeerProcess(QLocalSocket* socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  const qintptr fd = socket->socketDescriptor();
  if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return 0;
  return credentials.pid;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// True when something accepts connections on the socket at `path`.
bool IsServed(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  const bool served = probe.waitForConnected(500);
  probe.abort();
  return served;
}

}  // namespace

BaseDDEClass::BaseDDEClass(int executeLimit) : executeLimit_(executeLimit > 0 ? executeLimit : kDefaultExecuteLimit) {}

BaseDDEClass::~BaseDDEClass() { Shutdown(); }

bool BaseDDEClass::Initialize(const QByteArray& service) {
  Shutdown();
  lastError_.clear();
  const QString path = ServiceSocketPath(service, &lastError_);
  if (path.isEmpty()) return false;
  const QByteArray nativePath = path.toLocal8Bit();

  struct stat info;
  if (lstat(nativePath.constData(), &info) == 0) {
    // Only a socket nobody serves any more is removed: a live one belongs to
    // another running program, anything else is not ours to delete.
    if (!S_ISSOCK(info.st_mode)) {
      lastError_ = QStringLiteral("%1 exists and is not a socket").arg(path);
      return false;
    }
    if (IsServed(path)) {
      lastError_ = QStringLiteral("The service %1 is already served").arg(QString::fromLatin1(service));
      return false;
    }
    unlink(nativePath.constData());
  }

  socketPath_ = path;
  if (!Listen()) {
    socketPath_.clear();
    return false;
  }
  serviceName_ = service;
  running_ = true;
  // Idle connections are closed and a listener the system took away (an
  // accept that failed for want of file descriptors closes it) comes back.
  checkTimer_ = new QTimer;
  checkTimer_->setInterval(std::max(10, limits_.checkIntervalMs));
  QObject::connect(checkTimer_, &QTimer::timeout, checkTimer_, [this] { CheckConnections(); });
  checkTimer_->start();
  return true;
}

bool BaseDDEClass::Listen() {
  QLocalServer* server = ListenPrivately(socketPath_, lastError_);
  if (!server) return false;
  QObject::connect(server, &QLocalServer::newConnection, server, [this] { AcceptConnections(); });
  server_ = server;
  return true;
}

void BaseDDEClass::SetLimits(const ServiceLimits& limits) {
  limits_ = limits;
  if (checkTimer_) checkTimer_->setInterval(std::max(10, limits_.checkIntervalMs));
}

bool BaseDDEClass::IsListening() const { return server_ && server_->isListening(); }

void BaseDDEClass::CheckConnections() {
  if (!running_) return;
  std::vector<std::shared_ptr<Connection>> idle;
  for (auto& [id, c] : connections_)
    if (!c->processing && c->lastActive.isValid() && c->lastActive.elapsed() > limits_.idleTimeoutMs)
      idle.push_back(c);
  for (auto& c : idle) CloseConnection(c);
  if (IsListening()) return;
  // The listener closed itself (and removed its socket) after a failed
  // accept: listen again on the same path once descriptors are free.
  if (server_) {
    QObject::disconnect(server_, nullptr, nullptr, nullptr);
    server_->deleteLater();
    server_ = nullptr;
  }
  const QByteArray nativePath = socketPath_.toLocal8Bit();
  struct stat info;
  if (lstat(nativePath.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && !IsServed(socketPath_))
    unlink(nativePath.constData());
  Listen();
}

bool BaseDDEClass::Shutdown() {
  if (!running_) return true;
  running_ = false;
  auto open = connections_;
  for (auto& [id, connection] : open) {
    if (connection->socket) connection->socket->flush();
    CloseConnection(connection);
  }
  conversations_.clear();
  serverConversation_ = 0;
  partialBytes_ = 0;
  delete checkTimer_;
  checkTimer_ = nullptr;
  if (server_) {
    QObject::disconnect(server_, nullptr, nullptr, nullptr);
    server_->close();  // removes the socket file
    delete server_;    // sockets were taken out of its children when accepted
    server_ = nullptr;
  }
  return true;
}

void BaseDDEClass::AcceptConnections() {
  while (server_ && server_->hasPendingConnections()) {
    QLocalSocket* socket = server_->nextPendingConnection();
    if (!socket) break;
    socket->setParent(nullptr);
    // A new client always finds a place: it takes that of the connection
    // silent longest (of its own program first), so idle clients cannot
    // lock others out. Only when every connection is in the middle of a
    // transaction is it refused, closed at once so that a flood cannot use
    // up the descriptors.
    const qint64 peer = PeerProcess(socket);
    if (peer != 0 && limits_.maxConnectionsPerPeer > 0) {
      const auto own = std::count_if(connections_.begin(), connections_.end(),
                                     [peer](const auto& entry) { return entry.second->peer == peer; });
      if (own >= limits_.maxConnectionsPerPeer) CloseLongestSilent(peer);
    }
    if (int(connections_.size()) >= limits_.maxConnections && !CloseLongestSilent(0)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto connection = std::make_shared<Connection>();
    connection->peer = peer;
    connection->lastActive.start();
    connection->id = nextConversation_++;
    connection->socket = socket;
    connections_[connection->id] = connection;
    std::weak_ptr<Connection> weak = connection;
    auto read = [this, weak] {
      if (auto c = weak.lock()) ReadFrames(c);
    };
    connection->onReadyRead = QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    connection->onDisconnected = QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, weak] {
      if (auto c = weak.lock()) CloseConnection(c);
    });
    // Bytes that came with the connection; handled from the event loop, never
    // from inside the server's own signal.
    QMetaObject::invokeMethod(socket, read, Qt::QueuedConnection);
  }
}

bool BaseDDEClass::CloseLongestSilent(qint64 peer) {
  std::shared_ptr<Connection> longest;
  for (const auto& [id, c] : connections_) {
    if (c->processing || (peer != 0 && c->peer != peer)) continue;
    if (!longest || c->lastActive.elapsed() > longest->lastActive.elapsed()) longest = c;
  }
  if (!longest) return false;
  CloseConnection(longest);
  return true;
}

void BaseDDEClass::ReadFrames(const std::shared_ptr<Connection>& connection) {
  if (connection->closed || !connection->socket) return;
  // The bytes of unfinished frames count against the limit of all
  // connections together: the connection that would exceed it is closed.
  auto take = [&]() {
    const QByteArray bytes = connection->socket->readAll();
    if (bytes.isEmpty()) return true;
    connection->lastActive.start();
    if (partialBytes_ + bytes.size() > limits_.maxPartialBytes) {
      CloseConnection(connection);
      return false;
    }
    connection->buffer += bytes;
    partialBytes_ += bytes.size();
    return true;
  };
  if (!take()) return;
  // A nested event loop inside a handler of this connection only collects
  // its bytes: frames of one connection are answered in order.
  if (connection->processing) return;
  connection->processing = true;
  // Frames are taken from the front of the buffer by an offset and the
  // buffer is compacted once, so many small frames cost linear time.
  qsizetype used = 0;
  int served = 0;
  QElapsedTimer turn;
  turn.start();
  while (!connection->closed && connection->socket) {
    if (!take()) break;
    // The turn is over: the rest waits until the other connections had
    // theirs (the continuation is queued behind their pending events).
    if (served >= kFramesPerTurn || turn.nsecsElapsed() > kTurnNs) {
      std::weak_ptr<Connection> weak = connection;
      QMetaObject::invokeMethod(
          connection->socket.data(),
          [this, weak] {
            if (auto c = weak.lock()) ReadFrames(c);
          },
          Qt::QueuedConnection);
      break;
    }
    const DecodeResult decoded = DecodeFrame(QByteArrayView(connection->buffer).sliced(used));
    if (decoded.status == DecodeStatus::Incomplete) break;
    if (decoded.status == DecodeStatus::Malformed) {
      CloseConnection(connection);
      break;
    }
    used += decoded.consumed;
    ++served;
    const QByteArray answer = DDEServerProc(decoded.frame, connection->id);
    if (connection->closed || !connection->socket) break;  // ended while the handler ran
    if (answer.isEmpty()) {
      CloseConnection(connection);
      break;
    }
    connection->socket->write(answer);
    connection->socket->flush();
    if (connection->socket->bytesToWrite() > kMaxUnreadAnswers) {  // the peer does not read its answers
      CloseConnection(connection);
      break;
    }
    if (decoded.frame.kind == kDisconnect) {
      CloseConnection(connection);
      break;
    }
  }
  if (!connection->closed) {
    connection->buffer.remove(0, used);
    partialBytes_ -= used;
  }
  connection->processing = false;
  // Closed while a handler of it ran (the peer left, the server shut down):
  // its socket goes now that no signal of it is on the stack any more.
  if (connection->closed) ReleaseSocket(*connection);
}

void BaseDDEClass::ReleaseSocket(Connection& connection) {
  QLocalSocket* socket = connection.socket;
  connection.socket = nullptr;
  if (!socket) return;
  // Answers already written were flushed; whatever else the peer sent is
  // dropped with the connection.
  socket->abort();
  socket->deleteLater();
}

void BaseDDEClass::CloseConnection(const std::shared_ptr<Connection>& connection) {
  if (connection->closed) return;
  connection->closed = true;
  partialBytes_ -= connection->buffer.size();
  if (partialBytes_ < 0) partialBytes_ = 0;
  connection->buffer.clear();
  connections_.erase(connection->id);
  EndConversation(connection->id);
  QObject::disconnect(connection->onReadyRead);
  QObject::disconnect(connection->onDisconnected);
  // A connection closed while one of its frames is handled (a command that
  // waits in a nested event loop, where the peer's leaving is noticed)
  // keeps its socket until the handler returned: the socket's own read
  // signal is still on the stack below the handler, and a nested loop
  // would otherwise delete the socket under it. The late answer is dropped.
  if (!connection->processing) ReleaseSocket(*connection);
}

void BaseDDEClass::EndConversation(uint64_t conversation) {
  conversations_.erase(conversation);
  if (serverConversation_ == conversation) serverConversation_ = 0;
}

QByteArray BaseDDEClass::DDEServerProc(const Frame& frame, uint64_t conversation) {
  if (FieldCount(frame.kind) < 0 || frame.kind == kAnswer || frame.fields.size() != FieldCount(frame.kind))
    return {};
  const bool open = conversations_.count(conversation) != 0;
  switch (frame.kind) {
    case kConnect: {
      const bool accepted = Connect(frame.fields[1], frame.fields[0]);
      if (accepted) {
        conversations_.insert(conversation);
        serverConversation_ = conversation;
      } else {
        EndConversation(conversation);
      }
      return EncodeAnswer(accepted ? 1 : 0);
    }
    case kExecute: {
      if (!open) return EncodeAnswer(kNotProcessed);
      if (IsBusy()) return EncodeAnswer(kBusy);
      {
        HandlerScope scope(handling_);
        if (const std::optional<int32_t> refused = RefuseExecute(frame.fields[0], frame.fields[1]))
          return EncodeAnswer(*refused);
      }
      QByteArray text = frame.fields[1];
      const qsizetype nul = text.indexOf('\0');
      if (nul >= 0) text.truncate(nul);
      if (text.size() > executeLimit_) text.truncate(executeLimit_);
      NestedScope nested(openings_, letIn_);
      HandlerScope scope(handling_);
      return EncodeAnswer(ExecuteCommand(frame.fields[0], text));
    }
    case kPoke: {
      if (!open) return EncodeAnswer(kNotProcessed);
      if (IsBusy()) return EncodeAnswer(kBusy);
      NestedScope nested(openings_, letIn_);
      HandlerScope scope(handling_);
      return EncodeAnswer(Poke(frame.fields[0], frame.fields[1], frame.fields[2]));
    }
    case kRequest: {
      if (!open || IsBusy()) return EncodeAnswer(0);
      std::optional<QByteArray> data;
      {
        NestedScope nested(openings_, letIn_);
        HandlerScope scope(handling_);
        data = Request(frame.fields[0], frame.fields[1]);
      }
      // Data too large for one frame is not sent at all rather than cut.
      if (!data || data->size() > kMaxAnswerData) return EncodeAnswer(0);
      return EncodeAnswer(1, *data);
    }
    case kDisconnect:
      EndConversation(conversation);
      return EncodeAnswer(1);
    default:
      return {};
  }
}

bool BaseDDEClass::IsBusy() const { return busy_ || (handling_ && openings_ == 0) || IsCalculationRunning(); }

bool BaseDDEClass::MatchesString(const QByteArray& text, const QByteArray& name) {
  return text.compare(name, Qt::CaseInsensitive) == 0;
}

QByteArray BaseDDEClass::SkipFirstWord(const QByteArray& text) {
  qsizetype at = 0;
  const qsizetype size = text.size();
  while (at < size && IsSpace(text[at])) ++at;
  if (at == size) return text;  // empty, or white space only
  while (at < size && !IsSpace(text[at])) ++at;
  while (at < size && IsSpace(text[at])) ++at;
  if (at == size) return text;  // no argument after the first word
  return text.mid(at);
}

bool BaseDDEClass::Connect(const QByteArray& /*topic*/, const QByteArray& service) {
  return MatchesString(service, serviceName_);
}

int32_t BaseDDEClass::ExecuteCommand(const QByteArray& /*topic*/, const QByteArray& /*text*/) {
  return kNotProcessed;
}

std::optional<int32_t> BaseDDEClass::RefuseExecute(const QByteArray& /*topic*/, const QByteArray& /*text*/) {
  return std::nullopt;
}

int32_t BaseDDEClass::Poke(const QByteArray& /*topic*/, const QByteArray& /*item*/, const QByteArray& /*data*/) {
  return kNotProcessed;
}

std::optional<QByteArray> BaseDDEClass::Request(const QByteArray& /*topic*/, const QByteArray& /*item*/) {
  return std::nullopt;
}
