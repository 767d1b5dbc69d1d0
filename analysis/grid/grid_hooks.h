#pragma once
// What the analysis grid needs from the program around it: the message box,
// the status line and progress bar, the Esc test, redraws and a few canvas
// facts. The defaults answer as a script would (the default button), so the
// grid runs and is tested without a window.
#include <string>

class GridHooks {
 public:
  // Button sets, icons and answers of the message routine.
  enum Buttons : int { kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4 };
  enum Icon : int { kIconStop = 16, kIconQuestion = 32, kIconWarning = 48, kIconInformation = 64 };
  enum Answer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };
  // The three-way question of the CFD import.
  enum CfdLayout : int { kCfdCancel = 0, kCfdNew = 1, kCfdOld = 2 };

  virtual ~GridHooks() = default;
  virtual int Message(const std::string& text, int buttons, int icon) {
    (void)text;
    (void)icon;
    return buttons == kYesNoCancel || buttons == kYesNo ? kAnswerYes : kAnswerOk;
  }
  // A question the command's own words already answered: importing into a
  // channel whose data name differs is what a script's "grid.import.div"
  // is for, so the program goes on (OK) while a script or another program
  // runs a command; a user at the window is asked as by Message.
  virtual int ConfirmAskedFor(const std::string& text, int buttons, int icon) { return Message(text, buttons, icon); }
  virtual void Status(const std::string& text, const std::string& detail) {
    (void)text;
    (void)detail;
  }
  virtual void ClearStatus() {}
  // A line in the status bar's detail panel, after the work has ended.
  virtual void Detail(const std::string& detail) { (void)detail; }
  virtual void Progress(float fraction) { (void)fraction; }
  // 1 when the user asked the running work to stop.
  virtual int CheckEscape() { return 0; }
  // The model changed: the canvas redraws (the grid with it).
  virtual void Redraw() {}
  // The main window's information display (channel names, range edits).
  virtual void InfoChanged() {}
  virtual void ModelModified() {}
  // The canvas's snap step, the step of the plane animation and nudges.
  virtual float SnapStep() { return 100.0f; }
  // The canvas's cursor position as its status line shows it.
  virtual std::string CursorPositionText() { return {}; }
  virtual int AskCfdLayout() { return kCfdNew; }
  // Saves the canvas as a picture file (animation frames); 1 when saved.
  virtual int SaveFrame(const std::string& path) {
    (void)path;
    return 0;
  }
  // The base name of a series of animation frames; false when cancelled.
  virtual bool ChooseFramesName(std::string& base) {
    (void)base;
    return false;
  }
};

// Message texts of the out-of-memory kind start with this line.
inline std::string OutOfMemoryText(const std::string& text) { return "ERROR: Out of memory!\n\n" + text; }
