#pragma once
// The main program's message service "ORIELUX_v5". Execute transactions run
// their text through the command language: a positive result is answered
// acknowledged, a negative one (or a command stopped with Esc) busy, 0 not
// processed. While a calculation runs, or a command of the program waits
// (a modal dialog), the answer is busy; only the site's words may still
// run while the model settings dialog waits, so that the place search can
// fill it. Requests are answered while a command waits for a dialog, as at
// any other time (the handler is told, so that nothing is added to the
// model under the dialog). The whole execute text reaches the language, which refuses a
// command longer than it allows rather than run it cut short; a text with
// a NUL before its end (not only NULs ending it, as a C string's) is refused
// the same way, with the reason in the error log, since the NUL would cut a
// path or name short. "Processing Command..." and "Processing Request..."
// show while a transaction runs and go when it ends, unless the command
// put a status of its own there.
#include <functional>
#include <string>

#include "common/dde_server.h"

namespace olx::app {

class OrieluxDDEClass : public BaseDDEClass {
 public:
  OrieluxDDEClass() : BaseDDEClass(int(olx::dde::kMaxFrameLength)) {}

  // Status texts around a transaction (the window's status bar), and the
  // end of a transaction: the status is cleared when its message is still
  // the one the transaction showed.
  std::function<void(const char*, const char*)> showStatus;
  std::function<void(const char*)> endStatus;
  // A text refused without running it: why (for the error log).
  std::function<void(const std::string&)> refused;
  // Runs the text: > 0 acknowledged, < 0 busy, 0 not processed. Unset: not
  // processed.
  std::function<int(const QByteArray&)> runCommand;
  // Answers a request (topic, item, whether a command of the program waits
  // for a dialog); unset or empty: no data.
  std::function<std::optional<QByteArray>(const QByteArray&, const QByteArray&, bool)> answerRequest;
  // True while the program cannot take a command for another reason.
  std::function<bool()> programBusy;
  // Whether the text may run while a command of the program runs.
  std::function<bool(const QByteArray&)> runsWhileBusy;

  // A command of the program runs (the dispatcher's outermost command).
  void SetCommandRunning(bool running) { commandRunning_ = running; }
  bool CommandRunning() const { return commandRunning_; }

  int ExecuteCount() const { return executes_; }

 protected:
  int32_t ExecuteCommand(const QByteArray& topic, const QByteArray& text) override;
  std::optional<int32_t> RefuseExecute(const QByteArray& topic, const QByteArray& text) override;
  int32_t Poke(const QByteArray& topic, const QByteArray& item, const QByteArray& data) override;
  std::optional<QByteArray> Request(const QByteArray& topic, const QByteArray& item) override;

 private:
  int executes_ = 0;
  bool commandRunning_ = false;
};

}  // namespace olx::app
