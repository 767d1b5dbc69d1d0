#include "app/window/toolbars_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include "commands/command_dispatcher.h"

namespace olx::app {
namespace {

struct BarItem {
  int tag;
  const char* caption;
  const char* bar;     // the bar's object name
  const char* anchor;  // its row in the tool bars' help page
};
const BarItem kItems[] = {
    {0, "&Menu", "ToolBarTopMenu", "menu"},          {1, "Main &Toolbar", "ToolBarTopMain", "main"},
    {2, "&Zone/Cursor", "PanelZone", "zone"},        {3, "&Snap Toolbar", "PanelSnap", "snap"},
    {4, "&Transform", "ToolBarTransform", "transform"}, {5, "&Children", "ToolBarChildren", "children"},
    {6, "M&odelling", "ToolBarModelling", "modelling"}, {7, "&Undo", "PanelUndo", "undo"},
};
constexpr int kReset = 99;

}  // namespace

ToolbarsMenu::ToolbarsMenu(QMainWindow* window, CommandDispatcher& dispatcher, HelpService* help, QMenu* viewMenu)
    : QObject(window), window_(window), dispatcher_(dispatcher), help_(help) {
  menu_ = new QMenu("Tool&bars", window);
  menu_->setObjectName("MenuViewToolbars");
  Fill(menu_);
  if (viewMenu) {
    viewMenu->addSeparator();
    viewMenu->addMenu(menu_);
  }
  popup_ = new QMenu(window);
  popup_->setObjectName("PopupMenuToolbars");
  whatsThis_ = popup_->addAction("&What's This?");
  whatsThis_->setObjectName("MenuItemWhatsThis2");
  connect(whatsThis_, &QAction::triggered, this, [this] {
    std::string topic = "technical/toolbars.htm";
    for (const BarItem& item : kItems)
      if (popupBar_ && popupBar_->objectName() == item.bar) topic += std::string("#") + item.anchor;
    if (help_) help_->ShowHelpTopic(topic);
  });
  popup_->addSeparator()->setObjectName("WhatsThisLine");
  Fill(popup_);
  connect(menu_, &QMenu::aboutToShow, this, [this] { ShowChecks(menu_); });
  connect(popup_, &QMenu::aboutToShow, this, [this] {
    ShowChecks(popup_);
    // What's This only over a bar that has help.
    const bool over = popupBar_ != nullptr;
    whatsThis_->setVisible(over);
    popup_->findChild<QAction*>("WhatsThisLine")->setVisible(over);
  });
  for (const BarItem& item : kItems) {
    QToolBar* bar = window_->findChild<QToolBar*>(item.bar);
    if (!bar) continue;
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& at) {
      popupBar_ = bar;
      popup_->popup(bar->mapToGlobal(at));
    });
  }
}

void ToolbarsMenu::Fill(QMenu* menu) {
  for (const BarItem& item : kItems) {
    QAction* a = menu->addAction(item.caption);
    a->setCheckable(true);
    a->setData(item.tag);
    const int tag = item.tag;
    connect(a, &QAction::triggered, this, [this, tag] { Choose(tag); });
  }
  menu->addSeparator();
  QAction* reset = menu->addAction("&Reset");
  reset->setData(kReset);
  connect(reset, &QAction::triggered, this, [this] { Choose(kReset); });
}

void ToolbarsMenu::ShowChecks(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    if (!a->isCheckable()) continue;
    QToolBar* bar = Bar(a->data().toInt());
    a->setChecked(bar && bar->isVisibleTo(window_));
    a->setEnabled(bar != nullptr);
  }
}

QToolBar* ToolbarsMenu::Bar(int tag) const {
  for (const BarItem& item : kItems)
    if (item.tag == tag) return window_->findChild<QToolBar*>(item.bar);
  return nullptr;
}

void ToolbarsMenu::Choose(int tag) {
  if (dispatcher_.ContextHelpMode()) {
    dispatcher_.DoCommand(kHelpNumber, 0);  // its help, and nothing else
    return;
  }
  if (tag == kReset) {
    Reset();
    return;
  }
  QToolBar* bar = Bar(tag);
  if (!bar) return;
  if (bar->isVisibleTo(window_)) {
    bar->hide();
    return;
  }
  // The main, zone, snap and undo bars come back floating where they were;
  // the others in their place.
  if (tag == 1 || tag == 2 || tag == 3 || tag == 7) ShowFloating(bar);
  else bar->show();
}

void ToolbarsMenu::ShowFloating(QToolBar* bar) {
  // A docked bar's bounds are in the window: on screen the floating bar
  // keeps the place the docked one had.
  QRect bounds = bar->isWindow() ? bar->geometry()
                                 : QRect(bar->parentWidget()->mapToGlobal(bar->pos()), bar->size());
  // A bar hidden since the start never had a place of its own (it sits at
  // the window's corner, over the menu bar, at a size that folds its
  // buttons away): it floats over the model view's corner at its full size.
  if (!bar->isWindow() && bar->pos() == QPoint(0, 0)) {
    const QWidget* view = window_->centralWidget();
    bounds.moveTopLeft(view ? view->mapToGlobal(QPoint(0, 0)) : window_->mapToGlobal(QPoint(0, 0)));
    bounds.setSize(bounds.size().expandedTo(bar->sizeHint()));
  }
  // A tool bar that is a window is floating: the main window's layout
  // skips it until it is docked again.
  bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  bar->setGeometry(bounds);
  bar->show();
}

void ToolbarsMenu::Reset() {
  // Three rows: menu and zone; main and snaps; transform, modelling and
  // children (shown together when any of them was shown). Undo hidden.
  QToolBar* transform = Bar(4);
  QToolBar* children = Bar(5);
  QToolBar* modelling = Bar(6);
  auto shown = [this](QToolBar* b) { return b && b->isVisibleTo(window_); };
  const bool third = shown(modelling) || shown(children);
  const int rows[][3] = {{0, 2, -1}, {1, 3, -1}, {4, 6, 5}};
  for (const auto& row : rows) {
    for (int tag : row) {
      QToolBar* bar = tag >= 0 ? Bar(tag) : nullptr;
      if (!bar) continue;
      if (bar->isWindow()) bar->setWindowFlags(Qt::Widget);  // a floating bar docks again
      window_->addToolBar(Qt::TopToolBarArea, bar);  // docks it again at the end of the top area
    }
    window_->addToolBarBreak(Qt::TopToolBarArea);
  }
  for (int tag : {0, 1, 2, 3})
    if (QToolBar* b = Bar(tag)) b->show();
  for (QToolBar* b : {transform, modelling, children})
    if (b) b->setVisible(third);
  if (QToolBar* undo = Bar(7)) {
    if (undo->isWindow()) undo->setWindowFlags(Qt::Widget);
    window_->addToolBar(Qt::TopToolBarArea, undo);
    undo->hide();
  }
}

}  // namespace olx::app

