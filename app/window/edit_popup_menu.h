#pragma once
// The pop-up menu of the main window's edit boxes: Cut, Copy, Paste, Clear
// and Select All (enabled by the edit's text, its selection and the
// clipboard; all four in context-help mode) and "What's This?", which shows
// the help of the edit's context. Line edits inside spin boxes and combo
// boxes, and edits that bring their own menu, keep theirs.
#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace olx::app {

class CommandDispatcher;
class HelpService;

class EditPopupMenu : public QObject {
 public:
  EditPopupMenu(QWidget* window, CommandDispatcher& dispatcher, HelpService* help);

  // Gives every plain line edit under `root` this menu.
  void Install(QWidget* root);
  QMenu* Menu() const { return menu_; }
  // Fills the menu's states for `edit` (as opening it over the edit does).
  void PrepareFor(QLineEdit* edit);
  // What an item does, by its tag (1 cut, 2 copy, 3 paste, 4 clear, 5
  // select all), on the edit the menu was last prepared for.
  void Choose(int tag);
  // The help context of an edit: its own or an ancestor's "helpContext"
  // property; else the tool bars' help inside a tool bar and the side
  // panels' inside a dock; 0 for none.
  static int HelpContextOf(const QWidget* edit);

 private:
  CommandDispatcher& dispatcher_;
  HelpService* help_;
  QMenu* menu_ = nullptr;
  QAction* items_[5] = {};
  QAction* whatsThis_ = nullptr;
  QPointer<QLineEdit> edit_;
};

}  // namespace olx::app
