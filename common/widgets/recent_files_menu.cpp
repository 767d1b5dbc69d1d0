#include "common/widgets/recent_files_menu.h"

#include <QAction>
#include <QMenu>

#include "common/widgets/path_text.h"

void UpdateRecentFilesMenu(const RecentFileList& list, QMenu* menu) {
  if (!menu) return;
  while (menu->actions().size() < kRecentFileCount) {
    QAction* action = menu->addAction(QString());
    action->setData(static_cast<int>(menu->actions().size()) - 1);
    // Only the first item shows before the list fills the others: an empty
    // list is the one "No Files Loaded" line, not nine blank ones after it.
    action->setVisible(menu->actions().size() == 1);
  }
  const QList<QAction*> actions = menu->actions();
  std::vector<RecentMenuItem> items;
  for (int i = 0; i < kRecentFileCount; ++i)
    items.push_back({actions[i]->text().toStdString(), actions[i]->isEnabled(), actions[i]->isVisible()});
  UpdateRecentFilesMenu(list, items);
  for (int i = 0; i < kRecentFileCount; ++i) {
    actions[i]->setText(PathText(items[i].caption));
    actions[i]->setEnabled(items[i].enabled);
    actions[i]->setVisible(items[i].visible);
  }
}
