#pragma once
// The server side of the suite's inter-program messages: one service name,
// served on a local socket in the user's private folder (see dde_frame.h).
// A program derives its own class and overrides the transaction handlers;
// transactions are dispatched from the program's event loop, so they can
// arrive inside nested loops (modal dialogs, the Esc poll of a calculation).
#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/dde_frame.h"

class QLocalServer;
class QLocalSocket;

// What a service holds for its peers at most: beyond these it closes
// connections instead of running out of file descriptors or memory. Clients
// that connect and stay silent cannot lock others out: a new connection
// beyond the limit (of all peers, or of its own peer program) takes the
// place of the connection silent longest, and frames are served a few at a
// time per connection in turn, so a flood from one client does not hold up
// the others.
struct ServiceLimits {
  int maxConnections = 64;                 // beyond it the longest-silent connection goes
  int maxConnectionsPerPeer = 16;          // of one peer process, the same way
  int idleTimeoutMs = 120000;              // a connection silent this long is closed
  qint64 maxPartialBytes = 16 << 20;       // unfinished frames of all connections together
  int checkIntervalMs = 1000;              // how often idle connections and the listener are checked
};

class BaseDDEClass {
 public:
  // How many bytes of an execute text the handler sees (the main program's).
  static constexpr int kDefaultExecuteLimit = 512;

  explicit BaseDDEClass(int executeLimit = kDefaultExecuteLimit);
  virtual ~BaseDDEClass();
  BaseDDEClass(const BaseDDEClass&) = delete;
  BaseDDEClass& operator=(const BaseDDEClass&) = delete;

  // Starts serving `service`: makes the private folder, removes a stale
  // socket left by a program that ended, and listens with access for this
  // user only. Fails (false, not running) for an invalid name, when another
  // program already serves the name, or when the socket cannot be made; the
  // program then goes on without a server.
  bool Initialize(const QByteArray& service);
  // Closes every conversation and the socket. Always true; does nothing when
  // not running.
  bool Shutdown();

  bool IsRunning() const { return running_; }
  // The limits apply from the next connection and check on.
  void SetLimits(const ServiceLimits& limits);
  const ServiceLimits& Limits() const { return limits_; }
  // Open connections, and the bytes of unfinished frames they hold.
  int ConnectionCount() const { return int(connections_.size()); }
  qint64 PartialBytes() const { return partialBytes_; }
  // Whether the socket is listening now (false for a moment after the
  // system refused an accept, until the next check listens again).
  bool IsListening() const;
  // Closes idle connections and listens again when the listener was lost
  // (the periodic check does this; tests call it directly).
  void CheckConnections();
  const QByteArray& ServiceName() const { return serviceName_; }
  QString SocketPath() const { return socketPath_; }
  QString LastError() const { return lastError_; }
  int ExecuteLimit() const { return executeLimit_; }

  // The conversation a client opened last (0 when none is open). Each
  // accepted connect replaces it; it is cleared when that conversation ends.
  uint64_t ServerConversation() const { return serverConversation_; }

  // Set while the program does work the server must not interrupt: while
  // busy, executes and pokes are answered busy and requests get no data,
  // without calling the handlers.
  void SetBusy(bool busy) { busy_ = busy; }
  // True while set busy, while a calculation runs (a CalculationGuard lives)
  // or while a handler runs (a transaction arriving from a nested event
  // loop, such as the Esc poll of CheckForEscape, then gets busy instead of
  // re-entering).
  bool IsBusy() const;
  // While a handler waits in an event loop that serves every message (the
  // "pause" word), other transactions are let in and run inside it; each
  // call with true is matched by one with false. A transaction let in so
  // lets none in itself unless it opens the door again.
  void LetOthersIn(bool open) { openings_ += open ? 1 : (openings_ > 0 ? -1 : 0); }
  // Whether a waiting handler lets other transactions in now, or the
  // transaction running was let in so.
  bool LetsOthersIn() const { return openings_ > 0 || letIn_; }

  // Dispatches one decoded frame that arrived on connection `conversation`
  // and returns the answer frame ('A'); the socket code calls it for every
  // frame. Executes, pokes and requests before an accepted connect are not
  // processed. An 'A' or unknown kind gives an empty answer (the caller then
  // closes the connection).
  QByteArray DDEServerProc(const olx::dde::Frame& frame, uint64_t conversation);

  // True when `text` equals `name` ignoring ASCII letter case.
  static bool MatchesString(const QByteArray& text, const QByteArray& name);
  // The argument part of a command text: 'get.nodelist 12' gives '12'. A
  // text without white space and something after its first word is given
  // back whole (white space only, too); an empty text gives an empty text.
  static QByteArray SkipFirstWord(const QByteArray& text);

 protected:
  // Transaction handlers. The bases: connect accepts its own service name in
  // any letter case and any topic; execute and poke are not processed;
  // request has no data. Connect is called even while busy, so it must only
  // look at its arguments.
  virtual bool Connect(const QByteArray& topic, const QByteArray& service);
  // The text is cut at its first NUL and to ExecuteLimit() bytes. Returns
  // kAcknowledged, kBusy or kNotProcessed.
  virtual int32_t ExecuteCommand(const QByteArray& topic, const QByteArray& text);
  // Sees the execute text whole, before it is cut: an answer refuses it
  // without running it (a NUL inside would cut a path short, say); none
  // lets it run. The base lets every text run.
  virtual std::optional<int32_t> RefuseExecute(const QByteArray& topic, const QByteArray& text);
  virtual int32_t Poke(const QByteArray& topic, const QByteArray& item, const QByteArray& data);
  virtual std::optional<QByteArray> Request(const QByteArray& topic, const QByteArray& item);

 private:
  struct Connection;

  void AcceptConnections();
  // Closes the connection silent longest among those of `peer` (any peer
  // when 0) that are not in the middle of a transaction; false when none.
  bool CloseLongestSilent(qint64 peer);
  bool Listen();
  void ReadFrames(const std::shared_ptr<Connection>& connection);
  void CloseConnection(const std::shared_ptr<Connection>& connection);
  // Aborts and lets go of the connection's socket.
  static void ReleaseSocket(Connection& connection);
  void EndConversation(uint64_t conversation);

  int executeLimit_;
  bool running_ = false;
  bool busy_ = false;
  bool handling_ = false;
  int openings_ = 0;
  bool letIn_ = false;
  uint64_t serverConversation_ = 0;
  uint64_t nextConversation_ = 1;
  QByteArray serviceName_;
  QString socketPath_;
  QString lastError_;
  QLocalServer* server_ = nullptr;
  class QTimer* checkTimer_ = nullptr;
  ServiceLimits limits_;
  qint64 partialBytes_ = 0;
  std::map<uint64_t, std::shared_ptr<Connection>> connections_;
  std::set<uint64_t> conversations_;  // connections whose connect was accepted
};
