#include "common/widgets/recent_files_menu.h"

#include <QAction>
#include <QMenu>
#include <QStringDecoder>

namespace {

// Entries hold paths as the file system names them, UTF-8 here: shown so, as
// the file manager shows them. A list an older program left in 8-bit
// (Latin-1) text is no UTF-8 and is shown byte by byte.
QString PathCaption(const std::string& caption) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(QByteArrayView(caption.data(), qsizetype(caption.size())));
  return utf8.hasError() ? QString::fromLatin1(caption.data(), qsizetype(caption.size())) : text;
}

}  // namespace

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
    actions[i]->setText(PathCaption(items[i].caption));
    actions[i]->setEnabled(items[i].enabled);
    actions[i]->setVisible(items[i].visible);
  }
}
