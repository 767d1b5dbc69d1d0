#pragma once
// The client side of the suite's inter-program messages: a conversation
// with one service (see dde_frame.h). Every call is synchronous and waits at
// most its time-out, without running the event loop, so companion programs
// and tools can call it from anywhere (the location tool sends with 200 ms).
#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

#include "common/dde_frame.h"

class QLocalSocket;

class DDEClient {
 public:
  enum class Error {
    None,
    InvalidName,   // the service name cannot name a socket
    UnsafeFolder,  // the private folder is missing, not ours or open to others
    NoServer,      // nothing serves the name
    Refused,       // the service refused the connection
    NotConnected,  // no conversation is open
    TimedOut,      // no answer within the time-out
    Protocol,      // the server sent something that is not an answer
    Lost,          // the connection ended
  };

  DDEClient();
  ~DDEClient();  // disconnects without waiting
  DDEClient(const DDEClient&) = delete;
  DDEClient& operator=(const DDEClient&) = delete;

  // Opens a conversation on `topic` with `service` (any letter case).
  bool Connect(const QByteArray& service, const QByteArray& topic, int timeoutMs);
  // Ends the conversation; waits at most `timeoutMs` for the server to
  // confirm. Does nothing when none is open.
  void Disconnect(int timeoutMs = 200);
  bool IsConnected() const;

  // The server's answer: dde::kAcknowledged, dde::kBusy or
  // dde::kNotProcessed. 0 too when the transaction failed; LastError() then
  // says why (a time-out leaves the conversation open; a late answer is
  // skipped when it comes).
  int32_t Execute(const QByteArray& text, int timeoutMs);
  int32_t Poke(const QByteArray& item, const QByteArray& data, int timeoutMs);
  // The data the server answers for `item` on the conversation's topic, or
  // nothing (no data, or the transaction failed: see LastError()).
  std::optional<QByteArray> Request(const QByteArray& item, int timeoutMs);

  // The error of the last call (None after a call that got its answer).
  Error LastError() const { return lastError_; }
  static const char* ErrorName(Error error);

 private:
  // Sends `frame` and waits for its answer; false with LastError() set.
  bool Transact(const QByteArray& frame, int timeoutMs, int32_t* result, QByteArray* data);
  void Drop(Error error);

  std::unique_ptr<QLocalSocket> socket_;
  QByteArray buffer_;
  QByteArray topic_;
  int skipAnswers_ = 0;  // answers of timed-out transactions still to come
  Error lastError_ = Error::None;
};
