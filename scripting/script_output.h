#pragma once
// The text output of scripts: the line being assembled (cut into pieces of
// 511 characters) and the window it goes to. The window's side is an
// interface so that the logic and its tests need no widgets.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace olx::scripting {

// The lines an output window keeps: the newest, a history long enough to
// read back, bounded so that a script printing millions of lines cannot
// fill the memory.
inline constexpr int kOutputLinesKept = 50000;

// The script output window as the script host and the report writer see it.
class ScriptOutputWindow {
 public:
  virtual ~ScriptOutputWindow() = default;
  // Makes the window when none exists and sets it up for the mode (0 script
  // results, 1 model report); shown when `show`. False when it cannot be made.
  virtual bool Prepare(int mode, bool show) = 0;
  virtual bool Exists() const = 0;
  // Adds a line as the last; beyond kOutputLinesKept the oldest goes.
  virtual void AddLine(const std::string& line) = 0;
  // The lines added since the window was cleared (more than it keeps when
  // the oldest went).
  virtual int LineCount() const = 0;
  virtual void ClearText() = 0;
  virtual void SetLabel(const std::string& text) = 0;
  // Shows the window again keeping its text (a report written into it).
  virtual void ShowKeepingText(int mode) = 0;
  virtual void Close() = 0;
  // While on (a script runs), added lines may reach the screen in batches:
  // a script printing in a tight loop then does not wait for each line to
  // be laid out and scrolled away. Turning it off shows what waits.
  virtual void BatchLines(bool on) { (void)on; }
};

// The output window of tests and of a program without a window: the lines.
class TextOutputWindow : public ScriptOutputWindow {
 public:
  bool Prepare(int mode, bool show) override {
    made = true;
    this->mode = mode;
    if (show) shown = true;
    lines.clear();
    added = 0;
    label.clear();
    return true;
  }
  bool Exists() const override { return made; }
  void AddLine(const std::string& line) override {
    made = true;
    if (lines.size() >= std::size_t(kOutputLinesKept)) lines.pop_front();
    lines.push_back(line);
    if (added < kMostCounted) ++added;
  }
  int LineCount() const override { return added; }
  void ClearText() override {
    lines.clear();
    added = 0;
  }
  void SetLabel(const std::string& text) override { label = text; }
  void ShowKeepingText(int m) override {
    mode = m;
    shown = true;
  }
  void Close() override { shown = false; }

  bool made = false, shown = false;
  int mode = 0;
  std::string label;
  std::deque<std::string> lines;
  static constexpr int kMostCounted = 2147483647;
  int added = 0;
};

// The longest line of the output window: longer text is cut into lines of
// this length, so that no line a script gives (printed, written, a report's
// line, an error's message) makes the window lay out megabytes at once.
inline constexpr std::size_t kOutputLineLength = 511;

// Adds the text to the window as lines of at most kOutputLineLength
// characters (one empty line for an empty text); `added` is called after
// each.
void AddCutLines(ScriptOutputWindow& window, std::string_view text, const std::function<void()>& added = {});

// The line buffer: text is added character by character; a line feed or the
// 511th character ends a line, which goes to the window.
class ScriptOutput {
 public:
  static constexpr std::size_t kLineLength = kOutputLineLength;

  void SetWindow(ScriptOutputWindow* window) { window_ = window; }
  ScriptOutputWindow* Window() const { return window_; }
  void Write(std::string_view text);
  void Flush();
  void Clear() { line_.clear(); }
  const std::string& Pending() const { return line_; }
  // Adds a line (the window made first when there is none), cut into
  // lines of kLineLength characters when it is longer.
  void AddLine(const std::string& line);
  // Called after each line reached the window (the window is shown while a
  // script runs, so that output appears as it comes).
  std::function<void()> lineAdded;

 private:
  ScriptOutputWindow* window_ = nullptr;
  std::string line_;
};

}  // namespace olx::scripting
