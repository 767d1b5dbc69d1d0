#pragma once
// The model view's context menu: its items run (command, argument) pairs
// through the dispatcher; what is shown, enabled, checked and captioned is
// worked out by CanvasMenuFor when the menu opens.
#include <QObject>
#include <functional>
#include <map>

#include "app/menu_states.h"
#include "panels/canvas_menu_rules.h"

class Model3DClass;
class QAction;
class QMenu;
class QWidget;

namespace olx::app {

class CommandDispatcher;

class CanvasMenu : public QObject {
  Q_OBJECT
 public:
  // context: the window's menu facts; escape: the window's Esc step.
  CanvasMenu(CommandDispatcher& dispatcher, Model3DClass& model, QWidget* parent,
             std::function<MenuContext()> context, std::function<void()> escape);

  QMenu* Menu() const { return menu_; }
  // The facts as the menu reads them when it opens.
  CanvasMenuFacts Facts() const;
  // Applies the rules to the items (what opening the menu does).
  void Prepare();
  QAction* Item(int item) const;

 private:
  QAction* Add(QMenu* menu, int item, int command, int argument, const char* caption = nullptr);

  CommandDispatcher& dispatcher_;
  Model3DClass& model_;
  std::function<MenuContext()> context_;
  std::function<void()> escape_;
  QMenu* menu_ = nullptr;
  QMenu* zone_ = nullptr;
  std::map<int, QAction*> items_;
};

}  // namespace olx::app
