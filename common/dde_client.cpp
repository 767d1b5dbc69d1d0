/*
 * Client side of a conversation with a named service over a local socket, one request and one
 * answer at a time. Connect opens the socket and agrees on a topic, which Execute, Poke and
 * Request then send with each frame. They all go through Transact, which blocks until the answer
 * or the deadline. A timeout keeps the conversation open, while a malformed answer or lost
 * connection ends it through Drop; lastError_ holds the reason.
 */
#include "common/dde_client.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

using namespace olx::dde;

DDEClient::DDEClient() = default;

DDEClient::~DDEClient() {
  // Says goodbye without waiting for an answer, so destruction does not block on the server.
  if (socket_ && socket_->state() == QLocalSocket::ConnectedState) {
    socket_->write(EncodeFrame(kDisconnect, {}));
    socket_->flush();
  }
  Drop(Error::None);
}

const char* DDEClient::ErrorName(Error error) {
  switch (error) {
    case Error::None: return "none";
    case Error::InvalidName: return "invalid-name";
    case Error::UnsafeFolder: return "unsafe-folder";
    case Error::NoServer: return "no-server";
    case Error::Refused: return "refused";
    case Error::NotConnected: return "not-connected";
    case Error::TimedOut: return "timed-out";
    case Error::Protocol: return "protocol";
    case Error::Lost: return "lost";
  }
  return "unknown";
}

bool DDEClient::IsConnected() const {
  // A null topic_ marks a conversation not yet accepted; an empty one is a valid topic.
  return socket_ && socket_->state() == QLocalSocket::ConnectedState && !topic_.isNull();
}

void DDEClient::Drop(Error error) {
  if (socket_) {
    socket_->abort();
    socket_.reset();
  }
  buffer_.clear();
  topic_ = QByteArray();
  // Late answers die with their socket, so a new connection must start with none to skip.
  skipAnswers_ = 0;
  lastError_ = error;
}

bool DDEClient::Connect(const QByteArray& service, const QByteArray& topic, int timeoutMs) {
  Drop(Error::None);
  if (!IsValidServiceName(service)) {
    lastError_ = Error::InvalidName;
    return false;
  }
  const QString path = ServiceSocketPath(service);
  if (path.isEmpty()) {
    lastError_ = Error::UnsafeFolder;
    return false;
  }
  // One deadline covers both the socket connection and the handshake, so together they stay within
  // timeoutMs. With -1 there is no limit.
  QDeadlineTimer deadline(timeoutMs);
  socket_ = std::make_unique<QLocalSocket>();
  socket_->connectToServer(path);
  if (!socket_->waitForConnected(int(deadline.remainingTime()))) {
    Drop(Error::NoServer);
    return false;
  }
  int32_t accepted = 0;
  if (!Transact(EncodeFrame(kConnect, {service, topic}), int(deadline.remainingTime()), &accepted, nullptr)) {
    Drop(lastError_);  // no half-open conversation
    return false;
  }
  if (accepted != 1) {
    Drop(Error::Refused);
    return false;
  }
  // A null topic is stored as an empty one, or IsConnected would report false after a successful
  // connect.
  topic_ = topic.isNull() ? QByteArray("") : topic;
  return true;
}

void DDEClient::Disconnect(int timeoutMs) {
  if (!socket_) return;
  int32_t result = 0;
  const bool answered = Transact(EncodeFrame(kDisconnect, {}), timeoutMs, &result, nullptr);
  // The conversation ends either way; a failed farewell only shows in the error.
  Drop(answered ? Error::None : lastError_);
}

int32_t DDEClient::Execute(const QByteArray& text, int timeoutMs) {
  int32_t result = 0;
  if (!IsConnected()) {
    lastError_ = Error::NotConnected;
    return 0;
  }
  // 0 is returned on failure but may also be the server's answer; lastError_ tells them apart.
  if (!Transact(EncodeFrame(kExecute, {topic_, text}), timeoutMs, &result, nullptr)) return 0;
  return result;
}

int32_t DDEClient::Poke(const QByteArray& item, const QByteArray& data, int timeoutMs) {
  int32_t result = 0;
  if (!IsConnected()) {
    lastError_ = Error::NotConnected;
    return 0;
  }
  if (!Transact(EncodeFrame(kPoke, {topic_, item, data}), timeoutMs, &result, nullptr)) return 0;
  return result;
}

std::optional<QByteArray> DDEClient::Request(const QByteArray& item, int timeoutMs) {
  if (!IsConnected()) {
    lastError_ = Error::NotConnected;
    return std::nullopt;
  }
  int32_t result = 0;
  QByteArray data;
  if (!Transact(EncodeFrame(kRequest, {topic_, item}), timeoutMs, &result, &data)) return std::nullopt;
  // The server answered but gave no data: lastError_ stays None, unlike after a failed exchange.
  if (result != 1) return std::nullopt;
  return data;
}

// Sends one frame and waits for its answer. It needs only an open socket, not an accepted topic,
// so Connect can use it for the handshake. Answers carry nothing here to match them to requests,
// so they are paired by order alone.
bool DDEClient::Transact(const QByteArray& frame, int timeoutMs, int32_t* result, QByteArray* data) {
  lastError_ = Error::None;
  if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) {
    lastError_ = Error::NotConnected;
    return false;
  }
  if (frame.isEmpty()) {  // too long for one frame
    lastError_ = Error::Protocol;
    return false;
  }
  QDeadlineTimer deadline(timeoutMs);
  socket_->write(frame);
  // From here on the frame is on its way: if its answer does not come in
  // time, it is skipped when it does.
  while (socket_->bytesToWrite() > 0) {
    if (!socket_->waitForBytesWritten(int(deadline.remainingTime()))) {
      if (socket_->state() != QLocalSocket::ConnectedState) {
        Drop(Error::Lost);
      } else {
        // The unsent rest stays queued in the socket and can still go out later, so its answer is
        // counted as owed.
        ++skipAnswers_;
        lastError_ = Error::TimedOut;
      }
      return false;
    }
  }
  for (;;) {
    // Decoding comes before waiting, as the buffer may already hold a full frame from an earlier
    // read.
    const DecodeResult decoded = DecodeFrame(buffer_);
    if (decoded.status == DecodeStatus::Malformed) {
      Drop(Error::Protocol);
      return false;
    }
    if (decoded.status == DecodeStatus::Complete) {
      buffer_.remove(0, decoded.consumed);
      int32_t answer = 0;
      QByteArray bytes;
      if (!ParseAnswer(decoded.frame, &answer, &bytes)) {
        Drop(Error::Protocol);
        return false;
      }
      // If a Request timed out, the next Execute first meets the Request's late answer: the count
      // goes from 1 to 0, that answer is discarded and the loop goes on to its own.
      if (skipAnswers_ > 0) {
        --skipAnswers_;
        continue;
      }
      if (result) *result = answer;
      if (data) *data = std::move(bytes);
      return true;
    }
    const bool more = socket_->waitForReadyRead(int(deadline.remainingTime()));
    // Read even when the wait failed, since the last bytes may have arrived just before the
    // deadline or the server's closing. If they complete a frame, the loop goes round and uses it
    // instead of reporting an error.
    buffer_ += socket_->readAll();
    if (!more && DecodeFrame(buffer_).status == DecodeStatus::Incomplete) {
      if (socket_->state() != QLocalSocket::ConnectedState) {
        Drop(Error::Lost);
      } else {
        ++skipAnswers_;
        lastError_ = Error::TimedOut;
      }
      return false;
    }
  }
}
