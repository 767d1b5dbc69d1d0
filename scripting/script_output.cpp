#include "scripting/script_output.h"

namespace olx::scripting {

void ScriptOutput::AddLine(const std::string& line) {
  if (!window_) return;
  if (!window_->Exists()) window_->Prepare(0, false);
  window_->AddLine(line);
  if (lineAdded) lineAdded();
}

void ScriptOutput::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      AddLine(line_);
      line_.clear();
      continue;
    }
    if (line_.size() >= kLineLength) {
      AddLine(line_);
      line_.clear();
    }
    line_ += c;
  }
}

void ScriptOutput::Flush() {
  if (line_.empty()) return;
  AddLine(line_);
  line_.clear();
}

}  // namespace olx::scripting
