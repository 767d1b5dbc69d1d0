#pragma once
// The status texts and the progress display of the main window's status bar,
// with the throttles that keep long loops from repainting per step. The
// window implements StatusDisplay; the rules live here.
#include <string>

namespace olx::app {

class StatusDisplay {
 public:
  virtual ~StatusDisplay() = default;
  // Panel 0 counts, panel 2 the message, panel 3 the detail.
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  virtual std::string PanelText(int panel) const = 0;
  virtual bool BarVisible() const = 0;
  virtual void SetBarVisible(bool visible) = 0;
  virtual int BarPosition() const = 0;
  virtual void SetBarPosition(int percent) = 0;
  virtual std::string LabelText() const = 0;
  virtual void SetLabelText(const std::string& text) = 0;
  virtual void SetLabelVisible(bool visible) = 0;
  // Immediate repaints, so that a long operation shows its state before the
  // event loop runs again.
  virtual void RepaintStatusBar() = 0;
  virtual void RepaintProgress() = 0;
  virtual bool IsMinimised() const = 0;
  virtual void SetApplicationTitle(const std::string& title) = 0;
};

class StatusProgress {
 public:
  explicit StatusProgress(StatusDisplay* display = nullptr) : display_(display) {}
  void SetDisplay(StatusDisplay* display) { display_ = display; }

  // Either may be null: a null message shows "Idle", a null detail nothing.
  // A detail hides the progress bar.
  void ShowStatus(const char* message, const char* detail);
  // The message panel alone (the detail stays).
  void ShowMessage(const char* message);
  // Shows the bar at a fraction 0..1; the bar is repainted only when its
  // whole percentage changes (or is below 1), the label on every call.
  void ShowProgress(float fraction);
  // The model's step protocol: -2 resets the count, a positive step counts
  // one unit of `total` and moves the bar on every 21st step, 0 or below
  // hides the bar. 0 when there is no total (nothing happens), else 1.
  int StepProgress(int step, int total);
  // A fraction of 0 or more shows the bar, a negative one hides it.
  int SetProgress(float fraction);

  // Status panel 0: the object counts.
  void ShowCounts(const std::string& text);

  int StepCounter() const { return counter_; }
  // A panel's text as it stands (empty without a display).
  std::string PanelText(int panel) const { return display_ ? display_->PanelText(panel) : std::string(); }

 private:
  void HideBar();
  void MatchLabelToBar();

  StatusDisplay* display_;
  int counter_ = 0;
};

// The label text of a fraction: "100%" from 1 on, else one decimal.
std::string ProgressLabelText(float fraction);

}  // namespace olx::app
