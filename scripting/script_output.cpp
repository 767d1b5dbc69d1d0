/*
 * Cuts script text into window lines at line feeds and the length limit, keeping an unfinished
 * line for later text or Flush.
 */
#include "scripting/script_output.h"

namespace olx::scripting {

void AddCutLines(ScriptOutputWindow& window, std::string_view text, const std::function<void()>& added) {
  do {
    const std::string_view piece = text.substr(0, kOutputLineLength);
    text.remove_prefix(piece.size());
    window.AddLine(std::string(piece));
    if (added) added();
  } while (!text.empty());
}

void ScriptOutput::AddLine(const std::string& line) {
  if (!window_) return;
  if (!window_->Exists()) window_->Prepare(0, false);
  AddCutLines(*window_, line, lineAdded);
}

void ScriptOutput::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      AddLine(line_);
      line_.clear();
      continue;
    }
    // Tested before appending, so 511 characters and then a line feed give one line, with no empty
    // one after.
    if (line_.size() >= kLineLength) {
      AddLine(line_);
      line_.clear();
    }
    line_ += c;
  }
}

void ScriptOutput::Flush() {
  // Without this, a flush right after a line feed would add an empty line.
  if (line_.empty()) return;
  AddLine(line_);
  line_.clear();
}

}  // namespace olx::scripting
