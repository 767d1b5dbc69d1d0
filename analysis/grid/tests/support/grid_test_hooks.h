#pragma once
// Hooks that record what the grid said and answer its questions as told.
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "testing/file_contents.h"

class RecordingGridHooks : public GridHooks {
 public:
  int Message(const std::string& text, int buttons, int icon) override {
    (void)icon;
    messages.push_back(text);
    if (!answers.empty()) {
      const int a = answers.front();
      answers.erase(answers.begin());
      return a;
    }
    return GridHooks::Message(text, buttons, icon);
  }
  void Status(const std::string& text, const std::string&) override { statuses.push_back(text); }
  int CheckEscape() override { return escapeAfter >= 0 && ++escapeCalls > escapeAfter ? 1 : 0; }
  int AskCfdLayout() override { return cfdLayout; }
  int SaveFrame(const std::string& path) override {
    frames.push_back(path);
    return 1;
  }
  bool ChooseFramesName(std::string& base) override {
    base = framesBase;
    return !framesBase.empty();
  }
  float SnapStep() override { return snapStep; }

  std::vector<std::string> messages;
  std::vector<std::string> statuses;
  std::vector<std::string> frames;
  std::vector<int> answers;
  int escapeAfter = -1;
  int escapeCalls = 0;
  int cfdLayout = kCfdNew;
  std::string framesBase;
  float snapStep = 100.0f;
};

// A grid with its own hooks and legend, sized by Resize.
struct TestGrid {
  TestGrid(int nx = 20, int ny = 16, int nz = 16);
  BaseGridClass grid;
  RecordingGridHooks hooks;
  LegendClass legend;
};

// A temporary file path in the test's folder.
std::string TempPath(const std::string& name);
// Holds the process's address space to `spare` bytes above what it uses now
// (for a test run in a process of its own): false when that cannot be done.
bool LimitAddressSpaceTo(long long spare);
using olx::testing::ReadBytes;
using olx::testing::WriteBytes;
using olx::testing::WriteText;
