#pragma once
// The command entry box of the main window. In its read-only single-key
// mode (the default) it holds the keyboard focus when nothing else needs it
// and single keys switch the snaps, recall stored views, nudge and open the
// selection's properties; in edit mode it sits in the status bar and
// completes typed shortcuts from the command shortcut file, running the
// chosen command text with Enter or space.
#include <QLineEdit>

#include <filesystem>
#include <functional>

#include "app/command_entry.h"

class QListWidget;

namespace olx::app {

class CommandDispatcher;

struct CommandEntryHost {
  CommandDispatcher* dispatcher = nullptr;
  // The shortcut file the program comes with, and the user's copy (read
  // first, made from it by "edit"; by default beside the user's settings).
  std::string shortcutFile;
  std::string userShortcutFile;
  // The command interpreter for one command of a list; the result.
  std::function<int(const std::string&)> runCommand;
  // The facts Enter reads: drag state, selected objects, and whether the
  // rectangle of a new pitched roof is being drawn.
  std::function<int()> dragState;
  std::function<int()> selectedObjects;
  std::function<bool()> roofRectangle;
  std::function<void()> createRoof;
  // One nudge step of the selection along an axis (1 x, 2 y, 3 z; negative
  // backwards).
  std::function<void(int axis)> nudge;
  // Page Up (-1) and Page Down (+1): the selected object or node steps;
  // with Ctrl the previous or next zone becomes the only one shown.
  std::function<void(int direction, bool ctrl)> pageStep;
  std::function<void()> redraw;
  // Opens the shortcut file for editing: false when nothing opened it.
  std::function<bool(const std::string& path)> editFile;
  // A problem to tell the user (the user's copy could not be made, or no
  // text editor opened it).
  std::function<void(const std::string& text)> report;
};

class CommandEntryBox : public QLineEdit {
  Q_OBJECT
 public:
  CommandEntryBox(CommandEntryHost host, QWidget* parent);

  // Single-key mode (read-only) or edit mode (command 10101).
  void SetEditMode(bool editing);
  bool EditMode() const { return !isReadOnly(); }
  QListWidget* List() const { return list_; }
  const CommandShortcuts& Shortcuts() const { return shortcuts_; }
  // The shortcut file is read again at the next look-up.
  void ReloadShortcuts() { loaded_ = false; }
  // The file the look-ups read now ("" when there is none), and the user's
  // copy that "edit" opens.
  std::string ShortcutFile() const;
  const std::string& UserShortcutFile() const { return h_.userShortcutFile; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void LookUp(const QString& text);
  void SingleKeyMode(QKeyEvent* event);
  void RunHint();
  void ShowList(bool shown);
  void EditShortcuts();

  CommandEntryHost h_;
  CommandShortcuts shortcuts_;
  QListWidget* list_;
  bool loaded_ = false;
  std::string loadedFile_;
  std::filesystem::file_time_type loadedTime_{};
  bool ranLast_ = false;
  bool settingText_ = false;
};

}  // namespace olx::app
