/*
 * Turns key presses into single-key actions or into typed shortcuts, depending on whether the box
 * is read-only. In edit mode a text change leads to LookUp, which rereads the shortcut file when
 * needed, fills the list and leaves the matching command text in shortcuts_.hint; RunHint then
 * runs that hint. The flag settingText_ keeps the box's own text changes from starting a look-up,
 * and ranLast_ remembers that the last key ran something. The host's functions are optional and
 * are tested before use.
 */
#include "app/window/command_entry_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QStatusBar>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "common/program_paths.h"
#include "common/settings.h"

namespace olx::app {

CommandEntryBox::CommandEntryBox(CommandEntryHost host, QWidget* parent)
    : QLineEdit(parent), h_(std::move(host)) {
  if (h_.userShortcutFile.empty())
    h_.userShortcutFile =
        (std::filesystem::path(SettingsFileForKey(SettingsKey)).parent_path() / kShortcutFileName).string();
  setObjectName("HiddenText");
  setPlaceholderText("Enter Shortcut...");
  setReadOnly(true);
  // The list belongs to the top-level window and not to the box, so it can be drawn above the box
  // without being clipped to it.
  list_ = new QListWidget(parent ? parent->window() : nullptr);
  list_->setObjectName("ListBoxCommands");
  list_->hide();
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!settingText_) LookUp(text);
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QString shortcut = item->text().section('\t', 0, 0);
    setText(shortcut);  // the look-up selects the exact match
    ShowList(false);
    // Relies on the hint that setText has just refreshed through the look-up, so the text must be
    // set first.
    RunHint();
  });
}

// The list is closed on either switch. Selecting the text on entry means the first typed character
// replaces whatever was left in the box.
void CommandEntryBox::SetEditMode(bool editing) {
  setReadOnly(!editing);
  ShowList(false);
  if (editing) {
    selectAll();
    setFocus();
  }
}

void CommandEntryBox::ShowList(bool shown) {
  if (!shown) {
    list_->hide();
    return;
  }
  QWidget* top = window();
  const QPoint at = mapTo(top, QPoint(0, 0));
  // Sixteen pixels a row plus four, at most 200: 5 entries give 84, while 13 would give 212 and
  // are cut to 200. The list is placed so that it ends just above the box.
  const int height = std::min(200, 4 + 16 * list_->count());
  list_->setGeometry(at.x(), at.y() - height - 1, std::max(width(), 300), height);
  list_->show();
  list_->raise();
}

void CommandEntryBox::LookUp(const QString& text) {
  if (isReadOnly() || !isVisible()) return;
  // The file is read again when another one is to be read or it changed
  // (the user edited it).
  const std::string file = ShortcutFile();
  std::error_code ec;
  // The error_code form does not throw, so a file that disappears between the two calls yields a
  // time value instead of an exception.
  const auto time = file.empty() ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
  if (!loaded_ || file != loadedFile_ || time != loadedTime_) {
    shortcuts_.Load(file);
    loaded_ = true;
    loadedFile_ = file;
    loadedTime_ = time;
  }
  const int found = shortcuts_.Find(text.toStdString());
  setToolTip(QString::fromStdString(shortcuts_.hint));
  list_->clear();
  // The hint is already in the tool tip at this point, so it is shown even when there is no list
  // to offer.
  if (found != 1) {
    ShowList(false);
    return;
  }
  for (const std::string& e : shortcuts_.entries) list_->addItem(QString::fromStdString(e));
  list_->setCurrentRow(shortcuts_.selected);
  ShowList(true);
}

std::string CommandEntryBox::ShortcutFile() const {
  return FirstExistingFile({h_.userShortcutFile, h_.shortcutFile, SharedDataFolder() + "/" + kShortcutFileName});
}

void CommandEntryBox::EditShortcuts() {
  // The user edits a copy of their own, made at the first edit; the file
  // the program comes with stays as it is.
  const std::string shipped = FirstExistingFile({h_.shortcutFile, SharedDataFolder() + "/" + kShortcutFileName});
  auto tell = [this](const std::string& text) {
    if (h_.report)
      h_.report(text);
    else
      QMessageBox::warning(this, "Command Shortcuts", QString::fromStdString(text));
  };
  std::string error;
  if (!PrepareUserCopy(h_.userShortcutFile, shipped, &error)) {
    tell(error);
    return;
  }
  // Forces a fresh read at the next look-up, which may now find the user's copy instead of the
  // shipped file.
  loaded_ = false;
  if (h_.editFile && !h_.editFile(h_.userShortcutFile)) tell(NoTextEditorText(h_.userShortcutFile));
}

// Works on a copy of the hint, so a look-up caused by one of the commands cannot change the list
// while it runs. Without an interpreter each command counts as result 0, and only a result above 1
// asks for a redraw.
void CommandEntryBox::RunHint() {
  const std::string hint = shortcuts_.hint;
  if (text().isEmpty() || hint.empty()) return;
  selectAll();
  const int result = RunCommandList(hint, h_.runCommand ? h_.runCommand : [](const std::string&) { return 0; });
  if (result > 1 && h_.redraw) h_.redraw();
}

// Empties the box first, with look-ups held off, so single keys leave no text behind. Ctrl
// combinations end there. Both Enter keys become a carriage return, one ASCII character stands for
// itself, and anything else is passed as 0.
void CommandEntryBox::SingleKeyMode(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const QString t = e->text();
  settingText_ = true;
  clear();
  settingText_ = false;
  if (ctrl) return;
  char key = 0;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) key = '\r';
  else if (t.size() == 1 && t[0].unicode() < 128) key = char(t[0].unicode());
  const SingleKeyAction a = SingleKey(key, e->modifiers() & Qt::ShiftModifier);
  CommandDispatcher* d = h_.dispatcher;
  switch (a.kind) {
    case SingleKeyAction::kEnter:
      // A roof rectangle being drawn takes Enter before the selection does. Otherwise properties
      // open only with no drag under way and at least one object selected; a missing drag function
      // counts as no drag, a missing selection function as nothing selected.
      if (h_.roofRectangle && h_.roofRectangle()) {
        if (h_.createRoof) h_.createRoof();
      } else if (d && (!h_.dragState || h_.dragState() == 0) && h_.selectedObjects && h_.selectedObjects() > 0) {
        d->DoCommand(cmd::kSelectionProperties, 0);
      }
      break;
    case SingleKeyAction::kRecallView:
      if (d && hasFocus()) d->DoCommand(cmd::kRecallView, a.value);
      break;
    case SingleKeyAction::kToggleSnap:
      if (d) d->DoCommand(cmd::kSnapFlags, a.value);
      break;
    case SingleKeyAction::kSnapsOff:
      if (d) d->DoCommand(cmd::kSnapsOff, 0);
      break;
    case SingleKeyAction::kNudge:
      if (h_.nudge) h_.nudge(a.value);
      break;
    case SingleKeyAction::kNone: break;
  }
}

// The order of the tests matters: the page keys work in both modes, and Escape takes the
// single-key path even in edit mode, which empties the box.
void CommandEntryBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
    if (h_.pageStep) h_.pageStep(e->key() == Qt::Key_PageUp ? -1 : 1, (e->modifiers() & Qt::ControlModifier) != 0);
    return;
  }
  if (e->key() == Qt::Key_Escape || isReadOnly()) {
    SingleKeyMode(e);
    return;
  }
  const int key = e->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    // The list's selection moves; the box shows its shortcut without a new
    // look-up.
    const int row = list_->currentRow() + (key == Qt::Key_Up ? -1 : 1);
    // The selection stops at either end of the list and does not wrap round.
    if (list_->isVisible() && row >= 0 && row < list_->count()) {
      list_->setCurrentRow(row);
      settingText_ = true;
      setText(list_->item(row)->text().section('\t', 0, 0));
      settingText_ = false;
      // No look-up ran, so the hint is set by hand; this needs commands to run parallel to the
      // rows of the list.
      shortcuts_.hint = shortcuts_.commands[size_t(row)];
      setToolTip(QString::fromStdString(shortcuts_.hint));
    }
    return;
  }
  const bool space = key == Qt::Key_Space, enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // A space after a run clears the box instead of running again: typing a shortcut and a space
  // runs it, and a second space empties the box. The other keys that get this far reset the flag.
  if (!space) ranLast_ = false;
  const QString trimmed = text().trimmed();
  const QString typed = e->text().toUpper();
  if (typed == "X" || typed == "Y" || typed == "Z") {
    const int drag = h_.dragState ? h_.dragState() : 0;
    // A first X goes into the box as text, since it may begin a shortcut; a second one finds "X"
    // there, nudges and clears the box.
    if (trimmed.compare(typed, Qt::CaseInsensitive) == 0 || drag == 206) {
      ShowList(false);
      const SingleKeyAction a = SingleKey(char(typed[0].unicode()), e->modifiers() & Qt::ShiftModifier);
      if (h_.nudge) h_.nudge(a.value);
      clear();
      return;
    }
  }
  if (space || enter) {
    ShowList(false);
    if (space && ranLast_) {
      clear();
      return;
    }
    if (trimmed.compare("edit", Qt::CaseInsensitive) == 0) {
      EditShortcuts();
    } else {
      RunHint();
    }
    ranLast_ = true;
    return;
  }
  // Ctrl combinations are dropped here, so the line edit's own Ctrl shortcuts do not work in this
  // box.
  if (e->modifiers() & Qt::ControlModifier) return;
  QLineEdit::keyPressEvent(e);
}

void CommandEntryBox::focusOutEvent(QFocusEvent* e) {
  // A click on the list moves the focus there first; hiding the list then would lose the click
  // that picks an entry.
  if (!isReadOnly() && list_->isVisible() && QApplication::focusWidget() != list_) ShowList(false);
  QLineEdit::focusOutEvent(e);
}

}  // namespace olx::app
