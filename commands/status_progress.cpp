/*
 * Turns status texts, fractions and step counts into calls on the display. StepProgress and
 * SetProgress both end in ShowProgress or HideBar, which keep the label's visibility equal to the
 * bar's. Without a display nothing is drawn, but steps are still counted.
 */
#include "commands/status_progress.h"

#include <cstdio>

namespace olx::app {

// Rounding can reach the top early: 0.9996 gives "100.0%", while 1 gives "100%".
std::string ProgressLabelText(float fraction) {
  if (fraction >= 1.0f) return "100%";
  char text[32];
  std::snprintf(text, sizeof text, "%0.1f%%", double(fraction) * 100.0);
  return text;
}

// Does not test `display_`, so callers must do that first.
void StatusProgress::MatchLabelToBar() { display_->SetLabelVisible(display_->BarVisible()); }

void StatusProgress::HideBar() {
  if (!display_) return;
  display_->SetBarVisible(false);
  MatchLabelToBar();
}

void StatusProgress::ShowCounts(const std::string& text) {
  if (!display_) return;
  display_->SetPanelText(0, text);
  display_->RepaintStatusBar();
}

void StatusProgress::ShowStatus(const char* message, const char* detail) {
  if (!display_) return;
  if (detail) {
    display_->SetBarVisible(false);
    MatchLabelToBar();
  }
  display_->SetPanelText(2, message ? message : "Idle");
  display_->SetPanelText(3, detail ? detail : "");
  display_->RepaintStatusBar();
  if (display_->IsMinimised()) {
    std::string title = display_->PanelText(2);
    std::string d = display_->PanelText(3);
    if (!d.empty()) title += " - " + d;
    display_->SetApplicationTitle(title);
  }
}

void StatusProgress::ShowMessage(const char* message) {
  if (!display_) return;
  display_->SetPanelText(2, message ? message : "Idle");
  display_->RepaintStatusBar();
}

void StatusProgress::ShowProgress(float fraction) {
  if (!display_) return;
  int percent = static_cast<int>(fraction * 100.0f);
  if (!display_->BarVisible()) display_->SetBarVisible(true);
  // The percentage is truncated: 0.105 and then 0.108 both give 10, so the second call changes
  // only the label text, from "10.5%" to "10.8%".
  bool repaint = percent < 1 || percent != display_->BarPosition();
  display_->SetLabelText(ProgressLabelText(fraction));
  if (repaint) {
    MatchLabelToBar();
    display_->SetBarPosition(percent);
    display_->RepaintProgress();
  }
  if (display_->IsMinimised())
    display_->SetApplicationTitle(display_->PanelText(2) + " - " + display_->LabelText());
}

int StatusProgress::StepProgress(int step, int total) {
  if (step == -2 || total <= 0) {
    counter_ = 0;
    return 0;
  }
  // With a total of 200 the first update comes at step 21, as 21/200 = 0.105. Hiding the bar keeps
  // the count, so a new loop must send -2 first or it starts from the old one.
  if (step > 0) {
    ++counter_;
    if (counter_ % 21 == 0) ShowProgress(float(counter_) / float(total));
  } else {
    HideBar();
  }
  if (display_) MatchLabelToBar();
  return 1;
}

int StatusProgress::SetProgress(float fraction) {
  if (fraction >= 0.0f)
    ShowProgress(fraction);
  else
    HideBar();
  if (display_) MatchLabelToBar();
  return 1;
}

}  // namespace olx::app
