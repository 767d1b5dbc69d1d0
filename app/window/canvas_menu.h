#pragma once
// The model view's context menu: its items run (command, argument) pairs
// through the dispatcher; what is shown, enabled, checked and captioned is
// worked out by CanvasMenuFor when the menu opens.
#include <QObject>
#include <functional>
#include <map>

#include "app/menu_states.h"
#include "panels/canvas_menu_rules.h"

class EditCursorClass;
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

  // The editing cursor the two handlers below work through.
  void SetCursor(EditCursorClass* cursor) { cursor_ = cursor; }
  // The cutting plane from the menu: the one selected object (not already
  // the plane) becomes it and its plane the transform's mirror plane; with
  // nothing selected the plane is cleared. Otherwise nothing happens.
  // 1 when the plane changed.
  int TagCuttingPlane();
  // In node mode the selected nodes are deleted; otherwise nothing.
  int DeleteSelectedNodes();

 private:
  QAction* Add(QMenu* menu, int item, int command, int argument, const char* caption = nullptr);

  CommandDispatcher& dispatcher_;
  Model3DClass& model_;
  std::function<MenuContext()> context_;
  std::function<void()> escape_;
  EditCursorClass* cursor_ = nullptr;
  QMenu* menu_ = nullptr;
  QMenu* zone_ = nullptr;
  std::map<int, QAction*> items_;
};

}  // namespace olx::app
