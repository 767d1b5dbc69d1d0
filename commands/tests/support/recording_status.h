/*
 * Stores panel texts in a map so that a test can read back what was last written to a panel. The
 * progress bar is not modelled: it reads as hidden at position 0 whatever is set.
 */
#pragma once
// A status bar for tests: it keeps the text of each panel and shows nothing.
#include <map>
#include <string>

#include "commands/status_progress.h"

namespace olx::app::testing {

struct RecordingStatus : StatusDisplay {
  void SetPanelText(int panel, const std::string& text) override { panels[panel] = text; }
  // Uses find, as operator[] is not available on a const map; an unwritten panel reads as empty.
  std::string PanelText(int panel) const override {
    auto it = panels.find(panel);
    return it == panels.end() ? std::string() : it->second;
  }
  bool BarVisible() const override { return false; }
  void SetBarVisible(bool) override {}
  int BarPosition() const override { return 0; }
  void SetBarPosition(int) override {}
  std::string LabelText() const override { return {}; }
  void SetLabelText(const std::string&) override {}
  void SetLabelVisible(bool) override {}
  void RepaintStatusBar() override {}
  void RepaintProgress() override {}
  bool IsMinimised() const override { return false; }
  void SetApplicationTitle(const std::string&) override {}
  std::map<int, std::string> panels;
};

}  // namespace olx::app::testing
