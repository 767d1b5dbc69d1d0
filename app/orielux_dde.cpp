#include "app/orielux_dde.h"

#include "common/escape.h"

namespace olx::app {

int32_t OrieluxDDEClass::ExecuteCommand(const QByteArray& topic, const QByteArray& text) {
  (void)topic;
  ++executes_;
  if ((programBusy && programBusy()) || IsCalculationRunning()) return olx::dde::kBusy;
  if (showStatus) showStatus("Processing Command...", text.constData());
  int result = runCommand ? runCommand(text) : 0;
  if (showStatus) showStatus(nullptr, nullptr);
  if (result > 0) return olx::dde::kAcknowledged;
  if (result < 0 || AbortRequested) return olx::dde::kBusy;
  return olx::dde::kNotProcessed;
}

}  // namespace olx::app
