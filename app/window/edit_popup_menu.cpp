/*
 * Gives plain line edits one shared context menu. Install routes an edit's menu request to
 * PrepareFor, which records the edit and sets the items' states, and then pops the menu up; a
 * chosen item comes back through Choose, which works on the recorded edit. That edit is held in a
 * QPointer, so it reads as null once the edit is destroyed, and a choice then does nothing.
 */
#include "app/window/edit_popup_menu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"

namespace olx::app {
namespace {

constexpr int kToolbarsHelp = 12020;  // the tool bars' help number
const char* const kCaptions[5] = {"Cu&t", "&Copy", "&Paste", "C&lear", "&Select All"};

}  // namespace

EditPopupMenu::EditPopupMenu(QWidget* window, CommandDispatcher& dispatcher, HelpService* help)
    : QObject(window), dispatcher_(dispatcher), help_(help) {
  menu_ = new QMenu(window);
  menu_->setObjectName("PopupMenuEdit");
  for (int i = 0; i < 5; ++i) {
    items_[i] = menu_->addAction(kCaptions[i]);
    items_[i]->setData(i + 1);
    const int tag = i + 1;
    connect(items_[i], &QAction::triggered, this, [this, tag] { Choose(tag); });
  }
  menu_->addSeparator();
  whatsThis_ = menu_->addAction("&What's This?");
  whatsThis_->setObjectName("MenuItemWhatsThis3");
  connect(whatsThis_, &QAction::triggered, this, [this] {
    const int context = edit_ ? HelpContextOf(edit_) : 0;
    if (context > 0 && help_) help_->ShowHelpContext(context);
  });
}

void EditPopupMenu::Install(QWidget* root) {
  if (!root) return;
  for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
    QWidget* parent = edit->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)) continue;
    if (edit->window() != root->window()) continue;  // a dialog's edit
    if (edit->contextMenuPolicy() != Qt::DefaultContextMenu) continue;  // its own menu, or one of ours
    // The changed policy also marks the edit as done: a second Install over the same root skips
    // it, so its request is not connected twice.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
      PrepareFor(edit);
      menu_->popup(edit->mapToGlobal(at));
    });
  }
}

void EditPopupMenu::PrepareFor(QLineEdit* edit) {
  edit_ = edit;
  if (!edit) return;
  const bool help = dispatcher_.ContextHelpMode() != 0;
  const bool writable = !edit->isReadOnly();
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  items_[0]->setEnabled(help || (writable && edit->hasSelectedText()));
  items_[1]->setEnabled(help || edit->hasSelectedText());
  items_[2]->setEnabled(help || (writable && clip && clip->hasText()));
  items_[3]->setEnabled(help || (writable && !edit->text().isEmpty()));
  items_[4]->setEnabled(true);
  whatsThis_->setEnabled(HelpContextOf(edit) > 0 && help_);
}

void EditPopupMenu::Choose(int tag) {
  QLineEdit* edit = edit_;
  if (!edit) return;
  if (edit->focusPolicy() != Qt::NoFocus && edit->isEnabled() && edit->isVisible()) edit->setFocus();
  switch (tag) {
    case 1: edit->cut(); break;
    case 2: edit->copy(); break;
    case 3: edit->paste(); break;
    case 4:
      if (!edit->isReadOnly()) {
        // backspace() deletes the selection when there is one, so selecting everything first
        // empties the edit in one step.
        edit->selectAll();
        edit->backspace();  // as typed, so the edit's handlers hear of it
      }
      break;
    case 5: edit->selectAll(); break;
    default: break;
  }
}

int EditPopupMenu::HelpContextOf(const QWidget* edit) {
  for (const QWidget* w = edit; w; w = w->parentWidget()) {
    const QVariant context = w->property("helpContext");
    // The nearest answer wins and 0 counts as unset: an edit with 0 inside a tool bar whose
    // property is 500 gives 500, and inside a tool bar without the property gives 12020.
    if (context.isValid() && context.toInt() != 0) return context.toInt();
    if (qobject_cast<const QToolBar*>(w)) return kToolbarsHelp;
    if (qobject_cast<const QDockWidget*>(w)) return cmd::kPanelHelp;
    // The window itself is looked at before the climb stops, so a floating dock, which is its own
    // window, still gives the panels' help.
    if (w->isWindow()) break;
  }
  return 0;
}

}  // namespace olx::app
