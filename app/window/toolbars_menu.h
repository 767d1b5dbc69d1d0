#pragma once
// The Toolbars menu (View > Toolbars, and the pop-up menu of the tool
// bars): a check mark for each bar that is shown, a click shows or hides
// it (the main, zone, snap and undo bars come back floating at their
// bounds, the others in place), Reset puts every bar back in its standard place; "What's This?" on
// the pop-up opens the help of the bar it was opened over. In context-help
// mode an item shows the tool bars' help instead.
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace olx::app {

class CommandDispatcher;
class HelpService;

class ToolbarsMenu : public QObject {
 public:
  ToolbarsMenu(QMainWindow* window, CommandDispatcher& dispatcher, HelpService* help, QMenu* viewMenu);

  QMenu* Menu() const { return menu_; }
  QMenu* Popup() const { return popup_; }
  // The bar of an item's tag (0 menu ... 7 undo), null for none.
  QToolBar* Bar(int tag) const;
  // What an item does (tag 0..7 toggles a bar, 99 resets them all).
  void Choose(int tag);
  // The standard places: the bars docked along the top in three rows.
  void Reset();

  // The help number of the tool bars' items.
  static constexpr int kHelpNumber = 12020;

 private:
  void Fill(QMenu* menu);
  void ShowFloating(QToolBar* bar);
  void ShowChecks(QMenu* menu);

  QMainWindow* window_;
  CommandDispatcher& dispatcher_;
  HelpService* help_;
  QMenu* menu_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* whatsThis_ = nullptr;
  QToolBar* popupBar_ = nullptr;  // the bar the pop-up was opened over
};

}  // namespace olx::app
