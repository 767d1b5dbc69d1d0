#pragma once
// The Cursor Input panel of the main window: three boxes (EditX, EditY,
// EditZ) with captions and three-state lock boxes. Typing a number into a
// box greys its lock box (the value holds for this drag); a letter or a
// blank unlocks and clears it; Enter applies the typed values. The panel
// keeps the follow-mouse and typed-value flags; what the values do is the
// owner's (through the callbacks).
#include <QWidget>

#include <functional>

#include "app/cursor_input.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace olx::app {

class CursorInputPanel : public QWidget, public CursorInputBoxes {
 public:
  explicit CursorInputPanel(QWidget* parent = nullptr);

  int LockState(int axis) const override;
  std::string Text(int axis) const override;
  void SetText(int axis, const std::string& text) override;
  void SetCaptions(const std::string captions[3]);
  // Focuses a box with its whole text selected.
  void FocusBox(int axis);
  // The box with the focus (0 when none has it).
  int FocusedBox() const;
  // Grey lock boxes become unchecked (the typed values are used up).
  void ReleaseGreyLocks();

  CursorInputFlags flags;
  // Enter in a box.
  std::function<void()> apply;
  // A box's text changed by typing to a number.
  std::function<void(int axis)> typed;
  // Page Up (+1) or Page Down (-1) in a box, after the box was marked typed.
  std::function<void(int axis, int direction)> pageStep;
  // A letter typed into a box also goes to the single-key commands.
  std::function<void(QKeyEvent* key)> singleKey;

  QLineEdit* edits[3] = {};
  QCheckBox* locks[3] = {};
  QLabel* labels[3] = {};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(int axis, QKeyEvent* key);
};

}  // namespace olx::app
