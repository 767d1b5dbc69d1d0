#pragma once
// One running instance per user and program: the first start serves a
// socket in the user's private folder, a later start hands its arguments
// (files to open) to it and ends. The message is one inter-program frame (a
// poke, see dde_frame.h), length-checked on both sides, answered by an
// acknowledgement; each side checks that its peer runs as the same user.
//
//   InstanceHandOff handOff("Orielux");
//   switch (handOff.Start(arguments)) {
//     case InstanceHandOff::Outcome::HandedOver: return 0;        // the running one took them
//     case InstanceHandOff::Outcome::Serving:                     // later starts come here
//       handOff.SetArgumentsHandler([&](const std::vector<std::string>& a) { ... });
//       break;
//     case InstanceHandOff::Outcome::Alone: break;                // neither: run on regardless
//   }
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace olx {

class InstanceHandOff {
 public:
  enum class Outcome {
    Serving,     // this is the first start: it serves later ones
    HandedOver,  // a running instance acknowledged the arguments
    Alone,       // neither could be done (see LastError); the program runs on its own
  };

  // The most arguments one message carries.
  static constexpr int kMaxArguments = 4096;

  // `program` names the socket: <private folder>/<PROGRAM>.INSTANCE.
  explicit InstanceHandOff(const QByteArray& program);
  ~InstanceHandOff();
  InstanceHandOff(const InstanceHandOff&) = delete;
  InstanceHandOff& operator=(const InstanceHandOff&) = delete;

  // Hands `arguments` to a running instance, or starts serving when none
  // runs. A socket left by an instance that is gone is removed first; a
  // running instance that does not answer within `timeoutMs` is left alone
  // (Alone). Arguments that name existing files are made absolute, so the
  // running instance finds them from its own folder.
  Outcome Start(const std::vector<std::string>& arguments, int timeoutMs = 5000);

  // Hands `arguments` to a running instance of `program` and never serves:
  // true when one acknowledged them (for another program that starts this
  // one on a file, which must not hold the program's socket even for a
  // moment). `error` says why not.
  static bool HandOver(const QByteArray& program, const std::vector<std::string>& arguments, int timeoutMs,
                       QString* error = nullptr);

  using ArgumentsHandler = std::function<void(const std::vector<std::string>&)>;
  // `handler` is called (from the event loop) with each later start's
  // arguments, in the order they came. Those that come while no handler is
  // set (the program still starting: a question of its start-up waits for
  // its answer) are acknowledged and kept, up to kMaxKept, for the next
  // handler set; a later start beyond that is not acknowledged. An empty
  // handler stops the calls (before what it calls into goes).
  void SetArgumentsHandler(ArgumentsHandler handler);
  // The most later starts kept while no handler is set.
  static constexpr int kMaxKept = 16;

  bool IsServing() const { return server_ != nullptr; }
  QString SocketPath() const { return socketPath_; }
  QString LastError() const { return lastError_; }

  // The message for `arguments`: empty when there are too many or they do
  // not fit in one frame.
  static QByteArray EncodeArguments(const std::vector<std::string>& arguments);
  // The arguments of a complete message; nothing when it is not one.
  static std::optional<std::vector<std::string>> DecodeArguments(QByteArrayView message);

 private:
  struct Peer;
  enum class Offer { NobodyServes, Taken, Refused };
  static Offer OfferArguments(const QString& path, const QByteArray& program, const std::vector<std::string>& arguments,
                              int timeoutMs, QString& error);
  bool Serve();
  void Accept();
  void Read(const std::shared_ptr<Peer>& peer);
  void Drop(const std::shared_ptr<Peer>& peer);
  void HandKept();

  QByteArray program_;
  QString socketPath_;
  QString lastError_;
  QLocalServer* server_ = nullptr;
  std::vector<std::shared_ptr<Peer>> peers_;
  ArgumentsHandler handler_;
  std::deque<std::vector<std::string>> kept_;  // acknowledged, not yet handed to a handler
};

// Whether the process at the other end of a connected local socket runs as
// this user (false when that cannot be told).
bool PeerIsSameUser(const QLocalSocket& socket);

}  // namespace olx
