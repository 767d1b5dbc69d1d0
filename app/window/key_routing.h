#pragma once
// Keyboard and mouse routing of the main window: function keys and the Ctrl
// letter table become (command, argument) pairs for the dispatcher, Esc
// cancels step by step, the navigation keys move the view, and presses on
// the canvas show their hints. The tables are plain functions of the key and
// a few facts, so that they can be checked without a window; KeyRouter
// applies them to a window's key events.
#include <QObject>

#include <functional>

#include <optional>

#include "common/draw3d.h"

class QWidget;

namespace olx::app {

class CommandDispatcher;

struct CommandPair {
  int command = 0;
  int argument = -1;
  bool operator==(const CommandPair&) const = default;
};

// The facts the tables read.
struct KeyFacts {
  bool entryHasFocus = true;  // the command entry box
  bool undoAvailable = true;
  bool cursorBoxHasFocus = false;  // EditX, EditY or EditZ
  // The command entry box in its edit mode: an edit for typing, yet the
  // model's Ctrl letters (A, C, V, X, Z) stay the model's there.
  bool editModeEntryHasFocus = false;
};

// F1 to F12 (Qt key codes); Alt+F4 answers {-1, 0}: close the window.
std::optional<CommandPair> FunctionKeyCommand(int qtKey, Qt::KeyboardModifiers mods);
// The Ctrl and Ctrl+Shift letter and digit table; nothing without Ctrl.
std::optional<CommandPair> CtrlKeyCommand(int qtKey, Qt::KeyboardModifiers mods, const KeyFacts& facts);
// Enter, Delete, Insert and Space while the entry box has the focus.
std::optional<CommandPair> EntryKeyCommand(int qtKey, Qt::KeyboardModifiers mods, const KeyFacts& facts);

// The editing cursor as Esc and the canvas presses see it; filled by the
// editing tools (the defaults: no tool, nothing pending, nothing selected).
class EditingCursor {
 public:
  virtual ~EditingCursor() = default;
  virtual int ToolMode() const { return 0; }
  virtual int DragState() const { return 0; }
  virtual bool Zooming() const { return false; }
  virtual void CancelZoom() {}
  virtual bool NodeEditing() const { return false; }
  virtual int SelectedNodes() const { return 0; }
  virtual int SelectedObjects() const { return 0; }
  virtual void DeselectNodes() {}
  virtual void LeaveNodeMode() {}
  virtual void DeselectObjects() {}
  virtual void EndTool() {}
  virtual void CancelAction() {}
  // Re-checks what lies under the mouse; true when that changed something.
  virtual bool Hover() { return false; }
};

// The window's parts of the Esc cascade.
struct CancelStepHost {
  bool contextHelp = false;
  bool rayAnimationPlaying = false;
  bool entryHasFocus = true;
  std::function<void()> leaveContextHelp;  // DoCommand(-1, 0)
  std::function<void()> stopRayAnimation;
  std::function<void()> focusEntry;
  std::function<void()> resetPanels;  // tool mode 0: cursor panel hidden, select button down
};
// One Esc: the first matching step of the cascade. Returns the step taken
// (1 help mode, 2 zoom, 3 animation, 4 the tool and selection steps).
int CancelStep(EditingCursor& cursor, CancelStepHost& host);

// Whether the coordinate edits follow the mouse. Tab in a coordinate edit
// stops it, so that typed values stay; it starts again once the mouse has
// moved more than twice the snap radius (in x or y) from where it was.
class FollowMouse {
 public:
  void Move(int x, int y, float snapRadius);
  void StopForTyping() { following_ = false; }
  bool Following() const { return following_; }

 private:
  bool following_ = true;
  int x_ = 0, y_ = 0;
};

// The status detail of a canvas press with the right or middle button.
const char* NavigationHint(Qt::MouseButton button, int viewKind);

// Applies the tables to the key events of a window and its controls
// (watching the application's events): consumed keys are dispatched.
// Function keys and Esc come before menu shortcuts; the Ctrl table only
// gets keys that no enabled menu item took.
class KeyRouter : public QObject {
  Q_OBJECT
 public:
  KeyRouter(QWidget* window, CommandDispatcher& dispatcher, Draw3DClass* view);

  void SetEditingCursor(EditingCursor* cursor) { cursor_ = cursor; }
  KeyFacts& Facts() { return facts_; }
  CancelStepHost& Cancel() { return cancel_; }
  // Stores the view before a key moves it (the view history).
  std::function<void()> storeView;
  // An arrow key without Ctrl leaves the view from the sun first.
  std::function<void()> leaveSunView;
  std::function<void()> closeWindow;
  // Ctrl+Tab: brings the first visible of the error log, OpenGL, sun-path
  // and results windows to the front (true when one was), else steps the
  // side-panel page.
  std::function<bool()> raiseToolWindow;
  std::function<void(bool backward)> stepPanelPage;
  // Shift pressed (true), Shift or Ctrl released (false): the annual sun
  // loop of the shadow display shows while Shift is held.
  std::function<void(bool shown)> annualLoop;
  // After a navigation key has redrawn the view: shows it.
  std::function<void()> viewShown;
  // Asked before the tables: whether the command entry box has the focus
  // (without it: whether no edit control has the focus).
  std::function<bool()> entryFocus;
  // Alt and a letter: a menu item listed with that key, else the main menu
  // whose mnemonic it is, comes before any side-panel control with the same
  // mnemonic. Asked with open = false whether such an item or menu exists,
  // with open = true to run the item or open the menu.
  std::function<bool(int key, bool open)> menuMnemonic;
  // Asked before each Esc: whether context-help mode is on and whether the
  // ray animation plays (the first steps of the Esc cascade).
  std::function<bool()> contextHelpOn;
  std::function<bool()> rayAnimationOn;

  // Routes one key; true when consumed.
  bool RouteKey(int qtKey, Qt::KeyboardModifiers mods);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool EditHasFocus() const;
  // Whether a menu takes the keys now (a pop-up open, or the menu bar in
  // its keyboard mode).
  bool MenuHasKeys(const QWidget* watched) const;
  QWidget* window_;
  CommandDispatcher& dispatcher_;
  Draw3DClass* view_;
  EditingCursor defaultCursor_;
  EditingCursor* cursor_ = &defaultCursor_;
  KeyFacts facts_;
  CancelStepHost cancel_;
};

// Shows the navigation hints of canvas presses in the status line and
// clears them on release, and keeps the wheel from zooming while a side
// panel's edit has the focus (installed on the canvas widget).
class CanvasHints : public QObject {
  Q_OBJECT
 public:
  CanvasHints(QObject* canvas, Draw3DClass& view, std::function<void(const char*)> detail);
  // Whether the wheel may zoom now (the command entry box or a coordinate
  // edit has the focus); by default when no edit has the focus.
  std::function<bool()> wheelZooms;
  // A control that takes the wheel instead of the view (the ray animation's
  // track bar while the wheel drives it), or null.
  std::function<QWidget*()> wheelTaker;
  // The status detail of a left press (the selection tool's hint), or null.
  std::function<const char*()> leftPressHint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Draw3DClass& view_;
  std::function<void(const char*)> detail_;
  bool hinted_ = false;
};

}  // namespace olx::app
