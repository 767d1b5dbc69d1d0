#include "app/orielux_dde.h"

#include "commands/message_catalogue.h"
#include "common/escape.h"

namespace olx::app {

int32_t OrieluxDDEClass::ExecuteCommand(const QByteArray& topic, const QByteArray& text) {
  (void)topic;
  ++executes_;
  if ((programBusy && programBusy()) || IsCalculationRunning()) return olx::dde::kBusy;
  // A running command that waits in a pause lets others in; one that waits
  // for a dialog does not.
  if (commandRunning_ && !LetsOthersIn() && !(runsWhileBusy && runsWhileBusy(text))) return olx::dde::kBusy;
  if (showStatus) showStatus("Processing Command...", text.left(511).constData());
  const int result = runCommand ? runCommand(text) : 0;
  if (endStatus) endStatus("Processing Command...");
  // A failed or stopped command is busy, and the next starts without the
  // stop request.
  if (result < 0 || (result == 0 && AbortRequested)) {
    AbortRequested.store(0);
    return olx::dde::kBusy;
  }
  return result > 0 ? olx::dde::kAcknowledged : olx::dde::kNotProcessed;
}

std::optional<int32_t> OrieluxDDEClass::RefuseExecute(const QByteArray& topic, const QByteArray& text) {
  (void)topic;
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == '\0') --end;  // the NULs that end a C string
  const qsizetype nul = text.left(end).indexOf('\0');
  if (nul < 0) return std::nullopt;
  if (refused) refused(olx::app::CommandWithNulText(std::string_view(text.constData(), std::size_t(end)), std::size_t(nul)));
  return olx::dde::kBusy;
}

int32_t OrieluxDDEClass::Poke(const QByteArray& topic, const QByteArray& item, const QByteArray& data) {
  if (commandRunning_ && !LetsOthersIn()) return olx::dde::kBusy;
  return BaseDDEClass::Poke(topic, item, data);
}

std::optional<QByteArray> OrieluxDDEClass::Request(const QByteArray& topic, const QByteArray& item) {
  if (!answerRequest) return BaseDDEClass::Request(topic, item);
  std::optional<QByteArray> answer = answerRequest(topic, item, commandRunning_ && !LetsOthersIn());
  if (endStatus) endStatus("Processing Request...");
  return answer;
}

}  // namespace olx::app
