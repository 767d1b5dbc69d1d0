#pragma once
// The main program's message service "ORIELUX_v5". Execute transactions
// reach the program and are answered; running their text is the command
// language's job, so until it is built they are answered "not processed".
// While a command or a calculation runs the answer is "busy".
#include <functional>

#include "common/dde_server.h"

namespace olx::app {

class OrieluxDDEClass : public BaseDDEClass {
 public:
  OrieluxDDEClass() : BaseDDEClass(kDefaultExecuteLimit) {}

  // Status texts around a transaction (the window's status bar).
  std::function<void(const char*, const char*)> showStatus;
  // Runs the text: > 0 acknowledged, < 0 busy, 0 not processed. Unset (no
  // command interpreter is built yet): not processed.
  std::function<int(const QByteArray&)> runCommand;
  // True while the program cannot take a command (a command runs).
  std::function<bool()> programBusy;

  int ExecuteCount() const { return executes_; }

 protected:
  int32_t ExecuteCommand(const QByteArray& topic, const QByteArray& text) override;

 private:
  int executes_ = 0;
};

}  // namespace olx::app
