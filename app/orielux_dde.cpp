#include "app/orielux_dde.h"

#include "common/escape.h"

namespace olx::app {

int32_t OrieluxDDEClass::ExecuteCommand(const QByteArray& topic, const QByteArray& text) {
  (void)topic;
  ++executes_;
  if ((programBusy && programBusy()) || IsCalculationRunning()) return olx::dde::kBusy;
  if (commandRunning_ && !(runsWhileBusy && runsWhileBusy(text))) return olx::dde::kBusy;
  if (showStatus) showStatus("Processing Command...", text.left(511).constData());
  const int result = runCommand ? runCommand(text) : 0;
  // A failed or stopped command is busy, and the next starts without the
  // stop request.
  if (result < 0 || (result == 0 && AbortRequested)) {
    AbortRequested.store(0);
    return olx::dde::kBusy;
  }
  return result > 0 ? olx::dde::kAcknowledged : olx::dde::kNotProcessed;
}

int32_t OrieluxDDEClass::Poke(const QByteArray& topic, const QByteArray& item, const QByteArray& data) {
  if (commandRunning_) return olx::dde::kBusy;
  return BaseDDEClass::Poke(topic, item, data);
}

std::optional<QByteArray> OrieluxDDEClass::Request(const QByteArray& topic, const QByteArray& item) {
  if (commandRunning_) return std::nullopt;
  if (!answerRequest) return BaseDDEClass::Request(topic, item);
  return answerRequest(topic, item);
}

}  // namespace olx::app
